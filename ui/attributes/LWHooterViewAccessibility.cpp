// The rich-text field as assistive technology reads it: an editable text whose value is the field's text (its end
// character left out, paragraph breaks read as line feeds, an element as the object replacement character), with
// the caret and selection of the field's main text, the rectangles of its characters, and text inserted, deleted
// and replaced through the field's own editor (so each is a step of the field's undo). It tells of text and caret
// changes.
#include <QAccessibleWidget>

#include <algorithm>
#include <cmath>

#include "editing/LWString.h"
#include "editors/text/LWTextEditor.h"
#include "layout/linesetting/LWLineStrike.h"
#include "platform/ui/AccessibleText.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWHooterView.h"

namespace {

// The field's text as it is read: one character for one, so offsets are the main text's.
QString readingOf(const LWHooterView& field) {
  const pf::Ref<pf::AttributedString> text = field.getText();
  std::u16string_view chars = text->string().view();
  if (!chars.empty() && chars.back() == LWString::kEOT) chars.remove_suffix(1);
  QString reading(int(chars.size()), QChar());
  for (size_t i = 0; i < chars.size(); ++i) {
    const char16_t c = chars[i];
    const bool privateUse = c >= 0xE000 && c <= 0xF8FF;
    reading[int(i)] = c == u'\r' || c == u'\u2029' ? QChar(u'\n') : privateUse ? QChar(0xFFFC) : QChar(c);
  }
  return reading;
}

class HooterViewAccessible final : public QAccessibleWidget,
                                   public QAccessibleTextInterface,
                                   public QAccessibleEditableTextInterface {
 public:
  explicit HooterViewAccessible(LWHooterView* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return readingOf(*field());
    return QAccessibleWidget::text(t);
  }
  void setText(QAccessible::Text t, const QString& value) override {
    if (t != QAccessible::Value) return QAccessibleWidget::setText(t, value);
    replaceText(0, characterCount(), value);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.multiLine = field()->flags().allowMultipleParagraphs;
    s.readOnly = !field()->isFieldEnabled();
    s.focusable = true;
    return s;
  }

  // ---- QAccessibleTextInterface ----
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    const pf::Range r = selected();
    if (index != 0 || r.length == 0) return;
    *start = int(r.location);
    *end = int(r.location + r.length);
  }
  int selectionCount() const override { return selected().length ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int) override { setCursorPosition(cursorPosition()); }
  void setSelection(int, int start, int end) override { select(start, end); }
  int cursorPosition() const override {
    const pf::Range r = selected();
    return int(r.location + r.length);
  }
  void setCursorPosition(int position) override { select(position, position); }
  QString text(int start, int end) const override {
    const QString reading = readingOf(*field());
    start = std::clamp(start, 0, int(reading.size()));
    end = std::clamp(end, start, int(reading.size()));
    return reading.mid(start, end - start);
  }
  int characterCount() const override { return int(readingOf(*field()).size()); }
  QRect characterRect(int offset) const override {
    const LWViewContainedStrikeBox* box = field()->strikeBox();
    if (!box || offset < 0 || offset >= characterCount()) return QRect();
    const std::vector<pf::Rect> rects = box->getSelectionRectsForRange(pf::Range{uint32_t(offset), 1}, true, true);
    if (rects.empty()) return QRect();
    const pf::Rect r = rects.front();
    // The box's rectangles are y up inside the box; the field's widget is y down.
    const float left = box->box().origin.x + r.origin.x;
    const float top = float(field()->height()) - (box->box().origin.y + r.origin.y + r.size.height);
    const QRect local(int(std::floor(left)), int(std::floor(top)), std::max(1, int(std::ceil(r.size.width))),
                      std::max(1, int(std::ceil(r.size.height))));
    return QRect(field()->mapToGlobal(local.topLeft()), local.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const LWViewContainedStrikeBox* box = field()->strikeBox();
    const QPoint local = field()->mapFromGlobal(point);
    if (!box || !field()->rect().contains(local)) return -1;
    // The box answers points of the field's y-up space.
    const LWLineHit hit = box->hitTestContainer(pf::Point{float(local.x()), float(field()->height() - local.y())}, true);
    return std::clamp(int(hit.offset), 0, characterCount());
  }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return QString();
  }
  QString textBeforeOffset(int o, QAccessible::TextBoundaryType t, int* s, int* e) const override {
    return pf::accessibleTextAround(readingOf(*field()), o, cursorPosition(), t, pf::AccessibleTextQuery::Before, s, e);
  }
  QString textAfterOffset(int o, QAccessible::TextBoundaryType t, int* s, int* e) const override {
    return pf::accessibleTextAround(readingOf(*field()), o, cursorPosition(), t, pf::AccessibleTextQuery::After, s, e);
  }
  QString textAtOffset(int o, QAccessible::TextBoundaryType t, int* s, int* e) const override {
    return pf::accessibleTextAround(readingOf(*field()), o, cursorPosition(), t, pf::AccessibleTextQuery::At, s, e);
  }

  // ---- QAccessibleEditableTextInterface: through the field's editor, as typing would ----
  void deleteText(int start, int end) override { replaceText(start, end, QString()); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int start, int end, const QString& text) override {
    if (!field()->isFieldEnabled()) return;
    // The range as it is clamped to the text: a delete reaching past the end never deletes before it.
    const int count = characterCount();
    start = std::clamp(start, 0, count);
    end = std::clamp(end, start, count);
    select(start, end);
    if (end > start && text.isEmpty()) field()->performCommand("deleteBackward:");
    else if (!text.isEmpty()) field()->typeString(fromQString(text));
  }

 private:
  LWHooterView* field() const { return static_cast<LWHooterView*>(widget()); }
  pf::Range selected() const {
    LWTextEditor* main = field()->editor()->mainFlowEditor();
    return field()->editor()->isEditingMainFlow() ? main->selectedRange() : pf::Range{0, 0};
  }
  void select(int start, int end) {
    const int count = characterCount();
    start = std::clamp(start, 0, count);
    end = std::clamp(end, start, count);
    field()->selectMainTextRange(pf::Range{uint32_t(start), uint32_t(end - start)});
  }
};

QAccessibleInterface* hooterViewFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("LWHooterView") && object && object->isWidgetType())
    return new HooterViewAccessible(static_cast<LWHooterView*>(object));
  return nullptr;
}

}  // namespace

void LWHooterView::installAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(hooterViewFactory);
    return true;
  }();
  (void)installed;
}

void LWHooterView::tellAccessibilityOfText() {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent changed(this, QAccessible::TextUpdated);
  QAccessible::updateAccessibility(&changed);
}

void LWHooterView::tellAccessibilityOfCaret() {
  if (!QAccessible::isActive()) return;
  const pf::Range r = editor_->isEditingMainFlow() ? editor_->mainFlowEditor()->selectedRange() : pf::Range{0, 0};
  QAccessibleTextCursorEvent moved(this, int(r.location + r.length));
  QAccessible::updateAccessibility(&moved);
}
