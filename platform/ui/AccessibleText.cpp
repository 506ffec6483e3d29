/*
 * Answers assistive technology's questions about text: which character, word, line, sentence or
 * paragraph surrounds an offset, and what stands before or after it. The span functions are pure
 * and work on a string; the field class feeds them its reading, caret and line finder, and clamps
 * incoming ranges before they reach the widget. A line edit supplies those few primitives, and a
 * spin box forwards its text queries to a line edit interface it holds by value. The factory at
 * the end creates both kinds once it has been installed, so installation must come before an
 * interface is first asked for.
 */
#include "platform/ui/AccessibleText.h"

#include <QAbstractSpinBox>
#include <QAccessibleWidget>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSpinBox>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace pf {

namespace {

bool isParagraphEnd(QChar c) {
  const char16_t u = c.unicode();
  return u == u'\n' || u == u'\r' || u == 0x2029 || u == 0x000C || u == 0x0003;
}

// Each paragraph end is a line end too, so a line never crosses a paragraph. U+2028 ends only the
// line: "a", U+2028, "b" is two lines in one paragraph.
bool isLineEnd(QChar c) { return isParagraphEnd(c) || c.unicode() == 0x2028; }

// The span of the paragraph or line holding the offset (< length): from after the previous end to after the next
// one, the end character included.
template <typename IsEnd>
AccessibleTextSpan spanBetweenEnds(const QString& text, int offset, IsEnd isEnd) {
  // An end character belongs to the span it closes. In "ab\ncd", offsets 0 to 2 give {0, 3} with
  // the line feed, and offsets 3 and 4 give {3, 5}.
  int start = offset;
  while (start > 0 && !isEnd(text[start - 1])) --start;
  int end = offset;
  while (end < text.size() && !isEnd(text[end])) ++end;
  if (end < text.size()) ++end;
  return {start, end};
}

// A word or sentence inside the paragraph: from the boundary at or before the offset that starts or ends an item to
// the next such boundary, as the toolkit reads them; the whitespace between two words is an item of its own.
AccessibleTextSpan itemSpan(const QString& text, AccessibleTextSpan paragraph, int offset,
                            QTextBoundaryFinder::BoundaryType type) {
  // The finder sees the paragraph alone, so its positions count from the paragraph's start; the
  // return adds that start back.
  const QString part = text.mid(paragraph.start, paragraph.end - paragraph.start);
  const int p = offset - paragraph.start;
  // The finder also stops where nothing starts or ends; such stops are passed over, so what lies
  // between two items stays in one span.
  constexpr auto kItemEdges = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
  QTextBoundaryFinder finder(type, part);
  finder.setPosition(p);
  int start = 0;
  // An offset exactly on an edge opens its own item. In "one two", offset 3 ends "one" and
  // therefore gives the space, {3, 4}, while offset 5 walks back to 4 and gives {4, 7}.
  if (finder.isAtBoundary() && (finder.boundaryReasons() & kItemEdges)) {
    start = p;
  } else {
    // Reaching 0, or -1 when no boundary is left, ends the walk with start still 0, the
    // paragraph's beginning.
    for (int at = finder.toPreviousBoundary(); at > 0; at = finder.toPreviousBoundary()) {
      if (finder.boundaryReasons() & kItemEdges) {
        start = at;
        break;
      }
    }
  }
  // The walk back may have left the finder elsewhere or at no valid position, so it is put on
  // start before looking forward.
  finder.setPosition(start);
  int end = int(part.size());
  // Without a further edge inside the part, the item runs to the paragraph's end, its end
  // character included.
  for (int at = finder.toNextBoundary(); at > 0 && at < part.size(); at = finder.toNextBoundary()) {
    if (finder.boundaryReasons() & kItemEdges) {
      end = at;
      break;
    }
  }
  return {paragraph.start + start, paragraph.start + std::max(end, start)};
}

}  // namespace

AccessibleTextSpan accessibleTextSpanAt(const QString& text, int offset, QAccessible::TextBoundaryType boundary,
                                        const AccessibleLineFinder& lineAt) {
  const int length = int(text.size());
  if (length == 0) return {0, 0};
  offset = std::clamp(offset, 0, length);
  if (boundary == QAccessible::NoBoundary) return {0, length};
  // A character is one UTF-16 unit, or two when the offset is on the first half of a surrogate
  // pair. At the text's end the span is empty, unlike the other kinds, so that asking for the
  // character before the end yields the last one and not the one before it.
  if (boundary == QAccessible::CharBoundary) {
    if (offset == length) return {length, length};
    const int end = offset + (text[offset].isHighSurrogate() && offset + 1 < length &&
                                      text[offset + 1].isLowSurrogate()
                                  ? 2
                                  : 1);
    return {offset, end};
  }
  // At the end of the text: the last item.
  const int at = offset == length ? length - 1 : offset;
  switch (boundary) {
    case QAccessible::LineBoundary:
      // The finder's answer is clamped to the text and used only if it holds the offset; otherwise
      // the line is cut at the line end characters, so the result always contains the offset asked
      // for.
      if (lineAt) {
        AccessibleTextSpan line = lineAt(at);
        line.start = std::clamp(line.start, 0, length);
        line.end = std::clamp(line.end, line.start, length);
        if (line.start <= at && at < line.end) return line;
      }
      return spanBetweenEnds(text, at, isLineEnd);
    case QAccessible::ParagraphBoundary:
      return spanBetweenEnds(text, at, isParagraphEnd);
    case QAccessible::WordBoundary:
      // The paragraph is cut out first, so the boundary search covers just that paragraph, however
      // long the text is.
      return itemSpan(text, spanBetweenEnds(text, at, isParagraphEnd), at, QTextBoundaryFinder::Word);
    case QAccessible::SentenceBoundary:
      return itemSpan(text, spanBetweenEnds(text, at, isParagraphEnd), at, QTextBoundaryFinder::Sentence);
    default:
      return {at, at + 1};
  }
}

// Both outputs are set to -1 first, so each early return reports that there is no item. Before and
// After find the item at the offset, then ask again one unit before its start or at its end. In
// "one two" with words, Before at offset 5 finds {4, 7}, asks at 3 and returns the space, {3, 4}.
QString accessibleTextAround(const QString& text, int offset, int caret, QAccessible::TextBoundaryType boundary,
                             AccessibleTextQuery query, int* start, int* end, const AccessibleLineFinder& lineAt) {
  *start = *end = -1;
  const int length = int(text.size());
  // As the code reads them, -2 stands for the caret and -1 for the text's end. The order matters:
  // a caret of -1 would then also be taken as the end, and other negative values are refused
  // below.
  if (offset == -2) offset = caret;
  if (offset == -1) offset = length;
  if (offset < 0 || offset > length || length == 0) return QString();
  AccessibleTextSpan span = accessibleTextSpanAt(text, offset, boundary, lineAt);
  if (query == AccessibleTextQuery::Before) {
    if (span.start == 0) return QString();
    span = accessibleTextSpanAt(text, span.start - 1, boundary, lineAt);
  } else if (query == AccessibleTextQuery::After) {
    // Needed because a query at the text's end answers with the last item: without this return,
    // After would give the same item again for ever.
    if (span.end >= length) return QString();
    span = accessibleTextSpanAt(text, span.end, boundary, lineAt);
  }
  *start = span.start;
  *end = span.end;
  return text.mid(span.start, span.end - span.start);
}

// ---- A text field's interface ----------------------------------------------------------------------------------

void* AccessibleTextField::interface_cast(QAccessible::InterfaceType type) {
  // The casts are required: each interface is a separate base at its own address, and the caller
  // turns the untyped pointer straight into that interface.
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  // A field built as not editable falls through to the toolkit's answer here. Being read-only does
  // not hide the interface; replaceText checks that at the time of the edit.
  if (type == QAccessible::EditableTextInterface && editable_)
    return static_cast<QAccessibleEditableTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QString AccessibleTextField::text(QAccessible::Text t) const {
  if (t == QAccessible::Value) return reading();
  return QAccessibleWidget::text(t);
}

// Setting the value is an edit of the whole reading, so it passes through replaceText and is
// dropped for a read-only field.
void AccessibleTextField::setText(QAccessible::Text t, const QString& text) {
  if (t != QAccessible::Value) return QAccessibleWidget::setText(t, text);
  replaceText(0, characterCount(), text);
}

// There is one selection at most, number 0. Its ends are put in order, since a field may report
// them reversed; with no selection, or another index, both outputs are 0.
void AccessibleTextField::selection(int index, int* start, int* end) const {
  *start = *end = 0;
  const AccessibleTextSpan span = readSelection();
  if (index != 0 || span.start == span.end) return;
  *start = std::min(span.start, span.end);
  *end = std::max(span.start, span.end);
}

int AccessibleTextField::selectionCount() const {
  const AccessibleTextSpan span = readSelection();
  return span.start != span.end ? 1 : 0;
}

void AccessibleTextField::removeSelection(int index) {
  // Putting the caret where it already is collapses the selection there, by way of setSelection
  // with equal ends.
  if (index == 0) setCursorPosition(cursorPosition());
}

// addSelection and setCursorPosition end up here too, so selectReading always gets ordered offsets
// within the reading. With five characters, (0, 9, 2) becomes selectReading(2, 5).
void AccessibleTextField::setSelection(int index, int start, int end) {
  if (index != 0) return;
  const int count = characterCount();
  start = std::clamp(start, 0, count);
  end = std::clamp(end, 0, count);
  selectReading(std::min(start, end), std::max(start, end));
}

QString AccessibleTextField::text(int start, int end) const {
  const QString all = reading();
  start = std::clamp(start, 0, int(all.size()));
  // A negative end means the rest of the text: text(2, -1) of "hello" is "llo". An end before
  // start gives an empty string.
  end = end < 0 ? int(all.size()) : std::clamp(end, start, int(all.size()));
  return all.mid(start, end - start);
}

QString AccessibleTextField::textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                              int* end) const {
  return accessibleTextAround(reading(), offset, cursorPosition(), type, AccessibleTextQuery::Before, start, end,
                              lineFinder());
}

QString AccessibleTextField::textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                             int* end) const {
  return accessibleTextAround(reading(), offset, cursorPosition(), type, AccessibleTextQuery::After, start, end,
                              lineFinder());
}

QString AccessibleTextField::textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                          int* end) const {
  return accessibleTextAround(reading(), offset, cursorPosition(), type, AccessibleTextQuery::At, start, end,
                              lineFinder());
}

// No attributes are reported, and the range is the empty one at the offset.
QString AccessibleTextField::attributes(int offset, int* start, int* end) const {
  *start = *end = offset;
  return QString();
}

void AccessibleTextField::replaceText(int start, int end, const QString& text) {
  // Deleting and inserting also come through replaceText, so this one check guards all edits of
  // the editable interface.
  if (!editable_ || readOnly()) return;
  // The range as it is clamped to the text: a delete reaching past the end never deletes before it.
  const int count = characterCount();
  start = std::clamp(start, 0, count);
  // Clamped from start, not from 0, so the range is never reversed: with five characters, (8, 2)
  // becomes (5, 5), an empty range at the end.
  end = std::clamp(end, start, count);
  replaceReading(start, end, text);
}

namespace {

// A line edit: its text (none while it hides what is typed), caret, selection and characters' rectangles, and
// edits by assistive technology that keep to its read-only state.
class LineEditAccessible final : public AccessibleTextField {
 public:
  explicit LineEditAccessible(QLineEdit* edit) : AccessibleTextField(edit, true) {}

  QString text(QAccessible::Text t) const override {
    QString s = AccessibleTextField::text(t);
    // A field without an accessible name is announced by its placeholder.
    if (t == QAccessible::Name && s.isEmpty()) s = edit()->placeholderText();
    return s;
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (edit()->isReadOnly()) s.readOnly = true;
    else s.editable = true;
    s.selectableText = true;
    // Every echo mode but Normal counts as a password, the same test that empties reading().
    if (edit()->echoMode() != QLineEdit::Normal) s.passwordEdit = true;
    return s;
  }

  // A value set by assistive technology replaces the whole text, also where the reader is shown none of it.
  void setText(QAccessible::Text t, const QString& text) override {
    // The base version would replace 0 to characterCount(), which is 0 to 0 for a password because
    // its reading is empty, and so put the new text in front of the old. Setting the widget's text
    // directly replaces all of it.
    if (t != QAccessible::Value) return AccessibleTextField::setText(t, text);
    if (!edit()->isReadOnly()) edit()->setText(text);
  }

  // What the field shows a reader: nothing of a password.
  QString reading() const override { return edit()->echoMode() == QLineEdit::Normal ? edit()->text() : QString(); }
  AccessibleTextSpan readSelection() const override {
    // QLineEdit gives -1 as selection start when nothing is selected, so the caret stands in as an
    // empty span.
    if (!edit()->hasSelectedText()) return {edit()->cursorPosition(), edit()->cursorPosition()};
    const int start = edit()->selectionStart();
    return {start, start + int(edit()->selectedText().size())};
  }
  // After selecting backwards the caret is at the selection's start, so the default, the
  // selection's end, would be wrong here.
  int readCursor() const override { return edit()->cursorPosition(); }
  void selectReading(int start, int end) override {
    // setSelection takes a length, not an end; for an empty range, moving the caret also clears
    // what was selected.
    if (start == end) edit()->setCursorPosition(start);
    else edit()->setSelection(start, end - start);
  }
  bool readOnly() const override { return edit()->isReadOnly(); }
  void replaceReading(int start, int end, const QString& text) override {
    // Works on the field's real text, and clamps to that. QLineEdit::setText drops the selection
    // and moves the caret to the end.
    QString all = edit()->text();
    start = std::clamp(start, 0, int(all.size()));
    end = std::clamp(end, start, int(all.size()));
    all.replace(start, end - start, text);
    edit()->setText(all);
  }
  // From the caret's rectangle, which knows how far the field scrolled its text.
  QRect characterRect(int offset) const override {
    // The displayed text is measured, so a masked field is measured by its mask characters, and
    // one that shows nothing has no rectangles.
    const QString shown = edit()->displayText();
    if (offset < 0 || offset >= shown.size()) return QRect();
    const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QFontMetrics metrics(edit()->font());
    const int cursor = std::clamp(edit()->cursorPosition(), 0, int(shown.size()));
    // The text between caret and offset is the distance to move. With the caret at 5, offset 2
    // lies left by the width of characters 2 to 4, and offset 7 lies right by that of 5 and 6.
    const int from = std::min(cursor, offset), to = std::max(cursor, offset);
    const int shift = metrics.horizontalAdvance(shown.mid(from, to - from));
    const int x = caret.x() + (offset >= cursor ? shift : -shift);
    // At least one pixel wide, so a character without advance still has a rectangle that is not
    // empty.
    const QRect local(x, caret.y(), std::max(1, metrics.horizontalAdvance(shown.mid(offset, 1))), caret.height());
    return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = edit()->mapFromGlobal(point);
    if (!edit()->rect().contains(local)) return -1;
    return edit()->cursorPositionAt(local);
  }
  void scrollToSubstring(int startIndex, int endIndex) override {
    // The field scrolls to follow its caret, so the caret is moved: to the end first, then to the
    // start, which is the one sure to be in view if both do not fit. The caret stays at
    // startIndex.
    edit()->setCursorPosition(endIndex);
    edit()->setCursorPosition(startIndex);
  }

 private:
  QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
};

// A spin box: its value, and its text through the line edit inside it.
class SpinBoxAccessible final : public QAccessibleWidget,
                                public QAccessibleValueInterface,
                                public QAccessibleTextInterface {
 public:
  explicit SpinBoxAccessible(QAbstractSpinBox* box) : QAccessibleWidget(box, QAccessible::SpinBox) {}

  // Offers the value and text interfaces, but not the editable text one: a new value goes through
  // setCurrentValue.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return box()->text();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (box()->isReadOnly()) s.readOnly = true;
    else s.editable = true;
    return s;
  }

  // QAccessibleValueInterface
  QVariant currentValue() const override { return number(&QSpinBox::value, &QDoubleSpinBox::value); }
  void setCurrentValue(const QVariant& value) override {
    // The integer and decimal boxes share no setter, so the type is tested; any other spin box
    // ignores the call.
    if (auto* s = qobject_cast<QSpinBox*>(box())) s->setValue(value.toInt());
    else if (auto* d = qobject_cast<QDoubleSpinBox*>(box())) d->setValue(value.toDouble());
  }
  QVariant maximumValue() const override { return number(&QSpinBox::maximum, &QDoubleSpinBox::maximum); }
  QVariant minimumValue() const override { return number(&QSpinBox::minimum, &QDoubleSpinBox::minimum); }
  QVariant minimumStepSize() const override { return number(&QSpinBox::singleStep, &QDoubleSpinBox::singleStep); }

  // QAccessibleTextInterface: the line edit's.
  void selection(int i, int* s, int* e) const override { field()->selection(i, s, e); }
  int selectionCount() const override { return field()->selectionCount(); }
  void addSelection(int s, int e) override { field()->addSelection(s, e); }
  void removeSelection(int i) override { field()->removeSelection(i); }
  void setSelection(int i, int s, int e) override { field()->setSelection(i, s, e); }
  int cursorPosition() const override { return field()->cursorPosition(); }
  void setCursorPosition(int p) override { field()->setCursorPosition(p); }
  QString text(int s, int e) const override { return field()->text(s, e); }
  int characterCount() const override { return field()->characterCount(); }
  QString textBeforeOffset(int o, QAccessible::TextBoundaryType t, int* s, int* e) const override {
    return field()->textBeforeOffset(o, t, s, e);
  }
  QString textAfterOffset(int o, QAccessible::TextBoundaryType t, int* s, int* e) const override {
    return field()->textAfterOffset(o, t, s, e);
  }
  QString textAtOffset(int o, QAccessible::TextBoundaryType t, int* s, int* e) const override {
    return field()->textAtOffset(o, t, s, e);
  }
  QRect characterRect(int o) const override { return field()->characterRect(o); }
  int offsetAtPoint(const QPoint& p) const override { return field()->offsetAtPoint(p); }
  void scrollToSubstring(int s, int e) override { field()->scrollToSubstring(s, e); }
  QString attributes(int o, int* s, int* e) const override { return field()->attributes(o, s, e); }

 private:
  QAbstractSpinBox* box() const { return static_cast<QAbstractSpinBox*>(widget()); }
  // Takes the matching getter of both box types and calls the one that fits. For a decimal box the
  // first cast is null and ofDouble runs; a box of neither type gives an invalid QVariant.
  template <typename I, typename D>
  QVariant number(I (QSpinBox::*ofInt)() const, D (QDoubleSpinBox::*ofDouble)() const) const {
    if (auto* s = qobject_cast<QSpinBox*>(box())) return (s->*ofInt)();
    if (auto* d = qobject_cast<QDoubleSpinBox*>(box())) return (d->*ofDouble)();
    return QVariant();
  }
  // The text interface of the line edit inside (the factory makes a box only while it has one).
  QAccessibleTextInterface* field() const { return &field_; }
  // Mutable because the const queries hand out a non-const interface. Its initializer calls box(),
  // which works since the base holding the widget is constructed before members.
  mutable LineEditAccessible field_{box()->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)};
};

// Returning null leaves the object to the other factories. Qt asks with the object's class name
// and then those of its base classes, so a subclass arrives here under its base's name. Qt takes
// ownership of the interface returned.
QAccessibleInterface* fieldsFactory(const QString& className, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  if (className == QLatin1String("QLineEdit")) return new LineEditAccessible(static_cast<QLineEdit*>(object));
  if (className == QLatin1String("QSpinBox") || className == QLatin1String("QDoubleSpinBox") ||
      className == QLatin1String("QAbstractSpinBox")) {
    auto* box = static_cast<QAbstractSpinBox*>(object);
    // SpinBoxAccessible forwards to this line edit without checking for null, so a box lacking one
    // must not get that interface.
    if (box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)) return new SpinBoxAccessible(box);
  }
  return nullptr;
}

}  // namespace

void installAccessibleFields() {
  // Factories installed later are asked first, so these stand before the toolkit's own.
  static const bool installed = [] {
    QAccessible::installFactory(fieldsFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace pf
