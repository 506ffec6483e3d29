// Lines set from shaped paragraphs draw the shaped glyphs: joined Arabic forms as HarfBuzz gives them, runs of mixed
// Hebrew and English in visual order, kashida glyphs in justified Arabic, the hyphen or maqaf at a hyphenated end,
// text carried for extraction; one-line strikes of glyph buffers and the glyphers drawn through them.
#include <hb.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "layout/document/LWTextModelLayout.h"
#include "layout/fonts/LWCharacterFontConcrete.h"
#include "layout/fonts/LWFont.h"
#include "layout/glyphs/LWBookmarkGlypher.h"
#include "layout/glyphs/LWSimpleGlyphers.h"
#include "layout/glyphs/LWStringGlyphGlypher.h"
#include "layout/linebreak/LWLineBreakMachine.h"
#include "layout/linesetting/GGSingleLineStrike.h"
#include "layout/layout/LWNoteState.h"
#include "layout/linesetting/LWLineSetter.h"
#include "layout/linesetting/LWStrikeGlyphMakers.h"
#include "layout/strikes/LWMarkerDrawing.h"
#include "layout/text/LWEffectiveCharacterAttributes.h"
#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "layout/text/LWParagraphGlyphGeneration.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWHyperlink.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"
#include "platform/graphics/FontFile.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PDFDocument.h"

namespace {

// Builds small attributed paragraphs, shapes them, sets them into lines and draws those into a
// recording context, whose records are compared with HarfBuzz, with the setter's own measures or
// with fixed numbers. The fixture holds the text under construction: a test appends pieces through
// add or addObject, shape reads that shared text, and LWSetParagraph turns the result into lines.
// Some tests leave this path and drive a glypher, the note resolver or the shaper directly.
// Expected glyph ids and widths are taken from the named fonts at run time, so those fonts have to
// be installed where the tests run.
class ShapedLines : public ::testing::Test {
 protected:
  // The character database, the line break table and the concrete font class are set up before the
  // first style is made. A fresh text per test keeps offsets counting from 0.
  void SetUp() override {
    LWUDB_Initialize();
    InitLineBreakTable();
    LWCharacterFontConcrete::registerConcreteSubclass();
    style = LWCharacterStyle::styleWithMainFontFamily("DejaVu Sans", "Book", 12, nullptr);
    style->setAttribute(LWBool::boolWithValue(true), LWCharacterStyle::kLigatures, 0);
    text = pf::make<pf::MutableAttributedString>();
  }
  // Undoes the registration made in SetUp, so that the concrete font class does not stay
  // registered after the test.
  void TearDown() override { LWCharacterFont::clearConcreteSubclass(); }

  // Returns a new dictionary on each call, so a caller can put further keys into it without
  // changing the attributes of other pieces; the style object itself is shared.
  pf::Ref<pf::MutableDictionary> plain() {
    auto d = pf::make<pf::MutableDictionary>();
    d->setObject(pf::Ref<pf::Object>(style), kCharacterStyleKey);
    return d;
  }
  // The font and size keys sit beside the character style from plain() and override it for this
  // piece, so the pieces of one line can differ in font while sharing a style.
  pf::Ref<pf::MutableDictionary> inFont(const char* family, const char* face, float size) {
    auto d = plain();
    d->setObject(LWCharacterFont::characterFontWithFamily(family, face), kCharacterMainFontKey);
    d->setObject(pf::box(size), kCharacterMainSizeKey);
    return d;
  }
  // The attributes are copied before they go into the text, so changing the passed dictionary
  // afterwards does not alter the piece. The range is taken before appending, because its start is
  // the old length: adding "b" to a text of 4 gives {4, 1}.
  pf::Range add(const char16_t* string, const pf::Ref<pf::MutableDictionary>& attributes) {
    pf::Range r{text->length(), pf::String(string).length()};
    pf::Ref<pf::Object> frozen = attributes->copy();
    auto piece = pf::make<pf::AttributedString>(pf::String(string),
                                                pf::Ref<pf::Dictionary>(static_cast<pf::Dictionary*>(frozen.get())));
    text->appendAttributedString(*piece);
    return r;
  }
  // Shapes the paragraph at offset 0 of the shared text, so the pieces have to be added first. The
  // tests pass 1 together with settings.rtl = true and 0 with the default; the direction here and
  // the one in the settings are given separately and have to agree.
  LWParagraphGlyphs shape(int32_t direction) {
    auto attributes = pf::make<pf::MutableDictionary>();
    attributes->setObject(pf::Ref<pf::Object>(LWParagraphStyle::styleWithParagraphStyleName("Body")),
                          kParagraphStyleKey);
    attributes->setObject(pf::Ref<pf::Object>(LWParagraphDirection::paragraphDirectionWithValue(direction)),
                          kParagraphDirectionKey);
    auto effective = pf::make<LWEffectiveParagraphAttributes>(attributes.get());
    return LWShapeParagraph(*text, 0, *effective);
  }

  // One object covers count copies of the character under a single attribute dictionary. That is
  // how a segment spans several characters of the model: the citation below takes 6 and the
  // autotitle 9, whatever the length of the text they show.
  pf::Range addObject(char16_t character, const pf::String& key, pf::Ref<pf::Object> object, uint32_t count) {
    auto attributes = plain();
    attributes->setObject(object, key);
    std::u16string s(count, character);
    return add(s.c_str(), attributes);
  }
  // Each call makes a stream of its own, so two notes from here never share one, even though the
  // streams have the same name and identifier.
  pf::Ref<LWNote> footnote() {
    auto noteStyle = LWNoteStyle::styleWithNoteStyleName(
        "Notes", LWCharacterStyle::styleWithCharacterStyleName("Note").get(),
        LWParagraphStyle::styleWithParagraphStyleName("Note text").get());
    auto noteAttributes = pf::make<pf::MutableDictionary>();
    noteAttributes->setObject(pf::Ref<pf::Object>(noteStyle), kNoteStyleKey);
    auto stream = pf::make<LWNoteStream>("Footnotes", "NS-foot", noteAttributes.get(), "", 1);
    return pf::make<LWNote>(*pf::make<pf::AttributedString>(pf::String(u"note\u0003")), stream);
  }

  pf::Ref<LWCharacterStyle> style;
  pf::Ref<pf::MutableAttributedString> text;
};

// Every word of a shaped line is drawn by a glyph-run strike exactly as wide as the advances the setter gave it.
void expectStrikesMatchWords(const std::vector<LWSetLine>& lines) {
  // Word locations count from the start of their line, and each must equal the characters covered
  // so far, which rules out gaps and overlaps. Words of 4 and 1 characters must stand at 0 and 4
  // in a line of length 5. A failed ASSERT leaves only this helper, and the calling test goes on.
  for (const LWSetLine& line : lines) {
    uint32_t covered = 0;
    for (const LWLineWord& w : line.strike->words()) {
      ASSERT_TRUE(w.strike) << "line at " << line.start;
      EXPECT_NEAR(w.strike->bounds().size.width, w.width(), 0.01) << "line at " << line.start;
      EXPECT_EQ(w.location, covered);
      covered += w.length();
    }
    EXPECT_EQ(covered, line.length);
  }
}

// The pointers lead into the recorder's own records, so they are good only while the context lives
// and nothing more is drawn into it.
std::vector<const pf::DrawingRecord*> glyphRuns(const pf::GraphicsContext& context) {
  std::vector<const pf::DrawingRecord*> runs;
  for (const pf::DrawingRecord& r : context.recorder()->records())
    if (r.kind == pf::DrawingKind::GlyphRun) runs.push_back(&r);
  return runs;
}

// HarfBuzz's glyphs for a text in a font, in visual order (left to right), with the features our shaper leaves off
// switched off.
std::vector<uint16_t> harfBuzzVisual(const std::string& path, const std::u32string& run, bool rtl) {
  hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* font = hb_font_create(face);
  hb_buffer_t* b = hb_buffer_create();
  // The whole run is both the text and the item to shape, so no context outside it influences the
  // joining at its ends.
  hb_buffer_add_utf32(b, reinterpret_cast<const uint32_t*>(run.data()), int(run.size()), 0, int(run.size()));
  // The guess supplies the script from the characters. Direction and language are then set
  // explicitly, since a guessed language would come from the locale of the process and could
  // change the glyphs from one machine to another.
  hb_buffer_guess_segment_properties(b);
  hb_buffer_set_direction(b, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_language(b, hb_language_from_string("und", -1));
  std::vector<hb_feature_t> features;
  // A leading minus parses to the value 0 over the whole buffer, which turns the feature off; the
  // length -1 means the tag ends at its null character.
  for (const char* tag : {"-rclt", "-dist", "-abvm", "-blwm", "-stch", "-mset", "-locl"}) {
    hb_feature_t f;
    hb_feature_from_string(tag, -1, &f);
    features.push_back(f);
  }
  // The null-ended list allows the OpenType shaper alone, so HarfBuzz cannot fall back on another
  // one and give different glyphs.
  const char* shapers[] = {"ot", nullptr};
  hb_shape_full(font, b, features.data(), unsigned(features.size()), shapers);
  unsigned n = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(b, &n);
  std::vector<uint16_t> glyphs;
  // After shaping, codepoint holds a glyph id and no longer a character, and a right-to-left
  // buffer already runs from left to right. The infos belong to the buffer, so the ids are copied
  // out before it is destroyed.
  for (unsigned k = 0; k < n; ++k) glyphs.push_back(uint16_t(info[k].codepoint));
  hb_buffer_destroy(b);
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return glyphs;
}

// The glyphs of a recorded run from left to right (marks after their base).
std::vector<uint16_t> visualGlyphs(const pf::DrawingRecord& r) {
  // Sorts indices instead of glyphs, because the comparison needs the positions, which are kept in
  // a separate array under the same index.
  std::vector<size_t> order(r.glyphs.size());
  for (size_t i = 0; i < order.size(); i++) order[i] = i;
  // Positions less than a thousandth apart count as equal, and the stable sort then leaves them in
  // recorded order. A base and its mark at x 8 and 8.0005 keep their order instead of being
  // swapped by rounding.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return r.positions[a].x < r.positions[b].x - 0.001f; });
  std::vector<uint16_t> glyphs;
  for (size_t i : order) glyphs.push_back(r.glyphs[i]);
  return glyphs;
}

// Glyphs whose glypher is of another class are passed over. The result is null if no glyph has a
// font, and it is a borrowed pointer, so the paragraph has to outlive its use.
LWFont* fontOfFirstGlyph(const LWParagraphGlyphs& p) {
  for (uint32_t k = 0; k < p.glyphs->count; k++)
    if (auto* font = dynamic_cast<LWFont*>(p.glyphs->glyphs[k].fGlyphGlypher)) return font;
  return nullptr;
}

// A single font and direction make the whole line one run, so one record can be held against one
// HarfBuzz call on the same font file. The text is written twice, as UTF-32 for HarfBuzz and as
// UTF-16 for the paragraph, and the two must stay the same.
TEST_F(ShapedLines, ArabicWordDrawsTheJoinedGlyphsHarfBuzzGivesInVisualOrder) {
  const std::u32string word = U"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645";
  add(u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645", inFont("Amiri", "Regular", 16));
  LWParagraphGlyphs p = shape(1);
  LWFont* amiri = fontOfFirstGlyph(p);
  ASSERT_TRUE(amiri && amiri->getCGFont());
  LWParagraphSettings settings;
  settings.frameWidth = 400;
  settings.rtl = true;
  std::vector<LWSetLine> lines = LWSetParagraph(p, settings);
  ASSERT_EQ(lines.size(), 1u);
  expectStrikesMatchWords(lines);
  auto context = pf::GraphicsContext::recordingContext();
  lines[0].strike->draw(*context, {0, 0}, false);
  std::vector<const pf::DrawingRecord*> runs = glyphRuns(*context);
  ASSERT_EQ(runs.size(), 1u);
  const pf::DrawingRecord& run = *runs[0];
  EXPECT_EQ(run.name, amiri->getCGFont()->postscriptName());
  // The font file is taken from the font that shaping really used, so the glyph ids on both sides
  // index the same glyph table.
  const std::vector<uint16_t> theirs = harfBuzzVisual(amiri->getCGFont()->path(), word, true);
  EXPECT_EQ(visualGlyphs(run), theirs);
  // Joined forms, not the nominal glyphs of the letters.
  EXPECT_NE(run.glyphs.back(), amiri->getGlyphID(word.front()));
  // The text goes with the glyphs in logical order, the right-to-left run as one cluster over its glyphs.
  EXPECT_EQ(run.text, pf::String(u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645"));
  EXPECT_TRUE(run.backward);
  // The cluster pairs a text length with a glyph count. Here all 13 characters, two words and a
  // space, belong to the run's full set of glyphs, with no finer mapping inside it.
  EXPECT_EQ(run.clusters, (std::vector<pf::TextCluster>{{run.text.length(), uint32_t(run.glyphs.size())}}));
  // Right to left, the glyphs in visual order: the first letter's glyph comes last and stands rightmost, at the
  // line's end edge.
  float rightmost = 0;
  for (const pf::Point& q : run.positions) rightmost = std::max(rightmost, q.x);
  EXPECT_FLOAT_EQ(run.positions.back().x, rightmost);
}

// Returns what the command writes to standard output and drops its error output. The command goes
// through the shell, so the caller has to quote paths. The status is the exit code, or -1 if the
// pipe could not be opened or the command did not exit normally; a program the shell cannot find
// gives 127.
std::string runCommand(const std::string& command, int* status) {
  std::string output;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) {
    *status = -1;
    return output;
  }
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  // The loop above has read to the end of the output by now; closing the pipe earlier could cut
  // off a command that is still writing.
  const int raw = pclose(pipe);
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return output;
}

// In a PDF, the text of shaped lines extracts as written: joined Arabic, a ligature, Hebrew with points removed by
// nothing but the reader.
TEST_F(ShapedLines, PDFTextOfShapedLinesExtracts) {
  // A left-to-right paragraph with pieces in three scripts and three fonts, so extraction has to
  // cope with changes of font and direction within one line.
  add(u"Office ", plain());
  add(u"\u0645\u0631\u062D\u0628\u0627", inFont("Amiri", "Regular", 16));
  add(u" and ", plain());
  add(u"\u05E9\u05DC\u05D5\u05DD", inFont("Ezra SIL", "Regular", 14));
  LWParagraphGlyphs p = shape(0);
  LWParagraphSettings settings;
  settings.frameWidth = 400;
  std::vector<LWSetLine> lines = LWSetParagraph(p, settings);
  ASSERT_EQ(lines.size(), 1u);
  // The process id in the name keeps test processes that run side by side from writing to the same
  // file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("shaped-lines-" + std::to_string(getpid()) + ".pdf");
  {
    // The document and its page live only in this block, and the file is closed before the
    // extractor opens it.
    auto document = pf::make<pf::PDFDocument>(path);
    pf::Ref<pf::GraphicsContext> page = document->beginPage(pf::Rect(0, 0, 500, 100));
    ASSERT_TRUE(page);
    // Lines have y growing upward: flip once, as the render tree's export does.
    page->translate(0, 100);
    // With the translation before it, this maps a line's y to 100 - y, so the baseline drawn at 30
    // comes out at 70 and stays within the page's height of 100.
    page->scale(1, -1);
    lines[0].strike->draw(*page, {20, 30}, false);
    document->endPage();
    ASSERT_TRUE(document->close());
  }
  int status = 0;
  const std::string text = runCommand("pdftotext -enc UTF-8 '" + path.string() + "' -", &status);
  // The file goes before the status is checked, because a failed ASSERT returns at once and would
  // leave it behind.
  std::filesystem::remove(path);
  ASSERT_EQ(status, 0);
  // Each piece is looked for separately, so the spacing and order between the pieces are left
  // open. The extracted text is printed on failure.
  EXPECT_NE(text.find("Office"), std::string::npos) << text;
  EXPECT_NE(text.find(pf::String(u"\u0645\u0631\u062D\u0628\u0627").utf8()), std::string::npos) << text;
  EXPECT_NE(text.find(pf::String(u"\u05E9\u05DC\u05D5\u05DD").utf8()), std::string::npos) << text;
}

TEST_F(ShapedLines, MixedHebrewEnglishLineDrawsItsRunsInVisualOrder) {
  // Four letters and a space make five bases, and three points are added to them; the glyph count
  // at the end of the test must exceed 5, so the points have to show up as glyphs.
  add(u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD ", inFont("Ezra SIL", "Regular", 14));
  add(u"hello world", plain());
  add(u" \u05E2\u05D5\u05B9\u05DC\u05B8\u05DD", inFont("Ezra SIL", "Regular", 14));
  LWParagraphGlyphs p = shape(1);
  LWParagraphSettings settings;
  settings.frameWidth = 400;
  settings.rtl = true;
  std::vector<LWSetLine> lines = LWSetParagraph(p, settings);
  ASSERT_EQ(lines.size(), 1u);
  expectStrikesMatchWords(lines);
  auto context = pf::GraphicsContext::recordingContext();
  lines[0].strike->draw(*context, {0, 0}, false);
  std::vector<const pf::DrawingRecord*> runs = glyphRuns(*context);
  ASSERT_EQ(runs.size(), 3u);
  // Drawn in logical order; placed right to left: the second Hebrew word leftmost, the first rightmost.
  auto left = [](const pf::DrawingRecord* r) {
    // Takes the smallest x instead of the first position, so the result does not depend on the
    // order in which a run lists its glyphs.
    float x = 1e9f;
    for (const pf::Point& q : r->positions) x = std::min(x, q.x);
    return x;
  };
  EXPECT_TRUE(runs[0]->text.hasPrefix(u"\u05E9"));
  // The spaces on both sides were added with the Hebrew pieces, so the English run is exactly
  // these eleven characters.
  EXPECT_EQ(runs[1]->text, pf::String(u"hello world"));
  EXPECT_TRUE(runs[2]->text.hasSuffix(u"\u05DD"));
  EXPECT_LT(left(runs[2]), left(runs[1]));
  EXPECT_LT(left(runs[1]), left(runs[0]));
  // The English run reads left to right; its clusters map its text one to one.
  EXPECT_LT(runs[1]->positions[0].x, runs[1]->positions[1].x);
  EXPECT_EQ(runs[1]->clusters.size(), 11u);
  // Hebrew points stay on their letters: a run of Ezra SIL with marks has more glyphs than bases.
  EXPECT_GT(runs[0]->glyphs.size(), 5u);
}

// Asking for the edges of a whole line at once must give the same numbers as asking for each caret
// by itself. The mixed directions, the zero-width marks and the justified spacing are the places
// where two ways of adding up widths could drift apart.
TEST_F(ShapedLines, EdgePositionsOfEveryCharacterAgreeWithTheCarets) {
  // A right-to-left paragraph with an English run, pointed Hebrew (zero-width marks) and a justified first line.
  add(u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD abc ", inFont("Ezra SIL", "Regular", 14));
  add(u"hello world and more words ", plain());
  add(u"\u05E2\u05D5\u05B9\u05DC\u05B8\u05DD \u05D0\u05D1\u05D2 \u05D3\u05D4\u05D5", inFont("Ezra SIL", "Regular", 14));
  LWParagraphGlyphs p = shape(1);
  LWParagraphSettings settings;
  // Narrow enough to break the text into several lines, so lines whose location is not 0 are
  // checked too.
  settings.frameWidth = 160;
  settings.rtl = true;
  settings.alignment = LWLineAlignJustified;
  std::vector<LWSetLine> lines = LWSetParagraph(p, settings);
  ASSERT_GT(lines.size(), 1u);
  for (const LWSetLine& set : lines) {
    LWLineStrike& line = *set.strike;
    // The line is laid out before its positions are read, so both queries look at the same
    // finished placement.
    line.layout();
    const std::vector<LWLineStrike::CharacterEdgeX> x = line.characterEdgePositions();
    ASSERT_EQ(x.size(), line.length());
    for (uint32_t i = 0; i < line.length(); i++) {
      const uint32_t at = line.location() + i;
      // The array is indexed from the line's start, the caret query by paragraph offset. For a
      // line at 20, entry 3 is compared with {23, true} here and with {24, false} below.
      EXPECT_EQ(x[i].leading, line.getCharacterEdgePosition({at, true}).x) << at;
      // The trailing edge is the caret at the next offset taken with the character before it.
      // Where the direction changes, {24, false} and {24, true} can lie at different places, so
      // the flag cannot be left out.
      EXPECT_EQ(x[i].trailing, line.getCharacterEdgePosition({at + 1, false}).x) << at;
    }
  }
}

TEST_F(ShapedLines, JustifiedArabicStretchesJoinsWithTatweelGlyphs) {
  // Six copies are more than a frame of 170 can hold, so the paragraph wraps and lines[0] is not
  // its last line.
  for (int i = 0; i < 6; i++)
    add(u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 ", inFont("Amiri", "Regular", 16));
  LWParagraphGlyphs p = shape(1);
  LWFont* amiri = fontOfFirstGlyph(p);
  ASSERT_TRUE(amiri);
  // The drawn tatweel, as HarfBuzz shapes it alone (the font substitutes its nominal one, which has no advance).
  const std::vector<uint16_t> shapedTatweel = harfBuzzVisual(amiri->getCGFont()->path(), U"\u0640", true);
  ASSERT_EQ(shapedTatweel.size(), 1u);
  const uint16_t tatweel = shapedTatweel[0];
  LWParagraphSettings settings;
  settings.frameWidth = 170;
  settings.rtl = true;
  settings.alignment = LWLineAlignJustified;
  std::vector<LWSetLine> lines = LWSetParagraph(p, settings);
  ASSERT_GT(lines.size(), 1u);
  expectStrikesMatchWords(lines);
  // With no kashida the count of tatweel glyphs below would hold trivially, so the line must have
  // at least one.
  ASSERT_GT(lines[0].kashidas, 0u);
  auto context = pf::GraphicsContext::recordingContext();
  lines[0].strike->draw(*context, {0, 0}, false);
  uint32_t tatweels = 0;
  float right = 0;
  for (const pf::DrawingRecord* r : glyphRuns(*context)) {
    // The glyphs are counted over all runs of the line, since a kashida may stand in any of them.
    tatweels += uint32_t(std::count(r->glyphs.begin(), r->glyphs.end(), tatweel));
    for (const pf::Point& q : r->positions) right = std::max(right, q.x);
  }
  // At least one glyph is needed for each kashida; a longer stretch may be filled with several, so
  // more is accepted.
  EXPECT_GE(tatweels, lines[0].kashidas);
  // The stretched line still fills the frame: its text reaches the frame's width.
  EXPECT_NEAR(lines[0].textWidth, 170, 0.01);
  // The positions are glyph origins, not right edges, so this only shows that no glyph starts
  // beyond the frame; the width of the text is checked separately above.
  EXPECT_LE(right, 170);
}

TEST_F(ShapedLines, HyphenatedLineEndsInTheHyphenOrTheMaqaf) {
  // The expected character also selects the direction: '-' means a left-to-right paragraph,
  // anything else a right-to-left one. A new case with another left-to-right hyphen would need a
  // field of its own.
  struct Case {
    const char16_t* text;
    const char* family;
    const char* face;
    char32_t shown;
  } cases[] = {
      {u"aaaa extra\u00ADordinarily", "DejaVu Sans", "Book", U'-'},
      {u"\u05D0\u05D1\u05D2 \u05E9\u05DC\u05D5\u05DD\u00AD\u05E2\u05D5\u05DC\u05DD\u05D9\u05DD", "Ezra SIL", "Regular",
       0x05BE},
  };
  for (const Case& c : cases) {
    // The fixture's text lasts for the whole test, so each case starts a new one; otherwise the
    // second word would be appended to the first.
    text = pf::make<pf::MutableAttributedString>();
    add(c.text, inFont(c.family, c.face, 12));
    LWParagraphGlyphs p = shape(c.shown == U'-' ? 0 : 1);
    LWFont* font = fontOfFirstGlyph(p);
    ASSERT_TRUE(font);
    LWParagraphSettings settings;
    // Room for the text up to the soft hyphen and the hyphen, not for the rest of the word.
    float upToHyphen = 0;
    // Adds up the advances before the soft hyphen, ten characters in the first case ("aaaa
    // extra"). The loop has no other end, so each case's text must contain a soft hyphen.
    uint32_t i = 0;
    for (; p.text[i] != 0x00AD; i++) upToHyphen += p.advances[i];
    // The wider of the two hyphens is allowed for, so the same sum serves both scripts, and the 4
    // absorbs rounding. More slack could let further letters fit and take away the break.
    settings.frameWidth = upToHyphen + std::max(p.hyphenAdvance, p.hebrewHyphenAdvance) + 4;
    settings.rtl = c.shown != U'-';
    std::vector<LWSetLine> lines = LWSetParagraph(p, settings);
    ASSERT_GE(lines.size(), 2u) << font->getCGFont()->postscriptName().utf8();
    ASSERT_TRUE(lines[0].hyphenated);
    expectStrikesMatchWords(lines);
    // Words are kept in logical order, so the last one holds the line's end in right-to-left text
    // as well, where it stands leftmost.
    const LWLineWord last = lines[0].strike->words().back();
    ASSERT_TRUE(last.strike);
    const LWGlyphStrike& end = last.strike->glyphStrikes().back();
    EXPECT_EQ(end.glyph, font->getGlyphID(c.shown));
    // The added hyphen stands for no character of the model. If it counted one, the characters of
    // the words would add up to more than the line's length.
    EXPECT_EQ(end.count, 0u);
    const pf::String& shown = last.strike->text();
    EXPECT_EQ(char32_t(shown[shown.length() - 1]), c.shown);
  }
}

// Tabs and forced breaks are layout glyphs: they take their room and draw nothing of their own.
TEST_F(ShapedLines, TabsTakeTheirRoomAndDrawNoLayoutGlyph) {
  // The forced break ends the first line, so two lines come out although the frame has room for
  // all of the text.
  add(u"a\tb\u2028c", plain());
  LWParagraphGlyphs p = shape(0);
  LWParagraphSettings settings;
  settings.frameWidth = 300;
  std::vector<LWSetLine> lines = LWSetParagraph(p, settings);
  ASSERT_EQ(lines.size(), 2u);
  expectStrikesMatchWords(lines);
  auto context = pf::GraphicsContext::recordingContext();
  lines[0].strike->draw(*context, {0, 0}, false);
  std::vector<const pf::DrawingRecord*> runs = glyphRuns(*context);
  ASSERT_EQ(runs.size(), 1u);
  for (uint16_t g : runs[0]->glyphs) EXPECT_LT(g, 0xFFE3);
  // "b" stands at the default stop.
  ASSERT_EQ(runs[0]->glyphs.size(), 4u);
  // The glyphs are "a", the tab, "b" and the break, so index 2 is "b". The tab takes up whatever
  // "a" leaves free before the stop at 36.
  EXPECT_NEAR(runs[0]->positions[2].x, 36, 0.01);
}

// The widths of note symbols in one look are what shaping the symbol alone gives, with its glyphs: digit strings
// from the digits' pairs (kerning between them included), any other symbol shaped once and kept. Another look has
// widths of its own.
TEST_F(ShapedLines, SymbolWidthsAreThoseOfTheShapedSymbols) {
  // Builds new attributes on each call, so two calls with the same size give separate objects with
  // equal contents.
  auto effectiveIn = [&](float size) {
    pf::Ref<pf::Object> frozen = inFont("Amiri", "Regular", size)->copy();
    return pf::make<LWEffectiveCharacterAttributes>(static_cast<pf::Dictionary*>(frozen.get()), 1.0f);
  };
  auto effective = effectiveIn(16);
  LWSymbolWidths* widths = LWSymbolWidths::forLook(*effective, 0);
  ASSERT_TRUE(widths);
  // The widths are found by the contents of the look, not by the object: equal attributes lead to
  // the same table, while another size or another second argument leads to a different one.
  EXPECT_EQ(LWSymbolWidths::forLook(*effectiveIn(16), 0), widths);
  EXPECT_NE(LWSymbolWidths::forLook(*effectiveIn(20), 0), widths);
  EXPECT_NE(LWSymbolWidths::forLook(*effective, 3), widths);
  const std::u16string symbols[] = {u"7", u"11", u"12", u"109", u"iv", u"xviii", u"(3)", u"[12]", u"\u2020\u2020",
                                    u"\u0663\u0664"};
  // Counts the symbols that are not made up of the digits 0 to 9 alone, since those are the ones
  // expected to be kept one by one.
  size_t others = 0;
  for (const std::u16string& symbol : symbols) {
    SCOPED_TRACE(std::string(symbol.begin(), symbol.end()));
    const pf::String string(symbol.c_str());
    auto shaped = pf::make<LWStringGlyphGlypher>(*effective, string, 0, false, false);
    const LWSymbolWidths::Measure m = widths->measure(string);
    EXPECT_FLOAT_EQ(m.width, shaped->getGlyphWidth(GGGIDSingleGlyph));
    EXPECT_EQ(m.glyphs, shaped->glyphs()->count);
    // Measured again from what was kept.
    EXPECT_EQ(widths->measure(string), m);
    // Only ASCII digits pass the test, so the Arabic-Indic pair at the end of the list counts
    // among the others.
    others += !std::all_of(symbol.begin(), symbol.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
  }
  // Four of the ten symbols are plain digit strings, which leaves six kept. Each symbol was
  // measured twice, so the count also shows that a repeated measure adds no entry.
  EXPECT_EQ(widths->keptCount(), others);
}

TEST_F(ShapedLines, SingleLineStrikeOfAStringGlypherDrawsAtItsBaseline) {
  auto attributes = inFont("Amiri", "Regular", 16);
  pf::Ref<pf::Object> frozen = attributes->copy();
  auto effective = pf::make<LWEffectiveCharacterAttributes>(static_cast<pf::Dictionary*>(frozen.get()), 1.0f);
  // Arabic and Latin letters together split the line into more than one word, which exercises
  // placement inside the strike as well.
  const pf::String string(u"\u0645\u0631\u062D\u0628\u0627 abc");
  auto glypher = pf::make<LWStringGlyphGlypher>(*effective, string, 3, true, false);
  LWLineStrike* line = glypher->strike();
  ASSERT_TRUE(line);
  EXPECT_EQ(line->length(), string.length());
  EXPECT_NEAR(line->width(), glypher->getGlyphWidth(GGGIDSingleGlyph), 0.01);
  ASSERT_GE(line->words().size(), 2u);
  // The same line every time.
  EXPECT_EQ(glypher->strike(), line);

  auto context = pf::GraphicsContext::recordingContext();
  LWDrawingOptions options;
  options.onScreen = true;
  // The line is drawn at x 10 with its baseline at y 50. The recorded positions below are compared
  // with these values directly, so they include the place of drawing.
  glypher->drawGlyphs(nullptr, 0, {10, 50}, *context, false, 16, options);
  const auto& records = context->recorder()->records();
  ASSERT_FALSE(records.empty());
  // The frame first, in translucent blue, from the baseline minus the descent.
  EXPECT_EQ(records[0].kind, pf::DrawingKind::Fill);
  EXPECT_EQ(records[0].color, (pf::RGBAComponents{0, 0, 1, 0.2f}));
  std::vector<const pf::DrawingRecord*> runs = glyphRuns(*context);
  // One glyph run per word: nothing is merged or left out when the line is drawn through the
  // glypher.
  ASSERT_EQ(runs.size(), line->words().size());
  for (const pf::DrawingRecord* r : runs) {
    for (size_t i = 0; i < r->glyphs.size(); i++) EXPECT_GE(r->positions[i].x, 10 - 0.01);
    EXPECT_FALSE(r->text.isNull());
  }
  EXPECT_NEAR(runs[0]->positions[0].y, 50, 0.5);
  // Not in print: no frame.
  auto printed = pf::GraphicsContext::recordingContext();
  // The same glypher and place with only the screen flag changed, drawn into a fresh context so
  // that its first record can be inspected.
  options.onScreen = false;
  glypher->drawGlyphs(nullptr, 0, {10, 50}, *printed, false, 16, options);
  EXPECT_EQ(printed->recorder()->records()[0].kind, pf::DrawingKind::GlyphRun);
}

TEST_F(ShapedLines, NoteReferenceDrawsItsSymbolInTheLine) {
  pf::Ref<LWNote> note = footnote();
  add(u"text", plain());
  auto withNote = plain();
  withNote->setObject(pf::Ref<pf::Object>(note), kInlineNoteKey);
  // A single placeholder character carries the note in its attributes; the placeholder itself must
  // not appear in the drawn text.
  add(u"\uF600", withNote);
  LWParagraphGlyphs p = shape(0);
  LWParagraphSettings settings;
  settings.frameWidth = 300;
  std::vector<LWSetLine> lines = LWSetParagraph(p, settings);
  ASSERT_EQ(lines.size(), 1u);
  expectStrikesMatchWords(lines);
  auto context = pf::GraphicsContext::recordingContext();
  lines[0].strike->draw(*context, {0, 0}, false);
  std::vector<const pf::DrawingRecord*> runs = glyphRuns(*context);
  // The symbol comes as a run of its own after the text, and its recorded text is the number
  // shown, "1", not the placeholder character.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0]->text, pf::String(u"text"));
  EXPECT_EQ(runs[1]->text, pf::String(u"1"));
  EXPECT_GE(runs[1]->positions[0].x, runs[0]->positions.back().x);
}

// With a container factory each inline segment of a line stands as one container glyph that draws the segment's
// shown text; without one the shown glyphs are runs of the line. Either way the shown text is what PDF text reads.
TEST_F(ShapedLines, InlineSegmentsBecomeContainersThatDrawTheirShownText) {
  pf::Ref<pf::Object> frozen = plain()->copy();
  auto shownCitation = pf::make<pf::AttributedString>(
      pf::String(u"[1]"), pf::Ref<pf::Dictionary>(static_cast<pf::Dictionary*>(frozen.get())));
  auto citation = pf::make<LWExternalCitation>(shownCitation, shownCitation, "", false, false, true, true, 0);
  add(u"see ", plain());
  // Six characters of the model stand for a citation that shows the three characters "[1]". The
  // words still have to add up to the model's length, which expectStrikesMatchWords checks for
  // both settings.
  addObject(0xF6FE, kInlineExternalCitationKey, citation, 6);
  add(u" and ", plain());
  auto autotitle = pf::make<LWAutotitle>(LWAutotitleStreamSpec{0, 0},
                                         *pf::make<pf::AttributedString>(pf::String(u"T")), "", 0, 9);
  addObject(0xF6FD, kInlineAutotitleKey, autotitle, 9);
  add(u" end", plain());
  LWParagraphGlyphs p = shape(0);
  LWSegmentContainerFactory factory;
  // The paragraph is shaped once and set twice, so a difference between the two rounds comes from
  // the container factory alone.
  for (bool containers : {true, false}) {
    LWParagraphSettings settings;
    settings.frameWidth = 400;
    settings.inlineContainers = containers ? &factory : nullptr;
    std::vector<LWSetLine> lines = LWSetParagraph(p, settings);
    ASSERT_EQ(lines.size(), 1u);
    expectStrikesMatchWords(lines);
    // Borrowed pointers: the words of the line own the containers, so they can be used only while
    // lines exists.
    std::vector<LWInlineContainerGlypher*> made;
    for (const LWLineWord& w : lines[0].strike->words())
      if (auto* c = dynamic_cast<LWInlineContainerGlypher*>(w.glypherOwner.get())) {
        made.push_back(c);
        // A container word has exactly one glyph, however many characters of the model it covers,
        // and that glyph is drawn by the container itself.
        EXPECT_EQ(w.strike->glyphStrikes().size(), 1u);
        EXPECT_EQ(w.strike->glypher(), static_cast<LWGlypher*>(c));
      }
    if (containers) {
      ASSERT_EQ(made.size(), 2u);
      EXPECT_EQ(made[0]->kind(), LWInlineContainerKind::kCitation);
      EXPECT_EQ(made[1]->kind(), LWInlineContainerKind::kAutotitle);
      EXPECT_TRUE(made[0]->isFirstChunk());
      EXPECT_EQ(made[0]->offsetInModel(), 0u);
      EXPECT_EQ(made[1]->inlineDictionary()->objectForKey("autotitle"), autotitle.get());
    } else {
      EXPECT_TRUE(made.empty());
    }
    auto context = pf::GraphicsContext::recordingContext();
    lines[0].strike->draw(*context, {0, 0}, false);
    std::u16string shown;
    // Keeps the x of each run's first glyph. The joined text is in recorded order, and only if
    // these values rise is that also the order in which a reader sees it.
    std::vector<float> lefts;
    for (const pf::DrawingRecord* r : glyphRuns(*context)) {
      shown += std::u16string(r->text.data(), r->text.length());
      lefts.push_back(r->positions.front().x);
    }
    EXPECT_EQ(shown, std::u16string(u"see [1] and <#???#> end")) << containers;
    EXPECT_TRUE(std::is_sorted(lefts.begin(), lefts.end())) << containers;
  }
}

// The text is "a", a note, "b", a note, at offsets 0 to 3. Only the first note has a layout
// stream, so the second takes the path for missing notes.
TEST_F(ShapedLines, NoteSymbolMakerNumbersKnownNotesAndMarksMissingOnes) {
  pf::Ref<LWNote> known = footnote(), unknown = footnote();
  auto stream = pf::make<LWTextModelNoteStream>(pf::Ref<LWNoteStream>(known->stream()));
  add(u"a", plain());
  addObject(0xF600, kInlineNoteKey, known, 1);
  add(u"b", plain());
  addObject(0xF600, kInlineNoteKey, unknown, 1);
  GGGlyphBuffer* b = GG_Alloc();
  GG_GetParagraphGlyphsAtOffset(*text, 0, 0, b, nullptr, nullptr);
  // Returning null is how the callback reports a note without a layout stream; the maker then
  // shows the replacement text instead of a number.
  LWTextNoteSymbolMaker maker(text.get(), [&](LWNote* note) -> LWLayoutNoteStream* {
    return note == known.get() ? stream.get() : nullptr;
  });
  auto numbering = pf::make<LWNoteState>();
  // Stepping the stream once before resolving leaves the count at one, so the first note found
  // here becomes number 2.
  numbering->stepNote(stream.get());  // one note before this paragraph
  std::vector<pf::Ref<pf::Object>> symbols;
  GG_ResolveAllNotes(b, true, text.get(), &symbols, numbering.get(), &maker, false, false);
  // Only the known note adds an entry; the missing one gets its glypher without being listed. The
  // vector holds references to the symbols while the buffer has plain pointers, so it must stay
  // alive as long as the buffer is read.
  ASSERT_EQ(symbols.size(), 1u);
  auto* symbol = dynamic_cast<LWNoteSymbolGlypher*>(symbols[0].get());
  ASSERT_TRUE(symbol);
  EXPECT_EQ(symbol->note(), known.get());
  EXPECT_EQ(symbol->noteIndex(), 2u);  // numbered on from the note before
  // Character offsets are turned into glyph offsets first, since the buffer is indexed by glyph.
  // Offsets 1 and 3 are the two notes.
  const uint32_t knownGlyph = GG_CharacterToGlyphOffsetIgnoringLigatures(b, 1);
  const uint32_t missingGlyph = GG_CharacterToGlyphOffsetIgnoringLigatures(b, 3);
  EXPECT_EQ(b->glyphs[knownGlyph].fGlyphGlypher, static_cast<LWGlypher*>(symbol));
  auto* missing = dynamic_cast<LWStringGlyphGlypher*>(b->glyphs[missingGlyph].fGlyphGlypher);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->string(), pf::String(u"<missing note>"));
  // Replacing the glypher must also update the advance stored in the buffer, or the text after the
  // note would be placed by the placeholder's width.
  EXPECT_FLOAT_EQ(b->glyphs[missingGlyph].fGlyphX.fFloat, missing->getGlyphWidth(GGGIDSingleGlyph));
  // The buffer came from GG_Alloc as a plain pointer and is released by hand, after the last read
  // of its glyphs.
  GG_Dispose(b);
}

// Knows a single target and answers null for any other. The boxed number has no meaning of its
// own; the test compares the pointer to see that this very object reaches the glypher.
struct Placements : LWGlyphGenerationResolver {
  pf::Ref<pf::Object> placement = pf::box(42);
  pf::Ref<pf::Object> placementForTarget(const pf::String& id) override {
    return id == pf::String("BM-1") ? placement : nullptr;
  }
};

TEST_F(ShapedLines, BookmarkTakesNoRoomAndShowsItsMarkerOnScreenOnly) {
  add(u"ab", plain());
  addObject(0xF6FB, kInlineBookmarkKey, LWBookmark::bookmarkWithTargetID("BM-1"), 1);
  add(u"c", plain());
  auto attributes = pf::make<pf::MutableDictionary>();
  attributes->setObject(pf::Ref<pf::Object>(LWParagraphStyle::styleWithParagraphStyleName("Body")), kParagraphStyleKey);
  auto effective = pf::make<LWEffectiveParagraphAttributes>(attributes.get());
  Placements resolver;
  // The shaper is called directly because the fixture's shape() takes no resolver, and the
  // bookmark gets its placement from one.
  LWParagraphGlyphs p = LWShapeParagraph(*text, 0, *effective, &resolver);
  const uint32_t g = GG_CharacterToGlyphOffsetIgnoringLigatures(p.glyphs.get(), 2);
  // The result is used as an index right below, so the value that fits no glyph has to be ruled
  // out first.
  ASSERT_NE(g, 0xFFFFFFFFu);
  auto* glypher = dynamic_cast<LWBookmarkGlypher*>(p.glyphs->glyphs[g].fGlyphGlypher);
  ASSERT_TRUE(glypher);
  EXPECT_EQ(glypher->bookmark()->xRefTargetID(), pf::String("BM-1"));
  EXPECT_EQ(glypher->placement(), resolver.placement.get());
  EXPECT_EQ(p.advances[2], 0);
  EXPECT_EQ(glypher->glypherFlags(nullptr), LWGlypherFlagHitTests);
  LWParagraphSettings settings;
  settings.frameWidth = 300;
  std::vector<LWSetLine> lines = LWSetParagraph(p, settings);
  ASSERT_EQ(lines.size(), 1u);
  expectStrikesMatchWords(lines);
  auto printed = pf::GraphicsContext::recordingContext();
  lines[0].strike->draw(*printed, {0, 0}, false);
  auto screen = pf::GraphicsContext::recordingContext();
  lines[0].strike->draw(*screen, {0, 0}, true);
  auto marker = [](const pf::GraphicsContext& c) {
    // Counts only records in the marker's colour that are not glyph runs, so the text drawn in
    // both contexts does not disturb the comparison.
    return std::count_if(c.recorder()->records().begin(), c.recorder()->records().end(), [](const pf::DrawingRecord& r) {
      return r.kind != pf::DrawingKind::GlyphRun && r.color == pf::RGBAComponents{0, 0.6f, 1.0f, 1};
    });
  };
  EXPECT_EQ(marker(*printed), 0);
  EXPECT_GT(marker(*screen), 0);
  // Its marker answers clicks above the baseline where it stands.
  const LWLineWord word = lines[0].strike->words()[1];
  ASSERT_EQ(word.strike->glypher(), static_cast<LWGlypher*>(glypher));
  const float size = word.strike->fontSize();
  // Both points are at 0.6 of the font size above the baseline. The first lies on the marker; the
  // second is three font sizes to the right, so it misses through its x alone.
  EXPECT_TRUE(glypher->hitTestPoint({0, size * 0.6f}, {0, 0}, size, false));
  EXPECT_FALSE(glypher->hitTestPoint({size * 3, size * 0.6f}, {0, 0}, size, false));
  // A click on the marker lands at the bookmark, before the text under it is asked; lower down the text answers.
  pf::Rect markerRect;
  // Asks for the rectangle at the word's own position, so the click below follows the font's
  // metrics instead of a fixed number.
  LWLollipopHeightAndCircleDiameter(nullptr, size, glypher->metrics(), {word.x, word.y}, &markerRect);
  const pf::Point onMarker{markerRect.origin.x + 1, markerRect.origin.y + markerRect.size.height / 2};
  // The point has to lie left of the bookmark, over the letters "ab". Otherwise the text could
  // give the same answer and the hit would not show that the marker is asked first.
  ASSERT_LT(onMarker.x, word.x);
  EXPECT_EQ(lines[0].strike->hitTest(onMarker, true), (LWLineHit{2, true}));
  // The same x one unit below the baseline, where y is smaller because it grows upward, is off the
  // marker, so the answer must no longer be the bookmark.
  EXPECT_NE(lines[0].strike->hitTest({onMarker.x, word.y - 1}, true), (LWLineHit{2, true}));
}

struct AuthorColours : LWDrawingDelegate {
  bool getChangesAuthorColor(uint32_t authorID, pf::RGBAComponents& color) override {
    // For any author but 7 the result is false and the colour is left as it was, so a caller must
    // look at the result before using it.
    if (authorID != 7) return false;
    color = {0, 0.5f, 0, 1};
    return true;
  }
};

TEST_F(ShapedLines, HiddenTextMarkIsATriangleInTheAuthorsColour) {
  // Author 7 is the one the delegate has a colour for. Here the font size is passed to drawGlyphs,
  // and the metrics are fractions of it: an ascent of 0.75 at 12 points is 9.
  auto glypher = pf::make<LWHiddenTextGlypher>(LWFontMetrics{0.75f, 0.25f, 0, 0.1f, 0.05f, 0.5f}, 7);
  AuthorColours colours;
  LWDrawingOptions options;
  options.delegate = &colours;
  auto context = pf::GraphicsContext::recordingContext();
  glypher->drawGlyphs(nullptr, 0, {20, 30}, *context, false, 12, options);
  const auto& r = context->recorder()->records();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].kind, pf::DrawingKind::Fill);
  EXPECT_EQ(r[0].color, (pf::RGBAComponents{0, 0.5f, 0, 1}));
  const pf::Rect b = r[0].bounds();
  EXPECT_NEAR(b.size.height, 4.5f, 1e-3);  // half-height 2.25 for 12 points at ascent 0.75
  // The half-height of 2.25, a quarter of the ascent of 9, is also how far the triangle reaches to
  // the left: 20 - 2.25 = 17.75.
  EXPECT_NEAR(b.origin.x, 17.75f, 1e-3);
  // Another author, or no delegate: nothing.
  auto other = pf::make<LWHiddenTextGlypher>(LWFontMetrics{0.75f, 0.25f, 0, 0.1f, 0.05f, 0.5f}, 8);
  auto none = pf::GraphicsContext::recordingContext();
  // Both calls draw into one context, so a single check covers them: author 8 with a delegate that
  // does not know it, and author 7 with no delegate.
  other->drawGlyphs(nullptr, 0, {20, 30}, *none, false, 12, options);
  glypher->drawGlyphs(nullptr, 0, {20, 30}, *none, false, 12, LWDrawingOptions{});
  EXPECT_TRUE(none->recorder()->records().empty());
}

}  // namespace
