#pragma once
// What an object that codes itself writes through: elements, attributes, character data, nested objects, and
// references to pooled objects and binary side files. The archiver implements it.

#include <cstdint>
#include <string_view>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

class LWXMLEncoder {
 public:
  virtual ~LWXMLEncoder() = default;

  // Tags and attribute names are UTF-8.
  virtual void startChild(std::string_view tag) = 0;
  // Closes the innermost open element (self-closing when nothing was written inside).
  virtual void endChild() = 0;
  virtual void addAttributeStringValue(std::string_view name, const pf::String& value) = 0;
  virtual void addAttributeFloatValue(std::string_view name, float value) = 0;
  virtual void addAttributeDoubleValue(std::string_view name, double value) = 0;
  virtual void addAttributeIntValue(std::string_view name, int32_t value) = 0;
  virtual void addAttributeBoolValue(std::string_view name, bool value) = 0;
  // The code as four characters, most significant byte first.
  virtual void addAttributeFourCharCodeValue(std::string_view name, uint32_t code) = 0;
  virtual void standAloneTag(std::string_view tag) = 0;
  virtual void standAloneTagAttributeStringValue(std::string_view tag, std::string_view attribute,
                                                 const pf::String& value) = 0;
  virtual void standAloneTagAttributeFloatValue(std::string_view tag, std::string_view attribute, float value) = 0;
  virtual void standAloneTagAttributeIntValue(std::string_view tag, std::string_view attribute, int32_t value) = 0;
  virtual void pushUnishortBuffer(const char16_t* units, uint32_t length) = 0;
  virtual void pushString(const pf::String& s) = 0;
  // An element holding the bytes as upper-case hexadecimal pairs.
  virtual void encodeHexBytes(const uint8_t* bytes, uint32_t length, std::string_view tag) = 0;
  virtual void encodeString(const pf::String& s, std::string_view tag) = 0;
  // An element with the tag into which the object writes itself; no object gives an empty element.
  virtual void encodeObject(const pf::Object* object, std::string_view tag) = 0;
  virtual void encodeBool(bool value, std::string_view tag) = 0;
  virtual void encodeFloat(float value, std::string_view tag) = 0;
  virtual void encodeInteger(int32_t value, std::string_view tag) = 0;
  // Every member through encodeObject with the one element tag.
  virtual void encodeArray(const pf::Array* array, std::string_view tag, std::string_view elementTag) = 0;
  virtual void encodeDictionary(const pf::Dictionary* dictionary, std::string_view tag,
                                const pf::Dictionary* keyMappings) = 0;
  // Each value as a child element named by the mapping of its key, or by the key itself.
  virtual void encodeDictionary(const pf::Dictionary* dictionary, const pf::Dictionary* keyMappings) = 0;
  // The object's identifier in the pool of the type, adding it when no equal object is pooled yet.
  virtual pf::String getPooledObjectReference(const pf::Object* object, const pf::String& type) = 0;
  virtual void encodePooledObjectReference(const pf::Object* object, const pf::String& type) = 0;
  virtual void encodePooledObjectReferenceWithTag(const pf::Object* object, const pf::String& type,
                                                  std::string_view tag) = 0;
  virtual void encodeBinaryObjectReference(const pf::Data* data, const pf::String& type,
                                           const pf::String& extension) = 0;
  virtual void encodeBinaryObjectReferenceWithTag(const pf::Data* data, const pf::String& type, std::string_view tag,
                                                  const pf::String& extension) = 0;
  virtual pf::String getBinaryObjectReference(const pf::Data* data, const pf::String& type,
                                              const pf::String& extension) = 0;
  // Stores data under a file name in a side folder; writes nothing into the XML.
  virtual void encodeNamedBinary(const pf::Data* data, const pf::String& name, const pf::String& folder) = 0;
  // Whether the texts written through this encoder keep the saved selection's marks as their own tags (a document
  // being saved); elsewhere such characters are plain text.
  virtual bool writesSelectionSentinels() const { return false; }
};
