/*
 * Linear searches through lists of styles, plus a purge of styles that nobody else holds. The
 * three attribute searches share match() and differ only in the two ignore flags they pass; the
 * identifier and name searches compare that one property and stop at the first hit.
 */
#include "model/styles/LWArrayStyleAdditions.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace {

// The identity test covers the whole list first, so an equal style standing earlier never wins
// over style itself.
LWStyle* match(const pf::Array* array, const LWStyle* style, bool ignoreName, bool ignoreID) {
  if (!array || !style) return nullptr;
  if (array->indexOfObjectIdenticalTo(style) != pf::NotFound) return const_cast<LWStyle*>(style);
  for (const pf::Ref<pf::Object>& element : *array) {
    auto* candidate = dynamic_cast<LWStyle*>(element.get());
    if (candidate && candidate->styleKind() == style->styleKind() &&
        candidate->isEqualToStyle(style, ignoreName, ignoreID))
      return candidate;
  }
  return nullptr;
}

}  // namespace

LWStyle* LWArrayMatchStyleWithAttributesOfStyle(const pf::Array* array, const LWStyle* style) {
  return match(array, style, true, true);
}

LWStyle* LWArrayMatchStyleIgnoringID(const pf::Array* array, const LWStyle* style) {
  return match(array, style, false, true);
}

LWStyle* LWArrayMatchStyle(const pf::Array* array, const LWStyle* style) { return match(array, style, false, false); }

LWStyle* LWArrayMatchStyleWithID(const pf::Array* array, const pf::String& styleID) {
  if (!array) return nullptr;
  for (const pf::Ref<pf::Object>& element : *array) {
    auto* style = dynamic_cast<LWStyle*>(element.get());
    if (style && style->styleID() == styleID) return style;
  }
  return nullptr;
}

LWStyle* LWArrayMatchStyleWithName(const pf::Array* array, const pf::String& name) {
  if (!array) return nullptr;
  for (const pf::Ref<pf::Object>& element : *array) {
    auto* style = dynamic_cast<LWStyle*>(element.get());
    if (style && style->styleName() == name) return style;
  }
  return nullptr;
}

void LWArrayUnloadUnusedStyles(pf::MutableArray* array) {
  if (!array) return;
  std::vector<pf::Ref<pf::Object>> kept;
  // Elements are taken by reference on purpose: a Ref copy would raise the count to 2, and nothing
  // would ever be dropped.
  for (const pf::Ref<pf::Object>& element : *array) {
    // Held by the array alone: one count.
    if (element->retainCount() > 1) kept.push_back(element);
  }
  // When nothing was dropped, the array is left untouched.
  if (kept.size() != array->count()) array->mutableItems() = std::move(kept);
}
