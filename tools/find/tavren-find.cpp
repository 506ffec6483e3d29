// tavren-find: runs a saved find action (a .findact file) over a document: its main text (plain text, table cells and
// the visible texts of autotitles, citations and hyperlinks), notes, headers and footers, as the action's match
// location asks.
//   tavren-find --find ACTION IN          prints every match as "start length" lines (a match in a table cell or
//                                         in an autotitle, citation or hyperlink text names where it lies)
//   tavren-find --replace-all ACTION IN OUT   replaces every match and writes the document to OUT
// The document is a package folder or a zipped package; OUT is written in the same form, atomically. Replace all is
// the document's own (as the find panel runs it).

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "document/LWTavrenDocument.h"
#include "editing/LWEditableTextModel.h"
#include "editing/LWString.h"
#include "find/actions/LWFindAction.h"
#include "find/actions/LWFindActionManager.h"
#include "find/replace/LWReplaceInAttributedString.h"
#include "find/search/LWDocumentSearch.h"
#include "find/search/LWSearchAttributedString.h"
#include "model/textmodel/LWTextModel.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/ManualRunLoop.h"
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
  // The action's style names are read as the document's styles of those names.
  const LWStyleSet* styles = document->textModel()->styleSet();
  LWTextModel& model = *document->textModel();
  pf::Ref<pf::Dictionary> findAttributes = action->resolvedFindAttributes(styles);
  if (!replace) {
    // Every match in the parts of the document the action asks for, in search order: the main text (its plain
    // text, table cells, the visible texts of autotitles, citations and hyperlinks), the notes, the headers and the
    // footers. A match outside the main text's plain text names where it lies.
    LWDocumentSearchAll(model, action->findExpression(), findAttributes.get(), action->matchOptions(),
                        action->matchLocation(), [](const LWDocumentSearchFound& found) {
                          const pf::Range match = found.match[0];
                          const LWTextLocation at = found.range.location;
                          std::string where;
                          if (found.part == LWDocumentSearchFound::kNote)
                            where = "note at " + LWTextLocationDescription(found.noteCharacter).utf8() + "; ";
                          else if (found.part != LWDocumentSearchFound::kMainText)
                            where = std::string(found.part == LWDocumentSearchFound::kHeader ? "header" : "footer") +
                                    " of the page range at " + std::to_string(found.pageRangeStart) +
                                    ", page type " + std::to_string(found.pageType) + "; ";
                          if (where.empty() && LWTextLocationIsPlainLocation(at))
                            std::printf("%u %u\n", match.location, match.length);
                          else
                            std::printf("%u %u (%s%s)\n", match.location, match.length, where.c_str(),
                                        LWTextLocationDescription(at).utf8().c_str());
                        });
    return 0;
  }
  // Every match replaced by the document's replace all, wherever the action's location asks: the main text with its
  // cells and inline texts, the notes, the headers and footers (their texts as page attributes of each range).
  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop current{&loop};
  pf::Ref<LWTavrenDocument> editable = LWTavrenDocument::documentWithContentsOfFile(in, pf::String(), &error);
  if (!editable) {
    std::fprintf(stderr, "tavren-find: %s: %s\n", argv[3], error ? error->description().utf8().c_str() : "cannot read");
    return 1;
  }
  const LWStyleSet* editableStyles = editable->textModel()->styleSet();
  pf::Ref<pf::Dictionary> searched = action->resolvedFindAttributes(editableStyles);
  pf::Ref<pf::Dictionary> replaceAttributes = action->resolvedReplaceAttributes(editableStyles);
  const uint32_t count = editable->replaceAllRegex(action->findExpression(), searched.get(), action->matchOptions(),
                                                   action->matchLocation(), action->replaceExpression(),
                                                   replaceAttributes.get(), nullptr, true);
  std::filesystem::path out(argv[4]);
  if (!editable->writeToPath(out, typeOf(in), &error)) {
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
