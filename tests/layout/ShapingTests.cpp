/*
 * Checks the shaping functions against two kinds of expectation: results derived from Unicode data
 * files on disk, and short hand-written tables. The file readers turn the data into maps that are
 * built once on first use; expectedForms then works out joining independently of the code under
 * test, and the random-word tests compare the two. Seeds are fixed, so a failing round repeats on
 * the next run. Buffers are changed in place, so anything a test needs from the unshaped text must
 * be taken before the call.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "GlyphTestSupport.h"
#include "layout/shaping/LWUnicodeSubstitution.h"

using namespace glyph_test;

namespace {

const char* const kUCD = "/usr/share/unicode/";

// Splits a semicolon-separated data file into trimmed fields. A file that cannot be opened gives
// no rows rather than an error, so callers have to notice missing data themselves.
std::vector<std::vector<std::string>> readFields(const std::string& name) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(std::string(kUCD) + name);
  std::string line;
  while (std::getline(in, line)) {
    // Without a '#', find gives npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    if (line.find(';') == std::string::npos) continue;
    std::vector<std::string> fields;
    std::stringstream s(line);
    std::string f;
    while (std::getline(s, f, ';')) {
      // Trims only the ends; inner spaces stay because presentationForms splits a decomposition
      // such as "<initial> 0628" on them.
      size_t a = f.find_first_not_of(' '), b = f.find_last_not_of(' ');
      fields.push_back(a == std::string::npos ? "" : f.substr(a, b - a + 1));
    }
    rows.push_back(fields);
  }
  return rows;
}

// Joining types of ArabicShaping.txt for the Arabic and Syriac blocks; unlisted combining marks are transparent.
const std::map<uint32_t, char>& joiningTypes() {
  static const std::map<uint32_t, char> types = [] {
    std::map<uint32_t, char> t;
    for (auto& f : readFields("ArabicShaping.txt")) {
      uint32_t c = std::stoul(f[0], nullptr, 16);
      if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0700 && c <= 0x074F)) t[c] = f[2][0];
    }
    // Adds the eight marks from U+064B to U+0652 by hand, so they also enter the random alphabets
    // below.
    for (uint32_t c = 0x064B; c <= 0x0652; c++) t[c] = 'T';
    return t;
  }();
  return types;
}

// (letter, form) -> presentation character, from the compatibility decompositions of UnicodeData.txt.
const std::map<std::pair<uint32_t, int>, uint32_t>& presentationForms() {
  static const std::map<std::pair<uint32_t, int>, uint32_t> forms = [] {
    std::map<std::pair<uint32_t, int>, uint32_t> m;
    // These numbers must equal the GGForm constants, because PresentationFormsOfArabicWords looks
    // entries up with the values from expectedForms.
    const std::map<std::string, int> tags = {{"<initial>", 0}, {"<medial>", 1}, {"<final>", 2}, {"<isolated>", 3}};
    for (auto& f : readFields("UnicodeData.txt")) {
      std::stringstream d(f[5]);
      std::string tag, letter, extra;
      d >> tag >> letter;
      // Keeps decompositions with a known tag and exactly one letter. "<initial> 0628" passes;
      // "<isolated> 0644 0627", a lam-alef, is dropped because a second letter can still be read.
      if (!tags.count(tag) || letter.empty() || (d >> extra)) continue;
      // If a letter and form occur twice, emplace keeps the first.
      m.emplace(std::make_pair(std::stoul(letter, nullptr, 16), tags.at(tag)), std::stoul(f[0], nullptr, 16));
    }
    return m;
  }();
  return forms;
}

// The forms the joining types ask for: a letter joins to a neighbour that joins towards it, skipping marks.
std::vector<uint16_t> expectedForms(const std::u32string& word) {
  auto type = [](uint32_t c) {
    auto it = joiningTypes().find(c);
    // Characters outside the table, such as the space, count as non-joining.
    return it == joiningTypes().end() ? 'U' : it->second;
  };
  std::vector<uint16_t> forms(word.size(), GGFormIsolated);
  for (size_t i = 0; i < word.size(); i++) {
    char t = type(word[i]);
    if (t == 'T') continue;
    char before = 'U', after = 'U';
    // Testing before decrementing lets the unsigned index stop at 0 without wrapping; for the
    // first letter the loop does not run and 'U' remains.
    for (size_t k = i; k-- > 0;)
      if (type(word[k]) != 'T') { before = type(word[k]); break; }
    for (size_t k = i + 1; k < word.size(); k++)
      if (type(word[k]) != 'T') { after = type(word[k]); break; }
    // The two sets differ because an R letter joins only to the letter before it. For beh, alef,
    // beh (D, R, D) the first beh sees an R after it and becomes initial, the alef becomes final,
    // and the last beh sees an R before it and stays isolated.
    bool joinsBefore = before == 'D' || before == 'L' || before == 'C';
    bool joinsAfter = after == 'D' || after == 'R' || after == 'C';
    if (t == 'R' && joinsBefore) forms[i] = GGFormFinal;
    if (t == 'D') {
      if (joinsBefore && joinsAfter) forms[i] = GGFormMedial;
      else if (joinsAfter) forms[i] = GGFormInitial;
      else if (joinsBefore) forms[i] = GGFormFinal;
    }
  }
  return forms;
}

std::vector<uint16_t> formsOf(const GGGlyphBuffer* b) {
  std::vector<uint16_t> v;
  for (uint32_t i = 0; i < b->count; i++) v.push_back(b->glyphs[i].fGlyphContextualFormType);
  return v;
}

// Advances the caller's seed, so successive calls give different words. The alphabet must not be
// empty, since its size is the divisor.
std::u32string randomWord(const std::vector<uint32_t>& alphabet, uint32_t& seed, size_t length) {
  std::u32string w;
  for (size_t i = 0; i < length; i++) {
    seed = seed * 1664525 + 1013904223;
    // The low bits of such a generator repeat after short periods, so they are shifted out before
    // the remainder is taken.
    w.push_back(alphabet[(seed >> 8) % alphabet.size()]);
  }
  return w;
}

}  // namespace

TEST(Shaping, JoiningOfArabicAndSyriacWordsFollowsArabicShaping) {
  std::vector<uint32_t> arabic, syriac;
  for (auto [c, t] : joiningTypes()) {
    // Alaph has forms of its own; the character database keeps the abbreviation mark U+070F, a format character,
    // non-joining where ArabicShaping.txt makes it transparent.
    if (t == 'L' || c == 0x0710 || c == 0x070F) continue;
    (c < 0x0700 ? arabic : syriac).push_back(c);
  }
  arabic.push_back(' ');
  syriac.push_back(' ');
  // Stops the test when the data file gave nothing: only the eight marks and the space would be
  // left.
  ASSERT_GT(arabic.size(), 100u);
  FakeGlypher font;
  uint32_t seed = 1;
  for (int round = 0; round < 400; round++) {
    bool isSyriac = round % 2;
    // Lengths run from 1 to 9 while the script alternates, so both scripts meet all nine lengths.
    std::u32string word = randomWord(isSyriac ? syriac : arabic, seed, 1 + round % 9);
    BufferHolder b(bufferFor(word, &font));
    if (isSyriac)
      LWUSUB_AnalyseSyriacCursivity(b, 0, b->count);
    else
      LWUSUB_AnalyseArabicCursivity(b, 0, b->count);
    EXPECT_EQ(formsOf(b), expectedForms(word)) << "round " << round;
  }
}

TEST(Shaping, PresentationFormsOfArabicWords) {
  std::vector<uint32_t> letters;
  for (auto [c, t] : joiningTypes())
    if (c >= 0x0620 && c < 0x0700 && c != 0x0644 && t != 'L') letters.push_back(c);  // lam-alef below
  FakeGlypher font;
  uint32_t seed = 5;
  for (int round = 0; round < 300; round++) {
    std::u32string word = randomWord(letters, seed, 1 + round % 7);
    std::vector<uint16_t> forms = expectedForms(word);
    BufferHolder b(bufferFor(word, &font));
    // With lam left out no ligature forms, so the count stays the same and glyph i still belongs
    // to letter i.
    EXPECT_EQ(LWUSUB_ShapeArabic(b, 0, b->count), 0);
    for (size_t i = 0; i < word.size(); i++) {
      uint32_t expected = word[i];
      if (forms[i] != GGFormIsolated) {
        auto it = presentationForms().find({word[i], forms[i]});
        // A letter without a presentation character for its form is expected to keep its own code.
        if (it != presentationForms().end()) expected = it->second;
      }
      EXPECT_EQ(b->glyphs[i].fGlyphUnicode, expected) << "round " << round << " letter " << i;
      // The expected glyph ID is the low 15 bits of the character: 0xFE91 gives 0x7E91.
      EXPECT_EQ(b->glyphs[i].fGlyphGID, expected & 0x7FFF);
    }
  }
}

TEST(Shaping, ArabicExamples) {
  FakeGlypher font;
  struct Case {
    const char* what;
    std::u32string word;
    std::u32string shaped;
  } cases[] = {
      {"beh beh beh", U"\u0628\u0628\u0628", U"\uFE91\uFE92\uFE90"},
      {"alef between two behs", U"\u0628\u0627\u0628", U"\uFE91\uFE8E\u0628"},
      {"lam, fatha, alef", U"\u0644\u064E\u0627", U"\uFEFB\u064E"},
      {"beh, lam, alef", U"\u0628\u0644\u0627", U"\uFE91\uFEFC"},
      {"tatweel joins", U"\u0640\u0628\u0640", U"\u0640\uFE92\u0640"},
      {"lam, beh", U"\u0644\u0628", U"\uFEDF\uFE90"},
  };
  for (const Case& c : cases) {
    BufferHolder b(bufferFor(c.word, &font));
    uint32_t characters = GG_CharacterCount(b);
    int32_t delta = LWUSUB_ShapeArabic(b, 0, b->count);
    EXPECT_EQ(unicodes(b), c.shaped) << c.what;
    // The return value is the change in glyph count: lam, fatha, alef has 3 characters, delta -1
    // and 2 glyphs.
    EXPECT_EQ(int32_t(c.word.size()) + delta, int32_t(c.shaped.size())) << c.what;
    EXPECT_EQ(GG_CharacterCount(b), characters) << c.what;
  }
  // The mark of a lam-alef covers the alef's character.
  BufferHolder b(bufferFor(U"\u0644\u064E\u0627", &font));
  // Asked before shaping, while the alef is still a glyph of its own; the fatha between the two
  // does not hide the pair.
  EXPECT_TRUE(LWUSUB_IsLamAlef(b, 0));
  LWUSUB_ShapeArabic(b, 0, b->count);
  EXPECT_EQ(b->glyphs[1].fGlyphCharacterCount, 2u);
  BufferHolder c(bufferFor(U"\u0644\u0628", &font));
  EXPECT_FALSE(LWUSUB_IsLamAlef(c, 0));

  // A range continues the joining of the glyph before it.
  BufferHolder d(bufferFor(U"\u0628\u0628", &font));
  // Covers just the second beh, which must still come out as a final form.
  LWUSUB_ShapeArabic(d, 1, 2);
  EXPECT_EQ(d->glyphs[1].fGlyphUnicode, 0xFE90u);
}

// Alaph is tested by example because expectedForms knows only four forms. At a word's end the form
// depends on what comes before: final after a joining letter, third final after dalath or rish,
// second final after a space.
TEST(Shaping, SyriacAlaph) {
  struct Case {
    const char* what;
    std::u32string word;
    uint16_t alaphForm;
    size_t alaph;
  } cases[] = {
      {"after a joining letter, before a letter", U"\u0712\u0710\u0712", GGFormSecondMedial, 1},
      {"at the start, before a letter", U"\u0710\u0712", GGFormIsolated, 0},
      {"at the end after a joining letter", U"\u0712\u0710", GGFormFinal, 1},
      {"at the end after dalath", U"\u0715\u0710", GGFormThirdFinal, 1},
      {"at the end after rish", U"\u072A\u0710", GGFormThirdFinal, 1},
      {"alone", U" \u0710", GGFormSecondFinal, 1},
  };
  FakeGlypher font;
  for (const Case& c : cases) {
    BufferHolder b(bufferFor(c.word, &font));
    LWUSUB_AnalyseSyriacCursivity(b, 0, b->count);
    EXPECT_EQ(b->glyphs[c.alaph].fGlyphContextualFormType, c.alaphForm) << c.what;
  }
}

TEST(Shaping, FallbackLigatures) {
  FakeGlypher all;
  // Has the ff glyph but not ffi, so the longer ligature must give way to the shorter one and
  // leave the i separate.
  FakeGlypher noFFI({'o', 'f', 'i', 'c', 'e', 0xFB00});
  FakeGlypher none({'o', 'f', 'i', 'c', 'e'});
  struct Case {
    const char* what;
    std::u32string text;
    LWGlypher* font;
    bool ligatures;
    std::u32string result;
  } cases[] = {
      {"office", U"office", &all, true, U"o\uFB03ce"},
      {"office without ffi", U"office", &noFFI, true, U"o\uFB00ice"},
      {"office without ligature glyphs", U"office", &none, true, U"office"},
      {"ligatures off", U"office", &all, false, U"office"},
      {"shin, dagesh, shin dot", U"\u05E9\u05BC\u05C1", &all, true, U"\uFB2C"},
      {"shin, shin dot, dagesh", U"\u05E9\u05C1\u05BC", &all, true, U"\uFB2C"},
      {"lamed, holam, dagesh", U"\u05DC\u05B9\u05BC", &all, true, U"\uE805"},
      {"resh with qamats", U"\u05E8\u05B8", &all, true, U"\uE838"},
      {"fl then fi", U"flfi", &all, true, U"\uFB02\uFB01"},
  };
  for (const Case& c : cases) {
    BufferHolder b(bufferFor(c.text, c.font, c.ligatures));
    int32_t delta = LWUSUB_GenerateLigatures(b, 0, b->count);
    EXPECT_EQ(unicodes(b), c.result) << c.what;
    EXPECT_EQ(int32_t(c.text.size()) + delta, int32_t(c.result.size())) << c.what;
    // Merged glyphs take over the characters they replace: "office" shrinks from 6 glyphs to 4 but
    // still counts 6 characters.
    EXPECT_EQ(GG_CharacterCount(b), c.text.size()) << c.what;
  }
  // Glyphs of different sizes do not ligate.
  BufferHolder b(bufferFor(U"fi", &all));
  b->glyphs[1].fGlyphScale = 10;
  EXPECT_EQ(LWUSUB_GenerateLigatures(b, 0, 2), 0);
}

TEST(Shaping, MirroringAndSoftHyphens) {
  std::map<uint32_t, uint32_t> mirrors;
  for (auto& f : readFields("BidiMirroring.txt"))
    mirrors[std::stoul(f[0], nullptr, 16)] = std::stoul(f[1], nullptr, 16);
  for (uint32_t c : {0x28u, 0x29u, 0x3Cu, 0x3Eu, 0x5Bu, 0x5Du, 0x7Bu, 0x7Du, 0xABu, 0xBBu, 0x2039u, 0x203Au}) {
    // Must come before the lookup below, since operator[] would insert a zero for a missing
    // character.
    ASSERT_TRUE(mirrors.count(c)) << std::hex << c;
    EXPECT_EQ(LWUSUB_MirroredCharacter(c), mirrors[c]) << std::hex << c;
  }
  // Zero means the character has no mirror partner.
  EXPECT_EQ(LWUSUB_MirroredCharacter('a'), 0u);

  FakeGlypher font;
  BufferHolder b(bufferFor(U"\u00AD(\u05D0\u00ADa\u00AD)", &font));
  // Puts the first soft hyphen and the opening parenthesis at level 1 and the rest at level 0, the
  // Hebrew letter included.
  for (uint32_t i = 0; i < b->count; i++) b->glyphs[i].fGlyphDirLevel = i < 2 ? 1 : 0;
  LWUSUB_ResolveRTLHyphensAndMirroring(b, 0, b->count);
  // The hyphens after the Hebrew letter and after the a get different characters although both are
  // at level 0, and the leading one stays. The parentheses keep their characters; mirroring shows
  // only in the glyph ID.
  EXPECT_EQ(unicodes(b), U"\u00AD(\u05D0\uF41Da\uF41C)");
  EXPECT_EQ(b->glyphs[1].fGlyphGID, ')');  // right to left: the partner's glyph
  EXPECT_EQ(b->glyphs[6].fGlyphGID, ')');  // left to right: its own
}

TEST(Shaping, CaseChange) {
  FakeGlypher font;
  BufferHolder b(bufferFor(U"aB1\u00DFi", &font));
  // Mode 2 sets former lowercase letters as capitals at 0.7 of their size, while B and 1 keep 12.
  // Sharp s becomes two S glyphs, hence the delta of 1.
  int32_t delta = LWUSUB_ChangeCaseInRun(b, 2, 0, b->count);
  EXPECT_EQ(delta, 1);
  EXPECT_EQ(unicodes(b), U"AB1SSI");
  const float scales[] = {12 * 0.7f, 12, 12, 12 * 0.7f, 12 * 0.7f, 12 * 0.7f};
  for (uint32_t i = 0; i < 6; i++) EXPECT_FLOAT_EQ(b->glyphs[i].fGlyphScale, scales[i]) << i;
  // The first S is marked partial, so six glyphs still count as five characters.
  EXPECT_TRUE(b->glyphs[3].fGlyphIsPartial);
  EXPECT_EQ(GG_CharacterCount(b), 5u);

  BufferHolder t(bufferFor(U"i", &font));
  // The run's language must be set before the call: Turkish turns i into the dotted capital
  // U+0130. Mode 1 leaves the size alone.
  t->runTable->records[0].openTypeLanguage = GGTag('T', 'R', 'K', ' ');
  LWUSUB_ChangeCaseInRun(t, 1, 0, 1);
  EXPECT_EQ(t->glyphs[0].fGlyphUnicode, 0x0130u);
  EXPECT_FLOAT_EQ(t->glyphs[0].fGlyphScale, 12);

  // This font lacks the capitals, so the text must stay as it was.
  FakeGlypher lowerOnly({'a', 0xDF});
  BufferHolder n(bufferFor(U"a\u00DF", &lowerOnly));
  EXPECT_EQ(LWUSUB_ChangeCaseInRun(n, 1, 0, 2), 0);
  EXPECT_EQ(unicodes(n), U"a\u00DF");
  EXPECT_EQ(LWUSUB_ChangeCaseInRun(n, 0, 0, 2), 0);
}
