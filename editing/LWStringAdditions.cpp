/*
 * Scans strings one UTF-16 unit at a time; a function that finds nothing to change answers its
 * argument instead of a new string.
 */
#include "editing/LWStringAdditions.h"

#include <string>

#include "foundation/unicode/LWUnicodeCharacterDatabase.h"

pf::String stringByTrimmingOptionalUniqunessNumberingWithPrefix(const pf::String& s, const pf::String& prefix,
                                                                 int32_t* extracted) {
  if (extracted) *extracted = 0;
  std::u16string_view text = s.view(), p = prefix.view();
  if (p.empty()) return s;
  // The last occurrence counts: with prefix "-", "a-1-12" splits into "a-1" and 12, while "a-1x"
  // comes back whole.
  size_t at = text.rfind(p);
  if (at == std::u16string_view::npos) return s;
  std::u16string_view digits = text.substr(at + p.size());
  // Nine digits at most, so that n cannot overflow: 999999999 still fits in 32 signed bits.
  if (digits.empty() || digits.size() > 9) return s;
  int32_t n = 0;
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9') return s;
    n = n * 10 + (c - u'0');
  }
  if (extracted) *extracted = n;
  return pf::String(text.substr(0, at));
}

bool LWIsObjectCharacter(char16_t c) {
  return c == 0xF400 || c == 0xF600 || (c >= 0xF6FA && c <= 0xF6FE) || c == 0xF702 || (c >= 0xF7EC && c <= 0xF7FF) ||
         c == 0xFFFC;
}

pf::String stringByStrippingForAutotitleTitle(const pf::String& s) {
  std::u16string out;
  out.reserve(s.length());
  for (char16_t c : s.view())
    if (!LWUDBCharacterIsParagraphBreak(c) && !LWIsObjectCharacter(c)) out.push_back(c);
  // Characters are only dropped here, so equal lengths mean equal strings.
  return out.size() == s.length() ? s : pf::String(std::move(out));
}

bool hasPrefixCaseInsensitive(const pf::String& s, const pf::String& prefix) {
  if (prefix.length() == 0) return true;
  return s.rangeOfString(prefix, pf::CaseInsensitiveSearch | pf::AnchoredSearch).location == 0;
}

pf::String stringByConvertingNewlinesAndStrippingGarbage(const pf::String& s) {
  std::u16string out;
  out.reserve(s.length());
  bool afterParagraphEnd = false;
  for (char16_t c : s.view()) {
    switch (c) {
      case 0x000D:
        out.push_back(c);
        afterParagraphEnd = true;
        break;
      case 0x000A:
        // CR LF gives one U+000D: the CR sets the flag, which makes this LF drop out. LF LF gives
        // two.
        if (!afterParagraphEnd) out.push_back(0x000D);
        afterParagraphEnd = false;
        break;
      case 0x2029:
        out.push_back(0x000D);
        afterParagraphEnd = true;
        break;
      case 0x200E: case 0x200F: case 0x202A: case 0x202B: case 0x202C: case 0x202D: case 0x202E:
      // The marks of a saved selection never come in from outside.
      case 0xF300: case 0xF301: case 0xF302:
        // The flag stays as it was, so a CR and an LF with such a character between them still
        // count as one break.
        break;
      default:
        out.push_back(c);
        afterParagraphEnd = false;
    }
  }
  return out == s.view() ? s : pf::String(std::move(out));
}
