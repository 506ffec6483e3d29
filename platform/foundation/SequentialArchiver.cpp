/*
 * Appends typed values and object graphs to one growing string as a typed stream. A public encode
 * call writes its type string as the group's head, then passes the address to writeValue, which
 * sends plain data to writePlain and objects to writeObject. There the registry supplies the
 * encoder, which calls back into the same archiver for the contents. Shared strings have a
 * numbering of their own, while objects, classes and C strings draw on one counter, so the order
 * of writes decides the number a later reference uses.
 */
#include "platform/foundation/SequentialArchiver.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/SequentialFormat.h"
#include "platform/foundation/SequentialTypes.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace pf {

using namespace sequential_format;

// The header uses no number from either table: 4 is one byte, the signature has its length in
// front, and 1000 is the three bytes 81 E8 03 (hex). The registry is held by reference and must
// outlive the archiver.
SequentialArchiver::SequentialArchiver(const SequentialClassRegistry& classes) : classes_(classes) {
  writeInteger(StreamerVersion);
  writeUnsharedString(LittleEndianSignature);
  writeInteger(SystemVersion);
}

Ref<Data> SequentialArchiver::archivedDataWithRootObject(const Object* root, const SequentialClassRegistry& classes,
                                                         std::string* reason) {
  // Other exceptions, such as std::bad_alloc, pass through to the caller. A partly written archive
  // is dropped with the local archiver, and reason is left untouched on success.
  try {
    SequentialArchiver archiver(classes);
    archiver.encodeRootObject(root);
    return archiver.archiverData();
  } catch (const Exception& e) {
    if (reason) *reason = e.reason().utf8();
    return nullptr;
  }
}

Ref<Data> SequentialArchiver::archiverData() const { return Data::withBytes(out_.data(), out_.size()); }

void SequentialArchiver::fail(const std::string& reason) const {
  throw Exception(InvalidArgumentException, String::fromUTF8(reason));
}

void SequentialArchiver::writeRaw(const void* bytes, size_t length) {
  out_.append(static_cast<const char*>(bytes), length);
}

void SequentialArchiver::writeInteger(int64_t v) {
  // An integer that falls among the tags needs the two-byte form although it would fit one byte:
  // -110 is the single byte 92 (hex), but -111 becomes 81 91 FF.
  if (v >= -128 && v <= 127 && !(v >= FirstTag && v <= LastTag)) {
    writeByte(static_cast<uint8_t>(static_cast<int8_t>(v)));
  } else if (v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max()) {
    writeByte(static_cast<uint8_t>(TagInteger2));
    uint16_t u = static_cast<uint16_t>(static_cast<int16_t>(v));
    writeByte(u & 0xFF);
    writeByte(u >> 8);
  } else if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
    writeByte(static_cast<uint8_t>(TagInteger4));
    uint32_t u = static_cast<uint32_t>(static_cast<int32_t>(v));
    for (int i = 0; i < 4; ++i) writeByte((u >> (8 * i)) & 0xFF);
  } else {
    fail("integer does not fit the archive's 32-bit form");
  }
}

void SequentialArchiver::writeUnsigned(uint64_t v) {
  // 0x80 to 0x91 are the tag bytes seen as unsigned values. 200 goes out as the single byte C8,
  // which a signed read would take for -56, so the reader must go by the type; 128 becomes 81 80
  // 00.
  if (v <= 0xFF && !(v >= 0x80 && v <= 0x91)) {
    writeByte(static_cast<uint8_t>(v));
  } else if (v <= 0xFFFF) {
    writeByte(static_cast<uint8_t>(TagInteger2));
    writeByte(v & 0xFF);
    writeByte(v >> 8);
  } else if (v <= 0xFFFFFFFFu) {
    writeByte(static_cast<uint8_t>(TagInteger4));
    for (int i = 0; i < 4; ++i) writeByte((v >> (8 * i)) & 0xFF);
  } else {
    fail("integer does not fit the archive's 32-bit form");
  }
}

void SequentialArchiver::writeFloat(float v) {
  // Whole values in the 32-bit range take the integer form. The bounds are powers of two, which a float holds
  // exactly (2147483647 would round up to 2^31, which the integer form cannot hold).
  if (std::isfinite(v) && std::trunc(v) == v && v >= -2147483648.0f && v < 2147483648.0f &&
      !(v == 0 && std::signbit(v))) {
    writeInteger(static_cast<int64_t>(v));
    return;
  }
  // Fractions, infinities, NaN and negative zero arrive here; -0.0 would lose its sign in the
  // integer form.
  writeByte(static_cast<uint8_t>(TagFloatingPoint));
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  for (int i = 0; i < 4; ++i) writeByte((bits >> (8 * i)) & 0xFF);
}

void SequentialArchiver::writeDouble(double v) {
  // This bound is symmetric, so -2147483648.0 keeps its full eight bytes here, while writeFloat
  // turns the same value into an integer.
  if (std::isfinite(v) && std::trunc(v) == v && std::fabs(v) <= 2147483647.0 && !(v == 0 && std::signbit(v))) {
    writeInteger(static_cast<int64_t>(v));
    return;
  }
  writeByte(static_cast<uint8_t>(TagFloatingPoint));
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) writeByte((bits >> (8 * i)) & 0xFF);
}

void SequentialArchiver::writeUnsharedString(std::string_view s) {
  if (s.size() > uint64_t(std::numeric_limits<int32_t>::max())) fail("string too long for the archive");
  writeUnsigned(s.size());
  writeRaw(s.data(), s.size());
}

// Index 0 becomes -110, the first value past the tags. Index 237 becomes 127, the last to fit one
// byte, and 238 moves to the two-byte form. Nothing in the number tells which table it belongs to;
// that follows from where it stands in the stream.
void SequentialArchiver::writeReference(uint32_t index) { writeInteger(int64_t(index) + FirstReferenceNumber); }

void SequentialArchiver::writeSharedString(std::string_view s) {
  auto found = sharedStrings_.find(std::string(s));
  if (found != sharedStrings_.end()) {
    writeReference(found->second);
    return;
  }
  writeByte(static_cast<uint8_t>(TagNew));
  writeUnsharedString(s);
  // The size before insertion is the new string's number, so strings count from 0 without touching
  // nextObjectNumber_.
  uint32_t number = static_cast<uint32_t>(sharedStrings_.size());
  sharedStrings_.emplace(std::string(s), number);
}

void SequentialArchiver::writeGroupHeader(std::string_view encoding) { writeSharedString(encoding); }

void SequentialArchiver::encodeValueOfObjCType(const char* type, const void* address) {
  encodeValuesOfObjCTypes(type, {address});
}

void SequentialArchiver::encodeValuesOfObjCTypes(const char* types, std::initializer_list<const void*> addresses) {
  if (types[0] && !types[1] && addresses.size() == 1) {
    if (const SequentialType* type = SequentialTypes::scalar(types[0])) {
      writeGroupHeader(type->encoding);
      writeValue(*type, *addresses.begin());
      return;
    }
  }
  std::vector<SequentialType> parsed;
  std::string reason;
  if (!SequentialTypes::parse(types, &parsed, &reason)) fail(reason);
  // Both checks come before the group header, so a bad type string or a wrong number of addresses
  // throws with nothing of the group written. "ii" with two addresses gives one header and two
  // values.
  if (parsed.size() != addresses.size()) fail("one address per type is needed");
  writeGroupHeader(types);
  size_t i = 0;
  for (const void* address : addresses) writeValue(parsed[i++], address);
}

void SequentialArchiver::encodeObject(const Object* object) {
  writeGroupHeader("@");
  writeObject(object);
}

void SequentialArchiver::encodeDataObject(const Data& data) {
  // The reader takes byte arrays of at most MaximumArrayCount elements: longer data would never read back.
  if (data.length() > SequentialTypes::MaximumArrayCount) fail("data too long for the archive");
  // The length appears twice: three bytes give an "i" group holding 3, then a "[3c]" group. Since
  // the type is a shared string, each new length adds an entry to that table.
  encodeInt(static_cast<int32_t>(data.length()));
  // The encoding of a byte array of that length, "[<length>c]".
  std::string type(1, '[');
  type.append(std::to_string(data.length())).append("c]");
  writeGroupHeader(type);
  writeRaw(data.bytes(), data.length());
}

void SequentialArchiver::encodeBytes(const void* bytes, size_t length) {
  // Repeated byte strings are written in full each time, unlike "*" strings, which are looked up
  // first.
  writeGroupHeader("+");
  writeUnsharedString(std::string_view(static_cast<const char*>(bytes), length));
}

void SequentialArchiver::encodeCString(std::string_view s) {
  // writeValue expects a std::string behind a "*" address, not a char pointer.
  std::string value(s);
  encodeValueOfObjCType("*", &value);
}

// The address need not be aligned for the wider scalars, as memcpy fetches them. 'l' and 'L' take
// four bytes, so the caller's value must be 32 bits wide even where a C long has 64.
void SequentialArchiver::writePlain(const SequentialType& type, const unsigned char* p) {
  switch (type.code) {
    // A char skips the tag test and goes out as its bare byte, so -128 is simply 80 (hex).
    case 'c': case 'C': writeByte(*p); return;
    case 's': { int16_t v; std::memcpy(&v, p, 2); writeInteger(v); return; }
    case 'S': { uint16_t v; std::memcpy(&v, p, 2); writeUnsigned(v); return; }
    case 'i': case 'l': { int32_t v; std::memcpy(&v, p, 4); writeInteger(v); return; }
    case 'I': case 'L': { uint32_t v; std::memcpy(&v, p, 4); writeUnsigned(v); return; }
    case 'q': { int64_t v; std::memcpy(&v, p, 8); writeInteger(v); return; }
    case 'Q': { uint64_t v; std::memcpy(&v, p, 8); writeUnsigned(v); return; }
    case 'f': { float v; std::memcpy(&v, p, 4); writeFloat(v); return; }
    case 'd': { double v; std::memcpy(&v, p, 8); writeDouble(v); return; }
    case '[': {
      const SequentialType& element = type.fields[0];
      if (element.code == 'c' || element.code == 'C') {
        writeRaw(p, type.count);
        return;
      }
      size_t step = element.size();
      for (uint32_t i = 0; i < type.count; ++i) writePlain(element, p + i * step);
      return;
    }
    case '{': {
      size_t offset = 0;
      for (const SequentialType& field : type.fields) {
        size_t a = field.alignment();
        // Rounds up to the field's alignment: after a one-byte field, one with alignment 4 starts
        // at (1 + 4 - 1) / 4 * 4 = 4. The three padding bytes are skipped, not written.
        offset = (offset + a - 1) / a * a;
        writePlain(field, p + offset);
        offset += field.size();
      }
      return;
    }
    default:
      fail("type cannot be written: " + type.encoding);
  }
}

void SequentialArchiver::writeValue(const SequentialType& type, const void* address) {
  if (type.isPlain()) {
    writePlain(type, static_cast<const unsigned char*>(address));
    return;
  }
  switch (type.code) {
    case '@': writeObject(static_cast<const Ref<Object>*>(address)->get()); return;
    case '+': writeUnsharedString(*static_cast<const std::string*>(address)); return;
    case '*': {
      const std::string& s = *static_cast<const std::string*>(address);
      auto found = cStrings_.find(s);
      if (found != cStrings_.end()) {
        writeReference(found->second);
        return;
      }
      // A C string is numbered twice, its text among the shared strings and the string itself
      // among the objects. If "i" has already headed a group, the first "*" value "i" is TagNew
      // and a reference to that text; the next is one reference to its object number.
      writeByte(static_cast<uint8_t>(TagNew));
      writeSharedString(s);
      cStrings_.emplace(s, nextObjectNumber_++);
      return;
    }
    case '%': case ':': writeSharedString(*static_cast<const std::string*>(address)); return;
    default: fail("type cannot be written: " + type.encoding);
  }
}

// A class already numbered ends the chain, because its superclasses were settled when it was
// written. After an empty MutableArray (object 0, NSMutableArray 1, NSArray 2, NSObject 3), an
// Array takes number 4 and names its class by a reference to 2. Lookup is by name alone, so the
// version written first stands for the whole archive.
void SequentialArchiver::writeClassChain(const std::vector<SequentialClassVersion>& chain, size_t from) {
  for (size_t i = from; i < chain.size(); ++i) {
    auto found = classNumbers_.find(chain[i].name);
    if (found != classNumbers_.end()) {
      writeReference(found->second);
      return;
    }
    writeByte(static_cast<uint8_t>(TagNew));
    writeSharedString(chain[i].name);
    writeInteger(chain[i].version);
    classNumbers_.emplace(chain[i].name, nextObjectNumber_++);
  }
  writeByte(static_cast<uint8_t>(TagNil));
}

void SequentialArchiver::writeObject(const Object* object) {
  if (!object) {
    writeByte(static_cast<uint8_t>(TagNil));
    return;
  }
  auto found = objects_.find(object);
  if (found != objects_.end()) {
    writeReference(found->second);
    return;
  }
  const SequentialClassRegistry::EncodableClass* cls = classes_.encodableClassOf(*object);
  if (!cls) fail("no sequential form for an object of class " + std::string(typeid(*object).name()));
  // Counts the objects currently open, not the total: 128 nested levels pass and the 129th fails,
  // which bounds the recursion through the encoders.
  if (++depth_ > MaximumObjectDepth) fail("objects nested too deeply");
  writeByte(static_cast<uint8_t>(TagNew));
  // The number is taken before the contents are written, so an object met again inside its own
  // contents becomes a reference instead of recursing without end.
  objects_.emplace(object, nextObjectNumber_++);
  writtenObjects_.emplace_back(object);
  writeClassChain(cls->chain, 0);
  cls->encoder(*object, *this);
  writeByte(static_cast<uint8_t>(TagEndOfObject));
  --depth_;
}

}  // namespace pf
