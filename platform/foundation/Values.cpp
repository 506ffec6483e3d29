/*
 * Implements numbers, bytes and dates as objects that compare by content. A number's kind decides
 * which member of its union counts, so conversions test the kind before they read. Equality and
 * hash are written as pairs: whatever isEqual() accepts must give the same hash, across number
 * kinds and between mutable and immutable data. A change to one side of a pair needs a look at the
 * other.
 */
#include "platform/foundation/Values.h"

#include <chrono>
#include <cmath>
#include <algorithm>
#include <bit>
#include <cstring>
#include <typeinfo>
#include "platform/foundation/Hashing.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace pf {

// Two shared objects serve every call, so after their first use a boolean costs no allocation.
Ref<Number> Number::withBool(bool v) {
  static Number* yes = [] { auto* n = new Number(Kind::Bool); n->i_ = 1; return n; }();
  static Number* no = [] { auto* n = new Number(Kind::Bool); n->i_ = 0; return n; }();
  return Ref<Number>(v ? yes : no);
}

Ref<Number> Number::make(Kind k, int64_t v) {
  auto n = Ref<Number>::adopt(new Number(k));
  n->i_ = v;
  return n;
}

// The value is widened with zeros, so for unsigned values up to INT64_MAX the signed member reads
// the same number; compare() relies on this.
Ref<Number> Number::makeUnsigned(Kind k, uint64_t v) {
  auto n = Ref<Number>::adopt(new Number(k));
  n->u_ = v;
  return n;
}

Ref<Number> Number::withFloat(float v) {
  auto n = Ref<Number>::adopt(new Number(Kind::Float));
  n->d_ = v;
  return n;
}

Ref<Number> Number::withDouble(double v) {
  auto n = Ref<Number>::adopt(new Number(Kind::Double));
  n->d_ = v;
  return n;
}

bool Number::boolValue() const {
  // NaN differs from 0.0 and so counts as true; -0.0 counts as false.
  if (isFloatingPoint()) return d_ != 0.0;
  return i_ != 0;
}

// Clamps before casting, since casting a double outside the range is undefined: 1e300 gives
// INT64_MAX and NaN gives 0. Integers answer their bits, so an unsigned UINT64_MAX comes back as
// -1.
int64_t Number::longLongValue() const {
  if (isFloatingPoint()) {
    if (std::isnan(d_)) return 0;
    // As a double this bound is 2^63, one more than INT64_MAX, so equality must clamp as well.
    if (d_ >= 9.2233720368547758e18) return INT64_MAX;
    if (d_ <= -9.2233720368547758e18) return INT64_MIN;
    return static_cast<int64_t>(d_);
  }
  return i_;
}

uint64_t Number::unsignedLongLongValue() const {
  if (isFloatingPoint()) {
    // Negative values go through the signed conversion and wrap, so -1.0 gives UINT64_MAX, just as
    // the integer -1 does.
    if (std::isnan(d_) || d_ <= 0) return static_cast<uint64_t>(longLongValue());
    if (d_ >= 1.8446744073709552e19) return UINT64_MAX;
    return static_cast<uint64_t>(d_);
  }
  return u_;
}

double Number::doubleValue() const {
  if (isFloatingPoint()) return d_;
  if (isUnsigned()) return static_cast<double>(u_);
  return static_cast<double>(i_);
}

ComparisonResult Number::compare(const Number& o) const {
  if (isFloatingPoint() || o.isFloatingPoint()) {
    double a = doubleValue(), b = o.doubleValue();
    if (std::isnan(a) || std::isnan(b)) {
      if (std::isnan(a) && std::isnan(b)) return OrderedSame;
      return std::isnan(a) ? OrderedAscending : OrderedDescending;
    }
    return a < b ? OrderedAscending : a > b ? OrderedDescending : OrderedSame;
  }
  if (isUnsigned() && o.isUnsigned()) {
    return u_ < o.u_ ? OrderedAscending : u_ > o.u_ ? OrderedDescending : OrderedSame;
  }
  // An unsigned value beyond INT64_MAX exceeds every signed one. It is settled before the signed
  // comparison below, which would read 2^63 as negative.
  if (isUnsigned() && u_ > static_cast<uint64_t>(INT64_MAX)) return OrderedDescending;
  if (o.isUnsigned() && o.u_ > static_cast<uint64_t>(INT64_MAX)) return OrderedAscending;
  return i_ < o.i_ ? OrderedAscending : i_ > o.i_ ? OrderedDescending : OrderedSame;
}

bool Number::isEqual(const Object* other) const {
  if (other == this) return true;
  auto* n = dynamic_cast<const Number*>(other);
  return n && compare(*n) == OrderedSame;
}

size_t Number::hash() const {
  // Numbers of different kinds that compare equal have the same value as a double, so the hash goes through it
  // (whole values as integers, so that 0 and -0 agree).
  double d = doubleValue();
  // compare() treats all NaNs as equal, though their bits may differ, so they share one hash.
  if (std::isnan(d)) return static_cast<size_t>(hashMix(0x7FF8000000000000ull));
  // The limit lies below 2^63, which keeps the cast in range; larger values and infinities are
  // hashed by their bits.
  if (d == std::floor(d) && std::fabs(d) < 9.0e18) return static_cast<size_t>(hashMix(static_cast<uint64_t>(static_cast<int64_t>(d))));
  return static_cast<size_t>(hashMix(std::bit_cast<uint64_t>(d)));
}

String Number::description() const {
  switch (kind_) {
    case Kind::Bool:
      return i_ ? "1" : "0";
    case Kind::Float:
      // Nine digits are enough to read a float back exactly, and 17 do the same for a double: 0.1f
      // prints as 0.100000001.
      return String::format("%0.9g", d_);
    case Kind::Double:
      return String::format("%0.17g", d_);
    default:
      if (isUnsigned()) return String::format("%llu", static_cast<unsigned long long>(u_));
      return String::format("%lld", static_cast<long long>(i_));
  }
}

Null* Null::shared() {
  static Null* null = [] { auto* n = new Null(); return n; }();
  return null;
}

// A null pointer gives empty data whatever the length says.
Data::Data(const void* bytes, size_t length)
    : bytes_(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + (bytes ? length : 0)) {}

Ref<Data> Data::subdata(Range r) const {
  // Written as a subtraction because location plus length could wrap around. A range of length 0
  // at the very end is valid and gives empty data.
  if (r.location > bytes_.size() || r.length > bytes_.size() - r.location) return nullptr;
  return pf::make<Data>(bytes_.data() + r.location, r.length);
}

bool Data::isEqual(const Object* other) const {
  if (other == this) return true;
  // The cast accepts MutableData too, so both classes are equal when their bytes are.
  auto* d = dynamic_cast<const Data*>(other);
  return d && d->bytes_ == bytes_;
}

size_t Data::hash() const {
  size_t h = hash_.get();
  if (h) return h;
  h = HashCache::nonZero(hashBytes(bytes_.data(), bytes_.size()));
  // Only a plain Data keeps its hash; the bytes of MutableData can change, and a kept hash would
  // go stale.
  if (typeid(*this) == typeid(Data)) hash_.set(h);
  return h;
}

String Data::description() const { return String::format("<Data: %zu bytes>", bytes_.size()); }

// Mutable data answers an immutable Data with its own bytes, so later changes do not reach the
// copy.
Ref<Object> Data::copy() const {
  if (typeid(*this) == typeid(Data)) return Object::copy();
  return pf::make<Data>(bytes_);
}

void MutableData::appendBytes(const void* bytes, size_t length) {
  if (!bytes || !length) return;
  auto* p = static_cast<const uint8_t*>(bytes);
  bytes_.insert(bytes_.end(), p, p + length);
}

double Date::currentTimeInterval() {
  using namespace std::chrono;
  double since1970 = duration<double>(system_clock::now().time_since_epoch()).count();
  // Moves the origin from 1970 to 2001; a clock set before 2001 gives a negative result.
  return since1970 - TimeIntervalSince1970;
}

Ref<Date> Date::now() { return pf::make<Date>(currentTimeInterval()); }

ComparisonResult Date::compare(const Date& o) const {
  return t_ < o.t_ ? OrderedAscending : t_ > o.t_ ? OrderedDescending : OrderedSame;
}

bool Date::isEqual(const Object* other) const {
  if (other == this) return true;
  auto* d = dynamic_cast<const Date*>(other);
  return d && d->t_ == t_;
}

size_t Date::hash() const { return std::hash<double>()(t_); }

String Date::description() const { return String::format("<Date: %0.3f>", t_); }

}  // namespace pf
