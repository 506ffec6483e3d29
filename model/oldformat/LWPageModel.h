#pragma once
// A page of the oldest binary documents (before format 1.9), which kept their page formatting in one page model per
// laid-out page instead of page ranges on the text: the page's bounds, content bounds, index and binding direction,
// its columns, a dictionary of page attributes ("pageStyleKey", always present, and the header and footer
// overrides), and the numbering restart. The conversion lays the text out once more into these pages
// (columnRectMinusHeaderAndFooter is each page's frame) and turns each page into the page-range attributes it
// stands for (convertedAttributesDict).
//
// Sequential form (class version 1): page bounds, content bounds (rectangles), page index ("i"), right-to-left
// ("c"), the columns array, the attributes dictionary, is-start-of-new-count ("c"), count origin ("i"). Version 0
// stops after the columns; such a page gets the default page style and no restart.

#include <cstdint>

#include "model/oldformat/LWColumnModel.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

class LWPageStyle;
class LWSpreadPartAttributes;

class LWPageModel final : public pf::Object {
 public:
  static constexpr int32_t kClassVersion = 1;

  // Copies the columns and attributes; the default page style stands in for a missing "pageStyleKey"; the
  // effective page number starts at pageIndex + 1; header and footer texts get the current date character.
  LWPageModel(pf::Rect pageBounds, pf::Rect contentBounds, int32_t pageIndex, bool isRightToLeft,
              const pf::Array* columns, const pf::Dictionary* attributes, bool isStartOfNewCount, int32_t countOrigin);

  pf::Rect pageBounds() const { return pageBounds_; }
  pf::Rect contentBounds() const { return contentBounds_; }
  int32_t pageIndex() const { return pageIndex_; }
  bool isRightToLeft() const { return isRightToLeft_; }
  pf::Array* columns() const { return columns_.get(); }
  pf::Dictionary* attributes() const { return attributes_.get(); }
  bool isStartOfNewCount() const { return isStartOfNewCount_; }
  int32_t countOrigin() const { return countOrigin_; }
  int32_t effectivePageNumber() const { return effectivePageNumber_; }
  void setEffectivePageNumber(int32_t number) { effectivePageNumber_ = number; }
  bool isOddPage() const { return effectivePageNumber_ % 2 != 0; }

  // The page style under "pageStyleKey" (the default page style when the value is not one).
  LWPageStyle* pageStyle() const;
  // "pageStyleTypeOverride" when present, else 1 when the style tells odd and even pages apart, else 0.
  int32_t type() const;
  bool hasHeader() const;
  bool hasFooter() const;
  float headerHeight() const;
  float footerHeight() const;
  // The first column without the header and footer heights (each at most a third of the column's height).
  pf::Rect columnRectMinusHeaderAndFooter() const;
  // The page-range attributes of the current model that this page stands for.
  pf::Ref<pf::MutableDictionary> convertedAttributesDict() const;

  static pf::Ref<pf::Object> initWithCoder(pf::SequentialUnarchiver& coder, int32_t version);
  void encodeWithCoder(pf::SequentialArchiver& coder) const;
  // LWPageModel and LWColumnModel, read and written.
  static void addSequentialClassesTo(pf::SequentialClassRegistry& registry);

 private:
  void convertOldStyleDateCharacter();
  // The spread part whose values count on this page: odd on odd pages or when the type is 0, else even.
  LWSpreadPartAttributes* spreadPart() const;

  pf::Rect pageBounds_;
  pf::Rect contentBounds_;
  int32_t pageIndex_;
  bool isRightToLeft_;
  pf::Ref<pf::MutableArray> columns_;
  pf::Ref<pf::MutableDictionary> attributes_;
  bool isStartOfNewCount_;
  int32_t countOrigin_;
  int32_t effectivePageNumber_;
};

// Attribute keys of a page model.
inline constexpr const char* kLWPageModelStyleTypeOverride = "pageStyleTypeOverride";
inline constexpr const char* kLWPageModelHasHeaderOverride = "hasHeaderOverride";
inline constexpr const char* kLWPageModelHeaderHeightOverride = "headerHeightOverride";
inline constexpr const char* kLWPageModelHeaderTextOverride = "headerTextOverride";
inline constexpr const char* kLWPageModelHasFooterOverride = "hasFooterOverride";
inline constexpr const char* kLWPageModelFooterHeightOverride = "footerHeightOverride";
inline constexpr const char* kLWPageModelFooterTextOverride = "footerTextOverride";
