/*
 * Resolves a run's attribute dictionary once into plain fonts, sizes, colours and flags, so that
 * layout need not look them up for each character. The constructor reads the values and then
 * combines the font metrics; after that, fillGlyph picks a font and glyph per character through
 * glypherForChar, and fillGlyphRunAttributes copies the look of the whole run. The cache at the
 * end shares these objects between runs with equal attributes and scale, and builds one anew when
 * the character style behind it has changed.
 */
#include "layout/text/LWEffectiveCharacterAttributes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "layout/fonts/LWFont.h"
#include "layout/fonts/LWFontManager.h"
#include "layout/fonts/LWUnicodeTable.h"
#include "foundation/geometry/LWNSColorAdditions.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/styles/LWAppliedCharacterAttributes.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "model/values/LWAbsorelativeFloat.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWEnum.h"
#include "model/values/LWFloat.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/Values.h"

namespace {

using Index = LWCharacterStyle::Index;

// An absent value and one of another class both read as 0, so 0 has to be a harmless choice for
// each attribute read this way.
int32_t enumValue(const LWAppliedCharacterAttributes& a, Index index) {
  const LWEnum* e = dynamic_cast<const LWEnum*>(a.value(index));
  return e ? e->value() : 0;
}

// A stored number as layout reads it; one that is not a finite number reads as absent.
float numberValue(const LWAppliedCharacterAttributes& a, Index index, float absent) {
  // The number may be stored as any of three classes; a value of some other class leaves the
  // absent default in place.
  const pf::Object* o = a.value(index);
  float value = absent;
  if (const auto* n = dynamic_cast<const pf::Number*>(o)) value = n->floatValue();
  else if (const auto* f = dynamic_cast<const LWFloat*>(o)) value = f->floatValue();
  else if (const auto* r = dynamic_cast<const LWAbsorelativeFloat*>(o)) value = r->encodedFloatValue();
  return std::isfinite(value) ? value : absent;
}

LWRGBColor colorValue(const LWAppliedCharacterAttributes& a, Index index) {
  return lwRGBColor(dynamic_cast<const LWXMLColor*>(a.value(index)));
}

pf::Ref<LWFont> fontValue(const LWAppliedCharacterAttributes& a, Index index) {
  const auto* characterFont = dynamic_cast<const LWCharacterFont*>(a.value(index));
  if (!characterFont) return nullptr;
  return pf::Ref<LWFont>(dynamic_cast<LWFont*>(characterFont->effectiveFont()));
}

// 0xFFFF means that the font has no glyph for the character. A missing table gives the same
// answer, so callers need no separate test for a missing secondary font.
uint16_t lookup(LWUnicodeTable* table, uint32_t character) {
  return table ? UnicodeTableLookupGlyphID(table, character) : uint16_t(0xFFFF);
}

}  // namespace

LWEffectiveCharacterAttributes::LWEffectiveCharacterAttributes(const pf::Dictionary* attributes,
                                                               float additionalScale) {
  static const pf::Ref<pf::Dictionary> empty = pf::make<pf::Dictionary>();
  const pf::Dictionary& d = attributes ? *attributes : *empty;
  pf::Ref<LWAppliedCharacterAttributes> applied = LWAppliedCharacterAttributes::appliedAttributesWithAttributes(&d);
  const LWAppliedCharacterAttributes& a = *applied;

  mainFont = fontValue(a, LWCharacterStyle::kMainFont);
  // A run always needs a font to measure with: a font that is not installed and not substituted draws with the
  // default font.
  if (!mainFont) mainFont = LWFontManager::fontManager().getDefaultFont();
  mainFontUnicodeTable = mainFont->unicodeTable();
  secondaryFont = fontValue(a, LWCharacterStyle::kSecondaryFont);
  secondaryFontUnicodeTable = secondaryFont ? secondaryFont->unicodeTable() : nullptr;
  secondaryFontScript = enumValue(a, LWCharacterStyle::kSecondaryFontScript);
  mainFontSize = numberValue(a, LWCharacterStyle::kMainFontSize, 0);
  // A size that is absent, negative or under 0.1 becomes 1, not 0.1. The scale is applied after
  // both limits: a stored 0 with scale 2 ends as 2, and a size cut to the maximum can still grow
  // past it.
  if (mainFontSize < 0.1f) mainFontSize = 1.0f;
  // A size no page can show (1e30 would draw every glyph off the page) is the largest size text is set in.
  mainFontSize = std::min(mainFontSize, kLWMaximumFontSize);
  if (additionalScale != 1.0f) mainFontSize *= additionalScale;
  secondaryFontScale = numberValue(a, LWCharacterStyle::kSecondaryFontScale, 0);
  direction = enumValue(a, LWCharacterStyle::kDirection);
  fillType = enumValue(a, LWCharacterStyle::kFillType);
  fillColor = colorValue(a, LWCharacterStyle::kFillColor);
  strokeType = enumValue(a, LWCharacterStyle::kStrokeType);
  strokeColor = colorValue(a, LWCharacterStyle::kStrokeColor);
  strokeWeight = numberValue(a, LWCharacterStyle::kStrokeWeight, 0);
  lineType = enumValue(a, LWCharacterStyle::kLineType);
  lineStrokeType = enumValue(a, LWCharacterStyle::kLineStrokeType);
  lineStrokeColor = colorValue(a, LWCharacterStyle::kLineStrokeColor);
  lineStrokeWeight = numberValue(a, LWCharacterStyle::kLineStrokeWeight, 0);
  backgroundType = enumValue(a, LWCharacterStyle::kBackgroundType);
  backgroundColor = colorValue(a, LWCharacterStyle::kBackgroundColor);
  supersubType = enumValue(a, LWCharacterStyle::kSupersub);
  baselineShift = numberValue(a, LWCharacterStyle::kBaselineShift, 0);
  caseType = enumValue(a, LWCharacterStyle::kCaseType);
  ligatures = a.ligatures();
  kashida = a.kashida();
  // The lowest feature bit follows the ligature setting but is only ever added: features 4 with
  // ligatures give 5, while ligatures switched off do not clear a bit that the features already
  // hold.
  opentypeFeatures = a.opentypeFeatures() | (ligatures ? 1u : 0u);

  const LWTextLanguage* language = d.objectForKeyOfClass<LWTextLanguage>(kTextLanguageKey);
  // A language set on the run itself wins; the style's is asked only when there is none, in
  // variation 0 if the run names no variation.
  if (!language && a.characterStyle())
    language = a.characterStyle()->textLanguageInVariation(a.styleVariation() ? a.styleVariation()->value() : 0);
  openTypeLanguage = language && language->openTypeLanguage() ? language->openTypeLanguage() : GGLanguageDefault;

  if (const auto* marker = dynamic_cast<const LWEnum*>(d.objectForKey(kMarkerKey))) markerType = marker->value();
  // The deletion is looked up first, so text that carries both records takes its type and author
  // from the deletion.
  const auto* change = d.objectForKeyOfClass<LWCharacterInsertionDeletion>(kCharacterDeletionKey);
  if (!change) change = d.objectForKeyOfClass<LWCharacterInsertionDeletion>(kCharacterInsertionKey);
  if (change) {
    characterInsertionDeletionType = change->type();
    if (change->author()) characterInsertionDeletionAuthorID = change->author()->authorID();
  }
  // The presence of the key is what counts; its value is not read.
  spellingMark = d.objectForKey(kCharacterSpellingKey) != nullptr;
  if (const auto* s = dynamic_cast<const pf::StringObject*>(d.objectForKey(kInlineStringGlyphKey)))
    inlineStringGlyphString = s->value();
  // Has to follow the reads above, since it uses both fonts, their sizes and the secondary script.
  buildFontMetrics();
}

void LWEffectiveCharacterAttributes::buildFontMetrics() {
  LWFontMetrics main = mainFont ? ScaleMetrics(mainFont->metrics(), mainFontSize) : LWFontMetrics{};
  fontMetrics = main;
  // Without a secondary script the main font's metrics stand alone, even if a secondary font was
  // found.
  if (secondaryFontScript == 0) return;
  LWFontMetrics second = secondaryFont ? ScaleMetrics(secondaryFont->metrics(), secondaryFontSize()) : LWFontMetrics{};
  // Each measure is the larger of the two on its own, leaving room for either font. Ascent 9 and
  // descent 3 with ascent 8 and descent 4 give 9 and 4, a total of 13 where each font alone needs
  // 12.
  fontMetrics = LWFontMetrics{std::max(main.ascent, second.ascent),
                              std::max(main.descent, second.descent),
                              std::max(main.leading, second.leading),
                              std::max(main.underlinePosition, second.underlinePosition),
                              std::max(main.underlineThickness, second.underlineThickness),
                              std::max(main.xHeight, second.xHeight)};
}

// Characters of the secondary script try the secondary font and then the main one; others try them
// the other way round. A substitute from the font manager comes last. Size, glyph and substituted
// are set on every path, and the size belongs to the font returned.
LWFont* LWEffectiveCharacterAttributes::glypherForChar(uint32_t character, int32_t script, float* size,
                                                       uint16_t* glyph, bool* substituted) const {
  *substituted = false;
  auto substitute = [&](LWFont* fallback, float fallbackSize) -> LWFont* {
    // A substitute is set in the main size even for the secondary script. If no font has the
    // character, the answer is glyph 0 of the fallback font, and substituted stays false.
    pf::Ref<LWFont> font = LWFontManager::fontManager().substituteFontForCharacter(character);
    uint16_t g = font ? font->getGlyphID(character) : uint16_t(0xFFFF);
    if (g != 0xFFFF) {
      *glyph = g;
      *size = mainFontSize;
      *substituted = true;
      LWFont* raw = font.get();
      // Callers get a raw pointer, so the reference kept here holds the font after the local one
      // is gone. The search stops the list from growing with each further character of the same
      // font. This const method therefore changes the object, which matters if threads were to
      // share it.
      if (std::find(substitutes_.begin(), substitutes_.end(), font) == substitutes_.end())
        substitutes_.push_back(font);
      return raw;
    }
    *glyph = 0;
    *size = fallbackSize;
    return fallback;
  };
  LWFont* main = mainFont.get();
  uint16_t g;
  if (secondaryFontScript != 0 && script == secondaryFontScript) {
    if ((g = lookup(secondaryFontUnicodeTable, character)) != 0xFFFF) {
      *glyph = g;
      *size = secondaryFontSize();
      return secondaryFont.get();
    }
    if ((g = lookup(mainFontUnicodeTable, character)) != 0xFFFF) {
      *glyph = g;
      *size = mainFontSize;
      return main;
    }
    return substitute(secondaryFont ? secondaryFont.get() : main, secondaryFont ? secondaryFontSize() : mainFontSize);
  }
  if ((g = lookup(mainFontUnicodeTable, character)) != 0xFFFF) {
    *glyph = g;
    *size = mainFontSize;
    return main;
  }
  if (secondaryFontScript != 0 && (g = lookup(secondaryFontUnicodeTable, character)) != 0xFFFF) {
    *glyph = g;
    *size = secondaryFontSize();
    return secondaryFont.get();
  }
  return substitute(main, mainFontSize);
}

void LWEffectiveCharacterAttributes::fillGlyph(uint32_t character, int32_t script, uint32_t offset,
                                               uint32_t usedCharacters, GGGlyph* glyph, uint32_t runIndex) const {
  // Clears the fields that are not set below, so a reused glyph carries nothing over from its last
  // use.
  std::memset(static_cast<void*>(glyph), 0, sizeof(GGGlyph));
  float size = mainFontSize;
  uint16_t gid = 0;
  bool substituted = false;
  LWFont* font = glypherForChar(character, script, &size, &gid, &substituted);
  glyph->fGlyphUnicode = character;
  glyph->fGlyphOffset = offset;
  // The script passed in only steers the choice of font; it is not stored in the glyph.
  glyph->fGlyphScript = GGScriptDefault;
  glyph->fGlyphGlypher = font;
  glyph->fGlyphScale = size;
  glyph->fGlyphGID = gid;
  glyph->fGlyphRunIndex = runIndex;
  glyph->fGlyphCharacterCount = usedCharacters;
  glyph->fGlyphDirection = static_cast<int16_t>(LWUDBGetCharacaterDirection(character));
  glyph->fGlyphJoiningClass = static_cast<int16_t>(LWUDBGetArabicJoiningClass(character));
  glyph->fGlyphContextualFormType = GGFormIsolated;
  glyph->fGlyphUsingSubstituteFont = substituted ? 1 : 0;
}

// Fonts and the font size are not copied here, since they travel with each glyph. A field added to
// the run attributes stays zero until it is also copied here.
void LWEffectiveCharacterAttributes::fillGlyphRunAttributes(GRARunAttributes* r) const {
  std::memset(static_cast<void*>(r), 0, sizeof(GRARunAttributes));
  r->fillType = fillType;
  r->fillColor = fillColor;
  r->strokeType = strokeType;
  r->strokeColor = strokeColor;
  r->strokeWeight = strokeWeight;
  r->lineType = lineType;
  r->lineStrokeType = lineStrokeType;
  r->lineStrokeColor = lineStrokeColor;
  r->lineStrokeWeight = lineStrokeWeight;
  r->backgroundType = backgroundType;
  r->backgroundColor = backgroundColor;
  r->characterInsertionDeletionAuthorID = characterInsertionDeletionAuthorID;
  r->characterInsertionDeletionType = characterInsertionDeletionType;
  r->baselineShift = baselineShift;
  r->fontMetrics = fontMetrics;
  r->direction = direction;
  r->supersubType = supersubType;
  r->markerType = markerType;
  r->spellingMark = spellingMark;
  r->kashida = kashida;
  r->ligatures = ligatures;
  r->opentypeFeatures = opentypeFeatures;
  r->openTypeLanguage = openTypeLanguage;
  r->caseType = caseType;
}

// ----- The cache -----

bool LWEffectiveCharacterAttributesCache::Key::operator==(const Key& other) const {
  // Dictionaries compare by content, so separate runs with equal attributes share one entry. The
  // cheap scale test comes first.
  return scale == other.scale && attributes->isEqual(other.attributes.get());
}

size_t LWEffectiveCharacterAttributesCache::KeyHash::operator()(const Key& key) const {
  uint32_t bits;
  // Copying the bytes is the well-defined way to read a float's bits as an integer; the
  // multiplication then spreads them over the hash.
  std::memcpy(&bits, &key.scale, sizeof bits);
  return key.attributes->hash() ^ (size_t(bits) * 0x9E3779B97F4A7C15ull);
}

// The cache owns the object it returns. A later call may erase that entry or empty the cache, so a
// caller that keeps the pointer beyond that needs a reference of its own.
LWEffectiveCharacterAttributes* LWEffectiveCharacterAttributesCache::attributesFor(const pf::Dictionary* attributes,
                                                                                   float additionalScale) {
  static const pf::Ref<pf::Dictionary> empty = pf::make<pf::Dictionary>();
  // Null and an empty dictionary thus lead to the same entry.
  if (!attributes) attributes = empty.get();
  const LWCharacterStyle* style = attributes->objectForKeyOfClass<LWCharacterStyle>(kCharacterStyleKey);
  uint64_t changes = style ? style->changeCount() : 0;
  // A mutable dictionary is keyed by a frozen copy, so that changing it later does not change a key.
  Key key{pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(attributes)), additionalScale};
  // The lookup wraps the caller's dictionary without copying it; the copy below is paid for only
  // on a miss.
  auto found = entries_.find(key);
  if (found != entries_.end()) {
    // An equal key is not enough, since a style can change while the key still matches. The style
    // must be the same object with the same change count.
    if (found->second.style == style && found->second.styleChangeCount == changes) return found->second.value.get();
    // The stale entry has to go first: emplace does not replace an existing key, and the pointer
    // returned below would then belong to an object nobody holds.
    entries_.erase(found);
  }
  // At the limit everything is dropped at once, with no record of which entries were used last.
  if (entries_.size() >= kLimit) entries_.clear();
  pf::Ref<pf::Object> frozen = attributes->copy();
  Key stored{pf::Ref<pf::Dictionary>(static_cast<pf::Dictionary*>(frozen.get())), additionalScale};
  auto value = pf::make<LWEffectiveCharacterAttributes>(attributes, additionalScale);
  // Taken before value is moved into the entry, which leaves value empty.
  LWEffectiveCharacterAttributes* raw = value.get();
  entries_.emplace(std::move(stored), Entry{std::move(value), style, changes});
  return raw;
}

LWEffectiveCharacterAttributesCache& LWEffectiveCharacterAttributesCache::shared() {
  // One cache per thread needs no locking, and its entries go when the thread ends.
  thread_local LWEffectiveCharacterAttributesCache cache;
  return cache;
}
