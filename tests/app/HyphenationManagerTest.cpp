// The hyphenation dictionary manager: the shipped dictionaries copied into an empty dictionary folder (and not into
// one holding the user's own), dictionaries found by name in file-name order with damaged files left out, paragraph
// styles finding them through it, the user's exceptions used at the next lookup and kept across a restart, a damaged
// exception list refused and left on disk; a change of the exceptions lays an open document out again.
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "app/LWHyphenationManager.h"
#include "document/LWTavrenDocument.h"
#include "foundation/resources/LWApplicationSupportResourceManager.h"
#include "layout/hyphenation/LWHyphenationSettings.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Values.h"

namespace fs = std::filesystem;

namespace {

// Whether the dictionary allows a hyphen before letter k of the word.
bool breaksBefore(LWHyphenationDictionary& dictionary, const char16_t* word, uint32_t k) {
  const uint8_t* points = dictionary.hyphenationPointsForWord(word, uint32_t(std::char_traits<char16_t>::length(word)));
  return points && (points[k] & 1);
}

std::vector<fs::path> shipped() { return LWBundledHyphenationDictionaryFolders(); }

size_t dictionaryFiles(const fs::path& folder) {
  size_t n = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".thyphen" && entry.is_regular_file()) ++n;
  return n;
}

}  // namespace

class HyphenationManagerTest : public QObject {
  Q_OBJECT

 private slots:
  void theFolderIsFilledOnceAndReadByName() {
    apptest::FreshAccount account;
    const fs::path folder = account.supportFolder() / LWHyphenationManager::kFolderName;
    size_t shippedCount = 0;
    for (const auto& f : shipped()) shippedCount += fs::exists(f) ? dictionaryFiles(f) : 0;
    QVERIFY(shippedCount > 0);
    {
      auto manager = pf::make<LWHyphenationManager>(shipped());
      QCOMPARE(dictionaryFiles(folder), shippedCount);
      QVERIFY(manager->hyphenationDictionaryWithName("English (United States)"));
      QCOMPARE(manager->defaultHyphenationDictionaryName(), manager->hyphenatationDictionaries().front()->name());
      // Paragraph styles find the dictionaries through the manager.
      QCOMPARE(LWHyphenationDictionaryNamed("English (United States)").get(),
               manager->hyphenationDictionaryWithName("English (United States)"));
      QVERIFY(!manager->hyphenationDictionaryWithName("Klingon"));
    }
    // The user's own folder: one dictionary of theirs (a copy under another file name), a damaged file and a folder.
    fs::remove_all(folder);
    fs::create_directories(folder / "sub.thyphen");
    const fs::path english = [&] {
      for (const auto& f : shipped())
        if (fs::exists(f / "en_US.thyphen")) return f / "en_US.thyphen";
      return fs::path();
    }();
    QVERIFY(!english.empty());
    fs::copy_file(english, folder / "b-mine.thyphen");
    fs::copy_file(english, folder / "c-again.thyphen");
    std::ofstream(folder / "a-broken.thyphen") << "not a property list";
    auto manager = pf::make<LWHyphenationManager>(shipped());
    QCOMPARE(dictionaryFiles(folder), size_t(3));  // nothing copied
    QCOMPARE(manager->hyphenatationDictionaries().size(), size_t(2));
    // Two of one name: the first in file-name order wins.
    QCOMPARE(manager->hyphenationDictionaryWithName("English (United States)")->path(), folder / "b-mine.thyphen");
    // With no dictionary at all the default name is the localised placeholder.
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto none = pf::make<LWHyphenationManager>(std::vector<fs::path>{account.root() / "nowhere"});
    QVERIFY(none->hyphenatationDictionaries().empty());
    QCOMPARE(none->defaultHyphenationDictionaryName(), pf::String("default hyphenation dictionary"));
  }

  void theUsersExceptionsApplyAtTheNextLookupAndAreKept() {
    apptest::FreshAccount account;
    const char16_t* word = u"abcdefgh";
    {
      auto manager = pf::make<LWHyphenationManager>(shipped());
      LWHyphenationDictionary* english = manager->hyphenationDictionaryWithName("English (United States)");
      QVERIFY(english);
      QVERIFY(!breaksBefore(*english, word, 4));
      manager->userDictionary()->addEntry("abcd-efgh");
      QVERIFY(breaksBefore(*english, word, 4));
      QVERIFY(manager->saveUserDictionary());
    }
    // The next run reads them back.
    auto manager = pf::make<LWHyphenationManager>(shipped());
    QCOMPARE(manager->userDictionary()->numberOfEntries(), uint32_t(1));
    LWHyphenationDictionary* english = manager->hyphenationDictionaryWithName("English (United States)");
    QVERIFY(breaksBefore(*english, word, 4));
    // An open document lays its text out again.
    auto document = pf::make<LWTavrenDocument>();
    document->ensureLaidOut();
    const uint32_t runs = document->layoutRunCount();
    manager->userDictionary()->addEntry("hy-phen");
    document->ensureLaidOut();
    QVERIFY(document->layoutRunCount() > runs);
    manager->userDictionary()->deleteEntryAtIndex(1);
    // Removing the last exception leaves the dictionaries with their own tables.
    manager->userDictionary()->deleteEntryAtIndex(0);
    QVERIFY(!breaksBefore(*english, word, 4));
  }

  void aDamagedExceptionListIsRefusedAndKept() {
    apptest::FreshAccount account;
    LWApplicationSupportResourceManager* resources = LWApplicationSupportResourceManager::sharedManager();
    struct Case {
      const char* what;
      pf::Ref<pf::Object> stored;
    } cases[] = {
        {"a string", pf::box(pf::String("abcd-efgh"))},
        {"a list with a number", pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{pf::box(pf::String("ab-cd")), pf::Number::withInt(3)})},
    };
    for (const Case& c : cases) {
      QVERIFY(resources->saveResource(c.stored.get(), LWHyphenationManager::kUserDictionaryKey, 0,
                                      LWHyphenationManager::kFolderName, "User Dictionary", "plist"));
      auto manager = pf::make<LWHyphenationManager>(shipped());
      QVERIFY2(manager->userDictionary()->numberOfEntries() == 0, c.what);
      QVERIFY2(manager->userDictionaryWasRefused(), c.what);
      QVERIFY(manager->hyphenationDictionaryWithName("English (United States)")->hasPatterns());
      // Quitting does not write over it.
      QVERIFY(manager->saveUserDictionary());
      pf::Ref<pf::Object> after = resources->loadResourceWithKey(LWHyphenationManager::kUserDictionaryKey, 0,
                                                                 LWHyphenationManager::kFolderName, "User Dictionary",
                                                                 "plist", false);
      QVERIFY2(after && after->isEqual(c.stored.get()), c.what);
    }
  }
};

QTEST_MAIN(HyphenationManagerTest)
#include "HyphenationManagerTest.moc"
