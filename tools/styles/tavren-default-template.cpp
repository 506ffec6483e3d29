// Writes the blank factory template, resources/factory_templates/default/default.tavtem: a new document as the
// application makes one, over the factory style set of resources/factoryStyleSet.sset, so File › New offers the
// factory set's styles from the first launch on. Run after tavren-style-resources, with fresh user folders (the
// document takes its defaults from the user's settings):
//
//   XDG_CONFIG_HOME=$(mktemp -d) XDG_DATA_HOME=$(mktemp -d) tavren-default-template <resources folder>

#include <cstdio>
#include <filesystem>

#include "document/LWTavrenDocument.h"
#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWEditableTextModel.h"
#include "features/styles/LWStyleSetManager.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/notes/LWNote.h"
#include "model/styles/LWStyleSet.h"
#include "platform/foundation/Error.h"

// fontconfig loses a block while it reads its configuration, once per process; the test build's leak checker
// would fail the run for it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig"; }

namespace {

// The editing delegate of the application as far as a new document asks it: the factory set.
class FactoryDefaults final : public LWEditGlobalDelegate {
 public:
  explicit FactoryDefaults(pf::Ref<LWStyleSet> set) : set_(std::move(set)) {}
  pf::Ref<LWStyleSet> getDefaultStyleSet() override { return set_; }

 private:
  pf::Ref<LWStyleSet> set_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tavren-default-template <resources folder>\n");
    return 2;
  }
  const std::filesystem::path resources(argv[1]);
  LWTavrenLayoutStartup();
  pf::Ref<LWStyleSet> set = LWStyleSetManager::readFactoryStyleSet(resources / LWStyleSetManager::FactoryResource);
  if (!set || !set->isValidStyleSet()) {
    std::fprintf(stderr, "cannot read a valid factory style set in %s\n", resources.c_str());
    return 1;
  }
  FactoryDefaults defaults(set);
  LWEditGlobalDelegateManager::setDelegate(&defaults);
  int status = 0;
  {
    pf::Ref<LWTavrenDocument> document = pf::make<LWTavrenDocument>();
    // The footnote and endnote streams Insert › Footnote and Insert › Endnote make (references raised, footnotes
    // 1, 2, 3 with the shortcut N, endnotes i, ii, iii), so a new document numbers them so from the start.
    pf::Ref<LWNoteStream> footnotes = LWTavrenDocument::makeNoteStream(*set, false);
    footnotes->setShortcut("N");
    document->textModel()->noteStreamContainer()->setStreams({footnotes, LWTavrenDocument::makeNoteStream(*set, true)});
    const std::filesystem::path path = resources / "factory_templates" / "default" / "default.tavtem";
    pf::Ref<pf::Error> error;
    if (document->textModel()->styleSet() != set.get() || !document->saveAsTemplate(path, nullptr, false, &error)) {
      std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(),
                   error ? error->localizedDescription().utf8().c_str() : "the document has another style set");
      status = 1;
    } else {
      std::printf("%s\n", path.c_str());
    }
  }
  LWEditGlobalDelegateManager::setDelegate(nullptr);
  return status;
}
