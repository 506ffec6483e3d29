#include "ui/attributes/LWCharacterStylePopups.h"

#include <QKeyEvent>

#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "platform/ui/LWQtStrings.h"

// ---- Styles -------------------------------------------------------------------------------------------------------

LWCharacterStylePopup::LWCharacterStylePopup(QWidget* parent) : LWValuePopup(parent) {
  setObjectName("characterStylePopup");
  setAccessibleName(titleOf("Character Style"));
  // The styles of a set changed: the menu is built again from them and the style shown is selected again.
  int i = 0;
  for (const char* name : {"LWStyleSetManagerChangedCharacterStyleContainment", LWStyleSetChangedCharacterStyleContainment})
    observers_[i++] = pf::NotificationCenter::defaultCenter().addObserver(
        this, pf::String(name), nullptr, [this](const pf::Notification&) {
          pf::Ref<LWCharacterStyle> shown(characterStyle());
          setCharacterStyle(shown.get());
        });
  buildMenu(nullptr);
}

LWCharacterStylePopup::~LWCharacterStylePopup() {
  for (pf::NotificationCenter::Token token : observers_) pf::NotificationCenter::defaultCenter().removeObserverToken(token);
}

QString LWCharacterStylePopup::noneItemString() const {
  return noneItemString_.isNull() ? titleOf("None") : noneItemString_;
}

void LWCharacterStylePopup::buildMenu(const LWCharacterStyle* extra) {
  const QSignalBlocker block(this);
  removeAllItems();
  if (showNoneItem_) {
    addEmptyItem(noneItemString());
    addSeparatorItem();
  }
  if (styleSet_) {
    if (pf::MutableArray* styles = styleSet_->styles(LWStyleKind::character))
      for (const pf::Ref<pf::Object>& object : *styles) {
        auto* style = dynamic_cast<LWCharacterStyle*>(object.get());
        if (!style) continue;
        if (style->styleName() == pf::String("-"))
          addSeparatorItem();
        else
          addValueItem(toQString(style->uiName(styleSet_.get())), object);
      }
  }
  if (extra && !(styleSet_ && styleSet_->containsStyle(extra))) {
    addSeparatorItem();
    addValueItem(toQString(extra->uiName(styleSet_.get())), pf::Ref<pf::Object>(const_cast<LWCharacterStyle*>(extra)));
  }
}

LWCharacterStyle* LWCharacterStylePopup::characterStyle() const {
  return dynamic_cast<LWCharacterStyle*>(selectedObject());
}

void LWCharacterStylePopup::setCharacterStyle(const pf::Object* value) {
  auto* style = dynamic_cast<const LWCharacterStyle*>(value);
  if (value && !style) return;
  buildMenu(style);
  const QSignalBlocker block(this);
  if (!style) {
    int first = 0;
    while (first < itemCount() && isSeparatorItem(first)) ++first;
    return setCurrentIndex(first < itemCount() ? first : -1);
  }
  selectObject(style);
}

void LWCharacterStylePopup::setShowsNoneItem(bool show, const QString& title) {
  showNoneItem_ = show;
  noneItemString_ = title;
  buildMenu(nullptr);
}

void LWCharacterStylePopup::setStyleSet(LWStyleSet* styleSet) {
  if (styleSet == styleSet_.get()) return;
  styleSet_ = pf::Ref<LWStyleSet>(styleSet);
  buildMenu(nullptr);
}

void LWCharacterStylePopup::copyConfigurationFrom(const LWCharacterStylePopup& other) {
  showNoneItem_ = other.showNoneItem_;
  noneItemString_ = other.noneItemString_;
  styleSet_ = other.styleSet_;
  buildMenu(nullptr);
}

// ---- Variations ---------------------------------------------------------------------------------------------------

LWCharacterStyleVariationPopup::LWCharacterStyleVariationPopup(QWidget* parent) : LWValuePopup(parent) {
  setObjectName("characterStyleVariationPopup");
  setAccessibleName(titleOf("Style Variation"));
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
    setItemData(count() - 1, QStringLiteral("F%1").arg(value + 1), Qt::ToolTipRole);
  }
}

void LWCharacterStyleVariationPopup::setCharacterStyleVariation(const pf::Object* variation) {
  const int index = indexOfObject(variation);
  if (index >= 0) setCurrentIndex(index);
}

void LWCharacterStyleVariationPopup::keyPressEvent(QKeyEvent* event) {
  // F1 to F8, without modifiers, choose the variations 0 to 7.
  if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F8 && event->modifiers() == Qt::NoModifier) {
    setCharacterStyleVariation(LWCharacterStyleVariation::characterStyleVariationWithValue(event->key() - Qt::Key_F1));
    emit chosen();
    return;
  }
  LWValuePopup::keyPressEvent(event);
}

void LWCharacterStyleVariationPopup::characterStyleVariationNameChanged() {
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
  editor->copyConfigurationFrom(*prototype_);
  return editor;
}
