#pragma once
// The readers of the template folders, which hold outside files: the factory templates' "info.xml" (folders of
// templates, each with its identifier, name, description and file name), the user's "Templates" folder (category
// folders holding template files and packages, scanned to a bounded depth and count, never through a link), the
// description file of a template package, and the resolution of a stored relative name to a file that stays inside
// its folder.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Values.h"
#include "platform/foundation/String.h"

struct LWFactoryTemplate {
  pf::String identifier, name, description, fileName;
};

struct LWFactoryTemplateFolder {
  pf::String identifier, name;
  std::vector<LWFactoryTemplate> templates;
};

// The largest "info.xml" and package description read.
inline constexpr uint64_t kLWTemplateInfoMaximumBytes = 4 << 20;
inline constexpr uint64_t kLWTemplateDescriptionMaximumBytes = 1 << 20;

// The folders "info.xml" describes, in its order: a folder with an identifier and a name, and each of its templates
// with an identifier (the others are left out). No value when the data is not XML; failure then names the reason.
std::optional<std::vector<LWFactoryTemplateFolder>> LWFactoryTemplateFoldersWithData(pf::Ref<pf::Data> infoXML,
                                                                                    pf::String* failure = nullptr);

// Whether a file or folder is a template by its extension ("tavtem" or "ttem").
bool LWIsTemplateFile(const std::filesystem::path& path);

// The category folders of the user's templates folder: real folders with a safe name that are not templates
// themselves, in name order.
std::vector<pf::String> LWUserTemplateFolderNames(const std::filesystem::path& templates);

struct LWUserTemplateFolder {
  pf::String name;
  // Each template's path below the templates folder ("Letters/Formal.tavtem"), in order; none holds a colon.
  std::vector<std::string> relativePaths;
};

// The category folders holding at least one template, each scanned to maximumDepth folders below it; at most
// maximumTemplates templates in all. Links are not followed and a template package is not looked into.
std::vector<LWUserTemplateFolder> LWScanUserTemplateFolders(const std::filesystem::path& templates,
                                                            size_t maximumTemplates, int maximumDepth);

// The file folder/relative names when relative is made of safe single names and the file, with its links
// resolved, lies inside folder; empty otherwise.
std::filesystem::path LWTemplatePathInside(const std::filesystem::path& folder, const std::string& relative);

// The file of a user template named relative to the templates folder (as LWTemplatePathInside); a name without
// a template extension names the package ("tavtem") unless only the older single file ("ttem") exists.
std::filesystem::path LWUserTemplatePath(const std::filesystem::path& templates, const std::string& relative);

// The description of a template package ("Template info/template-description.txt"), or null when it has none,
// it is too large or it is not UTF-8.
pf::String LWTemplatePackageDescription(const std::filesystem::path& package);
