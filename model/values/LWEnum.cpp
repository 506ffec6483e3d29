/*
 * Implements the table searches and XML writing common to the enumerations. The static functions
 * work on whatever rows they are passed, while the instance methods get their own class's rows
 * through the virtual instances(), so this code needs no knowledge of the concrete class. Rows are
 * scanned in order and the first match wins.
 */
#include "model/values/LWEnum.h"

#include "foundation/xml/LWXMLEncoder.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

pf::String LWEnum::lwxmlValue() const {
  uint32_t count = 0;
  const LWEnumInstances* rows = instances(&count);
  return xmlValueWithInstance(this, rows, count);
}

pf::String LWEnum::stringDescription() const {
  uint32_t count = 0;
  const LWEnumInstances* rows = instances(&count);
  for (uint32_t i = 0; i < count; ++i) {
    if (rows[i].instance != this) continue;
    // A row without a display name ends the search, since an instance has only one row, and gives
    // the same empty result as no match.
    if (!rows[i].displayName) break;
    const pf::String name(rows[i].displayName);
    return rows[i].localizesDisplayName ? pf::localizedString(name, pf::String(), pf::String(u"")) : name;
  }
  return pf::String(u"");
}

bool LWEnum::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  (void)ignoreStyleIDs;
  return isEqual(other);
}

pf::String LWEnum::description() const {
  return pf::String::format("%@ value: %d", pf::Object::description(), value_);
}

void LWEnum::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.addAttributeStringValue("value", lwxmlValue());
}

const LWEnumInstances* LWEnum::getInstances(uint32_t* count) {
  pf::log("LWEnum:getInstances:Should never get here!");
  if (count) *count = 0;
  return nullptr;
}

// Compares the value field, not the row position, so tables may have gaps or be unsorted.
LWEnum* LWEnum::lookupInstance(int32_t value, const LWEnumInstances* rows, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (rows[i].value == value) return rows[i].instance;
  }
  pf::log("LWEnum:lookupInstance:Can't find instance");
  return nullptr;
}

// The comparison is by pointer, so an instance of another enumeration with the same integer value
// is not found.
pf::String LWEnum::xmlValueWithInstance(const LWEnum* instance, const LWEnumInstances* rows, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (rows[i].instance == instance) return rows[i].xmlValue;
  }
  return pf::String();
}

LWEnum* LWEnum::instanceWithXMLValue(const pf::String& xmlValue, const LWEnumInstances* rows, uint32_t count) {
  // The fallback below reads rows[0], which an empty table lacks; the base getInstances even
  // answers null rows.
  if (count == 0) return nullptr;
  if (!xmlValue.isNull()) {
    for (uint32_t i = 0; i < count; ++i) {
      if (rows[i].xmlValue == xmlValue) return rows[i].instance;
    }
  }
  return rows[0].instance;
}

pf::Ref<pf::Array> LWEnum::allInstances(const LWEnumInstances* rows, uint32_t count) {
  std::vector<pf::Ref<pf::Object>> items;
  items.reserve(count);
  for (uint32_t i = 0; i < count; ++i) items.emplace_back(rows[i].instance);
  return pf::make<pf::Array>(std::move(items));
}
