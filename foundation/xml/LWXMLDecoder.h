#pragma once
// What a coding class reads itself from: the objects its child elements made (keyed by child tag), its own
// character data, and the reader's pools.

#include <cstdint>

#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWXMLDecoder {
 public:
  virtual ~LWXMLDecoder() = default;
  virtual bool containsValueForKey(const pf::String& key) const = 0;
  virtual pf::Object* decodeObjectForKey(const pf::String& key) const = 0;
  virtual pf::Object* decodeObjectForKey(const pf::String& key, pf::Object* defaultObject) const = 0;
  // The same for a key given as UTF-8 text (the usual literal), which a decoder may look up without making a string.
  virtual pf::Object* decodeObjectForKey(const char* key) const { return decodeObjectForKey(pf::String(key)); }
  virtual bool decodeBoolForKey(const pf::String& key) const = 0;
  virtual int32_t decodeIntegerForKey(const pf::String& key) const = 0;
  virtual float decodeFloatForKey(const pf::String& key) const = 0;
  // The element's own character data, or the null string when it had none.
  virtual pf::String contentsString() const = 0;
  virtual pf::Ref<pf::Object> contentsAttributedString() const = 0;
  virtual pf::Ref<pf::Object> decodePooledObjectForReference(const pf::String& identifier) const = 0;
  virtual pf::Ref<pf::Object> decodeBinaryObjectForReference(const pf::String& identifier) const = 0;
  virtual int32_t archiveFormatVersion() const = 0;
};
