/*
 * Turns a string into drawable line strikes. The text is decoded into code points and cut into
 * paragraphs; each character gets a font, a glyph and an advance, the paragraph is broken into
 * lines, and each line becomes a strike whose runs change with the font. The measuring and drawing
 * functions take the same path and keep no lines, so a call sets its text anew. They share a table
 * of opened fonts that only grows.
 */
#include "layout/render/LWSystemFontString.h"

#include <algorithm>
#include <unordered_map>

#include "layout/linesetting/LWLineSetter.h"
#include "platform/graphics/FontDatabase.h"

namespace {

struct FontEntry {
  pf::Ref<pf::FontFile> font;
  std::vector<float> advances;  // ems
  float upem = 1000;
  pf::FontFileMetrics metrics;
};

// Fonts opened for drawing: strikes keep raw pointers to them, so they stay for the process (main thread only).
std::unordered_map<std::string, FontEntry>& fontTable() {
  // Allocated once and not freed, so no destructor at exit drops fonts that strikes still point
  // to. The map's elements stay in place when it grows, which keeps the FontEntry pointers handed
  // out below valid; erasing an entry would break them.
  static auto* table = new std::unordered_map<std::string, FontEntry>();
  return *table;
}

// A name that could not be opened is stored too, with a null font, so later lookups answer null
// without asking the database again.
const FontEntry* entryFor(const pf::String& name) {
  auto& table = fontTable();
  std::string key = name.utf8();
  auto it = table.find(key);
  if (it != table.end()) return it->second.font ? &it->second : nullptr;
  FontEntry e;
  e.font = pf::FontDatabase::shared().fontWithPostscriptName(name);
  if (e.font) {
    e.advances = e.font->advanceWidths();
    e.metrics = e.font->metrics();
  }
  auto& slot = table[key] = std::move(e);
  return slot.font ? &slot : nullptr;
}

const FontEntry* entryFor(const pf::FontFile& font) {
  const FontEntry* e = entryFor(font.postscriptName());
  if (e && e->font.get() == &font) return e;
  // A font opened elsewhere: keep its measures under its own address.
  auto& table = fontTable();
  // The name may lead to a different FontFile object, so the address serves as the key, with the @
  // to set it apart from plain names.
  std::string key = "@" + std::to_string(reinterpret_cast<uintptr_t>(&font));
  auto it = table.find(key);
  if (it != table.end()) return &it->second;
  FontEntry f;
  f.font = pf::Ref<pf::FontFile>(const_cast<pf::FontFile*>(&font));
  f.advances = font.advanceWidths();
  f.metrics = font.metrics();
  return &(table[key] = std::move(f));
}

bool isParagraphEnd(char32_t c) { return c == 0x2029 || c == U'\n'; }

// Parallel arrays for one paragraph: an index means the same character in all four, and the start
// and length of an LWSetLine count in these indices.
struct Shaped {
  std::u32string text;
  std::vector<const FontEntry*> fonts;  // per character
  std::vector<uint16_t> glyphs;
  std::vector<float> advances;  // points
};

Shaped shape(const std::u32string& text, const FontEntry* main, float size) {
  Shaped s;
  s.text = text;
  for (char32_t c : text) {
    const FontEntry* e = main;
    uint32_t g = main->font->charIndex(c);
    // Glyph 0 means the font lacks the character. Characters up to U+0020 and the soft hyphen keep
    // the main font even then, so they look for no fallback. If the fallback lacks the character
    // too, the main font's glyph 0 remains.
    if (g == 0 && c > 0x20 && c != 0xAD) {
      pf::String fallback = pf::FontDatabase::shared().fallbackFontForCharacter(c, false);
      if (const FontEntry* f = fallback.isNull() ? nullptr : entryFor(fallback)) {
        uint32_t fg = f->font->charIndex(c);
        if (fg != 0) {
          e = f;
          g = fg;
        }
      }
    }
    s.fonts.push_back(e);
    s.glyphs.push_back(uint16_t(g));
    // Ems times size gives points: 0.5 at size 12 is 6. A glyph past the end of the width table
    // gets 0.
    s.advances.push_back(g < e->advances.size() ? e->advances[g] * size : 0);
  }
  return s;
}

pf::Ref<LWLineStrike> makeLine(const Shaped& s, const LWSetLine& line, float width, const LWTextStyle& style,
                               float size, bool first, bool last) {
  std::vector<LWLineWord> words;
  std::vector<std::u16string> texts;
  const int16_t level = style.rtl ? 1 : 0;
  for (uint32_t k = line.start; k < line.start + line.length; ++k) {
    const FontEntry* e = s.fonts[k];
    if (words.empty() || words.back().font != e->font.get()) {
      LWLineWord w;
      w.location = k - line.start;
      w.level = level;
      w.ascent = e->metrics.ascent * size;
      w.descent = e->metrics.descent * size;
      w.leading = e->metrics.leading * size;
      w.drawnDescent = w.descent;
      w.font = e->font.get();
      w.fontSize = size;
      w.color = style.color;
      words.push_back(std::move(w));
      texts.emplace_back();
    }
    LWLineWord& w = words.back();
    float advance = line.advances[k - line.start];
    // This list has one entry for each character, glyphAdvances one for each glyph shown, so a tab
    // or break counts here alone.
    w.advances.push_back(advance);
    // Control characters (tabs, breaks) take their room but show no glyph.
    if (s.text[k] >= 0x20 && s.text[k] != 0x2028 && s.text[k] != 0x2029) {
      w.glyphs.push_back(s.glyphs[k]);
      w.glyphAdvances.push_back(advance);
      char32_t c = s.text[k];
      if (c > 0xFFFF) {
        // A character above U+FFFF becomes a surrogate pair: U+1F600 gives D83D DE00.
        texts.back().push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
        texts.back().push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
      } else {
        texts.back().push_back(char16_t(c));
      }
    }
  }
  for (size_t i = 0; i < words.size(); ++i) words[i].text = pf::String::fromUTF16(texts[i].data(), texts[i].size());
  // Right-to-left runs hold their glyphs in visual order.
  for (LWLineWord& w : words)
    if (w.rtl()) {
      // Glyphs and their advances are reversed together so that the pairs still match; the
      // per-character advances stay in text order.
      std::reverse(w.glyphs.begin(), w.glyphs.end());
      std::reverse(w.glyphAdvances.begin(), w.glyphAdvances.end());
    }
  LWLineParameters p;
  // The room left for alignment: a width of 200 with 150 of text leaves 50.
  p.slop = width > 0 ? width - line.textWidth : 0;
  // Counted from the start of the paragraph, not of the whole text.
  p.location = line.start;
  p.rtl = style.rtl;
  p.alignment = style.alignment;
  p.lineFlags = (first ? uint32_t(LWLineFlagFirstOfParagraph) : 0u) | (last ? uint32_t(LWLineFlagLastOfParagraph) : 0u);
  auto strike = pf::make<LWLineStrike>(std::move(words), p);
  strike->calcAndSetLineHeight(false, 0, 0, false);
  strike->layout();
  return strike;
}

}  // namespace

const pf::FontFile* LWSystemFont(bool bold) {
  pf::FontDatabase& db = pf::FontDatabase::shared();
  pf::String name = db.systemFontName();
  if (bold) {
    pf::String b = db.convertFontToHaveTrait(name, 2);
    if (!b.isNull()) name = b;
  }
  const FontEntry* e = entryFor(name);
  return e ? e->font.get() : nullptr;
}

const pf::FontFile* LWSharedFont(const pf::String& postscriptName) {
  const FontEntry* e = entryFor(postscriptName);
  return e ? e->font.get() : nullptr;
}

std::vector<pf::Ref<LWLineStrike>> LWSetTextLines(const pf::String& text, const pf::FontFile& font, float width,
                                                  const LWTextStyle& style) {
  std::vector<pf::Ref<LWLineStrike>> out;
  const FontEntry* main = entryFor(font);
  if (!main) return out;
  std::u32string all;
  for (uint32_t i = 0; i < text.length();) {
    char32_t c = text.codePointAtIndex(i);
    all.push_back(c);
    i += c > 0xFFFF ? 2 : 1;
  }
  // An empty text still makes one line, of its (invisible) end.
  if (all.empty()) all.push_back(0x2029);
  size_t start = 0;
  // A paragraph end that closes the text starts no further empty line: "a", LF, "b" makes two
  // paragraphs, "a", LF only one.
  do {
    size_t end = start;
    while (end < all.size() && !isParagraphEnd(all[end])) ++end;
    if (end < all.size()) ++end;  // the paragraph end belongs to its paragraph
    Shaped s = shape(all.substr(start, end - start), main, style.size);
    LWParagraphGlyphs glyphs;
    glyphs.text = s.text;
    glyphs.advances = s.advances;
    glyphs.levels.assign(s.text.size(), style.rtl ? 1 : 0);
    for (size_t k = 0; k < s.text.size(); ++k)
      if (isParagraphEnd(s.text[k])) glyphs.advances[k] = 0;
    glyphs.ascent = main->metrics.ascent * style.size;
    glyphs.descent = main->metrics.descent * style.size;
    glyphs.leading = main->metrics.leading * style.size;
    LWParagraphSettings settings;
    // Without a width, text with tabs still goes through LWSetParagraph, in a frame too wide to
    // wrap in practice. Start alignment is forced, as centring in such a frame would push the text
    // far away.
    settings.frameWidth = width > 0 ? width : 1e9f;
    settings.alignment = width > 0 ? style.alignment : uint8_t(LWLineAlignStart);
    settings.rtl = style.rtl;
    std::vector<LWSetLine> lines;
    if (width <= 0 && s.text.find(U'\t') == std::u32string::npos) {
      // One line and nothing to break or to align: the advances as they are.
      LWSetLine line;
      line.length = uint32_t(s.text.size());
      line.advances = glyphs.advances;
      for (float a : line.advances) line.textWidth += a;
      if (line.length) lines.push_back(std::move(line));
    } else if (!s.text.empty()) {
      lines = LWSetParagraph(glyphs, settings);
    }
    // A paragraph gives at least one strike, if need be one with no runs.
    if (lines.empty()) {
      LWSetLine empty;
      lines.push_back(empty);
    }
    for (size_t k = 0; k < lines.size(); ++k)
      out.push_back(makeLine(s, lines[k], width, style, style.size, k == 0, k + 1 == lines.size()));
    start = end;
  } while (start < all.size());
  return out;
}

// Line feeds become spaces so that they don't end the line; a U+2029 still does, and only the
// first line is returned.
pf::Ref<LWLineStrike> LWSystemFontLine(const pf::String& text, const LWTextStyle& style) {
  const pf::FontFile* font = LWSystemFont(style.bold);
  if (!font) return pf::Ref<LWLineStrike>();
  auto lines = LWSetTextLines(text.byReplacingOccurrences(pf::String::fromUTF8("\n"), pf::String::fromUTF8(" ")),
                              *font, 0, style);
  return lines.empty() ? pf::Ref<LWLineStrike>() : lines.front();
}

pf::Size LWSizeWithSystemFont(const pf::String& text, const LWTextStyle& style) {
  auto line = LWSystemFontLine(text, style);
  if (!line) return {0, 0};
  return {line->wordsWidth(), line->lineHeight()};
}

float LWHeightInWidth(const pf::String& text, float width, const LWTextStyle& style) {
  const pf::FontFile* font = LWSystemFont(style.bold);
  if (!font) return 0;
  float h = 0;
  for (auto& line : LWSetTextLines(text, *font, width, style)) h += line->lineHeight();
  return h;
}

void LWDrawStringAtPoint(pf::GraphicsContext& context, const pf::String& text, pf::Point point,
                         const LWTextStyle& style, bool extendLeft, bool pointIsBaseline) {
  auto line = LWSystemFontLine(text, style);
  if (!line) return;
  const float width = line->wordsWidth();
  // The strike is drawn from the left end and bottom of its box. With a width of 30, x 100 becomes
  // 70 under extendLeft; with a baseline 4 above the bottom, y 50 becomes 46.
  float x = extendLeft ? point.x - width : point.x;
  float y = pointIsBaseline ? point.y - line->baseline() : point.y;
  line->draw(context, {x, y}, true);
}

void LWDrawStringInRect(pf::GraphicsContext& context, const pf::String& text, const pf::Rect& rect,
                        const LWTextStyle& style) {
  const pf::FontFile* font = LWSystemFont(style.bold);
  if (!font) return;
  float y = rect.origin.y + rect.size.height;
  for (auto& line : LWSetTextLines(text, *font, rect.size.width, style)) {
    y -= line->lineHeight();
    line->draw(context, {rect.origin.x, y}, true);
  }
}
