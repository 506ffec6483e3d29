/*
 * Holds one set of sorting choices, provides the collator for its language and keeps the last used
 * set in the user defaults. Changes go through clone and with, which alter a fresh copy, so
 * options already handed out keep their fields. To be stored, encodeWithCoder builds a dictionary
 * that archivedData writes as a binary property list; unarchive and initWithCoder go the same way
 * back. The collator is filled in by the first call of locale and plays no part in copying,
 * comparing or storing.
 */
#include "features/sorting/LWSortingOptions.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"

namespace {

const char* const kLastSortingOptionsKey = "LWSortingOptionsLastSortingOptions";

// Indexed by the LWSortItemDelimiterType value, so the order must follow the enumeration: entry 3
// is the title of LWSortItemDelimiterTabs. A new type needs a title here and a new upper bound in
// LWSortItemDelimiterTypeTitle.
const char* const kDelimiterTitles[] = {"Words",         "Paragraphs",   "Sections",      "Tab delimited items",
                                        "Comma delimited items", "Table rows", "Table columns", "Custom"};

// The language part of a locale identifier; empty when there is none or it does not fit a language's capacity
// (ICU fills the buffer to the brim without a terminating zero and says so by a warning, which is no failure).
pf::String languageOfLocale(const char* identifier) {
  char language[ULOC_LANG_CAPACITY] = {};
  UErrorCode status = U_ZERO_ERROR;
  // For "he_IL" the length is 2 and the buffer holds "he"; an identifier without a language part
  // gives length 0 and so the empty string.
  const int32_t length = uloc_getLanguage(identifier, language, ULOC_LANG_CAPACITY, &status);
  if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || length <= 0 || length >= ULOC_LANG_CAPACITY)
    return pf::String("");
  return pf::String::fromUTF8(std::string_view(language, size_t(length)));
}

pf::String currentLanguageCode() {
  const pf::String language = languageOfLocale(uloc_getDefault());
  return language.isEmpty() ? pf::String("en") : language;
}

bool flagFor(const pf::Dictionary& coder, const char* key) {
  auto* number = coder.objectForKeyOfClass<pf::Number>(pf::String(key));
  return number && number->boolValue();
}

int32_t integerFor(const pf::Dictionary& coder, const char* key) {
  auto* number = coder.objectForKeyOfClass<pf::Number>(pf::String(key));
  return number ? number->intValue() : 0;
}

pf::String stringFor(const pf::Dictionary& coder, const char* key) {
  auto* string = coder.objectForKeyOfClass<pf::StringObject>(pf::String(key));
  return string ? string->value() : pf::String();
}

}  // namespace

pf::String LWSortItemDelimiterTypeTitle(int32_t type) {
  // The type is a plain integer, and initWithCoder passes on whatever number was stored, so the
  // range is checked before the array is indexed: 7 gives the title of "Custom", -1 and 8 give the
  // empty string.
  if (type < 0 || type > LWSortItemDelimiterCustom) return pf::String("");
  return pf::localizedString(pf::String(kDelimiterTitles[type]));
}

// Owns the ICU collator and closes it together with the options. A null collator is a legal state
// that records a failed opening, and the destructor then skips ucol_close.
struct LWSortingOptions::CollatorHolder {
  UCollator* collator = nullptr;
  ~CollatorHolder() {
    if (collator) ucol_close(collator);
  }
};

// The list is copied, so later additions to a mutable list passed in do not reach these options. A
// null list becomes an empty one, which lets isEqual and encodeWithCoder use ignoreList_
// unchecked. The enclosure is held as a plain pointer and is not owned.
LWSortingOptions::LWSortingOptions(bool sortAscending, int32_t sortItemDelimterType,
                                   const pf::String& customSortItemDelimiter, int32_t sortingMethod,
                                   bool secondarySortActive, const pf::String& secondarySortPrefix, bool ignoreActive,
                                   const pf::Array* ignoreList, LWSortingIgnoreEnclosure* ignoreEnclosure,
                                   bool removeIgnoreEnclosure, const pf::String& languageIdentifier)
    : sortAscending_(sortAscending),
      sortItemDelimterType_(sortItemDelimterType),
      customSortItemDelimiter_(customSortItemDelimiter),
      sortingMethod_(sortingMethod),
      secondarySortActive_(secondarySortActive),
      secondarySortPrefix_(secondarySortPrefix),
      ignoreActive_(ignoreActive),
      ignoreList_(ignoreList ? pf::make<pf::Array>(ignoreList->items()) : pf::make<pf::Array>()),
      ignoreEnclosure_(ignoreEnclosure),
      removeIgnoreEnclosure_(removeIgnoreEnclosure),
      languageIdentifier_(languageIdentifier) {}

// Defined here and not in the header, because unique_ptr needs the complete CollatorHolder to
// destroy it.
LWSortingOptions::~LWSortingOptions() = default;

pf::Ref<LWSortingOptions> LWSortingOptions::defaultAscendingSortOptions() {
  // Ignoring and secondary sorting start switched off, yet the ignore list and the tab prefix are
  // filled in already, so turning on either flag through its setter finds a value to work with.
  return pf::make<LWSortingOptions>(true, LWSortItemDelimiterParagraphs, pf::String(""), 0, false, pf::String("\t"),
                                    false, defaultIgnoreList().get(), nullptr, true, currentLanguageCode());
}

pf::Ref<LWSortingOptions> LWSortingOptions::defaultDescendingSortOptions() {
  return defaultAscendingSortOptions()->sortingOptionsBySettingSortAscending(false);
}

pf::Ref<pf::Array> LWSortingOptions::defaultIgnoreList() {
  auto list = pf::make<pf::MutableArray>();
  // Only the "+" separates entries, so the blank after each word stays part of it: "the " does not
  // match the start of "theatre". A translation has to keep the separator and any blank that
  // belongs to an entry.
  for (const pf::String& entry : pf::localizedString(pf::String("the +a ")).componentsSeparatedBy(pf::String("+"))) {
    list->addObject(pf::box(entry));
  }
  return list;
}

pf::Ref<LWSortingOptions> LWSortingOptions::lastSortingOptions() {
  pf::Ref<pf::Data> data = pf::UserDefaults::standardUserDefaults()->dataForKey(pf::String(kLastSortingOptionsKey));
  return data ? unarchive(*data) : nullptr;
}

void LWSortingOptions::setLastSortingOptions(const LWSortingOptions* options) {
  pf::UserDefaults* defaults = pf::UserDefaults::standardUserDefaults();
  if (!options) {
    defaults->removeObjectForKey(pf::String(kLastSortingOptionsKey));
    return;
  }
  defaults->setObject(options->archivedData(), pf::String(kLastSortingOptionsKey));
}

UCollator* LWSortingOptions::locale() const {
  // The holder is stored even when both attempts to open a collator fail, so they are not repeated
  // on each call. The collator stays owned by this object: callers must not close it or use it
  // after the options are gone.
  if (!cache_locale) {
    auto holder = std::make_unique<CollatorHolder>();
    UErrorCode status = U_ZERO_ERROR;
    holder->collator = ucol_open(languageIdentifier_.utf8().c_str(), &status);
    if (U_FAILURE(status)) {
      // The status is reset because ICU functions return at once when handed a failure code; the
      // empty name then asks for the root collation.
      status = U_ZERO_ERROR;
      holder->collator = ucol_open("", &status);
    }
    if (holder->collator) {
      // Case never decides the order; accents and letters do.
      status = U_ZERO_ERROR;
      ucol_setStrength(holder->collator, UCOL_SECONDARY);
    }
    cache_locale = std::move(holder);
  }
  return cache_locale->collator;
}

pf::String LWSortingOptions::languageCode() const { return languageOfLocale(languageIdentifier_.utf8().c_str()); }

pf::Ref<pf::Object> LWSortingOptions::copy() const { return clone(); }

// The copy starts without a collator. The language setter relies on this, as it would otherwise
// hand on a collator built for the former language.
pf::Ref<LWSortingOptions> LWSortingOptions::clone() const {
  return pf::make<LWSortingOptions>(sortAscending_, sortItemDelimterType_, customSortItemDelimiter_, sortingMethod_,
                                    secondarySortActive_, secondarySortPrefix_, ignoreActive_, ignoreList_.get(),
                                    ignoreEnclosure_, removeIgnoreEnclosure_, languageIdentifier_);
}

template <class Change>
pf::Ref<LWSortingOptions> LWSortingOptions::with(Change change) const {
  // The change runs on the clone before the caller receives it. It writes fields directly and
  // bypasses the constructor, so a rule kept there, such as turning a null ignore list into an
  // empty one, has to be repeated in the lambda.
  pf::Ref<LWSortingOptions> result = clone();
  change(*result);
  return result;
}

pf::Ref<LWSortingOptions> LWSortingOptions::sortingOptionsBySettingSortAscending(bool value) const {
  return with([&](LWSortingOptions& o) { o.sortAscending_ = value; });
}
pf::Ref<LWSortingOptions> LWSortingOptions::sortingOptionsBySettingSortDelimiterType(int32_t value) const {
  return with([&](LWSortingOptions& o) { o.sortItemDelimterType_ = value; });
}
pf::Ref<LWSortingOptions> LWSortingOptions::sortingOptionsBySettingCustomSortItemDelimiter(
    const pf::String& value) const {
  return with([&](LWSortingOptions& o) { o.customSortItemDelimiter_ = value; });
}
pf::Ref<LWSortingOptions> LWSortingOptions::sortingOptionsBySettingSortingMethod(int32_t value) const {
  return with([&](LWSortingOptions& o) { o.sortingMethod_ = value; });
}
pf::Ref<LWSortingOptions> LWSortingOptions::sortingOptionsBySettingSecondarySortActive(bool value) const {
  return with([&](LWSortingOptions& o) { o.secondarySortActive_ = value; });
}
pf::Ref<LWSortingOptions> LWSortingOptions::sortingOptionsBySettingSecondarySortPrefix(const pf::String& value) const {
  return with([&](LWSortingOptions& o) { o.secondarySortPrefix_ = value; });
}
pf::Ref<LWSortingOptions> LWSortingOptions::sortingOptionsBySettingIgnoreActive(bool value) const {
  return with([&](LWSortingOptions& o) { o.ignoreActive_ = value; });
}
pf::Ref<LWSortingOptions> LWSortingOptions::sortingOptionsBySettingIgnoreList(const pf::Array* value) const {
  return with([&](LWSortingOptions& o) {
    o.ignoreList_ = value ? pf::make<pf::Array>(value->items()) : pf::make<pf::Array>();
  });
}
pf::Ref<LWSortingOptions> LWSortingOptions::sortingOptionsBySettingIgnoreEnclosure(
    LWSortingIgnoreEnclosure* value) const {
  return with([&](LWSortingOptions& o) { o.ignoreEnclosure_ = value; });
}
pf::Ref<LWSortingOptions> LWSortingOptions::sortingOptionsBySettingRemoveIgnoreEnclosure(bool value) const {
  return with([&](LWSortingOptions& o) { o.removeIgnoreEnclosure_ = value; });
}
pf::Ref<LWSortingOptions> LWSortingOptions::sortingOptionsBySettingLanguageIdentifier(const pf::String& value) const {
  return with([&](LWSortingOptions& o) { o.languageIdentifier_ = value; });
}

// The key strings are the stored format and have to match those in initWithCoder letter by letter,
// "sortItemDelimterType" included; after a one-sided rename the field would read back as 0, false
// or null.
pf::Ref<pf::Dictionary> LWSortingOptions::encodeWithCoder() const {
  auto coder = pf::make<pf::MutableDictionary>();
  coder->setObject(pf::Number::withBool(sortAscending_), pf::String("sortAscending"));
  coder->setObject(pf::Number::withInt(sortItemDelimterType_), pf::String("sortItemDelimterType"));
  if (!customSortItemDelimiter_.isNull())
    coder->setObject(pf::box(customSortItemDelimiter_), pf::String("customSortItemDelimiter"));
  coder->setObject(pf::Number::withInt(sortingMethod_), pf::String("sortingMethod"));
  coder->setObject(pf::Number::withBool(secondarySortActive_), pf::String("secondarySortActive"));
  if (!secondarySortPrefix_.isNull())
    coder->setObject(pf::box(secondarySortPrefix_), pf::String("secondarySortPrefix"));
  coder->setObject(pf::Number::withBool(ignoreActive_), pf::String("ignoreActive"));
  coder->setObject(pf::make<pf::Array>(ignoreList_->items()), pf::String("ignoreList"));
  // Only the number of the enclosure is stored, so the values in the enclosure table must keep
  // their meaning for data already saved.
  if (ignoreEnclosure_) coder->setObject(pf::Number::withInt(ignoreEnclosure_->value()), pf::String("ignoreEnclosure"));
  coder->setObject(pf::Number::withBool(removeIgnoreEnclosure_), pf::String("removeIgnoreEnclosure"));
  if (!languageIdentifier_.isNull())
    coder->setObject(pf::box(languageIdentifier_), pf::String("languageIdentifier"));
  return coder;
}

pf::Ref<LWSortingOptions> LWSortingOptions::initWithCoder(const pf::Dictionary& coder) {
  // The list is kept only when it is a list of strings.
  pf::Ref<pf::Array> ignoreList;
  // A single entry of another class discards the whole list, and the constructor then turns the
  // null into an empty one: a list of "the " and the number 5 leaves no entry at all.
  if (auto* list = coder.objectForKeyOfClass<pf::Array>(pf::String("ignoreList"))) {
    bool allStrings = true;
    for (const pf::Ref<pf::Object>& entry : *list) allStrings = allStrings && dynamic_cast<pf::StringObject*>(entry.get());
    if (allStrings) ignoreList = pf::make<pf::Array>(list->items());
  }
  LWSortingIgnoreEnclosure* enclosure = nullptr;
  // The key has to be tested first: integerFor gives 0 for a missing entry, and 0 is the value of
  // the parenthesis enclosure, so options saved without an enclosure would come back with one.
  if (coder.containsKey(pf::String("ignoreEnclosure"))) {
    enclosure = LWSortingIgnoreEnclosure::sortingIgnoreEnclosureWithValue(integerFor(coder, "ignoreEnclosure"));
  }
  return pf::make<LWSortingOptions>(
      flagFor(coder, "sortAscending"), integerFor(coder, "sortItemDelimterType"),
      stringFor(coder, "customSortItemDelimiter"), integerFor(coder, "sortingMethod"),
      flagFor(coder, "secondarySortActive"), stringFor(coder, "secondarySortPrefix"), flagFor(coder, "ignoreActive"),
      ignoreList.get(), enclosure, flagFor(coder, "removeIgnoreEnclosure"), stringFor(coder, "languageIdentifier"));
}

pf::Ref<pf::Data> LWSortingOptions::archivedData() const {
  return pf::PropertyList::write(encodeWithCoder().get(), pf::PropertyList::Format::Binary);
}

pf::Ref<LWSortingOptions> LWSortingOptions::unarchive(const pf::Data& data) {
  pf::Ref<pf::Object> root = pf::PropertyList::read(data);
  auto* coder = dynamic_cast<pf::Dictionary*>(root.get());
  return coder ? initWithCoder(*coder) : nullptr;
}

// Enclosures are compared by address, which relies on each value having one shared instance.
bool LWSortingOptions::isEqual(const pf::Object* other) const {
  auto* o = dynamic_cast<const LWSortingOptions*>(other);
  return o && sortAscending_ == o->sortAscending_ && sortItemDelimterType_ == o->sortItemDelimterType_ &&
         customSortItemDelimiter_ == o->customSortItemDelimiter_ && sortingMethod_ == o->sortingMethod_ &&
         secondarySortActive_ == o->secondarySortActive_ && secondarySortPrefix_ == o->secondarySortPrefix_ &&
         ignoreActive_ == o->ignoreActive_ && ignoreList_->isEqual(o->ignoreList_.get()) &&
         ignoreEnclosure_ == o->ignoreEnclosure_ && removeIgnoreEnclosure_ == o->removeIgnoreEnclosure_ &&
         languageIdentifier_ == o->languageIdentifier_;
}

// Mixes four of the compared fields; options that differ only in another one, such as the ignore
// list, share a hash and are told apart by isEqual. Ascending paragraphs with method 0 give the
// language hash xor 17, from 1 << 4 and the 1 for ascending.
size_t LWSortingOptions::hash() const {
  return languageIdentifier_.hash() ^ (size_t(sortItemDelimterType_) << 4) ^ (sortAscending_ ? 1 : 0) ^
         (size_t(sortingMethod_) << 2);
}
