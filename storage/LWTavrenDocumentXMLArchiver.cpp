/*
 * Encodes a document dictionary into a file wrapper, first handing the archiver the identifier of
 * the text model's style set so that customArchiveAttributes can give it out.
 */
#include "storage/LWTavrenDocumentXMLArchiver.h"

#include "model/styles/LWStyleSet.h"
#include "model/textmodel/LWTextModel.h"

pf::Ref<pf::FileWrapper> LWTavrenDocumentXMLArchiver::archivedFileWrapperWithDocumentDictionary(
    const pf::Dictionary& dictionary) {
  auto archiver = pf::make<LWTavrenDocumentXMLArchiver>();
  if (auto* model = pf::cast<LWTextModel>(dictionary.objectForKey("text-model")))
    if (LWStyleSet* set = model->styleSet()) archiver->setStyleSetID(set->stylesetID());
  archiver->encodeRootObject(&dictionary);
  return archiver->makeFileWrapper(false);
}

pf::Ref<pf::Dictionary> LWTavrenDocumentXMLArchiver::customArchiveAttributes() const {
  // Just a null identifier is left out; an empty one is returned, and the document unarchiver
  // ignores it.
  if (styleSetID_.isNull()) return nullptr;
  auto attributes = pf::make<pf::MutableDictionary>();
  attributes->setObject(pf::box(styleSetID_), "style-set-id");
  return attributes;
}
