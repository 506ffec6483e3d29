#pragma once
// What the previewer's and the indexer's plug-in bindings share: interface identifiers as 16 bytes, the host's
// count of instances made per factory, and how a document file's content type is told from the file itself.

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
#define TAVREN_NOEXCEPT noexcept
extern "C" {
#else
#define TAVREN_NOEXCEPT
#endif

typedef struct TavrenUUIDBytes {
  uint8_t bytes[16];
} TavrenUUIDBytes;

#define TAVREN_BASE_INTERFACE_ID "00000000-0000-0000-C000-000000000046"
#define TAVREN_E_NOINTERFACE ((int32_t)0x80000004)

// The document and template content type identifiers.
#define TAVREN_PACKAGE_DOCUMENT_TYPE "com.brisko.tavren.package.document"
#define TAVREN_PACKAGE_TEMPLATE_TYPE "com.brisko.tavren.package.template"
#define TAVREN_ZPACKAGE_DOCUMENT_TYPE "com.brisko.tavren.zpackage.document"
#define TAVREN_ZPACKAGE_TEMPLATE_TYPE "com.brisko.tavren.zpackage.template"
#define TAVREN_BINARY_DOCUMENT_TYPE "com.brisko.tavren.binary.document"
#define TAVREN_BINARY_TEMPLATE_TYPE "com.brisko.tavren.binary.template"

// The 16 bytes of an identifier in its textual form; false when the text is not one.
bool TavrenUUIDFromString(const char* text, TavrenUUIDBytes* out) TAVREN_NOEXCEPT;
// Whether the bytes are the identifier written as text.
bool TavrenUUIDEquals(TavrenUUIDBytes bytes, const char* text) TAVREN_NOEXCEPT;

// The host's registry of plug-in instances per factory identifier: an instance registers when it is made and
// unregisters when it is freed.
void TavrenPluginRegisterInstance(const char* factoryID) TAVREN_NOEXCEPT;
void TavrenPluginUnregisterInstance(const char* factoryID) TAVREN_NOEXCEPT;
uint32_t TavrenPluginInstanceCount(const char* factoryID) TAVREN_NOEXCEPT;

// Whether the bytes start like a zip archive (a local file header or an empty archive's end record).
bool TavrenIsZipSignature(const void* bytes, uint64_t length) TAVREN_NOEXCEPT;

// The content type of a document file as a file manager would assign it: a folder is a package, a regular file
// that starts like a zip archive a zipped package, any other regular file a binary document; each a template when
// the name ends in ".tavtem" or ".ttem". Null when nothing readable stands at the path.
const char* TavrenDocumentContentTypeOfFile(const char* path) TAVREN_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <utility>

// Logs the exception being handled as having reached the C entry point named (never throws itself).
void TavrenLogEntryException(const char* entry) noexcept;

// Runs the whole body of a C entry point: an exception it lets out is logged with the entry's name and answered
// by the entry's failure value, so none ever reaches the host.
template <class R, class Body>
R TavrenGuardEntry(const char* entry, R failure, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    TavrenLogEntryException(entry);
    return failure;
  }
}
template <class Body>
void TavrenGuardEntry(const char* entry, Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
    TavrenLogEntryException(entry);
  }
}
#endif
