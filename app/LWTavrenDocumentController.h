#pragma once
// The application's one document controller: it opens documents (and brings an open one to the front instead of
// opening it twice), makes untitled documents from the default template, keeps the recent-documents list and the
// documents to reopen at the next launch, and owns the new-document defaults. A document that cannot be opened is
// reported in an alert naming the file and the reason, and nothing is opened.
//
// Documents are made through an LWDocumentMaker the application installs.

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/LWAppDocument.h"
#include "app/LWOfficeConversion.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

class LWTavrenDocumentController : public pf::Object {
 public:
  // User defaults.
  static constexpr const char* NewDocumentBehaviorKey = "LWTavrenDocumentControllerNewDocumentBehavior";
  static constexpr const char* DefaultTemplateIDKey = "LWTavrenDocumentControllerDefaultTemplateID";
  static constexpr const char* DefaultImportTemplateIDKey = "LWTavrenDocumentControllerDefaultImportTemplateID";
  static constexpr const char* RecentDocumentsKey = "LWTavrenRecentDocuments";
  static constexpr const char* ReopenDocumentsKey = "LWTavrenReopenDocuments";
  static constexpr const char* FactoryDefaultTemplateID = "factory:default/default";
  // Notifications (no object).
  static constexpr const char* DidChangeNewDocumentBehaviorNotification =
      "LWTavrenDocumentControllerDidChangeNewDocumentBehavior";
  static constexpr const char* DidChangeDefaultTemplateNotification =
      "LWTavrenDocumentControllerDidChangeDefaultTemplate";
  static constexpr const char* DidChangeDefaultImportTemplateNotification =
      "LWTavrenDocumentControllerDidChangeDefaultImportTemplate";
  static constexpr const char* RecentDocumentsChangedNotification = "LWTavrenDocumentControllerRecentDocumentsChanged";
  static constexpr const char* DidOpenDocumentNotification = "LWTavrenDocumentControllerDidOpenDocument";
  // The document errors.
  static constexpr const char* DocumentErrorDomain = "LWTavrenDocumentErrorDomain";
  static constexpr int UnableToOpenDefaultTemplateError = 7;
  // The platform's user-cancelled error: no alert is shown for it.
  static constexpr const char* CocoaErrorDomain = "NSCocoaErrorDomain";
  static constexpr int UserCancelledError = 3072;
  // How many recent documents are kept.
  static constexpr uint32_t MaximumRecentDocuments = 10;

  // Document types.
  static constexpr const char* PackageDocumentType = "com.brisko.tavren.package.document";
  static constexpr const char* ZippedPackageDocumentType = "com.brisko.tavren.zpackage.document";
  static constexpr const char* BinaryDocumentType = "com.brisko.tavren.binary.document";
  static constexpr const char* PackageTemplateType = "com.brisko.tavren.package.template";
  static constexpr const char* ZippedPackageTemplateType = "com.brisko.tavren.zpackage.template";
  static constexpr const char* BinaryTemplateType = "com.brisko.tavren.binary.template";

  // The shared controller, made on first use (registering its defaults).
  static LWTavrenDocumentController* sharedDocumentController();
  static void registerDefaults();

  static int64_t newDocumentBehavior();
  static void setNewDocumentBehavior(int64_t behavior);
  static pf::String defaultTemplateID();
  static void setDefaultTemplateID(const pf::String& identifier);
  static pf::String defaultImportTemplateID();
  static void setDefaultImportTemplateID(const pf::String& identifier);
  // Paths of existing templates (the factory default when the chosen one is gone).
  static std::filesystem::path defaultTemplatePath();
  static std::filesystem::path defaultImportTemplatePath();
  // The path of a template identifier ("factory:folder/name", "user:folder/name", "recent:/path"), or empty when
  // the identifier is malformed or would leave its folder.
  static std::filesystem::path templatePathForTemplateID(const pf::String& identifier);
  // The document type of a file, by its extension and form.
  static pf::String typeForContentsOfFile(const std::filesystem::path& path);

  LWTavrenDocumentController();
  ~LWTavrenDocumentController() override;

  void setDocumentMaker(LWDocumentMaker* maker) { maker_ = maker; }
  LWDocumentMaker* documentMaker() const { return maker_; }
  // Shows the template chooser; while none is installed, a new document comes from the default template.
  void setTemplateChooser(std::function<void()> chooser) { chooser_ = std::move(chooser); }
  // Shows an alert (title, text); the default one is a modal message box.
  void setAlertPresenter(std::function<void(const QString&, const QString&)> presenter) {
    alertPresenter_ = std::move(presenter);
  }

  // New: with behaviour 0 and a chooser, the chooser (and the user-cancelled error); else a document made from
  // the default template, shown when display is true.
  pf::Ref<LWAppDocument> openUntitledDocumentAndDisplay(bool display, pf::Ref<pf::Error>* error = nullptr);
  pf::Ref<LWAppDocument> makeUntitledDocumentOfType(const pf::String& type, pf::Ref<pf::Error>* error = nullptr);
  // Opens the file (or brings its open document to the front); on failure error is set and nothing opens.
  pf::Ref<LWAppDocument> openDocumentWithContentsOfFile(const std::filesystem::path& path, bool display,
                                                        pf::Ref<pf::Error>* error = nullptr);
  // Opens the file; on failure shows the alert naming the file and the reason.
  pf::Ref<LWAppDocument> openDocumentPresentingErrors(const std::filesystem::path& path);
  // RTF files asked for while the font-matching panel of another is up wait here (opening one answers null
  // without an error) and open, with their alerts, when openHeldBackDocuments runs after the panel is answered.
  const std::vector<std::filesystem::path>& heldBackDocuments() const { return heldBack_; }
  void openHeldBackDocuments();
  // A Word, HTML or ODT file is converted by the office suite in the background (LWOfficeConversion): this answers
  // null without an error at once, and the new document opens in its window (or the failure's alert shows) when
  // the conversion ends.
  pf::Ref<LWAppDocument> makeDocumentWithContentsOfFile(const std::filesystem::path& path, const pf::String& type,
                                                        pf::Ref<pf::Error>* error);
  // The conversions under way, oldest first.
  const std::vector<std::unique_ptr<LWOfficeConversion>>& conversions() const { return conversions_; }
  // How long the office suite may take to convert one file.
  void setConversionTimeLimit(int32_t seconds) { conversionTimeLimit_ = seconds; }

  void addDocument(LWAppDocument* document);
  void removeDocument(LWAppDocument* document);
  void noteNewRecentDocument(LWAppDocument* document);
  // Paths, newest first; files that vanished are left out.
  std::vector<std::filesystem::path> recentDocumentPaths() const;
  void clearRecentDocuments();

  const std::vector<pf::Ref<LWAppDocument>>& documents() const { return documents_; }
  LWAppDocument* documentForFile(const std::filesystem::path& path) const;
  // The document whose window is active, else the newest one.
  LWAppDocument* currentDocument() const;

  // Stores the open documents' files for the next launch, and opens those stored (those that still exist).
  void storeDocumentsToReopen();
  size_t reopenDocumentsAtLaunch();

  // Before the application quits: asks about the unsaved changes of every open document, the front one first
  // (LWAppDocument::shouldCloseDocument). True when each may close: their windows are then closed (the documents
  // stay listed, for the documents to reopen); false as soon as the person cancels for one, which keeps every
  // document open (those answered before are saved or given up as asked).
  bool closeAllDocumentsForQuitting();

  // At launch, the documents that were not closed cleanly (the application was killed or crashed: their backups no
  // running process holds) are offered: opened as untitled copies of their names, their backups discarded, or kept
  // for a later launch. Answers how many opened.
  enum class RecoveryChoice { Open, Discard, Later };
  // Asks the person (the names of the documents, newest first); the default is a message box.
  void setRecoveryChooser(std::function<RecoveryChoice(const QStringList&)> chooser) {
    recoveryChooser_ = std::move(chooser);
  }
  size_t recoverDocumentsAtLaunch();

  // Shows the alert for an error of the operation (an error that carries only a reason gets the operation in
  // front of it); the user-cancelled error shows nothing.
  void presentError(const pf::Error* error, const QString& operation = QString());

 private:
  LWDocumentMaker* maker_ = nullptr;
  std::function<void()> chooser_;
  std::function<void(const QString&, const QString&)> alertPresenter_;
  std::function<RecoveryChoice(const QStringList&)> recoveryChooser_;
  std::vector<pf::Ref<LWAppDocument>> documents_;
  std::vector<std::filesystem::path> heldBack_;
  std::vector<std::unique_ptr<LWOfficeConversion>> conversions_;
  int32_t conversionTimeLimit_ = 120;
  void startConversion(const std::filesystem::path& path, pf::Ref<pf::Error>* error);
  void conversionEnded(LWOfficeConversion* conversion, int outcome, const std::filesystem::path& rtf,
                       const std::string& message);
};
