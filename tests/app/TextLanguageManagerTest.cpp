// The text-language manager: the built-in languages read from a table (quoted fields, tags of four characters,
// spelling languages without a dictionary dropped, one language per identifier, sorted by name after None) and the
// default language of new text (stored, older key, the user's preferred language stored on first use, unknown); the
// input language on a fake keyboard service: keyboards bound to their languages, the favourites and the menu list,
// choosing a language selects its keyboard, switching the keyboard picks its language, toggling and cycling.
#include <QtTest>
#include <cstdlib>
#include <fstream>

#include "AppTestSupport.h"
#include "app/LWTextLanguageManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/spelling/SpellChecker.h"

namespace {

pf::Ref<LWTextLanguageManager> managerOver(const std::filesystem::path& folder, const char* table,
                                           pf::Ref<pf::KeyboardInputSources> keyboards = nullptr) {
  const std::filesystem::path path = folder / "language_data.txt";
  std::ofstream(path) << table;
  return pf::make<LWTextLanguageManager>(path, std::move(keyboards));
}

constexpr const char* kTable =
    "\"none\", \"!!!!\", \"\"\n"
    "\"en\", \"ENG \", \"en_US\", 1033\n"
    "  \"he\" ,\"IWR \",  \"he\", 1037\n"
    "\"xx\", \"XX\", \"xx_NOWHERE\"\n"
    "\"en\", \"DUP \", \"\"\n"
    "\"zz\", \"ABCD\"\n";

// Keyboards as a desktop would list them; selecting one makes it current, as a person's switch does.
class FakeKeyboards final : public pf::KeyboardInputSources {
 public:
  std::vector<pf::KeyboardInputSource> sources;
  pf::String current;
  int selections = 0;
  std::vector<pf::KeyboardInputSource> enabledSources() override { return sources; }
  pf::String currentSourceID() override { return current; }
  bool selectSource(const pf::String& identifier) override {
    for (const auto& source : sources)
      if (source.identifier == identifier) {
        current = identifier;
        ++selections;
        return true;
      }
    return false;
  }
  void enable(const char* identifier, const char* language) {
    sources.push_back({pf::String(identifier), pf::String(identifier), {pf::String(language)}});
    sourcesChanged();
  }
};

QStringList identifiersOf(const std::vector<LWTextLanguage*>& list) {
  QStringList out;
  for (LWTextLanguage* l : list) out << (l ? QString::fromStdString(l->identifier().utf8()) : QString("-"));
  return out;
}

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
    // RTF codes: each code finds its row's language, a language writes its first code; unknown ones give None and 0.
    QCOMPARE(manager->languageForRTFLanguageCode(1037), manager->languageWithID("he"));
    QCOMPARE(manager->rtfLanguageCodeForLanguage(english), 1033);
    QCOMPARE(manager->languageForRTFLanguageCode(4242), LWTextLanguage::noneLanguage());
    QCOMPARE(manager->rtfLanguageCodeForLanguage(manager->languageWithID("xx")), 0);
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

  void theInputLanguageFollowsTheKeyboards() {
    apptest::FreshAccount account;
    pf::UserDefaults::standardUserDefaults()->setObject(pf::box(pf::String("en")),
                                                        LWTextLanguageManager::kDefaultLanguageKey);
    auto keyboards = pf::make<FakeKeyboards>();
    keyboards->sources = {{"xkb:us", "US", {"en"}}, {"xkb:il", "Hebrew", {"he"}}, {"xkb:fr", "French", {"fr"}}};
    keyboards->current = "xkb:us";
    auto manager = managerOver(account.root(),
                               "\"none\", \"!!!!\", \"\"\n\"en\", \"ENG \", \"\"\n\"he\", \"IWR \", \"\"\n"
                               "\"ar\", \"ARA \", \"\"\n",
                               keyboards);
    int changes = 0;
    pf::NotificationCenter::defaultCenter().addObserver(
        this, LWTextLanguageManager::kCurrentInputLanguageChanged, manager.get(),
        [&](const pf::Notification&) { ++changes; });
    LWTextLanguage* en = manager->languageWithID("en");
    LWTextLanguage* he = manager->languageWithID("he");
    LWTextLanguage* ar = manager->languageWithID("ar");
    // Each keyboard went to the language of its first language; a keyboard of a language the table lacks to none.
    QCOMPARE(en->inputMethodID(), pf::String("xkb:us"));
    QCOMPARE(he->inputMethodID(), pf::String("xkb:il"));
    QVERIFY(ar->inputMethodID().isEmpty());
    QCOMPARE(identifiersOf(manager->favoriteLanguages()), (QStringList{"en", "he"}));
    QCOMPARE(identifiersOf(manager->fullLanguageList()), (QStringList{"none", "-", "en", "he", "-", "ar"}));
    // A language of the user's own comes last, after its separator; deleting it takes it out again.
    pf::Ref<LWTextLanguage> mine = LWTextLanguage::languageWithName("Mine", LWTextLanguage::generateUniqueIdentifier(),
                                                                    0x21212121u, pf::String(""), pf::String());
    manager->addCustomLanguage(mine.get());
    QCOMPARE(manager->fullLanguageList().size(), size_t(8));
    QCOMPARE(manager->fullLanguageList().back(), mine.get());
    QCOMPARE(manager->languageWithID(mine->identifier()), mine.get());
    manager->deleteCustomLanguage(mine.get());
    QCOMPARE(manager->fullLanguageList().size(), size_t(6));

    // No input language until one is made current; the keyboard's own language is picked at the first keystroke.
    QVERIFY(!manager->currentInputLanguage(false));
    QCOMPARE(manager->currentInputLanguage(true), en);
    // Choosing Hebrew selects its keyboard, and typing on keeps Hebrew.
    manager->setCurrentInputLanguage(he);
    QCOMPARE(keyboards->current, pf::String("xkb:il"));
    QCOMPARE(manager->currentInputLanguage(true), he);
    // A language without a keyboard leaves the keyboard as it is.
    manager->setCurrentInputLanguage(ar);
    QCOMPARE(keyboards->current, pf::String("xkb:il"));
    QCOMPARE(manager->currentInputLanguage(true), ar);
    // Switching the keyboard by hand: the language last used with it, else the default when it serves it.
    keyboards->current = "xkb:us";
    QCOMPARE(manager->currentInputLanguage(true), en);
    keyboards->current = "xkb:il";
    QCOMPARE(manager->currentInputLanguage(true), ar);
    // A keyboard no language has keeps the language.
    keyboards->current = "xkb:fr";
    QCOMPARE(manager->currentInputLanguage(true), ar);

    // Toggling goes back to the previous language, twice to the start; cycling walks the favourites and wraps.
    manager->setCurrentInputLanguage(en);
    manager->setCurrentInputLanguage(he);
    manager->toggleInputLanguage();
    QCOMPARE(manager->currentInputLanguage(false), en);
    manager->toggleInputLanguage();
    QCOMPARE(manager->currentInputLanguage(false), he);
    manager->cycleInputLanguage();
    QCOMPARE(manager->currentInputLanguage(false), en);
    manager->cycleInputLanguage();
    QCOMPARE(manager->currentInputLanguage(false), he);
    manager->setCurrentInputLanguage(ar);
    manager->cycleInputLanguage();
    QCOMPARE(manager->currentInputLanguage(false), en);
    QVERIFY(changes >= 8);

    // With synchronisation off, choosing never touches the keyboard and typing never changes the language.
    manager->setLanguageKeyboardSynchronisationEnabled(false);
    QCOMPARE(pf::UserDefaults::standardUserDefaults()->boolForKey(LWTextLanguageManager::kSynchronisationKey), false);
    const int selections = keyboards->selections;
    manager->setCurrentInputLanguage(he);
    keyboards->current = "xkb:us";
    QCOMPARE(manager->currentInputLanguage(true), he);
    QCOMPARE(keyboards->selections, selections);
    manager->setLanguageKeyboardSynchronisationEnabled(true);

    // A keyboard enabled later binds only to a language without one, and the list of keyboards is announced.
    int listChanges = 0;
    pf::NotificationCenter::defaultCenter().addObserver(
        this, LWTextLanguageManager::kInputMethodListChanged, manager.get(),
        [&](const pf::Notification&) { ++listChanges; });
    keyboards->enable("xkb:ara", "ar");
    keyboards->enable("xkb:gb", "en");
    QCOMPARE(listChanges, 2);
    QCOMPARE(ar->inputMethodID(), pf::String("xkb:ara"));
    QCOMPARE(en->inputMethodID(), pf::String("xkb:us"));
    QCOMPARE(identifiersOf(manager->favoriteLanguages()), (QStringList{"en", "ar", "he"}));
    pf::NotificationCenter::defaultCenter().removeObserver(this);
  }

  void withoutFavouritesTheKeysDoNothing() {
    // The default None and no keyboard: no favourites; toggling and cycling leave the input language alone.
    apptest::FreshAccount account;
    pf::UserDefaults::standardUserDefaults()->setObject(pf::box(pf::String("none")),
                                                        LWTextLanguageManager::kDefaultLanguageKey);
    auto manager = managerOver(account.root(), kTable);
    QVERIFY(manager->favoriteLanguages().empty());
    manager->toggleInputLanguage();
    manager->cycleInputLanguage();
    QVERIFY(!manager->currentInputLanguage(false));
    manager->setCurrentInputLanguage(manager->languageWithID("he"));
    manager->cycleInputLanguage();
    QCOMPARE(manager->currentInputLanguage(false), manager->languageWithID("he"));
  }

  void deletingTheDefaultLanguageKeepsADefault() {
    apptest::FreshAccount account;
    const QByteArray keptLang = qgetenv("LANG");
    setenv("LANG", "he_IL.UTF-8", 1);
    auto manager = managerOver(account.root(), kTable);
    pf::Ref<LWTextLanguage> mine = LWTextLanguage::languageWithName("Mine", LWTextLanguage::generateUniqueIdentifier(),
                                                                    0x21212121u, pf::String(""), pf::String());
    manager->addCustomLanguage(mine.get());
    manager->setDefaultLanguge(mine.get());
    QCOMPARE(manager->defaultLanguage(), mine.get());
    manager->deleteCustomLanguage(mine.get());
    QCOMPARE(manager->defaultLanguage(), manager->languageWithID("he"));
    qputenv("LANG", keptLang);
  }

  void theUsersLanguagesComeBackInTheNextRun() {
    apptest::FreshAccount account;
    pf::Ref<LWTextLanguage> mine;
    {
      auto manager = managerOver(account.root(), kTable);
      mine = LWTextLanguage::languageWithName("Ladino", LWTextLanguage::generateUniqueIdentifier(), 0x4C41444Fu,
                                              pf::String(""), pf::String());
      manager->addCustomLanguage(mine.get());
      mine->setName(pf::String("Judeo-Spanish"));  // a change is stored as well
    }
    const std::filesystem::path file = account.supportFolder() / "Languages" / "Custom Languages.v1.languages";
    {
      std::ifstream in(file);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      QVERIFY2(text.find("Judeo-Spanish") != std::string::npos, text.c_str());
    }
    auto next = managerOver(account.root(), kTable);
    QCOMPARE(next->customLanguages().size(), size_t(1));
    QCOMPARE(next->customLanguages()[0]->identifier(), mine->identifier());
    QCOMPARE(next->languageWithID(mine->identifier()), mine.get());
    // A damaged file is kept while the user adds nothing; the user's next language replaces it.
    std::ofstream(file) << "<not-an-archive";
    auto damaged = managerOver(account.root(), kTable);
    QVERIFY(damaged->customLanguages().empty());
    damaged->deleteCustomLanguage(mine.get());
    {
      std::ifstream in(file);
      std::string text;
      std::getline(in, text);
      QCOMPARE(text, std::string("<not-an-archive"));
    }
    damaged->addCustomLanguage(mine.get());
    QCOMPARE(managerOver(account.root(), kTable)->customLanguages().size(), size_t(1));
  }

  void toggleWithoutAPreviousLanguage() {
    // No previous language and exactly two favourites: two steps on from the first favourite is itself.
    apptest::FreshAccount account;
    pf::UserDefaults::standardUserDefaults()->setObject(pf::box(pf::String("en")),
                                                        LWTextLanguageManager::kDefaultLanguageKey);
    auto keyboards = pf::make<FakeKeyboards>();
    keyboards->sources = {{"xkb:il", "Hebrew", {"he"}}};
    auto manager = managerOver(account.root(), kTable, keyboards);
    LWTextLanguage* en = manager->languageWithID("en");
    QCOMPARE(identifiersOf(manager->favoriteLanguages()), (QStringList{"en", "he"}));
    manager->setCurrentInputLanguage(en);
    manager->toggleInputLanguage();
    QCOMPARE(manager->currentInputLanguage(false), en);
    // Once there is a previous language, toggling goes to it.
    manager->cycleInputLanguage();
    manager->toggleInputLanguage();
    QCOMPARE(manager->currentInputLanguage(false), en);
  }
};

QTEST_MAIN(TextLanguageManagerTest)
#include "TextLanguageManagerTest.moc"
