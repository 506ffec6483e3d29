// Fonts of RTF files resolved through the remembered mappings, the catalogue's name matching and the matching panel
// as the handling default says; mappings remembered and forgotten through the panel's rows and kept in their file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "interchange/InterchangeTestSupport.h"
#include "foundation/resources/LWApplicationSupportResourceManager.h"
#include "interchange/LWDocumentImport.h"
#include "interchange/rtf/LWRTFFontManager.h"
#include "interchange/rtf/LWRTFIDocumentBuilder.h"
#include "interchange/rtf/LWRTFParser.h"
#include "model/styles/LWStyleSet.h"
#include "platform/foundation/FileUtilities.h"
#include "storage/LWTavrenDocumentStorage.h"
#include "model/values/LWCharacterFont.h"

using namespace interchange_test;
using tavren_test::shellQuoted;

namespace {

// A panel that records what it was shown and edits the rows as the test says.
struct ScriptedPanel final : LWRTFFontMatchingPanel {
  int shown = 0;
  std::vector<std::string> names;
  std::vector<bool> flagged;
  std::function<bool(std::vector<LWRTFFontMatchingRow>&)> script = [](auto&) { return true; };
  std::vector<std::string> proposed;
  std::string kind;
  bool runFontMatchingPanel(std::vector<LWRTFFontMatchingRow>& rows) override {
    ++shown;
    names.clear();
    flagged.clear();
    proposed.clear();
    kind = sourceKind().utf8();
    for (const auto& r : rows) {
      names.push_back(r.rtfName.utf8()), flagged.push_back(r.unmatched);
      proposed.push_back(r.font ? r.font->family().utf8() : "");
    }
    return script(rows);
  }
};

class LWRTFFontManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    LWTavrenLayoutStartup();
    manager = LWRTFFontManager::sharedManager();
    std::filesystem::remove_all(pf::applicationSupportDirectory() / "Font Mappings");
    manager->setPanel(&panel);
    manager->setImportHandling(LWRTFFontManager::kShowPanelWhenUnmatched);
  }
  void TearDown() override {
    manager->setPanel(nullptr);
    manager->setImportHandling(LWRTFFontManager::kShowPanelWhenUnmatched);
  }
  static LWRTFFontTable table() {
    LWRTFFontTable t;
    t[0] = LWRTFFontTableEntry{pf::String("Times New Roman"), 1, 3, nullptr};
    t[1] = LWRTFFontTableEntry{pf::String("Liberation Sans"), 2, 3, nullptr};
    return t;
  }
  // The remembered mappings as a fresh load reads them from the file.
  size_t storedMappings(const char* name, std::string* family = nullptr) {
    manager->loadFontMappingTable();
    const size_t count = manager->mappingCount();
    pf::Ref<LWCharacterFont> font = manager->mapFontWithRTFName(pf::String(name));
    if (family) *family = font ? font->family().utf8() : "";
    manager->saveAndReleaseFontMappingTable();
    return count;
  }
  LWRTFFontManager* manager = nullptr;
  ScriptedPanel panel;
};

TEST_F(LWRTFFontManagerTest, MappingsAreAddedUpdatedAndRemoved) {
  manager->loadFontMappingTable();
  EXPECT_EQ(manager->mappingCount(), 0u);
  auto serif = LWCharacterFont::characterFontWithFamily("Liberation Serif", "Regular");
  auto sans = LWCharacterFont::characterFontWithFamily("DejaVu Sans", "Bold");
  ASSERT_TRUE(serif && sans);
  manager->addDefaultFont("Times New Roman", *serif);
  manager->addDefaultFont("Times New Roman", *serif);
  manager->addDefaultFont("Arial", *serif);
  EXPECT_EQ(manager->mappingCount(), 2u);
  manager->addDefaultFont("Arial", *sans);
  EXPECT_EQ(manager->mapFontWithRTFName("Arial")->face().utf8(), "Bold");
  manager->removeDefaultFont("Times New Roman");
  EXPECT_EQ(manager->mapFontWithRTFName("Times New Roman"), nullptr);
  EXPECT_EQ(manager->mapFontWithRTFName("Arial")->family().utf8(), "DejaVu Sans") << "the index follows the removal";
  EXPECT_TRUE(manager->saveAndReleaseFontMappingTable());
  EXPECT_EQ(manager->mapFontWithRTFName("Arial"), nullptr) << "released";
  std::string family;
  EXPECT_EQ(storedMappings("Arial", &family), 1u);
  EXPECT_EQ(family, "DejaVu Sans");
}

// Handling 2: an unmatched name brings the panel, where the person picks a font and remembers it; the next file
// with that name needs no panel.
TEST_F(LWRTFFontManagerTest, PanelWhenUnmatchedRemembersTheChoice) {
  panel.script = [](std::vector<LWRTFFontMatchingRow>& rows) {
    for (auto& row : rows)
      if (row.rtfName == pf::String("Times New Roman")) {
        row.chooseFamily("DejaVu Serif");
        EXPECT_FALSE(row.unmatched);
        EXPECT_FALSE(row.remembers());
        row.toggleRemember();
        EXPECT_TRUE(row.remembers());
      }
    return true;
  };
  LWRTFFontTable t = table();
  ASSERT_TRUE(manager->resolveFontTable(t, false, false));
  EXPECT_EQ(panel.shown, 1);
  EXPECT_EQ(panel.names, (std::vector<std::string>{"Liberation Sans", "Times New Roman"})) << "in name order";
  EXPECT_EQ(panel.flagged, (std::vector<bool>{false, true}));
  EXPECT_EQ(t[0].font->family().utf8(), "DejaVu Serif");
  EXPECT_EQ(t[1].font->family().utf8(), "Liberation Sans");
  std::string family;
  EXPECT_EQ(storedMappings("Times New Roman", &family), 1u);
  EXPECT_EQ(family, "DejaVu Serif");

  LWRTFFontTable again = table();
  ASSERT_TRUE(manager->resolveFontTable(again, false, false));
  EXPECT_EQ(panel.shown, 1) << "every name matched or remembered";
  EXPECT_EQ(again[0].font->family().utf8(), "DejaVu Serif");

  // Turning the checkbox off for a remembered row forgets it.
  manager->setImportHandling(LWRTFFontManager::kAlwaysShowPanel);
  panel.script = [](std::vector<LWRTFFontMatchingRow>& rows) {
    for (auto& row : rows)
      if (row.rtfName == pf::String("Times New Roman")) {
        EXPECT_TRUE(row.remembers());
        row.toggleRemember();
      }
    return true;
  };
  LWRTFFontTable third = table();
  ASSERT_TRUE(manager->resolveFontTable(third, false, false));
  EXPECT_EQ(panel.shown, 2);
  EXPECT_EQ(storedMappings("Times New Roman"), 0u);
}

// When the panel is asked for: by the handling, never when blocked, never without a panel; a cancel changes
// nothing and answers false.
TEST_F(LWRTFFontManagerTest, WhenThePanelShowsAndCancel) {
  const struct {
    int32_t handling;
    bool block, installed;
    int shown;
  } cases[] = {
      {LWRTFFontManager::kNeverShowPanel, false, true, 0},
      {LWRTFFontManager::kAlwaysShowPanel, false, true, 1},
      {LWRTFFontManager::kAlwaysShowPanel, true, true, 0},
      {LWRTFFontManager::kShowPanelWhenUnmatched, false, true, 1},
      {LWRTFFontManager::kShowPanelWhenUnmatched, false, false, 0},
  };
  for (const auto& c : cases) {
    panel.shown = 0;
    manager->setImportHandling(c.handling);
    manager->setPanel(c.installed ? &panel : nullptr);
    LWRTFFontTable t = table();
    EXPECT_TRUE(manager->resolveFontTable(t, false, c.block));
    EXPECT_EQ(panel.shown, c.shown) << c.handling << c.block << c.installed;
    EXPECT_EQ(t[0].font->family().utf8(), "Liberation Serif") << "unmatched: fontconfig's match";
  }
  manager->setPanel(&panel);
  manager->setImportHandling(LWRTFFontManager::kAlwaysShowPanel);
  panel.script = [](std::vector<LWRTFFontMatchingRow>& rows) {
    for (auto& row : rows) row.toggleRemember();
    return false;
  };
  LWRTFFontTable t = table();
  EXPECT_FALSE(manager->resolveFontTable(t, false, false));
  EXPECT_EQ(t[0].font, nullptr);
  EXPECT_EQ(storedMappings("Times New Roman"), 0u);
}

// The converter's RTF import resolves fonts through the remembered mappings.
TEST_F(LWRTFFontManagerTest, ConverterUsesRememberedMappings) {
  manager->loadFontMappingTable();
  manager->addDefaultFont("Times New Roman", *LWCharacterFont::characterFontWithFamily("Liberation Serif", "Regular"));
  ASSERT_TRUE(manager->saveAndReleaseFontMappingTable());
  tavren_test::TempDir dir;
  tavren_test::writeFile(dir / "fonts.rtf", "{\\rtf1{\\fonttbl{\\f0\\froman Times New Roman;}}\\f0 Mapped.\\par}");
  ASSERT_EQ(convert(shellQuoted(dir / "fonts.rtf") + " " + shellQuoted(dir / "fonts.tavren")), 0);
  auto document = pf::make<LWTavrenDocumentStorage>(nullptr);
  pf::Ref<pf::Error> error;
  ASSERT_TRUE(document->readFromPath(dir / "fonts.tavren", LWTavrenDocumentStorage::kZipPackageDocumentType, &error));
  auto attributes = document->textModel()->text()->attributesAtIndex(0);
  auto* font = attributes->objectForKeyOfClass<LWCharacterFont>(kCharacterMainFontKey);
  if (!font)
    if (auto* style = attributes->objectForKeyOfClass<LWCharacterStyle>(kCharacterStyleKey))
      font = dynamic_cast<LWCharacterFont*>(style->attributeForKey(kCharacterMainFontKey, 0));
  ASSERT_TRUE(font);
  EXPECT_EQ(font->family().utf8(), "Liberation Serif");
}

// A file's fonts are resolved once: two font tables are asked about in one panel, entries already resolved are not
// asked about again, and a cancel still ends the reading.
TEST_F(LWRTFFontManagerTest, FontTablesOfOneFileAreResolvedOnce) {
  manager->setImportHandling(LWRTFFontManager::kAlwaysShowPanel);
  const std::string rtf =
      "{\\rtf1{\\fonttbl{\\f0\\froman Times New Roman;}}{\\fonttbl{\\f1\\fswiss Liberation Sans;}}"
      "\\f0 One {\\f1 two.}\\par}";
  auto set = LWStyleSet::styleSetWithName("Read");
  auto builder = pf::make<LWRTFIDocumentBuilder>(set.get());
  LWRTFParser(rtf, builder.get(), nullptr).parseRTF();
  EXPECT_EQ(panel.shown, 1);
  EXPECT_EQ(panel.names, (std::vector<std::string>{"Liberation Sans", "Times New Roman"}));

  // Entries that already have a font get no row; with none left nothing is asked.
  LWRTFFontTable t = table();
  t[1].font = LWCharacterFont::characterFontWithFamily("Liberation Sans", "Regular");
  pf::Ref<LWCharacterFont> kept = t[1].font;
  ASSERT_TRUE(manager->resolveFontTable(t, false, false));
  EXPECT_EQ(panel.names, (std::vector<std::string>{"Times New Roman"}));
  EXPECT_EQ(t[1].font, kept);
  ASSERT_TRUE(manager->resolveFontTable(t, false, false));
  EXPECT_EQ(panel.shown, 2) << "nothing left to resolve";

  panel.script = [](auto&) { return false; };
  auto cancelled = pf::make<LWRTFIDocumentBuilder>(set.get());
  try {
    LWRTFParser(rtf, cancelled.get(), nullptr).parseRTF();
    ADD_FAILURE() << "a cancelled panel ends the reading";
  } catch (const pf::Exception& e) {
    EXPECT_EQ(e.name().utf8(), "LWRTFUserCaneled");
  }
  EXPECT_EQ(panel.shown, 3);
}

// A remembered family that is not installed is drawn with a stand-in, but the mapping keeps the family it names.
TEST_F(LWRTFFontManagerTest, RememberedFamilyNotInstalledIsKept) {
  // The mapping as another machine (where the family is installed) stored it.
  auto mapping = pf::make<pf::MutableDictionary>();
  mapping->setObject(pf::box("Old Face"), pf::String("rtfFont"));
  mapping->setObject(pf::box("Nowhere Serif"), pf::String("family"));
  mapping->setObject(pf::box("Bold"), pf::String("face"));
  auto mappings = pf::make<pf::MutableArray>();
  mappings->addObject(mapping);
  ASSERT_TRUE(LWApplicationSupportResourceManager::sharedManager()->saveResource(
      mappings.get(), "RTFFontMappingTable", 1, "Font Mappings", "RTF Font Mappings", "plist"));

  manager->setImportHandling(LWRTFFontManager::kAlwaysShowPanel);
  LWRTFFontTable t;
  t[0] = LWRTFFontTableEntry{pf::String("Old Face"), 1, 3, nullptr};
  ASSERT_TRUE(manager->resolveFontTable(t, false, false));
  ASSERT_EQ(panel.flagged, std::vector<bool>{false}) << "a remembered name is never flagged";
  ASSERT_TRUE(t[0].font);
  pf::Ref<pf::Object> stored = LWApplicationSupportResourceManager::sharedManager()->loadResourceWithKey(
      "RTFFontMappingTable", 1, "Font Mappings", "RTF Font Mappings", "plist", false);
  auto* array = dynamic_cast<pf::Array*>(stored.get());
  ASSERT_TRUE(array);
  ASSERT_EQ(array->count(), 1u);
  auto* kept = dynamic_cast<pf::Dictionary*>(array->objectAtIndex(0));
  ASSERT_TRUE(kept);
  EXPECT_EQ(pf::stringValue(kept->objectForKey("family")).utf8(), "Nowhere Serif");
  EXPECT_EQ(pf::stringValue(kept->objectForKey("face")).utf8(), "Bold");
}

}  // namespace

// A name this machine lacks is proposed the installed face fontconfig stands in for it, metric-compatible ones
// first; the panel asks only about the fonts the text uses, nameless entries never, and names the file's kind.
TEST_F(LWRTFFontManagerTest, MissingFamiliesProposeTheirFontconfigMatch) {
  const struct {
    const char* name;
    int32_t type;
    const char* family;
  } rows[] = {{"Times New Roman", 1, "Liberation Serif"}, {"Cambria", 1, "Caladea"}, {"Courier New", 3, "Liberation Mono"},
              {"Calibri", 2, "Carlito"},                  {"David", 0, "David CLM"}, {"Arial", 2, "Liberation Sans"}};
  LWRTFFontTable t;
  std::set<int32_t> shown;
  int32_t n = 0;
  for (const auto& r : rows) t[n] = LWRTFFontTableEntry{pf::String(r.name), r.type, 3, nullptr}, shown.insert(n++);
  t[n] = LWRTFFontTableEntry{pf::String(""), 0, 3, nullptr};
  t[n + 1] = LWRTFFontTableEntry{pf::String("Unused Font Nobody Has"), 0, 3, nullptr};
  ASSERT_TRUE(manager->resolveFontTable(t, false, false, &shown, pf::String("Word document")));
  ASSERT_EQ(panel.shown, 1);
  EXPECT_EQ(panel.kind, "Word document");
  EXPECT_EQ(panel.names, (std::vector<std::string>{"Arial", "Calibri", "Cambria", "Courier New", "David",
                                                   "Times New Roman"}));
  for (int32_t i = 0; i < n; ++i) {
    SCOPED_TRACE(rows[i].name);
    ASSERT_TRUE(t[i].font);
    EXPECT_EQ(t[i].font->family().utf8(), rows[i].family);
    EXPECT_FALSE(t[i].font->isSubstituted());
  }
  EXPECT_TRUE(t[n].font && t[n + 1].font) << "entries not asked about are matched all the same";

  // Text pasted never asks; an import of the same RTF does, about the font its text uses alone.
  const std::string rtf = "{\\rtf1\\deff1{\\fonttbl{\\f0 Unused Font Nobody Has;}{\\f1\\froman Cambria;}{\\f2 ;}}\\f1 x}";
  const pf::Data data(rtf.data(), rtf.size());
  LWImportOptions pasted;
  pasted.blockFontMatchingPanel = true;
  std::string message;
  ASSERT_TRUE(LWImportRTFData(data, pasted, &message)) << message;
  EXPECT_EQ(panel.shown, 1);
  ASSERT_TRUE(LWImportRTFData(data, LWImportOptions{}, &message)) << message;
  EXPECT_EQ(panel.shown, 2);
  EXPECT_EQ(panel.names, std::vector<std::string>{"Cambria"});
  EXPECT_EQ(panel.proposed, std::vector<std::string>{"Caladea"});
}
