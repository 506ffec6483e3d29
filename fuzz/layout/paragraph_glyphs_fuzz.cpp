// Rich text read from an outside document archive, taken the whole road to the line setter: every paragraph is
// shaped (effective attributes with the installed fonts, glyph generation with its object characters and inline
// segments, the shaping driver) into the line setter's paragraph glyphs and set in a narrow frame. Whatever the
// text holds, nothing crashes or hangs, and the glyphs cover the paragraph.

#include <cstdint>
#include <cstdlib>

#include "layout/fonts/LWCharacterFontConcrete.h"
#include "layout/linebreak/LWLineBreakMachine.h"
#include "layout/linesetting/LWLineSetter.h"
#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "layout/text/LWParagraphGlyphGeneration.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "model/storage/LWTavrenXMLStringDecoder.h"
#include "model/storage/LWTavrenXMLTextCodings.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

// fontconfig loses a block while it parses its configuration files, once per process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    LWUDB_Initialize();
    InitLineBreakTable();
    LWCharacterFontConcrete::registerConcreteSubclass();
    LWTavrenXMLInstallTextCodings();
    return true;
  }();
  (void)once;
  pf::LogCapture quiet;
  auto decoder = LWTavrenXMLStringDecoder::decoderWithFlags(7);
  auto rootBuilder = LWXMLDictionaryBuilder::builderWithElementBuilders({{"value", decoder}});
  auto wrapper = pf::FileWrapper::regularFileWithContents(pf::Data::withBytes(data, size));
  auto root = pf::cast<pf::Dictionary>(
      LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper<LWTavrenXMLUnarchiver>(wrapper, rootBuilder, nullptr));
  auto text = root ? pf::cast<pf::AttributedString>(pf::Ref<pf::Object>(root->objectForKey("value"))) : nullptr;
  if (!text) return 0;
  uint32_t offset = 0;
  while (offset < text->length()) {
    auto paragraph = pf::make<LWEffectiveParagraphAttributes>(text->attributesAtIndex(offset).get());
    uint32_t end = offset;
    LWParagraphGlyphs glyphs = LWShapeParagraph(*text, offset, *paragraph, nullptr, nullptr, &end);
    if (end <= offset || end > text->length() || glyphs.advances.size() != glyphs.text.size() ||
        glyphs.levels.size() != glyphs.text.size() || glyphs.offsets.size() != glyphs.text.size() ||
        GG_CharacterCount(glyphs.glyphs.get()) != end - offset)
      std::abort();
    LWParagraphSettings settings;
    settings.frameWidth = 120;
    (void)LWSetParagraph(glyphs, settings);
    offset = end;
  }
  return 0;
}
