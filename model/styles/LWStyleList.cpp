/*
 * Wraps one array of styles: membership goes by object identity, and the matching and unloading
 * calls pass the array to functions that work on plain style lists.
 */
#include "model/styles/LWStyleList.h"

#include "model/styles/LWArrayStyleAdditions.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

bool LWStyleList::containsStyle(const LWStyle* style) const {
  return style && styles_->indexOfObjectIdenticalTo(style) != pf::NotFound;
}

LWStyle* LWStyleList::matchStyle(const LWStyle* style) const { return LWArrayMatchStyle(styles_.get(), style); }

LWStyle* LWStyleList::matchStyleWithAttributesOfStyle(const LWStyle* style) const {
  return LWArrayMatchStyleWithAttributesOfStyle(styles_.get(), style);
}

LWStyle* LWStyleList::matchStyleIgnoringID(const LWStyle* style) const {
  return LWArrayMatchStyleIgnoringID(styles_.get(), style);
}

void LWStyleList::addStyle(LWStyle* style) {
  // Null is dropped here, so this call puts no empty element into the array.
  if (style) styles_->addObject(pf::Ref<pf::Object>(style));
}

void LWStyleList::unloadUnusedStyles() { LWArrayUnloadUnusedStyles(styles_.get()); }
