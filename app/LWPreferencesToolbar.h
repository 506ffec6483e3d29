#pragma once
// The preferences window's pane selector: a row of icon-and-title buttons, each centred in one of equal slots across
// the width. A press tracks the pointer (the button shows pressed while the pointer is inside it) and a release
// inside switches panes: the pane shown is removed, the window resized so that its content is the toolbar and the
// new pane (its top edge kept in place, its width never changed) and the new pane placed centred under the toolbar.

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

class LWPreferencesToolbarItem {
 public:
  LWPreferencesToolbarItem(QWidget* view, QImage icon, QString title, QString identifier)
      : view_(view), icon_(std::move(icon)), title_(std::move(title)), identifier_(std::move(identifier)) {}
  // The larger of the icon's width and the title's (system font, 11 points), plus 12.
  double width() const;
  void drawInRect(QPainter& painter, const QRectF& rect, bool selected, bool tracked, bool rtl) const;
  QWidget* view() const { return view_; }
  const QString& identifier() const { return identifier_; }
  const QString& title() const { return title_; }

  static QFont titleFont();

 private:
  QPointer<QWidget> view_;
  QImage icon_;
  QString title_;
  QString identifier_;
};

class LWPreferencesToolbar final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int Height = 58;

  explicit LWPreferencesToolbar(QWidget* parent = nullptr);
  // Replaces the buttons and shows the first pane at once.
  void setItems(std::vector<LWPreferencesToolbarItem> items);
  const LWPreferencesToolbarItem* itemWithIdentifier(const QString& identifier) const;
  int itemCount() const { return int(items_.size()); }
  const LWPreferencesToolbarItem& itemAt(int index) const { return items_[size_t(index)]; }
  QRectF getItemRect(int index) const;
  // The first button under the point; -1 for none.
  int hitTestItem(const QPointF& point) const;
  void setSelectedItemIndex(int index, bool animate);
  int selectedItem() const { return selectedItem_; }
  int trackedItem() const { return insideTrackedItem_ ? trackedItem_ : -1; }
  // Whether the interface reads right to left (titles are laid out that way).
  void setRightToLeft(bool rtl) { rtl_ = rtl; }

 signals:
  void paneChanged(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::vector<LWPreferencesToolbarItem> items_;
  int selectedItem_ = -1;
  int trackedItem_ = -1;
  bool insideTrackedItem_ = false;
  bool rtl_ = false;
};
