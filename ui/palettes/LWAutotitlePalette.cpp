/*
 * Lists the flows of the current autotitle setup, inserts a number from the selected flow and
 * switches the document between setups. Everything is asked of one client, chosen anew at each
 * use: the front field if there is one, else the front document window. Changes of front,
 * numbering, setup list or enabling all lead to adjust, which rebuilds the popup, the rows and the
 * buttons from scratch. The person's actions go to the client and are followed by adjust where the
 * result may show here at once. The widgets are made only when the surface is first asked for, so
 * adjust does nothing before that.
 */
#include "ui/palettes/LWAutotitlePalette.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "features/autotitles/LWAutotitleSetupList.h"
#include "platform/foundation/Beep.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWPalettesDisabling.h"
#include "views/LWTavrenDocumentWindowController.h"

namespace {

// The front document window as the palette's client.
class WindowClient final : public LWAutotitlePaletteClient {
 public:
  // Keeps a reference to the palette's own pointer rather than a copy, so one client follows each
  // change of front window. It must not outlive the palette.
  explicit WindowClient(const QPointer<LWTavrenDocumentWindowController>& front) : front_(front) {}
  LWAutotitleSetup* paletteAutotitleSetup() override { return document() ? document()->autotitleSetup() : nullptr; }
  bool canInsertStructureLevels() override { return document() && document()->canInsertStructureLevels(); }
  bool canInsertTagLevels() override { return document() && document()->canInsertTagLevels(); }
  bool canEditAutotitleFlows() override { return document() && document()->editingEnabled(); }
  bool canApplySetups() override { return document() && document()->editingEnabled(); }
  bool setupIsModified() override { return document() && document()->setupIsModified(); }
  // The actions do nothing without a front window, just as the queries above answer null or false.
  void insertAutomaticNumber(int32_t flatIndex) override {
    if (front_) front_->insertAutomaticNumber(flatIndex);
  }
  void editAutotitleFlows() override {
    if (front_) front_->runAutotitleSetupSheet();
  }
  void applySetupWithName(const pf::String& name) override {
    if (front_) front_->applyAutotitleSetupWithName(name);
  }

 private:
  // Looked up at each call, because a QPointer turns null when its window controller is destroyed.
  LWTavrenDocument* document() const { return front_ ? front_->document() : nullptr; }
  const QPointer<LWTavrenDocumentWindowController>& front_;
};

}  // namespace

LWAutotitlePalette& LWAutotitlePalette::sharedPalette() {
  // Kept for the whole run (its surface lives in a window of the application).
  static auto* shared = new LWAutotitlePalette();
  return *shared;
}

LWAutotitlePalette::LWAutotitlePalette() : windowClient_(std::make_unique<WindowClient>(front_)) {
  LWAutotitlePaletteClients& fields = LWAutotitlePaletteClients::shared();
  // Either signal can change which client answers or what it allows, so both rebuild the whole
  // palette.
  connect(&fields, &LWAutotitlePaletteClients::frontChanged, this, [this] { adjust(); });
  connect(&fields, &LWAutotitlePaletteClients::frontAdjusted, this, [this] { adjust(); });
  LWPalettesEnabling::addPalette([this](bool enabled) { setPaletteEnabled(enabled); });
  setupListObserver_ = pf::NotificationCenter::defaultCenter().addObserver(
      this, pf::String(LWAutotitleSetupListChangedNotification), nullptr,
      [this](const pf::Notification&) { adjust(); });
}

LWAutotitlePalette::~LWAutotitlePalette() {
  // The observer's callback captures this palette, so it has to go before the object does.
  pf::NotificationCenter::defaultCenter().removeObserverToken(setupListObserver_);
  // The surface has no parent when it is made, so the palette deletes it. A null pointer here is
  // harmless.
  delete surface_.data();
}

// Makes the widgets once and returns the same surface while surface_ still holds it.
QWidget* LWAutotitlePalette::palette_surface() {
  if (surface_) return surface_;
  surface_ = new QWidget();
  surface_->setObjectName("Pal_Autotitle");
  auto* layout = new QVBoxLayout(surface_);
  layout->setContentsMargins(6, 6, 6, 6);
  auto* label = new QLabel(localized("Setup:"));
  setupPopup_ = new QComboBox();
  setupPopup_->setObjectName("setupPopup");
  setupPopup_->setAccessibleName(localized("Setup"));
  // The heap's width holds the popup, the list and the buttons whatever the names.
  setupPopup_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setupPopup_->setMinimumContentsLength(8);
  setupPopup_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  label->setBuddy(setupPopup_);
  auto* top = new QHBoxLayout();
  top->addWidget(label);
  top->addWidget(setupPopup_, 1);
  layout->addLayout(top);
  QScrollArea* area = nullptr;
  listView = LWTableView::inScrollArea(nullptr, &area);
  listView->setObjectName("autotitleFlowList");
  listView->setAccessibleName(localized("Flows"));
  // The list holds no flow names of its own; it asks this palette through stringForRow, which
  // reads rows_.
  listView->setDataSource(this);
  area->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
  layout->addWidget(area, 1);
  auto* buttons = new QHBoxLayout();
  insertButton_ = new QPushButton(localized("Insert"));
  insertButton_->setObjectName("insertButton");
  editFlowsButton_ = new QPushButton(localized("Edit Flows…"));
  editFlowsButton_->setObjectName("editFlowsButton");
  buttons->addWidget(insertButton_);
  buttons->addWidget(editFlowsButton_);
  layout->addLayout(buttons);
  for (QPushButton* button : {insertButton_.data(), editFlowsButton_.data()})
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  QObject::connect(insertButton_, &QPushButton::clicked, this, [this] { insertButton(); });
  QObject::connect(editFlowsButton_, &QPushButton::clicked, this, [this] { editFlowsButton(); });
  // activated fires for the person's choice only, so the setCurrentIndex calls in
  // rebuildSetupPopup don't apply a setup.
  QObject::connect(setupPopup_, &QComboBox::activated, this, [this](int index) { setupPopup(index); });
  // Comes last because adjust uses the list, the popup and the edit button without checking that
  // they exist.
  adjust();
  return surface_;
}

// The selection is saved first, while front_ still names the window it belongs to. The remembered
// row is chosen only after adjust, because until then the list still holds the rows of the
// previous window.
void LWAutotitlePalette::setFrontController(LWTavrenDocumentWindowController* controller) {
  if (controller == front_) return;
  rememberSelection();
  // Without this the window left behind would go on triggering adjust whenever its numbering
  // changed.
  QObject::disconnect(numberingConnection_);
  front_ = controller;
  if (front_)
    numberingConnection_ = QObject::connect(front_, &LWTavrenDocumentWindowController::numberingChanged, this,
                                            [this] { adjust(); });
  adjust();
  const int row = rememberedSelection(front_);
  if (listView && row >= 0 && row < listView->numberOfRows()) {
    listView->setSelectedRow(row);
    listView->scrollToShowSelection();
  }
}

// Null when there is neither a front field nor a front window, so each caller has to check the
// result.
LWAutotitlePaletteClient* LWAutotitlePalette::client() const {
  if (LWAutotitlePaletteClient* field = LWAutotitlePaletteClients::shared().frontField()) return field;
  return front_ ? windowClient_.get() : nullptr;
}

void LWAutotitlePalette::rememberSelection() {
  if (!front_ || !listView) return;
  const int row = listView->selectedRow();
  // An update leaves the slot where it is, so coming back to a window does not make its entry any
  // newer.
  for (Remembered& slot : selections_)
    if (slot.controller == front_) {
      slot.row = row;
      return;
    }
  for (Remembered& slot : selections_)
    if (!slot.controller) {
      slot = {front_, row};
      return;
    }
  // The oldest goes.
  std::rotate(selections_.begin(), selections_.begin() + 1, selections_.end());
  // The rotation has moved the first slot to the end, where it is overwritten: with A, B, C filled
  // and D arriving, the slots become B, C, A and then B, C, D.
  selections_.back() = {front_, row};
}

// The controller is tested as well because unused slots hold a null one, which a null argument
// would otherwise match. -1 means that nothing is remembered.
int LWAutotitlePalette::rememberedSelection(LWTavrenDocumentWindowController* controller) const {
  for (const Remembered& slot : selections_)
    if (controller && slot.controller == controller) return slot.row;
  return -1;
}

void LWAutotitlePalette::setPaletteEnabled(bool enabled) {
  if (enabled == paletteEnabled_) return;
  paletteEnabled_ = enabled;
  adjust();
}

// The structure flows come first in rows_ and the tag flows after them. With three structure flows
// and two tag flows, rows 0 to 2 are structure and 3 and 4 are not.
bool LWAutotitlePalette::rowIsStructure(int row) const { return row >= 0 && row < structureRows_; }

void LWAutotitlePalette::adjust() {
  if (!surface_ || adjusting_) return;
  // Keeps a call that comes back here during the rebuild from starting a second one over
  // half-filled rows.
  adjusting_ = true;
  // Read before the reload so that it can be set again afterwards. It is kept by number, not by
  // flow: another setup with enough rows has the same row selected.
  const int row = listView->selectedRow();
  rows_.clear();
  structureRows_ = 0;
  rebuildSetupPopup();
  LWAutotitlePaletteClient* const client = this->client();
  LWAutotitleSetup* setup = client ? client->paletteAutotitleSetup() : nullptr;
  if (setup) {
    // The flat index of each flow names it to the document.
    const auto flat = setup->flatArrayOfStreams();
    auto add = [&](const pf::Ref<LWAutotitleFlow>& flow) {
      const auto at = std::find(flat.begin(), flat.end(), flow);
      rows_.push_back({toQString(flow->name()), int(at - flat.begin())});
    };
    for (const pf::Ref<LWAutotitleFlow>& flow : setup->structureFlows()) add(flow);
    // Has to be taken between the two loops, when rows_ holds the structure flows alone.
    structureRows_ = int(rows_.size());
    for (const pf::Ref<LWAutotitleFlow>& flow : setup->tagFlows()) add(flow);
  }
  // Must follow the filling of rows_, from which the list's texts are read.
  listView->reloadData();
  listView->setListEnabled(setup && paletteEnabled_);
  if (row >= 0 && row < listView->numberOfRows()) listView->setSelectedRow(row);
  // A setup is found only through a client, so testing setup also covers the client pointer used
  // here.
  editFlowsButton_->setEnabled(setup && paletteEnabled_ && client->canEditAutotitleFlows());
  adjusting_ = false;
  // Comes after the selection is restored, because the button depends on which kind of row is
  // selected.
  adjustInsertButton();
}

// Structure rows and tag rows have separate permissions, so the same client may allow inserting
// for one row and not for another. With no row selected the button is off.
void LWAutotitlePalette::adjustInsertButton() {
  if (!insertButton_) return;
  LWAutotitlePaletteClient* const client = this->client();
  const int row = selectedRow();
  const bool allowed = client && row >= 0 &&
                       (rowIsStructure(row) ? client->canInsertStructureLevels() : client->canInsertTagLevels());
  insertButton_->setEnabled(allowed && paletteEnabled_);
}

void LWAutotitlePalette::rebuildSetupPopup() {
  setupPopup_->clear();
  LWAutotitleSetupList* list = LWAutotitleSetupList::sharedList();
  // The name goes in twice, as the text and as the data; lookups and setupPopup use the data only.
  for (const pf::String& name : list->setupNamesArray()) setupPopup_->addItem(toQString(name), toQString(name));
  LWAutotitlePaletteClient* const client = this->client();
  LWAutotitleSetup* setup = client ? client->paletteAutotitleSetup() : nullptr;
  // Without a setup, a client that accepts one, or an enabled palette, the popup is greyed and
  // rests on the first stored name, which says nothing about the document.
  if (!setup || !client->canApplySetups() || !paletteEnabled_) {
    setupPopup_->setCurrentIndex(0);
    setupPopup_->setEnabled(false);
    return;
  }
  setupPopup_->setEnabled(true);
  const QString name = toQString(setup->name());
  const int stored = setupPopup_->findData(name);
  // A matching name is not enough: a document whose copy was changed gets an entry of its own
  // below.
  if (stored >= 0 && !client->setupIsModified()) {
    setupPopup_->setCurrentIndex(stored);
    return;
  }
  // The document's own setup, which no stored setup matches; the item applies nothing.
  setupPopup_->insertSeparator(setupPopup_->count());
  // Added without item data, which is how setupPopup knows to apply nothing. A stored name
  // "Report" changed in the document shows as "Report (Modified)"; a name not in the list shows as
  // "Report (From document)".
  setupPopup_->addItem((stored >= 0 ? localized("%1 (Modified)") : localized("%1 (From document)")).arg(name));
  setupPopup_->setCurrentIndex(setupPopup_->count() - 1);
}

void LWAutotitlePalette::insertButton() {
  const int row = selectedRow();
  LWAutotitlePaletteClient* const client = this->client();
  // The row is checked again at the click rather than relying on the button's state, because it is
  // used as an index into rows_.
  if (!client || row < 0 || row >= int(rows_.size())) {
    pf::beep();
    return;
  }
  // The document is given the flow's place in the setup's flat array, not the row, since the list
  // puts its rows in an order of its own.
  client->insertAutomaticNumber(rows_[size_t(row)].flatIndex);
  adjust();
}

// A row outside the present rows gives an empty text instead of reading past the end.
QString LWAutotitlePalette::stringForRow(int row, LWTableView&) {
  return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].name : QString();
}

void LWAutotitlePalette::editFlowsButton() {
  if (LWAutotitlePaletteClient* const client = this->client()) client->editAutotitleFlows();
}

void LWAutotitlePalette::setupPopup(int index) {
  const QVariant name = setupPopup_ ? setupPopup_->itemData(index) : QVariant();
  LWAutotitlePaletteClient* const client = this->client();
  if (client && name.isValid() && !name.toString().isEmpty()) client->applySetupWithName(fromQString(name.toString()));
  // Runs even when nothing was applied, so the popup goes back to showing the setup the document
  // really has.
  adjust();
}
