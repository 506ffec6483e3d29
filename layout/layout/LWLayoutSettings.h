#pragma once
// The settings layout takes from the text at an offset: the section (columns, balancing, gutter, space above,
// where it starts) and the page range (paper, margins, numbering, where it starts). The document answers them
// from its section and page styles; tests answer them directly.
#include <vector>
#include "layout/layout/LWLayoutProtocols.h"
#include "foundation/geometry/LWGeometry.h"
#include "model/objects/LWFloatingElements.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

// Where a section starts: 0 same page, 1 next page, 2 next even page, 3 next odd page.
enum : int32_t { kLWSectionStartSamePage = 0, kLWSectionStartNextPage = 1, kLWSectionStartEvenPage = 2,
                 kLWSectionStartOddPage = 3 };
// Where a page range starts: 0 any page, 1 odd page, 2 even page.
enum : int32_t { kLWPageRangeStartAny = 0, kLWPageRangeStartOdd = 1, kLWPageRangeStartEven = 2 };

struct LWSectionSettings {
  int32_t columnCount = 1;
  bool balanceColumns = true;
  float gutterWidth = 11;
  float spaceAboveColumn = 0;
  int32_t sectionStartOn = kLWSectionStartSamePage;
  // 0 columns left to right, 1 right to left.
  int32_t columnOrder = 0;
};

// The header and footer of one kind of page (first, odd, even).
struct LWSpreadPartSettings {
  bool hasHeader = false;
  float headerHeight = 0;
  bool hasFooter = false;
  float footerHeight = 0;
  pf::Ref<pf::AttributedString> headerText, footerText;
  // The page kind's attributes as the text gives them (background colour and picture; null when none).
  pf::Ref<LWSpreadPartAttributes> attributes;
};

struct LWPageSettings {
  pf::Size pageSize{595, 842};
  LWPageMargins margins{false, 72, 72, 72, 72};
  // Page number notation (0 arabic ... 9 Greek academy form).
  int32_t numberType = 0;
  bool restartNumbering = false;
  int32_t firstPageNumber = 1;
  int32_t pageRangeStartOn = kLWPageRangeStartAny;
  // Header and footer zones, inside the content rectangle.
  bool hasHeader = false;
  float headerHeight = 0;
  bool hasFooter = false;
  float footerHeight = 0;
  // The header and footer texts (null when none).
  pf::Ref<pf::AttributedString> headerText, footerText;
  pf::Ref<LWSpreadPartAttributes> oddAttributes;
  // The fields above are the odd pages' (and every page's unless these say otherwise); the first page of a range
  // and the even pages may have their own.
  bool differentFirstPage = false;
  bool differentOddAndEven = false;
  LWSpreadPartSettings first, even;
};

// The text's layout settings by offset.
class LWLayoutSettingsSource : public pf::Object {
 public:
  virtual LWSectionSettings sectionSettingsAtOffset(uint32_t offset) = 0;
  virtual LWPageSettings pageSettingsAtOffset(uint32_t offset) = 0;
  // The document's note streams, in their order.
  virtual std::vector<pf::Ref<LWLayoutNoteStream>> noteStreams() = 0;
  // Percent of a column's height that notes may take.
  virtual float maxNoteHeightPercent() { return 50; }
  // The floating elements of a page of the page range that starts at the offset (none unless the text has some).
  virtual std::vector<pf::Ref<LWFloatingElement>> floatingElementsForPage(uint32_t pageRangeStart,
                                                                          uint32_t indexInPageRange) {
    (void)pageRangeStart;
    (void)indexInPageRange;
    return {};
  }
  // Whether any page of the page range that starts at the offset has floating elements.
  virtual bool pageRangeHasFloatingElements(uint32_t pageRangeStart) {
    (void)pageRangeStart;
    return false;
  }
};
