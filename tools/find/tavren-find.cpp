// tavren-find: runs a saved find action (a .findact file) over the main text of a document: its plain text, table
// cells and the visible texts of autotitles, citations and hyperlinks, as the action's match location asks.
//   tavren-find --find ACTION IN          prints every match as "start length" lines (a match in a table cell or
//                                         in an autotitle, citation or hyperlink text names where it lies)
//   tavren-find --replace-all ACTION IN OUT   replaces every match and writes the document to OUT
// The document is a package folder or a zipped package; OUT is written in the same form, atomically.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "editing/LWEditableTextModel.h"
#include "editing/LWString.h"
#include "find/actions/LWFindAction.h"
#include "find/actions/LWFindActionManager.h"
#include "find/replace/LWReplaceInAttributedString.h"
#include "find/search/LWSearchAttributedString.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Exception.h"
#include "model/styles/LWStyleSet.h"
#include "storage/LWTavrenDocumentStorage.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// The tool's output is read by programs: the list of suppressions used is not printed.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: tavren-find --find ACTION.findact IN\n"
               "       tavren-find --replace-all ACTION.findact IN OUT\n");
  return 2;
}

const char* typeOf(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec) ? LWTavrenDocumentStorage::kPackageDocumentType
                                                  : LWTavrenDocumentStorage::kZipPackageDocumentType;
}

int run(int argc, char** argv) {
  if (argc < 4) return usage();
  bool replace = std::strcmp(argv[1], "--replace-all") == 0;
  if (!replace && std::strcmp(argv[1], "--find") != 0) return usage();
  if (replace != (argc == 5) || (!replace && argc != 4)) return usage();

  LWTavrenLayoutStartup();
  auto action = pf::cast<LWFindAction>(LWFindActionManager::loadArchive(argv[2], LWFindAction::xmlBuilder()));
  if (!action) {
    std::fprintf(stderr, "tavren-find: %s: not a find action\n", argv[2]);
    return 1;
  }
  std::filesystem::path in(argv[3]);
  auto document = pf::make<LWTavrenDocumentStorage>(nullptr);
  pf::Ref<pf::Error> error;
  if (!document->readFromPath(in, typeOf(in), &error)) {
    std::fprintf(stderr, "tavren-find: %s: %s\n", argv[3], error ? error->description().utf8().c_str() : "cannot read");
    return 1;
  }
  LWString* text = document->textModel()->textWrapper();
  // The action's style names are read as the document's styles of those names.
  const LWStyleSet* styles = document->textModel()->styleSet();
  if (!replace) {
    // Every match in the parts of the text the action asks for (plain text, table cells, the visible texts of
    // autotitles, citations and hyperlinks), in text order.
    LWSearchAllForRegex(*text->skankyGetMutableAttributedString(), action->findExpression(),
                        action->resolvedFindAttributes(styles).get(), action->matchOptions(), action->matchLocation(),
                        document->textModel()->autotitleSetup(),
                        [](LWTextLocation found, std::vector<pf::Range>&& match) {
                          if (LWTextLocationIsPlainLocation(found))
                            std::printf("%u %u\n", match[0].location, match[0].length);
                          else
                            std::printf("%u %u (%s)\n", match[0].location, match[0].length,
                                        LWTextLocationDescription(found).utf8().c_str());
                        });
    return 0;
  }
  // Every match replaced where it lies.
  uint32_t count = LWReplaceAllInAttributedString(
      *text->skankyGetMutableAttributedString(), action->findExpression(), action->resolvedFindAttributes(styles).get(),
      action->matchOptions(), action->matchLocation(), action->replaceExpression(),
      action->resolvedReplaceAttributes(styles).get(), true,
      document->textModel()->autotitleSetup(), nullptr, nullptr, 0, false);
  std::filesystem::path out(argv[4]);
  if (!document->writeToPath(out, typeOf(in), &error)) {
    std::fprintf(stderr, "tavren-find: %s: %s\n", argv[4], error ? error->description().utf8().c_str() : "cannot write");
    return 1;
  }
  std::printf("%u replaced\n", count);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const pf::Exception& e) {
    std::fprintf(stderr, "tavren-find: %s: %s\n", e.name().utf8().c_str(), e.reason().utf8().c_str());
    return 1;
  }
}
