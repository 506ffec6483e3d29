#pragma once
// Style replace: every distinct combination of character attributes (or of paragraph attributes) that a document
// uses is one item, with its style, its variation or direction and its overrides; the user picks for each item the
// attributes that should take its place. The array collects, de-duplicates, sorts and looks items up.

#include <cstdint>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWCharacterStyleVariation;
class LWParagraphDirection;
class LWStyle;
class LWStyleSet;

class LWAttributeReplaceItem : public pf::Object {
 public:
  LWAttributeReplaceItem(pf::Ref<pf::Dictionary> sourceAttributes, pf::Ref<LWStyleSet> styleSet);
  pf::Dictionary* sourceAttributes() const { return source_.get(); }
  pf::MutableDictionary* replacementAttributes() const { return replacement_.get(); }
  void setReplacementAttributes(const pf::Dictionary& attributes);
  void clearReplacementAttributes();
  bool isReplaced() const { return replacement_ && !replacement_->isEmpty(); }
  LWStyleSet* styleSet() const { return styleSet_.get(); }

  // Made once and kept.
  virtual pf::String title();
  virtual pf::String stringDescription();
  // Ascending (-1), same (0) or descending (1) against another item of the same class.
  virtual int32_t compare(const LWAttributeReplaceItem& other) const;

 protected:
  pf::Ref<pf::Dictionary> source_;
  pf::Ref<pf::MutableDictionary> replacement_;
  pf::Ref<LWStyleSet> styleSet_;
  pf::String title_, description_;
};

class LWCharacterAttributeReplaceItem final : public LWAttributeReplaceItem {
 public:
  LWCharacterAttributeReplaceItem(pf::Ref<pf::Dictionary> sourceAttributes, pf::Ref<LWStyleSet> styleSet);
  pf::String title() override;
  pf::String stringDescription() override;
  int32_t compare(const LWAttributeReplaceItem& other) const override;

 private:
  LWStyle* characterStyle_;
  LWCharacterStyleVariation* variation_;
  bool isGlobalStyle_;
  int32_t numOfOverrides_;
};

class LWParagraphAttributeReplaceItem final : public LWAttributeReplaceItem {
 public:
  LWParagraphAttributeReplaceItem(pf::Ref<pf::Dictionary> sourceAttributes, pf::Ref<LWStyleSet> styleSet);
  pf::String title() override;
  pf::String stringDescription() override;
  int32_t compare(const LWAttributeReplaceItem& other) const override;

 private:
  LWStyle* paragraphStyle_;
  LWParagraphDirection* direction_;
  bool isGlobalStyle_;
  int32_t numOfOverrides_;
};

class LWAttributeReplaceItemArray final : public pf::Object {
 public:
  // Drops the item when one with an equal source is already held (tabs compared without their identification).
  void addAttributeReplaceItem(pf::Ref<LWAttributeReplaceItem> item);
  uint32_t count() const { return uint32_t(items_.size()); }
  LWAttributeReplaceItem* objectAtIndex(uint32_t index) const { return items_[index].get(); }
  void sort();
  bool hasReplacedItems() const;
  void removeNonReplacedItems();
  // The replacement of the first item whose source equals attributes (possibly empty), or null.
  pf::Dictionary* findReplacmentForSourceAttributes(const pf::Dictionary& attributes) const;

 private:
  std::vector<pf::Ref<LWAttributeReplaceItem>> items_;
};
