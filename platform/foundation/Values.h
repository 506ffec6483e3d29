/*
 * Gives plain C++ values an object form that is handled through Ref, compared by content and
 * hashed. Numbers come from factories, with box() choosing one by the type of its argument.
 * Numbers and dates offer no way to change them after they are made, and bytes can be changed only
 * through MutableData. Data::hash() depends on that split, because it keeps its result for plain
 * Data.
 */
#pragma once
// Value objects: numbers that keep their kind, the null marker, byte data and dates.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/foundation/Hashing.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace pf {

class Number final : public Object {
 public:
  // The kind records the C type a number was made from and steers conversion and printing, but not
  // equality: withBool(true) equals withInt(1).
  enum class Kind { Bool, Char, Short, Int, LongLong, UnsignedChar, UnsignedShort, UnsignedInt, UnsignedLongLong, Float, Double };

  static Ref<Number> withBool(bool v);
  static Ref<Number> withChar(int8_t v) { return make(Kind::Char, v); }
  static Ref<Number> withShort(int16_t v) { return make(Kind::Short, v); }
  static Ref<Number> withInt(int32_t v) { return make(Kind::Int, v); }
  static Ref<Number> withLongLong(int64_t v) { return make(Kind::LongLong, v); }
  static Ref<Number> withUnsignedChar(uint8_t v) { return makeUnsigned(Kind::UnsignedChar, v); }
  static Ref<Number> withUnsignedShort(uint16_t v) { return makeUnsigned(Kind::UnsignedShort, v); }
  static Ref<Number> withUnsignedInt(uint32_t v) { return makeUnsigned(Kind::UnsignedInt, v); }
  static Ref<Number> withUnsignedLongLong(uint64_t v) { return makeUnsigned(Kind::UnsignedLongLong, v); }
  static Ref<Number> withFloat(float v);
  static Ref<Number> withDouble(double v);

  Kind kind() const { return kind_; }
  bool isFloatingPoint() const { return kind_ == Kind::Float || kind_ == Kind::Double; }
  bool isUnsigned() const {
    return kind_ == Kind::UnsignedChar || kind_ == Kind::UnsignedShort || kind_ == Kind::UnsignedInt ||
           kind_ == Kind::UnsignedLongLong;
  }

  bool boolValue() const;
  // Keeps the low 32 bits of the 64-bit value without clamping: 4294967297 gives 1.
  int32_t intValue() const { return static_cast<int32_t>(longLongValue()); }
  int64_t longLongValue() const;
  // Cuts to 32 bits in the same way, so -1 gives 4294967295.
  uint32_t unsignedIntValue() const { return static_cast<uint32_t>(unsignedLongLongValue()); }
  uint64_t unsignedLongLongValue() const;
  float floatValue() const { return static_cast<float>(doubleValue()); }
  double doubleValue() const;

  // Numbers compare by value whatever their kind, as the platform's numbers do. NaN equals only NaN and sorts
  // before every other number.
  ComparisonResult compare(const Number& other) const;
  bool isEqual(const Object* other) const override;
  size_t hash() const override;
  String description() const override;

 private:
  static Ref<Number> make(Kind k, int64_t v);
  static Ref<Number> makeUnsigned(Kind k, uint64_t v);
  // Leaves the value unset, so each factory must store it before handing the number out.
  explicit Number(Kind k) : kind_(k) {}
  Kind kind_;
  // The members share the same eight bytes and kind_ tells which applies: d_ for Float and Double,
  // u_ for the unsigned kinds, i_ for the rest, Bool included. A new kind must also be placed in
  // isFloatingPoint() or isUnsigned() if it belongs there.
  union {
    int64_t i_;
    uint64_t u_;
    double d_;
  };
};

// The one null marker that collections hold in place of nothing.
class Null final : public Object {
 public:
  // Answers the same object at each call, so comparing pointers is enough to recognise the marker.
  static Null* shared();
  String description() const override { return "<null>"; }

 private:
  Null() = default;
};

// Has no public method that changes the bytes. One added here would break the kept hash, so
// changes belong in MutableData.
class Data : public Object {
 public:
  Data() = default;
  explicit Data(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  Data(const void* bytes, size_t length);
  static Ref<Data> withBytes(const void* bytes, size_t length) { return pf::make<Data>(bytes, length); }

  size_t length() const { return bytes_.size(); }
  // The pointer is valid while the object lives, and for MutableData only until its storage grows.
  // It may be null when the length is 0.
  const uint8_t* bytes() const { return bytes_.data(); }
  const std::vector<uint8_t>& vector() const { return bytes_; }
  Ref<Data> subdata(Range r) const;

  bool isEqual(const Object* other) const override;
  // Over every byte; kept once computed by immutable data.
  size_t hash() const override;
  String description() const override;
  Ref<Object> copy() const override;

 protected:
  std::vector<uint8_t> bytes_;

 private:
  HashCache hash_;
};

// Inherits equality and hash by content, so its hash changes with its bytes; it must not be
// changed while a hashed collection holds it as a key.
class MutableData final : public Data {
 public:
  using Data::Data;
  void appendBytes(const void* bytes, size_t length);
  void appendData(const Data& other) { appendBytes(other.bytes(), other.length()); }
  // Growing adds zero bytes and shrinking cuts the end: 1, 2, 3 set to length 5 becomes 1, 2, 3,
  // 0, 0.
  void setLength(size_t length) { bytes_.resize(length); }
  uint8_t* mutableBytes() { return bytes_.data(); }
  std::vector<uint8_t>& mutableVector() { return bytes_; }
};

// A moment in time: seconds since 1 January 2001 00:00:00 GMT.
class Date final : public Object {
 public:
  // The 11323 days from 1 January 1970 to 1 January 2001, times 86400 seconds.
  static constexpr double TimeIntervalSince1970 = 978307200.0;
  explicit Date(double sinceReferenceDate) : t_(sinceReferenceDate) {}
  static Ref<Date> now();
  static Ref<Date> withTimeIntervalSinceReferenceDate(double t) { return pf::make<Date>(t); }
  // Stores the moment on the 2001 scale: 978307260 becomes 60, and timeIntervalSince1970() adds
  // the difference back.
  static Ref<Date> withTimeIntervalSince1970(double t) { return pf::make<Date>(t - TimeIntervalSince1970); }
  static double currentTimeInterval();

  double timeIntervalSinceReferenceDate() const { return t_; }
  double timeIntervalSince1970() const { return t_ + TimeIntervalSince1970; }
  ComparisonResult compare(const Date& other) const;

  bool isEqual(const Object* other) const override;
  size_t hash() const override;
  String description() const override;

 private:
  double t_;
};

// Boxing of plain values into objects.
inline Ref<Number> box(bool v) { return Number::withBool(v); }
// The argument's static type picks the kind: box(1) makes an Int and box(1.0) a Double. Narrower
// integers such as int16_t are promoted and become Int, so keeping their kind takes withShort() or
// its like.
inline Ref<Number> box(int32_t v) { return Number::withInt(v); }
inline Ref<Number> box(int64_t v) { return Number::withLongLong(v); }
inline Ref<Number> box(uint32_t v) { return Number::withUnsignedInt(v); }
inline Ref<Number> box(uint64_t v) { return Number::withUnsignedLongLong(v); }
inline Ref<Number> box(float v) { return Number::withFloat(v); }
inline Ref<Number> box(double v) { return Number::withDouble(v); }

}  // namespace pf
