#pragma once
// What the previewer's and the indexer's plug-in bindings share: interface identifiers as 16 bytes, the host's
// count of instances made per factory, and how a document file's content type is told from the file itself.

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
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
bool TavrenUUIDFromString(const char* text, TavrenUUIDBytes* out);
// Whether the bytes are the identifier written as text.
bool TavrenUUIDEquals(TavrenUUIDBytes bytes, const char* text);

// The host's registry of plug-in instances per factory identifier: an instance registers when it is made and
// unregisters when it is freed.
void TavrenPluginRegisterInstance(const char* factoryID);
void TavrenPluginUnregisterInstance(const char* factoryID);
uint32_t TavrenPluginInstanceCount(const char* factoryID);

// Whether the bytes start like a zip archive (a local file header or an empty archive's end record).
bool TavrenIsZipSignature(const void* bytes, uint64_t length);

// The content type of a document file as a file manager would assign it: a folder is a package, a regular file
// that starts like a zip archive a zipped package, any other regular file a binary document; each a template when
// the name ends in ".tavtem" or ".ttem". Null when nothing readable stands at the path.
const char* TavrenDocumentContentTypeOfFile(const char* path);

#ifdef __cplusplus
}
#endif
