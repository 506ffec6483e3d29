// set_paragraph: sets a paragraph of text in a font and width into lines, prints every line with its character range
// and writes the lines as a PNG, so that line breaking can be looked at.
//
//   set_paragraph --font DejaVuSans --size 12 --width 300 [--rtl] [--align start|center|end|justify]
//                 [--hyphenate "English (United States)"] [--png out.png] TEXT

#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "layout/fonts/LWFont.h"
#include "layout/hyphenation/LWHyphenationDictionary.h"
#include "layout/hyphenation/LWHyphenationSettings.h"
#include "layout/linesetting/LWLineSetter.h"
#include "layout/opentype/LWOTShaper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/graphics/FontFile.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

namespace {

// Turns code points back into UTF-8 for the printed lines. The first byte carries the length mark
// and the top bits, and each later byte carries six bits under 0x80. U+05D0, for example, is below
// 0x800 and becomes 0xC0 | 0x17 = 0xD7, then 0x80 | 0x10 = 0x90.
std::string encodeUTF8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out.push_back(char(c));
    } else if (c < 0x800) {
      out.push_back(char(0xC0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(char(0xE0 | (c >> 12)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (c >> 18)));
      out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Returns 2 so that main can end with "return usage()"; failures after the arguments are accepted
// return 1.
int usage() {
  std::fprintf(stderr,
               "usage: set_paragraph --font NAME --size PT --width PT [--rtl] [--align start|center|end|justify]\n"
               "                     [--hyphenate DICTIONARY] [--png FILE] TEXT\n");
  return 2;
}

}  // namespace

// Parses the arguments, measures the text as one paragraph, breaks it into lines and prints them.
// The same lines are then drawn if --png was given, so the picture and the printed ranges agree.
int main(int argc, char** argv) {
  std::string fontName = "DejaVuSans", png, text, dictionary;
  float size = 12, width = 300;
  bool rtl = false;
  uint8_t alignment = LWLineAlignStart;
  // An option that lacks its value fails its hasValue test, falls through to the "--" test and
  // ends in usage(). Of several plain arguments the last one becomes the text.
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    if (a == "--font" && hasValue) fontName = argv[++i];
    else if (a == "--size" && hasValue) size = std::strtof(argv[++i], nullptr);
    else if (a == "--width" && hasValue) width = std::strtof(argv[++i], nullptr);
    else if (a == "--png" && hasValue) png = argv[++i];
    else if (a == "--hyphenate" && hasValue) dictionary = argv[++i];
    else if (a == "--rtl") rtl = true;
    else if (a == "--align" && hasValue) {
      std::string v = argv[++i];
      // Any word other than center, end or justify means start.
      alignment = v == "center" ? LWLineAlignCenter : v == "end" ? LWLineAlignEnd
                : v == "justify" ? LWLineAlignJustified : LWLineAlignStart;
    } else if (a.rfind("--", 0) == 0) return usage();
    else text = a;
  }
  // strtof gives 0 for text that is no number, and the negated comparisons reject that, negative
  // values and NaN alike. The upper limit on width also bounds the picture, to 10020 pixels
  // across.
  if (text.empty() || !(size > 0) || !(width > 0) || width > 10000) return usage();
  pf::Ref<LWFont> font = LWFont::initWithPostscriptName(pf::String(fontName.c_str()));
  if (!font) {
    std::fprintf(stderr, "set_paragraph: no font named %s\n", fontName.c_str());
    return 1;
  }
  // The settings below take only a raw pointer to the dictionary, so this reference has to stay in
  // scope while the lines are set. Without --hyphenate it is null.
  pf::Ref<LWHyphenationDictionary> hyphenation;
  if (!dictionary.empty()) hyphenation = LWHyphenationDictionaryNamed(pf::String(dictionary.c_str()));

  const std::vector<uint32_t> codePoints = LWOTCodePoints(text);
  // One element per code point, so that a line's start and length index this string directly, both
  // for printing and for drawing.
  const std::u32string characters(codePoints.begin(), codePoints.end());
  LWParagraphGlyphs paragraph = LWMeasureParagraph(*font, size, characters, rtl);
  LWParagraphSettings settings;
  settings.frameWidth = width;
  settings.rtl = rtl;
  settings.alignment = alignment;
  settings.hyphenation = hyphenation.get();
  std::vector<LWSetLine> lines = LWSetParagraph(paragraph, settings);

  float total = 0;
  for (size_t k = 0; k < lines.size(); k++) {
    const LWSetLine& line = lines[k];
    total += line.strike->lineHeight();
    // The range is half open: a line with start 40 and length 38 prints as [40, 78), and the next
    // range can begin at 78.
    std::printf("%zu\t[%u, %u)\twidth %.2f%s%s%s\t%s\n", k, line.start, line.start + line.length, line.textWidth,
                line.hyphenated ? "\thyphenated" : "", line.forced ? "\tforced" : "",
                line.kashidas ? "\tkashida" : "",
                encodeUTF8(characters.substr(line.start, line.length)).c_str());
  }
  if (png.empty()) return 0;

  // Leaves a margin of 10 on each side: width 300 gives 320 pixels.
  const int32_t pixelsWide = int32_t(width) + 20, pixelsHigh = int32_t(total) + 20;
  pf::Ref<pf::GraphicsContext> context = pf::GraphicsContext::imageContext(pixelsWide, pixelsHigh);
  context->setFillColor(1, 1, 1, 1);
  context->fillRect(pf::Rect(0, 0, float(pixelsWide), float(pixelsHigh)));
  // Lines from the top, user space growing upward inside each line.
  context->translate(0, float(pixelsHigh));
  // Together with the translation, this maps y to pixelsHigh - y. In a picture 100 high, y = 90
  // lands at 10.
  context->scale(1, -1);
  pf::FontFile* file = font->getCGFont();
  float top = float(pixelsHigh) - 10;
  for (const LWSetLine& line : lines) {
    const LWLineStrike& strike = *line.strike;
    float bottom = top - strike.lineHeight();
    context->setStrokeColor(0.8f, 0.8f, 1, 1);
    // The box has the full frame width, not the text's, so the space that alignment leaves beside
    // a short line can be seen.
    context->strokeRect(pf::Rect(10, bottom, width, strike.lineHeight()));
    // Without a font file the line boxes are still drawn, only without glyphs.
    if (file) {
      for (const LWLineWord& w : strike.words()) {
        std::vector<uint16_t> glyphs;
        std::vector<pf::Point> positions;
        for (uint32_t i = 0; i < w.length(); i++) {
          // Glyphs are collected from left to right. In a right-to-left word of three characters
          // the indexes run 2, 1, 0.
          uint32_t index = w.rtl() ? w.length() - 1 - i : i;
          // A word's location counts from the start of its line, so the line's start is added to
          // reach the paragraph's characters.
          char32_t c = characters[line.start + w.location + index];
          // A character's left side is its own edge in left-to-right words, but the edge after it
          // in right-to-left ones: index 2 of three then starts at edgeOf(3).
          float x = 10 + w.x + (w.rtl() ? w.edgeOf(index + 1) : w.edgeOf(index));
          glyphs.push_back(font->getGlyphID(c));
          positions.push_back({x, bottom + strike.baseline()});
        }
        // The fill colour is still white from the background until this sets it to black.
        context->setFillColor(0, 0, 0, 1);
        if (!glyphs.empty()) context->drawGlyphRun(*file, size, glyphs.data(), positions.data(), glyphs.size());
      }
    }
    top = bottom;
  }
  if (cairo_surface_write_to_png(context->imageSurface(), png.c_str()) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "set_paragraph: cannot write %s\n", png.c_str());
    return 1;
  }
  return 0;
}
