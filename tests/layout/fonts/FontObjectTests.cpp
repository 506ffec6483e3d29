// The font object, the font manager and the concrete character font.

#include <gtest/gtest.h>

#include "layout/fonts/LWCharacterFontConcrete.h"
#include "layout/fonts/LWFont.h"
#include "layout/fonts/LWFontManager.h"
#include "layout/fonts/LWPlatformFont.h"
#include "layout/shaping/LWInvisibleMarks.h"
#include "tests/layout/fonts/FontTestSupport.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/graphics/FontDatabase.h"
#include "platform/graphics/GraphicsContext.h"

namespace {

// Looks a font up by PostScript name through the shared manager. gtest's ASSERT macros work only
// in functions returning void, so a failed lookup is recorded with EXPECT and the null reference
// still goes back to the caller.
pf::Ref<LWFont> fontNamed(const char* name) {
  pf::Ref<LWFont> font = LWFontManager::fontManager().getFontWithPostscriptName(name);
  EXPECT_TRUE(font) << name;
  return font;
}

// Checks that certain ids near the top of the 16-bit range have fixed widths whatever the font,
// and that ids with no glyph behind them measure 0.
TEST(FontObject, SpecialGlyphWidths) {
  pf::Ref<LWFont> font = fontNamed("DejaVuSans");
  EXPECT_EQ(font->getGlyphWidth(0xFFF8), 1.0f);
  EXPECT_EQ(font->getGlyphWidth(0xFFE5), 0.0f);
  EXPECT_EQ(font->getGlyphWidth(0xFFE6), 0.25f);
  EXPECT_EQ(font->getGlyphWidth(0xFFF9), 0.5f);
  // Glyph ids run from 0 to numOfGlyphs() - 1, so this is the first id past the end; it must
  // measure 0 and not read beyond the width table.
  EXPECT_EQ(font->getGlyphWidth(font->numOfGlyphs()), 0.0f);
  // The static lookup needs no font object and answers 0 for an ordinary id, so a 0 from it does
  // not by itself mean that the id is special.
  EXPECT_EQ(LWFont::getSpecialGlyphWidth(0x41), 0.0f);
}

TEST(FontObject, LeadersAndKashidas) {
  // A tab of 10 points with leaders of 3: three leaders, 1 point into the tab left to right, from its left edge
  // right to left.
  EXPECT_EQ(LWTabLeaderOffsets(3, 10, false), (std::vector<float>{1, 4, 7}));
  EXPECT_EQ(LWTabLeaderOffsets(3, 10, true), (std::vector<float>{0, 3, 6}));
  // A leader of no width and one wider than its tab (11 in 10) both give an empty list: a leader
  // is never cut to fit.
  EXPECT_TRUE(LWTabLeaderOffsets(0, 10, false).empty());
  EXPECT_TRUE(LWTabLeaderOffsets(11, 10, false).empty());
  // Kashidas of 4 points: 10 points take two whole ones and one centred on the last 2; 3 points take one starting
  // half a point early.
  EXPECT_EQ(LWKashidaOffsets(4, 10), (std::vector<float>{0, 4, 7}));
  // The last kashida starts at the width already covered plus half of what remains less its own
  // width: 8 + (2 - 4) / 2 = 7 above, 0 + (3 - 4) / 2 = -0.5 here. The excess therefore spills
  // over both ends equally.
  EXPECT_EQ(LWKashidaOffsets(4, 3), (std::vector<float>{-0.5f}));
  EXPECT_TRUE(LWKashidaOffsets(4, 0).empty());

  pf::Ref<LWFont> font = fontNamed("DejaVuSans");
  uint16_t glyph = 0;
  float width = 0;
  font->leaderGlyph(0xFFF3, &glyph, &width);
  EXPECT_EQ(glyph, font->getGlyphID('.'));
  EXPECT_EQ(width, font->getGlyphWidth(glyph));
  // The same variables are passed again on purpose: a code that is not a leader must overwrite the
  // period's values with glyph 0 and width 1, not leave them standing.
  font->leaderGlyph(0x1234, &glyph, &width);
  EXPECT_EQ(glyph, 0);
  EXPECT_EQ(width, 1.0f);
}

TEST(FontObject, RunLayout) {
  // Each element holds a glyph, its advance, its vertical offset and whether it is a mark. A mark
  // does not move the pen.
  const LWGlyphElement ltr[] = {{5, 10, 0, false}, {6, 3, 2, true}, {7, 5, 0, false}};
  LWGlyphRunLayout run = LWLayoutGlyphRun(ltr, 3, pf::Point{100, 50}, false, 0);
  // The base starts at 100 and the mark lands at 100 + 3, its own advance into the base, with its
  // offset of 2 added to y. The pen moves by the base's 10 alone, so the last glyph is at 110, not
  // 113.
  EXPECT_EQ(run.positions, (std::vector<pf::Point>{{100, 50}, {103, 52}, {110, 50}}));
  // Right to left: drawn in visual order.
  run = LWLayoutGlyphRun(ltr, 3, pf::Point{100, 50}, true, 0);
  EXPECT_EQ(run.glyphs, (std::vector<uint16_t>{7, 6, 5}));
  // Glyph 7 now comes first and takes 100 to 105, so base 5 starts at 105 and its mark at 105 + 3
  // = 108. Positions follow the reversed glyph order; the two lists must be read together.
  EXPECT_EQ(run.positions, (std::vector<pf::Point>{{100, 50}, {108, 52}, {105, 50}}));
  // Marks that open a run sit on the base that ended the previous one.
  const LWGlyphElement marks[] = {{6, 2, 0, true}, {5, 10, 0, false}};
  // The final 8 is the advance of the base that closed the previous run. That base began at 100 -
  // 8 = 92, so the mark goes to 92 + 2 = 94, and the pen is still at 100 for the next base.
  run = LWLayoutGlyphRun(marks, 2, pf::Point{100, 0}, false, 8);
  EXPECT_EQ(run.positions, (std::vector<pf::Point>{{94, 0}, {100, 0}}));
}

TEST(FontObject, DrawsGlyphsAndInvisibleMarks) {
  pf::Ref<LWFont> font = fontNamed("DejaVuSans");
  auto context = pf::GraphicsContext::imageContext(120, 60);
  context->setFillColor(0, 0, 0, 1);
  const uint16_t H = font->getGlyphID('H');
  // 0xFFEC is not an outline in the font but the code that stands for the paragraph mark; its
  // advance of 0 leaves the layout unchanged.
  const LWGlyphElement text[] = {{H, 20, 0, false}, {0xFFEC, 0, 0, false}};
  font->drawGlyphs(text, 2, pf::Point{10, 40}, *context, false, 30, 0, 0, 0, true, 0x4);
  uint8_t px[4];
  ASSERT_TRUE(context->pixelAt(13, 30, px));  // the left stem of the H
  // The threshold leaves room for antialiasing along the stem; the mark below is held to full
  // coverage instead.
  EXPECT_GT(px[3], 200);
  // The paragraph mark in the invisible colour: its stem {2,0,1,7} from (x + 1, y - 1), after the H's advance.
  ASSERT_TRUE(context->pixelAt(10 + 20 + 1 + 2, 40 - 1 + 3, px));
  EXPECT_EQ(px[3], 255);
  EXPECT_EQ(px[0], 0);
  EXPECT_NEAR(px[1], 153, 1);
  EXPECT_EQ(px[2], 255);
  // Not on screen, or without the option: no marks.
  auto plain = pf::GraphicsContext::imageContext(120, 60);
  // Only the on-screen argument differs from the first call. The option 0x4 is still set, so being
  // off screen is enough to suppress the mark.
  font->drawGlyphs(text, 2, pf::Point{10, 40}, *plain, false, 30, 0, 0, 0, false, 0x4);
  // The same pixel that was opaque above: x = 10 + 20 + 1 + 2 = 33, y = 40 - 1 + 3 = 42.
  ASSERT_TRUE(plain->pixelAt(33, 42, px));
  EXPECT_EQ(px[3], 0);
}

// The figures of invisible characters land where their origins say (pixels of the figure's first rectangle).
TEST(FontObject, InvisibleMarkOrigins) {
  struct Row {
    void (*draw)(pf::GraphicsContext&, float, float, float, float, bool);
    float advance;
    bool rtl;
    int filledX, filledY;
  };
  // The lambda captures nothing, so it converts to the plain function pointer that Row holds.
  auto space = [](pf::GraphicsContext& c, float x, float y, float a, float s, bool r) { drawHiddenSpace(c, x, y, a, s, r); };
  // Every figure is drawn with the pen at (20, 10), so the expected pixel is pen plus origin
  // offset plus a point inside the first rectangle. The return drawn right to left gives x = 20 -
  // 6 + 2 = 16 and y = 10 - 1 + 3 = 12. For the space with an advance of 11, x = 25 is the middle
  // of pixels 20 to 30.
  const Row rows[] = {
      {space, 0, false, 21, 10 + 4 - 1},              // a zero-width space: 1 point right of the pen
      {space, 0, true, 18, 10 + 4 - 1},               // right to left: 2 points left
      {space, 11, false, 25, 10 + 4 - 1},             // centred in its advance
      {drawHiddenTab, 40, true, 20 + 40 - 6 + 2, 10 + 3 - 2},  // the left arrow ends at the tab's end
      {drawHiddenTab, 40, false, 20 + 3, 10 + 3 - 2},
      {drawHiddenReturn, 0, false, 20 + 1 + 2, 10 - 1 + 3},
      {drawHiddenReturn, 0, true, 20 - 6 + 2, 10 - 1 + 3},
  };
  for (const Row& row : rows) {
    // A new image for each row, so that a filled pixel cannot be left over from an earlier figure.
    auto context = pf::GraphicsContext::imageContext(80, 30);
    context->setFillColor(0, 0, 0, 1);
    row.draw(*context, 20, 10, row.advance, 12, row.rtl);
    uint8_t px[4];
    ASSERT_TRUE(context->pixelAt(row.filledX, row.filledY, px));
    EXPECT_EQ(px[3], 255) << row.filledX << "," << row.filledY;
  }
}

// Glyphs stand upright whichever way user space turns y: a T keeps its bar at the top.
TEST(FontObject, GlyphsStandUprightInFlippedSpace) {
  pf::Ref<LWFont> font = fontNamed("DejaVuSans");
  const LWGlyphElement t[] = {{font->getGlyphID('T'), 40, 0, false}};
  for (bool flipped : {false, true}) {
    auto context = pf::GraphicsContext::imageContext(60, 60);
    context->setFillColor(0, 0, 0, 1);
    float baseline = 45;
    if (flipped) {
      // The order matters: translating and then scaling maps user y to 60 - y, which puts the
      // baseline of 15 on device row 45. Scaling first would map it to -(15 + 60) = -75, outside
      // the image.
      context->translate(0, 60);
      context->scale(1, -1);
      baseline = 60 - 45;  // the same device row
    }
    font->drawGlyphs(t, 1, pf::Point{10, baseline}, *context, false, 40, 0, 0, 0, false, 0);
    uint8_t bar[4], belowBar[4];
    // The bar is 29 pixels above the baseline at 40 points; its left end has no stem beneath it.
    ASSERT_TRUE(context->pixelAt(12, 45 - 27, bar));
    // Both probes are in device pixels, (12, 18) and (12, 40), so they are the same for both
    // passes; only the drawing changes.
    ASSERT_TRUE(context->pixelAt(12, 45 - 5, belowBar));
    EXPECT_GT(bar[3], 128) << flipped;
    EXPECT_EQ(belowBar[3], 0) << flipped;
  }
}

TEST(FontObject, OpenTypeFlagsAndScript) {
  // Starts at 1 so that the 0 expected below proves the call wrote it.
  uint32_t script = 1;
  EXPECT_EQ(fontNamed("DejaVuSans")->glypherFlags(&script), 4u);
  EXPECT_EQ(script, 0u);  // many scripts: no default
  tavren_test::TempDir dir;
  // The script writes the test fonts into the temporary directory, so it has to run before any of
  // the files below are opened. The quotes keep a path with spaces in one piece.
  font_test::run(std::string(font_test::python()) + " " + font_test::scriptPath("make_test_fonts.py") + " '" +
                 dir.path().string() + "'");
  pf::Ref<LWFont> gposOnly =
      LWFont::initWithPlatformFont(LWPlatformFont::initWithFontFile(pf::FontFile::open((dir / "gpos-only.ttf").string(), 0)));
  ASSERT_TRUE(gposOnly);
  EXPECT_EQ(gposOnly->glypherFlags(&script), 4u);
  // With a single script in its tables the font names that script as its default, and GPOS alone
  // is enough for it, since this font has no GSUB.
  EXPECT_EQ(script, LWTag("latn"));
  EXPECT_EQ(gposOnly->gsub(), nullptr);
  ASSERT_NE(gposOnly->gpos(), nullptr);
  // An underline of 0 sits 0.1 em below the baseline, 0.05 em thick.
  LWFontMetrics m = gposOnly->metrics();
  // The position is positive although the line lies below the baseline: the metric counts
  // downward, in fractions of an em.
  EXPECT_FLOAT_EQ(m.underlinePosition, 0.1f);
  EXPECT_FLOAT_EQ(m.underlineThickness, 0.05f);
  // Every common format fontTools writes passes the checks: contextual and chained formats, extension-free
  // lookups, class and mark-attachment definitions.
  pf::Ref<LWFont> layout =
      LWFont::initWithPlatformFont(LWPlatformFont::initWithFontFile(pf::FontFile::open((dir / "layout.ttf").string(), 0)));
  ASSERT_TRUE(layout);
  ASSERT_NE(layout->gsub(), nullptr);
  ASSERT_NE(layout->gpos(), nullptr);
  ASSERT_NE(layout->gdef(), nullptr);
  EXPECT_EQ(GetGlyphClass(layout->gdef()->at(layout->gdef()->glyphClassDefOffset()), 4), 3);  // m is a mark
  // Tags have four characters, so the language is padded with a space. The caller owns the
  // returned array; the count is checked with EXPECT so that a failure still reaches LWIA_Dispose.
  LWIA* liga = LWGSUB_GetLookupArray(layout->gsub(), LWTag("hebr"), LWTag("IWR "), LWTag("liga"));
  EXPECT_EQ(liga->count, 1u);
  LWIA_Dispose(liga);
  pf::Ref<LWFont> plain = LWFont::initWithPlatformFont(
      LWPlatformFont::initWithFontFile(pf::FontFile::open((dir / "mac-roman-0.ttf").string(), 0)));
  EXPECT_EQ(plain->glypherFlags(&script), 0u);
}

TEST(FontManager, FontsAreSharedByName) {
  LWFontManager& manager = LWFontManager::fontManager();
  // The manager is shared by the whole process, so counts are compared with a starting value. An
  // earlier test may already have cached this font, which is why the first lookup may add one
  // object or none.
  size_t before = manager.cachedFontCount();
  pf::Ref<LWFont> a = manager.getFontWithPostscriptName("LiberationSerif-Italic");
  ASSERT_TRUE(a);
  size_t afterFirst = manager.cachedFontCount();
  EXPECT_LE(afterFirst, before + 1);
  pf::Ref<LWFont> b = manager.getFontWithPostscriptName("LiberationSerif-Italic");
  EXPECT_EQ(a.get(), b.get());
  EXPECT_FALSE(manager.getFontWithPostscriptName("LastResort"));
  EXPECT_FALSE(manager.getFontWithPostscriptName("No-Such-Font"));
  EXPECT_EQ(manager.cachedFontCount(), afterFirst);  // neither the same name again nor failures add objects

  LWPlatformFontManager& platform = LWPlatformFontManager::sharedManager();
  uint32_t fetches = platform.platformFontFetches();
  platform.platformFontWithName("DejaVuSans-Bold");
  platform.platformFontWithName("DejaVuSans-Bold");
  // Two requests cost one fetch because the second is answered from the cache. The exact + 1
  // relies on nothing in the process having fetched this font before.
  EXPECT_EQ(platform.platformFontFetches(), fetches + 1);
}

TEST(FontManager, NamesFamiliesAndFaces) {
  LWFontManager& manager = LWFontManager::fontManager();
  pf::String family, face;
  manager.getFontFamily(&family, &face, "LiberationSerif-Bold");
  EXPECT_EQ(family, pf::String("Liberation Serif"));
  EXPECT_EQ(face, pf::String("Bold"));
  manager.getFontFamily(&family, &face, "No-Such-Font");
  // The variables still held Liberation Serif and Bold, so this shows that a failed lookup clears
  // both.
  EXPECT_TRUE(family.isNull() && face.isNull());
  EXPECT_EQ(manager.getPostscriptNameWithFamily("Liberation Serif", "Bold Italic"),
            pf::String("LiberationSerif-BoldItalic"));
  EXPECT_EQ(manager.convertGenericFaceName("Bold Italic", "Liberation Serif"), pf::String("Bold Italic"));
  {
    // The capture lives in its own block, so it sees only the messages of this one call.
    pf::LogCapture log;
    EXPECT_TRUE(manager.convertGenericFaceName("Bold", "No Such Family").isNull());
    EXPECT_TRUE(log.contains("convertGenericFaceName:toFaceNameInFamily failed. Family: \"No Such Family\" not found"));
  }
  EXPECT_FALSE(LWFontManager::isListedFamilyName(".Hidden"));
  EXPECT_TRUE(LWFontManager::isListedFamilyName("Amiri"));

  // A pattern naming any family or any face has no font.
  std::shared_ptr<LWFontFamilyEntry> familyEntry;
  std::optional<LWFontFaceEntry> faceEntry;
  // A null name means "any". There is no font to return, but both entries are still filled in,
  // with a placeholder for the face, so the caller can tell a pattern from a failure.
  EXPECT_FALSE(manager.getFontWithFamily(pf::String(), "Bold", &familyEntry, &faceEntry));
  ASSERT_TRUE(familyEntry && faceEntry);
  EXPECT_EQ(faceEntry->postscriptName, pf::String("dummy-font"));
  EXPECT_FALSE(manager.getFontWithFamily("Liberation Serif", pf::String(), &familyEntry, &faceEntry));
  EXPECT_TRUE(faceEntry->faceName.isNull());
  EXPECT_FALSE(manager.getFontWithFamily("Liberation Serif", "Wide", &familyEntry, &faceEntry));
  // A face that the family really lacks clears the family entry, unlike the null face just above,
  // which keeps an entry with a null face name.
  EXPECT_FALSE(familyEntry);
  EXPECT_TRUE(manager.getFontWithFamily("Liberation Serif", "Regular"));
}

TEST(FontManager, RTFFontNames) {
  LWFontManager& manager = LWFontManager::fontManager();
  struct Row {
    const char* name;
    int32_t type;
    bool found;
    const char* family;
    const char* face;
  };
  const Row rows[] = {
      {"Liberation Serif (Hebrew)", 1, true, "Liberation Serif", "Regular"},
      {"Liberation Serif", 0, true, "Liberation Serif", "Regular"},
      {"Unknown Font", 2, false, "Helvetica Neue", "Regular"},
      {"Unknown Font", 5, false, "Apple Chancery", "Chancery"},
      {"Unknown Font", 0, false, "Lucida Grande", "Regular"},
      {"Unknown Font", 8, false, nullptr, nullptr},
  };
  for (const Row& row : rows) {
    pf::String family, face;
    EXPECT_EQ(manager.getFontFamilyWithRTFFontName(&family, &face, row.name, row.type, false), row.found) << row.name;
    EXPECT_EQ(family, row.family ? pf::String(row.family) : pf::String()) << row.name;
    EXPECT_EQ(face, row.face ? pf::String(row.face) : pf::String()) << row.name;
  }
  pf::String family, face;
  // With the last argument true, a PostScript name is accepted where a family name is expected,
  // and the face comes from it.
  EXPECT_TRUE(manager.getFontFamilyWithRTFFontName(&family, &face, "DejaVuSans-Bold", 0, true));
  EXPECT_EQ(face, pf::String("Bold"));
}

TEST(FontManager, FamiliesShowTheirRegularFaceAndMissingOnesTheFaceMatchingGives) {
  // A family named without a face shows its regular face, not its lightest or a condensed one; a face or a family
  // this machine lacks draws with the face fontconfig's matching gives (metric-compatible families for the common
  // ones, serif and sans apart), while the value keeps the names it was given.
  LWCharacterFontConcrete::registerConcreteSubclass();
  LWFontManager& manager = LWFontManager::fontManager();
  for (const char* family : {"DejaVu Sans", "DejaVu Serif"}) {
    auto entry = manager.getFamilyDictionary(family);
    ASSERT_TRUE(entry);
    EXPECT_EQ(manager.defaultFaceOfFamily(*entry)->faceName, pf::String("Book")) << family;
    EXPECT_EQ(LWCharacterFont::characterFontWithDefaultFaceOfFamily(family)->face(), pf::String("Book")) << family;
    pf::String rtfFamily, rtfFace;
    EXPECT_TRUE(manager.getFontFamilyWithRTFFontName(&rtfFamily, &rtfFace, family, 2, false));
    EXPECT_EQ(rtfFace, pf::String("Book")) << family;
    // In a known family an unknown face falls back to the default face; only an unknown family
    // gives null.
    EXPECT_EQ(manager.convertGenericFaceName("Zz No Such Face", family), pf::String("Book")) << family;
  }
  struct Row {
    const char* family;
    const char* face;
    const char* drawnWith;  // PostScript name
  };
  const Row rows[] = {
      {"DejaVu Sans", "Regular", "DejaVuSans"},
      {"DejaVu Serif", "Heavy", "DejaVuSerif-Bold"},
      {"Times New Roman", "Regular", "LiberationSerif"},
      {"Times New Roman", "Bold", "LiberationSerif-Bold"},
      {"Times New Roman", "Bold Italic", "LiberationSerif-BoldItalic"},
      {"Times", "Italic", "LiberationSerif-Italic"},
      {"Arial", "Regular", "LiberationSans"},
      {"Helvetica", "Bold", "LiberationSans-Bold"},
      {"Calibri", "Regular", "Carlito"},
      {"Calibri", "Bold", "Carlito-Bold"},
      {"Cambria", "Italic", "Caladea-Italic"},
      {"Cambria", "Regular", "Caladea-Regular"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.family) + " " + row.face);
    pf::Ref<LWCharacterFont> value = LWCharacterFont::characterFontWithFamily(row.family, row.face, true);
    ASSERT_TRUE(value && value->effectiveFont());
    // This holds even for DejaVu Sans, which is installed: its regular face is called Book, so a
    // face named Regular is missing and has to be substituted.
    EXPECT_TRUE(value->isSubstituted());
    EXPECT_EQ(static_cast<LWFont*>(value->effectiveFont())->postscriptName(), pf::String(row.drawnWith));
    EXPECT_EQ(value->family(), pf::String(row.family));
    EXPECT_EQ(value->face(), pf::String(row.face));
  }
}

TEST(FontManager, SubstitutedFamiliesAndFaces) {
  LWFontManager& manager = LWFontManager::fontManager();
  int posted = 0;
  // The block captures a local by reference, so the observer has to be removed before the test
  // returns; a later post would otherwise write to a dead variable.
  auto token = pf::NotificationCenter::defaultCenter().addObserver(
      &posted, "LWFontManagerAddedSubstitutedFontFamily", nullptr, [&posted](const pf::Notification&) { ++posted; });
  pf::Ref<LWFont> font = manager.getDefaultFont();
  manager.addSubstitutedFontToSystemFontList("Zz Missing Family", "Bold", font.get());
  manager.addSubstitutedFontToSystemFontList("Zz Missing Family", "Italic", font.get());
  // Only the first face posts, because it creates the family; later faces join the existing entry
  // silently.
  EXPECT_EQ(posted, 1);
  manager.addSubstitutedFontToSystemFontList("Zz Missing Family", "Black", font.get());
  manager.addSubstitutedFontToSystemFontList("Zz Missing Family", "Condensed", font.get());
  manager.addSubstitutedFontToSystemFontList("Zz Missing Family", "Roman", font.get());
  // Bold is already there, so adding it again changes nothing: the list below has it once.
  manager.addSubstitutedFontToSystemFontList("Zz Missing Family", "Bold", font.get());
  EXPECT_EQ(posted, 1);
  pf::NotificationCenter::defaultCenter().removeObserverToken(token);
  auto entry = manager.getFamilyDictionary("Zz Missing Family");
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->isSubstituted);
  std::vector<std::string> faces;
  for (const auto& member : entry->familyMembers) {
    faces.push_back(member.faceName.utf8());
    EXPECT_TRUE(member.isSubstituted);
  }
  // The faces went in as Bold, Italic, Black, Condensed, Roman and come back in alphabetical
  // order.
  EXPECT_EQ(faces, (std::vector<std::string>{"Black", "Bold", "Condensed", "Italic", "Roman"}));
}

// Names that are not installed here reach installed fonts through the alias table, which a setting extends.
TEST(FontManager, AliasesAndTheirSetting) {
  pf::FontDatabase& database = pf::FontDatabase::shared();
  const pf::FontFaceInfo* helvetica = database.faceWithPostscriptName("Helvetica");
  ASSERT_NE(helvetica, nullptr);
  EXPECT_EQ(helvetica->family, pf::String("Liberation Sans"));
  EXPECT_EQ(database.faceWithPostscriptName("Times-Bold")->postscriptName, pf::String("LiberationSerif-Bold"));
  EXPECT_FALSE(database.membersOfFamily("Lucida Grande").empty());
  EXPECT_EQ(database.traitsOfFont("Helvetica-BoldOblique"), uint32_t(pf::FontTraitBold | pf::FontTraitItalic));

  auto setting = pf::make<pf::MutableDictionary>();
  // The key is the name a document uses and the value the installed family that answers for it.
  // The first pair adds a new alias, the second overrides the built-in one for Times.
  setting->setObject(pf::box("Amiri"), "Tavren Fancy");
  setting->setObject(pf::box("DejaVu Serif"), "Times");
  pf::UserDefaults::standardUserDefaults()->setObject(setting, "LWFontAliases");
  // The database picks the setting up on reload, so each change to the defaults is followed by
  // one.
  database.reload();
  EXPECT_EQ(database.membersOfFamily("Tavren Fancy").front()->family, pf::String("Amiri"));
  EXPECT_EQ(database.membersOfFamily("Times").front()->family, pf::String("DejaVu Serif"));
  // The defaults and the database outlive this test, so the setting is removed and the database
  // reloaded to give later tests the built-in aliases back.
  pf::UserDefaults::standardUserDefaults()->removeObjectForKey("LWFontAliases");
  database.reload();
  EXPECT_TRUE(database.membersOfFamily("Tavren Fancy").empty());
  EXPECT_EQ(database.membersOfFamily("Times").front()->family, pf::String("Liberation Serif"));
}

TEST(FontManager, FallbacksAreNeverNull) {
  LWFontManager& manager = LWFontManager::fontManager();
  pf::Ref<LWFont> standard = manager.getDefaultFont();
  ASSERT_TRUE(standard);
  EXPECT_NE(standard->getGlyphID('a'), 0xFFFF);
  // A substitute that lacks the glyph gives the missing-glyph shape, never the no-glyph marker.
  pf::Ref<LWFont> substitute;
  // No font is expected to have this character, yet the call still sets a substitute, so the
  // caller can draw glyph 0 from it.
  EXPECT_EQ(manager.substituteGlyphForCharacter(0x10FFFD, &substitute), 0);
  EXPECT_TRUE(substitute);
  uint16_t syriac = manager.substituteGlyphForCharacter(0x0710, &substitute);
  EXPECT_NE(syriac, 0);
  // The glyph id is valid only in the substitute returned with it, so the two must be used as a
  // pair.
  EXPECT_EQ(substitute->getGlyphID(0x0710), syriac);
  // The substitute and system fonts are kept per script: one object while it has the glyph.
  EXPECT_EQ(manager.substituteFontForCharacter(0x0712).get(), manager.substituteFontForCharacter(0x0713).get());
  LWCharacterFontConcrete::registerConcreteSubclass();
  pf::Ref<LWCharacterFont> a = manager.systemFontForCharacter(0x05D0, false);
  ASSERT_TRUE(a);
  EXPECT_EQ(a.get(), manager.systemFontForCharacter(0x05D1, false).get());
  EXPECT_NE(static_cast<LWFont*>(a->effectiveFont())->getGlyphID(0x05D0), 0xFFFF);
  // An empty font stands where nothing else can.
  EXPECT_EQ(LWFont::emptyFont()->getGlyphID('a'), 0xFFFF);
  EXPECT_EQ(LWFont::emptyFont()->getGlyphWidth(0), 0.0f);
}

TEST(CharacterFont, SubstitutionAndConversions) {
  LWCharacterFontConcrete::registerConcreteSubclass();
  pf::Ref<LWCharacterFont> missing = LWCharacterFont::characterFontWithFamily("Yy Not Installed", "Regular", true);
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->isSubstituted());
  // The family the platform's matching stands in for it.
  EXPECT_EQ(missing->effectiveFont(),
            LWFontManager::fontManager().substituteFontForFamily("Yy Not Installed", "Regular").get());
  EXPECT_EQ(missing->family(), pf::String("Yy Not Installed"));
  auto entry = LWFontManager::fontManager().getFamilyDictionary("Yy Not Installed");
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->isSubstituted);
  // Without the third argument nothing is substituted and there is no effective font, though there
  // is still one to draw with. The name is new because the request above has already registered
  // its family as substituted.
  pf::Ref<LWCharacterFont> bare = LWCharacterFont::characterFontWithFamily("Yy Not Installed 2", "Regular");
  EXPECT_EQ(bare->effectiveFont(), nullptr);
  EXPECT_FALSE(bare->isSubstituted());
  EXPECT_TRUE(static_cast<LWCharacterFontConcrete*>(bare.get())->drawingFont());

  pf::Ref<LWCharacterFont> regular = LWCharacterFont::characterFontWithFamily("Liberation Serif", "Regular");
  pf::Ref<LWCharacterFont> bold = LWCharacterFont::characterFontWithFamily("Liberation Serif", "Bold");
  ASSERT_TRUE(regular->effectiveFont() && bold->effectiveFont());
  EXPECT_EQ(bold->fontTraits(), 2u);
  EXPECT_EQ(regular->fontTraits(), 0u);
  EXPECT_TRUE(bold->convertToggleBold()->isEqual(regular.get()));
  // A conversion that would change nothing returns the same object, hence the pointer comparison;
  // one that changes the face is compared by value with isEqual.
  EXPECT_EQ(bold->convertMakeBold(true).get(), bold.get());
  EXPECT_TRUE(regular->convertMakeBold(true)->isEqual(bold.get()));
  EXPECT_EQ(regular->convertMakeBold(false).get(), regular.get());
  EXPECT_EQ(regular->convertToggleItalic()->face(), pf::String("Italic"));
  EXPECT_EQ(bold->convertMakeItalic(true)->face(), pf::String("Bold Italic"));

  // A null family makes this a pattern: applying it changes only the parts it names. Liberation
  // Serif Regular becomes Liberation Serif Bold, and below, a null face changes the family and
  // keeps Bold.
  pf::Ref<LWCharacterFont> boldPattern = LWCharacterFont::characterFontWithFamily(pf::String(), "Bold");
  EXPECT_TRUE(regular->convertByApplyingCharacterFont(boldPattern.get())->isEqual(bold.get()));
  pf::Ref<LWCharacterFont> dejavu = LWCharacterFont::characterFontWithFamily("DejaVu Sans", pf::String());
  pf::Ref<LWCharacterFont> converted = bold->convertByApplyingCharacterFont(dejavu.get());
  EXPECT_EQ(converted->family(), pf::String("DejaVu Sans"));
  EXPECT_EQ(converted->face(), pf::String("Bold"));
  {
    pf::LogCapture log;
    // A failed conversion logs a message and returns the original font, so the caller never loses
    // the font it had.
    EXPECT_EQ(LWCharacterFont::convertCharacterFontToFamily(bold.get(), "Xx Nowhere").get(), bold.get());
    EXPECT_TRUE(log.contains("convertCharacterFont: failed to convert font: Liberation Serif Bold to family: Xx Nowhere"));
  }
  pf::Ref<LWCharacterFont> first = LWCharacterFont::characterFontWithDefaultFaceOfFamily("Liberation Serif");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->face(), pf::String("Regular"));
  EXPECT_FALSE(LWCharacterFont::characterFontWithDefaultFaceOfFamily("Xx Nowhere"));
}

}  // namespace
