/*
 * Works out one page's geometry and the texts that depend on its number. The constructor limits
 * the margins first and takes the content size from the result, which then sets the content
 * rectangle, the cap on zone heights and the header and footer widths. A changed page number drops
 * what was made from the old one. Text offsets catch up with a shared journal of moves when their
 * accessors read them.
 */
#include "layout/layout/LWNewPageModel.h"
#include "foundation/geometry/LWGeometry.h"

#include "layout/layout/LWAutotitleMap.h"
#include "layout/layout/LWSingleFrameLayoutEngine.h"

#include <cmath>
#include <string>
#include "foundation/strings/LWStringNumerals.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

LWNewPageModel::LWNewPageModel(pf::Rect bounds, const LWPageMargins& margins, bool rtl, const LWPageSettings& s,
                               uint32_t indexInRange, bool first)
    : pageBounds_(bounds), margins_(limitPageMargins(margins, bounds.size)), rtlBinding_(rtl), settings_(s),
      indexInPageRange_(indexInRange), isFirstPageInRange_(first) {
  // The limited margins_ are subtracted, not the raw parameter, which could give a negative size.
  contentBoundsSize_.width = std::round(bounds.width() - (margins_.outerOrRight + margins_.innerOrLeft));
  contentBoundsSize_.height = std::round(bounds.height() - (margins_.top + margins_.bottom));
}

pf::Ref<LWNewPageModel> LWNewPageModel::copyForAnotherPage() const {
  auto copy = pf::make<LWNewPageModel>(pageBounds_, margins_, rtlBinding_, settings_, indexInPageRange_,
                                       isFirstPageInRange_);
  copy->margins_ = margins_;
  copy->contentBoundsSize_ = contentBoundsSize_;
  copy->pageNumber_ = pageNumber_;
  copy->pageTotal_ = pageTotal_;
  copy->pageIndex_ = pageIndex_;
  // The accessors settle waiting moves first, since followMoves then counts the whole journal as
  // taken; raw fields would lose those moves. The laid-out header and footer are not copied, so
  // the copy makes its own.
  copy->pageRangeStart_ = pageRangeStart();
  copy->nextPageLogicalOffset_ = nextPageLogicalOffset();
  copy->followMoves(moves_.get());
  return copy;
}

// Needs a journal, which settleMoves checks. Both offsets start from the same movesTaken_, so the
// count is advanced last.
void LWNewPageModel::takeMoves() const {
  nextPageLogicalOffset_ = moves_->follow(nextPageLogicalOffset_, movesTaken_);
  pageRangeStart_ = moves_->follow(pageRangeStart_, movesTaken_);
  movesTaken_ = moves_->count();
}

void LWNewPageModel::limitMarginsWithLimit(float L, float* f, float* s) {
  float sum = *s + *f;
  // Each side gives up half of the 10 points: L 100, f 90 and s 30 give 75 - 5 = 70 for the first
  // and 100 - 80 = 20 for the second. A zero sum skips the division.
  float a = sum > 0 ? std::round(*f / sum * L) - 5 : -5;
  float f2 = a > 0 ? a : 0;
  // With f 500, s 0 and L 100 the 95 is cut to 90, leaving s at 0. For a length below 10 this goes
  // negative and both margins end at 0.
  if (10 + f2 > L) f2 = L - 10;
  if (f2 < 0) f2 = 0;
  *f = f2;
  *s = L - (f2 + 10);
  if (*s < 0) *s = 0;
}

LWPageMargins LWNewPageModel::limitPageMargins(LWPageMargins m, pf::Size size) {
  // A margin that is not a finite length of zero or more (a damaged document) is taken as none: a negative or
  // undefined margin would put the text beside the paper.
  for (float* f : {&m.top, &m.bottom, &m.innerOrLeft, &m.outerOrRight})
    if (!std::isfinite(*f) || *f < 0) *f = 0;
  if (size.width < m.outerOrRight + m.innerOrLeft + 10) limitMarginsWithLimit(size.width, &m.innerOrLeft, &m.outerOrRight);
  if (size.height < m.top + m.bottom + 10) limitMarginsWithLimit(size.height, &m.top, &m.bottom);
  return m;
}

pf::Rect LWNewPageModel::calcContentBounds() const {
  // Swapping the side shifts the text but not its width, which already has both margins taken off.
  float left = (margins_.facingPages && isLeftHandPage()) ? margins_.outerOrRight : margins_.innerOrLeft;
  return pf::Rect(std::round(left), std::round(margins_.bottom), contentBoundsSize_.width,
                  contentBoundsSize_.height);
}

void LWNewPageModel::setPageNumber(int32_t n) {
  if (n == pageNumber_) return;
  pageNumber_ = n;
  // A null string means not yet formatted. The header and footer go too, because the number's
  // parity can select their settings.
  cache_pageNumberString_ = pf::String();
  clearHeaderAndFooterCache();
}

LWPlannedHooter::LWPlannedHooter() : lineGroups_(std::make_unique<std::vector<LWFrameLineGroup>>()) {}
LWPlannedHooter::~LWPlannedHooter() = default;

void LWNewPageModel::clearHeaderAndFooterCache() {
  hooters_[0].column = nullptr;
  hooters_[1].column = nullptr;
}

LWPlannedHooter* LWNewPageModel::generateHooter(bool footer, int32_t total, LWAutotitleMap* map,
                                                const LWHooterLineProviderMaker& makeLineProvider) {
  // Set before any layout, because the engine gets this page as its information provider and may
  // ask it for the total.
  pageTotal_ = total;
  HooterCache& h = hooters_[footer ? 1 : 0];
  if (h.column) {
    // A column made for a total of 12 is dropped at 13 if its text shows the total, and otherwise
    // kept.
    if (h.containsPageTotal && total != h.lastPageTotal) h.column = nullptr;
    else if (h.containsAutotitles && map && !map->approveTitles(h.titles, h.numbers, nextPageLogicalOffset()))
      h.column = nullptr;
    if (h.column) return h.column.get();
  }
  LWSpreadPartSettings part = spreadPart();
  const pf::Ref<pf::AttributedString>& text = footer ? part.footerText : part.headerText;
  auto column = pf::make<LWPlannedHooter>();
  column->isFooter = footer;
  float width = contentBoundsSize_.width;
  h.containsAutotitles = false;
  if (text && makeLineProvider) {
    // Autotitle references in a running head resolve to the titles in force at the end of the page.
    if (map) map->enterReferenceStateForOffset(nextPageLogicalOffset(), this);
    pf::Ref<LWLineProvider> provider = makeLineProvider(*text, map);
    auto engine = pf::make<LWSingleFrameLayoutEngine>(width, provider.get(), this);
    engine->runLayout(nullptr);
    column->lineGroups() = engine->buildLineGroups();
    column->box = pf::Size{width, engine->frameHeight()};
    if (map) {
      // Closes the reference state entered before the provider was made. If titles were used,
      // their values are stored for the comparison on the next call.
      h.containsAutotitles = map->exitReferenceState();
      if (h.containsAutotitles) map->writeTitles(h.titles, h.numbers, nextPageLogicalOffset());
    }
  } else {
    // A zone without text still gets a cached column, of height 0, so the caller receives a
    // non-null result.
    column->box = pf::Size{width, 0};
  }
  h.containsPageTotal = false;
  if (text) {
    pf::String chars = text->string();
    for (uint32_t i = 0; i < chars.length() && !h.containsPageTotal; ++i) h.containsPageTotal = chars[i] == 0xF6FF;
  }
  h.lastPageTotal = total;
  h.column = column;
  return h.column.get();
}

int32_t LWNewPageModel::pageType() const {
  // Tested before parity, so a first page numbered 4 gives 0 and not 2.
  if (isFirstPageInRange_ && settings_.differentFirstPage) return 0;
  if ((pageNumber_ & 1) || !settings_.differentOddAndEven) return 1;
  return 2;
}

LWSpreadPartSettings LWNewPageModel::spreadPart() const {
  switch (pageType()) {
    case 0: return settings_.first;
    case 2: return settings_.even;
    default:
      return LWSpreadPartSettings{settings_.hasHeader, settings_.headerHeight, settings_.hasFooter,
                                  settings_.footerHeight, settings_.headerText, settings_.footerText,
                                  settings_.oddAttributes};
  }
}

void LWNewPageModel::getHasHeader(bool* hasHeader, float* headerHeight, bool* hasFooter, float* footerHeight) const {
  const float cap = LWMaxHooterHeight(contentBoundsSize_.height);
  LWSpreadPartSettings part = spreadPart();
  *hasHeader = part.hasHeader;
  *headerHeight = part.hasHeader ? std::min(part.headerHeight, cap) : 0;
  *hasFooter = part.hasFooter;
  *footerHeight = part.hasFooter ? std::min(part.footerHeight, cap) : 0;
}

pf::String LWNewPageModel::formatPageNumber(int32_t n, int32_t type) {
  switch (type) {
    case 0: return pf::String::fromUTF8(std::to_string(n));
    case 1: return capitalRomanNumeralsWithInt(n);
    case 2: return smallCapsRomanNumeralsWithInt(n);
    case 3: return hebrewNumeralsWithInt(n);
    case 4: return capitalLatinNumeralsWithInt(n);
    case 5: return smallCapsLatinNumeralsWithInt(n);
    case 6: return arabicIndicNumeralsWithInt(n);
    case 7: return persianNumeralsWithInt(n);
    case 8: return greekNumeralsWithInt(n, true);
    case 9: return greekNumeralsWithInt(n, false);
    default: return pf::String("#");
  }
}

pf::String LWNewPageModel::getPageNumberString() {
  if (cache_pageNumberString_.isNull()) cache_pageNumberString_ = formatPageNumber(pageNumber_, settings_.numberType);
  return cache_pageNumberString_;
}

pf::String LWNewPageModel::getTotalPageNumberStringWithTotal(int32_t total) const {
  // The page at index 2, numbered 5, in a total of 10 gives 10 + 5 - 2 - 1 = 12. The 64-bit casts
  // keep the unsigned index from making the sum unsigned.
  int64_t t = static_cast<int64_t>(total) + pageNumber_ - static_cast<int64_t>(pageIndex_) - 1;
  return formatPageNumber(static_cast<int32_t>(t), settings_.numberType);
}
