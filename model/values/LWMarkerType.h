#pragma once
// The coloured text marker of a run; "any" stands for every marker in searches.
// The user names markers 1 to 8 in the user default "LWDefaultMarkerNames"; a list shorter than that, or an entry
// that is not a string, gives the built-in name of the marker (localized "Banana", "Salmon" ...).

#include "foundation/geometry/LWRGBColor.h"
#include "foundation/xml/LWXMLColor.h"
#include "model/values/LWEnum.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"

class LWMarkerType final : public LWEnumClass<LWMarkerType> {
 public:
  static constexpr const char* kClassName = "LWMarkerType";
  static constexpr const char* kTag = "marker";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWMarkerType* markerTypeWithValue(int32_t value) { return lookupInstance(value); }
  static LWMarkerType* anyMarkerType() { return lookupInstance(65535); }
  // Equality is identity (one shared instance per value), so runs with different markers never merge. What a
  // search means by "any" is matchesMarker: "any" matches every marker but "none" and itself; other markers match
  // only themselves.
  bool matchesMarker(const LWMarkerType* other) const;

  // The names under the user default "LWDefaultMarkerNames".
  static pf::Ref<pf::Array> defaultMarkerNames();
  // Stores name for the marker index + 1 (index 0 to 7) in a copy of the list; other indexes are logged and ignored.
  static void setDefaultMarkerName(const pf::String& name, uint32_t index);
  // "none": the localized "no marker"; "any": the localized "any marker"; 1 to 8: the user's name.
  pf::String defaultMarkerName() const;
  pf::String stringDescription() const override { return defaultMarkerName(); }

  // The colour of a marker value; white for "none", "any" and unknown values.
  static LWRGBColor rgbColorWithMarkerTypeValue(int32_t value);
  // That colour in calibrated RGB with alpha 1.
  pf::Ref<LWXMLColor> nsColor() const;

 private:
  friend class LWEnumClass<LWMarkerType>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
  static void classSetUp();
};
