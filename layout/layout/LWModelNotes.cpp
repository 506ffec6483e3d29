#include "layout/layout/LWModelNotes.h"

#include "model/text/LWAttributesAdditions.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

uint32_t LWNotePrefixCharacterCount(const LWNote& note) {
  return note.stream() && note.stream()->noteSymbolTab() ? 2 : 1;
}

pf::Ref<pf::AttributedString> LWNoteGenerateNoteText(const LWNote& note, uint32_t index) {
  LWNoteStream* stream = note.stream();
  pf::Ref<pf::AttributedString> symbol =
      stream ? stream->generateNoteSymbolString(static_cast<int32_t>(index), true) : nullptr;
  const pf::AttributedString& text = *note.text();
  uint32_t prefix = LWNotePrefixCharacterCount(note);
  // The prefix takes the attributes of the text's start without overrides, spelling, variation, marker and
  // language, and the symbol's own attributes over them.
  auto attributes = pf::make<pf::MutableDictionary>();
  if (text.length() > 0) attributes->addEntriesFromDictionary(*text.attributesAtIndex(0));
  removeCharacterOverrides(*attributes);
  if (prefix == 2) removeInlineAttributes(*attributes);
  for (const char* key : {"characterSpellingKey", "characterStyleVariation", "marker", "language"})
    attributes->removeObjectForKey(pf::String(key));
  if (symbol && symbol->length() > 0) attributes->addEntriesFromDictionary(*symbol->attributesAtIndex(0));
  auto out = pf::make<pf::MutableAttributedString>(text);
  std::u16string chars(1, char16_t(0xF700));
  if (prefix == 2) chars += u'\t';
  out->insertAttributedString(pf::AttributedString(pf::String(chars), attributes), 0);
  out->addAttribute(pf::String("inlineStringGlyphKey"), pf::box(symbol ? symbol->string() : pf::String(u"")),
                    pf::Range{0, 1});
  return out;
}

LWModelLayoutNote::LWModelLayoutNote(LWNote* note, LWModelNoteStream* stream, LWNoteLayouter layouter)
    : note_(note), stream_(stream), layouter_(std::move(layouter)),
      cache_(pf::make<LWNoteLayoutCache>(note, LWNotePrefixCharacterCount(*note))) {}

LWChunkList LWModelLayoutNote::generateChunks(uint32_t index, float width, float* total, float* first,
                                              float* firstParagraph) {
  int32_t changeCount = note_->stream() ? note_->stream()->changeCount() : 0;
  return cache_->generateChunks(index, width, changeCount, layouter_, total, first, firstParagraph);
}

void LWInstallNoteLayoutHooks() {
  LWNoteHooks& hooks = LWNoteHooksInstalled();
  // Called from the note's destructor too: the records are reached without taking a reference to the note.
  hooks.clearLineCache = [](LWNote& note) {
    note.lineCache[0] = LWNoteLineCache{};
    note.lineCache[1] = LWNoteLineCache{};
  };
  hooks.damageRendering = [](LWNote& note, const LWNoteTextDamage& damage) {
    // The model gives the changed range in the new text; the records take old [start, end) and the delta.
    int64_t start = damage.changedRange.location;
    int64_t oldEnd = start + damage.changedRange.length - damage.lengthDelta;
    if (oldEnd < start) oldEnd = start;
    auto cache = pf::make<LWNoteLayoutCache>(note.lineCache, LWNotePrefixCharacterCount(note));
    cache->demageRendering(LWTextModelDemage{static_cast<int32_t>(start), static_cast<int32_t>(oldEnd),
                                             damage.lengthDelta, 0});
  };
}
