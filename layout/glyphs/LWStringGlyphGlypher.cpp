/*
 * Shapes a short string into its own glyph buffer so that it can stand in a line as one glyph, and
 * adds a form of it for note reference symbols. calculateGlyphs fills glyphs_, advance_ and
 * metrics_; the strike is built on first use and dropped when setString changes the string.
 * LWSymbolWidths answers widths from digit advances measured once per look and thread, and shapes
 * other symbols on demand. shownGlyphs and shownText read the buffer back in display order.
 * LWNoteSymbolGlypher gets its string from the note's stream and can be renumbered in place.
 */
#include "layout/glyphs/LWStringGlyphGlypher.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "layout/fonts/LWFont.h"
#include "layout/linesetting/GGSingleLineStrike.h"
#include "layout/opentype/GGShapeGlyphs.h"
#include "layout/text/LWEffectiveCharacterAttributes.h"
#include "layout/text/LWParagraphGlyphGeneration.h"
#include "model/notes/LWNote.h"
#include "platform/foundation/AttributedString.h"

LWStringGlyphGlypher::LWStringGlyphGlypher(const LWEffectiveCharacterAttributes& attributes, const pf::String& string,
                                           int32_t direction, bool drawFrameOnScreen, bool drawFrameOnPrint)
    : string_(string), drawFrameOnScreen_(drawFrameOnScreen), drawFrameOnPrint_(drawFrameOnPrint) {
  calculateGlyphs(attributes, direction);
}

LWStringGlyphGlypher::~LWStringGlyphGlypher() = default;

// The order matters: characters need a run to point at, shaping needs the pushed characters, and
// the advance is taken from shaped glyphs. Packing comes last, since it copies the finished
// records.
void LWStringGlyphGlypher::calculateGlyphs(const LWEffectiveCharacterAttributes& attributes, int32_t direction) {
  glyphs_ = GG_AllocHeld();
  GG_ResetForCharacterPushing(glyphs_.get(), direction);
  GRARunAttributes run;
  attributes.fillGlyphRunAttributes(&run);
  uint32_t runIndex = GG_StartNewRun(glyphs_.get(), run);
  GG_PushCharacters(glyphs_.get(), &attributes, runIndex, string_.data(), string_.length(), 0, false);
  // The records point at the fonts; the attributes may go before the glypher.
  GG_RetainGlypher(glyphs_.get(), attributes.mainFont.get());
  if (attributes.secondaryFont) GG_RetainGlypher(glyphs_.get(), attributes.secondaryFont.get());
  for (const pf::Ref<LWFont>& font : attributes.substituteFonts()) GG_RetainGlypher(glyphs_.get(), font.get());
  GG_ShapeGlyphs(glyphs_.get());
  advance_ = GG_CalcAdvance(glyphs_.get());
  // The tallest run decides, with leading counted into the ascent: a run of ascent 0.9 with
  // leading 0.1 and one of ascent 0.95 without give 1.0. Starting from 0 keeps both values from
  // going negative.
  float ascent = 0, descent = 0;
  for (uint32_t r = 0; r < glyphs_->runTable->count; ++r) {
    const LWFontMetrics& m = glyphs_->runTable->records[r].fontMetrics;
    ascent = std::max(ascent, m.ascent + m.leading);
    descent = std::max(descent, m.descent);
  }
  metrics_ = LWFontMetrics{ascent, descent, 0, -0.1f, 0.05f, ascent};
  // The glypher lives as long as its line: it keeps its records in an array of their own size, and the working
  // array goes back to the pool (a paragraph of many references or notes would otherwise hold a full working
  // array per reference).
  GGGlyphBufferHeld packed(GG_PackWithAttributes(glyphs_.get()));
  // The packed copy must hold the fonts itself before the working buffer goes, because its records
  // still name them by bare pointer.
  if (glyphs_->retainedObjects)
    for (const pf::Ref<pf::Object>& object : *glyphs_->retainedObjects) GG_RetainGlypher(packed.get(), object.get());
  glyphs_ = std::move(packed);
}

void LWStringGlyphGlypher::setString(const LWEffectiveCharacterAttributes& attributes, const pf::String& string,
                                     int32_t direction) {
  string_ = string;
  // The strike was built from the old glyphs; clearing it makes strike() build a new one on next
  // use.
  strike_ = nullptr;
  calculateGlyphs(attributes, direction);
}

// Returns the calling thread's entry for this combination of fonts and shaping settings, measuring
// it on the first request. The map owns the entry and nothing here erases one, so the pointer
// holds until the thread ends.
LWSymbolWidths* LWSymbolWidths::forLook(const LWEffectiveCharacterAttributes& a, int32_t direction) {
  // What shaping a run reads of its attributes.
  using Key = std::tuple<const void*, const void*, float, float, int32_t, int32_t, uint32_t, uint32_t, bool, int32_t,
                         int32_t, int32_t>;
  // The widths hold the attributes (and with them the fonts): a font freed while its address is still a key would
  // hand its widths to the next font made at that address.
  thread_local std::map<Key, std::unique_ptr<LWSymbolWidths>> known;
  const Key key{a.mainFont.get(),      a.secondaryFont.get(), a.mainFontSize,     a.secondaryFontScale,
                a.secondaryFontScript, a.supersubType,        a.opentypeFeatures, a.openTypeLanguage,
                a.ligatures,           a.caseType,            a.direction,        direction};
  if (auto it = known.find(key); it != known.end()) return it->second.get();
  auto widths = std::make_unique<LWSymbolWidths>();
  widths->attributes_ = pf::Ref<LWEffectiveCharacterAttributes>(const_cast<LWEffectiveCharacterAttributes*>(&a));
  widths->direction_ = direction;
  // The advances of the shaped digits, one glyph each (empty where they are not).
  auto shape = [&](const std::u16string& digits) {
    std::vector<float> advances;
    auto shaped = pf::make<LWStringGlyphGlypher>(a, pf::String(digits.c_str()), direction, false, false);
    const GGGlyphBuffer& g = *shaped->glyphs();
    if (g.count != digits.size()) return advances;
    for (uint32_t i = 0; i < g.count; i++) {
      if (g.glyphs[i].fGlyphCharacterCount != 1 || g.glyphs[i].fGlyphUnicode != digits[i]) return std::vector<float>();
      advances.push_back(g.glyphs[i].fGlyphX.fFloat);
    }
    return advances;
  };
  bool measured = true;
  for (int d = 0; d < 10 && measured; d++) {
    const std::vector<float> alone = shape(std::u16string(1, char16_t(u'0' + d)));
    measured = alone.size() == 1;
    if (measured) widths->alone_[d] = alone[0];
  }
  // The 100 pairs are shaped as one string of 200 digits. The advance at an even index is that of
  // a pair's first digit in front of its second: 03 stands at indexes 6 and 7, so before_[0][3] is
  // paired[6]. Odd indexes are passed over, as the digit after them belongs to the next pair.
  std::u16string pairs;
  for (char16_t first = u'0'; first <= u'9'; first++)
    for (char16_t second = u'0'; second <= u'9'; second++) pairs += {first, second};
  const std::vector<float> paired = measured ? shape(pairs) : std::vector<float>();
  measured = paired.size() == pairs.size();
  for (size_t i = 0; measured && i < paired.size(); i += 2)
    widths->before_[pairs[i] - u'0'][pairs[i + 1] - u'0'] = paired[i];
  widths->digitsMeasured_ = measured;
  return (known[key] = std::move(widths)).get();
}

// A digit string is summed from the tables without shaping: 127 gives before_[1][2] +
// before_[2][7] + alone_[7] and 3 glyphs. An empty symbol, one with another character, or a look
// whose digits could not be measured is shaped instead, and the result is kept by string.
LWSymbolWidths::Measure LWSymbolWidths::measure(const pf::String& symbol) {
  const uint32_t n = symbol.length();
  bool digits = digitsMeasured_ && n > 0;
  for (uint32_t i = 0; digits && i < n; i++)
    digits = symbol.characterAtIndex(i) >= u'0' && symbol.characterAtIndex(i) <= u'9';
  if (digits) {
    Measure m{0, n};
    for (uint32_t i = 0; i < n; i++) {
      const int d = symbol.characterAtIndex(i) - u'0';
      m.width += i + 1 < n ? before_[d][symbol.characterAtIndex(i + 1) - u'0'] : alone_[d];
    }
    return m;
  }
  std::u16string key(symbol.data(), n);
  if (auto it = shaped_.find(key); it != shaped_.end()) return it->second;
  // The glyphs a line shows of the symbol: those of its first font, neither marks of the buffer nor glyphers.
  auto shaped = pf::make<LWStringGlyphGlypher>(*attributes_, symbol, direction_, false, false);
  Measure m{shaped->getGlyphWidth(GGGIDSingleGlyph), 0};
  const GGGlyphBuffer& g = *shaped->glyphs();
  const LWGlypher* font = nullptr;
  for (uint32_t k = 0; k < g.count && m.glyphs != kUnmeasured; k++) {
    if (g.glyphs[k].fGlyphIsMarker || g.glyphs[k].fGlyphGID >= 0xFFE3) continue;
    if (!font) font = g.glyphs[k].fGlyphGlypher;
    // The count holds only while each shown glyph has the same glypher as the first and that is an
    // LWFont; otherwise it becomes kUnmeasured, which ends the loop, while the width stays usable.
    m.glyphs = dynamic_cast<const LWFont*>(font) && g.glyphs[k].fGlyphGlypher == font ? m.glyphs + 1 : kUnmeasured;
  }
  // Symbols met across a long document are few (numbers up to the highest note); past a bound they are shaped
  // each time instead of kept.
  constexpr size_t kMostKept = 1 << 16;
  if (shaped_.size() < kMostKept) shaped_.emplace(std::move(key), m);
  return m;
}

namespace {

// Puts items in display order by their embedding levels: from the highest level down to the lowest odd one (a
// right-to-left paragraph's own level counts among them), every stretch at that level or above turns round.
template <typename... Items>
void orderByLevels(std::vector<int16_t>& levels, bool rightToLeftParagraph, std::vector<Items>&... items) {
  // Each item list must be as long as levels. The levels turn round together with the items so
  // that the next lower pass still matches them: items a 1 2 b at levels 1 2 2 1 become a 2 1 b in
  // the pass for 2 and b 1 2 a in the pass for 1, which leaves the number readable.
  if (levels.empty()) return;
  const int16_t highest = *std::max_element(levels.begin(), levels.end());
  // With no odd level in a left-to-right paragraph this stays above the highest, so the loop does
  // not run and the order is kept.
  int16_t lowestOdd = rightToLeftParagraph ? 1 : int16_t(highest + 1);
  for (int16_t level : levels)
    if (level & 1) lowestOdd = std::min(lowestOdd, level);
  for (int16_t level = highest; level >= lowestOdd && level > 0; level--) {
    for (size_t i = 0; i < levels.size();) {
      if (levels[i] < level) {
        i++;
        continue;
      }
      size_t end = i;
      while (end < levels.size() && levels[end] >= level) end++;
      std::reverse(levels.begin() + long(i), levels.begin() + long(end));
      (std::reverse(items.begin() + long(i), items.begin() + long(end)), ...);
      i = end;
    }
  }
}

}  // namespace

void LWStringGlyphGlypher::shownGlyphs(std::vector<uint16_t>& glyphs, std::vector<float>& advances) const {
  glyphs.clear();
  advances.clear();
  const GGGlyphBuffer* b = glyphs_.get();
  const LWGlypher* font = nullptr;
  // The first real font found decides which glyphs are returned; those of other glyphers are
  // dropped, and without a font both lists come back empty.
  for (uint32_t k = 0; b && k < b->count && !font; k++)
    if (dynamic_cast<LWFont*>(b->glyphs[k].fGlyphGlypher)) font = b->glyphs[k].fGlyphGlypher;
  if (!font) return;
  std::vector<int16_t> levels;
  for (uint32_t k = 0; k < b->count; k++) {
    const GGGlyph& g = b->glyphs[k];
    if (g.fGlyphIsMarker || g.fGlyphGID >= 0xFFE3 || g.fGlyphGlypher != font) continue;
    glyphs.push_back(g.fGlyphGID);
    advances.push_back(g.fGlyphX.fFloat);
    levels.push_back(std::max<int16_t>(0, g.fGlyphDirLevel));
  }
  orderByLevels(levels, b->paragraphDirection == 3, glyphs, advances);
}

std::u16string LWStringGlyphGlypher::shownText(bool forRightToLeftRun) const {
  const uint32_t length = string_.length();
  const GGGlyphBuffer* b = glyphs_.get();
  const bool rightToLeft = b && b->paragraphDirection == 3;
  // Each character at the level of the glyph that shows it; the characters, whole code points, in display order.
  std::vector<int16_t> levels(length, rightToLeft ? 1 : 0);
  // Characters that no glyph covers keep the paragraph's base level. A glyph passes its level to
  // all it stands for: offset 2 with a character count of 3 sets levels 2, 3 and 4, cut off at the
  // string's end.
  for (uint32_t k = 0; b && k < b->count; k++) {
    const GGGlyph& g = b->glyphs[k];
    if (g.fGlyphIsMarker || g.fGlyphOffset >= length) continue;
    const uint32_t end = std::min(length, g.fGlyphOffset + std::max<uint32_t>(1, g.fGlyphCharacterCount));
    for (uint32_t i = g.fGlyphOffset; i < end; i++) levels[i] = std::max<int16_t>(0, g.fGlyphDirLevel);
  }
  std::vector<std::u16string> characters;
  std::vector<int16_t> characterLevels;
  for (uint32_t i = 0; i < length; i++) {
    const char16_t c = string_.characterAtIndex(i);
    // A surrogate pair stays one item with the level of its first half, since turning the halves
    // round would break the character.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && string_.characterAtIndex(i + 1) >= 0xDC00 &&
        string_.characterAtIndex(i + 1) <= 0xDFFF) {
      characters.push_back({c, string_.characterAtIndex(i + 1)});
      characterLevels.push_back(levels[i]);
      i++;
      continue;
    }
    characters.push_back(std::u16string(1, c));
    characterLevels.push_back(levels[i]);
  }
  orderByLevels(characterLevels, rightToLeft, characters);
  if (forRightToLeftRun) std::reverse(characters.begin(), characters.end());
  std::u16string text;
  for (const std::u16string& c : characters) text += c;
  return text;
}

void LWStringGlyphGlypher::positionGlyphs(GGGlyph* glyphs, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) glyphs[i].fGlyphX.fFloat = advance_;
}

LWLineStrike* LWStringGlyphGlypher::strike() {
  if (!strike_) strike_ = GG_BuildSingleLineStrike(glyphs_.get(), string_);
  return strike_.get();
}

void LWStringGlyphGlypher::drawGlyphs(const LWGlyphStrike*, uint32_t, pf::Point at, pf::GraphicsContext& context, bool,
                                      float, const LWDrawingOptions& options) {
  LWLineStrike* line = strike();
  if (!line) return;
  // The strike is moved so that its baseline falls on at.y: with at.y 100 and a baseline of 12 its
  // origin goes to 88. The same strike is reused, so each draw must place it again.
  const float b = line->baseline();
  line->translateTo(at.x, at.y - b);
  context.saveGState();
  // Filled before the text so that the tint lies beneath it; screen and print have separate
  // switches.
  if (options.onScreen ? drawFrameOnScreen_ : drawFrameOnPrint_) {
    context.setFillColor(0, 0, 1, 0.2f);
    context.fillRect(pf::Rect(at.x, at.y - b, line->bounds().size.width, line->bounds().size.height));
  }
  LWDrawingOptions inner = options;
  inner.printOptions = 0;
  line->drawStrike(context, line->bounds(), inner);
  context.restoreGState();
}

namespace {

// The symbol of the note index with the attributes around the reference: its string and effective attributes.
std::pair<pf::String, pf::Ref<LWEffectiveCharacterAttributes>> noteSymbol(LWNote* note, uint32_t noteIndex,
                                                                          const pf::Dictionary* characterAttributes) {
  // Without a note or a stream the symbol stays null, which gives an empty string in the
  // attributes around the reference; a symbol with text supplies the attributes of its first
  // character instead.
  pf::Ref<pf::AttributedString> symbol;
  if (note && note->stream())
    symbol = note->stream()->generateReferenceSymbolString(static_cast<int32_t>(noteIndex), characterAttributes);
  pf::String string = symbol ? symbol->string() : pf::String(u"");
  pf::Ref<pf::Dictionary> attributes = symbol && symbol->length()
                                           ? symbol->attributesAtIndex(0)
                                           : pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(characterAttributes));
  // Every reference to notes of one stream shows its symbol in the same attributes: they are made once a thread.
  return {string, pf::Ref<LWEffectiveCharacterAttributes>(
                      LWEffectiveCharacterAttributesCache::shared().attributesFor(attributes.get()))};
}

}  // namespace

pf::Ref<LWNoteSymbolGlypher> LWNoteSymbolGlypher::make(LWNote* note, uint32_t noteIndex,
                                                       const pf::Dictionary* characterAttributes, int32_t direction,
                                                       bool drawFrameOnScreen, bool drawFrameOnPrint) {
  auto [string, effective] = noteSymbol(note, noteIndex, characterAttributes);
  auto glypher = pf::make<LWNoteSymbolGlypher>(*effective, string, direction, drawFrameOnScreen, drawFrameOnPrint,
                                               note, noteIndex);
  // renumber() needs these to ask for the symbol again, and the constructor does not set them, so
  // a glypher that will be renumbered has to come from make().
  glypher->characterAttributes_ = pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(characterAttributes));
  glypher->direction_ = direction;
  glypher->symbolWidths_ = LWSymbolWidths::forLook(*effective, direction);
  return glypher;
}

// The new symbol must be as wide as the old one, which the assertion checks, because the advance
// in the line's glyph record is not touched here. Where digits share one width 3 may become 4, but
// 9 to 10 adds a digit. noteIndex_ changes last, after the string.
void LWNoteSymbolGlypher::renumber(uint32_t noteIndex) {
  if (noteIndex == noteIndex_) return;
  auto [string, effective] = noteSymbol(note_.get(), noteIndex, characterAttributes_.get());
  [[maybe_unused]] const float before = getGlyphWidth(GGGIDSingleGlyph);
  setString(*effective, string, direction_);
  assert(getGlyphWidth(GGGIDSingleGlyph) == before);
  noteIndex_ = noteIndex;
}

LWNoteSymbolGlypher::LWNoteSymbolGlypher(const LWEffectiveCharacterAttributes& attributes, const pf::String& string,
                                         int32_t direction, bool drawFrameOnScreen, bool drawFrameOnPrint,
                                         LWNote* note, uint32_t noteIndex)
    : LWStringGlyphGlypher(attributes, string, direction, drawFrameOnScreen, drawFrameOnPrint),
      note_(note), noteIndex_(noteIndex) {}

pf::String LWNoteSymbolGlypher::description() const {
  return LWStringGlyphGlypher::description() + pf::String::format(" Note Index: %u", noteIndex_);
}
