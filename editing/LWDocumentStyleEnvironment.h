#pragma once
// Decides which style object arriving text ends up using. While installed as the style context of the six style
// kinds, every style a decoder builds is handed to it, and it answers a style of its target set (or of those taken
// in during this pass), a fresh copy, or nothing (keep the decoded style), by one of eight matching methods:
//
// | m | taken from the candidates                                    | when nothing matches |
// | 0 | same name and (same content or same identifier)              | none                 |
// | 1 | same name and same content; same name and identifier but     | none                 |
// |   | other content gives a fresh copy                             |                      |
// | 2 | same name and same content                                   | none                 |
// | 3 | same name and same content                                   | fresh copy           |
// | 4 | same name                                                    | none                 |
// | 5 | same name                                                    | fresh copy           |
// | 6 | same content, whatever the name                              | none                 |
// | 7 | same content, whatever the name                              | fresh copy           |

#include <cstdint>
#include <memory>

#include "model/styles/LWStyle.h"
#include "model/styles/LWStyleSet.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

class LWDocumentStyleEnvironment final : public pf::Object, public LWStyleEnvironment, public LWStyleContext {
 public:
  explicit LWDocumentStyleEnvironment(pf::Ref<LWStyleSet> styleSet);
  ~LWDocumentStyleEnvironment() override;
  static pf::Ref<LWDocumentStyleEnvironment> styleEnvironmentWithStyleSet(pf::Ref<LWStyleSet> styleSet) {
    return pf::make<LWDocumentStyleEnvironment>(std::move(styleSet));
  }

  LWStyleSet* styleSet() const override { return styleSet_.get(); }
  LWStyleContext* styleContext() override { return this; }
  void setStyleSet(pf::Ref<LWStyleSet> styleSet);
  int32_t matchingMethod() const { return matchingMethod_; }
  void setMatchingMethod(int32_t method) { matchingMethod_ = method; }

  // The target set's styles and every style they refer to, cached until the set changes.
  LWStyleSet* styleSetRelatedStyles();
  void purgeRelatedStylesCache() { relatedStyles_ = nullptr; }
  void stylesChangedRendering() { purgeRelatedStylesCache(); }

  // Installs the environment as the context of all six kinds with the method (again: only the method changes);
  // uninstalling puts back what was installed before.
  void installAsContext(int32_t method);
  void uninstallAsContext();
  bool isInstalled() const { return installation_ != nullptr; }
  void unarchiveWrapperStart() override { installAsContext(1); }
  void unarchiveWrapperEnd() override { uninstallAsContext(); }

  pf::Ref<LWStyle> matchStyleAndRegisterInContext(LWStyle* style) override;
  // One matching step of style against candidates (in order); fresh copies are appended to newStyles.
  static pf::Ref<LWStyle> matchStyle(LWStyle* style, const pf::Array* candidates, int32_t method,
                                     pf::MutableArray* newStyles);
  // Drops from each taken-in list the styles that set holds.
  void subtractWithSet(const LWStyleSet& set);
  // The styles of a kind taken in during this pass.
  pf::MutableArray* takenInStyles(LWStyleKind kind) const { return takenIn_[static_cast<int>(kind)].get(); }

 private:
  pf::Ref<LWStyleSet> styleSet_;
  pf::Ref<LWStyleSet> relatedStyles_;
  int32_t matchingMethod_ = 2;
  pf::Ref<pf::MutableArray> takenIn_[LWStyleKindCount];
  std::unique_ptr<LWStyleContextInstallation> installation_;
};
