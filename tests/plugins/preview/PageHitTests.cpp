// Points on the rendered pages of a laid-out text model resolved as deep as the render tree goes: a word in a table
// cell, in a footnote, in the header, inside a hyperlink's and an autotitle's text, in the main text, and a point
// outside every part.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "layout/document/LWTextModelLayout.h"
#include "layout/linesetting/LWLineStrike.h"
#include "layout/render/LWNoteFrame.h"
#include "layout/render/LWRenderedTable.h"
#include "layout/render/LWRenderedTableCell.h"
#include "layout/render/LWTableRenderLine.h"
#include "layout/render/LWTextRenderLine.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "plugins/preview/PreviewTestSupport.h"

namespace {

// A line with its bottom-left corner on the page and the characters before its box's own text (a note's symbol).
using LineVisitor = std::function<void(const LWLineStrike& strike, pf::Point bottomLeft, uint32_t prefix)>;

LWLineStrike* strikeOf(const LWLayoutLine* line) {
  if (auto* segmented = dynamic_cast<const LWTextRenderLine*>(line)) return segmented->strike();
  return dynamic_cast<LWLineStrike*>(const_cast<LWLayoutLine*>(line));
}

// Every line of a box (and of the cells of its table bands); origin: the corner of the box's owner.
void visitBox(const LWStrikeBox& box, pf::Point origin, const LineVisitor& visit) {
  const auto* note = dynamic_cast<const LWNoteFrame*>(&box);
  const uint32_t prefix = note && note->isFirstFrame() ? note->prefixCharacterCount() : 0;
  for (size_t i = 0; i < box.lines().size(); i++) {
    const pf::Point line{origin.x + box.box().origin.x + box.insetLeft(), origin.y + box.box().origin.y + box.lineBottom(i)};
    if (auto* band = dynamic_cast<const LWTableRenderLine*>(box.lines()[i].get())) {
      const LWRenderedTable& table = *band->renderedTable();
      for (const auto& cell : table.cells())
        visitBox(*cell, {line.x + table.gridOrigin().x, line.y + band->heightRoundingExtra() + table.gridOrigin().y},
                 visit);
    } else if (LWLineStrike* strike = strikeOf(box.lines()[i].get())) {
      visit(*strike, line, prefix);
    }
  }
}

void visitPage(const LWRenderedPage& page, const LineVisitor& visit) {
  const pf::Point content{page.pageBounds().origin.x + page.contentBounds().origin.x,
                          page.pageBounds().origin.y + page.contentBounds().origin.y};
  if (page.headerFrame()) visitBox(*page.headerFrame(), content, visit);
  if (page.footerFrame()) visitBox(*page.footerFrame(), content, visit);
  for (const auto& band : page.flachtas())
    for (const auto& column : band->columns()) {
      const pf::Point at{content.x + band->bounds().origin.x + column->bounds().origin.x,
                         content.y + band->bounds().origin.y + column->bounds().origin.y};
      if (column->mainFrame()) visitBox(*column->mainFrame(), at, visit);
      for (const auto& frame : column->footnoteFrames()) visitBox(*frame, at, visit);
    }
}

// A point in the middle of character offset (of its box's own text) of the line that shows the word, just above
// the baseline; none when the page shows no such line.
std::optional<pf::Point> pointOnWord(const LWRenderedPage& page, const std::string& word, uint32_t offset) {
  std::optional<pf::Point> found;
  visitPage(page, [&](const LWLineStrike& strike, pf::Point bottomLeft, uint32_t prefix) {
    const uint32_t at = offset + prefix;
    if (found || at < strike.location() || at >= strike.location() + strike.length()) return;
    std::string shown;
    for (const LWLineWord& w : strike.words())
      if (!w.text.isNull()) shown += w.text.utf8();
    if (shown.find(word) == std::string::npos) return;
    for (const pf::Rect& r : strike.selectionRects(at, 1))
      if (r.size.width > 0) {
        found = pf::Point{bottomLeft.x + r.origin.x + r.size.width / 2, bottomLeft.y + strike.baseline() + 2};
        return;
      }
  });
  return found;
}

struct Fixture {
  preview_test::Document document;
  pf::Ref<LWTextModel> model;
  pf::Ref<LWTextModelLayout> layout;

  Fixture() {
    document.addParagraph(u"Opening words with a footnote");
    document.addFootnote(u"Footnote sandpiper text.");
    document.addParagraph(u"Visit the ");
    document.addHyperlink(u"plover site", "https://example.org/plover");
    document.addText(u" today.");
    document.addParagraph(u"");
    document.addAutotitle(u"Chapter Heron", "t-heron");
    document.addTable(2);
    document.addParagraph(u"Closing words of the page.");
    pf::Ref<pf::MutableDictionary> plain = document.headAttributes();
    auto header = pf::make<pf::AttributedString>(pf::String(u"Running head kestrel"), plain);
    auto footer = pf::make<pf::AttributedString>(pf::String(u"Footer"), plain);
    document.page->setOddAttributes(preview_test::Document::headerAndFooter(header, footer).get());
    model = document.model();
    layout = LWLayOutTextModel(model, pf::Size{595, 842});
  }

  uint32_t offsetOf(const std::u16string& s) const {
    const pf::String text = model->text()->string();
    for (uint32_t i = 0; i + s.size() <= text.length(); i++) {
      bool same = true;
      for (uint32_t k = 0; k < s.size() && same; k++) same = text.characterAtIndex(i + k) == s[k];
      if (same) return i;
    }
    return 0xFFFFFFFF;
  }
};

}  // namespace

TEST(PageHitTests, PointsResolveIntoCellsNotesHeadersAndInlineTexts) {
  Fixture f;
  ASSERT_EQ(f.layout->pages.size(), 1u);
  pf::Ref<LWRenderedPage> page = LWRenderTextModelPage(*f.layout, 0);
  ASSERT_TRUE(page);
  auto hitOn = [&](const std::string& word, uint32_t offset) {
    std::optional<pf::Point> point = pointOnWord(*page, word, offset);
    EXPECT_TRUE(point) << word;
    std::optional<LWRenderedPage::DeepHit> hit = point ? page->deepHitTest(*point) : std::nullopt;
    EXPECT_TRUE(hit) << word;
    return hit ? *hit : LWRenderedPage::DeepHit{};
  };

  // Main text: a plain location on the word's middle character.
  LWRenderedPage::DeepHit main = hitOn("Closing", f.offsetOf(u"Closing") + 3);
  EXPECT_EQ(main.part.kind, LWRenderDocumentPart::MainColumn);
  EXPECT_TRUE(LWTextLocationIsPlainLocation(main.edge.location));
  EXPECT_EQ(LWTextLocationRootOffset(main.edge.location), f.offsetOf(u"Closing") + 3 + (main.edge.leadingEdge ? 0 : 1));

  // A table cell: the table character's offset, the cell's index and the offset in the cell's text "r1c2".
  LWRenderedPage::DeepHit cell = hitOn("r1c2", 2);
  EXPECT_EQ(cell.part.kind, LWRenderDocumentPart::MainColumn);
  ASSERT_TRUE(LWTextLocationInTable(cell.edge.location));
  EXPECT_EQ(LWTextLocationRootOffset(cell.edge.location), f.offsetOf(u"\uF400") + 1);  // the second row's piece
  EXPECT_EQ(cell.edge.location.locationInTable.cellIndex, 2u);
  EXPECT_EQ(cell.edge.location.locationInTable.offsetInsideCell, 2u + (cell.edge.leadingEdge ? 0 : 1));
  EXPECT_EQ(cell.table.kind, LWTableHitTestResult::Cell);
  EXPECT_TRUE(dynamic_cast<LWRenderedTableCell*>(cell.container));

  // A footnote: the note's part and the offset in the note's own text (its symbol not counted).
  LWRenderedPage::DeepHit note = hitOn("sandpiper", 9 + 4);
  EXPECT_EQ(note.part.kind, LWRenderDocumentPart::Note);
  EXPECT_TRUE(note.part.note);
  EXPECT_TRUE(dynamic_cast<LWNoteFrame*>(note.container));
  EXPECT_TRUE(LWTextLocationIsPlainLocation(note.edge.location));
  EXPECT_EQ(LWTextLocationRootOffset(note.edge.location), 13u + (note.edge.leadingEdge ? 0 : 1));  // "Footnote sandpiper"

  // The header: its part and the offset in the header's text.
  LWRenderedPage::DeepHit head = hitOn("kestrel", 13 + 3);
  EXPECT_EQ(head.part.kind, LWRenderDocumentPart::Header);
  EXPECT_EQ(head.container, page->headerFrame());
  EXPECT_EQ(LWTextLocationRootOffset(head.edge.location), 16u + (head.edge.leadingEdge ? 0 : 1));  // "Running head kestrel"

  // A hyperlink (a run of one model character for each character it shows): an inline location at the link's first
  // character, the offset inside the text it shows.
  LWRenderedPage::DeepHit link = hitOn("site", f.offsetOf(u"\uF702") + 7 + 2);
  EXPECT_EQ(LWTextLocationInlineType(link.edge.location), kLWInlineLocationHyperlink);
  EXPECT_EQ(LWTextLocationRootOffset(link.edge.location), f.offsetOf(u"\uF702"));  // the link's run
  EXPECT_EQ(link.edge.location.offsetInsideInline, 9u + (link.edge.leadingEdge ? 0 : 1));  // "plover site"

  // An autotitle: inside its title, counted from the title's start (its number before it not counted).
  // Shown as "Number: 1Title: Chapter Heron", one model character for each character shown.
  LWRenderedPage::DeepHit title = hitOn("Heron", f.offsetOf(u"\uF6FD") + 24 + 2);
  EXPECT_EQ(LWTextLocationInlineType(title.edge.location), kLWInlineLocationAutotitle);
  EXPECT_EQ(LWTextLocationRootOffset(title.edge.location), f.offsetOf(u"\uF6FD"));
  EXPECT_EQ(LWTextLocationGetFineOffset(title.edge.location), 10u + (title.edge.leadingEdge ? 0 : 1));  // "Chapter Heron"

  // Above the header, in the page's top margin: no part at all.
  EXPECT_FALSE(page->deepHitTest({100, page->pageBounds().size.height - 5}));
}

TEST(PageHitTests, AClickBesideEveryCellOfATableAnswersNoCell) {
  Fixture f;
  pf::Ref<LWRenderedPage> page = LWRenderTextModelPage(*f.layout, 0);
  ASSERT_TRUE(page);
  // The table's three columns take 360 of the 451 points of the column: a point right of the table on a row band.
  std::optional<pf::Point> cell = pointOnWord(*page, "r0c2", 2);
  ASSERT_TRUE(cell);
  std::optional<LWRenderedPage::DeepHit> beside = page->deepHitTest({cell->x + 150, cell->y});
  ASSERT_TRUE(beside);
  EXPECT_EQ(beside->table.kind, LWTableHitTestResult::Outside);
  EXPECT_EQ(beside->table.cellIndex, 0x7FFFFFFFu);
  EXPECT_FALSE(LWTextLocationInTable(beside->edge.location));
}

TEST(PageHitTests, AfterAnEditThatRenumbersAChapterItsTitleIsHitAtItsNewPlace) {
  Fixture f;
  // One range kept for the one chapter rendered.
  EXPECT_EQ(f.layout->context->autotitleTitleRangeCount(), 1u);
  // A chapter typed at the very start: Heron becomes the second chapter and moves on.
  pf::MutableAttributedString* text = f.model->text();
  auto egret = pf::make<LWAutotitle>(LWAutotitleStreamSpec{0, 0},
                                     pf::AttributedString(pf::String(u"Chapter Egret"), text->attributesAtIndex(0)),
                                     pf::String(), 0, LWAutotitle::kDefaultModelStringLength);
  auto typed = pf::make<pf::MutableAttributedString>();
  typed->appendAttributedString(*egret->modelString(text->attributesAtIndex(0).get()));
  typed->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(u"\r"), text->attributesAtIndex(0)));
  text->insertAttributedString(*typed, 0);
  const LWTextModelDemage demage{0, 0, int32_t(typed->length()), 0};
  pf::Ref<LWTextModelLayout> after = LWRelayOutTextModel(*f.layout, demage);
  f.layout = after;
  // Both chapters were rendered anew in this run (Heron's line for its new number), and only they are kept.
  EXPECT_EQ(after->context->autotitleTitleRangeCount(), 2u);
  pf::Ref<LWRenderedPage> page = LWRenderTextModelPage(*after, 0);
  ASSERT_TRUE(page);
  std::vector<uint32_t> starts;
  for (uint32_t i = 0; i < text->length(); i++)
    if (text->characterAtIndex(i) == 0xF6FD && (i == 0 || text->characterAtIndex(i - 1) != 0xF6FD)) starts.push_back(i);
  ASSERT_EQ(starts.size(), 2u);
  std::optional<pf::Point> point = pointOnWord(*page, "Number: 2Title: Chapter Heron", starts[1] + 24 + 2);
  ASSERT_TRUE(point);
  std::optional<LWRenderedPage::DeepHit> hit = page->deepHitTest(*point);
  ASSERT_TRUE(hit);
  EXPECT_EQ(LWTextLocationInlineType(hit->edge.location), kLWInlineLocationAutotitle);
  EXPECT_EQ(LWTextLocationRootOffset(hit->edge.location), starts[1]);
  EXPECT_EQ(LWTextLocationGetFineOffset(hit->edge.location), 10u + (hit->edge.leadingEdge ? 0 : 1));
}
