/*
 * Exposes the document indexer as a reference-counted C plug-in that reads one file into a set of
 * attributes. The factory makes an instance with a count of one, the interface query hands out
 * further references, and the last release frees the instance and its registration. A metadata
 * call picks a reader by content type, gets back a dictionary under the reader's keys, and copies
 * the useful entries onto the attribute set, or leaves a failure text there. The caller can then
 * take the set as JSON or ask for that text.
 */
#include "plugins/index/MetadataImporterPlugin.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "plugins/index/LWXMLDocumentTextExtractor.h"
#include "plugins/index/TavrenFileToDictionary.h"
#include "plugins/index/TavrenIndexAttributes.h"

namespace {

// Initialised by position, so the order must follow the struct: the reserved slot, the three
// reference entries, then the metadata function. Every instance points at this one table.
MetadataImporterInterfaceStruct kInterfaceTable = {
    nullptr, MetadataImporterQueryInterface, MetadataImporterPluginAddRef, MetadataImporterPluginRelease,
    GetMetadataForFile};

// The largest binary document read whole.
constexpr uint64_t kMaximumBinaryDocumentBytes = uint64_t(256) << 20;

// The work of GetMetadataForFile; exceptions are left to the entry's guard.
bool metadataForFile(void* instance, TavrenIndexAttributes* attributes, const char* contentTypeUTI,
                     const char* pathToFile);

}  // namespace

extern "C" {

void* MetadataImporterPluginFactory(void* allocator, const char* typeID) noexcept {
  (void)allocator;
  if (!typeID || std::strcmp(typeID, TAVREN_METADATA_IMPORTER_TYPE_ID) != 0) return nullptr;
  return AllocMetadataImporterPluginType(TAVREN_INDEXER_FACTORY_ID);
}

MetadataImporterPluginType* AllocMetadataImporterPluginType(const char* factoryID) noexcept {
  // Zeroed memory leaves factoryID null when no identifier is given, which the deallocator takes
  // as "not registered". It comes from calloc, so it must go back through free, not delete.
  auto* instance = static_cast<MetadataImporterPluginType*>(std::calloc(1, sizeof(MetadataImporterPluginType)));
  if (!instance) return nullptr;
  instance->conduitInterface = &kInterfaceTable;
  if (factoryID) {
    instance->factoryID = strdup(factoryID);
    if (!instance->factoryID) {
      std::free(instance);
      return nullptr;
    }
    // Registered only once the copy of the identifier exists, so a failed allocation leaves no
    // registration behind.
    TavrenPluginRegisterInstance(factoryID);
  }
  instance->refCount = 1;
  return instance;
}

void DeallocMetadataImporterPluginType(MetadataImporterPluginType* instance) noexcept {
  if (!instance) return;
  if (instance->factoryID) {
    // The owned copy names the registration, so it is freed only after the unregister call.
    TavrenPluginUnregisterInstance(instance->factoryID);
    std::free(instance->factoryID);
  }
  std::free(instance);
}

uint32_t TavrenIndexerInstanceCount(const char* factoryID) noexcept { return TavrenPluginInstanceCount(factoryID); }

int32_t MetadataImporterQueryInterface(void* instance, TavrenUUIDBytes interfaceID, void** out) noexcept {
  if (!out) return TAVREN_E_NOINTERFACE;
  if (instance && (TavrenUUIDEquals(interfaceID, TAVREN_METADATA_IMPORTER_INTERFACE_ID) ||
                   TavrenUUIDEquals(interfaceID, TAVREN_BASE_INTERFACE_ID))) {
    // A successful query gives the caller a reference of its own, to be matched by one release.
    // Both accepted identifiers yield the same pointer.
    MetadataImporterPluginAddRef(instance);
    *out = instance;
    return 0;
  }
  *out = nullptr;
  return TAVREN_E_NOINTERFACE;
}

uint32_t MetadataImporterPluginAddRef(void* instance) noexcept {
  auto* plugin = static_cast<MetadataImporterPluginType*>(instance);
  return ++plugin->refCount;
}

uint32_t MetadataImporterPluginRelease(void* instance) noexcept {
  auto* plugin = static_cast<MetadataImporterPluginType*>(instance);
  // Testing for zero first keeps the unsigned count from wrapping round. Once this returns 0 the
  // instance is gone and its pointer must not be used again.
  if (plugin->refCount == 0 || --plugin->refCount == 0) {
    DeallocMetadataImporterPluginType(plugin);
    return 0;
  }
  return plugin->refCount;
}

bool GetMetadataForFile(void* instance, TavrenIndexAttributes* attributes, const char* contentTypeUTI,
                        const char* pathToFile) noexcept {
  // The entry is noexcept, so an exception leaving it would end the process; the work therefore
  // runs inside the guard, with false as the fallback result.
  return TavrenGuardEntry("GetMetadataForFile", false, [&] {
    return metadataForFile(instance, attributes, contentTypeUTI, pathToFile);
  });
}

TavrenIndexAttributes* TavrenIndexAttributesCreate(void) noexcept {
  return TavrenGuardEntry("TavrenIndexAttributesCreate", static_cast<TavrenIndexAttributes*>(nullptr),
                          [] { return new TavrenIndexAttributes(); });
}

void TavrenIndexAttributesFree(TavrenIndexAttributes* attributes) noexcept { delete attributes; }

const char* TavrenIndexAttributesFailureReason(const TavrenIndexAttributes* attributes) noexcept {
  // The pointer leads into the failure string itself, which the next metadata call on the same set
  // clears, so a caller that needs the text longer must copy it first.
  return attributes && !attributes->failure.empty() ? attributes->failure.c_str() : nullptr;
}

char* TavrenIndexAttributesCopyJSON(const TavrenIndexAttributes* attributes) noexcept {
  return TavrenGuardEntry("TavrenIndexAttributesCopyJSON", static_cast<char*>(nullptr), [&]() -> char* {
    if (!attributes) return nullptr;
    std::string json = jsonOfAttributes(*attributes->values);
    // The extra byte is for the terminator. Control characters, U+0000 included, are escaped in
    // the JSON, so the text holds no early terminator that would cut it short for a C caller.
    char* copy = static_cast<char*>(std::malloc(json.size() + 1));
    if (copy) std::memcpy(copy, json.c_str(), json.size() + 1);
    return copy;
  });
}

}  // extern "C"

namespace {

bool metadataForFile(void* instance, TavrenIndexAttributes* attributes, const char* contentTypeUTI,
                     const char* pathToFile) {
  (void)instance;
  if (!attributes || !contentTypeUTI || !pathToFile) return false;
  // Cleared before any reading, so a reason left by an earlier call is not reported for this
  // document.
  attributes->failure.clear();
  pf::Ref<pf::Dictionary> metadata;
  {
    const std::filesystem::path path(pathToFile);
    // An exact comparison with the two package types; every other content type goes to the binary
    // reader below.
    if (std::strcmp(contentTypeUTI, TAVREN_PACKAGE_DOCUMENT_TYPE) == 0 ||
        std::strcmp(contentTypeUTI, TAVREN_ZPACKAGE_DOCUMENT_TYPE) == 0) {
      auto extractor = pf::make<LWXMLDocumentTextExtractor>(path);
      metadata = extractor->extractDocumentDictionary();
      if (!metadata) {
        attributes->failure = extractor->reason().empty() ? "the document cannot be read" : extractor->reason();
        pf::log("GetMetadataForFile: %s: %s", pathToFile, attributes->failure.c_str());
      }
    } else {
      pf::Ref<pf::Error> error;
      pf::Ref<pf::Data> contents = pf::readFile(path, &error, kMaximumBinaryDocumentBytes);
      if (!contents) {
        // One wording serves both a failed read and a file above the 256 MiB limit, since the
        // error object is not looked at.
        attributes->failure = "the document cannot be read or is too large";
        pf::log("GetMetadataForFile: %s: %s", pathToFile, attributes->failure.c_str());
        return false;
      }
      // In the previewer's words for an older binary document it cannot read.
      try {
        metadata = TavrenFileToDictionary(*contents);
      } catch (const pf::Exception& e) {
        const std::string reason = e.reason().utf8();
        // Chosen by the words in the exception's reason: "the document has no text model" becomes
        // the no-readable-text message, while "the document is not a dictionary" is appended to
        // the general one.
        attributes->failure = reason.find("text model") != std::string::npos
                                  ? std::string("the document holds no readable text")
                                  : "the document is not one this program reads: " + reason;
        pf::log("GetMetadataForFile: %s: %s", pathToFile, attributes->failure.c_str());
        return false;
      }
      if (!metadata) attributes->failure = "the document holds no readable text";
    }
  }
  if (!metadata) return false;

  // The reader's keys onto the attributes: keywords and authors as arrays of one string; subject and category
  // are collected but not set.
  // A document without a title, authors, keywords or comment holds an empty string or the placeholder a new
  // document's information starts with: neither is a value.
  struct Mapping {
    const char* key;
    const char* attribute;
    bool asArray;
    const char* placeholder;
  };
  static const Mapping mappings[] = {{LWMainTextKey, "textContent", false, nullptr},
                                     {LWKeywordsKey, "keywords", true, "<keywords>"},
                                     {LWAuthorKey, "authors", true, "<author>"},
                                     {LWCommentsKey, "comment", false, "<comments>"},
                                     {LWTitleKey, "title", false, "<title>"}};
  for (const Mapping& m : mappings) {
    // The cast gives null both for a missing key and for a value that is not a string, so either
    // is passed over.
    auto* value = dynamic_cast<pf::StringObject*>(metadata->objectForKey(m.key));
    if (!value) continue;
    // The main text has no placeholder, so it is set even when empty. A title of "<title>" or ""
    // is skipped.
    if (m.placeholder && (value->value().isEmpty() || value->value() == pf::String(m.placeholder))) continue;
    if (m.asArray) {
      auto array = pf::make<pf::MutableArray>();
      // The string is not split: keywords of "red, blue" become an array holding the one string
      // "red, blue".
      array->addObject(pf::box(value->value()));
      attributes->values->setObject(array, m.attribute);
    } else {
      attributes->values->setObject(pf::box(value->value()), m.attribute);
    }
  }
  return true;
}

}  // namespace
