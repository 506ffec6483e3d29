#pragma once
// Turning a package folder into one zip file and back, in memory. Zip files are outside input: reading refuses entries
// with absolute paths, ".." or other unusable names, links and other special files, encrypted entries and unknown
// compression methods, caps the entry count, the folder depth and the total uncompressed size (whatever the entries
// claim), and checks every entry's size and CRC. What a Mac zip tool adds beside the files (the "__MACOSX" folder and
// "._" resource-fork files) is skipped. Failures raise the generic exception.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/FileWrapper.h"

// Bounds on what unzipping accepts.
struct LWZipLimits {
  uint32_t maxEntries = 100000;
  uint64_t maxTotalBytes = uint64_t(1) << 30;
  uint32_t maxDepth = 32;
};

// Why an entry was refused; the code of the "unzipping failed" exception (negative codes come from the zip reader).
enum LWUnzipRefusal : int32_t {
  LWUnzipUnsafePath = 1,
  LWUnzipLink = 2,
  LWUnzipTooLarge = 3,
  LWUnzipTooManyEntries = 4,
  LWUnzipUnsupportedEntry = 5,
  LWUnzipConflictingEntry = 6,
  LWUnzipCorruptEntry = 7,
};

// The name of the empty file added to a package of one item before zipping.
inline const char* const LWZippingDummyName = ".brisko";

// Adds the empty ".brisko" file when the package is a folder with exactly one child.
void addZippingDummy(pf::FileWrapper& package);
// A regular-file wrapper holding the zip archive of the package (a folder), after addZippingDummy. Raises
// "could not write original package" when the receiver is not a folder and "zipping failed %d" when the archive
// cannot be made.
pf::Ref<pf::FileWrapper> fileWrapperByZipping(pf::FileWrapper& package);
// A folder wrapper holding the contents of the zip archive that the receiver (a regular file) holds. Raises
// "could not write zip file" when the receiver holds no bytes and "unzipping failed %d (file %@)" when the archive
// cannot be read or is refused.
pf::Ref<pf::FileWrapper> fileWrapperByUnzipping(const pf::FileWrapper& zipFile, const LWZipLimits& limits = {});
// The same folder, every entry checked the same way, but with the contents of the given paths only (a path as it
// stands in the archive, "main.xml" or "Images/IMG-0.png"); every other file stands as an empty file. For readers
// that need one or two files of a package. Null paths read everything.
pf::Ref<pf::FileWrapper> fileWrapperByUnzippingOnly(const pf::FileWrapper& zipFile,
                                                    const std::vector<std::string>* paths,
                                                    const LWZipLimits& limits = {});
// The same without raising: null when the archive is refused, with the refusal code (as above) and a description a
// person understands ("not a zip archive", "too large: expands past 256 MiB", the refused entry and why).
pf::Ref<pf::FileWrapper> LWUnzipPackage(const pf::Data& zip, const std::vector<std::string>* paths,
                                        const LWZipLimits& limits, int32_t* code, std::string* description);
// A byte count as a person reads it: "256 MiB", "1 GiB", "1.5 GiB" (from a mebibyte up), else the bytes.
std::string LWByteCountDescription(uint64_t bytes);
