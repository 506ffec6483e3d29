// The pattern field as assistive technology sees it: an editable text over the pattern's representation, each
// element badge read as its label, with the caret and selection of the field and the events of their changes.
#include <QAccessibleWidget>

#include <algorithm>

#include "find/regex/LWRegexRepresentation.h"
#include "platform/ui/AccessibleText.h"
#include "ui/find/LWRegexEditor.h"

LWRegexEditor::AccessibleReading LWRegexEditor::accessibleReading() const {
  AccessibleReading reading;
  const pf::String string = representation_->string();
  reading.offsets.reserve(size_t(string.length()) + 1);
  for (uint32_t i = 0; i < string.length(); ++i) {
    reading.offsets.push_back(int(reading.text.size()));
    const char16_t c = string.characterAtIndex(i);
    if (c == kLWRegexGlyphCharacter) {
      auto* glyph = pf::cast<LWRegexInlineGlyph>(representation_->borrowedAttributeAtIndex(kLWRegexCustomInlineKey, i));
      reading.text += glyph ? QStringLiteral("[%1]").arg(badgeLabel(*glyph)) : QStringLiteral("[?]");
    } else {
      reading.text += QChar(c);
    }
  }
  reading.offsets.push_back(int(reading.text.size()));
  return reading;
}

namespace {

class RegexEditorAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit RegexEditorAccessible(LWRegexEditor* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return field()->accessibleReading().text;
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.selectableText = true;
    return s;
  }

  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    const pf::Range range = field()->selectedRange();
    if (index != 0 || !range.length) return;
    const auto reading = field()->accessibleReading();
    *start = at(reading, range.location);
    *end = at(reading, range.location + range.length);
  }
  int selectionCount() const override { return field()->hasSelection() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int) override { field()->setSelectedRange({field()->caretOffset(), 0}); }
  void setSelection(int, int start, int end) override {
    const auto reading = field()->accessibleReading();
    const uint32_t from = back(reading, start), to = back(reading, end);
    field()->setSelectedRange({std::min(from, to), std::max(from, to) - std::min(from, to)});
  }
  int cursorPosition() const override { return at(field()->accessibleReading(), field()->caretOffset()); }
  void setCursorPosition(int position) override {
    field()->setSelectedRange({back(field()->accessibleReading(), position), 0});
  }
  QString text(int start, int end) const override {
    const QString all = field()->accessibleReading().text;
    start = std::clamp(start, 0, int(all.size()));
    end = end < 0 ? int(all.size()) : std::clamp(end, start, int(all.size()));
    return all.mid(start, end - start);
  }
  int characterCount() const override { return int(field()->accessibleReading().text.size()); }
  QString textBeforeOffset(int o, QAccessible::TextBoundaryType t, int* s, int* e) const override {
    return pf::accessibleTextAround(field()->accessibleReading().text, o, cursorPosition(), t,
                                    pf::AccessibleTextQuery::Before, s, e);
  }
  QString textAfterOffset(int o, QAccessible::TextBoundaryType t, int* s, int* e) const override {
    return pf::accessibleTextAround(field()->accessibleReading().text, o, cursorPosition(), t,
                                    pf::AccessibleTextQuery::After, s, e);
  }
  QString textAtOffset(int o, QAccessible::TextBoundaryType t, int* s, int* e) const override {
    return pf::accessibleTextAround(field()->accessibleReading().text, o, cursorPosition(), t,
                                    pf::AccessibleTextQuery::At, s, e);
  }
  QRect characterRect(int) const override { return QRect(); }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return QString();
  }

 private:
  LWRegexEditor* field() const { return static_cast<LWRegexEditor*>(widget()); }
  static int at(const LWRegexEditor::AccessibleReading& reading, uint32_t offset) {
    return reading.offsets[std::min<size_t>(offset, reading.offsets.size() - 1)];
  }
  // The representation's offset of a reading's offset (inside a badge's label: the badge).
  static uint32_t back(const LWRegexEditor::AccessibleReading& reading, int offset) {
    auto it = std::upper_bound(reading.offsets.begin(), reading.offsets.end(), offset);
    return it == reading.offsets.begin() ? 0 : uint32_t(it - reading.offsets.begin() - 1);
  }
};

QAccessibleInterface* regexEditorFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("LWRegexEditor") && object && object->isWidgetType())
    return new RegexEditorAccessible(static_cast<LWRegexEditor*>(object));
  return nullptr;
}

}  // namespace

void LWRegexEditor::installAccessibility() {
  static const bool installed = [] {
    pf::installAccessibleFields();
    QAccessible::installFactory(regexEditorFactory);
    return true;
  }();
  (void)installed;
}

void LWRegexEditor::notifyAccessibility() {
  if (!QAccessible::isActive()) {
    accessibleTextBefore_.clear();
    return;
  }
  const AccessibleReading reading = accessibleReading();
  if (reading.text != accessibleTextBefore_) {
    QAccessibleTextUpdateEvent event(this, 0, accessibleTextBefore_, reading.text);
    QAccessible::updateAccessibility(&event);
    accessibleTextBefore_ = reading.text;
  }
  QAccessibleTextCursorEvent event(this, reading.offsets[std::min<size_t>(caret_, reading.offsets.size() - 1)]);
  QAccessible::updateAccessibility(&event);
}
