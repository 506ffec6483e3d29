/*
 * Hands out unused paths in one temporary folder shared by the whole process; a path is found free
 * but not reserved, so repeated calls with the same extension give the same path until something
 * is created there.
 */
#include "foundation/packages/LWFileManageAdditions.h"

#include <system_error>

#include "platform/foundation/Error.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace {

// Made on first use; removed with everything left in it when the process ends.
struct PrivateFolder {
  std::filesystem::path path;
  void make() {
    pf::Ref<pf::Error> error;
    path = pf::makeTemporaryDirectory({}, "tavren-", &error);
    if (path.empty()) pf::log("could not make a private temporary folder: %@", error);
  }
  ~PrivateFolder() {
    if (!path.empty()) pf::removeItem(path);
  }
};

}  // namespace

std::filesystem::path LWPrivateTemporaryDirectory() {
  static PrivateFolder folder;
  // Made again when something removed it meanwhile.
  std::error_code ec;
  // With an error_code, is_directory answers false instead of throwing, so a folder that cannot be
  // examined is replaced too.
  if (folder.path.empty() || !std::filesystem::is_directory(folder.path, ec)) folder.make();
  return folder.path;
}

std::filesystem::path generateUniqueTempFileNameWithExtension(const pf::String& extension) {
  std::filesystem::path folder = LWPrivateTemporaryDirectory();
  if (folder.empty()) return {};
  for (uint32_t n = 0;; ++n) {
    pf::String name = pf::String::format("tavren_temp_%d", n);
    if (!extension.isNull()) name = name + "." + extension;
    if (!pf::isSafeFileName(name)) return {};
    std::filesystem::path candidate = folder / pf::pathFromString(name);
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as taken. With only
    // tavren_temp_0.png present, "png" gives tavren_temp_1.png but "xml" gives tavren_temp_0.xml.
    if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) return candidate;
  }
}
