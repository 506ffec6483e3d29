/*
 * Resolves template identifiers to files, names, descriptions and pictures, lists them in folders,
 * and once moves the templates of an older installation. Lookups go by the text before the first
 * colon: user identifiers are resolved against the user's folder, factory ones through info.xml,
 * which is read again for each lookup. The folder lists are cached in the manager;
 * didModifyTemplates() drops the user half and then tells the observers. Browser items start with
 * just an identifier and ask the shared manager for the rest on demand, keeping the answers;
 * recent documents get their picture from a separate previewer program.
 */
#include "app/templates/LWTemplateManager.h"

#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <system_error>

#include "app/LWAppResources.h"
#include "app/LWTavrenDocumentController.h"
#include "document/LWTavrenDocument.h"
#include "foundation/resources/LWApplicationSupportResourceManager.h"
#include "foundation/resources/LWTemplateFolders.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LWQtStrings.h"

namespace fs = std::filesystem;

namespace {

pf::UserDefaults& defaults() { return *pf::UserDefaults::standardUserDefaults(); }

// Looks at the entry itself and does not follow a link, so a link whose target is gone still
// counts as existing. freeName() therefore never hands out a name that such a link occupies. An
// empty path answers false.
bool existsAt(const fs::path& p) {
  std::error_code ec;
  return !p.empty() && fs::exists(fs::symlink_status(p, ec)) && !ec;
}

// A link to a folder answers false, which keeps the cleanup of the migration from treating linked
// folders as its own.
bool isRealFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(p, ec));
}

// The parsed rest of an identifier: the pieces between its colons.
std::vector<std::string> colonPieces(const pf::String& identifier) {
  std::vector<std::string> pieces;
  const std::string id = identifier.utf8();
  size_t start = 0;
  // The last piece is the one without a colon after it, so there is at least one piece, even for
  // an empty text. "user:Letters/Formal.tavtem" gives "user" and "Letters/Formal.tavtem"; a second
  // colon would give a third piece.
  while (true) {
    const size_t colon = id.find(':', start);
    pieces.push_back(id.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return pieces;
}

// A free name in folder: name, else the format's name with 1, 2 and so on.
fs::path freeName(const fs::path& folder, const std::string& first, const std::function<std::string(int)>& numbered) {
  if (!existsAt(folder / first)) return folder / first;
  // The numbers run from 1 to 99999. With "a.tavtem" and "a 1.tavtem" taken, the answer is "a
  // 2.tavtem".
  for (int n = 1; n < 100000; n++)
    if (!existsAt(folder / numbered(n))) return folder / numbered(n);
  // An empty path means that no name was free; callers must test for it before they move or save
  // anything.
  return {};
}

// The first picture of a package's "Template info" folder whose name without extension is "template-image".
QImage templateImageOfPackage(const fs::path& package) {
  const fs::path info = package / LWTemplateManager::TemplateInfoFolder;
  std::error_code ec;
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(info, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    entries.push_back(it->path());
  // Directory order is unspecified. Sorting makes the same picture win each time:
  // "template-image.jpg" is tried before "template-image.png".
  std::sort(entries.begin(), entries.end());
  for (const fs::path& entry : entries) {
    if (entry.stem() != "template-image") continue;
    std::error_code sec;
    // The status is that of the entry itself, so a link is passed over even when it leads to a
    // picture.
    if (!fs::is_regular_file(fs::symlink_status(entry, sec))) continue;
    QImageReader reader(QString::fromStdString(entry.string()));
    // A picture from outside is read only when it is of a sane size.
    const QSize size = reader.size();
    // size() is asked before read() decodes the pixels. A picture of 9000 by 100 is passed over
    // for its width alone, and the next entry gets its turn.
    if (size.isValid() && (size.width() > 8192 || size.height() > 8192)) continue;
    QImage image = reader.read();
    if (!image.isNull()) return image;
  }
  return QImage();
}

}  // namespace

// --- The shared manager and the migration ------------------------------------------------------------------------

LWTemplateManager* LWTemplateManager::sharedManager() {
  // The initialiser of the static runs once, on the first call, with the migration before the
  // manager is made, so no list can be cached from the old layout. Code reached from the migration
  // must not call sharedManager(): entering the initialisation of a static again from within
  // itself is undefined. The manager is leaked on purpose of lifetime: it is not destroyed at
  // exit, and the pointer stays valid.
  static LWTemplateManager* shared = [] {
    migrateTemplatesIfNeeded();
    return pf::make<LWTemplateManager>().leak();
  }();
  return shared;
}

LWTemplateManager::LWTemplateManager() = default;

// Works in two stages. The first gathers the user's templates flat into the old-templates folder
// and follows the old default to its new place; the second makes a blank default when the first
// found none. The flag is set last, so a run that is interrupted starts again at the next launch.
void LWTemplateManager::migrateTemplatesIfNeeded() {
  if (defaults().boolForKey(DidMigrateTemplatesKey)) return;
  auto* resources = LWApplicationSupportResourceManager::sharedManager();
  bool foundDefault = false;
  // Existence is asked first because composing the path also creates the folder; a new
  // installation passes this stage without getting one.
  if (resources->resourceFolderExistsWithFolder(UserTemplatesFolder)) {
    pf::String oldDefaultString = defaults().stringForKey(OldDefaultTemplatePathKey);
    fs::path oldDefault = oldDefaultString.isNull() || oldDefaultString.length() == 0
                              ? fs::path()
                              : fs::path(oldDefaultString.utf8());
    const fs::path templates(resources->composeReasourceFolderPathWhileCreatingFolders(UserTemplatesFolder).utf8());
    const fs::path old = templates / OldTemplatesFolder;
    std::error_code ec;
    // An existing folder of that name is moved aside, so that its templates are collected by the
    // walk like the others and the name is free for the new flat folder.
    if (existsAt(old)) {
      const fs::path moved =
          freeName(templates, "temp old 1", [](int n) { return "temp old " + std::to_string(n); });
      if (!moved.empty()) fs::rename(old, moved, ec);
    }
    // Every template below "Templates", a package not entered; links are not followed.
    std::vector<fs::path> collected;
    // Paths are collected first and moved afterwards, because renaming entries during the walk
    // would change the tree under the iterator.
    fs::recursive_directory_iterator it(templates, fs::directory_options::none, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      // Depth is 0 for the entries directly in the templates folder. With a limit of 8, entries at
      // depth 8 are still looked at and those at depth 9 are passed over.
      if (it.depth() > MaximumFolderDepth) {
        it.disable_recursion_pending();
        continue;
      }
      std::error_code sec;
      if (fs::is_symlink(it->symlink_status(sec))) continue;
      if (isTemplateFile(it->path())) {
        collected.push_back(it->path());
        // A template can be a folder. Without this the walk would go on inside it and could
        // collect templates that belong to its contents.
        it.disable_recursion_pending();
        if (collected.size() >= MaximumTemplates) break;
      }
    }
    // The order decides which of two equal names keeps its name, so it must not depend on the file
    // system. "A/Letter.tavtem" and "B/Letter.tavtem" become "Letter.tavtem" and "Letter
    // 1.tavtem".
    std::sort(collected.begin(), collected.end());
    if (!collected.empty()) {
      fs::create_directories(old, ec);
      for (const fs::path& from : collected) {
        const std::string stem = from.stem().string(), ext = from.extension().string();
        const fs::path to = freeName(old, from.filename().string(), [&](int n) {
          return stem + " " + std::to_string(n) + ext;
        });
        // With no free name the template stays where it is, and its folder is then kept by the
        // cleanup below.
        if (to.empty()) continue;
        std::error_code mec;
        fs::rename(from, to, mec);
        // The old default is stored as a path, so it has to follow its file. Both sides are
        // normalized as text, which lets "Templates/./A.tavtem" match "Templates/A.tavtem". A
        // failed move leaves the default pointing at the old place.
        if (!mec && !oldDefault.empty() && from.lexically_normal() == oldDefault.lexically_normal()) oldDefault = to;
      }
    }
    // Top-level folders left without any file are removed.
    std::vector<fs::path> topLevel;
    // The folders are listed before one is removed, so the deletions do not disturb this iterator.
    // The folder moved aside above is among them.
    for (fs::directory_iterator d(templates, ec); !ec && d != fs::directory_iterator(); d.increment(ec))
      if (isRealFolder(d->path()) && d->path().filename() != OldTemplatesFolder) topLevel.push_back(d->path());
    for (const fs::path& folder : topLevel) {
      bool holdsFile = false;
      std::error_code wec;
      for (fs::recursive_directory_iterator w(folder, fs::directory_options::none, wec), wend; !wec && w != wend;
           w.increment(wec)) {
        std::error_code sec;
        // Anything that is not itself a folder keeps the whole top-level folder, a link to a
        // folder included. Folders that hold nothing but empty folders count as empty.
        if (!fs::is_directory(w->symlink_status(sec))) {
          holdsFile = true;
          break;
        }
      }
      if (!holdsFile) fs::remove_all(folder, wec);
    }
    if (existsAt(oldDefault) && oldDefault.has_parent_path()) {
      // The identifier is made from the last two parts of the path: ".../Templates/Old
      // Templates/Letter.tavtem" becomes "user:Old Templates/Letter.tavtem".
      LWTavrenDocumentController::setDefaultTemplateID(
          pf::String::format("%@:%@/%@", pf::String(UserKind),
                             pf::String::fromUTF8(oldDefault.parent_path().filename().string()),
                             pf::String::fromUTF8(oldDefault.filename().string())));
      foundDefault = true;
    }
  }
  // This stage also runs when a templates folder was there but gave no default, so foundDefault
  // decides and not the folder's presence.
  if (!foundDefault && resources->resourceFolderExistsWithFolder("Style Sets")) {
    // An older installation without templates: its defaults become a blank template, the default one.
    const pf::String templatesString = resources->composeReasourceFolderPathWhileCreatingFolders(UserTemplatesFolder);
    if (!templatesString.isNull()) {
      const fs::path folder = fs::path(templatesString.utf8()) / "My Templates";
      std::error_code ec;
      fs::create_directories(folder, ec);
      // An earlier file is not overwritten: when "blank-migrated.tavtem" is taken, "blank-migrated
      // 1.tavtem" is used.
      const fs::path target = freeName(folder, "blank-migrated.tavtem", [](int n) {
        return "blank-migrated " + std::to_string(n) + ".tavtem";
      });
      if (!target.empty()) {
        auto document = pf::make<LWTavrenDocument>();
        pf::Ref<pf::Error> error;
        if (!document->saveAsTemplate(target, nullptr, false, &error))
          pf::log("unable to save migrated templates to templates folder");
        LWTavrenDocumentController::setDefaultTemplateID(
            pf::String::format("%@:%@/%@", pf::String(UserKind), pf::String::fromUTF8(folder.filename().string()),
                               pf::String::fromUTF8(target.filename().string())));
      }
    }
  }
  // Set whether or not there was anything to move, so that later launches return at the first
  // line.
  defaults().setBool(true, DidMigrateTemplatesKey);
}

// --- Folders ----------------------------------------------------------------------------------------------------

fs::path LWTemplateManager::userTemplateFolderPath() const {
  const pf::String path =
      LWApplicationSupportResourceManager::sharedManager()->composeReasourceFolderPathWhileCreatingFolders(
          UserTemplatesFolder);
  return path.isNull() ? fs::path() : fs::path(path.utf8());
}

fs::path LWTemplateManager::factoryTemplatesFolderPath() const {
  const fs::path folder = LWAppResources::resourcePath("factory_templates", "");
  // The folder itself must be a real one; a link in its place is treated as no folder at all.
  return isRealFolder(folder) ? folder : fs::path();
}

// Every failure is logged and answered with an empty list, so callers cannot tell a broken
// info.xml from one without folders. Nothing is cached here; builtInSubfolders() keeps its own
// result, while factoryTemplateForID() comes through here on each lookup.
std::vector<LWFactoryTemplateFolder> LWTemplateManager::factoryTemplateFolders() const {
  const fs::path folder = factoryTemplatesFolderPath();
  if (folder.empty()) {
    pf::log("LWTemplateManager unable to find factory templates info file");
    return {};
  }
  pf::Ref<pf::Data> data = pf::readFile(folder / "info.xml", nullptr, kLWTemplateInfoMaximumBytes);
  // This text is logged when the file cannot be read, since the parser, which receives the string
  // to fill in, is then not called.
  pf::String failure("unreadable file");
  std::optional<std::vector<LWFactoryTemplateFolder>> folders =
      data ? LWFactoryTemplateFoldersWithData(data, &failure) : std::nullopt;
  if (!folders) {
    pf::log("LWTemplateManager error parsing info dictionary (%@)", failure);
    return {};
  }
  return std::move(*folders);
}

const std::vector<pf::Ref<LWFileBrowserSubfolder>>& LWTemplateManager::builtInSubfolders() {
  // The flag and not the vector tells whether loading was done, so an empty result is kept too and
  // info.xml is not read again for the list.
  if (builtInLoaded_) return builtIn_;
  builtInLoaded_ = true;
  for (const LWFactoryTemplateFolder& folder : factoryTemplateFolders()) {
    std::vector<pf::Ref<LWFileBrowserItem>> items;
    for (const LWFactoryTemplate& t : folder.templates)
      items.push_back(pf::make<LWFileBrowserItem>(
          pf::String::format("%@:%@/%@", pf::String(FactoryKind), folder.identifier, t.identifier)));
    // A factory folder without templates is not shown.
    if (items.empty()) continue;
    builtIn_.push_back(pf::make<LWFileBrowserSubfolder>(folder.identifier, folder.name, std::move(items)));
  }
  return builtIn_;
}

// Not cached in the manager, unlike userSubfolders(), and it lists folders by name whether or not
// they hold templates.
std::vector<pf::String> LWTemplateManager::userTemplateSubfolderNames() const {
  return LWUserTemplateFolderNames(userTemplateFolderPath());
}

const std::vector<pf::Ref<LWFileBrowserSubfolder>>& LWTemplateManager::userSubfolders() {
  // The reference leads to the member itself: didModifyTemplates() empties it under a caller that
  // still holds it. Copy the refs to keep the folders longer.
  if (userLoaded_) return user_;
  userLoaded_ = true;
  for (const LWUserTemplateFolder& folder :
       LWScanUserTemplateFolders(userTemplateFolderPath(), MaximumTemplates, MaximumFolderDepth)) {
    std::vector<pf::Ref<LWFileBrowserItem>> items;
    for (const std::string& relative : folder.relativePaths)
      items.push_back(pf::make<LWFileBrowserItem>(
          pf::String::format("%@:%@", pf::String(UserKind), pf::String::fromUTF8(relative))));
    // A user folder has no identifier apart from its name, so the name serves as both. Renaming
    // the folder therefore changes the identifiers of the templates in it.
    user_.push_back(pf::make<LWFileBrowserSubfolder>(folder.name, folder.name, std::move(items)));
  }
  return user_;
}

std::vector<pf::Ref<LWFileBrowserSubfolder>> LWTemplateManager::templateSubfolders() {
  std::vector<pf::Ref<LWFileBrowserItem>> all;
  // These calls also fill builtIn_ and user_, which are read directly further down, so they have
  // to come first.
  for (const auto& f : builtInSubfolders()) all.insert(all.end(), f->templateItems().begin(), f->templateItems().end());
  for (const auto& f : userSubfolders()) all.insert(all.end(), f->templateItems().begin(), f->templateItems().end());
  std::vector<pf::Ref<LWFileBrowserSubfolder>> result;
  // The combined folder holds the same item objects as the single folders. A name or picture made
  // for an item in one of them is thus ready in the other.
  result.push_back(pf::make<LWFileBrowserSubfolder>("all", pf::localizedString("All"), std::move(all)));
  result.insert(result.end(), builtIn_.begin(), builtIn_.end());
  result.insert(result.end(), user_.begin(), user_.end());
  return result;
}

void LWTemplateManager::didModifyTemplates() {
  // The cache is dropped before the notification, so an observer that asks for the folders at once
  // gets a new scan. The factory folders stay cached, as the user's changes do not touch them.
  user_.clear();
  userLoaded_ = false;
  pf::NotificationCenter::defaultCenter().postNotification(DidChangeTemplateFolderNotification, this);
}

// --- Identifiers -------------------------------------------------------------------------------------------------

bool LWTemplateManager::openTemplateWithID(const pf::String& identifier) {
  auto* documents = LWTavrenDocumentController::sharedDocumentController();
  const bool recent = kindOfTemplateID(identifier) == pf::String(RecentKind);
  // The document controller's lookup is used here, because this class's own
  // templatePathForTemplateID() answers an empty path for recent documents.
  const fs::path path = LWTavrenDocumentController::templatePathForTemplateID(identifier);
  pf::Ref<pf::Error> error;
  if (!path.empty() && documents->openDocumentWithContentsOfFile(path, true, &error)) return true;
  // An identifier without a path never reaches the opening call, so the error to show has to be
  // made here.
  if (path.empty()) error = pf::make<pf::Error>(LWTavrenDocumentController::DocumentErrorDomain, 2);
  // When opening fails without giving an error, no alert appears and the caller just gets false.
  if (error)
    documents->presentError(error.get(), localized(recent ? "Could not open document." : "Could not open template."));
  return false;
}

pf::String LWTemplateManager::kindOfTemplateID(const pf::String& identifier) {
  if (identifier.isNull()) return pf::String();
  const std::string id = identifier.utf8();
  const size_t colon = id.find(':');
  // "user:Letters/Formal.tavtem" gives "user". A text without a colon has no kind and gives null,
  // which matches none of the known kinds.
  return colon == std::string::npos ? pf::String() : pf::String::fromUTF8(id.substr(0, colon));
}

bool LWTemplateManager::isUserTemplateID(const pf::String& identifier) {
  return kindOfTemplateID(identifier) == pf::String(UserKind);
}

bool LWTemplateManager::isTemplateFile(const fs::path& path) { return LWIsTemplateFile(path); }

bool LWTemplateManager::isAcceptableTemplateName(const pf::String& name) {
  if (!pf::isSafeFileName(name)) return false;
  const std::string text = name.utf8();
  // A colon is refused because it separates the parts of an identifier: colonPieces() would cut
  // "Plan: A.tavtem" in two and the file could not be found by its identifier. Names that begin
  // with a dot are hidden on Unix-like systems.
  return text.find(':') == std::string::npos && text.front() != '.';
}

std::optional<LWFactoryTemplate> LWTemplateManager::factoryTemplateForID(const pf::String& identifier) const {
  if (kindOfTemplateID(identifier) != pf::String(FactoryKind)) return std::nullopt;
  const std::string id = identifier.utf8();
  // The test of the kind above proves that there is a colon, so find() cannot fail here.
  const std::string rest = id.substr(id.find(':') + 1);
  // The first slash divides the two identifiers: "factory:letters/formal" gives folder "letters"
  // and template "formal". A later slash would belong to the template's identifier.
  const size_t slash = rest.find('/');
  if (slash == std::string::npos) return std::nullopt;
  const pf::String folderID = pf::String::fromUTF8(rest.substr(0, slash));
  const pf::String templateID = pf::String::fromUTF8(rest.substr(slash + 1));
  for (const LWFactoryTemplateFolder& folder : factoryTemplateFolders()) {
    if (folder.identifier != folderID) continue;
    for (const LWFactoryTemplate& t : folder.templates)
      if (t.identifier == templateID) return t;
    // The first folder with the identifier decides; a later one with the same identifier is not
    // searched.
    return std::nullopt;
  }
  return std::nullopt;
}

fs::path LWTemplateManager::templatePathForTemplateID(const pf::String& identifier) const {
  const std::vector<std::string> pieces = colonPieces(identifier);
  if (identifier.isNull() || pieces.size() < 2) return {};
  // The relative path comes from an identifier and is not joined by hand; LWUserTemplatePath()
  // gets the folder and the path separately and decides what it names.
  if (pieces[0] == UserKind) return LWUserTemplatePath(userTemplateFolderPath(), pieces[1]);
  if (pieces[0] == FactoryKind) {
    const std::optional<LWFactoryTemplate> entry = factoryTemplateForID(identifier);
    // An entry can be listed without a file name; it then has a name and description but no path.
    if (!entry || entry->fileName.isNull()) return {};
    return LWTemplatePathInside(factoryTemplatesFolderPath(), entry->fileName.utf8());
  }
  return {};
}

pf::String LWTemplateManager::localizedTemplateNameForID(const pf::String& identifier) const {
  const pf::String kind = kindOfTemplateID(identifier);
  if (kind == pf::String(UserKind)) {
    const std::vector<std::string> pieces = colonPieces(identifier);
    // The name comes from the identifier alone, without a look at the disk:
    // "user:Letters/Formal.tavtem" gives "Formal", even if the file is gone.
    return pf::String::fromUTF8(fs::path(pieces.back()).stem().string());
  }
  if (kind == pf::String(FactoryKind)) {
    const std::optional<LWFactoryTemplate> entry = factoryTemplateForID(identifier);
    return entry ? entry->name : pf::String();
  }
  return pf::String();
}

pf::String LWTemplateManager::localizedTemplateDescriptionForID(const pf::String& identifier) const {
  pf::String description;
  const pf::String kind = kindOfTemplateID(identifier);
  if (kind == pf::String(UserKind)) {
    const fs::path path = templatePathForTemplateID(identifier);
    // Only this kind of template is asked for a description. Others, and identifiers that resolve
    // to an empty path, get the general text below.
    if (path.extension() == ".tavtem") description = LWTemplatePackageDescription(path);
  } else if (kind == pf::String(FactoryKind)) {
    if (const std::optional<LWFactoryTemplate> entry = factoryTemplateForID(identifier))
      description = entry->description;
  }
  if (description.isNull() || description.length() == 0)
    description = pf::localizedString("No description for this template");
  return description;
}

QImage LWTemplateManager::templatePreviewForTemplateID(const pf::String& identifier, bool* isCustom) const {
  return previewOfTemplateFile(templatePathForTemplateID(identifier), isCustom);
}

QImage LWTemplateManager::previewOfTemplateFile(const fs::path& path, bool* isCustom) {
  // Set first, so that the caller has a defined value on every way out; only a picture found in
  // the package turns it to true.
  if (isCustom) *isCustom = false;
  if (path.extension() == ".tavtem") {
    QImage image = templateImageOfPackage(path);
    if (!image.isNull()) {
      if (isCustom) *isCustom = true;
      return image;
    }
  }
  return genericTemplateIcon();
}

pf::String LWTemplateManager::templateIDForTemplatePath(const fs::path& path) const {
  const fs::path templates = userTemplateFolderPath();
  if (templates.empty() || !path.has_parent_path()) return pf::String();
  const fs::path parent = path.lexically_normal().parent_path();
  // The file must lie exactly one folder below: "Templates/Letters/A.tavtem" gives
  // "user:Letters/A.tavtem", while "Templates/A.tavtem" and "Templates/Letters/Old/A.tavtem" give
  // null. The comparison is by text, so links are not resolved.
  if (parent.parent_path() != templates.lexically_normal()) return pf::String();
  return pf::String::format("%@:%@/%@", pf::String(UserKind), pf::String::fromUTF8(parent.filename().string()),
                            pf::String::fromUTF8(path.filename().string()));
}

QImage LWTemplateManager::genericTemplateIcon() {
  // Made once and then shared; QImage copies share their pixels until one is changed, so returning
  // it by value is cheap.
  static const QImage icon = [] {
    QImage image(toQPath(LWAppResources::imagePath("TemplateIcon")));
    if (!image.isNull()) return image;
    // Without the picture: a blank page with a folded corner.
    QImage drawn(256, 256, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter p(&drawn);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 120, 120), 4));
    p.setBrush(Qt::white);
    // The page is 144 wide and 224 high inside the 256 square; the edge from (160, 16) to (200,
    // 56) cuts 40 off the upper right corner.
    p.drawPolygon(QPolygonF({{56, 16}, {160, 16}, {200, 56}, {200, 240}, {56, 240}}));
    return drawn;
  }();
  return icon;
}

// --- Items ------------------------------------------------------------------------------------------------------

LWFileBrowserItem::LWFileBrowserItem(const pf::String& itemID) : itemID_(itemID) {}

pf::String LWFileBrowserItem::idPrefix() const { return LWTemplateManager::kindOfTemplateID(itemID_); }

bool LWFileBrowserItem::isRecentFileItem() const { return idPrefix() == pf::String(LWTemplateManager::RecentKind); }

pf::String LWFileBrowserItem::recentFilePath() const {
  if (!isRecentFileItem()) return pf::String();
  const std::string id = itemID_.utf8();
  // Cuts at the first colon only, so a path with colons of its own stays whole: "recent:/a/b:c"
  // gives "/a/b:c".
  return pf::String::fromUTF8(id.substr(id.find(':') + 1));
}

pf::String LWFileBrowserItem::itemName() {
  // Null means not asked yet. A lookup that finds no name is stored as a string that is not null,
  // so it is not repeated on each call.
  if (cache_itemName_.isNull()) {
    if (isRecentFileItem())
      cache_itemName_ = pf::String::fromUTF8(fs::path(recentFilePath().utf8()).filename().string());
    else
      cache_itemName_ = LWTemplateManager::sharedManager()->localizedTemplateNameForID(itemID_);
    if (cache_itemName_.isNull()) cache_itemName_ = pf::String(u"");
  }
  return cache_itemName_;
}

pf::String LWFileBrowserItem::itemDescription() {
  if (cache_itemDescription_.isNull()) {
    // No substitute for null is needed here, since the manager's answer falls back to a general
    // text.
    cache_itemDescription_ = isRecentFileItem()
                                 ? recentFilePath()
                                 : LWTemplateManager::sharedManager()->localizedTemplateDescriptionForID(itemID_);
  }
  return cache_itemDescription_;
}

QImage LWFileBrowserItem::image() {
  // The flag is needed beside the picture because a null picture can also be a finished answer,
  // for example one given through setImage().
  if (!imageMade_) {
    bool custom = false;
    image_ = isRecentFileItem()
                 ? imageWithPreviewOfFileAtPath(fs::path(recentFilePath().utf8()), &custom)
                 : LWTemplateManager::sharedManager()->templatePreviewForTemplateID(itemID_, &custom);
    cache_isCustom_ = custom;
    imageMade_ = true;
  }
  return image_;
}

bool LWFileBrowserItem::imageIsCustom() {
  // Whether the picture is the item's own is known only once it is made, so this call can wait as
  // long as image() does.
  image();
  return cache_isCustom_;
}

void LWFileBrowserItem::setImage(const QImage& image, bool isCustom) {
  image_ = image;
  cache_isCustom_ = isCustom;
  // Marks the picture as made, so image() returns this one and does not start the previewer. A
  // picture made earlier is replaced.
  imageMade_ = true;
}

QImage LWFileBrowserItem::imageWithPreviewOfFileAtPath(const fs::path& path, bool* isCustom) {
  if (isCustom) *isCustom = false;
  const fs::path previewer = LWAppResources::helperProgramPath("tavren-previewer");
  if (!previewer.empty() && existsAt(path)) {
    // Declared before the process, so it is destroyed after it: the folder is removed when the
    // previewer no longer runs. The picture is loaded into memory by then.
    QTemporaryDir folder;
    const QString out = folder.filePath("thumbnail.png");
    QProcess process;
    // The previewer keeps to its own budgets (given before the mode); the document's path is one argument, never a
    // command line.
    process.start(toQPath(previewer), {"--time", "20", "--thumbnail", QString::number(int(2 * ImageLimit)),
                                       toQPath(path), out});
    // Blocks the calling thread for up to 30 seconds. The kind of exit is tested before the code,
    // because the code means nothing after a crash. The thumbnail was asked for at 2 * 160 = 320.
    if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
      QImage image(out);
      if (!image.isNull()) {
        if (isCustom) *isCustom = true;
        return image;
      }
    } else {
      // Reached after a timeout, a failed start or a bad exit. Killing a process that has already
      // ended does nothing; the short wait lets a killed one be collected before the object is
      // destroyed.
      process.kill();
      process.waitForFinished(1000);
    }
  }
  return LWTemplateManager::genericTemplateIcon();
}

pf::String LWFileBrowserItem::description() const {
  return pf::String::format("%@ ID:%@", pf::Object::description(), itemID_);
}
