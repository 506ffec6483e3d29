// A laid-out document with tracked changes by two authors (an insertion, a deletion, a formatting change and an
// insertion in a footnote): revision bars beside the changed lines, author colours, the annotations placed at their
// changes, and the PDF with the annotations pane beside its pages.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "layout/document/LWTextModelLayout.h"
#include "layout/document/LWTextModelMarkup.h"
#include "layout/render/LWNoteFrame.h"
#include "layout/render/LWRenderedColumn.h"
#include "layout/render/LWRenderedPage.h"
#include "editing/trackchanges/LWSATrackChanges.h"
#include "model/styles/LWNoteSymbolAttributes.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/trackchanges/LWAttributesChange.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWNoteSymbolFormat.h"
#include "model/values/LWNoteSymbolType.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "plugins/preview/PreviewTestSupport.h"
#include "support/TestEnvironment.h"

using tavren_test::TempDir;

namespace {

int pdfPages(const std::filesystem::path& pdf) {
  const std::string info = tavren_test::commandOutput("pdfinfo " + tavren_test::shellQuoted(pdf));
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// Collapses runs of white space, so that words broken over lines of pdftotext's output compare as one text.
std::string squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
    if (space) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

struct TrackedDocument : preview_test::Document {
  pf::Ref<LWChangeAuthor> ann = pf::make<LWChangeAuthor>(pf::String(u"Ann Plover"), 0, 1, true);
  pf::Ref<LWChangeAuthor> bob = pf::make<LWChangeAuthor>(pf::String(u"Bob Heron"), 2, 2, true);

  // Appends text to the last paragraph carrying a change record under the key.
  void addChanged(const std::u16string& changed, const pf::String& key, pf::Ref<pf::Object> record) {
    auto withChange = attributes()->mutableCopy();
    withChange->setObject(record, key);
    text->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(changed.c_str()), withChange));
  }
  pf::Ref<pf::Object> insertion(const pf::Ref<LWChangeAuthor>& who) {
    return pf::make<LWCharacterInsertionDeletion>(kLWInsertion, false, who, 100.0);
  }
  pf::Ref<pf::Object> deletion(const pf::Ref<LWChangeAuthor>& who) {
    return pf::make<LWCharacterInsertionDeletion>(kLWDeletion, false, who, 200.0);
  }

  // A footnote at the end of the text so far whose text holds an insertion by the author.
  void addFootnoteWithInsertion(const std::u16string& plain, const std::u16string& inserted,
                                const pf::Ref<LWChangeAuthor>& who) {
    if (!footnotes) footnotes = LWNoteStream::streamWithName(pf::String(u"Footnotes"), *set);
    auto content = pf::make<pf::MutableAttributedString>();
    content->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(plain.c_str()), attributes()));
    auto withChange = attributes()->mutableCopy();
    withChange->setObject(insertion(who), kCharacterInsertionKey);
    content->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(inserted.c_str()), withChange));
    content->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(u"\u0003"), attributes()));
    auto note = pf::make<LWNote>(*content, footnotes);
    auto withNote = attributes()->mutableCopy();
    withNote->setObject(note, kInlineNoteKey);
    text->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(u"\uF600"), withNote));
  }

  // The page style's header: shown on every page, with the text.
  void setHeader(const pf::Ref<pf::MutableAttributedString>& header) {
    pf::Ref<LWSpreadPartAttributes> odd = page->oddAttributes()->spreadPartWithFields(
        {{LWSpreadPartAttributes::kHasHeader, pf::Ref<pf::Object>(LWBool::yes())},
         {LWSpreadPartAttributes::kHeaderText, pf::Ref<pf::Object>(header.get())},
         {LWSpreadPartAttributes::kHeaderHeight, LWFloat::floatWithNumber(20)}});
    page->setOddAttributes(odd.get());
  }

  TrackedDocument() {
    addParagraph(u"An opening paragraph that nobody changed, long enough to fill two or three lines of the "
                 u"narrow column of this small page.");
    addParagraph(u"Then ");
    addChanged(u"words inserted by Ann", kCharacterInsertionKey, insertion(ann));
    addText(u" stand beside ");
    addChanged(u"words deleted by Bob", kCharacterDeletionKey, deletion(bob));
    addText(u" in one sentence.");
    addParagraph(u"A quiet paragraph between the changes.");
    addParagraph(u"Here ");
    addChanged(u"formatted", kCharacterAttributesChangeKey,
               LWCharacterAttributesChange::withOriginalFullAttributes(bob, 300.0, *attributes()));
    addText(u" text with a note");
    addFootnoteWithInsertion(u"The note ", u"grew a tail", ann);
    addText(u".");
  }
};

// The offset of the first occurrence of a text in the model's text.
uint32_t offsetOf(const LWTextModel& model, const std::u16string& what) {
  std::u16string all(model.text()->string().view());
  size_t at = all.find(what);
  return at == std::u16string::npos ? UINT32_MAX : uint32_t(at);
}

// The index of the line of a box that holds the text offset.
size_t lineOf(const LWStrikeBox& box, uint32_t offset) {
  uint32_t start = box.boxLogicalOffset();
  for (size_t i = 0; i < box.lines().size(); ++i) {
    start += box.lines()[i]->logicalLength();
    if (offset < start) return i;
  }
  return box.lines().size() - 1;
}

// Pixels of the first page drawn with the delegate that are near the canonical colour of the author colour value.
int pixelsInAuthorColour(LWTextModelLayout& layout, LWDrawingDelegate* delegate, int32_t colourValue) {
  const LWAuthorColorComponents& target = LWAuthorColorComponentsForValue(colourValue);
  pf::Ref<LWRenderedPage> page = LWRenderTextModelPage(layout, 0);
  const pf::Size size = page->pageBounds().size;
  pf::Ref<pf::GraphicsContext> context = pf::GraphicsContext::imageContext(int32_t(size.width), int32_t(size.height));
  context->setFillColor(1, 1, 1, 1);
  context->fillRect({0, 0, size.width, size.height});
  context->translate(0, size.height);
  context->scale(1, -1);
  LWRenderDrawOptions options;
  options.delegate = delegate;
  page->drawPage({0, 0, size.width, size.height}, *context, options, {1, 1, 1}, false, false);
  int count = 0;
  uint8_t rgba[4];
  auto near = [](int a, double b) { return std::abs(a - int(b)) < 40; };
  for (int32_t y = 0; y < int32_t(size.height); ++y)
    for (int32_t x = 0; x < int32_t(size.width); ++x)
      if (context->pixelAt(x, y, rgba) && near(rgba[0], target.canonical[0]) && near(rgba[1], target.canonical[1]) &&
          near(rgba[2], target.canonical[2]) && std::max({rgba[0], rgba[1], rgba[2]}) - std::min({rgba[0], rgba[1], rgba[2]}) > 40)
        ++count;
  return count;
}

}  // namespace

TEST(TrackChangesMarkup, RevisionBarsStandBesideTheChangedLinesOnlyWhenMarksAreShown) {
  TrackedDocument document;
  pf::Ref<LWTextModel> model = document.model();
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{300, 500});
  ASSERT_EQ(layout->pages.size(), 1u);

  for (int32_t mode : {kLWTrackChangesHilightNone, kLWTrackChangesHilightAnnotationsPane}) {
    LWSetTextModelMarkup(*layout, mode);
    pf::Ref<LWRenderedPage> page = LWRenderTextModelPage(*layout, 0);
    EXPECT_TRUE(page->columnAtIndex(0)->mainFrame()->revisionMarkRanges().empty()) << mode;
  }

  LWSetTextModelMarkup(*layout, kLWTrackChangesHilightRevisionMarks);
  pf::Ref<LWRenderedPage> page = LWRenderTextModelPage(*layout, 0);
  LWRenderedColumn* column = page->columnAtIndex(0);
  LWStrikeBox* main = column->mainFrame();
  const auto& marks = main->revisionMarkRanges();
  // The insertion and the deletion are apart (plain text between them): two strong marks; the formatting change is
  // weak; the note's character carries no change of its own.
  ASSERT_EQ(marks.size(), 3u);
  const uint32_t inserted = offsetOf(*model, u"words inserted"), deleted = offsetOf(*model, u"words deleted"),
                 formatted = offsetOf(*model, u"formatted");
  EXPECT_EQ(marks[0]->textLocationRange().location.rootOffset, inserted);
  EXPECT_EQ(marks[0]->textLocationRange().length, 21u);
  EXPECT_TRUE(marks[0]->strong());
  EXPECT_EQ(marks[1]->textLocationRange().location.rootOffset, deleted);
  EXPECT_TRUE(marks[1]->strong());
  EXPECT_EQ(marks[2]->textLocationRange().location.rootOffset, formatted);
  EXPECT_FALSE(marks[2]->strong());

  // The bars reach from the top of each stretch's first line to the bottom of its last, 7 points before the box,
  // and leave the untouched paragraphs' lines bare.
  std::vector<pf::Rect> strong = main->revisionBarRects(true), weak = main->revisionBarRects(false);
  ASSERT_EQ(strong.size(), 2u);
  ASSERT_EQ(weak.size(), 1u);
  const float boxY = main->box().origin.y;
  auto lineTop = [&](size_t i) { return boxY + main->lineBottom(i) + main->heightOf(i); };
  auto lineBottom = [&](size_t i) { return boxY + main->lineBottom(i); };
  EXPECT_FLOAT_EQ(strong[0].origin.x, main->box().origin.x - 7);
  EXPECT_FLOAT_EQ(strong[0].maxY(), lineTop(lineOf(*main, inserted)));
  EXPECT_FLOAT_EQ(strong[1].origin.y, lineBottom(lineOf(*main, deleted + 19)));
  EXPECT_FLOAT_EQ(weak[0].maxY(), lineTop(lineOf(*main, formatted)));
  EXPECT_FLOAT_EQ(weak[0].origin.y, lineBottom(lineOf(*main, formatted)));
  const size_t quiet = lineOf(*main, offsetOf(*model, u"A quiet"));
  for (const pf::Rect& bar : strong) {
    EXPECT_GE(bar.origin.y, lineTop(lineOf(*main, offsetOf(*model, u"Then")) + 1) - main->heightOf(0) - 1000)
        << "sanity";
    EXPECT_FALSE(bar.origin.y < lineTop(quiet) - 0.5f && bar.maxY() > lineBottom(quiet) + 0.5f)
        << "no strong bar beside the quiet paragraph";
  }
  EXPECT_LT(strong[0].maxY(), lineBottom(0)) << "no bar beside the opening paragraph";

  // The footnote's frame marks its insertion, counted in the note's own text.
  ASSERT_EQ(column->footnoteFrames().size(), 1u);
  const auto& noteMarks = column->footnoteFrames()[0]->revisionMarkRanges();
  ASSERT_EQ(noteMarks.size(), 1u);
  EXPECT_TRUE(noteMarks[0]->strong());
  EXPECT_EQ(noteMarks[0]->textLocationRange().location.rootOffset, 9u);
  EXPECT_EQ(noteMarks[0]->textLocationRange().length, 11u);

  // A relayout after typing keeps the markup, which reads the changed text.
  pf::MutableAttributedString* text = model->text();
  text->insertAttributedString(*pf::make<pf::AttributedString>(pf::String(u"q"), text->attributesAtIndex(3)), 3);
  const uint32_t firstEnd = offsetOf(*model, u"Then");
  pf::Ref<LWTextModelLayout> after = LWRelayOutTextModel(*layout, LWTextModelDemageMake(0, int32_t(firstEnd - 1), 1, 0));
  ASSERT_EQ(after->markup.get(), layout->markup.get());
  pf::Ref<LWRenderedPage> relaid = LWRenderTextModelPage(*after, 0);
  const auto& moved = relaid->columnAtIndex(0)->mainFrame()->revisionMarkRanges();
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_EQ(moved[0]->textLocationRange().location.rootOffset, inserted + 1);

  // A range that is not plain (inside a table cell) answers nothing.
  auto inCell = pf::make<LWDocumentTextRange>(LWDocumentPart::mainColumnPart(),
                                              LWTextLocationRange{LWTextLocationMakeTable(inserted, 0, 0), 3});
  EXPECT_TRUE(layout->markup->revisionMarksRangesForDocumentTextRange(*inCell).empty());
}

TEST(TrackChangesMarkup, ANotesBarStandsBesideTheLineOfItsChangeNotBesideTheSymbolsLine) {
  // A footnote of two lines whose second line begins with an insertion: the note's offsets do not count the symbol
  // that begins the frame's first line.
  TrackedDocument document;
  document.addParagraph(u"A paragraph with a long note");
  document.addFootnoteWithInsertion(u"The note runs on across the narrow column until it wraps onto a second line "
                                    u"of the footnote area below the text.",
                                    u"", document.ann);
  // The notes show their numbers, followed by a tab, at the start of their first lines.
  document.footnotes->setAttribute(
      pf::make<LWNoteSymbolAttributes>(pf::make<pf::Dictionary>().get(), LWNoteSymbolType::noteRuleWithValue(0),
                                       LWNoteSymbolFormat::noteSymbolFormatWithValue(0)),
      kNoteSymbolAttributesOverride);
  document.footnotes->setAttribute(pf::Ref<pf::Object>(LWBool::yes()), kNoteSymbolTabOverride);
  pf::Ref<LWTextModel> model = document.model();
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{300, 500});
  LWSetTextModelMarkup(*layout, kLWTrackChangesHilightRevisionMarks);
  pf::Ref<LWRenderedPage> page = LWRenderTextModelPage(*layout, 0);
  LWRenderedColumn* column = page->columnAtIndex(0);
  ASSERT_EQ(column->footnoteFrames().size(), 2u);
  LWNoteFrame* frame = column->footnoteFrames()[1].get();
  ASSERT_GE(frame->lines().size(), 2u);
  ASSERT_GT(frame->prefixCharacterCount(), 0u);
  // Mark the first three characters of the second line as inserted, in the note's own text.
  pf::Ref<LWNote> note = layout->markup->modelNoteForLayoutNote(frame->note());
  ASSERT_TRUE(note);
  const uint32_t secondLine = frame->lines()[0]->logicalLength() - frame->prefixCharacterCount();
  note->text()->addAttribute(kCharacterInsertionKey, document.insertion(document.ann), pf::Range{secondLine, 3});
  page = LWRenderTextModelPage(*layout, 0);
  frame = page->columnAtIndex(0)->footnoteFrames()[1].get();
  std::vector<pf::Rect> bars = frame->revisionBarRects(true);
  ASSERT_EQ(bars.size(), 1u);
  const float y = frame->box().origin.y;
  EXPECT_FLOAT_EQ(bars[0].maxY(), y + frame->lineBottom(1) + frame->heightOf(1));
  EXPECT_FLOAT_EQ(bars[0].origin.y, y + frame->lineBottom(1));
}

TEST(TrackChangesMarkup, ChangedTextTakesItsAuthorsColourWhileTheMarkupIsVisible) {
  TrackedDocument document;
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(document.model(), pf::Size{300, 500});
  LWSetTextModelMarkup(*layout, kLWTrackChangesHilightNone);
  LWTextModelMarkup& markup = *layout->markup;
  pf::RGBAComponents color;
  ASSERT_TRUE(markup.getChangesAuthorColor(1, color));
  const LWAuthorColorComponents& blue = LWAuthorColorComponentsForValue(0);
  EXPECT_FLOAT_EQ(color.red, float(blue.canonical[0] / 255));
  EXPECT_FLOAT_EQ(color.blue, float(blue.canonical[2] / 255));
  ASSERT_TRUE(markup.getChangesAuthorColor(2, color));
  EXPECT_FLOAT_EQ(color.green, float(LWAuthorColorComponentsForValue(2).canonical[1] / 255));
  EXPECT_FALSE(markup.getChangesAuthorColor(77, color)) << "an author the document does not know";
  EXPECT_EQ(markup.knownAuthorCount(), 2u) << "one entry per author, however many changes";
  for (int32_t displayMode : {0, 1, 2, 3})
    EXPECT_EQ(pf::make<LWTextModelMarkup>(layout->context.get(), kLWTrackChangesHilightNone, displayMode)
                  ->getChangesAuthorColor(1, color),
              displayMode == 1 || displayMode == 3)
        << "only the modes that show markup colour the changes: " << displayMode;

  // Drawn, Ann's insertion shows in her blue; without a drawing delegate nothing is blue.
  EXPECT_GT(pixelsInAuthorColour(*layout, &markup, 0), 20);
  EXPECT_EQ(pixelsInAuthorColour(*layout, nullptr, 0), 0);
  document.ann->setMarkupVisible(false);
  EXPECT_FALSE(markup.getChangesAuthorColor(1, color)) << "hidden markup draws plainly";
  EXPECT_EQ(pixelsInAuthorColour(*layout, &markup, 0), 0);
  // An author whose first change comes after the markup was made is found by searching the text again.
  auto cy = pf::make<LWChangeAuthor>(pf::String(u"Cy Wren"), 3, 4, true);
  auto withCy = document.attributes()->mutableCopy();
  withCy->setObject(document.insertion(cy), kCharacterInsertionKey);
  layout->context->model()->text()->insertAttributedString(
      *pf::make<pf::AttributedString>(pf::String(u"late "), withCy), 0);
  EXPECT_TRUE(markup.getChangesAuthorColor(4, color));
  EXPECT_EQ(markup.knownAuthorCount(), 3u);
}

TEST(TrackChangesMarkup, AChangeTheDisplayModeHidesShowsAsAMarkInItsAuthorsColour) {
  // "Final with Markup" hides deletions: Bob's deleted words are packed into one character, drawn as his green mark;
  // "Final" hides them the same way but shows no markup.
  TrackedDocument document;
  pf::Ref<pf::AttributedString> final = attributedStringByAdjustingToTrackChangesDisplayMode(
      *document.text, 2, nullptr, LWTextLocationMakePlain(0), 7, nullptr, nullptr, false, false);
  ASSERT_NE(final.get(), document.text.get());
  document.text = pf::make<pf::MutableAttributedString>();
  document.text->appendAttributedString(*final);
  pf::Ref<LWTextModel> model = document.model();
  EXPECT_EQ(offsetOf(*model, u"deleted by Bob"), UINT32_MAX);
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{300, 500});
  LWSetTextModelMarkup(*layout, kLWTrackChangesHilightRevisionMarks, 2);
  EXPECT_EQ(pixelsInAuthorColour(*layout, layout->markup.get(), 2), 0);
  LWSetTextModelMarkup(*layout, kLWTrackChangesHilightRevisionMarks, 3);
  const int marks = pixelsInAuthorColour(*layout, layout->markup.get(), 2);
  EXPECT_GT(marks, 3);
  EXPECT_LT(marks, 120) << "a mark, not the struck-through words";
  document.bob->setMarkupVisible(false);
  EXPECT_EQ(pixelsInAuthorColour(*layout, layout->markup.get(), 2), 0);
  // The packed deletion still has its bar and its (hidden) annotation.
  pf::Ref<LWRenderedPage> page = LWRenderTextModelPage(*layout, 0);
  const auto& bars = page->columnAtIndex(0)->mainFrame()->revisionMarkRanges();
  ASSERT_GE(bars.size(), 2u);
  EXPECT_EQ(bars[1]->textLocationRange().location.rootOffset, offsetOf(*model, u"\uF40E"));
}

TEST(TrackChangesMarkup, AnnotationsArePlacedAtTheirChangesAndFollowTheAuthorsMarkup) {
  TrackedDocument document;
  pf::Ref<LWTextModel> model = document.model();
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{300, 500});
  LWSetTextModelMarkup(*layout, kLWTrackChangesHilightAnnotationsPane);
  pf::Ref<LWRenderedPage> page = LWRenderTextModelPage(*layout, 0);
  std::vector<pf::Ref<LWAnnotationLocation>> locations = layout->markup->annotationLocationsForPage(*page);
  ASSERT_EQ(locations.size(), 4u);
  struct Expected {
    int32_t type;
    const char16_t* description;
    LWChangeAuthor* author;
  } expected[] = {{0, u"Insert: words inserted by Ann", document.ann.get()},
                  {1, u"Delete: words deleted by Bob", document.bob.get()},
                  {3, u"Character: ", document.bob.get()},
                  {0, u"Insert: grew a tail", document.ann.get()}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(locations[i]->type(), expected[i].type) << i;
    EXPECT_EQ(std::u16string(locations[i]->changeDescription().view()).rfind(expected[i].description, 0), 0u)
        << i << " " << locations[i]->changeDescription().utf8();
    EXPECT_EQ(locations[i]->changeAuthor(), expected[i].author) << i;
  }
  EXPECT_TRUE(locations[3]->documentTextRange()->documentPart()->note());

  // Each sits at the bottom of its line, at the caret before the change, in page coordinates: the insertion and the
  // deletion on one line or the deletion lower, the formatting lower still, the footnote at the foot of the page.
  LWStrikeBox* main = page->columnAtIndex(0)->mainFrame();
  const pf::Rect content = page->contentBounds();
  const pf::Point a = locations[0]->locationInPage(), d = locations[1]->locationInPage(),
                  f = locations[2]->locationInPage(), n = locations[3]->locationInPage();
  const size_t line = lineOf(*main, offsetOf(*model, u"words inserted"));
  EXPECT_FLOAT_EQ(a.y, content.origin.y + main->box().origin.y + main->lineBottom(line));
  EXPECT_GT(a.x, content.origin.x + 10) << "after \"Then \"";
  EXPECT_LT(a.x, content.origin.x + content.size.width);
  EXPECT_LE(d.y, a.y);
  EXPECT_LT(f.y, d.y);
  EXPECT_LT(n.y, f.y);
  EXPECT_GT(locations[0]->descentHeight(), 0) << "the tick reaches the baseline";

  // An author whose markup is hidden has no bubbles.
  document.bob->setMarkupVisible(false);
  std::vector<pf::Ref<LWAnnotationLocation>> annOnly = layout->markup->annotationLocationsForPage(*page);
  ASSERT_EQ(annOnly.size(), 2u);
  for (const auto& l : annOnly) EXPECT_EQ(l->changeAuthor(), document.ann.get());
}

TEST(TrackChangesMarkup, PDFShowsTheBubblesBesideEachPageAndAfterItWhenTheyOverflow) {
  TempDir dir;
  // The fixture, and a page with more changes than one bubble page holds (ten bubbles of 38 points in 380).
  TrackedDocument document;
  for (int i = 0; i < 24; ++i) {
    document.addText(u" ");
    std::u16string word = u"kestrel" + std::u16string(1, char16_t(u'a' + i));
    document.addChanged(word, kCharacterInsertionKey, document.insertion(i % 2 ? document.bob : document.ann));
  }
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(document.model(), pf::Size{400, 400});
  ASSERT_EQ(layout->pages.size(), 1u);
  LWSetTextModelMarkup(*layout, kLWTrackChangesHilightAnnotationsPane);
  pf::Ref<LWRenderedPage> page = LWRenderTextModelPage(*layout, 0);
  ASSERT_EQ(layout->markup->annotationLocationsForPage(*page).size(), 28u);

  const std::filesystem::path path = dir.path() / "tracked.pdf";
  ASSERT_TRUE(LWWriteTextModelPDF(*layout, path, 0));
  int status = -1;
  std::string check = tavren_test::commandOutput("qpdf --check " + tavren_test::shellQuoted(path), &status);
  EXPECT_EQ(status, 0) << check;
  EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
  // 28 bubbles of 38 points in bubble pages 380 high: three bubble pages, the page beside the first.
  EXPECT_EQ(pdfPages(path), 3);
  const std::string fonts = tavren_test::commandOutput("pdffonts " + tavren_test::shellQuoted(path));
  EXPECT_EQ(fonts.find(" no "), std::string::npos) << fonts;
  const std::string text = squeezed(tavren_test::commandOutput("pdftotext -raw " + tavren_test::shellQuoted(path) + " -"));
  for (const char* expected : {"Ann Plover", "Bob Heron", "Insert: words inserted by Ann", "Delete: words deleted by Bob",
                               "Character:", "Insert: grew a tail", "Insert: kestrela", "Insert: kestrelx",
                               "An opening paragraph"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

  // The page and the pane share the paper: the pane's strip left, the page scaled to the rest.
  const LWAnnotatedPagePlacement placement = LWAnnotatedPagePlacementForPaper({400, 400});
  EXPECT_FLOAT_EQ(placement.scale, (400.0f - 28) / (168 + 400));
  EXPECT_FLOAT_EQ(placement.origin.x, 14);
  EXPECT_FLOAT_EQ(placement.origin.y, std::round((400 - 400 * placement.scale) / 2));
  EXPECT_FLOAT_EQ(LWAnnotatedPagePlacementForPaper({0, 400}).scale, 1) << "no paper: no scaling";

  // Without the pane the same layout gives one page and no bubbles.
  LWSetTextModelMarkup(*layout, kLWTrackChangesHilightRevisionMarks);
  const std::filesystem::path marked = dir.path() / "marked.pdf";
  ASSERT_TRUE(LWWriteTextModelPDF(*layout, marked, 0));
  EXPECT_EQ(pdfPages(marked), 1);
  EXPECT_EQ(tavren_test::commandOutput("pdftotext " + tavren_test::shellQuoted(marked) + " -").find("Ann Plover"), std::string::npos);
}

TEST(TrackChangesMarkup, HeaderChangesAreListedBesideTheFirstPageThatShowsTheHeader) {
  TrackedDocument document;
  // A header's text names no page style (the style holds the text).
  auto plain = document.attributes()->mutableCopy();
  plain->removeObjectForKey(kPageStyleKey);
  auto header = pf::make<pf::MutableAttributedString>();
  header->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(u"Running "), plain));
  auto withChange = plain->mutableCopy();
  withChange->setObject(document.insertion(document.bob), kCharacterInsertionKey);
  header->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(u"title"), withChange));
  header->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(u"\u0003"), plain));
  document.setHeader(header);
  for (int i = 0; i < 30; ++i) document.addParagraph(u"Filler paragraph to carry the text onto a second page.");
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(document.model(), pf::Size{300, 500});
  ASSERT_GE(layout->pages.size(), 2u);
  LWSetTextModelMarkup(*layout, kLWTrackChangesHilightRevisionMarks);
  LWShownHooters shown;
  pf::Ref<LWRenderedPage> first = LWRenderTextModelPage(*layout, 0), second = LWRenderTextModelPage(*layout, 1);
  ASSERT_TRUE(first->headerFrame());
  ASSERT_EQ(first->headerFrame()->revisionMarkRanges().size(), 1u) << "every page marks its header's changes";
  ASSERT_EQ(second->headerFrame()->revisionMarkRanges().size(), 1u);
  auto headerBubbles = [&](LWRenderedPage& page) {
    int count = 0;
    for (const auto& l : layout->markup->annotationLocationsForPage(page, &shown))
      if (l->documentTextRange()->documentPart()->isHooterType()) ++count;
    return count;
  };
  EXPECT_EQ(headerBubbles(*first), 1);
  EXPECT_EQ(headerBubbles(*second), 0);
}
