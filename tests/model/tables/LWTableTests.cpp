/*
 * Checks the table model: grids of column widths and row heights, the tables and cells laid on
 * them, and their XML form. The grid tests use bare LWTableGrid values, while most table tests
 * start from threeByTwo, whose two single-row pieces belong together through a common
 * identification. Reading a table from an archive gives an array of pieces, so the tests take the
 * table out of that array before comparing.
 */
#include <gtest/gtest.h>

#include "model/notes/ModelObjectsTestSupport.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCellBorder.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace objects_test;

namespace {

pf::Ref<LWTableCell> cell(LWGridRect rect, const char16_t* text, LWCellVerticalAlignment* alignment = nullptr) {
  return pf::make<LWTableCell>(rect, pf::AttributedString(pf::String(text)),
                               alignment ? alignment : LWCellVerticalAlignment::top(), 2.0f,
                               LWBackgroundColor::clearColor(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// A 3-column, 2-row table as two pieces of one row each (split bands), every cell one grid cell.
std::vector<pf::Ref<LWTable>> threeByTwo(uint32_t identification) {
  std::vector<pf::Ref<LWTable>> pieces;
  for (int32_t row = 0; row < 2; ++row) {
    std::vector<pf::Ref<LWTableCell>> cells;
    for (int32_t column = 0; column < 3; ++column)
      cells.push_back(cell(LWGridRectMake(column, 0, 1, 1), row == 0 ? u"head\u0003" : u"body\u0003"));
    // Each piece has a one-row grid of its own with the full list of columns. Widths 100, 50 and
    // 50 after a leading space of 4 give the total of 204 checked below.
    LWTableGrid grid({100, 50, 50}, {20}, 4, false);
    pieces.push_back(pf::make<LWTable>(std::move(cells), grid, 0.5f, 0.5f, identification));
  }
  return pieces;
}

}  // namespace

TEST(LWTableGrid, Geometry) {
  auto even = LWTableGrid::gridWithTotalWidth(300, 3, false);
  EXPECT_EQ(even->columns(), (std::vector<float>{100, 100, 100}));
  EXPECT_EQ(even->pixelSize(), (pf::Size{300, 2}));

  // With right-to-left layout x falls as the column index grows. The widths add up to 150, so
  // column 0 starts at 150, column 1 at 150 - 100 = 50, and the end point 2 lies at 0. The leading
  // space of 10 does not enter these values.
  LWTableGrid rtl({100, 50}, {10, 10}, 10, true);
  struct Case {
    int32_t column;
    float x;
  } points[] = {{0, 150}, {1, 50}, {2, 0}};
  for (const auto& c : points) EXPECT_EQ(rtl.pointFromGridPoint(LWGridPointMake(c.column, 0)).x, c.x) << c.column;
  // The origin is the lower left corner: x is 50, the grid point of column 1, and y is 10 because
  // row 1, 10 high, lies below row 0.
  const pf::Rect first = rtl.rectFromGridRect(LWGridRectMake(0, 0, 1, 1));
  EXPECT_EQ(first.origin.x, 50);
  EXPECT_EQ(first.size.width, 100);
  EXPECT_EQ(first.origin.y, 10);

  LWTableGrid ltr({100, 50}, {10, 10}, 0, false);
  EXPECT_EQ(ltr.gridPointFromPoint(pf::Point{500, 15}).x, 1);  // beyond the last column: the last column
  // y runs upwards over a height of 20, so 15 falls into row 0 and 5 into row 1.
  EXPECT_EQ(ltr.gridPointFromPoint(pf::Point{120, 15}).y, 0);
  EXPECT_EQ(ltr.gridPointFromPoint(pf::Point{120, 5}).y, 1);
}

TEST(LWTableGrid, EditsAndCaches) {
  LWTableGrid grid({4}, {0.5f, 2}, 0, false);
  // The size is read once before any edit, so that a value cached here would show up as stale
  // after adjustGridMinimums raises the row of 0.5 to 2.
  EXPECT_EQ(grid.pixelSize(), (pf::Size{4, 2.5f}));
  grid.adjustGridMinimums();
  EXPECT_EQ(grid.rows(), (std::vector<float>{2, 2}));
  EXPECT_EQ(grid.pixelSize(), (pf::Size{4, 4}));  // the cache follows the change
  // Index 1 equals the column count, so the new column, 10 wide, is appended. Merging column 1
  // later adds its width to column 0: 4 + 10 = 14.
  grid.insertColumnAtIndex(1);
  EXPECT_EQ(grid.columns(), (std::vector<float>{4, 10}));
  EXPECT_EQ(grid.gridSize().width, 2);
  grid.mergeColumn(1);
  EXPECT_EQ(grid.columns(), (std::vector<float>{14}));
  LWTableGrid wide({10, 20, 30}, {5}, 7, false);
  // The leading space goes with column 0, so a subgrid from column 1 has none. The second number
  // of a range is a length: {2, 9} runs past the end and is cut to the one column left.
  EXPECT_EQ(wide.subgridWithColumnRange(pf::Range{1, 2})->leadingSpace(), 0);
  EXPECT_EQ(wide.subgridWithColumnRange(pf::Range{0, 2})->leadingSpace(), 7);
  EXPECT_EQ(wide.subgridWithColumnRange(pf::Range{2, 9})->columns(), (std::vector<float>{30}));
  // The covered columns share their total evenly: (10 + 20 + 30) / 3 = 20.
  wide.equalizeColumnsInGridRect(LWGridRectMake(0, 0, 3, 1));
  EXPECT_EQ(wide.columns(), (std::vector<float>{20, 20, 20}));
}

TEST(LWTableGrid, SplittingSpans) {
  struct Case {
    std::vector<float> rows;
    LWGridRect rect;
    bool cut;
    // The row at which the lower half begins. In the third case the span is 30 + 5 = 35 high and
    // its middle, 17.5, falls inside row 1, which is cut into 17.5 and 12.5; row 2 then opens the
    // lower half.
    int32_t index;
    std::vector<float> after;
  } cases[] = {
      {{10, 10}, LWGridRectMake(0, 0, 1, 2), false, 1, {10, 10}},     // a boundary at the middle already
      {{30}, LWGridRectMake(0, 0, 1, 1), true, 1, {15, 15}},          // one row cut in halves
      {{5, 30, 5}, LWGridRectMake(0, 1, 1, 2), true, 2, {5, 17.5f, 12.5f, 5}},
      {{10}, LWGridRectMake(0, 3, 1, 1), false, 0, {10}},             // covers no row
  };
  pf::LogCapture quiet;
  for (const auto& c : cases) {
    LWTableGrid grid({10}, c.rows, 0, false);
    // Starts at -1, which no case expects, so the call has to write the index even when it cuts
    // nothing.
    int32_t index = -1;
    EXPECT_EQ(grid.splitHorizontallyIfNeeded(c.rect, &index), c.cut);
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(grid.rows(), c.after);
  }
}

TEST(LWTable, ThreeByTwoAsPiecesWithGridAndBands) {
  auto pieces = threeByTwo(77);
  ASSERT_EQ(pieces.size(), 2u);
  for (const auto& piece : pieces) {
    EXPECT_EQ(piece->grid()->gridSize().width, 3);
    EXPECT_EQ(piece->grid()->gridSize().height, 1);
    EXPECT_EQ(piece->getCellAtGridPoint(LWGridPointMake(2, 0)), piece->cells()[2].get());
    EXPECT_EQ(piece->getCellAtGridPoint(LWGridPointMake(3, 0)), nullptr);
  }
  // Joining the bands gives the whole table's grid: three columns, two rows.
  auto whole = pieces[0]->grid()->gridCopy();
  // addGrid changes the grid it is called on, so the join works on a copy and pieces[0] keeps its
  // single row for the archive below. The leading space counts once: 4 + 200 = 204, with heights
  // 20 + 20 = 40.
  whole->addGrid(*pieces[1]->grid());
  EXPECT_EQ(whole->gridSize().height, 2);
  EXPECT_EQ(whole->pixelSize(), (pf::Size{204, 40}));

  // The table as the text writes it, read back piece by piece.
  auto back = pf::cast<pf::Array>(styles_test::unarchive(styles_test::archive(pieces[0].get()), LWTable::xmlBuilder()));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->count(), 1u);
  EXPECT_TRUE(pieces[0]->isDeeplyEqual(back->objectAtIndex(0), false));

  // The pair is a cell index and a character index. From {0, 1} only "ody" is left in cell 0, so
  // cell 1 matches first. The last flag makes case count, and the one before it searches
  // backwards: from {2, 2} only "bo" lies ahead in cell 2, so cell 1 matches again.
  auto found = pieces[1]->searchString("BODY", LWTableCellLocationPair{0, 1}, false, false);
  EXPECT_EQ(found.cellIndex, 1u);
  EXPECT_EQ(pieces[1]->searchString("BODY", LWTableCellLocationPair{0, 0}, false, true).cellIndex, pf::NotFound);
  auto backwards = pieces[1]->searchString("body", LWTableCellLocationPair{2, 2}, true, true);
  EXPECT_EQ(backwards.cellIndex, 1u);
}

TEST(LWTable, IdentificationDirectionSpaceAndBleedsAreChildElements) {
  // Written as child elements; read from them, and from the attributes of files that hold them there.
  LWTableGrid grid({50, 60}, {12}, 3, true);
  auto table = pf::make<LWTable>(std::vector<pf::Ref<LWTableCell>>{}, grid, 1.5f, 2.5f, 77);
  auto written = styles_test::archive(table.get());
  const std::string xml = styles_test::mainXML(*written);
  for (const char* element : {"<identification value='77'/>", "<direction value='rtl'/>",
                              "<leading-space value='3'/>", "<leading-bleed value='1.5'/>",
                              "<trailing-bleed value='2.5'/>"})
    EXPECT_NE(xml.find(element), std::string::npos) << element << " in " << xml;
  EXPECT_EQ(xml.find("<table identification="), std::string::npos);

  const std::string attributes =
      "<archive writer-version='17' compatibility-version='10'><pooled-objects/><root>"
      "<value identification='77' direction='rtl' leading-space='3' leading-bleed='1.5' trailing-bleed='2.5'>"
      "<column-widths><column-width value='50'/><column-width value='60'/></column-widths><rows><row-group>"
      "<row-heights><row-height value='12'/></row-heights><cells/></row-group></rows></value></root></archive>";
  // Both forms go through the same checks, so elements and attributes must give the same table.
  for (pf::Ref<pf::Object> read : {styles_test::unarchive(written, LWTable::xmlBuilder()),
                                   styles_test::readArchive(attributes, LWTable::xmlBuilder())}) {
    auto pieces = pf::cast<pf::Array>(read);
    ASSERT_TRUE(pieces);
    ASSERT_EQ(pieces->count(), 1u);
    auto* back = dynamic_cast<LWTable*>(pieces->objectAtIndex(0));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->identification(), 77u);
    EXPECT_TRUE(back->grid()->isRTL());
    EXPECT_EQ(back->grid()->leadingSpace(), 3);
    EXPECT_EQ(back->leadingBleed(), 1.5f);
    EXPECT_EQ(back->trailingBleed(), 2.5f);
  }
}

TEST(LWTable, WidthsAndHeightsFromAFileAreKeptWithinAPage) {
  auto pieces = threeByTwo(78);
  std::string xml = styles_test::mainXML(*styles_test::archive(pieces[0].get()));
  // The three column widths become a huge, a negative and a usual one.
  const char* values[] = {"1e30", "-50", "40"};
  size_t at = 0;
  for (const char* value : values) {
    at = xml.find("<column-width value='", at);
    ASSERT_NE(at, std::string::npos) << xml;
    // Moves to the start of the value, which is then replaced up to its closing quote. The next
    // find begins there, past this element's opening, and so reaches the following column.
    at += std::string("<column-width value='").size();
    xml.replace(at, xml.find('\'', at) - at, value);
  }
  pf::LogCapture log;
  auto back = pf::cast<pf::Array>(styles_test::readArchive(xml, LWTable::xmlBuilder()));
  ASSERT_TRUE(back && back->count() == 1u);
  auto* table = pf::cast<LWTable>(back->objectAtIndex(0));
  // 1e30 is cut to 14400, -50 is raised to 0 and 40 is kept: two corrected values, hence two log
  // lines.
  EXPECT_EQ(table->grid()->columns(), (std::vector<float>{14400, 0, 40}));
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(log.contains("LWTable: a column width or row height of 1e+30 is out of range; 14400 is used"));
}

TEST(LWTable, DeepEqualityAndCopies) {
  auto pieces = threeByTwo(5);
  auto copy = pieces[0]->tableCopy();
  copy->renderingCache = pf::make<pf::StringObject>(pf::String("rendered"));
  copy->widthForCache = 300;
  EXPECT_TRUE(copy->isDeeplyEqual(pieces[0].get(), false));  // caches never count
  EXPECT_NE(copy->cells()[0].get(), pieces[0]->cells()[0].get());

  // Equal alignment values are shared instances, so a different instance means a different value.
  auto a = cell(LWGridRectMake(0, 0, 1, 1), u"x\u0003", LWCellVerticalAlignment::top());
  auto b = cell(LWGridRectMake(0, 0, 1, 1), u"x\u0003", LWCellVerticalAlignment::middle());
  EXPECT_FALSE(a->isDeeplyEqual(b.get(), false));

  const uint32_t first = LWTable::getUniqueIdentification();
  // Holds as long as nothing else takes an identification between the two calls.
  EXPECT_EQ(LWTable::getUniqueIdentification(), first + 1);
}

TEST(LWTable, CopyPastedBesideItsSourceGetsNewIdentification) {
  auto source = threeByTwo(42);
  std::vector<pf::Ref<LWTable>> copied{source[0]->tableCopy(), source[1]->tableCopy()};
  // Pasted right after the source: both pieces take one new identification, different from the source's.
  auto pasted = LWTablePiecesForPasteBeside(copied, 42, 0);
  // The 42 passed in equals the identification of the pieces, which brings about the renumbering.
  // With 7 and 8 further down nothing matches, and the same piece objects come back.
  ASSERT_EQ(pasted.size(), 2u);
  EXPECT_NE(pasted[0]->identification(), 42u);
  EXPECT_EQ(pasted[0]->identification(), pasted[1]->identification());
  EXPECT_TRUE(pasted[0]->cells()[0]->isDeeplyEqual(source[0]->cells()[0].get(), false));
  // The copy kept on the clipboard (and by undo) stays as it was.
  EXPECT_EQ(copied[0]->identification(), 42u);
  // Pasted elsewhere, the pieces are kept as they are.
  auto elsewhere = LWTablePiecesForPasteBeside(copied, 7, 8);
  EXPECT_EQ(elsewhere[0].get(), copied[0].get());
}

TEST(LWTableCell, RoundTripAndCleanup) {
  styles_test::FontRegistration fonts;
  auto border = pf::make<LWCellBorder>(1, 2.0f, LWXMLColor::blackColor());
  auto text = pf::make<pf::MutableAttributedString>(pf::String(u"one\u000Dtwo\u0003"));
  // Puts a page-level attribute on "one" so that making the cell has something to remove from its
  // contents.
  text->addAttribute(kPageStyleKey, pf::box(1), pf::Range{0, 3});
  auto withPage = pf::make<LWTableCell>(LWGridRectMake(1, 0, 2, 1), *text, LWCellVerticalAlignment::bottom(), 3.0f,
                                        LWBackgroundColor::clearColor(), border, border, nullptr, nullptr, nullptr,
                                        border);
  EXPECT_FALSE(withPage->contents()->attributesAtIndex(0)->containsKey(kPageStyleKey));
  // Half the border width of 2.0.
  EXPECT_EQ(withPage->calculateTopBleed(), 1.0f);

  auto back = pf::cast<LWTableCell>(roundTrip(withPage.get(), LWTableCell::xmlBuilder()));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isDeeplyEqual(withPage.get(), false));
  // XML 1.0 does not allow U+0003, and parsers turn a bare carriage return into a line feed, so
  // this shows that both characters survive the archive.
  EXPECT_EQ(back->contents()->string(), pf::String(u"one\u000Dtwo\u0003"));

  // A cell whose rectangle lies outside any grid is refused.
  EXPECT_EQ(readValue("", "<grid-rect x='-1' y='0' w='1' h='1'/>", LWTableCell::xmlBuilder()), nullptr);
}
