// The pattern field as assistive technology sees it: an editable text over the pattern's representation, each
// element badge read as its label, with the caret and selection of the field and the events of their changes.
#include <QAccessibleWidget>

#include <algorithm>

#include "find/regex/LWRegexRepresentation.h"
#include "platform/ui/AccessibleText.h"
#include "ui/find/LWRegexEditor.h"

// Each representation character adds one entry to offsets, and the end adds a last one, so offsets
// is never empty. With a badge labelled X between a and b, the text is "a[X]b" and the offsets are
// 0, 1, 4, 5.
LWRegexEditor::AccessibleReading LWRegexEditor::accessibleReading() const {
  AccessibleReading reading;
  const pf::String string = representation_->string();
  reading.offsets.reserve(size_t(string.length()) + 1);
  for (uint32_t i = 0; i < string.length(); ++i) {
    reading.offsets.push_back(int(reading.text.size()));
    const char16_t c = string.characterAtIndex(i);
    if (c == kLWRegexGlyphCharacter) {
      auto* glyph = pf::cast<LWRegexInlineGlyph>(representation_->borrowedAttributeAtIndex(kLWRegexCustomInlineKey, i));
      // A glyph character without its glyph attribute still adds text, so the offsets keep rising
      // strictly, which the search in back() relies on.
      reading.text += glyph ? QStringLiteral("[%1]").arg(badgeLabel(*glyph)) : QStringLiteral("[?]");
    } else {
      reading.text += QChar(c);
    }
  }
  reading.offsets.push_back(int(reading.text.size()));
  return reading;
}

namespace {

class RegexEditorAccessible final : public pf::AccessibleTextField {
 public:
  explicit RegexEditorAccessible(LWRegexEditor* field) : AccessibleTextField(field, false) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.selectableText = true;
    return s;
  }

  QString reading() const override { return field()->accessibleReading().text; }
  pf::AccessibleTextSpan readSelection() const override {
    const auto reading = field()->accessibleReading();
    const pf::Range range = field()->selectedRange();
    if (!range.length) {
      const int caret = at(reading, field()->caretOffset());
      return {caret, caret};
    }
    return {at(reading, range.location), at(reading, range.location + range.length)};
  }
  int readCursor() const override { return at(field()->accessibleReading(), field()->caretOffset()); }
  void selectReading(int start, int end) override {
    const auto reading = field()->accessibleReading();
    const uint32_t from = back(reading, start), to = back(reading, end);
    // The two ends may arrive in either order; sorting them first keeps the unsigned length from
    // wrapping.
    field()->setSelectedRange({std::min(from, to), std::max(from, to) - std::min(from, to)});
  }
  bool readOnly() const override { return false; }

 private:
  LWRegexEditor* field() const { return static_cast<LWRegexEditor*>(widget()); }
  static int at(const LWRegexEditor::AccessibleReading& reading, uint32_t offset) {
    // An offset past the end reads as the end entry.
    return reading.offsets[std::min<size_t>(offset, reading.offsets.size() - 1)];
  }
  // The representation's offset of a reading's offset (inside a badge's label: the badge).
  static uint32_t back(const LWRegexEditor::AccessibleReading& reading, int offset) {
    // Finds the first entry beyond the offset and steps back one. With offsets 0, 1, 4, 5, a
    // reading offset of 3 gives 1, the badge; 5 or more gives 3, the end; a negative one gives 0.
    auto it = std::upper_bound(reading.offsets.begin(), reading.offsets.end(), offset);
    return it == reading.offsets.begin() ? 0 : uint32_t(it - reading.offsets.begin() - 1);
  }
};

QAccessibleInterface* regexEditorFactory(const QString& className, QObject* object) {
  // The cast below is unchecked and rests on this class name test; null leaves the object to other
  // factories.
  if (className == QLatin1String("LWRegexEditor") && object && object->isWidgetType())
    return new RegexEditorAccessible(static_cast<LWRegexEditor*>(object));
  return nullptr;
}

}  // namespace

void LWRegexEditor::installAccessibility() {
  // The static initializer runs once per process, so repeated calls install nothing more. Qt asks
  // the newest factory first, so this one goes ahead of those already installed.
  static const bool installed = [] {
    pf::installAccessibleFields();
    QAccessible::installFactory(regexEditorFactory);
    return true;
  }();
  (void)installed;
}

void LWRegexEditor::notifyAccessibility() {
  if (!QAccessible::isActive()) {
    // Forgetting the text means the first call after accessibility becomes active reports the
    // whole reading as new.
    accessibleTextBefore_.clear();
    return;
  }
  const AccessibleReading reading = accessibleReading();
  if (reading.text != accessibleTextBefore_) {
    // The whole text is reported as replaced from position 0, before the caret event, whose offset
    // counts in the new text.
    QAccessibleTextUpdateEvent event(this, 0, accessibleTextBefore_, reading.text);
    QAccessible::updateAccessibility(&event);
    accessibleTextBefore_ = reading.text;
  }
  QAccessibleTextCursorEvent event(this, reading.offsets[std::min<size_t>(caret_, reading.offsets.size() - 1)]);
  QAccessible::updateAccessibility(&event);
}
