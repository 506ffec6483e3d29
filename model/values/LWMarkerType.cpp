/*
 * Tabulates the text markers and gives each a name, a colour and a matching rule for searches.
 * Names come from a list in the user defaults, which is seeded with localized built-in names when
 * the class is set up; colours come from a fixed table. In both lists marker n stands at index n -
 * 1, while "none" (0) and "any" (65535) have no entry and are handled before a list is read.
 */
#include "model/values/LWMarkerType.h"

#include "platform/foundation/Collections.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"

std::vector<LWEnumInstances> LWMarkerType::makeRows() {
  return {
      LWEnumInstancesMake(65535, "any"),
      LWEnumInstancesMake(0, "none"),
      LWEnumInstancesMake(1, "1"),
      LWEnumInstancesMake(2, "2"),
      LWEnumInstancesMake(3, "3"),
      LWEnumInstancesMake(4, "4"),
      LWEnumInstancesMake(5, "5"),
      LWEnumInstancesMake(6, "6"),
      LWEnumInstancesMake(7, "7"),
      LWEnumInstancesMake(8, "8"),
  };
}

namespace {

const char* const kMarkerNamesKey = "LWDefaultMarkerNames";
// Serves both as the seed of the defaults and as the fallback for entries the stored list lacks.
// Its order must match kMarkerColors, and its length the limit of 8 tested in the methods below.
const char* const kBuiltInMarkerNameKeys[8] = {"Banana", "Salmon", "Cantaloupe", "Lime",
                                               "Sky",    "Light Lavender", "Magnesium", "Midnight"};
const int kMarkerColors[8][3] = {{242, 242, 114}, {255, 102, 102}, {255, 204, 109}, {128, 255, 0},
                                 {102, 204, 255}, {159, 145, 255}, {179, 179, 179}, {0, 0, 128}};
constexpr int32_t kAnyMarker = 65535;

pf::String localized(const char* key) { return pf::localizedString(key, pf::String(), pf::String(u"")); }

}  // namespace

void LWMarkerType::classSetUp() {
  std::vector<pf::Ref<pf::Object>> defaults;
  for (const char* key : kBuiltInMarkerNameKeys) defaults.emplace_back(pf::box(localized(key)));
  pf::UserDefaults::standardUserDefaults()->registerDefaults(
      pf::Dictionary{{kMarkerNamesKey, pf::make<pf::Array>(std::move(defaults))}});
}

bool LWMarkerType::matchesMarker(const LWMarkerType* marker) const {
  // Identity is tested first, so "any" matches "any" and "none" matches "none". The wildcard then
  // works from either side: marker 3 matches "any" just as "any" matches marker 3, but neither
  // order pairs "any" with "none".
  if (marker == this) return true;
  if (!marker) return false;
  if (value() == kAnyMarker) return marker->value() != 0;
  if (marker->value() == kAnyMarker) return value() != 0;
  return false;
}

pf::Ref<pf::Array> LWMarkerType::defaultMarkerNames() {
  lookupInstance(0);  // the class registers its defaults when first used
  pf::Ref<pf::Array> names = pf::UserDefaults::standardUserDefaults()->arrayForKey(kMarkerNamesKey);
  return names ? names : pf::make<pf::Array>();
}

void LWMarkerType::setDefaultMarkerName(const pf::String& name, uint32_t index) {
  if (index >= 8) {
    pf::log("LWMarkerType:setDefaultMarkerName: no marker at index %u", index);
    return;
  }
  // A short list is filled with built-in names up to the index, so that the replacement has an
  // entry to hit. With two stored names and index 4, "Cantaloupe", "Lime" and "Sky" are appended,
  // then the last of them is replaced.
  pf::Ref<pf::MutableArray> names = defaultMarkerNames()->mutableCopy();
  while (names->count() <= index) names->addObject(pf::box(localized(kBuiltInMarkerNameKeys[names->count()])));
  names->replaceObjectAtIndex(index, pf::box(name.isNull() ? pf::String(u"") : name));
  pf::UserDefaults::standardUserDefaults()->setObject(names, kMarkerNamesKey);
}

pf::String LWMarkerType::defaultMarkerName() const {
  const int32_t v = value();
  if (v == 0) return localized("no marker");
  // Of the tabulated values just 65535 gets here; the test also keeps the index below within 0 to
  // 7.
  if (v < 1 || v > 8) return localized("any marker");
  pf::Ref<pf::Array> names = defaultMarkerNames();
  const uint32_t index = static_cast<uint32_t>(v - 1);
  if (index < names->count()) {
    pf::String name = pf::stringValue(names->objectAtIndex(index));
    if (!name.isNull()) return name;
  }
  return localized(kBuiltInMarkerNameKeys[index]);
}

LWRGBColor LWMarkerType::rgbColorWithMarkerTypeValue(int32_t value) {
  // The range test must precede the table access, since value 0 would read row -1. Marker 1 reads
  // row 0, which is 242, 242, 114.
  if (value < 1 || value > 8) return LWRGBColorMakeInteger(255, 255, 255);
  const int* c = kMarkerColors[value - 1];
  return LWRGBColorMakeInteger(c[0], c[1], c[2]);
}

pf::Ref<LWXMLColor> LWMarkerType::nsColor() const {
  const LWRGBColor c = rgbColorWithMarkerTypeValue(value());
  return LWXMLColor::colorWithCalibratedRed(c.Red, c.Green, c.Blue, 1.0f);
}
