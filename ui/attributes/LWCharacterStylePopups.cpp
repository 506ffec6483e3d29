/*
 * Provides popups for choosing a character style or one of eight style variations, and a table
 * delegate that edits with the style popup. The style popup leaves its list to its base class and
 * narrows values to character styles. The variation popup fills its own menu, renames items when a
 * notification arrives and takes function keys as choices. The delegate copies a prototype's
 * configuration into every editor it creates.
 */
#include "ui/attributes/LWCharacterStylePopups.h"

#include <QKeyEvent>

#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "platform/ui/LWQtStrings.h"

// ---- Styles -------------------------------------------------------------------------------------------------------

LWCharacterStylePopup::LWCharacterStylePopup(QWidget* parent)
    : LWStylePopup(LWStyleKind::character, "LWStyleSetManagerChangedCharacterStyleContainment",
                   LWStyleSetChangedCharacterStyleContainment, parent) {
  setObjectName("characterStylePopup");
  setAccessibleName(titleOf("Character Style"));
}

LWCharacterStyle* LWCharacterStylePopup::characterStyle() const { return dynamic_cast<LWCharacterStyle*>(shownStyle()); }

void LWCharacterStylePopup::setCharacterStyle(const pf::Object* value) {
  auto* style = dynamic_cast<const LWCharacterStyle*>(value);
  // Null goes on to showStyle, but an object of another class is ignored and the shown style
  // stays.
  if (value && !style) return;
  showStyle(style);
}

void LWCharacterStylePopup::copyConfigurationFrom(const LWCharacterStylePopup& other) {
  copyStylePopupConfigurationFrom(other);
}

// ---- Variations ---------------------------------------------------------------------------------------------------

LWCharacterStyleVariationPopup::LWCharacterStyleVariationPopup(QWidget* parent) : LWValuePopup(parent) {
  setObjectName("characterStyleVariationPopup");
  setAccessibleName(titleOf("Style Variation"));
  // The handler captures this, so the destructor has to remove it by this token.
  observer_ = pf::NotificationCenter::defaultCenter().addObserver(
      this, pf::String("characterStyleVarianNameChanged"), nullptr,
      [this](const pf::Notification&) { characterStyleVariationNameChanged(); });
  configureMenu();
}

LWCharacterStyleVariationPopup::~LWCharacterStyleVariationPopup() {
  pf::NotificationCenter::defaultCenter().removeObserverToken(observer_);
}

void LWCharacterStyleVariationPopup::configureMenu() {
  removeAllItems();
  addAnyItem("<any variation>");
  for (int32_t value = 0; value < 8; ++value) {
    LWCharacterStyleVariation* variation = LWCharacterStyleVariation::characterStyleVariationWithValue(value);
    addValueItem(toQString(variation->variationName()), pf::Ref<pf::Object>(variation));
    // The tip goes to the last row, so this must follow addValueItem directly. Value 0 gets F1 and
    // value 7 gets F8, matching keyPressEvent.
    setItemData(count() - 1, QStringLiteral("F%1").arg(value + 1), Qt::ToolTipRole);
  }
}

void LWCharacterStyleVariationPopup::setCharacterStyleVariation(const pf::Object* variation) {
  const int index = indexOfObject(variation);
  // A variation that is not in the menu leaves the selection unchanged.
  if (index >= 0) setCurrentIndex(index);
}

void LWCharacterStyleVariationPopup::keyPressEvent(QKeyEvent* event) {
  // F1 to F8, without modifiers, choose the variations 0 to 7.
  if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F8 && event->modifiers() == Qt::NoModifier) {
    // The key codes are consecutive, so F3 gives 2. The selection is set before chosen is emitted,
    // so that receivers read the new variation; the signal is sent even if that variation was
    // already selected.
    setCharacterStyleVariation(LWCharacterStyleVariation::characterStyleVariationWithValue(event->key() - Qt::Key_F1));
    emit chosen();
    return;
  }
  // Other keys, and function keys with a modifier, keep the base popup's handling.
  LWValuePopup::keyPressEvent(event);
}

void LWCharacterStyleVariationPopup::characterStyleVariationNameChanged() {
  // Texts are replaced in place, which keeps the selection that rebuilding the menu would lose.
  // Items that carry no variation fail the cast and keep their text.
  for (int i = 0; i < itemCount(); ++i)
    if (auto* variation = dynamic_cast<LWCharacterStyleVariation*>(objectAtIndex(i)))
      setItemText(i, toQString(variation->variationName()));
}

// ---- Table cells --------------------------------------------------------------------------------------------------

LWCharacterStylePopupCell::LWCharacterStylePopupCell(QObject* parent)
    : QStyledItemDelegate(parent), prototype_(std::make_unique<LWCharacterStylePopup>(nullptr)) {}

LWCharacterStylePopupCell::~LWCharacterStylePopupCell() = default;

QWidget* LWCharacterStylePopupCell::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
  auto* editor = new LWCharacterStylePopup(parent);
  // Settings made on the prototype reach only editors created afterwards; an editor already open
  // keeps its own copy.
  editor->copyConfigurationFrom(*prototype_);
  return editor;
}
