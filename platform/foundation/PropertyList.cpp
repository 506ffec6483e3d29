#include "platform/foundation/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace pf {

namespace {

void setError(Ref<Error>* out, Ref<Error> e) {
  if (out) *out = std::move(e);
}

Ref<Error> readError(const char* why) {
  return fileError(PropertyListReadCorruptError, {}, 0, String::format("The property list cannot be read: %s.", why));
}

Ref<Error> writeError(const char* why) {
  return fileError(PropertyListWriteInvalidError, {}, 0,
                   String::format("The property list cannot be written: %s.", why));
}

struct PlistDeleter {
  void operator()(void* p) const { plist_free(p); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

struct MallocDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using Malloced = std::unique_ptr<T, MallocDeleter>;

constexpr std::string_view BinaryMagic = "bplist00";

uint64_t bigEndian(const uint8_t* p, unsigned size) {
  uint64_t v = 0;
  for (unsigned i = 0; i < size; ++i) v = (v << 8) | p[i];
  return v;
}

// The XML parser builds its tree one level per nested container, and freeing that tree recurses as deep, so the
// nesting is counted here first and a deep input fails cleanly instead of exhausting the stack. Comments, CDATA
// sections and processing instructions hold no elements and are skipped whole, as the parser skips them; markup
// declarations (a document type with its internal subset) are skipped for closing tags only, so that whatever the
// parser makes of them the count never falls short.
// The parser also cannot hold a NUL inside a string (it stops the string short and trips over the difference), so a
// NUL byte or a character reference to U+0000 is refused here as well; neither is allowed in XML anyway.
bool xmlHasNul(const uint8_t* b, size_t n) {
  if (std::memchr(b, 0, n)) return true;
  for (size_t i = 0; i + 2 < n; ++i) {
    if (b[i] != '&' || b[i + 1] != '#') continue;
    size_t j = i + 2;
    bool hex = j < n && (b[j] == 'x' || b[j] == 'X');
    if (hex) ++j;
    size_t digits = 0;
    bool nonZero = false;
    for (; j < n && b[j] != ';'; ++j, ++digits) {
      bool isDigit = (b[j] >= '0' && b[j] <= '9') || (hex && ((b[j] | 0x20) >= 'a' && (b[j] | 0x20) <= 'f'));
      if (!isDigit) break;
      if (b[j] != '0') nonZero = true;
    }
    if (digits > 0 && j < n && b[j] == ';' && !nonZero) return true;
  }
  return false;
}

const uint8_t* findBytes(const uint8_t* from, const uint8_t* end, std::string_view what) {
  if (from >= end) return nullptr;
  std::string_view hay(reinterpret_cast<const char*>(from), static_cast<size_t>(end - from));
  size_t at = hay.find(what);
  return at == std::string_view::npos ? nullptr : from + at;
}

bool startsWith(const uint8_t* p, const uint8_t* end, std::string_view what) {
  return static_cast<size_t>(end - p) >= what.size() && std::memcmp(p, what.data(), what.size()) == 0;
}

bool xmlNestingWithin(const uint8_t* b, size_t n, uint32_t maxDepth) {
  if (xmlHasNul(b, n)) return false;
  uint32_t depth = 0;
  const auto* end = b + n;
  // Closing tags before this point lie inside a markup declaration and are not counted.
  const uint8_t* declarationEnd = b;
  for (const uint8_t* p = static_cast<const uint8_t*>(std::memchr(b, '<', n)); p;
       p = p + 1 < end ? static_cast<const uint8_t*>(std::memchr(p + 1, '<', static_cast<size_t>(end - p - 1)))
                       : nullptr) {
    // Sections the parser skips: whatever they hold is text. An unterminated one is refused (the parser refuses it
    // too).
    struct Skipped {
      std::string_view open, close;
    };
    static constexpr Skipped kSkipped[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
    bool skipped = false;
    // Inside a declaration nothing is skipped: opening tags there still count.
    for (const Skipped& k : kSkipped) {
      if (p < declarationEnd) break;
      if (!startsWith(p, end, k.open)) continue;
      const uint8_t* close = findBytes(p + k.open.size(), end, k.close);
      if (!close) return false;
      p = close + k.close.size() - 1;
      skipped = true;
      break;
    }
    if (skipped) continue;
    if (p >= declarationEnd && startsWith(p, end, "<!")) {
      // A declaration ends at its '>', or, with an internal subset, at the first ']' followed by '>'.
      const uint8_t* gt = static_cast<const uint8_t*>(std::memchr(p, '>', static_cast<size_t>(end - p)));
      const uint8_t* bracket = static_cast<const uint8_t*>(std::memchr(p, '[', static_cast<size_t>(end - p)));
      const uint8_t* last = gt;
      if (bracket && (!gt || bracket < gt)) {
        last = nullptr;
        for (const uint8_t* q = bracket; (q = static_cast<const uint8_t*>(
                                              std::memchr(q, ']', static_cast<size_t>(end - q)))) != nullptr;
             ++q) {
          const uint8_t* r = q + 1;
          while (r < end && (*r == ' ' || *r == '\t' || *r == '\n' || *r == '\r')) ++r;
          if (r < end && *r == '>') {
            last = r;
            break;
          }
          if (q + 1 >= end) break;
        }
      }
      if (!last) return false;
      declarationEnd = std::max(declarationEnd, last);
      continue;
    }
    const uint8_t* q = p + 1;
    bool closing = q < end && *q == '/';
    if (closing) ++q;
    const uint8_t* nameStart = q;
    while (q < end && ((*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z'))) ++q;
    std::string_view name(reinterpret_cast<const char*>(nameStart), static_cast<size_t>(q - nameStart));
    if (name != "array" && name != "dict") continue;
    const auto* gt = static_cast<const uint8_t*>(std::memchr(q, '>', static_cast<size_t>(end - q)));
    if (!gt) return true;  // unterminated: the parser refuses it
    if (closing) {
      if (depth > 0 && p > declarationEnd) --depth;
    } else if (gt[-1] != '/' && ++depth > maxDepth) {
      return false;
    }
    p = gt;
  }
  return true;
}

uint64_t saturatingAdd(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

// The binary form names its objects by index, so nesting (and cycles) are found from the object table alone, and so
// is the size of what reading makes: an object referred to from many places is read out once per reference, so a
// few hundred bytes of shared containers can stand for millions of values. Answers false for a table that is
// malformed, cyclic, nested deeper than maxDepth, holding a string with a NUL, or that would read out to more values
// or bytes than the limits allow for its size.
bool binaryTableIsSafe(const uint8_t* b, size_t n, const PropertyListLimits& limits) {
  const uint32_t maxDepth = limits.maxDepth;
  const uint64_t maxValues = saturatingAdd(uint64_t(n) * limits.maxExpansion, 1 << 16);
  const uint64_t maxBytes = saturatingAdd(uint64_t(n) * limits.maxExpansion, 1 << 20);
  if (n < BinaryMagic.size() + 32) return false;
  const uint8_t* trailer = b + n - 32;
  unsigned offsetSize = trailer[6], refSize = trailer[7];
  uint64_t count = bigEndian(trailer + 8, 8), top = bigEndian(trailer + 16, 8), table = bigEndian(trailer + 24, 8);
  size_t body = n - 32;
  if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8) return false;
  if (count == 0 || count > body || top >= count || table >= body || table < BinaryMagic.size()) return false;
  if (count > (body - table) / offsetSize) return false;

  auto offsetOf = [&](uint64_t i) { return bigEndian(b + table + i * offsetSize, offsetSize); };

  // What each object holds itself, in bytes, as read out.
  std::vector<uint64_t> ownBytes(count, 0);
  // Strings must lie inside the objects and hold no NUL, which the parser cannot carry.
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t off = offsetOf(i);
    if (off < BinaryMagic.size() || off >= table) return false;
    uint8_t marker = b[off];
    unsigned type = marker >> 4;
    if (type == 0x4 && (marker & 0xF) != 0xF) ownBytes[i] = marker & 0xF;
    if (type == 0x4 && (marker & 0xF) == 0xF) {
      uint64_t pos = off + 1;
      if (pos >= table || (b[pos] >> 4) != 1 || (b[pos] & 0xF) > 3) return false;
      unsigned size = 1u << (b[pos] & 0xF);
      if (pos + 1 + size > table) return false;
      ownBytes[i] = bigEndian(b + pos + 1, size);
      if (ownBytes[i] > table - pos - 1 - size) return false;
    }
    if (type != 0x5 && type != 0x6) continue;
    uint64_t pos = off + 1;
    uint64_t units = marker & 0xF;
    if (units == 0xF) {
      if (pos >= table || (b[pos] >> 4) != 1 || (b[pos] & 0xF) > 3) return false;
      unsigned size = 1u << (b[pos] & 0xF);
      if (pos + 1 + size > table) return false;
      units = bigEndian(b + pos + 1, size);
      pos += 1 + size;
    }
    unsigned unitSize = type == 0x6 ? 2 : 1;
    if (units > (table - pos) / unitSize) return false;
    ownBytes[i] = units * (type == 0x6 ? 3 : 1);  // as UTF-8
    for (uint64_t u = 0; u < units; ++u) {
      if (bigEndian(b + pos + u * unitSize, unitSize) == 0) return false;
    }
  }
  // The references of container object i; false when they run past the objects.
  auto refsOf = [&](uint64_t i, const uint8_t** refs, uint64_t* nrefs) {
    uint64_t off = offsetOf(i);
    if (off < BinaryMagic.size() || off >= table) return false;
    uint8_t marker = b[off];
    unsigned type = marker >> 4;
    *nrefs = 0;
    if (type != 0xA && type != 0xC && type != 0xD) return true;
    uint64_t pos = off + 1;
    uint64_t items = marker & 0xF;
    if (items == 0xF) {
      if (pos >= table || (b[pos] >> 4) != 1 || (b[pos] & 0xF) > 3) return false;
      unsigned size = 1u << (b[pos] & 0xF);
      if (pos + 1 + size > table) return false;
      items = bigEndian(b + pos + 1, size);
      pos += 1 + size;
    }
    uint64_t total = type == 0xD ? items * 2 : items;
    if (items > table || total > (table - pos) / refSize) return false;
    *refs = b + pos;
    *nrefs = total;
    return true;
  };

  // Iterative depth-first walk computing each object's height; an object met again while on the path is a cycle.
  enum : uint8_t { Unseen, OnPath, Done };
  std::vector<uint8_t> state(count, Unseen);
  std::vector<uint32_t> height(count, 0);
  // Values and bytes read out for each object with all it holds, counted once per reference; saturating.
  std::vector<uint64_t> values(count, 1);
  std::vector<uint64_t> bytes(ownBytes);
  auto addChild = [&](uint64_t parent, uint64_t child) {
    height[parent] = std::max(height[parent], height[child]);
    values[parent] = saturatingAdd(values[parent], values[child]);
    bytes[parent] = saturatingAdd(bytes[parent], bytes[child]);
    return values[parent] <= maxValues && bytes[parent] <= maxBytes;
  };
  struct Frame {
    uint64_t object;
    const uint8_t* refs;
    uint64_t nrefs;
    uint64_t next;
  };
  std::vector<Frame> stack;
  auto push = [&](uint64_t i) {
    Frame f{i, nullptr, 0, 0};
    if (!refsOf(i, &f.refs, &f.nrefs)) return false;
    state[i] = OnPath;
    stack.push_back(f);
    return stack.size() <= maxDepth + 1;
  };
  if (!push(top)) return false;
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next == f.nrefs) {
      state[f.object] = Done;
      uint32_t h = height[f.object] + (f.nrefs > 0 ? 1 : 0);
      height[f.object] = h;
      if (h > maxDepth) return false;
      uint64_t done = f.object;
      stack.pop_back();
      if (!stack.empty() && !addChild(stack.back().object, done)) return false;
      continue;
    }
    uint64_t child = bigEndian(f.refs + (f.next++) * refSize, refSize);
    if (child >= count || state[child] == OnPath) return false;
    if (state[child] == Done) {
      if (!addChild(f.object, child)) return false;
      continue;
    }
    if (!push(child)) return false;
  }
  return values[top] <= maxValues && bytes[top] <= maxBytes;
}

String stringOf(const char* utf8) { return utf8 ? String::fromUTF8(utf8) : String(); }

// libplist to objects; null for anything that cannot be represented.
Ref<Object> toObject(plist_t node, uint32_t depth, uint32_t maxDepth) {
  if (!node || depth > maxDepth) return nullptr;
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      uint8_t v = 0;
      plist_get_bool_val(node, &v);
      return Number::withBool(v != 0);
    }
    case PLIST_UINT: {
      uint64_t v = 0;
      plist_get_uint_val(node, &v);
      return Number::withLongLong(static_cast<int64_t>(v));
    }
    case PLIST_REAL: {
      double v = 0;
      plist_get_real_val(node, &v);
      return Number::withDouble(v);
    }
    case PLIST_STRING: {
      uint64_t length = 0;
      const char* raw = plist_get_string_ptr(node, &length);
      String value = raw ? String::fromUTF8(std::string_view(raw, length)) : String();
      if (value.isNull()) return nullptr;
      return box(value);
    }
    case PLIST_DATA: {
      uint64_t length = 0;
      const char* raw = plist_get_data_ptr(node, &length);
      return Data::withBytes(raw, raw ? length : 0);
    }
    case PLIST_DATE: {
      int32_t sec = 0, usec = 0;
      plist_get_date_val(node, &sec, &usec);
      return Date::withTimeIntervalSinceReferenceDate(sec + usec / 1e6);
    }
    case PLIST_UID: {
      uint64_t v = 0;
      plist_get_uid_val(node, &v);
      return pf::make<Dictionary>(std::initializer_list<Dictionary::Entry>{
          {"CF$UID", Number::withLongLong(static_cast<int64_t>(v))}});
    }
    case PLIST_ARRAY: {
      auto array = pf::make<MutableArray>();
      // Item by item with an iterator: the library finds an item by its index from the start of the array.
      plist_array_iter it = nullptr;
      plist_array_new_iter(node, &it);
      Malloced<void> iter(it);
      for (;;) {
        plist_t raw = nullptr;
        plist_array_next_item(node, it, &raw);
        if (!raw) break;
        Ref<Object> item = toObject(raw, depth + 1, maxDepth);
        if (!item) return nullptr;
        array->addObject(item);
      }
      return array;
    }
    case PLIST_DICT: {
      auto dict = pf::make<MutableDictionary>();
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(node, &it);
      Malloced<void> iter(it);
      for (;;) {
        char* rawKey = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, it, &rawKey, &value);
        Malloced<char> key(rawKey);
        if (!value) break;
        String k = stringOf(rawKey);
        Ref<Object> v = toObject(value, depth + 1, maxDepth);
        if (k.isNull() || !v) return nullptr;
        dict->setObject(v, k);
      }
      return dict;
    }
    default:
      return nullptr;
  }
}

// Objects to libplist; null (with the reason) for anything a property list cannot hold.
plist_t toPlist(const Object* o, uint32_t depth, const char** why) {
  constexpr uint32_t MaxDepth = 256;
  if (!o) {
    *why = "a missing value";
    return nullptr;
  }
  if (depth > MaxDepth) {
    *why = "containers nested too deep (or holding themselves)";
    return nullptr;
  }
  if (auto* s = dynamic_cast<const StringObject*>(o)) {
    if (s->value().isNull()) return plist_new_string("");
    return plist_new_string(s->value().utf8().c_str());
  }
  if (auto* n = dynamic_cast<const Number*>(o)) {
    if (n->kind() == Number::Kind::Bool) return plist_new_bool(n->boolValue());
    if (n->isFloatingPoint()) return plist_new_real(n->doubleValue());
    if (n->isUnsigned() && n->unsignedLongLongValue() > uint64_t(std::numeric_limits<int64_t>::max())) {
      *why = "an unsigned integer above the signed 64-bit range";
      return nullptr;
    }
    return plist_new_uint(static_cast<uint64_t>(n->longLongValue()));
  }
  if (auto* d = dynamic_cast<const Data*>(o)) {
    return plist_new_data(reinterpret_cast<const char*>(d->bytes()), d->length());
  }
  if (auto* date = dynamic_cast<const Date*>(o)) {
    double t = date->timeIntervalSinceReferenceDate();
    double whole = std::floor(t);
    if (!std::isfinite(t) || whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max()) {
      *why = "a date outside the years 1933 to 2069";
      return nullptr;
    }
    auto usec = static_cast<int32_t>(std::lround((t - whole) * 1e6));
    auto sec = static_cast<int32_t>(whole);
    if (usec >= 1000000) {
      usec -= 1000000;
      if (sec == std::numeric_limits<int32_t>::max()) {
        *why = "a date outside the years 1933 to 2069";
        return nullptr;
      }
      ++sec;
    }
    return plist_new_date(sec, usec);
  }
  if (auto* a = dynamic_cast<const Array*>(o)) {
    PlistPtr array(plist_new_array());
    for (const auto& item : *a) {
      plist_t p = toPlist(item.get(), depth + 1, why);
      if (!p) return nullptr;
      plist_array_append_item(array.get(), p);
    }
    return array.release();
  }
  if (auto* d = dynamic_cast<const Dictionary*>(o)) {
    PlistPtr dict(plist_new_dict());
    for (const auto& [key, value] : *d) {
      plist_t p = toPlist(value.get(), depth + 1, why);
      if (!p) return nullptr;
      plist_dict_set_item(dict.get(), key.utf8().c_str(), p);
    }
    return dict.release();
  }
  *why = "a value of a kind a property list cannot hold";
  return nullptr;
}

}  // namespace

Ref<Object> PropertyList::read(const void* bytes, size_t length, Format* format, Ref<Error>* error,
                               const Limits& limits) {
  const auto* b = static_cast<const uint8_t*>(bytes);
  if (length > limits.maxBytes || length > std::numeric_limits<uint32_t>::max()) {
    setError(error, fileError(FileReadTooLargeError, {}, 0, "The property list is larger than allowed."));
    return nullptr;
  }
  if (length == 0 || !b) {
    setError(error, readError("it is empty"));
    return nullptr;
  }
  bool binary = length >= BinaryMagic.size() && std::memcmp(b, BinaryMagic.data(), BinaryMagic.size()) == 0;
  if (binary ? !binaryTableIsSafe(b, length, limits) : !xmlNestingWithin(b, length, limits.maxDepth)) {
    setError(error, readError("it is malformed or nested too deep"));
    return nullptr;
  }
  plist_t raw = nullptr;
  if (binary) {
    plist_from_bin(reinterpret_cast<const char*>(b), static_cast<uint32_t>(length), &raw);
  } else {
    // Editors may start UTF-8 with a byte-order mark, which the parser does not take.
    size_t skip = length >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
    plist_from_xml(reinterpret_cast<const char*>(b + skip), static_cast<uint32_t>(length - skip), &raw);
  }
  PlistPtr root(raw);
  if (!root) {
    setError(error, readError("it is not a property list"));
    return nullptr;
  }
  Ref<Object> result = toObject(root.get(), 0, limits.maxDepth);
  if (!result) {
    setError(error, readError("it holds a value that cannot be read"));
    return nullptr;
  }
  if (format) *format = binary ? Format::Binary : Format::XML;
  return result;
}

Ref<Object> PropertyList::read(const Data& data, Format* format, Ref<Error>* error, const Limits& limits) {
  return read(data.bytes(), data.length(), format, error, limits);
}

Ref<Object> PropertyList::readFromFile(const std::filesystem::path& path, Format* format, Ref<Error>* error,
                                       const Limits& limits) {
  Ref<Data> data = readFile(path, error, limits.maxBytes);
  if (!data) return nullptr;
  Ref<Error> e;
  Ref<Object> result = read(*data, format, &e, limits);
  if (!result && error) {
    // The same error, naming the file.
    auto info = e->userInfo()->mutableCopy();
    info->setObject(box(stringFromPath(path)), FilePathErrorKey);
    *error = pf::make<Error>(e->domain(), e->code(), info);
  }
  return result;
}

Ref<Data> PropertyList::write(const Object* plist, Format format, Ref<Error>* error) {
  const char* why = "";
  PlistPtr root(toPlist(plist, 0, &why));
  if (!root) {
    setError(error, writeError(why));
    return nullptr;
  }
  char* out = nullptr;
  uint32_t length = 0;
  if (format == Format::Binary) {
    plist_to_bin(root.get(), &out, &length);
  } else {
    plist_to_xml(root.get(), &out, &length);
  }
  if (!out) {
    setError(error, writeError("the encoder failed"));
    return nullptr;
  }
  auto data = Data::withBytes(out, length);
  if (format == Format::Binary) {
    plist_to_bin_free(out);
  } else {
    plist_to_xml_free(out);
  }
  return data;
}

bool PropertyList::writeToFile(const Object* plist, const std::filesystem::path& path, Format format,
                               Ref<Error>* error) {
  Ref<Data> data = write(plist, format, error);
  return data && writeFileAtomically(path, *data, error);
}

bool PropertyList::isValid(const Object* plist) {
  const char* why = "";
  PlistPtr root(toPlist(plist, 0, &why));
  return root != nullptr;
}

}  // namespace pf
