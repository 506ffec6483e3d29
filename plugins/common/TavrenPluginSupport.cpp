/*
 * Gives the plug-in bindings their shared C entry points: parsing and comparing identifiers,
 * counting live instances per factory, and telling a document's content type from its path and
 * first bytes. The instance counts sit in one process-wide map behind a mutex, and the entries
 * that touch it run inside TavrenGuardEntry, since locking or allocating may throw and they are
 * noexcept.
 */
#include "plugins/common/TavrenPluginSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/String.h"

namespace {

std::mutex registryMutex;
// The map is never deleted, so an instance freed while the process's statics are being destroyed
// still finds it. Callers hold registryMutex.
std::unordered_map<std::string, uint32_t>& registeredInstances() {
  static auto* counts = new std::unordered_map<std::string, uint32_t>();
  return *counts;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool endsWith(const char* text, const char* suffix) {
  size_t n = std::strlen(text), m = std::strlen(suffix);
  return n >= m && strcasecmp(text + n - m, suffix) == 0;
}

}  // namespace

// Call this only from inside a catch block: the bare throw raises the current exception again to
// sort it by type, and with none in flight it would end the process.
void TavrenLogEntryException(const char* entry) noexcept {
  try {
    try {
      throw;
    } catch (const pf::Exception& e) {
      pf::log("%s: Caught %@: %@", entry, e.name(), e.reason());
    } catch (const std::bad_alloc&) {
      pf::log("%s: Caught NSMallocException: out of memory", entry);
    } catch (const std::exception& e) {
      pf::log("%s: Caught %s", entry, e.what());
    } catch (...) {
      pf::log("%s: Caught an unknown exception", entry);
    }
  } catch (...) {
    // Logging failed as well (no memory left): the entry still answers its failure value.
  }
}

extern "C" {

bool TavrenUUIDFromString(const char* text, TavrenUUIDBytes* out) noexcept {
  if (!text || !out || std::strlen(text) != 36) return false;
  int n = 0;
  for (int k = 0; k < 36; ++k) {
    if (k == 8 || k == 13 || k == 18 || k == 23) {
      if (text[k] != '-') return false;
      continue;
    }
    // Each round takes two digits, so "C0" becomes 12 * 16 + 0 = 192, and the extra ++k steps over
    // the second one. When a later character is refused, out already holds the bytes before it.
    int high = hexValue(text[k]), low = hexValue(text[k + 1]);
    if (high < 0 || low < 0 || k + 1 == 8 || k + 1 == 13 || k + 1 == 18 || k + 1 == 23) return false;
    out->bytes[n++] = static_cast<uint8_t>(high * 16 + low);
    ++k;
  }
  return n == 16;
}

bool TavrenUUIDEquals(TavrenUUIDBytes bytes, const char* text) noexcept {
  TavrenUUIDBytes other;
  return TavrenUUIDFromString(text, &other) && std::memcmp(bytes.bytes, other.bytes, 16) == 0;
}

void TavrenPluginRegisterInstance(const char* factoryID) noexcept {
  TavrenGuardEntry("TavrenPluginRegisterInstance", [&] {
    if (!factoryID) return;
    std::lock_guard<std::mutex> lock(registryMutex);
    ++registeredInstances()[factoryID];
  });
}

void TavrenPluginUnregisterInstance(const char* factoryID) noexcept {
  TavrenGuardEntry("TavrenPluginUnregisterInstance", [&] {
    if (!factoryID) return;
    std::lock_guard<std::mutex> lock(registryMutex);
    auto found = registeredInstances().find(factoryID);
    // An unregister without a matching register is ignored, so the count cannot wrap below zero.
    if (found != registeredInstances().end() && found->second > 0 && --found->second == 0)
      registeredInstances().erase(found);
  });
}

uint32_t TavrenPluginInstanceCount(const char* factoryID) noexcept {
  return TavrenGuardEntry("TavrenPluginInstanceCount", uint32_t(0), [&]() -> uint32_t {
    if (!factoryID) return 0;
    std::lock_guard<std::mutex> lock(registryMutex);
    // Looks up with find, as operator[] would add an entry for each factory merely asked about.
    auto found = registeredInstances().find(factoryID);
    return found == registeredInstances().end() ? 0 : found->second;
  });
}

bool TavrenIsZipSignature(const void* bytes, uint64_t length) noexcept {
  const auto* b = static_cast<const unsigned char*>(bytes);
  return b && length >= 4 && b[0] == 'P' && b[1] == 'K' && ((b[2] == 3 && b[3] == 4) || (b[2] == 5 && b[3] == 6));
}

// The answer points to a string literal, so the caller must not free it.
const char* TavrenDocumentContentTypeOfFile(const char* path) noexcept {
  if (!path) return nullptr;
  struct stat info;
  if (stat(path, &info) != 0) return nullptr;
  // The suffix is compared without regard to case, and a folder's path may carry one trailing
  // slash.
  bool isTemplate = endsWith(path, ".tavtem") || endsWith(path, ".ttem") || endsWith(path, ".tavtem/") ||
                    endsWith(path, ".ttem/");
  if (S_ISDIR(info.st_mode)) return isTemplate ? TAVREN_PACKAGE_TEMPLATE_TYPE : TAVREN_PACKAGE_DOCUMENT_TYPE;
  if (!S_ISREG(info.st_mode)) return nullptr;
  unsigned char head[4] = {0, 0, 0, 0};
  // O_NONBLOCK keeps the open from hanging if a FIFO has taken the file's place since the stat.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  ssize_t n = read(fd, head, sizeof head);
  close(fd);
  // A file shorter than four bytes cannot match and counts as binary.
  if (n == 4 && TavrenIsZipSignature(head, 4))
    return isTemplate ? TAVREN_ZPACKAGE_TEMPLATE_TYPE : TAVREN_ZPACKAGE_DOCUMENT_TYPE;
  return isTemplate ? TAVREN_BINARY_TEMPLATE_TYPE : TAVREN_BINARY_DOCUMENT_TYPE;
}

}  // extern "C"
