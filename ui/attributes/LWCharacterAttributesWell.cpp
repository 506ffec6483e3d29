#include "ui/attributes/LWCharacterAttributesWell.h"

#include <QMouseEvent>

#include <algorithm>

#include "layout/document/LWFrameTextLayout.h"
#include "layout/linesetting/LWLineStrike.h"
#include "layout/strikes/LWStrike.h"
#include "model/styles/LWAppliedCharacterAttributes.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWOpenTypeFeatures.h"
#include "ui/attributes/LWCharacterPalette.h"

LWCharacterAttributesWell::LWCharacterAttributesWell(QWidget* parent)
    : LWGraphicsWidget(parent), attributes_(pf::make<pf::MutableDictionary>()) {
  setObjectName("characterAttributesWell");
  setAccessibleName(tr("Character attributes"));
  setMinimumSize(68, 32);
  attributes_->setObject(pf::Ref<pf::Object>(LWCharacterStyle::systemCharacterStyle()), kCharacterStyleKey);
  observer_ = pf::NotificationCenter::defaultCenter().addObserver(
      this, pf::String(LWCharacterPaletteDidChangeFrontClientNotification), nullptr,
      [this](const pf::Notification&) { frontClientChanged(); });
}

LWCharacterAttributesWell::~LWCharacterAttributesWell() {
  pf::NotificationCenter::defaultCenter().removeObserverToken(observer_);
  if (isFocused_) {
    LWCharacterPalette::sharedPalette().resignFrontClient(this);
    if (LWCharacterStyleUI* styles = LWCurrentCharacterStyleUI()) styles->resignFrontClient(this);
  }
}

// ---- Attributes ---------------------------------------------------------------------------------------------------

void LWCharacterAttributesWell::setPreviewText(const pf::String& text) {
  previewText_ = text;
  refreshRendering();
}

void LWCharacterAttributesWell::setAttributes(const pf::Dictionary& attributes) {
  attributes_ = attributes.mutableCopy();
  refreshRendering();
  LWCharacterPalette::sharedPalette().adjustForClient(this);
}

void LWCharacterAttributesWell::addAttributes(const pf::Dictionary& attributes) {
  attributes_->addEntriesFromDictionary(attributes);
  refreshRendering();
  if (owner_) owner_->characterWellDidChangeAttributes(this, *attributes_);
}

void LWCharacterAttributesWell::refreshRendering() {
  strike_ = nullptr;
  update();
}

LWStrike* LWCharacterAttributesWell::strike() {
  if (strike_) return strike_.get();
  // The preview text and the end-of-text character, the well's attributes over all of it, set on one line.
  const pf::String text = pf::String::format("%@%@", previewText_, pf::String(u"\u0003"));
  pf::AttributedString sample(text, pf::Ref<pf::Dictionary>(attributes_));
  LWFrameTextLayout laid = LWLayOutTextInFrame(sample, 100000, nullptr, nullptr, nullptr, nullptr);
  strike_ = laid.strike;
  sampleSize_ = {0, 0};
  if (strike_) {
    LWLineStrike* line = strike_->lineStrikeAtOffset(0);
    const float width = line ? line->wordsWidth() : 0;
    sampleSize_ = {std::max(width, 1.0f), std::max(strike_->advance().height, 1.0f)};
  }
  return strike_.get();
}

pf::Size LWCharacterAttributesWell::sampleSize() {
  strike();
  return sampleSize_;
}

// ---- Focus --------------------------------------------------------------------------------------------------------

void LWCharacterAttributesWell::setIsFocused(bool focused) {
  if (focused == isFocused_) return;
  isFocused_ = focused;
  update();
  LWCharacterPalette& palette = LWCharacterPalette::sharedPalette();
  if (focused) {
    palette.registerFrontClient(this);
    LWCharacterPaletteWindow::showPalette();
    if (LWCharacterStyleUI* styles = LWCurrentCharacterStyleUI()) styles->registerFrontClient(this);
  } else {
    palette.resignFrontClient(this);
    if (LWCharacterStyleUI* styles = LWCurrentCharacterStyleUI()) styles->resignFrontClient(this);
  }
}

void LWCharacterAttributesWell::frontClientChanged() {
  if (isFocused_ && LWCharacterPalette::sharedPalette().frontClient() != this) setIsFocused(false);
}

void LWCharacterAttributesWell::setWellEnabled(bool enabled) {
  if (enabled == isEnabled_) return;
  if (!enabled && isFocused_) setIsFocused(false);
  isEnabled_ = enabled;
  update();
}

void LWCharacterAttributesWell::setHilight(bool hilight) {
  if (hilight == hilight_) return;
  hilight_ = hilight;
  update();
}

void LWCharacterAttributesWell::mousePressEvent(QMouseEvent* event) {
  if (!isEnabled_ || event->button() != Qt::LeftButton) return;
  if (!rect().contains(event->position().toPoint())) return setHilight(false);
  tracker_.press();
  setHilight(true);
}

void LWCharacterAttributesWell::mouseMoveEvent(QMouseEvent* event) {
  if (!tracker_.pressed()) return;
  const bool inside = rect().contains(event->position().toPoint());
  tracker_.drag(inside);
  setHilight(inside);
}

void LWCharacterAttributesWell::mouseReleaseEvent(QMouseEvent* event) {
  if (!tracker_.pressed()) return;
  const bool inside = rect().contains(event->position().toPoint());
  if (tracker_.release(inside)) toggleState();
  setHilight(false);
}

// ---- The well as a palette client ---------------------------------------------------------------------------------

pf::Ref<LWAppliedCharacterAttributes> LWCharacterAttributesWell::getCurrentCharacterAttributes() {
  return LWAppliedCharacterAttributes::appliedAttributesWithAttributes(attributes_.get());
}

void LWCharacterAttributesWell::setCurrentCharacterAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) {
  if (!value) return;
  addAttributes(pf::Dictionary{{key, value}});
}

void LWCharacterAttributesWell::setMainFontFamily(const pf::String& family) {
  pf::Ref<LWAppliedCharacterAttributes> applied = getCurrentCharacterAttributes();
  LWCharacterFont* font = applied->mainFont();
  pf::Ref<LWCharacterFont> converted = LWCharacterFont::convertCharacterFontToFamily(font, family);
  if (converted && !pf::objectsEqual(converted.get(), font)) setCurrentCharacterAttribute(kCharacterMainFontKey, converted);
}

void LWCharacterAttributesWell::setSecondaryFontFamily(const pf::String& family) {
  pf::Ref<LWAppliedCharacterAttributes> applied = getCurrentCharacterAttributes();
  auto* font = dynamic_cast<LWCharacterFont*>(applied->value(LWCharacterStyle::kSecondaryFont));
  pf::Ref<LWCharacterFont> converted = LWCharacterFont::convertCharacterFontToFamily(font, family);
  if (converted && !pf::objectsEqual(converted.get(), font))
    setCurrentCharacterAttribute(kCharacterSecondaryFontKey, converted);
}

namespace {

// Both fonts converted, added in one change.
template <class Convert>
void convertBoth(LWCharacterAttributesWell& well, Convert convert) {
  pf::Ref<LWAppliedCharacterAttributes> applied = well.getCurrentCharacterAttributes();
  auto* main = applied->mainFont();
  auto* secondary = dynamic_cast<LWCharacterFont*>(applied->value(LWCharacterStyle::kSecondaryFont));
  auto change = pf::make<pf::MutableDictionary>();
  if (main)
    if (pf::Ref<LWCharacterFont> converted = convert(main)) change->setObject(converted, kCharacterMainFontKey);
  if (secondary)
    if (pf::Ref<LWCharacterFont> converted = convert(secondary)) change->setObject(converted, kCharacterSecondaryFontKey);
  if (change->count() > 0) well.addAttributes(*change);
}

}  // namespace

void LWCharacterAttributesWell::convertCurrentFontFaceToBold(bool bold) {
  convertBoth(*this, [bold](LWCharacterFont* font) { return font->convertMakeBold(bold); });
}

void LWCharacterAttributesWell::convertCurrentFontFaceToItalic(bool italic) {
  convertBoth(*this, [italic](LWCharacterFont* font) { return font->convertMakeItalic(italic); });
}

void LWCharacterAttributesWell::setOpentypeFeatureBits(uint32_t bits, uint32_t mask) {
  pf::Ref<LWAppliedCharacterAttributes> applied = getCurrentCharacterAttributes();
  pf::Ref<LWOpenTypeFeatures> current = LWOpenTypeFeatures::featuresWithValue(applied->opentypeFeatures());
  pf::Ref<LWOpenTypeFeatures> changed = current->featuresWithBits(bits, mask);
  if (changed && changed.get() != current.get() && changed->value() != current->value())
    setCurrentCharacterAttribute(kCharacterOpenTypeFeatureKey, changed);
}

pf::Ref<pf::Array> LWCharacterAttributesWell::getSelectedCharacterStyles(pf::Ref<pf::Array>* overridden,
                                                                        pf::Ref<pf::Array>* variations) {
  if (overridden) *overridden = nullptr;
  if (variations) *variations = nullptr;
  return nullptr;
}

pf::Ref<LWCharacterStyle> LWCharacterAttributesWell::createNewCharacterStyle() { return nullptr; }

// ---- Drawing ------------------------------------------------------------------------------------------------------

void LWCharacterAttributesWell::drawStrikeInRect(pf::GraphicsContext& context, const pf::Rect& rect) {
  LWStrike* sample = strike();
  if (!sample) return;
  const pf::Size size = sampleSize_;
  const float s = std::min(rect.size.width / size.width, rect.size.height / size.height);
  context.saveGState();
  context.scale(s, s);
  // Centred across, standing on the rectangle's bottom (y up).
  context.translate((rect.origin.x + rect.size.width / 2) / s - size.width / 2, rect.origin.y / s);
  LWDrawingOptions options;
  options.onScreen = false;
  const pf::Rect all{0, 0, size.width, size.height};
  sample->drawStrikeBackground(context, all, options);
  sample->drawStrike(context, all, options);
  context.restoreGState();
}

void LWCharacterAttributesWell::drawInContext(pf::GraphicsContext& context) {
  context.setFillColor(0.98f, 0.98f, 0.98f, 1);
  context.fillRect(bounds());
  const char* frame = !isEnabled_   ? "characterAttributesWell_disabled"
                      : isFocused_ ? "characterAttributesWell_focused"
                                   : "characterAttributesWell_normal";
  LWDrawInterfaceImage(context, frame, bounds(), 1);
  context.saveGState();
  if (!isEnabled_) context.setAlpha(0.658f);
  drawStrikeInRect(context, {6, 6, 56, 20});
  context.restoreGState();
  if (hilight_) {
    context.setFillColor(0, 0, 0, 0.5f);
    context.fillRect(bounds());
  }
}
