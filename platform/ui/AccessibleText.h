#pragma once
// Text as assistive technology reads it: the character, word, sentence, line and paragraph around, before and
// after an offset of a text, answered at once for every offset from 0 to the text's length (the end included);
// and the accessible interfaces of the desktop's one-line fields (line edits and spin boxes), which answer those
// queries the same way.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>

#include <functional>

namespace pf {

// The span [start, end) of the item of the kind around the offset (an offset at the text's end belongs to the last
// item; an empty text has none: start = end = 0). Lines are the text's lines between line feeds, carriage returns and
// U+2028 and U+2029, unless a finder of lines is given: lineAt(offset, &start, &end) answers the line that holds the
// offset. Words and sentences are found by Unicode's boundaries inside the paragraph that holds the offset, so a
// query reads no more than that paragraph.
struct AccessibleTextSpan {
  int start = 0, end = 0;
};
using AccessibleLineFinder = std::function<AccessibleTextSpan(int offset)>;
AccessibleTextSpan accessibleTextSpanAt(const QString& text, int offset, QAccessible::TextBoundaryType boundary,
                                        const AccessibleLineFinder& lineAt = {});

// The three queries of a text interface over a text (offset -1 or -2 is the caret's), each ending at once: the item
// at, before and after the offset, its span in *start and *end (both -1 where there is none).
enum class AccessibleTextQuery { At, Before, After };
QString accessibleTextAround(const QString& text, int offset, int caret, QAccessible::TextBoundaryType boundary,
                             AccessibleTextQuery query, int* start, int* end, const AccessibleLineFinder& lineAt = {});

// The accessible interface of a text field of our own or the toolkit's: its value is the field's reading (the text
// as read), and every query of the text interface (the selection, the caret, spans of text, the items around an
// offset) and, when the field is editable, of the editable text interface (deleting, inserting, replacing; nothing
// while the field is read-only) is answered here in terms of the few things a field knows, all in offsets of the
// reading, clamped to it before they reach the field.
class AccessibleTextField : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
 public:
  // editable: the field answers the editable text interface too.
  AccessibleTextField(QWidget* widget, bool editable)
      : QAccessibleWidget(widget, QAccessible::EditableText), editable_(editable) {}

  // ---- What a field answers ----
  virtual QString reading() const = 0;
  // The selection (start = end: the caret there).
  virtual AccessibleTextSpan readSelection() const = 0;
  // The caret: the selection's moving end (its end unless told otherwise).
  virtual int readCursor() const { return readSelection().end; }
  virtual void selectReading(int start, int end) = 0;
  virtual bool readOnly() const = 0;
  // The reading's range replaced by text, as the field edits (only called while it is not read-only).
  virtual void replaceReading(int start, int end, const QString& text) { (void)start, (void)end, (void)text; }
  // In global coordinates; empty or -1 where the field cannot tell.
  QRect characterRect(int) const override { return QRect(); }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  // The field's lines where they are not the reading's line feeds (empty: the line feeds).
  virtual AccessibleLineFinder lineFinder() const { return {}; }

  // ---- Answered here ----
  void* interface_cast(QAccessible::InterfaceType type) override;
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text t, const QString& text) override;
  void selection(int index, int* start, int* end) const override;
  int selectionCount() const override;
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override;
  void setSelection(int index, int start, int end) override;
  int cursorPosition() const override { return readCursor(); }
  void setCursorPosition(int position) override { setSelection(0, position, position); }
  QString text(int start, int end) const override;
  int characterCount() const override { return int(reading().size()); }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override;
  QString attributes(int offset, int* start, int* end) const override;
  void deleteText(int start, int end) override { replaceText(start, end, QString()); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int start, int end, const QString& text) override;

 private:
  bool editable_;
};

// Installs, once, the accessible interfaces of the desktop's line edits and spin boxes (which answer the text
// queries above instead of the toolkit's own, which never return at a text's end). Called by the run loop of the
// desktop and by the document view, so every window of the application has them.
void installAccessibleFields();

}  // namespace pf
