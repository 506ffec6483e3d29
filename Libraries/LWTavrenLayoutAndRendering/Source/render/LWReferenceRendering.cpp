/*
 * Builds the visible text of a cross-reference and keeps it set as a strike in its line. The text
 * is made twice: by the constructor without a target or location, then in the post-rendering pass
 * with what the map can supply. Both go through renderedText, which accepts null for an unknown
 * target or location, and setText, which avoids setting unchanged text again.
 */
#include "Libraries/LWTavrenLayoutAndRendering/Source/render/LWReferenceRendering.h"

#include "model/references/LWReference.h"
#include "platform/foundation/Collections.h"

// font_ keeps the address of the caller's font, not a copy, so the font has to outlive this
// object.
LWReferenceRendering::LWReferenceRendering(pf::Ref<LWReferenceFormat> format, const pf::String& targetID,
                                           const pf::String& uniqueID, const pf::FontFile& font,
                                           const LWTextStyle& style)
    : LWSegmentStrikeContainer(pf::Ref<LWLineStrike>()), format_(std::move(format)), targetID_(targetID),
      uniqueID_(uniqueID), font_(&font), style_(style) {
  setText(format_ ? renderedText(*format_, nullptr, nullptr) : pf::String::fromUTF8("?"));
}

void LWReferenceRendering::setText(const pf::String& text) {
  // Equal text is still set again while there is no strike, so an earlier call that gave no lines
  // does not block a retry.
  if (text == text_ && strike()) return;
  text_ = text;
  auto lines = LWSetTextLines(text, *font_, 0, style_);
  setStrike(lines.empty() ? pf::Ref<LWLineStrike>() : lines.front());
}

// Tries the most specific wording first and falls through to vaguer ones. With the reference on
// page index 4 and the target on 5 it tries opposite-page (if the target's page is odd),
// next-page, below, default and last a bare #. Unless both locations are known, only default and #
// remain.
pf::String LWReferenceRendering::pageNumberWording(const LWReferenceFormatElement& element,
                                                   const LWXRefKimboaInfo* target, const LWXRefKimboaInfo* reference) {
  const pf::Dictionary* contents = element.contents();
  auto wording = [&](const char* key) -> pf::String {
    if (!contents) return pf::String();
    return contents->stringForKey(pf::String::fromUTF8(key));
  };
  if (target && reference) {
    // A result of 1 is taken as the target standing before the reference; it decides between above
    // and below when both share a page.
    int32_t order = reference->compareLocationWithKimboaInfo(target);
    uint32_t t = uint32_t(target->pageIndex()), r = uint32_t(reference->pageIndex());
    pf::String w;
    if (t == r) {
      w = wording(order == 1 ? "above-same-page" : "below-same-page");
      if (!w.isNull()) return w;
    }
    if (t == r + 1) {
      if (target->isOnOddPage() && !(w = wording("opposite-page")).isNull()) return w;
      if (!(w = wording("next-page")).isNull()) return w;
    }
    if (t + 1 == r && !(w = wording("previous-page")).isNull()) return w;
    w = wording(t > r ? "below" : t < r ? "above" : order == 1 ? "above" : "below");
    if (!w.isNull()) return w;
  }
  pf::String w = wording("default");
  return w.isNull() ? pf::String::fromUTF8("#") : w;
}

pf::String LWReferenceRendering::renderedText(const LWReferenceFormat& format, const LWXRefKimboaInfo* target,
                                              const LWXRefKimboaInfo* reference) {
  pf::String out = pf::String::fromUTF8("");
  auto orHash = [](const pf::String& s) { return s.isEmpty() ? pf::String::fromUTF8("#") : s; };
  for (const auto& e : format.elements()) {
    switch (e->type()) {
      case 0:
        if (e->contents()) out = out.byAppending(e->contents()->stringForKey(pf::String::fromUTF8("default")));
        break;
      case 1: {
        // An empty page number becomes # itself, so the replacement below leaves the wording's
        // placeholder visible instead of a gap.
        pf::String page = orHash(target ? target->pageNumberString() : pf::String());
        out = out.byAppending(pageNumberWording(*e, target, reference)
                                  .byReplacingOccurrences(pf::String::fromUTF8("#"), page));
        break;
      }
      case 2:
        out = out.byAppending(orHash(target ? target->noteNumberString() : pf::String()));
        break;
      case 3: case 4: case 9: {
        pf::String title = target ? target->imageTitle() : pf::String();
        out = out.byAppending(title.isEmpty() ? pf::String::fromUTF8("?") : title);
        break;
      }
      case 5: case 6: case 7: case 8:
        out = out.byAppending(pf::String::fromUTF8("#"));
        break;
      default:
        break;
    }
  }
  return out;
}

void LWReferenceRendering::performPostRenderingPass(LWXRefMap* map, LWCitationMap*, uint32_t offset) {
  // Without a map the text made by the constructor stays.
  if (!map) return;
  map->kambeaReference(this, this, uniqueID_, offset);
  if (format_) setText(renderedText(*format_, map->targetInfo(targetID_), kimboaInfo()));
}
