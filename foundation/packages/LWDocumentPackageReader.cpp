/*
 * Turns a document on disk, either a package folder or a zipped single file, into a file wrapper
 * folder and takes the document's XML out of it. LWReadDocumentPackage reads folders directly and
 * passes single files on to LWPackageFolder, which unzips them; LWPackageMainXML then picks
 * main.xml or expands main.xml.gz. Sizes, entry counts and depth are held to the caller's limits
 * on the way. A failure gives null and, when the caller passed a string for it, a readable reason.
 */
#include "foundation/packages/LWDocumentPackageReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>
#include <vector>

#include "foundation/packages/LWFileWrapperAdditions.h"
#include "foundation/xml/LWNSDataZip.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace fs = std::filesystem;

namespace {

const char* const kMainXML = "main.xml";
const char* const kMainXMLGz = "main.xml.gz";

void fail(std::string* failure, std::string text) {
  if (failure) *failure = std::move(text);
}

// What stands at a name inside a package folder: nothing, a regular file (a link inside the package followed), or
// something that is not a regular file (a pipe, a device, a link leading out of the package or to no file).
enum class Standing { Missing, Regular, NotRegular };

// Classifies one name in the folder. The target is set once something stands at the name, and the
// size can be relied on only when the answer is Regular.
Standing standingOf(const fs::path& folder, const char* name, fs::path* target, uint64_t* size) {
  std::error_code ec;
  const fs::path child = folder / name;
  // Looks at the entry itself without following a link, so a link that leads nowhere counts as
  // present here and is refused below rather than reported as missing.
  fs::file_status status = fs::symlink_status(child, ec);
  if (ec || !fs::exists(status)) return Standing::Missing;
  *target = child;
  if (fs::is_symlink(status)) {
    // Both paths are made canonical, so that further links and ".." steps are resolved before they
    // are compared.
    const fs::path root = fs::canonical(folder, ec);
    if (ec) return Standing::NotRegular;
    fs::path resolved = fs::canonical(child, ec);
    if (ec) return Standing::NotRegular;
    // Compares whole path components, not characters: for the root /a/b, the target /a/b/c/x is
    // inside, while /a/bc/x differs at the second name and is outside. A target equal to the root
    // is refused as well.
    auto [r, p] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    if (r != root.end() || p == resolved.end()) return Standing::NotRegular;
    status = fs::status(resolved, ec);
    *target = resolved;
  }
  if (ec || !fs::is_regular_file(status)) return Standing::NotRegular;
  *size = fs::file_size(*target, ec);
  if (ec) return Standing::NotRegular;
  return Standing::Regular;
}

std::string notRegular(const char* name) { return std::string(name) + " is not a regular file"; }

std::string tooLargeFile(const char* name, uint64_t limit) {
  return std::string(name) + " is too large: more than " + LWByteCountDescription(limit);
}

std::string readFailure(const pf::Error* error) {
  if (!error) return "the file cannot be read";
  return error->localizedDescription().utf8();
}

// The two names the XML can stand under, read from a package folder on disk; nothing else of it is read.
pf::Ref<pf::FileWrapper> readXMLOfFolder(const fs::path& path, const LWPackageLimits& limits, std::string* failure) {
  // Builds the folder in memory with at most one file in it. When neither name exists the folder
  // stays empty, and LWPackageMainXML is what reports the absence.
  auto folder = pf::FileWrapper::directoryWithFileWrappers();
  folder->setFilename(pf::String::fromUTF8(path.filename().string()));
  for (const char* name : {kMainXML, kMainXMLGz}) {
    fs::path target;
    uint64_t size = 0;
    Standing standing = standingOf(path, name, &target, &size);
    if (standing == Standing::Missing) continue;
    if (standing == Standing::NotRegular) {
      fail(failure, notRegular(name));
      return nullptr;
    }
    // Plain XML is held to the XML limit. The zipped form is held to the file limit here, and its
    // expanded size is checked against the XML limit in LWPackageMainXML. Comparing pointers is
    // enough, because the loop runs over these same two constants.
    const uint64_t limit = name == kMainXML ? limits.maxXMLBytes : limits.maxFileBytes;
    pf::Ref<pf::Error> error;
    // The limit goes to the read itself, and an excess comes back as FileReadTooLargeError, which
    // is reported with the name and the limit.
    pf::Ref<pf::Data> data = pf::readFile(target, &error, limit);
    if (!data) {
      fail(failure, error && error->code() == pf::FileReadTooLargeError ? tooLargeFile(name, limit)
                                                                         : readFailure(error.get()));
      return nullptr;
    }
    folder->addRegularFile(data, pf::String(name));
    // main.xml, when present, is the document's XML: main.xml.gz beside it is not read.
    if (name == kMainXML) break;
  }
  return folder;
}

}  // namespace

// Answers the package as a folder. A wrapper that is already a directory is returned as the same
// object, with no limits applied to it; a regular file is taken as a zip archive and unpacked
// within the limits.
pf::Ref<pf::FileWrapper> LWPackageFolder(pf::FileWrapper& wrapper, const LWPackageLimits& limits,
                                         LWPackageContents contents, std::string* failure) {
  if (wrapper.isDirectory()) return pf::Ref<pf::FileWrapper>(&wrapper);
  const pf::Data* zip = wrapper.regularFileContents();
  if (!zip || zip->length() == 0) {
    fail(failure, "the file is empty");
    return nullptr;
  }
  if (zip->length() > limits.maxFileBytes) {
    fail(failure, "too large: the file is more than " + LWByteCountDescription(limits.maxFileBytes));
    return nullptr;
  }
  LWZipLimits zipLimits;
  zipLimits.maxEntries = limits.maxEntries;
  zipLimits.maxTotalBytes = limits.maxPackageBytes;
  zipLimits.maxDepth = limits.maxDepth;
  static const std::vector<std::string> xmlOnly = {kMainXML, kMainXMLGz};
  std::string why;
  int32_t code = 0;
  // The list of names is passed only for XMLOnly; any other choice passes null in its place.
  pf::Ref<pf::FileWrapper> folder =
      LWUnzipPackage(*zip, contents == LWPackageContents::XMLOnly ? &xmlOnly : nullptr, zipLimits, &code, &why);
  if (!folder) {
    fail(failure, why);
    return nullptr;
  }
  // The unpacked folder takes the name of the file it came from.
  folder->setFilename(wrapper.filename());
  return folder;
}

pf::Ref<pf::FileWrapper> LWReadDocumentPackage(const fs::path& path, const LWPackageLimits& limits,
                                               LWPackageContents contents, std::string* failure) {
  std::error_code ec;
  // Follows links, so the document's own path may be a link to a file or folder elsewhere; only
  // the XML names inside a package folder are held to the package.
  fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) {
    fail(failure, "no such file or folder");
    return nullptr;
  }
  if (fs::is_directory(status)) {
    // The XML's own name is looked at first, so that a package whose main.xml is a pipe or too large says so
    // rather than failing somewhere in the folder.
    for (const char* name : {kMainXML, kMainXMLGz}) {
      fs::path target;
      uint64_t size = 0;
      Standing standing = standingOf(path, name, &target, &size);
      // The first of the two names that exists decides: a main.xml that passes ends the loop, and
      // main.xml.gz is then not looked at. A folder with neither name goes on to be read.
      if (standing == Standing::Missing) continue;
      if (standing == Standing::NotRegular) {
        fail(failure, notRegular(name));
        return nullptr;
      }
      const uint64_t limit = name == kMainXML ? limits.maxXMLBytes : limits.maxFileBytes;
      if (size > limit) {
        fail(failure, tooLargeFile(name, limit));
        return nullptr;
      }
      break;
    }
    if (contents == LWPackageContents::XMLOnly) return readXMLOfFolder(path, limits, failure);
    // From here the whole folder is read, with the package limits handed on to the wrapper's own
    // reading.
    pf::FileWrapperReadLimits readLimits;
    readLimits.maxDepth = limits.maxDepth;
    readLimits.maxEntries = limits.maxEntries;
    readLimits.maxTotalBytes = limits.maxPackageBytes;
    pf::Ref<pf::Error> error;
    pf::Ref<pf::FileWrapper> folder = pf::FileWrapper::withPath(path, &error, readLimits);
    if (!folder) fail(failure, readFailure(error.get()));
    return folder;
  }
  if (!fs::is_regular_file(status)) {
    fail(failure, "not a document: neither a file nor a folder");
    return nullptr;
  }
  pf::Ref<pf::Error> error;
  pf::Ref<pf::Data> zip = pf::readFile(path, &error, limits.maxFileBytes);
  if (!zip) {
    fail(failure, error && error->code() == pf::FileReadTooLargeError
                      ? "too large: the file is more than " + LWByteCountDescription(limits.maxFileBytes)
                      : readFailure(error.get()));
    return nullptr;
  }
  // Wraps the bytes in a named file wrapper, so that files from disk and wrappers given by a
  // caller are unpacked by the same code.
  pf::Ref<pf::FileWrapper> file = pf::FileWrapper::regularFileWithContents(zip);
  file->setFilename(pf::String::fromUTF8(path.filename().string()));
  return LWPackageFolder(*file, limits, contents, failure);
}

// Finds the document's XML in a package folder. Once main.xml is present it alone counts: if it is
// empty, too large or not a regular file, the call fails and does not fall back on main.xml.gz.
pf::Ref<pf::Data> LWPackageMainXML(const pf::FileWrapper& package, const LWPackageLimits& limits,
                                   std::string* failure) {
  if (const pf::FileWrapper* main = package.fileWrapperForKey(kMainXML)) {
    const pf::Data* data = main->isRegularFile() ? main->regularFileContents() : nullptr;
    if (!data) {
      fail(failure, notRegular(kMainXML));
      return nullptr;
    }
    // The limit is checked again, because the package may have come from an archive or from a
    // caller's wrapper, where main.xml was not measured on its own.
    if (data->length() > limits.maxXMLBytes) {
      fail(failure, tooLargeFile(kMainXML, limits.maxXMLBytes));
      return nullptr;
    }
    if (data->length() == 0) {
      fail(failure, "main.xml is empty");
      return nullptr;
    }
    // Hands out the data object the wrapper holds, not a copy, so changing it would change the
    // package. The cast is needed only because the reference type takes a non-const pointer.
    return pf::Ref<pf::Data>(const_cast<pf::Data*>(data));
  }
  const pf::FileWrapper* zipped = package.fileWrapperForKey(kMainXMLGz);
  if (!zipped) {
    fail(failure, "the package holds neither main.xml nor main.xml.gz");
    return nullptr;
  }
  const pf::Data* data = zipped->isRegularFile() ? zipped->regularFileContents() : nullptr;
  if (!data) {
    fail(failure, notRegular(kMainXMLGz));
    return nullptr;
  }
  bool tooLarge = false;
  pf::Ref<pf::Data> xml;
  try {
    // The limit bounds the expanded size, since a small gzip file can expand to a very large one.
    // The flag separates that case from damaged data; both give null.
    xml = gzip_expand(*data, static_cast<size_t>(limits.maxXMLBytes), &tooLarge);
  } catch (const std::bad_alloc&) {
    fail(failure, "main.xml.gz cannot be expanded: out of memory");
    return nullptr;
  }
  if (!xml) {
    fail(failure, tooLarge ? "main.xml.gz is too large: expands past " + LWByteCountDescription(limits.maxXMLBytes)
                           : std::string("main.xml.gz is damaged"));
    return nullptr;
  }
  // A sound gzip file can still hold nothing, so emptiness is tested after expansion.
  if (xml->length() == 0) {
    fail(failure, "main.xml.gz is empty");
    return nullptr;
  }
  return xml;
}
