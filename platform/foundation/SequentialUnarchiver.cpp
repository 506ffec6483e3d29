/*
 * Turns the bytes of a typed stream back into values and objects. A decode call names the type it
 * wants; nextStoredType finds the stored type and matches it, and readValue or readPlain then
 * takes the bytes at pos_. Objects go through readObject, which reads the class chain, picks a
 * decoder from the registry and lets that decoder call back into the same unarchiver. Shared
 * strings have one table for back references, while objects, classes and C strings have another,
 * so entries must be added in stream order. Errors leave through fail, which throws.
 */
#include "platform/foundation/SequentialUnarchiver.h"

#include <cstring>
#include <typeinfo>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/SequentialFormat.h"
#include "platform/foundation/SequentialTypes.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace pf {

using namespace sequential_format;

namespace {

// Heads in this range are markers, so an integer whose single byte would fall in it has to be
// stored in a wider form.
bool isTag(int v) { return v >= FirstTag && v <= LastTag; }

}  // namespace

// The retained data_ keeps alive the bytes that begin_, pos_ and end_ point into.
SequentialUnarchiver::SequentialUnarchiver(const Data& data, const SequentialClassRegistry& classes)
    : classes_(classes),
      data_(const_cast<Data*>(&data)),
      begin_(static_cast<const unsigned char*>(data.bytes())),
      pos_(begin_),
      end_(begin_ + data.length()) {
  // The header must be read in this order: the signature tells the byte order, which has to be
  // known before the system version, as that may be a multi-byte integer.
  int64_t streamer = readInteger(false, 32);
  if (streamer != StreamerVersion) fail("not a typed stream of streamer version 4");
  std::string signature = readUnsharedString(readSignedByte());
  if (signature == BigEndianSignature) {
    bigEndian_ = true;
  } else if (signature != LittleEndianSignature) {
    fail("not a typed stream: unknown signature");
  }
  systemVersion_ = static_cast<int32_t>(readInteger(true, 32));
}

bool SequentialUnarchiver::hasSequentialForm(const Data& data) {
  static const unsigned char little[] = "\x04\x0bstreamtyped";
  static const unsigned char big[] = "\x04\x0btypedstream";
  // Thirteen bytes are one for the version, one for the length 11 and eleven for the signature.
  // The length test comes first so that memcmp does not read past short data.
  if (data.length() < 13) return false;
  return std::memcmp(data.bytes(), little, 13) == 0 || std::memcmp(data.bytes(), big, 13) == 0;
}

// A root stored as nil also answers null, but then reason is left untouched. Exceptions of types
// other than pf::Exception pass through to the caller.
Ref<Object> SequentialUnarchiver::unarchiveObjectWithData(const Data& data, const SequentialClassRegistry& classes,
                                                          std::string* reason) {
  try {
    SequentialUnarchiver unarchiver(data, classes);
    return unarchiver.decodeObject();
  } catch (const Exception& e) {
    if (reason) *reason = e.reason().utf8();
    return nullptr;
  }
}

void SequentialUnarchiver::fail(const std::string& reason) const {
  std::string where = reason + " (at byte " + std::to_string(pos_ - begin_) + ")";
  throw Exception(InconsistentArchiveException, String::fromUTF8(where));
}

void SequentialUnarchiver::failUnexpectedClass(const Object& object) const {
  (void)object;
  fail("object of an unexpected class");
}

// Divides instead of multiplying so that a huge count cannot overflow. With 39 bytes left and 4
// bytes per item, 39 / 4 = 9, so a count of 10 fails.
void SequentialUnarchiver::checkCount(int64_t count, uint64_t minimumBytes) const {
  if (count < 0) fail("negative count");
  if (minimumBytes == 0) minimumBytes = 1;
  if (uint64_t(count) > bytesLeft() / minimumBytes) fail("count larger than the bytes left");
}

uint8_t SequentialUnarchiver::readByte() {
  if (pos_ >= end_) fail("archive ends too early");
  return *pos_++;
}

// Answers a pointer into the archive itself, without a copy; it is good as long as data_ is held.
const unsigned char* SequentialUnarchiver::readRaw(size_t length) {
  if (length > bytesLeft()) fail("archive ends too early");
  const unsigned char* p = pos_;
  pos_ += length;
  return p;
}

// The head is either the value itself or a tag saying that 2 or 4 bytes follow. A head byte of
// 0xC8, when it is no tag, reads as -56 if signed and as 200 if unsigned.
int64_t SequentialUnarchiver::readInteger(int8_t head, bool isSigned, int bits) {
  int64_t value;
  int stored;
  if (!isTag(head)) {
    value = isSigned ? int64_t(head) : int64_t(uint8_t(head));
    stored = 8;
  } else if (head == TagInteger2 || head == TagInteger4) {
    int n = head == TagInteger2 ? 2 : 4;
    const unsigned char* p = readRaw(n);
    uint32_t u = 0;
    // Builds the value from its lowest byte up. For the big-endian bytes 01 02, i = 0 takes p[1]
    // and i = 1 takes p[0] shifted by 8, giving 0x0102 = 258.
    for (int i = 0; i < n; ++i) u |= uint32_t(p[bigEndian_ ? n - 1 - i : i]) << (8 * i);
    if (n == 2) {
      value = isSigned ? int64_t(int16_t(uint16_t(u))) : int64_t(uint16_t(u));
    } else {
      value = isSigned ? int64_t(int32_t(u)) : int64_t(u);
    }
    stored = n * 8;
  } else {
    fail("integer expected");
  }
  // A stored form has at most 32 bits, so 64-bit wants skip this block and the shifts below stay
  // in range. A 4-byte 40000 passes for an unsigned 16-bit value but fails for a signed one, whose
  // upper bound is 32767.
  if (stored > bits) {
    // A wider stored form must still hold a value of the wanted width.
    int64_t lo = isSigned ? -(int64_t(1) << (bits - 1)) : 0;
    int64_t hi = isSigned ? (int64_t(1) << (bits - 1)) - 1 : (int64_t(1) << bits) - 1;
    if (value < lo || value > hi) fail("integer out of range for its type");
  }
  return value;
}

float SequentialUnarchiver::readFloat() {
  int8_t head = readSignedByte();
  // A head other than the floating-point tag starts an integer, so a number may be stored in
  // integer form and is converted here.
  if (head != TagFloatingPoint) return static_cast<float>(readInteger(head, true, 32));
  const unsigned char* p = readRaw(4);
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= uint32_t(p[bigEndian_ ? 3 - i : i]) << (8 * i);
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

double SequentialUnarchiver::readDouble() {
  int8_t head = readSignedByte();
  if (head != TagFloatingPoint) return static_cast<double>(readInteger(head, true, 32));
  const unsigned char* p = readRaw(8);
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= uint64_t(p[bigEndian_ ? 7 - i : i]) << (8 * i);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

// Nil is accepted only from callers that pass isNil, which lets them tell it from an empty string.
// The length is checked by readRaw before the string is allocated.
std::string SequentialUnarchiver::readUnsharedString(int8_t head, bool* isNil) {
  if (isNil) *isNil = false;
  if (head == TagNil) {
    if (!isNil) fail("string expected");
    *isNil = true;
    return std::string();
  }
  int64_t length = readInteger(head, false, 32);
  const unsigned char* p = readRaw(static_cast<size_t>(length));
  return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(length));
}

// Converts a stored reference number into an index of the table whose size is given. The bounds
// check makes the unchecked indexing in the callers valid, and means a reference can only point
// backwards.
uint32_t SequentialUnarchiver::referenceIndex(int8_t head, size_t tableSize) {
  int64_t number = readInteger(head, true, 32);
  int64_t index = number - FirstReferenceNumber;
  if (index < 0 || uint64_t(index) >= tableSize) fail("reference to nothing stored before");
  return static_cast<uint32_t>(index);
}

std::string SequentialUnarchiver::readSharedString(int8_t head, bool* isNil, size_t* index) {
  if (isNil) *isNil = false;
  if (head == TagNil) {
    if (!isNil) fail("string expected");
    *isNil = true;
    return std::string();
  }
  if (head == TagNew) {
    std::string s = readUnsharedString(readSignedByte());
    sharedStrings_.push_back(s);
    // Must grow together with sharedStrings_, since one index serves both; the slot stays null
    // until the string is used as a type encoding.
    parsedEncodings_.emplace_back();
    if (index) *index = sharedStrings_.size() - 1;
    return s;
  }
  uint32_t i = referenceIndex(head, sharedStrings_.size());
  if (index) *index = i;
  return sharedStrings_[i];
}

// A group such as "ii" is written with one encoding followed by its values. The first decodeInt
// reads the encoding and leaves pendingIndex_ at 1; the second finds the group unfinished and
// reads no encoding. The answered reference stays valid because parsedEncodings_ holds the parsed
// vector.
const SequentialType& SequentialUnarchiver::nextStoredType(const SequentialType& wanted) {
  if (!pending_ || pendingIndex_ >= pending_->size()) {
    int8_t head = readSignedByte();
    // Tested before the head is taken as a reference number, so a decoder that asks for too much
    // gets a fitting reason.
    if (head == TagEndOfObject) fail("object ends before all its values were read");
    size_t index = 0;
    if (head == TagNew) {
      readSharedString(head, nullptr, &index);
    } else {
      // A reference: the string is only needed when it has not been parsed yet.
      index = referenceIndex(head, sharedStrings_.size());
    }
    if (!parsedEncodings_[index]) {
      auto types = std::make_shared<std::vector<SequentialType>>();
      std::string reason;
      if (!SequentialTypes::parse(sharedStrings_[index], types.get(), &reason)) fail(reason);
      parsedEncodings_[index] = std::move(types);
    }
    pending_ = parsedEncodings_[index];
    pendingIndex_ = 0;
  }
  const SequentialType& stored = (*pending_)[pendingIndex_];
  if (!SequentialTypes::compatible(wanted, stored)) {
    fail("value of type " + stored.encoding + " where " + wanted.encoding + " was expected");
  }
  ++pendingIndex_;
  return stored;
}

void SequentialUnarchiver::decodeValueOfObjCType(const char* type, void* address) {
  decodeValuesOfObjCTypes(type, {address});
}

void SequentialUnarchiver::decodeValuesOfObjCTypes(const char* types, std::initializer_list<void*> addresses) {
  // One scalar with one address uses the shared table entry, which avoids parsing and allocating
  // for the most basic calls.
  if (types[0] && !types[1] && addresses.size() == 1) {
    if (const SequentialType* wanted = SequentialTypes::scalar(types[0])) {
      nextStoredType(*wanted);
      readValue(*wanted, *addresses.begin());
      return;
    }
  }
  std::vector<SequentialType> wanted;
  std::string reason;
  if (!SequentialTypes::parse(types, &wanted, &reason)) fail(reason);
  if (wanted.size() != addresses.size()) fail("one address per type is needed");
  size_t i = 0;
  for (void* address : addresses) {
    // Parsed encodings live as long as the reader, so the reference outlasts the reading of a nested object.
    const SequentialType& stored = nextStoredType(wanted[i]);
    // Scalars are read as the wanted type, so its signedness decides the range check: a stored "I"
    // asked for as "i" must fit a signed 32-bit value. Compounds have equal encodings at this
    // point, so either tree would do.
    readValue(stored.isScalar() ? wanted[i] : stored, address);
    ++i;
  }
}

void SequentialUnarchiver::readPlain(const SequentialType& type, unsigned char* p) {
  switch (type.code) {
    case 'c': case 'C': *p = readByte(); return;
    case 's': { int16_t v = int16_t(readInteger(true, 16)); std::memcpy(p, &v, 2); return; }
    case 'S': { uint16_t v = uint16_t(readInteger(false, 16)); std::memcpy(p, &v, 2); return; }
    case 'i': case 'l': { int32_t v = int32_t(readInteger(true, 32)); std::memcpy(p, &v, 4); return; }
    case 'I': case 'L': { uint32_t v = uint32_t(readInteger(false, 32)); std::memcpy(p, &v, 4); return; }
    case 'q': { int64_t v = readInteger(true, 64); std::memcpy(p, &v, 8); return; }
    case 'Q': { uint64_t v = uint64_t(readInteger(false, 64)); std::memcpy(p, &v, 8); return; }
    case 'f': { float v = readFloat(); std::memcpy(p, &v, 4); return; }
    case 'd': { double v = readDouble(); std::memcpy(p, &v, 8); return; }
    case '[': {
      const SequentialType& element = type.fields[0];
      // Done before the loop, so a large count in a short archive fails at once rather than after
      // many elements.
      checkCount(type.count, element.minimumStoredSize());
      if (element.code == 'c' || element.code == 'C') {
        const unsigned char* bytes = readRaw(type.count);
        // memcpy keeps p free of alignment demands; the same holds for the scalars above, which
        // are also copied.
        if (type.count) std::memcpy(p, bytes, type.count);
        return;
      }
      size_t step = element.size();
      for (uint32_t i = 0; i < type.count; ++i) readPlain(element, p + i * step);
      return;
    }
    case '{': {
      // Follows the layout rule of SequentialType::size, and the two must stay in step: in
      // "{p=cd}" the double goes to offset 8.
      size_t offset = 0;
      for (const SequentialType& field : type.fields) {
        size_t a = field.alignment();
        offset = (offset + a - 1) / a * a;
        readPlain(field, p + offset);
        offset += field.size();
      }
      return;
    }
    default:
      fail("type cannot be read: " + type.encoding);
  }
}

// The address must point to a Ref<Object> for "@" and to a std::string for "+", "*", "%" and ":".
// Arrays and structures that hold such values end in the default case and fail.
void SequentialUnarchiver::readValue(const SequentialType& type, void* address) {
  if (type.isPlain()) {
    readPlain(type, static_cast<unsigned char*>(address));
    return;
  }
  switch (type.code) {
    case '@': *static_cast<Ref<Object>*>(address) = readObject(); return;
    case '+': {
      bool isNil;
      *static_cast<std::string*>(address) = readUnsharedString(readSignedByte(), &isNil);
      return;
    }
    case '*': {
      int8_t head = readSignedByte();
      std::string* out = static_cast<std::string*>(address);
      if (head == TagNil) {
        out->clear();
      } else if (head == TagNew) {
        *out = readSharedString(readSignedByte());
        // A new C string takes a number in table_ although its text lives in the shared string
        // table. Without this entry, later object and class references would be off by one.
        TableEntry entry(TableEntry::Kind::CString);
        entry.cString = *out;
        table_.push_back(std::move(entry));
      } else {
        const TableEntry& entry = table_[referenceIndex(head, table_.size())];
        if (entry.kind != TableEntry::Kind::CString) fail("C string reference to something else");
        *out = entry.cString;
      }
      return;
    }
    case '%': case ':': {
      bool isNil;
      *static_cast<std::string*>(address) = readSharedString(readSignedByte(), &isNil);
      return;
    }
    default:
      fail("type cannot be read: " + type.encoding);
  }
}

// Answers the index of the object's own class, which comes first in the chain, with its ancestors
// after it. For a new B followed by a new A and nil, added holds B and A, and B is answered. When
// the chain is just a reference, the class referred to is the answer.
uint32_t SequentialUnarchiver::readClass(int8_t head) {
  // The chain as stored: new classes, ending in nil or a reference to a class read before.
  std::vector<uint32_t> added;
  while (head == TagNew) {
    std::string name = readSharedString(readSignedByte());
    int32_t version = static_cast<int32_t>(readInteger(true, 32));
    classEntries_.push_back(ClassEntry{name, version});
    // If a name comes again with another version, the later version replaces the earlier one for
    // versionForClassName.
    versions_[name] = version;
    uint32_t classIndex = static_cast<uint32_t>(classEntries_.size() - 1);
    TableEntry entry(TableEntry::Kind::Class);
    entry.classIndex = classIndex;
    table_.push_back(std::move(entry));
    added.push_back(classIndex);
    head = readSignedByte();
  }
  if (head != TagNil) {
    const TableEntry& entry = table_[referenceIndex(head, table_.size())];
    if (entry.kind != TableEntry::Kind::Class) fail("class reference to something else");
    if (added.empty()) return entry.classIndex;
  }
  if (added.empty()) fail("object without a class");
  return added.front();
}

Ref<Object> SequentialUnarchiver::readObject() {
  int8_t head = readSignedByte();
  if (head == TagNil) return nullptr;
  if (head != TagNew) {
    const TableEntry& entry = table_[referenceIndex(head, table_.size())];
    if (entry.kind != TableEntry::Kind::Object) fail("object reference to something else");
    // An object gets its entry before its contents are read, so a cycle back to it is found here
    // and refused.
    if (entry.pending) fail("reference to an object that is still being read");
    return entry.object;
  }
  if (depth_ >= MaximumObjectDepth) fail("objects nested too deeply");
  // The slot is taken before the class chain is read because reference numbers follow that order.
  // It is kept as an index, since nested reads can grow table_ and move its entries.
  size_t slot = table_.size();
  table_.push_back(TableEntry(TableEntry::Kind::Object, true));
  uint32_t classIndex = readClass(readSignedByte());
  const SequentialClassRegistry::Decoder* decoder = classes_.decoderForClassName(classEntries_[classIndex].name);
  // The lookup uses the object's own class name; its ancestors are not tried in its place.
  if (!decoder) fail("class not allowed in this archive: " + classEntries_[classIndex].name);
  const int32_t version = classEntries_[classIndex].version;

  // Sets aside the group the object itself belongs to. In "@i" the nested contents bring their own
  // encodings, and the outer "i" must still be next once the object is done.
  std::shared_ptr<const std::vector<SequentialType>> outerPending = std::move(pending_);
  size_t outerIndex = pendingIndex_;
  pending_.reset();
  pendingIndex_ = 0;
  ++depth_;
  Ref<Object> object = (*decoder)(*this, version);
  --depth_;
  if (pending_ && pendingIndex_ < pending_->size()) {
    fail("object of class " + classEntries_[classIndex].name + " ends inside a group of values");
  }
  // The end mark proves that the decoder consumed exactly what was stored; without this check the
  // reads that follow would start in the middle of the object.
  if (readSignedByte() != TagEndOfObject) {
    fail("object of class " + classEntries_[classIndex].name + " holds more than its class reads");
  }
  pending_ = std::move(outerPending);
  pendingIndex_ = outerIndex;

  table_[slot].object = object;
  table_[slot].pending = false;
  return object;
}

Ref<Object> SequentialUnarchiver::decodeObject() {
  Ref<Object> object;
  decodeValueOfObjCType("@", &object);
  return object;
}

String SequentialUnarchiver::decodeStringObject(bool allowNull) {
  Ref<Object> object = decodeObject();
  if (!object) return String();
  if (allowNull && object.get() == Null::shared()) return String();
  auto* s = dynamic_cast<StringObject*>(object.get());
  if (!s) failUnexpectedClass(*object);
  return s->value();
}

// The length is stored first as an int, then the bytes as one array: 3 bytes are the integer 3,
// the encoding "[3c]" and 3 raw bytes. The wanted encoding is built from the length, so a
// disagreement between the two fails.
Ref<Data> SequentialUnarchiver::decodeDataObject() {
  int32_t length = decodeInt();
  checkCount(length, 1);
  // The encoding of a byte array of that length, "[<length>c]".
  std::string type(1, '[');
  type.append(std::to_string(length)).append("c]");
  std::vector<SequentialType> wanted;
  std::string reason;
  if (!SequentialTypes::parse(type, &wanted, &reason)) fail(reason);
  nextStoredType(wanted[0]);
  if (length == 0) return pf::make<Data>();
  return Data::withBytes(readRaw(static_cast<size_t>(length)), static_cast<size_t>(length));
}

std::string SequentialUnarchiver::decodeBytes() {
  std::string bytes;
  decodeValueOfObjCType("+", &bytes);
  return bytes;
}

// Null slots belong to shared strings not used as encodings so far, such as class names.
size_t SequentialUnarchiver::parsedEncodingCount() const {
  size_t count = 0;
  for (const auto& parsed : parsedEncodings_) count += parsed ? 1 : 0;
  return count;
}

int32_t SequentialUnarchiver::versionForClassName(std::string_view name) const {
  auto found = versions_.find(std::string(name));
  return found == versions_.end() ? NoVersion : found->second;
}

}  // namespace pf
