/*
 * Runs the dialogs that edit autotitle flows and single autotitles. The setup sheet holds a
 * working copy of the document's setup. Selecting a row loads that flow into the controls, and
 * each control writes straight back into the selected flow, then refreshes the preview or the
 * setup popup. Row numbers in the list double as flat indexes into the setup, so the list is
 * reloaded after any insertion, removal or replacement of the setup. The loading_ flag separates
 * filling the controls from a person's edits. The edit panel and the deleted-flows question run
 * modally and return their answer to the caller.
 */
#include "views/LWAutotitleSheets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "editing/LWStringAdditions.h"
#include "features/autotitles/LWAutotitleFormatPreviewSample.h"
#include "ui/attributes/LWGraphicsWidget.h"
#include "features/autotitles/LWAutotitleSetupList.h"
#include "foundation/packages/LWObjectMap.h"
#include "layout/render/LWXRefMap.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/text/LWLayoutStringAdditions.h"
#include "model/values/LWNumericNotationType.h"
#include "platform/foundation/Beep.h"
#include "platform/ui/LWQtStrings.h"

namespace {

// A label that names the control after it for assistive technology.
QLabel* labelFor(const QString& text, QWidget* control) {
  auto* label = new QLabel(text);
  label->setBuddy(control);
  // The accessible name drops the colon: "Start at:" is announced as "Start at".
  control->setAccessibleName(QString(text).remove(':'));
  return label;
}

}  // namespace

// --- The format preview's view -------------------------------------------------------------------------------------

LWAutotitleFormatPreviewView::LWAutotitleFormatPreviewView(QWidget* parent)
    : QWidget(parent), preview_(pf::make<LWAutotitleFormatPreview>(pf::Rect{{0, 0}, {0, 0}})) {
  // The handler is stored in the ref-counted preview, which another holder could keep longer than
  // this widget, so it holds a QPointer that turns null when the widget goes.
  QPointer<LWAutotitleFormatPreviewView> self(this);
  preview_->setNeedsDisplayHandler([self] {
    if (self) self->update();
  });
}

void LWAutotitleFormatPreviewView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The preview is created with an empty rectangle and gets its real size here, so its layout
  // follows the widget.
  preview_->setBounds(pf::Rect{{0, 0}, {float(width()), float(height())}});
}

void LWAutotitleFormatPreviewView::paintEvent(QPaintEvent*) {
  const pf::Rect bounds{{0, 0}, {float(width()), float(height())}};
  // The preview draws with y growing downward, as the view does.
  const QImage picture = LWDrawPicture(
      bounds.size, devicePixelRatioF(), [&](pf::GraphicsContext& context) { preview_->drawRect(context, bounds); },
      false);
  QPainter painter(this);
  painter.drawImage(QPointF(0, 0), picture);
}

// --- The setup sheet ------------------------------------------------------------------------------------------------

LWAutotitleSetupSheet::LWAutotitleSetupSheet(LWTavrenDocument& document, QWidget* parent)
    : QDialog(parent), document_(&document) {
  setObjectName("LWAutotitleSetupSheet");
  setWindowTitle(localized("Auto-Title Setup"));
  // Edits go to this copy, so Cancel has nothing to undo in the document. The map filled alongside
  // it ties the copy's flows to the document's.
  setup_ = document.editableCopyOfAutotitleSetup(&flowMap_);

  auto* layout = new QHBoxLayout(this);
  // The flow list editor.
  auto* left = new QVBoxLayout();
  flows_ = new QListWidget();
  flows_->setObjectName("flowList");
  left->addWidget(labelFor(localized("Flows:"), flows_));
  left->addWidget(flows_, 1);
  auto* listButtons = new QHBoxLayout();
  addButton_ = new QPushButton(localized("Add Flow"));
  addButton_->setObjectName("addFlow");
  removeButton_ = new QPushButton(localized("Remove Flow"));
  removeButton_->setObjectName("removeFlow");
  listButtons->addWidget(addButton_);
  listButtons->addWidget(removeButton_);
  left->addLayout(listButtons);
  layout->addLayout(left, 1);

  // The selected flow.
  auto* right = new QVBoxLayout();
  auto* form = new QFormLayout();
  name_ = new QLineEdit();
  name_->setObjectName("flowName");
  form->addRow(labelFor(localized("Name:"), name_), name_);
  notation_ = new QComboBox();
  notation_->setObjectName("numberingNotation");
  // Each entry carries the notation's value as item data. Writing back and selecting both go
  // through that value, so the order of the entries doesn't matter.
  if (pf::Ref<pf::Array> notations = LWNumericNotationType::allNumbericInstances())
    for (const pf::Ref<pf::Object>& item : notations->items())
      if (auto* notation = dynamic_cast<LWNumericNotationType*>(item.get()))
        notation_->addItem(toQString(notation->stringDescription()), notation->value());
  form->addRow(labelFor(localized("Numbering:"), notation_), notation_);
  firstIndex_ = new QSpinBox();
  firstIndex_->setObjectName("firstIndex");
  // A flow whose first number lies outside this range is shown clamped, but keeps its own number
  // until the person changes the field, because loading doesn't write back.
  firstIndex_->setRange(0, 9999);
  form->addRow(labelFor(localized("Start at:"), firstIndex_), firstIndex_);
  askForTitle_ = new QCheckBox(localized("Ask for title"));
  askForTitle_->setObjectName("askForTitle");
  includeInTOC_ = new QCheckBox(localized("Include in table of contents"));
  includeInTOC_->setObjectName("includeInTOC");
  form->addRow(askForTitle_);
  form->addRow(includeInTOC_);
  right->addLayout(form);
  // The format editor: a row of element tokens, and the preview under it.
  tokens_ = new QWidget();
  tokens_->setObjectName("formatTokens");
  tokens_->setAccessibleName(localized("Format"));
  tokenLayout_ = new QHBoxLayout(tokens_);
  tokenLayout_->setContentsMargins(0, 0, 0, 0);
  tokenLayout_->setSpacing(2);
  right->addWidget(new QLabel(localized("Format:")));
  right->addWidget(tokens_);
  preview_ = new LWAutotitleFormatPreviewView();
  preview_->setObjectName("formatPreview");
  preview_->setAccessibleName(localized("Preview"));
  preview_->setMinimumHeight(40);
  right->addWidget(labelFor(localized("Preview:"), preview_));
  right->addWidget(preview_);
  right->addStretch(1);
  // The stored setups.
  auto* stored = new QHBoxLayout();
  setupPopup_ = new QComboBox();
  setupPopup_->setObjectName("storedSetups");
  stored->addWidget(labelFor(localized("Setup:"), setupPopup_));
  stored->addWidget(setupPopup_, 1);
  saveStored_ = new QPushButton(localized("Save Setup..."));
  saveStored_->setObjectName("saveStoredSetup");
  deleteStored_ = new QPushButton(localized("Delete"));
  deleteStored_->setObjectName("deleteStoredSetup");
  // Return in the sheet saves the sheet, never a stored setup.
  saveStored_->setAutoDefault(false);
  deleteStored_->setAutoDefault(false);
  stored->addWidget(saveStored_);
  stored->addWidget(deleteStored_);
  right->addLayout(stored);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Save)->setObjectName("saveSetup");
  right->addWidget(buttons);
  layout->addLayout(right, 2);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  connect(flows_, &QListWidget::currentRowChanged, this, [this] { showSelectedFlow(); });
  // activated fires only for a person's choice, not when code sets the index. The placeholder and
  // the modified entry carry no data, so picking them loads nothing, and the rebuild afterwards
  // puts the popup back on the entry that matches the working copy.
  connect(setupPopup_, &QComboBox::activated, this, [this](int index) {
    const QVariant name = setupPopup_->itemData(index);
    if (name.isValid() && !chooseStoredSetup(name.toString())) pf::beep();
    adjustSetupPopup();
  });
  connect(saveStored_, &QPushButton::clicked, this, [this] { saveSetupAsked(); });
  connect(deleteStored_, &QPushButton::clicked, this, [this] {
    if (!deleteStoredSetup()) pf::beep();
  });
  connect(addButton_, &QPushButton::clicked, this, [this] { addFlow(); });
  connect(removeButton_, &QPushButton::clicked, this, [this] { removeFlow(); });
  // textEdited isn't emitted by setText, so loading a flow doesn't come through here.
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
    LWAutotitleFlow* flow = selectedFlow();
    // A blank name is ignored: clearing the field leaves the flow with its last non-blank name.
    if (!flow || loading_ || text.trimmed().isEmpty()) return;
    flow->setName(fromQString(text));
    if (QListWidgetItem* item = flows_->currentItem()) item->setText(text);
    adjustSetupPopup();
  });
  // currentIndexChanged also fires when showSelectedFlow sets the index, hence the loading_ test.
  // Without it, showing a flow whose notation isn't in the list would overwrite that notation with
  // the first entry.
  connect(notation_, &QComboBox::currentIndexChanged, this, [this](int index) {
    LWAutotitleFlow* flow = selectedFlow();
    if (!flow || loading_ || index < 0) return;
    flow->numberingNotation = LWNumericNotationType::lookupInstance(notation_->itemData(index).toInt());
    updatePreview();
  });
  connect(firstIndex_, &QSpinBox::valueChanged, this, [this](int value) {
    LWAutotitleFlow* flow = loading_ ? nullptr : selectedFlow();
    if (!flow) return;
    flow->firstIndex = value;
    updatePreview();
  });
  // This flag and the next refresh only the setup popup, where a change can turn the name into a
  // modified one; the sample isn't laid out again.
  connect(askForTitle_, &QCheckBox::toggled, this, [this](bool on) {
    LWAutotitleFlow* flow = loading_ ? nullptr : selectedFlow();
    if (!flow) return;
    flow->shouldAskForTitle = on;
    adjustSetupPopup();
  });
  connect(includeInTOC_, &QCheckBox::toggled, this, [this](bool on) {
    LWAutotitleFlow* flow = loading_ ? nullptr : selectedFlow();
    if (!flow) return;
    flow->shouldIncludeInTOC = on;
    adjustSetupPopup();
  });
  // The names come first because adjustSetupPopup lists them from storedNames_, and the rows must
  // exist before one can be selected.
  readStoredNames();
  reloadList();
  selectFlowRow(0);
  adjustSetupPopup();
  resize(640, 420);
}

// Compares the working copy with the stored setup of the same name. For a copy named "Report":
// equal gives "Report", different gives "Report (Modified)", and no stored setup of that name
// gives "Report (From document)". Without a working copy the answer is empty and not modified.
QString LWAutotitleSetupSheet::setupNameAnswer(bool* modified) {
  if (modified) *modified = false;
  if (!setup_) return QString();
  LWAutotitleSetupList* list = LWAutotitleSetupList::sharedList();
  if (!originalRead_) {
    // The flag is set even when nothing is found. A null originalSetup_ then counts as a known
    // answer, and the lookup isn't repeated at each edit.
    originalRead_ = true;
    LWEditableTextModel* model = document_->textModel();
    originalSetup_ = list && model && list->setupExists(setup_->name())
                         ? list->setupWithName(setup_->name(), model->styleEnvironment())
                         : nullptr;
  }
  const QString name = toQString(setup_->name());
  if (originalSetup_ && originalSetup_->isDeeplyEqual(setup_.get(), true)) return name;
  if (modified) *modified = true;
  return (originalSetup_ ? localized("%1 (Modified)") : localized("%1 (From document)")).arg(name);
}

// Rebuilds the popup from the cached names and the current state of the working copy. It runs
// after nearly every edit, since one change can make the copy differ from its stored setup or
// match it again.
void LWAutotitleSetupSheet::adjustSetupPopup() {
  if (!setupPopup_) return;
  // Clearing and refilling moves the current index several times; the blocker keeps those steps
  // from being signalled.
  const QSignalBlocker quiet(setupPopup_);
  setupPopup_->clear();
  const std::vector<pf::String>& names = storedNames_;
  for (const pf::String& name : names) setupPopup_->addItem(toQString(name), toQString(name));
  if (names.empty()) setupPopup_->addItem(localized("<no setups>"));
  if (auto* model = qobject_cast<QStandardItemModel*>(setupPopup_->model()); model && names.empty())
    model->item(0)->setEnabled(false);
  bool modified = false;
  const QString answer = setupNameAnswer(&modified);
  // The modified entry goes last, behind a separator. With stored names A and B and a changed A,
  // the rows are A, B, separator, "A (Modified)", and the current index becomes 4 - 1 = 3.
  if (modified) {
    setupPopup_->insertSeparator(setupPopup_->count());
    setupPopup_->addItem(answer);
    setupPopup_->setCurrentIndex(setupPopup_->count() - 1);
  } else {
    // findData gives -1 when the answer matches no entry, as with the empty answer of a sheet
    // without a setup; the first row is shown then.
    setupPopup_->setCurrentIndex(std::max(0, setupPopup_->findData(answer)));
  }
  // Delete acts on the stored setup of the copy's name, so it is offered only while the copy
  // equals that setup.
  if (deleteStored_) deleteStored_->setEnabled(setup_ && !modified);
  if (saveStored_) saveStored_->setEnabled(bool(setup_));
}

// Unsaved edits in the working copy are dropped without a question. When the stored setup can't be
// had, the copy stays as it was.
bool LWAutotitleSetupSheet::chooseStoredSetup(const QString& name) {
  LWAutotitleSetupList* list = LWAutotitleSetupList::sharedList();
  LWEditableTextModel* model = document_->textModel();
  pf::Ref<LWAutotitleSetup> stored =
      list && model ? list->setupWithName(fromQString(name), model->styleEnvironment()) : nullptr;
  if (!stored) return false;
  // The working copy is replaced, not merged: its flows no longer stand for the document's.
  setup_ = stored;
  flowMap_ = nullptr;
  // Forgetting the cached comparison makes setupNameAnswer look up the stored setup again, under
  // the new copy's name.
  originalSetup_ = nullptr;
  originalRead_ = false;
  reloadList();
  selectFlowRow(0);
  // Selecting a row that is already current sends no signal, so the controls are filled directly;
  // otherwise they could still show the replaced setup's flow.
  showSelectedFlow();
  adjustSetupPopup();
  return true;
}

// Returns false for a blank name, a refused replacement or a failed save. An empty confirmReplace
// counts as a refusal. Storing under the copy's own name asks as well if that name is already
// stored.
bool LWAutotitleSetupSheet::storeSetup(const QString& name, const std::function<bool(const QString&)>& confirmReplace) {
  LWAutotitleSetupList* list = LWAutotitleSetupList::sharedList();
  const QString trimmed = name.trimmed();
  if (!setup_ || !list || trimmed.isEmpty()) return false;
  const pf::String stored = fromQString(trimmed);
  if (list->setupExists(stored) && !(confirmReplace && confirmReplace(trimmed))) return false;
  // The name is set before saving so that the setup is written under the name it carries; the old
  // one is kept to put back if saving fails.
  const pf::String before = setup_->name();
  setup_->setName(stored);
  if (!list->saveSetup(setup_.get(), stored)) {
    setup_->setName(before);
    return false;
  }
  // The stored setup has just changed, so the cached comparison is stale and must be read again
  // before the popup is rebuilt.
  originalSetup_ = nullptr;
  originalRead_ = false;
  readStoredNames();
  adjustSetupPopup();
  return true;
}

// Caching the names spares adjustSetupPopup a read at each edit. A setup stored elsewhere while
// the sheet is open doesn't appear until the next read.
void LWAutotitleSetupSheet::readStoredNames() {
  LWAutotitleSetupList* list = LWAutotitleSetupList::sharedList();
  storedNames_ = list ? list->setupNamesArray() : std::vector<pf::String>{};
}

// The modified flag is also set when no stored setup has the copy's name, so this test covers both
// cases. The working copy itself stays open for editing after the deletion.
bool LWAutotitleSetupSheet::deleteStoredSetup() {
  LWAutotitleSetupList* list = LWAutotitleSetupList::sharedList();
  bool modified = false;
  setupNameAnswer(&modified);
  if (!setup_ || !list || modified || !list->setupExists(setup_->name())) return false;
  list->deleteSetup(setup_->name());
  originalSetup_ = nullptr;
  originalRead_ = false;
  readStoredNames();
  adjustSetupPopup();
  return true;
}

void LWAutotitleSetupSheet::saveSetupAsked() {
  bool ok = false;
  const QString name = QInputDialog::getText(this, localized("Save Setup"), localized("Name:"), QLineEdit::Normal,
                                             setupNameAnswer(), &ok);
  if (!ok) return;
  // storeSetup returns false both for a refusal and for a failure. This flag tells them apart, so
  // that only a failure beeps.
  bool declined = false;
  const bool saved = storeSetup(name, [this, &declined](const QString& existing) {
    QMessageBox box(QMessageBox::Warning,
                    localized("The setup \"%1\" already exists. Do you want to replace it?").arg(existing),
                    localized("A setup with that name already exists. Replacing it will overwrite its current contents."),
                    QMessageBox::NoButton, this);
    QPushButton* replace = box.addButton(localized("Replace"), QMessageBox::AcceptRole);
    box.addButton(localized("Cancel"), QMessageBox::RejectRole);
    box.exec();
    // Anything but Replace counts as declining, including closing the box with Escape.
    declined = box.clickedButton() != replace;
    return !declined;
  });
  if (!saved && !declined) pf::beep();
}

int LWAutotitleSetupSheet::flowRowCount() const { return flows_ ? flows_->count() : 0; }

// A row outside the list is ignored and the selection stays.
void LWAutotitleSetupSheet::selectFlowRow(int row) {
  if (flows_ && row >= 0 && row < flows_->count()) flows_->setCurrentRow(row);
}

int LWAutotitleSetupSheet::selectedFlowRow() const { return flows_ ? flows_->currentRow() : -1; }

// The list row is used directly as the setup's flat index, which holds only while reloadList has
// run since the last structural change. Without a selection the row is -1 and the result is null.
LWAutotitleFlow* LWAutotitleSetupSheet::selectedFlow() const {
  const int row = selectedFlowRow();
  return setup_ && row >= 0 ? setup_->streamAtFlatIndex(row, nullptr, nullptr) : nullptr;
}

LWAutotitleStreamSpec LWAutotitleSetupSheet::selectedSpec() const {
  LWAutotitleFlow* flow = selectedFlow();
  // The level of -1 means no selected flow; addFlow and removeFlow test for it.
  return flow ? setup_->specForAutotitleFlow(flow) : LWAutotitleStreamSpec{-1, -1};
}

void LWAutotitleSetupSheet::reloadList() {
  if (!flows_ || !setup_) return;
  const int row = flows_->currentRow();
  // The previous value is restored rather than cleared, so a fill that runs inside another one
  // doesn't end the outer one's protection.
  const bool was = loading_;
  loading_ = true;
  flows_->clear();
  for (const pf::Ref<LWAutotitleFlow>& flow : setup_->flatArrayOfStreams()) {
    const LWAutotitleStreamSpec spec = setup_->specForAutotitleFlow(flow.get());
    // A level's tag flows are set in under its heading flow.
    auto* item = new QListWidgetItem((spec.index ? QStringLiteral("    ") : QString()) + toQString(flow->name()));
    flows_->addItem(item);
  }
  loading_ = was;
  // Keeps the row number, or takes the last row when the list has become shorter: removing row 11
  // of 12 rows gives clamp(11, 0, 10) = 10. With no earlier selection, -1 becomes 0.
  flows_->setCurrentRow(std::clamp(row, 0, flows_->count() - 1));
}

// The new flow is requested right after the selected one: with row 3 selected, flat index 4. The
// setup answers with the index it used, or a negative one when it takes no flow there.
bool LWAutotitleSetupSheet::addFlow() {
  const LWAutotitleStreamSpec spec = selectedSpec();
  if (spec.level < 0) return false;
  const int row = selectedFlowRow();
  auto flow = LWAutotitleFlow::flowWithName(localized("New Flow").toStdString().c_str(),
                                             document_->textModel()->styleSet());
  const int32_t at = setup_->insertStreamAtFlatIndex(flow, row + 1);
  if (at < 0) {
    QApplication::beep();
    return false;
  }
  reloadList();
  // The reload has just selected the old row again, so the new flow must be selected after it.
  selectFlowRow(at);
  return true;
}

// Index 0 is the level's first flow, which can't be removed. After a removal the same row number
// stays selected, so the selection falls on the flow that followed.
bool LWAutotitleSetupSheet::removeFlow() {
  const LWAutotitleStreamSpec spec = selectedSpec();
  if (spec.level < 0 || spec.index == 0) {
    QApplication::beep();
    return false;
  }
  setup_->removeStreamAtFlatIndex(selectedFlowRow());
  reloadList();
  return true;
}

void LWAutotitleSetupSheet::showSelectedFlow() {
  LWAutotitleFlow* flow = selectedFlow();
  const bool was = loading_;
  // The setters below emit the same signals as a person's edits. Without the flag, those handlers
  // would write back into the flow while it is being loaded.
  loading_ = true;
  for (QWidget* control : std::initializer_list<QWidget*>{name_, notation_, firstIndex_, askForTitle_, includeInTOC_,
                                                          tokens_})
    control->setEnabled(flow != nullptr);
  removeButton_->setEnabled(flow && selectedSpec().index != 0);
  if (flow) {
    name_->setText(toQString(flow->name()));
    // A flow without a notation, or with one the list lacks (findData gives -1), shows the first
    // entry; its stored notation is unchanged.
    const int notation = flow->numberingNotation ? notation_->findData(flow->numberingNotation->value()) : 0;
    notation_->setCurrentIndex(std::max(notation, 0));
    firstIndex_->setValue(flow->firstIndex);
    askForTitle_->setChecked(flow->shouldAskForTitle);
    includeInTOC_->setChecked(flow->shouldIncludeInTOC);
  }
  loading_ = was;
  rebuildTokens();
  updatePreview();
}

std::vector<std::pair<int32_t, QString>> LWAutotitleSetupSheet::elementTypes() {
  using E = LWAutotitleFormatElement;
  std::vector<std::pair<int32_t, QString>> types;
  // An element of each type is made only to ask for its menu title.
  for (int32_t type : {E::kCurrentLevel, E::kPreviousLevel, E::kTitle, E::kPageNumber, E::kTab, E::kLineBreak})
    types.emplace_back(type, toQString(E::elementOfType(E::Type(type))->menuTitle()));
  // Free text is named here by hand, because the tokens show a free text element's own text as its
  // title.
  types.emplace_back(E::kFreeText, localized("Text…"));
  return types;
}

// The vector is a new one but its elements are shared. The editing methods change the vector and
// hand the whole list to setSelectedFormat, rather than altering an element in place.
std::vector<pf::Ref<LWAutotitleFormatElement>> LWAutotitleSetupSheet::formatElements() const {
  LWAutotitleFlow* flow = selectedFlow();
  return flow && flow->regularFormat() ? flow->regularFormat()->formatElements()
                                       : std::vector<pf::Ref<LWAutotitleFormatElement>>{};
}

// Replacing, removing and appending elements all end here. A new format is built from the
// elements, with the old format's paragraph attributes carried over so that editing tokens doesn't
// lose them.
void LWAutotitleSetupSheet::setSelectedFormat(std::vector<pf::Ref<LWAutotitleFormatElement>> elements) {
  LWAutotitleFlow* flow = selectedFlow();
  if (!flow) return;
  const pf::Dictionary* paragraph = flow->regularFormat() ? flow->regularFormat()->paragraphAttributes() : nullptr;
  flow->setFormat(LWAutotitleFlow::kRegular, pf::make<LWAutotitleFormat>(std::move(elements), paragraph));
  flow->fixForLevel(selectedSpec().level);
  // The tokens' menus hold element positions, so they must be remade whenever the list changes.
  rebuildTokens();
  updatePreview();
}

void LWAutotitleSetupSheet::replaceFormatElement(size_t index, pf::Ref<LWAutotitleFormatElement> element) {
  auto elements = formatElements();
  // A null element means that the text prompt was cancelled or left empty; the format then stays
  // as it is.
  if (index >= elements.size() || !element) return;
  elements[index] = std::move(element);
  setSelectedFormat(std::move(elements));
}

void LWAutotitleSetupSheet::removeFormatElement(size_t index) {
  auto elements = formatElements();
  if (index >= elements.size()) return;
  elements.erase(elements.begin() + std::ptrdiff_t(index));
  setSelectedFormat(std::move(elements));
}

void LWAutotitleSetupSheet::appendFormatElement(pf::Ref<LWAutotitleFormatElement> element) {
  if (!element) return;
  auto elements = formatElements();
  elements.push_back(std::move(element));
  setSelectedFormat(std::move(elements));
}

// Throws away the whole row and builds it again from the selected flow's format: one button for
// each element, then the add button. Without a flow or format only the add button remains.
void LWAutotitleSetupSheet::rebuildTokens() {
  if (!tokenLayout_) return;
  while (QLayoutItem* item = tokenLayout_->takeAt(0)) {
    // The trailing stretch is a layout item without a widget; deleting its null widget does
    // nothing.
    delete item->widget();
    delete item;
  }
  // The element a popup entry makes: a free text asks for its text.
  auto makeElement = [this](int32_t type) -> pf::Ref<LWAutotitleFormatElement> {
    if (type != LWAutotitleFormatElement::kFreeText)
      return LWAutotitleFormatElement::elementOfType(LWAutotitleFormatElement::Type(type));
    bool ok = false;
    const QString text = QInputDialog::getText(this, localized("Text"), localized("Text:"), QLineEdit::Normal, "", &ok);
    return ok && !text.isEmpty() ? LWAutotitleFormatElement::freeTextElementWithText(fromQString(text)) : nullptr;
  };
  // The actions below capture the position and a copy of makeElement, since they run long after
  // this call has returned.
  const auto elements = formatElements();
  for (size_t i = 0; i < elements.size(); ++i) {
    // Each token: the element's name, its popup replacing or removing it.
    const QString title = toQString(elements[i]->menuTitle());
    auto* token = new QToolButton();
    token->setObjectName(QStringLiteral("formatToken%1").arg(i));
    // Free text is put in curly quotes to tell it from the named elements: the text Draft appears
    // as “Draft”.
    token->setText(elements[i]->type() == LWAutotitleFormatElement::kFreeText ? "\u201C" + title + "\u201D" : title);
    token->setAccessibleName(title.isEmpty() ? localized("Text") : title);
    token->setPopupMode(QToolButton::InstantPopup);
    // As a child of its token, the menu is deleted along with it at the next rebuild.
    auto* menu = new QMenu(token);
    for (const auto& entry : elementTypes())
      menu->addAction(entry.second, this,
                      [this, i, type = entry.first, makeElement] { replaceFormatElement(i, makeElement(type)); });
    menu->addSeparator();
    menu->addAction(localized("Remove"), this, [this, i] { removeFormatElement(i); });
    token->setMenu(menu);
    tokenLayout_->addWidget(token);
  }
  addToken_ = new QToolButton();
  addToken_->setObjectName("addFormatElement");
  addToken_->setText("+");
  addToken_->setAccessibleName(localized("Add Element"));
  addToken_->setPopupMode(QToolButton::InstantPopup);
  auto* add = new QMenu(addToken_);
  for (const auto& entry : elementTypes())
    add->addAction(entry.second, this,
                   [this, type = entry.first, makeElement] { appendFormatElement(makeElement(type)); });
  addToken_->setMenu(add);
  tokenLayout_->addWidget(addToken_);
  // The stretch takes up the spare width, so the tokens stay together at the start of the row.
  tokenLayout_->addStretch(1);
}

QString LWAutotitleSetupSheet::formatPreviewText() const {
  // As rendered at the last edit.
  return preview_ ? previewText_ : plainPreviewText();
}

// Renders the sample and keeps only its characters. A line separator (U+2028) becomes a space, so
// a sample on two lines reads as one.
QString LWAutotitleSetupSheet::plainPreviewText() const {
  LWAutotitleFlow* flow = selectedFlow();
  if (!flow) return QString();
  LWAutotitleSetup::StreamGrid grid;
  setup_->fillStreamGrid(grid);
  pf::Ref<pf::MutableAttributedString> sample = LWAutotitleFormatPreviewSample::render(
      flow->regularFormat(), selectedSpec(), grid, setup_.get(), document_->textModel()->styleSet(),
      document_->rtlBinding(), true);
  return sample ? toQString(sample->string()).replace(QChar(0x2028), ' ').trimmed() : QString();
}

// Brings the preview, its spoken description and the setup popup up to date with the selected
// flow. Without a flow the preview is disabled and gets a null format, the spec -1, -1 and
// whatever grid the setup fills.
void LWAutotitleSetupSheet::updatePreview() {
  if (preview_) {
    LWAutotitleFlow* flow = selectedFlow();
    LWAutotitleSetup::StreamGrid grid;
    if (setup_) setup_->fillStreamGrid(grid);
    preview_->preview().setIsRTL(document_->rtlBinding());
    preview_->preview().setEnabled(flow != nullptr);
    preview_->preview().setFormatSpec(flow ? flow->regularFormat() : nullptr, selectedSpec(), grid, setup_.get(),
                                      document_->textModel()->styleSet());
    // The words of the sample, for assistive technology (the preview lays out the styled sample).
    previewText_ = plainPreviewText();
    preview_->setAccessibleDescription(previewText_);
  }
  // Edits to the format, notation or first number reach the popup through this call, so their
  // handlers don't adjust it themselves.
  adjustSetupPopup();
}

// --- The edit panel -------------------------------------------------------------------------------------------------

LWAutotitleEditPanel::LWAutotitleEditPanel(const LWAutotitle& autotitle, LWXRefMap* xrefMap, QWidget* parent)
    : QDialog(parent), original_(const_cast<LWAutotitle*>(&autotitle)), xrefMap_(xrefMap) {
  setObjectName("LWAutotitleEditPanel");
  setWindowTitle(localized("Auto-Title"));
  auto* form = new QFormLayout(this);
  // An autotitle without a title opens with an empty field.
  title_ = new QLineEdit(autotitle.attributedTitle() ? toQString(autotitle.attributedTitle()->string()) : QString());
  title_->setObjectName("autotitleTitle");
  form->addRow(labelFor(localized("Title:"), title_), title_);
  identifier_ = new QLineEdit(toQString(autotitle.xRefTargetID()));
  identifier_->setObjectName("xRefTargetID");
  form->addRow(labelFor(localized("Reference ID:"), identifier_), identifier_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // With the old title selected, typing replaces it.
  title_->selectAll();
}

void LWAutotitleEditPanel::accept() {
  // Another target's identifier keeps the panel open.
  const pf::String identifier = fromQString(identifier_->text().trimmed());
  // The check is skipped for an empty identifier, for the autotitle's own unchanged one, which the
  // map may already count as used, and when there is no map.
  if (!identifier.isEmpty() && identifier != original_->xRefTargetID() && xrefMap_ &&
      !xrefMap_->xRefItemIDIsUnique(identifier)) {
    QMessageBox::warning(this, localized("Auto-Title"),
                         localized("The identifier \u201C%1\u201D is already used in this document.")
                             .arg(identifier_->text().trimmed()));
    return;
  }
  QDialog::accept();
}

pf::Ref<LWAutotitle> LWAutotitleEditPanel::editAutotitle(const LWAutotitle& autotitle, const LWAutotitleFlow& flow,
                                                         const pf::Dictionary* surroundingAttributes,
                                                         LWXRefMap* xrefMap, QWidget* parent) {
  // The panel lives on the stack, so its fields are read before this function returns. The
  // autotitle passed in isn't changed; the result is a new one.
  LWAutotitleEditPanel panel(autotitle, xrefMap, parent);
  panel.setWindowModality(Qt::WindowModal);
  if (panel.exec() != QDialog::Accepted) return nullptr;
  // The typed text is stripped first and then compiled with the flow's regular format. The model
  // length is worked out from that compiled title, so the two must come from the same format.
  const pf::String text = stringByStrippingForAutotitleTitle(fromQString(panel.titleField()->text()));
  LWAutotitleFormat* format = flow.regularFormat();
  pf::Ref<pf::AttributedString> title = LWAutotitle::compileAttributedTitle(text, format, surroundingAttributes);
  return pf::make<LWAutotitle>(autotitle.streamSpec(), *title, fromQString(panel.identifierField()->text().trimmed()),
                               autotitle.identification(), LWCalculateAutotitleModelLength(title.get(), format));
}

// --- The deleted-flows question -------------------------------------------------------------------------------------

LWTavrenDocument::DeletedFlowsAnswer LWAskAboutDeletedFlows(QWidget* parent) {
  QMessageBox box(QMessageBox::Warning, localized("Auto-Title Setup"),
                  localized("Some of the deleted flows are used by Auto-titles in this document."),
                  QMessageBox::NoButton, parent);
  box.setObjectName("LWAutotitleDeletedFlowsSheet");
  box.setInformativeText(localized("Delete those Auto-titles, or keep the flows in the setup?"));
  QPushButton* cancel = box.addButton(localized("Cancel"), QMessageBox::RejectRole);
  QPushButton* remove = box.addButton(localized("Delete Auto-Titles"), QMessageBox::DestructiveRole);
  QPushButton* restore = box.addButton(localized("Restore Flows"), QMessageBox::AcceptRole);
  cancel->setObjectName("cancel");
  remove->setObjectName("deleteAutotitles");
  restore->setObjectName("restoreStreams");
  // Return chooses the answer that deletes nothing, while Escape goes to the button with the
  // reject role.
  box.setDefaultButton(restore);
  box.setWindowModality(Qt::WindowModal);
  box.exec();
  if (box.clickedButton() == remove) return LWTavrenDocument::DeletedFlowsAnswer::kDeleteAutotitles;
  if (box.clickedButton() == restore) return LWTavrenDocument::DeletedFlowsAnswer::kRestoreFlows;
  // Closing the box in any other way than by the two buttons above counts as Cancel.
  return LWTavrenDocument::DeletedFlowsAnswer::kCancel;
}
