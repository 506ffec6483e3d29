/*
 * Turns a tree of file wrappers into one run of bytes and back. The bytes are a four-byte mark, a
 * version and one entry for the root, with the entries of a folder's children nested inside its
 * own. Reading moves a single cursor through the input, compares each stored length with the bytes
 * left before using it, and gives up the whole tree at the first bad entry.
 */
#include "foundation/xml/LWXMLSerializedFileWrapper.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

constexpr char kMagic[4] = {'L', 'W', 'F', 'W'};
constexpr uint8_t kVersion = 1;

// Low byte first, whatever the host's order: 258 in four bytes is 2, 1, 0, 0.
void putLE(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// An entry is a kind byte, a four-byte name length and the name, then a child count and children,
// or an eight-byte length and contents. A file "a" holding "hi" takes 1 + 4 + 1 + 8 + 2 = 16
// bytes.
void writeEntry(std::vector<uint8_t>& out, const pf::FileWrapper& w, const pf::String& name) {
  out.push_back(w.isDirectory() ? 'D' : 'F');
  std::string utf8 = name.utf8();
  putLE(out, utf8.size(), 4);
  out.insert(out.end(), utf8.begin(), utf8.end());
  if (w.isDirectory()) {
    putLE(out, w.children().size(), 4);
    // Children go under their key in the folder, not their preferred name.
    for (const auto& [key, child] : w.children()) writeEntry(out, *child, key);
  } else {
    const pf::Data* contents = w.regularFileContents();
    size_t n = contents ? contents->length() : 0;
    putLE(out, n, 8);
    if (n) out.insert(out.end(), contents->bytes(), contents->bytes() + n);
  }
}

struct Reader {
  const uint8_t* p;
  size_t left;
  // Counts over the whole tree, not per folder.
  uint32_t entries = 0;

  bool take(void* out, size_t n) {
    if (left < n) return false;
    std::memcpy(out, p, n);
    p += n;
    left -= n;
    return true;
  }
  // At most eight bytes, the size of the buffer.
  bool le(uint64_t& v, int bytes) {
    uint8_t b[8];
    if (!take(b, static_cast<size_t>(bytes))) return false;
    v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[i];
    return true;
  }

  pf::Ref<pf::FileWrapper> entry(uint32_t depth, pf::String& name) {
    // The depth check bounds the recursion; the root is at depth 0.
    if (depth > LWXMLSerializedFileWrapper::MaximumDepth || ++entries > LWXMLSerializedFileWrapper::MaximumEntries)
      return nullptr;
    uint8_t kind;
    uint64_t nameLength;
    if (!take(&kind, 1) || !le(nameLength, 4) || nameLength > left) return nullptr;
    name = pf::String::fromUTF8(std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(nameLength)));
    p += nameLength;
    left -= nameLength;
    if (name.isNull()) return nullptr;
    if (kind == 'F') {
      uint64_t length;
      if (!le(length, 8) || length > left) return nullptr;
      auto contents = pf::Data::withBytes(p, static_cast<size_t>(length));
      p += length;
      left -= length;
      return pf::FileWrapper::regularFileWithContents(contents);
    }
    if (kind != 'D') return nullptr;
    // The smallest child is an empty folder without a name: 1 + 4 + 4 bytes. With 20 bytes left, a
    // count above 2 is refused before the loop starts.
    uint64_t count;
    // Every child takes at least nine bytes.
    if (!le(count, 4) || count > left / 9) return nullptr;
    pf::Ref<pf::FileWrapper> folder = pf::FileWrapper::directoryWithFileWrappers();
    for (uint64_t i = 0; i < count; ++i) {
      pf::String childName;
      pf::Ref<pf::FileWrapper> child = entry(depth + 1, childName);
      // A name stored twice is damage, not something to rename.
      if (!child || !pf::isSafeFileName(childName) || folder->fileWrapperForKey(childName)) return nullptr;
      child->setPreferredFilename(childName);
      // The folder answers the key it used; any key other than the stored name makes the tree
      // unreadable.
      if (folder->addFileWrapper(child) != childName) return nullptr;
    }
    return folder;
  }
};

}  // namespace

pf::Ref<pf::Data> LWXMLSerializedFileWrapper::dataWithFileWrapper(const pf::FileWrapper& wrapper) {
  std::vector<uint8_t> out(kMagic, kMagic + 4);
  out.push_back(kVersion);
  writeEntry(out, wrapper, wrapper.preferredFilename().isNull() ? pf::String("") : wrapper.preferredFilename());
  return pf::make<pf::Data>(std::move(out));
}

bool LWXMLSerializedFileWrapper::hasSerializedForm(const pf::Data& data) {
  // The fifth byte is required so that the version can be read, but its value is not judged here.
  return data.length() >= 5 && std::memcmp(data.bytes(), kMagic, 4) == 0;
}

pf::Ref<pf::FileWrapper> LWXMLSerializedFileWrapper::fileWrapperWithData(const pf::Data& data) {
  if (!hasSerializedForm(data) || data.bytes()[4] != kVersion) return nullptr;
  Reader reader{data.bytes() + 5, data.length() - 5};
  pf::String name;
  pf::Ref<pf::FileWrapper> wrapper = reader.entry(0, name);
  // Bytes left over after the root entry count as damage.
  if (!wrapper || reader.left != 0) return nullptr;
  if (!name.isEmpty()) wrapper->setPreferredFilename(name);
  return wrapper;
}
