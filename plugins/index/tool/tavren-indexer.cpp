// tavren-indexer IN: prints the text and document information of a document (a package folder, a zipped package
// or an older binary document) as one JSON object on standard output. It goes through the plug-in's entry table as
// an indexing host would: factory, interface query, the metadata function, release.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "plugins/index/MetadataImporterPlugin.h"

namespace {

// The content type the importer reads the file as. The importer is registered for the document types, so a
// template is indexed as the document form it is stored in.
const char* contentTypeOf(const char* path) {
  const char* type = TavrenDocumentContentTypeOfFile(path);
  if (!type) return nullptr;
  if (std::strcmp(type, TAVREN_PACKAGE_TEMPLATE_TYPE) == 0) return TAVREN_PACKAGE_DOCUMENT_TYPE;
  if (std::strcmp(type, TAVREN_ZPACKAGE_TEMPLATE_TYPE) == 0) return TAVREN_ZPACKAGE_DOCUMENT_TYPE;
  if (std::strcmp(type, TAVREN_BINARY_TEMPLATE_TYPE) == 0) return TAVREN_BINARY_DOCUMENT_TYPE;
  return type;
}

int run(const char* path) {
  const char* type = contentTypeOf(path);
  if (!type) {
    std::fprintf(stderr, "tavren-indexer: %s: no such document\n", path);
    return 1;
  }
  void* plugin = MetadataImporterPluginFactory(nullptr, TAVREN_METADATA_IMPORTER_TYPE_ID);
  TavrenUUIDBytes interfaceID;
  void* importer = nullptr;
  if (!plugin || !TavrenUUIDFromString(TAVREN_METADATA_IMPORTER_INTERFACE_ID, &interfaceID) ||
      MetadataImporterQueryInterface(plugin, interfaceID, &importer) != 0) {
    std::fprintf(stderr, "tavren-indexer: the importer interface is missing\n");
    if (plugin) MetadataImporterPluginRelease(plugin);
    return 1;
  }
  // The query added a reference; the factory's own goes now.
  MetadataImporterPluginRelease(plugin);
  auto* table = *static_cast<MetadataImporterInterfaceStruct**>(importer);

  TavrenIndexAttributes* attributes = TavrenIndexAttributesCreate();
  bool ok = table->GetMetadataForFile(importer, attributes, type, path);
  int status = 0;
  if (ok) {
    char* json = TavrenIndexAttributesCopyJSON(attributes);
    if (!json || std::fputs(json, stdout) == EOF || std::fflush(stdout) != 0) {
      std::fprintf(stderr, "tavren-indexer: cannot write the result\n");
      status = 1;
    }
    std::free(json);
  } else {
    const char* why = TavrenIndexAttributesFailureReason(attributes);
    std::fprintf(stderr, "tavren-indexer: %s: %s\n", path, why ? why : "the document cannot be read");
    status = 1;
  }
  TavrenIndexAttributesFree(attributes);
  table->Release(importer);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fprintf(stderr, "usage: tavren-indexer IN\n"
                         "Prints the text content, title, authors, keywords and comment of a document as JSON.\n");
    return argc == 2 ? 0 : 2;
  }
  try {
    return run(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tavren-indexer: %s: %s\n", argv[1], e.what());
    return 1;
  }
}
