#pragma once
// The one object that knows every template: the factory templates shipped in the resource folder
// "factory_templates" (described by its "info.xml") and the user's templates in the category folders of the
// application-support folder "Templates". Templates are named by identifiers:
//   "factory:<folder id>/<template id>"  a factory template, as "info.xml" names it;
//   "user:<category>/<file>"            a user template, its path relative to "Templates" (deeper when the file
//                                       lies deeper in the category folder);
//   "recent:<absolute path>"            a recently opened document shown in the template chooser (never a template).
// The manager turns an identifier into a path, a name, a description and a preview picture, lists the templates in
// folders for the template windows and the Open Template submenu, and posts
// "LWTemplateManagerDidChangeTemplateFolder" when the user's folder changed (didModifyTemplates).
//
// Identifiers come from the user defaults and from documents: a user identifier whose relative path has an empty,
// "." or ".." component, or that would lead outside "Templates" through a link, names nothing.
//
// When the class is first used it moves the templates of an older installation into "Old Templates" once
// (LWDidMigrateTemplates). Main thread only.

#include <QImage>
#include <filesystem>
#include <vector>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWFileBrowserItem;
class LWFileBrowserSubfolder;
class QPainter;
class QRectF;

class LWTemplateManager final : public pf::Object {
 public:
  static constexpr const char* DidChangeTemplateFolderNotification = "LWTemplateManagerDidChangeTemplateFolder";
  static constexpr const char* DidMigrateTemplatesKey = "LWDidMigrateTemplates";
  static constexpr const char* OldDefaultTemplatePathKey = "DefaultTemplatePath";
  static constexpr const char* FactoryKind = "factory";
  static constexpr const char* UserKind = "user";
  static constexpr const char* RecentKind = "recent";
  static constexpr const char* UserTemplatesFolder = "Templates";
  static constexpr const char* OldTemplatesFolder = "Old Templates";
  static constexpr const char* TemplateInfoFolder = "Template info";
  // How far the user folder is walked.
  static constexpr int MaximumFolderDepth = 8;
  static constexpr size_t MaximumTemplates = 5000;

  // The shared manager; its first use runs the migration.
  static LWTemplateManager* sharedManager();
  // Runs the migration of an older installation unless it ran before (also run by sharedManager).
  static void migrateTemplatesIfNeeded();

  LWTemplateManager();

  // The user "Templates" folder (made when missing); empty when the application-support folder cannot be made.
  std::filesystem::path userTemplateFolderPath() const;
  // The bundle's "factory_templates" folder, or empty when the bundle has none.
  std::filesystem::path factoryTemplatesFolderPath() const;
  // The parsed "info.xml" (the generic extractor's document dictionary), or null; read from disk on every call.
  pf::Ref<pf::Dictionary> factoryTemplateInfoDictionary() const;

  const std::vector<pf::Ref<LWFileBrowserSubfolder>>& builtInSubfolders();
  // The names of the category folders of "Templates" (folders that are not template packages), in name order;
  // empty when there is none.
  std::vector<pf::String> userTemplateSubfolderNames() const;
  // The category folders that hold at least one template (cached until didModifyTemplates).
  const std::vector<pf::Ref<LWFileBrowserSubfolder>>& userSubfolders();
  // The all-templates folder ("all"), then the factory folders, then the user folders.
  std::vector<pf::Ref<LWFileBrowserSubfolder>> templateSubfolders();
  void didModifyTemplates();

  // The template element of a factory identifier, or null.
  pf::Ref<pf::Dictionary> templateDictionaryForBuiltinTemplateID(const pf::String& identifier) const;
  // The file of a factory or user template (whether or not it exists); empty for other kinds and for identifiers
  // that name nothing.
  std::filesystem::path templatePathForTemplateID(const pf::String& identifier) const;
  pf::String localizedTemplateNameForID(const pf::String& identifier) const;
  // Never null: "No description for this template" when the template has none.
  pf::String localizedTemplateDescriptionForID(const pf::String& identifier) const;
  // The template package's own picture ("Template info/template-image.*"), else the image "TemplateIcon";
  // isCustom (may be null) tells which.
  QImage templatePreviewForTemplateID(const pf::String& identifier, bool* isCustom) const;
  // The picture of the template file at path and whether it is its own (any thread: it only reads the file).
  static QImage previewOfTemplateFile(const std::filesystem::path& path, bool* isCustom);
  // The user identifier of a template file directly inside a category folder of "Templates"; null otherwise.
  pf::String templateIDForTemplatePath(const std::filesystem::path& path) const;

  // Makes a new document from the template (or opens the recent document) and shows it; when that fails, the alert
  // "Could not open template." (or "Could not open document.") with the reason. Answers whether a document opened.
  static bool openTemplateWithID(const pf::String& identifier);

  // The kind of an identifier (the text before its first colon), and the rest.
  static pf::String kindOfTemplateID(const pf::String& identifier);
  static bool isUserTemplateID(const pf::String& identifier);
  // Whether a file or folder is a template by its extension ("tavtem" or "ttem").
  static bool isTemplateFile(const std::filesystem::path& path);
  // Whether a name can be a template's or a category folder's name: a single file name that the user typed.
  static bool isAcceptableTemplateName(const pf::String& name);
  // The generic template picture.
  static QImage genericTemplateIcon();

 private:
  std::vector<pf::Ref<LWFileBrowserSubfolder>> builtIn_;
  bool builtInLoaded_ = false;
  std::vector<pf::Ref<LWFileBrowserSubfolder>> user_;
  bool userLoaded_ = false;
};

// One entry of a template folder: a template, or in the chooser a recently opened document. Its name,
// description and picture are made on first request and kept.
class LWFileBrowserItem final : public pf::Object {
 public:
  explicit LWFileBrowserItem(const pf::String& itemID);

  const pf::String& itemID() const { return itemID_; }
  pf::String idPrefix() const;
  bool isRecentFileItem() const;
  // A recent item's path (the identifier after its kind); null otherwise.
  pf::String recentFilePath() const;
  pf::String itemName();
  pf::String itemDescription();
  // The picture, made on first request (for a recent document, through the previewer; that waits for it).
  QImage image();
  bool imageIsCustom();
  // The picture once made, without making it; null before.
  const QImage* imageIfMade() const { return imageMade_ ? &image_ : nullptr; }
  // Gives the item its picture (made elsewhere, off the main thread).
  void setImage(const QImage& image, bool isCustom);
  // A document's thumbnail from the previewer at twice the fit square, else the file's generic icon.
  static QImage imageWithPreviewOfFileAtPath(const std::filesystem::path& path, bool* isCustom);
  pf::String description() const override;
  // Draws the item into its browser cell: the picture fitted into the square, the ribbon when it is the default,
  // the name under it; the generic picture while its own is not made yet.
  void drawInRect(QPainter& painter, const QRectF& rect, bool selected, bool isDefault);

  // One browser cell, and the square its picture is fitted into, in points.
  static constexpr float ItemWidth = 196, ItemHeight = 226;
  static constexpr float ImageLimit = 160;

 private:
  pf::String itemID_;
  pf::String cache_itemName_, cache_itemDescription_;
  QImage image_;
  bool imageMade_ = false;
  bool cache_isCustom_ = false;
};

// A named folder of templates, immutable once made.
class LWFileBrowserSubfolder final : public pf::Object {
 public:
  LWFileBrowserSubfolder(const pf::String& identification, const pf::String& localizedName,
                         std::vector<pf::Ref<LWFileBrowserItem>> templateItems)
      : subfolderID_(identification), localizedName_(localizedName), templateItems_(std::move(templateItems)) {}
  const pf::String& subfolderID() const { return subfolderID_; }
  const pf::String& localizedName() const { return localizedName_; }
  const std::vector<pf::Ref<LWFileBrowserItem>>& templateItems() const { return templateItems_; }

 private:
  pf::String subfolderID_, localizedName_;
  std::vector<pf::Ref<LWFileBrowserItem>> templateItems_;
};
