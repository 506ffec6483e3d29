/*
 * Builds sort items and derives changed copies of them, with all creation going through the one
 * constructor. The factories fill the fields their kind of item lacks with nulls and empty
 * rectangles, and the sortItemBySetting methods pass on every field but the one they change.
 * Because the constructor shares immutable texts, a chain of such copies costs little and keeps
 * the same text objects.
 */
#include "features/sorting/LWSortItem.h"

namespace {

// An immutable text is shared as it is; a mutable one is copied so that later edits do not reach the item.
pf::Ref<pf::AttributedString> copyText(const pf::AttributedString* text) {
  if (!text) return nullptr;
  // The test is on the dynamic type, since a mutable text can arrive through a pointer to the
  // immutable base. Null stays null, so a missing text remains distinct from an empty one.
  if (dynamic_cast<const pf::MutableAttributedString*>(text)) return pf::make<pf::AttributedString>(*text);
  return pf::Ref<pf::AttributedString>(const_cast<pf::AttributedString*>(text));
}

}  // namespace

// The children go into a new array, so adding to or removing from the caller's array later does
// not change the item. The child items themselves are shared, not cloned.
LWSortItem::LWSortItem(const pf::String& plainText, const pf::AttributedString* contentText,
                       const pf::AttributedString* trailingText, LWGridRect cellGridRect, LWGridRect divisionRect,
                       const pf::Array* childern, bool isDummy)
    : plainText_(plainText),
      contentText_(copyText(contentText)),
      trailingText_(copyText(trailingText)),
      cellGridRect_(cellGridRect),
      divisionRect_(divisionRect),
      childern_(childern ? pf::make<pf::Array>(childern->items()) : nullptr),
      isDummy_(isDummy) {}

pf::Ref<LWSortItem> LWSortItem::textSortItem(const pf::String& plainText, const pf::AttributedString* contentText,
                                             const pf::AttributedString* trailingText, pf::Range) {
  return pf::make<LWSortItem>(plainText, contentText, trailingText, LWGridRect{}, LWGridRect{}, nullptr, false);
}

pf::Ref<LWSortItem> LWSortItem::tableSortItem(const pf::String& plainText, const pf::AttributedString* contentText,
                                              LWGridRect cellGridRect, LWGridRect divisionRect) {
  return pf::make<LWSortItem>(plainText, contentText, nullptr, cellGridRect, divisionRect, nullptr, false);
}

// The dummy flag is what tells LWSortingEngine::unpackItems to remove this item again once its
// children are back in the list.
pf::Ref<LWSortItem> LWSortItem::dummySortItem(const pf::Array* children) {
  return pf::make<LWSortItem>(pf::String(""), nullptr, nullptr, LWGridRect{}, LWGridRect{}, children, true);
}

pf::Ref<LWSortItem> LWSortItem::sortItemBySettingPlainText(const pf::String& plainText) const {
  return pf::make<LWSortItem>(plainText, contentText_.get(), trailingText_.get(), cellGridRect_, divisionRect_,
                              childern_.get(), isDummy_);
}

pf::Ref<LWSortItem> LWSortItem::sortItemBySettingContentText(const pf::AttributedString* contentText) const {
  return pf::make<LWSortItem>(plainText_, contentText, trailingText_.get(), cellGridRect_, divisionRect_,
                              childern_.get(), isDummy_);
}

// Null is allowed and gives an item without trailing text.
pf::Ref<LWSortItem> LWSortItem::sortItemBySettingTrailingText(const pf::AttributedString* trailingText) const {
  return pf::make<LWSortItem>(plainText_, contentText_.get(), trailingText, cellGridRect_, divisionRect_,
                              childern_.get(), isDummy_);
}

// Null drops the children, which unpackItems uses after moving them into the list. The dummy flag
// is carried over unchanged.
pf::Ref<LWSortItem> LWSortItem::sortItemBySettingChildren(const pf::Array* children) const {
  return pf::make<LWSortItem>(plainText_, contentText_.get(), trailingText_.get(), cellGridRect_, divisionRect_,
                              children, isDummy_);
}

pf::String LWSortItem::description() const {
  return pf::String::format("%@ plain text: \"%@\"", pf::Object::description(), plainText_);
}
