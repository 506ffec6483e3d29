#pragma once
// The storage side of a document: what a document holds that its files keep (text model, setup, information, print
// settings, marker names, view, outline, miscellaneous and track-changes settings, file type and path), the document
// dictionary that is the one contract between the document and every file form, and the saving and reading of the
// package and zipped-package forms and of templates. The document controller's document builds on this class and
// answers the selection, view and window questions through its virtual operations.
//
// Saving puts the selection into the main text as marks (LWSelectionSentinels.h), builds the dictionary, archives
// it and takes the marks out again, also when archiving fails; files are written atomically, so a failed or killed
// save leaves the old file. Reading unzips in memory (every entry checked), unarchives the dictionary with its style
// environment, restores the selection from the marks and installs the dictionary.

#include <cstdint>
#include <filesystem>

#include "editing/LWDocumentStyleEnvironment.h"
#include "editing/LWEditableTextModel.h"
#include "foundation/runtime/LWUndoManager.h"
#include "foundation/text/LWTextLocation.h"
#include "foundation/xml/LWXMLPrintInfo.h"
#include "model/document/LWTavrenDocumentSetup.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/values/LWSpreadMode.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "storage/LWTavrenDocumentAlerts.h"

class LWTavrenDocumentStorage : public pf::Object, public LWTextModelController, public LWUndoManagerOwner {
 public:
  // Type identifiers.
  static constexpr const char* kPackageDocumentType = "com.brisko.tavren.package.document";
  static constexpr const char* kZipPackageDocumentType = "com.brisko.tavren.zpackage.document";
  static constexpr const char* kBinaryDocumentType = "com.brisko.tavren.binary.document";
  static constexpr const char* kPackageTemplateType = "com.brisko.tavren.package.template";
  static constexpr const char* kZipPackageTemplateType = "com.brisko.tavren.zpackage.template";
  static constexpr const char* kBinaryTemplateType = "com.brisko.tavren.binary.template";
  static constexpr const char* kErrorDomain = "LWTavrenDocumentErrorDomain";
  static constexpr const char* kParserErrorDomain = "LWXMLParserErrorDomain";

  // The error of the document domain with code's text as its description (0 "Undefined error", 1 "Missing text
  // model dictionary", 2 "RTF Parse error", 3 "Unable to convert MSWord binary format", 4 "Converted file is
  // empty", 5 "iCloud does not appear to be configured.", 6 "Bad zip file", 7 "Unable to open default template";
  // any other code the empty string).
  static pf::Ref<pf::Error> errorWithErrorCode(int32_t code, const pf::String& reason = pf::String());
  static pf::String tavrenDocumentErrorCodeStringForCode(int32_t code);
  // The user defaults "LWSaveDocumentsAsPackages" (NO by default) and "LWChangedStylesMatchingMethodPrefKey" (0).
  static bool saveDocumentsAsPackages();
  static int32_t changedStylesMatchingMethod();
  static pf::String trackChangesModeToString(int32_t mode);
  static int32_t trackChangesModeFromString(const pf::String& string);

  // A document over the model (null: an empty text with the editing delegate's defaults).
  explicit LWTavrenDocumentStorage(pf::Ref<LWEditableTextModel> textModel);
  ~LWTavrenDocumentStorage() override;

  // --- What the files keep.
  LWEditableTextModel* textModel() const { return textModel_.get(); }
  LWUndoManager* lwUndoManager() const { return undoManager_.get(); }
  LWTavrenDocumentSetup* documentSetup() const { return documentSetup_.get(); }
  void setDocumentSetup(pf::Ref<LWTavrenDocumentSetup> setup) { documentSetup_ = std::move(setup); }
  LWTavrenDocumentInfo* documentInfo() const { return documentInfo_.get(); }
  void setDocumentInfo(pf::Ref<LWTavrenDocumentInfo> info) { documentInfo_ = std::move(info); }
  LWXMLPrintInfo* printInfo() const { return printInfo_.get(); }
  void setPrintInfo(pf::Ref<LWXMLPrintInfo> info) { printInfo_ = std::move(info); }
  pf::Array* markerNames() const { return markerNames_.get(); }
  void setMarkerNames(pf::Ref<pf::Array> names) { markerNames_ = std::move(names); }

  pf::String bib_formatName;
  bool bib_liveBibliographyOn = false;
  bool bib_shouldGenerteBibliography = true;
  // Outline pane: written only when the document has shown it (hasOutlineView).
  bool hasOutlineView = false;
  pf::Ref<pf::Dictionary> tempOutlineStateCacheXML;
  bool tempAuxViewOpen = false;
  int32_t tempAuxViewWidth = 0;
  // View.
  uint32_t normalWindowViewOptions = 7;
  uint32_t fullscreenWindowViewOptions = 0;
  bool wantsFullScreen = false;
  uint32_t tempDocumentViewOptions = 0xFF000000;
  bool tempViewModeIsCompact = false;
  // A percentage, or exactly 1 (fit width) or 2 (fit page).
  float nominalZoomPercent = 100;
  LWSpreadMode* spreadMode = nullptr;
  bool temp_trackChangesStripVisible = false;
  // The window's saved frame; written only when the document has a window (hasWindow).
  bool hasWindow = false;
  pf::String initialWindowFrame;
  // Miscellaneous.
  bool autotitleSheetRTL = false;
  uint32_t documentPrintOptions = 0;
  bool rtfExportMarkings = false;
  bool docExportMarkings = false;
  bool opmlExportContent = false;
  // Track changes: mode 0 off, 1 on, 2 paused; display mode -1 when none is set; highlighting 0 none, 1 the
  // annotations pane, 2 revision marks.
  int32_t trackChangesMode = 0;
  pf::Ref<pf::MutableArray> changeAuthors;
  int32_t trackChangesDisplayMode = -1;
  int32_t trackChangesHilightingMode = 0;
  int64_t spellDocumentTag = 0;
  // The selection read from a file, for the document to show.
  pf::Ref<LWDocumentPart> temp_selectionDocumentPart;
  LWTextLocationRange temp_selectionRange{};
  bool triggerShowingSelection = false;
  bool wasLoadedFromDictionary = false;

  // --- File state.
  const pf::String& fileType() const { return fileType_; }
  void setFileType(const pf::String& type) { fileType_ = type; }
  // The file the document is saved to; empty when untitled.
  const std::filesystem::path& fileURL() const { return fileURL_; }
  void setFileURL(const std::filesystem::path& path) { fileURL_ = path; }
  const pf::String& originalFilePath() const { return originalFilePath_; }
  void setOriginalFilePath(const pf::String& path) { originalFilePath_ = path; }
  bool openedFromTemplate() const { return openedFromTemplate_; }
  void setAlertPresenter(LWTavrenDocumentAlertPresenter* presenter) { alertPresenter_ = presenter; }

  // --- What the editors and views answer (stand-ins until they exist).
  // The current editor's part and range; the main column and a caret at 0 until set.
  virtual pf::Ref<LWDocumentPart> getCurrentEditorDocumentPart(LWTextLocationRange* range) const;
  void setCurrentSelection(pf::Ref<LWDocumentPart> part, LWTextLocationRange range);
  // The document view's options (the temporary value without a view).
  virtual uint32_t documentViewOptions() const { return tempDocumentViewOptions; }
  virtual bool compactViewMode() const { return tempViewModeIsCompact; }
  // The ignored words of the document's spell document; null when there are none or the checker fails.
  virtual pf::Ref<pf::Array> getIgnoredWordsList() const;

  // --- The document dictionary.
  pf::Ref<pf::MutableDictionary> documentDictionary(const pf::Dictionary* supplement, bool clearTemplateInfo) const;
  bool loadDocumentDictionary(const pf::Dictionary& dictionary, pf::Ref<LWDocumentStyleEnvironment> environment,
                              pf::Ref<pf::Error>* error);

  // --- Saving.
  // The type every save writes: the package type when packages are wanted, else the zipped package type.
  static pf::String writableType();
  // The package (forceSaveAsPackage, or packages wanted) or its zip; null for a type other than the two document
  // types, or (with an error) when archiving fails. The selection marks never stay in the live text.
  pf::Ref<pf::FileWrapper> fileWrapperOfType(const pf::String& type, const pf::Dictionary* supplement,
                                             bool forceSaveAsPackage, pf::Ref<pf::Error>* error);
  // Writes the document at path, atomically: the old file stays until the new one is complete.
  bool writeToPath(const std::filesystem::path& path, const pf::String& type, pf::Ref<pf::Error>* error);

  // --- Reading.
  bool readFromPath(const std::filesystem::path& path, const pf::String& type, pf::Ref<pf::Error>* error);
  bool readFromFileWrapper(const pf::FileWrapper& wrapper, const pf::String& type, pf::Ref<pf::Error>* error);
  bool readFromTavrenPackageFileWrapper(pf::Ref<pf::FileWrapper> package, pf::Ref<pf::Error>* error);
  // --- Old binary documents (read, never written).
  // The current document dictionary of an old binary document (the sequential archive of a dictionary), with a
  // text model from before format 1.9 already converted to page ranges (the layout library must be started).
  // Raises pf::Exception when the data cannot be read as an old document.
  static pf::Ref<pf::MutableDictionary> documentDictionaryWithOldData(const pf::Data& data);
  // Reads an old binary document or template: its dictionary is archived into a package in memory and read back
  // as a package is.
  bool loadTavrenDocumentDataRepresentation(const pf::Data& data, pf::Ref<pf::Error>* error);
  // Writes the old file's document as a package beside it (its name with the extension "tavren"; zipped unless
  // packages are wanted), gives it the old file's modification date and moves the old file to the trash. Answers
  // the new path, or the empty path after the "Can't convert file" alert, with the user-cancelled error. The old
  // file is never written over.
  std::filesystem::path convertOldFileToPackage(const std::filesystem::path& oldPath, pf::Ref<pf::Error>* error);

  pf::Ref<pf::Dictionary> documentDictionaryFromPackageFileWrapper(pf::Ref<pf::FileWrapper> package,
                                                                   pf::Ref<LWDocumentStyleEnvironment>* environment,
                                                                   int32_t* formatVersionDelta,
                                                                   pf::Ref<pf::Error>* error);

  // --- Templates.
  // Writes the document as a template package at path (folders made as needed) with the sheet's dictionary (its
  // "document-info") as supplement; then removes the template the document was opened from when asked, unless
  // that is the path just written. Failures go to the presenter's alert and answer false.
  bool saveAsTemplate(const std::filesystem::path& path, const pf::Dictionary* templateInfoDictionary,
                      bool deleteOriginalTemplate, pf::Ref<pf::Error>* error);

  // LWUndoManagerOwner
  void snapshotEditingState(pf::UndoManager*) override {}

  // LWTextModelController
  void noteStreamContainerChanged() override {}
  void numberingSchemeChanged() override {}
  void textNeedsReflow() override { ++reflowRequests_; }
  void styleSetChanged() override {}
  uint32_t reflowRequests() const { return reflowRequests_; }

 private:
  void adoptTextModel(pf::Ref<LWEditableTextModel> model);

  pf::Ref<LWUndoManager> undoManager_;
  pf::Ref<LWEditableTextModel> textModel_;
  pf::Ref<LWTavrenDocumentSetup> documentSetup_;
  pf::Ref<LWTavrenDocumentInfo> documentInfo_;
  pf::Ref<LWXMLPrintInfo> printInfo_;
  pf::Ref<pf::Array> markerNames_;
  pf::Ref<LWDocumentPart> selectionPart_;
  LWTextLocationRange selectionRange_{};
  pf::String fileType_;
  std::filesystem::path fileURL_;
  pf::String originalFilePath_;
  bool openedFromTemplate_ = false;
  LWTavrenDocumentAlertPresenter* alertPresenter_ = nullptr;
  uint32_t reflowRequests_ = 0;
};
