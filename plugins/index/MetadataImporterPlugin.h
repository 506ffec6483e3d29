#pragma once
// The indexer's plug-in binding, kept as a small C entry table: a factory that makes a reference-counted instance
// for the metadata importer type, an interface query, add-reference and release, and the metadata function that
// reads one document file into an attribute set. The tavren-indexer command goes through these entries, so they
// behave as a host loading the plug-in would see them.

#include <stdbool.h>
#include <stdint.h>

#include "plugins/common/TavrenPluginSupport.h"

#ifdef __cplusplus
extern "C" {
#endif

// The attributes a metadata call fills; made and freed by the caller (TavrenIndexAttributesCreate/Free).
typedef struct TavrenIndexAttributes TavrenIndexAttributes;

typedef struct MetadataImporterInterfaceStruct {
  void* reserved;
  int32_t (*QueryInterface)(void* instance, TavrenUUIDBytes interfaceID, void** out);
  uint32_t (*AddRef)(void* instance);
  uint32_t (*Release)(void* instance);
  bool (*GetMetadataForFile)(void* instance, TavrenIndexAttributes* attributes, const char* contentTypeUTI,
                             const char* pathToFile);
} MetadataImporterInterfaceStruct;

// The plug-in instance: the interface table, the factory identifier (owned copy) and the count.
typedef struct MetadataImporterPluginType {
  MetadataImporterInterfaceStruct* conduitInterface;
  char* factoryID;
  uint32_t refCount;
} MetadataImporterPluginType;

// Identifiers.
#define TAVREN_METADATA_IMPORTER_TYPE_ID "8B08C4BF-415B-11D8-B3F9-0003936726FC"
#define TAVREN_METADATA_IMPORTER_INTERFACE_ID "6EBC27C4-899C-11D8-84AE-0003936726FC"
#define TAVREN_INDEXER_FACTORY_ID "336B01DA-785F-4FD7-8CFE-3D05F640FE5F"

// An instance for the metadata importer type, or null for any other requested type.
void* MetadataImporterPluginFactory(void* allocator, const char* typeID) TAVREN_NOEXCEPT;
MetadataImporterPluginType* AllocMetadataImporterPluginType(const char* factoryID) TAVREN_NOEXCEPT;
void DeallocMetadataImporterPluginType(MetadataImporterPluginType* instance) TAVREN_NOEXCEPT;
int32_t MetadataImporterQueryInterface(void* instance, TavrenUUIDBytes interfaceID, void** out) TAVREN_NOEXCEPT;
uint32_t MetadataImporterPluginAddRef(void* instance) TAVREN_NOEXCEPT;
uint32_t MetadataImporterPluginRelease(void* instance) TAVREN_NOEXCEPT;
bool GetMetadataForFile(void* instance, TavrenIndexAttributes* attributes, const char* contentTypeUTI,
                        const char* pathToFile) TAVREN_NOEXCEPT;
// How many instances are registered for the factory identifier (made and not yet freed).
uint32_t TavrenIndexerInstanceCount(const char* factoryID) TAVREN_NOEXCEPT;

TavrenIndexAttributes* TavrenIndexAttributesCreate(void) TAVREN_NOEXCEPT;
void TavrenIndexAttributesFree(TavrenIndexAttributes* attributes) TAVREN_NOEXCEPT;
// The attributes as one JSON object in UTF-8 ("textContent", "title", "authors", "keywords", "comment"; the
// arrays of one string each; absent attributes are left out). The caller frees the text with free().
char* TavrenIndexAttributesCopyJSON(const TavrenIndexAttributes* attributes) TAVREN_NOEXCEPT;
// Why the last metadata call that filled the attributes failed, in the words the previewer uses ("main.xml is
// empty", "a link in the package: …"); null when it did not fail. The text lives as long as the attributes.
const char* TavrenIndexAttributesFailureReason(const TavrenIndexAttributes* attributes) TAVREN_NOEXCEPT;

#ifdef __cplusplus
}
#endif
