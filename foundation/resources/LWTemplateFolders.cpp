/*
 * Reads templates from two sources: an XML listing that becomes folder records, and a directory
 * tree whose templates come out as relative names. The tree is read in two steps, first the
 * category folders and then the templates below each. LWUserTemplatePath turns such a name back
 * into a file, testing the text component by component and then checking the composed path with
 * its links resolved. What is missing or refused comes back as an empty path, a null string or a
 * left-out record.
 */
#include "foundation/resources/LWTemplateFolders.h"

#include <algorithm>
#include <system_error>

#include "foundation/xml/LWXMLGenericXML.h"
#include "foundation/xml/LWXMLGenericXMLExtractor.h"
#include "foundation/xml/LWXMLParser.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileUtilities.h"

namespace fs = std::filesystem;

namespace {

bool isRealFolder(const fs::path& p) {
  std::error_code ec;
  // A link to a folder answers false, because symlink_status describes the link itself.
  return fs::is_directory(fs::symlink_status(p, ec));
}

bool existsAt(const fs::path& p) {
  std::error_code ec;
  return !p.empty() && fs::exists(fs::symlink_status(p, ec)) && !ec;
}

// The sub-elements of a generic element that are elements.
std::vector<pf::Dictionary*> childElements(const pf::Dictionary& element) {
  // Items that are not dictionaries, such as text, are passed over. The pointers are borrowed and
  // stay valid only while the element's tree is alive.
  std::vector<pf::Dictionary*> children;
  if (pf::Array* sub = subelements(element))
    for (uint32_t i = 0; i < sub->count(); i++)
      if (auto* child = pf::cast<pf::Dictionary>(sub->objectAtIndex(i))) children.push_back(child);
  return children;
}

// The text of a generic element's named child, or null (quietly: a missing value is not an error here).
pf::String textOfChild(const pf::Dictionary& element, const char* name) {
  pf::Dictionary* child = subelementNamed(element, name);
  if (!child) return pf::String();
  pf::Array* sub = subelements(*child);
  if (!sub || sub->count() == 0) return pf::String();
  // When the child holds several items, the last one is taken as its text.
  return pf::stringValue(sub->objectAtIndex(sub->count() - 1));
}

// A relative path of acceptable single names ("Letters/Memo.tavtem"), as a path; empty when any component is not.
fs::path safeRelativePath(const std::string& text) {
  if (text.empty() || text.front() == '/') return {};
  fs::path result;
  size_t start = 0;
  // The bound includes the size so that a trailing slash is noticed: "Letters/" leaves start at 8,
  // its length, and the empty last component is tested like the others.
  while (start <= text.size()) {
    const size_t slash = text.find('/', start);
    const std::string component = text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!pf::isSafeFileName(component)) return {};
    result /= component;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return result;
}

// Whether path, with its links resolved, lies inside folder.
bool staysInside(const fs::path& folder, const fs::path& path) {
  std::error_code ec;
  // weakly_canonical resolves the part of a path that exists and keeps the rest, so the file
  // itself need not exist.
  const fs::path base = fs::weakly_canonical(folder, ec);
  if (ec) return false;
  const fs::path target = fs::weakly_canonical(path, ec);
  if (ec) return false;
  auto b = base.begin(), t = target.begin();
  // Whole components are compared: "/t/ab" is not inside "/t/a", although a plain text prefix test
  // would say so. The folder itself counts as inside.
  for (; b != base.end(); ++b, ++t)
    if (t == target.end() || *b != *t) return false;
  return true;
}

}  // namespace

std::optional<std::vector<LWFactoryTemplateFolder>> LWFactoryTemplateFoldersWithData(pf::Ref<pf::Data> infoXML,
                                                                                    pf::String* failure) {
  int32_t code = 0;
  pf::Ref<pf::MutableDictionary> info =
      infoXML ? LWXMLGenericXMLExtractor::extractDocumentDictionaryWithData(std::move(infoXML), &code) : nullptr;
  // Null data comes here as well, with code still 0.
  if (!info) {
    if (failure) *failure = LWXMLParser::errorCodeString(code);
    return std::nullopt;
  }
  // The folders are the children of the document element.
  std::vector<LWFactoryTemplateFolder> folders;
  const std::vector<pf::Dictionary*> top = childElements(*info);
  // A document without elements gives an empty list, which callers can tell from the missing value
  // of a failed parse.
  if (top.empty()) return folders;
  for (pf::Dictionary* element : childElements(*top.back())) {
    LWFactoryTemplateFolder folder{textOfChild(*element, "identifier"), textOfChild(*element, "localized-name"), {}};
    pf::Dictionary* templates = subelementNamed(*element, "templates");
    // A folder needs its "templates" element, but that element may be empty.
    if (folder.identifier.isNull() || folder.name.isNull() || !templates) continue;
    for (pf::Dictionary* entry : childElements(*templates)) {
      LWFactoryTemplate t{textOfChild(*entry, "identifier"), textOfChild(*entry, "localized-name"),
                          textOfChild(*entry, "localized-description"), textOfChild(*entry, "file-name")};
      // The identifier alone is required; the name, description and file name may be null strings.
      if (!t.identifier.isNull()) folder.templates.push_back(std::move(t));
    }
    folders.push_back(std::move(folder));
  }
  return folders;
}

bool LWIsTemplateFile(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".tavtem" || ext == ".ttem";
}

std::vector<pf::String> LWUserTemplateFolderNames(const fs::path& templates) {
  std::vector<pf::String> names;
  if (templates.empty()) return names;
  std::error_code ec;
  std::vector<fs::path> folders;
  // An error ends the walk and keeps the folders found so far, so a missing templates folder gives
  // an empty list.
  for (fs::directory_iterator it(templates, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (isRealFolder(it->path()) && !LWIsTemplateFile(it->path()) &&
        pf::isSafeFileName(it->path().filename().string()))
      folders.push_back(it->path());
  }
  std::sort(folders.begin(), folders.end());
  for (const fs::path& f : folders) names.push_back(pf::String::fromUTF8(f.filename().string()));
  return names;
}

std::vector<LWUserTemplateFolder> LWScanUserTemplateFolders(const fs::path& templates, size_t maximumTemplates,
                                                            int maximumDepth) {
  std::vector<LWUserTemplateFolder> result;
  // Shared by the category folders in name order: with a maximum of 100 and 70 templates in the
  // first, 30 remain for the rest.
  size_t budget = maximumTemplates;
  for (const pf::String& name : LWUserTemplateFolderNames(templates)) {
    const fs::path folder = templates / name.utf8();
    std::vector<fs::path> found;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec), end;
    for (; !ec && it != end && budget > 0; it.increment(ec)) {
      std::error_code sec;
      // Links are passed over before the extension is looked at, so a linked template is not
      // listed either.
      if (fs::is_symlink(it->symlink_status(sec))) {
        it.disable_recursion_pending();
        continue;
      }
      if (LWIsTemplateFile(it->path())) {
        found.push_back(it->path());
        budget--;
        it.disable_recursion_pending();
      } else if (it.depth() >= maximumDepth) {
        // Items directly in the category folder have depth 0. With maximumDepth 2, folders at
        // depths 0 and 1 are entered, and templates are found down to depth 2.
        it.disable_recursion_pending();
      }
    }
    std::sort(found.begin(), found.end());
    LWUserTemplateFolder entry{name, {}};
    for (const fs::path& p : found) {
      // The category name goes in front, so the result is relative to the templates folder, as
      // LWUserTemplatePath takes it.
      std::string relative = (fs::path(name.utf8()) / p.lexically_relative(folder)).generic_string();
      // A name holding a colon cannot be told apart from an identifier's own colons.
      if (relative.find(':') == std::string::npos) entry.relativePaths.push_back(std::move(relative));
    }
    if (!entry.relativePaths.empty()) result.push_back(std::move(entry));
  }
  return result;
}

fs::path LWTemplatePathInside(const fs::path& folder, const std::string& relative) {
  const fs::path safe = safeRelativePath(relative);
  if (safe.empty() || folder.empty()) return {};
  const fs::path path = folder / safe;
  // The names have passed, but a link on the way could still lead elsewhere, hence this second
  // test. The path is returned as composed, not resolved.
  return staysInside(folder, path) ? path : fs::path();
}

fs::path LWUserTemplatePath(const fs::path& templates, const std::string& relative) {
  const fs::path safe = safeRelativePath(relative);
  if (safe.empty() || templates.empty()) return {};
  fs::path path = templates / safe;
  if (!LWIsTemplateFile(path)) {
    // The extension is appended, not replaced, so "v1.2" becomes "v1.2.tavtem" and keeps its ".2".
    fs::path package = path;
    package += ".tavtem";
    fs::path binary = path;
    binary += ".ttem";
    // The package wins when both exist and also when neither does, so the path may name a missing
    // file.
    path = existsAt(package) || !existsAt(binary) ? package : binary;
  }
  return staysInside(templates, path) ? path : fs::path();
}

pf::String LWTemplatePackageDescription(const fs::path& package) {
  pf::Ref<pf::Data> data = pf::readFile(package / "Template info" / "template-description.txt", nullptr,
                                        kLWTemplateDescriptionMaximumBytes, false);
  if (!data) return pf::String();
  const std::string bytes(reinterpret_cast<const char*>(data->bytes()), data->length());
  // Text that is not UTF-8 is no description.
  pf::String text = pf::String::fromUTF8(bytes);
  // Writing the text out again and comparing the bytes shows whether the conversion changed or
  // lost something.
  return text.utf8() == bytes ? text : pf::String();
}
