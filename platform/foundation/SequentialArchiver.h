#pragma once
// Writes the platform's sequential archive form (the typed stream): the header (streamer version 4, the signature
// "streamtyped" for little-endian data, system version 1000), then groups of typed values, each group led by its
// type-encoding string. Encoding strings and class names are shared strings, written once and then referred to by
// number; objects and classes are written once and then referred to by number as well (one table for objects,
// classes and C strings, numbered in the order they are first written, an object before its class). An object is
// written as its class chain (each class with its version, up to the first class already written or the root)
// followed by the groups its class writes and an end-of-object mark.
//
// Integers take one byte when they fit and are not a tag, else a two- or four-byte form (unsigned types and lengths
// by their unsigned value); floating-point values
// that are whole numbers are written as integers, the others in their full width. Values of 64-bit integer types
// are written only when they fit 32 bits (the form has no wider integer).
//
// Writing an object whose class the registry does not know, or a value the form cannot hold, raises
// pf::Exception named "NSInvalidArgumentException"; archivedDataWithRootObject turns that into a null answer.

#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/SequentialTypes.h"
#include "platform/foundation/Values.h"

namespace pf {

class SequentialArchiver {
 public:
  explicit SequentialArchiver(const SequentialClassRegistry& classes = SequentialClassRegistry::platformClasses());

  // The archive of one root object; null (and the reason) when it cannot be written.
  static Ref<Data> archivedDataWithRootObject(const Object* root,
                                              const SequentialClassRegistry& classes =
                                                  SequentialClassRegistry::platformClasses(),
                                              std::string* reason = nullptr);

  // One group of one value. The address points at the value as the type lays it out in memory: integers and
  // floats as themselves, "@" a Ref<Object> (or a pointer through encodeObject), "*" and "+" a std::string,
  // arrays and structures of plain types as their C layout.
  void encodeValueOfObjCType(const char* type, const void* address);
  // One group of several values, one address per type.
  void encodeValuesOfObjCTypes(const char* types, std::initializer_list<const void*> addresses);

  void encodeObject(const Object* object);
  void encodeRootObject(const Object* object) { encodeObject(object); }
  // The length ("i") and then the bytes ("[Nc]").
  void encodeDataObject(const Data& data);
  void encodeBytes(const void* bytes, size_t length);  // a "+" byte string

  void encodeChar(int8_t v) { encodeValueOfObjCType("c", &v); }
  void encodeBool(bool v) { encodeChar(v ? 1 : 0); }
  void encodeShort(int16_t v) { encodeValueOfObjCType("s", &v); }
  void encodeUnsignedShort(uint16_t v) { encodeValueOfObjCType("S", &v); }
  void encodeInt(int32_t v) { encodeValueOfObjCType("i", &v); }
  void encodeUnsignedInt(uint32_t v) { encodeValueOfObjCType("I", &v); }
  void encodeFloat(float v) { encodeValueOfObjCType("f", &v); }
  void encodeDouble(double v) { encodeValueOfObjCType("d", &v); }
  // A "*" C string.
  void encodeCString(std::string_view s);

  // The bytes written so far.
  Ref<Data> archiverData() const;
  const SequentialClassRegistry& classes() const { return classes_; }

 private:
  void writeByte(uint8_t b) { out_.push_back(static_cast<char>(b)); }
  void writeRaw(const void* bytes, size_t length);
  void writeInteger(int64_t v);
  void writeUnsigned(uint64_t v);
  void writeFloat(float v);
  void writeDouble(double v);
  void writeUnsharedString(std::string_view s);
  void writeSharedString(std::string_view s);
  void writeReference(uint32_t index);
  void writeGroupHeader(std::string_view encoding);
  void writeValue(const SequentialType& type, const void* address);
  void writePlain(const SequentialType& type, const unsigned char* address);
  void writeObject(const Object* object);
  void writeClassChain(const std::vector<SequentialClassVersion>& chain, size_t from);
  [[noreturn]] void fail(const std::string& reason) const;

  const SequentialClassRegistry& classes_;
  std::string out_;
  std::unordered_map<std::string, uint32_t> sharedStrings_;
  // Objects written so far, by identity. The table holds a reference to each, so an address it keys can never be
  // freed and reused by a later object while the archive is written (a temporary would otherwise come back as a
  // reference to an earlier, different object).
  std::unordered_map<const Object*, uint32_t> objects_;
  std::vector<Ref<const Object>> writtenObjects_;
  std::unordered_map<std::string, uint32_t> classNumbers_;
  std::unordered_map<std::string, uint32_t> cStrings_;
  uint32_t nextObjectNumber_ = 0;
  uint32_t depth_ = 0;
};

}  // namespace pf
