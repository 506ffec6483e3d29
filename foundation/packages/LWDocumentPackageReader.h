#pragma once
// Reading a document package from disk, with one set of limits for every reader (the document storage, the
// previewer and the indexer): a package folder or a zipped package file, and the rule that finds its XML. Everything
// is outside input: sizes are capped before they are allocated, and a failure is a sentence a person understands.

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"

struct LWPackageLimits {
  uint64_t maxXMLBytes = uint64_t(256) << 20;      // main.xml, plain or expanded from main.xml.gz
  uint64_t maxFileBytes = uint64_t(256) << 20;     // a zipped package file, and main.xml.gz itself
  uint64_t maxPackageBytes = uint64_t(1) << 30;    // all files of a package together (folder or zip)
  uint32_t maxEntries = 100000;                    // files and folders of a package
  uint32_t maxDepth = 32;                          // folder levels
};

enum class LWPackageContents {
  Everything,   // the whole package, side folders included (opening, previewing)
  XMLOnly,      // main.xml or main.xml.gz only; other entries of a zip are checked but not expanded (indexing)
};

// The package at path as a folder wrapper: a folder read as it is, a zipped package unzipped in memory. Null, with
// failure set, when it cannot be read or breaks the limits.
pf::Ref<pf::FileWrapper> LWReadDocumentPackage(const std::filesystem::path& path, const LWPackageLimits& limits,
                                               LWPackageContents contents, std::string* failure);
// A package already read: a folder answers itself; a regular file is unzipped within the limits.
pf::Ref<pf::FileWrapper> LWPackageFolder(pf::FileWrapper& wrapper, const LWPackageLimits& limits,
                                         LWPackageContents contents, std::string* failure);
// The XML of a package folder, by the one rule: its "main.xml" when the package holds that name, else its
// "main.xml.gz" expanded. Null, with failure set, when the XML is missing, not a regular file, empty, damaged or
// larger than the limit.
pf::Ref<pf::Data> LWPackageMainXML(const pf::FileWrapper& package, const LWPackageLimits& limits,
                                   std::string* failure);
