#pragma once
// Helpers of the attribute-value tests: round trips through the document archiver and unarchiver, and a small
// concrete font class registered for the tests.

#include <string>

#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "platform/foundation/Collections.h"

namespace values_test {

// The archive of a root dictionary holding value under "value".
inline pf::Ref<pf::FileWrapper> archive(const pf::Object* value) {
  auto root = pf::make<pf::MutableDictionary>();
  if (value) root->setObject(pf::Ref<pf::Object>(const_cast<pf::Object*>(value)), "value");
  return LWXMLArchiver::archivedFileWrapperWithRootObject<LWTavrenXMLArchiver>(root.get());
}

inline std::string mainXML(const pf::FileWrapper& wrapper) {
  pf::Data* data = wrapper.isDirectory() ? wrapper.fileWrapperForKey("main.xml")->regularFileContents()
                                         : wrapper.regularFileContents();
  return std::string(reinterpret_cast<const char*>(data->bytes()), data->length());
}

// What the value writes inside its holder's element ("" for an empty element).
inline std::string valueXML(const pf::Object* value) {
  std::string xml = mainXML(*archive(value));
  size_t from = xml.find("<value"), to = xml.rfind("</value>");
  if (from == std::string::npos) return "(no value element)";
  from = xml.find('>', from);
  if (xml[from - 1] == '/' || to == std::string::npos) return "";
  return xml.substr(from + 1, to - from - 1);
}

// Reads what the archive's root "value" element holds with the builder.
inline pf::Ref<pf::Object> unarchive(pf::Ref<pf::FileWrapper> wrapper, pf::Ref<LWXMLObjectBuilding> builder) {
  auto rootBuilder = LWXMLDictionaryBuilder::builderWithElementBuilders({{"value", std::move(builder)}});
  pf::Ref<pf::Object> root =
      LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper<LWTavrenXMLUnarchiver>(wrapper, rootBuilder, nullptr);
  auto dictionary = pf::cast<pf::Dictionary>(root);
  return dictionary ? pf::Ref<pf::Object>(dictionary->objectForKey("value")) : nullptr;
}

inline pf::Ref<pf::Object> roundTrip(const pf::Object* value, pf::Ref<LWXMLObjectBuilding> builder) {
  return unarchive(archive(value), std::move(builder));
}

// Reads an archive whose root holds <value>inner</value>, after the pooled objects given.
inline pf::Ref<pf::Object> readValueXML(const std::string& inner, pf::Ref<LWXMLObjectBuilding> builder,
                                        const std::string& pools = "") {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><archive writer-version=\"17\" compatibility-version=\"10\">"
      "<pooled-objects>" +
      pools + "</pooled-objects><root><value>" + inner + "</value></root></archive>";
  auto data = pf::Data::withBytes(xml.data(), xml.size());
  return unarchive(pf::FileWrapper::regularFileWithContents(data), std::move(builder));
}

// Reads an archive whose root holds an empty <value> element with the attributes.
inline pf::Ref<pf::Object> readValueAttributes(const std::string& attributes, pf::Ref<LWXMLObjectBuilding> builder) {
  std::string xml = "<archive writer-version='17' compatibility-version='10'><pooled-objects/><root><value " +
                    attributes + "/></root></archive>";
  auto data = pf::Data::withBytes(xml.data(), xml.size());
  return unarchive(pf::FileWrapper::regularFileWithContents(data), std::move(builder));
}

// The concrete font of the tests: no platform font behind it.
class TestFont final : public LWCharacterFont {
 public:
  TestFont(const pf::String& family, const pf::String& face, bool createFMSubstitute)
      : LWCharacterFont(family, face), askedForSubstitute(createFMSubstitute) {}
  bool askedForSubstitute;

  bool isSubstituted() const override { return false; }
  static pf::Ref<LWCharacterFont> characterFontWithDefaultFaceOfFamily(const pf::String& family) {
    return pf::make<TestFont>(family, "Regular", false);
  }
  static pf::Ref<LWCharacterFont> convertCharacterFontToFamily(LWCharacterFont* font, const pf::String& family) {
    return pf::make<TestFont>(family, font->face(), false);
  }
  static pf::Ref<LWCharacterFont> convertCharacterFontToFace(LWCharacterFont* font, const pf::String& face) {
    return pf::make<TestFont>(font->family(), face, false);
  }
};

// Registers TestFont for the life of the object.
struct TestFontRegistration {
  TestFontRegistration() { LWCharacterFont::setConcreteSubclass<TestFont>(); }
  ~TestFontRegistration() { LWCharacterFont::clearConcreteSubclass(); }
};

}  // namespace values_test
