/*
 * Parses the type encodings of a typed stream into trees of SequentialType and works out what a
 * parsed type needs in memory and in the stream. SequentialTypes::parse checks the length of the
 * text, then lets one Parser walk it, building a node per type and recursing for array elements
 * and structure fields. Size, alignment and smallest stored size are computed from that tree on
 * demand. A zero from scalarSize marks codes whose values are not plain bytes, and isPlain rests
 * on it.
 */
#include "platform/foundation/SequentialTypes.h"

#include <algorithm>

namespace pf {

namespace {

bool isScalarCode(char c) {
  switch (c) {
    case 'c': case 'C': case 's': case 'S': case 'i': case 'I': case 'l': case 'L': case 'q': case 'Q':
    case 'f': case 'd': case '@': case '*': case '+': case '#': case ':': case '%':
      return true;
    default:
      return false;
  }
}

size_t scalarSize(char c) {
  switch (c) {
    case 'c': case 'C': return 1;
    case 's': case 'S': return 2;
    case 'i': case 'I': case 'l': case 'L': case 'f': return 4;
    case 'q': case 'Q': case 'd': return 8;
    default: return 0;  // not plain
  }
}

class Parser {
 public:
  Parser(std::string_view text, std::string* reason) : text_(text), reason_(reason) {}

  // Consumes exactly one type at pos_ and leaves pos_ just past it, so the caller can go on with
  // the next. After a failure the node may be half filled and must not be used.
  bool parseOne(SequentialType* type, uint32_t depth) {
    if (depth > SequentialTypes::MaximumNesting) return fail("type encoding nested too deeply");
    size_t start = pos_;
    if (pos_ >= text_.size()) return fail("type encoding ends too early");
    char c = text_[pos_];
    if (isScalarCode(c)) {
      ++pos_;
      type->code = c;
    } else if (c == '[') {
      ++pos_;
      uint64_t count = 0;
      size_t digits = 0;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
        count = count * 10 + uint64_t(text_[pos_] - '0');
        // Tested after each digit, so count stays close to the limit and cannot wrap however many
        // digits follow.
        if (count > SequentialTypes::MaximumArrayCount) return fail("array type too long");
        ++pos_;
        ++digits;
      }
      if (digits == 0) return fail("array type without a count");
      type->code = '[';
      type->count = static_cast<uint32_t>(count);
      type->fields.emplace_back();
      // The recursion adds to the child's own fields, not to this vector, so the pointer to back()
      // stays valid meanwhile.
      if (!parseOne(&type->fields.back(), depth + 1)) return false;
      // Elements that take no bytes would let a short stream ask for unbounded work.
      if (type->fields.back().minimumStoredSize() == 0) return fail("array of empty elements");
      if (pos_ >= text_.size() || text_[pos_] != ']') return fail("array type not closed");
      ++pos_;
    } else if (c == '{') {
      ++pos_;
      size_t nameStart = pos_;
      while (pos_ < text_.size() && text_[pos_] != '=' && text_[pos_] != '}') ++pos_;
      if (pos_ >= text_.size() || text_[pos_] != '=') return fail("structure type without fields");
      type->code = '{';
      type->name = std::string(text_.substr(nameStart, pos_ - nameStart));
      ++pos_;
      while (pos_ < text_.size() && text_[pos_] != '}') {
        type->fields.emplace_back();
        if (!parseOne(&type->fields.back(), depth + 1)) return false;
      }
      if (pos_ >= text_.size()) return fail("structure type not closed");
      if (type->fields.empty()) return fail("structure type without fields");
      ++pos_;
    } else {
      return fail(std::string("type code not supported: ") + (c >= 0x20 && c < 0x7F ? std::string(1, c) : "?"));
    }
    // The exact source text is kept because compatible() matches compound types by comparing it.
    type->encoding = std::string(text_.substr(start, pos_ - start));
    return true;
  }

  bool atEnd() const { return pos_ >= text_.size(); }

 private:
  bool fail(const std::string& reason) {
    if (reason_) *reason_ = reason;
    return false;
  }
  std::string_view text_;
  std::string* reason_;
  size_t pos_ = 0;
};

}  // namespace

bool SequentialType::isPlain() const {
  if (isScalar()) return scalarSize(code) != 0;
  return std::all_of(fields.begin(), fields.end(), [](const SequentialType& f) { return f.isPlain(); });
}

size_t SequentialType::alignment() const {
  if (isScalar()) return std::max<size_t>(scalarSize(code), 1);
  size_t a = 1;
  for (const SequentialType& f : fields) a = std::max(a, f.alignment());
  return a;
}

// Lays fields out as a C structure does. For "{p=ci}" the char is at 0, the int is moved from 1 to
// 4, and the size is 8; "{p=ic}" ends at 5 and is padded to 8, so that array elements stay
// aligned.
size_t SequentialType::size() const {
  if (isScalar()) return scalarSize(code);
  if (code == '[') return fields[0].size() * count;
  size_t offset = 0;
  for (const SequentialType& f : fields) {
    size_t a = f.alignment();
    offset = (offset + a - 1) / a * a + f.size();
  }
  size_t a = alignment();
  return (offset + a - 1) / a * a;
}

// Counts one byte per scalar, so "{p=[4s]d}" gives 4 + 1 = 5. The reader compares this with the
// bytes left before it loops over an array.
uint64_t SequentialType::minimumStoredSize() const {
  if (isScalar()) return 1;
  if (code == '[') return fields[0].minimumStoredSize() * count;
  uint64_t total = 0;
  for (const SequentialType& f : fields) total += f.minimumStoredSize();
  return total;
}

bool SequentialTypes::parse(std::string_view encoding, std::vector<SequentialType>* types, std::string* reason) {
  types->clear();
  if (encoding.empty()) {
    if (reason) *reason = "empty type encoding";
    return false;
  }
  if (encoding.size() > MaximumEncodingLength) {
    if (reason) *reason = "type encoding too long";
    return false;
  }
  Parser parser(encoding, reason);
  while (!parser.atEnd()) {
    types->emplace_back();
    if (!parser.parseOne(&types->back(), 0)) return false;
  }
  return true;
}

// The table is built on first use and not freed, so the returned pointers stay valid for the life
// of the process. Entries whose code is still 0 are characters that are no scalar code.
const SequentialType* SequentialTypes::scalar(char code) {
  static const std::vector<SequentialType>* const table = [] {
    auto* t = new std::vector<SequentialType>(128);
    for (int c = 1; c < 128; ++c) {
      if (isScalarCode(char(c))) {
        (*t)[c].code = char(c);
        (*t)[c].encoding = std::string(1, char(c));
      }
    }
    return t;
  }();
  if (code <= 0) return nullptr;
  const SequentialType& type = (*table)[static_cast<unsigned char>(code)];
  return type.code ? &type : nullptr;
}

// Compounds must match to the letter, names included: "[4c]" does not fit "[4C]". Among scalars
// "i" and "L" fit each other, both being 4 bytes wide, while "i" and "q" do not.
bool SequentialTypes::compatible(const SequentialType& wanted, const SequentialType& stored) {
  if (wanted.encoding == stored.encoding) return true;
  if (!wanted.isScalar() || !stored.isScalar()) return false;
  auto family = [](char c) -> char {
    switch (c) {
      case 'c': case 'C': return 'c';
      case 's': case 'S': return 's';
      case 'i': case 'I': case 'l': case 'L': return 'i';
      case 'q': case 'Q': return 'q';
      default: return c;
    }
  };
  return family(wanted.code) == family(stored.code);
}

}  // namespace pf
