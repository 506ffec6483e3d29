/*
 * Fills a popup menu with styles and refills it when its configuration or the watched styles
 * change. Every refill empties the menu first, so the paths that keep the selection take a counted
 * reference to the shown style and hand it to showStyle(), which builds the menu and selects the
 * style again with signals blocked.
 */
#include "ui/attributes/LWStylePopup.h"

#include "model/styles/LWStyleSet.h"
#include "platform/ui/LWQtStrings.h"

LWStylePopup::LWStylePopup(LWStyleKind kind, const char* globalContainment, const char* setContainment,
                           QWidget* parent)
    : LWValuePopup(parent), kind_(kind) {
  int i = 0;
  for (const char* name : {globalContainment, setContainment})
    observers_[i++] = pf::NotificationCenter::defaultCenter().addObserver(
        this, pf::String(name), nullptr, [this](const pf::Notification&) {
          pf::Ref<LWStyle> shown(shownStyle());
          showStyle(shown.get());
        });
  buildMenu(nullptr);
}

LWStylePopup::~LWStylePopup() {
  // The callbacks capture this, so both registrations must end before the popup goes away.
  for (pf::NotificationCenter::Token token : observers_) pf::NotificationCenter::defaultCenter().removeObserverToken(token);
}

QString LWStylePopup::noneItemString() const { return noneItemString_.isNull() ? titleOf("None") : noneItemString_; }

void LWStylePopup::buildMenu(const LWStyle* extra) {
  const QSignalBlocker block(this);
  removeAllItems();
  if (showNoneItem_) {
    addEmptyItem(noneItemString());
    addSeparatorItem();
  }
  if (styleSet_) {
    if (pf::MutableArray* styles = styleSet_->styles(kind_))
      for (const pf::Ref<pf::Object>& object : *styles) {
        auto* style = dynamic_cast<LWStyle*>(object.get());
        if (!style || style->styleKind() != kind_) continue;
        if (style->styleName() == pf::String("-"))
          addSeparatorItem();
        else
          addValueItem(toQString(style->uiName(styleSet_.get())), object);
      }
  }
  // With no style set at all, a given style counts as foreign and is appended here, even to an
  // otherwise empty menu.
  if (extra && !(styleSet_ && styleSet_->containsStyle(extra))) {
    addSeparatorItem();
    addValueItem(toQString(extra->uiName(styleSet_.get())), pf::Ref<pf::Object>(const_cast<LWStyle*>(extra)));
  }
}

void LWStylePopup::showStyle(const LWStyle* style) {
  buildMenu(style);
  const QSignalBlocker block(this);
  if (!style) {
    // Without a none item, a set that begins with a "-" entry puts a separator at index 0, so the
    // first real item is looked for; a menu with no such item gets -1.
    int first = 0;
    while (first < itemCount() && isSeparatorItem(first)) ++first;
    return setCurrentIndex(first < itemCount() ? first : -1);
  }
  selectObject(style);
}

void LWStylePopup::setShowsNoneItem(bool show, const QString& title) {
  pf::Ref<LWStyle> shown(shownStyle());
  showNoneItem_ = show;
  noneItemString_ = title;
  showStyle(shown.get());
}

void LWStylePopup::setStyleSet(LWStyleSet* styleSet) {
  if (styleSet == styleSet_.get()) return;
  pf::Ref<LWStyle> shown(shownStyle());
  styleSet_ = pf::Ref<LWStyleSet>(styleSet);
  showStyle(shown.get());
}

void LWStylePopup::copyStylePopupConfigurationFrom(const LWStylePopup& other) {
  showNoneItem_ = other.showNoneItem_;
  noneItemString_ = other.noneItemString_;
  styleSet_ = other.styleSet_;
  // The kind stays this popup's own, and its earlier selection is not carried over.
  buildMenu(nullptr);
}
