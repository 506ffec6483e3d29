// The reference symbols of notes in the main text and in table cells show the numbers layout gives the notes, as
// the notes' own symbols do, where a stream numbers its notes per page; and the inline objects of a note's text
// (hyperlinks, cross-references) reach the PDF as those of the main text do, as do a running head's.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "layout/document/LWTextModelLayout.h"
#include "layout/layout/LWPlanDump.h"
#include "layout/render/LWTextRenderLine.h"
#include "layout/render/LWXRefMap.h"
#include "model/notes/LWNote.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWNoteSymbolAttributes.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWNoteIndexingType.h"
#include "model/values/LWSupersubType.h"
#include "platform/graphics/FontDatabase.h"
#include "platform/graphics/FontFile.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "plugins/preview/PreviewTestSupport.h"
#include "support/TestEnvironment.h"

using tavren_test::TempDir;

namespace {

// A note's reference in the main text as drawn on its page.
struct PlacedNote {
  const LWNote* note;
  uint32_t number;     // the engine's number, from 1
  std::string shown;   // the digits the line draws for it; "cell" for a note in a table band
};

// The notes of each page's main text in order, with the digits their lines draw (the main text holds no others).
std::vector<std::vector<PlacedNote>> placedNotes(const LWTextModelLayout& layout) {
  std::vector<std::vector<PlacedNote>> pages;
  for (const auto& page : layout.pages) {
    pages.emplace_back();
    for (const auto& band : page->flachtas())
      for (const auto& column : band->columns())
        for (const auto& line : column->mainFrameLines()) {
          if (line->getLineNotes().empty()) continue;
          auto* rendered = dynamic_cast<LWTextRenderLine*>(line.get());
          LWLineStrike* strike = rendered ? rendered->strike() : dynamic_cast<LWLineStrike*>(line.get());
          std::vector<std::string> digits;
          auto context = pf::GraphicsContext::recordingContext();
          if (strike) strike->draw(*context, {0, 0}, false);
          for (const pf::DrawingRecord& r : context->recorder()->records()) {
            if (r.kind != pf::DrawingKind::GlyphRun) continue;
            std::string text = r.text.utf8();
            std::string d;
            for (char c : text)
              if (c >= '0' && c <= '9') d += c;
            if (!d.empty()) digits.push_back(d);
          }
          size_t k = 0;
          for (const LWLineNoteEntry& e : line->getLineNotes()) {
            auto* note = dynamic_cast<LWTextModelNote*>(e.note.get());
            pages.back().push_back({note ? note->modelNote() : nullptr, e.noteIndex,
                                    strike ? (k < digits.size() ? digits[k] : "") : "cell"});
            k++;
          }
        }
  }
  return pages;
}

std::string words(int i) {
  std::string w;
  w += char('a' + i % 26);
  w += char('a' + (i / 26) % 26);
  return w;
}

// raisedReferences: the references' symbols are superscripts.
preview_test::Document footnotedDocument(int paragraphs, bool raisedReferences = false) {
  preview_test::Document d;
  for (int i = 0; i < paragraphs; i++) {
    std::u16string tag;
    for (char c : words(i)) tag += char16_t(c);
    d.addParagraph(u"Paragraph " + tag + u" walks along the river bank and over the hills where birds sing");
    d.addFootnote(u"Footnote " + tag + u" here.");
  }
  // A note style gives the stream its symbols (the style set has none); the stream restarts them on every page.
  auto character = LWCharacterStyle::styleWithCharacterStyleName("Note");
  auto paragraph = LWParagraphStyle::styleWithParagraphStyleName("Note text");
  auto style = LWNoteStyle::styleWithNoteStyleName("Notes", character.get(), paragraph.get());
  if (raisedReferences) {
    auto superscript = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
        {kCharacterSupersubKey, pf::Ref<pf::Object>(LWSupersubType::superscript())}});
    style->setAttributeAtIndex(LWNoteStyle::kReferenceSymbolAttributes,
                               pf::make<LWNoteSymbolAttributes>(superscript.get(), nullptr, nullptr).get());
  }
  for (LWStyle* s : std::initializer_list<LWStyle*>{character.get(), paragraph.get(), style.get()}) d.set->addStyle(s);
  d.footnotes->setAttribute(pf::Ref<pf::Object>(style), kNoteStyleKey);
  d.footnotes->setAttribute(pf::Ref<pf::Object>(LWNoteIndexingType::restartAtEveryPage()), kIndexingTypeOverride);
  return d;
}

// The placed notes of every page show their engine numbers in the main text (restarting on each page as the
// stream says when it does), and the PDF page shows each note's reference and its own symbol with that number.
void expectSymbolsFollowNumbers(LWTextModelLayout& layout, bool perPage, const std::string& name) {
  auto pages = placedNotes(layout);
  TempDir dir;
  const std::filesystem::path pdf = dir.path() / (name + ".pdf");
  ASSERT_TRUE(LWWriteTextModelPDF(layout, pdf, 0));
  uint32_t through = 0;
  for (size_t p = 0; p < pages.size(); p++) {
    const std::string text = tavren_test::commandOutput("pdftotext -raw -f " + std::to_string(p + 1) + " -l " + std::to_string(p + 1) + " " +
                                    tavren_test::shellQuoted(pdf) + " -");
    for (size_t k = 0; k < pages[p].size(); k++) {
      const PlacedNote& placed = pages[p][k];
      through++;
      EXPECT_EQ(placed.number, perPage ? k + 1 : through) << name << " page " << p;
      const std::string number = std::to_string(placed.number);
      // A note in a table cell (drawn by its band, its symbol after the cell's word).
      const bool cell = placed.shown == "cell";
      if (!cell) {
        EXPECT_EQ(placed.shown, number) << name << " page " << p;
      }
      ASSERT_TRUE(placed.note);
      std::string noteText = placed.note->text()->string().utf8();
      noteText = noteText.substr(0, noteText.find('\x03'));
      EXPECT_NE(text.find((cell ? "cell" : "sing") + number), std::string::npos) << name << " page " << p << "\n"
                                                                                 << text;
      // The note's own symbol, the room of the tab after it, its text.
      EXPECT_NE(text.find(number + " " + noteText), std::string::npos) << name << " page " << p << "\n" << text;
    }
  }
}

// The page each note's reference is placed on.
std::map<const LWNote*, size_t> notePages(const LWTextModelLayout& layout) {
  std::map<const LWNote*, size_t> at;
  auto pages = placedNotes(layout);
  for (size_t p = 0; p < pages.size(); p++)
    for (const PlacedNote& n : pages[p]) at[n.note] = p;
  return at;
}

TEST(NoteSymbols, MainTextSymbolsShowTheNumbersOfPerPageNotes) {
  preview_test::Document document = footnotedDocument(30);
  pf::Ref<LWTextModel> model = document.model();
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{300, 400});
  ASSERT_GT(layout->pages.size(), 4u);
  expectSymbolsFollowNumbers(*layout, true, "fresh");
  // One shaped index is kept per note of the text.
  EXPECT_EQ(layout->context->noteSymbolIndexCount(), 30u);

  // Words typed into the first paragraph push notes onto the next pages, where they take other numbers.
  pf::MutableAttributedString* text = model->text();
  uint32_t end = 0;
  while (text->characterAtIndex(end) != u'\r') end++;
  text->insertAttributedString(
      *pf::make<pf::AttributedString>(pf::String(u" and further through the meadows of the valley"),
                                      text->attributesAtIndex(10)),
      10);
  const std::map<const LWNote*, size_t> before = notePages(*layout);
  pf::Ref<LWTextModelLayout> after = LWRelayOutTextModel(*layout, LWTextModelDemage{0, int32_t(end + 47), 46, 0});
  uint32_t moved = 0;
  for (const auto& [note, page] : notePages(*after)) moved += before.at(note) != page;
  EXPECT_GT(moved, 0u);
  EXPECT_GT(after->linesReused, 0u);
  expectSymbolsFollowNumbers(*after, true, "relayout");
  pf::Ref<LWTextModelLayout> fresh = LWLayOutTextModel(model, pf::Size{300, 400});
  EXPECT_EQ(LWDumpPlan(after->pages), LWDumpPlan(fresh->pages));
  EXPECT_EQ(after->context->noteSymbolIndexCount(), 30u);
}

TEST(NoteSymbols, ReferenceSymbolsAreRaisedAboveTheirLine) {
  // The number after "sing" stands higher than the word's glyphs, and smaller.
  preview_test::Document document = footnotedDocument(1, true);
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(document.model(), pf::Size{300, 400});
  auto context = pf::GraphicsContext::recordingContext();
  LWLineStrike* withNote = nullptr;
  for (const auto& line : layout->pages[0]->flachtas().front()->columns().front()->mainFrameLines())
    if (!line->getLineNotes().empty()) {
      auto* rendered = dynamic_cast<LWTextRenderLine*>(line.get());
      withNote = rendered ? rendered->strike() : dynamic_cast<LWLineStrike*>(line.get());
    }
  ASSERT_TRUE(withNote);
  withNote->draw(*context, {0, 0}, false);
  float textY = 0, symbolY = 0, textSize = 0, symbolSize = 0;
  for (const pf::DrawingRecord& r : context->recorder()->records()) {
    if (r.kind != pf::DrawingKind::GlyphRun || r.positions.empty()) continue;
    const std::string text = r.text.utf8();
    if (text.find("sing") != std::string::npos) {
      textY = r.positions[0].y;
      textSize = r.fontSize;
    } else if (text == "1") {
      symbolY = r.positions[0].y;
      symbolSize = r.fontSize;
    }
  }
  ASSERT_GT(textSize, 0);
  ASSERT_GT(symbolSize, 0);
  EXPECT_LT(symbolSize, textSize);
  EXPECT_GT(symbolY, textY + 0.2f * textSize);
}

TEST(NoteSymbols, ANoteInsertedBeforeOthersRenumbersTheirSymbols) {
  // Numbered through the document: a note added at the start moves every later number on by one.
  preview_test::Document document = footnotedDocument(12);
  document.footnotes->setAttribute(pf::Ref<pf::Object>(LWNoteIndexingType::serial()), kIndexingTypeOverride);
  pf::Ref<LWTextModel> model = document.model();
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{300, 400});
  expectSymbolsFollowNumbers(*layout, false, "serial");
  pf::MutableAttributedString* text = model->text();
  auto content = pf::make<pf::AttributedString>(pf::String(u"Footnote zz here.\u0003"), text->attributesAtIndex(0));
  auto note = pf::make<LWNote>(*content, document.footnotes);
  auto withNote = text->attributesAtIndex(0)->mutableCopy();
  withNote->setObject(note, kInlineNoteKey);
  text->insertAttributedString(*pf::make<pf::AttributedString>(pf::String(u"sing "), text->attributesAtIndex(0)), 0);
  text->insertAttributedString(*pf::make<pf::AttributedString>(pf::String(u"\uF600"), withNote), 4);
  uint32_t end = 0;
  while (text->characterAtIndex(end) != u'\r') end++;
  pf::Ref<LWTextModelLayout> after = LWRelayOutTextModel(*layout, LWTextModelDemage{0, int32_t(end + 1), 6, 0});
  expectSymbolsFollowNumbers(*after, false, "inserted");
  EXPECT_EQ(after->context->noteSymbolIndexCount(), 13u);
}

// The numbers the main text's right-to-left lines draw for their notes, in the lines' order (from the right), each
// read from its digit glyphs left to right as they stand on the page.
std::vector<std::string> numbersDrawn(const LWTextModelLayout& layout) {
  std::vector<std::string> numbers;
  std::map<std::string, std::map<uint16_t, char>> digitsOfFont;
  for (const auto& page : layout.pages)
    for (const auto& band : page->flachtas())
      for (const auto& column : band->columns())
        for (const auto& line : column->mainFrameLines()) {
          if (line->getLineNotes().empty()) continue;
          auto* rendered = dynamic_cast<LWTextRenderLine*>(line.get());
          LWLineStrike* strike = rendered ? rendered->strike() : dynamic_cast<LWLineStrike*>(line.get());
          if (!strike) continue;
          auto context = pf::GraphicsContext::recordingContext();
          strike->draw(*context, {0, 0}, false);
          std::vector<std::pair<float, char>> digits;  // x and digit of every digit glyph of the line
          for (const pf::DrawingRecord& r : context->recorder()->records()) {
            if (r.kind != pf::DrawingKind::GlyphRun) continue;
            const std::string font = r.name.utf8();
            if (!digitsOfFont.count(font)) {
              pf::Ref<pf::FontFile> file = pf::FontDatabase::shared().fontWithPostscriptName(r.name);
              for (char d = '0'; file && d <= '9'; d++) digitsOfFont[font][uint16_t(file->charIndex(uint32_t(d)))] = d;
            }
            for (size_t g = 0; g < r.glyphs.size(); g++)
              if (auto it = digitsOfFont[font].find(r.glyphs[g]); it != digitsOfFont[font].end())
                digits.push_back({r.positions[g].x, it->second});
          }
          std::sort(digits.begin(), digits.end());
          // Digits closer than a word space make one number.
          std::vector<std::string> onLine;
          for (size_t i = 0; i < digits.size(); i++) {
            if (i == 0 || digits[i].first - digits[i - 1].first > 9) onLine.emplace_back();
            onLine.back() += digits[i].second;
          }
          numbers.insert(numbers.end(), onLine.rbegin(), onLine.rend());
        }
  return numbers;
}

TEST(NoteSymbols, TheDigitsOfANoteNumberStayInOrderInARightToLeftParagraph) {
  // Hebrew paragraphs, each ending in a word with a note numbered through the document: the numbers of two digits
  // read left to right, on the page and in the PDF's text, after a fresh layout and after a note inserted before
  // them renumbers their kept lines in place.
  preview_test::Document document;
  for (int i = 0; i < 12; i++) {
    document.addParagraph(u"\u05D4\u05E0\u05D4 \u05DE\u05E9\u05E4\u05D8 \u05E7\u05E6\u05E8 \u05E9\u05DC \u05D4\u05E2\u05E8\u05D4", true);
    document.addFootnote(u"\u05D4\u05E2\u05E8\u05D4");
  }
  auto character = LWCharacterStyle::styleWithCharacterStyleName("Note");
  auto paragraph = LWParagraphStyle::styleWithParagraphStyleName("Note text");
  auto style = LWNoteStyle::styleWithNoteStyleName("Notes", character.get(), paragraph.get());
  for (LWStyle* s : std::initializer_list<LWStyle*>{character.get(), paragraph.get(), style.get()}) document.set->addStyle(s);
  document.footnotes->setAttribute(pf::Ref<pf::Object>(style), kNoteStyleKey);
  document.footnotes->setAttribute(pf::Ref<pf::Object>(LWNoteIndexingType::serial()), kIndexingTypeOverride);
  pf::Ref<LWTextModel> model = document.model();
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{300, 400});
  auto expectInOrder = [](LWTextModelLayout& laid, int count, const char* when) {
    std::vector<std::string> expected;
    for (int n = 1; n <= count; n++) expected.push_back(std::to_string(n));
    EXPECT_EQ(numbersDrawn(laid), expected) << when;
    TempDir dir;
    const std::filesystem::path pdf = dir.path() / "notes.pdf";
    ASSERT_TRUE(LWWriteTextModelPDF(laid, pdf, 0));
    const std::string text = tavren_test::commandOutput("pdftotext -raw " + tavren_test::shellQuoted(pdf) + " -");
    for (int n = 10; n <= count; n++)
      EXPECT_NE(text.find(std::to_string(n)), std::string::npos) << when << " " << n << "\n" << text;
  };
  expectInOrder(*layout, 12, "fresh");
  pf::MutableAttributedString* text = model->text();
  auto content = pf::make<pf::AttributedString>(pf::String(u"\u05D0\u0003"), text->attributesAtIndex(0));
  auto note = pf::make<LWNote>(*content, document.footnotes);
  auto withNote = text->attributesAtIndex(0)->mutableCopy();
  withNote->setObject(note, kInlineNoteKey);
  text->insertAttributedString(*pf::make<pf::AttributedString>(pf::String(u"\uF600"), withNote), 2);
  uint32_t end = 0;
  while (text->characterAtIndex(end) != u'\r') end++;
  pf::Ref<LWTextModelLayout> after = LWRelayOutTextModel(*layout, LWTextModelDemage{0, int32_t(end), 1, 0});
  EXPECT_GT(after->linesReused, 0u);
  expectInOrder(*after, 13, "renumbered");
  expectInOrder(*LWLayOutTextModel(model, pf::Size{300, 400}), 13, "fresh after the insertion");
}

// Adds a table of one row whose middle cell reads "cell" and holds a note.
void addTableWithNote(preview_test::Document& d, const std::u16string& noteText) {
  d.text->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(u"\r"), d.attributes()));
  std::vector<pf::Ref<LWTableCell>> cells;
  for (int32_t c = 0; c < 3; c++) {
    auto contents = pf::make<pf::MutableAttributedString>();
    contents->appendAttributedString(
        *pf::make<pf::AttributedString>(pf::String(c == 1 ? u"cell" : u"side"), d.attributes()));
    if (c == 1) {
      auto noteContent = pf::make<pf::AttributedString>(pf::String((noteText + u"\u0003").c_str()), d.attributes());
      auto note = pf::make<LWNote>(*noteContent, d.footnotes);
      auto withNote = d.attributes()->mutableCopy();
      withNote->setObject(note, kInlineNoteKey);
      contents->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(u"\uF600"), withNote));
    }
    cells.push_back(pf::make<LWTableCell>(LWGridRectMake(c, 0, 1, 1), *contents, nullptr, 2.0f, nullptr, nullptr,
                                          nullptr, nullptr, nullptr, nullptr, nullptr));
  }
  LWTableGrid grid({80, 80, 80}, {18}, 0, false);
  auto table = pf::make<LWTable>(std::move(cells), grid, 0.0f, 0.0f, LWTable::getUniqueIdentification());
  auto withTable = d.attributes()->mutableCopy();
  withTable->setObject(table, kInlineTableKey);
  d.text->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(u"\uF400"), withTable));
}

TEST(NoteSymbols, NotesInTableCellsAreNumberedWithTheTextsNotes) {
  // Tables after the notes of the text, on the first page and on later ones: their cells' notes take the next
  // numbers of the stream (restarting on every page, or through the document), the notes after them go on from
  // there, and each cell note's text is placed on the table's page.
  for (bool perPage : {true, false}) {
    preview_test::Document document = footnotedDocument(2);
    addTableWithNote(document, u"Footnote ta here.");
    document.addParagraph(u"Paragraph after walks along the river bank where birds sing");
    document.addFootnote(u"Footnote af here.");
    for (int i = 0; i < 6; i++) {
      document.addParagraph(u"Paragraph more walks along the river bank and over the hills where birds sing");
      document.addFootnote(u"Footnote more " + std::u16string(1, char16_t(u'a' + i)) + u" here.");
    }
    addTableWithNote(document, u"Footnote tb here.");
    document.addParagraph(u"Paragraph last walks along the river bank where birds sing");
    document.addFootnote(u"Footnote last here.");
    if (!perPage)
      document.footnotes->setAttribute(pf::Ref<pf::Object>(LWNoteIndexingType::serial()), kIndexingTypeOverride);
    pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(document.model(), pf::Size{300, 400});
    ASSERT_GT(layout->pages.size(), 2u);
    expectSymbolsFollowNumbers(*layout, perPage, perPage ? "cells per page" : "cells serial");
    uint32_t cellNotes = 0;
    for (const auto& page : placedNotes(*layout))
      for (const PlacedNote& n : page) cellNotes += n.shown == "cell";
    EXPECT_EQ(cellNotes, 2u);
  }
}

TEST(NoteSymbols, HyperlinksAndReferencesInNotesReachThePDF) {
  // A footnote holding a hyperlink and a reference to a chapter some pages on: the link is a PDF link, the
  // reference shows its target's page (after the second pass) and is recorded against the target.
  preview_test::Document document = footnotedDocument(1);
  const pf::Ref<pf::Dictionary> plain = document.attributes();
  auto content = pf::make<pf::MutableAttributedString>();
  content->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(u"Read "), plain));
  auto shown = pf::make<pf::AttributedString>(pf::String(u"plover notes"), plain);
  auto link = pf::make<LWHyperlink>(shown.get(), pf::String(u"https://example.org/footnote"), true, 0);
  content->appendAttributedString(*link->modelString(plain.get()));
  content->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(u" and "), plain));
  content->appendAttributedString(*preview_test::Document::seePageReference("at-far", *plain));
  content->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(u".\u0003"), plain));
  auto note = pf::make<LWNote>(*content, document.footnotes);
  auto withNote = plain->mutableCopy();
  withNote->setObject(note, kInlineNoteKey);
  document.addParagraph(u"A paragraph whose note links out");
  document.text->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(u"\uF600"), withNote));
  for (int i = 0; i < 40; i++) document.addParagraph(u"Filler paragraph of words about stones and water.");
  document.addParagraph(u"");
  document.addAutotitle(u"Chapter Far", "at-far");
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(document.model(), pf::Size{300, 400});
  ASSERT_GT(layout->pages.size(), 2u);
  EXPECT_EQ(layout->passes, 2u);
  const LWXRefMap::Item* target = layout->xrefMap->xRefItemForKey(pf::String(u"at-far"));
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->references.size(), 1u);
  ASSERT_NE(layout->xrefMap->targetInfo(pf::String(u"at-far")), nullptr);
  const std::string targetPage = layout->xrefMap->targetInfo(pf::String(u"at-far"))->pageNumberString().utf8();
  EXPECT_NE(targetPage, "1");

  TempDir dir;
  const std::filesystem::path pdf = dir.path() / "notelinks.pdf";
  ASSERT_TRUE(LWWriteTextModelPDF(*layout, pdf, 0));
  int status = -1;
  tavren_test::commandOutput("qpdf --check " + tavren_test::shellQuoted(pdf), &status);
  EXPECT_EQ(status, 0);
  const std::string first = tavren_test::commandOutput("pdftotext -f 1 -l 1 " + tavren_test::shellQuoted(pdf) + " -");
  EXPECT_NE(first.find("see page " + targetPage), std::string::npos) << first;
  EXPECT_NE(first.find("plover notes"), std::string::npos) << first;
  // The first page's links: the hyperlink's address and the reference's jump to its target.
  const std::string content1 = tavren_test::commandOutput("qpdf --qdf --object-streams=disable --pages " + tavren_test::shellQuoted(pdf) + " 1 -- " +
                                      tavren_test::shellQuoted(pdf) + " -");
  EXPECT_NE(content1.find("https://example.org/footnote"), std::string::npos);
  size_t links = 0;
  const std::string kLink = "/Subtype /Link";
  for (size_t at = content1.find(kLink); at != std::string::npos; at = content1.find(kLink, at + 1)) links++;
  EXPECT_EQ(links, 2u) << content1.substr(0, 4000);
}

TEST(RunningHeadLinks, HyperlinksInHeadersAndFootersAreLinksOnEveryPage) {
  preview_test::Document document = footnotedDocument(12);
  pf::Ref<pf::MutableDictionary> plain = document.headAttributes();
  auto withLink = [&](const char16_t* before, const char16_t* shown, const char* url) {
    auto text = pf::make<pf::MutableAttributedString>();
    text->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(before), plain));
    auto display = pf::make<pf::AttributedString>(pf::String(shown), plain);
    auto link = pf::make<LWHyperlink>(display.get(), pf::String::fromUTF8(url), true, 0);
    text->appendAttributedString(*link->modelString(plain.get()));
    return pf::Ref<pf::Object>(text);
  };
  document.page->setOddAttributes(
      preview_test::Document::headerAndFooter(withLink(u"Head ", u"kestrel site", "https://example.org/head"),
                                              withLink(u"Foot ", u"merlin site", "https://example.org/foot"))
          .get());
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(document.model(), pf::Size{300, 400});
  ASSERT_GE(layout->pages.size(), 2u);
  TempDir dir;
  const std::filesystem::path pdf = dir.path() / "heads.pdf";
  ASSERT_TRUE(LWWriteTextModelPDF(*layout, pdf, 0));
  int status = -1;
  tavren_test::commandOutput("qpdf --check " + tavren_test::shellQuoted(pdf), &status);
  EXPECT_EQ(status, 0);
  for (size_t p = 1; p <= 2; p++) {
    const std::string page = std::to_string(p);
    const std::string text = tavren_test::commandOutput("pdftotext -f " + page + " -l " + page + " " + tavren_test::shellQuoted(pdf) + " -");
    EXPECT_NE(text.find("Head kestrel site"), std::string::npos) << text;
    EXPECT_NE(text.find("Foot merlin site"), std::string::npos) << text;
    const std::string content =
        tavren_test::commandOutput("qpdf --qdf --object-streams=disable --pages " + tavren_test::shellQuoted(pdf) + " " + page + " -- " + tavren_test::shellQuoted(pdf) + " -");
    EXPECT_NE(content.find("https://example.org/head"), std::string::npos) << page;
    EXPECT_NE(content.find("https://example.org/foot"), std::string::npos) << page;
  }
}

}  // namespace
