#pragma once
// Turns a graph of objects that code themselves into the system's XML archive: "main.xml" with the archive's
// versions, a "pooled-objects" section in which shared objects are written once and referred to by identifiers,
// and a "root" section with the root object; large binary values go into side files of a package folder. The result
// is handed out as a package file wrapper, a single-file wrapper, or a package serialised into one data object.
//
// Use: make the archiver (subclasses register their pooled and binary types and set versions in their
// constructor), encodeRootObject once, then makeFileWrapper (or makeMainBuffer and detachMainBuffer) once.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/xml/LWXMLBuffer.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

class LWXMLArchiver : public pf::Object, public LWXMLEncoder {
 public:
  LWXMLArchiver();
  ~LWXMLArchiver() override;

  void setWriterVersion(int32_t version) { writerVersion_ = version; }
  void setCompatibilityVersion(int32_t version) { compatibilityVersion_ = version; }
  void setCreatorString(const pf::String& creator) { creatorString_ = creator; }
  int32_t writerVersion() const { return writerVersion_; }
  int32_t compatibilityVersion() const { return compatibilityVersion_; }

  // Registers (or replaces, emptied) a pooled type: its name is also the element tag of its objects; groups are
  // written lowest level first; identifiers are the prefix, a hyphen and the index.
  void addPooledType(const pf::String& type, int32_t level, const pf::String& prefix);
  // Registers (or replaces, emptied) a binary side-file type; its name is also the side folder's name.
  void addBinaryType(const pf::String& type, const pf::String& prefix);
  // Registers (or replaces, emptied) a folder of named side files.
  void addNamedBinaryType(const pf::String& folder);

  // Encodes the root object into the root section; pooled and binary references fill the pools.
  void encodeRootObject(const pf::Object* object);
  // Builds main.xml from the pools and the root section, once.
  void makeMainBuffer();
  // The main.xml bytes; the archiver holds no output afterwards.
  pf::Ref<pf::Data> detachMainBuffer();
  // The package (a folder with main.xml and the side folders), or with singleFile one file holding only main.xml.
  // Raises LWXMLArchiverError when a file or folder cannot be stored under its name (unsafe or taken), so that no
  // package is ever written with a file missing.
  pf::Ref<pf::FileWrapper> makeFileWrapper(bool singleFile);
  // Extra attributes of the "archive" element, in order; none by default.
  virtual pf::Ref<pf::Dictionary> customArchiveAttributes() const { return nullptr; }

  // One-call forms. Archiver is this class or a subclass, whose registrations then apply.
  template <class Archiver = LWXMLArchiver>
  static pf::Ref<pf::FileWrapper> archivedFileWrapperWithRootObject(const pf::Object* root) {
    pf::Ref<Archiver> archiver = pf::make<Archiver>();
    archiver->encodeRootObject(root);
    return archiver->makeFileWrapper(false);
  }
  template <class Archiver = LWXMLArchiver>
  static pf::Ref<pf::FileWrapper> archivedSingleFileFileWrapperWithRootObject(const pf::Object* root) {
    pf::Ref<Archiver> archiver = pf::make<Archiver>();
    archiver->encodeRootObject(root);
    return archiver->makeFileWrapper(true);
  }
  // The package serialised into one data object (the platform's sequential archive of the file wrapper), as it
  // travels in stored resources and on the clipboard.
  template <class Archiver = LWXMLArchiver>
  static pf::Ref<pf::Data> archivedFileWrapperDataWithRootObject(const pf::Object* root) {
    return serializeWrapper(archivedFileWrapperWithRootObject<Archiver>(root).get());
  }

  // LWXMLEncoder
  void startChild(std::string_view tag) override;
  void endChild() override;
  void addAttributeStringValue(std::string_view name, const pf::String& value) override;
  void addAttributeFloatValue(std::string_view name, float value) override;
  void addAttributeDoubleValue(std::string_view name, double value) override;
  void addAttributeIntValue(std::string_view name, int32_t value) override;
  void addAttributeBoolValue(std::string_view name, bool value) override;
  void addAttributeFourCharCodeValue(std::string_view name, uint32_t code) override;
  void standAloneTag(std::string_view tag) override;
  void standAloneTagAttributeStringValue(std::string_view tag, std::string_view attribute,
                                         const pf::String& value) override;
  void standAloneTagAttributeFloatValue(std::string_view tag, std::string_view attribute, float value) override;
  void standAloneTagAttributeIntValue(std::string_view tag, std::string_view attribute, int32_t value) override;
  void pushUnishortBuffer(const char16_t* units, uint32_t length) override;
  void pushString(const pf::String& s) override;
  void encodeHexBytes(const uint8_t* bytes, uint32_t length, std::string_view tag) override;
  void encodeString(const pf::String& s, std::string_view tag) override;
  void encodeObject(const pf::Object* object, std::string_view tag) override;
  void encodeBool(bool value, std::string_view tag) override;
  void encodeFloat(float value, std::string_view tag) override;
  void encodeInteger(int32_t value, std::string_view tag) override;
  void encodeArray(const pf::Array* array, std::string_view tag, std::string_view elementTag) override;
  void encodeDictionary(const pf::Dictionary* dictionary, std::string_view tag,
                        const pf::Dictionary* keyMappings) override;
  void encodeDictionary(const pf::Dictionary* dictionary, const pf::Dictionary* keyMappings) override;
  pf::String getPooledObjectReference(const pf::Object* object, const pf::String& type) override;
  void encodePooledObjectReference(const pf::Object* object, const pf::String& type) override;
  void encodePooledObjectReferenceWithTag(const pf::Object* object, const pf::String& type,
                                          std::string_view tag) override;
  void encodeBinaryObjectReference(const pf::Data* data, const pf::String& type, const pf::String& extension) override;
  void encodeBinaryObjectReferenceWithTag(const pf::Data* data, const pf::String& type, std::string_view tag,
                                          const pf::String& extension) override;
  pf::String getBinaryObjectReference(const pf::Data* data, const pf::String& type,
                                      const pf::String& extension) override;
  void encodeNamedBinary(const pf::Data* data, const pf::String& name, const pf::String& folder) override;

 private:
  // Objects of one pool, found by equality; an object's index is its number.
  struct PooledType {
    pf::String tag;
    int32_t level = 0;
    pf::String prefix;
    std::vector<pf::Ref<pf::Object>> objects;
    std::unordered_multimap<size_t, uint32_t> byHash;
  };
  struct BinaryEntry {
    pf::Ref<pf::Data> object;
    pf::String extension;
  };
  struct BinaryType {
    pf::String tag;
    pf::String prefix;
    std::vector<BinaryEntry> entries;
    std::unordered_multimap<size_t, uint32_t> byHash;
  };
  struct NamedBinaryFolder {
    pf::String folder;
    std::vector<std::pair<pf::String, pf::Ref<pf::Data>>> files;
  };

  static pf::Ref<pf::Data> serializeWrapper(const pf::FileWrapper* wrapper);
  LWXMLBuffer& current();
  static pf::String identifier(const pf::String& prefix, uint32_t index);

  LWXMLBuffer* currBuffer_ = nullptr;
  std::vector<std::string> tagStack_;
  std::vector<PooledType> pooledTypes_;
  std::vector<BinaryType> binaryTypes_;
  std::vector<NamedBinaryFolder> namedBinaryTypes_;
  pf::Ref<LWXMLBuffer> rootBuffer_;
  pf::Ref<LWXMLBuffer> mainBuffer_;
  int32_t writerVersion_ = 0;
  int32_t compatibilityVersion_ = 0;
  pf::String creatorString_;
};
