#pragma once
// The application's document maker: documents read through the document object and shown in their document
// windows, with the shared main menu on every window. A window closed by the user closes its document.

#include "app/LWAppDocument.h"

class LWTavrenDocumentMaker final : public LWDocumentMaker {
 public:
  pf::Ref<LWAppDocument> makeDocumentWithContentsOfFile(const std::filesystem::path& path, const pf::String& typeName,
                                                        pf::Ref<pf::Error>* error) override;
};
