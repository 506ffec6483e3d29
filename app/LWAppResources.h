#pragma once
// Where the application finds what it ships: $TAVREN_RESOURCES when set, else <prefix>/share/tavren beside the
// installed program, else the source tree's resources/ (development builds).

#include <QString>
#include <filesystem>
#include <string>

namespace LWAppResources {

std::filesystem::path resourcesFolder();
// The bundle resource name.type at the top of the resources folder.
std::filesystem::path resourcePath(const std::string& name, const std::string& type);
// The named image (images/name.png).
std::filesystem::path imagePath(const std::string& name);
// A program installed with the application (tavren-previewer): beside the running program, else in the build
// tree's bin/ ($TAVREN_BINARY_DIR, tests); empty when there is none.
std::filesystem::path helperProgramPath(const std::string& name);

}  // namespace LWAppResources

inline QString toQPath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }
