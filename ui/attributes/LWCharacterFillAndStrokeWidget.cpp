#include "ui/attributes/LWCharacterFillAndStrokeWidget.h"

#include <QMouseEvent>

#include "editors/text/LWCharacterAttributesUI.h"
#include "foundation/xml/LWXMLColor.h"
#include "layout/strikes/LWStrokeDrawing.h"
#include "model/styles/LWAppliedCharacterAttributes.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWAbsorelativeFloat.h"
#include "model/values/LWFillType.h"
#include "model/values/LWLineType.h"
#include "model/values/LWStrokeType.h"
#include "platform/foundation/Values.h"
#include "ui/attributes/LWColorWell.h"
#include "ui/attributes/LWGeometry.h"
#include "ui/attributes/LWStrokePopups.h"
#include "ui/attributes/LWValuePopup.h"

namespace {

bool isNull(const pf::Object* value) { return value == pf::Null::shared(); }

// The integer of an enumeration value; fallback for none and for the null object.
int32_t valueOf(const pf::Object* value, int32_t fallback) {
  auto* e = dynamic_cast<const LWEnum*>(value);
  return e ? e->value() : fallback;
}

pf::RGBAComponents componentsOf(const pf::Object* color, pf::RGBAComponents fallback) {
  auto* c = dynamic_cast<const LWXMLColor*>(color);
  pf::Ref<LWXMLColor> rgb = c ? c->colorUsingColorSpace(LWXMLColor::ColorSpace::CalibratedRGB) : nullptr;
  if (!rgb) return fallback;
  return {rgb->component(0), rgb->component(1), rgb->component(2), rgb->alphaComponent()};
}

pf::Ref<pf::Object> lightGrey() { return LWXMLColor::colorWithCalibratedWhite(0.75f, 1); }

const pf::RGBAComponents kLightGrey{0.75f, 0.75f, 0.75f, 1};
const pf::RGBAComponents kGrey{0.5f, 0.5f, 0.5f, 1};
const pf::RGBAComponents kWhite{1, 1, 1, 1};

void addPolygon(pf::GraphicsContext& context, const std::vector<pf::Point>& points, bool close) {
  for (size_t i = 0; i < points.size(); ++i) {
    if (i == 0)
      context.moveTo(points[i]);
    else
      context.lineTo(points[i]);
  }
  if (close && points.size() > 2) context.closePath();
}

// The stroke width of a weight in sample units: an absolute weight scaled from the font size to the 90-unit A, a
// relative one as a part of it.
float sampleWidth(const pf::Object* weight, float fontSize, float factor) {
  auto* w = dynamic_cast<const LWAbsorelativeFloat*>(weight);
  if (!w) return 90 * factor;
  if (w->isAbsolute()) return fontSize > 0 ? w->value() * 90 / fontSize : 0;
  return w->value() / 100 * 90 * factor;
}

}  // namespace

void LWSetCheckerboardFillPattern(pf::GraphicsContext& context, float x, float y) {
  const pf::Point phase{std::fmod(x, 16.0f), std::fmod(y, 16.0f)};
  context.setFillPattern(pf::Pattern::withTiles(pf::TilePattern::checkerboard(8), phase), {0.8f, 0.8f, 0.8f, 1.0f});
}

LWCharacterFillAndStrokeWidget::LWCharacterFillAndStrokeWidget(QWidget* parent) : LWGraphicsWidget(parent) {
  setObjectName("fillAndStrokeWidget");
  setAccessibleName(tr("Fill and stroke sample"));
  setMinimumSize(90, 95);
  placeShapes();
  // The default character style's look until the first attributes come.
  pf::Ref<pf::Dictionary> defaults = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
      {kCharacterStyleKey, pf::Ref<pf::Object>(LWCharacterStyle::defaultCharacterStyle())}});
  copyAttributes(LWAppliedCharacterAttributes::appliedAttributesWithAttributes(defaults.get()).get());
}

LWCharacterFillAndStrokeWidget::~LWCharacterFillAndStrokeWidget() = default;

void LWCharacterFillAndStrokeWidget::setControls(LWFillTypePopup* fillType, LWColorWell* fillColor,
                                                 QCheckBox* fillColorAny, LWStrokeTypePopup* strokeType,
                                                 LWColorWell* strokeColor, QCheckBox* strokeColorAny,
                                                 LWStrokeWeightAbsorelativePopup* strokeWeight) {
  fillTypePopup_ = fillType;
  fillColorWell_ = fillColor;
  fillColorAnyCheckbox_ = fillColorAny;
  strokeTypePopup_ = strokeType;
  strokeColorWell_ = strokeColor;
  strokeColorAnyCheckbox_ = strokeColorAny;
  strokeWeightPopup_ = strokeWeight;
  connect(fillType, &LWValuePopup::chosen, this, &LWCharacterFillAndStrokeWidget::fillTypePopupAction);
  connect(fillColor, &LWColorWell::colorChosen, this, &LWCharacterFillAndStrokeWidget::fillColorWellAction);
  connect(fillColorAny, &QCheckBox::clicked, this, &LWCharacterFillAndStrokeWidget::fillColorAnyCheckboxAction);
  connect(strokeType, &LWValuePopup::chosen, this, &LWCharacterFillAndStrokeWidget::strokeTypePopupAction);
  connect(strokeColor, &LWColorWell::colorChosen, this, &LWCharacterFillAndStrokeWidget::strokeColorWellAction);
  connect(strokeColorAny, &QCheckBox::clicked, this, &LWCharacterFillAndStrokeWidget::strokeColorAnyCheckboxAction);
  connect(strokeWeight, &LWValuePopup::chosen, this, &LWCharacterFillAndStrokeWidget::strokeWeightPopupAction);
}

void LWCharacterFillAndStrokeWidget::awakeFromNib() {
  // The mode passed to the popups, the check boxes for any colour shown only in it.
  if (fillTypePopup_) fillTypePopup_->setAllowNilValue(allowNilAttribute_);
  if (strokeTypePopup_) strokeTypePopup_->setAllowNilValue(allowNilAttribute_);
  if (strokeWeightPopup_) strokeWeightPopup_->setAllowNilValue(allowNilAttribute_);
  if (fillColorAnyCheckbox_) fillColorAnyCheckbox_->setVisible(allowNilAttribute_);
  if (strokeColorAnyCheckbox_) strokeColorAnyCheckbox_->setVisible(allowNilAttribute_);
  adjustWidgets();
}

void LWCharacterFillAndStrokeWidget::placeShapes() {
  shapeOffset_ = {(float(width()) - 80) * 0.5f, (float(height()) - 85) * 0.5f};
  auto moved = [this](std::initializer_list<pf::Point> points) {
    std::vector<pf::Point> out;
    for (pf::Point p : points) out.push_back({p.x + shapeOffset_.x, p.y + shapeOffset_.y});
    return out;
  };
  letter_ = moved({{9, 13}, {23, 13}, {28, 27}, {52, 27}, {57, 13}, {71, 13}, {47, 77}, {33, 77}});
  hole_ = moved({{33, 38}, {47, 38}, {40, 60}});
  background_ = moved({{0, 0}, {80, 0}, {80, 85}, {0, 85}});
  line_ = moved({{9, 5}, {71, 5}});
  lineHitArea_ = moved({{9, 3}, {71, 3}, {71, 7}, {9, 7}});
}

void LWCharacterFillAndStrokeWidget::resizeEvent(QResizeEvent* event) {
  LWGraphicsWidget::resizeEvent(event);
  placeShapes();
}

bool LWCharacterFillAndStrokeWidget::copyAttributes(const LWAppliedCharacterAttributes* attributes) {
  if (!attributes) return false;
  static const LWCharacterStyle::Index indexes[kValueCount] = {
      LWCharacterStyle::kMainFontSize,     LWCharacterStyle::kFillType,        LWCharacterStyle::kFillColor,
      LWCharacterStyle::kStrokeType,       LWCharacterStyle::kStrokeColor,     LWCharacterStyle::kStrokeWeight,
      LWCharacterStyle::kLineType,         LWCharacterStyle::kLineStrokeType,  LWCharacterStyle::kLineStrokeColor,
      LWCharacterStyle::kLineStrokeWeight, LWCharacterStyle::kBackgroundType, LWCharacterStyle::kBackgroundColor};
  bool changed = !valuesSet_;
  for (int i = 0; i < kValueCount; ++i) {
    pf::Object* value = attributes->value(indexes[i]);
    if (valuesSet_ && pf::objectsEqual(values_[i].get(), value)) continue;
    values_[i] = pf::Ref<pf::Object>(value);
    changed = true;
  }
  valuesSet_ = true;
  return changed;
}

void LWCharacterFillAndStrokeWidget::setAppliedAttributes(const LWAppliedCharacterAttributes* attributes) {
  if (!copyAttributes(attributes)) return;
  // A removed line cannot stay selected.
  pf::Object* line = values_[kLineType].get();
  if (selectionState_ == kLine && !isNull(line) && valueOf(line, 0) == 0) selectionState_ = kLetter;
  adjustWidgets();
  update();
}

void LWCharacterFillAndStrokeWidget::setAllowNilValue(bool allow) {
  if (allow == allowNilAttribute_) return;
  allowNilAttribute_ = allow;
  awakeFromNib();
}

void LWCharacterFillAndStrokeWidget::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  adjustWidgets();
  update();
}

// ---- The controls --------------------------------------------------------------------------------------------------

void LWCharacterFillAndStrokeWidget::setColor(pf::Object* color, LWColorWell* well, QCheckBox* anyCheckbox) {
  if (!well || !anyCheckbox) return;
  if (!color) {
    well->setEnabled(false);
    anyCheckbox->setEnabled(false);
    well->setColor(LWXMLColor::blackColor());
    anyCheckbox->setChecked(false);
  } else if (isNull(color)) {
    well->setEnabled(true);
    anyCheckbox->setEnabled(true);
    well->setColor(pf::cast<LWXMLColor>(lightGrey()));
    anyCheckbox->setChecked(true);
  } else {
    well->setEnabled(true);
    anyCheckbox->setEnabled(true);
    well->setColor(pf::Ref<LWXMLColor>(dynamic_cast<LWXMLColor*>(color)));
    anyCheckbox->setChecked(false);
  }
}

void LWCharacterFillAndStrokeWidget::clearStrokeControls() {
  if (strokeTypePopup_) {
    strokeTypePopup_->setShowsDefaultItem(false);
    strokeTypePopup_->setStrokeType(LWStrokeType::strokeTypeWithValue(0));
    strokeTypePopup_->setEnabled(false);
  }
  if (strokeColorWell_) {
    strokeColorWell_->setColor(pf::cast<LWXMLColor>(lightGrey()));
    strokeColorWell_->setEnabled(false);
  }
  if (strokeColorAnyCheckbox_) {
    strokeColorAnyCheckbox_->setChecked(false);
    strokeColorAnyCheckbox_->setEnabled(false);
  }
  if (strokeWeightPopup_) {
    strokeWeightPopup_->setStrokeWeight(LWAbsorelativeFloat::absorelativeFloatWithValue(100, false).get());
    strokeWeightPopup_->setEnabled(false);
  }
}

void LWCharacterFillAndStrokeWidget::adjustStrokeControls(pf::Object* type, pf::Object* color, pf::Object* weight) {
  if (strokeTypePopup_) {
    strokeTypePopup_->setEnabled(true);
    strokeTypePopup_->setStrokeType(type);
  }
  if (allowNilAttribute_ || valueOf(type, 0) != 0) {
    setColor(color, strokeColorWell_, strokeColorAnyCheckbox_);
    if (strokeWeightPopup_) {
      strokeWeightPopup_->setEnabled(true);
      strokeWeightPopup_->setStrokeWeight(weight);
    }
  } else {
    setColor(nullptr, strokeColorWell_, strokeColorAnyCheckbox_);
    if (strokeWeightPopup_) {
      strokeWeightPopup_->setEnabled(false);
      strokeWeightPopup_->setStrokeWeight(LWAbsorelativeFloat::absorelativeFloatWithValue(100, false).get());
    }
  }
}

void LWCharacterFillAndStrokeWidget::adjustWidgets() {
  auto fillColorFor = [this](int typeIndex, int colorIndex) -> pf::Object* {
    if (allowNilAttribute_) return values_[colorIndex].get();
    return valueOf(values_[typeIndex].get(), 0) != 0 ? values_[colorIndex].get() : nullptr;
  };
  if (!enabled_ || selectionState_ == kNone) {
    if (fillTypePopup_) {
      fillTypePopup_->setFillType(LWFillType::fillTypeWithValue(0));
      fillTypePopup_->setEnabled(false);
    }
    if (fillColorWell_) {
      fillColorWell_->setColor(pf::cast<LWXMLColor>(lightGrey()));
      fillColorWell_->setEnabled(false);
    }
    if (fillColorAnyCheckbox_) {
      fillColorAnyCheckbox_->setChecked(false);
      fillColorAnyCheckbox_->setEnabled(false);
    }
    clearStrokeControls();
    return;
  }
  switch (selectionState_) {
    case kBackground:
      if (fillTypePopup_) {
        fillTypePopup_->setEnabled(true);
        fillTypePopup_->setFillType(values_[kBackgroundType].get());
      }
      setColor(fillColorFor(kBackgroundType, kBackgroundColor), fillColorWell_, fillColorAnyCheckbox_);
      clearStrokeControls();
      break;
    case kLetter:
      if (fillTypePopup_) {
        fillTypePopup_->setEnabled(true);
        fillTypePopup_->setFillType(values_[kFillType].get());
      }
      setColor(fillColorFor(kFillType, kFillColor), fillColorWell_, fillColorAnyCheckbox_);
      if (strokeTypePopup_) strokeTypePopup_->setShowsDefaultItem(false);
      adjustStrokeControls(values_[kStrokeType].get(), values_[kStrokeColor].get(), values_[kStrokeWeight].get());
      break;
    default:
      if (fillTypePopup_) {
        fillTypePopup_->setFillType(LWFillType::fillTypeWithValue(0));
        fillTypePopup_->setEnabled(false);
      }
      setColor(nullptr, fillColorWell_, fillColorAnyCheckbox_);
      if (strokeTypePopup_) strokeTypePopup_->setShowsDefaultItem(true);
      adjustStrokeControls(values_[kLineStrokeType].get(), values_[kLineStrokeColor].get(),
                           values_[kLineStrokeWeight].get());
      break;
  }
}

// ---- Clicks --------------------------------------------------------------------------------------------------------

void LWCharacterFillAndStrokeWidget::clickAt(pf::Point p) {
  if (!enabled_) return;
  int state = kNone;
  const bool inLetter = LWPolygonContainsPoint(letter_, p) && !LWPolygonContainsPoint(hole_, p);
  pf::Object* line = values_[kLineType].get();
  if (inLetter)
    state = kLetter;
  else if ((isNull(line) || valueOf(line, 0) != 0) && LWPolygonContainsPoint(lineHitArea_, p))
    state = kLine;
  else if (LWPolygonContainsPoint(background_, p))
    state = kBackground;
  if (state == kNone || state == selectionState_) return;
  selectionState_ = state;
  adjustWidgets();
  update();
}

void LWCharacterFillAndStrokeWidget::mousePressEvent(QMouseEvent* event) { clickAt(pointFromQt(event->position())); }

// ---- Actions ------------------------------------------------------------------------------------------------------

void LWCharacterFillAndStrokeWidget::send(const pf::String& key, pf::Ref<pf::Object> value) {
  LWCharacterAttributesUIClient* target = owner_ ? owner_->characterAttributesEditor() : nullptr;
  if (target && value) target->setCurrentCharacterAttribute(key, value);
}

void LWCharacterFillAndStrokeWidget::fillTypePopupAction() {
  if (!fillTypePopup_) return;
  pf::Ref<pf::Object> type(fillTypePopup_->fillType());
  if (selectionState_ == kBackground) send(kCharacterBackgroundTypeKey, type);
  if (selectionState_ == kLetter) send(kCharacterFillTypeKey, type);
}

void LWCharacterFillAndStrokeWidget::fillColorWellAction() {
  if (!fillColorWell_) return;
  pf::Ref<pf::Object> color(fillColorWell_->color());
  if (selectionState_ == kBackground) send(kCharacterBackgroundColorKey, color);
  if (selectionState_ == kLetter) send(kCharacterColorKey, color);
}

void LWCharacterFillAndStrokeWidget::fillColorAnyCheckboxAction() {
  if (!fillColorAnyCheckbox_) return;
  const bool any = fillColorAnyCheckbox_->isChecked();
  if (selectionState_ == kBackground)
    send(kCharacterBackgroundColorKey, any ? pf::Ref<pf::Object>(pf::Null::shared()) : LWXMLColor::blackColor());
  if (selectionState_ == kLetter)
    send(kCharacterColorKey,
         any ? pf::Ref<pf::Object>(pf::Null::shared()) : LWXMLColor::colorWithCalibratedWhite(1, 1));
}

void LWCharacterFillAndStrokeWidget::strokeTypePopupAction() {
  if (!strokeTypePopup_) return;
  pf::Ref<pf::Object> type(strokeTypePopup_->strokeType());
  if (selectionState_ == kLetter) send(kCharacterStrokeTypeKey, type);
  if (selectionState_ == kLine) send(kCharacterLineStrokeTypeKey, type);
}

void LWCharacterFillAndStrokeWidget::strokeColorWellAction() {
  if (!strokeColorWell_) return;
  pf::Ref<pf::Object> color(strokeColorWell_->color());
  if (selectionState_ == kLetter) send(kCharacterStrokeColorKey, color);
  if (selectionState_ == kLine) send(kCharacterLineStrokeColorKey, color);
}

void LWCharacterFillAndStrokeWidget::strokeColorAnyCheckboxAction() {
  if (!strokeColorAnyCheckbox_) return;
  pf::Ref<pf::Object> value =
      strokeColorAnyCheckbox_->isChecked() ? pf::Ref<pf::Object>(pf::Null::shared()) : LWXMLColor::blackColor();
  if (selectionState_ == kLetter) send(kCharacterStrokeColorKey, value);
  if (selectionState_ == kLine) send(kCharacterLineStrokeColorKey, value);
}

void LWCharacterFillAndStrokeWidget::strokeWeightPopupAction() {
  if (!strokeWeightPopup_ || (selectionState_ != kLetter && selectionState_ != kLine)) return;
  const bool letter = selectionState_ == kLetter;
  auto* size = dynamic_cast<pf::Number*>(values_[kMainFontSize].get());
  const float fontSize = size ? size->floatValue() : 12;
  auto* current = dynamic_cast<LWAbsorelativeFloat*>(values_[letter ? kStrokeWeight : kLineStrokeWeight].get());
  pf::Ref<pf::Object> weight =
      strokeWeightPopup_->getStrokeWeightWithCurrentValue(current, fontSize, letter ? 1.0f / 72 : 0.05f);
  if (!weight) return;  // the other-weight panel was cancelled
  send(letter ? kCharacterStrokeWeightKey : kCharacterLineStrokeWeightKey, weight);
}

// ---- Drawing ------------------------------------------------------------------------------------------------------

void LWCharacterFillAndStrokeWidget::startShadow(pf::GraphicsContext& context, const std::vector<pf::Point>& shape,
                                                 pf::Object* onColor) {
  // A soft glow round the selected part in the complement of the colour under it (black without one), made of
  // widening outlines of falling opacity.
  pf::RGBAComponents glow{0, 0, 0, 1};
  if (onColor && !isNull(onColor)) {
    const pf::RGBAComponents c = componentsOf(onColor, kWhite);
    glow = {1 - c.red, 1 - c.green, 1 - c.blue, 1};
  }
  context.saveGState();
  context.setLineJoin(pf::LineJoin::Round);
  for (int ring = 6; ring >= 1; --ring) {
    context.setStrokeColor(glow.red, glow.green, glow.blue, 0.08f);
    context.setLineWidth(float(ring) * 2);
    context.beginPath();
    addPolygon(context, shape, shape.size() > 2);
    context.strokePath();
  }
  context.restoreGState();
}

void LWCharacterFillAndStrokeWidget::drawInContext(pf::GraphicsContext& context) {
  // The values to draw: any value drawn as a typical one, a disabled widget as a plain grey A.
  auto value = [this](int index) -> pf::Object* { return values_[index].get(); };
  float size = 36;
  int32_t fillType = 0, strokeType = 1, lineType = 1, lineStrokeType = 1, backgroundType = 0;
  pf::RGBAComponents fillColor = kLightGrey, strokeColor = kGrey, lineStrokeColor = kLightGrey, backgroundColor = kWhite;
  pf::Ref<pf::Object> strokeWeight = LWAbsorelativeFloat::absorelativeFloatWithValue(100, false);
  pf::Ref<pf::Object> lineStrokeWeight = strokeWeight;
  if (enabled_) {
    auto* sizeValue = dynamic_cast<pf::Number*>(value(kMainFontSize));
    size = sizeValue ? sizeValue->floatValue() : 36;
    auto pick = [&](int index, int32_t anyValue) {
      return isNull(value(index)) ? anyValue : valueOf(value(index), 0);
    };
    fillType = pick(kFillType, 1);
    strokeType = pick(kStrokeType, 1);
    lineType = pick(kLineType, 1);
    lineStrokeType = pick(kLineStrokeType, 1);
    backgroundType = pick(kBackgroundType, 1);
    fillColor = componentsOf(value(kFillColor), kLightGrey);
    strokeColor = componentsOf(value(kStrokeColor), kGrey);
    lineStrokeColor = componentsOf(value(kLineStrokeColor), kLightGrey);
    backgroundColor = componentsOf(value(kBackgroundColor), kWhite);
    if (dynamic_cast<LWAbsorelativeFloat*>(value(kStrokeWeight))) strokeWeight = pf::Ref<pf::Object>(value(kStrokeWeight));
    if (dynamic_cast<LWAbsorelativeFloat*>(value(kLineStrokeWeight)))
      lineStrokeWeight = pf::Ref<pf::Object>(value(kLineStrokeWeight));
  }
  auto fill = [&](pf::RGBAComponents c) { context.setFillColor(c.red, c.green, c.blue, c.alpha); };
  const bool shadows = enabled_;
  context.saveGState();

  // 1. The background, or the checkerboard that stands for none.
  if (shadows && selectionState_ == kBackground) startShadow(context, background_, nullptr);
  context.beginTransparencyLayer();
  context.beginPath();
  addPolygon(context, background_, true);
  if (backgroundType != 0) {
    fill(backgroundColor);
    context.fillPath(pf::FillRule::EvenOdd);
  } else {
    fill(kWhite);
    context.fillPath(pf::FillRule::EvenOdd);
    LWSetCheckerboardFillPattern(context, shapeOffset_.x, shapeOffset_.y);
    context.beginPath();
    addPolygon(context, background_, true);
    context.fillPath(pf::FillRule::EvenOdd);
  }
  context.endTransparencyLayer();

  // 2. The letter: filled, stroked, or light grey with neither.
  pf::Object* under = backgroundType != 0 ? value(kBackgroundColor) : nullptr;
  if (shadows && selectionState_ == kLetter) startShadow(context, letter_, under);
  context.beginTransparencyLayer();
  auto letterPath = [&] {
    context.beginPath();
    addPolygon(context, letter_, true);
    addPolygon(context, hole_, true);
  };
  context.setLineJoin(pf::LineJoin::Round);
  if (fillType != 0) {
    fill(fillColor);
    letterPath();
    context.fillPath(pf::FillRule::EvenOdd);
  }
  if (strokeType != 0) {
    context.setStrokeColor(strokeColor.red, strokeColor.green, strokeColor.blue, strokeColor.alpha);
    LWSetStrokeType(context, strokeType, sampleWidth(strokeWeight.get(), size, 1.0f / 72));
    letterPath();
    context.strokePath();
  }
  if (fillType == 0 && strokeType == 0) {
    fill(kLightGrey);
    letterPath();
    context.fillPath(pf::FillRule::EvenOdd);
  }
  context.endTransparencyLayer();

  // 3. The line, at the underline's place whatever its kind.
  if (lineType != 0) {
    if (shadows && selectionState_ == kLine) startShadow(context, lineHitArea_, under);
    context.beginPath();
    addPolygon(context, line_, false);
    if (lineStrokeType != 0) {
      context.setStrokeColor(lineStrokeColor.red, lineStrokeColor.green, lineStrokeColor.blue, lineStrokeColor.alpha);
      LWSetStrokeType(context, lineStrokeType, sampleWidth(lineStrokeWeight.get(), size, 0.05f));
    } else {
      const pf::RGBAComponents c = fillType != 0 ? fillColor : strokeType != 0 ? strokeColor : kLightGrey;
      context.setStrokeColor(c.red, c.green, c.blue, c.alpha);
      LWSetStrokeType(context, 1, 4.5f);
    }
    context.strokePath();
  }
  context.restoreGState();
}
