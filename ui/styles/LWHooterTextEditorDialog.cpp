/*
 * Edits the text and height of a page header or footer in a dialog that shows a strip of the page.
 * LWHooterTextEditorGeometry works out the rectangles, with y rising upward, and the view lays a
 * text field, a draggable border and a height measure over them. Typing, dragging, arrow keys and
 * the measure all change geometry_.hooterHeight and autoHeight_, then call positionElements. That
 * places the parts again and emits heightChanged, on which the dialog rewrites its height label.
 * The page and the text are to be set before run, which opens the dialog and waits.
 */
#include "ui/styles/LWHooterTextEditorDialog.h"

#include "ui/attributes/LWTrackingRuler.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "editing/LWSpellingMarks.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/values/LWMeasureUnit.h"
#include "platform/foundation/Beep.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWFieldSheets.h"
#include "ui/attributes/LWTabWell.h"
#include "ui/styles/LWPageWidgetView.h"

namespace {

// The border's handle takes the mouse this far either side of its line; a drag this close to the fitting height
// snaps to it.
constexpr float kHandleSlop = 3;
constexpr float kSnapDistance = 3;

void strokeLine(pf::GraphicsContext& context, pf::Point from, pf::Point to) {
  context.beginPath();
  context.moveTo(from);
  context.lineTo(to);
  context.strokePath();
}

}  // namespace

// ---- Geometry ------------------------------------------------------------------------------------------------------

float LWHooterTextEditorGeometry::maxHooterHeight() const {
  // The limit depends on the height between the margins: a page 842 tall with margins of 72 and 72
  // passes 698.
  return LWMaxHooterHeight(pageSize.height - (margins.top + margins.bottom));
}

float LWHooterTextEditorGeometry::effectiveHooterHeight() const {
  // The stored height is left uncut and limited only on reading, so a taller area comes back when
  // a later page or margin leaves room for it.
  return std::min(maxHooterHeight(), hooterHeight);
}

pf::Rect LWHooterTextEditorGeometry::pageRect() const {
  // The strip holds the margin, the tallest area allowed and 20 more of the body. With a margin of
  // 72 and a limit of 200 it is 292 tall and reaches from y 9 to 301. It does not depend on the
  // current height.
  return pf::Rect{40, 9, pageSize.width, (isHeader ? margins.top : margins.bottom) + maxHooterHeight() + 20};
}

pf::Rect LWHooterTextEditorGeometry::hooterRect() const {
  const pf::Rect p = pageRect();
  const float effective = effectiveHooterHeight();
  pf::Rect h;
  h.origin.x = p.origin.x + (innerSideOnLeft ? margins.innerOrLeft : margins.outerOrRight);
  h.size.width = pageSize.width - (margins.innerOrLeft + margins.outerOrRight);
  h.size.height = effective;
  // A header hangs from its upper edge and a footer stands on its lower one. In a strip that ends
  // at 301, with a margin of 72, a header 50 tall runs from 179 to 229; a footer of that height
  // runs from 81 to 131.
  h.origin.y = isHeader ? p.maxY() - (margins.top + effective) : p.origin.y + margins.bottom;
  return h;
}

pf::Rect LWHooterTextEditorGeometry::outerFrame() const {
  const pf::Rect p = pageRect();
  const float x = p.origin.x - 11;
  // Leaves 11 to the left of the page and 18 to the right. For a page 595 wide it runs from x 29
  // to 653.
  return pf::Rect{x, 0, p.maxX() + 18 - x, p.maxY() + 36};
}

pf::Point LWHooterTextEditorGeometry::borderStart() const {
  const pf::Rect h = hooterRect();
  // The line lies half a point outside the area, below a header and above a footer.
  // heightForBorderY takes the same half point off again, so the two must change together.
  return isHeader ? pf::Point{h.origin.x, h.origin.y - 0.5f} : pf::Point{h.origin.x, h.maxY() + 0.5f};
}

pf::Rect LWHooterTextEditorGeometry::borderHandle() const {
  const pf::Point start = borderStart();
  return pf::Rect{start.x, start.y - kHandleSlop, hooterRect().size.width, 2 * kHandleSlop};
}

float LWHooterTextEditorGeometry::heightForBorderY(float y) const {
  const pf::Rect h = hooterRect();
  // Measures from the edge that does not move with the height, so the result does not depend on
  // the current height. For a header whose upper edge is at 229, a border at 178.5 gives 229 - 179
  // = 50. A border pulled past that edge gives 0.
  const float height = isHeader ? h.maxY() - (y + 0.5f) : (y - 0.5f) - h.origin.y;
  return std::max(0.0f, std::round(height));
}

// ---- The page-wide view --------------------------------------------------------------------------------------------

LWHooterTextEditorView::LWHooterTextEditorView(LWStyleSet* styleSet, QWidget* parent)
    : LWGraphicsWidget(parent), styleSetBorrowed_(styleSet) {
  setObjectName("hooterTextEditorView");
  field_ = new LWHooterView(this, this);
  field_->setHorizontalMargin(0, 0);
  field_->setUsesFixedFrame(true);
  field_->setClearsBackground(false);
  field_->setFieldEnabled(true);
  field_->setAccessibleName(localized("Header or footer text"));
  border_.setIsDashed(true);
  border_.setColor(pf::RGBAComponents{0, 0, 0, 0.5f});
  measure_ = std::make_unique<LWPageWidgetMeasure>(false, true, pf::RGBAComponents{98 / 255.0f, 149 / 255.0f,
                                                                                   115 / 255.0f, 1},
                                                   *this);
  measure_->setType(1);
  // A click on the border or the measure takes the keys (the arrows step the height).
  setFocusPolicy(Qt::ClickFocus);
  // Without tracking, Qt sends moves only while a button is down, and the cursor could not change
  // over the border's handle.
  setMouseTracking(true);
  // Has to follow the creation of the field and the measure, because positionElements uses both.
  resizeToFitPage();
}

// The field was given this view as its client. Left to Qt's child cleanup, it would be deleted
// only after this class's own members are gone.
LWHooterTextEditorView::~LWHooterTextEditorView() { delete field_.data(); }

void LWHooterTextEditorView::setIsHeader(bool isHeader, pf::Size pageSize, const LWPageMargins& margins,
                                         bool innerSideOnLeft) {
  geometry_.isHeader = isHeader;
  geometry_.pageSize = pageSize;
  geometry_.margins = margins;
  geometry_.innerSideOnLeft = innerSideOnLeft;
  // The measure reads from the body side of the area: from the top margin down for a header, from the bottom
  // margin up for a footer.
  measure_->setAlignToStart(!isHeader);
  resizeToFitPage();
}

void LWHooterTextEditorView::setHooterText(const pf::AttributedString& text, float height, bool autoHeight) {
  // The text goes in before the height is stored, so a height that hooterViewAction may derive
  // meanwhile does not replace the one passed in. The given height is rounded to whole points.
  field_->setText(text);
  geometry_.hooterHeight = std::round(height);
  autoHeight_ = autoHeight;
  resizeToFitPage();
}

pf::Ref<pf::AttributedString> LWHooterTextEditorView::hooterText() const {
  // Works on a copy, so the text in the field keeps its spelling marks and its end character. The
  // length test before the last character is read covers an empty text.
  pf::Ref<pf::MutableAttributedString> text = field_->getText()->mutableCopy();
  LWSpellingMarks::removeSpellingMarksInRange(*text, pf::Range{0, text->length()});
  // The page style keeps the text without the field's end-of-text character.
  if (text->length() > 0 && text->string().characterAtIndex(text->length() - 1) == LWString::kEOT)
    text->deleteCharacters(pf::Range{text->length() - 1, 1});
  return text;
}

void LWHooterTextEditorView::activate() { field_->setFocus(Qt::OtherFocusReason); }

void LWHooterTextEditorView::resizeToFitPage() {
  const pf::Rect outer = geometry_.outerFrame();
  // The size comes from maxX and maxY, not from the frame's own width and height, because the
  // frame starts to the right of the view's left edge. It is set before positionElements, which
  // needs height() to turn y over. A change of the area's height leaves this size alone, so such
  // changes call positionElements directly.
  setFixedSize(int(std::ceil(outer.maxX())), int(std::ceil(outer.maxY())));
  positionElements();
}

void LWHooterTextEditorView::positionElements() {
  const pf::Rect h = geometry_.hooterRect();
  // The field stands on the area; it is at least one line tall so that an empty area still takes a click.
  const float shown = std::max(h.size.height, 1.0f);
  // Qt counts y downward from the top while the geometry counts upward, so the field's upper edge
  // is taken from the view's height. In a view 337 tall, an edge at 229 puts the field at y 108.
  const float top = geometry_.isHeader ? h.maxY() : h.origin.y + shown;
  field_->setGeometry(int(std::round(h.origin.x)), int(std::round(height() - top)), int(std::round(h.size.width)),
                      int(std::ceil(shown)));
  const pf::Point start = geometry_.borderStart();
  border_.setStart(start.x, start.y, h.size.width, 0, 0);
  const pf::Rect p = geometry_.pageRect();
  const pf::Rect outer = geometry_.outerFrame();
  // The measure stands left of the outer frame: with the frame at x 29 it covers 11 to 23.
  measure_->setFrame(pf::Rect{outer.origin.x - 18, p.origin.y, 12, p.size.height}, p.size.height);
  if (geometry_.isHeader) measure_->setStartMargin(0, geometry_.margins.top);
  else measure_->setStartMargin(geometry_.margins.bottom, 0);
  measure_->setFirstMeasure(geometry_.effectiveHooterHeight(), 0, 0);
  update();
  // Sent on each placing, also when only the page changed, so a listener can't take it to mean
  // that the height is different.
  emit heightChanged();
}

LWTrackingRuler* LWHooterTextEditorView::trackingRuler(LWHooterView*) {
  // Gives null when no ruler is held or when the widget is of another type.
  return dynamic_cast<LWTrackingRuler*>(ruler_.data());
}

void LWHooterTextEditorView::hooterViewAction(LWHooterView*) {
  // field_ is still empty while the field's constructor runs, and a call from there must not reach
  // fittingHeight.
  if (!field_) return;
  // The height follows the text when it grows past the area, or always while it is automatic.
  const float text = fittingHeight();
  if (text == geometry_.hooterHeight) return;
  // With a chosen height of 40, text that needs 26 changes nothing, while text that needs 52
  // raises the area to 52 and turns automatic height on. From then on, deleting lines shrinks it
  // again.
  if (text > geometry_.hooterHeight || autoHeight_) {
    geometry_.hooterHeight = text;
    autoHeight_ = true;
    positionElements();
  }
}

void LWHooterTextEditorView::setHeightFromBorder(float height, bool maySnap) {
  const float fitting = fittingHeight();
  bool automatic = false;
  height = std::max(0.0f, height);
  // For a fitting height of 40, a drag to 42 snaps to 40 and makes the height automatic; a drag to
  // 43 stays at 43 and is not automatic.
  if (maySnap && std::fabs(height - fitting) < kSnapDistance) {
    height = fitting;
    automatic = true;
  }
  // The mode is compared as well: the same height with another mode still has to be placed, since
  // the label's wording depends on the mode.
  if (height == geometry_.hooterHeight && automatic == autoHeight_) return;
  geometry_.hooterHeight = height;
  autoHeight_ = automatic;
  positionElements();
}

void LWHooterTextEditorView::setFirstMeasureValue(float first, float, LWPageWidgetMeasure*) {
  // A value from the measure ends automatic height. It is kept from going below 0 but not limited
  // above; effectiveHooterHeight does that on reading.
  geometry_.hooterHeight = std::max(0.0f, std::round(first));
  autoHeight_ = false;
  positionElements();
}

void LWHooterTextEditorView::deselectAllButMe(LWPageWidgetElement* element) {
  if (element == measure_.get()) border_.setSelected(false);
  update();
}

void LWHooterTextEditorView::stepHeight(int32_t count) {
  // Steps from the height shown, not the stored one. With 900 stored and a limit of 200, a step
  // down starts at 200 and can be seen at once.
  const float effective = geometry_.effectiveHooterHeight();
  // Between 0 and the most the area may take: a step past either end changes nothing.
  const float stepped = std::clamp(LWMeasureUnit::incrementPointValue(effective, count, true), 0.0f,
                                   geometry_.maxHooterHeight());
  if (stepped == effective) return pf::beep();
  // A height the person chose: the next keystroke does not fit it to the text again (text taller than it still
  // grows it).
  geometry_.hooterHeight = stepped;
  autoHeight_ = false;
  positionElements();
}

void LWHooterTextEditorView::keyPressEvent(QKeyEvent* event) {
  // The measure is offered the key first. If it does not take it, the arrows step the height only
  // while the border is selected; with no selected border the key goes to the base class.
  const std::optional<LWPageWidgetKey> key = LWPageWidgetKeyOf(*event);
  if (key && measure_->keyDown(*key)) return;
  if (!border_.selected()) return LWGraphicsWidget::keyPressEvent(event);
  // Down moves the border toward the body: a taller header, a shorter footer.
  const int32_t down = geometry_.isHeader ? 1 : -1;
  if (event->key() == Qt::Key_Down) stepHeight(down);
  else if (event->key() == Qt::Key_Up) stepHeight(-down);
  // The dialog's own keys (Escape, Return, Tab) still reach it.
  else if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
           event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
    LWGraphicsWidget::keyPressEvent(event);
  else pf::beep();
}

void LWHooterTextEditorView::focusOutEvent(QFocusEvent* event) {
  LWGraphicsWidget::focusOutEvent(event);
  // The keys go elsewhere from now on, so neither the measure nor the border stays marked as the
  // one they act on.
  measure_->resetSelection();
  border_.setSelected(false);
  update();
}

void LWHooterTextEditorView::mousePressEvent(QMouseEvent* event) {
  const pf::Point point = pointFromQt(event->position());
  if (event->button() != Qt::LeftButton) return;
  // The border is tested before the measure, and selecting it clears the measure's selection, so
  // the arrow keys have one target.
  if (geometry_.borderHandle().containsPoint(point)) {
    border_.setSelected(true);
    measure_->resetSelection();
    setFocus(Qt::MouseFocusReason);
    dragging_ = true;
    // Keeps the distance from the pointer to the line, so the border does not jump when it is
    // grabbed. With the line at 178.5 and a press at 180 it is -1.5; moving to 170 puts the line
    // at 168.5, and a header 50 tall becomes 60.
    grab_ = geometry_.borderStart().y - point.y;
    update();
    return;
  }
  if (measure_->hitTest(point) > 0) {
    setFocus(Qt::MouseFocusReason);
    measureTracking_ = true;
    measure_->mouseDown(LWPageWidgetMouse{point, 1, bool(event->modifiers() & Qt::ShiftModifier)});
    return;
  }
  border_.setSelected(false);
  measure_->resetSelection();
  update();
}

void LWHooterTextEditorView::mouseDoubleClickEvent(QMouseEvent* event) {
  const pf::Point point = pointFromQt(event->position());
  if (event->button() != Qt::LeftButton || !geometry_.borderHandle().containsPoint(point)) return;
  // Qt sends this event in place of the second press, so no drag begins. The area takes the height
  // its text needs and follows the text from then on.
  dragging_ = false;
  geometry_.hooterHeight = fittingHeight();
  autoHeight_ = true;
  positionElements();
}

void LWHooterTextEditorView::mouseMoveEvent(QMouseEvent* event) {
  const pf::Point point = pointFromQt(event->position());
  if (measureTracking_) {
    measure_->mouseDragged(LWPageWidgetMouse{point, 1, bool(event->modifiers() & Qt::ShiftModifier)});
    return;
  }
  if (!dragging_) {
    // The cursor is chosen only while nothing is dragged, so the resize shape stays during a drag
    // even when the pointer leaves the handle.
    setCursor(geometry_.borderHandle().containsPoint(point) ? Qt::SizeVerCursor : Qt::ArrowCursor);
    return;
  }
  // Holding Shift turns snapping off, so a height close to the fitting one can be chosen without
  // becoming automatic.
  setHeightFromBorder(geometry_.heightForBorderY(point.y + grab_), !(event->modifiers() & Qt::ShiftModifier));
}

void LWHooterTextEditorView::mouseReleaseEvent(QMouseEvent* event) {
  if (measureTracking_) measure_->mouseUp(LWPageWidgetMouse{pointFromQt(event->position()), 1, false});
  measureTracking_ = false;
  dragging_ = false;
}

void LWHooterTextEditorView::drawInContext(pf::GraphicsContext& context) {
  const pf::Rect outer = geometry_.outerFrame();
  const pf::Rect p = geometry_.pageRect();
  const pf::Rect h = geometry_.hooterRect();
  context.setFillColor(0.93f, 0.93f, 0.93f, 1);
  context.fillRect(bounds());
  context.setStrokeColor(81 / 255.0f, 81 / 255.0f, 81 / 255.0f, 1);
  context.setLineWidth(1);
  // The half-unit offsets centre the one-unit line within a unit. The upper line lies a little
  // above the strip: for a strip that ends at 301 it is at 307.5.
  context.strokeRect(pf::Rect{outer.origin.x + 0.5f, outer.origin.y + 0.5f, outer.size.width - 1,
                              outer.size.height - 30});
  context.setFillColor(1, 1, 1, 1);
  context.fillRect(p);
  // Margin guides, dashed: along the body side of the area and down both side margins.
  context.saveGState();
  context.setStrokeColor(255 / 255.0f, 190 / 255.0f, 188 / 255.0f, 1);
  context.setLineDash(0, {3, 3});
  // This is the edge that stays where it is when the height changes, the upper one for a header
  // and the lower one for a footer.
  const float guideY = geometry_.isHeader ? h.maxY() + 0.5f : h.origin.y - 0.5f;
  strokeLine(context, {p.origin.x, guideY}, {p.maxX(), guideY});
  strokeLine(context, {h.origin.x - 0.5f, p.origin.y}, {h.origin.x - 0.5f, p.maxY()});
  strokeLine(context, {h.maxX() + 0.5f, p.origin.y}, {h.maxX() + 0.5f, p.maxY()});
  // Puts back the line settings, so the guides' dash and colour do not carry over to the border
  // and the measure.
  context.restoreGState();
  // The height border, dashed black at half strength, and the height measure beside the page.
  border_.drawInContext(context);
  measure_->drawInContext(context);
}

// ---- The dialog ----------------------------------------------------------------------------------------------------

LWHooterTextEditorDialog::LWHooterTextEditorDialog(LWStyleSet* styleSet, const pf::String& styleName,
                                                   const pf::String& pageTypeString, bool isHeader, QWidget* parent)
    : QDialog(parent) {
  setObjectName("hooterTextEditorDialog");
  // The three texts are filled in by one arg call, so a style name that itself contains something
  // like %2 is shown as it is. Chained calls would replace it.
  setWindowTitle(QStringLiteral("%1: %2: %3")
                     .arg(toQString(styleName), toQString(pageTypeString),
                          localized(isHeader ? "Header" : "Footer")));
  auto* layout = new QVBoxLayout(this);
  auto* tools = new QHBoxLayout();
  insertElement_ = new QToolButton(this);
  insertElement_->setObjectName("Insert element");
  insertElement_->setText(localized("Insert element"));
  insertElement_->setPopupMode(QToolButton::InstantPopup);
  auto* elements = new QMenu(insertElement_);
  insertMention_ = new QToolButton(this);
  insertMention_->setObjectName("Insert Mention");
  insertMention_->setText(localized("Insert Mention"));
  insertMention_->setPopupMode(QToolButton::InstantPopup);
  insertMention_->setMenu(new QMenu(insertMention_));
  tools->addWidget(insertElement_);
  tools->addWidget(insertMention_);
  tools->addStretch(1);
  heightLabel_ = new QLabel(this);
  heightLabel_->setObjectName("hooterHeight");
  tools->addWidget(heightLabel_);
  layout->addLayout(tools);
  view_ = new LWHooterTextEditorView(styleSet, this);
  // Gives the view a size before the ruler takes its width from it. setPage replaces these values
  // and keeps only the choice of header or footer.
  view_->setIsHeader(isHeader, {595, 842}, LWPageMargins{false, 72, 72, 72, 72}, true);
  // The paragraph ruler stands over the page strip, its tab well beside the pull-downs.
  if (LWFieldSheets* sheets = LWFieldSheets::forWidget(this)) {
    // Without sheets for this widget there is no ruler and no tab well, and the later uses of
    // ruler_ test for that.
    const LWFieldSheets::Ruler made = sheets->makeParagraphRuler(view_->field(), this);
    ruler_ = made.ruler;
    view_->setRuler(made.ruler);
    tabWell_ = made.tabWell;
    // Position 2 is just after the two pull-downs and before the stretch that pushes the height
    // label to the right.
    if (tabWell_) tools->insertWidget(2, tabWell_);
    if (ruler_) {
      ruler_->setObjectName("hooterRuler");
      ruler_->setFixedWidth(view_->width());
      layout->addWidget(ruler_, 0, Qt::AlignHCenter);
    }
  }
  layout->addWidget(view_, 1, Qt::AlignCenter);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  cancel_ = new QPushButton(localized("Cancel"), this);
  save_ = new QPushButton(localized("Save"), this);
  // With auto-default on, the dialog could press one of these buttons on Return, a key the view
  // passes on while its border is selected.
  cancel_->setAutoDefault(false);
  save_->setAutoDefault(false);
  buttons->addWidget(cancel_);
  buttons->addWidget(save_);
  layout->addLayout(buttons);
  connect(save_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  // The element menu's items go to the field, as typing does.
  LWHooterView* field = view_->field();
  QAction* pageNumber = elements->addAction(localized("Page number"));
  // The field is also the connection's context object, so Qt drops the connection when the field
  // is deleted and the captured pointer is not used afterwards. The item inserts a single
  // private-use character, not digits.
  connect(pageNumber, &QAction::triggered, field, [field] { field->insertSpecialCharacter(pf::String(u"\uF800")); });
  QAction* pageTotal = elements->addAction(localized("Total number of pages"));
  connect(pageTotal, &QAction::triggered, field, [field] { field->insertSpecialCharacter(pf::String(u"\uF6FF")); });
  // The table and date sheets are the window's: without a window to lend them the items stay disabled.
  insertTable_ = elements->addAction(localized("Table..."));
  connect(insertTable_, &QAction::triggered, field, [field] { field->insertTable(); });
  insertDate_ = elements->addAction(localized("Date..."));
  connect(insertDate_, &QAction::triggered, field, [field] { field->insertDate(); });
  connect(elements, &QMenu::aboutToShow, this, [this] { adjustElementMenu(); });
  insertElement_->setMenu(elements);
  connect(insertMention_->menu(), &QMenu::aboutToShow, this, [this] { fillMentionMenu(); });
  // Filling the menu only when it opens would not be enough: the button is disabled while its menu
  // is empty, and a disabled button can't open it.
  fillMentionMenu();
  connect(view_, &LWHooterTextEditorView::heightChanged, this, [this] { showHeight(); });
  // The view placed itself before the connection above was made, so the label needs this first
  // call.
  showHeight();
  adjustElementMenu();
}

void LWHooterTextEditorDialog::adjustElementMenu() {
  if (!view_) return;
  LWHooterView* field = view_->field();
  const bool elements = field->canInsertElement();
  // A table needs the editor's consent as well as the field's; a date needs only the field's.
  if (insertTable_) insertTable_->setEnabled(elements && field->editor()->canInsertTable());
  if (insertDate_) insertDate_->setEnabled(elements);
}

void LWHooterTextEditorDialog::showEvent(QShowEvent* event) {
  // The zero timer puts the status adjustment off until the event loop runs again. The field is
  // its receiver, so the call is dropped if the field is deleted first.
  QDialog::showEvent(event);
  // The ruler places itself over the field once both stand on the screen.
  if (view_) QTimer::singleShot(0, view_->field(), [field = view_->field()] { field->triggerStatusAdjust(); });
}

LWHooterTextEditorDialog::~LWHooterTextEditorDialog() {
  // The children are deleted after this body has run. Cutting the connection keeps a late
  // heightChanged from calling showHeight on a dialog that is partly gone.
  if (view_) view_->disconnect(this);
}

void LWHooterTextEditorDialog::fillMentionMenu() {
  QMenu* menu = insertMention_->menu();
  // Rebuilt from nothing at each opening, so repeated openings add no duplicates. Without a setup
  // the menu stays empty and the button is disabled.
  menu->clear();
  LWHooterView* field = view_->field();
  LWAutotitleSetup* setup = field->autotitleSetupForTextEditor(nullptr);
  const bool enabled = field->editor()->canInsertAutotitle();
  int32_t flatIndex = 0;
  if (setup)
    for (const LWAutotitleSetup::Level& level : setup->levels()) {
      if (!level.empty()) {
        QAction* item = menu->addAction(toQString(level.front()->name()));
        item->setEnabled(enabled);
        const int32_t index = flatIndex;
        connect(item, &QAction::triggered, field, [field, index] { field->insertMentionOfFlow(index); });
      }
      // The index counts the entries of all levels in one run, while the menu lists only the first
      // entry of a level. Levels of 2, 0 and 3 entries give two items, with indexes 0 and 2.
      flatIndex += int32_t(level.size());
    }
  insertMention_->setEnabled(!menu->isEmpty());
}

void LWHooterTextEditorDialog::showHeight() {
  if (!heightLabel_ || !view_) return;
  // Shows the limited height, which is the one drawn, even when a larger one is stored.
  heightLabel_->setText(localized(view_->autoHeight() ? "Height: %1 pt (follows the text)" : "Height: %1 pt")
                            .arg(double(view_->geometry().effectiveHooterHeight())));
}

void LWHooterTextEditorDialog::setPage(pf::Size pageSize, const LWPageMargins& margins, bool innerSideOnLeft) {
  view_->setIsHeader(view_->geometry().isHeader, pageSize, margins, innerSideOnLeft);
  // The view has its new width by now; the ruler must match it to stay in line with the page
  // strip.
  if (ruler_) ruler_->setFixedWidth(view_->width());
  adjustSize();
}

void LWHooterTextEditorDialog::setHooterText(const pf::AttributedString& text, float height, bool autoHeight) {
  view_->setHooterText(text, height, autoHeight);
}

// Blocks until the dialog is closed and is true only for Save. Nothing is written back here: the
// edited text and height stay in the view.
bool LWHooterTextEditorDialog::run() {
  adjustSize();
  view_->activate();
  return exec() == QDialog::Accepted;
}
