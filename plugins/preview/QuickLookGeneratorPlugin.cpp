/*
 * Offers the previewer to a host as a reference-counted plug-in with C entry points. The host
 * makes a request, passes it with a file URL to a generator and then reads the outcome from the
 * request. A generator decodes the URL, loads the document, draws into the PDF or image the
 * request holds, writes the output and lets go of that target. Generators return 0 even on
 * failure, so the page count, the written flag and the error text are what tell the host how it
 * went. The generator entries in an instance's table are null until the interface query fills
 * them.
 */
#include "plugins/preview/QuickLookGeneratorPlugin.h"

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PDFDocument.h"
#include "plugins/preview/LWTavrenDocumentLoaderAndRenderer.h"

// The host's request: a PDF document made on the first page, or an image context made when the generator asks
// for one, and what became of it.
struct TavrenPreviewRequest {
  // Fixed when the request is created; a generator of the other kind refuses the request.
  bool isThumbnail = false;
  std::string outputPath;
  uint32_t maxPixels = 0;
  uint32_t pageCount = 0;
  // A separate flag is needed because no number can stand for "not set": 0 and -1 are both
  // meaningful stored limits.
  bool hasPageLimit = false;
  int64_t pageLimit = 0;
  // Set from the result of closing the PDF or writing the PNG, so drawn pages alone do not make it
  // true.
  bool written = false;
  // Holds the first failure; failRequest ignores later ones.
  std::string error;
  pf::Ref<pf::PDFDocument> pdf;
  pf::Ref<pf::GraphicsContext> thumbnail;
  bool keepsDocument = false;
  pf::Ref<LWTavrenDocumentLoaderAndRenderer> document;  // the loaded document, when the host asked to keep it
};

namespace {

// The last four nulls are the generator entries. The interface query sets them in the instance's
// own copy, which is why this template can stay const.
const QLGeneratorInterfaceStruct kInterfaceTemplate = {
    nullptr, QuickLookGeneratorQueryInterface, QuickLookGeneratorPluginAddRef, QuickLookGeneratorPluginRelease,
    nullptr, nullptr, nullptr, nullptr};

// The terminating NUL gives -1 like other non-digits, which is how pathOfFileURL notices an escape
// cut off by the end of the URL.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path of a file URL, percent escapes decoded; empty for any other URL, a relative path, an escape that is
// not two hex digits, or one that decodes to a NUL.
std::string pathOfFileURL(const char* url) {
  static const char prefix[] = "file://";
  // sizeof counts the terminating NUL, so the prefix compared is 8 - 1 = 7 characters long.
  if (!url || std::strncmp(url, prefix, sizeof prefix - 1) != 0) return {};
  const char* p = url + sizeof prefix - 1;
  if (std::strncmp(p, "localhost/", 10) == 0) p += 9;
  if (*p != '/') return {};
  std::string path;
  for (; *p; ++p) {
    if (*p != '%') {
      path += *p;
      continue;
    }
    // p[2] is read only when p[1] is a hex digit; for a URL ending in "%" p[1] is the terminator,
    // and nothing beyond it is touched.
    int high = hexValue(p[1]), low = high < 0 ? -1 : hexValue(p[2]);
    if (low < 0 || (high == 0 && low == 0)) return {};
    // Decoding goes byte by byte: "%C3" gives 12 * 16 + 3 = 195, and a character of several UTF-8
    // bytes comes together from its escapes in turn.
    path += static_cast<char>(high * 16 + low);
    // Skips the two digits; the loop's own step skips the percent sign.
    p += 2;
  }
  return path;
}

// The stored page limit of the application's defaults, read before anything else of the request.
int64_t storedPreviewLimit() {
  auto defaults = pf::make<pf::UserDefaults>(pf::String("com.brisko.tavren.previewer"), true);
  defaults->addSuiteNamed(TAVREN_APPLICATION_DEFAULTS_DOMAIN);
  return defaults->integerForKey(TAVREN_PREVIEW_LIMIT_KEY);
}

// Takes a null request, so callers can report a failure before they have checked for one.
void failRequest(TavrenPreviewRequest* request, const std::string& why) noexcept {
  if (!request || !request->error.empty()) return;
  try {
    request->error = why;
  } catch (...) {
    // No memory for the reason: the request still has nothing written.
  }
}

// Runs the whole body of a generator: any exception is kept from the host, logged, and left as the request's error,
// with nothing drawn.
template <class Body>
int32_t guarded(TavrenPreviewRequest* request, const char* generator, Body&& body) noexcept {
  try {
    body();
  } catch (...) {
    // Called inside the handler, while the exception is still the current one. The rethrow below
    // then sorts it by type, with std::bad_alloc ahead of its base std::exception.
    TavrenLogEntryException(generator);
    try {
      throw;
    } catch (const pf::Exception& e) {
      failRequest(request, e.reason().utf8());
    } catch (const std::bad_alloc&) {
      failRequest(request, "out of memory");
    } catch (const std::exception& e) {
      failRequest(request, e.what());
    } catch (...) {
      failRequest(request, "the document cannot be shown");
    }
    // Dropping the targets and the count keeps a half-drawn result from being taken for a finished
    // one.
    if (request) request->pdf = nullptr, request->thumbnail = nullptr, request->pageCount = 0;
  }
  return 0;
}

// Declared ahead because TavrenCopyFileURLForPath calls it before its definition at the end.
char* copyFileURL(const char* path);

bool writePNG(TavrenPreviewRequest* request) {
  cairo_surface_t* surface = request->thumbnail->imageSurface();
  if (!surface) return false;
  // Cairo may still hold pending drawing; the flush completes it before the pixels are read.
  cairo_surface_flush(surface);
  std::string bytes;
  // A lambda without captures converts to the function pointer cairo expects, so the string
  // travels through the closure argument.
  auto append = [](void* closure, const unsigned char* data, unsigned int length) -> cairo_status_t {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  };
  // The image is encoded in memory first, so an encoding error ends the work before the output
  // path is touched.
  if (cairo_surface_write_to_png_stream(surface, append, &bytes) != CAIRO_STATUS_SUCCESS) return false;
  pf::Ref<pf::Error> error;
  if (!pf::writeFileAtomically(request->outputPath, std::string_view(bytes), &error)) {
    failRequest(request, error ? error->localizedDescription().utf8() : "the thumbnail cannot be written");
    return false;
  }
  return true;
}

}  // namespace

namespace tavren_preview {

// What the generators draw into: the request's PDF document, begun on the first page.
pf::PDFDocument* pdfOfRequest(TavrenPreviewRequest* request) {
  if (!request || request->isThumbnail) return nullptr;
  // Made on the first call and answered again on later ones. The preview generator calls this
  // after loading, so a load that throws has made no PDF document.
  if (!request->pdf) request->pdf = pf::make<pf::PDFDocument>(std::filesystem::path(request->outputPath));
  return request->pdf.get();
}

// The request's thumbnail context for a page of the size in points, scaled so that the larger side is the request's
// pixel size; drawing goes in points.
pf::GraphicsContext* thumbnailContextOfRequest(TavrenPreviewRequest* request, pf::Size pageSize) {
  // Written as a negated comparison so that a NaN side is refused too, along with zero and
  // negative ones.
  if (!request || !request->isThumbnail || !(pageSize.width > 0) || !(pageSize.height > 0)) return nullptr;
  // For a page of 612 by 792 points and 256 pixels the scale is 256 / 792, about 0.3232, which
  // gives an image 198 pixels wide and 256 high.
  double scale = request->maxPixels / std::max<double>(pageSize.width, pageSize.height);
  // At least one pixel per side: a page of 10000 by 10 points at 256 pixels would otherwise round
  // to a height of 0.
  int32_t width = std::max<int32_t>(1, static_cast<int32_t>(std::lround(pageSize.width * scale)));
  int32_t height = std::max<int32_t>(1, static_cast<int32_t>(std::lround(pageSize.height * scale)));
  request->thumbnail = pf::GraphicsContext::imageContext(width, height);
  if (!request->thumbnail) return nullptr;
  // The scale is worked out again per axis from the rounded sizes, so the page fills the image
  // exactly: in the 612 by 792 case 198 / 612 across and 256 / 792 down.
  request->thumbnail->scale(static_cast<float>(width / pageSize.width), static_cast<float>(height / pageSize.height));
  return request->thumbnail.get();
}

}  // namespace tavren_preview

extern "C" {

// The instance comes back with one reference, which the caller owns and gives up through
// QuickLookGeneratorPluginRelease.
void* QuickLookGeneratorPluginFactory(void* allocator, const char* typeID) noexcept {
  (void)allocator;
  if (!typeID || std::strcmp(typeID, TAVREN_PREVIEW_GENERATOR_TYPE_ID) != 0) return nullptr;
  return AllocQuickLookGeneratorPluginType(TAVREN_PREVIEWER_FACTORY_ID);
}

QuickLookGeneratorPluginType* AllocQuickLookGeneratorPluginType(const char* factoryID) noexcept {
  // Zeroed memory leaves factoryID null when none is given, and the deallocator relies on that to
  // skip the unregistering.
  auto* instance = static_cast<QuickLookGeneratorPluginType*>(std::calloc(1, sizeof(QuickLookGeneratorPluginType)));
  if (!instance) return nullptr;
  // The instance needs a table of its own because the interface query writes into it.
  instance->conduitInterface = static_cast<QLGeneratorInterfaceStruct*>(std::malloc(sizeof(QLGeneratorInterfaceStruct)));
  if (!instance->conduitInterface) {
    std::free(instance);
    return nullptr;
  }
  *instance->conduitInterface = kInterfaceTemplate;
  if (factoryID) {
    instance->factoryID = strdup(factoryID);
    if (!instance->factoryID) {
      std::free(instance->conduitInterface);
      std::free(instance);
      return nullptr;
    }
    // Registered only after the last allocation has succeeded, so the failure paths above have
    // nothing to unregister.
    TavrenPluginRegisterInstance(factoryID);
  }
  instance->refCount = 1;
  return instance;
}

void DeallocQuickLookGeneratorPluginType(QuickLookGeneratorPluginType* instance) noexcept {
  if (!instance) return;
  std::free(instance->conduitInterface);
  if (instance->factoryID) {
    // Unregistering reads the ID, so it must come before the ID is freed.
    TavrenPluginUnregisterInstance(instance->factoryID);
    std::free(instance->factoryID);
  }
  std::free(instance);
}

uint32_t TavrenPreviewerInstanceCount(const char* factoryID) noexcept { return TavrenPluginInstanceCount(factoryID); }

// A successful query adds a reference for the caller, separate from the factory's, and each needs
// its own release. On failure the out pointer is set to null.
int32_t QuickLookGeneratorQueryInterface(void* instance, TavrenUUIDBytes interfaceID, void** out) noexcept {
  if (!out) return TAVREN_E_NOINTERFACE;
  if (instance && TavrenUUIDEquals(interfaceID, TAVREN_PREVIEW_CALLBACKS_INTERFACE_ID)) {
    auto* plugin = static_cast<QuickLookGeneratorPluginType*>(instance);
    // A repeated query writes the same four pointers again, which changes nothing.
    plugin->conduitInterface->GenerateThumbnailForURL = GenerateThumbnailForURL;
    plugin->conduitInterface->CancelThumbnailGeneration = CancelThumbnailGeneration;
    plugin->conduitInterface->GeneratePreviewForURL = GeneratePreviewForURL;
    plugin->conduitInterface->CancelPreviewGeneration = CancelPreviewGeneration;
    QuickLookGeneratorPluginAddRef(instance);
    *out = instance;
    return 0;
  }
  *out = nullptr;
  return TAVREN_E_NOINTERFACE;
}

uint32_t QuickLookGeneratorPluginAddRef(void* instance) noexcept {
  auto* plugin = static_cast<QuickLookGeneratorPluginType*>(instance);
  return ++plugin->refCount;
}

uint32_t QuickLookGeneratorPluginRelease(void* instance) noexcept {
  auto* plugin = static_cast<QuickLookGeneratorPluginType*>(instance);
  // The test for 0 comes first because decrementing an unsigned 0 would wrap to 4294967295. When
  // the count reaches 0 the instance is freed, and the pointer must not be used again.
  if (plugin->refCount == 0 || --plugin->refCount == 0) {
    DeallocQuickLookGeneratorPluginType(plugin);
    return 0;
  }
  return plugin->refCount;
}

// Translates the stored setting to renderToPDFContext's meaning, where 0 stands for no limit: -1
// gives 0, an unset 0 gives 10, and 25 stays 25.
uint32_t TavrenPreviewPageLimitForStoredValue(int64_t stored) noexcept {
  if (stored == -1) return 0;
  if (stored == 0) return 10;
  return static_cast<uint32_t>(stored);
}

int32_t GeneratePreviewForURL(void* instance, TavrenPreviewRequest* request, const char* url,
                              const char* contentTypeUTI, const void* options) noexcept {
  (void)instance, (void)options;
  return guarded(request, "GeneratePreviewForURL", [&] {
    int64_t stored = storedPreviewLimit();
    // A limit set on the request replaces the stored one and is translated in the same way.
    if (request && request->hasPageLimit) stored = request->pageLimit;
    std::string path = pathOfFileURL(url);
    // A missing request and one made for a thumbnail end here too, with the same text.
    if (path.empty() || !request || request->isThumbnail) {
      failRequest(request, "not a file URL");
      return;
    }
    pf::Ref<LWTavrenDocumentLoaderAndRenderer> loader =
        LWTavrenDocumentLoaderAndRenderer::initWithFilePath(path, pf::String(contentTypeUTI ? contentTypeUTI : ""));
    pf::PDFDocument* pdf = tavren_preview::pdfOfRequest(request);
    request->pageCount = loader->renderToPDFContext(*pdf, TavrenPreviewPageLimitForStoredValue(stored));
    // The PDF is let go without being closed, and the loader supplies the reason.
    if (request->pageCount == 0) {
      failRequest(request, loader->failureReason().utf8());
      request->pdf = nullptr;
      return;
    }
    pf::Ref<pf::Error> error;
    request->written = request->pdf->close(&error);
    if (!request->written) failRequest(request, error ? error->localizedDescription().utf8() : "the PDF cannot be written");
    request->pdf = nullptr;
    // The request keeps the loader only after a successful write; otherwise the loaded document
    // goes when this body ends.
    if (request->written && request->keepsDocument) request->document = loader;
  });
}

// The two size arguments are ignored; the image size comes from the request's maxPixels.
int32_t GenerateThumbnailForURL(void* instance, TavrenPreviewRequest* request, const char* url,
                                const char* contentTypeUTI, const void* options, double maxWidth,
                                double maxHeight) noexcept {
  (void)instance, (void)options, (void)maxWidth, (void)maxHeight;
  return guarded(request, "GenerateThumbnailForURL", [&] {
    std::string path = pathOfFileURL(url);
    if (path.empty() || !request || !request->isThumbnail) {
      failRequest(request, "not a file URL");
      return;
    }
    pf::Ref<LWTavrenDocumentLoaderAndRenderer> loader =
        LWTavrenDocumentLoaderAndRenderer::initWithFilePath(path, pf::String(contentTypeUTI ? contentTypeUTI : ""));
    // The thumbnail draws the first page: only it is laid out.
    loader->setPlannedPageLimit(1);
    // firstPageSize() runs the layout, so the page limit has to be set before this call or the
    // whole document would be laid out.
    pf::GraphicsContext* context = tavren_preview::thumbnailContextOfRequest(request, loader->firstPageSize());
    if (!context) {
      failRequest(request, "the thumbnail is too large");
      return;
    }
    if (!loader->renderToThumbnailContext(*context)) {
      failRequest(request, loader->failureReason().utf8());
      request->thumbnail = nullptr;
      return;
    }
    request->pageCount = 1;
    request->written = writePNG(request);
    request->thumbnail = nullptr;
  });
}

// Nothing to cancel: the generator does its work within the call and keeps no job running
// afterwards.
void CancelPreviewGeneration(void* instance, TavrenPreviewRequest* request) noexcept { (void)instance, (void)request; }

void CancelThumbnailGeneration(void* instance, TavrenPreviewRequest* request) noexcept { (void)instance, (void)request; }

TavrenPreviewRequest* TavrenPreviewRequestCreateForPDF(const char* outputPath) noexcept {
  return TavrenGuardEntry("TavrenPreviewRequestCreateForPDF", static_cast<TavrenPreviewRequest*>(nullptr),
                          [&]() -> TavrenPreviewRequest* {
                            if (!outputPath) return nullptr;
                            // The unique_ptr owns the request until release(), so a failing string
                            // copy does not leak it.
                            auto request = std::make_unique<TavrenPreviewRequest>();
                            request->outputPath = outputPath;
                            return request.release();
                          });
}

TavrenPreviewRequest* TavrenPreviewRequestCreateForThumbnail(const char* outputPath, uint32_t maxPixels) noexcept {
  return TavrenGuardEntry("TavrenPreviewRequestCreateForThumbnail", static_cast<TavrenPreviewRequest*>(nullptr),
                          [&]() -> TavrenPreviewRequest* {
                            // Accepts 1 to 16384 pixels; 0 or 16385 yields no request. A size of 0
                            // would make the thumbnail's scale 0.
                            if (!outputPath || maxPixels == 0 || maxPixels > 16384) return nullptr;
                            auto request = std::make_unique<TavrenPreviewRequest>();
                            request->outputPath = outputPath;
                            request->isThumbnail = true;
                            request->maxPixels = maxPixels;
                            return request.release();
                          });
}

// Also lets go of a document kept by the preview generator. A null request is allowed, as for any
// delete.
void TavrenPreviewRequestFree(TavrenPreviewRequest* request) noexcept { delete request; }

// Takes the stored form of the limit, not a plain page count: -1 asks for the whole document and 0
// for the default of 10. It must be set before generating.
void TavrenPreviewRequestSetPageLimit(TavrenPreviewRequest* request, int64_t storedValue) noexcept {
  if (!request) return;
  request->hasPageLimit = true;
  request->pageLimit = storedValue;
}

// Must be called before the preview is generated; the thumbnail generator does not look at the
// flag.
void TavrenPreviewRequestKeepDocument(TavrenPreviewRequest* request) noexcept {
  if (request) request->keepsDocument = true;
}

uint32_t TavrenPreviewRequestPageCount(const TavrenPreviewRequest* request) noexcept { return request ? request->pageCount : 0; }

bool TavrenPreviewRequestWasWritten(const TavrenPreviewRequest* request) noexcept { return request && request->written; }

// The text belongs to the request and goes with it, so a host that needs it longer has to copy it
// first.
const char* TavrenPreviewRequestError(const TavrenPreviewRequest* request) noexcept {
  return request && !request->error.empty() ? request->error.c_str() : nullptr;
}

// The caller owns the returned string and releases it with free().
char* TavrenCopyFileURLForPath(const char* path) noexcept {
  return TavrenGuardEntry("TavrenCopyFileURLForPath", static_cast<char*>(nullptr), [&] { return copyFileURL(path); });
}

}  // extern "C"

namespace {

char* copyFileURL(const char* path) {
  if (!path || path[0] != '/') return nullptr;
  static const char hex[] = "0123456789ABCDEF";
  std::string url = "file://";
  // Read as unsigned bytes: with a signed char, a byte from 0x80 up would be negative and c >> 4
  // no index into the digit table.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path); *p; ++p) {
    unsigned char c = *p;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      // A space, 0x20, becomes "%20". The percent sign is escaped as well, as "%25", so
      // pathOfFileURL gets the original bytes back.
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return strdup(url.c_str());
}

}  // namespace
