#pragma once
// pf::FileWrapper: a file or a folder of files held in memory, as documents and resources are passed between the
// code that builds them and the disk.
//
// A regular-file wrapper holds its bytes; a directory wrapper holds children, each under a key that is its name in
// the folder (the child's preferred file name, made unique when taken). Names are checked before they become paths:
// a key is never empty, ".", ".." and never holds "/" or NUL.
//
// Reading from disk loads every file into memory, bounded in depth, number of entries and total size; symbolic links
// are followed only when they lead to a regular file inside the folder being read, any other link (or a device, pipe
// or socket) fails the read. Writing never loses what stood at the path before: a file is written to a temporary
// sibling and renamed into place, and a folder is written whole into a temporary sibling folder and then swapped in.
//
// Main thread, or one thread per wrapper tree.

#include <filesystem>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Values.h"

namespace pf {

// Bounds on what reading a folder from disk accepts; going past one fails the read with FileReadTooLargeError.
struct FileWrapperReadLimits {
  uint32_t maxDepth = 32;           // folder levels below the one read
  uint32_t maxEntries = 100000;     // files and folders in all
  uint64_t maxTotalBytes = uint64_t(4) << 30;  // bytes of all files together
};

class FileWrapper final : public Object {
 public:
  enum class Kind { RegularFile, Directory };
  using Child = std::pair<String, Ref<FileWrapper>>;

  // An empty folder, or one holding children under their preferred file names (children without a usable name are
  // left out and logged).
  static Ref<FileWrapper> directoryWithFileWrappers(const std::vector<Ref<FileWrapper>>& children = {});
  // A file holding contents (no contents: an empty file).
  static Ref<FileWrapper> regularFileWithContents(Ref<Data> contents);
  // The file or folder at path, read into memory; null and an error when it cannot be read or breaks the limits.
  static Ref<FileWrapper> withPath(const std::filesystem::path& path, Ref<Error>* error = nullptr,
                                   const FileWrapperReadLimits& limits = {});

  Kind kind() const { return kind_; }
  bool isDirectory() const { return kind_ == Kind::Directory; }
  bool isRegularFile() const { return kind_ == Kind::RegularFile; }

  // The name the wrapper was last read from or written under (the null string until then).
  const String& filename() const { return filename_; }
  void setFilename(const String& name) { filename_ = name; }
  // The name wanted when the wrapper is added to a folder.
  const String& preferredFilename() const { return preferredFilename_; }
  void setPreferredFilename(const String& name) { preferredFilename_ = name; }

  // The bytes of a regular file; null for a folder.
  Data* regularFileContents() const { return contents_.get(); }

  // The children of a folder in the order they were added (read folders: by name); empty for a file.
  const std::vector<Child>& children() const { return children_; }
  // The children as a dictionary from key to wrapper.
  Ref<Dictionary> fileWrappers() const;
  // The child under key, or null.
  FileWrapper* fileWrapperForKey(const String& key) const;
  // The key of a child, or the null string.
  String keyForFileWrapper(const FileWrapper* child) const;

  // Adds child under its preferred file name, made unique ("name 2.ext", "name 3.ext" …, the name shortened where
  // the number would make it too long) when the name is taken, and answers the key. Answers the null string and adds nothing when the receiver is not a folder, the child has no
  // usable preferred name (see isSafeFileName), or the child is the receiver or holds it.
  String addFileWrapper(Ref<FileWrapper> child);
  // Adds a regular file holding contents under preferredFilename; answers the key as addFileWrapper does.
  String addRegularFile(Ref<Data> contents, const String& preferredFilename);
  void removeFileWrapper(const FileWrapper* child);

  // Writes the wrapper at path, replacing what stood there only once everything is written. atomically also flushes
  // every file to disk before the swap. updateFilenames sets the file names of the wrapper and its children to the
  // names written. Answers false and an error on failure, leaving the old file or folder as it was.
  bool writeToPath(const std::filesystem::path& path, bool atomically, bool updateFilenames,
                   Ref<Error>* error = nullptr);

  // Same kind, same bytes, same children under the same keys (names of the wrappers themselves are not compared).
  bool hasSameContents(const FileWrapper& other) const;

  String description() const override;

 private:
  explicit FileWrapper(Kind kind) : kind_(kind) {}
  bool holds(const FileWrapper* other) const;
  String uniqueKeyFor(const String& name) const;
  bool writeChildrenInto(const std::filesystem::path& folder, bool sync, Ref<Error>* error) const;
  void updateFilenames(const String& name);

  Kind kind_;
  String filename_;
  String preferredFilename_;
  Ref<Data> contents_;
  std::vector<Child> children_;
  std::unordered_map<String, FileWrapper*> childrenByKey_;  // the same children, by key
};

}  // namespace pf
