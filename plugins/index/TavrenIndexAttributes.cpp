/*
 * Writes an attribute set as a JSON object in UTF-8, with a fixed key order and one entry per
 * line. Strings pass through a single escaping routine that works on UTF-16 units.
 */
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "plugins/index/TavrenIndexAttributes.h"

namespace {

void appendJSONString(std::string& out, std::u16string_view units) {
  static const char hex[] = "0123456789abcdef";
  out.push_back('"');
  for (size_t k = 0; k < units.size(); ++k) {
    char32_t cp = units[k];
    // A full surrogate pair is joined into one code point and its second unit skipped: D83D DE00
    // gives 1F600.
    if (cp >= 0xD800 && cp <= 0xDBFF && k + 1 < units.size() && units[k + 1] >= 0xDC00 && units[k + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[k + 1] - 0xDC00);
      ++k;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // A lone surrogate has no UTF-8 form, so the replacement character stands in for it.
      cp = 0xFFFD;
    }
    switch (cp) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        // Everything escaped here is at most 0x2029, so four hex digits are enough.
        if (cp < 0x20 || cp == 0x7F || cp == 0x2028 || cp == 0x2029) {
          out += "\\u";
          out.push_back(hex[(cp >> 12) & 0xF]);
          out.push_back(hex[(cp >> 8) & 0xF]);
          out.push_back(hex[(cp >> 4) & 0xF]);
          out.push_back(hex[cp & 0xF]);
        } else {
          pf::appendUTF8(out, cp);
        }
    }
  }
  out.push_back('"');
}

}  // namespace

std::string jsonStringLiteral(const pf::String& text) {
  std::string out;
  appendJSONString(out, text.view());
  return out;
}

std::string jsonOfAttributes(const pf::Dictionary& values) {
  static const char* const order[] = {"textContent", "title", "authors", "keywords", "comment"};
  std::string out = "{";
  bool first = true;
  for (const char* key : order) {
    pf::Object* value = values.objectForKey(key);
    // An absent attribute is skipped before the comma is written, so no stray separator appears.
    if (!value) continue;
    if (!first) out += ",";
    first = false;
    out += "\n  \"";
    out += key;
    out += "\": ";
    if (auto* s = dynamic_cast<pf::StringObject*>(value)) {
      appendJSONString(out, s->value().view());
    } else if (auto* a = dynamic_cast<pf::Array*>(value)) {
      out += "[";
      for (uint32_t k = 0; k < a->count(); ++k) {
        if (k) out += ", ";
        auto* item = dynamic_cast<pf::StringObject*>(a->objectAtIndex(k));
        // An item that is not a string becomes "", which keeps the array's length.
        appendJSONString(out, item ? item->value().view() : std::u16string_view());
      }
      out += "]";
    } else {
      out += "null";
    }
  }
  // With no attributes at all the result is "{}" and a newline.
  out += first ? "}" : "\n}";
  out += "\n";
  return out;
}
