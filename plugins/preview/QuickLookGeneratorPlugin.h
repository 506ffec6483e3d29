#pragma once
// The previewer's plug-in binding, kept as a small C entry table: a factory that makes a reference-counted instance
// for the preview generator type, an interface query that fills in the generator functions, add-reference and
// release, and the four generator functions. The tavren-previewer command plays the host: it makes a request, goes
// through these entries and writes what the request received.

#include <stdbool.h>
#include <stdint.h>

#include "plugins/common/TavrenPluginSupport.h"

#ifdef __cplusplus
extern "C" {
#endif

#define TAVREN_PREVIEW_GENERATOR_TYPE_ID "5E2D9680-5022-40FA-B806-43349622E5B9"
#define TAVREN_PREVIEW_CALLBACKS_INTERFACE_ID "865AF5E0-6D30-4345-951B-D37105754F2D"
#define TAVREN_PREVIEWER_FACTORY_ID "FBEF33BA-4E65-499C-A06D-DE0FAE1B7505"

// The user default that limits the pages of a preview, in the application's defaults domain: -1 no limit, 0 or
// absent 10 pages, any other value that many pages.
#define TAVREN_PREVIEW_LIMIT_KEY "LWQuickViewPreviewLimit"
#define TAVREN_APPLICATION_DEFAULTS_DOMAIN "com.brisko.tavren"

// A request of the host: where the preview or thumbnail goes. Made and freed by the host.
typedef struct TavrenPreviewRequest TavrenPreviewRequest;

typedef struct QLGeneratorInterfaceStruct {
  void* reserved;
  int32_t (*QueryInterface)(void* instance, TavrenUUIDBytes interfaceID, void** out);
  uint32_t (*AddRef)(void* instance);
  uint32_t (*Release)(void* instance);
  int32_t (*GenerateThumbnailForURL)(void* instance, TavrenPreviewRequest* request, const char* url,
                                     const char* contentTypeUTI, const void* options, double maxWidth,
                                     double maxHeight);
  void (*CancelThumbnailGeneration)(void* instance, TavrenPreviewRequest* request);
  int32_t (*GeneratePreviewForURL)(void* instance, TavrenPreviewRequest* request, const char* url,
                                   const char* contentTypeUTI, const void* options);
  void (*CancelPreviewGeneration)(void* instance, TavrenPreviewRequest* request);
} QLGeneratorInterfaceStruct;

// The plug-in instance: its own copy of the interface table, the factory identifier (owned copy) and the count.
typedef struct QuickLookGeneratorPluginType {
  QLGeneratorInterfaceStruct* conduitInterface;
  char* factoryID;
  uint32_t refCount;
} QuickLookGeneratorPluginType;

// An instance for the preview generator type, or null for any other requested type.
void* QuickLookGeneratorPluginFactory(void* allocator, const char* typeID) TAVREN_NOEXCEPT;
QuickLookGeneratorPluginType* AllocQuickLookGeneratorPluginType(const char* factoryID) TAVREN_NOEXCEPT;
void DeallocQuickLookGeneratorPluginType(QuickLookGeneratorPluginType* instance) TAVREN_NOEXCEPT;
int32_t QuickLookGeneratorQueryInterface(void* instance, TavrenUUIDBytes interfaceID, void** out) TAVREN_NOEXCEPT;
uint32_t QuickLookGeneratorPluginAddRef(void* instance) TAVREN_NOEXCEPT;
uint32_t QuickLookGeneratorPluginRelease(void* instance) TAVREN_NOEXCEPT;

// The generator functions. A url that is not a file URL ("file://" followed by an absolute, percent-encoded path)
// draws nothing. Both answer 0; what was drawn is in the request.
int32_t GeneratePreviewForURL(void* instance, TavrenPreviewRequest* request, const char* url,
                              const char* contentTypeUTI, const void* options) TAVREN_NOEXCEPT;
int32_t GenerateThumbnailForURL(void* instance, TavrenPreviewRequest* request, const char* url,
                                const char* contentTypeUTI, const void* options, double maxWidth, double maxHeight) TAVREN_NOEXCEPT;
void CancelPreviewGeneration(void* instance, TavrenPreviewRequest* request) TAVREN_NOEXCEPT;
void CancelThumbnailGeneration(void* instance, TavrenPreviewRequest* request) TAVREN_NOEXCEPT;

// How many instances are registered for the factory identifier (made and not yet freed).
uint32_t TavrenPreviewerInstanceCount(const char* factoryID) TAVREN_NOEXCEPT;

// The host's side of a request. A preview request writes the pages it is given as a PDF file at outputPath when the
// generator flushes it; a thumbnail request writes a PNG whose larger side is maxPixels (the page's proportions
// kept). The file appears only when something was drawn, and replaces what stood at the path in one step.
TavrenPreviewRequest* TavrenPreviewRequestCreateForPDF(const char* outputPath) TAVREN_NOEXCEPT;
TavrenPreviewRequest* TavrenPreviewRequestCreateForThumbnail(const char* outputPath, uint32_t maxPixels) TAVREN_NOEXCEPT;
void TavrenPreviewRequestFree(TavrenPreviewRequest* request) TAVREN_NOEXCEPT;
// The host's own page limit for a preview request, in the form of the stored setting; it replaces the setting.
void TavrenPreviewRequestSetPageLimit(TavrenPreviewRequest* request, int64_t storedValue) TAVREN_NOEXCEPT;
// The document a preview was made from stays loaded, owned by the request, until the request is freed: a host
// that ends once the file is written may then leave the document's teardown to the end of the process.
void TavrenPreviewRequestKeepDocument(TavrenPreviewRequest* request) TAVREN_NOEXCEPT;
// Pages drawn into the request.
uint32_t TavrenPreviewRequestPageCount(const TavrenPreviewRequest* request) TAVREN_NOEXCEPT;
// Whether the output file was written.
bool TavrenPreviewRequestWasWritten(const TavrenPreviewRequest* request) TAVREN_NOEXCEPT;
// Why nothing was written (UTF-8, owned by the request), or null.
const char* TavrenPreviewRequestError(const TavrenPreviewRequest* request) TAVREN_NOEXCEPT;
// The file URL of an absolute path ("file://" and the path with bytes outside the unreserved set percent-encoded);
// the caller frees it with free(). Null for a relative path.
char* TavrenCopyFileURLForPath(const char* path) TAVREN_NOEXCEPT;

// The page limit a preview honours for a stored LWQuickViewPreviewLimit value: 0 (no limit) for -1, 10 for 0, and
// any other value as an unsigned count (so another negative value means every page).
uint32_t TavrenPreviewPageLimitForStoredValue(int64_t stored) TAVREN_NOEXCEPT;

#ifdef __cplusplus
}
#endif
