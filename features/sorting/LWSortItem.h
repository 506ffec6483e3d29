#pragma once
// One item to sort: its key, the text written back for it, the delimiter that follows it, the table cells it stands
// for and the secondary items held under it. Items are immutable; every change makes a new item.

#include "foundation/geometry/LWGridGeometry.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class LWSortItem final : public pf::Object {
 public:
  // Copies the three texts and the children array.
  LWSortItem(const pf::String& plainText, const pf::AttributedString* contentText,
             const pf::AttributedString* trailingText, LWGridRect cellGridRect, LWGridRect divisionRect,
             const pf::Array* childern, bool isDummy);

  // An item of running text; the range is accepted for the caller's convenience and not kept.
  static pf::Ref<LWSortItem> textSortItem(const pf::String& plainText, const pf::AttributedString* contentText,
                                          const pf::AttributedString* trailingText, pf::Range textRange);
  // An item standing for a table row or column; it has no trailing text.
  static pf::Ref<LWSortItem> tableSortItem(const pf::String& plainText, const pf::AttributedString* contentText,
                                           LWGridRect cellGridRect, LWGridRect divisionRect);
  // An item that only holds children: empty key, no content, no trailer.
  static pf::Ref<LWSortItem> dummySortItem(const pf::Array* children);

  // The key; the null string counts as empty everywhere.
  const pf::String& plainText() const { return plainText_; }
  const pf::AttributedString* contentText() const { return contentText_.get(); }
  const pf::AttributedString* trailingText() const { return trailingText_.get(); }
  LWGridRect cellGridRect() const { return cellGridRect_; }
  LWGridRect divisionRect() const { return divisionRect_; }
  // The secondary items, or null.
  const pf::Array* childern() const { return childern_.get(); }
  bool isDummy() const { return isDummy_; }

  pf::Ref<LWSortItem> sortItemBySettingPlainText(const pf::String& plainText) const;
  pf::Ref<LWSortItem> sortItemBySettingContentText(const pf::AttributedString* contentText) const;
  pf::Ref<LWSortItem> sortItemBySettingTrailingText(const pf::AttributedString* trailingText) const;
  pf::Ref<LWSortItem> sortItemBySettingChildren(const pf::Array* children) const;

  // The object description, then plain text: "<key>".
  pf::String description() const override;

 private:
  pf::String plainText_;
  pf::Ref<pf::AttributedString> contentText_;
  pf::Ref<pf::AttributedString> trailingText_;
  LWGridRect cellGridRect_;
  LWGridRect divisionRect_;
  pf::Ref<pf::Array> childern_;
  bool isDummy_;
};
