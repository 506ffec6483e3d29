/*
 * Produces the sample text by feeding the shared format renderer with positions derived from the
 * setup's flows rather than from a document. The number grids come first, then the paragraph and
 * character attributes, then one of two rendering paths. The styled path hands the attributes to
 * the renderer; the plain path renders without them and applies them to the result afterwards.
 */
#include "features/autotitles/LWAutotitleFormatPreviewSample.h"

#include "layout/layout/LWAutotitleFormatRenderingGeneration.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/Localization.h"

pf::Ref<pf::MutableAttributedString> LWAutotitleFormatPreviewSample::render(
    const LWAutotitleFormat* format, LWAutotitleStreamSpec spec, const LWAutotitleSetup::StreamGrid& streams,
    const LWAutotitleSetup* setup, const LWStyleSet* styleSet, bool isRTL, bool isPlainText) {
  if (!format) return nullptr;
  // Each flow's first number and step; every level above the flow's is stepped once, so that it shows its first
  // number (a record shows a level above as its position minus its step).
  LWAutotitleGrid positions{}, increments{};
  for (size_t l = 0; l < kLWAutotitleLevelCount; ++l)
    for (size_t i = 0; i < kLWAutotitleMaxFlowsPerLevel; ++i) {
      positions[l][i] = streams[l][i] ? streams[l][i]->firstIndex : 0;
      increments[l][i] = streams[l][i] ? streams[l][i]->indexIncrementation : 0;
    }
  // With levels that start at 1 and step by 1, a flow at level 2 gets the positions 2, 2, 1, and
  // the two levels above read as 2 - 1 = 1. Only the first flow of each higher level is stepped.
  for (int32_t l = 0; l < spec.level && l < kLWAutotitleLevelCount; ++l) positions[size_t(l)][0] += increments[size_t(l)][0];

  auto attributes = pf::make<pf::MutableDictionary>();
  LWParagraphStyle* systemParagraph = styleSet ? styleSet->getDefaultParagraphStyle(true) : nullptr;
  // Plain text ignores the format's own paragraph attributes, and a format that has none falls
  // back to the default paragraph style.
  if (isPlainText || !format->paragraphAttributes() || format->paragraphAttributes()->isEmpty()) {
    if (systemParagraph) attributes->setObject(pf::Ref<pf::Object>(systemParagraph), kParagraphStyleKey);
  } else {
    attributes->addEntriesFromDictionary(*format->paragraphAttributes());
  }
  // Set after the format's entries are merged, so the sample's direction wins over one stored in
  // the format.
  attributes->setObject(pf::Ref<pf::Object>(isRTL ? LWParagraphDirection::rightToLeft() : LWParagraphDirection::leftToRight()),
                        kParagraphDirectionKey);
  if (LWCharacterStyle* systemCharacter = styleSet ? styleSet->getDefaultCharacterStyle(true) : nullptr)
    attributes->setObject(pf::Ref<pf::Object>(systemCharacter), kCharacterStyleKey);

  const pf::String placeholder = pf::localizedString(pf::String("<title>"));
  LWAutotitleRenderFlags flags;
  flags.allowLineBreaks = true;
  pf::Ref<pf::AttributedString> sample;
  if (isPlainText) {
    auto title = pf::make<pf::AttributedString>(placeholder);
    auto info = pf::make<LWAutotitleRenderingInfo>(spec, &positions, &increments, title.get());
    sample = LWAutotitleFormatAttributedString(*format, info.get(), setup, nullptr, flags, nullptr, nullptr, 0x0003,
                                               nullptr);
  } else {
    pf::Ref<pf::AttributedString> title = LWAutotitle::compileAttributedTitle(placeholder, format, attributes.get());
    auto info = pf::make<LWAutotitleRenderingInfo>(spec, &positions, &increments, title.get());
    flags.allowInlineStrings = true;
    sample = LWAutotitleFormatAttributedString(*format, info.get(), setup, attributes.get(), flags, nullptr, nullptr,
                                               0x0003, nullptr);
  }
  // A renderer that returns nothing gives an empty string, which leaves null to mean only that
  // there was no format.
  pf::Ref<pf::MutableAttributedString> result =
      sample ? sample->mutableCopy() : pf::make<pf::MutableAttributedString>();
  if (isPlainText && result->length() > 0) result->addAttributes(attributes, pf::Range{0, result->length()});
  return result;
}
