#pragma once
// pf::String: a nullable value over shared, immutable UTF-16 text. Lengths and offsets count UTF-16 units.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

namespace pf {

enum StringOptions : unsigned {
  CaseInsensitiveSearch = 1,
  LiteralSearch = 2,
  BackwardsSearch = 4,
  AnchoredSearch = 8,
  NumericSearch = 64,
};

enum ComparisonResult : int { OrderedAscending = -1, OrderedSame = 0, OrderedDescending = 1 };

class FormatArg;

// The text lives in one shared block (count, length, cached hash, then the units and a terminating zero), so a
// string costs one allocation to make, a count increment to copy, and its hash is computed once.
class String {
 public:
  // The null string: no text at all, unlike the empty string.
  String() noexcept = default;
  String(std::nullptr_t) noexcept {}
  String(const String& other) noexcept : r_(other.r_) { retain(r_); }
  String(String&& other) noexcept : r_(std::exchange(other.r_, nullptr)) {}
  String& operator=(const String& other) noexcept {
    retain(other.r_);
    release(std::exchange(r_, other.r_));
    return *this;
  }
  String& operator=(String&& other) noexcept {
    if (this != &other) release(std::exchange(r_, std::exchange(other.r_, nullptr)));
    return *this;
  }
  ~String() { release(r_); }
  // UTF-8 text; invalid UTF-8 gives the null string.
  String(const char* utf8);
  String(std::u16string_view utf16);
  String(const char16_t* utf16);
  String(std::u16string&& utf16);

  static String fromUTF8(std::string_view utf8);
  static String fromUTF16(const char16_t* units, size_t count);
  static String withCharacter(char16_t unit);
  // One code point as one or two UTF-16 units; invalid code points give the null string.
  static String withCodePoint(char32_t cp);

  // printf-style formatting with %@ for strings and objects. A format that does not fit its arguments (a missing or
  // extra argument, a number where text is asked or the reverse, an unknown directive) gives the null string and
  // logs the format; it never reads an argument it was not given.
  template <class... Args>
  static String format(const String& fmt, const Args&... args);
  static String formatArgs(const String& fmt, const FormatArg* args, size_t count);

  bool isNull() const noexcept { return !r_; }
  // True for the null string and the empty string.
  bool isEmpty() const noexcept { return !r_ || r_->length == 0; }
  uint32_t length() const noexcept { return r_ ? r_->length : 0; }
  // Raises "NSRangeException" past the end.
  char16_t characterAtIndex(uint32_t index) const;
  // Past the end, and for the null string, answers 0 rather than reading outside the text.
  char16_t operator[](uint32_t index) const noexcept { return index < length() ? r_->units()[index] : u'\0'; }
  // The code point starting at index (a lone surrogate answers itself).
  char32_t codePointAtIndex(uint32_t index) const;
  // The units, followed by a zero unit; "" for the null string.
  const char16_t* data() const noexcept { return r_ ? r_->units() : u""; }
  std::u16string_view view() const noexcept {
    return r_ ? std::u16string_view(r_->units(), r_->length) : std::u16string_view();
  }
  // A copy of the units.
  std::u16string u16() const { return std::u16string(view()); }

  // Substrings raise "NSRangeException" when the range goes past the end.
  String substring(Range r) const;
  String substringFromIndex(uint32_t from) const;
  String substringToIndex(uint32_t to) const;

  // UTF-8 text; unpaired surrogates become U+FFFD. The null string gives "".
  std::string utf8() const;

  Range rangeOfString(const String& needle, unsigned options = 0) const;
  Range rangeOfString(const String& needle, unsigned options, Range searchRange) const;
  bool hasPrefix(const String& prefix) const;
  bool hasSuffix(const String& suffix) const;
  bool contains(const String& needle) const { return !rangeOfString(needle).isNotFound(); }

  ComparisonResult compare(const String& other, unsigned options = 0) const;
  ComparisonResult caseInsensitiveCompare(const String& other) const { return compare(other, CaseInsensitiveSearch); }
  bool isEqualToString(const String& other) const { return *this == other; }

  // Case mapping and folding in the root locale.
  String uppercase() const;
  String lowercase() const;
  String capitalized() const;
  String foldCase() const;

  String byAppending(const String& other) const;
  String byReplacingOccurrences(const String& target, const String& replacement) const;
  String byReplacingCharacters(Range r, const String& replacement) const;
  String byTrimmingWhitespace() const;
  std::vector<String> componentsSeparatedBy(const String& separator) const;
  static String joined(const std::vector<String>& parts, const String& separator);

  // Number parsing in the C locale, whatever the user's locale: leading white space is skipped, the longest number
  // prefix is read, and text without a number reads as 0.
  int32_t intValue() const;
  int64_t longLongValue() const;
  double doubleValue() const;
  float floatValue() const { return static_cast<float>(doubleValue()); }
  bool boolValue() const;

  // Computed on first use and kept with the text.
  size_t hash() const noexcept;

  // The same text and strings of different lengths are told at once; only strings of one length compare units.
  friend bool operator==(const String& a, const String& b) noexcept {
    if (a.r_ == b.r_) return true;
    if (!a.r_ || !b.r_ || a.r_->length != b.r_->length) return false;
    return sameUnits(a.r_, b.r_);
  }
  // Comparisons with literals read the literal in place, without making a string of it. A null pointer stands for
  // the null string, and so does invalid UTF-8, as when a string is made of it.
  friend bool operator==(const String& a, const char* utf8) noexcept;
  friend bool operator==(const String& a, const char16_t* utf16) noexcept;
  friend bool operator==(const String& a, std::nullptr_t) noexcept { return a.isNull(); }
  friend bool operator<(const String& a, const String& b) noexcept { return a.view() < b.view(); }
  friend String operator+(const String& a, const String& b) { return a.byAppending(b); }

 private:
  struct Rep {
    uint32_t refs;  // atomic through the compiler's built-ins
    uint32_t length;
    size_t hash;  // 0 until computed; atomic through the compiler's built-ins
    char16_t* units() noexcept { return reinterpret_cast<char16_t*>(this + 1); }
    const char16_t* units() const noexcept { return reinterpret_cast<const char16_t*>(this + 1); }
  };
  static void retain(Rep* r) noexcept {
    if (r) __atomic_fetch_add(&r->refs, 1u, __ATOMIC_RELAXED);
  }
  static void release(Rep* r) noexcept {
    if (r && __atomic_fetch_sub(&r->refs, 1u, __ATOMIC_ACQ_REL) == 1) destroy(r);
  }
  static void destroy(Rep* r) noexcept;
  // Whether two blocks of one length hold the same units.
  static bool sameUnits(const Rep* a, const Rep* b) noexcept;
  // A block for length units (their zero terminator already written), with a count of 1; the shared empty block
  // for length 0.
  static Rep* allocate(size_t length);
  // Adopts r.
  explicit String(Rep* r) noexcept : r_(r) {}
  // A string of length units, filled by fill(char16_t*).
  template <class Fill>
  static String build(size_t length, Fill fill);

  Rep* r_ = nullptr;
};

// A string literal as a compile-time value, for literal<"...">().
template <size_t N>
struct LiteralText {
  char text[N];
  consteval LiteralText(const char (&s)[N]) {
    for (size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

// The string of a literal, made on first use and kept for the life of the process: a key or name used over and over
// (`dictionary->setObject(o, pf::literal<"style">())`) then costs a count increment instead of a conversion and an
// allocation each time.
template <LiteralText L>
const String& literal() {
  static const String s(L.text);
  return s;
}

// A string boxed as an object, for collections and attribute dictionaries.
class StringObject final : public Object {
 public:
  explicit StringObject(String s) : value_(std::move(s)) {}
  const String& value() const { return value_; }
  bool isEqual(const Object* other) const override;
  size_t hash() const override { return value_.hash(); }
  String description() const override { return value_; }

 private:
  String value_;
};

Ref<StringObject> box(const String& s);
Ref<StringObject> box(const char* s);
// The string inside a boxed string, or the null string for anything else.
String stringValue(const Object* o);

// One argument of String::format, keeping what kind of value it is so that the format can be checked against it.
class FormatArg {
 public:
  enum class Kind { Signed, Unsigned, Double, CString, Text, Object };

  template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
  FormatArg(T v) : kind_(Kind::Signed), bits_(sizeof(T) * 8), i_(v) {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_signed_v<T>, int> = 0>
  FormatArg(T v) : kind_(Kind::Unsigned), bits_(sizeof(T) * 8), u_(v) {}
  template <class T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
  FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
  FormatArg(float v) : kind_(Kind::Double), d_(v) {}
  FormatArg(double v) : kind_(Kind::Double), d_(v) {}
  FormatArg(const char* s) : kind_(Kind::CString), c_(s) {}
  FormatArg(const std::string& s) : kind_(Kind::CString), c_(s.c_str()) {}
  FormatArg(const String& s) : kind_(Kind::Text), s_(&s) {}
  FormatArg(const Object* o) : kind_(Kind::Object), o_(o) {}
  template <class T>
  FormatArg(const Ref<T>& o) : kind_(Kind::Object), o_(o.get()) {}

  Kind kind() const { return kind_; }
  int bits() const { return bits_; }
  int64_t signedValue() const { return i_; }
  uint64_t unsignedValue() const { return u_; }
  double doubleValue() const { return d_; }
  const char* cString() const { return c_; }
  const String& text() const { return *s_; }
  const Object* object() const { return o_; }

 private:
  Kind kind_;
  int bits_ = 64;
  union {
    int64_t i_;
    uint64_t u_;
    double d_;
    const char* c_;
    const String* s_;
    const Object* o_;
  };
};

template <class... Args>
String String::format(const String& fmt, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return formatArgs(fmt, nullptr, 0);
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return formatArgs(fmt, list, sizeof...(Args));
  }
}

}  // namespace pf

template <>
struct std::hash<pf::String> {
  size_t operator()(const pf::String& s) const noexcept { return s.hash(); }
};

namespace pf {
// Appends the UTF-8 form of one code point.
void appendUTF8(std::string& out, char32_t cp);
// For test failure messages.
void PrintTo(const String& s, std::ostream* os);
}  // namespace pf
