/*
 * Finds misspelled words in UTF-16 text, offers guesses for them, and keeps learned words (in a
 * file) and ignored words (per document tag). A language identifier is resolved to an installed
 * Hunspell tag, whose dictionary is opened through Enchant on first use and then kept. Text is cut
 * into words by one reused ICU break iterator, and each word is reduced by lookupForm to a key;
 * the verdict cache and the learned and ignored lists share that form. The dictionary's verdict
 * comes first, and the word lists are consulted only for words it rejects. The dictionary list and
 * the learned words are loaded once, when first needed.
 */
#include "platform/spelling/SpellChecker.h"

#include <enchant.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdlib>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace pf {

struct SpellChecker::EnchantBrokerHandle {
  // May be null when Enchant cannot start; loadDictionaryList then leaves the list empty, so no
  // language resolves and the broker is never asked for a dictionary.
  EnchantBroker* broker = enchant_broker_init();
  ~EnchantBrokerHandle() {
    if (broker) enchant_broker_free(broker);
  }
};

struct SpellChecker::Dictionary {
  EnchantBroker* broker;
  EnchantDict* dict;
  // The dictionary's verdicts by lookup form (true: correct). Learned and ignored words are applied over them, so
  // learning or ignoring never makes a verdict stale.
  std::unordered_map<std::u16string, bool> verdicts;
  // The dictionary goes back to the broker that made it, so the broker has to outlive this object.
  ~Dictionary() { enchant_broker_free_dict(broker, dict); }
};

namespace {

// The learned-words file is outside input: bounded in size, word length and count.
constexpr uint64_t MaximumLearnedFileBytes = 8u << 20;
// Counted in UTF-16 units. Functions taking a single word test this before lookupForm, which also
// keeps the cast of the length to int32_t exact.
constexpr uint32_t MaximumWordLength = 256;
constexpr size_t MaximumLearnedWords = 200000;
// Verdicts kept per dictionary.
constexpr size_t MaximumCachedVerdicts = 1u << 16;

// Preferred dictionaries of bare languages whose own region is not the language code upper-cased.
struct PreferredRegion {
  const char* language;
  const char* tag;
};
constexpr PreferredRegion PreferredRegions[] = {
    {"en", "en_US"}, {"he", "he_IL"}, {"pt", "pt_PT"}, {"sv", "sv_SE"}, {"da", "da_DK"}, {"el", "el_GR"},
    {"nb", "nb_NO"}, {"nn", "nn_NO"}, {"cs", "cs_CZ"}, {"uk", "uk_UA"}, {"ko", "ko_KR"}, {"fa", "fa_IR"},
    {"hi", "hi_IN"}, {"ca", "ca_ES"}, {"gl", "gl_ES"}, {"eu", "eu_ES"}, {"sl", "sl_SI"}, {"et", "et_EE"},
    {"vi", "vi_VN"}, {"sr", "sr_RS"}, {"ar", "ar_SA"},
};

// The vowel points and cantillation marks, which are left out of lookups. The gaps in the ranges
// are deliberate boundaries: U+05BE, U+05C0 and U+05C3 are punctuation, not marks on a letter.
bool isHebrewMark(char32_t c) {
  return (c >= 0x0591 && c <= 0x05BD) || c == 0x05BF || c == 0x05C1 || c == 0x05C2 || c == 0x05C4 || c == 0x05C5 ||
         c == 0x05C7;
}

// The form a word is looked up in (see the header); false when the word holds a digit and is not checked.
bool lookupForm(const char16_t* word, int32_t length, std::u16string& out) {
  out.clear();
  // Stays true while no character at or above U+0300 is kept. Such text holds no combining marks
  // and is already composed, so most Latin words skip the normalizer.
  bool plain = true;
  for (int32_t i = 0; i < length;) {
    char32_t c;
    U16_NEXT(word, i, length, c);
    if (c < 0x80) {
      if (c >= '0' && c <= '9') return false;
      out.push_back(static_cast<char16_t>(c));
      continue;
    }
    // Soft hyphens and Hebrew marks are dropped, so a word with an optional break inside it gets
    // the same key as the word without one.
    if (c == 0x00AD || isHebrewMark(c)) continue;
    // Geresh and the typographic apostrophe become the ASCII apostrophe: "don’t" and "don't" share
    // one key, one cached verdict and one learned entry. Gershayim becomes the ASCII quote below
    // in the same way.
    if (c == 0x05F3 || c == 0x2019) {
      out.push_back(u'\'');
      continue;
    }
    if (c == 0x05F4) {
      out.push_back(u'"');
      continue;
    }
    // Digits of other scripts exclude a word just as ASCII digits do. By then out may hold the
    // start of the word, so a caller must not use it after a false result.
    if (u_isdigit(static_cast<UChar32>(c))) return false;
    if (c >= 0x0300) plain = false;
    if (c > 0xFFFF) {
      out.push_back(U16_LEAD(c));
      out.push_back(U16_TRAIL(c));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  // Composes the text to NFC, so that "e" followed by U+0301 and the single character U+00E9 give
  // the same key. If ICU reports a failure, the uncomposed text is kept as the key.
  if (!plain) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    if (U_SUCCESS(status) && !unorm2_isNormalized(nfc, out.data(), static_cast<int32_t>(out.size()), &status) &&
        U_SUCCESS(status)) {
      // The composed form may be longer than the text (a few characters compose to two): ICU says how long.
      std::u16string composed(out.size() + 8, u'\0');
      status = U_ZERO_ERROR;
      int32_t n = unorm2_normalize(nfc, out.data(), static_cast<int32_t>(out.size()), composed.data(),
                                   static_cast<int32_t>(composed.size()), &status);
      if (status == U_BUFFER_OVERFLOW_ERROR && n > 0) {
        composed.assign(static_cast<size_t>(n), u'\0');
        status = U_ZERO_ERROR;
        n = unorm2_normalize(nfc, out.data(), static_cast<int32_t>(out.size()), composed.data(), n, &status);
      }
      if (U_SUCCESS(status) && n >= 0 && size_t(n) <= composed.size()) {
        composed.resize(static_cast<size_t>(n));
        out.swap(composed);
      }
    }
  }
  // A word made only of dropped characters leaves nothing to look up and counts as unchecked, like
  // one with a digit.
  return !out.empty();
}

void appendUTF8(std::string& out, std::u16string_view text) {
  // The earlier content is replaced, which lets callers reuse one buffer for word after word.
  out.clear();
  size_t n = text.size();
  for (size_t i = 0; i < n;) {
    char32_t c = text[i++];
    // A surrogate pair is joined into one code point; a surrogate without its partner becomes
    // U+FFFD, so the result is always valid UTF-8.
    if (U16_IS_LEAD(c) && i < n && U16_IS_TRAIL(text[i])) c = U16_GET_SUPPLEMENTARY(c, text[i++]);
    else if (U16_IS_SURROGATE(c)) c = 0xFFFD;
    // The qualification is needed: the bare name would find this function, which hides the one
    // that takes a single code point.
    pf::appendUTF8(out, c);
  }
}

// "en-us", "EN_us" → language "en", region "US"; anything after the region (a script, a variant) is dropped.
void splitIdentifier(const std::string& identifier, std::string& language, std::string& region) {
  // Reads up to two parts: "de_AT.UTF-8" gives "de" and "AT", since the dot ends the region.
  // "zh-Hans-CN" gives "zh" and no region, because only the part right after the language is
  // looked at.
  language.clear();
  region.clear();
  size_t i = 0;
  while (i < identifier.size() && identifier[i] != '_' && identifier[i] != '-' && identifier[i] != '.' &&
         identifier[i] != '@')
    language.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(identifier[i++]))));
  if (i < identifier.size() && (identifier[i] == '_' || identifier[i] == '-')) {
    ++i;
    while (i < identifier.size() && std::isalnum(static_cast<unsigned char>(identifier[i])))
      region.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(identifier[i++]))));
  }
  if (region.size() != 2 && region.size() != 3) region.clear();  // a script ("Hans") is not a region
}

std::u16string lowercaseKey(const std::u16string& key) {
  return String(std::u16string_view(key)).lowercase().u16();
}

// The slot is allocated and never freed, so the shared checker is not destroyed during program
// exit, when other statics may already be gone.
Ref<SpellChecker>& sharedSlot() {
  static Ref<SpellChecker>* slot = new Ref<SpellChecker>();
  return *slot;
}

}  // namespace

SpellChecker::SpellChecker(std::filesystem::path learnedWordsFile)
    : learnedWordsFile_(std::move(learnedWordsFile)), broker_(std::make_unique<EnchantBrokerHandle>()) {
  // The first of these variables that is set and not empty decides, in the usual order of
  // precedence for messages. Only its language part is tried: "de_AT.UTF-8" asks for "de", and "C"
  // finds no dictionary and falls through to "en".
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* v = std::getenv(name); v && *v) {
      locale = v;
      break;
    }
  }
  std::string lang, region;
  splitIdentifier(locale, lang, region);
  for (const String& candidate : {String(lang.c_str()), String("en")}) {
    if (!candidate.isEmpty() && setLanguage(candidate)) return;
  }
  // Neither language resolved, so the first installed dictionary becomes the default. With none
  // installed, language_ stays as it was and checks find nothing.
  loadDictionaryList();
  if (!installed_.empty()) language_ = String(installed_.front().c_str());
}

SpellChecker::~SpellChecker() {
  dictionaries_.clear();  // before the broker they belong to
  if (breaker_) ubrk_close(static_cast<UBreakIterator*>(breaker_));
}

// The slot keeps ownership: the returned pointer lasts only until setSharedSpellChecker puts
// another checker in its place. After the slot is set to null, the next call creates a new default
// checker.
SpellChecker* SpellChecker::sharedSpellChecker() {
  Ref<SpellChecker>& slot = sharedSlot();
  if (!slot) slot = pf::make<SpellChecker>(defaultLearnedWordsFile());
  return slot.get();
}

void SpellChecker::setSharedSpellChecker(Ref<SpellChecker> checker) { sharedSlot() = std::move(checker); }

std::filesystem::path SpellChecker::defaultLearnedWordsFile() {
  return dataHomeDirectory() / "tavren" / "spelling" / "learned-words.txt";
}

// ---- dictionaries ----

void SpellChecker::loadDictionaryList() {
  if (listed_) return;
  // Set before the work, so an unavailable broker is not asked again on each call.
  listed_ = true;
  if (!broker_->broker) return;
  enchant_broker_list_dicts(
      broker_->broker,
      [](const char* tag, const char* providerName, const char*, const char*, void* data) {
        // Only the Hunspell provider's dictionaries: what is checked must not depend on other installed engines.
        if (std::string_view(providerName) == "hunspell") static_cast<std::vector<std::string>*>(data)->push_back(tag);
      },
      &installed_);
  // Sorted and free of duplicates, as dictionaryForLanguage searches this list with binary_search
  // and lower_bound.
  std::sort(installed_.begin(), installed_.end());
  installed_.erase(std::unique(installed_.begin(), installed_.end()), installed_.end());
}

String SpellChecker::dictionaryForLanguage(const String& language) {
  // Results are remembered per identifier, failures included: an empty tag means that no
  // dictionary was found.
  auto known = resolved_.find(language.u16());
  if (known != resolved_.end()) return known->second.empty() ? String() : String(known->second.c_str());
  loadDictionaryList();
  auto has = [&](const std::string& tag) { return std::binary_search(installed_.begin(), installed_.end(), tag); };
  std::string lang, region, tag;
  splitIdentifier(language.utf8(), lang, region);
  // Tries, in order, the exact region, the bare language, the preferred region, the language code
  // doubled, and finally the first regional dictionary. With only "de_AT" and "de_DE" installed,
  // "de_AT" matches itself, while "de" and "de_CH" both reach "de_DE" through the doubled code.
  if (!lang.empty()) {
    if (!region.empty() && has(lang + "_" + region)) {
      tag = lang + "_" + region;
    } else if (has(lang)) {
      tag = lang;
    } else {
      for (const PreferredRegion& p : PreferredRegions)
        if (lang == p.language && has(p.tag)) tag = p.tag;
      std::string own = lang + "_";
      for (char c : lang) own.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
      if (tag.empty() && has(own)) tag = own;
      if (tag.empty()) {
        // In the sorted list, the first tag not below "en_" is the first one starting with it, if
        // there is one. Including the underscore in the comparison keeps out longer language codes
        // that merely begin with the same letters.
        auto first = std::lower_bound(installed_.begin(), installed_.end(), lang + "_");
        if (first != installed_.end() && first->compare(0, lang.size() + 1, lang + "_") == 0) tag = *first;
      }
    }
  }
  resolved_.emplace(language.u16(), tag);
  return tag.empty() ? String() : String(tag.c_str());
}

size_t SpellChecker::cachedVerdictCount() const {
  size_t count = 0;
  for (const auto& [tag, dictionary] : dictionaries_) count += dictionary->verdicts.size();
  return count;
}

SpellChecker::Dictionary* SpellChecker::dictionaryFor(const String& language) {
  // An empty language means the current one. The shortcut compares the resulting name, so a change
  // through setLanguage takes effect without resetting lastDictionary_.
  const String& name = language.isEmpty() ? language_ : language;
  // Words of one language come in runs: the last identifier's dictionary answers them.
  if (lastDictionary_ && name == lastLanguage_) return lastDictionary_;
  Dictionary* d = openDictionaryFor(name);
  lastLanguage_ = name;
  lastDictionary_ = d;
  return d;
}

SpellChecker::Dictionary* SpellChecker::openDictionaryFor(const String& name) {
  String tag = dictionaryForLanguage(name);
  if (tag.isNull()) {
    // insert tells whether the name is new, so a missing language is logged once and not for each
    // text checked in it.
    if (!name.isEmpty() && reportedMissing_.insert(name.u16()).second)
      pf::log(String("No spelling dictionary for the language ") + name);
    return nullptr;
  }
  // Open dictionaries are kept by resolved tag, not by requested name, so "en" and "en-US" share
  // one dictionary and its verdicts when both resolve to "en_US".
  std::string key = tag.utf8();
  auto open = dictionaries_.find(key);
  if (open != dictionaries_.end()) return open->second.get();
  // Has to come before the request, so that Hunspell serves the tag even if another provider
  // offers it too.
  enchant_broker_set_ordering(broker_->broker, key.c_str(), "hunspell");
  EnchantDict* dict = enchant_broker_request_dict(broker_->broker, key.c_str());
  if (!dict) {
    const char* why = enchant_broker_get_error(broker_->broker);
    Exception::raise(InternalInconsistencyException, "The spelling dictionary %@ cannot be opened: %@", tag,
                     String(why ? why : "unknown error"));
  }
  std::unique_ptr<Dictionary> made(new Dictionary{broker_->broker, dict, {}});
  // The map holds the dictionary through a unique_ptr, so this pointer stays valid when the map
  // grows; lastDictionary_ relies on that.
  Dictionary* d = made.get();
  dictionaries_.emplace(std::move(key), std::move(made));
  return d;
}

// Only a language that resolves to an installed dictionary is accepted; otherwise the current one
// stays. The dictionary itself is opened later, by the first check or guess.
bool SpellChecker::setLanguage(const String& language) {
  if (language.isEmpty() || dictionaryForLanguage(language).isNull()) return false;
  language_ = language;
  return true;
}

Ref<Array> SpellChecker::availableLanguages() {
  loadDictionaryList();
  std::vector<std::string> ids;
  for (const std::string& tag : installed_) {
    ids.push_back(tag);
    // Each regional tag also offers its bare language, and the duplicates are removed below:
    // "en_GB" and "en_US" give "en", "en_GB", "en_US".
    size_t cut = tag.find('_');
    if (cut != std::string::npos) ids.push_back(tag.substr(0, cut));
  }
  // A bare language sorts before its regional dictionaries ("en" < "en_US").
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  Ref<MutableArray> out = pf::make<MutableArray>();
  for (const std::string& id : ids) out->addObject(box(String(id.c_str())));
  return out;
}

// ---- checking ----

void* SpellChecker::wordBreaker(const char16_t* text, int32_t length) {
  UErrorCode status = U_ZERO_ERROR;
  if (!breaker_) {
    breaker_ = ubrk_open(UBRK_WORD, "", nullptr, 0, &status);
    if (U_FAILURE(status)) {
      breaker_ = nullptr;
      Exception::raise(InternalInconsistencyException, "The word boundaries cannot be found: %@",
                       String(u_errorName(status)));
    }
  }
  // ICU keeps a pointer to the text instead of copying it, so the text must stay unchanged while
  // the iterator is in use. There is one iterator per checker, and each call moves it to the new
  // text.
  ubrk_setText(static_cast<UBreakIterator*>(breaker_), text, length, &status);
  return breaker_;
}

bool SpellChecker::isAccepted(const std::u16string& key, const WordList* ignored) {
  loadLearnedWords();
  if (learned_.keys.count(key) || (ignored && ignored->keys.count(key))) return true;
  std::u16string lower = lowercaseKey(key);
  // A word also passes when its lowercase form is listed, but not the other way round: learning
  // "tavren" accepts "Tavren" and "TAVREN", while learning "Tavren" does not accept "tavren".
  if (lower == key) return false;
  return learned_.keys.count(lower) || (ignored && ignored->keys.count(lower));
}

Range SpellChecker::checkSpellingOfString(const String& string, uint32_t start, const String& language, bool wrap,
                                          int64_t tag, int32_t* wordCount) {
  if (wordCount) *wordCount = 0;
  Dictionary* d = dictionaryFor(language);
  if (!d) return NotFoundRange;
  const WordList* ignored = nullptr;
  // Tag 0 stands for no document, so it never has ignored words.
  if (auto found = ignored_.find(tag); tag != 0 && found != ignored_.end()) ignored = &found->second;

  uint32_t length = string.length();
  start = std::min(start, length);
  std::u16string key;
  auto* bi = static_cast<UBreakIterator*>(wordBreaker(string.data(), static_cast<int32_t>(length)));
  // Words that start in [from, to); a word the start falls inside is not looked at.
  auto scan = [&](uint32_t from, uint32_t to) -> Range {
    const char16_t* text = string.data();
    // When from lies inside a word, ubrk_isBoundary moves the iterator on to the next boundary,
    // and the scan begins there: in "helo wrld", a start of 2 begins at 4, after "helo".
    int32_t s = ubrk_isBoundary(bi, static_cast<int32_t>(from)) ? static_cast<int32_t>(from) : ubrk_current(bi);
    for (int32_t e = ubrk_next(bi); e != UBRK_DONE && s < static_cast<int32_t>(to); s = e, e = ubrk_next(bi)) {
      int32_t status = ubrk_getRuleStatus(bi);
      // The status describes the piece that ends at e. Only pieces with letters pass; spaces,
      // punctuation, numbers, kana and ideographs are skipped.
      if (status < UBRK_WORD_LETTER || status >= UBRK_WORD_LETTER_LIMIT) continue;
      if (!lookupForm(text + s, e - s, key)) continue;
      // Counts each word that is looked up, the misspelled one returned included, and keeps adding
      // up over both scans when the search wraps.
      if (wordCount) ++*wordCount;
      bool correct;
      if (auto known = d->verdicts.find(key); known != d->verdicts.end()) {
        correct = known->second;
      } else {
        appendUTF8(utf8_, key);
        // Enchant answers 0 for a known word, a positive number for an unknown one and a negative
        // number for a failure, which is raised and never cached as a verdict.
        int rc = enchant_dict_check(d->dict, utf8_.data(), static_cast<ssize_t>(utf8_.size()));
        if (rc < 0) {
          const char* why = enchant_dict_get_error(d->dict);
          Exception::raise(InternalInconsistencyException, "The spelling service failed: %@",
                           String(why ? why : "unknown error"));
        }
        correct = rc == 0;
        // Bounded: a full cache starts again rather than growing with everything ever checked.
        if (d->verdicts.size() >= MaximumCachedVerdicts) d->verdicts.clear();
        d->verdicts.emplace(key, correct);
      }
      if (correct || isAccepted(key, ignored)) continue;
      return Range{static_cast<uint32_t>(s), static_cast<uint32_t>(e - s)};
    }
    return NotFoundRange;
  };
  Range found = scan(start, length);
  // The second scan takes the words that start before start, so a word the start fell inside is
  // checked now: with "helo" and a start of 2, the wrap finds it at 0.
  if (found.isNotFound() && wrap && start > 0) found = scan(0, start);
  return found;
}

Ref<Array> SpellChecker::guessesForWord(const String& word) { return guessesForWord(word, String()); }

// Returns an empty array, not null, when there is no dictionary, when the word is too long or not
// checkable, or when there are no guesses.
Ref<Array> SpellChecker::guessesForWord(const String& word, const String& language) {
  Ref<MutableArray> out = pf::make<MutableArray>();
  Dictionary* d = dictionaryFor(language);
  std::u16string key;
  if (!d || word.length() > MaximumWordLength || !lookupForm(word.data(), static_cast<int32_t>(word.length()), key))
    return out;
  appendUTF8(utf8_, key);
  size_t count = 0;
  char** guesses = enchant_dict_suggest(d->dict, utf8_.data(), static_cast<ssize_t>(utf8_.size()), &count);
  for (size_t i = 0; guesses && i < count; ++i) {
    String g = String::fromUTF8(guesses[i]);
    if (!g.isNull()) out->addObject(box(g));
  }
  // The list belongs to Enchant and has to be given back through the dictionary that made it,
  // after the guesses have been read.
  if (guesses) enchant_dict_free_string_list(d->dict, guesses);
  return out;
}

// ---- spell documents ----

void SpellChecker::closeSpellDocumentWithTag(int64_t tag) { ignored_.erase(tag); }

void SpellChecker::ignoreWord(const String& word, int64_t tag) {
  std::u16string key;
  if (tag == 0 || word.isEmpty() || word.length() > MaximumWordLength) return;
  // A word that is never checked (it holds digits) is still kept, so that a document's list comes back whole.
  if (!lookupForm(word.data(), static_cast<int32_t>(word.length()), key)) key = word.u16();
  WordList& list = ignored_[tag];
  // keys answers lookups, and words keeps the spelling and order as given. Only a new key adds a
  // word, so the first spelling of a form is the one handed back.
  if (list.keys.insert(key).second) list.words.push_back(word);
}

Ref<Array> SpellChecker::ignoredWordsInSpellDocumentWithTag(int64_t tag) {
  auto found = ignored_.find(tag);
  // A document without ignored words gives null rather than an empty array.
  if (found == ignored_.end() || found->second.words.empty()) return nullptr;
  Ref<MutableArray> out = pf::make<MutableArray>();
  for (const String& w : found->second.words) out->addObject(box(w));
  return out;
}

void SpellChecker::setIgnoredWords(const Array* words, int64_t tag) {
  // The new list replaces the old one, and null just clears it. Entries that are not strings are
  // passed over, and for tag 0 ignoreWord stores nothing.
  ignored_.erase(tag);
  if (!words) return;
  for (const Ref<Object>& o : *words) {
    if (auto* s = dynamic_cast<const StringObject*>(o.get())) ignoreWord(s->value(), tag);
  }
}

// ---- learned words ----

void SpellChecker::loadLearnedWords() {
  if (learnedLoaded_) return;
  // Set before reading, so a missing or unreadable file is not tried again for each word.
  learnedLoaded_ = true;
  std::error_code ec;
  if (!std::filesystem::exists(learnedWordsFile_, ec)) return;
  Ref<Error> error;
  Ref<Data> data = readFile(learnedWordsFile_, &error, MaximumLearnedFileBytes);
  if (!data) {
    pf::log(String("The learned words cannot be read: ") + stringFromPath(learnedWordsFile_));
    return;
  }
  std::string_view bytes(reinterpret_cast<const char*>(data->bytes()), data->length());
  std::u16string key;
  while (!bytes.empty() && learned_.words.size() < MaximumLearnedWords) {
    size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    // A last line without a line break is still read: find gives npos, the line takes all that is
    // left, and bytes becomes empty to end the loop.
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    String word = String::fromUTF8(line);  // lines that are not UTF-8 are skipped
    if (word.isEmpty() || word.length() > MaximumWordLength) continue;
    if (!lookupForm(word.data(), static_cast<int32_t>(word.length()), key)) continue;
    if (learned_.keys.insert(key).second) learned_.words.push_back(word);
  }
}

// Writes the complete list anew, so callers run loadLearnedWords first; otherwise the words
// already in the file would be lost. A failure is only logged, and the words stay learned in
// memory.
void SpellChecker::saveLearnedWords() {
  std::string out;
  for (const String& w : learned_.words) {
    out += w.utf8();
    out.push_back('\n');
  }
  std::error_code ec;
  std::filesystem::create_directories(learnedWordsFile_.parent_path(), ec);
  Ref<Error> error;
  if (ec || !writeFileAtomically(learnedWordsFile_, std::string_view(out), &error))
    pf::log(String("The learned words cannot be saved: ") + stringFromPath(learnedWordsFile_));
}

void SpellChecker::learnWord(const String& word) {
  loadLearnedWords();
  std::u16string key;
  if (word.isEmpty() || word.length() > MaximumWordLength ||
      !lookupForm(word.data(), static_cast<int32_t>(word.length()), key))
    return;
  // One word a line: a word holding a line break or another control character is not a word.
  for (char16_t c : word.view())
    if (c < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029) return;
  // Comes after the other checks, so that a refused word leaves no key behind without its entry in
  // words. A form that is already known returns here without writing the file.
  if (!learned_.keys.insert(key).second) return;
  learned_.words.push_back(word);
  saveLearnedWords();
}

void SpellChecker::unlearnWord(const String& word) {
  loadLearnedWords();
  std::u16string key;
  if (word.isEmpty() || word.length() > MaximumWordLength ||
      !lookupForm(word.data(), static_cast<int32_t>(word.length()), key) || !learned_.keys.erase(key))
    return;
  std::u16string other;
  // The key is already erased above; this removes the matching entry, which may be spelled
  // differently: unlearning "don't" also removes a stored "don’t". Without it, the next load would
  // bring the word back from the file.
  std::erase_if(learned_.words, [&](const String& w) {
    return lookupForm(w.data(), static_cast<int32_t>(w.length()), other) && other == key;
  });
  saveLearnedWords();
}

// Looks for the exact form only, without the lowercase step of isAccepted: with "tavren" learned,
// "Tavren" passes a check but gives false here.
bool SpellChecker::hasLearnedWord(const String& word) {
  loadLearnedWords();
  std::u16string key;
  if (word.length() > MaximumWordLength || !lookupForm(word.data(), static_cast<int32_t>(word.length()), key))
    return false;
  return learned_.keys.count(key) != 0;
}

}  // namespace pf
