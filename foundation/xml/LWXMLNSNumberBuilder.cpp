#include "foundation/xml/LWXMLNSNumberBuilder.h"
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
  // Most values need no trimming: the string itself is read.
  const pf::String trimmed = v.size() == value.length() ? value : pf::String(v);
  if (v.find(u'.') != std::u16string_view::npos) return pf::Number::withFloat(trimmed.floatValue());
  int32_t i = trimmed.intValue();
  return i >= 0 && i <= 9 ? pf::Ref<pf::Number>(sharedDigit(i)) : pf::Number::withInt(i);
}

pf::Ref<pf::Object> LWXMLNSNumberBuilder::makeObject(LWXMLParserContext*) {
  pf::Ref<pf::Dictionary> attributes = takeAttributes();
  static const pf::String kValue("value");
  return numberWithValue(attributes ? attributes->stringForKey(kValue) : pf::String());
}
