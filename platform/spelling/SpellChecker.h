#pragma once
// pf::SpellChecker: the spelling service. Checks the words of a string in one language (by its identifier: "en",
// "he", "ar", or a regional one such as "en_US"), offers guesses, keeps per spell document (an integer tag handed out
// by uniqueSpellDocumentTag) the words the user chose to ignore, and keeps the user's own learned words in a file
// of its own.
//
// The dictionaries are the system's Hunspell dictionaries, reached through Enchant 2 (always through its Hunspell
// provider). Words are found with the Unicode word boundaries; words of letters are checked, words holding digits
// are not. A word is looked up without its soft hyphens and without Hebrew points and cantillation marks, with the
// Hebrew geresh and gershayim and the typographic apostrophe as the ASCII marks the dictionaries use, composed.
// Ranges are in UTF-16 units; not found is {pf::NotFound, 0}.
//
// Learned words are written, one a line in UTF-8, to a file (by default
// $XDG_DATA_HOME/tavren/spelling/learned-words.txt), atomically; the user's Enchant personal dictionaries are
// read as Enchant reads them but never written.
//
// Main thread only. The operations are virtual so that the application or a test can install another checker
// (setSharedSpellChecker), one that fails, for example.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace pf {

class SpellChecker : public Object {
 public:
  // A checker over the system's dictionaries that keeps its learned words in learnedWordsFile (read on first need).
  explicit SpellChecker(std::filesystem::path learnedWordsFile);
  ~SpellChecker() override;
  SpellChecker(const SpellChecker&) = delete;
  SpellChecker& operator=(const SpellChecker&) = delete;

  // The checker the application shares, made on first use with the default file of learned words.
  static SpellChecker* sharedSpellChecker();
  // Installs another shared checker (null: the next sharedSpellChecker() makes the default one again).
  static void setSharedSpellChecker(Ref<SpellChecker> checker);
  // $XDG_DATA_HOME/tavren/spelling/learned-words.txt (~/.local/share/… when XDG_DATA_HOME is unset).
  static std::filesystem::path defaultLearnedWordsFile();

  // The first misspelled word at or after start (the text before start is not looked at; start past the end is the
  // end), in the language (empty: the checker's language()), not reporting words ignored in the spell document of
  // tag (0: no document) or learned. With wrap, the search goes on from the beginning up to start. A language
  // without an installed dictionary finds nothing. wordCount, when given, gets the number of words looked at.
  virtual Range checkSpellingOfString(const String& string, uint32_t start, const String& language, bool wrap,
                                      int64_t tag, int32_t* wordCount = nullptr);
  // Corrections for a word in the checker's language, best first; empty when there are none or no dictionary.
  virtual Ref<Array> guessesForWord(const String& word);
  virtual Ref<Array> guessesForWord(const String& word, const String& language);

  // The language used when none is given; at first the user's locale language when it has a dictionary, else "en"
  // when that has one, else the first available language.
  const String& language() const { return language_; }
  // Makes the language current when it has a dictionary; answers whether it does.
  virtual bool setLanguage(const String& language);
  // The identifiers of the languages that can be checked, sorted: each installed dictionary ("de_DE", "en_US",
  // "he_IL") and, before its regional ones, each bare language ("de", "en", "he").
  virtual Ref<Array> availableLanguages();
  // The installed dictionary a language identifier is checked with ("en" and "en-us" give "en_US"); null when none.
  String dictionaryForLanguage(const String& language);

  // Spell documents: a new tag (never 0, never given out before), and the end of a document's ignore list.
  int64_t uniqueSpellDocumentTag() { return ++lastTag_; }
  virtual void closeSpellDocumentWithTag(int64_t tag);
  // Ignored words of a spell document, in the order they were ignored; tag 0 keeps none.
  virtual void ignoreWord(const String& word, int64_t tag);
  // The ignored words as an array of strings; null when the document ignores none.
  virtual Ref<Array> ignoredWordsInSpellDocumentWithTag(int64_t tag);
  // Replaces the document's ignored words by the strings of words (other elements are skipped).
  virtual void setIgnoredWords(const Array* words, int64_t tag);

  // The user's learned words, good in every language; each change rewrites the file (a failed write is logged and
  // the words stay learned in memory). A word spelled in lower case also covers its capitalised forms.
  virtual void learnWord(const String& word);
  virtual void unlearnWord(const String& word);
  virtual bool hasLearnedWord(const String& word);

  // How many dictionaries are open (each installed dictionary is opened once, whatever identifiers reach it).
  size_t openDictionaryCount() const { return dictionaries_.size(); }
  // How many dictionary verdicts are kept (each dictionary keeps those of the words it was asked, up to a bound).
  size_t cachedVerdictCount() const;

 private:
  struct Dictionary;
  struct WordList {
    std::vector<String> words;                     // as given, in order
    std::unordered_set<std::u16string> keys;       // their lookup forms
  };

  Dictionary* dictionaryFor(const String& language);
  Dictionary* openDictionaryFor(const String& name);
  void loadDictionaryList();
  void loadLearnedWords();
  void saveLearnedWords();
  bool isAccepted(const std::u16string& key, const WordList* ignored);
  void* wordBreaker(const char16_t* text, int32_t length);

  std::filesystem::path learnedWordsFile_;
  struct EnchantBrokerHandle;
  std::unique_ptr<EnchantBrokerHandle> broker_;
  std::vector<std::string> installed_;                                     // Hunspell dictionary tags, sorted
  bool listed_ = false;
  std::unordered_map<std::u16string, std::string> resolved_;               // identifier → tag ("" for none)
  std::unordered_map<std::string, std::unique_ptr<Dictionary>> dictionaries_;  // tag → open dictionary
  std::unordered_set<std::u16string> reportedMissing_;
  String lastLanguage_;                     // the identifier dictionaryFor answered last, and its dictionary
  Dictionary* lastDictionary_ = nullptr;
  String language_;
  int64_t lastTag_ = 0;
  std::unordered_map<int64_t, WordList> ignored_;
  WordList learned_;
  bool learnedLoaded_ = false;
  void* breaker_ = nullptr;  // the ICU word-break iterator, reused
  std::string utf8_;         // scratch for the word handed to the dictionary
};

}  // namespace pf
