/*
 * Searches linearly in insertion order, so among several equal entries the earliest wins; a null
 * style is answered with null and never stored.
 */
#include "model/styles/LWCharacterStyleCache.h"
#include "platform/foundation/Object.h"

LWCharacterStyle* LWCharacterStyleCache::addOrMatchStyle(LWCharacterStyle* style, bool ignoreID) {
  if (!style) return nullptr;
  for (const pf::Ref<pf::Object>& element : *styles_) {
    auto* cached = static_cast<LWCharacterStyle*>(element.get());
    if (cached->isEqualToStyle(style, false, ignoreID)) return cached;
  }
  styles_->addObject(pf::Ref<pf::Object>(style));
  return style;
}
