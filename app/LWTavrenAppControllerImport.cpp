// The File menu's imports: plain text and RTF through their import panels (the file and its encoding), Word and
// OPML through an open panel; each file becomes a new untitled document in a window of its own. And the panels
// that follow the front document: statistics and spelling.
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include "ui/palettes/LWAutotitlePalette.h"
#include "ui/palettes/LWBibliographyPalette.h"
#include "ui/palettes/LWTPaletteSystem.h"
#include "app/LWAppDocument.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenDocumentController.h"
#include "document/LWDocumentBibliography.h"
#include "document/LWTavrenDocument.h"
#include "features/bibliography/LWBibliographyLink.h"
#include "interchange/LWDocumentImport.h"
#include "platform/ui/LWQtStrings.h"
#include "views/LWCrossReferencePalette.h"
#include "views/LWDocumentPanels.h"
#include "views/LWTavrenDocumentWindowController.h"

namespace {

// The temporary encodings hold for one import: they are always reset after it.
struct TemporaryEncoding {
  // The setter is kept so that the destructor resets the same encoding the constructor set; plain
  // text and RTF each have their own.
  void (*set)(int32_t);
  TemporaryEncoding(void (*setter)(int32_t), int32_t encoding) : set(setter) { set(encoding); }
  // Runs on each way out of the scope, a failed import included. The reset value is fixed, not the
  // one found at construction, so two of these for the same setter must not be nested.
  ~TemporaryEncoding() { set(65535); }
};

// The direction of the one import under way.
struct TemporaryDirection {
  // The callers pass 1 for right to left and 0 otherwise; -1, which neither of them passes, is
  // what the destructor puts back.
  explicit TemporaryDirection(int32_t direction) { LWTavrenDocument::setTempPlainTextDirection(direction); }
  ~TemporaryDirection() { LWTavrenDocument::setTempPlainTextDirection(-1); }
};

// Runs a modal dialog over the active window and returns the first chosen path. An empty string
// means cancelled, and both callers then stop. With an empty filter the dialog's own is left in
// place.
QString chooseFile(const QString& title, const QString& filter) {
  QFileDialog dialog(QApplication::activeWindow(), title);
  dialog.setObjectName("LWImportPanel");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (!filter.isEmpty()) dialog.setNameFilter(filter);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().front();
}

}  // namespace

// Made on first use and owned by the controller. The import command and importWithOptions share
// this one panel, and callers must not delete the pointer.
LWPlainTextImportPanel* LWTavrenAppController::plainTextImportPanel() {
  if (!plainTextImportPanel_) plainTextImportPanel_ = std::make_unique<LWPlainTextImportPanel>();
  return plainTextImportPanel_.get();
}

LWRTFImportPanel* LWTavrenAppController::rtfImportPanel() {
  if (!rtfImportPanel_) rtfImportPanel_ = std::make_unique<LWRTFImportPanel>();
  return rtfImportPanel_.get();
}

// The caller names the type, so the file's ending is not looked at here. Callers that set a
// temporary encoding or direction must keep it alive across this call, since the file is read
// inside it.
pf::Ref<LWAppDocument> LWTavrenAppController::importFile(const QString& path, const char* type, const char* operation) {
  auto* controller = LWTavrenDocumentController::sharedDocumentController();
  pf::Ref<pf::Error> error;
  pf::Ref<LWAppDocument> document =
      controller->makeDocumentWithContentsOfFile(path.toStdString(), pf::String(type), &error);
  if (!document) {
    // A failure that brings no error object shows no message; the null result is then the only
    // sign of it.
    if (error) controller->presentError(error.get(), localized(operation));
    return nullptr;
  }
  // Added to the document controller before its windows show, so that code following the front
  // document can already find it when the window becomes active.
  controller->addDocument(document.get());
  document->showWindows();
  return document;
}

// The result says whether the file was dealt with, not whether it opened: a failed import also
// gives true, because its error has been presented and the caller must not go on to open the file
// as a document.
bool LWTavrenAppController::importWithOptions(const QString& path) {
  const LWImportKind kind = LWImportKindOfFile(path.toStdString());
  if (kind == LWImportKind::PlainText) {
    LWPlainTextImportPanel* panel = plainTextImportPanel();
    if (!panel->runForFile(QApplication::activeWindow(), path)) return true;
    // Both guards are made only after the panel was accepted and live until the return, so they
    // cover the whole of importFile.
    TemporaryEncoding encoding(&LWTavrenDocument::setTempPlainTextEncoding, panel->encoding());
    TemporaryDirection direction(panel->rightToLeft() ? 1 : 0);
    importFile(path, LWTavrenDocument::kPlainTextImportType, "Could not import plain text file.");
    return true;
  }
  if (kind == LWImportKind::RTF) {
    LWRTFImportPanel* panel = rtfImportPanel();
    if (!panel->runForFile(QApplication::activeWindow(), path)) return true;
    TemporaryEncoding encoding(&LWTavrenDocument::setTempRTFEncoding, panel->encoding());
    importFile(path, LWTavrenDocument::kRTFImportType, "Could not import RTF file.");
    return true;
  }
  return false;
}

void LWTavrenAppController::noteFrontDocument() {
  LWAppDocument* front = LWTavrenDocumentController::sharedDocumentController()->currentDocument();
  // Two pointers are kept apart from here on. The spelling panel and the bibliography link take
  // the real front controller even during a style editing session; the others take the one that is
  // null while the palettes are blocked.
  auto* controller = front ? LWTavrenDocumentWindowController::controllerOfWindow(front->window()) : nullptr;
  // The palettes blocked during style editing sessions.
  LWTavrenDocumentWindowController* shown = documentPalettesBlocked_ ? nullptr : controller;
  if (statisticsShown_) {
    LWStatisticsPanel::sharedPanel()->setFrontController(shown);
    LWStatisticsPanel::sharedPanel()->scheduleRefresh();
  }
  if (spellingShown_) LWSpellingPanel::sharedPanel()->setFrontController(controller);
  LWAutotitlePalette::sharedPalette().setFrontController(shown);
  // Asked for as existing, so a change of front document does not make a palette nobody has
  // opened.
  if (LWBibliographyPalette* bibliography = LWBibliographyPalette::existingPalette())
    bibliography->setFrontController(shown);
  // Citations the reference manager sends go to the front document.
  LWBibliographyLink::shared()->setFrontClient(controller ? &controller->document()->bibliography() : nullptr);
  // The cross-reference palette acts on the front document.
  if (LWCrossReferencePalette* references = LWCrossReferencePalette::existingPalette())
    references->setFrontController(shown);
}

// A flag and not a count: one call with false lifts any number of calls with true. It is set
// before the three calls below because each of them reads it.
void LWTavrenAppController::setDocumentPalettesBlocked(bool blocked) {
  if (blocked == documentPalettesBlocked_) return;
  documentPalettesBlocked_ = blocked;
  noteFrontDocument();
  rebuildNumberMenu();
  rebuildNoteMenu();
}

void LWTavrenAppController::installImportCommands() {
  setHandler("showStatisticsPanel:", [this](QAction*) {
    // Set before noteFrontDocument, which passes over the panel while the flag is false; the panel
    // thus has its document before it is revealed.
    statisticsShown_ = true;
    noteFrontDocument();
    // The statistics palette, shown in its heap.
    LWTPaletteSystem::shared().reveal("statistics");
  });
  setHandler("showGuessPanel:", [this](QAction*) {
    spellingShown_ = true;
    LWSpellingPanel* panel = LWSpellingPanel::sharedPanel();
    panel->show();
    panel->raise();
    noteFrontDocument();
  });
  // Unlike importWithOptions, this panel asks for the file as well, so the path comes from it.
  setHandler("importPlainText:", [this](QAction*) {
    LWPlainTextImportPanel* panel = plainTextImportPanel();
    if (!panel->run(QApplication::activeWindow())) return;
    TemporaryEncoding encoding(&LWTavrenDocument::setTempPlainTextEncoding, panel->encoding());
    TemporaryDirection direction(panel->rightToLeft() ? 1 : 0);
    importFile(panel->filename(), LWTavrenDocument::kPlainTextImportType, "Could not import plain text file.");
  });
  setHandler("importRTF:", [this](QAction*) {
    LWRTFImportPanel* panel = rtfImportPanel();
    if (!panel->run(QApplication::activeWindow())) return;
    TemporaryEncoding encoding(&LWTavrenDocument::setTempRTFEncoding, panel->encoding());
    importFile(panel->filename(), LWTavrenDocument::kRTFImportType, "Could not import RTF file.");
  });
  setHandler("importDOC:", [this](QAction*) {
    // Any file may be a Word document; a docx (in any letter case) is read as the newer form.
    const QString path = chooseFile(localized("Import Word Format"), QString());
    if (path.isEmpty()) return;
    // The suffix is what follows the last dot: Report.v2.DOCX gives DOCX, then docx, and takes the
    // XML type, while letter.doc or a name without a dot takes the other.
    const bool docx = QFileInfo(path).suffix().toLower() == "docx";
    importFile(path, docx ? LWTavrenDocument::kWordXMLImportType : LWTavrenDocument::kWordImportType,
               "Could not import DOC file.");
  });
  setHandler("importOPML:", [this](QAction*) {
    const QString path = chooseFile(localized("Import OPML"), localized("OPML outlines (*.opml)"));
    if (path.isEmpty()) return;
    importFile(path, LWTavrenDocument::kOPMLImportType, "Could not import OPML file.");
  });
}
