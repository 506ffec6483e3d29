// The text-language manager: the built-in languages read from a table (quoted fields, tags of four characters,
// spelling languages without a dictionary dropped, one language per identifier, sorted by name after None) and the
// default language of new text (stored, older key, the user's preferred language stored on first use, unknown).
#include <QtTest>
#include <cstdlib>
#include <fstream>

#include "AppTestSupport.h"
#include "app/LWTextLanguageManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/spelling/SpellChecker.h"

namespace {

pf::Ref<LWTextLanguageManager> managerOver(const std::filesystem::path& folder, const char* table) {
  const std::filesystem::path path = folder / "language_data.txt";
  std::ofstream(path) << table;
  return pf::make<LWTextLanguageManager>(path);
}

constexpr const char* kTable =
    "\"none\", \"!!!!\", \"\"\n"
    "\"en\", \"ENG \", \"en_US\", 1033\n"
    "  \"he\" ,\"IWR \",  \"he\", 1037\n"
    "\"xx\", \"XX\", \"xx_NOWHERE\"\n"
    "\"en\", \"DUP \", \"\"\n"
    "\"zz\", \"ABCD\"\n";

}  // namespace

class TextLanguageManagerTest : public QObject {
  Q_OBJECT

 private slots:
  void theTableGivesOneLanguagePerRow() {
    apptest::FreshAccount account;
    auto manager = managerOver(account.root(), kTable);
    QStringList identifiers;
    for (const auto& language : manager->builtInLanguages())
      identifiers << QString::fromStdString(language->identifier().utf8());
    // None first, then by name (the identifiers are their own names here); the duplicate and the short row left out.
    QCOMPARE(identifiers, (QStringList{"none", "en", "he", "xx"}));
    LWTextLanguage* english = manager->languageWithID("en");
    QVERIFY(english);
    QCOMPARE(english->openTypeLanguage(), 0x454E4720u);  // "ENG " with its space
    QCOMPARE(english->spellingLanguage(), pf::String("en_US"));
    QCOMPARE(manager->languageWithID("he")->spellingLanguage(), pf::String("he"));
    // A tag that is not four characters, and a spelling language the checker does not offer.
    QCOMPARE(manager->languageWithID("xx")->openTypeLanguage(), 0x3F3F3F3Fu);
    QCOMPARE(manager->languageWithID("xx")->spellingLanguage(), pf::String(""));
    QCOMPARE(manager->languageWithID("none"), LWTextLanguage::noneLanguage());
    QVERIFY(!manager->languageWithID("zz"));
    // Locales find the language of their whole identifier or of its language part.
    QCOMPARE(manager->languageForLocale("en_US"), english);
    QVERIFY(!manager->languageForLocale("de-DE"));
    // A missing table gives the None language alone.
    auto empty = pf::make<LWTextLanguageManager>(account.root() / "missing.txt");
    QCOMPARE(empty->builtInLanguages().size(), size_t(1));
  }

  void theDefaultLanguageIsStoredOrTakenFromThePreferredLanguages() {
    struct Case {
      const char* stored;       // under the current key
      const char* older;        // under the older key
      const char* lang;         // the environment's locale
      const char* expected;     // the default's identifier, null: none
      const char* storedAfter;  // the current key afterwards
    } cases[] = {
        {nullptr, nullptr, "he_IL.UTF-8", "he", "he"},  // first use: the preferred language, stored
        {nullptr, nullptr, "de_DE.UTF-8", "none", "none"},         // a language the table lacks: None
        {"en", nullptr, "he_IL.UTF-8", "en", "en"},
        {nullptr, "he", "de_DE.UTF-8", "he", nullptr},     // the older key, used as it is
        {"LWTL-gone", nullptr, "he_IL.UTF-8", nullptr, "LWTL-gone"},
    };
    const char* oldLang = std::getenv("LANG");
    const std::string keptLang = oldLang ? oldLang : "";
    for (const Case& c : cases) {
      apptest::FreshAccount account;
      setenv("LANG", c.lang, 1);
      unsetenv("LANGUAGE");
      unsetenv("LC_ALL");
      unsetenv("LC_MESSAGES");
      pf::UserDefaults* defaults = pf::UserDefaults::standardUserDefaults();
      if (c.stored) defaults->setObject(pf::box(pf::String(c.stored)), LWTextLanguageManager::kDefaultLanguageKey);
      if (c.older) defaults->setObject(pf::box(pf::String(c.older)), LWTextLanguageManager::kOlderDefaultLanguageKey);
      auto manager = managerOver(account.root(), kTable);
      LWTextLanguage* language = manager->defaultLanguage();
      QCOMPARE(language ? QString::fromStdString(language->identifier().utf8()) : QString(),
               c.expected ? QString(c.expected) : QString());
      const pf::String after = defaults->stringForKey(LWTextLanguageManager::kDefaultLanguageKey);
      QCOMPARE(after.isNull() ? QString() : QString::fromStdString(after.utf8()),
               c.storedAfter ? QString(c.storedAfter) : QString());
    }
    // Chosen by the user; null stands for None.
    apptest::FreshAccount account;
    auto manager = managerOver(account.root(), kTable);
    manager->setDefaultLanguge(manager->languageWithID("en"));
    QCOMPARE(manager->defaultLanguage(), manager->languageWithID("en"));
    manager->setDefaultLanguge(nullptr);
    QCOMPARE(manager->defaultLanguage(), LWTextLanguage::noneLanguage());
    setenv("LANG", keptLang.c_str(), 1);
  }
};

QTEST_MAIN(TextLanguageManagerTest)
#include "TextLanguageManagerTest.moc"
