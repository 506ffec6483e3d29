/*
 * Shows a cross-reference as one laid-out line whose wording depends on where its target lies. It
 * starts with placeholder text made without a target, registers itself on the cross-reference map
 * during the post-layout pass, and in referenceRecorded builds the text again from what the map
 * knows of the target. renderedString does the composing, element by element, and ends its result
 * with one mark character; renderedText strips that mark for display, while modelStringLength
 * estimates the length with the mark counted.
 */
#include "layout/render/LWReferenceRendering.h"

#include <algorithm>

#include "layout/layout/LWAutotitleFormatRenderingGeneration.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/references/LWReference.h"
#include "model/text/LWObjectCharacters.h"
#include "platform/foundation/Values.h"
#include "platform/foundation/Collections.h"

// The font is kept by address and used again whenever the text changes, so it must outlive the
// rendering. The strike starts empty, which makes the first setText lay out a line whatever the
// text is.
LWReferenceRendering::LWReferenceRendering(pf::Ref<LWReferenceFormat> format, const pf::String& targetID,
                                           const pf::String& uniqueID, const pf::FontFile& font,
                                           const LWTextStyle& style)
    : LWSegmentStrikeContainer(pf::Ref<LWLineStrike>()), format_(std::move(format)), targetID_(targetID),
      uniqueID_(uniqueID), font_(&font), style_(style) {
  setText(format_ ? renderedText(*format_, nullptr, nullptr) : pf::String::fromUTF8("?"));
}

void LWReferenceRendering::setText(const pf::String& text) {
  // Equal text is skipped only while a strike exists; without one the line is laid out even if the
  // text is the same. This spares a new layout when a later pass resolves to the same wording.
  if (text == text_ && strike()) return;
  text_ = text;
  auto lines = LWSetTextLines(text, *font_, 0, style_);
  setStrike(lines.empty() ? pf::Ref<LWLineStrike>() : lines.front());
}

// Picks the most specific wording the element has and falls back step by step. With the reference
// on page index 4 and the target on 5, it tries "opposite-page" if the target is on an odd page,
// then "next-page", then "below", then "default", and at last a bare "#". If either side is
// unknown, only the last two are tried.
pf::String LWReferenceRendering::pageNumberWording(const LWReferenceFormatElement& element,
                                                   const LWXRefKimboaInfo* target, const LWXRefKimboaInfo* reference) {
  const pf::Dictionary* contents = element.contents();
  auto wording = [&](const char* key) -> pf::String {
    if (!contents) return pf::String();
    return contents->stringForKey(pf::String::fromUTF8(key));
  };
  if (target && reference) {
    // A result of 1 is read as the target standing before the reference, hence "above". It decides
    // the wording only when both are on the same page; otherwise the page indexes do.
    int32_t order = reference->compareLocationWithKimboaInfo(target);
    uint32_t t = uint32_t(target->pageIndex()), r = uint32_t(reference->pageIndex());
    pf::String w;
    if (t == r) {
      w = wording(order == 1 ? "above-same-page" : "below-same-page");
      // The test is for null, not for empty: a wording that is present but empty is accepted and
      // the element then shows nothing.
      if (!w.isNull()) return w;
    }
    if (t == r + 1) {
      if (target->isOnOddPage() && !(w = wording("opposite-page")).isNull()) return w;
      if (!(w = wording("next-page")).isNull()) return w;
    }
    // Written as t + 1 rather than r - 1, since the indexes are unsigned here and r - 1 would wrap
    // on page index 0.
    if (t + 1 == r && !(w = wording("previous-page")).isNull()) return w;
    w = wording(t > r ? "below" : t < r ? "above" : order == 1 ? "above" : "below");
    if (!w.isNull()) return w;
  }
  pf::String w = wording("default");
  return w.isNull() ? pf::String::fromUTF8("#") : w;
}

namespace {

const pf::String& hashText() {
  static const pf::String k("#");
  return k;
}

// Text in the element's own attributes, else the surrounding ones; plain without surroundings.
pf::Ref<pf::AttributedString> textPiece(const pf::String& text, const LWReferenceFormatElement& e,
                                        const pf::Dictionary* surrounding) {
  if (!surrounding) return pf::make<pf::AttributedString>(text);
  // An element's own attributes replace the surrounding ones as a whole; the two are not merged
  // here.
  const pf::Dictionary* a = e.isStyled() ? e.characterAttributes() : surrounding;
  return pf::make<pf::AttributedString>(text, pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(a)));
}

// A computed text: one inline string character with surroundings, else the text itself.
pf::Ref<pf::AttributedString> computedPiece(const pf::String& text, const LWReferenceFormatElement& e,
                                            const pf::Dictionary* surrounding) {
  if (!surrounding) return pf::make<pf::AttributedString>(text);
  // Being one character, a computed number takes the same room in the text whether it reads 9 or
  // 10, which is why predictedElementLength can answer 1 for it.
  return LWAutotitleInlineStringElement(text, e.characterAttributes(), surrounding);
}

pf::String orHash(const pf::String& s) { return s.isEmpty() ? hashText() : s; }

}  // namespace

// Without surroundings the pieces are plain strings, as renderedText wants them. The result is
// never empty, as the end mark is there even when no element yields text; callers may count on its
// last character being a mark.
pf::Ref<pf::AttributedString> LWReferenceRendering::renderedString(const LWReferenceFormat& format,
                                                                   const LWXRefKimboaInfo* target,
                                                                   const LWXRefKimboaInfo* reference,
                                                                   const LWAutotitleSetup* setup,
                                                                   LWTextVariableProvider* variables,
                                                                   const pf::Dictionary* surrounding) {
  auto out = pf::make<pf::MutableAttributedString>();
  LWAutotitleRenderingInfo* info = target ? target->autotitleRenderingInfo() : nullptr;
  LWAutotitleRenderFlags xref;
  xref.variationsOnly = true;
  xref.formatForXRef = true;
  xref.allowInlineStrings = true;
  for (const auto& element : format.elements()) {
    const LWReferenceFormatElement& e = *element;
    pf::Ref<pf::AttributedString> piece;
    switch (e.type()) {
      case LWReferenceFormatElement::kFreeText:
        if (e.contents()) piece = textPiece(e.contents()->stringForKey(pf::String("default")), e, surrounding);
        break;
      case LWReferenceFormatElement::kPageNumber: {
        // Each "#" of the wording shows the target's page number.
        const pf::String page = orHash(target ? target->pageNumberString() : pf::String());
        const pf::String wording = pageNumberWording(e, target, reference);
        auto pieces = pf::make<pf::MutableAttributedString>();
        uint32_t from = 0;
        // Runs one step past the last character so that the text after the last "#" is flushed.
        // With wording "see #." and page "12", i = 4 adds "see " and "12", and i = 6 adds ".",
        // giving "see 12.".
        for (uint32_t i = 0; i <= wording.length(); i++) {
          if (i < wording.length() && wording.characterAtIndex(i) != u'#') continue;
          // Keeps empty pieces out when a "#" comes first or two stand side by side.
          if (i > from)
            pieces->appendAttributedString(*textPiece(wording.substring(pf::Range{from, i - from}), e, surrounding));
          if (i < wording.length()) pieces->appendAttributedString(*computedPiece(page, e, surrounding));
          from = i + 1;
        }
        piece = pieces;
        break;
      }
      case LWReferenceFormatElement::kNoteSymbol:
        piece = computedPiece(orHash(target ? target->noteNumberString() : pf::String()), e, surrounding);
        break;
      case LWReferenceFormatElement::kAutotitleFormat: {
        // The target's flow can be found only with both its autotitle info and a setup; lacking
        // either, or a cross-reference format in the flow, the element shows "?".
        LWAutotitleFlow* flow = info && setup ? setup->autotitleFlowForSpec(info->streamSpec()) : nullptr;
        if (flow && flow->format(LWAutotitleFlow::kXRef)) {
          const pf::Dictionary* a = surrounding && e.isStyled() ? e.characterAttributes() : surrounding;
          piece = LWAutotitleFormatAttributedString(*flow->format(LWAutotitleFlow::kXRef), info, setup, a, xref,
                                                    nullptr, variables, 0, nullptr);
        } else {
          piece = textPiece(pf::String("?"), e, surrounding);
        }
        break;
      }
      case LWReferenceFormatElement::kAutotitleTitle:
      case LWReferenceFormatElement::kAutotitleCurrentNumber:
      case LWReferenceFormatElement::kAutotitlePreviousNumber: {
        // No autotitle info, as when the target is unknown: a one-character placeholder, which
        // agrees with the length of 1 predicted for this case.
        if (!info) {
          piece = textPiece(pf::String(e.type() == LWReferenceFormatElement::kAutotitleTitle ? "?" : "#"), e,
                            surrounding);
          break;
        }
        // The autotitle format's element of the same meaning: title 5, own number 3, a level's number 4.
        int32_t type = e.type() == LWReferenceFormatElement::kAutotitleTitle           ? 5
                       : e.type() == LWReferenceFormatElement::kAutotitleCurrentNumber ? 3
                                                                                       : 4;
        int32_t level = 0;
        if (type == 4 && e.contents()) {
          pf::Object* value = e.contents()->objectForKey("previous-level-index");
          // The level may be stored as a number or as a string; both are read. It stays 0 for the
          // title and the own number, which do not use this key.
          if (auto* n = dynamic_cast<const pf::Number*>(value)) level = n->intValue();
          else level = e.contents()->stringForKey(pf::String("previous-level-index")).intValue();
        }
        piece = LWAutotitleElementAttributedString(type, pf::String(), level, e.characterAttributes(), info,
                                                   surrounding, setup, xref, nullptr, variables);
        break;
      }
      case LWReferenceFormatElement::kAutotitleRangeStart:
        piece = computedPiece(orHash(target ? target->autotitleRangeStart() : pf::String()), e, surrounding);
        break;
      case LWReferenceFormatElement::kAutotitleRangeEnd:
        piece = computedPiece(orHash(target ? target->autotitleRangeEnd() : pf::String()), e, surrounding);
        break;
      case LWReferenceFormatElement::kImageTitle: {
        pf::String title = target ? target->imageTitle() : pf::String();
        piece = textPiece(title.isEmpty() ? pf::String("?") : title, e, surrounding);
        break;
      }
      default:
        break;
    }
    // Elements that produced nothing, including types not handled above, leave no trace in the
    // output.
    if (piece && piece->length()) out->appendAttributedString(*piece);
  }
  // The end mark: U+F41B after the text, in the attributes of its last character; U+F41A alone for an empty text.
  // Both are internal characters: glyph generation gives them blank glyphs that neither draw nor enter PDF text.
  if (out->length() == 0) {
    const pf::String empty(std::u16string(1, kLWEmptyRenderedInlineEndCharacter));
    if (!surrounding) return pf::make<pf::AttributedString>(empty);
    return pf::make<pf::AttributedString>(empty, pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(surrounding)));
  }
  // Needs at least one character, so the empty case has to return before this.
  pf::Ref<pf::Dictionary> last = out->attributesAtIndex(out->length() - 1, nullptr);
  out->appendAttributedString(
      *pf::make<pf::AttributedString>(pf::String(std::u16string(1, kLWRenderedInlineEndCharacter)), last));
  return out;
}

// Estimates an element's length without rendering it, from the target's info alone; no reference
// location is taken, so nothing here can depend on where the reference stands.
uint32_t LWReferenceRendering::predictedElementLength(const LWReferenceFormatElement& e, const LWXRefKimboaInfo* target,
                                                     const LWAutotitleSetup* setup) {
  LWAutotitleRenderingInfo* info = target ? target->autotitleRenderingInfo() : nullptr;
  const pf::AttributedString* title = info ? info->title() : nullptr;
  switch (e.type()) {
    case LWReferenceFormatElement::kFreeText:
      return e.contents() ? e.contents()->stringForKey(pf::String("default")).length() : 0;
    case LWReferenceFormatElement::kPageNumber: {
      // Which wording applies depends on both locations, so the longest one counts: with "on page
      // #" and "above" the answer is 9, even if "above" is shown. The "#" counts as one character,
      // like the inline string that replaces it.
      uint32_t longest = 1;
      if (e.contents())
        for (const auto& [key, value] : e.contents()->entries())
          longest = std::max(longest, pf::stringValue(value.get()).length());
      return longest;
    }
    case LWReferenceFormatElement::kAutotitleFormat: {
      if (!info) return 1;
      LWAutotitleFlow* flow = setup ? setup->autotitleFlowForSpec(info->streamSpec()) : nullptr;
      LWAutotitleFormat* format = flow ? flow->format(LWAutotitleFlow::kXRef) : nullptr;
      return format ? LWAutotitleFormatPredictedStringLength(*format, title ? title->length() : 0) : 0;
    }
    case LWReferenceFormatElement::kAutotitleTitle:
      // A known autotitle without title text counts 0, while an unknown one counts 1 for its "?".
      return info ? (title ? title->length() : 0) : 1;
    case LWReferenceFormatElement::kImageTitle: {
      const uint32_t n = target ? target->imageTitle().length() : 0;
      return n ? n : 1;
    }
    case LWReferenceFormatElement::kNoteSymbol:
    case LWReferenceFormatElement::kAutotitleCurrentNumber:
    case LWReferenceFormatElement::kAutotitlePreviousNumber:
    case LWReferenceFormatElement::kAutotitleRangeStart:
    case LWReferenceFormatElement::kAutotitleRangeEnd:
      return 1;
    default:
      return 0;
  }
}

uint32_t LWReferenceRendering::modelStringLength(const LWReferenceFormat& format, const LWXRefKimboaInfo* target,
                                                 const LWAutotitleSetup* setup) {
  // Starts at 1 for the end mark, so a format without elements still has length 1.
  uint32_t n = 1;
  for (const auto& e : format.elements()) n += predictedElementLength(*e, target, setup);
  return n;
}

pf::String LWReferenceRendering::renderedText(const LWReferenceFormat& format, const LWXRefKimboaInfo* target,
                                              const LWXRefKimboaInfo* reference, const LWAutotitleSetup* setup,
                                              LWTextVariableProvider* variables) {
  // The subtraction cannot wrap, as renderedString returns at least the mark; for an empty text
  // the string is the mark alone and the result is empty.
  const pf::String rendered = renderedString(format, target, reference, setup, variables, nullptr)->string();
  // The shown text ends before the end mark.
  return rendered.substring(pf::Range{0, rendered.length() - 1});
}

// Passes itself both as the rendering and as its owner. The offset is recorded with the unique id,
// so a kept page can repeat this call from its journal without visiting the line again.
void LWReferenceRendering::performPostRenderingPass(LWXRefMap* map, LWCitationMap*, uint32_t offset) {
  if (!map) return;
  map->kambeaReference(this, this, uniqueID_, offset);
}

void LWReferenceRendering::referenceRecorded(LWXRefMap& map) {
  // Without a format the "?" set by the constructor stays. A target the map has no info for
  // renders with the placeholders again, so a reference whose target has gone does not keep its
  // old page number.
  if (format_) setText(renderedText(*format_, map.targetInfo(targetID_), kimboaInfo()));
}
