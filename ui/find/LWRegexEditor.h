#pragma once
// The one-line structured pattern field of the find panel. It holds a pattern tree and never parses text: typed
// characters become literal text of the tree, other elements are inserted from the element menus, and the field
// shows the tree's representation, literal characters as text and every other element as a small badge (its
// picture: the element's sign, its repetition and its group number). The selection is a range of representation
// offsets, snapped to whole elements where it edits them.

#include <QWidget>
#include <functional>

#include "find/regex/LWRegexGroup.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Range.h"

class LWRegexInlineGlyph;
class LWRegexPosition;

class LWRegexEditor final : public QWidget {
  Q_OBJECT

 public:
  explicit LWRegexEditor(QWidget* parent = nullptr);

  // The pattern (a root group; empty when nothing was typed).
  LWRegexGroup* regex() const { return regex_.get(); }
  pf::Ref<LWRegexGroup> regexRef() const { return regex_; }
  void setRegex(pf::Ref<LWRegexGroup> regex);
  // The field's text as other applications read it.
  pf::String plainTextRepresentation() const;

  pf::Range selectedRange() const;
  void setSelectedRange(pf::Range range);
  void selectAll();
  bool hasSelection() const { return anchor_ != caret_; }
  // Inserts text as a literal, or an element, in place of the selection.
  void insertText(const pf::String& text);
  void insertElementAtSelection(pf::Ref<LWRegex> element);
  void deleteBackward();
  void deleteForward();
  void groupSelection();
  void ungroupSelection();
  // The selected part of the pattern as a group of its own; null when nothing is selected.
  pf::Ref<LWRegexGroup> extractSelectedRegex() const;
  // The undo history of the field (each edit one step).
  void undo();
  void clearUndoStack() { history_.clear(); }
  // Paragraph direction of the field: right-to-left lays the pattern out from the right.
  bool isRightToLeft() const { return rightToLeft_; }
  void setRightToLeft(bool rtl);

  // The representation the field shows, and what each element badge says.
  const pf::AttributedString& representation() const { return *representation_; }
  static QString badgeLabel(const LWRegexInlineGlyph& glyph);

  QSize sizeHint() const override;

 signals:
  void selectionChanged();
  void regexChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  struct Box {
    QRectF rect;
    bool badge = false;
  };
  void edit(pf::Ref<LWRegexGroup> regex, uint32_t caret);
  void rebuild();
  void layoutBoxes() const;
  uint32_t offsetAt(QPointF point) const;
  void moveCaret(uint32_t to, bool extend);
  pf::Range quantizedSelection() const;
  void deleteRange(pf::Range range);
  void editSelection(pf::Ref<LWRegexGroup> (*operation)(const LWRegexGroup&, const LWRegexPosition&, pf::Range));

  pf::Ref<LWRegexGroup> regex_;
  pf::Ref<pf::MutableAttributedString> representation_;
  std::vector<pf::Ref<LWRegexGroup>> history_;
  uint32_t anchor_ = 0;
  uint32_t caret_ = 0;
  bool rightToLeft_ = false;
  mutable std::vector<Box> boxes_;
  mutable bool boxesValid_ = false;
};
