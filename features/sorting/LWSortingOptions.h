#pragma once
// How a selection is sorted: direction, how it is cut into items, alphabetical or numerical order, secondary items,
// what to skip at the start of each key, and the language whose collation orders the keys. An immutable value; each
// setter answers a copy with one field replaced.

#include <memory>

#include "features/sorting/LWSortingIgnoreEnclosure.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

struct UCollator;

// How the selection is cut into items; the names are the titles the sorting dialog shows.
enum LWSortItemDelimiterType : int32_t {
  LWSortItemDelimiterWords = 0,
  LWSortItemDelimiterParagraphs = 1,
  LWSortItemDelimiterSections = 2,
  LWSortItemDelimiterTabs = 3,
  LWSortItemDelimiterCommas = 4,
  LWSortItemDelimiterTableRows = 5,
  LWSortItemDelimiterTableColumns = 6,
  LWSortItemDelimiterCustom = 7,
};

// The dialog title of a delimiter type ("Words" … "Custom"); the empty string for any other value.
pf::String LWSortItemDelimiterTypeTitle(int32_t type);

class LWSortingOptions final : public pf::Object {
 public:
  LWSortingOptions(bool sortAscending, int32_t sortItemDelimterType, const pf::String& customSortItemDelimiter,
                   int32_t sortingMethod, bool secondarySortActive, const pf::String& secondarySortPrefix,
                   bool ignoreActive, const pf::Array* ignoreList, LWSortingIgnoreEnclosure* ignoreEnclosure,
                   bool removeIgnoreEnclosure, const pf::String& languageIdentifier);
  ~LWSortingOptions() override;

  static pf::Ref<LWSortingOptions> defaultAscendingSortOptions();
  static pf::Ref<LWSortingOptions> defaultDescendingSortOptions();
  // The localized "the +a " split at each "+": ‘the ’ and ‘a ’ unlocalized.
  static pf::Ref<pf::Array> defaultIgnoreList();
  // The options kept under "LWSortingOptionsLastSortingOptions" in the user defaults; null when there are none or
  // they cannot be read.
  static pf::Ref<LWSortingOptions> lastSortingOptions();
  static void setLastSortingOptions(const LWSortingOptions* options);

  bool sortAscending() const { return sortAscending_; }
  int32_t sortItemDelimterType() const { return sortItemDelimterType_; }
  const pf::String& customSortItemDelimiter() const { return customSortItemDelimiter_; }
  int32_t sortingMethod() const { return sortingMethod_; }
  bool secondarySortActive() const { return secondarySortActive_; }
  const pf::String& secondarySortPrefix() const { return secondarySortPrefix_; }
  bool ignoreActive() const { return ignoreActive_; }
  // Never null: a missing list reads as an empty one.
  const pf::Array* ignoreList() const { return ignoreList_.get(); }
  LWSortingIgnoreEnclosure* ignoreEnclosure() const { return ignoreEnclosure_; }
  bool removeIgnoreEnclosure() const { return removeIgnoreEnclosure_; }
  const pf::String& languageIdentifier() const { return languageIdentifier_; }

  // The collation of the language, made on first use and kept in the value (never copied, never stored). Null
  // only when ICU cannot make even its root collation.
  UCollator* locale() const;
  // The language code of the locale ("he" for "he_IL").
  pf::String languageCode() const;

  pf::Ref<pf::Object> copy() const override;

  pf::Ref<LWSortingOptions> sortingOptionsBySettingSortAscending(bool value) const;
  pf::Ref<LWSortingOptions> sortingOptionsBySettingSortDelimiterType(int32_t value) const;
  pf::Ref<LWSortingOptions> sortingOptionsBySettingCustomSortItemDelimiter(const pf::String& value) const;
  pf::Ref<LWSortingOptions> sortingOptionsBySettingSortingMethod(int32_t value) const;
  pf::Ref<LWSortingOptions> sortingOptionsBySettingSecondarySortActive(bool value) const;
  pf::Ref<LWSortingOptions> sortingOptionsBySettingSecondarySortPrefix(const pf::String& value) const;
  pf::Ref<LWSortingOptions> sortingOptionsBySettingIgnoreActive(bool value) const;
  pf::Ref<LWSortingOptions> sortingOptionsBySettingIgnoreList(const pf::Array* value) const;
  pf::Ref<LWSortingOptions> sortingOptionsBySettingIgnoreEnclosure(LWSortingIgnoreEnclosure* value) const;
  pf::Ref<LWSortingOptions> sortingOptionsBySettingRemoveIgnoreEnclosure(bool value) const;
  pf::Ref<LWSortingOptions> sortingOptionsBySettingLanguageIdentifier(const pf::String& value) const;

  // The keyed form: a dictionary of the eleven keys ("ignoreEnclosure" only when an enclosure is set).
  pf::Ref<pf::Dictionary> encodeWithCoder() const;
  // Reads the keyed form; a missing or mistyped flag or integer reads as 0, a missing object as null.
  static pf::Ref<LWSortingOptions> initWithCoder(const pf::Dictionary& coder);
  // The keyed form as the data kept in the user defaults, and back (null when the data is not such a form).
  pf::Ref<pf::Data> archivedData() const;
  static pf::Ref<LWSortingOptions> unarchive(const pf::Data& data);

  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;

 private:
  struct CollatorHolder;
  bool sortAscending_;
  int32_t sortItemDelimterType_;
  pf::String customSortItemDelimiter_;
  int32_t sortingMethod_;
  bool secondarySortActive_;
  pf::String secondarySortPrefix_;
  bool ignoreActive_;
  pf::Ref<pf::Array> ignoreList_;
  LWSortingIgnoreEnclosure* ignoreEnclosure_;
  bool removeIgnoreEnclosure_;
  pf::String languageIdentifier_;
  mutable std::unique_ptr<CollatorHolder> cache_locale;

  pf::Ref<LWSortingOptions> clone() const;
  template <class Change>
  pf::Ref<LWSortingOptions> with(Change change) const;
};
