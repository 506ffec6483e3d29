// The document view as accessibility clients see it: a text area over the text of the editor that takes typing,
// with its selected text, selected range, number of characters and visible range (the whole text). Without an
// editor the text is empty and the selection a zero range. Read only: clients move no selection here.
#include <QAccessibleWidget>

#include "views/LWDocumentViewOwner.h"
#include "views/LWTextDocumentView.h"

namespace {

class DocumentViewAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit DocumentViewAccessible(LWTextDocumentView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // QAccessibleTextInterface
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    const pf::Range range = selected();
    if (selectionIndex == 0 && range.length) {
      *startOffset = int(range.location);
      *endOffset = int(range.location + range.length);
    }
  }
  int selectionCount() const override { return selected().length ? 1 : 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return int(selected().location); }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override {
    LWDocumentViewOwner* owner = view()->owner();
    const int length = characterCount();
    startOffset = std::clamp(startOffset, 0, length);
    endOffset = std::clamp(endOffset, startOffset, length);
    if (!owner || endOffset == startOffset) return QString();
    return QString::fromStdU16String(
        owner->getStringOfRange({uint32_t(startOffset), uint32_t(endOffset - startOffset)}).u16());
  }
  int characterCount() const override {
    LWDocumentViewOwner* owner = view()->owner();
    return owner ? int(owner->textLength()) : 0;
  }
  // Points are not mapped to characters (as for input methods).
  QRect characterRect(int) const override { return QRect(); }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return QString();
  }

 private:
  LWTextDocumentView* view() const { return static_cast<LWTextDocumentView*>(widget()); }
  pf::Range selected() const {
    LWDocumentViewOwner* owner = view()->owner();
    return owner ? owner->selectedRange() : pf::Range{0, 0};
  }
};

QAccessibleInterface* documentViewAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("LWTextDocumentView") && object && object->isWidgetType())
    return new DocumentViewAccessible(static_cast<LWTextDocumentView*>(object));
  return nullptr;
}

}  // namespace

void LWTextDocumentView::installAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(documentViewAccessibleFactory);
    return true;
  }();
  (void)installed;
}
