#include "foundation/packages/LWFileWrapperAdditions.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "platform/foundation/Exception.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

// A zip archive in memory, seen by the zip library as a file.
struct MemoryFile {
  std::vector<uint8_t>* output = nullptr;  // when writing
  const uint8_t* input = nullptr;          // when reading
  uint64_t size = 0;
  uint64_t position = 0;
  bool failed = false;
};

voidpf ZCALLBACK memoryOpen(voidpf, const void* file, int) { return const_cast<void*>(file); }

uLong ZCALLBACK memoryRead(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* f = static_cast<MemoryFile*>(stream);
  if (!f->input || f->position >= f->size) return 0;
  uLong n = static_cast<uLong>(std::min<uint64_t>(size, f->size - f->position));
  std::memcpy(buffer, f->input + f->position, n);
  f->position += n;
  return n;
}

uLong ZCALLBACK memoryWrite(voidpf, voidpf stream, const void* buffer, uLong size) {
  auto* f = static_cast<MemoryFile*>(stream);
  if (!f->output) {
    f->failed = true;
    return 0;
  }
  if (f->position + size > f->output->size()) f->output->resize(f->position + size);
  std::memcpy(f->output->data() + f->position, buffer, size);
  f->position += size;
  f->size = f->output->size();
  return size;
}

ZPOS64_T ZCALLBACK memoryTell(voidpf, voidpf stream) { return static_cast<MemoryFile*>(stream)->position; }

long ZCALLBACK memorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* f = static_cast<MemoryFile*>(stream);
  uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? f->position : f->size;
  if (offset > UINT64_MAX - base || base + offset > f->size) return -1;
  f->position = base + offset;
  return 0;
}

int ZCALLBACK memoryClose(voidpf, voidpf) { return 0; }

int ZCALLBACK memoryError(voidpf, voidpf stream) { return static_cast<MemoryFile*>(stream)->failed ? 1 : 0; }

zlib_filefunc64_def memoryFunctions() {
  zlib_filefunc64_def f{};
  f.zopen64_file = memoryOpen;
  f.zread_file = memoryRead;
  f.zwrite_file = memoryWrite;
  f.ztell64_file = memoryTell;
  f.zseek64_file = memorySeek;
  f.zclose_file = memoryClose;
  f.zerror_file = memoryError;
  return f;
}

// Entries are marked as made on Unix, with UTF-8 names and Unix permissions, as the Mac zip tool writes them.
constexpr uLong kVersionMadeBy = (3 << 8) | 20;
constexpr uLong kUTF8NamesFlag = 0x800;
constexpr uint32_t kChunk = 1 << 16;

// Writes the children of a folder under prefix, counting the entries; answers the first error of the zip library,
// or ZIP_OK.
int zipChildren(zipFile zf, const pf::FileWrapper& folder, const std::string& prefix, const zip_fileinfo& base,
                uint64_t& entries) {
  for (const auto& [key, child] : folder.children()) {
    ++entries;
    std::string name = prefix + key.utf8();
    zip_fileinfo info = base;
    if (child->isDirectory()) {
      name += "/";
      info.external_fa = (uLong(S_IFDIR | 0755) << 16) | 0x10;
      int r = zipOpenNewFileInZip4_64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0, -MAX_WBITS,
                                      8, Z_DEFAULT_STRATEGY, nullptr, 0, kVersionMadeBy, kUTF8NamesFlag, 0);
      if (r == ZIP_OK) r = zipCloseFileInZip(zf);
      if (r == ZIP_OK) r = zipChildren(zf, *child, name, base, entries);
      if (r != ZIP_OK) return r;
      continue;
    }
    const pf::Data* contents = child->regularFileContents();
    const uint8_t* bytes = contents ? contents->bytes() : nullptr;
    const uint64_t length = contents ? contents->length() : 0;
    info.external_fa = uLong(S_IFREG | 0644) << 16;
    int zip64 = length >= 0xFFFFFFFFull ? 1 : 0;
    int r = zipOpenNewFileInZip4_64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                                    kVersionMadeBy, kUTF8NamesFlag, zip64);
    for (uint64_t done = 0; r == ZIP_OK && done < length;) {
      unsigned n = static_cast<unsigned>(std::min<uint64_t>(kChunk, length - done));
      r = zipWriteInFileInZip(zf, bytes + done, n);
      done += n;
    }
    if (r == ZIP_OK) r = zipCloseFileInZip(zf);
    if (r != ZIP_OK) return r;
  }
  return ZIP_OK;
}

void putLE(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint64_t getLE(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// The zip library writes 0xFFFF as the entry count of an archive of 65,535 entries or more without the zip64 end
// record that gives the true count, and then cannot read the archive back; the record and its locator are added
// before the end record here. Answers false when the archive does not end as expected.
bool addZip64EndRecord(std::vector<uint8_t>& zip, uint64_t entries) {
  constexpr size_t EndSize = 22, LocatorSize = 20;
  if (zip.size() < EndSize || getLE(zip.data() + zip.size() - EndSize, 4) != 0x06054b50) return false;
  const size_t end = zip.size() - EndSize;
  // Already there (the library adds it for archives past 4 GiB).
  if (end >= LocatorSize && getLE(zip.data() + end - LocatorSize, 4) == 0x07064b50) return true;
  const uint64_t directorySize = getLE(zip.data() + end + 12, 4), directoryOffset = getLE(zip.data() + end + 16, 4);
  std::vector<uint8_t> records;
  putLE(records, 0x06064b50, 4);        // zip64 end of central directory record
  putLE(records, 44, 8);                // size of the rest of the record
  putLE(records, (3 << 8) | 45, 2);     // made by (Unix), version 4.5
  putLE(records, 45, 2);                // needed to extract
  putLE(records, 0, 4);                 // this disk
  putLE(records, 0, 4);                 // disk of the central directory
  putLE(records, entries, 8);           // entries on this disk
  putLE(records, entries, 8);           // entries in all
  putLE(records, directorySize, 8);
  putLE(records, directoryOffset, 8);
  putLE(records, 0x07064b50, 4);        // zip64 end of central directory locator
  putLE(records, 0, 4);                 // disk of the zip64 end record
  putLE(records, end, 8);               // its offset
  putLE(records, 1, 4);                 // disks in all
  zip.insert(zip.begin() + static_cast<std::ptrdiff_t>(end), records.begin(), records.end());
  // The end record's counts say "see the zip64 record".
  const size_t moved = end + records.size();
  for (size_t field : {size_t(8), size_t(10)}) zip[moved + field] = zip[moved + field + 1] = 0xFF;
  return true;
}

// Reading an archive into a folder wrapper, refusing what a package never holds.
class Unzipper {
 public:
  Unzipper(const pf::Data& zip, const LWZipLimits& limits) : limits_(limits) {
    file_.input = zip.bytes();
    file_.size = zip.length();
  }

  // Reads the contents of these paths only; every other file is checked the same way but stands as an empty file.
  void readOnly(const std::vector<std::string>& paths) {
    only_ = paths;
    readOnly_ = true;
  }

  // ZIP_OK / UNZ_OK (0) and the folder, or the refusal or reader code.
  int run(pf::Ref<pf::FileWrapper>* result) {
    zlib_filefunc64_def functions = memoryFunctions();
    unzFile uf = unzOpen2_64(&file_, &functions);
    if (!uf) {
      if (!isEmptyArchive()) return refuse(UNZ_BADZIPFILE, "", "not a zip archive");
      // The zip reader does not open an archive without entries, which is what an empty package zips to.
      *result = pf::FileWrapper::directoryWithFileWrappers();
      return UNZ_OK;
    }
    int r = readAll(uf);
    unzClose(uf);
    if (r == UNZ_OK) *result = root_;
    return r;
  }

 private:
  // Only the end record, with no entries and no comment.
  bool isEmptyArchive() const {
    static const uint8_t kEmpty[22] = {'P', 'K', 5, 6};
    return file_.size == sizeof kEmpty && std::memcmp(file_.input, kEmpty, sizeof kEmpty) == 0;
  }

  int refuse(int code, const std::string& name, const char* why) {
    pf::log("fileWrapperByUnzipping: refused entry \"%@\": %s", pf::String::fromUTF8(name), why);
    refusedEntry_ = name;
    refusedWhy_ = why;
    return code;
  }

 public:
  // What the last refusal named: the entry (empty for the archive as a whole) and why, in a few words.
  const std::string& refusedEntry() const { return refusedEntry_; }
  const std::string& refusedWhy() const { return refusedWhy_; }

 private:

  int readAll(unzFile uf) {
    unz_global_info64 global;
    int r = unzGetGlobalInfo64(uf, &global);
    if (r != UNZ_OK) return r;
    if (global.number_entry > limits_.maxEntries) return refuse(LWUnzipTooManyEntries, "", "too many entries");
    root_ = pf::FileWrapper::directoryWithFileWrappers();
    folders_.clear();
    uint64_t entries = 0;
    for (r = unzGoToFirstFile(uf); r == UNZ_OK; r = unzGoToNextFile(uf)) {
      if (++entries > limits_.maxEntries) return refuse(LWUnzipTooManyEntries, "", "too many entries");
      int e = readEntry(uf);
      if (e != UNZ_OK) return e;
    }
    // The zip reader takes a count of exactly 0xFFFF for "unknown" and reads on past the last entry into the end
    // records; with that count and that many entries read, the directory is complete.
    bool complete = r == UNZ_END_OF_LIST_OF_FILE ||
                    (r == UNZ_BADZIPFILE && global.number_entry == 0xFFFF && entries == 0xFFFF);
    return complete ? UNZ_OK : refuse(r, "", "damaged directory");
  }

  int readEntry(unzFile uf) {
    unz_file_info64 info;
    int r = unzGetCurrentFileInfo64(uf, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    if (r != UNZ_OK) return r;
    std::string name(info.size_filename, '\0');
    r = unzGetCurrentFileInfo64(uf, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0);
    if (r != UNZ_OK) return r;
    if (std::memchr(name.data(), 0, name.size())) return refuse(LWUnzipUnsafePath, name, "name holds NUL");

    // The path: relative, "/"-separated, each part a usable file name.
    bool isFolder = !name.empty() && name.back() == '/';
    std::string path = isFolder ? name.substr(0, name.size() - 1) : name;
    if (path.empty() || path.front() == '/') return refuse(LWUnzipUnsafePath, name, "absolute or empty path");
    if (path.find('\\') != std::string::npos) return refuse(LWUnzipUnsafePath, name, "backslash in path");
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
      size_t slash = path.find('/', start);
      parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    for (const std::string& part : parts) {
      if (part == "..") return refuse(LWUnzipUnsafePath, name, "path leaves the package");
      if (!pf::isSafeFileName(part) || pf::String::fromUTF8(part).isNull())
        return refuse(LWUnzipUnsafePath, name, "unusable name");
    }
    if (parts.front().size() > 1 && parts.front()[1] == ':') return refuse(LWUnzipUnsafePath, name, "drive letter");
    if (parts.size() > limits_.maxDepth) return refuse(LWUnzipTooLarge, name, "folders nested too deeply");

    // What the Mac zip tool stores beside the files.
    if (parts.front() == "__MACOSX" || parts.back().rfind("._", 0) == 0) return UNZ_OK;

    // Only folders and regular files: links and special files are refused.
    unsigned mode = static_cast<unsigned>(info.external_fa >> 16) & S_IFMT;
    if (mode == S_IFLNK) return refuse(LWUnzipLink, name, "symbolic link");
    if (mode != 0 && mode != S_IFREG && mode != S_IFDIR) return refuse(LWUnzipUnsupportedEntry, name, "special file");
    if (mode == S_IFDIR) isFolder = true;
    if (info.flag & 1) return refuse(LWUnzipUnsupportedEntry, name, "encrypted");
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
      return refuse(LWUnzipUnsupportedEntry, name, "unknown compression method");

    pf::FileWrapper* parent = root_.get();
    std::string folderPath;
    const size_t folderParts = isFolder ? parts.size() : parts.size() - 1;
    for (size_t i = 0; i < folderParts; ++i) {
      folderPath += parts[i] + "/";
      parent = folder(parent, folderPath, parts[i]);
      if (!parent) return refuse(LWUnzipConflictingEntry, name, "a file stands where a folder is needed");
    }
    if (isFolder) return UNZ_OK;

    std::vector<uint8_t> bytes;
    if (!readOnly_ || std::find(only_.begin(), only_.end(), path) != only_.end()) {
      r = readContents(uf, info, name, &bytes);
      if (r != UNZ_OK) return r;
    }
    pf::String key = pf::String::fromUTF8(parts.back());
    if (parent->fileWrapperForKey(key)) return refuse(LWUnzipConflictingEntry, name, "stored twice");
    auto file = pf::FileWrapper::regularFileWithContents(pf::make<pf::Data>(std::move(bytes)));
    file->setPreferredFilename(key);
    if (parent->addFileWrapper(file) != key) return refuse(LWUnzipConflictingEntry, name, "stored twice");
    return UNZ_OK;
  }

  // The folder wrapper of a path, made when first needed; null when a file already stands there.
  pf::FileWrapper* folder(pf::FileWrapper* parent, const std::string& path, const std::string& part) {
    auto it = folders_.find(path);
    if (it != folders_.end()) return it->second;
    pf::String key = pf::String::fromUTF8(part);
    if (parent->fileWrapperForKey(key)) return nullptr;
    auto made = pf::FileWrapper::directoryWithFileWrappers();
    made->setPreferredFilename(key);
    if (parent->addFileWrapper(made) != key) return nullptr;
    folders_[path] = made.get();  // borrowed: the parent holds the folder for the whole read
    return folders_[path];
  }

  int readContents(unzFile uf, const unz_file_info64& info, const std::string& name, std::vector<uint8_t>* bytes) {
    // The claimed size is checked first, and what actually comes out is counted as well.
    if (info.uncompressed_size > limits_.maxTotalBytes - total_)
      return refuse(LWUnzipTooLarge, name, "contents too large");
    int r = unzOpenCurrentFile(uf);
    if (r != UNZ_OK) return refuse(r, name, "damaged entry");
    // The claimed size is never trusted for allocation: at most what the stored bytes can inflate to is reserved
    // (deflate expands at most 1032 to 1), so a small archive claiming a huge entry costs nothing up front.
    const uint64_t stored = std::min<uint64_t>(info.compressed_size, file_.size);
    bytes->reserve(static_cast<size_t>(std::min<uint64_t>(info.uncompressed_size, stored * 1032 + 4096)));
    chunk_.resize(kChunk);
    for (;;) {
      int n = unzReadCurrentFile(uf, chunk_.data(), kChunk);
      if (n < 0) {
        unzCloseCurrentFile(uf);
        return refuse(n, name, "damaged contents");
      }
      if (n == 0) break;
      if (uint64_t(n) > limits_.maxTotalBytes - total_) {
        unzCloseCurrentFile(uf);
        return refuse(LWUnzipTooLarge, name, "contents too large");
      }
      total_ += n;
      bytes->insert(bytes->end(), chunk_.data(), chunk_.data() + n);
    }
    // With every byte read, closing checks the CRC.
    r = unzCloseCurrentFile(uf);
    if (r == UNZ_CRCERROR) return refuse(LWUnzipCorruptEntry, name, "CRC mismatch");
    if (r != UNZ_OK) return refuse(r, name, "damaged entry");
    if (bytes->size() != info.uncompressed_size) return refuse(LWUnzipCorruptEntry, name, "size mismatch");
    return UNZ_OK;
  }

  LWZipLimits limits_;
  MemoryFile file_;
  uint64_t total_ = 0;
  pf::Ref<pf::FileWrapper> root_;
  std::map<std::string, pf::FileWrapper*> folders_;
  std::vector<uint8_t> chunk_;
  std::vector<std::string> only_;
  bool readOnly_ = false;
  std::string refusedEntry_, refusedWhy_;
};

// The refusal in words a person understands.
std::string describeRefusal(int code, const Unzipper& unzipper, const LWZipLimits& limits) {
  if (code == LWUnzipTooLarge && unzipper.refusedWhy() == "contents too large")
    return "too large: expands past " + LWByteCountDescription(limits.maxTotalBytes);
  if (code == UNZ_BADZIPFILE && unzipper.refusedWhy() == "not a zip archive") return "not a zip archive";
  if (unzipper.refusedEntry().empty()) {
    if (unzipper.refusedWhy().empty()) return "a damaged zip archive";
    return unzipper.refusedWhy() == "damaged directory" ? "a damaged zip archive" : unzipper.refusedWhy();
  }
  return "the entry \"" + unzipper.refusedEntry() + "\" is refused: " + unzipper.refusedWhy();
}

}  // namespace

void addZippingDummy(pf::FileWrapper& package) {
  if (package.isDirectory() && package.children().size() == 1)
    package.addRegularFile(pf::make<pf::Data>(), LWZippingDummyName);
}

pf::Ref<pf::FileWrapper> fileWrapperByZipping(pf::FileWrapper& package) {
  if (!package.isDirectory()) throw pf::Exception(pf::GenericException, "could not write original package");
  addZippingDummy(package);

  std::vector<uint8_t> bytes;
  MemoryFile file;
  file.output = &bytes;
  zlib_filefunc64_def functions = memoryFunctions();
  zipFile zf = zipOpen2_64(&file, APPEND_STATUS_CREATE, nullptr, &functions);
  if (!zf) pf::Exception::raise(pf::GenericException, "zipping failed %d", ZIP_ERRNO);

  zip_fileinfo base{};
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  base.tmz_date = tm_zip{static_cast<uInt>(local.tm_sec), static_cast<uInt>(local.tm_min),
                         static_cast<uInt>(local.tm_hour), static_cast<uInt>(local.tm_mday),
                         static_cast<uInt>(local.tm_mon), static_cast<uInt>(local.tm_year + 1900)};
  uint64_t entries = 0;
  int r = zipChildren(zf, package, "", base, entries);
  int closed = zipClose(zf, nullptr);
  if (r == ZIP_OK) r = closed;
  if (r == ZIP_OK && file.failed) r = ZIP_ERRNO;
  if (r == ZIP_OK && entries >= 0xFFFF && !addZip64EndRecord(bytes, entries)) r = ZIP_INTERNALERROR;
  if (r != ZIP_OK) pf::Exception::raise(pf::GenericException, "zipping failed %d", r);
  return pf::FileWrapper::regularFileWithContents(pf::make<pf::Data>(std::move(bytes)));
}

pf::Ref<pf::FileWrapper> fileWrapperByUnzipping(const pf::FileWrapper& zipFile, const LWZipLimits& limits) {
  return fileWrapperByUnzippingOnly(zipFile, nullptr, limits);
}

pf::Ref<pf::FileWrapper> fileWrapperByUnzippingOnly(const pf::FileWrapper& zipFile,
                                                    const std::vector<std::string>* paths, const LWZipLimits& limits) {
  const pf::Data* contents = zipFile.regularFileContents();
  if (!zipFile.isRegularFile() || !contents) throw pf::Exception(pf::GenericException, "could not write zip file");
  int32_t code = 0;
  pf::Ref<pf::FileWrapper> folder = LWUnzipPackage(*contents, paths, limits, &code, nullptr);
  if (!folder) pf::Exception::raise(pf::GenericException, "unzipping failed %d (file %@)", code, zipFile.filename());
  return folder;
}

pf::Ref<pf::FileWrapper> LWUnzipPackage(const pf::Data& zip, const std::vector<std::string>* paths,
                                        const LWZipLimits& limits, int32_t* code, std::string* description) {
  Unzipper unzipper(zip, limits);
  if (paths) unzipper.readOnly(*paths);
  pf::Ref<pf::FileWrapper> folder;
  int r = unzipper.run(&folder);
  if (code) *code = r;
  if (r == UNZ_OK) return folder;
  if (description) *description = describeRefusal(r, unzipper, limits);
  return nullptr;
}

std::string LWByteCountDescription(uint64_t bytes) {
  if (bytes >= (uint64_t(1) << 30) && bytes % (uint64_t(1) << 30) == 0) return std::to_string(bytes >> 30) + " GiB";
  if (bytes >= (uint64_t(1) << 20) && bytes % (uint64_t(1) << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  // Other sizes from a mebibyte up to one decimal, rounded up, so that a size past a round limit never reads as it.
  for (const auto& [shift, unit] : {std::pair{30, " GiB"}, std::pair{20, " MiB"}}) {
    if (bytes < (uint64_t(1) << shift)) continue;
    const uint64_t tenth = (uint64_t(1) << shift) / 10;
    const uint64_t tenths = bytes / tenth + (bytes % tenth ? 1 : 0);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + unit;
  }
  return std::to_string(bytes) + " bytes";
}
