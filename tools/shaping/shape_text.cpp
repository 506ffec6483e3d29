// shape_text FONT-FILE SCRIPT TEXT [--rtl] [--features MASK] [--language TAG]
// Shapes TEXT (UTF-8) in the font file as one run of the OpenType script tag and prints one line per glyph in logical
// order: index, glyph ID, cluster (text offset of its first character), advance, x and y offset (font units; the
// offset is the glyph's position minus where its advance would have put it), and the bidi level.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "layout/fonts/LWFont.h"
#include "layout/opentype/LWOTShaper.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/FontFile.h"

namespace {
uint32_t tag(const char* s) {
  char t[4] = {' ', ' ', ' ', ' '};
  for (int i = 0; i < 4 && s[i]; ++i) t[i] = s[i];
  return GGTag(t[0], t[1], t[2], t[3]);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: shape_text FONT-FILE SCRIPT TEXT [--rtl] [--features MASK] [--language TAG]\n");
    return 2;
  }
  bool rtl = false;
  uint32_t features = LWOTFeatureLigatures;
  uint32_t language = LWOTDefaultLanguage;
  for (int i = 4; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--rtl")) {
      rtl = true;
    } else if (!std::strcmp(argv[i], "--features") && i + 1 < argc) {
      features = uint32_t(std::strtoul(argv[++i], nullptr, 0));
    } else if (!std::strcmp(argv[i], "--language") && i + 1 < argc) {
      language = tag(argv[++i]);
    }
  }
  pf::Ref<pf::FontFile> file = pf::FontFile::open(argv[1], 0);
  pf::Ref<LWPlatformFont> platformFont = file ? LWPlatformFont::initWithFontFile(file) : pf::Ref<LWPlatformFont>();
  pf::Ref<LWFont> font = platformFont ? LWFont::initWithPlatformFont(platformFont) : pf::Ref<LWFont>();
  if (!font) {
    std::fprintf(stderr, "shape_text: cannot open %s\n", argv[1]);
    return 1;
  }
  std::vector<uint32_t> text = LWOTCodePoints(argv[3]);
  GGGlyphBufferHeld held = GG_AllocHeld();
  GGGlyphBuffer* buffer = held.get();
  LWOTShapeText(font.get(), text.data(), uint32_t(text.size()), tag(argv[2]), language, rtl, features, buffer);
  std::printf("index\tglyph\tcluster\tadvance\tx-offset\ty-offset\tlevel\n");
  // A glyph's pen without offsets is where the advances of the glyphs before it put it.
  int32_t pen = 0;
  const std::vector<uint16_t>& widths = font->designUnitsWidths();
  for (uint32_t i = 0; i < buffer->count; ++i) {
    const GGGlyph& g = buffer->glyphs[i];
    int32_t advance = g.fGlyphGID < widths.size() ? widths[g.fGlyphGID] : 0;
    if (rtl) pen -= advance;
    std::printf("%u\t%u\t%u\t%d\t%d\t%d\t%d\n", i, unsigned(g.fGlyphGID), unsigned(g.fGlyphOffset), advance,
                g.fGlyphX.fInt - pen, g.fGlyphY.fInt, int(g.fGlyphDirLevel));
    if (!rtl) pen += advance;
  }
  return 0;
}
