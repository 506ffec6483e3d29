#pragma once
// Unifies equal character styles met while documents of an older format are converted: the first style of each
// content is kept and answered for every later equal one.

#include "model/styles/LWCharacterStyle.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

class LWCharacterStyleCache final : public pf::Object {
 public:
  LWCharacterStyleCache() : styles_(pf::make<pf::MutableArray>()) {}

  // The first cached style equal to style (names compared, identifiers as asked); else style, now cached.
  LWCharacterStyle* addOrMatchStyle(LWCharacterStyle* style, bool ignoreID);
  uint32_t count() const { return styles_->count(); }

 private:
  pf::Ref<pf::MutableArray> styles_;
};
