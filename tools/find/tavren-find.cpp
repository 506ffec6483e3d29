// tavren-find: runs a saved find action (a .findact file) over a document: its main text (plain text, table cells and
// the visible texts of autotitles, citations and hyperlinks), notes, headers and footers, as the action's match
// location asks.
//   tavren-find --find ACTION IN          prints every match as "start length" lines (a match in a table cell or
//                                         in an autotitle, citation or hyperlink text names where it lies)
//   tavren-find --replace-all ACTION IN OUT   replaces every match and writes the document to OUT
//   --work-limit STEPS (before either)     the matcher's work limit (default the find panel's)
// The document is a package folder or a zipped package; OUT is written in the same form, atomically. Replace all is
// the document's own (as the find panel runs it). A search that needs more work than the limit stops: --find has
// then listed the matches before the place it names, --replace-all replaced nothing and wrote no OUT; both exit 3.

#include <cstdio>
#include <cstdlib>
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
               "usage: tavren-find [--work-limit STEPS] --find ACTION.findact IN\n"
               "       tavren-find [--work-limit STEPS] --replace-all ACTION.findact IN OUT\n");
  return 2;
}

constexpr int kSearchStopped = 3;

// Where a match or a stop lies, as the lines of --find name it: nothing for the main text's plain text.
std::string placeOf(const LWDocumentSearchFound& found) {
  const LWTextLocation at = found.range.location;
  std::string where;
  if (found.part == LWDocumentSearchFound::kNote)
    where = "note at " + LWTextLocationDescription(found.noteCharacter).utf8() + "; ";
  else if (found.part != LWDocumentSearchFound::kMainText)
    where = std::string(found.part == LWDocumentSearchFound::kHeader ? "header" : "footer") +
            " of the page range at " + std::to_string(found.pageRangeStart) + ", page type " +
            std::to_string(found.pageType) + "; ";
  if (where.empty() && LWTextLocationIsPlainLocation(at)) return "";
  return where + LWTextLocationDescription(at).utf8();
}

const char* typeOf(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec) ? LWTavrenDocumentStorage::kPackageDocumentType
                                                  : LWTavrenDocumentStorage::kZipPackageDocumentType;
}

int run(int argc, char** argv) {
  uint64_t workLimit = LWTavrenDocument::kSearchWorkLimit;
  if (argc > 2 && std::strcmp(argv[1], "--work-limit") == 0) {
    char* end = nullptr;
    const unsigned long long steps = std::strtoull(argv[2], &end, 10);
    if (!end || *end || steps == 0) return usage();
    workLimit = steps;
    argc -= 2;
    argv += 2;
  }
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
    LWRegexWorkBudget budget;
    budget.maxSteps = workLimit;
    LWDocumentSearchFound stoppedAt;
    const bool complete = LWDocumentSearchAll(
        model, action->findExpression(), findAttributes.get(), action->matchOptions(), action->matchLocation(),
        [](const LWDocumentSearchFound& found) {
          const pf::Range match = found.match[0];
          const std::string place = placeOf(found);
          if (place.empty())
            std::printf("%u %u\n", match.location, match.length);
          else
            std::printf("%u %u (%s)\n", match.location, match.length, place.c_str());
        },
        nullptr, &budget, &stoppedAt);
    if (!complete) {
      std::string place = placeOf(stoppedAt);
      if (place.empty()) place = "offset " + std::to_string(stoppedAt.range.location.rootOffset);
      std::fflush(stdout);
      std::fprintf(stderr,
                   "tavren-find: the search stopped at %s when it reached its work limit (%llu steps); the matches "
                   "after that place are not listed\n",
                   place.c_str(), static_cast<unsigned long long>(workLimit));
      return kSearchStopped;
    }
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
  editable->setSearchWorkLimit(workLimit);
  const uint32_t count = editable->replaceAllRegex(action->findExpression(), searched.get(), action->matchOptions(),
                                                   action->matchLocation(), action->replaceExpression(),
                                                   replaceAttributes.get(), nullptr, true);
  if (editable->lastSearchWasCut()) {
    std::string place = placeOf(editable->lastSearchCutPlace());
    if (place.empty()) place = "offset " + std::to_string(editable->lastSearchCutPlace().range.location.rootOffset);
    std::fprintf(stderr,
                 "tavren-find: the search stopped at %s when it reached its work limit (%llu steps); nothing was "
                 "replaced and %s was not written\n",
                 place.c_str(), static_cast<unsigned long long>(workLimit), argv[4]);
    return kSearchStopped;
  }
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
