// The OPML reader on outside bytes, building a document text with a small style set, and the plain text of what it
// built: whatever the input, no crash, no hang, and the text always ends with the end-of-text character.

#include <cstdint>
#include <cstdlib>

#include "interchange/opml/LWOPMLDocumentBuilder.h"
#include "interchange/opml/LWOPMLParser.h"
#include "interchange/plaintext/LWPlainTextExporter.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "layout/layout/LWAutotitleMap.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "platform/foundation/Log.h"

// Start-up reads the font configuration, where fontconfig loses a block once per process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

struct Styles {
  bool started = (LWTavrenLayoutStartup(), true);
  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName("Fuzz");
  pf::Ref<LWCharacterStyle> body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  pf::Ref<LWParagraphStyle> normal = LWParagraphStyle::styleWithParagraphStyleName("Normal");
  pf::Ref<LWAutotitleSetup> setup;
  pf::Ref<pf::Dictionary> initial;
  Styles() {
    set->addStyle(body.get());
    set->addStyle(normal.get());
    setup = LWAutotitleSetup::setupWithStyleSet(set.get());
    initial = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
        {kCharacterStyleKey, body},
        {kCharacterStyleVariationKey, pf::Ref<pf::Object>(LWCharacterStyleVariation::lookupInstance(0))},
        {kParagraphStyleKey, normal}});
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Styles* styles = new Styles();
  pf::LogCapture quiet;
  auto builder = pf::make<LWOPMLDocumentBuilder>(styles->set.get(), styles->setup.get(), styles->initial.get());
  auto parser = pf::make<LWOPMLParser>(pf::Data::withBytes(data, size), builder.get());
  parser->parseOPML();
  const pf::AttributedString& text = *builder->documentText();
  if (text.length() == 0 || text.string()[text.length() - 1] != u'\u0003') std::abort();
  LWPlainTextExporter::convertTavrenStringToPlainString(&text, nullptr, styles->setup.get(),
                                                        LWAutotitleMap::kNoDisplayMode, nullptr, nullptr);
  return 0;
}
