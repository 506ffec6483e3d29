#include "platform/foundation/Localization.h"

#include <memory>
#include <mutex>

#include "platform/foundation/Error.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace pf {

namespace {

// A strings table is small; anything larger is not one.
constexpr uint64_t MaximumTableSize = uint64_t(16) << 20;

using Table = std::unordered_map<String, String>;

struct Cache {
  std::mutex mutex;
  std::unordered_map<String, std::shared_ptr<const Table>> tables;
};

Cache& cache() {
  static Cache c;
  return c;
}

// The text of a table file as UTF-16, or the null string when it is not in one of the accepted encodings.
String decodeTable(const uint8_t* b, size_t n) {
  if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
    if (n % 2 != 0) return String();
    bool little = b[0] == 0xFF;
    std::u16string units;
    units.reserve(n / 2 - 1);
    for (size_t i = 2; i + 1 < n; i += 2) {
      units.push_back(little ? char16_t(b[i] | (b[i + 1] << 8)) : char16_t((b[i] << 8) | b[i + 1]));
    }
    return String(std::move(units));
  }
  if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    b += 3;
    n -= 3;
  }
  return String::fromUTF8(std::string_view(reinterpret_cast<const char*>(b), n));
}

class Parser {
 public:
  explicit Parser(std::u16string_view text) : s_(text) {}

  // Reads entries into out until the end or the first error; answers the error message or the null string.
  String parse(Table& out) {
    for (;;) {
      if (!skip()) return error_;
      if (pos_ >= s_.size()) return String();
      String key, value;
      if (!token(key)) return error_;
      if (!skip()) return error_;
      if (peek() == u';') {
        value = key;
      } else if (peek() == u'=') {
        ++pos_;
        if (!skip()) return error_;
        if (!token(value)) return error_;
        if (!skip()) return error_;
        if (peek() != u';') return fail("expected \";\"");
      } else {
        return fail("expected \"=\" or \";\"");
      }
      ++pos_;
      out[key] = value;
    }
  }

 private:
  char16_t peek() const { return pos_ < s_.size() ? s_[pos_] : char16_t(0); }

  String fail(const char* what) {
    error_ = String::format("%s on line %u", what, line_);
    return error_;
  }

  static bool isBare(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'$' || c == u'+' || c == u'/' || c == u':' || c == u'.' || c == u'-';
  }

  static int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
  }

  // Skips white space and comments; false on an unterminated comment.
  bool skip() {
    while (pos_ < s_.size()) {
      char16_t c = s_[pos_];
      if (c == u'\n') {
        ++line_;
        ++pos_;
      } else if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\f' || c == u'\v' || c == 0xFEFF || c == 0x2028) {
        ++pos_;
      } else if (c == u'/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == u'*') {
        size_t end = s_.find(u"*/", pos_ + 2);
        if (end == std::u16string_view::npos) {
          fail("unterminated comment");
          return false;
        }
        for (size_t i = pos_; i < end; ++i) line_ += s_[i] == u'\n';
        pos_ = end + 2;
      } else if (c == u'/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == u'/') {
        while (pos_ < s_.size() && s_[pos_] != u'\n') ++pos_;
      } else {
        break;
      }
    }
    return true;
  }

  bool token(String& out) {
    if (peek() == u'"') return quoted(out);
    size_t start = pos_;
    while (pos_ < s_.size() && isBare(s_[pos_])) ++pos_;
    if (pos_ == start) {
      fail(pos_ >= s_.size() ? "unexpected end" : "unexpected character");
      return false;
    }
    out = String(s_.substr(start, pos_ - start));
    return true;
  }

  bool quoted(String& out) {
    uint32_t startLine = line_;
    ++pos_;  // the opening quote
    std::u16string text;
    while (pos_ < s_.size()) {
      char16_t c = s_[pos_++];
      if (c == u'"') {
        out = String(std::move(text));
        return true;
      }
      if (c == u'\n') ++line_;
      if (c != u'\\') {
        text.push_back(c);
        continue;
      }
      if (pos_ >= s_.size()) break;
      char16_t e = s_[pos_++];
      switch (e) {
        case u'n': text.push_back(u'\n'); break;
        case u't': text.push_back(u'\t'); break;
        case u'r': text.push_back(u'\r'); break;
        case u'a': text.push_back(u'\a'); break;
        case u'b': text.push_back(u'\b'); break;
        case u'f': text.push_back(u'\f'); break;
        case u'v': text.push_back(u'\v'); break;
        case u'U':
        case u'u': {
          unsigned v = 0, digits = 0;
          while (digits < 4 && pos_ < s_.size() && hexValue(s_[pos_]) >= 0) {
            v = v * 16 + static_cast<unsigned>(hexValue(s_[pos_++]));
            ++digits;
          }
          if (digits == 0) {
            text.push_back(e);
          } else {
            text.push_back(static_cast<char16_t>(v));
          }
          break;
        }
        default:
          if (e >= u'0' && e <= u'7') {
            unsigned v = e - u'0', digits = 1;
            while (digits < 3 && pos_ < s_.size() && s_[pos_] >= u'0' && s_[pos_] <= u'7') {
              v = v * 8 + (s_[pos_++] - u'0');
              ++digits;
            }
            text.push_back(static_cast<char16_t>(v & 0xFF));
          } else {
            if (e == u'\n') ++line_;
            text.push_back(e);  // \" \\ \' and any other character stand for themselves
          }
          break;
      }
    }
    line_ = startLine;
    fail("unterminated quoted text");
    return false;
  }

  std::u16string_view s_;
  size_t pos_ = 0;
  uint32_t line_ = 1;
  String error_;
};

std::shared_ptr<const Table> loadTable(const String& name) {
  auto table = std::make_shared<Table>();
  String fileName = name + ".strings";
  if (!isSafeFileName(name) || !isSafeFileName(fileName)) {
    log("localizedString: \"%@\" is not a usable table name", name);
    return table;
  }
  std::filesystem::path path = resourcesDirectory() / "strings" / pathFromString(fileName);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return table;
  Ref<Error> error;
  Ref<Data> data = readFile(path, &error, MaximumTableSize);
  if (!data) {
    log("localizedString: cannot read %s (%@)", path.c_str(), error ? error->localizedDescription() : String());
    return table;
  }
  String message;
  *table = parseStringsFile(data->bytes(), data->length(), &message);
  if (!message.isNull()) log("localizedString: %s: %@", path.c_str(), message);
  return table;
}

}  // namespace

std::unordered_map<String, String> parseStringsFile(const void* bytes, size_t length, String* error) {
  Table table;
  String text = decodeTable(static_cast<const uint8_t*>(bytes), length);
  if (text.isNull()) {
    if (error) *error = "the text is neither UTF-8 nor UTF-16 with a byte-order mark";
    return table;
  }
  String message = Parser(text.view()).parse(table);
  if (error) *error = message;
  return table;
}

String localizedString(const String& key, const String& table, const String& defaultValue) {
  String name = table.isEmpty() ? String("Localizable") : table;
  std::shared_ptr<const Table> entries;
  {
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    auto it = c.tables.find(name);
    if (it == c.tables.end()) it = c.tables.emplace(name, loadTable(name)).first;
    entries = it->second;
  }
  if (!key.isNull()) {
    auto found = entries->find(key);
    if (found != entries->end()) return found->second;
  }
  return defaultValue.isEmpty() ? key : defaultValue;
}

void resetLocalizationCache() {
  Cache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.tables.clear();
}

}  // namespace pf
