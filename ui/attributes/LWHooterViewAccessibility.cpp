// The rich-text field as assistive technology reads it: an editable text whose value is the field's text read as
// the document's is (LWAccessibleTextReading; its end character left out), with
// the caret and selection of the field's main text, the rectangles of its characters, and text inserted, deleted
// and replaced through the field's own editor (so each is a step of the field's undo). It tells of text and caret
// changes.

#include <algorithm>
#include <cmath>

#include "editing/LWString.h"
#include "editors/text/LWTextEditor.h"
#include "layout/linesetting/LWLineStrike.h"
#include "platform/ui/AccessibleText.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWHooterView.h"

namespace {

class HooterViewAccessible final : public pf::AccessibleTextField {
 public:
  explicit HooterViewAccessible(LWHooterView* field) : AccessibleTextField(field, true) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.multiLine = field()->flags().allowMultipleParagraphs;
    s.readOnly = !field()->isFieldEnabled();
    s.focusable = true;
    return s;
  }

  QString reading() const override { return field()->accessibleReading().text(); }
  pf::AccessibleTextSpan readSelection() const override {
    const LWAccessibleTextReading& reading = field()->accessibleReading();
    const pf::Range r = selected();
    return {reading.accessibleOffset(r.location), reading.accessibleOffset(r.location + r.length)};
  }
  void selectReading(int start, int end) override {
    const LWAccessibleTextReading& reading = field()->accessibleReading();
    const uint32_t from = reading.textOffset(start), to = reading.textOffset(end);
    field()->selectMainTextRange(pf::Range{from, to - from});
  }
  bool readOnly() const override { return !field()->isFieldEnabled(); }
  // Through the field's editor, as typing would: each edit is a step of the field's undo.
  void replaceReading(int start, int end, const QString& text) override {
    selectReading(start, end);
    if (end > start && text.isEmpty()) field()->performCommand("deleteBackward:");
    else if (!text.isEmpty()) field()->typeString(fromQString(text));
  }
  QRect characterRect(int offset) const override {
    const LWViewContainedStrikeBox* box = field()->strikeBox();
    if (!box || offset < 0 || offset >= characterCount()) return QRect();
    const uint32_t at = field()->accessibleReading().textOffset(offset);
    const std::vector<pf::Rect> rects = box->getSelectionRectsForRange(pf::Range{at, 1}, true, true);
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
    return std::clamp(field()->accessibleReading().accessibleOffset(hit.offset), 0, characterCount());
  }

 private:
  LWHooterView* field() const { return static_cast<LWHooterView*>(widget()); }
  pf::Range selected() const {
    LWTextEditor* main = field()->editor()->mainFlowEditor();
    return field()->editor()->isEditingMainFlow() ? main->selectedRange() : pf::Range{0, 0};
  }
};

QAccessibleInterface* hooterViewFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("LWHooterView") && object && object->isWidgetType())
    return new HooterViewAccessible(static_cast<LWHooterView*>(object));
  return nullptr;
}

}  // namespace

const LWAccessibleTextReading& LWHooterView::accessibleReading() const {
  if (accessibleReading_.isStale()) {
    // The text without its end character.
    std::u16string_view chars = text_->skankyGetMutableAttributedString()->string().view();
    if (!chars.empty() && chars.back() == LWString::kEOT) chars.remove_suffix(1);
    accessibleReading_.build(chars);
  }
  return accessibleReading_;
}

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
  QAccessibleTextCursorEvent moved(this, accessibleReading().accessibleOffset(r.location + r.length));
  QAccessible::updateAccessibility(&moved);
}
