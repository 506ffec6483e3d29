// Character maps of small fonts built with fontTools: Mac subtables, format 12 and symbol maps, and the repairs of
// the old Hebrew fonts; the control and object characters; and fonts cut short or damaged, refused cleanly.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "layout/fonts/LWFont.h"
#include "layout/fonts/LWFontTables.h"
#include "layout/fonts/LWSFNTFile.h"
#include "layout/fonts/LWUnicodeTable.h"
#include "tests/layout/fonts/FontTestSupport.h"
#include "foundation/encoding/LWCodePageTables.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "platform/graphics/FontDatabase.h"

namespace {

class CharacterMapTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new tavren_test::TempDir();
    int status = 0;
    font_test::run(std::string(font_test::python()) + " " + font_test::scriptPath("make_test_fonts.py") + " '" +
                       dir_->path().string() + "'",
                   &status);
    ASSERT_EQ(status, 0) << "fontTools could not build the test fonts";
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string path(const char* name) { return (dir_->path() / name).string(); }
  static pf::Ref<LWFont> font(const char* name) {
    pf::Ref<LWFont> f = LWFont::initWithPlatformFont(LWPlatformFont::initWithFontFile(pf::FontFile::open(path(name), 0)));
    EXPECT_TRUE(f) << name;
    return f;
  }
  static tavren_test::TempDir* dir_;
};
tavren_test::TempDir* CharacterMapTest::dir_ = nullptr;

TEST_F(CharacterMapTest, MacSubtablesGoThroughTheirCodePages) {
  // Glyph orders: .notdef, space, A, B, C, eacute / .notdef, space, A, B, C / .notdef, space, he00 ...
  pf::Ref<LWFont> roman0 = font("mac-roman-0.ttf");
  EXPECT_EQ(roman0->getGlyphID('A'), 2);
  EXPECT_EQ(roman0->getGlyphID(0x00E9), 5);  // byte 0x8E
  EXPECT_EQ(roman0->getGlyphID('C'), 0);     // a format-0 map gives every byte a glyph
  pf::Ref<LWFont> roman6 = font("mac-roman-6.ttf");
  EXPECT_EQ(roman6->getGlyphID('A'), 2);
  EXPECT_EQ(roman6->getGlyphID('C'), 4);
  EXPECT_EQ(roman6->getGlyphID(' '), 0xFFFF);
  pf::Ref<LWFont> hebrew = font("mac-hebrew-0.ttf");
  for (uint32_t i = 0; i < 27; ++i) EXPECT_EQ(hebrew->getGlyphID(0x05D0 + i), 2 + i);

  // ttx agrees, byte by byte through the code page.
  struct Row {
    const char* file;
    int encoding;
    const uint16_t* codePage;
  };
  for (Row row : {Row{"mac-roman-0.ttf", 0, LWCodePageMacRoman}, Row{"mac-roman-6.ttf", 0, LWCodePageMacRoman},
                  Row{"mac-hebrew-0.ttf", 5, LWCodePageMacHebrew}}) {
    pf::Ref<LWFont> f = font(row.file);
    std::string out = font_test::run(std::string(font_test::python()) + " " + font_test::scriptPath("font_oracle.py") +
                                     " '" + path(row.file) + "'");
    uint32_t compared = 0;
    for (const std::string& line : font_test::lines(out)) {
      unsigned p, e, code, glyph;
      if (sscanf(line.c_str(), "map %u %u %u %u", &p, &e, &code, &glyph) != 4) continue;
      ASSERT_EQ(p, 1u);
      uint16_t unicode = row.codePage[code];
      if (unicode == 0xFFFD || unicode < 0x20 || unicode == 0xA0) continue;
      EXPECT_EQ(f->getGlyphID(unicode), glyph) << row.file << " byte " << code;
      ++compared;
    }
    EXPECT_GT(compared, 0u) << row.file;
  }
}

// A face of a collection: its own tables, through FreeType and through the sfnt reader alike.
TEST_F(CharacterMapTest, CollectionFaces) {
  pf::Ref<pf::FontFile> second = pf::FontFile::open(path("pair.ttc"), 1);
  ASSERT_TRUE(second);
  pf::Ref<pf::FontFile> alone = pf::FontFile::open(path("format-12.ttf"), 0);
  ASSERT_TRUE(second->tableWithTag(LWTag("cmap"))->isEqual(alone->tableWithTag(LWTag("cmap")).get()));
  EXPECT_FALSE(pf::FontFile::open(path("pair.ttc"), 2));
  pf::Ref<LWFont> font = LWFont::initWithPlatformFont(LWPlatformFont::initWithFontFile(second));
  EXPECT_EQ(font->getGlyphID(0x1F600), 2);

  std::ifstream in(path("pair.ttc"), std::ios::binary);
  auto bytes = pf::make<pf::Data>(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  pf::Ref<LWSFNTFile> first = LWSFNTFile::initWithFileData(bytes, 0);
  pf::Ref<LWSFNTFile> other = LWSFNTFile::initWithFileData(bytes, 1);
  ASSERT_TRUE(first && other);
  EXPECT_TRUE(other->copyTableAsData(LWTag("cmap"))->isEqual(alone->tableWithTag(LWTag("cmap")).get()));
  EXPECT_FALSE(first->copyTableAsData(LWTag("cmap"))->isEqual(alone->tableWithTag(LWTag("cmap")).get()));
  EXPECT_FALSE(LWSFNTFile::initWithFileData(bytes, 2));
}

TEST_F(CharacterMapTest, Format12AndSymbolMaps) {
  pf::Ref<LWFont> wide = font("format-12.ttf");
  EXPECT_EQ(wide->unicodeTable()->type, LWUnicodeTableFormat12);
  EXPECT_EQ(wide->getGlyphID(0x1F600), 2);
  EXPECT_EQ(wide->getGlyphID('A'), 1);
  EXPECT_EQ(wide->getGlyphID('B'), 0xFFFF);
  pf::Ref<LWFont> symbol = font("symbol.ttf");
  EXPECT_EQ(symbol->unicodeTable()->type, LWUnicodeTableFormat4Symbol);
  EXPECT_EQ(symbol->getGlyphID('A'), 1);
}

TEST_F(CharacterMapTest, OldHebrewFontsAreRepaired) {
  // Letters only in the Mac Hebrew subtable: taken from there (.notdef, space, he00 ... he26).
  pf::Ref<LWFont> os7 = font("os7-hebrew.ttf");
  for (uint32_t i = 0; i < 27; ++i) EXPECT_EQ(os7->getGlyphID(0x05D0 + i), 2 + i);

  // Letters on Latin code points: rebuilt from the Mac Roman subtable, which holds letter i + 1 at code 0xE0 + i;
  // dalet and nun keep the glyphs the Unicode map gave them.
  pf::Ref<LWFont> typeOne = font("hebrew-type-one.ttf");
  EXPECT_EQ(typeOne->getGlyphID(0x05D0), 2);
  EXPECT_EQ(typeOne->getGlyphID(0x05D1), 3);
  EXPECT_EQ(typeOne->getGlyphID(0x05D3), 4);
  EXPECT_EQ(typeOne->getGlyphID(0x05E0), 17);
  EXPECT_EQ(typeOne->getGlyphID(0x05EA), 1);

  // Private ligatures added from the Mac Hebrew subtable (glyphs: .notdef, he00 ... he26, lig00 ... lig33).
  pf::Ref<LWFont> ligatures = font("hebrew-ligatures.ttf");
  EXPECT_EQ(ligatures->getGlyphID(0x05D0), 1);
  EXPECT_EQ(ligatures->getGlyphID(0xE818), 28);  // code 0x40
  EXPECT_EQ(ligatures->getGlyphID(0xE805), 28 + 32);  // code 0x60
  EXPECT_EQ(ligatures->getGlyphID(0xE804), 28 + 33);  // code 0xC0

  // A Hebrew font with a glyph on a blocked private code point never answers it.
  pf::Ref<LWFont> blocked = font("hebrew-blocked.ttf");
  EXPECT_EQ(blocked->unicodeTable()->type, LWUnicodeTableFormat4Blocked);
  EXPECT_EQ(blocked->getGlyphID(0xE802), 0xFFFF);
  EXPECT_EQ(blocked->getGlyphID(0x05D0), 1);
}

TEST_F(CharacterMapTest, HebrewType1FontsKnownByTheirFamilyResource) {
  // A Mac Roman map without Hebrew letters, in a font whose family resource lies in the Mac Hebrew range: the Mac
  // Roman bytes are read as Mac Hebrew (without rows 0x46 and 0x47). Byte 0x41 holds glyph 2 ("A").
  pf::Ref<pf::Data> cmap = LWPlatformFont::initWithFontFile(pf::FontFile::open(path("mac-roman-0.ttf"), 0))
                               ->getTableWithTag(LWTag("cmap"));
  ASSERT_TRUE(cmap);
  for (uint16_t resource : {uint16_t(0x4000 + 4 * 512), uint16_t(0xFFFF)}) {
    LWUnicodeTable* table = UnicodeTableCreateFromCmap(cmap->bytes(), uint32_t(cmap->length()), 6, resource);
    bool hebrew = resource != 0xFFFF;
    EXPECT_EQ(UnicodeTableLookupGlyphID(table, 0xE817), hebrew ? 2 : 0xFFFF);
    EXPECT_EQ(UnicodeTableLookupGlyphID(table, 'A'), hebrew ? 0xFFFF : 2);
    UnicodeTableDispose(table);
  }
}

TEST_F(CharacterMapTest, HebrewPointsTakeNoAdvance) {
  pf::Ref<LWFont> points = font("hebrew-points.ttf");
  EXPECT_FLOAT_EQ(points->getGlyphWidth(points->getGlyphID(0x05D0)), 0.6f);
  EXPECT_EQ(points->getGlyphWidth(points->getGlyphID(0x05B8)), 0.0f);
  EXPECT_EQ(points->getGlyphWidth(points->getGlyphID(0x05B7)), 0.0f);
  EXPECT_EQ(points->designUnitsWidths()[points->getGlyphID(0x05B7)], 0);
  // A font whose qamats already takes no advance keeps every width.
  pf::Ref<LWFont> ezra = LWFont::initWithPostscriptName("EzraSIL");
  ASSERT_TRUE(ezra);
  EXPECT_EQ(ezra->getGlyphWidth(ezra->getGlyphID(0x05B8)), 0.0f);
}

TEST(CharacterMap, ControlAndObjectCharacters) {
  pf::Ref<LWFont> font = LWFont::initWithPostscriptName("DejaVuSans");
  ASSERT_TRUE(font);
  struct Row {
    uint32_t c;
    uint16_t glyph;
  };
  const uint16_t space = font->getGlyphID(' ');
  const uint16_t hyphen = font->getGlyphID('-');
  // Before the font: the same whatever the font has.
  const Row before[] = {{0x0003, 0xFFFD}, {0xF41B, 0xFFFD}, {0x0009, 1},      {0xFFFC, 1},      {0x000C, 0xFFEB},
                        {0x000D, 0xFFEC}, {0x00AD, 0xFFEA}, {0x2002, 0xFFF9}, {0x2003, 0xFFF8}, {0x2009, 0xFFF7},
                        {0x200A, 0xFFF6}, {0x200B, 0xFFFC}, {0xFEFF, 0xFFFC}, {0x2028, 0xFFED}, {0x202F, 0xFFF5},
                        {0xF41A, 0xFFE6}, {0x00A0, space},  {0xF500, space}};
  for (const Row& row : before) EXPECT_EQ(font->getGlyphID(row.c), row.glyph) << std::hex << row.c;
  // After the font, for characters it lacks (a map without any character).
  LWUnicodeTable* none = UTAllocateSingleGIDTable(0xFFFF);
  const Row after[] = {{0xF40F, 0xFFE3}, {0xF410, 0xFFE4}, {0xF501, 0xFFE9}, {0xF502, 0xFFE8}, {0xF503, 0xFFE7},
                       {0xF300, 0xFFFD}, {0xF302, 0xFFFD}, {0xF6FB, 1},      {0xF400, 1},      {0x200C, 0xFFFC},
                       {0x200D, 0xFFFC}, {0x05BE, 0xFFFF}, {0x10FFFD, 0xFFFF}};
  for (const Row& row : after) EXPECT_EQ(UnicodeTableLookupGlyphID(none, row.c), row.glyph) << std::hex << row.c;
  UnicodeTableDispose(none);
  // A stand-in serves only a character the font lacks: the hyphens fall back to the hyphen-minus.
  EXPECT_NE(font->getGlyphID(0x2010), hyphen);
  pf::Ref<LWFont> mac = LWFont::initWithPlatformFont(nullptr);
  EXPECT_FALSE(mac);
}

TEST(CharacterMap, NameAndPostTables) {
  pf::Ref<LWFont> font = LWFont::initWithPostscriptName("DejaVuSans");
  ASSERT_TRUE(font);
  EXPECT_EQ(GetNameTableString(font->platformFont(), 3, 1, 0x409, 1), pf::String("DejaVu Sans"));
  EXPECT_EQ(GetNameTableString(font->platformFont(), 1, 0, 0, 6), pf::String("DejaVuSans"));
  EXPECT_TRUE(GetNameTableString(font->platformFont(), 3, 1, 0x409, 999).isNull());
  uint16_t a = LookupGlyphName(font->platformFont(), "uni0640");
  EXPECT_EQ(a, font->getGlyphID(0x0640));
  EXPECT_EQ(LookupGlyphName(font->platformFont(), "no-such-glyph"), 0xFFFF);
  // The kashida of an Arabic font comes from its glyph names or U+0640.
  pf::Ref<LWFont> amiri = LWFont::initWithPostscriptName("Amiri-Regular");
  ASSERT_TRUE(amiri);
  EXPECT_EQ(amiri->kashidaGlyph(), amiri->getGlyphID(0x0640));
}

// Fonts cut short and fonts with damaged bytes: the directory is refused or the damaged tables are, and nothing is
// read outside the data (the test build runs under AddressSanitizer).
TEST_F(CharacterMapTest, DamagedFontsAreRefusedCleanly) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir_->path())) files.push_back(entry.path().string());
  files.push_back(pf::FontDatabase::shared().faceWithPostscriptName("EzraSIL")->path);
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  auto exercise = [](const std::vector<uint8_t>& bytes) -> bool {
    pf::Ref<LWSFNTFile> file = LWSFNTFile::initWithFileData(pf::make<pf::Data>(bytes));
    if (!file) return false;
    uint32_t length = 0;
    if (const uint8_t* cmap = file->tableBytes(LWTag("cmap"), &length)) {
      LWUnicodeTable* table = UnicodeTableCreateFromCmap(cmap, length, file->numberOfGlyphs());
      if (table) {
        for (uint32_t c : {0x20u, 0x41u, 0x5D0u, 0xE802u, 0xFFFFu, 0x1F600u}) {
          uint16_t g = UnicodeTableLookupGlyphID(table, c);
          EXPECT_TRUE(g < file->numberOfGlyphs() || g >= 0xFFE3 || g == 1) << g;
        }
        UnicodeTableDispose(table);
      }
    }
    for (auto [tag, kind] : {std::pair{LWTag("GSUB"), LWOTLayoutTable::GSUB},
                             std::pair{LWTag("GPOS"), LWOTLayoutTable::GPOS},
                             std::pair{LWTag("GDEF"), LWOTLayoutTable::GDEF}}) {
      if (const uint8_t* t = file->tableBytes(tag, &length)) LWOTLayoutTable::load(t, length, kind);
    }
    GetWidthsTable(file.get());
    GetNameTableString(file.get(), 3, 1, 0x409, 1);
    LookupGlyphName(file.get(), "space");
    return true;
  };
  for (const std::string& name : files) {
    std::ifstream in(name, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(exercise(bytes)) << name;
    // Cut short: a directory that does not fit is refused; tables beyond the end are absent.
    for (size_t cut = 0; cut < 12; ++cut) {
      EXPECT_FALSE(exercise(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut)));
    }
    for (int i = 0; i < 64; ++i) {
      size_t cut = next() % bytes.size();
      exercise(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
    }
    // Damaged bytes and words.
    for (int i = 0; i < 300; ++i) {
      std::vector<uint8_t> bad = bytes;
      for (int k = 0; k < 4; ++k) bad[next() % bad.size()] = uint8_t(next() >> 16);
      exercise(bad);
    }
  }
}

}  // namespace
