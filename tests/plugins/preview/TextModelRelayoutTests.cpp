// Relayout of a text model after an edit: the previous layout's pages before the change and (moved) after it are
// kept, and the pages, the page map and the cross-reference targets (autotitles) are exactly those of a fresh
// layout of the new text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>

#include "layout/document/LWTextModelLayout.h"
#include "layout/document/LWTextModelLayoutSteps.h"
#include "layout/glyphs/LWStringGlyphGlypher.h"
#include "layout/render/LWRenderableLine.h"
#include "layout/render/LWRenderedTable.h"
#include "layout/render/LWRenderedTableCell.h"
#include "layout/render/LWTableRenderLine.h"
#include "layout/layout/LWPlanDump.h"
#include "layout/render/LWCitationMap.h"
#include "layout/render/LWXRefMap.h"
#include "model/styles/LWNoteSymbolAttributes.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/citations/LWExternalCitation.h"
#include "model/values/LWNoteIndexingType.h"
#include "model/values/LWNotePosition.h"
#include "model/values/LWNoteSymbolFormat.h"
#include "model/values/LWNoteSymbolType.h"
#include "model/styles/LWSectionStyle.h"
#include "model/values/LWLineNumbering.h"
#include "model/values/LWLineNumberingAttributes.h"
#include "model/values/LWPageMarginsAndOrientation.h"
#include "model/values/LWSectionStartOn.h"
#include "plugins/preview/PagesDump.h"
#include "plugins/preview/PreviewTestSupport.h"
#include "plugins/preview/RelayoutScript.h"

namespace {

using preview_test::lineLocation;
using preview_test::lineShownText;
using preview_test::pagesDump;

// How the notes of a relayout document are numbered and placed.
struct NoteNumbering {
  bool numbered = false;  // numbers shown at the references and before the texts
  LWNoteSymbolType* type = nullptr;  // arabic when null
  LWNoteSymbolFormat* format = nullptr;  // the references' decoration; none when null
  LWNotePosition* position = nullptr;  // at the foot of the column when null
  LWNoteIndexingType* indexing = nullptr;  // through the document when null
  bool inCells = false;  // each table's second row holds a footnote in its first cell
};

// Paragraphs of English, Hebrew and Arabic, a footnote in every fourth (or every `noteEvery`th), an autotitle in every
// tenth (when asked for) and a table in every fiftieth; the autotitles are cross-reference targets unless asked
// otherwise. Numbered: the notes show their numbers (arabic unless asked otherwise) at their references and before
// their texts.
// more: adds to the text after each paragraph (its index).
preview_test::Document relayoutDocument(int paragraphs, bool autotitles, bool targets = true, int noteEvery = 4,
                                        const NoteNumbering& numbering = {},
                                        const std::function<void(preview_test::Document&, int)>& more = nullptr) {
  preview_test::Document d;
  if (numbering.numbered) {
    d.footnotes = LWNoteStream::streamWithName(pf::String(u"Footnotes"), *d.set);
    for (const pf::String* key : {&kNoteReferenceSymbolAttributesOverride, &kNoteSymbolAttributesOverride})
      d.footnotes->setAttribute(pf::make<LWNoteSymbolAttributes>(nullptr, numbering.type, numbering.format), *key);
    if (numbering.position) d.footnotes->setAttribute(pf::Ref<pf::Object>(numbering.position), kNotePositionOverride);
    if (numbering.indexing) d.footnotes->setAttribute(pf::Ref<pf::Object>(numbering.indexing), kIndexingTypeOverride);
  }
  for (int i = 0; i < paragraphs; i++) {
    const std::u16string letter(1, char16_t(u'a' + i % 26));
    d.addMixedParagraph(i, u"Curlew paragraph " + letter +
                               u" walks along the shore past the dunes and the reeds, long enough to fill several lines.");
    if (autotitles && i % 10 == 5) d.addAutotitle(u"Heading " + letter, targets ? ("heading-" + std::to_string(i)).c_str() : "");
    if (i % noteEvery == 0) d.addFootnote(u"Footnote godwit " + letter + u".");
    if (i % 50 == 49) d.addTable(4, numbering.inCells);
    if (more) more(d, i);
  }
  return d;
}

// Columns of the pages that still wait to move their lines (a kept page far from the change that nothing read).
size_t columnsWaitingForMove(const LWTextModelLayout& layout) {
  size_t n = 0;
  for (const auto& page : layout.pages)
    for (const auto& band : page->flachtas())
      for (const auto& column : band->columns()) n += column->linesWaitForMove();
  return n;
}

// Kept pages whose move nothing has read yet (counted without reading them).
size_t pagesWaitingForMove(const LWTextModelLayout& layout) {
  return size_t(std::count_if(layout.pages.begin(), layout.pages.end(),
                              [](const pf::Ref<LWPlannedPage>& page) { return page->waitsForMove(); }));
}

// Kept pages whose models have not taken the moves of the change yet (counted without reading them).
size_t pageModelsWaitingForMove(const LWTextModelLayout& layout) {
  return size_t(std::count_if(layout.pages.begin(), layout.pages.end(), [](const pf::Ref<LWPlannedPage>& page) {
    return page->pageModel()->waitsForMoves();
  }));
}

std::string pageMapDump(const LWPageMap& map) {
  std::ostringstream s;
  for (uint32_t i = 0; i < map.rangeCount(); i++) {
    s << "range " << map.rangeStartAtIndex(i) << ":";
    for (const auto& m : map.pageRangeForOffset(map.rangeStartAtIndex(i))->pageModels())
      s << " [" << m->pageIndex() << " #" << m->pageNumber() << " next " << m->nextPageLogicalOffset() << "]";
    s << "\n";
  }
  return s.str();
}

// Where each cross-reference target (the autotitles) landed.
std::string targetsDump(const LWXRefMap& map) {
  std::vector<pf::String> ids = map.allTargetIDs();
  std::sort(ids.begin(), ids.end(), [](const pf::String& a, const pf::String& b) { return a.utf8() < b.utf8(); });
  std::ostringstream s;
  for (const pf::String& id : ids) {
    const LWXRefKimboaInfo* info = map.targetInfo(id);
    s << id.utf8() << ": ";
    if (info)
      s << "page " << info->pageIndex() << " '" << info->pageNumberString().utf8() << "' at "
        << info->textLocation().rootOffset;
    s << "\n";
  }
  return s.str();
}

// What the pages show of their notes: the symbols their lines' references draw and the text of their note frames'
// lines (the symbol before each note's text).
std::string shownNotesDump(const LWTextModelLayout& layout) {
  std::ostringstream s;
  for (const auto& page : layout.pages)
    for (const auto& band : page->flachtas())
      for (const auto& column : band->columns()) {
        for (const auto& line : column->mainFrameLines())
          if (line->layoutLineFlags() & kLWLineHasNotes) s << lineShownText(line.get()) << "\n";
        for (const auto& frame : column->plannedNoteFrames())
          for (const auto& chunk : frame->chunks())
            if (auto* lines = dynamic_cast<LWRenderableChunk*>(chunk.get()))
              for (const auto& line : lines->chunkLines()) s << "  " << lineShownText(line.get()) << "\n";
      }
  return s.str();
}

// The paragraph [start, end) (its separator included) around the offset.
std::pair<uint32_t, uint32_t> paragraphAround(const pf::AttributedString& text, uint32_t offset) {
  uint32_t start = offset, end = offset;
  while (start > 0 && text.characterAtIndex(start - 1) != u'\r') start--;
  while (end < text.length() && text.characterAtIndex(end) != u'\r') end++;
  return {start, std::min(end + 1, text.length())};
}

// Ends the paragraph before the one at the fraction of the text with a page break: the pages after it start where
// they started whatever an edit before it changes.
void breakPageBefore(pf::MutableAttributedString& text, double fraction) {
  const uint32_t at = paragraphAround(text, uint32_t(double(text.length()) * fraction)).first;
  text.replaceCharacters(pf::Range{at - 1, 1},
                         *pf::make<pf::AttributedString>(pf::String(u"\f"), text.attributesAtIndex(at - 1)));
}

// Deletes the first note reference at or after the offset (in the same paragraph); answers the change.
int32_t eraseNoteAt(pf::MutableAttributedString& text, uint32_t at) {
  while (at < text.length() && text.characterAtIndex(at) != u'\uF600') at++;
  text.deleteCharacters(pf::Range{at, 1});
  return -1;
}

// Puts a new note (of the stream of the next reference) before the first note reference at or after the offset;
// answers the change.
int32_t addNoteBefore(pf::MutableAttributedString& text, uint32_t at) {
  while (at < text.length() && text.characterAtIndex(at) != u'\uF600') at++;
  auto* next = dynamic_cast<LWNote*>(text.borrowedAttributeAtIndex(kInlineNoteKey, at));
  auto note = pf::make<LWNote>(*next->text(), pf::Ref<LWNoteStream>(next->stream()));
  pf::Ref<pf::MutableDictionary> withNote = text.attributesAtIndex(at)->mutableCopy();
  withNote->setObject(note, kInlineNoteKey);
  text.insertAttributedString(*pf::make<pf::AttributedString>(pf::String(u"\uF600"), withNote), at);
  return 1;
}

}  // namespace

TEST(TextModelRelayout, KeepsPagesAroundTheChangeAndMatchesAFreshLayout) {
  struct Edit {
    std::string name;
    double where;  // place of the edit, as a fraction of the text
    // Changes the text at the offset; answers the change in characters.
    std::function<int32_t(pf::MutableAttributedString&, uint32_t)> change;
    bool keepsPagesBefore, keepsPagesAfter;
    // Autotitles whose pages change make the relayout flow the text once more, without a previous layout.
    bool autotitles = true;
    // The edited paragraph opens a section (a section break ends the paragraph before it).
    bool opensSection = false;
    // The edited paragraph is made long first (some 10,000 characters, many pages).
    bool longParagraph = false;
    // A page break ends the paragraph before the edited one; the edit takes it out (changing the two paragraphs).
    bool pageBreakTakenOut = false;
    // The edit is in the next table instead: a row's first cell takes this text.
    const char* tableCell = nullptr;
    // A page break ends a paragraph three quarters into the text: the pages after it start where they started.
    bool laterPageBreak = false;
    // The text of that cell before the layout.
    const char* tableCellBefore = nullptr;
    // The page style has facing pages, their inner margins wider than the outer ones.
    bool facingPages = false;
    // The row of the next table that the table edit changes.
    uint32_t tableRowIndex = 2;
    // Where in the long paragraph's added words the edit falls (0: before them, 1: at their end).
    double inLongParagraph = 0;
    // The edit makes the long paragraph one that is shaped whole.
    bool shapedWhole = false;
    // A footnote in every how many paragraphs, and where the later page break falls (a fraction of the text).
    int noteEvery = 4;
    double laterPageBreakAt = 0.75;
    // The notes show numbers (the other documents' notes show no symbols), in these symbols and places.
    bool numbered = false;
    NoteNumbering numbering = {};
    // A section opens with the paragraph at this fraction of the text (before the later page break).
    double sectionAt = 0;
    // That section starts on the next page.
    bool sectionOpensPage = false;
    // A page range opens with the paragraph at this fraction of the text (before the later page break).
    double pageRangeAt = 0;
    // Every page from the later page break on is kept (the rejoin is at the break or before it).
    bool keptFromLaterPageBreak = false;
    // The pages at the end that show the endnotes are laid out again after the kept pages (and only they, with the
    // last pages of text before them).
    bool endPagesLaidOut = false;
  };
  auto insert = [](const std::u16string& s) {
    return [s](pf::MutableAttributedString& text, uint32_t at) {
      text.insertAttributedString(*pf::make<pf::AttributedString>(pf::String(s.c_str()), text.attributesAtIndex(at)),
                                  at);
      return int32_t(s.size());
    };
  };
  auto erase = [](uint32_t count) {
    return [count](pf::MutableAttributedString& text, uint32_t at) {
      text.deleteCharacters(pf::Range{at, count});
      return -int32_t(count);
    };
  };
  // Deletes the paragraph around the offset, its footnote reference and separator with it.
  auto eraseParagraph = [](pf::MutableAttributedString& text, uint32_t at) {
    const auto [start, end] = paragraphAround(text, at);
    text.deleteCharacters(pf::Range{start, end - start});
    return -int32_t(end - start);
  };
  // A footnote deleted in the middle of a document whose notes are numbered as asked, a page break after it: the
  // pages after it are kept or laid out again, all those after the break kept when asked; a section may open
  // between them (on a page of its own when asked).
  auto renumbered = [&](std::string name, NoteNumbering numbering, bool keptAfter, bool keptFromBreak = false,
                        double sectionAt = 0, bool sectionOpensPage = false, double pageRangeAt = 0) {
    numbering.numbered = true;
    return Edit{.name = name + ", a footnote deleted before a page break", .where = 0.5, .change = eraseNoteAt,
                .keepsPagesBefore = true, .keepsPagesAfter = keptAfter, .autotitles = false, .laterPageBreak = true,
                .numbering = numbering, .sectionAt = sectionAt, .sectionOpensPage = sectionOpensPage,
                .pageRangeAt = pageRangeAt, .keptFromLaterPageBreak = keptFromBreak};
  };
  std::u16string longer;
  for (int i = 0; i < 12; i++) longer += u" and many more words that the paragraph gains";
  const std::vector<Edit> edits = {
      {"one typed character", 0.5, insert(u"q"), true, true},
      // Without titles the pass after layout walks only the pages laid out again.
      {"one typed character, no titles", 0.5, insert(u"q"), true, true, false},
      // A paragraph that gains or loses lines moves every later page break: no later page is kept.
      {"page breaks move", 0.5, insert(longer), true, false, false},
      {"a deletion of a line's worth", 0.5, erase(40), true, false},
      {"a deleted character", 0.5, erase(1), true, true},
      // Notes are numbered through the document: the later ones all change.
      {"a footnote deleted", 0.5, eraseNoteAt, true, false},
      {"a paragraph with its footnote deleted", 0.5, eraseParagraph, true, false, false},
      {"near the end", 0.98, insert(u"q"), true, false},
      // The first paragraph of the text, and of a section in the middle, is where its section starts.
      {"the first paragraph typed in", 0, insert(u"q"), false, true},
      {"the first paragraph loses a character", 0, erase(1), false, true},
      {"a section's first paragraph typed in", 0.5, insert(u"q"), true, true, true, true},
      {"a section's first paragraph loses a character", 0.5, erase(1), true, true, true, true},
      // Pages added and taken away by a page break (without titles, whose new pages would flow the text again),
      // or by lines gained and lost: the pages after a later page break are found by where they start and stand
      // at other indexes under other numbers.
      {"a page break typed", 0.5, insert(u"\f"), true, false, false},
      {"a page break taken out", 0.5, nullptr, true, false, false, false, false, true},
      {"a page break typed before another", 0.5, insert(u"\f"), true, true, false, false, false, false, nullptr, true},
      {"a page break taken out before another", 0.5, nullptr, true, true, false, false, false, true, nullptr, true},
      {"lines gained before a page break", 0.5, insert(longer + longer + longer), true, true, false, false, false,
       false, nullptr, true},
      {"lines lost before a page break", 0.5, erase(60), true, true, false, false, false, false, nullptr, true},
      // Facing pages mirror their margins: pages that would change sides are laid out again, those that keep
      // their sides are kept.
      {"a page break typed before another, facing pages", 0.5, insert(u"\f"), true, false, false, false, false, false,
       nullptr, true, nullptr, true},
      {"two page breaks typed before another, facing pages", 0.5, insert(u"\f\f"), true, true, false, false, false,
       false, nullptr, true, nullptr, true},
      {"a long paragraph typed in", 0.5, insert(u"q"), true, true, true, false, true},
      {"a long paragraph loses a character", 0.5, erase(1), true, true, true, false, true},
      {"a long paragraph typed in at its middle", 0.5, insert(u"q"), true, true, true, false, true, false, nullptr,
       false, nullptr, false, 2, 0.5},
      {"a long paragraph loses a character at its middle", 0.5, erase(1), true, true, true, false, true, false, nullptr,
       false, nullptr, false, 2, 0.5},
      {"a long paragraph loses a word at its middle", 0.5, erase(5), true, true, true, false, true, false, nullptr,
       false, nullptr, false, 2, 0.5},
      {"a long paragraph typed in at its end", 0.5, insert(u"q"), true, true, true, false, true, false, nullptr, false,
       nullptr, false, 2, 1},
      {"a long paragraph loses a character at its end", 0.5, erase(1), true, true, true, false, true, false, nullptr,
       false, nullptr, false, 2, 1},
      // An embedding reaches to the paragraph's end: the paragraph is shaped whole again.
      {"a long paragraph gains an embedding at its middle", 0.5, insert(u"\u202B"), true, true, true, false, true,
       false, nullptr, false, nullptr, false, 2, 0.5, true},
      // A table's row is set alone; the rows around it stand as they were.
      {"a table cell typed in", 0.5, nullptr, true, true, false, false, false, false, "r2c0q"},
      {"a table's first cell typed in", 0.5, nullptr, true, true, false, false, false, false, "r0c0q", false, nullptr,
       false, 0},
      {"a table cell grows", 0.5, nullptr, true, false, false, false, false, false,
       "r2c0 with words enough to wrap twice"},
      {"a table cell shrinks", 0.5, nullptr, true, false, false, false, false, false, "r2c0", false,
       "r2c0 with words enough to wrap twice"},
      // Notes added or removed renumber the later ones: the pages after a later page break are kept and show the
      // new numbers, at references and before note texts, where no symbol changes its count of digits.
      {.name = "a footnote deleted before a page break", .where = 0.5, .change = eraseNoteAt, .keepsPagesBefore = true,
       .keepsPagesAfter = true, .laterPageBreak = true, .numbered = true},
      {.name = "the first paragraph's footnote deleted before a page break", .where = 0, .change = eraseNoteAt,
       .keepsPagesBefore = false, .keepsPagesAfter = true, .laterPageBreak = true, .numbered = true},
      {.name = "the last footnote before a page break deleted", .where = 0.7, .change = eraseNoteAt,
       .keepsPagesBefore = true, .keepsPagesAfter = true, .laterPageBreak = true, .numbered = true},
      {.name = "a paragraph with its footnote deleted before a page break", .where = 0.5, .change = eraseParagraph,
       .keepsPagesBefore = true, .keepsPagesAfter = true, .autotitles = false, .laterPageBreak = true,
       .numbered = true},
      {.name = "a footnote added before a page break", .where = 0.5, .change = addNoteBefore, .keepsPagesBefore = true,
       .keepsPagesAfter = true, .autotitles = false, .laterPageBreak = true, .numbered = true},
      {.name = "every paragraph's footnote, one deleted before a page break", .where = 0.5, .change = eraseNoteAt,
       .keepsPagesBefore = true, .keepsPagesAfter = true, .autotitles = false, .laterPageBreak = true,
       .noteEvery = 1, .laterPageBreakAt = 0.92, .numbered = true},
      // Notes whose symbols change their widths are set again with their lines: 10 turning 9 (and the kerned pair
      // of ones in 11 and 12) after an early page break, 99 turning 100 (and 110 to 112 turning 111 to 113) after
      // a later one; the pages after the last of them are kept.
      {.name = "notes renumbered from 10 to 9 after a page break", .where = 0, .change = eraseNoteAt,
       .keepsPagesBefore = false, .keepsPagesAfter = true, .autotitles = false, .laterPageBreak = true,
       .laterPageBreakAt = 0.02, .numbered = true},
      {.name = "notes renumbered from 99 to 100 after a page break", .where = 0.2, .change = addNoteBefore,
       .keepsPagesBefore = true, .keepsPagesAfter = true, .autotitles = false, .laterPageBreak = true,
       .noteEvery = 1, .laterPageBreakAt = 0.38, .numbered = true},
      // Other symbols follow the same proof, each symbol shaped as a whole in each look it was shown in: numbers
      // in brackets at the references keep their widths; roman numerals and symbol sequences change their counts
      // of characters from one number to the next and are set again.
      renumbered("bracketed numbers", {.format = LWNoteSymbolFormat::squareBrackets()}, true, true),
      renumbered("arabic-indic digits", {.type = LWNoteSymbolType::arabicIndic()}, true, true),
      renumbered("roman numerals", {.type = LWNoteSymbolType::romanSmall()}, false),
      renumbered("symbol sequences", {.type = LWNoteSymbolType::alternateOne()}, false),
      renumbered("letters", {.type = LWNoteSymbolType::latinSmall()}, false),
      // A table's band shows the numbers of its cells' notes: a kept band renumbers them in its cells' lines.
      renumbered("notes in table cells", {.inCells = true}, true, true),
      // Endnotes are gathered after the text: a change that keeps them as they were keeps the pages around it,
      // the pages at the end that show them with them; one that adds or removes one renumbers the later ones on
      // the kept pages and lays out the pages at the end again.
      {.name = "endnotes, one typed character", .where = 0.5, .change = insert(u"q"), .keepsPagesBefore = true,
       .keepsPagesAfter = true, .autotitles = false,
       .numbering = {.numbered = true, .position = LWNotePosition::endOfText()}},
      [&] {
        Edit e = renumbered("endnotes", {.position = LWNotePosition::endOfText()}, true);
        e.endPagesLaidOut = true;
        return e;
      }(),
      {.name = "an endnote added before a page break", .where = 0.5, .change = addNoteBefore, .keepsPagesBefore = true,
       .keepsPagesAfter = true, .autotitles = false, .laterPageBreak = true,
       .numbering = {.numbered = true, .position = LWNotePosition::endOfText()}, .endPagesLaidOut = true},
      // With titles that are cross-reference targets, which stay on their pages: the kept pages replay what they
      // recorded, and the pages of endnotes are laid out again.
      {.name = "an endnote added before a page break, with titles", .where = 0.5, .change = addNoteBefore,
       .keepsPagesBefore = true, .keepsPagesAfter = true, .autotitles = true, .laterPageBreak = true,
       .numbering = {.numbered = true, .position = LWNotePosition::endOfText()}, .endPagesLaidOut = true},

      // Notes numbered per section: those of the edited section are renumbered up to the next section, which
      // starts them again, where it opens a page; a section that starts inside a page has its first page laid out
      // again up to there; a section that starts before the page break leaves nothing to renumber after it.
      renumbered("notes numbered per section", {.indexing = LWNoteIndexingType::restartAtEverySection()}, true, true,
                 0.85, true),
      renumbered("notes numbered per section, the next section inside a page",
                 {.indexing = LWNoteIndexingType::restartAtEverySection()}, true, false, 0.85),
      renumbered("notes numbered per section, the next section before the page break",
                 {.indexing = LWNoteIndexingType::restartAtEverySection()}, true, true, 0.6),
      // Notes numbered per page: a kept page shows its own notes' numbers, which an edit elsewhere leaves as they
      // were; a page whose notes come or go or move to another page is laid out again.
      {.name = "notes numbered per page, one typed character", .where = 0.5, .change = insert(u"q"),
       .keepsPagesBefore = true, .keepsPagesAfter = true, .autotitles = false,
       .numbering = {.numbered = true, .indexing = LWNoteIndexingType::restartAtEveryPage()}},
      renumbered("notes numbered per page", {.indexing = LWNoteIndexingType::restartAtEveryPage()}, true, true),
      {.name = "notes numbered per page, a footnote added before a page break", .where = 0.5, .change = addNoteBefore,
       .keepsPagesBefore = true, .keepsPagesAfter = true, .autotitles = false, .laterPageBreak = true,
       .numbering = {.numbered = true, .indexing = LWNoteIndexingType::restartAtEveryPage()},
       .keptFromLaterPageBreak = true},
      {.name = "notes numbered per page, a paragraph with its footnote deleted before a page break", .where = 0.5,
       .change = eraseParagraph, .keepsPagesBefore = true, .keepsPagesAfter = true, .autotitles = false,
       .laterPageBreak = true, .noteEvery = 1, .laterPageBreakAt = 0.92,
       .numbering = {.numbered = true, .indexing = LWNoteIndexingType::restartAtEveryPage()},
       .keptFromLaterPageBreak = true},
      // A page range starts the numbers of notes numbered per page range and per section again.
      renumbered("notes numbered per page range", {.indexing = LWNoteIndexingType::restartAtEveryPageRange()}, true,
                 true, 0, false, 0.85),
      renumbered("notes numbered per section, a page range after the page break",
                 {.indexing = LWNoteIndexingType::restartAtEverySection()}, true, true, 0, false, 0.85),
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    NoteNumbering numbering = e.numbering;
    numbering.numbered |= e.numbered;
    preview_test::Document document = relayoutDocument(240, e.autotitles, true, e.noteEvery, numbering);
    if (e.facingPages)
      document.page->setMarginsAndOrientation(pf::make<LWPageMarginsAndOrientation>(true, false, 72, 72, 36, 108).get());
    pf::Ref<LWTextModel> model = document.model();
    pf::MutableAttributedString& text = *model->text();
    uint32_t middle = uint32_t(double(text.length()) * e.where);
    // The paragraph of the next footnote reference (every edit works in one).
    while (middle < text.length() && text.characterAtIndex(middle) != u'\uF600') middle++;
    auto [start, end] = paragraphAround(text, middle);
    uint32_t editAt = start + 3;
    if (e.longParagraph) {
      std::u16string words;
      for (int i = 0; i < 220; i++) words += u" the flock turns over the mudflats and settles again";
      text.insertAttributedString(
          *pf::make<pf::AttributedString>(pf::String(words.c_str()), text.attributesAtIndex(start + 3)), start + 3);
      end += uint32_t(words.size());
      editAt += uint32_t(double(words.size() - 8) * e.inLongParagraph);
    }
    if (e.pageBreakTakenOut) {
      ASSERT_GT(start, 0u);
      text.replaceCharacters(pf::Range{start - 1, 1}, *pf::make<pf::AttributedString>(
                                                          pf::String(u"\f"), text.attributesAtIndex(start - 1)));
    }
    uint32_t laterBreak = 0;
    if (e.laterPageBreak) {
      const uint32_t later = paragraphAround(text, uint32_t(double(text.length()) * e.laterPageBreakAt)).first;
      ASSERT_GT(later, end);
      text.replaceCharacters(pf::Range{later - 1, 1}, *pf::make<pf::AttributedString>(
                                                          pf::String(u"\f"), text.attributesAtIndex(later - 1)));
      laterBreak = later;
    }
    if (e.sectionAt > 0) {
      const uint32_t opening = paragraphAround(text, uint32_t(double(text.length()) * e.sectionAt)).first;
      ASSERT_GT(opening, end);
      text.replaceCharacters(pf::Range{opening - 1, 1}, *pf::make<pf::AttributedString>(
                                                            pf::String(u"\uF502"), text.attributesAtIndex(opening - 1)));
      if (e.sectionOpensPage)
        text.addAttribute(kSectionStartOnKey,
                          pf::Ref<pf::Object>(LWSectionStartOn::sectionStartOnWithValue(kLWSectionStartNextPage)),
                          pf::Range{opening, text.length() - opening});
    }
    if (e.pageRangeAt > 0) {
      const uint32_t opening = paragraphAround(text, uint32_t(double(text.length()) * e.pageRangeAt)).first;
      ASSERT_GT(opening, end);
      text.replaceCharacters(pf::Range{opening - 1, 1}, *pf::make<pf::AttributedString>(
                                                            pf::String(u"\uF501"), text.attributesAtIndex(opening - 1)));
    }
    if (e.opensSection) {
      ASSERT_GT(start, 0u);
      text.replaceCharacters(pf::Range{start - 1, 1}, *pf::make<pf::AttributedString>(
                                                          pf::String(u"\uF502"), text.attributesAtIndex(start - 1)));
    }
    // The edited row of the next table.
    uint32_t tableRow = start;
    while (tableRow < text.length() && text.characterAtIndex(tableRow) != u'\uF400') tableRow++;
    tableRow += e.tableRowIndex;
    if (e.tableCellBefore) {
      ASSERT_LT(tableRow, text.length());
      const auto* table = dynamic_cast<LWTable*>(text.borrowedAttributeAtIndex(kInlineTableKey, tableRow));
      ASSERT_TRUE(table);
      text.replaceCharacters(pf::Range{tableRow, 1},
                             *document.tableRow(e.tableRowIndex, table->identification(), e.tableCellBefore));
    }
    pf::Ref<LWTextModelLayout> before = LWLayOutTextModel(model, pf::Size{400, 500});
    ASSERT_GT(before->pages.size(), 20u);
    // Inside the paragraph's text, clear of a note or autotitle at its end; a page break taken out joins the
    // paragraph to the one before it, which the change takes in.
    int32_t delta;
    LWTextModelDemage demage{};
    if (e.tableCell) {
      ASSERT_LT(tableRow, text.length());
      const auto* table = dynamic_cast<LWTable*>(text.borrowedAttributeAtIndex(kInlineTableKey, tableRow));
      ASSERT_TRUE(table);
      text.replaceCharacters(pf::Range{tableRow, 1},
                             *document.tableRow(e.tableRowIndex, table->identification(), e.tableCell));
      delta = 0;
      demage = LWTextModelDemage{int32_t(tableRow), int32_t(tableRow + 1), 0, 0};
    } else if (e.pageBreakTakenOut) {
      const uint32_t before = paragraphAround(text, start - 1).first;
      text.replaceCharacters(pf::Range{start - 1, 1},
                             *pf::make<pf::AttributedString>(pf::String(u" "), text.attributesAtIndex(start - 1)));
      delta = 0;
      demage = LWTextModelDemage{int32_t(before), int32_t(end), delta, 0};
    } else {
      delta = e.change(text, editAt);
      demage = LWTextModelDemage{int32_t(start), int32_t(end), delta, 0};
    }

    const size_t pagesBefore = before->pages.size();
    pf::Ref<LWTextModelLayout> after = LWRelayOutTextModel(*before, demage);
    // The kept pages after the change take the move when first read (the pass after layout reads only the kept
    // pages that recorded targets, through their journals), and their columns move their lines when those are
    // first read.
    if (e.keepsPagesAfter && delta != 0) {
      if (!e.autotitles) {
        EXPECT_GT(pagesWaitingForMove(*after), 0u);
      }
      EXPECT_GT(columnsWaitingForMove(*after), 0u);
      // Pages that keep their places and numbers go on without a step per page: their models are not written.
      // (Not checked where an early page break's rejoin follows renumbered notes: two models there are read.)
      if (!e.autotitles && after->pages.size() == pagesBefore && e.laterPageBreakAt > 0.1) {
        EXPECT_GE(pageModelsWaitingForMove(*after), after->pagesKeptAfter - 1);
      }
    }
    pf::Ref<LWTextModelLayout> fresh = LWLayOutTextModel(model, pf::Size{400, 500});
    EXPECT_EQ(pagesDump(*after), pagesDump(*fresh));
    EXPECT_EQ(shownNotesDump(*after), shownNotesDump(*fresh));
    EXPECT_EQ(columnsWaitingForMove(*after), 0u);
    EXPECT_EQ(pageMapDump(*after->pageMap), pageMapDump(*fresh->pageMap));
    EXPECT_EQ(pageModelsWaitingForMove(*after), 0u);
    EXPECT_EQ(targetsDump(*after->xrefMap), targetsDump(*fresh->xrefMap));
    EXPECT_EQ(after->pagesKeptBefore > 0, e.keepsPagesBefore) << after->pagesKeptBefore;
    EXPECT_EQ(after->pagesKeptAfter > 0, e.keepsPagesAfter) << after->pagesKeptAfter;
    EXPECT_LT(after->pagesKeptBefore + after->pagesKeptAfter, after->pages.size());
    EXPECT_EQ(after->pagesLaidOutAtTheEnd > 0, e.endPagesLaidOut) << after->pagesLaidOutAtTheEnd;
    if (e.endPagesLaidOut) {
      const auto endnotePages = size_t(std::count_if(fresh->pages.begin(), fresh->pages.end(),
                                                     [&](const pf::Ref<LWPlannedPage>& p) {
                                                       return p->logicalOffset() >= text.length();
                                                     }));
      EXPECT_GT(endnotePages, 0u);
      EXPECT_LE(after->pagesLaidOutAtTheEnd, endnotePages + 3);
      EXPECT_LT(after->pagesKeptBefore + after->pagesKeptAfter + after->pagesLaidOutAtTheEnd, after->pages.size());
    }
    if (e.keptFromLaterPageBreak) {
      const uint32_t breakNow = uint32_t(int64_t(laterBreak) + delta);
      EXPECT_GE(after->pagesKeptAfter,
                size_t(std::count_if(fresh->pages.begin(), fresh->pages.end(), [&](const pf::Ref<LWPlannedPage>& p) {
                  return p->logicalOffset() >= breakNow;
                })));
    }
    // The changed row is the only line set again: the table's other rows stand as they were.
    if (e.tableCell) {
      EXPECT_LE(after->linesRequested - after->linesReused, 1u);
    }
    // A long paragraph is shaped by stretches: a fresh layout shapes it about once, an edit only the stretch of the
    // lines set anew (up to the first that comes out as before), with a stretch's context around them.
    if (e.longParagraph) {
      EXPECT_LT(fresh->unitsShaped, text.length() + text.length() / 4);
      const uint32_t setAnew = after->linesRequested - after->linesReused;
      EXPECT_LT(after->unitsShaped, setAnew * 100 + 3000) << setAnew;
      if (e.inLongParagraph > 0 && delta == 1 && !e.shapedWhole) {
        EXPECT_LT(after->unitsShaped, 4000u);
      }
    }
  }
}

// Where each citation was recorded, in the map's order.
std::string citationsDump(const LWCitationMap& map) {
  std::ostringstream s;
  for (const LWCitationMapRecord& r : map.records())
    s << r.citation.get() << " at " << LWTextLocationRootOffset(r.location) << (r.inNote ? " in note\n" : "\n");
  return s.str();
}

// Cross-references and citations on the kept pages: the pass after layout reads only the pages laid out again and
// plays what the kept ones recorded, moved with them, and the maps, the shown references and the plan are those of
// a fresh layout, also where a page break sends the targets after it to other page numbers and their references
// show them.
TEST(TextModelRelayout, KeptPagesReplayTheirReferencesAndCitations) {
  struct Edit {
    const char* name;
    std::u16string typed;
    bool numbersChange;  // the targets after the edit land on other page numbers
    // The notes are endnotes, and the edit puts a new one after what it typed.
    bool endnoteAdded = false;
  };
  const Edit edits[] = {{"one typed character", u"q", false},
                        {"a page break typed", u"\f", true},
                        {"an endnote added", u"q", false, true},
                        {"a page break typed with an endnote", u"\f", true, true}};
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    preview_test::Document document = relayoutDocument(
        240, true, true, 4, {.numbered = e.endnoteAdded, .position = e.endnoteAdded ? LWNotePosition::endOfText() : nullptr});
    // A reference back to a title every seventh paragraph and one ahead every eleventh, a citation every ninth.
    for (int i = 20; i < 240; i++) {
      if (i % 7 == 0) document.addReference(("heading-" + std::to_string((i / 10 - 1) * 10 + 5)).c_str());
      if (i % 11 == 0 && i + 20 < 240) document.addReference(("heading-" + std::to_string((i / 10 + 2) * 10 + 5)).c_str());
      if (i % 9 == 0)
        document.text->appendAttributedString(*pf::make<LWExternalCitation>()->modelString(document.attributes().get()));
      document.addParagraph(u"Another paragraph between the references, long enough for a line or two of text.");
    }
    // The pages after a later page break start where they started.
    pf::Ref<LWTextModel> model = document.model();
    pf::MutableAttributedString& text = *model->text();
    breakPageBefore(text, 0.75);
    pf::Ref<LWTextModelLayout> before = LWLayOutTextModel(model, pf::Size{400, 500});
    ASSERT_GT(before->pages.size(), 30u);
    ASSERT_GT(before->citationMap->recordCount(), 10u);
    auto [start, end] = paragraphAround(text, uint32_t(double(text.length()) * 0.4));
    text.insertAttributedString(
        *pf::make<pf::AttributedString>(pf::String(e.typed.c_str()), text.attributesAtIndex(start + 3)), start + 3);
    int32_t delta = int32_t(e.typed.size());
    if (e.endnoteAdded) delta += addNoteBefore(text, start + 3 + uint32_t(delta));
    end = std::max(end, paragraphAround(text, start + 3 + uint32_t(delta)).second - uint32_t(delta));
    pf::Ref<LWTextModelLayout> after =
        LWRelayOutTextModel(*before, LWTextModelDemage{int32_t(start), int32_t(end), delta, 0});
    pf::Ref<LWTextModelLayout> fresh = LWLayOutTextModel(model, pf::Size{400, 500});
    EXPECT_EQ(pagesDump(*after), pagesDump(*fresh));
    EXPECT_EQ(pageMapDump(*after->pageMap), pageMapDump(*fresh->pageMap));
    EXPECT_EQ(targetsDump(*after->xrefMap), targetsDump(*fresh->xrefMap));
    EXPECT_EQ(citationsDump(*after->citationMap), citationsDump(*fresh->citationMap));
    EXPECT_EQ(preview_test::shownLines(*after), preview_test::shownLines(*fresh));
    if (e.numbersChange) {
      // The moved targets' references flowed again.
      EXPECT_EQ(after->passes, 2u);
    } else {
      EXPECT_GT(after->pagesKeptBefore, 0u);
      EXPECT_GT(after->pagesKeptAfter, 0u);
      EXPECT_EQ(after->passes, 1u);
      // Only the pages laid out again were read (around the change, and at the end where an endnote came).
      EXPECT_EQ(after->pagesLaidOutAtTheEnd > 0, e.endnoteAdded);
      EXPECT_EQ(after->post.pagesRead, after->pages.size() - after->pagesKeptBefore - after->pagesKeptAfter);
    }
  }
}

// Notes added and deleted one after the other before a page break, each relaid out from the last layout with
// nothing read in between: the kept pages gather the renumberings, the moves (some of which add up to nothing) and
// the endnotes of several relayouts, and the last layout is a fresh one's. Where the notes are endnotes, the pages
// at the end that show them are laid out again each time.
TEST(TextModelRelayout, NotesAddedAndDeletedOneAfterTheOtherMatchAFreshLayout) {
  for (const bool endnotes : {false, true}) {
    SCOPED_TRACE(endnotes ? "endnotes" : "footnotes");
    preview_test::Document document = relayoutDocument(
        240, false, true, 4, {.numbered = true, .position = endnotes ? LWNotePosition::endOfText() : nullptr});
    pf::Ref<LWTextModel> model = document.model();
    pf::MutableAttributedString& text = *model->text();
    breakPageBefore(text, 0.75);
    pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{400, 500});
    ASSERT_GT(layout->pages.size(), 20u);
    struct Step {
      double where;  // the paragraph of the first note reference from this fraction of the text on
      int32_t delta;  // a note added before that reference (1) or the reference deleted (-1)
    };
    // The second and third move the pages after the third by +1 and -1: a page kept through both has moved by
    // nothing, but its first line was taken and moved by the run that rejoined at it.
    const Step steps[] = {{0.3, 1}, {0.1, 1}, {0.2, -1}, {0.5, -1}, {0.6, 1}};
    size_t keptAfter = 0;
    for (const Step& step : steps) {
      uint32_t at = uint32_t(double(text.length()) * step.where);
      while (at < text.length() && text.characterAtIndex(at) != u'\uF600') at++;
      ASSERT_LT(at, text.length());
      auto [start, end] = paragraphAround(text, at);
      if (step.delta > 0) addNoteBefore(text, at);
      else eraseNoteAt(text, at);
      layout = LWRelayOutTextModel(*layout, LWTextModelDemage{int32_t(start), int32_t(end), step.delta, 0});
      EXPECT_EQ(layout->pagesLaidOutAtTheEnd > 0, endnotes);
      keptAfter += layout->pagesKeptAfter;
    }
    EXPECT_GT(keptAfter, 0u);
    pf::Ref<LWTextModelLayout> fresh = LWLayOutTextModel(model, pf::Size{400, 500});
    EXPECT_EQ(pageMapDump(*layout->pageMap), pageMapDump(*fresh->pageMap));
    EXPECT_EQ(pagesDump(*layout), pagesDump(*fresh));
    EXPECT_EQ(shownNotesDump(*layout), shownNotesDump(*fresh));
  }
}

// A note deleted renumbers the later notes; where a number loses a digit (10 to 9) the word holding it narrows,
// and the line before it, which holds no note itself, may now end after that word: it is set again, not kept.
TEST(TextModelRelayout, ALineBeforeANarrowedNoteNumberIsSetAgain) {
  for (const bool endnotes : {false, true})
    for (const float width : {383.0f, 390.0f, 435.0f}) {  // widths whose layouts end a line just before such a word
      SCOPED_TRACE(std::string(endnotes ? "endnotes" : "footnotes") + ", width " + std::to_string(width));
      preview_test::Document document = relayoutDocument(
          140, false, true, 1, {.numbered = true, .position = endnotes ? LWNotePosition::endOfText() : nullptr});
      pf::Ref<LWTextModel> model = document.model();
      pf::MutableAttributedString& text = *model->text();
      pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{width, 500});
      uint32_t at = 0;
      while (at < text.length() && text.characterAtIndex(at) != u'\uF600') at++;
      ASSERT_LT(at, text.length());
      auto [start, end] = paragraphAround(text, at);
      eraseNoteAt(text, at);
      layout = LWRelayOutTextModel(*layout, LWTextModelDemage{int32_t(start), int32_t(end), -1, 0});
      pf::Ref<LWTextModelLayout> fresh = LWLayOutTextModel(model, pf::Size{width, 500});
      EXPECT_EQ(pagesDump(*layout), pagesDump(*fresh));
    }
}

// Edits one after the other, each relaid out from the last layout with nothing read in between: the kept pages
// gather the moves of several relayouts (around a section start, before and after it) and still end where a fresh
// layout puts them.
TEST(TextModelRelayout, SuccessiveEditsOfUnreadPagesMatchAFreshLayout) {
  preview_test::Document document = relayoutDocument(240, false);
  pf::Ref<LWTextModel> model = document.model();
  pf::MutableAttributedString& text = *model->text();
  // A section opens in the middle of the text.
  const uint32_t opening = paragraphAround(text, text.length() / 2).first;
  text.replaceCharacters(pf::Range{opening - 1, 1},
                         *pf::make<pf::AttributedString>(pf::String(u"\uF502"), text.attributesAtIndex(opening - 1)));
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{400, 500});
  ASSERT_GT(layout->pages.size(), 20u);
  struct Step {
    double where;  // the paragraph at this fraction of the text (0.5: the section's first)
    int32_t delta;  // one character typed (1) or deleted (-1)
  };
  const Step steps[] = {{0.3, 1}, {0.5, 1}, {0.8, -1}, {0.3, -1}, {0.5, -1}, {0.65, 1}, {0.1, 1}};
  size_t keptAfter = 0;
  for (const Step& step : steps) {
    const uint32_t at = step.where == 0.5 ? opening : uint32_t(double(text.length()) * step.where);
    auto [start, end] = paragraphAround(text, at);
    if (step.delta > 0)
      text.insertAttributedString(*pf::make<pf::AttributedString>(pf::String(u"q"), text.attributesAtIndex(start + 2)),
                                  start + 2);
    else
      text.deleteCharacters(pf::Range{start + 2, 1});
    layout = LWRelayOutTextModel(*layout, LWTextModelDemage{int32_t(start), int32_t(end), step.delta, 0});
    keptAfter += layout->pagesKeptAfter;
  }
  EXPECT_GT(keptAfter, 0u);
  EXPECT_GT(pagesWaitingForMove(*layout), 0u);
  pf::Ref<LWTextModelLayout> fresh = LWLayOutTextModel(model, pf::Size{400, 500});
  EXPECT_EQ(pageMapDump(*layout->pageMap), pageMapDump(*fresh->pageMap));
  EXPECT_EQ(pagesDump(*layout), pagesDump(*fresh));
  EXPECT_EQ(pagesWaitingForMove(*layout), 0u);
  EXPECT_EQ(layout->mainFrameLines, fresh->mainFrameLines);
}

// A page break typed early moves every later page to the other side until a section that starts on an odd page
// takes the move back: every page from a later page break on refuses the rejoin (that section starts on a side),
// and the pages of the previous layout are read for it once, not once per page laid out again.
TEST(TextModelRelayout, PagesThatWouldChangeSidesAreReadOnceARun) {
  preview_test::Document document = relayoutDocument(480, false);
  pf::Ref<LWTextModel> model = document.model();
  pf::MutableAttributedString& text = *model->text();
  const uint32_t opening = paragraphAround(text, uint32_t(double(text.length()) * 0.85)).first;
  text.replaceCharacters(pf::Range{opening - 1, 1},
                         *pf::make<pf::AttributedString>(pf::String(u"\uF502"), text.attributesAtIndex(opening - 1)));
  text.addAttribute(kSectionStartOnKey,
                    pf::Ref<pf::Object>(LWSectionStartOn::sectionStartOnWithValue(kLWSectionStartOddPage)),
                    pf::Range{opening, text.length() - opening});
  // The pages after a page break halfway start where they started.
  const uint32_t later = paragraphAround(text, text.length() / 2).first;
  text.replaceCharacters(pf::Range{later - 1, 1},
                         *pf::make<pf::AttributedString>(pf::String(u"\f"), text.attributesAtIndex(later - 1)));
  pf::Ref<LWTextModelLayout> before = LWLayOutTextModel(model, pf::Size{400, 500});
  ASSERT_GT(before->pages.size(), 40u);
  auto [start, end] = paragraphAround(text, uint32_t(double(text.length()) * 0.2));
  text.insertAttributedString(*pf::make<pf::AttributedString>(pf::String(u"\f"), text.attributesAtIndex(start + 3)),
                              start + 3);
  const size_t pagesBefore = before->pages.size();
  pf::Ref<LWTextModelLayout> after = LWRelayOutTextModel(*before, LWTextModelDemage{int32_t(start), int32_t(end), 1, 0});
  pf::Ref<LWTextModelLayout> fresh = LWLayOutTextModel(model, pf::Size{400, 500});
  EXPECT_EQ(pagesDump(*after), pagesDump(*fresh));
  EXPECT_EQ(pageMapDump(*after->pageMap), pageMapDump(*fresh->pageMap));
  EXPECT_GT(after->sidePagesScanned, 0u);
  EXPECT_LE(after->sidePagesScanned, 2 * pagesBefore);
}

// A chapter turned into a section renumbers every later chapter: every line after the change shows what a fresh
// layout shows (titles that are no cross-reference targets).
TEST(TextModelRelayout, AnAutotitleChangeRenumbersTheLaterPages) {
  preview_test::Document document = relayoutDocument(240, true, false);
  pf::Ref<LWTextModel> model = document.model();
  pf::Ref<LWTextModelLayout> before = LWLayOutTextModel(model, pf::Size{400, 500});
  pf::MutableAttributedString& text = *model->text();
  uint32_t at = uint32_t(text.length() * 0.3);
  pf::Range run{0, 0};
  for (; at < text.length(); at = run.max())
    if (text.attributeAtIndexLongestEffectiveRange(kInlineAutotitleKey, at, &run, pf::Range{0, text.length()})) break;
  ASSERT_LT(at, text.length());
  auto section = pf::make<LWAutotitle>(LWAutotitleStreamSpec{1, 0}, *pf::make<pf::AttributedString>(pf::String("Heading")),
                                       pf::String("section"), 0, LWAutotitle::kDefaultModelStringLength);
  pf::Ref<pf::AttributedString> replacement = section->modelString(text.attributesAtIndex(run.location).get());
  const int32_t delta = int32_t(replacement->length()) - int32_t(run.length);
  text.replaceCharacters(run, *replacement);
  const LWTextModelDemage demage{int32_t(run.location), int32_t(run.max()), delta, 0};

  pf::Ref<LWTextModelLayout> after = LWRelayOutTextModel(*before, demage);
  pf::Ref<LWTextModelLayout> fresh = LWLayOutTextModel(model, pf::Size{400, 500});
  EXPECT_EQ(pagesDump(*after), pagesDump(*fresh));
  EXPECT_EQ(preview_test::shownLines(*after), preview_test::shownLines(*fresh));
}

namespace {

// What a relayout document's pages record besides its notes.
enum class Records { none, targets, citations, lineNumbers };

// The relayout document (no autotitles unless they are targets) with references back to a target every seventh
// paragraph and ahead every eleventh, or a citation every ninth paragraph, or its lines numbered.
preview_test::Document recordsDocument(int paragraphs, int noteEvery, Records records) {
  auto more = [records, paragraphs](preview_test::Document& d, int i) {
    if (i < 20) return;
    if (records == Records::targets) {
      // Targets stand every tenth paragraph from the sixth on.
      if (i % 7 == 0) d.addReference(("heading-" + std::to_string((i / 10 - 1) * 10 + 5)).c_str());
      if (i % 11 == 0 && i + 30 < paragraphs) d.addReference(("heading-" + std::to_string((i / 10 + 2) * 10 + 5)).c_str());
    } else if (records == Records::citations && i % 9 == 0) {
      d.text->appendAttributedString(*pf::make<LWExternalCitation>()->modelString(d.attributes().get()));
    }
  };
  preview_test::Document document =
      relayoutDocument(paragraphs, records == Records::targets, true, noteEvery, {}, more);
  if (records == Records::lineNumbers) {
    document.section->startModification();
    document.section->setAttributeAtIndex(
        LWSectionStyle::kLineNumbering,
        LWLineNumbering::lineNumberingWithAttributes(LWLineNumberingAttributes::defaultLineNumberingAttributes()).get());
    document.section->endModification();
  }
  return document;
}

// Where each target stands in the text (not which page: a waiting page shows the number it had).
std::string targetPlacesDump(const LWXRefMap& map) {
  std::vector<pf::String> ids = map.allTargetIDs();
  std::sort(ids.begin(), ids.end(), [](const pf::String& a, const pf::String& b) { return a.utf8() < b.utf8(); });
  std::ostringstream s;
  for (const pf::String& id : ids) {
    const LWXRefKimboaInfo* info = map.targetInfo(id);
    s << id.utf8() << " at " << (info ? int64_t(info->textLocation().rootOffset) : -1) << "\n";
  }
  return s.str();
}

// How many references show another page than their target's record ("see page N" as the lines draw them, counted
// per page number against the references the targets recorded).
size_t referencesOutOfStep(const LWTextModelLayout& layout) {
  std::map<std::string, int> shown;
  for (const std::string& line : preview_test::shownLines(layout))
    for (size_t at = line.find("see page "); at != std::string::npos; at = line.find("see page ", at + 1)) {
      size_t end = at + 9;
      while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) end++;
      shown[line.substr(at + 9, end - at - 9)]++;
    }
  for (const pf::String& id : layout.xrefMap->allTargetIDs()) {
    const LWXRefMap::Item* item = layout.xrefMap->xRefItemForKey(id);
    const LWXRefKimboaInfo* info = layout.xrefMap->targetInfo(id);
    if (item && info) shown[info->pageNumberString().utf8()] -= int(item->references.size());
  }
  size_t off = 0;
  for (const auto& [page, n] : shown) off += size_t(std::abs(n));
  return off / 2;
}

// The number each main-text line shows, page by page.
std::string lineNumbersDump(const std::vector<pf::Ref<LWPlannedPage>>& pages) {
  std::ostringstream s;
  for (const auto& page : pages) {
    for (const auto& band : page->flachtas())
      for (const auto& column : band->columns())
        for (const auto& line : column->mainFrameLines())
          if (auto* renderable = dynamic_cast<LWRenderableLine*>(line.get())) s << " " << renderable->lineNumber();
    s << "\n";
  }
  return s.str();
}

}  // namespace

// Numbered lines on kept pages: a band a pass reaches in the state it was numbered from keeps its numbers unread
// (before the change, and after it while no line came or went); after a change of the line count every later band
// is numbered again. Each time the numbers are a fresh layout's.
TEST(TextModelRelayout, KeptBandsKeepTheirLineNumbersUntilTheLineCountChanges) {
  preview_test::Document document = recordsDocument(240, 5, Records::lineNumbers);
  pf::Ref<LWTextModel> model = document.model();
  pf::MutableAttributedString& text = *model->text();
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{400, 500});
  ASSERT_GT(layout->pages.size(), 20u);
  EXPECT_GE(layout->post.bandsNumbered, layout->pages.size());
  struct Edit {
    const char* name;
    bool lineCountChanges;  // a paragraph taken out, else a character typed
  };
  for (const Edit& e : {Edit{"a typed character", false}, Edit{"a paragraph taken out", true}}) {
    SCOPED_TRACE(e.name);
    auto [start, end] = paragraphAround(text, text.length() / 3);
    int32_t delta = 1;
    if (e.lineCountChanges) {
      text.deleteCharacters(pf::Range{start, end - start});
      delta = -int32_t(end - start);
    } else {
      text.insertAttributedString(*pf::make<pf::AttributedString>(pf::String(u"q"), text.attributesAtIndex(start + 2)),
                                  start + 2);
    }
    layout = LWRelayOutTextModel(*layout, LWTextModelDemage{int32_t(start), int32_t(end), delta, 0});
    pf::Ref<LWTextModelLayout> fresh = LWLayOutTextModel(model, pf::Size{400, 500});
    EXPECT_EQ(lineNumbersDump(layout->pages), lineNumbersDump(fresh->pages));
    const size_t laidOut = layout->pages.size() - layout->pagesKeptBefore - layout->pagesKeptAfter;
    if (e.lineCountChanges) {
      EXPECT_GE(layout->post.bandsNumbered, layout->pages.size() - layout->pagesKeptBefore);
    } else {
      EXPECT_GT(layout->pagesKeptBefore + layout->pagesKeptAfter, 0u);
      EXPECT_LE(layout->post.bandsNumbered, laidOut + 1);
    }
  }
}

// A change after which no page starts where it did (a paragraph with its footnote deleted, no page break after it)
// is laid out a few pages past the change; the rest waits for the run that goes on, which keeps the old pages from
// the first that starts where its own page starts. Further changes while the rest waits, before or inside it.
TEST(TextModelRelayout, DefersThePagesPastAChangeThatDoesNotRejoin) {
  enum class Second { none, typedNearTheFirst, insideTheWaitingPages };
  struct Case {
    const char* name;
    bool paragraphDeleted;    // else one character typed (the pages rejoin at once)
    double laterPageBreakAt;  // a page break this far into the text (0: none)
    Second second;
    int noteEvery = 5;  // (every fourth: no later page ever starts where it did)
    Records records = Records::none;
  };
  const Case cases[] = {
      {"a footnote paragraph deleted, no later page starts where it did", true, 0, Second::none, 4},
      {"a footnote paragraph deleted, no page break after it", true, 0, Second::none},
      {"a typed character rejoins at once", false, 0, Second::none},
      {"a page break far after the change: the pages after it are kept", true, 0.7, Second::none},
      {"a second edit before the pages waiting", true, 0, Second::typedNearTheFirst},
      {"a second edit inside the pages waiting", true, 0, Second::insideTheWaitingPages},
      {"a second edit inside the pages waiting, a page break after it", true, 0.85, Second::insideTheWaitingPages},
      {"cross-reference targets and references", true, 0, Second::none, 4, Records::targets},
      {"cross-references, a second edit inside the pages waiting", true, 0, Second::insideTheWaitingPages, 5,
       Records::targets},
      {"citations", true, 0, Second::none, 4, Records::citations},
      {"citations, a second edit before the pages waiting", true, 0, Second::typedNearTheFirst, 5,
       Records::citations},
      {"numbered lines", true, 0, Second::none, 4, Records::lineNumbers},
      {"numbered lines, a page break far after the change", true, 0.7, Second::none, 5, Records::lineNumbers},
  };
  constexpr uint32_t kBound = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    preview_test::Document document = recordsDocument(400, c.noteEvery, c.records);
    pf::Ref<LWTextModel> model = document.model();
    pf::MutableAttributedString& text = *model->text();
    if (c.laterPageBreakAt > 0) {
      const uint32_t later = paragraphAround(text, uint32_t(double(text.length()) * c.laterPageBreakAt)).first;
      text.replaceCharacters(pf::Range{later - 1, 1}, *pf::make<pf::AttributedString>(
                                                          pf::String(u"\f"), text.attributesAtIndex(later - 1)));
    }
    pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{400, 500});
    const size_t outOfStepBefore = referencesOutOfStep(*layout);
    const size_t pagesBefore = layout->pages.size();
    ASSERT_GT(pagesBefore, 30u);
    uint32_t at = uint32_t(double(text.length()) * 0.2);
    while (at < text.length() && text.characterAtIndex(at) != u'\uF600') at++;
    auto [start, end] = paragraphAround(text, at);
    int32_t delta = 1;
    if (c.paragraphDeleted) {
      text.deleteCharacters(pf::Range{start, end - start});
      delta = -int32_t(end - start);
    } else {
      text.insertAttributedString(*pf::make<pf::AttributedString>(pf::String(u"q"), text.attributesAtIndex(start + 2)),
                                  start + 2);
    }
    layout = LWRelayOutTextModel(*layout, LWTextModelDemage{int32_t(start), int32_t(end), delta, 0}, 0, kBound);
    if (!c.paragraphDeleted) {
      EXPECT_TRUE(layout->complete);
      EXPECT_EQ(layout->pagesKeptAfter > 0, !c.paragraphDeleted);
      EXPECT_EQ(pagesDump(*layout), pagesDump(*LWLayOutTextModel(model, pf::Size{400, 500})));
      continue;
    }
    // Stopped a few pages past the change; those pages are the fresh layout's first ones.
    ASSERT_FALSE(layout->complete);
    EXPECT_TRUE(layout->deferred);
    EXPECT_LE(layout->pages.size(), pagesBefore / 3);
    EXPECT_GT(layout->pendingPages.size(), pagesBefore / 2);
    {
      pf::Ref<LWTextModelLayout> fresh = LWLayOutTextModel(model, pf::Size{400, 500});
      const std::vector<pf::Ref<LWPlannedPage>> first(fresh->pages.begin(),
                                                      fresh->pages.begin() + std::ptrdiff_t(layout->pages.size()));
      EXPECT_EQ(pagesDump(*layout), pagesDump(first));
      // Until the rest is laid out, the waiting pages answer for what they record, where it now stands: every
      // target and citation of the text, citations in text order; the laid-out pages number their lines as the
      // fresh layout does.
      if (c.records != Records::none) {
        EXPECT_FALSE(layout->post.recordedNothing);
        EXPECT_EQ(targetPlacesDump(*layout->xrefMap), targetPlacesDump(*fresh->xrefMap));
        EXPECT_EQ(citationsDump(*layout->citationMap), citationsDump(*fresh->citationMap));
        EXPECT_EQ(lineNumbersDump(layout->pages), lineNumbersDump(first));
      }
    }
    if (c.second != Second::none) {
      // Typed near the first change, or in a paragraph of the pages still waiting (a character deleted).
      const double where = c.second == Second::typedNearTheFirst ? 0.2 : 0.6;
      auto [s2, e2] = paragraphAround(text, uint32_t(double(text.length()) * where));
      int32_t d2 = 1;
      if (c.second == Second::typedNearTheFirst) {
        text.insertAttributedString(*pf::make<pf::AttributedString>(pf::String(u"q"), text.attributesAtIndex(s2 + 2)),
                                    s2 + 2);
      } else {
        ASSERT_GT(s2, layout->pages.back()->logicalEnd());
        text.deleteCharacters(pf::Range{s2 + 2, 1});
        d2 = -1;
      }
      layout = LWRelayOutTextModel(*layout, LWTextModelDemage{int32_t(s2), int32_t(e2), d2, 0}, 0, kBound);
      EXPECT_FALSE(layout->complete);
    }
    // The run that goes on, a few pages a step as idle time gives them, up to the end or the kept pages; every
    // other step's time is up as soon as it may stop (one page past those laid out is final).
    size_t steps = 0;
    while (!layout->complete && steps < 1000) {
      const size_t before = layout->pages.size();
      if (steps % 2 == 0) {
        layout = LWContinueTextModelLayout(*layout, 4);
      } else {
        layout = LWContinueTextModelLayoutInTime(*layout, 0, [] { return true; });
        if (!layout->complete) {
          EXPECT_GT(layout->pages.size(), before);
        }
      }
      steps++;
    }
    ASSERT_TRUE(layout->complete);
    EXPECT_GE(steps, 1u);
    EXPECT_TRUE(layout->pendingPages.empty());
    // Pages after a later page break start where they started: the run that goes on keeps them.
    if (c.laterPageBreakAt > 0) {
      EXPECT_GT(layout->pagesKeptAfter, 0u);
    }
    if (c.noteEvery == 4) {
      EXPECT_EQ(layout->pagesKeptAfter, 0u);
      EXPECT_GT(steps, 4u);
    }
    pf::Ref<LWTextModelLayout> fresh = LWLayOutTextModel(model, pf::Size{400, 500});
    EXPECT_EQ(pagesDump(*layout), pagesDump(*fresh));
    // (What lines show of references is checked below.)
    if (c.records != Records::targets) {
      EXPECT_EQ(shownNotesDump(*layout), shownNotesDump(*fresh));
    }
    EXPECT_EQ(pageMapDump(*layout->pageMap), pageMapDump(*fresh->pageMap));
    EXPECT_EQ(columnsWaitingForMove(*layout), 0u);
    EXPECT_EQ(pageModelsWaitingForMove(*layout), 0u);
    // What the pages record and show of it: the targets' pages (and the references showing them, flowed again
    // where they moved), the citations, the line numbers.
    EXPECT_EQ(targetsDump(*layout->xrefMap), targetsDump(*fresh->xrefMap));
    EXPECT_EQ(citationsDump(*layout->citationMap), citationsDump(*fresh->citationMap));
    EXPECT_EQ(lineNumbersDump(layout->pages), lineNumbersDump(fresh->pages));
    EXPECT_EQ(layout->post.recordedNothing, fresh->post.recordedNothing);
    if (c.records != Records::targets) {
      EXPECT_EQ(preview_test::shownLines(*layout), preview_test::shownLines(*fresh));
    } else {
      // The references show the pages their targets stand on, the targets that moved included: no more references
      // show another page than before the change (a whole layout leaves a few, whose first pass set them without
      // a map: the lines before the change keep them), where before the fix every target after the change moved
      // its references' numbers out of step.
      EXPECT_LE(referencesOutOfStep(*layout), outOfStepBefore);
    }
  }
}

// A relayout takes the spent layout's kept and waiting pages over as they are: each moves with the reference the
// spent layout held (no page's count changes), the new layout holds it once, and the spent layout keeps only the
// pages it replaced (released with it). A typed character keeps pages on both sides; a deleted footnote paragraph
// stops past the change and leaves the rest waiting; the run that goes on keeps the waiting pages.
TEST(TextModelRelayout, TheSpentLayoutHandsItsKeptPagesOver) {
  enum class Edit { typed, paragraphDeleted, goOn };
  struct Case {
    const char* name;
    Edit edit;
  };
  const Case cases[] = {
      {"a typed character", Edit::typed},
      {"a footnote paragraph deleted, the rest waiting", Edit::paragraphDeleted},
      {"the run that goes on after it", Edit::goOn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    preview_test::Document document = relayoutDocument(400, false, true, 5);
    pf::Ref<LWTextModel> model = document.model();
    pf::MutableAttributedString& text = *model->text();
    pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{400, 500});
    uint32_t at = uint32_t(double(text.length()) * 0.2);
    while (at < text.length() && text.characterAtIndex(at) != u'\uF600') at++;
    auto [start, end] = paragraphAround(text, at);
    if (c.edit == Edit::typed) {
      text.insertAttributedString(*pf::make<pf::AttributedString>(pf::String(u"q"), text.attributesAtIndex(start + 2)),
                                  start + 2);
    } else {
      text.deleteCharacters(pf::Range{start, end - start});
    }
    const LWTextModelDemage edit{int32_t(start), int32_t(end), c.edit == Edit::typed ? 1 : -int32_t(end - start), 0};
    if (c.edit == Edit::goOn) {
      layout = LWRelayOutTextModel(*layout, edit, 0, 3);
      ASSERT_TRUE(layout->deferred);
    }
    // Every page of the plan (laid out or waiting) and the reference count it had.
    std::unordered_map<const LWPlannedPage*, uint32_t> counts;
    for (const auto* list : {&layout->pages, &layout->pendingPages})
      for (const auto& page : *list) counts.emplace(page.get(), page->retainCount());
    const size_t planned = counts.size();
    pf::Ref<LWTextModelLayout> spent = layout;
    layout = c.edit == Edit::typed              ? LWRelayOutTextModel(*spent, edit)
             : c.edit == Edit::paragraphDeleted ? LWRelayOutTextModel(*spent, edit, 0, 3)
                                                : LWContinueTextModelLayout(*spent);
    EXPECT_EQ(layout->complete, c.edit != Edit::paragraphDeleted);
    size_t taken = 0;
    for (const auto* list : {&layout->pages, &layout->pendingPages})
      for (const auto& page : *list) {
        auto old = counts.find(page.get());
        if (old == counts.end()) continue;
        taken++;
        EXPECT_EQ(page->retainCount(), old->second);
        counts.erase(old);
      }
    EXPECT_EQ(taken, size_t(layout->pagesKeptBefore) + layout->pagesKeptAfter + layout->pendingPages.size());
    EXPECT_GT(taken, planned / 2);
    EXPECT_TRUE(spent->pendingPages.empty());
    ASSERT_EQ(spent->pages.size(), counts.size());
    for (const auto& page : spent->pages) EXPECT_EQ(counts.count(page.get()), 1u);
    if (layout->complete) {
      EXPECT_EQ(pagesDump(*layout), pagesDump(*LWLayOutTextModel(model, pf::Size{400, 500})));
    }
  }
}

// A paragraph is shaped with the numbers its notes show where its lines stand, so where a line ends never hangs on
// a guessed number: a fresh layout gives the pages that laying the whole text out again gives, once every note's
// number is known. The references stand after words of many lengths, numbered per page or per section (a
// section a few paragraphs long) far below their numbers through the text; one paragraph is long enough to be
// shaped by stretches and read ahead in windows.
TEST(TextModelRelayout, ParagraphsAreShapedWithTheNumbersTheirNotesShow) {
  struct Case {
    const char* name;
    LWNoteIndexingType* indexing;
    int paragraphs, words;
  };
  const Case cases[] = {
      {"per page", LWNoteIndexingType::restartAtEveryPage(), 60, 12},
      {"per section", LWNoteIndexingType::restartAtEverySection(), 60, 12},
      {"per page, one long paragraph", LWNoteIndexingType::restartAtEveryPage(), 1, 4000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    preview_test::Document d;
    d.footnotes = LWNoteStream::streamWithName(pf::String(u"Footnotes"), *d.set);
    for (const pf::String* key : {&kNoteReferenceSymbolAttributesOverride, &kNoteSymbolAttributesOverride})
      d.footnotes->setAttribute(pf::make<LWNoteSymbolAttributes>(nullptr, nullptr, nullptr), *key);
    d.footnotes->setAttribute(pf::Ref<pf::Object>(c.indexing), kIndexingTypeOverride);
    static const char16_t* const words[] = {u"godwit", u"a", u"curlew", u"dunlin", u"of", u"oystercatchers", u"knot"};
    for (int p = 0; p < c.paragraphs; p++) {
      const uint32_t start = d.text->length();
      d.addParagraph(u"Shore");
      for (int w = 0; w < c.words + p % 9; w++) {
        d.text->appendAttributedString(
            *pf::make<pf::AttributedString>(pf::String((std::u16string(u" ") + words[(p + w * 3) % 7]).c_str()),
                                            d.attributes()));
        if ((p + w) % 5 == 0) d.addFootnote(u"Footnote.");
      }
      if (p % 6 == 5 && c.indexing == LWNoteIndexingType::restartAtEverySection())
        d.text->replaceCharacters(pf::Range{start, 1}, *pf::make<pf::AttributedString>(
                                                           pf::String(u"\uF502"), d.text->attributesAtIndex(start)));
    }
    pf::Ref<LWTextModel> model = d.model();
    const pf::Size paper{300, 300};
    pf::Ref<LWTextModelLayout> fresh = LWLayOutTextModel(model, paper);
    ASSERT_GT(fresh->pages.size(), 10u);
    const int32_t length = int32_t(model->text()->length());
    pf::Ref<LWTextModelLayout> again = LWRelayOutTextModel(*fresh, LWTextModelDemage{0, length, 0, 0});
    EXPECT_EQ(again->linesReused, 0u);
    EXPECT_EQ(pagesDump(*again), pagesDump(*LWLayOutTextModel(model, paper)));
  }
}

// The pages of a deferred layout that hold the same lines (the pages a stop fell in and the run's last pages) are
// remembered, each at its place, while two of them stand in the plan, and none of them waits for a move: over a
// footnote paragraph deleted and characters typed before and past the stop, each relaid out deferred, then the
// passes that go on to the end.
TEST(TextModelRelayout, PagesThatShareLinesWaitForNoMove) {
  preview_test::Document document = relayoutDocument(400, false, true, 5);
  pf::Ref<LWTextModel> model = document.model();
  pf::MutableAttributedString& text = *model->text();
  const pf::Size paper{400, 500};
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, paper);
  auto expectGroupsInPlace = [](const LWTextModelLayout& l) {
    for (const auto& group : l.pagesSharingLines) {
      EXPECT_GT(group.size(), 1u);
      for (const auto& page : group) {
        const auto& list = page.waiting ? l.pendingPages : l.pages;
        ASSERT_LT(page.index, list.size());
        EXPECT_EQ(list[page.index].get(), page.pageBorrowed);
        EXPECT_FALSE(list[page.index]->waitsForMove());
      }
    }
  };
  uint32_t at = uint32_t(double(text.length()) * 0.2);
  while (at < text.length() && text.characterAtIndex(at) != u'\uF600') at++;
  auto [start, end] = paragraphAround(text, at);
  text.deleteCharacters(pf::Range{start, end - start});
  layout = LWRelayOutTextModel(*layout, LWTextModelDemage{int32_t(start), int32_t(end), -int32_t(end - start), 0}, 0, 3);
  ASSERT_FALSE(layout->complete);
  EXPECT_FALSE(layout->pagesSharingLines.empty());
  expectGroupsInPlace(*layout);
  const uint32_t stop = layout->pages.back()->logicalEnd();
  for (uint32_t place : {start / 2, start + 2, stop + 40}) {
    SCOPED_TRACE(place);
    auto [from, to] = paragraphAround(text, place);
    text.insertAttributedString(*pf::make<pf::AttributedString>(pf::String(u"q"), text.attributesAtIndex(place)),
                                place);
    layout = LWRelayOutTextModel(*layout, LWTextModelDemage{int32_t(from), int32_t(to), 1, 0}, 0, 3);
    ASSERT_FALSE(layout->complete);
    expectGroupsInPlace(*layout);
  }
  for (int steps = 0; !layout->complete && steps < 1000; steps++) {
    layout = LWContinueTextModelLayout(*layout, 2);
    expectGroupsInPlace(*layout);
  }
  ASSERT_TRUE(layout->complete);
  EXPECT_TRUE(layout->pagesSharingLines.empty());
  EXPECT_EQ(pagesDump(*layout), pagesDump(*LWLayOutTextModel(model, paper)));
}

// Edit scripts of the relayout fuzzer that once went wrong: each relayout shows the pages of a fresh layout.
// A change made of stretches apart (a replace all: a word put into every fourth paragraph, from the first to the
// last, or in the middle pages only) sets the lines of the changed paragraphs alone: every line of another
// paragraph is the previous layout's own, and the pages are those of a fresh layout.
TEST(TextModelRelayout, StretchesApartSetOnlyTheirParagraphsAgain) {
  struct Case {
    const char* name;
    double from, to;  // the edited paragraphs, as fractions of the paragraphs
    bool autotitles;
    bool keepsPagesBefore;
  };
  const Case cases[] = {
      {"from the first paragraph to the last", 0, 1, true, false},
      {"in the middle pages", 0.4, 0.6, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    preview_test::Document document = relayoutDocument(200, c.autotitles);
    pf::Ref<LWTextModel> model = document.model();
    pf::MutableAttributedString& text = *model->text();
    // The paragraphs [start, end) of the text, their breaks included.
    auto paragraphsOf = [](const pf::AttributedString& t) {
      std::vector<std::pair<uint32_t, uint32_t>> paragraphs;
      for (uint32_t start = 0; start < t.length();) {
        const uint32_t end = paragraphAround(t, start).second;
        paragraphs.push_back({start, end});
        start = end;
      }
      return paragraphs;
    };
    const auto paragraphs = paragraphsOf(text);
    pf::Ref<LWTextModelLayout> before = LWLayOutTextModel(model, pf::Size{400, 500});
    ASSERT_GT(before->pages.size(), 20u);
    std::vector<pf::Ref<LWLayoutLine>> oldLines;
    for (const auto& page : before->pages)
      for (const auto& band : page->flachtas())
        for (const auto& column : band->columns())
          for (const auto& line : column->mainFrameLines()) oldLines.push_back(line);
    std::unordered_map<const LWLayoutLine*, bool> isOld;
    for (const auto& line : oldLines) isOld[line.get()] = true;
    // Every fourth paragraph of the stretch that starts with a letter takes a word after its first character.
    std::vector<size_t> edited;
    const size_t first = size_t(c.from * double(paragraphs.size()));
    const size_t last = std::min(paragraphs.size(), size_t(c.to * double(paragraphs.size())) + 1);
    for (size_t i = first; i < last; i++) {
      const auto [start, end] = paragraphs[i];
      const char16_t lead = text.characterAtIndex(start);
      if (end - start > 20 && lead >= u'A' && lead < 0xF000 && (edited.empty() || i >= edited.back() + 4))
        edited.push_back(i);
    }
    if (c.from == 0) {
      ASSERT_EQ(edited.front(), 0u);
    }
    const std::u16string word = u"plover ";
    std::vector<LWTextModelDemage> parts;
    for (size_t i : edited)
      parts.push_back({int32_t(paragraphs[i].first), int32_t(paragraphs[i].second), int32_t(word.size()), 0});
    for (auto i = edited.rbegin(); i != edited.rend(); ++i) {
      const uint32_t at = paragraphs[*i].first + 1;
      text.insertAttributedString(*pf::make<pf::AttributedString>(pf::String(word.c_str()), text.attributesAtIndex(at)),
                                  at);
    }
    const LWTextModelDemage envelope{parts.front().start, parts.back().end,
                                     int32_t(word.size() * edited.size()), 0};
    pf::Ref<LWTextModelLayout> after = LWRelayOutTextModel(*before, envelope, 0, 0, parts);
    pf::Ref<LWTextModelLayout> fresh = LWLayOutTextModel(model, pf::Size{400, 500});
    EXPECT_EQ(pagesDump(*after), pagesDump(*fresh));
    EXPECT_EQ(shownNotesDump(*after), shownNotesDump(*fresh));
    EXPECT_EQ(targetsDump(*after->xrefMap), targetsDump(*fresh->xrefMap));
    EXPECT_EQ(after->pagesKeptBefore > 0, c.keepsPagesBefore);
    // The paragraphs (indices) that hold lines set again.
    const auto now = paragraphsOf(text);
    ASSERT_EQ(now.size(), paragraphs.size());
    std::vector<size_t> setAgain;
    for (const auto& page : after->pages)
      for (const auto& band : page->flachtas())
        for (const auto& column : band->columns())
          for (const auto& line : column->mainFrameLines()) {
            if (isOld.count(line.get())) continue;
            const uint32_t at = lineLocation(line.get());
            const auto holding = std::upper_bound(now.begin(), now.end(), at, [](uint32_t o, const auto& p) {
              return o < p.first;
            });
            const size_t index = size_t(holding - now.begin()) - 1;
            if (setAgain.empty() || setAgain.back() != index) setAgain.push_back(index);
          }
    if (!c.autotitles) {
      EXPECT_EQ(setAgain, edited);
    } else {
      // The edited paragraphs, and the kept lines of the damaged range that carry autotitles (the map drops the
      // range's entries, so those lines are set again to bring them back): never the whole text.
      EXPECT_TRUE(std::includes(setAgain.begin(), setAgain.end(), edited.begin(), edited.end()));
      EXPECT_LT(setAgain.size(), now.size() / 2);
    }
  }
}

TEST(TextModelRelayout, EditScriptsMatchAFreshLayout) {
  struct Script {
    const char* name;
    std::vector<uint8_t> bytes;
    // How its edits meet deferred layouts: as the fuzzer took the script when it was found.
    preview_test::DeferredEdits deferredEdits = preview_test::DeferredEdits::takenOver;
  };
  const Script scripts[] = {
      // Eight paragraphs with page and section breaks, numbered footnotes; a page break typed, the relayout
      // deferred a page past it and gone on with: the page that gave way to a kept page was its model's last
      // holder, whose model the run went on reading.
      {"a page break typed, the relayout deferred and gone on with",
       {0x01, 0x00, 0x00, 0x33, 0xc7, 0x13, 0xbf, 0x25, 0x15, 0x46, 0x75, 0x25},
       preview_test::DeferredEdits::laidOutFirst},
      // 22 paragraphs, endnotes numbered per section: a note deleted with the relayout deferred a page past it,
      // then the next note deleted over the deferred layout. The waiting page the laid-out pages stopped in shares
      // lines with them: the second run placed such a line anew, then read that page, which placed it back.
      {"endnotes per section, two notes deleted over a deferred layout",
       {0x0b, 0x50, 0x4d, 0x69, 0x6e, 0x4d, 0x69, 0x6e, 0x67, 0x00, 0xc0, 0xec, 0x00, 0x00, 0x00, 0x00, 0x7a, 0x04,
        0x00, 0x00, 0x36, 0x29, 0x00, 0xc0, 0xec, 0x00, 0x00, 0x04, 0x00}},
      // 9 paragraphs, unnumbered footnotes: a note deleted with the relayout deferred a page past it, then a note
      // added before it over the waiting pages (the same line placed anew, then placed back).
      {"a note added over a deferred layout",
       {0x01, 0x01, 0x02, 0x0b, 0xff, 0xff, 0xff, 0xff, 0xff, 0x1c, 0x04, 0xc4, 0x02, 0x00, 0x03, 0x01, 0x00}},
      // 38 paragraphs, footnotes numbered per page: a page break typed makes a paragraph whose footnote, the 13th
      // of the text, is the first of page 11. A fresh layout shaped the paragraph with "13" and broke its second
      // line before the word that holds the reference, which with "1" fits (1299 to 1327, not 1319).
      {"footnotes per page, a page break typed",
       {0x05, 0x1e, 0x04, 0x05, 0x05, 0x02, 0x04, 0x01, 0x06, 0x27, 0x00, 0x05, 0x26, 0x04, 0x01, 0x06, 0x00, 0x45,
        0x66, 0x63, 0x00, 0x68, 0x00, 0x61, 0x85, 0x01, 0x00, 0x2a, 0x05, 0x1e, 0x00, 0x05, 0x1e, 0x02, 0x04, 0x02,
        0x04, 0x01, 0x06, 0x27, 0x05, 0x04, 0xfc}},
      // 9 paragraphs, unnumbered footnotes: two characters typed and a note deleted, laid out whole; a note deleted
      // and a character typed, each deferred a page past it and left waiting; a note added over them, laid out
      // whole. After the second stop the page the first stop fell in was no longer the first waiting page: it took
      // the second move late and placed the lines it shares with the first run's last page back (the last line of
      // page 3 and the first of page 4 one character early).
      {"an added note over two deferred layouts",
       {0x01, 0x01, 0x02, 0x0b, 0xff, 0xff, 0xff, 0xff, 0xff, 0x1c, 0x04, 0x01, 0x01, 0x02, 0x00, 0x1a, 0x01, 0x2c,
        0x04, 0x01, 0xc4, 0x02, 0x00, 0xc0, 0x05, 0x00, 0x03, 0x01, 0x00, 0x7a, 0x04, 0x00}},
      // 8 paragraphs, numbered endnotes: a page break typed, deferred and left waiting; a character typed in the
      // first paragraph over it, deferred and left waiting; another, gone on with two pages a step. The second stop
      // fell among the first deferred layout's laid-out pages, so its waiting pages held, before the first one's
      // gap, pages that layout had laid out: a run that went on rejoined such a page and kept the gap unlaid.
      {"a character typed twice over a deferred layout, gone on with",
       {0x6e, 0x00, 0xff, 0x57, 0xff, 0x57, 0xfd, 0x75, 0x6d, 0x00, 0x00, 0xdd, 0xfa, 0xfd, 0xff, 0x57, 0xff, 0x57,
        0xff, 0x57}},
      // 14 paragraphs, unnumbered footnotes, each edit relaid out and gone on with before the next: a character
      // typed, two page breaks typed (the second deferred a page past it), a note deleted (deferred two pages), a
      // character typed (deferred a page), then 148 characters deleted, deferred a page past them and gone on with
      // a page a step: page 6 (from 497) sets a line 497 to 517 and one 517 to 525 where a fresh layout sets one
      // line 497 to 525, so the page's last line (644) goes on to a page of its own: the line was kept though the
      // word after it holds a note whose new symbol is narrower.
      {"a range deleted after deferred edits, gone on with a page a step",
       {0x01, 0x06, 0x24, 0x45, 0x66, 0x84, 0x05, 0x26, 0x45, 0x65, 0x86, 0x24, 0x45, 0x2a, 0x2a, 0x2a, 0x06, 0x66,
        0x84, 0x05, 0x26, 0x24, 0x45, 0xf8, 0x66, 0x84, 0x05, 0x26, 0x66, 0x45, 0x65, 0xfa, 0x00, 0x86, 0x04, 0x44,
        0x83, 0x65, 0x02, 0xff, 0xc0, 0xfa, 0x36, 0xf8, 0x00}},
      // 20 paragraphs, numbered endnotes, typing edits, each laid out whole: paragraphs pasted, two paragraphs joined,
      // then the note after the joined paragraph deleted. The line at 1275 on page 8 ends at 1295 where a fresh
      // layout sets it to the text's end at 1303: note 9's reference and the text's last 8 characters take a ninth
      // page (a fresh layout shows notes 8 and 9 on page 8) and the endnotes start a page later. The same with
      // numbered footnotes, and without the paste; not with unnumbered notes, nor without the join. The line was
      // kept though the word after it holds a note whose new number is narrower.
      {"a note deleted after paragraphs pasted and joined, numbered notes",
       {0x13, 0x0c, 0x00, 0x3f, 0x00, 0x04, 0x00, 0x02, 0x0c, 0x04, 0x00, 0x0c, 0x04, 0x22, 0x04, 0x00, 0x02, 0x20,
        0x05, 0x00, 0x2c, 0x05, 0x1e, 0x05, 0xdc, 0x2a, 0x0f, 0x1e, 0x82, 0xff, 0x3c, 0x74, 0x04, 0x21, 0x0c, 0x04,
        0x22}},
      // 20 paragraphs, list items among them: a list item whose last character is a note reference joined to the
      // plain paragraph after it. The rest of the joined paragraph takes the list item's attributes (those of its
      // first character) and is damaged with it; the script once read them off the note reference, found nothing
      // to change and kept the rest's lines unindented.
      {"a list item ending in a note joined to the paragraph after it",
       {0x90, 0x10, 0x04, 0x21, 0x02, 0x20, 0x05, 0x2d, 0x03, 0x03, 0x03, 0x03, 0x03, 0x4d, 0x69, 0x6e, 0x67, 0x28,
        0x66, 0x6f, 0x72, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x34, 0x36, 0x0e, 0x03, 0x84, 0x00}},
      // 40 paragraphs, numbered footnotes, edits chained over deferred layouts: a range deleted early, deferred a
      // page past it and gone on with one page; a character typed on the last page, among the pages still waiting
      // (the run from the stop ends a page past it, before the change: no waiting page is left after the change);
      // a range deleted before the stop. That run rejoined a laid-out page and kept the pages up to the stop as
      // the rest of the text: the layout was complete without its last pages.
      // 9 paragraphs, footnotes numbered per section, a table: a note added on page 6 keeps pages 7 and 8; page 8
      // ends one section and starts the next below its top. The shift of the first section's numbers reached the
      // whole page: the next section's first note showed 2 where a fresh layout shows 1.
      {"footnotes per section, a note added before a page that starts a section below its top",
       {0x38, 0xc7, 0xde, 0xe7, 0xb4, 0xf5, 0x10, 0xb7, 0x21, 0xbc, 0x64, 0x33, 0x4d, 0xbc, 0x45, 0x8b, 0xe4, 0x2e,
        0x85, 0x13, 0x13, 0x63, 0xec},
       preview_test::DeferredEdits::chained},
      {"three edits chained over deferred layouts, the second on the last page",
       {0x01, 0x20, 0x00, 0x02, 0x02, 0x07, 0x00, 0x04, 0x07, 0x05, 0x06, 0x02, 0x00, 0x00, 0x02, 0x02, 0x05, 0x02,
        0x06, 0x00, 0x00, 0x00, 0x05, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x06, 0x02, 0x07, 0x04, 0x04,
        0x00, 0x07, 0x05, 0x04, 0x00, 0x02, 0xe2, 0x0a, 0x80, 0xd0, 0xbf, 0xb5, 0xd2, 0x69, 0x86},
       preview_test::DeferredEdits::chained},
  };
  for (const Script& s : scripts) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(preview_test::relayoutScriptMismatch(s.bytes.data(), s.bytes.size(), s.deferredEdits), "");
  }
}

// Notes added to documents whose footnotes start again on every page or in every section: scripts of three note
// insertions each (the rest of each script drawn at random from a fixed seed: the paragraphs' shapes and breaks, the
// places, the deferral of each relayout), every relayout checked against a fresh layout, the numbers the lines
// record for their notes included.
TEST(TextModelRelayout, NoteInsertionsWithRestartingNumbersMatchAFreshLayout) {
  std::mt19937 random(88);
  for (int round = 0; round < 160; round++) {
    std::vector<uint8_t> bytes;
    // Footnotes per page or per section, the other option bits at random.
    const uint8_t options = uint8_t((random() & 0xF3) | ((round % 2 ? 1 : 2) << 2));
    bytes.push_back(options);
    bytes.push_back(uint8_t(random()));
    for (uint32_t i = 0; i < 8 + bytes[1] % 33u; i++) bytes.push_back(uint8_t(random()));
    for (int e = 0; e < 3; e++) {
      bytes.push_back(uint8_t((random() & 0xF8) | 3));  // a note added, with its deferral and step
      bytes.push_back(uint8_t(random()));
      bytes.push_back(uint8_t(random()));
    }
    const std::string difference =
        preview_test::relayoutScriptMismatch(bytes.data(), bytes.size(), preview_test::DeferredEdits::chained);
    ASSERT_EQ(difference, "") << "round " << round;
  }
}
