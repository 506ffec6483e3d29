#include "layout/LWTavrenLayoutStartup.h"

#include <mutex>

#include "layout/document/LWTextModelLayout.h"
#include "layout/fonts/LWCharacterFontConcrete.h"
#include "layout/fonts/LWPlatformFont.h"
#include "layout/hyphenation/LWParagraphStyleHyphenation.h"
#include "layout/layout/LWAutotitleFormatRenderingGeneration.h"
#include "layout/linebreak/LWLineBreakMachine.h"
#include "layout/oldformat/LWOldFormatConversion.h"
#include "layout/text/LWEffectiveCharacterAttributes.h"
#include "layout/text/LWEffectivePageAttributes.h"
#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "layout/text/LWEffectiveSectionAttributes.h"
#include "editing/LWEffectiveAttributesAccess.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/storage/LWTavrenXMLTextCodings.h"
#include "model/storage/LWTavrenXMLTextCompatibility.h"
#include "model/text/LWLayoutStringAdditions.h"

namespace {

// The editing layer's queries of effective attributes, answered by this library.
void installEffectiveAttributesHooks() {
  LWEffectiveAttributesHooks hooks;
  hooks.paragraph = [](const pf::Dictionary* a) -> pf::Ref<pf::Object> { return pf::make<LWEffectiveParagraphAttributes>(a); };
  hooks.section = [](const pf::Dictionary* a) -> pf::Ref<pf::Object> { return pf::make<LWEffectiveSectionAttributes>(a); };
  hooks.page = [](const pf::Dictionary* a) -> pf::Ref<pf::Object> { return pf::make<LWEffectivePageAttributes>(a); };
  hooks.spreadPart = [](const pf::Dictionary* a, int32_t pageType) {
    return pf::Ref<LWSpreadPartAttributes>(pf::make<LWEffectivePageAttributes>(a)->spreadPartAttributesForPageType(pageType));
  };
  hooks.autotitleModelLength = &LWAutotitleCalculateStringModelLength;
  // The model's run lengths (document reading, track changes) are measured the same way.
  LWSetAutotitleModelLengthCalculator(&LWAutotitleCalculateStringModelLength);
  hooks.textHeight = [](const pf::Dictionary* a) {
    auto attributes = pf::make<LWEffectiveCharacterAttributes>(a, 1.0f);
    return attributes->fontMetrics.ascent + attributes->fontMetrics.descent + attributes->fontMetrics.leading;
  };
  LWSetEffectiveAttributesHooks(hooks);
}

// The conversion of older texts reads the names of this library's platform fonts through this.
pf::String postscriptNameOfPlatformFont(const pf::Object* font) {
  auto* platformFont = dynamic_cast<const LWPlatformFont*>(font);
  return platformFont ? platformFont->postscriptName() : pf::String();
}

}  // namespace

void LWTavrenLayoutStartup() {
  // Every installation below writes a value that is constant- or zero-initialised, or a function-local static, so
  // running it from a static initialiser before other files' initialisers is safe.
  static std::once_flag once;
  std::call_once(once, [] {
    LWUDB_Initialize();
    InitLineBreakTable();
    LWCharacterFontConcrete::registerConcreteSubclass();
    LWInstallParagraphStyleHyphenation();
    LWTavrenXMLInstallTextCodings();
    installEffectiveAttributesHooks();
    LWInstallTextModelNoteHooks();
    LWTavrenXMLTextCompatibility::setPlatformFontNameReader(&postscriptNameOfPlatformFont);
    LWInstallPre19PageLayout();
  });
}

extern "C" const char LWTavrenLayoutStartsItself = 1;

namespace {
[[maybe_unused]] const bool startedWhileLoading = (LWTavrenLayoutStartup(), true);
}  // namespace
