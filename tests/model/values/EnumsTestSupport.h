#pragma once
// Archive round trips through the document archiver and unarchiver, for the value tests: the value is written as
// the one element of the archive's root, as an owner writes it into an element of its own.

#include <string>

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "platform/foundation/Collections.h"

namespace enumstest {

// A root that writes one value into an element named tag.
class ValueHolder final : public pf::Object, public LWXMLCoding {
 public:
  ValueHolder(const pf::Object* value, std::string tag)
      : value_(const_cast<pf::Object*>(value)), tag_(std::move(tag)) {}
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override { coder.encodeObject(value_.get(), tag_); }

 private:
  pf::Ref<pf::Object> value_;
  std::string tag_;
};

// The main.xml text of an archive holding value in an element named tag.
inline std::string archiveXML(const pf::Object* value, const std::string& tag = "value") {
  pf::Ref<LWTavrenXMLArchiver> archiver = pf::make<LWTavrenXMLArchiver>();
  pf::Ref<ValueHolder> holder = pf::make<ValueHolder>(value, tag);
  archiver->encodeRootObject(holder.get());
  archiver->makeMainBuffer();
  pf::Ref<pf::Data> data = archiver->detachMainBuffer();
  return std::string(reinterpret_cast<const char*>(data->bytes()), data->length());
}

// The root object of a main.xml text read with rootBuilder.
inline pf::Ref<pf::Object> unarchiveRoot(const std::string& xml, pf::Ref<LWXMLObjectBuilding> rootBuilder,
                                         int32_t* error = nullptr) {
  pf::Ref<pf::FileWrapper> wrapper =
      pf::FileWrapper::regularFileWithContents(pf::Data::withBytes(xml.data(), xml.size()));
  return LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper<LWTavrenXMLUnarchiver>(wrapper, std::move(rootBuilder),
                                                                                      nullptr, nullptr, error);
}

// The value read back with builder from the element named tag of a main.xml text.
inline pf::Ref<pf::Object> unarchiveXML(const std::string& xml, pf::Ref<LWXMLObjectBuilding> builder,
                                        int32_t* error = nullptr, const std::string& tag = "value") {
  LWXMLBuilderTable builders;
  builders.emplace(pf::String::fromUTF8(tag), std::move(builder));
  pf::Ref<pf::Object> root = unarchiveRoot(xml, LWXMLDictionaryBuilder::builderWithElementBuilders(builders), error);
  pf::Dictionary* dictionary = dynamic_cast<pf::Dictionary*>(root.get());
  return dictionary ? pf::Ref<pf::Object>(dictionary->objectForKey(pf::String::fromUTF8(tag))) : nullptr;
}

inline pf::Ref<pf::Object> roundTrip(const pf::Object* value, pf::Ref<LWXMLObjectBuilding> builder) {
  return unarchiveXML(archiveXML(value), std::move(builder));
}

}  // namespace enumstest
