// Cross-references to numbered titles: every element kind of a reference format against a laid-out document with
// titles at two levels, read from the lines the pages draw and from the PDF's text, after a fresh layout, after a
// relayout that renumbers the target and after its deletion.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "layout/document/LWTextModelLayout.h"
#include "layout/document/LWTextModelMarkup.h"
#include "layout/render/LWReferenceRendering.h"
#include "layout/text/LWParagraphGlyphGeneration.h"
#include "layout/render/LWTextRenderLine.h"
#include "layout/render/LWXRefMap.h"
#include "editing/trackchanges/LWSATrackChanges.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "plugins/preview/PreviewTestSupport.h"
#include "platform/foundation/Values.h"
#include "support/TestEnvironment.h"

using tavren_test::TempDir;

namespace {

using Element = pf::Ref<LWReferenceFormatElement>;
using E = LWReferenceFormatElement;

Element pageWording(const char16_t* wording) {
  auto contents = pf::make<pf::Dictionary>(
      std::initializer_list<pf::Dictionary::Entry>{{pf::String("default"), pf::box(pf::String(wording))}});
  return pf::make<E>(E::kPageNumber, contents.get(), nullptr);
}

Element previousLevel(int32_t level) {
  auto contents = pf::make<pf::Dictionary>(
      std::initializer_list<pf::Dictionary::Entry>{{pf::String("previous-level-index"), pf::box(level)}});
  return pf::make<E>(E::kAutotitlePreviousNumber, contents.get(), nullptr);
}

// What one reference format shows for the target, and for a target that is gone.
struct Row {
  const char* name;
  Element element;
  std::string expected;  // "@start" / "@end": the page numbers of the target's section
  std::string withoutTarget;
};

// Chapters at level 0 and sections at level 1, the sections restarting in each chapter; the section "Lakes" (2.2)
// runs over pages up to chapter 3; one paragraph per row at the end, "R<n>: " and a reference to the section.
struct Fixture {
  preview_test::Document document;
  std::vector<Row> rows;
  uint32_t rivers = 0, riversRun = 0, lakes = 0, fire = 0, lakesRun = 0;
  pf::Ref<LWTextModel> model;

  void filler(int count) {
    for (int i = 0; i < count; i++) document.addParagraph(u"Filler paragraph of words about stones and water.");
  }
  uint32_t title(const char16_t* text, const char* id, int32_t level) {
    document.addParagraph(u"");
    const uint32_t at = document.text->length();
    document.addAutotitle(text, id, LWAutotitleStreamSpec{level, 0});
    return at;
  }

  Fixture() {
    rows = {
        {"free text", E::freeTextElementWithText(pf::String(u"look at")), "look at", "look at"},
        {"page number", pageWording(u"p. #"), "p. @start", "p. #"},
        {"note symbol", E::elementOfType(E::kNoteSymbol), "#", "#"},
        {"autotitle format", E::elementOfType(E::kAutotitleFormat), "2.2 Lakes", "?"},
        {"title", E::elementOfType(E::kAutotitleTitle), "Lakes", "?"},
        {"current number", E::elementOfType(E::kAutotitleCurrentNumber), "2", "#"},
        {"previous level number", previousLevel(0), "2", "#"},
        {"range start", E::elementOfType(E::kAutotitleRangeStart), "@start", "#"},
        {"range end", E::elementOfType(E::kAutotitleRangeEnd), "@end", "#"},
        {"image title", E::elementOfType(E::kImageTitle), "?", "?"},
    };
    document.addParagraph(u"Opening words.");
    title(u"Stones", "ch1", 0);
    title(u"Pebbles", "s11", 1);
    filler(8);
    title(u"Water", "ch2", 0);
    rivers = title(u"Rivers", "s21", 1);
    riversRun = document.text->length() - rivers;
    filler(4);
    lakes = title(u"Lakes", "s22", 1);
    lakesRun = document.text->length() - lakes;
    filler(30);
    fire = title(u"Fire", "ch3", 0);
    // Sections are mentioned by references as "chapter.section title".
    using AE = LWAutotitleFormatElement;
    auto mention = pf::make<LWAutotitleFormat>(
        std::vector<pf::Ref<AE>>{AE::elementOfType(AE::kPreviousLevel, 0),
                                 AE::freeTextElementWithText(pf::String(u".")), AE::elementOfType(AE::kCurrentLevel),
                                 AE::freeTextElementWithText(pf::String(u" ")), AE::elementOfType(AE::kTitle)},
        nullptr);
    auto setup = LWAutotitleSetup::setupWithStyleSet(nullptr);
    setup->autotitleFlowForSpec({1, 0})->setFormat(LWAutotitleFlow::kXRef, mention);
    // Each reference's run has the room its format predicts for the section.
    auto lakesTitle = pf::make<pf::AttributedString>(pf::String(u"Lakes"), document.attributes());
    pf::Ref<LWXRefKimboaInfo> section = LWXRefKimboaInfo::kimboaInfoWithAutotitle(
        *pf::make<LWAutotitle>(LWAutotitleStreamSpec{1, 0}, *lakesTitle, pf::String(u"s22"), 0, 4));
    for (size_t i = 0; i < rows.size(); i++) {
      std::u16string label(u"R");
      label += char16_t(u'0' + i);
      label += u": ";
      document.addParagraph(label);
      auto format = pf::make<LWReferenceFormat>(std::vector<Element>{rows[i].element}, pf::String(rows[i].name));
      const uint32_t room = LWReferenceRendering::modelStringLength(*format, section.get(), setup.get());
      auto reference =
          pf::make<LWReference>(pf::String(u"s22"), format, LWReference::generateReferenceUniqueID(), room);
      document.text->appendAttributedString(*reference->modelString(document.attributes().get()));
    }
    model = document.model();
    model->autotitleSetup()->autotitleFlowForSpec({1, 0})->setFormat(LWAutotitleFlow::kXRef, mention);
  }
};

// The page number text of the page that holds the offset.
std::string pageOf(const LWTextModelLayout& layout, uint32_t offset) {
  std::string page;
  for (const auto& p : layout.pages)
    if (p->logicalOffset() <= offset) page = p->pageModel()->getPageNumberString().utf8();
  return page;
}

// What the row's line shows after "R<n>: ".
std::string shownRow(const std::vector<std::string>& lines, size_t row) {
  const std::string prefix = "R" + std::to_string(row) + ":";
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) == 0) {
      std::string rest = line.substr(prefix.size());
      while (!rest.empty() && (rest.front() == ' ')) rest.erase(0, 1);
      while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r' || rest.back() == '\n')) rest.pop_back();
      return rest;
    }
  return "<no line>";
}

std::string expand(std::string expected, const std::string& start, const std::string& end) {
  for (auto [key, value] : {std::pair<std::string, std::string>{"@start", start}, {"@end", end}})
    if (size_t at = expected.find(key); at != std::string::npos) expected.replace(at, key.size(), value);
  return expected;
}

void expectRows(const Fixture& f, const LWTextModelLayout& layout, bool targetPresent, const char* when) {
  const std::string start = pageOf(layout, f.lakes), end = pageOf(layout, f.fire - 1);
  const std::vector<std::string> lines = preview_test::shownLines(layout);
  TempDir dir;
  const std::filesystem::path pdf = dir.path() / "references.pdf";
  ASSERT_TRUE(LWWriteTextModelPDF(const_cast<LWTextModelLayout&>(layout), pdf, 0));
  const std::string text = tavren_test::commandOutput("pdftotext -layout '" + pdf.string() + "' -");
  // The end marks of the rendered texts (U+F41B, U+F41A) draw nothing and are no text of the page.
  EXPECT_EQ(text.find("\xEF\x90\x9B"), std::string::npos) << when;
  EXPECT_EQ(text.find("\xEF\x90\x9A"), std::string::npos) << when;
  for (size_t i = 0; i < f.rows.size(); i++) {
    const Row& row = f.rows[i];
    const std::string expected = targetPresent ? expand(row.expected, start, end) : row.withoutTarget;
    EXPECT_EQ(shownRow(lines, i), expected) << when << ": " << row.name;
    EXPECT_NE(text.find("R" + std::to_string(i) + ": " + expected), std::string::npos)
        << when << ": " << row.name << " wants \"" << expected << "\"";
  }
}

}  // namespace

TEST(CrossReferenceFormats, EveryElementShowsWhatItsTargetTitleRenders) {
  Fixture f;
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(f.model, pf::Size{300, 400});
  // The section starts and ends on different pages, so the two range elements tell them apart.
  ASSERT_NE(pageOf(*layout, f.lakes), pageOf(*layout, f.fire - 1));
  // The target's record carries what the title rendered.
  LWXRefKimboaInfo* info = layout->xrefMap->targetInfo(pf::String(u"s22"));
  ASSERT_NE(info, nullptr);
  ASSERT_NE(info->autotitleRenderingInfo(), nullptr);
  EXPECT_EQ(info->autotitleRenderingInfo()->currentPosition(), 2);
  EXPECT_EQ(info->autotitleRenderingInfo()->streamPositionOfPrevLevel(0), 2);
  EXPECT_EQ(info->autotitleRangeEnd().utf8(), pageOf(*layout, f.fire - 1));
  // The titles show their numbers through their flows' regular format.
  const std::vector<std::string> lines = preview_test::shownLines(*layout);
  bool numbered = false;
  for (const std::string& line : lines) numbered |= line.find("Number: 2Title: Lakes") != std::string::npos;
  EXPECT_TRUE(numbered);
  expectRows(f, *layout, true, "fresh layout");
}

TEST(CrossReferenceFormats, ACallersResolverThatAnswersOnlyDatesLeavesTheRestToTheDocument) {
  // The previewer's resolver answers dates and nothing else: titles and references still show their texts.
  struct DatesOnly final : LWGlyphGenerationResolver {
    pf::Ref<pf::Date> creationDate() override { return nullptr; }
  } dates;
  Fixture f;
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(f.model, pf::Size{300, 400}, &dates);
  ASSERT_NE(layout->xrefMap->targetInfo(pf::String(u"s22")), nullptr);
  expectRows(f, *layout, true, "with the caller's resolver");
}

TEST(CrossReferenceFormats, RelayoutRenumbersTheTargetAndItsReferences) {
  Fixture f;
  pf::Ref<LWTextModelLayout> before = LWLayOutTextModel(f.model, pf::Size{300, 400});
  // A new section before "Lakes", at the end of the paragraph before it: "Lakes" becomes 2.3.
  pf::MutableAttributedString* text = f.model->text();
  uint32_t start = f.lakes - 1;
  while (start > 0 && text->characterAtIndex(start - 1) != u'\r') start--;
  auto title = pf::make<pf::AttributedString>(pf::String(u"Ponds"), f.document.attributes());
  auto ponds = pf::make<LWAutotitle>(
      LWAutotitleStreamSpec{1, 0}, *title, pf::String(u"s-new"), 0,
      LWAutotitleCalculateStringModelLength(title.get(), LWAutotitleFormat::defaultFormat(nullptr).get()));
  auto inserted = pf::make<pf::MutableAttributedString>();
  inserted->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(u"\r"), f.document.attributes()));
  inserted->appendAttributedString(*ponds->modelString(f.document.attributes().get()));
  text->insertAttributedString(*inserted, f.lakes - 1);
  const int32_t delta = int32_t(inserted->length());
  pf::Ref<LWTextModelLayout> after =
      LWRelayOutTextModel(*before, LWTextModelDemage{int32_t(start), int32_t(f.lakes), delta, 0});
  // The new title is a new target: the references are flowed a second time.
  EXPECT_EQ(after->passes, 2u);
  // The document's autotitle map, kept from layout to layout, holds each title of the text once.
  EXPECT_EQ(after->context->autotitleMap()->elementsCount(), 7u);
  f.lakes += uint32_t(delta);
  f.fire += uint32_t(delta);
  for (Row& row : f.rows) {
    if (row.expected == "2.2 Lakes") row.expected = "2.3 Lakes";
    if (std::string(row.name) == "current number") row.expected = "3";
  }
  expectRows(f, *after, true, "relayout");
  // The relaid pages show what a fresh layout of the edited text shows, the renumbered title included.
  pf::Ref<LWTextModelLayout> fresh = LWLayOutTextModel(f.model, pf::Size{300, 400});
  EXPECT_EQ(preview_test::shownLines(*after), preview_test::shownLines(*fresh));
}

TEST(CrossReferenceFormats, DeletingAnEarlierTitleRenumbersLinesTheRelayoutWouldReuse) {
  // "Rivers" (2.1) goes; "Lakes" becomes 2.1. Its line lies outside the edit, and nothing refers to "Rivers": only the
  // title's new number tells the relayout to set that line again, and the new record its references.
  Fixture f;
  pf::Ref<LWTextModelLayout> before = LWLayOutTextModel(f.model, pf::Size{300, 400});
  f.model->text()->deleteCharacters(pf::Range{f.rivers, f.riversRun});
  const int32_t delta = -int32_t(f.riversRun);
  pf::Ref<LWTextModelLayout> after = LWRelayOutTextModel(
      *before, LWTextModelDemage{int32_t(f.rivers), int32_t(f.rivers + f.riversRun + 1), delta, 0});
  f.lakes += uint32_t(delta);
  f.fire += uint32_t(delta);
  for (Row& row : f.rows) {
    if (row.expected == "2.2 Lakes") row.expected = "2.1 Lakes";
    if (std::string(row.name) == "current number") row.expected = "1";
  }
  expectRows(f, *after, true, "relayout after deleting the section before");
  EXPECT_EQ(after->context->autotitleMap()->elementsCount(), 5u);
  pf::Ref<LWTextModelLayout> fresh = LWLayOutTextModel(f.model, pf::Size{300, 400});
  EXPECT_EQ(preview_test::shownLines(*after), preview_test::shownLines(*fresh));
}

TEST(CrossReferenceFormats, ReferencesToADeletedTitleShowPlaceholders) {
  Fixture f;
  pf::Ref<LWTextModelLayout> before = LWLayOutTextModel(f.model, pf::Size{300, 400});
  pf::MutableAttributedString* text = f.model->text();
  text->deleteCharacters(pf::Range{f.lakes, f.lakesRun});
  const int32_t delta = -int32_t(f.lakesRun);
  pf::Ref<LWTextModelLayout> after =
      LWRelayOutTextModel(*before, LWTextModelDemage{int32_t(f.lakes), int32_t(f.lakes + f.lakesRun + 1), delta, 0});
  // The references keep naming the title: it stays a target without a place.
  const LWXRefMap::Item* target = after->xrefMap->xRefItemForKey(pf::String(u"s22"));
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->type, kLWXRefItemVirtualTarget);
  EXPECT_EQ(target->references.size(), f.rows.size());
  EXPECT_EQ(after->xrefMap->targetInfo(pf::String(u"s22")), nullptr);
  EXPECT_EQ(after->context->autotitleMap()->elementsCount(), 5u);
  f.fire += uint32_t(delta);
  expectRows(f, *after, false, "relayout after the deletion");
  pf::Ref<LWTextModelLayout> fresh = LWLayOutTextModel(f.model, pf::Size{300, 400});
  expectRows(f, *fresh, false, "fresh layout after the deletion");
}

namespace {

// Three chapters, the second ("Beta") inside a tracked deletion, and a paragraph of references to Beta and to
// Gamma: "B: " the number Beta shows, "G: " Gamma's.
struct DeletedTitleFixture {
  preview_test::Document document;

  void reference(const char16_t* label, const char* target) {
    document.addParagraph(label);
    auto format = pf::make<LWReferenceFormat>(std::vector<Element>{E::elementOfType(E::kAutotitleCurrentNumber)},
                                              pf::String(u"number"));
    auto reference = pf::make<LWReference>(pf::String::fromUTF8(target), format,
                                           LWReference::generateReferenceUniqueID(), 2);
    document.text->appendAttributedString(*reference->modelString(document.attributes().get()));
  }

  DeletedTitleFixture() {
    document.addParagraph(u"");
    document.addAutotitle(u"Alpha", "alpha");
    document.addParagraph(u"");
    // Beta's run carries a deletion record, as deleted text does.
    auto title = pf::make<pf::AttributedString>(pf::String(u"Beta"), document.attributes());
    auto beta = pf::make<LWAutotitle>(LWAutotitleStreamSpec{0, 0}, *title, pf::String(u"beta"), 0,
                                      LWAutotitle::kDefaultModelStringLength);
    auto deleted = document.attributes()->mutableCopy();
    auto author = pf::make<LWChangeAuthor>(pf::String(u"Ann Plover"), 0, 1, true);
    deleted->setObject(pf::make<LWCharacterInsertionDeletion>(kLWDeletion, false, author, 200.0), kCharacterDeletionKey);
    document.text->appendAttributedString(*beta->modelString(deleted.get()));
    document.addParagraph(u"");
    document.addAutotitle(u"Gamma", "gamma");
    reference(u"B: ", "beta");
    reference(u"G: ", "gamma");
  }
};

// What the line that starts with the label shows after it; "<no line>" when none does.
std::string shownAfter(const std::vector<std::string>& lines, const std::string& label) {
  for (const std::string& line : lines)
    if (line.rfind(label, 0) == 0) return line.substr(label.size());
  return "<no line>";
}

bool showsLine(const std::vector<std::string>& lines, const std::string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// The layout shown in the display mode, laid out again after its markup was set, as a change of display mode does.
pf::Ref<LWTextModelLayout> relaidInMode(pf::Ref<LWTextModelLayout> layout, int32_t displayMode) {
  LWSetTextModelMarkup(*layout, kLWTrackChangesHilightNone, displayMode);
  return LWRelayOutTextModel(*layout, LWTextModelDemage{0, 0, 0, 1});
}

}  // namespace

TEST(CrossReferenceFormats, ATitleInsideATrackedDeletionCountsAsTheDisplayModeShowsIt) {
  DeletedTitleFixture f;
  const pf::Ref<LWTextModel> model = f.document.model();
  // Without markup every title counts, the deleted one too.
  pf::Ref<LWTextModelLayout> plain = LWLayOutTextModel(model, pf::Size{300, 400});
  std::vector<std::string> lines = preview_test::shownLines(*plain);
  EXPECT_TRUE(showsLine(lines, "Number: 2Title: Beta"));
  EXPECT_TRUE(showsLine(lines, "Number: 3Title: Gamma"));
  EXPECT_EQ(shownAfter(lines, "B: "), "2");
  EXPECT_EQ(shownAfter(lines, "G: "), "3");

  // "Show Changes": the deleted title shows "#" for its number and makes no entry; Gamma takes its number, and
  // references to the deleted title show no number.
  pf::Ref<LWTextModelLayout> shown = relaidInMode(plain, 1);
  EXPECT_EQ(shown->context->autotitleMap()->trackChangesDisplayMode(), 1);
  lines = preview_test::shownLines(*shown);
  EXPECT_TRUE(showsLine(lines, "Number: #Title: Beta"));
  EXPECT_TRUE(showsLine(lines, "Number: 2Title: Gamma"));
  EXPECT_EQ(shownAfter(lines, "B: "), "#");
  EXPECT_EQ(shownAfter(lines, "G: "), "2");
  EXPECT_EQ(shown->context->autotitleMap()->elementsCount(), 2u);
  // The relaid pages are what a fresh layout in that mode shows.
  pf::Ref<LWTextModelLayout> fresh = LWLayOutTextModel(model, pf::Size{300, 400});
  EXPECT_EQ(preview_test::shownLines(*relaidInMode(fresh, 1)), lines);

  // Back to "Original": deleted text is shown and counts again.
  pf::Ref<LWTextModelLayout> original = relaidInMode(shown, 0);
  lines = preview_test::shownLines(*original);
  EXPECT_TRUE(showsLine(lines, "Number: 2Title: Beta"));
  EXPECT_EQ(shownAfter(lines, "G: "), "3");
  EXPECT_EQ(original->context->autotitleMap()->elementsCount(), 3u);

  // "Final": the text is filtered for the mode, the deleted title is gone; its references find no target.
  DeletedTitleFixture final;
  pf::Ref<pf::AttributedString> filtered = attributedStringByAdjustingToTrackChangesDisplayMode(
      *final.document.text, 2, nullptr, LWTextLocationMakePlain(0), 0, nullptr, nullptr, false, false);
  final.document.text = filtered->mutableCopy();
  pf::Ref<LWTextModelLayout> finalLayout =
      relaidInMode(LWLayOutTextModel(final.document.model(), pf::Size{300, 400}), 2);
  lines = preview_test::shownLines(*finalLayout);
  EXPECT_FALSE(showsLine(lines, "Number: #Title: Beta"));
  EXPECT_FALSE(showsLine(lines, "Number: 2Title: Beta"));
  EXPECT_TRUE(showsLine(lines, "Number: 2Title: Gamma"));
  EXPECT_EQ(shownAfter(lines, "B: "), "#");
  EXPECT_EQ(shownAfter(lines, "G: "), "2");
}

TEST(CrossReferenceFormats, RenderingsThatShowNothingLeaveNothingInTheLine) {
  // A reference whose format shows nothing and a title whose flow's format shows nothing each render their empty
  // mark alone: no placeholder, no glyph, no text in the PDF.
  preview_test::Document document;
  document.addParagraph(u"E: [");
  auto nothing = pf::make<LWReferenceFormat>(std::vector<Element>{}, pf::String(u"nothing"));
  auto reference = pf::make<LWReference>(pf::String(u"quiet"), nothing, LWReference::generateReferenceUniqueID(), 1);
  document.text->appendAttributedString(*reference->modelString(document.attributes().get()));
  document.addText(u"] T: [");
  document.addAutotitle(u"Quiet", "quiet", LWAutotitleStreamSpec{2, 0});
  document.addText(u"]");
  pf::Ref<LWTextModel> model = document.model();
  model->autotitleSetup()->autotitleFlowForSpec({2, 0})->setFormat(
      LWAutotitleFlow::kRegular, pf::make<LWAutotitleFormat>(std::vector<pf::Ref<LWAutotitleFormatElement>>{}, nullptr));
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{300, 400});
  const std::vector<std::string> lines = preview_test::shownLines(*layout);
  EXPECT_TRUE(showsLine(lines, "E: [] T: []")) << (lines.empty() ? std::string("<no line>") : lines.front());
  TempDir dir;
  const std::filesystem::path pdf = dir.path() / "nothing.pdf";
  ASSERT_TRUE(LWWriteTextModelPDF(*layout, pdf, 0));
  const std::string text = tavren_test::commandOutput("pdftotext -layout '" + pdf.string() + "' -");
  // The empty reference keeps the room of a quarter em (a caret can stand in it); the title takes none.
  EXPECT_NE(text.find("] T: []"), std::string::npos) << text;
  EXPECT_EQ(text.find("???"), std::string::npos) << text;
  EXPECT_EQ(text.find("\xEF\x90"), std::string::npos) << text;
}
