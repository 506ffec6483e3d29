// Old binary documents: read through the bounded, whitelisted sequential unarchiver into a current document
// dictionary, then through a package in memory like every document; converted into a package file beside the old
// one on request.
#include <sys/stat.h>

#include <chrono>
#include <system_error>

#include "editing/LWPre19Conversion.h"
#include "foundation/packages/LWDocumentPackageReader.h"
#include "foundation/packages/LWFileWrapperAdditions.h"
#include "foundation/xml/LWXMLPrintInfo.h"
#include "model/textmodel/LWTextModel.h"
#include "model/values/LWBool.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/Trash.h"
#include "platform/foundation/Values.h"
#include "storage/LWOldDocumentDictionary.h"
#include "storage/LWTavrenDocumentStorage.h"
#include "storage/LWTavrenDocumentXMLArchiver.h"
#include "storage/LWViewOptionsDictionaries.h"

void LWTavrenDocumentAlertPresenter::runCantConvertFileAlert(const pf::String& message) {
  pf::log("%s: %@", kCantConvertFileTitle, message);
}

namespace {
// The largest old file read (as large as any package's main text may be).
constexpr uint64_t kMaximumOldFileBytes = uint64_t(512) << 20;
}  // namespace

pf::Ref<pf::MutableDictionary> LWTavrenDocumentStorage::documentDictionaryWithOldData(const pf::Data& data) {
  return LWDocumentDictionaryWithOldData(data);
}

bool LWTavrenDocumentStorage::loadTavrenDocumentDataRepresentation(const pf::Data& data, pf::Ref<pf::Error>* error) {
  pf::Ref<pf::FileWrapper> package;
  try {
    pf::Ref<pf::MutableDictionary> dictionary = documentDictionaryWithOldData(data);
    package = LWTavrenDocumentXMLArchiver::archivedFileWrapperWithDocumentDictionary(*dictionary);
  } catch (const pf::Exception& e) {
    pf::log("loadTavrenDocumentDataRepresentation: %@", e.reason());
    if (error) *error = errorWithErrorCode(0, e.reason());
    return false;
  }
  return readFromTavrenPackageFileWrapper(std::move(package), error);
}

std::filesystem::path LWTavrenDocumentStorage::convertOldFileToPackage(const std::filesystem::path& oldPath,
                                                                        pf::Ref<pf::Error>* error) {
  using Alerts = LWTavrenDocumentAlertPresenter;
  auto fail = [&](const pf::String& message) {
    if (alertPresenter_)
      alertPresenter_->runCantConvertFileAlert(message);
    else
      pf::log("%s: %@", Alerts::kCantConvertFileTitle, message);
    if (error) *error = pf::make<pf::Error>(pf::CocoaErrorDomain, 3072);
    return std::filesystem::path();
  };
  std::filesystem::path newPath = oldPath;
  newPath.replace_extension(".tavren");
  // An old file already named with the document extension is replaced in place: the package is written beside it
  // under a temporary name and takes the name once the old file is in the trash.
  const bool sameName = newPath == oldPath;
  std::error_code ec;
  if (!sameName && std::filesystem::exists(std::filesystem::symlink_status(newPath, ec)))
    return fail(pf::String(Alerts::kCantConvertFileExistsMessage)
                    .byReplacingOccurrences(pf::String("%@"), pf::stringFromPath(newPath.filename())));
  pf::Ref<pf::Data> contents = pf::readFile(oldPath, nullptr, kMaximumOldFileBytes);
  if (!contents) return fail(pf::String(Alerts::kCantConvertFileReadMessage));
  pf::Ref<pf::FileWrapper> wrapper;
  try {
    pf::Ref<pf::MutableDictionary> dictionary = documentDictionaryWithOldData(*contents);
    wrapper = LWTavrenDocumentXMLArchiver::archivedFileWrapperWithDocumentDictionary(*dictionary);
    // The package must read back before it is written and the old file goes to the trash: a package that does
    // not open would leave the person without the document where the old file was.
    pf::Ref<pf::Error> readBackError;
    if (!pf::make<LWTavrenDocumentStorage>(nullptr)->readFromTavrenPackageFileWrapper(wrapper, &readBackError)) {
      pf::log("convertOldFileToPackage: the converted package does not read back: %@",
              readBackError ? readBackError->localizedDescription() : pf::String("no reason"));
      wrapper = nullptr;
    } else if (!saveDocumentsAsPackages()) {
      wrapper = fileWrapperByZipping(*wrapper);
    }
  } catch (const pf::Exception& e) {
    pf::log("convertOldFileToPackage: %@", e.reason());
    wrapper = nullptr;
  }
  if (!wrapper) return fail(pf::String(Alerts::kCantConvertFileParseMessage));
  const std::filesystem::path writePath =
      sameName ? oldPath.parent_path() / (pf::temporaryNamePrefixFor(oldPath) + "converted") : newPath;
  if (!wrapper->writeToPath(writePath, true, true, nullptr)) return fail(pf::String(Alerts::kCantConvertFileSaveMessage));
  // The old file's modification date (the creation date cannot be set on this platform).
  const auto modified = std::filesystem::last_write_time(oldPath, ec);
  if (!ec) std::filesystem::last_write_time(writePath, modified, ec);
  if (pf::moveItemToTrash(oldPath).empty()) {
    if (sameName) pf::removeItem(writePath);
    return fail(pf::String(Alerts::kCantConvertFileDeleteMessage));
  }
  if (sameName) {
    std::filesystem::rename(writePath, newPath, ec);
    if (ec) return fail(pf::String(Alerts::kCantConvertFileSaveMessage));
  }
  return newPath;
}
