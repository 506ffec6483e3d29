/*
 * Keeps a list of tab items, gives each visible one a button rectangle and shows the selected
 * item's widget in the content area. Adding an item or changing its visibility recomputes the
 * rectangles; painting and hit testing then read the stored ones by way of visibleItems(). Items
 * report changes back through their owner pointer, which leads to a new layout or a repaint. A
 * click is settled on release, where selectItem() runs before the delegate is told. The bottom
 * variant replaces the geometry, the item class and the drawing hooks before and after the
 * buttons, and inherits everything else.
 */
#include "ui/attributes/LWTabView.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

#include "layout/render/LWSystemFontString.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWGeometry.h"

namespace {

// Halves round up (54.5 gives 55).
float roundHalfUp(float v) { return std::floor(v + 0.5f); }

// The grey is given from 0 to 255 and scaled down here, while alpha is already from 0 to 1.
void fillGrey(pf::GraphicsContext& context, const pf::Rect& rect, float grey, float alpha = 1) {
  context.setFillColor(grey / 255, grey / 255, grey / 255, alpha);
  context.fillRect(rect);
}

// A gradient from the first grey at the rectangle's top to the second at its bottom, clipped to the rectangle, or to
// a rounded rectangle of the radius.
void gradientIn(pf::GraphicsContext& context, const pf::Rect& rect, float top, float bottom, float radius = 0) {
  // The clip would otherwise stay in force for all later drawing, so it is confined by this save
  // and the restore at the end.
  context.saveGState();
  context.beginPath();
  if (radius > 0)
    context.addRoundedRect(rect, radius, radius);
  else
    context.addRect(rect);
  context.clip();
  context.drawLinearGradient(pf::LinearGradient::between({rect.origin.x, rect.maxY()}, {rect.origin.x, rect.minY()},
                                                         {top / 255, top / 255, top / 255, 1},
                                                         {bottom / 255, bottom / 255, bottom / 255, 1}));
  context.restoreGState();
}

}  // namespace

// ---- Items --------------------------------------------------------------------------------------------------------

LWTabViewItem::LWTabViewItem(QWidget* view, const QString& name, const QString& identifier, const QImage& icon,
                             const QImage& altIcon, LWTabViewItemOwner* owner)
    : owner_(owner), view_(view), name_(name), identifier_(identifier), icon_(icon), altIcon_(altIcon) {}

void LWTabViewItem::setVisible(bool visible) {
  if (visible == visible_) return;
  // The flag has to change before the owner is told, because the owner lays out the buttons again
  // from the items that are visible at that moment.
  visible_ = visible;
  if (owner_) owner_->tabItemChangedVisibility(this, visible);
}

void LWTabViewItem::setIcon(const QImage& icon, const QImage& altIcon) {
  // The cache key identifies the image data, not its look: copies sharing the same data compare
  // equal and cause no repaint, while an identical picture loaded separately counts as new.
  if (icon.cacheKey() == icon_.cacheKey() && altIcon.cacheKey() == altIcon_.cacheKey()) return;
  icon_ = icon;
  altIcon_ = altIcon;
  if (owner_) owner_->tabItemNeedsDisplay(this);
}

void LWTabViewItem::setButtonRect(const pf::Rect& rect, bool firstTab) {
  buttonRect_ = rect;
  firstTab_ = firstTab;
}

void LWTabViewItem::drawIcon(pf::GraphicsContext& context, const QImage& image, float x, float y, float alpha) {
  if (image.isNull()) return;
  // Pixels are turned into points, so an image 58 pixels wide with a device pixel ratio of 2 takes
  // up 29 points. The position is the lower left corner, as y grows upwards.
  const pf::Size size{float(image.width() / image.devicePixelRatio()), float(image.height() / image.devicePixelRatio())};
  LWDrawImageUpright(context, image, pf::Rect{x, y, size.width, size.height}, alpha);
}

void LWTabViewItem::drawName(pf::GraphicsContext& context, bool grey) {
  if (name_.isEmpty()) return;
  LWTextStyle style;
  style.size = 12;
  style.alignment = LWLineAlignCenter;
  if (grey) style.color = {0.5f, 0.5f, 0.5f, 1};
  const pf::Rect box{buttonRect_.origin.x, buttonRect_.origin.y + 6, buttonRect_.size.width, 14};
  LWDrawStringInRect(context, fromQString(name_), box, style);
}

void LWTabViewItem::drawButtonInContext(pf::GraphicsContext& context, bool selected, bool enabled) {
  const QImage& image = selected ? altIcon_ : icon_;
  if (!image.isNull()) {
    const float width = float(image.width() / image.devicePixelRatio());
    const float height = float(image.height() / image.devicePixelRatio());
    // Centred, its top at the button's top.
    drawIcon(context, image, roundHalfUp(buttonRect_.midX() - width / 2), buttonRect_.maxY() - height,
             enabled ? 1.0f : 0.5f);
  }
  drawName(context, false);
}

// ---- The plain tab view -------------------------------------------------------------------------------------------

LWTabView::LWTabView(QWidget* parent) : LWGraphicsWidget(parent) {
  setObjectName("tabView");
  setAccessibleName(tr("Tabs"));
}

LWTabView::~LWTabView() = default;

std::unique_ptr<LWTabViewItem> LWTabView::makeItem(QWidget* view, const QString& name, const QString& identifier,
                                                   const QImage& icon, const QImage& altIcon) {
  // Being virtual, this decides which item class addTabWithView() creates; the tab view passes
  // itself as the owner so that the item's changes come back to it.
  return std::make_unique<LWTabViewItem>(view, name, identifier, icon, altIcon, this);
}

LWTabViewItem* LWTabView::addTabWithView(QWidget* view, const QString& identifier, const QString& name,
                                         const QImage& icon, const QImage& altIcon) {
  std::unique_ptr<LWTabViewItem> item = makeItem(view, name, identifier, icon, altIcon);
  LWTabViewItem* added = item.get();
  if (view) {
    // As a child, the widget would appear together with the tab view, so it is hidden explicitly
    // until its item is selected.
    view->setParent(this);
    view->hide();
  }
  addTabViewItem(std::move(item));
  // Only this path selects the first tab by itself; an item handed straight to addTabViewItem()
  // leaves the selection as it was.
  if (items_.size() == 1) selectItem(added);
  return added;
}

void LWTabView::addTabViewItem(std::unique_ptr<LWTabViewItem> item) {
  items_.push_back(std::move(item));
  positionItemButtons();
  update();
}

LWTabViewItem* LWTabView::itemWithIdentifier(const QString& identifier) const {
  for (const auto& item : items_)
    if (item->identifier() == identifier) return item.get();
  return nullptr;
}

void LWTabView::selectItemWithIdentifier(const QString& identifier) {
  LWTabViewItem* item = itemWithIdentifier(identifier);
  if (item && item->visible()) selectItem(item);
}

std::vector<LWTabViewItem*> LWTabView::visibleItems() const {
  std::vector<LWTabViewItem*> out;
  for (const auto& item : items_)
    if (item->visible()) out.push_back(item.get());
  return out;
}

void LWTabView::placeSelectedView() {
  // The item holds its widget through a QPointer, so a widget deleted elsewhere reads as null here
  // and is passed over.
  if (!selectedItem_ || !selectedItem_->view()) return;
  QWidget* view = selectedItem_->view();
  // The content area's origin, the view keeping its size (y down in Qt's space).
  const pf::Rect content = contentRect();
  // Flips the top edge from y-up to Qt's y-down: in a view 300 high the plain content area ends at
  // 1 + 271 = 272, so the widget is placed at y = 28.
  view->move(int(content.origin.x), int(float(height()) - content.maxY()));
}

// Null clears the selection and leaves no widget shown. Visibility is not checked here, so the
// callers see to it, and the delegate is not told.
void LWTabView::selectItem(LWTabViewItem* item) {
  if (item == selectedItem_) return;
  if (selectedItem_ && selectedItem_->view()) selectedItem_->view()->hide();
  selectedItem_ = item;
  if (item && item->view()) {
    placeSelectedView();
    item->view()->show();
  }
  update();
}

// A new tab view starts out disabled, so its buttons are drawn pale until this is called with
// true. The state affects the drawing only.
void LWTabView::setTabViewEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  update();
}

pf::Rect LWTabView::contentRect() const {
  const pf::Rect B = bounds();
  return {1, 1, B.size.width - 2, B.size.height - 29};
}

pf::Rect LWTabView::buttonsRect() const {
  const int n = int(visibleItems().size());
  const pf::Size button = buttonSize();
  // Three buttons of 29 with two gaps of 2 make 91; around a centre of 150 the row starts at
  // 104.5, rounded to 105. The max() keeps an empty row at width 0 instead of -2.
  const float width = float(n) * button.width + float(std::max(n - 1, 0)) * buttonGap();
  const pf::Rect B = bounds();
  return {roundHalfUp(B.midX() - width / 2), B.maxY() - button.height, width, button.height};
}

pf::Rect LWTabView::buttonRectForButtonIndex(int index, int) const {
  const pf::Rect row = buttonsRect();
  const pf::Size button = buttonSize();
  // The index counts visible tabs only. In a row starting at 105, index 2 gives 105 + 2 * 31 =
  // 167.
  return {row.origin.x + float(index) * (button.width + buttonGap()), row.origin.y, button.width, button.height};
}

void LWTabView::positionItemButtons() {
  // A hidden item keeps its old rectangle, which does no harm to painting or hitTextItemButton()
  // since both skip hidden items. The rectangle comes from a virtual method, so the bottom
  // variant's layout applies here too.
  const std::vector<LWTabViewItem*> visible = visibleItems();
  for (size_t i = 0; i < visible.size(); ++i)
    visible[i]->setButtonRect(buttonRectForButtonIndex(int(i), int(visible.size())), i == 0);
}

LWTabViewItem* LWTabView::hitTextItemButton(pf::Point point) const {
  for (LWTabViewItem* item : visibleItems())
    if (item->hitTestButton(point)) return item;
  return nullptr;
}

void LWTabView::tabItemChangedVisibility(LWTabViewItem* item, bool visible) {
  positionItemButtons();
  if (!visible && item == selectedItem_) {
    if (item->view()) item->view()->hide();
    // Cleared before a replacement is sought, so that hiding the last visible tab leaves no
    // selection rather than a hidden one.
    selectedItem_ = nullptr;
  }
  // Also reached when a tab is shown while nothing is selected: the first visible tab is then
  // chosen, which need not be the one just shown.
  if (!selectedItem_) {
    const std::vector<LWTabViewItem*> shown = visibleItems();
    if (!shown.empty()) selectItem(shown.front());
  }
  update();
}

void LWTabView::resizeEvent(QResizeEvent* event) {
  LWGraphicsWidget::resizeEvent(event);
  // The buttons keep the places they got when the tabs last changed; the view follows the content area.
  placeSelectedView();
}

// ---- Clicks -------------------------------------------------------------------------------------------------------

void LWTabView::mousePressEvent(QMouseEvent* event) {
  pressed_ = hitTextItemButton(pointFromQt(event->position()));
  pressedInside_ = pressed_ != nullptr;
  // A press beside the buttons is passed on to the parent widget.
  if (!pressed_) event->ignore();
}

void LWTabView::mouseMoveEvent(QMouseEvent* event) {
  if (pressed_) pressedInside_ = pressed_->hitTestButton(pointFromQt(event->position()));
}

void LWTabView::mouseReleaseEvent(QMouseEvent* event) {
  LWTabViewItem* item = pressed_;
  // The press is over before the delegate runs, so nothing it does can find a stale pressed
  // button.
  pressed_ = nullptr;
  if (!item) return;
  pressedInside_ = item->hitTestButton(pointFromQt(event->position()));
  // Released on the button it was pressed on: the tab is chosen (a disabled tab view still switches).
  if (!pressedInside_ || item == selectedItem_) return;
  // The selection changes first, so the delegate already finds the new item selected and its
  // widget shown.
  selectItem(item);
  if (delegate_) delegate_->tabViewDidSelectTabViewItem(this, item);
}

// ---- Drawing ------------------------------------------------------------------------------------------------------

void LWTabView::willDrawTabItemsInContext(pf::GraphicsContext& context) {
  // A one-point frame broken where the buttons stand: its top edge runs through the middle of their row.
  const pf::Rect B = bounds();
  const pf::Rect row = buttonsRect();
  const float m = row.midY();
  context.setStrokeColor(137.0f / 255, 137.0f / 255, 137.0f / 255, 1);
  context.setLineWidth(1);
  context.beginPath();
  // The open path runs from the left of the row down, along the bottom and up to its right,
  // stopping 2 points short of the buttons on either side. The half-point insets centre the
  // 1-point line within the outermost points of the view.
  context.moveTo({row.origin.x - 2, m});
  context.lineTo({B.minX() + 0.5f, m});
  context.lineTo({B.minX() + 0.5f, B.minY() + 0.5f});
  context.lineTo({B.maxX() - 0.5f, B.minY() + 0.5f});
  context.lineTo({B.maxX() - 0.5f, m});
  context.lineTo({row.maxX() + 2, m});
  context.strokePath();
}

void LWTabView::drawInContext(pf::GraphicsContext& context) {
  // The order matters: the background or frame goes beneath the buttons, and the last hook may
  // paint over them.
  context.saveGState();
  willDrawTabItemsInContext(context);
  for (LWTabViewItem* item : visibleItems()) item->drawButtonInContext(context, item == selectedItem_, enabled_);
  didDrawTabItemsInContext(context);
  context.restoreGState();
}

// ---- The bottom variant -------------------------------------------------------------------------------------------

std::unique_ptr<LWTabViewItem> LWBottomControlTabView::makeItem(QWidget* view, const QString& name,
                                                                const QString& identifier, const QImage& icon,
                                                                const QImage& altIcon) {
  return std::make_unique<LWBottomControlTabViewItem>(view, name, identifier, icon, altIcon, this);
}

pf::Rect LWBottomControlTabView::contentRect() const {
  const pf::Rect B = bounds();
  // Leaves 70 points below for the button strip, 8 above and 4 at each side: in a view 300 high
  // the content runs from 70 to 292.
  return {B.origin.x + 4, B.origin.y + 70, B.size.width - 8, B.size.height - 78};
}

pf::Rect LWBottomControlTabView::buttonsBounds() const {
  const float n = float(visibleItems().size());
  // The first button is 88 wide and the others 89, so three buttons take 88 + 89 + 89 = 266, which
  // is 3 * 89 - 1.
  const float width = n * 89 - 1;
  return {roundHalfUp(bounds().midX() - width / 2), 1, width, 68};
}

pf::Rect LWBottomControlTabView::buttonRectForButtonIndex(int index, int) const {
  const float x0 = buttonsBounds().origin.x;
  if (index == 0) return {x0, 1, 88, 68};
  // The second button starts at x0 + 88, exactly where the first ends, and the third at x0 + 177;
  // the extra point of width holds the dividing line at the left edge.
  return {x0 + float(index) * 89 - 1, 1, 89, 68};
}

void LWBottomControlTabView::willDrawTabItemsInContext(pf::GraphicsContext& context) {
  const pf::Rect B = bounds();
  // One point is left free at the bottom for the light line drawn just below the panel's edge.
  const pf::Rect R{B.origin.x, B.origin.y + 1, B.size.width, B.size.height - 1};
  gradientIn(context, R, 254, 237, 11);
  context.setStrokeColor(140.0f / 255, 140.0f / 255, 140.0f / 255, 1);
  context.setLineWidth(1);
  LWStrokeRoundedRect(context, R.origin.x, R.origin.y, R.size.width, R.size.height, 11);
  // The straight edge lines stop 7 to 9 points short of the ends to stay clear of the rounded
  // corners.
  fillGrey(context, {R.origin.x + 8, R.maxY() - 1, R.size.width - 16, 1}, 172);
  fillGrey(context, {R.origin.x + 7, R.maxY() - 2, R.size.width - 14, 1}, 204);
  fillGrey(context, {R.origin.x + 8, R.origin.y, R.size.width - 16, 1}, 150);
  fillGrey(context, {R.origin.x + 9, R.origin.y - 1, R.size.width - 18, 1}, 215);
  fillGrey(context, {R.origin.x, R.origin.y + 8, 1, R.size.height - 16}, 173);
  gradientIn(context, {R.origin.x + 1, R.origin.y + 7, 1, R.size.height - 14}, 202, 192);
  fillGrey(context, {R.maxX() - 1, R.origin.y + 8, 1, R.size.height - 16}, 140);
  gradientIn(context, {R.maxX() - 2, R.origin.y + 7, 1, R.size.height - 14}, 241, 225);
}

void LWBottomControlTabView::didDrawTabItemsInContext(pf::GraphicsContext& context) {
  const pf::Rect B = bounds();
  // These two lines lie directly above the buttons, whose rectangles end at 1 + 68 = 69, and
  // separate the strip from the content area.
  fillGrey(context, {B.origin.x + 2, B.origin.y + 69, B.size.width - 4, 1}, 198);
  fillGrey(context, {B.origin.x + 2, B.origin.y + 70, B.size.width - 4, 1}, 254);
  // With no tab selected the marker is left out. It is painted after the buttons because it
  // reaches down over the selected one.
  if (LWTabViewItem* selected = selectedItem()) {
    const pf::Size size = LWInterfaceImageSize("bottom_control_tab_view_selection_triangle");
    const pf::Rect b = selected->buttonRect();
    // Its top edge at B.y + 71, centred on the selected button.
    LWDrawInterfaceImage(context, "bottom_control_tab_view_selection_triangle",
                         {roundHalfUp(b.midX() - size.width / 2), B.origin.y + 71 - size.height, size.width, size.height},
                         1);
  }
  const pf::Rect row = buttonsBounds();
  fillGrey(context, {row.origin.x - 1, 2, 1, 67}, 196);
  fillGrey(context, {row.maxX(), 2, 1, 67}, 196);
}

void LWBottomControlTabViewItem::drawButtonInContext(pf::GraphicsContext& context, bool selected, bool enabled) {
  const float a = enabled ? 1.0f : 0.5f;
  // The first button has no dividing line, so its highlights start at its very edge; on the others
  // they begin one point further in.
  const float s = firstTab() ? 0 : 1;
  const pf::Rect b = buttonRect();
  const pf::Rect face{b.origin.x, b.origin.y + 1, b.size.width, b.size.height - 1};
  // A selected button in a disabled tab view gets the flat face like the rest, though it still
  // shows its alternative icon.
  if (enabled && selected)
    gradientIn(context, face, 239, 183);
  else
    fillGrey(context, face, 238, a);
  if (!firstTab()) fillGrey(context, {b.origin.x, b.origin.y + 1, 1, b.size.height - 1}, 179, a);
  const float greys[] = {215, 224, 230};
  // Three rows going down from the top edge, each lighter than the one above, drawn over the
  // selected face as well.
  for (int i = 0; i < 3; ++i) fillGrey(context, {b.origin.x + s, b.maxY() - 1 - float(i), b.size.width - s, 1}, greys[i], a);
  const QImage& image = selected ? altIcon() : icon();
  if (!image.isNull()) {
    const float width = float(image.width() / image.devicePixelRatio());
    // The name occupies 7 to 21, so an icon standing at 24 leaves 3 points between them.
    drawIcon(context, image, roundHalfUp(b.midX() - width / 2), 24, a);
  }
  drawName(context, !enabled);
}
