// Paragraph glyph generation and the shaped paragraph the line setter takes: a styled paragraph of English, Hebrew
// and Arabic with an inline image and a note reference against HarfBuzz; inline segments, surrogates, object glyphs
// and the string glypher.
#include <hb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "layout/fonts/LWCharacterFontConcrete.h"
#include "layout/fonts/LWFont.h"
#include "layout/glyphs/LWSimpleGlyphers.h"
#include "layout/glyphs/LWStringGlyphGlypher.h"
#include "layout/inlines/LWInlineImageRendering.h"
#include "layout/linebreak/LWLineBreakMachine.h"
#include "layout/opentype/LWShapedRunCache.h"
#include "layout/text/LWEffectiveCharacterAttributes.h"
#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "layout/text/LWInlineAccessString.h"
#include "layout/text/LWParagraphGlyphGeneration.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWHyperlink.h"
#include "model/objects/LWImageData.h"
#include "model/objects/LWInlineDate.h"
#include "model/objects/LWInlineImage.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "foundation/xml/LWXMLColor.h"
#include "model/values/LWBool.h"
#include "model/values/LWCharacterDirection.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"
#include "tests/platform/graphics/ImageFixtures.h"

namespace {

class ParagraphGlyphs : public ::testing::Test {
 protected:
  void SetUp() override {
    LWUDB_Initialize();
    InitLineBreakTable();
    LWCharacterFontConcrete::registerConcreteSubclass();
    style = LWCharacterStyle::styleWithMainFontFamily("DejaVu Sans", "Book", 12, nullptr);
    style->setAttribute(LWBool::boolWithValue(true), LWCharacterStyle::kLigatures, 0);
    text = pf::make<pf::MutableAttributedString>();
  }
  void TearDown() override { LWCharacterFont::clearConcreteSubclass(); }

  pf::Ref<pf::MutableDictionary> plain() {
    auto d = pf::make<pf::MutableDictionary>();
    d->setObject(pf::Ref<pf::Object>(style), kCharacterStyleKey);
    return d;
  }
  pf::Ref<pf::MutableDictionary> inFont(const char* family, const char* face, float size) {
    auto d = plain();
    d->setObject(LWCharacterFont::characterFontWithFamily(family, face), kCharacterMainFontKey);
    d->setObject(pf::box(size), kCharacterMainSizeKey);
    return d;
  }
  // Appends a run; answers its range.
  pf::Range add(const char16_t* string, const pf::Ref<pf::MutableDictionary>& attributes) {
    pf::Range r{text->length(), pf::String(string).length()};
    pf::Ref<pf::Object> frozen = attributes->copy();
    auto piece = pf::make<pf::AttributedString>(pf::String(string),
                                                pf::Ref<pf::Dictionary>(static_cast<pf::Dictionary*>(frozen.get())));
    text->appendAttributedString(*piece);
    return r;
  }
  // The effective attributes of a "Body" paragraph in a direction (0 left to right, 1 right to left).
  static pf::Ref<LWEffectiveParagraphAttributes> bodyParagraph(int32_t direction) {
    auto attributes = pf::make<pf::MutableDictionary>();
    attributes->setObject(pf::Ref<pf::Object>(LWParagraphStyle::styleWithParagraphStyleName("Body")),
                          kParagraphStyleKey);
    attributes->setObject(pf::Ref<pf::Object>(LWParagraphDirection::paragraphDirectionWithValue(direction)),
                          kParagraphDirectionKey);
    return pf::make<LWEffectiveParagraphAttributes>(attributes.get());
  }
  pf::Range addObject(char16_t character, const pf::String& key, pf::Ref<pf::Object> object,
                      pf::Ref<pf::MutableDictionary> attributes, uint32_t count = 1) {
    attributes->setObject(object, key);
    std::u16string s(count, character);
    return add(s.c_str(), attributes);
  }

  pf::Ref<LWCharacterStyle> style;
  pf::Ref<pf::MutableAttributedString> text;
};

struct Oracle {
  hb_blob_t* blob;
  hb_face_t* face;
  hb_font_t* font;
  explicit Oracle(const std::string& path) {
    blob = hb_blob_create_from_file(path.c_str());
    face = hb_face_create(blob, 0);
    font = hb_font_create(face);
  }
  ~Oracle() {
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
  }
};

std::string fontPath(LWFont* font) {
  return font->getCGFont() ? font->getCGFont()->path() : std::string();
}

// The features our shaper applies and the ones HarfBuzz would add on its own, switched off.
std::vector<hb_feature_t> oracleFeatures(hb_script_t script) {
  std::vector<std::string> off = {"rclt", "dist", "abvm", "blwm", "stch", "mset"};
  if (script != HB_SCRIPT_ARABIC) off.insert(off.end(), {"calt", "rlig", "curs"});
  if (script == HB_SCRIPT_ARABIC) off.push_back("locl");
  if (script == HB_SCRIPT_HEBREW) off.push_back("mkmk");
  std::vector<hb_feature_t> features;
  for (const std::string& tag : off) {
    hb_feature_t f;
    hb_feature_from_string(("-" + tag).c_str(), -1, &f);
    features.push_back(f);
  }
  return features;
}

std::vector<uint32_t> codePoints(const pf::AttributedString& text, pf::Range r) {
  std::vector<uint32_t> out;
  const pf::String s = text.string();
  for (uint32_t i = r.location; i < r.location + r.length; ++i) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < r.location + r.length) {
      c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(s[i + 1]) - 0xDC00);
      ++i;
    }
    out.push_back(c);
  }
  return out;
}

// The glyphs of one text run shaped alone by HarfBuzz: glyph IDs in logical order and the run's advance in points.
struct Reference {
  std::vector<uint16_t> glyphs;
  std::vector<float> advances;
  float width = 0;
};
Reference shapeWithHarfBuzz(LWFont* font, float size, const std::vector<uint32_t>& run, bool rtl) {
  Oracle o(fontPath(font));
  hb_buffer_t* b = hb_buffer_create();
  hb_buffer_add_utf32(b, run.data(), int(run.size()), 0, int(run.size()));
  hb_buffer_guess_segment_properties(b);
  hb_buffer_set_direction(b, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_language(b, hb_language_from_string("und", -1));
  std::vector<hb_feature_t> features = oracleFeatures(hb_buffer_get_script(b));
  const char* shapers[] = {"ot", nullptr};
  hb_shape_full(o.font, b, features.data(), unsigned(features.size()), shapers);
  unsigned n = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(b, &n);
  hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(b, &n);
  Reference r;
  const float factor = size / float(font->getUnitsPerEM());
  for (unsigned k = 0; k < n; ++k) {
    r.glyphs.push_back(uint16_t(info[k].codepoint));
    r.advances.push_back(float(pos[k].x_advance) * factor);
    r.width += float(pos[k].x_advance) * factor;
  }
  if (rtl) {
    std::reverse(r.glyphs.begin(), r.glyphs.end());
    std::reverse(r.advances.begin(), r.advances.end());
  }
  hb_buffer_destroy(b);
  return r;
}

pf::Ref<LWImageData> pngData(uint32_t width, uint32_t height) {
  return LWImageData::imageDataWithData(
      imagefixtures::toData(imagefixtures::makePNG(imagefixtures::solid(width, height, {5, 6, 7, 255}))), "png", "P");
}

pf::Ref<LWNote> footnote() {
  auto noteStyle = LWNoteStyle::styleWithNoteStyleName("Notes", LWCharacterStyle::styleWithCharacterStyleName("Note").get(),
                                                       LWParagraphStyle::styleWithParagraphStyleName("Note text").get());
  auto attributes = pf::make<pf::MutableDictionary>();
  attributes->setObject(pf::Ref<pf::Object>(noteStyle), kNoteStyleKey);
  auto stream = pf::make<LWNoteStream>("Footnotes", "NS-foot", attributes.get(), "", 1);
  return pf::make<LWNote>(*pf::make<pf::AttributedString>(pf::String(u"note\u0003")), stream);
}

TEST_F(ParagraphGlyphs, MixedParagraphMatchesHarfBuzzRunByRun) {
  struct TextRun {
    pf::Range range;
    bool rtl;
  };
  std::vector<TextRun> runs;
  runs.push_back({add(u"Office fluff ", plain()), false});
  runs.push_back({add(u"\u05DC\u05B8\u05D1\u05B8\u05DF \u05D7\u05B8\u05DD \u05E2\u05D5\u05DC\u05DD",
                      inFont("Ezra SIL", "Regular", 14)),
                  true});
  runs.push_back({add(u" and ", plain()), false});
  runs.push_back({add(u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645",
                      inFont("Amiri", "Regular", 16)),
                  true});
  auto small = plain();
  small->setObject(pf::box(10.0f), kCharacterMainSizeKey);
  runs.push_back({add(u" AVAWAY ", small), false});
  auto image = LWInlineImage::initScalingInlineImageWithImageData(pngData(40, 20), pf::Size{30, 20}, -2);
  pf::Range imageRange = addObject(0xFFFC, kInlineElementObjectKey, image, plain());
  runs.push_back({add(u" end", plain()), false});
  pf::Ref<LWNote> note = footnote();
  pf::Range noteRange = addObject(0xF600, kInlineNoteKey, note, plain());
  add(u"\r", plain());
  const uint32_t paragraphLength = text->length();
  add(u"Next", plain());

  auto paragraphStyle = LWParagraphStyle::styleWithParagraphStyleName("Body");
  auto paragraphAttributes = pf::make<pf::MutableDictionary>();
  paragraphAttributes->setObject(pf::Ref<pf::Object>(paragraphStyle), kParagraphStyleKey);
  paragraphAttributes->setObject(pf::Ref<pf::Object>(LWParagraphDirection::paragraphDirectionWithValue(0)),
                                 kParagraphDirectionKey);
  auto effectiveParagraph = pf::make<LWEffectiveParagraphAttributes>(paragraphAttributes.get());
  uint32_t end = 0;
  LWParagraphGlyphs p = LWShapeParagraph(*text, 0, *effectiveParagraph, nullptr, nullptr, &end);
  EXPECT_EQ(end, paragraphLength);
  ASSERT_TRUE(p.glyphs);
  const GGGlyphBuffer* b = p.glyphs.get();

  for (const TextRun& run : runs) {
    std::vector<uint32_t> glyphIndexes;
    for (uint32_t k = 0; k < b->count; ++k)
      if (b->glyphs[k].fGlyphOffset >= run.range.location &&
          b->glyphs[k].fGlyphOffset < run.range.location + run.range.length)
        glyphIndexes.push_back(k);
    ASSERT_FALSE(glyphIndexes.empty());
    const GGGlyph& first = b->glyphs[glyphIndexes[0]];
    auto* font = dynamic_cast<LWFont*>(first.fGlyphGlypher);
    ASSERT_TRUE(font);
    EXPECT_EQ(bool(first.fGlyphDirLevel & 1), run.rtl) << run.range.location;
    Reference theirs = shapeWithHarfBuzz(font, first.fGlyphScale, codePoints(*text, run.range), run.rtl);
    std::vector<uint16_t> ours;
    float width = 0;
    for (uint32_t k : glyphIndexes) {
      ours.push_back(b->glyphs[k].fGlyphGID);
      if (b->glyphs[k].fOffsetInsideCluster == 0) width += b->glyphs[k].fGlyphX.fFloat;
    }
    EXPECT_EQ(ours, theirs.glyphs) << "run at " << run.range.location;
    EXPECT_NEAR(width, theirs.width, 0.01) << "run at " << run.range.location;
    // The line setter's advances of the run's characters add up to the same width.
    float characters = 0;
    for (uint32_t i = 0; i < p.text.size(); ++i)
      if (p.offsets[i] >= run.range.location && p.offsets[i] < run.range.location + run.range.length)
        characters += p.advances[i];
    EXPECT_NEAR(characters, theirs.width, 0.01) << "run at " << run.range.location;
  }

  // The "ffi" of "Office" is one glyph: its advance goes to the first of its characters, the others have none.
  EXPECT_GT(p.advances[1], 0);
  EXPECT_EQ(p.advances[2], 0);
  EXPECT_EQ(p.advances[3], 0);
  // Characters of the line setter: one per code point, the paragraph break read as the paragraph end.
  ASSERT_EQ(p.text.size(), paragraphLength);
  EXPECT_EQ(p.text.back(), U'\u2029');
  EXPECT_EQ(p.levels[runs[1].range.location], 1);
  EXPECT_EQ(p.levels[runs[3].range.location + 2], 1);
  EXPECT_EQ(p.levels[0], 0);
  // The inline image stands as its frame's width with its own metrics; the note as its symbol.
  const uint32_t imageGlyph = GG_CharacterToGlyphOffsetIgnoringLigatures(b, imageRange.location);
  ASSERT_NE(imageGlyph, 0xFFFFFFFFu);
  EXPECT_TRUE(dynamic_cast<LWInlineImageRendering*>(b->glyphs[imageGlyph].fGlyphGlypher));
  EXPECT_FLOAT_EQ(p.advances[imageRange.location], image->boundsWithBleed().width);
  EXPECT_FLOAT_EQ(b->runTable->records[b->glyphs[imageGlyph].fGlyphRunIndex].fontMetrics.descent, 2);
  const uint32_t noteGlyph = GG_CharacterToGlyphOffsetIgnoringLigatures(b, noteRange.location);
  ASSERT_NE(noteGlyph, 0xFFFFFFFFu);
  auto* symbol = dynamic_cast<LWNoteSymbolGlypher*>(b->glyphs[noteGlyph].fGlyphGlypher);
  ASSERT_TRUE(symbol);
  EXPECT_EQ(symbol->note(), note.get());
  EXPECT_EQ(symbol->noteIndex(), 0u);
  EXPECT_EQ(symbol->string(), pf::String(u"1"));
  EXPECT_GT(p.advances[noteRange.location], 0);
  EXPECT_FLOAT_EQ(p.advances[noteRange.location], symbol->getGlyphWidth(GGGIDSingleGlyph));
  // The paragraph's height is the tallest run's: the Arabic run at 16 points.
  auto* amiri = dynamic_cast<LWFont*>(b->glyphs[GG_CharacterToGlyphOffsetIgnoringLigatures(b, runs[3].range.location)].fGlyphGlypher);
  ASSERT_TRUE(amiri);
  EXPECT_GE(p.ascent, amiri->metrics().ascent * 16 - 1e-3);

  // The line setter takes it as it is: the lines cover the paragraph and none is wider than the frame.
  LWParagraphSettings settings;
  settings.frameWidth = 150;
  std::vector<LWSetLine> lines = LWSetParagraph(p, settings);
  ASSERT_GT(lines.size(), 1u);
  uint32_t covered = 0;
  for (const LWSetLine& line : lines) {
    EXPECT_EQ(line.start, covered);
    EXPECT_LE(line.textWidth, 150.0f);
    covered += line.length;
  }
  EXPECT_EQ(covered, p.text.size());

  // The paragraph that follows starts after the break and ends at the text's end.
  LWParagraphGlyphs next = LWShapeParagraph(*text, end, *effectiveParagraph, nullptr, nullptr, &end);
  EXPECT_EQ(end, text->length());
  EXPECT_EQ(next.text, std::u32string(U"Next"));
  EXPECT_EQ(next.offsets.front(), paragraphLength);
}

// Paragraphs of English, Hebrew and Arabic words, most in one attribute run of one font: each word (or phrase of one
// script) comes out as HarfBuzz shapes it alone. An English word between two Arabic (or Hebrew) words of the same
// font must not lend its script to the second: its letters would stay unjoined (its marks unplaced).
TEST_F(ParagraphGlyphs, MixedScriptWordsOfOneRunMatchHarfBuzz) {
  struct Piece {
    const char16_t* text;
    bool rtl;
    const char* family = nullptr;  // a run of its own in this font, else the paragraph's
    const char* face = nullptr;
  };
  struct Row {
    const char* name;
    const char* family;
    const char* face;
    int32_t paragraphDirection;
    std::vector<Piece> pieces;  // joined by spaces in the paragraph's font
  };
  const char16_t* hello = u"\u0645\u0631\u062D\u0628\u0627";                   // مرحبا
  const char16_t* world = u"\u0628\u0627\u0644\u0639\u0627\u0644\u0645";       // بالعالم
  const char16_t* helloWorld = u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645";
  const char16_t* shalom = u"\u05E9\u05DC\u05D5\u05DD";                        // שלום
  const char16_t* pointed = u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD";     // שָׁלוֹם
  const char16_t* olam = u"\u05E2\u05D5\u05B9\u05DC\u05B8\u05DD";              // עוֹלָם
  const Row rows[] = {
      {"hello-shalom-arabic-world", "DejaVu Sans", "Book", 0,
       {{u"Hello", false}, {shalom, true}, {helloWorld, true}, {u"world", false}}},
      {"arabic-english-arabic", "DejaVu Sans", "Book", 0,
       {{hello, true}, {u"office", false}, {world, true}, {u"world", false}}},
      {"arabic-english-arabic-rtl", "DejaVu Sans", "Book", 1,
       {{hello, true}, {u"Hello", false}, {world, true}, {u"affluent", false}, {helloWorld, true}}},
      {"hebrew-english-hebrew", "DejaVu Sans", "Book", 0,
       {{shalom, true}, {u"Hello", false}, {u"\u05E2\u05D5\u05DC\u05DD", true}}},
      {"pointed-hebrew-ligatures-arabic", "DejaVu Sans", "Book", 0,
       {{u"office", false},
        {pointed, true, "Ezra SIL", "Regular"},
        {hello, true},
        {u"affluent", false},
        {world, true},
        {olam, true, "Ezra SIL", "Regular"},
        {u"fluff", false}}},
      {"amiri-arabic-english-arabic", "Amiri", "Regular", 1,
       {{hello, true}, {u"office", false}, {world, true}, {u"Hello", false}, {helloWorld, true}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    text = pf::make<pf::MutableAttributedString>();
    std::vector<pf::Range> ranges;
    for (size_t k = 0; k < row.pieces.size(); ++k) {
      const Piece& piece = row.pieces[k];
      if (k) add(u" ", inFont(row.family, row.face, 12));
      ranges.push_back(piece.family ? add(piece.text, inFont(piece.family, piece.face, 12))
                                    : add(piece.text, inFont(row.family, row.face, 12)));
    }
    auto paragraphAttributes = pf::make<pf::MutableDictionary>();
    paragraphAttributes->setObject(pf::Ref<pf::Object>(LWParagraphStyle::styleWithParagraphStyleName("Body")),
                                   kParagraphStyleKey);
    paragraphAttributes->setObject(
        pf::Ref<pf::Object>(LWParagraphDirection::paragraphDirectionWithValue(row.paragraphDirection)),
        kParagraphDirectionKey);
    auto effective = pf::make<LWEffectiveParagraphAttributes>(paragraphAttributes.get());
    LWParagraphGlyphs p = LWShapeParagraph(*text, 0, *effective);
    ASSERT_TRUE(p.glyphs);
    const GGGlyphBuffer* b = p.glyphs.get();
    for (size_t k = 0; k < row.pieces.size(); ++k) {
      const pf::Range r = ranges[k];
      std::vector<uint16_t> ours;
      float width = 0;
      const GGGlyph* first = nullptr;
      for (uint32_t g = 0; g < b->count; ++g) {
        if (b->glyphs[g].fGlyphOffset < r.location || b->glyphs[g].fGlyphOffset >= r.location + r.length) continue;
        if (!first) first = &b->glyphs[g];
        ours.push_back(b->glyphs[g].fGlyphGID);
        if (b->glyphs[g].fOffsetInsideCluster == 0) width += b->glyphs[g].fGlyphX.fFloat;
      }
      ASSERT_TRUE(first) << "piece " << k;
      auto* font = dynamic_cast<LWFont*>(first->fGlyphGlypher);
      ASSERT_TRUE(font) << "piece " << k;
      EXPECT_EQ(bool(first->fGlyphDirLevel & 1), row.pieces[k].rtl) << "piece " << k;
      Reference theirs = shapeWithHarfBuzz(font, first->fGlyphScale, codePoints(*text, r), row.pieces[k].rtl);
      EXPECT_EQ(ours, theirs.glyphs) << "piece " << k;
      EXPECT_NEAR(width, theirs.width, 0.01) << "piece " << k;
    }
  }
}

TEST_F(ParagraphGlyphs, InlineSegmentsCoverTheirModelRuns) {
  // A citation whose shown text ("[1]" and its terminator) is shorter than its model run (6), a hyperlink followed
  // directly by another, an autotitle without a resolver.
  auto citation = pf::make<LWExternalCitation>(pf::make<pf::AttributedString>(pf::String(u"[1]")),
                                               pf::make<pf::AttributedString>(pf::String(u"[1]")), "", false, false,
                                               true, true, 0);
  const uint32_t shownLength = citation->renderedString()->length();
  ASSERT_LT(shownLength, 6u);
  add(u"a", plain());
  pf::Range cited = addObject(0xF6FE, kInlineExternalCitationKey, citation, plain(), 6);
  auto shown = pf::make<pf::AttributedString>(pf::String(u"link"));
  auto first = pf::make<LWHyperlink>(shown.get(), "https://a.example", true, 0);
  auto second = pf::make<LWHyperlink>(shown.get(), "https://b.example", false, 0);
  // The first hyperlink's run is two attribute runs (the second half in another size).
  pf::Range firstRange = addObject(0xF702, kHyperlinkKey, first, plain(), 2);
  auto larger = plain();
  larger->setObject(pf::box(20.0f), kCharacterMainSizeKey);
  firstRange.length += addObject(0xF702, kHyperlinkKey, first, larger, 2).length;
  pf::Range secondRange = addObject(0xF702, kHyperlinkKey, second, plain(), 4);
  auto autotitle = pf::make<LWAutotitle>(LWAutotitleStreamSpec{0, 0}, *pf::make<pf::AttributedString>(pf::String(u"T")), "",
                                          0, 9);
  pf::Range titled = addObject(0xF6FD, kInlineAutotitleKey, autotitle, plain(), 9);

  EXPECT_EQ(GG_FindInlineEnd(*text, firstRange.location, kHyperlinkKey), secondRange.location);
  auto access = pf::make<LWInlineAccessString>(text->string());
  GGGlyphBuffer* b = GG_Alloc();
  EXPECT_EQ(GG_GetParagraphGlyphsAtOffset(*text, 0, 0, b, access.get(), nullptr), text->length());
  EXPECT_EQ(GG_CharacterCount(b), text->length());

  // The citation: a glyph per shown character, the last one covering the model characters left over.
  uint32_t c = GG_CharacterToGlyphOffsetIgnoringLigatures(b, cited.location);
  EXPECT_EQ(b->glyphs[c].fGlyphUnicode, uint32_t('['));
  EXPECT_EQ(b->glyphs[c + 2].fGlyphUnicode, uint32_t(']'));
  EXPECT_EQ(b->glyphs[c + shownLength - 1].fGlyphCharacterCount, 6u - shownLength + 1);
  const GRARunAttributes& citationRun = b->runTable->records[b->glyphs[c].fGlyphRunIndex];
  ASSERT_TRUE(citationRun.inlineDictionary);
  EXPECT_EQ(citationRun.inlineDictionary->objectForKey("citation"), citation.get());
  EXPECT_EQ(citationRun.inlineStartOffset, cited.location);

  uint32_t h1 = GG_CharacterToGlyphOffsetIgnoringLigatures(b, firstRange.location);
  uint32_t h2 = GG_CharacterToGlyphOffsetIgnoringLigatures(b, secondRange.location);
  EXPECT_EQ(b->runTable->records[b->glyphs[h1].fGlyphRunIndex].isHyperlink, 1);
  EXPECT_EQ(b->runTable->records[b->glyphs[h2].fGlyphRunIndex].isHyperlink, 0);
  EXPECT_EQ(b->runTable->records[b->glyphs[h2].fGlyphRunIndex].inlineDictionary->objectForKey("hyperlink"),
            second.get());

  // The autotitle shows the unresolved text, cut to nothing more than its model run.
  uint32_t t = GG_CharacterToGlyphOffsetIgnoringLigatures(b, titled.location);
  std::u32string shownTitle;
  for (uint32_t k = t; k < b->count; ++k) shownTitle.push_back(b->glyphs[k].fGlyphUnicode);
  EXPECT_EQ(shownTitle, std::u32string(U"<#???#>"));
  EXPECT_EQ(b->glyphs[b->count - 1].fGlyphCharacterCount, 3u);
  const pf::Dictionary* titleDictionary = b->runTable->records[b->glyphs[t].fGlyphRunIndex].inlineDictionary;
  EXPECT_EQ(titleDictionary->objectForKey("autotitle"), autotitle.get());
  EXPECT_FALSE(titleDictionary->objectForKey("xref-target-id"));

  // The hyphenator reads the shown texts in place of the model runs.
  EXPECT_EQ(access->characterAtIndex(cited.location + 1), u'1');
  EXPECT_EQ(access->characterAtIndex(titled.location), u'<');
  GG_Dispose(b);
}

// A run with an explicit right-to-left direction after text without one opens with an embedding marker, and the
// next run without one closes it.
TEST_F(ParagraphGlyphs, ExplicitDirectionsPushEmbeddingMarkers) {
  auto rtl = plain();
  rtl->setObject(pf::Ref<pf::Object>(LWCharacterDirection::characterDirectionWithValue(2)), kCharacterDirectionKey);
  GGGlyphBuffer* b = GG_Alloc();
  GG_ResetForCharacterPushing(b, 0);
  struct Piece {
    pf::Ref<pf::MutableDictionary> attributes;
    const char16_t* text;
  } pieces[] = {{plain(), u"ab"}, {rtl, u"cd"}, {plain(), u"e"}};
  uint32_t offset = 0;
  for (const Piece& piece : pieces) {
    auto effective = pf::make<LWEffectiveCharacterAttributes>(piece.attributes.get(), 1.0f);
    GRARunAttributes record;
    effective->fillGlyphRunAttributes(&record);
    uint32_t run = GG_StartNewRun(b, record);
    uint32_t n = pf::String(piece.text).length();
    EXPECT_EQ(GG_PushCharacters(b, effective.get(), run, pf::String(piece.text).data(), n, offset, false), n);
    offset += n;
  }
  std::u32string pushed;
  for (uint32_t k = 0; k < b->count; ++k) pushed.push_back(b->glyphs[k].fGlyphUnicode);
  EXPECT_EQ(pushed, std::u32string(U"ab\u202Bcd\u202Ce"));
  EXPECT_TRUE(b->glyphs[2].fGlyphIsMarker);
  EXPECT_EQ(b->glyphs[3].fGlyphOffset, 2u);
  EXPECT_EQ(b->glyphs[3].fGlyphRunIndex, 1u);
  GG_Dispose(b);
}

TEST_F(ParagraphGlyphs, SurrogatesAndParagraphEnds) {
  // A pair gives one record of two characters; a high surrogate that ends its attribute run stands alone.
  add(u"a\U0001D400b\xD835", plain());
  add(u"c", inFont("Amiri", "Regular", 12));
  GGGlyphBuffer* b = GG_Alloc();
  EXPECT_EQ(GG_GetParagraphGlyphsAtOffset(*text, 0, 0, b, nullptr, nullptr), text->length());
  ASSERT_EQ(b->count, 5u);
  EXPECT_EQ(b->glyphs[1].fGlyphUnicode, 0x1D400u);
  EXPECT_EQ(b->glyphs[1].fGlyphCharacterCount, 2u);
  EXPECT_EQ(b->glyphs[3].fGlyphUnicode, 0xD835u);
  EXPECT_EQ(b->glyphs[3].fGlyphCharacterCount, 1u);
  EXPECT_EQ(b->glyphs[4].fGlyphOffset, 5u);
  GG_Dispose(b);
}

TEST_F(ParagraphGlyphs, RightToLeftParagraphRaisesLatinToLevelTwo) {
  add(u"abc \u05D0\u05D1", plain());
  auto effective = bodyParagraph(1);
  LWParagraphGlyphs p = LWShapeParagraph(*text, 0, *effective);
  EXPECT_EQ(p.levels, (std::vector<int16_t>{2, 2, 2, 1, 1, 1}));
  EXPECT_EQ(p.glyphs->paragraphDirection, 3);
}

// Runs of one font and size are shaped together, yet each keeps its own optional features, and no ligature joins
// glyphs of two colours.
TEST_F(ParagraphGlyphs, FeaturesAndColoursStayWithTheirRuns) {
  auto noLigatures = plain();
  noLigatures->setObject(pf::Ref<pf::Object>(LWBool::boolWithValue(false)), kCharacterLigaturesKey);
  pf::Range off = add(u"office ", noLigatures);
  pf::Range on = add(u"office ", plain());
  auto red = plain();
  red->setObject(LWXMLColor::colorWithCalibratedRed(1, 0, 0, 1), kCharacterColorKey);
  pf::Range split = add(u"of", red);
  add(u"fice", plain());
  GGGlyphBuffer* b = GG_Alloc();
  GG_GetParagraphGlyphsAtOffset(*text, 0, 0, b, nullptr, nullptr);
  auto glyphsOf = [&](pf::Range r) {
    uint32_t n = 0;
    for (uint32_t k = 0; k < b->count; ++k)
      if (b->glyphs[k].fGlyphOffset >= r.location && b->glyphs[k].fGlyphOffset < r.location + r.length) n++;
    return n;
  };
  EXPECT_EQ(glyphsOf(off), 7u);    // no ligature
  EXPECT_EQ(glyphsOf(on), 5u);     // "ffi" is one glyph
  // Red "of" and black "fice": the black "fi" ligates, no "ffi" forms across the colours.
  EXPECT_EQ(glyphsOf({split.location, 6}), 5u);
  const uint32_t f = GG_CharacterToGlyphOffsetIgnoringLigatures(b, split.location + 1);
  const uint32_t fi = GG_CharacterToGlyphOffsetIgnoringLigatures(b, split.location + 2);
  ASSERT_NE(f, 0xFFFFFFFFu);
  ASSERT_NE(fi, 0xFFFFFFFFu);
  EXPECT_EQ(b->glyphs[f].fGlyphCharacterCount, 1u);
  EXPECT_EQ(b->glyphs[fi].fGlyphCharacterCount, 2u);
  GG_Dispose(b);
}

struct Resolver final : LWGlyphGenerationResolver {
  pf::String variableString(uint32_t index) override { return index == 0 ? pf::String(u"42") : pf::String(); }
};

TEST_F(ParagraphGlyphs, VariablesDatesAndHiddenChangesGetTheirGlyphers) {
  add(u"\uF7FF\uF7FE", plain());
  addObject(0xF6FC, kInlineDateKey, pf::make<LWInlineDate>(0, "d"), plain());
  add(u"\uF40E", plain());
  Resolver resolver;
  GGGlyphBuffer* b = GG_Alloc();
  GG_GetParagraphGlyphsAtOffset(*text, 0, 0, b, nullptr, &resolver);
  ASSERT_EQ(b->count, 4u);
  auto* variable = dynamic_cast<LWStringGlyphGlypher*>(b->glyphs[0].fGlyphGlypher);
  ASSERT_TRUE(variable);
  EXPECT_EQ(variable->string(), pf::String(u"42"));
  auto* dejaVu = dynamic_cast<LWFont*>(variable->glyphs()->glyphs[0].fGlyphGlypher);
  ASSERT_TRUE(dejaVu);
  float width = 2 * dejaVu->getGlyphWidth(dejaVu->getGlyphID('4')) * 12;  // DejaVu's digits are equally wide
  EXPECT_NEAR(b->glyphs[0].fGlyphX.fFloat, width, 1e-3);
  EXPECT_EQ(b->glyphs[0].fGlyphScale, 1.0f);
  // The resolver has no variable 1: the glyph is left alone.
  EXPECT_FALSE(dynamic_cast<LWStringGlyphGlypher*>(b->glyphs[1].fGlyphGlypher));
  // A date of type 0 shows "???".
  auto* date = dynamic_cast<LWStringGlyphGlypher*>(b->glyphs[2].fGlyphGlypher);
  ASSERT_TRUE(date);
  EXPECT_EQ(date->string(), pf::String(u"???"));
  EXPECT_TRUE(dynamic_cast<LWHiddenTextGlypher*>(b->glyphs[3].fGlyphGlypher));
  EXPECT_EQ(b->glyphs[3].fGlyphX.fFloat, 0);
  GG_Dispose(b);
}

TEST_F(ParagraphGlyphs, StringGlypherShapesItsStringOnce) {
  auto d = plain();
  auto attributes = pf::make<LWEffectiveCharacterAttributes>(d.get(), 1.0f);
  // "ffi" becomes a ligature, so the advance is the shaped one, not the sum of the letters.
  auto glypher = pf::make<LWStringGlyphGlypher>(*attributes, pf::String(u"ffi\xD800"), 0, false, false);
  const GGGlyphBuffer* g = glypher->glyphs();
  ASSERT_EQ(g->count, 2u);
  // It keeps no more records than it shows.
  EXPECT_EQ(g->capacity, 2u);
  EXPECT_EQ(g->glyphs[1].fGlyphUnicode, 0xD800u);
  EXPECT_FLOAT_EQ(glypher->getGlyphWidth(GGGIDSingleGlyph), GG_CalcAdvance(g));
  EXPECT_EQ(glypher->getGlyphID('x'), GGGIDSingleGlyph);
  EXPECT_FALSE(glypher->isScaleable());
  EXPECT_EQ(glypher->glypherFlags(nullptr), 0u);
  EXPECT_FLOAT_EQ(glypher->metrics().descent, attributes->fontMetrics.descent);
  EXPECT_FLOAT_EQ(glypher->metrics().xHeight, glypher->metrics().ascent);
}


// Shaped runs kept and put back give the glyphs shaping gives: the same paragraphs (ligatures, kerning, Hebrew marks,
// joined Arabic) at other offsets and again, and the same words under other features, each as shaped with nothing
// kept; the cache counts what it holds and empties.
TEST_F(ParagraphGlyphs, KeptShapedRunsGiveWhatShapingGives) {
  auto noLigatures = LWCharacterStyle::styleWithMainFontFamily("DejaVu Sans", "Book", 12, nullptr);
  noLigatures->setAttribute(LWBool::boolWithValue(false), LWCharacterStyle::kLigatures, 0);
  auto unligated = pf::make<pf::MutableDictionary>();
  unligated->setObject(pf::Ref<pf::Object>(noLigatures), kCharacterStyleKey);
  std::vector<uint32_t> starts;
  for (int copy = 0; copy < 3; ++copy) {
    starts.push_back(text->length());
    add(u"Office fluff AVAWAY ", copy == 1 ? unligated : plain());
    add(u"\u05DC\u05B8\u05D1\u05B8\u05DF \u05D7\u05B8\u05DD", inFont("Ezra SIL", "Regular", 14));
    add(u" and ", plain());
    add(u"\u0645\u0631\u062D\u0628\u0627 \u0644\u0627", inFont("Amiri", "Regular", 16));
    add(copy == 2 ? u" efficient\r" : u" office\r", plain());
  }
  auto effective = bodyParagraph(0);
  struct Shaped {
    uint16_t gid;
    uint32_t offset, characters, cluster, inCluster, run;
    float x, y;
    int16_t level;
    uint16_t definition, form;
    const LWGlypher* glypher;
    bool operator==(const Shaped&) const = default;
  };
  auto shapeAll = [&] {
    std::vector<std::vector<Shaped>> all;
    for (uint32_t start : starts) {
      LWParagraphGlyphs p = LWShapeParagraph(*text, start, *effective);
      std::vector<Shaped> glyphs;
      for (uint32_t k = 0; p.glyphs && k < p.glyphs->count; ++k) {
        const GGGlyph& g = p.glyphs->glyphs[k];
        glyphs.push_back({g.fGlyphGID, g.fGlyphOffset, g.fGlyphCharacterCount, g.fClusterSize, g.fOffsetInsideCluster,
                          g.fGlyphRunIndex, g.fGlyphX.fFloat, g.fGlyphY.fFloat, g.fGlyphDirLevel, g.fGlyphDefinition,
                          g.fGlyphContextualFormType, g.fGlyphGlypher});
      }
      all.push_back(std::move(glyphs));
    }
    return all;
  };
  LWShapedRunCache& cache = LWShapedRunCache::current();
  cache.clear();
  // Outside a layout run nothing is kept.
  shapeAll();
  EXPECT_EQ(cache.entryCount(), 0u);
  auto layoutRun = std::make_unique<LWShapedRunCache::Scope>();
  cache.setEnabled(false);
  const auto shaped = shapeAll();
  cache.setEnabled(true);
  const uint64_t hitsBefore = cache.hits();
  EXPECT_EQ(shapeAll(), shaped);
  // The first and third paragraph share their runs but the last; the second differs in its features.
  const uint64_t firstPassHits = cache.hits() - hitsBefore;
  EXPECT_GT(firstPassHits, 0u);
  EXPECT_EQ(shapeAll(), shaped);
  EXPECT_GT(cache.hits() - hitsBefore, 2 * firstPassHits);
  // With ligatures the same words take fewer glyphs: the runs under other features were not taken for them.
  EXPECT_LT(shaped[0].size(), shaped[1].size());
  EXPECT_GT(cache.entryCount(), 0u);
  EXPECT_LE(cache.glyphCount(), LWShapedRunCache::kMaxGlyphs);
  // The end of the layout run keeps what it holds: nothing is looked up outside a run, and the next run finds every
  // run the last one kept.
  layoutRun.reset();
  const size_t kept = cache.entryCount();
  EXPECT_GT(kept, 0u);
  const uint64_t hitsAfterRun = cache.hits();
  EXPECT_EQ(shapeAll(), shaped);
  EXPECT_EQ(cache.hits(), hitsAfterRun);
  LWShapedRunCache::Scope nextRun;
  EXPECT_EQ(shapeAll(), shaped);
  EXPECT_GE(cache.hits() - hitsAfterRun, firstPassHits);
  EXPECT_EQ(cache.entryCount(), kept);
}

// More distinct words than the cache holds: it empties as it fills (the run being kept when it fills is kept on its
// own), the words after the last emptying come back from it, and every paragraph is what shaping gives.
TEST_F(ParagraphGlyphs, ACacheThatFillsEmptiesAndStillGivesWhatShapingGives) {
  std::vector<uint32_t> starts;
  for (uint32_t paragraph = 0, word = 0; paragraph < 60; ++paragraph) {
    starts.push_back(text->length());
    std::u16string words;
    for (int k = 0; k < 100; ++k, ++word) {
      for (uint32_t n = word + 456976; n; n /= 26) words.push_back(char16_t(u'a' + n % 26));
      words.push_back(u' ');
    }
    words.back() = u'\r';
    add(words.c_str(), plain());
  }
  auto effective = bodyParagraph(0);
  auto shapeAll = [&] {
    std::vector<std::pair<uint16_t, float>> all;
    for (uint32_t start : starts) {
      LWParagraphGlyphs p = LWShapeParagraph(*text, start, *effective);
      for (uint32_t k = 0; p.glyphs && k < p.glyphs->count; ++k)
        all.emplace_back(p.glyphs->glyphs[k].fGlyphGID, p.glyphs->glyphs[k].fGlyphX.fFloat);
    }
    return all;
  };
  LWShapedRunCache& cache = LWShapedRunCache::current();
  auto layoutRun = std::make_unique<LWShapedRunCache::Scope>();
  cache.setEnabled(false);
  const auto shaped = shapeAll();
  ASSERT_GT(shaped.size(), LWShapedRunCache::kMaxGlyphs);
  cache.setEnabled(true);
  EXPECT_EQ(shapeAll(), shaped);
  EXPECT_LE(cache.glyphCount(), LWShapedRunCache::kMaxGlyphs);
  EXPECT_EQ(shapeAll(), shaped);
  // The last paragraph's words were kept after the last emptying.
  const uint64_t hitsBefore = cache.hits();
  LWShapeParagraph(*text, starts.back(), *effective);
  EXPECT_GE(cache.hits() - hitsBefore, 100u);
  // A store grown this large is not kept once the layout run ends.
  layoutRun.reset();
  EXPECT_EQ(cache.glyphCount(), 0u);
}

}  // namespace
