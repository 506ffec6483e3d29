#pragma once
// A style environment and context over a plain list of known styles of any kinds. While an archive is read under
// it, each decoded style that equals (names and identifiers compared) a known style of its kind becomes that style;
// any other becomes known itself, so later equal styles map onto it.

#include <memory>
#include <vector>

#include "model/styles/LWStyle.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

class LWArrayBasedStyleEnvironment final : public pf::Object, public LWStyleEnvironment, public LWStyleContext {
 public:
  // Keeps its own copy of the list.
  explicit LWArrayBasedStyleEnvironment(const pf::Array* styles);
  ~LWArrayBasedStyleEnvironment() override;

  const pf::Array* styleArray() const { return styleArray_.get(); }
  LWStyleSet* styleSet() const override { return nullptr; }
  LWStyleContext* styleContext() override { return this; }
  // Installs the environment as the context of all six kinds until the matching end; nested starts stack.
  void unarchiveWrapperStart() override;
  void unarchiveWrapperEnd() override;
  pf::Ref<LWStyle> matchStyleAndRegisterInContext(LWStyle* style) override;

 private:
  pf::Ref<pf::MutableArray> styleArray_;
  std::vector<std::unique_ptr<LWStyleContextInstallation>> installations_;
};
