// tavren-sort: sorts the paragraphs of a document's main text with the sorting engine and writes the document.
//
//     tavren-sort [--descending] [--numerical] [--language ID] [--secondary] [--ignore] IN OUT
//
// Every paragraph of the main text is one item (a paragraph that starts with a table stays with the one before
// it); its key is its text, and the paragraph breaks stay where they were. --secondary keeps tab-indented
// paragraphs under the paragraph above them, --ignore skips the ignore list's words at the start of each key.

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "editing/LWEditableTextModel.h"
#include "editing/LWString.h"
#include "features/sorting/LWSortingEngine.h"
#include "storage/LWTavrenDocumentStorage.h"

// Start-up reads the font configuration, where fontconfig loses a block once per process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// The tool's output is read by programs: the list of suppressions used is not printed.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace {

const char* typeOf(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec) ? LWTavrenDocumentStorage::kPackageDocumentType
                                                 : LWTavrenDocumentStorage::kZipPackageDocumentType;
}

// The paragraphs of text[0, end) as sort items: each paragraph's text, its break as trailer.
pf::Ref<pf::Array> paragraphItems(const pf::AttributedString& text, uint32_t end) {
  auto items = pf::make<pf::MutableArray>();
  const pf::String string = text.string();
  uint32_t start = 0;
  while (start < end) {
    uint32_t stop = start;
    while (stop < end && string[stop] != u'\r') ++stop;
    const uint32_t trailer = stop < end ? 1 : 0;
    pf::Range body{start, stop - start};
    if (string[start] == 0xF400 && items->count() > 0) {
      // A table stays with the paragraph before it: its break and this paragraph join that item.
      auto* previous = static_cast<LWSortItem*>(items->lastObject());
      pf::Ref<pf::MutableAttributedString> content = previous->contentText()->mutableCopy();
      content->appendAttributedString(*previous->trailingText());
      content->appendAttributedString(*text.attributedSubstring(body));
      pf::Ref<LWSortItem> joined = LWSortItem::textSortItem(
          previous->plainText(), content.get(), text.attributedSubstring(pf::Range{stop, trailer}).get(), body);
      items->replaceObjectAtIndex(items->count() - 1, joined);
    } else {
      items->addObject(LWSortItem::textSortItem(string.substring(body), text.attributedSubstring(body).get(),
                                                text.attributedSubstring(pf::Range{stop, trailer}).get(), body));
    }
    start = stop + trailer;
  }
  return items;
}

}  // namespace

int main(int argc, char** argv) {
  pf::Ref<LWSortingOptions> options = LWSortingOptions::defaultAscendingSortOptions();
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    if (std::strcmp(argv[i], "--descending") == 0) {
      options = options->sortingOptionsBySettingSortAscending(false);
    } else if (std::strcmp(argv[i], "--numerical") == 0) {
      options = options->sortingOptionsBySettingSortingMethod(1);
    } else if (std::strcmp(argv[i], "--secondary") == 0) {
      options = options->sortingOptionsBySettingSecondarySortActive(true);
    } else if (std::strcmp(argv[i], "--ignore") == 0) {
      options = options->sortingOptionsBySettingIgnoreActive(true);
    } else if (std::strcmp(argv[i], "--language") == 0 && i + 1 < argc) {
      options = options->sortingOptionsBySettingLanguageIdentifier(pf::String::fromUTF8(argv[++i]));
    } else {
      break;
    }
  }
  if (argc - i != 2) {
    std::fprintf(stderr,
                 "usage: tavren-sort [--descending] [--numerical] [--language ID] [--secondary] [--ignore] IN OUT\n");
    return 2;
  }
  std::filesystem::path in(argv[i]), out(argv[i + 1]);
  auto document = pf::make<LWTavrenDocumentStorage>(nullptr);
  pf::Ref<pf::Error> error;
  if (!document->readFromPath(in, typeOf(in), &error)) {
    std::fprintf(stderr, "tavren-sort: %s: %s\n", argv[i], error ? error->description().utf8().c_str() : "cannot read");
    return 1;
  }
  LWString* text = document->textModel()->textWrapper();
  const pf::AttributedString& main = *text->skankyGetMutableAttributedString();
  const uint32_t end = main.length() > 0 ? main.length() - 1 : 0;  // the end-of-text character stays
  pf::Ref<pf::Array> items = paragraphItems(main, end);
  if (items->count() >= 2) {
    pf::Ref<pf::Array> sorted = LWSortingEngine::sharedEngine()->sortItems(*items, *options);
    auto result = pf::make<pf::MutableAttributedString>();
    for (const pf::Ref<pf::Object>& object : *sorted) {
      auto* item = static_cast<LWSortItem*>(object.get());
      if (item->contentText()) result->appendAttributedString(*item->contentText());
      if (item->trailingText()) result->appendAttributedString(*item->trailingText());
    }
    const LWString::Modification modification(*text);
    text->removeCharactersInRange(pf::Range{0, end}, true, false);
    text->insertAttributedCharacters(*result, 0, true, false);
  }
  if (!document->writeToPath(out, typeOf(in), &error)) {
    std::fprintf(stderr, "tavren-sort: %s: %s\n", argv[i + 1], error ? error->description().utf8().c_str() : "cannot write");
    return 1;
  }
  std::printf("%u paragraphs sorted\n", items->count());
  return 0;
}
