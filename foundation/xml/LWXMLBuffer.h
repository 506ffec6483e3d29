#pragma once
// The byte-level XML writer under every XML output of the system: appends UTF-8 to one growable block, keeps track
// of an open start tag so that attributes can still be added to it, escapes character data and attribute values and
// formats numbers. It writes no indentation; the only line break is the one after the XML declaration.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

class LWXMLBuffer : public pf::Object {
 public:
  explicit LWXMLBuffer(const char* namespacePrefix = nullptr);
  ~LWXMLBuffer() override;

  // Text written before every element and attribute name; null clears it.
  void setNamespacePrefix(const char* prefix);

  // Makes room for that many more bytes. The block grows geometrically.
  void ensureBufferForAddedSize(uint32_t added);
  // The content followed by a NUL that is not counted.
  const char* asCString();
  // Completes an open start tag, then copies the other buffer's content.
  void appendXMLBuffer(const LWXMLBuffer& other);
  // Writes the content to the file atomically (a temporary file renamed over the old one).
  bool writeToFile(const std::filesystem::path& path) const;
  // A data object that takes over the block; the buffer is left empty.
  pf::Ref<pf::Data> detacheData();
  pf::Ref<pf::Data> makeDataYesCopy() const;

  uint32_t logicalSize() const { return logicalSize_; }
  std::string_view bytes() const {
    return std::string_view(reinterpret_cast<const char*>(buffer_.data()), logicalSize_);
  }
  bool insideOpenTag() const { return insideOpenTag_; }

  // Markup. Names are UTF-8.
  void addXMLDeclaration();
  void openElement(std::string_view name);
  void addStringAttribute(std::string_view name, std::string_view utf8Value);
  void addIntegerAttribute(std::string_view name, int32_t value);
  void addFloatAttribute(std::string_view name, float value);
  void addDoubleAttribute(std::string_view name, double value);
  void closeElement(std::string_view name);

  // Character data; each completes an open start tag first.
  void pushUnishortBuffer(const char16_t* units, uint32_t length);
  void pushString(const pf::String& s, pf::Range range);
  void pushString(const pf::String& s);
  void pushInt(int32_t value);
  void pushFloat(float value);
  void pushHexByte(uint8_t byte);

  // Appends bytes unescaped, without completing an open start tag.
  void pushCString(std::string_view bytes);
  // Completes an open start tag with ">".
  void ensureDocumentText();

  // Number formats of the XML vocabulary, in the C locale whatever the user's locale: "%d" and "%0.17g".
  std::string_view intToString(int32_t value);
  std::string_view floatToString(float value);
  std::string_view doubleToString(double value);

 private:
  void pushAttributeStringValue(std::string_view utf8Value);
  void pushHexEndcodedUnishortEntity(uint16_t value);
  void requireOpenTag(const char* what, std::string_view name);
  void appendByte(uint8_t b) {
    if (logicalSize_ == physicalSize_) ensureBufferForAddedSize(1);
    buffer_[logicalSize_++] = b;
  }
  void appendRaw(const void* bytes, uint32_t length);

  std::vector<uint8_t> buffer_;  // sized to physicalSize_; bytes past logicalSize_ are scratch
  uint32_t logicalSize_ = 0;
  uint32_t physicalSize_ = 0;
  bool insideOpenTag_ = false;
  std::vector<char> conversionBuffer_;
  int32_t conversionBufferSize_ = 20;
  std::string namespacePrefix_;
  int32_t namespacePrefixLength_ = 0;
};
