// The palettes' list as assistive technology sees it: a list whose children are its rows, each read as its text,
// selectable (the data source may refuse), selected and checked as the list shows it; the list tells of selection
// and row changes.
#include <QAccessibleWidget>
#include <QPointer>

#include <vector>

#include "ui/attributes/LWTableView.h"

namespace {

class TableViewAccessible;

// One row. It holds its list's widget and its row number, never a pointer into the list's rows: a row past the
// list's count is no longer valid.
class RowAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  RowAccessible(LWTableView* view, int row) : view_(view), row_(row) {}

  bool isValid() const override { return view_ && row_ < view_->numberOfRows(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return view_ ? QAccessible::queryAccessibleInterface(view_) : nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid() || !view_->dataSource()) return QString();
    return view_->dataSource()->stringForRow(row_, *view_);
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return QRect();
    const QRect r = view_->itemRectForRowIndex(row_);
    return QRect(view_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    const bool enabled = view_->isListEnabled() && view_->isEnabled();
    s.disabled = !enabled;
    s.selectable = enabled;
    s.focusable = enabled;
    s.selected = enabled && view_->selectedRow() == row_;
    s.focused = s.selected && view_->hasFocus();
    if (view_->drawsCheckmarks() && enabled && view_->dataSource()) {
      const int mark = view_->dataSource()->cellStateForRow(row_, *view_);
      s.checkable = true;
      s.checked = mark == 1;
      s.checkStateMixed = mark == -1;
    }
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  // Pressing a row selects it, as a click does.
  QStringList actionNames() const override {
    return isValid() && view_->isListEnabled() ? QStringList{pressAction()} : QStringList();
  }
  void doAction(const QString& name) override {
    if (name != pressAction() || !isValid() || !view_->isListEnabled()) return;
    if (view_->setSelectedRow(row_)) view_->scrollToShowSelection();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<LWTableView> view_;
  int row_;
};

class TableViewAccessible final : public QAccessibleWidget {
 public:
  explicit TableViewAccessible(LWTableView* view) : QAccessibleWidget(view, QAccessible::List) {}
  ~TableViewAccessible() override {
    for (const QAccessible::Id id : rows_)
      if (id) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return list()->numberOfRows(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    // One interface per row, kept while the list lives: assistive technology holds on to what it was given.
    if (size_t(index) >= rows_.size()) rows_.resize(size_t(index) + 1, 0);
    QAccessible::Id& id = rows_[size_t(index)];
    if (!id) id = QAccessible::registerAccessibleInterface(new RowAccessible(list(), index));
    return QAccessible::accessibleInterface(id);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (size_t i = 0; i < rows_.size() && int(i) < childCount(); ++i)
      if (rows_[i] && QAccessible::accessibleInterface(rows_[i]) == child) return int(i);
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint at = list()->mapFromGlobal(QPoint(x, y));
    // Only a row the person can see: the list is taller than the part its scroll area shows.
    if (!list()->visibleRegion().contains(at)) return nullptr;
    return child(at.y() / LWTableView::kRowHeight);
  }
  QAccessibleInterface* focusChild() const override {
    return list()->hasFocus() && list()->selectedRow() >= 0 ? child(list()->selectedRow()) : nullptr;
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.disabled = s.disabled || !list()->isListEnabled();
    return s;
  }

 private:
  LWTableView* list() const { return static_cast<LWTableView*>(widget()); }
  mutable std::vector<QAccessible::Id> rows_;
};

QAccessibleInterface* tableViewFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("LWTableView") && object && object->isWidgetType())
    return new TableViewAccessible(static_cast<LWTableView*>(object));
  return nullptr;
}

}  // namespace

void LWTableView::installAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(tableViewFactory);
    return true;
  }();
  (void)installed;
}

void LWTableView::tellAccessibility(QAccessible::Event kind, int row) {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent event(this, kind);
  if (row >= 0) event.setChild(row);
  QAccessible::updateAccessibility(&event);
}
