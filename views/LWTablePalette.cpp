/*
 * Shows the border, cell and table settings of the table client at the front and applies the
 * person's choices to it. A choice goes through act, which runs one change on that client and then
 * calls adjust, so the controls show what the client holds afterwards. Changes of the front client
 * and of the palette's enabled state lead to adjust as well. The edge selector decides which lines
 * a border change applies to: adjust tells it which lines exist, and it returns the chosen ones as
 * an LWBorderSet.
 */
#include "views/LWTablePalette.h"

#include <QColorDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCellBorder.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWStrokeType.h"
#include "platform/ui/LWQtStrings.h"
#include "views/LWColourWell.h"

// ---- The edge selector ------------------------------------------------------------------------------------------

bool LWTableEdgeSelector::Edge::hitTest(QPointF p) const {
  // A hidden edge can't be hit, so clicks never select one.
  if (!visible) return false;
  const QPointF d = end - start;
  const double length2 = d.x() * d.x() + d.y() * d.y();
  // A selector 12 points wide or less has edges of no length; leaving here avoids dividing by
  // zero.
  if (length2 <= 0) return false;
  // t is the place along the edge nearest to p, 0 at start and 1 at end. The ends reach 5%
  // further: on a left edge from (6,6) to (6,42), the point (8,43.5) gives t = 1.04 and lies 2
  // points away, a hit, while (8,44) gives 1.06 and misses.
  const double t = ((p.x() - start.x()) * d.x() + (p.y() - start.y()) * d.y()) / length2;
  if (t < -0.05 || t > 1.05) return false;
  const QPointF nearest = start + t * d;
  const QPointF away = p - nearest;
  return std::sqrt(away.x() * away.x() + away.y() * away.y()) <= 3;
}

LWTableEdgeSelector::LWTableEdgeSelector(QWidget* parent) : QWidget(parent) {
  setObjectName("LWTableEdgeSelector");
  setMinimumSize(48, 48);
  positionEdges();
}

// Edges are kept with y growing upward, unlike widget coordinates, so clickAt and paintEvent each
// flip y against height(). At 48 by 48 the outer edges run from 6 to 42 and the middle lines lie
// at 24.
void LWTableEdgeSelector::positionEdges() {
  // The bounds less 6 points on every side, y up.
  const double x = 6, y = 6, w = std::max(width() - 12, 0), h = std::max(height() - 12, 0);
  const double midY = y + std::round(h * 0.5), midX = x + std::round(w * 0.5);
  auto set = [&](int i, QPointF a, QPointF b) {
    edges_[size_t(i)].start = a;
    edges_[size_t(i)].end = b;
  };
  set(kTop, {x, y + h}, {x + w, y + h});
  set(kBottom, {x, y}, {x + w, y});
  set(kLeft, {x, y}, {x, y + h});
  set(kRight, {x + w, y}, {x + w, y + h});
  set(kHorizontal, {x, midY}, {x + w, midY});
  set(kVertical, {midX, y}, {midX, y + h});
  set(kDiagonalLTR, {x, y}, {x + w, y + h});
  set(kDiagonalRTL, {x, y + h}, {x + w, y});
}

void LWTableEdgeSelector::resizeEvent(QResizeEvent*) { positionEdges(); }

// Clearing visible as well as selected matters: the next setVisbleHorizontal then sees each edge
// it shows as newly shown and gives it its starting selection.
void LWTableEdgeSelector::hideAll() {
  for (Edge& e : edges_) e.visible = e.selected = false;
  update();
}

void LWTableEdgeSelector::setVisible(Edge& edge, bool visible, bool autoselect) {
  // An edge whose visibility stays the same keeps its selection, so a repeated adjust does not
  // undo the person's choice of inner lines. An edge being hidden loses its selection.
  if (edge.visible == visible) return;
  edge.visible = visible;
  edge.selected = visible && autoselect;
}

void LWTableEdgeSelector::setVisbleHorizontal(bool horizontal, bool vertical) {
  for (int i : {kTop, kBottom, kLeft, kRight}) {
    setVisible(edges_[size_t(i)], true, true);
    edges_[size_t(i)].selected = true;
  }
  setVisible(edges_[kHorizontal], horizontal, true);
  setVisible(edges_[kVertical], vertical, true);
  // Diagonals are offered only when there are no inner lines in either direction, and they start
  // unselected, so a border change leaves them out until they are clicked.
  const bool diagonals = !horizontal && !vertical;
  setVisible(edges_[kDiagonalLTR], diagonals, false);
  setVisible(edges_[kDiagonalRTL], diagonals, false);
  update();
}

bool LWTableEdgeSelector::hasSelectedBorders() const {
  for (const Edge& e : edges_)
    if (e.visible && e.selected) return true;
  return false;
}

LWBorderSet LWTableEdgeSelector::selectedBorders() const {
  // Each field becomes 1 or 0, and a hidden edge gives 0.
  auto on = [&](int i) { return uint8_t(edges_[size_t(i)].visible && edges_[size_t(i)].selected); };
  LWBorderSet set;
  set.top = on(kTop);
  set.bottom = on(kBottom);
  set.left = on(kLeft);
  set.right = on(kRight);
  set.horizontal = on(kHorizontal);
  set.vertical = on(kVertical);
  set.diagonalLTR = on(kDiagonalLTR);
  set.diagonalRTL = on(kDiagonalRTL);
  return set;
}

bool LWTableEdgeSelector::clickAt(QPointF point, bool alt) {
  positionEdges();
  // Flips the click into the edges' coordinates: at height 48 a click at y 6 becomes 42, which is
  // the top edge.
  const QPointF p(point.x(), height() - point.y());
  bool changed = false;
  bool anyHit = false;
  // Needed before the second loop, which changes edges as it goes: an Alt click that hits nothing
  // must leave the selection alone, and that is known only once every edge is tested.
  for (const Edge& e : edges_) anyHit = anyHit || e.hitTest(p);
  for (Edge& e : edges_) {
    const bool hit = e.hitTest(p);
    if (!alt) {
      // A plain click toggles every edge under the point, so one near a corner can switch two
      // sides and a diagonal together. With Alt, the edges hit become the whole selection.
      if (hit) e.selected = !e.selected, changed = true;
    } else if (anyHit && e.visible) {
      if (e.selected != hit) e.selected = hit, changed = true;
    }
  }
  if (changed) {
    update();
    emit edgesChanged();
  }
  return changed;
}

void LWTableEdgeSelector::mousePressEvent(QMouseEvent* event) {
  if (isEnabled()) clickAt(event->position(), event->modifiers() & Qt::AltModifier);
}

void LWTableEdgeSelector::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool enabled = isEnabled();
  auto draw = [&](const Edge& e, bool disabled) {
    // When disabled, hidden edges are drawn too, so after hideAll the selector shows all eight
    // lines in grey.
    if (!e.visible && !disabled) return;
    const QColor colour = e.selected && !disabled ? QColor::fromRgbF(0.18, 0.45, 0.77) : QColor::fromRgbF(0.76, 0.76, 0.76);
    const QPointF a(e.start.x(), height() - e.start.y()), b(e.end.x(), height() - e.end.y());
    painter.setPen(QPen(colour, 2));
    painter.drawLine(a, b);
    for (const QPointF& end : {a, b}) painter.fillRect(QRectF(end.x() - 2, end.y() - 2, 4, 4), colour);
  };
  // The chosen lines on top of the others; disabled, only the others, greyed.
  for (const Edge& e : edges_)
    if (!(e.visible && e.selected)) draw(e, !enabled);
  if (enabled)
    for (const Edge& e : edges_)
      if (e.visible && e.selected) draw(e, false);
}

// ---- The palette --------------------------------------------------------------------------------------------------

namespace {

QPointer<LWTablePalette>& sharedPaletteHolder() {
  // QPointer turns null when the palette is destroyed, so sharedPalette then builds a new one and
  // existingPalette returns null rather than a dangling pointer.
  static QPointer<LWTablePalette> palette;
  return palette;
}

// Both lists ascend, which makes itemNearest settle a tie on the smaller value.
const float kThicknesses[] = {0.25f, 0.5f, 0.75f, 1, 1.5f, 2, 3, 4, 6};
const float kPaddings[] = {0, 1, 2, 3, 4, 6, 8, 10, 12};

QComboBox* popup(QWidget* parent, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  return box;
}

// The item whose data is nearest the value.
int itemNearest(const QComboBox& box, double value) {
  // Only a strictly smaller distance replaces the best item, so the first of two equals wins: a
  // padding of 5 lies as near to 4 as to 6 and shows as 4. An empty box gives 0.
  int best = 0;
  for (int i = 1; i < box.count(); ++i)
    if (std::abs(box.itemData(i).toDouble() - value) < std::abs(box.itemData(best).toDouble() - value)) best = i;
  return best;
}

}  // namespace

LWTablePalette::LWTablePalette(QWidget* parent) : QWidget(parent) {
  setObjectName("LWTablePalette");
  auto* column = new QVBoxLayout(this);

  auto* borders = new QGroupBox(localized("Borders"), this);
  auto* bordersLayout = new QHBoxLayout(borders);
  edgeSelector_ = new LWTableEdgeSelector(borders);
  bordersLayout->addWidget(edgeSelector_);
  auto* borderForm = new QFormLayout;
  borderType_ = popup(borders, "borderType");
  const pf::Ref<pf::Array> types = LWStrokeType::allInstances();
  for (const pf::Ref<pf::Object>& item : types->items()) {
    auto* type = static_cast<LWStrokeType*>(item.get());
    borderType_->addItem(toQString(type->stringDescription()), type->value());
  }
  borderThickness_ = popup(borders, "borderThickness");
  for (float t : kThicknesses) borderThickness_->addItem(QString("%1 pt").arg(double(t)), double(t));
  borderColor_ = new QPushButton(borders);
  borderColor_->setObjectName("borderColor");
  borderColor_->setFixedSize(40, 20);
  borderForm->addRow(localized("Type:"), borderType_);
  borderForm->addRow(localized("Thickness:"), borderThickness_);
  borderForm->addRow(localized("Colour:"), borderColor_);
  bordersLayout->addLayout(borderForm);
  column->addWidget(borders);

  auto* cells = new QGroupBox(localized("Cells"), this);
  auto* cellsForm = new QFormLayout(cells);
  padding_ = popup(cells, "padding");
  for (float p : kPaddings) padding_->addItem(QString("%1 pt").arg(double(p)), double(p));
  alignment_ = popup(cells, "alignment");
  // count() is read before the item is added, so the data run from 0 to 3 like the indexes. The
  // index itself is what goes to and comes from the client, so the order of these titles is part
  // of their meaning.
  for (const char* title : {"Top", "Middle", "Bottom", "Justified"}) alignment_->addItem(localized(title), alignment_->count());
  background_ = popup(cells, "background");
  background_->addItem(localized("None"));
  background_->addItem(localized("Colour"));
  backgroundColor_ = new QPushButton(cells);
  backgroundColor_->setObjectName("backgroundColor");
  backgroundColor_->setFixedSize(40, 20);
  auto* backgroundRow = new QHBoxLayout;
  backgroundRow->addWidget(background_);
  backgroundRow->addWidget(backgroundColor_);
  cellsForm->addRow(localized("Padding:"), padding_);
  cellsForm->addRow(localized("Alignment:"), alignment_);
  cellsForm->addRow(localized("Background:"), backgroundRow);
  column->addWidget(cells);

  auto* table = new QGroupBox(localized("Table"), this);
  auto* grid = new QGridLayout(table);
  direction_ = popup(table, "direction");
  direction_->addItem(localized("Left to Right"), 0);
  direction_->addItem(localized("Right to Left"), 1);
  grid->addWidget(direction_, 0, 0, 1, 3);
  struct Command {
    const char* name;
    const char* title;
    void (*run)(LWTableUIClient&);
  };
  // The first string is the key adjust uses to find the button. A command added here needs its own
  // line in adjust too: the constructor's adjust(nullptr) disables every button, and only a lookup
  // by name enables one again.
  const Command commands[] = {
      {"selectRow", "Select Row", [](LWTableUIClient& c) { c.selectRow(); }},
      {"selectColumn", "Select Column", [](LWTableUIClient& c) { c.selectColumn(); }},
      {"selectAll", "Select Table", [](LWTableUIClient& c) { c.selectAllCells(); }},
      {"splitHorizontally", "Split Horizontally", [](LWTableUIClient& c) { c.splitCellsHorizontally(); }},
      {"splitVertically", "Split Vertically", [](LWTableUIClient& c) { c.splitCellsVertically(); }},
      {"merge", "Merge", [](LWTableUIClient& c) { c.mergeCells(true); }},
      {"delete", "Delete", [](LWTableUIClient& c) { c.deleteSelectedCells(); }},
      {"addRow", "Add Row", [](LWTableUIClient& c) { c.addRow(); }},
      {"addColumn", "Add Column", [](LWTableUIClient& c) { c.addColumn(); }},
      {"equalize", "Make Equal", [](LWTableUIClient& c) { c.equalizeCells(); }},
  };
  // Cells 0 to 2 belong to the direction popup, which spans the first row. Merge, the sixth
  // command, has at = 8 and lands in row 2, column 2.
  int at = 3;
  for (const Command& command : commands) {
    QPushButton* button = addButton(command.name, command.title, command.run);
    grid->addWidget(button, at / 3, at % 3);
    ++at;
  }
  column->addWidget(table);
  column->addStretch();

  // Choosing edges changes no cell, so this bypasses act and its bracket and only reloads the
  // controls.
  connect(edgeSelector_, &LWTableEdgeSelector::edgesChanged, this, [this] { adjust(clients_.front()); });
  connect(borderType_, &QComboBox::activated, this, [this](int index) {
    if (!edgeSelector_->hasSelectedBorders()) return;
    const int32_t type = borderType_->itemData(index).toInt();
    const LWBorderSet borders = edgeSelector_->selectedBorders();
    act([&](LWTableUIClient& c) { c.setCellBorderType(type, borders); });
  });
  connect(borderThickness_, &QComboBox::activated, this, [this](int index) {
    if (!edgeSelector_->hasSelectedBorders()) return;
    const float width = float(borderThickness_->itemData(index).toDouble());
    const LWBorderSet borders = edgeSelector_->selectedBorders();
    act([&](LWTableUIClient& c) { c.setCellBorderWidth(width, borders); });
  });
  connect(borderColor_, &QPushButton::clicked, this, [this] {
    const QColor chosen = QColorDialog::getColor(borderColor_->property("colour").value<QColor>(), this);
    // A cancelled dialog returns an invalid colour. The edges and the front client are read after
    // the dialog closes, since either may have changed while it was open.
    if (chosen.isValid()) chooseBorderColor(chosen);
  });
  connect(padding_, &QComboBox::activated, this, [this](int index) {
    const float padding = float(padding_->itemData(index).toDouble());
    act([&](LWTableUIClient& c) { c.setCellPadding(padding); });
  });
  connect(alignment_, &QComboBox::activated, this, [this](int index) {
    act([&](LWTableUIClient& c) { c.setCellVerticalAlignment(index); });
  });
  connect(background_, &QComboBox::activated, this, [this](int index) {
    act([&](LWTableUIClient& c) {
      // Only the drawn flag is switched, so the colour survives a change to None and back, as long
      // as the client keeps the object it is given.
      pf::Ref<LWBackgroundColor> current = c.getCellBackgroundColor();
      if (!current) current = LWBackgroundColor::clearColor();
      c.setBackgroundColor(current->backgroundColorWithIsDrawn(index != 0));
    });
  });
  connect(backgroundColor_, &QPushButton::clicked, this, [this] {
    const QColor chosen = QColorDialog::getColor(backgroundColor_->property("colour").value<QColor>(), this);
    if (chosen.isValid()) chooseBackgroundColor(chosen);
  });
  connect(direction_, &QComboBox::activated, this, [this](int index) {
    act([&](LWTableUIClient& c) { c.setTableDirection(LWParagraphDirection::paragraphDirectionWithIsRTL(index == 1)); });
  });
  adjust(nullptr);
}

LWTablePalette::~LWTablePalette() = default;

QPushButton* LWTablePalette::addButton(const char* name, const char* title,
                                       const std::function<void(LWTableUIClient&)>& command) {
  auto* button = new QPushButton(localized(title), this);
  button->setObjectName(name);
  // The command is captured by value, because the reference parameter is gone by the time the
  // button is clicked.
  connect(button, &QPushButton::clicked, this, [this, command] { act(command); });
  buttons_.push_back(button);
  return button;
}

// Gives null for an unknown name. adjust uses the result without a test, so the names there must
// match those in the command table.
QPushButton* LWTablePalette::button(const char* name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

LWTablePalette* LWTablePalette::sharedPalette() {
  QPointer<LWTablePalette>& palette = sharedPaletteHolder();
  // Created without a parent, so no other widget deletes it.
  if (!palette) palette = new LWTablePalette(nullptr);
  return palette;
}

LWTablePalette* LWTablePalette::existingPalette() { return sharedPaletteHolder(); }

void LWTablePalette::registerFrontClient(LWTableUIClient* client) {
  // The front client is read again after the call, since registering can change it; the three
  // methods below do the same.
  if (clients_.registerClient(client)) adjust(clients_.front());
}

void LWTablePalette::resignFrontClient(LWTableUIClient* client) {
  if (clients_.resignClient(client)) adjust(clients_.front());
}

void LWTablePalette::blockFrontClient() {
  if (clients_.block()) adjust(clients_.front());
}

void LWTablePalette::unblockFrontClient() {
  if (clients_.unblock()) adjust(clients_.front());
}

void LWTablePalette::adjustForClient(LWTableUIClient* client) {
  // Reports from clients behind the front one are ignored, so they can't overwrite the settings on
  // show. A null client matches when there is no front client and resets the controls.
  if (client == clients_.front()) adjust(clients_.front());
}

void LWTablePalette::setPaletteEnabled(bool enabled) {
  if (enabled == paletteEnabled_) return;
  paletteEnabled_ = enabled;
  adjust(clients_.front());
}

void LWTablePalette::act(const std::function<void(LWTableUIClient&)>& change) {
  if (!clients_.front() || adjusting_) return;
  LWTableUIClient* client = clients_.front();
  // run refers to locals of this call, so a bracket has to call it before returning and must not
  // keep it for later.
  auto run = [&] { change(*client); };
  if (bracket_)
    bracket_(run);
  else
    run();
  // Asks for the front client again, because the change itself may have replaced or removed it.
  adjust(clients_.front());
}

void LWTablePalette::chooseBorderColor(const QColor& color) {
  // The well shows the colour even when no edge is selected; the client is then left unchanged.
  LWShowColourInWell(borderColor_, color, borderColor_->isEnabled());
  if (!edgeSelector_->hasSelectedBorders()) return;
  const LWBorderSet borders = edgeSelector_->selectedBorders();
  pf::Ref<LWXMLColor> colour = LWXMLColorOf(color);
  act([&](LWTableUIClient& c) { c.setCellBorderColor(colour, borders); });
}

void LWTablePalette::chooseBackgroundColor(const QColor& color) {
  pf::Ref<LWBackgroundColor> background = LWBackgroundColor::backgroundColorWithColor(LWXMLColorOf(color));
  act([&](LWTableUIClient& c) { c.setBackgroundColor(background); });
}

void LWTablePalette::adjust(LWTableUIClient* client) {
  // The controls are set, not chosen: their signals act on nothing meanwhile.
  struct Adjusting {
    bool& flag;
    explicit Adjusting(bool& f) : flag(f) { flag = true; }
    // Clearing the flag in a destructor covers the early return for a missing client as well. Were
    // it left set, act would refuse every later choice.
    ~Adjusting() { flag = false; }
  } adjusting(adjusting_);
  const bool enabled = paletteEnabled_ && client && client->tableEditingEnabled();
  auto enable = [](QWidget* w, bool on) { w->setEnabled(on); };
  if (!client) {
    for (QWidget* w : std::initializer_list<QWidget*>{edgeSelector_, borderType_, borderThickness_, padding_, alignment_,
                                                      background_, direction_})
      enable(w, false);
    for (QPushButton* b : buttons_) enable(b, false);
    borderType_->setCurrentIndex(borderType_->findData(0));
    edgeSelector_->hideAll();
    borderThickness_->setCurrentIndex(itemNearest(*borderThickness_, 1.0));
    LWShowColourInWell(borderColor_, Qt::black, false);
    background_->setCurrentIndex(0);
    LWShowColourInWell(backgroundColor_, Qt::white, false);
    direction_->setCurrentIndex(0);
    return;
  }
  bool vertical = false, horizontal = false;
  // The two calls take their flags in opposite order, vertical first here and horizontal first
  // below. The selector must be updated before its selection is read, since this step decides
  // which edges are visible and selected.
  client->hasEdgesVertical(&vertical, &horizontal);
  edgeSelector_->setVisbleHorizontal(horizontal, vertical);
  enable(edgeSelector_, enabled);
  if (!edgeSelector_->hasSelectedBorders()) {
    enable(borderType_, false);
    borderType_->setCurrentIndex(borderType_->findData(0));
    enable(borderThickness_, false);
    borderThickness_->setCurrentIndex(itemNearest(*borderThickness_, 1.0));
    LWShowColourInWell(borderColor_, Qt::black, false);
  } else if (LWCellBorder* border = client->getCellBorders(edgeSelector_->selectedBorders())) {
    enable(borderType_, enabled);
    borderType_->setCurrentIndex(std::max(borderType_->findData(border->type()), 0));
    // Type 0 counts as no border: thickness and colour fall back to 1 pt and black and are
    // disabled, while the type popup stays usable so that a border can be turned on.
    const bool drawn = border->type() != 0;
    enable(borderThickness_, drawn && enabled);
    // Shows the nearest listed width without changing the border: a width of 2.5 shows as 2 pt.
    borderThickness_->setCurrentIndex(itemNearest(*borderThickness_, drawn ? border->width() : 1.0));
    LWShowColourInWell(borderColor_, drawn ? LWQColorOf(border->color()) : QColor(Qt::black), drawn && enabled);
  }
  enable(padding_, enabled);
  padding_->setCurrentIndex(itemNearest(*padding_, client->getCellPadding()));
  enable(alignment_, enabled);
  // A value outside the list is brought to its nearest end, so 5 would show as Justified.
  alignment_->setCurrentIndex(std::clamp(client->getCellVerticalAlignment(), 0, alignment_->count() - 1));
  pf::Ref<LWBackgroundColor> background = client->getCellBackgroundColor();
  enable(background_, enabled);
  // A missing background and one that is not drawn look the same here: None, with a white,
  // disabled well.
  const bool drawn = background && background->isDrawn();
  background_->setCurrentIndex(drawn ? 1 : 0);
  LWShowColourInWell(backgroundColor_, drawn ? LWQColorOf(background->color()) : QColor(Qt::white), drawn && enabled);
  enable(button("merge"), client->canMergeCells() && enabled);
  enable(button("splitHorizontally"), client->canSplitCellsHorizontally() && enabled);
  enable(button("splitVertically"), client->canSplitCellsVertically() && enabled);
  enable(direction_, enabled);
  LWParagraphDirection* direction = client->getTableDirection();
  direction_->setCurrentIndex(direction && direction->isRTL() ? 1 : 0);
  // Delete and equalize follow the client alone (the editing state is the client's to judge).
  enable(button("delete"), client->canDeleteCells());
  enable(button("equalize"), client->canEqualizeCells());
  for (const char* name : {"addRow", "addColumn"}) enable(button(name), enabled);
  // Selecting changes no cell, so these buttons need only a client and an enabled palette, even
  // while table editing is disabled.
  for (const char* name : {"selectRow", "selectColumn", "selectAll"}) enable(button(name), paletteEnabled_);
}
