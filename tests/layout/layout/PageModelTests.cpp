// Page models: margins, content rectangles, page kinds, number notations, header and footer zones; the column
// provider's handing out of columns.
#include <gtest/gtest.h>

#include <limits>

#include "layout/layout/LWLayoutStyleSettings.h"
#include "tests/layout/layout/SyntheticLines.h"
#include "foundation/strings/LWStringNumerals.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/values/LWPageMarginsAndOrientation.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace {
// Builds one page with its corner at the origin. The margins are listed as facing flag, top, inner
// or left, bottom, outer or right. The closing true makes it the first page of its range; the page
// number is set separately.
pf::Ref<LWNewPageModel> model(pf::Size size, LWPageMargins m, bool rtl = false, LWPageSettings s = {}) {
  return pf::make<LWNewPageModel>(pf::Rect(0, 0, size.width, size.height), m, rtl, s, 0u, true);
}
}  // namespace

// The limit leaves at least 10 points of content and takes the excess equally from both sides.
// Here 60 + 40 fill the whole width of 100, so each side gives up 5, leaving 55 and 35; scaling in
// proportion would give 54 and 36.
TEST(PageModel, MarginsAreLimitedToLeaveContent) {
  auto m = model({100, 842}, {false, 72, 60, 72, 40});
  EXPECT_EQ(m->margins().innerOrLeft, 55);
  EXPECT_EQ(m->margins().outerOrRight, 35);
  EXPECT_EQ(m->contentBoundsSize().width, 10);
  // The same rule for the height: 5 + 5 use up all 10 points, so both margins drop to 0.
  auto n = model({595, 10}, {false, 5, 72, 5, 72});
  EXPECT_EQ(n->margins().top, 0);
  EXPECT_EQ(n->margins().bottom, 0);
  EXPECT_EQ(n->contentBoundsSize().height, 10);
  // Margins a damaged document gives (negative, infinite, undefined) count as none: the content stays on the paper.
  auto damaged = model({595, 842}, {false, -1e30f, std::numeric_limits<float>::quiet_NaN(),
                                    std::numeric_limits<float>::infinity(), -20});
  // All four bad values are covered at once. NaN compares false with everything, so a limit built
  // on a plain less-than test would let it through.
  EXPECT_EQ(damaged->contentBoundsSize(), (pf::Size{595, 842}));
}

// With facing pages the inner margin of 80 lies on the left of odd pages and on the right of even
// ones; right-to-left order swaps this. The width is 595 - 80 - 30 = 485 either way.
TEST(PageModel, FacingPagesMirrorTheContentRectangle) {
  struct Case { bool rtl; int32_t number; float left; };
  const Case cases[] = {{false, 2, 30}, {false, 3, 80}, {true, 3, 30}, {true, 2, 80}};
  for (const Case& c : cases) {
    auto m = model({595, 842}, {true, 72, 80, 60, 30}, c.rtl);
    m->setPageNumber(c.number);
    pf::Rect r = m->calcContentBounds();
    EXPECT_EQ(r.minX(), c.left) << c.rtl << " " << c.number;
    // 60 is the bottom margin, not the top one of 72: y grows upwards from the foot of the page.
    EXPECT_EQ(r.minY(), 60);
    EXPECT_EQ(r.width(), 485);
  }
}

TEST(PageModel, PageNumbersInEveryNotation) {
  struct Case { int32_t type; int32_t number; pf::String expected; };
  // Most expected strings come from the numeral functions themselves, so these rows check which
  // notation a type selects, not the digits. The last row gives "#" for type 12.
  const Case cases[] = {
      {0, 12, pf::String("12")},
      {1, 4, capitalRomanNumeralsWithInt(4)},
      {2, 4, smallCapsRomanNumeralsWithInt(4)},
      {3, 15, hebrewNumeralsWithInt(15)},
      {4, 28, capitalLatinNumeralsWithInt(28)},
      {5, 28, smallCapsLatinNumeralsWithInt(28)},
      {6, 12, arabicIndicNumeralsWithInt(12)},
      {7, 12, persianNumeralsWithInt(12)},
      {8, 12, greekNumeralsWithInt(12, true)},
      {9, 12, greekNumeralsWithInt(12, false)},
      {12, 4, pf::String("#")},
  };
  for (const Case& c : cases) {
    LWPageSettings s;
    s.numberType = c.type;
    auto m = model({595, 842}, {}, false, s);
    m->setPageNumber(c.number);
    EXPECT_EQ(m->getPageNumberString().utf8(), c.expected.utf8()) << c.type;
  }
  // A literal result, independent of the converter calls in the table.
  EXPECT_EQ(capitalRomanNumeralsWithInt(4).utf8(), "IV");
  // The total: page numbered 5 at index 2 of 10 pages ends on 12; a changed number drops the cached string.
  auto m = model({595, 842}, {});
  m->setPageNumber(5);
  m->setPageIndex(2);
  // The index counts from 0, so 10 - 1 - 2 = 7 pages follow this one, and 5 + 7 = 12.
  EXPECT_EQ(m->getTotalPageNumberStringWithTotal(10).utf8(), "12");
  EXPECT_EQ(m->getPageNumberString().utf8(), "5");
  m->setPageNumber(6);
  EXPECT_EQ(m->getPageNumberString().utf8(), "6");
}

TEST(PageModel, HeaderAndFooterZones) {
  LWPageSettings s;
  s.hasHeader = true;
  s.headerHeight = 400;
  s.hasFooter = true;
  s.footerHeight = 20;
  auto m = model({400, 700}, {false, 50, 50, 50, 50}, false, s);  // content 600 high
  bool hh = false, hf = false;
  float h = 0, f = 0;
  m->getHasHeader(&hh, &h, &hf, &f);
  EXPECT_TRUE(hh);
  // The requested 400 is cut to 200, a third of the 600 points of content; the footer's 20 stays
  // as it is.
  EXPECT_EQ(h, 200);
  EXPECT_EQ(f, 20);
  // The free content of a planned page lies between the zones.
  auto page = pf::make<LWPlannedPage>(m.get());
  pf::Rect free = page->uncoveredContentRect();
  // Measured from the foot: bottom margin 50 + footer 20 = 70. The height left is 600 - 200 - 20 =
  // 380.
  EXPECT_EQ(free.minY(), 70);
  EXPECT_EQ(free.height(), 380);

  // The first page of a range and the even pages take their own headers and footers when the style says so; the
  // first page of a range without its own counts as odd even when its number is even.
  s.first.hasHeader = false;
  s.even.hasHeader = true;
  s.even.headerHeight = 30;
  struct Row {
    bool differentFirst, differentOddEven, firstInRange;
    int32_t number, type;
    float header;
  };
  // Type 0 is a first page, 1 odd, 2 even. The first-page setting wins over the even one, as row
  // one shows. Number 2 counts as even only while odd and even pages differ; otherwise it gets
  // type 1 and the common header.
  for (const Row& r : std::vector<Row>{{true, true, true, 2, 0, 0},
                                       {false, true, true, 2, 2, 30},
                                       {false, false, false, 2, 1, 200},
                                       {true, true, false, 3, 1, 200},
                                       {true, true, false, 4, 2, 30}}) {
    s.differentFirstPage = r.differentFirst;
    s.differentOddAndEven = r.differentOddEven;
    auto pm = pf::make<LWNewPageModel>(pf::Rect(0, 0, 400, 700), LWPageMargins{false, 50, 50, 50, 50}, false, s, 0,
                                       r.firstInRange);
    pm->setPageNumber(r.number);
    EXPECT_EQ(pm->pageType(), r.type) << r.number;
    // The height is written even when the page has no header: row one expects 0, although h still
    // held 200 from the earlier call.
    pm->getHasHeader(&hh, &h, &hf, &f);
    EXPECT_EQ(h, r.header) << r.number;
  }
}

// A flush returns true only when it leaves the page. With three columns the first two flushes move
// to columns 1 and 2, and the third plans a second page and starts again at column 0.
TEST(ColumnProvider, FlushesMoveThroughColumnsThenPages) {
  auto settings = pf::make<syn::Settings>();
  LWSectionSettings three;
  three.columnCount = 3;
  settings->sections[0].second = three;
  auto provider = pf::make<LWColumnProviderImp>(settings.get(), pf::make<LWPageMap>().get());
  auto snapshot = pf::make<LWEngineStateSnapshotImp>(*pf::make<LWNoteState>(), *pf::make<LWListStatus>(), nullptr);
  provider->columnProviderStart(snapshot.get());
  EXPECT_FALSE(provider->flushCurrentColumn(0, snapshot.get()));
  EXPECT_FALSE(provider->flushCurrentColumn(0, snapshot.get()));
  EXPECT_EQ(provider->currentColumnIndex(), 2);
  EXPECT_TRUE(provider->flushCurrentColumn(0, snapshot.get()));
  EXPECT_EQ(provider->currentColumnIndex(), 0);
  EXPECT_EQ(provider->plannedPages().size(), 2u);
  // The total is still "#" at this point, while the current page already has its number.
  EXPECT_EQ(provider->getTotalPageNumberString().utf8(), "#");
  EXPECT_EQ(provider->getPageNumberString().utf8(), "2");
}

// Checks the values that unmodified styles yield; the paper size comes from the caller, not from
// the style.
TEST(LayoutStyleSettings, FromSectionAndPageStyles) {
  auto section = LWSectionStyle::styleWithSectionStyleName("Section");
  LWSectionSettings s = LWSectionSettingsFromStyle(section.get());
  EXPECT_EQ(s.columnCount, 1);
  EXPECT_TRUE(s.balanceColumns);
  EXPECT_EQ(s.gutterWidth, 11);
  EXPECT_EQ(s.spaceAboveColumn, 0);

  LWPageStyle* page = LWPageStyle::defaultPageStyle();
  LWPageSettings p = LWPageSettingsFromStyle(page, pf::Size{595, 842});
  EXPECT_EQ(p.margins.top, 90);
  EXPECT_EQ(p.margins.innerOrLeft, 72);
  EXPECT_EQ(p.pageSize.width, 595);
  EXPECT_EQ(p.numberType, 0);
  EXPECT_FALSE(p.hasHeader);

  // A landscape style on portrait paper turns the page.
  auto wide = LWPageStyle::styleWithPageStyle(page, true);
  wide->setMarginsAndOrientation(
      page->marginsAndOrientation()->marginsAndOrierntationBySettingLandscapeOrientation(true).get());
  // The same portrait size is passed as before, so the swapped sides can only come from the
  // style's orientation.
  LWPageSettings q = LWPageSettingsFromStyle(wide.get(), pf::Size{595, 842});
  EXPECT_EQ(q.pageSize.width, 842);
  EXPECT_EQ(q.pageSize.height, 595);
}
