#pragma once
// Deep equality of model values: two values are deeply equal when their contents are, nested texts, styles and
// inline objects being compared by content rather than identity. ignoreStyleIDs is passed down unchanged to every
// nested comparison; styles then compare without their stored identifiers.

#include <cstdint>

#include "platform/foundation/Object.h"

// Implemented by every model value; the comparison of platform values (arrays, dictionaries, attributed strings,
// numbers) lives in LWIsDeeplyEqual.
class LWDeepComparing {
 public:
  virtual ~LWDeepComparing() = default;
  virtual bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const = 0;
};

// A value of an enumeration: one shared instance per row of its table, so equal values are the same object.
class LWEnumerationValue {
 public:
  virtual ~LWEnumerationValue() = default;
  virtual int32_t value() const = 0;
};

// The receiver's deep equality with other. A null receiver answers false. Arrays compare element by element in
// order, dictionaries key by key, attributed strings through the deep comparator without pages and sections,
// numbers by value; any other object that is not LWDeepComparing logs "isDeeplyEqual not implemented by class: %@"
// and answers isEqual.
bool LWIsDeeplyEqual(const pf::Object* receiver, const pf::Object* other, bool ignoreStyleIDs);

// True for the same pointer (both null included), false when only one is null, else LWIsDeeplyEqual.
bool LWObjectsOrNilsDeeplyEqual(const pf::Object* a, const pf::Object* b, bool ignoreStyleIDs);
