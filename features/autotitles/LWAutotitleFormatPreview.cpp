/*
 * Turns an autotitle format into a drawn sample in two stages: a format change renders the
 * attributed text, and layout turns that text into strikes positioned for drawing. Setters that
 * affect the layout go through layoutText, which replaces the strikes and asks for a redraw, while
 * enabling only asks for the redraw. The setup and style set are held beside the text, so a later
 * change of bounds or direction can lay it out again without the caller.
 */
#include "features/autotitles/LWAutotitleFormatPreview.h"

#include <algorithm>

#include "features/autotitles/LWAutotitleFormatPreviewSample.h"
#include "layout/document/LWFrameTextLayout.h"
#include "model/document/LWTavrenDocumentSetup.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/Values.h"

namespace {
pf::Ref<pf::Object> directionObject(bool isRTL) {
  return pf::Ref<pf::Object>(isRTL ? LWParagraphDirection::rightToLeft() : LWParagraphDirection::leftToRight());
}
}  // namespace

LWAutotitleFormatPreview::LWAutotitleFormatPreview(pf::Rect bounds) : bounds_(bounds) {}

void LWAutotitleFormatPreview::setBounds(pf::Rect bounds) {
  bounds_ = bounds;
  if (text_) layoutText();
}

// Sizes are clamped at zero, so a tiny preview gives an empty area instead of an inverted one.
// Bounds at (0, 0) of 100 by 20 give an area at (4, 2) of 92 by 16.
pf::Rect LWAutotitleFormatPreview::getTextBounds() const {
  return pf::Rect{{bounds_.origin.x + 4, bounds_.origin.y + 2},
                  {std::max(bounds_.size.width - 8, 0.0f), std::max(bounds_.size.height - 4, 0.0f)}};
}

void LWAutotitleFormatPreview::setFormatSpec(const LWAutotitleFormat* format, LWAutotitleStreamSpec spec,
                                             const LWAutotitleSetup::StreamGrid& streams, LWAutotitleSetup* setup,
                                             LWStyleSet* styleSet) {
  setup_ = pf::Ref<LWAutotitleSetup>(setup);
  styleSet_ = pf::Ref<LWStyleSet>(styleSet);
  text_ = format ? LWAutotitleFormatPreviewSample::render(format, spec, streams, setup, styleSet, isRTL_, isPlainText_)
                 : nullptr;
  // Clearing drops both strikes here because layoutText is skipped, and drawRect would otherwise
  // go on showing the previous sample.
  if (!text_) {
    strike_ = plainStrike_ = nullptr;
    setNeedsDisplay();
    return;
  }
  layoutText();
}

void LWAutotitleFormatPreview::setIsRTL(bool isRTL) {
  if (isRTL == isRTL_) return;
  isRTL_ = isRTL;
  // Without text the stored direction simply waits for the next render. An empty sample has no
  // character to carry the attribute.
  if (!text_ || text_->length() == 0) return;
  // The direction is overwritten in the existing text, since the format and streams needed for a
  // new render are not kept.
  text_->addAttribute(kParagraphDirectionKey, directionObject(isRTL), pf::Range{0, text_->length()});
  layoutText();
}

void LWAutotitleFormatPreview::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  setNeedsDisplay();
}

void LWAutotitleFormatPreview::layoutText() {
  strike_ = plainStrike_ = nullptr;
  if (text_) {
    const pf::Rect area = getTextBounds();
    // Only the width constrains the layout; the height serves for the shift afterwards. In an area
    // 16 high a strike of 12 moves up by 4 and one of 20 moves down by 4, so its top stays in view
    // and its bottom overflows.
    LWFrameTextLayout laid = LWLayOutTextInFrame(*text_, area.size.width, this, this, setup_.get(), styleSet_.get());
    strike_ = laid.strike;
    // Moved up by the room it leaves, the sample's top meets the text area's (y grows upward).
    if (strike_) strike_->translate(0, area.size.height - strike_->advance().height);
    if (isPlainText_) layoutPlainText();
  }
  setNeedsDisplay();
}

// Lays out the sample's characters again with fresh attributes, so the styling of the rendered
// text does not reach the plain strike. Needs text_ to be set, which layoutText checks.
void LWAutotitleFormatPreview::layoutPlainText() {
  auto attributes = pf::make<pf::MutableDictionary>();
  if (LWParagraphStyle* paragraph = styleSet_ ? styleSet_->getDefaultParagraphStyle(true) : nullptr)
    attributes->setObject(pf::Ref<pf::Object>(paragraph), kParagraphStyleKey);
  if (pf::Ref<LWCharacterFont> font = LWCharacterFont::characterFontWithFamily("Lucida Grande", "Regular", true))
    attributes->setObject(font, kCharacterMainFontKey);
  attributes->setObject(pf::Number::withFloat(13), kCharacterMainSizeKey);
  attributes->setObject(directionObject(isRTL_), kParagraphDirectionKey);
  auto plain = pf::make<pf::AttributedString>(text_->string(), attributes);
  // This inset must agree with the one in drawRect, where the same height places the origin;
  // changing one alone would shift the text vertically.
  const float width = std::max(bounds_.size.width - 4, 0.0f), height = std::max(bounds_.size.height - 4, 0.0f);
  plainStrike_ = LWLayOutTextInFrame(*plain, width, this, this, nullptr, styleSet_.get()).strike;
  if (plainStrike_) plainStrike_->translate(0, height - plainStrike_->advance().height);
}

// Fills and outlines first, then moves the origin to the bottom of the text area and flips y for
// the strike. With an area at y 2 and 16 high the origin lands at 18, and a strike top at 16 is
// drawn at 18 - 16 = 2. The saved state is restored at the end, so the flip and the half opacity
// do not leak into the caller's drawing.
void LWAutotitleFormatPreview::drawRect(pf::GraphicsContext& context, const pf::Rect& dirty) {
  context.saveGState();
  context.setFillColor(0.9f, 0.9f, 0.9f, 1);
  context.fillRect(bounds_);
  if (enabled_) {
    context.setStrokeColor(0.5f, 0.5f, 0.5f, 1);
    context.setLineWidth(1);
    // The half-point inset keeps the whole 1-wide line inside the bounds, as a stroke is centred
    // on its path.
    context.strokeRect(pf::Rect{{bounds_.origin.x + 0.5f, bounds_.origin.y + 0.5f},
                                {bounds_.size.width - 1, bounds_.size.height - 1}});
  }
  // Strikes draw with y growing upward, the origin at their bottom left.
  LWDrawingOptions options;
  if (isPlainText_) {
    if (plainStrike_) {
      const float inner = std::max(bounds_.size.height - 4, 0.0f);
      context.translate(bounds_.origin.x + 2, bounds_.origin.y + 2 + inner);
      context.scale(1, -1);
      plainStrike_->drawStrikeBackground(context, dirty, options);
      plainStrike_->drawStrike(context, dirty, options);
    }
  } else if (strike_) {
    const pf::Rect area = getTextBounds();
    context.translate(area.origin.x, area.origin.y + area.size.height);
    context.scale(1, -1);
    if (!enabled_) context.setAlpha(0.5f);
    strike_->drawStrikeBackground(context, dirty, options);
    strike_->drawStrike(context, dirty, options);
  }
  context.restoreGState();
}

pf::String LWAutotitleFormatPreview::variableString(uint32_t index) {
  // Fetched once, on the first call, and shared by all previews; an index past the last default
  // yields a null string.
  static const pf::Ref<pf::Array> defaults = LWTavrenDocumentInfo::defaultDocumentVariableValues();
  if (!defaults || index >= defaults->count()) return nullptr;
  return pf::stringValue(defaults->objectAtIndex(index));
}

pf::Ref<pf::Date> LWAutotitleFormatPreview::creationDate() { return pf::Date::now(); }
pf::Ref<pf::Date> LWAutotitleFormatPreview::openingDate() { return pf::Date::now(); }
