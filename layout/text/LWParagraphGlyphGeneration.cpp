#include "layout/text/LWParagraphGlyphGeneration.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "layout/fonts/LWFont.h"
#include "layout/fonts/LWUnicodeTable.h"
#include "layout/glyphs/LWStringGlyphGlypher.h"
#include "layout/opentype/GGShapeGlyphs.h"
#include "layout/text/LWEffectiveCharacterAttributes.h"
#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "layout/text/LWInlineAccessString.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWHyperlink.h"
#include "model/references/LWReference.h"
#include "model/text/LWModelAttributeKeys.h"

namespace {

constexpr char16_t kNoteCharacter = 0xF600;
constexpr char16_t kReferenceCharacter = 0xF6FA;
constexpr char16_t kAutotitleCharacter = 0xF6FD;
constexpr char16_t kCitationCharacter = 0xF6FE;
constexpr char16_t kHyperlinkCharacter = 0xF702;
constexpr uint32_t kInlineStringGlyphCharacter = 0xF700;

bool isHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Keeps what a run's glyph records point at (its fonts, its substitute fonts) alive as long as the buffer.
void retainRunObjects(GGGlyphBuffer* glyphs, LWEffectiveCharacterAttributes* attributes) {
  if (glyphs->retainedObjects && !glyphs->retainedObjects->empty() &&
      glyphs->retainedObjects->back().get() == attributes)
    return;
  GG_RetainGlypher(glyphs, attributes);
}

class Generator {
 public:
  Generator(const pf::AttributedString& text, GGGlyphBuffer* glyphs, LWInlineAccessString* inlineAccess,
            LWGlyphGenerationResolver* resolver)
      : text_(text), length_(text.length()), glyphs_(glyphs),
        inlineAccess_(inlineAccess), resolver_(resolver), cache_(LWEffectiveCharacterAttributesCache::shared()) {}

  // Pushes the paragraph from offset, up to its break or to limit, whichever comes first.
  uint32_t paragraph(uint32_t offset, int32_t direction, uint32_t limit = UINT32_MAX) {
    limit = limit_ = std::min(limit, length_);
    GG_ResetForCharacterPushing(glyphs_, direction);
    if (inlineAccess_) inlineAccess_->clear();
    window_.clear();
    windowStart_ = offset;
    uint32_t paragraphEnd = 0;
    while (offset < limit) {
      pf::Range range;
      pf::Ref<pf::Dictionary> attributes = text_.attributesAtIndex(offset, &range);
      uint32_t runEnd = std::min<uint64_t>(uint64_t(range.location) + range.length, limit);
      if (runEnd <= offset) runEnd = offset + 1;
      // A run is pushed only up to the paragraph's break, where pushing stops anyway.
      if (offset >= paragraphEnd) paragraphEnd = paragraphEndFrom(offset);
      runEnd = std::min(runEnd, paragraphEnd);
      LWEffectiveCharacterAttributes* effective = cache_.attributesFor(attributes.get());
      GRARunAttributes record;
      effective->fillGlyphRunAttributes(&record);
      const pf::Dictionary& d = *attributes;
      char16_t c = units(offset, 1)[0];
      if (c == kNoteCharacter && d.objectForKeyOfClass<LWNote>(kInlineNoteKey)) {
        offset = pushNote(offset, d.objectForKeyOfClass<LWNote>(kInlineNoteKey), attributes.get(), direction);
        continue;
      }
      if (c == kReferenceCharacter && d.objectForKeyOfClass<LWReference>(kInlineReferenceKey)) {
        offset = pushReference(offset, d.objectForKeyOfClass<LWReference>(kInlineReferenceKey), record, attributes.get());
        continue;
      }
      if (c == kAutotitleCharacter && d.objectForKeyOfClass<LWAutotitle>(kInlineAutotitleKey)) {
        offset = pushAutotitle(offset, d.objectForKeyOfClass<LWAutotitle>(kInlineAutotitleKey), record, attributes.get());
        continue;
      }
      if (c == kCitationCharacter && d.objectForKeyOfClass<LWExternalCitation>(kInlineExternalCitationKey)) {
        auto* citation = d.objectForKeyOfClass<LWExternalCitation>(kInlineExternalCitationKey);
        auto dictionary = pf::make<pf::MutableDictionary>();
        dictionary->setObject(pf::Ref<pf::Object>(citation), "citation");
        offset = pushInline(offset, GG_FindInlineEnd(text_, offset, kInlineExternalCitationKey),
                            pf::Ref<pf::AttributedString>(citation->renderedString()), dictionary, record,
                            attributes.get(), false);
        continue;
      }
      if (c == kHyperlinkCharacter && d.objectForKeyOfClass<LWHyperlink>(kHyperlinkKey)) {
        auto* hyperlink = d.objectForKeyOfClass<LWHyperlink>(kHyperlinkKey);
        auto dictionary = pf::make<pf::MutableDictionary>();
        dictionary->setObject(pf::Ref<pf::Object>(hyperlink), "hyperlink");
        offset = pushInline(offset, GG_FindInlineEnd(text_, offset, kHyperlinkKey),
                            pf::Ref<pf::AttributedString>(hyperlink->renderedString()), dictionary, record,
                            attributes.get(), hyperlink->displayAsLink());
        continue;
      }
      uint32_t runIndex = GG_StartNewRun(glyphs_, record);
      retainRunObjects(glyphs_, effective);
      offset += pushCharacters(effective, runIndex, units(offset, runEnd - offset), runEnd - offset, offset, true);
      if (LWUDBCharacterIsParagraphBreak(lastPushedCharacter_)) break;
    }
    return offset;
  }

  uint32_t pushCharacters(const LWEffectiveCharacterAttributes* attributes, uint32_t runIndex, const char16_t* units,
                          uint32_t count, uint32_t offsetBase, bool stopAtParagraphBreak) {
    int32_t carried = 0;
    uint32_t i = 0;
    lastPushedCharacter_ = 0;
    // What every record of the run shares; a character the main font has is written straight into the buffer
    // (the general path below gives the same record).
    GGGlyph shared;
    std::memset(static_cast<void*>(&shared), 0, sizeof shared);
    shared.fGlyphScript = GGScriptDefault;
    shared.fGlyphGlypher = attributes->mainFont.get();
    shared.fGlyphScale = attributes->mainFontSize;
    shared.fGlyphRunIndex = runIndex;
    shared.fGlyphContextualFormType = GGFormIsolated;
    const bool mainFontOnly = attributes->secondaryFontScript == 0;
    LWUnicodeTable* table = attributes->mainFontUnicodeTable;
    const int32_t runDirection =
        glyphs_->runTable && runIndex < glyphs_->runTable->count ? glyphs_->runTable->records[runIndex].direction : 0;
    GG_ReserveGlyphs(glyphs_, count + 3);  // the characters and the markers of a change of direction
    while (i < count) {
      uint32_t c = units[i], used = 1;
      if (isHigh(units[i]) && i + 1 < count && isLow(units[i + 1])) {
        c = 0x10000 + ((uint32_t(units[i]) - 0xD800) << 10) + (uint32_t(units[i + 1]) - 0xDC00);
        used = 2;
      }
      const LWUDBCharacterRecord* record = LWUDBGetCharacterRecord(c);
      int32_t script = LWUDBScriptCommon;
      if (record->script != LWUDBScriptCommon)
        script = carried = record->script;
      else if (record->joiningClass == LWUDBJoiningTransparent)
        script = carried;
      uint16_t glyph;
      if (mainFontOnly && runDirection == glyphs_->currentDirection && c != kInlineStringGlyphCharacter &&
          (glyph = UnicodeTableLookupGlyphID(table, c)) != 0xFFFF) {
        GGGlyph& g = glyphs_->glyphs[glyphs_->count++];
        g = shared;
        g.fGlyphUnicode = c;
        g.fGlyphOffset = offsetBase + i;
        g.fGlyphCharacterCount = used;
        g.fGlyphDirection = static_cast<int16_t>(record->direction);
        g.fGlyphJoiningClass = static_cast<int16_t>(record->joiningClass);
        g.fGlyphGID = glyph;
      } else {
        GGGlyph g;
        attributes->fillGlyph(c, script, offsetBase + i, used, &g, runIndex);
        if (c == kInlineStringGlyphCharacter && !attributes->inlineStringGlyphString.isNull())
          g = stringGlyph(g, attributes->inlineStringGlyphString, *attributes);
        GG_PushCharacter(glyphs_, g, attributes);
      }
      i += used;
      lastPushedCharacter_ = c;
      if (stopAtParagraphBreak && (record->flags & LWUDBFlagParagraphBreak)) break;
    }
    return i;
  }

 private:
  // A copy of the record drawn by a string glypher for the string.
  GGGlyph stringGlyph(const GGGlyph& record, const pf::String& string, const LWEffectiveCharacterAttributes& attributes) {
    auto glypher = pf::make<LWStringGlyphGlypher>(attributes, string, (record.fGlyphDirLevel & 1) ? 3 : 0, false, false);
    GGGlyph g = record;
    g.fGlyphGlypher = glypher.get();
    g.fGlyphGID = GGGIDSingleGlyph;
    g.fGlyphScale = 1.0f;
    g.fGlyphX.fFloat = glypher->getGlyphWidth(GGGIDSingleGlyph);
    GG_RetainGlypher(glyphs_, glypher.get());
    return g;
  }

  uint32_t pushNote(uint32_t offset, LWNote* note, const pf::Dictionary* around, int32_t direction) {
    pf::Ref<pf::Dictionary> symbolAttributes =
        note->stream() ? note->stream()->referenceSymbolAttributesWithSurroundingAttributes(around)
                       : pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(around));
    LWEffectiveCharacterAttributes* effective = cache_.attributesFor(symbolAttributes.get());
    GRARunAttributes record;
    effective->fillGlyphRunAttributes(&record);
    uint32_t runIndex = GG_StartNewRun(glyphs_, record);
    retainRunObjects(glyphs_, effective);
    GGGlyph glyph;
    effective->fillGlyph(kNoteCharacter, 0, offset, 1, &glyph, runIndex);
    // The symbol shows the note's number, which the layout knows; without it the notes of the paragraph count
    // from 0.
    uint32_t index = resolver_ ? resolver_->noteIndex(note, offset, notesSeen_) : notesSeen_;
    notesSeen_++;
    pf::Ref<LWNoteSymbolGlypher> glypher = LWNoteSymbolGlypher::make(note, index, around, direction, false, false);
    if (resolver_) resolver_->noteSymbolMade(note, *glypher);
    glyph.fGlyphGlypher = glypher.get();
    glyph.fGlyphGID = GGGIDSingleGlyph;
    glyph.fGlyphScale = 1.0f;
    GG_RetainGlypher(glyphs_, glypher.get());
    GG_PushCharacter(glyphs_, glyph, effective);
    return offset + 1;
  }

  pf::Ref<pf::AttributedString> placeholder(const pf::Dictionary* around) {
    return pf::make<pf::AttributedString>(pf::String(LWUnresolvedInlineText),
                                          pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(around)));
  }

  pf::Ref<pf::Object> placementOf(const pf::String& target) {
    pf::Ref<pf::Object> placement = resolver_ && !target.isNull() && target.length()
                                        ? resolver_->placementForTarget(target)
                                        : nullptr;
    return placement ? placement : pf::Ref<pf::Object>(pf::Null::shared());
  }

  uint32_t pushReference(uint32_t offset, LWReference* reference, const GRARunAttributes& record,
                         const pf::Dictionary* around) {
    pf::Ref<pf::AttributedString> rendered = resolver_ ? resolver_->referenceString(reference, around) : nullptr;
    if (!rendered) rendered = placeholder(around);
    auto dictionary = pf::make<pf::MutableDictionary>();
    dictionary->setObject(placementOf(reference->uniqueID()), "kimboa-info");
    dictionary->setObject(pf::Ref<pf::Object>(reference), "reference");
    dictionary->setObject(pf::box(rendered->string()), "original-string");
    return pushInline(offset, GG_FindInlineEnd(text_, offset, kInlineReferenceKey), rendered, dictionary, record,
                      around, false);
  }

  uint32_t pushAutotitle(uint32_t offset, LWAutotitle* autotitle, const GRARunAttributes& record,
                         const pf::Dictionary* around) {
    pf::Range titleRange{0xFFFFFFFF, 0};
    pf::Ref<pf::Object> renderingInfo;
    pf::Ref<pf::AttributedString> rendered =
        resolver_ ? resolver_->autotitleString(autotitle, around, offset, &titleRange, &renderingInfo) : nullptr;
    if (!rendered) {
      rendered = placeholder(around);
      titleRange = pf::Range{0xFFFFFFFF, 0};
      renderingInfo = nullptr;
    }
    auto dictionary = pf::make<pf::MutableDictionary>();
    dictionary->setObject(pf::Ref<pf::Object>(autotitle), "autotitle");
    auto range = pf::make<pf::MutableArray>();
    range->addObject(pf::box(titleRange.location));
    range->addObject(pf::box(titleRange.length));
    dictionary->setObject(range, "title-range");
    if (renderingInfo) dictionary->setObject(renderingInfo, "rendering-info");
    const pf::String& target = autotitle->xRefTargetID();
    if (!target.isNull() && target.length()) {
      dictionary->setObject(pf::box(target), "xref-target-id");
      dictionary->setObject(placementOf(target), "kimboa-info");
    }
    return pushInline(offset, GG_FindInlineEnd(text_, offset, kInlineAutotitleKey), rendered, dictionary, record,
                      around, false);
  }

  // The rendered text of an inline segment in place of the model characters [start, end).
  uint32_t pushInline(uint32_t start, uint32_t end, pf::Ref<pf::AttributedString> rendered,
                      pf::Ref<pf::MutableDictionary> dictionary, const GRARunAttributes& surrounding,
                      const pf::Dictionary* around, bool isHyperlink) {
    if (!rendered || rendered->length() == 0) rendered = placeholder(around);
    const pf::String renderedString = rendered->string();
    if (inlineAccess_) inlineAccess_->addInlineWithRange(pf::Range{start, end - start}, renderedString);
    if (surrounding.characterInsertionDeletionType != 0) {
      dictionary->setObject(pf::box(surrounding.characterInsertionDeletionType), "insertion-deletion-type");
      dictionary->setObject(pf::box(surrounding.characterInsertionDeletionAuthorID), "author-id");
    }
    pf::Ref<pf::Object> frozen = dictionary->copy();
    auto* inlineDictionary = static_cast<pf::Dictionary*>(frozen.get());
    const uint32_t modelLength = end - start, n = renderedString.length();
    uint32_t position = 0;
    bool pushed = false;
    while (position < n && position < modelLength) {
      pf::Ref<pf::Dictionary> runAttributes;
      uint32_t runEnd;
      if (n == 1) {
        runAttributes = pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(around));
        runEnd = 1;
      } else {
        pf::Range r;
        runAttributes = rendered->attributesAtIndex(position, &r);
        runEnd = std::max<uint64_t>(position + 1, uint64_t(r.location) + r.length);
        // A shown text that names no character style (a hyperlink's plain display text from a file) is drawn in the
        // attributes around it, its own attributes over them; without a style it would have no font at all.
        if (around && (!runAttributes || !runAttributes->containsKey(kCharacterStyleKey))) {
          auto merged = around->mutableCopy();
          if (runAttributes) merged->addEntriesFromDictionary(*runAttributes);
          runAttributes = pf::cast<pf::Dictionary>(merged->copy());
        }
      }
      runEnd = std::min({runEnd, n, modelLength});
      LWEffectiveCharacterAttributes* effective = cache_.attributesFor(runAttributes.get());
      GRARunAttributes record;
      effective->fillGlyphRunAttributes(&record);
      record.inlineDictionary = inlineDictionary;
      record.inlineStartOffset = start;
      record.isHyperlink = isHyperlink ? 1 : 0;
      uint32_t runIndex = GG_StartNewRun(glyphs_, record);
      retainRunObjects(glyphs_, effective);
      uint32_t used = pushCharacters(effective, runIndex, renderedString.data() + position, runEnd - position,
                                     start + position, false);
      if (used == 0) break;
      pushed = true;
      position += used;
    }
    if (pushed && position < modelLength) GG_InflateLastGlyph(glyphs_, modelLength - position);
    return end;
  }

  // The text is read a paragraph at a time into a window from windowStart_: after an edit, the whole text as one
  // string would be a copy of all of it for every paragraph shaped.
  const char16_t* units(uint32_t offset, uint32_t count) {
    const uint32_t end = std::min(offset + count, length_);
    const uint32_t have = windowStart_ + uint32_t(window_.size());
    if (end > have) {
      const uint32_t n = std::max(end - have, std::min<uint32_t>(kWindowBlock, length_ - have));
      window_.resize(window_.size() + n);
      text_.getCharacters(window_.data() + (have - windowStart_), pf::Range{have, n});
    }
    return window_.data() + (offset - windowStart_);
  }
  // The offset just past the paragraph break at or after the offset (the limit, or the text's end, when none).
  uint32_t paragraphEndFrom(uint32_t offset) {
    for (uint32_t i = offset; i < limit_; ++i)
      if (LWUDBCharacterIsParagraphBreak(units(i, 1)[0])) return i + 1;
    return limit_;
  }
  static constexpr uint32_t kWindowBlock = 1024;

  const pf::AttributedString& text_;
  const uint32_t length_;
  uint32_t limit_ = UINT32_MAX;
  std::u16string window_;
  uint32_t windowStart_ = 0;
  GGGlyphBuffer* glyphs_;
  LWInlineAccessString* inlineAccess_;
  LWGlyphGenerationResolver* resolver_;
  LWEffectiveCharacterAttributesCache& cache_;
  uint32_t lastPushedCharacter_ = 0;
  uint32_t notesSeen_ = 0;
};

}  // namespace

uint32_t GG_PushParagraphGlyphsAtOffset(const pf::AttributedString& text, uint32_t offset, int32_t direction,
                                        GGGlyphBuffer* glyphs, LWInlineAccessString* inlineAccess,
                                        LWGlyphGenerationResolver* resolver, uint32_t limit) {
  LWUDB_Initialize();
  Generator generator(text, glyphs, inlineAccess, resolver);
  return generator.paragraph(offset, direction, limit);
}

uint32_t GG_GetParagraphGlyphsAtOffset(const pf::AttributedString& text, uint32_t offset, int32_t direction,
                                       GGGlyphBuffer* glyphs, LWInlineAccessString* inlineAccess,
                                       LWGlyphGenerationResolver* resolver, uint32_t limit) {
  uint32_t end = GG_PushParagraphGlyphsAtOffset(text, offset, direction, glyphs, inlineAccess, resolver, limit);
  GG_ShapeGlyphs(glyphs, &text, resolver);
  return end;
}

uint32_t GG_PushCharacters(GGGlyphBuffer* glyphs, const LWEffectiveCharacterAttributes* attributes,
                           uint32_t runIndex, const char16_t* units, uint32_t count, uint32_t offsetBase,
                           bool stopAtParagraphBreak) {
  LWUDB_Initialize();
  static const pf::Ref<pf::AttributedString> none = pf::make<pf::AttributedString>();
  Generator generator(*none, glyphs, nullptr, nullptr);
  return generator.pushCharacters(attributes, runIndex, units, count, offsetBase, stopAtParagraphBreak);
}

uint32_t GG_FindInlineEnd(const pf::AttributedString& text, uint32_t start, const pf::String& key) {
  const uint32_t length = text.length();
  if (start >= length) return length;
  pf::Range range;
  pf::Ref<pf::Object> object = text.attributeAtIndex(key, start, &range);
  uint32_t end = start;
  while (end < length) {
    pf::Range r;
    pf::Ref<pf::Object> here = text.attributeAtIndex(key, end, &r);
    if (here.get() != object.get()) break;
    uint64_t next = uint64_t(r.location) + r.length;
    end = next > end ? uint32_t(std::min<uint64_t>(next, length)) : end + 1;
  }
  return end;
}

LWParagraphGlyphs LWParagraphGlyphsFromBuffer(const GGGlyphBuffer* glyphs, const pf::AttributedString& text,
                                              pf::Range paragraph) {
  const uint32_t start = std::min(paragraph.location, text.length());
  const uint32_t end = std::min<uint64_t>(uint64_t(start) + paragraph.length, text.length());
  std::u16string paragraphUnits(end - start, u'\0');
  text.getCharacters(paragraphUnits.data(), pf::Range{start, end - start});
  return LWParagraphGlyphsFromUnits(glyphs, paragraphUnits, start);
}

LWParagraphGlyphs LWParagraphGlyphsFromUnits(const GGGlyphBuffer* glyphs, std::u16string_view units, uint32_t start) {
  LWParagraphGlyphs p;
  const uint32_t end = start + uint32_t(units.size());
  std::vector<uint32_t> characterOfUnit(end - start, 0);
  // The paragraph's units, indexed by text offset.
  const char16_t* u = units.data();
  for (uint32_t i = start; i < end;) {
    uint32_t c = u[i - start], used = 1;
    if (isHigh(u[i - start]) && i + 1 < end && isLow(u[i + 1 - start])) {
      c = 0x10000 + ((uint32_t(u[i - start]) - 0xD800) << 10) + (uint32_t(u[i + 1 - start]) - 0xDC00);
      used = 2;
    }
    for (uint32_t k = 0; k < used; ++k) characterOfUnit[i + k - start] = static_cast<uint32_t>(p.text.size());
    // The paragraph's closing break reads as the paragraph end whatever character the model uses for it.
    if (i + used == end && LWUDBCharacterIsParagraphBreak(c)) c = 0x2029;
    p.text.push_back(static_cast<char32_t>(c));
    p.offsets.push_back(i);
    i += used;
  }
  const int16_t paragraphLevel = glyphs->paragraphDirection != 0 ? 1 : 0;
  p.advances.assign(p.text.size(), 0.0f);
  p.levels.assign(p.text.size(), paragraphLevel);
  std::vector<uint8_t> seen(p.text.size(), 0);
  for (uint32_t k = 0; k < glyphs->count; ++k) {
    const GGGlyph& g = glyphs->glyphs[k];
    if (g.fGlyphIsMarker || g.fGlyphOffset < start || g.fGlyphOffset >= end) continue;
    uint32_t ci = characterOfUnit[g.fGlyphOffset - start];
    if (g.fOffsetInsideCluster == 0) p.advances[ci] += g.fGlyphX.fFloat;
    // Justification elongates only letters whose run allows kashida.
    if (glyphs->runTable && g.fGlyphRunIndex < glyphs->runTable->count && !glyphs->runTable->records[g.fGlyphRunIndex].kashida) {
      if (p.kashidaOff.empty()) p.kashidaOff.assign(p.text.size(), 0);
      p.kashidaOff[ci] = 1;
    }
    uint32_t coveredEnd = std::min<uint64_t>(uint64_t(g.fGlyphOffset) + std::max<uint32_t>(g.fGlyphCharacterCount, 1), end);
    for (uint32_t unit = g.fGlyphOffset; unit < coveredEnd; ++unit) {
      uint32_t c = characterOfUnit[unit - start];
      if (!seen[c]) {
        p.levels[c] = g.fGlyphDirLevel;
        seen[c] = 1;
      }
    }
  }
  bool hyphen = false;
  for (uint32_t r = 0; glyphs->runTable && r < glyphs->runTable->count; ++r) {
    const LWFontMetrics& m = glyphs->runTable->records[r].fontMetrics;
    p.ascent = std::max(p.ascent, m.ascent);
    p.descent = std::max(p.descent, m.descent);
    p.leading = std::max(p.leading, m.leading);
  }
  // The maqaf that ends a line hyphenated after a Hebrew letter, measured in that letter's font.
  for (uint32_t k = 0; k < glyphs->count; ++k) {
    const GGGlyph& g = glyphs->glyphs[k];
    if (g.fGlyphIsMarker || g.fGlyphUnicode < 0x05D0 || g.fGlyphUnicode > 0x05EA) continue;
    if (auto* font = dynamic_cast<LWFont*>(g.fGlyphGlypher)) {
      const uint16_t maqaf = font->getGlyphID(0x05BE);
      if (maqaf != 0xFFFF && maqaf != 0) p.hebrewHyphenAdvance = font->getGlyphWidth(maqaf) * g.fGlyphScale;
    }
    break;
  }
  for (uint32_t k = 0; k < glyphs->count && !hyphen; ++k) {
    if (auto* font = dynamic_cast<LWFont*>(glyphs->glyphs[k].fGlyphGlypher)) {
      uint16_t g = font->getGlyphID(U'-');
      p.hyphenAdvance = g == 0xFFFF ? 0 : font->getGlyphWidth(g) * glyphs->glyphs[k].fGlyphScale;
      hyphen = true;
    }
  }
  return p;
}

LWParagraphGlyphs LWParagraphGlyphsPerUnit(const LWParagraphGlyphs& shaped, std::u16string_view units, uint32_t start,
                                           bool rtl) {
  const uint32_t length = uint32_t(units.size());
  LWParagraphGlyphs glyphs;
  glyphs.text.assign(units.begin(), units.end());
  if (length && LWUDBCharacterIsParagraphBreak(char16_t(glyphs.text.back()))) glyphs.text.back() = U'\u2029';
  glyphs.advances.assign(length, 0);
  glyphs.levels.assign(length, rtl ? 1 : 0);
  glyphs.offsets.resize(length);
  for (uint32_t u = 0; u < length; u++) glyphs.offsets[u] = start + u;
  for (size_t i = 0; i < shaped.text.size() && i < shaped.offsets.size(); i++) {
    const uint32_t o = shaped.offsets[i];
    if (o < start || o >= start + length) continue;
    const uint32_t u = o - start;
    glyphs.text[u] = shaped.text[i];
    glyphs.advances[u] = shaped.advances[i];
    glyphs.levels[u] = shaped.levels[i];
    if (shaped.text[i] > 0xFFFF && u + 1 < length) glyphs.levels[u + 1] = shaped.levels[i];
  }
  glyphs.ascent = shaped.ascent;
  glyphs.descent = shaped.descent;
  glyphs.leading = shaped.leading;
  glyphs.hyphenAdvance = shaped.hyphenAdvance;
  glyphs.hebrewHyphenAdvance = shaped.hebrewHyphenAdvance;
  glyphs.glyphs = shaped.glyphs;
  // Indexed by character once, so each line set from the paragraph reads only its own glyphs.
  if (const GGGlyphBuffer* buffer = glyphs.glyphs.get()) {
    glyphs.glyphRangesStart = start;
    glyphs.glyphRanges.assign(length, {0, 0});
    glyphs.kashidaOff.assign(length, 0);
    for (uint32_t k = 0; k < buffer->count; k++) {
      const GGGlyph& g = buffer->glyphs[k];
      if (g.fGlyphIsMarker || g.fGlyphOffset < start || g.fGlyphOffset >= start + length) continue;
      auto& c = glyphs.glyphRanges[g.fGlyphOffset - start];
      if (c.second == 0) c.first = k;
      c.second = k + 1;
      // Justification elongates only letters whose run allows kashida.
      if (buffer->runTable && g.fGlyphRunIndex < buffer->runTable->count &&
          !buffer->runTable->records[g.fGlyphRunIndex].kashida)
        glyphs.kashidaOff[g.fGlyphOffset - start] = 1;
    }
  }
  return glyphs;
}

LWParagraphGlyphs LWShapeParagraph(const pf::AttributedString& text, uint32_t offset,
                                   const LWEffectiveParagraphAttributes& paragraphAttributes,
                                   LWGlyphGenerationResolver* resolver, LWInlineAccessString* inlineAccess,
                                   uint32_t* paragraphEnd, uint32_t limit) {
  std::shared_ptr<GGGlyphBuffer> buffer(GG_Alloc(), GG_Dispose);
  const int32_t direction = paragraphAttributes.direction == 1 ? 3 : 0;
  uint32_t end = GG_GetParagraphGlyphsAtOffset(text, offset, direction, buffer.get(), inlineAccess, resolver, limit);
  if (paragraphEnd) *paragraphEnd = end;
  LWParagraphGlyphs p = LWParagraphGlyphsFromBuffer(buffer.get(), text, pf::Range{offset, end - offset});
  p.glyphs = std::move(buffer);
  return p;
}
