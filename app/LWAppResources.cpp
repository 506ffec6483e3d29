/*
 * Builds paths to shipped files by trying candidate places in a fixed order. Resource and image
 * paths start from resourcesFolder, which looks afresh on every call; helper programs have a
 * search of their own.
 */
#include "app/LWAppResources.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#ifndef TAVREN_SOURCE_RESOURCES
#define TAVREN_SOURCE_RESOURCES ""
#endif

namespace LWAppResources {

std::filesystem::path resourcesFolder() {
  // A non-empty override is returned without checking that the folder exists.
  if (const char* env = std::getenv("TAVREN_RESOURCES"); env && *env) return env;
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For a program at /opt/x/bin/app this gives /opt/x/share/tavren, which is taken only when it
    // is a directory.
    const std::filesystem::path installed = self.parent_path().parent_path() / "share" / "tavren";
    if (std::filesystem::is_directory(installed, ec)) return installed;
  }
  return TAVREN_SOURCE_RESOURCES;
}

std::filesystem::path resourcePath(const std::string& name, const std::string& type) {
  // "Credits" and "html" give Credits.html; an empty type adds no dot.
  return resourcesFolder() / (type.empty() ? name : name + "." + type);
}

std::filesystem::path imagePath(const std::string& name) { return resourcesFolder() / "images" / (name + ".png"); }

std::filesystem::path helperProgramPath(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path beside = self.parent_path() / name;
    if (::access(beside.c_str(), X_OK) == 0) return beside;
  }
  if (const char* build = std::getenv("TAVREN_BINARY_DIR"); build && *build) {
    const std::filesystem::path built = std::filesystem::path(build) / "bin" / name;
    if (::access(built.c_str(), X_OK) == 0) return built;
  }
  return {};
}

}  // namespace LWAppResources
