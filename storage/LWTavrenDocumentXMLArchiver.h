#pragma once
// The archiver of whole documents: the document's XML archiver, whose archive element also names the style set of
// the document ("style-set-id"), and whose texts keep the saved selection's marks as their tags.

#include "model/storage/LWTavrenXMLArchiver.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/String.h"

class LWTavrenDocumentXMLArchiver final : public LWTavrenXMLArchiver {
 public:
  // The package folder of a document dictionary: main.xml with the dictionary as its root and the side folders.
  // The style-set identifier is that of the style set of the dictionary's "text-model". Whatever a value raises
  // while it is written goes to the caller.
  static pf::Ref<pf::FileWrapper> archivedFileWrapperWithDocumentDictionary(const pf::Dictionary& dictionary);

  void setStyleSetID(const pf::String& styleSetID) { styleSetID_ = styleSetID; }
  const pf::String& styleSetID() const { return styleSetID_; }
  // {"style-set-id": the identifier}, or null when none is set.
  pf::Ref<pf::Dictionary> customArchiveAttributes() const override;
  bool writesSelectionSentinels() const override { return true; }

 private:
  pf::String styleSetID_;
};
