/*
 * Shows the list level settings of the front client and sends the user's edits back to it. A
 * change of front client, of the enabled switch or of the measure unit leads to adjust(), which
 * fills, enables or clears the controls. In the other direction, an attribute control's action
 * builds an override holding just its own setting and passes it on through sendOverride(), while
 * the level buttons and the start number call the client directly. The controls do not exist until
 * palette_surface() is first called, so code that runs outside loadNib() tests them for null
 * before use.
 */
#include "ui/attributes/LWListPalette.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListLevelAttributes.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWEnum.h"
#include "model/values/LWListSymbolFormatType.h"
#include "model/values/LWMeasureUnitFormatter.h"
#include "model/values/LWNumericNotationType.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWCharacterStylePopups.h"
#include "ui/attributes/LWPalettesDisabling.h"
#include "ui/attributes/LWParagraphPalette.h"
#include "ui/attributes/LWSmallValuePopups.h"
#include "ui/attributes/LWTextControls.h"

namespace {

// Gives 0 for null and for an object that is not an LWEnum, because dynamic_cast turns both into
// null. Callers that must tell "nothing chosen" from a real 0 have to test the pointer first, as
// the symbol type and format actions do.
int32_t enumValue(const pf::Object* value) {
  auto* e = dynamic_cast<const LWEnum*>(value);
  return e ? e->value() : 0;
}

// The images a button shows, as properties (the drawing reads them; tests see them).
void setImage(QToolButton* button, const char* image) {
  if (button) button->setProperty("image", QString::fromLatin1(image));
}

// A button's visible text is its tool tip, and the name it is known by.
void setTip(QToolButton* button, const char* key) {
  if (!button) return;
  button->setToolTip(localized(key));
  button->setText(localized(key));
  button->setAccessibleName(localized(key));
}

}  // namespace

// The static is set once, on the first call, and later calls return the same object. This does not
// build the surface; that waits for palette_surface().
LWListPalette& LWListPalette::sharedPalette() {
  // Kept for the whole run (its surface lives in a window of the application).
  static LWListPalette* shared = pf::make<LWListPalette>().leak();
  return *shared;
}

LWListPalette::LWListPalette() {
  // This callback and the observer below capture a bare this, so both registrations must be undone
  // in the destructor, or a later switch or unit change would call into a destroyed palette. Keep
  // the two token fields for that purpose.
  paletteSwitch_ = LWPalettesEnabling::addPalette([this](bool enabled) { setPaletteEnabled(enabled); });
  measureObserver_ = pf::NotificationCenter::defaultCenter().addObserver(
      this, pf::String("lwmeasureUnitsChanged"), nullptr, [this](const pf::Notification&) { measureUnitsChanged(); });
}

LWListPalette::~LWListPalette() {
  pf::NotificationCenter::defaultCenter().removeObserverToken(measureObserver_);
  LWPalettesEnabling::removePalette(paletteSwitch_);
  // The surface is created without a parent, so the palette deletes it itself. If it was never
  // built the pointer is null and delete does nothing.
  delete surface_.data();
}

// ---- The front client ---------------------------------------------------------------------------------------------

void LWListPalette::registerFrontClient(LWListAttributesUIClient* client) {
  // The controls are refreshed only when clients_ answers true; the resign, block and unblock
  // calls below follow the same pattern.
  if (clients_.registerClient(client)) frontClientChanged();
}

void LWListPalette::resignFrontClient(LWListAttributesUIClient* client) {
  if (clients_.resignClient(client)) frontClientChanged();
}

void LWListPalette::blockFrontClient() {
  if (clients_.block()) frontClientChanged();
}

void LWListPalette::unblockFrontClient() {
  if (clients_.unblock()) frontClientChanged();
}

void LWListPalette::frontClientChanged() {
  adjust(clients_.front());
}

void LWListPalette::adjustForClient(LWListAttributesUIClient* client) {
  // A client that is not in front may report changes too, and these are ignored so that its values
  // do not replace those of the front client.
  if (client == clients_.front()) adjust(client);
}

void LWListPalette::setPaletteEnabled(bool enabled) {
  if (enabled == paletteEnabled_) return;
  paletteEnabled_ = enabled;
  adjust();
}

void LWListPalette::measureUnitsChanged() {
  // A field whose value did not change is redrawn in the new unit too.
  for (LWNumberField* field : {marginPosition.data(), indentPosition.data(), symbolPosition.data()})
    if (field) field->setFloatValue(55555);
  // Must follow the loop: it replaces the 55555 put into the fields, which would otherwise stay
  // visible.
  adjust();
}

// ---- Showing --------------------------------------------------------------------------------------------------------

void LWListPalette::enableAttributeControls(bool enabled, bool startEnabled) {
  // The list type is spelled out because the controls have different classes; each converts to
  // QWidget*, and the ones not yet built arrive as null.
  for (QWidget* w : std::initializer_list<QWidget*>{marginPosition, indentPosition, symbolPosition, symbolType,
                                                    symbolFormat, symbolCharacterStyle, symbolCharacterVariation})
    if (w) w->setEnabled(enabled);
  // The start number has its own flag since it belongs to the list in the text and not to the
  // level's attributes: in a style editor the other controls are enabled while this one is not.
  if (startAt) startAt->setEnabled(startEnabled);
}

// Brings every control in line with the client. There are three outcomes: no usable client
// (everything disabled), a client whose selection has no list level (only the level buttons
// enabled), and a client with list attributes (all enabled, apart from the start number in a style
// editor).
void LWListPalette::adjust(LWListAttributesUIClient* client) {
  // Without a surface there is nothing to fill, so clients may register before the palette is ever
  // shown; awakeFromNib() ends with an adjust() of its own once the controls exist.
  if (!surface_) return;
  pf::Ref<LWListLevelAttributes> a;
  bool styleEditor = false;
  int32_t start = 1;
  const bool live = client && paletteEnabled_;
  if (live) {
    // The popup gets the client's style set here, before a style is selected in it further down.
    // Without a live client the set is taken away again, so the popup does not hold on to the
    // styles of a former client.
    if (symbolCharacterStyle) symbolCharacterStyle->setStyleSet(client->styleSet());
    styleEditor = client->isStyleEditorWindow();
    bool rtl = false;
    // Fills start and rtl through the pointers and returns null outside a list. The defaults, 1
    // and left to right, stand if the client leaves them alone.
    a = client->getCurrentListLevelAttributesAndStartAtIndex(&start, &rtl);
    // Done even when the attributes are null, since the level buttons work there too and must
    // point the right way.
    adjustToDirection(rtl);
  } else if (symbolCharacterStyle) {
    symbolCharacterStyle->setStyleSet(nullptr);
  }
  // The level buttons work outside a list too: they make list items.
  for (QToolButton* b : {levelRight.data(), levelLeft.data(), levelReset.data()})
    if (b) b->setEnabled(live);
  if (a) {
    enableAttributeControls(true, !styleEditor);
    if (marginPosition) marginPosition->setFloatValue(a->marginPosition());
    if (indentPosition) indentPosition->setFloatValue(a->indentPosition());
    if (symbolPosition) symbolPosition->setFloatValue(a->symbolPosition());
    // The attributes hold plain numbers for type, format and variation; the popups take value
    // objects, so each number is looked up first. The actions convert back with enumValue() or
    // value().
    if (symbolType) symbolType->setNumbericNotationType(LWNumericNotationType::numericNotationTypeWithValue(a->symbolType()));
    if (symbolFormat)
      symbolFormat->setListSymbolFormatType(LWListSymbolFormatType::listSymbolFormatTypeWithValue(a->symbolFormat()));
    if (symbolCharacterStyle) symbolCharacterStyle->setCharacterStyle(a->symbolCharacterStyle());
    if (symbolCharacterVariation)
      symbolCharacterVariation->setCharacterStyleVariation(
          LWCharacterStyleVariation::characterStyleVariationWithValue(a->symbolCharacterStyleVariation()));
    // A style has no start number of its own, so a style editor shows a fixed 1 in the disabled
    // field. Elsewhere a list that starts at 5 shows 5.
    if (startAt) startAt->setFloatValue(styleEditor ? 1 : float(start));
    return;
  }
  // Reached without a live client and also outside a list. The controls go to neutral values so
  // that they do not keep showing the last list's settings; the level buttons keep the state set
  // above.
  enableAttributeControls(false, false);
  for (LWNumberField* field : {marginPosition.data(), indentPosition.data(), symbolPosition.data()})
    if (field) field->setFloatValue(0);
  if (symbolType) symbolType->setNumbericNotationType(LWNumericNotationType::numericNotationTypeWithValue(0));
  if (symbolFormat) symbolFormat->setListSymbolFormatType(LWListSymbolFormatType::listSymbolFormatTypeWithValue(0));
  // An empty popup has no entry 0 to select, which is possible here because the style set may just
  // have been removed.
  if (symbolCharacterStyle && symbolCharacterStyle->count() > 0) symbolCharacterStyle->setCurrentIndex(0);
  if (symbolCharacterVariation && symbolCharacterVariation->count() > 0) symbolCharacterVariation->setCurrentIndex(0);
  if (startAt) startAt->setFloatValue(1);
}

// Mirrors the level buttons so that "Increase" is on the side towards which the text runs: the
// right button in left-to-right text, the left one in right-to-left text. The early return skips
// the work when the direction is unchanged, which awakeFromNib() has to get round for the first
// setup.
void LWListPalette::adjustToDirection(bool rtl) {
  if (rtl == isRTL_) return;
  isRTL_ = rtl;
  setImage(levelRight, rtl ? "list_down_rtl_N" : "list_up_ltr_N");
  setTip(levelRight, rtl ? "Decrease" : "Increase");
  setImage(levelLeft, rtl ? "list_up_rtl_N" : "list_down_ltr_N");
  setTip(levelLeft, rtl ? "Increase" : "Decrease");
  setImage(levelReset, rtl ? "list_reset_rtl_N" : "list_reset_ltr_N");
}

// ---- Actions --------------------------------------------------------------------------------------------------------

void LWListPalette::levelRightAction() {
  // The front client can be missing, and then a click does nothing.
  if (!clients_.front()) return;
  // Must agree with the tips set in adjustToDirection(): with isRTL_ true this button reads
  // "Decrease" and lowers the level. levelLeftAction() is the exact opposite, so change the two
  // together.
  if (isRTL_)
    clients_.front()->decrementListLevel();
  else
    clients_.front()->incrementListLevel();
}

void LWListPalette::levelLeftAction() {
  if (!clients_.front()) return;
  if (isRTL_)
    clients_.front()->incrementListLevel();
  else
    clients_.front()->decrementListLevel();
}

void LWListPalette::levelResetAction() {
  if (clients_.front()) clients_.front()->resetListLevelToLevelZero();
}

// The common exit of the attribute actions. Each starts from an empty override and adds one
// setting, so a change of margin, say, does not carry the indent or symbol values shown in the
// other fields.
void LWListPalette::sendOverride(const pf::Ref<LWListLevelAttributesOverride>& override) {
  if (clients_.front() && override) clients_.front()->setCurrentListLevelOverride(override.get());
}

void LWListPalette::marginPositionAction() {
  if (marginPosition)
    sendOverride(LWListLevelAttributesOverride::emptyOverride()->listLevelAttributesOverrideByAddingMarginPosition(
        marginPosition->floatValue()));
}

void LWListPalette::indentPositionAction() {
  if (indentPosition)
    sendOverride(LWListLevelAttributesOverride::emptyOverride()->listLevelAttributesOverrideByAddingIndentPosition(
        indentPosition->floatValue()));
}

void LWListPalette::symbolPositionAction() {
  if (symbolPosition)
    sendOverride(LWListLevelAttributesOverride::emptyOverride()->listLevelAttributesOverrideByAddingSymbolPosition(
        symbolPosition->floatValue()));
}

void LWListPalette::symbolTypeAction() {
  // The null test matters because enumValue() would turn an empty choice into 0 and send that as
  // if it had been picked.
  if (symbolType && symbolType->numbericNotationType())
    sendOverride(LWListLevelAttributesOverride::emptyOverride()->listLevelAttributesOverrideByAddingSymbolType(
        enumValue(symbolType->numbericNotationType())));
}

void LWListPalette::symbolFormatAction() {
  if (symbolFormat && symbolFormat->listSymbolFormatType())
    sendOverride(LWListLevelAttributesOverride::emptyOverride()->listLevelAttributesOverrideByAddingSymbolFormat(
        enumValue(symbolFormat->listSymbolFormatType())));
}

void LWListPalette::symbolCharacterStyleAction() {
  // Unlike type, format and variation, the style goes into the override as an object and not as a
  // number.
  if (symbolCharacterStyle)
    sendOverride(LWListLevelAttributesOverride::emptyOverride()->listLevelAttributesOverrideByAddingSymbolCharacterStyle(
        symbolCharacterStyle->characterStyle()));
}

void LWListPalette::symbolCharacterVariationAction() {
  auto* variation = symbolCharacterVariation
                        ? dynamic_cast<LWCharacterStyleVariation*>(symbolCharacterVariation->characterStyleVariation())
                        : nullptr;
  // Nothing is sent when the popup has no variation or its value is of another class, as the cast
  // gives null in both cases.
  if (variation)
    sendOverride(LWListLevelAttributesOverride::emptyOverride()
                     ->listLevelAttributesOverrideByAddingSymbolCharacterStyleVariation(variation->value()));
}

void LWListPalette::startAtAction() {
  // The field holds a float, and the conversion drops the fraction: 3.7 becomes 3. This goes
  // straight to the client and not through an override, because the start number is not a level
  // attribute.
  if (clients_.front() && startAt) clients_.front()->setCurrentListStartAtIndex(int32_t(startAt->floatValue()));
}

// ---- The surface ----------------------------------------------------------------------------------------------------

namespace {

// Returns the widget with its own type, so creating, naming and storing it in a member fits in one
// expression.
template <class W>
W* named(W* widget, const char* name, const char* accessibleKey) {
  widget->setObjectName(name);
  widget->setAccessibleName(localized(accessibleKey));
  return widget;
}

QLabel* label(const char* key, QWidget* buddy, QWidget* parent) {
  auto* l = new QLabel(localized(key), parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The buddy ties the caption to its control, so a shortcut in the label's text moves the focus
  // there.
  l->setBuddy(buddy);
  return l;
}

}  // namespace

// Builds the controls once; later calls return at once. Widgets are made first, then laid out and
// connected, and awakeFromNib() comes last because it works on the finished controls.
void LWListPalette::loadNib() {
  if (surface_) return;
  auto* surface = new QWidget(nullptr);
  surface_ = surface;
  surface->setObjectName("Pal_List");
  surface->setAccessibleName(localized("List Attributes"));
  auto* layout = new QVBoxLayout(surface);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(6);

  // The level buttons: left, out of the list, right.
  auto* levelBox = new QGroupBox(localized("Level"), surface);
  auto* levelRow = new QHBoxLayout(levelBox);
  levelLeft = named(new QToolButton(levelBox), "levelLeft", "Decrease");
  levelReset = named(new QToolButton(levelBox), "levelReset", "Reset");
  levelRight = named(new QToolButton(levelBox), "levelRight", "Increase");
  for (QToolButton* b : {levelLeft.data(), levelReset.data(), levelRight.data()}) levelRow->addWidget(b);
  levelRow->addStretch();
  layout->addWidget(levelBox);
  // Each connection uses the button itself as context, so it ends when the button is destroyed.
  // The lambda's captured palette must live as long as the button, which the destructor sees to by
  // deleting the surface.
  QObject::connect(levelLeft, &QToolButton::clicked, levelLeft, [this] { levelLeftAction(); });
  QObject::connect(levelReset, &QToolButton::clicked, levelReset, [this] { levelResetAction(); });
  QObject::connect(levelRight, &QToolButton::clicked, levelRight, [this] { levelRightAction(); });

  // Positions of the current level.
  auto* positionBox = new QGroupBox(localized("Positions"), surface);
  auto* positionGrid = new QGridLayout(positionBox);
  marginPosition = named(new LWNumberField(positionBox), "marginPosition", "Margin");
  indentPosition = named(new LWNumberField(positionBox), "indentPosition", "Indent");
  symbolPosition = named(new LWNumberField(positionBox), "symbolPosition", "Symbol Position");
  int row = 0;
  for (auto [key, field] : {std::pair{"Margin", marginPosition.data()}, std::pair{"Indent", indentPosition.data()},
                            std::pair{"Symbol Position", symbolPosition.data()}}) {
    positionGrid->addWidget(label(key, field, positionBox), row, 0);
    // The row advances only here, after the label has used it: "Margin" and its field both land in
    // row 0, "Indent" and its field in row 1.
    positionGrid->addWidget(field, row++, 1);
  }
  layout->addWidget(positionBox);
  QObject::connect(marginPosition, &LWNumberField::committed, marginPosition, [this] { marginPositionAction(); });
  QObject::connect(indentPosition, &LWNumberField::committed, indentPosition, [this] { indentPositionAction(); });
  QObject::connect(symbolPosition, &LWNumberField::committed, symbolPosition, [this] { symbolPositionAction(); });

  // The symbol: notation, punctuation, character style and variation; the number the list starts at.
  auto* symbolBox = new QGroupBox(localized("Symbol"), surface);
  auto* symbolGrid = new QGridLayout(symbolBox);
  symbolType = named(new LWNumericNotationTypePopup(symbolBox), "symbolType", "Numbering");
  symbolFormat = named(new LWListSymbolFormatTypePopup(symbolBox), "symbolFormat", "Symbol Format");
  symbolCharacterStyle = named(new LWCharacterStylePopup(symbolBox), "symbolCharacterStyle", "Symbol Style");
  symbolCharacterVariation =
      named(new LWCharacterStyleVariationPopup(symbolBox), "symbolCharacterVariation", "Symbol Variation");
  startAt = named(new LWNumberField(symbolBox), "startAt", "Start At");
  row = 0;
  // The pair type is written out because these controls differ in class, and a braced list needs
  // one common element type. The position fields above share a class and need no such help.
  for (auto [key, widget] : {std::pair<const char*, QWidget*>{"Numbering", symbolType.data()},
                             std::pair<const char*, QWidget*>{"Symbol Format", symbolFormat.data()},
                             std::pair<const char*, QWidget*>{"Symbol Style", symbolCharacterStyle.data()},
                             std::pair<const char*, QWidget*>{"Symbol Variation", symbolCharacterVariation.data()},
                             std::pair<const char*, QWidget*>{"Start At", startAt.data()}}) {
    symbolGrid->addWidget(label(key, widget, symbolBox), row, 0);
    symbolGrid->addWidget(widget, row++, 1);
  }
  layout->addWidget(symbolBox);
  layout->addStretch();
  QObject::connect(symbolType, &LWValuePopup::chosen, symbolType, [this] { symbolTypeAction(); });
  QObject::connect(symbolFormat, &LWValuePopup::chosen, symbolFormat, [this] { symbolFormatAction(); });
  QObject::connect(symbolCharacterStyle, &LWValuePopup::chosen, symbolCharacterStyle,
                   [this] { symbolCharacterStyleAction(); });
  QObject::connect(symbolCharacterVariation, &LWValuePopup::chosen, symbolCharacterVariation,
                   [this] { symbolCharacterVariationAction(); });
  QObject::connect(startAt, &LWNumberField::committed, startAt, [this] { startAtAction(); });
  // Must stay after the last control is made and stored, since it sets formatters, tips and first
  // values through the members.
  awakeFromNib();
}

void LWListPalette::awakeFromNib() {
  // Left to right until a client says otherwise.
  isRTL_ = true;
  // adjustToDirection() returns early when the direction is unchanged, so the flag is first set to
  // the opposite; otherwise the buttons would start without images and tips.
  adjustToDirection(false);
  // Set once here, because "Reset" reads the same in both directions and adjustToDirection()
  // changes only this button's image.
  setTip(levelReset, "Reset");
  auto lengths = pf::make<LWMeasureUnitFormatter>();
  for (LWNumberField* field : {marginPosition.data(), indentPosition.data(), symbolPosition.data()})
    if (field) {
      // Only the three lengths get the measure unit formatter; the start number is a plain count.
      // The formatter is shared between the fields.
      field->setFormatter(lengths);
      field->setAllowsNegative(false);
    }
  adjust();
}

QWidget* LWListPalette::palette_surface() {
  // Safe to call repeatedly: the first call builds the surface and later ones return the same
  // widget. The caller may place it in a window but should not delete it while the palette is in
  // use.
  loadNib();
  return surface_;
}
