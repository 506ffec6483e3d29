#pragma once
// The popups that choose a character style of a style set and one of the eight style variations, used by dialogs
// and, through their item delegates, as the cells of table columns (a copied cell shows the same set and no-style
// item). The style popup follows changes of the styles in style sets; the variation popup follows renamed
// variations, and F1 to F8 choose the variations while it has the focus.

#include <QStyledItemDelegate>

#include <memory>

#include "platform/foundation/NotificationCenter.h"
#include "ui/attributes/LWStylePopup.h"
#include "ui/attributes/LWValuePopup.h"

class LWCharacterStyle;
class LWStyleSet;

class LWCharacterStylePopup final : public LWStylePopup {
  Q_OBJECT
 public:
  explicit LWCharacterStylePopup(QWidget* parent = nullptr);

  // Null for the no-style item.
  LWCharacterStyle* characterStyle() const;
  // Null selects the no-style item (or the first style without one); a style foreign to the set is appended after
  // a separator, marked as foreign. Anything else changes nothing.
  void setCharacterStyle(const pf::Object* style);
  // The cell's copy: the same set and no-style item.
  void copyConfigurationFrom(const LWCharacterStylePopup& other);
};

class LWCharacterStyleVariationPopup final : public LWValuePopup {
  Q_OBJECT
 public:
  explicit LWCharacterStyleVariationPopup(QWidget* parent = nullptr);
  ~LWCharacterStyleVariationPopup() override;
  // An LWCharacterStyleVariation, or the null object for any variation.
  pf::Object* characterStyleVariation() const { return selectedObject(); }
  // A value no item carries changes nothing.
  void setCharacterStyleVariation(const pf::Object* variation);

 protected:
  void configureMenu() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void characterStyleVariationNameChanged();
  pf::NotificationCenter::Token observer_ = 0;
};

// The cells of a table column: each row's editor is a popup configured like the column's prototype; the model's
// data under Qt::UserRole is the represented object's index (the cell's object value).
class LWCharacterStylePopupCell final : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit LWCharacterStylePopupCell(QObject* parent = nullptr);
  ~LWCharacterStylePopupCell() override;
  LWCharacterStylePopup& prototype() { return *prototype_; }
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  std::unique_ptr<LWCharacterStylePopup> prototype_;
};
