// Installed fonts read by the font stack agree with FreeType and with fontTools (ttx): glyph counts, units per em,
// vertical metrics, advances, the character-map subtable chosen and the glyph of every character it maps; and the
// family and face lists agree with fc-list.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "layout/fonts/LWFont.h"
#include "layout/fonts/LWFontManager.h"
#include "layout/fonts/LWFontTables.h"
#include "layout/fonts/LWPlatformFont.h"
#include "layout/fonts/LWUnicodeTable.h"
#include "tests/layout/fonts/FontTestSupport.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "platform/graphics/FontDatabase.h"

namespace {

struct OracleCase {
  const char* postscriptName;
  uint16_t platform, encoding, format;  // the subtable the character map must choose
};

// One font of each kind the word processor is used with: Latin sans and serif, Hebrew (SIL and Culmus), Arabic
// (naskh) and Syriac.
const OracleCase kFonts[] = {
    {"DejaVuSans", 3, 10, 12},
    {"LiberationSerif", 0, 3, 4},
    {"EzraSIL", 3, 1, 4},
    {"FrankRuehlCLM-Medium", 0, 3, 4},
    {"Amiri-Regular", 3, 10, 12},
    {"Scheherazade-Regular", 0, 3, 4},
    {"NotoSansSyriac-Regular", 0, 3, 4},
};

// Code points the map answers itself, whatever the font.
bool answeredBeforeTheFont(uint32_t c) {
  static const std::set<uint32_t> special = {0x3,    0x9,    0xC,    0xD,    0xA0,   0xAD,   0x2002, 0x2003, 0x2009,
                                             0x200A, 0x200B, 0x2028, 0x202F, 0xF41A, 0xF41B, 0xF500, 0xFEFF, 0xFFFC};
  return special.count(c) != 0;
}

struct Oracle {
  uint32_t glyphs = 0, upem = 0;
  int ascent = 0, descent = 0, lineGap = 0;
  std::vector<std::tuple<int, int, int>> subtables;
  std::map<std::pair<int, int>, std::vector<std::pair<uint32_t, uint32_t>>> maps;
  std::vector<uint32_t> advances;
};

Oracle readOracle(const std::string& path) {
  Oracle o;
  int status = 0;
  std::string out = font_test::run(std::string(font_test::python()) + " " +
                                       font_test::scriptPath("font_oracle.py") + " '" + path + "'",
                                   &status);
  EXPECT_EQ(status, 0) << path;
  for (const std::string& line : font_test::lines(out)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "glyphs") {
      in >> o.glyphs;
    } else if (kind == "upem") {
      in >> o.upem;
    } else if (kind == "hhea") {
      in >> o.ascent >> o.descent >> o.lineGap;
    } else if (kind == "sub") {
      int p, e, f;
      in >> p >> e >> f;
      o.subtables.emplace_back(p, e, f);
    } else if (kind == "map") {
      int p, e;
      uint32_t c, g;
      in >> p >> e >> c >> g;
      o.maps[{p, e}].emplace_back(c, g);
    } else if (kind == "adv") {
      uint32_t g, a;
      in >> g >> a;
      o.advances.push_back(a);
    }
  }
  return o;
}

class FontOracleTest : public ::testing::TestWithParam<OracleCase> {};

TEST_P(FontOracleTest, AgreesWithFreeTypeAndFontTools) {
  const OracleCase& c = GetParam();
  const pf::FontFaceInfo* info = pf::FontDatabase::shared().faceWithPostscriptName(c.postscriptName);
  ASSERT_NE(info, nullptr) << c.postscriptName << " is not installed";
  pf::Ref<LWFont> font = LWFont::initWithPostscriptName(c.postscriptName);
  ASSERT_TRUE(font);
  LWPlatformFont* platform = font->platformFont();
  FT_Face face = platform->fontFile()->ftFace();
  Oracle o = readOracle(info->path);

  EXPECT_EQ(font->numOfGlyphs(), o.glyphs);
  EXPECT_EQ(uint32_t(face->num_glyphs), o.glyphs);
  EXPECT_EQ(font->getUnitsPerEM(), o.upem);
  EXPECT_EQ(face->units_per_EM, o.upem);

  LWFontMetrics m = font->metrics();
  EXPECT_NEAR(m.ascent * o.upem, o.ascent, 0.5);
  EXPECT_NEAR(m.descent * o.upem, -o.descent, 0.5);
  EXPECT_NEAR(m.leading * o.upem, o.lineGap, 0.5);

  std::vector<uint16_t> design = GetDesignUnitsWidthTable(platform);
  ASSERT_EQ(design.size(), o.advances.size());
  for (uint32_t g = 0; g < design.size(); ++g) {
    FT_Fixed advance = 0;
    FT_Get_Advance(face, g, FT_LOAD_NO_SCALE, &advance);
    ASSERT_EQ(design[g], o.advances[g]) << "glyph " << g;
    ASSERT_EQ(FT_Fixed(design[g]), advance) << "glyph " << g;
  }

  pf::Ref<pf::Data> cmap = platform->getTableWithTag(LWTag("cmap"));
  ASSERT_TRUE(cmap);
  uint16_t p = 0, e = 0, f = 0;
  ASSERT_TRUE(ChooseBestTable(cmap->bytes(), uint32_t(cmap->length()), &p, &e, &f));
  EXPECT_EQ(std::make_tuple(p, e, f), std::make_tuple(c.platform, c.encoding, c.format));
  EXPECT_NE(std::find(o.subtables.begin(), o.subtables.end(), std::make_tuple(int(p), int(e), int(f))),
            o.subtables.end());

  LWUnicodeTable* table = font->unicodeTable();
  const auto& mapping = o.maps[{p, e}];
  ASSERT_FALSE(mapping.empty());
  uint32_t compared = 0;
  for (auto [code, glyph] : mapping) {
    if (answeredBeforeTheFont(code)) continue;
    if (table->type == LWUnicodeTableFormat4Blocked && isBlockedPrivateRange(code)) continue;
    ASSERT_EQ(font->getGlyphID(code), glyph) << std::hex << "U+" << code;
    ASSERT_EQ(FT_Get_Char_Index(face, code), glyph) << std::hex << "U+" << code;
    ++compared;
  }
  EXPECT_GT(compared, 50u);
  // A character the font lacks is missing, not glyph 0.
  EXPECT_EQ(font->getGlyphID(0x10FFFD), 0xFFFF);
}

INSTANTIATE_TEST_SUITE_P(InstalledFonts, FontOracleTest, ::testing::ValuesIn(kFonts),
                         [](const auto& info) {
                           std::string name = info.param.postscriptName;
                           for (char& ch : name) {
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// The OpenType layout tables of the installed fonts pass the load-time checks.
TEST(FontOracle, LayoutTablesOfInstalledFontsAreAccepted) {
  for (const OracleCase& c : kFonts) {
    pf::Ref<LWFont> font = LWFont::initWithPostscriptName(c.postscriptName);
    ASSERT_TRUE(font);
    LWPlatformFont* platform = font->platformFont();
    struct Row {
      uint32_t tag;
      const LWOTLayoutTable* table;
    };
    for (Row row : {Row{LWTag("GSUB"), font->gsub()}, Row{LWTag("GPOS"), font->gpos()}, Row{LWTag("GDEF"), font->gdef()}}) {
      if (platform->fontFile()->tableLength(row.tag) == 0) continue;
      EXPECT_NE(row.table, nullptr) << c.postscriptName << " " << std::hex << row.tag;
    }
  }
}

// The checks refuse broken tables, not the fonts people have: every layout table of every installed font passes.
TEST(FontOracle, LayoutTablesOfEveryInstalledFontAreAccepted) {
  pf::FontDatabase& database = pf::FontDatabase::shared();
  std::set<std::string> seen;
  uint32_t tables = 0;
  for (const pf::String& family : database.families()) {
    for (const pf::FontFaceInfo* face : database.membersOfFamily(family)) {
      if (!seen.insert(face->path + "#" + std::to_string(face->faceIndex)).second) continue;
      pf::Ref<pf::FontFile> file = pf::FontFile::open(face->path, face->faceIndex);
      if (!file) continue;
      for (auto [tag, kind] : {std::pair{LWTag("GSUB"), LWOTLayoutTable::GSUB},
                               std::pair{LWTag("GPOS"), LWOTLayoutTable::GPOS},
                               std::pair{LWTag("GDEF"), LWOTLayoutTable::GDEF}}) {
        pf::Ref<pf::Data> data = file->tableWithTag(tag);
        if (!data) continue;
        ++tables;
        EXPECT_TRUE(LWOTLayoutTable::load(data->bytes(), uint32_t(data->length()), kind))
            << face->path << " " << std::hex << tag;
      }
    }
  }
  EXPECT_GT(tables, 100u);
}

// A Type 1 font (Culmus ships some) opens through FreeType: glyphs, widths and characters from FreeType.
TEST(FontOracle, Type1FontMapsItsCharacters) {
  pf::Ref<LWFont> font = LWFont::initWithPostscriptName("AharoniCLM-Book");
  ASSERT_TRUE(font);
  EXPECT_TRUE(font->platformFont()->useNSFont());
  FT_Face face = font->platformFont()->fontFile()->ftFace();
  EXPECT_EQ(font->numOfGlyphs(), face->num_glyphs);
  for (uint32_t c : {0x41u, 0x05D0u, 0x05EAu}) {
    EXPECT_EQ(font->getGlyphID(c), FT_Get_Char_Index(face, c)) << std::hex << c;
    EXPECT_NE(font->getGlyphID(c), 0xFFFF);
  }
  EXPECT_GT(font->getGlyphWidth(font->getGlyphID(0x05D0)), 0.0f);
}

// The family list is fc-list's (families of scalable faces with PostScript names), and a family's faces are
// fc-list's faces of it.
TEST(FontOracle, FamiliesAndFacesAgreeWithFcList) {
  std::string out = font_test::run("fc-list :scalable=true -f '%{family[0]}\\t%{postscriptname}\\t%{style[0]}\\n'");
  std::set<std::string> families;
  std::map<std::string, std::set<std::string>> faces;
  std::set<std::string> seen;
  for (const std::string& line : font_test::lines(out)) {
    auto a = line.find('\t'), b = line.find('\t', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    std::string family = line.substr(0, a), ps = line.substr(a + 1, b - a - 1);
    if (family.empty() || ps.empty() || family[0] == '.') continue;
    if (!seen.insert(ps).second) continue;
    families.insert(family);
    faces[family].insert(ps + "/" + line.substr(b + 1));
  }
  std::set<std::string> ours;
  for (const auto& entry : LWFontManager::fontManager().systemFontList()) {
    if (entry->isSubstituted) continue;
    ours.insert(entry->familyName.utf8());
  }
  EXPECT_EQ(ours, families);
  for (const char* family : {"DejaVu Sans", "Liberation Serif", "Amiri", "Frank Ruehl CLM", "Noto Sans Syriac"}) {
    auto entry = LWFontManager::fontManager().getFamilyDictionary(family);
    ASSERT_TRUE(entry) << family;
    std::set<std::string> members;
    // Faces documents named that the family lacks (substituted) are not installed ones.
    for (const auto& face : entry->familyMembers)
      if (!face.isSubstituted) members.insert(face.postscriptName.utf8() + "/" + face.faceName.utf8());
    EXPECT_EQ(members, faces[family]) << family;
  }
}

// The fallback font for a character is the first face of fontconfig's own sort of sans-serif faces with that
// character and weight (as fc-match sorts them) when any installed face has it (as fc-list finds them), and none
// otherwise; asked again, and after the answers of others, it answers the same.
TEST(FontOracle, FallbackFontsAreFontconfigsChoice) {
  const uint32_t characters[] = {'a', 0x00E9, 0x05D0, 0x0628, 0x0710, 0x0905, 0x0E01, 0x2200, 0x25A0, 0xFB01,
                                 0x4E00, 0xAC00, 0xE000, 0xF8FF, 0x1F600, 0x10FFFD, 0x110000};
  pf::FontDatabase& database = pf::FontDatabase::shared();
  for (int round = 0; round < 2; ++round) {
    for (bool bold : {false, true}) {
      for (uint32_t c : characters) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", c);
        SCOPED_TRACE(std::string(hex) + (bold ? " bold" : " regular"));
        const pf::String answer = database.fallbackFontForCharacter(c, bold);
        const bool anyHasIt =
            c <= 0x10FFFF && !font_test::run(std::string("fc-list ':scalable=true:charset=") + hex + "' postscriptname")
                                  .empty();
        if (!anyHasIt) {
          EXPECT_TRUE(answer.isNull()) << answer.utf8();
          continue;
        }
        const std::vector<std::string> sorted = font_test::lines(font_test::run(
            std::string("fc-match -s -f '%{postscriptname}\\n' 'sans-serif:weight=") + (bold ? "200" : "80") +
            ":charset=" + hex + "'"));
        ASSERT_FALSE(sorted.empty());
        EXPECT_EQ(answer.utf8(), sorted.front());
      }
    }
  }
}

}  // namespace
