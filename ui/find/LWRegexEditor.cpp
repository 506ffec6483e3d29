#include "ui/find/LWRegexEditor.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "find/regex/LWRegexEditing.h"
#include "find/regex/LWRegexLiteral.h"
#include "find/regex/LWRegexPosition.h"
#include "find/regex/LWRegexRepresentation.h"

namespace {

constexpr qreal kMargin = 4;
constexpr qreal kBadgePadding = 3;
constexpr size_t kUndoLimit = 100;

// The sign each element badge shows, by glyph type.
struct BadgeRow {
  int32_t type;
  const char* sign;
};
const BadgeRow BadgeRows[] = {
    {LWRegexInlineGlyph::kOr, "or"},
    {LWRegexInlineGlyph::kGroupStart, "("},
    {LWRegexInlineGlyph::kGroupEnd, ")"},
    {LWRegexInlineGlyph::kNamedGroupStart, "\u2039"},
    {LWRegexInlineGlyph::kNamedGroupEnd, "\u203A"},
    {LWRegexInlineGlyph::kAnyCharacter, "\u2022"},
    {LWRegexInlineGlyph::kDigit, "0-9"},
    {LWRegexInlineGlyph::kWhitespace, "\u2423"},
    {LWRegexInlineGlyph::kLetter, "Aa"},
    {LWRegexInlineGlyph::kAlphanumeric, "A1"},
    {LWRegexInlineGlyph::kRangeStart, "["},
    {LWRegexInlineGlyph::kRangeEnd, "]"},
    {LWRegexInlineGlyph::kSetStart, "{"},
    {LWRegexInlineGlyph::kSetEnd, "}"},
    {LWRegexInlineGlyph::kWordBoundary, "|w"},
    {LWRegexInlineGlyph::kNegatedWordBoundary, "|w"},
    {LWRegexInlineGlyph::kParagraphBoundary, "\u00B6"},
    {LWRegexInlineGlyph::kNegatedParagraphBoundary, "\u00B6"},
    {LWRegexInlineGlyph::kTextStart, "\u21E4"},
    {LWRegexInlineGlyph::kTextEnd, "\u21E5"},
    {LWRegexInlineGlyph::kBackreference, "\\"},
    {LWRegexInlineGlyph::kFoundExpression, "found"},
    {LWRegexInlineGlyph::kRangeSeparator, "\u2013"},
    {LWRegexInlineGlyph::kSetSeparator, ","},
    {LWRegexInlineGlyph::kSpecialCharacter, "U+"},
    {LWRegexInlineGlyph::kAnything, "\u2026"},
    {LWRegexInlineGlyph::kCitation, "cite"},
    {LWRegexInlineGlyph::kHyperlink, "link"},
    {LWRegexInlineGlyph::kAutotitle, "title"},
    {LWRegexInlineGlyph::kBookmark, "mark"},
    {LWRegexInlineGlyph::kReference, "ref"},
};

const char* signOf(int32_t type) {
  for (const BadgeRow& row : BadgeRows)
    if (row.type == type) return row.sign;
  return "?";
}

QString repetition(uint32_t min, uint32_t max, bool greedy) {
  QString r;
  if (min == 1 && max == 1) return r;
  if (min == 0 && max == 0) r = "*";
  else if (min == 1 && max == 0) r = "+";
  else if (min == 0 && max == 1) r = "?";
  else r = QString("{%1,%2}").arg(min).arg(max ? QString::number(max) : QString());
  if (!greedy) r += "?";
  return r;
}

QFont badgeFont(const QFont& base) {
  QFont font = base;
  font.setPointSizeF(base.pointSizeF() * 0.8);
  font.setBold(true);
  return font;
}

}  // namespace

QString LWRegexEditor::badgeLabel(const LWRegexInlineGlyph& glyph) {
  QString label;
  const bool negatable = glyph.type() == LWRegexInlineGlyph::kNegatedWordBoundary ||
                         glyph.type() == LWRegexInlineGlyph::kNegatedParagraphBoundary;
  if (glyph.negated() || negatable) label += QChar(0x00AC);
  label += QString::fromUtf8(signOf(glyph.type()));
  if (glyph.type() == LWRegexInlineGlyph::kSpecialCharacter)
    label += QString::number(glyph.indexExtra(), 16).toUpper().rightJustified(4, '0');
  if (glyph.type() == LWRegexInlineGlyph::kBackreference) label += QString::number(glyph.indexExtra());
  if (glyph.type() == LWRegexInlineGlyph::kGroupStart && glyph.capturingIndex() > 0)
    label += QString::number(glyph.capturingIndex());
  label += repetition(glyph.minRepeats(), glyph.maxRepeats(), glyph.greedy());
  return label;
}

LWRegexEditor::LWRegexEditor(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setCursor(Qt::IBeamCursor);
  setRegex(nullptr);
}

void LWRegexEditor::setRegex(pf::Ref<LWRegexGroup> regex) {
  regex_ = regex ? std::move(regex) : LWRegexGroup::groupWithElements({}, "", false, true, false, 1, 1, true);
  rebuild();
  anchor_ = caret_ = representation_->length();
  update();
  emit regexChanged();
  emit selectionChanged();
}

pf::String LWRegexEditor::plainTextRepresentation() const { return regex_->plainTextRepresentation(true); }

void LWRegexEditor::rebuild() {
  int32_t counter = 0;
  representation_ = LWRegexTavrenStringRepresentation(*regex_, true, &counter);
  boxesValid_ = false;
}

pf::Range LWRegexEditor::selectedRange() const {
  const uint32_t from = std::min(anchor_, caret_);
  return pf::Range{from, std::max(anchor_, caret_) - from};
}

void LWRegexEditor::setSelectedRange(pf::Range range) {
  const uint32_t length = representation_->length();
  anchor_ = std::min(range.location, length);
  caret_ = std::min(length, anchor_ + range.length);
  update();
  emit selectionChanged();
}

void LWRegexEditor::selectAll() { setSelectedRange(pf::Range{0, representation_->length()}); }

void LWRegexEditor::setRightToLeft(bool rtl) {
  rightToLeft_ = rtl;
  boxesValid_ = false;
  update();
}

pf::Range LWRegexEditor::quantizedSelection() const {
  return LWRegexQuantizeStringRepresentationRange(*regex_, selectedRange());
}

void LWRegexEditor::edit(pf::Ref<LWRegexGroup> regex, uint32_t caret) {
  if (!regex) return;
  history_.push_back(regex_);
  if (history_.size() > kUndoLimit) history_.erase(history_.begin());
  regex_ = std::move(regex);
  rebuild();
  anchor_ = caret_ = std::min(caret, representation_->length());
  update();
  emit regexChanged();
  emit selectionChanged();
}

void LWRegexEditor::undo() {
  if (history_.empty()) {
    QApplication::beep();
    return;
  }
  regex_ = history_.back();
  history_.pop_back();
  rebuild();
  anchor_ = caret_ = representation_->length();
  update();
  emit regexChanged();
  emit selectionChanged();
}

void LWRegexEditor::deleteRange(pf::Range range) {
  range = LWRegexQuantizeStringRepresentationRange(*regex_, range);
  if (range.length == 0) return;
  pf::Range positions{};
  pf::Ref<LWRegexPosition> path = LWRegexPositionRangeForStringRepresentationRange(*regex_, range, &positions);
  if (!path) return;
  edit(LWRegexByDeleting(*regex_, *path, positions), range.location);
}

void LWRegexEditor::insertElementAtSelection(pf::Ref<LWRegex> element) {
  if (!element) return;
  // The selection is replaced: deleted first, then the element goes in where it began.
  pf::Ref<LWRegexGroup> root = regex_;
  uint32_t at = caret_;
  const pf::Range selection = quantizedSelection();
  if (selection.length) {
    pf::Range positions{};
    if (pf::Ref<LWRegexPosition> path = LWRegexPositionRangeForStringRepresentationRange(*root, selection, &positions))
      root = LWRegexByDeleting(*root, *path, positions);
    at = selection.location;
  }
  pf::Ref<LWRegexPosition> position = LWRegexPositionForStringRepresentationOffset(*root, at);
  if (!position) return;
  const uint32_t length = LWRegexStringRepresentationLength(*element, false);
  edit(LWRegexByInserting(*root, {element}, *position), at + length);
}

void LWRegexEditor::insertText(const pf::String& text) {
  if (text.isEmpty()) return;
  insertElementAtSelection(LWRegexLiteral::literalWithString(text));
}

void LWRegexEditor::deleteBackward() {
  if (hasSelection()) return deleteRange(selectedRange());
  if (caret_ == 0) return QApplication::beep();
  deleteRange(pf::Range{caret_ - 1, 1});
}

void LWRegexEditor::deleteForward() {
  if (hasSelection()) return deleteRange(selectedRange());
  if (caret_ >= representation_->length()) return QApplication::beep();
  deleteRange(pf::Range{caret_, 1});
}

// Group and ungroup work on the selection snapped to whole elements of one group; an empty selection beeps.
void LWRegexEditor::editSelection(pf::Ref<LWRegexGroup> (*operation)(const LWRegexGroup&, const LWRegexPosition&,
                                                                      pf::Range)) {
  const pf::Range selection = quantizedSelection();
  pf::Range positions{};
  pf::Ref<LWRegexPosition> path =
      selection.length ? LWRegexPositionRangeForStringRepresentationRange(*regex_, selection, &positions) : nullptr;
  if (!path) return QApplication::beep();
  edit(operation(*regex_, *path, positions), selection.location);
}

void LWRegexEditor::groupSelection() { editSelection(LWRegexByGrouping); }

void LWRegexEditor::ungroupSelection() { editSelection(LWRegexByUngrouping); }

pf::Ref<LWRegexGroup> LWRegexEditor::extractSelectedRegex() const {
  const pf::Range selection = quantizedSelection();
  pf::Range positions{};
  pf::Ref<LWRegexPosition> path =
      selection.length ? LWRegexPositionRangeForStringRepresentationRange(*regex_, selection, &positions) : nullptr;
  return path ? LWRegexByExtracting(*regex_, *path, positions) : nullptr;
}

// --- Layout and drawing ----------------------------------------------------------------------------------------------

void LWRegexEditor::layoutBoxes() const {
  if (boxesValid_) return;
  boxes_.clear();
  const QFontMetricsF text(font());
  const QFontMetricsF badge(badgeFont(font()));
  const qreal height = text.height() + 2 * kBadgePadding;
  qreal x = kMargin;
  const pf::String string = representation_->string();
  for (uint32_t i = 0; i < string.length(); ++i) {
    Box box;
    qreal width;
    if (string.characterAtIndex(i) == kLWRegexGlyphCharacter) {
      auto* glyph = pf::cast<LWRegexInlineGlyph>(representation_->borrowedAttributeAtIndex(kLWRegexCustomInlineKey, i));
      width = (glyph ? badge.horizontalAdvance(badgeLabel(*glyph)) : 8) + 2 * kBadgePadding + 2;
      box.badge = true;
    } else {
      width = text.horizontalAdvance(QChar(string.characterAtIndex(i)));
    }
    box.rect = QRectF(x, (this->height() - height) / 2, width, height);
    x += width;
    boxes_.push_back(box);
  }
  // Right to left: the same boxes mirrored from the right edge.
  if (rightToLeft_)
    for (Box& box : boxes_) box.rect.moveLeft(width() - box.rect.right());
  boxesValid_ = true;
}

QSize LWRegexEditor::sizeHint() const {
  const QFontMetricsF text(font());
  return QSize(320, int(text.height() + 4 * kBadgePadding + 4));
}

void LWRegexEditor::paintEvent(QPaintEvent*) {
  boxesValid_ = false;
  layoutBoxes();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.fillRect(frame, palette().base());
  painter.setPen(QPen(hasFocus() ? palette().highlight().color() : palette().mid().color(), hasFocus() ? 2 : 1));
  painter.drawRect(frame);

  const pf::Range selection = selectedRange();
  const pf::String string = representation_->string();
  const QFont badge = badgeFont(font());
  for (uint32_t i = 0; i < boxes_.size(); ++i) {
    const Box& box = boxes_[i];
    const bool selected = i >= selection.location && i < selection.location + selection.length;
    if (selected) painter.fillRect(box.rect, palette().highlight());
    if (box.badge) {
      auto* glyph = pf::cast<LWRegexInlineGlyph>(representation_->borrowedAttributeAtIndex(kLWRegexCustomInlineKey, i));
      const QRectF pill = box.rect.adjusted(1, 2, -1, -2);
      QPainterPath path;
      path.addRoundedRect(pill, 4, 4);
      painter.fillPath(path, selected ? QColor(0xC8, 0xD8, 0xFF) : QColor(0xDD, 0xE8, 0xFF));
      painter.setPen(QPen(QColor(0x4A, 0x6F, 0xC4), 1));
      painter.drawPath(path);
      painter.setFont(badge);
      painter.setPen(QColor(0x1B, 0x2E, 0x66));
      painter.drawText(pill, Qt::AlignCenter, glyph ? badgeLabel(*glyph) : QString("?"));
      painter.setFont(font());
    } else {
      painter.setPen(selected ? palette().highlightedText().color() : palette().text().color());
      painter.drawText(box.rect, Qt::AlignCenter, QString(QChar(string.characterAtIndex(i))));
      // The contents of a range or a set are drawn between lines above and below.
      if (representation_->borrowedAttributeAtIndex(kLWRegexBackgroundDrawingKey, i)) {
        painter.setPen(QPen(QColor(0x4A, 0x6F, 0xC4), 1));
        painter.drawLine(box.rect.topLeft() + QPointF(0, 2), box.rect.topRight() + QPointF(0, 2));
        painter.drawLine(box.rect.bottomLeft() - QPointF(0, 2), box.rect.bottomRight() - QPointF(0, 2));
      }
    }
  }
  if (hasFocus() && !hasSelection()) {
    qreal x = kMargin;
    if (!boxes_.empty())
      x = caret_ < boxes_.size() ? (rightToLeft_ ? boxes_[caret_].rect.right() : boxes_[caret_].rect.left())
                                 : (rightToLeft_ ? boxes_.back().rect.left() : boxes_.back().rect.right());
    else if (rightToLeft_)
      x = width() - kMargin;
    painter.setPen(QPen(palette().text().color(), 1));
    painter.drawLine(QPointF(x, 4), QPointF(x, height() - 4));
  }
}

uint32_t LWRegexEditor::offsetAt(QPointF point) const {
  layoutBoxes();
  for (uint32_t i = 0; i < boxes_.size(); ++i) {
    const QRectF& r = boxes_[i].rect;
    if (point.x() >= r.left() && point.x() < r.right()) {
      const bool firstHalf = point.x() < r.center().x();
      return (firstHalf != rightToLeft_) ? i : i + 1;
    }
  }
  const bool beforeAll = boxes_.empty() || (rightToLeft_ ? point.x() >= boxes_.front().rect.right()
                                                         : point.x() < boxes_.front().rect.left());
  return beforeAll ? 0 : uint32_t(boxes_.size());
}

void LWRegexEditor::moveCaret(uint32_t to, bool extend) {
  caret_ = std::min(to, representation_->length());
  if (!extend) anchor_ = caret_;
  update();
  emit selectionChanged();
}

// --- Events ------------------------------------------------------------------------------------------------------------

void LWRegexEditor::keyPressEvent(QKeyEvent* event) {
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  const uint32_t length = representation_->length();
  const bool forwardKey = (event->key() == Qt::Key_Right) != rightToLeft_;
  if (event->matches(QKeySequence::SelectAll)) return selectAll();
  if (event->matches(QKeySequence::Undo)) return undo();
  switch (event->key()) {
    case Qt::Key_Backspace: return deleteBackward();
    case Qt::Key_Delete: return deleteForward();
    case Qt::Key_Left:
    case Qt::Key_Right:
      if (!extend && hasSelection()) {
        const pf::Range s = selectedRange();
        return moveCaret(forwardKey ? s.location + s.length : s.location, false);
      }
      return moveCaret(forwardKey ? std::min(caret_ + 1, length) : (caret_ ? caret_ - 1 : 0), extend);
    case Qt::Key_Home: return moveCaret(0, extend);
    case Qt::Key_End: return moveCaret(length, extend);
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: event->ignore(); return;
    default: break;
  }
  const QString text = event->text();
  if (!text.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && text.at(0).isPrint()) {
    insertText(pf::String(std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), text.size())));
    return;
  }
  QWidget::keyPressEvent(event);
}

void LWRegexEditor::inputMethodEvent(QInputMethodEvent* event) {
  const QString text = event->commitString();
  if (!text.isEmpty())
    insertText(pf::String(std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), text.size())));
  event->accept();
}

QVariant LWRegexEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImEnabled) return true;
  return QWidget::inputMethodQuery(query);
}

void LWRegexEditor::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  moveCaret(offsetAt(event->position()), event->modifiers() & Qt::ShiftModifier);
}

void LWRegexEditor::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) moveCaret(offsetAt(event->position()), true);
}

void LWRegexEditor::focusInEvent(QFocusEvent* event) {
  update();
  QWidget::focusInEvent(event);
}

void LWRegexEditor::focusOutEvent(QFocusEvent* event) {
  update();
  QWidget::focusOutEvent(event);
}
