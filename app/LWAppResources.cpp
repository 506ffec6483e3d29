#include "app/LWAppResources.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#ifndef TAVREN_SOURCE_RESOURCES
#define TAVREN_SOURCE_RESOURCES ""
#endif

namespace LWAppResources {

std::filesystem::path resourcesFolder() {
  if (const char* env = std::getenv("TAVREN_RESOURCES"); env && *env) return env;
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path installed = self.parent_path().parent_path() / "share" / "tavren";
    if (std::filesystem::is_directory(installed, ec)) return installed;
  }
  return TAVREN_SOURCE_RESOURCES;
}

std::filesystem::path resourcePath(const std::string& name, const std::string& type) {
  return resourcesFolder() / (type.empty() ? name : name + "." + type);
}

std::filesystem::path imagePath(const std::string& name) { return resourcesFolder() / "images" / (name + ".png"); }

}  // namespace LWAppResources
