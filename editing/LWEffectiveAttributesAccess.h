#pragma once
// The effective paragraph, section and page attributes at an offset of a document text, and the header or footer
// text of a document part. Effective attributes are the layout library's (it sits above editing): the library
// installs the functions that make them while the program loads (layout/LWTavrenLayoutStartup.h), in every program
// linked with it; a program that asks for them without the library is a fault that aborts at once, in every build.
// Everything here is inline, so that the library installs the hooks without linking the editing layer.

#include <algorithm>
#include <cstdint>

#include "model/autotitles/LWAutotitleSetup.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Collections.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"

struct LWEffectiveAttributesHooks {
  // Each makes the layout's effective attributes of one run's attribute dictionary.
  pf::Ref<pf::Object> (*paragraph)(const pf::Dictionary* attributes) = nullptr;
  pf::Ref<pf::Object> (*section)(const pf::Dictionary* attributes) = nullptr;
  pf::Ref<pf::Object> (*page)(const pf::Dictionary* attributes) = nullptr;
  // The spread part (0 first, 1 odd, 2 even page) of the effective page attributes of a dictionary; null for
  // another page type.
  pf::Ref<LWSpreadPartAttributes> (*spreadPart)(const pf::Dictionary* attributes, int32_t pageType) = nullptr;
  // The characters an autotitle with this title takes in the text with this format (the format's predicted
  // rendering).
  uint32_t (*autotitleModelLength)(const pf::AttributedString* title, const LWAutotitleFormat* format) = nullptr;
  // Ascent plus descent plus leading of the fonts of one run's character attributes, at scale 1.
  float (*textHeight)(const pf::Dictionary* attributes) = nullptr;
};

// The one set of hooks of the process (installed once at start-up, read afterwards).
inline LWEffectiveAttributesHooks& LWEffectiveAttributesHooksStorage() {
  static LWEffectiveAttributesHooks installed;
  return installed;
}
inline void LWSetEffectiveAttributesHooks(const LWEffectiveAttributesHooks& hooks) {
  LWEffectiveAttributesHooksStorage() = hooks;
}
inline const LWEffectiveAttributesHooks& LWGetEffectiveAttributesHooks() { return LWEffectiveAttributesHooksStorage(); }

namespace LWEffectiveAttributesDetail {
inline pf::Ref<pf::Object> make(pf::Ref<pf::Object> (*maker)(const pf::Dictionary*), const pf::AttributedString& text,
                                uint32_t offset) {
  const uint32_t length = text.length();
  // Only the layout library makes effective attributes: a program that asks for them must be linked with it.
  PF_ASSERT(maker && "the layout library is linked and installed its effective-attribute queries");
  if (!length) return nullptr;
  return maker(text.attributesAtIndex(offset < length ? offset : length - 1).get());
}
}  // namespace LWEffectiveAttributesDetail

// The layout's effective attributes of the run at offset (the last character's when offset is the length); null for
// an empty text. Callers above the layout library cast them to LWEffectiveParagraphAttributes,
// LWEffectiveSectionAttributes and LWEffectivePageAttributes.
inline pf::Ref<pf::Object> effectiveParagraphAttributesAt(const pf::AttributedString& text, uint32_t offset) {
  return LWEffectiveAttributesDetail::make(LWGetEffectiveAttributesHooks().paragraph, text, offset);
}
inline pf::Ref<pf::Object> effectiveSectionAttributesAt(const pf::AttributedString& text, uint32_t offset) {
  return LWEffectiveAttributesDetail::make(LWGetEffectiveAttributesHooks().section, text, offset);
}
inline pf::Ref<pf::Object> effectivePageAttributesAt(const pf::AttributedString& text, uint32_t offset) {
  return LWEffectiveAttributesDetail::make(LWGetEffectiveAttributesHooks().page, text, offset);
}

// The mean line height a text of the range's formatting would have: over the attribute runs that meet the range
// (the first may begin before it), the mean of each run's ascent plus descent plus leading, every run counting
// once. An empty range logs "Zero range in avarageTextHeightInRange" and answers 12, as do texts without hooks.
inline float avarageTextHeightInRange(const pf::AttributedString& text, pf::Range range) {
  auto* height = LWGetEffectiveAttributesHooks().textHeight;
  if (range.length == 0) {
    pf::log("Zero range in avarageTextHeightInRange");
    return 12;
  }
  const uint32_t end = std::min(text.length(), range.location + range.length);
  if (!height || range.location >= end) return 12;
  float sum = 0;
  uint32_t runs = 0;
  for (uint32_t offset = range.location; offset < end;) {
    pf::Range run;
    pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(offset, &run);
    sum += height(attributes.get());
    ++runs;
    offset = std::max(offset + 1, run.location + run.length);
  }
  return sum / float(runs);
}

// The header text of a header part, the footer text of any other part, from the spread part of the part's page
// type in the page range the part names; with its height and automatic-height flag when asked. Null when the part's
// page range start lies outside the text or no hooks are installed.
inline pf::Ref<pf::AttributedString> resolveHooterStringForHooterDocumentPart(const pf::AttributedString& text,
                                                                              const LWDocumentPart& part,
                                                                              float* height, bool* autoHeight) {
  auto* spreadPart = LWGetEffectiveAttributesHooks().spreadPart;
  if (!spreadPart || part.pageRangeStart() >= text.length()) return nullptr;
  pf::Ref<LWSpreadPartAttributes> spread = spreadPart(text.attributesAtIndex(part.pageRangeStart()).get(),
                                                      part.pageType());
  if (!spread) return nullptr;
  const bool header = part.type() == LWDocumentPart::kDPHeader;
  if (height) {
    LWFloat* value = header ? spread->headerHeight() : spread->footerHeight();
    *height = value ? value->floatValue() : 0;
  }
  if (autoHeight) {
    LWBool* value = header ? spread->autoHeaderHeight() : spread->autoFooterHeight();
    *autoHeight = value && value->value() != 0;
  }
  return pf::Ref<pf::AttributedString>(header ? spread->headerText() : spread->footerText());
}
