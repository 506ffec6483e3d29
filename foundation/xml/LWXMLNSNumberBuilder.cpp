#include "foundation/xml/LWXMLNSNumberBuilder.h"

#include <typeinfo>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {
// The numbers 0 to 9 and the two booleans, made once.
pf::Number* sharedDigit(int d) {
  static pf::Ref<pf::Number> digits[10] = {pf::Number::withInt(0), pf::Number::withInt(1), pf::Number::withInt(2),
                                           pf::Number::withInt(3), pf::Number::withInt(4), pf::Number::withInt(5),
                                           pf::Number::withInt(6), pf::Number::withInt(7), pf::Number::withInt(8),
                                           pf::Number::withInt(9)};
  return digits[d].get();
}
pf::Number* sharedBool(bool b) {
  static pf::Ref<pf::Number> no = pf::Number::withBool(false), yes = pf::Number::withBool(true);
  return b ? yes.get() : no.get();
}

// An optional sign and one to nine digits, nothing else: the value, which needs no clamping.
bool plainInteger(std::u16string_view v, int32_t& value) {
  size_t i = 0;
  const bool negative = !v.empty() && v[0] == u'-';
  if (!v.empty() && (v[0] == u'-' || v[0] == u'+')) ++i;
  if (i == v.size() || v.size() - i > 9) return false;
  int32_t n = 0;
  for (; i < v.size(); ++i) {
    if (v[i] < u'0' || v[i] > u'9') return false;
    n = n * 10 + (v[i] - u'0');
  }
  value = negative ? -n : n;
  return true;
}

// An optional sign, digits, a point and digits, nothing else, with at most fifteen digits in all: the value,
// correctly rounded like the general reading gives it, since the digits and the power of ten are both exact
// doubles and one division rounds once.
bool plainDecimal(std::u16string_view v, double& value) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  size_t i = 0;
  const bool negative = !v.empty() && v[0] == u'-';
  if (!v.empty() && (v[0] == u'-' || v[0] == u'+')) ++i;
  int64_t digits = 0;
  int count = 0, fraction = -1;
  for (; i < v.size(); ++i) {
    const char16_t c = v[i];
    if (c == u'.') {
      if (fraction >= 0) return false;
      fraction = 0;
    } else if (c >= u'0' && c <= u'9') {
      if (++count > 15) return false;
      digits = digits * 10 + (c - u'0');
      if (fraction >= 0) ++fraction;
    } else {
      return false;
    }
  }
  if (count == 0 || fraction < 0) return false;
  const double d = static_cast<double>(digits) / kPowers[fraction];
  value = negative ? -d : d;
  return true;
}

}  // namespace

pf::Ref<LWXMLNSNumberBuilder> LWXMLNSNumberBuilder::builder() {
  static pf::Ref<LWXMLNSNumberBuilder> shared = pf::make<LWXMLNSNumberBuilder>();
  return shared;
}

pf::Ref<pf::Number> LWXMLNSNumberBuilder::numberWithValue(const pf::String& value) {
  if (value.isEmpty()) return pf::Ref<pf::Number>(sharedDigit(0));
  if (value.length() == 1) {
    char16_t c = value[0];
    return pf::Ref<pf::Number>(sharedDigit(c >= u'0' && c <= u'9' ? c - u'0' : 0));
  }
  // Trimmed of white space; "yes" and "no" in any letter case are booleans.
  std::u16string_view v = value.view();
  auto isSpace = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
  while (!v.empty() && isSpace(v.front())) v.remove_prefix(1);
  while (!v.empty() && isSpace(v.back())) v.remove_suffix(1);
  auto equalsIgnoringCase = [&](std::u16string_view word) {
    if (v.size() != word.size()) return false;
    for (size_t i = 0; i < v.size(); ++i)
      if ((v[i] | 0x20) != word[i]) return false;
    return true;
  };
  if (equalsIgnoringCase(u"yes")) return pf::Ref<pf::Number>(sharedBool(true));
  if (equalsIgnoringCase(u"no")) return pf::Ref<pf::Number>(sharedBool(false));
  const bool isFloat = v.find(u'.') != std::u16string_view::npos;
  int32_t i = 0;
  if (isFloat) {
    if (double d; plainDecimal(v, d)) return pf::Number::withFloat(static_cast<float>(d));
  } else if (plainInteger(v, i)) {
    return i >= 0 && i <= 9 ? pf::Ref<pf::Number>(sharedDigit(i)) : pf::Number::withInt(i);
  }
  // Most values need no trimming: the string itself is read.
  const pf::String trimmed = v.size() == value.length() ? value : pf::String(v);
  if (isFloat) return pf::Number::withFloat(trimmed.floatValue());
  i = trimmed.intValue();
  return i >= 0 && i <= 9 ? pf::Ref<pf::Number>(sharedDigit(i)) : pf::Number::withInt(i);
}

void LWXMLNSNumberBuilder::attachToParser(LWXMLParser&, pf::Dictionary* attributes) {
  // The attributes are complete when the element starts: the number is read at once, and the dictionary is not kept.
  number_ = attributes ? numberOfAttributes(*attributes) : nullptr;
}

pf::Ref<pf::Number> LWXMLNSNumberBuilder::numberOfAttributes(const pf::Dictionary& attributes) {
  // The class is final: comparing the type spares the general downcast.
  pf::Object* found = valueAttribute(attributes);
  auto* value = found && typeid(*found) == typeid(pf::StringObject) ? static_cast<pf::StringObject*>(found) : nullptr;
  if (!value) return nullptr;
  // The parser hands out one string object for a value that repeats; numbers never change, so the one made for it
  // serves again.
  Recent& recent = recent_[(reinterpret_cast<uintptr_t>(value) >> 4) & (kRecentSlots - 1)];
  if (recent.value.get() != value) {
    recent.number = numberWithValue(value->value());
    recent.value = pf::Ref<pf::StringObject>(value);
  }
  return recent.number;
}

pf::Ref<pf::Object> LWXMLNSNumberBuilder::makeObject(LWXMLParserContext*) {
  pf::Ref<pf::Number> number = std::move(number_);
  number_ = nullptr;
  if (!number) return numberWithValue(pf::String());
  return number;
}

pf::Object* LWXMLNSNumberBuilder::valueAttribute(const pf::Dictionary& attributes) {
  // The parser names every "value" attribute with one string: the name found last time is looked for by address.
  const auto& entries = attributes.entries();
  if (entries.size() <= 4) {
    for (const auto& entry : entries)
      if (entry.first.data() == valueName_.data()) return entry.second.get();
    for (const auto& entry : entries) {
      if (entry.first == pf::literal<"value">()) {
        valueName_ = entry.first;
        return entry.second.get();
      }
    }
    return nullptr;
  }
  return attributes.objectForKey(pf::literal<"value">());
}

size_t LWXMLNSNumberBuilder::rememberedCount() const {
  size_t n = 0;
  for (const Recent& r : recent_) n += r.value ? 1 : 0;
  return n;
}
