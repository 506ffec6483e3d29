#pragma once
// What the character and paragraph style popups share: the styles of one kind of a style set in the set's order
// (separators where the set has "-" entries), an optional first item standing for no style, and a style foreign to
// the set shown after a separator. The menu is built again when the styles of a set change, the style shown kept.

#include "model/styles/LWStyle.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/attributes/LWValuePopup.h"

class LWStyleSet;

class LWStylePopup : public LWValuePopup {
  Q_OBJECT
 public:
  ~LWStylePopup() override;

  // A first item standing for no style; a null title means the localised "None". The style shown stays.
  void setShowsNoneItem(bool show, const QString& title);
  QString noneItemString() const;
  void setStyleSet(LWStyleSet* styleSet);
  LWStyleSet* styleSet() const { return styleSet_.get(); }

 protected:
  // The two notifications that say the kind's styles of a set changed (of the global sets, of any set).
  LWStylePopup(LWStyleKind kind, const char* globalContainment, const char* setContainment, QWidget* parent);
  // Null for the no-style item.
  LWStyle* shownStyle() const { return dynamic_cast<LWStyle*>(selectedObject()); }
  // Null selects the no-style item (or the first style without one).
  void showStyle(const LWStyle* style);
  void copyStylePopupConfigurationFrom(const LWStylePopup& other);

 private:
  void buildMenu(const LWStyle* extra);

  LWStyleKind kind_;
  bool showNoneItem_ = false;
  QString noneItemString_;
  pf::Ref<LWStyleSet> styleSet_;
  pf::NotificationCenter::Token observers_[2] = {};
};
