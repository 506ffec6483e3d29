#pragma once
// Reads the platform's sequential archive form (the typed stream) that SequentialArchiver writes, in either byte
// order ("streamtyped" little-endian, "typedstream" big-endian; streamer version 4).
//
// Archives are outside input. The reader is bounded: every length and count is checked against the bytes left,
// objects nest at most MaximumObjectDepth deep, type encodings are bounded (SequentialTypes). It is whitelisted:
// an object is made only by the decoder its class registry holds for the archived class name; any other class,
// a value of a type other than the one asked for, a reference to an object still being read, or damaged bytes fail
// the read. Failures raise pf::Exception named "NSInconsistentArchiveException" with a reason;
// unarchiveObjectWithData catches it and answers null with the reason.
//
// Decoders of classes read their object's contents in the order the class wrote them; a group of several values
// ("ii") may be read one value at a time. When a decoder returns, the object's end mark must follow.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Collections.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/SequentialTypes.h"
#include "platform/foundation/Values.h"

namespace pf {

inline const char* const InconsistentArchiveException = "NSInconsistentArchiveException";

class SequentialUnarchiver {
 public:
  // What versionForClassName answers for a class the archive does not name.
  static constexpr int32_t NoVersion = 0x7FFFFFFF;

  // Reads the header; raises when the data is not a typed stream. The data is retained while it is read.
  explicit SequentialUnarchiver(const Data& data,
                                const SequentialClassRegistry& classes = SequentialClassRegistry::platformClasses());

  // The root object of an archive; null (and the reason) when the data cannot be read.
  static Ref<Object> unarchiveObjectWithData(const Data& data,
                                             const SequentialClassRegistry& classes =
                                                 SequentialClassRegistry::platformClasses(),
                                             std::string* reason = nullptr);
  // Whether the data starts like a typed stream.
  static bool hasSequentialForm(const Data& data);

  // One value of the type, stored at address as SequentialArchiver::encodeValueOfObjCType takes it.
  void decodeValueOfObjCType(const char* type, void* address);
  void decodeValuesOfObjCTypes(const char* types, std::initializer_list<void*> addresses);

  Ref<Object> decodeObject();
  // An object that must be of class T (or null); anything else fails the read.
  template <class T>
  Ref<T> decodeObjectOfClass() {
    Ref<Object> object = decodeObject();
    if (!object) return nullptr;
    T* typed = dynamic_cast<T*>(object.get());
    if (!typed) failUnexpectedClass(*object);
    return Ref<T>(typed);
  }
  // A string object, or the null string for nil (or the null object when allowNull).
  String decodeStringObject(bool allowNull = false);
  Ref<Data> decodeDataObject();
  std::string decodeBytes();  // a "+" byte string

  int8_t decodeChar() { int8_t v; decodeValueOfObjCType("c", &v); return v; }
  bool decodeBool() { return decodeChar() != 0; }
  int16_t decodeShort() { int16_t v; decodeValueOfObjCType("s", &v); return v; }
  uint16_t decodeUnsignedShort() { uint16_t v; decodeValueOfObjCType("S", &v); return v; }
  int32_t decodeInt() { int32_t v; decodeValueOfObjCType("i", &v); return v; }
  uint32_t decodeUnsignedInt() { uint32_t v; decodeValueOfObjCType("I", &v); return v; }
  float decodeFloat() { float v; decodeValueOfObjCType("f", &v); return v; }
  double decodeDouble() { double v; decodeValueOfObjCType("d", &v); return v; }
  std::string decodeCString() { std::string v; decodeValueOfObjCType("*", &v); return v; }

  // The version stored for a class name in the class chains read so far, or NoVersion.
  int32_t versionForClassName(std::string_view name) const;
  int32_t systemVersion() const { return systemVersion_; }
  bool isBigEndian() const { return bigEndian_; }
  const SequentialClassRegistry& classes() const { return classes_; }
  // How many distinct type encodings have been parsed so far.
  size_t parsedEncodingCount() const;

  // Fails the read unless count items of at least minimumBytes each can still follow.
  void checkCount(int64_t count, uint64_t minimumBytes) const;
  size_t bytesLeft() const { return end_ - pos_; }
  [[noreturn]] void fail(const std::string& reason) const;

 private:
  struct ClassEntry {
    std::string name;
    int32_t version;
  };
  struct TableEntry {
    enum class Kind { Object, Class, CString };
    explicit TableEntry(Kind k, bool isPending = false) : kind(k), pending(isPending) {}
    Kind kind;
    Ref<Object> object;
    bool pending;  // an object whose contents are still being read
    uint32_t classIndex = 0;
    std::string cString;
  };

  uint8_t readByte();
  int8_t readSignedByte() { return static_cast<int8_t>(readByte()); }
  const unsigned char* readRaw(size_t length);
  int64_t readInteger(int8_t head, bool isSigned, int bits);
  int64_t readInteger(bool isSigned, int bits) { return readInteger(readSignedByte(), isSigned, bits); }
  float readFloat();
  double readDouble();
  std::string readUnsharedString(int8_t head, bool* isNil = nullptr);
  std::string readSharedString(int8_t head, bool* isNil = nullptr, size_t* index = nullptr);
  uint32_t referenceIndex(int8_t head, size_t tableSize);
  // Makes sure a stored type is ready to be read and answers it, matched against the wanted type.
  const SequentialType& nextStoredType(const SequentialType& wanted);
  void readValue(const SequentialType& type, void* address);
  void readPlain(const SequentialType& type, unsigned char* address);
  Ref<Object> readObject();
  uint32_t readClass(int8_t head);
  [[noreturn]] void failUnexpectedClass(const Object& object) const;

  const SequentialClassRegistry& classes_;
  Ref<Data> data_;  // kept while it is read
  const unsigned char* begin_;
  const unsigned char* pos_;
  const unsigned char* end_;
  bool bigEndian_ = false;
  int32_t systemVersion_ = 0;
  std::vector<std::string> sharedStrings_;
  // The types of each shared string once it has been used as a type encoding: parsed once, however often a
  // reference to it comes back.
  std::vector<std::shared_ptr<const std::vector<SequentialType>>> parsedEncodings_;
  std::vector<TableEntry> table_;
  std::vector<ClassEntry> classEntries_;
  std::unordered_map<std::string, int32_t> versions_;
  // The stored types of the current group not read yet, in order.
  std::shared_ptr<const std::vector<SequentialType>> pending_;
  size_t pendingIndex_ = 0;
  uint32_t depth_ = 0;
};

}  // namespace pf
