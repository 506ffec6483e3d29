#include "ui/attributes/LWParagraphStylePopup.h"

#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "platform/ui/LWQtStrings.h"

LWParagraphStylePopup::LWParagraphStylePopup(QWidget* parent) : LWValuePopup(parent) {
  setObjectName("paragraphStylePopup");
  setAccessibleName(titleOf("Paragraph Style"));
  // The styles of a set changed (in the document or among the global sets): the menu is built again.
  int i = 0;
  for (const char* name : {"LWStyleSetManagerChangedParagraphStyleContainment", LWStyleSetChangedParagraphStyleContainment})
    observers_[i++] = pf::NotificationCenter::defaultCenter().addObserver(
        this, pf::String(name), nullptr, [this](const pf::Notification&) {
          pf::Ref<LWParagraphStyle> shown(paragraphStyle());
          setParagraphStyle(shown.get());
        });
}

LWParagraphStylePopup::~LWParagraphStylePopup() {
  for (pf::NotificationCenter::Token token : observers_) pf::NotificationCenter::defaultCenter().removeObserverToken(token);
}

void LWParagraphStylePopup::buildMenu(const LWParagraphStyle* extra) {
  const QSignalBlocker block(this);
  removeAllItems();
  if (showNoneItem_) {
    addEmptyItem(noneItemString_);
    addSeparatorItem();
  }
  if (styleSet_) {
    if (pf::MutableArray* styles = styleSet_->styles(LWStyleKind::paragraph))
      for (const pf::Ref<pf::Object>& object : *styles) {
        auto* style = dynamic_cast<LWParagraphStyle*>(object.get());
        if (!style) continue;
        if (style->styleName() == pf::String("-"))
          addSeparatorItem();
        else
          addValueItem(toQString(style->uiName(styleSet_.get())), object);
      }
  }
  if (extra && !(styleSet_ && styleSet_->containsStyle(extra))) {
    addSeparatorItem();
    addValueItem(toQString(extra->uiName(styleSet_.get())), pf::Ref<pf::Object>(const_cast<LWParagraphStyle*>(extra)));
  }
}

LWParagraphStyle* LWParagraphStylePopup::paragraphStyle() const {
  return dynamic_cast<LWParagraphStyle*>(selectedObject());
}

void LWParagraphStylePopup::setParagraphStyle(const LWParagraphStyle* style) {
  buildMenu(style);
  const QSignalBlocker block(this);
  if (!style) {
    int first = 0;
    while (first < itemCount() && isSeparatorItem(first)) ++first;
    return setCurrentIndex(first < itemCount() ? first : -1);
  }
  selectObject(style);
}

void LWParagraphStylePopup::setShowsNoneItem(bool show, const QString& title) {
  pf::Ref<LWParagraphStyle> shown(paragraphStyle());
  showNoneItem_ = show;
  noneItemString_ = title;
  setParagraphStyle(shown.get());
}

void LWParagraphStylePopup::setStyleSet(LWStyleSet* styleSet) {
  if (styleSet == styleSet_.get()) return;
  styleSet_ = pf::Ref<LWStyleSet>(styleSet);
  pf::Ref<LWParagraphStyle> shown(paragraphStyle());
  setParagraphStyle(shown.get());
}
