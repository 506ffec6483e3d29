/*
 * Builds a form of controls for an object's placement, wrap, frame, fill and opacity and keeps it
 * equal to the front client's values. A user's change goes through send(), which hands it to the
 * client and then calls adjust() to read the values back, so the controls show what the client
 * holds, not what was clicked. While adjust() fills the controls, adjusting_ is set and send()
 * drops the signals this causes; otherwise a refill could be written back as a change. The
 * controls exist only after palette_surface(), so adjust() does nothing before that.
 */
#include "ui/attributes/LWObjectPalette.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "foundation/xml/LWXMLColor.h"
#include "model/values/LWFillType.h"
#include "model/values/LWFrameType.h"
#include "model/values/LWWrapAroundType.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWColorWell.h"
#include "ui/attributes/LWValuePopup.h"

namespace {

// One wrap button; type is the LWWrapAroundType value that a click sends.
struct WrapButton {
  int32_t type;
  const char* name;   // object name
  const char* label;  // what the button says and its accessible name
  const char* title;  // its tool tip
};
// The order matters: a button's position here is its place in the grid, its index in
// floatingWrapButtons_ and the result of wrapButtonIndexForType().
const WrapButton FloatingWrapButtons[] = {{1, "wrap_waf_left", "Left", "Wrap around left side"},
                                          {3, "wrap_waf_both", "Both", "Wrap on both sides"},
                                          {2, "wrap_waf_right", "Right", "Wrap around right side"},
                                          {4, "wrap_waf_bigger", "Bigger side", "Wrap on bigger side"},
                                          {5, "wrap_waf_skip", "Skip", "Wrap above and below"}};
// The two sets share values but not their sense: 5 is plain "Skip" when floating and "Skip centre"
// here. 4 exists only in the floating set, 6 and 7 only in this one, and 0 (no wrap) in neither.
const WrapButton InlineWrapButtons[] = {{1, "wrap_wai_left", "Left", "Wrap around left side"},
                                        {3, "wrap_wai_both", "Both", "Wrap on both sides"},
                                        {2, "wrap_wai_right", "Right", "Wrap around right side"},
                                        {6, "wrap_wai_skip_left", "Skip left", "Wrap above and below and align left"},
                                        {5, "wrap_wai_skip_center", "Skip centre", "Wrap above and below and center"},
                                        {7, "wrap_wai_skip_right", "Skip right", "Wrap above and below and align right"}};

// A missing wrap type counts as 0, no wrap.
int32_t valueOf(const LWWrapAroundType* type) { return type ? type->value() : 0; }

// Fills the controls without their signals reaching the client.
class AdjustingBracket {
 public:
  explicit AdjustingBracket(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  // Puts back the earlier value instead of false, so a nested bracket does not end the outer one.
  ~AdjustingBracket() { flag_ = was_; }
  AdjustingBracket(const AdjustingBracket&) = delete;
  AdjustingBracket& operator=(const AdjustingBracket&) = delete;

 private:
  bool& flag_;
  bool was_;
};

}  // namespace

LWObjectPalette& LWObjectPalette::sharedPalette() {
  // Kept for the whole run (its surface lives in a window of the application).
  static LWObjectPalette* shared = pf::make<LWObjectPalette>().leak();
  return *shared;
}

LWObjectPalette::LWObjectPalette() = default;

// The surface has no parent when it is made; if a window that owned it has deleted it, the
// QPointer is null and this does nothing.
LWObjectPalette::~LWObjectPalette() { delete surface_.data(); }

// Finds a type's position in the set for the placement: floating type 3 gives 1, inline type 6
// gives 3. A type the set lacks, such as 0 or an inline 4, gives -1, which leaves every button of
// the set unchecked.
int LWObjectPalette::wrapButtonIndexForType(bool floating, int32_t type) {
  int index = 0;
  if (floating) {
    for (const WrapButton& button : FloatingWrapButtons) {
      if (button.type == type) return index;
      ++index;
    }
  } else {
    for (const WrapButton& button : InlineWrapButtons) {
      if (button.type == type) return index;
      ++index;
    }
  }
  return -1;
}

// ---- Clients ---------------------------------------------------------------------------------------------------------

void LWObjectPalette::registerFrontClient(LWObjectAttributesUIClient* client) {
  if (clients_.registerClient(client)) adjust();
}

void LWObjectPalette::resignFrontClient(LWObjectAttributesUIClient* client) {
  if (clients_.resignClient(client)) adjust();
}

void LWObjectPalette::blockFrontClient() {
  if (clients_.block()) adjust();
}

void LWObjectPalette::unblockFrontClient() {
  if (clients_.unblock()) adjust();
}

void LWObjectPalette::adjustForClient(LWObjectAttributesUIClient* client) {
  // Reports from a client that is not in front are ignored; its values are read when it comes to
  // the front.
  if (client && client == clients_.front()) adjust();
}

void LWObjectPalette::setPaletteEnabled(bool enabled) {
  if (enabled == paletteEnabled_) return;
  paletteEnabled_ = enabled;
  adjust();
}

// The one way from a control to the client. The callable gets the front client by reference and
// runs at once, so it must not keep that reference; adjust() then looks the front client up again.
template <class Send>
void LWObjectPalette::send(Send&& sendValue) {
  // Setting a spin box or slider from code emits valueChanged as a user's entry does, and this
  // test keeps the two apart.
  if (adjusting_ || !clients_.front()) return;
  sendValue(*clients_.front());
  // The client may have gone (an image turned floating is edited by another editor) or changed its values.
  adjust();
}

// ---- The surface -----------------------------------------------------------------------------------------------------

QWidget* LWObjectPalette::palette_surface() {
  if (surface_) return surface_;
  auto* surface = new QWidget(nullptr);
  surface->setObjectName("Pal_Object");
  auto* form = new QFormLayout(surface);
  form->setContentsMargins(6, 6, 6, 6);
  auto labelled = [&](const char* label, QWidget* control) {
    auto* title = new QLabel(localized(label), surface);
    title->setBuddy(control);
    control->setAccessibleName(localized(label));
    form->addRow(title, control);
  };

  // Placement.
  auto* placement = new QWidget(surface);
  auto* placementRow = new QHBoxLayout(placement);
  placementRow->setContentsMargins(0, 0, 0, 0);
  placementInline_ = new QRadioButton(localized("Inline"), placement);
  placementInline_->setObjectName("wrap_placement_inline");
  placementFloating_ = new QRadioButton(localized("Floating"), placement);
  placementFloating_->setObjectName("wrap_placement_floating");
  for (QRadioButton* b : {placementInline_.data(), placementFloating_.data()}) {
    b->setAccessibleName(b->text());
    b->setFocusPolicy(Qt::NoFocus);
    placementRow->addWidget(b);
  }
  // The ids 0 and 1 reach the handler as the row. idClicked comes from clicks only, so checking a
  // button in adjust() does not start a conversion.
  auto* placementGroup = new QButtonGroup(placement);
  placementGroup->addButton(placementInline_, 0);
  placementGroup->addButton(placementFloating_, 1);
  QObject::connect(placementGroup, &QButtonGroup::idClicked, surface, [this](int row) {
    const bool floating = row != 0;
    send([&](LWObjectAttributesUIClient& client) {
      // A click on the button that is already checked is reported too; the comparison keeps it
      // from reaching the client as a change.
      if (floating != client.objectIsFloating()) client.setObjectIsFloating(floating);
    });
  });
  labelled("Placement:", placement);

  // Wrap.
  causesWrap_ = new QCheckBox(localized("Wrap text around"), surface);
  causesWrap_->setObjectName("wrap_objectCausesWrapCheckbox");
  causesWrap_->setAccessibleName(causesWrap_->text());
  causesWrap_->setFocusPolicy(Qt::NoFocus);
  QObject::connect(causesWrap_, &QCheckBox::clicked, surface, [this](bool on) {
    send([&](LWObjectAttributesUIClient& client) {
      // Ticking sends 3, "Both", the value that means the same in both button sets, whatever side
      // was in use before; unticking sends 0.
      client.setObjectWrapAroundType(LWWrapAroundType::wrapAroundTypeWithValue(on ? 3 : 0));
    });
  });
  form->addRow(QString(), causesWrap_);
  wrapPane_ = new QStackedWidget(surface);
  wrapPane_->setObjectName("wrap_wrapAroundPane");
  // Page 0 holds the inline set and page 1 the floating one; adjustToWrapAroundMode() relies on
  // this order.
  for (int pane = 0; pane < 2; ++pane) {
    const bool floating = pane == 1;
    auto* page = new QWidget(wrapPane_);
    page->setObjectName(floating ? "wrap_wrapAroundFloatingPane" : "wrap_wrapAroundInlinePane");
    // Three buttons a row, so that the set fits the palette's width.
    auto* row = new QGridLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    int at = 0;
    auto add = [&](const WrapButton& spec) {
      auto* button = new QToolButton(page);
      button->setObjectName(spec.name);
      button->setText(localized(spec.label));
      button->setToolTip(localized(spec.title));
      button->setAccessibleName(button->text());
      // A click on the checked button unchecks it by itself. The adjust() at the end of send()
      // checks it again, so the pressed button keeps showing the client's type.
      button->setCheckable(true);
      button->setFocusPolicy(Qt::NoFocus);
      const int32_t type = spec.type;
      QObject::connect(button, &QToolButton::clicked, surface, [this, type] {
        send([&](LWObjectAttributesUIClient& client) {
          client.setObjectWrapAroundType(LWWrapAroundType::wrapAroundTypeWithValue(type));
        });
      });
      button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      // Fills rows of three: the fifth button (at = 4) lands in row 1, column 1.
      row->addWidget(button, at / 3, at % 3);
      ++at;
      (floating ? floatingWrapButtons_ : inlineWrapButtons_).push_back(button);
    };
    if (floating)
      for (const WrapButton& spec : FloatingWrapButtons) add(spec);
    else
      for (const WrapButton& spec : InlineWrapButtons) add(spec);
    wrapPane_->addWidget(page);
  }
  wrapPane_->setCurrentIndex(0);
  // Must match the page set above, because adjustToWrapAroundMode() does nothing when the asked
  // mode equals this flag.
  currWrapAroundModeIsFloating_ = false;
  labelled("Wrap:", wrapPane_);
  extraSpace_ = new QDoubleSpinBox(surface);
  extraSpace_->setObjectName("wrap_extraSpaceField");
  extraSpace_->setRange(0, 200);
  extraSpace_->setSingleStep(1);
  extraSpace_->setDecimals(1);
  extraSpace_->setSuffix(QStringLiteral(" pt"));
  // Sends a typed distance once it is entered, not after each digit: typing 12 gives one change,
  // not 1 and then 12.
  extraSpace_->setKeyboardTracking(false);
  QObject::connect(extraSpace_, &QDoubleSpinBox::valueChanged, surface, [this](double value) {
    send([&](LWObjectAttributesUIClient& client) { client.setObjectWrapAroundExtraSpace(static_cast<float>(value)); });
  });
  labelled("Extra space:", extraSpace_);

  // Frame.
  frameType_ = new QComboBox(surface);
  frameType_->setObjectName("object_frameTypePopup");
  frameType_->addItem(localized("No frame"));
  frameType_->addItem(localized("Frame"));
  frameType_->setFocusPolicy(Qt::NoFocus);
  QObject::connect(frameType_, &QComboBox::activated, surface, [this](int index) {
    send([&](LWObjectAttributesUIClient& client) {
      // The popup offers only "No frame" and "Frame", so every index but 0 becomes type 1.
      client.setObjectFrameType(LWFrameType::frameTypeWithValue(index != 0 ? 1 : 0));
    });
  });
  labelled("Frame:", frameType_);
  frameWeight_ = new LWLineThicknessPopup(surface);
  frameWeight_->setObjectName("object_frameWeightPopup");
  frameWeight_->setFocusPolicy(Qt::NoFocus);
  QObject::connect(frameWeight_, &LWValuePopup::chosen, surface, [this] {
    // Read before send(), since the client's setter may call adjustForClient() and refill the
    // popup while the change is under way.
    const float width = frameWeight_->lineThickness();
    send([&](LWObjectAttributesUIClient& client) { client.setObjectFrameLineWidth(width); });
  });
  labelled("Line width:", frameWeight_);
  lineColor_ = new LWColorWell(surface);
  lineColor_->setObjectName("object_lineColorWell");
  QObject::connect(lineColor_, &LWColorWell::colorChosen, surface, [this] {
    // The reference holds the picked colour for the whole call, even if the well is given another
    // one meanwhile.
    pf::Ref<LWXMLColor> color(lineColor_->color());
    send([&](LWObjectAttributesUIClient& client) { client.setObjectFrameLineColor(color); });
  });
  labelled("Line colour:", lineColor_);

  // Fill.
  fillType_ = new LWFillTypePopup(surface);
  fillType_->setObjectName("object_fillTypePopup");
  fillType_->setFocusPolicy(Qt::NoFocus);
  QObject::connect(fillType_, &LWValuePopup::chosen, surface, [this] {
    // Null if the popup's value is not an LWFillType; it is then passed to the client as null.
    auto* type = dynamic_cast<LWFillType*>(fillType_->fillType());
    send([&](LWObjectAttributesUIClient& client) { client.setObjectFillType(type); });
  });
  labelled("Fill:", fillType_);
  fillColor_ = new LWColorWell(surface);
  fillColor_->setObjectName("object_fillColorWell");
  QObject::connect(fillColor_, &LWColorWell::colorChosen, surface, [this] {
    pf::Ref<LWXMLColor> color(fillColor_->color());
    send([&](LWObjectAttributesUIClient& client) { client.setObjectFillColor(color); });
  });
  labelled("Fill colour:", fillColor_);

  // Opacity, in percent.
  auto* opacity = new QWidget(surface);
  auto* opacityRow = new QHBoxLayout(opacity);
  opacityRow->setContentsMargins(0, 0, 0, 0);
  alphaField_ = new QSpinBox(opacity);
  alphaField_->setObjectName("object_alphaField");
  alphaField_->setRange(0, 100);
  alphaField_->setSuffix(QStringLiteral(" %"));
  alphaField_->setAccessibleName(localized("Opacity"));
  alphaSlider_ = new QSlider(Qt::Horizontal, opacity);
  alphaSlider_->setObjectName("object_alphaSlider");
  alphaSlider_->setRange(0, 100);
  alphaSlider_->setAccessibleName(localized("Opacity"));
  alphaSlider_->setFocusPolicy(Qt::NoFocus);
  opacityRow->addWidget(alphaField_);
  opacityRow->addWidget(alphaSlider_, 1);
  // Turns percent into the client's 0 to 1 range, so 45 is sent as 0.45. Field and slider share it
  // and are not connected to each other: a change in one reaches the other through the client and
  // adjust().
  auto sendAlpha = [this](int percent) {
    send([&](LWObjectAttributesUIClient& client) { client.setObjectAlpha(static_cast<float>(percent) / 100.0f); });
  };
  // The field sends what was typed once it is entered; the slider sends once it is let go (one change each).
  alphaField_->setKeyboardTracking(false);
  QObject::connect(alphaField_, &QSpinBox::valueChanged, surface, sendAlpha);
  QObject::connect(alphaSlider_, &QSlider::valueChanged, surface, [this, sendAlpha](int percent) {
    // During a drag the values are held back and sliderReleased sends the last one. A change
    // without a held handle, such as a click in the groove, is sent straight away.
    if (!alphaSlider_->isSliderDown()) sendAlpha(percent);
  });
  QObject::connect(alphaSlider_, &QSlider::sliderReleased, surface, [this, sendAlpha] { sendAlpha(alphaSlider_->value()); });
  auto* opacityLabel = new QLabel(localized("Opacity:"), surface);
  opacityLabel->setBuddy(alphaField_);
  form->addRow(opacityLabel, opacity);

  // Set last, because adjust() takes a surface as proof that every control exists and uses them
  // without further tests.
  surface_ = surface;
  adjust();
  return surface;
}

void LWObjectPalette::adjustToWrapAroundMode(bool floating) {
  if (floating == currWrapAroundModeIsFloating_) return;
  currWrapAroundModeIsFloating_ = floating;
  wrapPane_->setCurrentIndex(floating ? 1 : 0);
}

// Shows one wrap state in both button sets. The checkbox follows enable alone, so wrap can be
// turned on again, while the buttons and the extra space also need a type other than 0.
void LWObjectPalette::adjustWrapAround(bool floating, int32_t type, float extraSpace, bool enable) {
  adjustToWrapAroundMode(floating);
  const int picked = wrapButtonIndexForType(floating, type);
  causesWrap_->setEnabled(enable);
  causesWrap_->setChecked(type != 0);
  const bool wrapping = type != 0 && enable;
  for (bool set : {false, true}) {
    const auto& buttons = set ? floatingWrapButtons_ : inlineWrapButtons_;
    for (size_t i = 0; i < buttons.size(); ++i) {
      // Only the set for the current placement can have a checked button; the hidden one is
      // cleared, so no old choice shows up when the page changes. A picked of -1 matches no index.
      buttons[i]->setChecked(set == floating && static_cast<int>(i) == picked);
      buttons[i]->setEnabled(wrapping);
    }
  }
  extraSpace_->setEnabled(wrapping);
  // The field limits what it shows to 0 to 200 with one decimal, so a stored 250 appears as 200.
  // As adjusting_ is set, the client keeps its own value.
  extraSpace_->setValue(type != 0 ? extraSpace : 0);
}

void LWObjectPalette::adjust() {
  if (!surface_) return;
  // Lasts to the end of the function, including the early return for a missing client, and then
  // restores the flag.
  AdjustingBracket bracket(adjusting_);
  LWObjectAttributesUIClient* client = clients_.front();
  // Without a client the controls are disabled and also reset (inline, no wrap, no frame, fill
  // type 0, 100 percent), so the last object's values do not stay visible.
  if (!client) {
    adjustWrapAround(false, 0, 0, false);
    placementInline_->setEnabled(false);
    placementFloating_->setEnabled(false);
    placementInline_->setChecked(true);
    frameType_->setEnabled(false);
    frameType_->setCurrentIndex(0);
    frameWeight_->setEnabled(false);
    frameWeight_->setLineThickness(1.0f);
    lineColor_->setEnabled(false);
    lineColor_->setColor(LWXMLColor::blackColor());
    fillType_->setEnabled(false);
    fillType_->setFillType(LWFillType::fillTypeWithValue(0));
    fillColor_->setEnabled(false);
    fillColor_->setColor(LWXMLColor::blackColor());
    alphaField_->setEnabled(false);
    alphaSlider_->setEnabled(false);
    alphaField_->setValue(100);
    alphaSlider_->setValue(100);
    return;
  }
  const bool enabled = paletteEnabled_;
  const bool floating = client->objectIsFloating();
  // Both buttons are disabled for an object that may not float, yet the current placement is still
  // shown as checked below.
  const bool mayFloat = enabled && client->objectAllowedToFloat();
  placementInline_->setEnabled(mayFloat);
  placementFloating_->setEnabled(mayFloat);
  adjustWrapAround(floating, valueOf(client->objectWrapAroundType()), client->objectWrapAroundExtraSpace(), enabled);
  (floating ? placementFloating_ : placementInline_)->setChecked(true);

  frameType_->setEnabled(enabled);
  const LWFrameType* frame = client->objectFrameType();
  // A null frame type counts as no frame. The client's width and colour are read only when there
  // is a frame; otherwise the controls show 1 and black, disabled.
  if (frame && frame->value() != 0) {
    frameType_->setCurrentIndex(1);
    frameWeight_->setEnabled(enabled);
    lineColor_->setEnabled(enabled);
    frameWeight_->setLineThickness(client->objectFrameLineWidth());
    lineColor_->setColor(pf::Ref<LWXMLColor>(client->objectFrameLineColor()));
  } else {
    frameType_->setCurrentIndex(0);
    frameWeight_->setEnabled(false);
    lineColor_->setEnabled(false);
    frameWeight_->setLineThickness(1.0f);
    lineColor_->setColor(LWXMLColor::blackColor());
  }

  fillType_->setEnabled(enabled);
  LWFillType* fill = client->objectFillType();
  fillType_->setFillType(fill);
  // Only fill type 1 uses the colour well. For a null fill or another type the well is disabled
  // and shows opaque white, and the client's fill colour is not read.
  if (fill && fill->value() == 1) {
    fillColor_->setEnabled(enabled);
    fillColor_->setColor(pf::Ref<LWXMLColor>(client->objectFillColor()));
  } else {
    fillColor_->setEnabled(false);
    fillColor_->setColor(LWXMLColor::colorWithCalibratedWhite(1, 1));
  }

  // Rounds to the nearest percent: an opacity of 0.456 shows as 46, where cutting off would give
  // 45. The rounded number is not sent back, so showing an object does not change its opacity.
  const int percent = static_cast<int>(std::lround(client->objectAlpha() * 100.0f));
  alphaField_->setEnabled(enabled);
  alphaSlider_->setEnabled(enabled);
  alphaField_->setValue(percent);
  alphaSlider_->setValue(percent);
}
