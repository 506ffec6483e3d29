#pragma once
// The base of every enumeration of attribute values.
//
// An enumeration is a class derived from LWEnum whose values are a fixed table of rows. Each row has an integer
// value, one shared immutable instance and an XML value (the stable lower-case name under which the value is stored
// in documents and, by some owners, in the user defaults). Holders keep the shared instances themselves, so two
// holders of the same value hold the same object and values compare by identity. Instances are made only while a
// class builds its table and live for the whole process; there is no copy.
//
// A row may carry the value's display name: LWEnumInstancesMake localizes it, LWEnumInstancesMakeLiteral shows it as
// written; stringDescription() answers it (a class with computed names overrides stringDescription instead).
//
// Row order is fixed per class: it is the order of allInstances() (menus list values in it), and row 0 is the
// default instance, the fallback for XML values that are not in the table. Integer values need not be contiguous
// or sorted.
//
// Writing a new enumeration:
//
//   class LWFoo final : public LWEnumClass<LWFoo> {
//    public:
//     static constexpr const char* kClassName = "LWFoo";
//     static constexpr const char* kTag = "foo";            // its own element name; nullptr for the generic one
//     static LWFoo* fooWithValue(int32_t value) { return lookupInstance(value); }
//    private:
//     friend class LWEnumClass<LWFoo>;
//     using LWEnumClass::LWEnumClass;
//     static std::vector<LWEnumInstances> makeRows() {      // the rows, in row order
//       return {LWEnumInstancesMake(0, "none", "None"), LWEnumInstancesMake(1, "some", "Some")};
//     }
//     static void classSetUp() {}                            // optional: runs once, after the instances exist;
//                                                            // it must not use the class's own lookups
//   };
//
// A class may hide lookupInstance(int32_t) with its own (for a different answer on a miss); the lookup by value
// written as above then uses it.
//
// XML: a value writes itself as the single attribute "value" (its XML value) into the element its owner opened,
// and is read back by the class's xmlBuilder(); an owner may also store lwxmlValue() under an attribute of its own
// and read it back with instanceWithXMLValue(). Either way an unknown or missing XML value reads as row 0, silently.
// Lookup by integer logs "LWEnum:lookupInstance:Can't find instance" on a miss and answers null, which callers
// treat as the absence of a value.
//
// Tables are built on first use (thread-safe) and only read afterwards; lookups are linear scans and never
// allocate, except allInstances(), which builds a new array each time.

#include <cstdint>
#include <vector>

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/text/LWDeepEquality.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWEnum;

// One row of a value table. The instance slot is filled when the class makes its instances.
struct LWEnumInstances {
  int32_t value;
  LWEnum* instance;
  pf::String xmlValue;
  const char* displayName = nullptr;  // null: the class names its values itself, or has no names
  bool localizesDisplayName = true;
};

inline LWEnumInstances LWEnumInstancesMake(int32_t value, const pf::String& xmlValue,
                                           const char* displayName = nullptr) {
  return LWEnumInstances{value, nullptr, xmlValue, displayName, true};
}

// A row whose display name is shown as written, never localized.
inline LWEnumInstances LWEnumInstancesMakeLiteral(int32_t value, const pf::String& xmlValue, const char* displayName) {
  return LWEnumInstances{value, nullptr, xmlValue, displayName, false};
}

class LWEnum : public pf::Object, public LWXMLCoding, public LWDeepComparing, public LWEnumerationValue {
 public:
  // Enumeration values are made once per class and kept for the whole process.
  static constexpr bool pfSharedInstance = true;
  int32_t value() const override { return value_; }

  // The rows of the receiver's class, and their count.
  virtual const LWEnumInstances* instances(uint32_t* count) const = 0;

  // The XML value of this instance, from its class's table.
  pf::String lwxmlValue() const;
  // The display name of the value from its row (localized unless the row says otherwise); the empty string when
  // the row has none.
  virtual pf::String stringDescription() const;
  // The name of the application image that shows the value in menus; the null string when it has none.
  virtual pf::String imageDescription() const { return pf::String(); }

  // Identity (enumerations have one instance per value); the flag is ignored.
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  // "<default description> value: <value>", for diagnostics.
  pf::String description() const override;
  // Adds the attribute "value" holding lwxmlValue() to the element the caller opened.
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  // The integer written for the value in the older sequential archives.
  int32_t sequentialValue() const { return value_; }

  // The rows of the base class: none (logs "LWEnum:getInstances:Should never get here!").
  static const LWEnumInstances* getInstances(uint32_t* count);
  // Linear search in row order for the first row holding value; on a miss logs
  // "LWEnum:lookupInstance:Can't find instance" and answers null.
  static LWEnum* lookupInstance(int32_t value, const LWEnumInstances* rows, uint32_t count);
  // The XML value of the row holding instance (by identity), or the null string.
  static pf::String xmlValueWithInstance(const LWEnum* instance, const LWEnumInstances* rows, uint32_t count);
  // The instance of the first row whose XML value equals xmlValue (case-sensitive); row 0 for anything else.
  static LWEnum* instanceWithXMLValue(const pf::String& xmlValue, const LWEnumInstances* rows, uint32_t count);
  // The instances in row order, in a new array.
  static pf::Ref<pf::Array> allInstances(const LWEnumInstances* rows, uint32_t count);

 protected:
  explicit LWEnum(int32_t value) : value_(value) {}

 private:
  int32_t value_;
};

// What every concrete enumeration derives from: the class operations over the class's own table.
template <class T>
class LWEnumClass : public LWEnum {
 public:
  static const LWEnumInstances* getInstances(uint32_t* count) {
    const std::vector<LWEnumInstances>& rows = table();
    if (count) *count = static_cast<uint32_t>(rows.size());
    return rows.data();
  }
  static T* lookupInstance(int32_t value) {
    const std::vector<LWEnumInstances>& rows = table();
    return static_cast<T*>(LWEnum::lookupInstance(value, rows.data(), static_cast<uint32_t>(rows.size())));
  }
  static pf::Ref<pf::Array> allInstances() {
    const std::vector<LWEnumInstances>& rows = table();
    return LWEnum::allInstances(rows.data(), static_cast<uint32_t>(rows.size()));
  }
  static T* defaultInstance() { return static_cast<T*>(table().front().instance); }
  static pf::String xmlValueWithInstance(const LWEnum* instance) {
    const std::vector<LWEnumInstances>& rows = table();
    return LWEnum::xmlValueWithInstance(instance, rows.data(), static_cast<uint32_t>(rows.size()));
  }
  static T* instanceWithXMLValue(const pf::String& xmlValue) {
    const std::vector<LWEnumInstances>& rows = table();
    return static_cast<T*>(LWEnum::instanceWithXMLValue(xmlValue, rows.data(), static_cast<uint32_t>(rows.size())));
  }
  // The class's element name: its own tag, or "enum-classname-" and the class name.
  static pf::String lwxmlTag() {
    if constexpr (T::kTag != nullptr) {
      return pf::String(T::kTag);
    } else {
      return pf::String::format("enum-classname-%@", pf::String(T::kClassName));
    }
  }
  // A new builder that reads an element written by encodeWithLWXMLCoder back into the shared instance.
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  // The shared instance of a value decoded from an older sequential archive, found with the base lookup (a miss
  // logs and answers null, also for classes that answer otherwise from lookupInstance).
  static T* instanceWithSequentialValue(int32_t value) {
    const std::vector<LWEnumInstances>& rows = table();
    return static_cast<T*>(LWEnum::lookupInstance(value, rows.data(), static_cast<uint32_t>(rows.size())));
  }

  const LWEnumInstances* instances(uint32_t* count) const override { return getInstances(count); }

 protected:
  explicit LWEnumClass(int32_t value) : LWEnum(value) {}
  // Nothing by default; a class hides it to register user defaults or make values it keeps.
  static void classSetUp() {}

 private:
  static LWEnum* instanceForXMLValue(const pf::String& xmlValue) { return instanceWithXMLValue(xmlValue); }
  static const std::vector<LWEnumInstances>& table() {
    // Never destroyed: the instances live for the whole process.
    static const std::vector<LWEnumInstances>* const rows = new std::vector<LWEnumInstances>(build());
    return *rows;
  }
  static std::vector<LWEnumInstances> build() {
    std::vector<LWEnumInstances> rows = T::makeRows();
    for (LWEnumInstances& row : rows) {
      T* instance = new T(row.value);
      row.instance = instance;
    }
    T::classSetUp();
    return rows;
  }
};

#include "model/values/LWEnumBuilder.h"
#include "platform/foundation/Collections.h"

template <class T>
pf::Ref<LWXMLObjectBuilding> LWEnumClass<T>::xmlBuilder() {
  return pf::make<LWEnumBuilder>(&LWEnumClass<T>::instanceForXMLValue);
}
