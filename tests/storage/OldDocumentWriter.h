#pragma once
// Writes old binary documents as the older versions stored them, with the project's own sequential archiver: the
// archived dictionary of the document, whose "textModel" is itself the sequential archive of a text model of class
// version 1 (the text, its old page models, an ignored integer and the paragraph direction) and whose "printInfo"
// is the archived print settings.

#include <initializer_list>
#include <string>

#include "foundation/xml/LWXMLPrintInfo.h"
#include "model/oldformat/LWPageModel.h"
#include "model/textmodel/LWTextModel.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/Values.h"

namespace old_document {

class OldTextModel final : public pf::Object {
 public:
  pf::Ref<pf::AttributedString> text;
  pf::Ref<pf::Array> pageModels;
  int32_t direction = 0;  // 0 left to right, 1 right to left
};

inline pf::Ref<pf::Data> archive(const pf::Object& root, const pf::SequentialClassRegistry& classes) {
  std::string reason;
  pf::Ref<pf::Data> data = pf::SequentialArchiver::archivedDataWithRootObject(&root, classes, &reason);
  if (!data) throw pf::Exception("OldDocumentWriter", pf::String::fromUTF8(reason));
  return data;
}

inline pf::Ref<pf::Data> archiveTextModel(const OldTextModel& model) {
  pf::SequentialClassRegistry registry(LWTextModel::sequentialClasses());
  registry.addEncodable(typeid(OldTextModel), pf::sequentialChain("LWTextModel", 1),
                        [](const pf::Object& o, pf::SequentialArchiver& c) {
                          const auto& m = static_cast<const OldTextModel&>(o);
                          c.encodeObject(m.text.get());
                          c.encodeObject(m.pageModels.get());
                          c.encodeInt(0);
                          c.encodeInt(m.direction);
                        });
  return archive(model, registry);
}

// A page of the letter paper with one column of the rectangle.
inline pf::Ref<LWPageModel> page(int32_t index, pf::Rect column, pf::Ref<pf::Dictionary> attributes = nullptr,
                                 bool restart = false, int32_t origin = 0) {
  auto columns = pf::make<pf::MutableArray>();
  columns->addObject(pf::make<LWColumnModel>(column));
  return pf::make<LWPageModel>(pf::Rect(0, 0, 612, 792), pf::Rect(72, 72, 468, 648), index, false, columns.get(),
                               attributes.get(), restart, origin);
}

// The document: the text model and print settings, plus the other old keys given.
inline pf::Ref<pf::Data> archiveDocument(const OldTextModel& model,
                                         std::initializer_list<pf::Dictionary::Entry> more = {}) {
  auto d = pf::make<pf::MutableDictionary>();
  d->setObject(archiveTextModel(model), "textModel");
  auto settings = pf::make<pf::MutableDictionary>();
  settings->setObject(pf::Number::withFloat(72), "NSLeftMargin");
  pf::Ref<LWXMLPrintInfo> print = LWXMLPrintInfo::printInfoWithSettings(settings.get());
  d->setObject(pf::Ref<pf::Object>(print->archivedSettings()), "printInfo");
  for (const auto& [key, value] : more) d->setObject(value, key);
  return archive(*d, LWTextModel::sequentialClasses());
}

}  // namespace old_document
