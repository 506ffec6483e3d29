/*
 * Keeps the user's names for the variations in one cached list, shared by the instances and
 * indexed by a variation's value. Building the enumeration's table runs classSetUp, which
 * registers the built-in names as defaults, and the list is read from the user defaults when a
 * name is first needed. Renaming edits the cached list, then stores a copy, then notifies.
 */
#include "model/values/LWCharacterStyleVariation.h"

#include "platform/foundation/Collections.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"

std::vector<LWEnumInstances> LWCharacterStyleVariation::makeRows() {
  return {
      LWEnumInstancesMake(0, "base"),
      LWEnumInstancesMake(1, "b"),
      LWEnumInstancesMake(2, "c"),
      LWEnumInstancesMake(3, "d"),
      LWEnumInstancesMake(4, "e"),
      LWEnumInstancesMake(5, "f"),
      LWEnumInstancesMake(6, "g"),
      LWEnumInstancesMake(7, "h"),
  };
}

namespace {

const char* const kVariationNamesKey = "characterStyleVariationNames";
const char* const kBuiltInNameKeys[8] = {"Base", "B", "C", "D", "E", "F", "G", "H"};

// The bound keeps a value of 8 or more from indexing past the key table.
pf::String builtInName(uint32_t value) {
  return value < 8 ? pf::localizedString(kBuiltInNameKeys[value], pf::String(), pf::String(u"")) : pf::String(u"");
}

pf::Ref<pf::MutableArray>& cachedNames() {
  static pf::Ref<pf::MutableArray> names;
  return names;
}

// A null reference means nothing is cached yet. The stored array is copied because
// setVariationName edits the list in place.
pf::MutableArray& names() {
  pf::Ref<pf::MutableArray>& names = cachedNames();
  if (!names) {
    pf::Ref<pf::Array> stored = pf::UserDefaults::standardUserDefaults()->arrayForKey(kVariationNamesKey);
    names = stored ? stored->mutableCopy() : pf::make<pf::MutableArray>();
  }
  return *names;
}

}  // namespace

// Runs while the table is still being built, so it must not look up instances; builtInName needs
// only the number.
void LWCharacterStyleVariation::classSetUp() {
  std::vector<pf::Ref<pf::Object>> defaults;
  for (uint32_t i = 0; i < 8; ++i) defaults.emplace_back(pf::box(builtInName(i)));
  pf::UserDefaults::standardUserDefaults()->registerDefaults(
      pf::Dictionary{{kVariationNamesKey, pf::make<pf::Array>(std::move(defaults))}});
}

pf::String LWCharacterStyleVariation::variationName() const {
  const pf::MutableArray& list = names();
  const uint32_t index = static_cast<uint32_t>(value());
  // With three names stored, value 5 fails this test and gets the built-in name under key "F".
  if (index < list.count()) {
    pf::String name = pf::stringValue(list.objectAtIndex(index));
    if (!name.isNull()) return name;
  }
  return builtInName(index);
}

// A short list is first padded with built-in names so that the slot exists: with three entries and
// value 5, positions 3, 4 and 5 are appended, then 5 is replaced.
void LWCharacterStyleVariation::setVariationName(const pf::String& name) const {
  pf::MutableArray& list = names();
  const uint32_t index = static_cast<uint32_t>(value());
  while (list.count() <= index) list.addObject(pf::box(builtInName(list.count())));
  list.replaceObjectAtIndex(index, pf::box(name.isNull() ? pf::String(u"") : name));
  pf::UserDefaults::standardUserDefaults()->setObject(list.copy(), kVariationNamesKey);
  // Posted last, so an observer asking for the name gets the new one.
  pf::NotificationCenter::defaultCenter().postNotification("characterStyleVarianNameChanged",
                                                           const_cast<LWCharacterStyleVariation*>(this));
}

void LWCharacterStyleVariation::forgetCachedNames() { cachedNames() = nullptr; }
