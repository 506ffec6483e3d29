#pragma once
// The application's document maker: documents read through the document object (LWTavrenDocument) and shown in
// their document windows, with the shared main menu on every window. A window closed by the user closes its
// document, once the person has been asked about its unsaved changes (Save, Don't Save, Cancel); a document closed so
// gives up its backup. The storage's alerts ("Old format", "Forward Compatibility", "Can't convert file") are shown
// as message boxes.

#include "app/LWAppDocument.h"
#include "storage/LWTavrenDocumentAlerts.h"

class LWTavrenDocumentMaker final : public LWDocumentMaker, public LWTavrenDocumentAlertPresenter {
 public:
  pf::Ref<LWAppDocument> makeDocumentWithContentsOfFile(const std::filesystem::path& path, const pf::String& typeName,
                                                        pf::Ref<pf::Error>* error) override;
  pf::Ref<LWAppDocument> makeRecoveredDocument(const std::filesystem::path& backup, const pf::String& name,
                                               pf::Ref<pf::Error>* error) override;

  OldFormatChoice runOldFormatAlert() override;
  void runForwardCompatibilityAlert() override;
  void runSaveTemplateFailedAlert(const pf::String& informativeText) override;
  void runCantConvertFileAlert(const pf::String& message) override;
};
