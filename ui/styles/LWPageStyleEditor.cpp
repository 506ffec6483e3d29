/*
 * Runs a modal session over a copy of a page style, shown on four page miniatures spread over
 * three tabs. Attribute edits from the controls, the miniatures and the shared page palette meet
 * in setCurrentPageAttribute, which stores into the copy and then has adjustToCurrentStyle reload
 * the controls, so a refused edit falls back to the stored value. A session must start with
 * beginSession, which takes the palette and the block that endSession gives back. The spread
 * direction is a user default and not part of the style.
 */
#include "ui/styles/LWPageStyleEditor.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "document/LWTavrenDocument.h"
#include "editing/LWEditDictionaryAdditions.h"
#include "layout/text/LWEffectivePageAttributes.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWMeasureUnitFormatter.h"
#include "model/values/LWPageMarginsAndOrientation.h"
#include "model/values/LWPageNumberType.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWTextControls.h"
#include "ui/styles/LWHooterTextEditorDialog.h"
#include "ui/styles/LWLockedStyleAlert.h"
#include "ui/styles/LWPageWidgetView.h"
#include "ui/styles/LWStyleEditors.h"
#include "editing/LWFrontClientSlot.h"
#include "ui/attributes/LWPagePalette.h"

namespace {

constexpr const char* kDirectionDefault = "LWPageStyleEditorDirection";

// An attribute the style does not set reads as off.
bool flag(const LWBool* b) { return b && b->boolValue(); }

template <class W>
W* named(W* widget, const char* label) {
  widget->setAccessibleName(localized(label));
  return widget;
}

}  // namespace

// A paper size with a zero or negative side is replaced by 595 by 842, so the miniatures have a
// page to scale.
LWPageStyleEditor::LWPageStyleEditor(LWPageStyle* style, LWStyleSet* styleSet, pf::Size paperSize, QWidget* parent)
    : QDialog(parent),
      originalStyle_(style),
      editedStyle_(LWPageStyle::styleWithPageStyle(style, false)),
      styleSet_(styleSet),
      pageSize_(paperSize.width > 0 && paperSize.height > 0 ? paperSize : pf::Size{595, 842}) {
  setModal(true);
  isRTL_ = pf::UserDefaults::standardUserDefaults()->boolForKey(kDirectionDefault);
  buildWindow();
}

// The miniatures are child widgets, destroyed by the QWidget base only after this body has run,
// and they have this editor as their owner. Clearing the owner first keeps a late call from
// reaching a half-destroyed editor. Resigning from the palette covers an editor destroyed without
// endSession.
LWPageStyleEditor::~LWPageStyleEditor() {
  if (LWPageAttributesUI* palette = LWCurrentPageAttributesUI()) palette->resignFrontClient(this);
  for (LWPageWidgetView* view : {firstPageWidget.data(), allPageWidget.data(), leftPageWidget.data(), rightPageWidget.data()})
    if (view) view->pageWidget().setOwner(nullptr);
}

void LWPageStyleEditor::buildWindow() {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QFormLayout();
  styleNameField = named(new QLineEdit(this), "Name:");
  top->addRow(localized("Name:"), styleNameField);
  layout->addLayout(top);
  // textEdited fires for typing but not for setText, so the refresh can rewrite the field without
  // starting another rename.
  connect(styleNameField, &QLineEdit::textEdited, this, [this] { renameAction(); });
  connect(styleNameField, &QLineEdit::editingFinished, this, [this] {
    if (styleNameField->text().isEmpty()) adjustToCurrentStyle();
  });

  tabView = new QTabWidget(this);
  tabView->setAccessibleName(localized("Pages"));
  // The page type given here is only a starting value: adjustToCurrentStyle sets it again, because
  // the direction decides whether the left or the right miniature is the odd page.
  auto makePage = [this](QWidget* parent, int32_t pageType) {
    auto* view = new LWPageWidgetView(parent);
    view->pageWidget().setOwner(this);
    view->pageWidget().setPageType(pageType);
    view->setHooterEditor([this](bool isHeader, pf::Ref<pf::AttributedString>& text, float& height, bool& autoHeight) {
      return editHooter(isHeader, text, height, autoHeight);
    });
    view->setMinimumSize(300, 300);
    return view;
  };
  firstPageWidget = makePage(tabView, 0);
  allPageWidget = makePage(tabView, 1);
  firstPageWidget->setAccessibleName(localized("First Page"));
  allPageWidget->setAccessibleName(localized("All Pages"));
  auto* spread = new QWidget(tabView);
  auto* spreadLayout = new QHBoxLayout(spread);
  spreadLayout->setContentsMargins(0, 0, 0, 0);
  spreadLayout->setSpacing(0);
  leftPageWidget = makePage(spread, 2);
  rightPageWidget = makePage(spread, 1);
  leftPageWidget->setAccessibleName(localized("Left Page"));
  rightPageWidget->setAccessibleName(localized("Right Page"));
  spreadLayout->addWidget(leftPageWidget);
  spreadLayout->addWidget(rightPageWidget);
  // The order of the tabs is a contract: 0 is the first page, 1 all pages, 2 the odd/even spread.
  // setSelectedPageType, tabChanged and adjustToCurrentStyle use these indexes as plain numbers.
  tabView->addTab(firstPageWidget, localized("First Page"));
  tabView->addTab(allPageWidget, localized("All Pages"));
  tabView->addTab(spread, localized("Odd/Even"));
  layout->addWidget(tabView, 1);
  // Connected after the tabs are in place: QTabWidget reports a current change when its first tab
  // is added, and that would move selectedPageType_ from its initial 1 to 0.
  connect(tabView, &QTabWidget::currentChanged, this, [this](int index) { tabChanged(index); });

  auto* controls = new QGridLayout();
  differentFirstPage = named(new QCheckBox(localized("Different first page"), this), "Different first page");
  differentOddAndEven =
      named(new QCheckBox(localized("Different odd and even pages"), this), "Different odd and even pages");
  facingPages = named(new QCheckBox(localized("Facing pages"), this), "Facing pages");
  orientationPortrait = named(new QPushButton(localized("Portrait"), this), "Portrait");
  orientationLandscape = named(new QPushButton(localized("Landscape"), this), "Landscape");
  for (QPushButton* b : {orientationPortrait.data(), orientationLandscape.data()}) {
    b->setCheckable(true);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Return could then
    // press one of them.
    b->setAutoDefault(false);
  }
  directionButton = new QPushButton(this);
  directionButton->setAutoDefault(false);
  numberingUnit = named(new LWPageNumberTypePopup(this), "Page numbers:");
  controls->addWidget(differentFirstPage, 0, 0);
  controls->addWidget(differentOddAndEven, 1, 0);
  controls->addWidget(facingPages, 2, 0);
  auto* orientation = new QHBoxLayout();
  orientation->addWidget(new QLabel(localized("Orientation:"), this));
  orientation->addWidget(orientationPortrait);
  orientation->addWidget(orientationLandscape);
  controls->addLayout(orientation, 0, 1);
  auto* numbers = new QHBoxLayout();
  auto* numbersLabel = new QLabel(localized("Page numbers:"), this);
  numbersLabel->setBuddy(numberingUnit);
  numbers->addWidget(numbersLabel);
  numbers->addWidget(numberingUnit);
  controls->addLayout(numbers, 1, 1);
  controls->addWidget(directionButton, 2, 1);
  layout->addLayout(controls);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  cancelButton = named(new QPushButton(localized("Cancel"), this), "Cancel");
  saveButton = named(new QPushButton(localized("Save"), this), "Save");
  cancelButton->setAutoDefault(false);
  saveButton->setAutoDefault(false);
  buttons->addWidget(cancelButton);
  buttons->addWidget(saveButton);
  layout->addLayout(buttons);

  // The check boxes use clicked and not toggled, since clicked comes from the person alone and
  // stays silent when the refresh calls setChecked.
  connect(differentFirstPage, &QCheckBox::clicked, this, [this](bool on) {
    setCurrentPageAttribute(kDifferentFirstPageOverride, pf::Ref<pf::Object>(LWBool::boolWithValue(on)));
  });
  connect(differentOddAndEven, &QCheckBox::clicked, this, [this](bool on) {
    setCurrentPageAttribute(kDifferentOddAndEvenPagesOverride, pf::Ref<pf::Object>(LWBool::boolWithValue(on)));
  });
  connect(facingPages, &QCheckBox::clicked, this, [this](bool on) {
    setMarginsAndOrientation(currentMarginsAndOrientation()->marginsAndOrierntationBySettingFacingPages(on));
  });
  // The two orientation buttons are checkable but belong to no button group. A click on the one
  // already down would pop it up; the refresh after each click sets both from the stored value, so
  // exactly one stays down.
  connect(orientationPortrait, &QPushButton::clicked, this, [this] {
    setMarginsAndOrientation(currentMarginsAndOrientation()->marginsAndOrierntationBySettingLandscapeOrientation(false));
  });
  connect(orientationLandscape, &QPushButton::clicked, this, [this] {
    setMarginsAndOrientation(currentMarginsAndOrientation()->marginsAndOrierntationBySettingLandscapeOrientation(true));
  });
  connect(numberingUnit, &LWValuePopup::chosen, this, [this] {
    if (LWPageNumberType* type = numberingUnit->pageNumberType())
      setCurrentPageAttribute(kPageNumberTypeOverride, pf::Ref<pf::Object>(type));
  });
  connect(directionButton, &QPushButton::clicked, this, [this] { directionAction(); });
  connect(saveButton, &QPushButton::clicked, this, [this] { saveAction(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancelAction(); });
  resize(760, 620);
}

// ---- Session ------------------------------------------------------------------------------------------------------

void LWPageStyleEditor::beginSession(bool creating) {
  inSession_ = true;
  finishedOK_ = false;
  block_ = std::make_unique<LWManagersAndPalettesBlock>(LWWholeObject(this));
  if (LWPageAttributesUI* palette = LWCurrentPageAttributesUI()) {
    // The window behind is modal-blocked for the session: its page editor gets the palette back afterwards.
    palette->registerFrontClient(this);
  }
  saveButton->setText(localized(creating ? "Create" : "Save"));
  saveButton->setAccessibleName(saveButton->text());
  madeChanges_ = creating;
  if (creating) styleNameField->setFocus();
  adjustToCurrentStyle();
  show();
  raise();
  activateWindow();
}

// The window is already showing when exec starts to wait; exec returns once endSession accepts or
// rejects the dialog, and endSession has set finishedOK_ by then.
bool LWPageStyleEditor::runEditingSession(bool creating) {
  beginSession(creating);
  exec();
  return finishedOK_;
}

// Common end of Save and Cancel. The spread direction is stored in both cases, so Cancel drops the
// edits to the style but keeps the direction.
void LWPageStyleEditor::endSession(bool saved) {
  pf::UserDefaults::standardUserDefaults()->setBool(isRTL_, kDirectionDefault);
  finishedOK_ = saved;
  // Lowered before the dialog closes, so a close event that arrives later does not end the session
  // a second time.
  inSession_ = false;
  if (LWPageAttributesUI* palette = LWCurrentPageAttributesUI())
    LWResignAndHandBack(*palette, static_cast<LWPageAttributesUIClient*>(this));
  // Released before accept or reject, so the other palettes and managers are free again by the
  // time exec returns.
  block_.reset();
  if (saved) accept();
  else reject();
}

// A disabled button sends no clicks, so the test guards direct calls. renameAction takes up a name
// still in the field; it does no refresh when the field is empty, which is why one follows here in
// any case.
void LWPageStyleEditor::saveAction() {
  if (!saveButton->isEnabled()) return;
  renameAction();
  adjustToCurrentStyle();
  endSession(true);
}

void LWPageStyleEditor::cancelAction() { endSession(false); }

// Closing the window by its frame counts as Cancel. After a session that has already ended, only
// the base handling runs.
void LWPageStyleEditor::closeEvent(QCloseEvent* event) {
  if (inSession_) endSession(false);
  QDialog::closeEvent(event);
}

void LWPageStyleEditor::keyPressEvent(QKeyEvent* event) {
  // Return leaves the name field and presses no button; Escape cancels.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    setFocus();
    return;
  }
  // Handled here and not left to QDialog, whose own Escape would reject the dialog without
  // endSession and leave the palette and the block taken.
  if (event->key() == Qt::Key_Escape) {
    cancelAction();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Asks about the original, since that is the style the set was opened on; the working copy is a
// separate object. Without a style set nothing counts as locked.
bool LWPageStyleEditor::styleBelongsToLockedSet() const {
  return styleSet_ && styleSet_->isLocked() && styleSet_->containsStyle(originalStyle_.get());
}

void LWPageStyleEditor::showLockedAlert() { LWShowLockedStyleAlert(); }

// ---- Changes ------------------------------------------------------------------------------------------------------

void LWPageStyleEditor::setCurrentPageAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) {
  if (adjusting_) return;
  if (styleBelongsToLockedSet()) {
    showLockedAlert();
  } else if (value) {
    editedStyle_->setAttribute(value.get(), key);
    madeChanges_ = true;
  }
  adjustToCurrentStyle();
}

// Wraps the working copy itself in a fresh dictionary, so the palette reads the same style that
// the controls edit.
pf::Ref<LWEffectivePageAttributes> LWPageStyleEditor::getCurrentPageAttributes() {
  auto attributes = pf::make<pf::MutableDictionary>();
  attributes->setObject(pf::Ref<pf::Object>(editedStyle_.get()), kPageStyleKey);
  return pf::make<LWEffectivePageAttributes>(attributes.get());
}

// A style without a value of its own gets the default one, so callers can derive from the result
// without a null test.
pf::Ref<LWPageMarginsAndOrientation> LWPageStyleEditor::currentMarginsAndOrientation() {
  LWPageMarginsAndOrientation* m = editedStyle_->marginsAndOrientation();
  return m ? pf::Ref<LWPageMarginsAndOrientation>(m) : LWPageMarginsAndOrientation::defaultMarginsAndOrientation();
}

// Margins, orientation and facing pages live in one object under one key. Each control derives a
// changed object from the current one and stores it whole here.
void LWPageStyleEditor::setMarginsAndOrientation(const pf::Ref<LWPageMarginsAndOrientation>& value) {
  setCurrentPageAttribute(kMarginsAndOrientationOverride, value);
}

void LWPageStyleEditor::setMargins(const LWPageMargins& margins) {
  setMarginsAndOrientation(currentMarginsAndOrientation()->marginsAndOrierntationBySettingPageMargins(margins));
}

// With null no miniature is spared and every selection goes.
void LWPageStyleEditor::deselectAllButMe(LWPageWidget* widget) {
  for (LWPageWidgetView* view : {firstPageWidget.data(), allPageWidget.data(), leftPageWidget.data(), rightPageWidget.data()})
    if (view && &view->pageWidget() != widget) view->pageWidget().resetSelection();
}

// The right miniature of the spread can have page type 1 as well, so the type alone does not tell
// "All" from "Odd"; the identity of the widget does.
bool LWPageStyleEditor::pageWidgetIsForAllPages(LWPageWidget* widget) {
  return allPageWidget && &allPageWidget->pageWidget() == widget;
}

// Runs on every keystroke. In a locked set the alert appears and the refresh at the end puts the
// old name back into the field.
void LWPageStyleEditor::renameAction() {
  const pf::String name = fromQString(styleNameField->text());
  if (!name.isEmpty() && name != editedStyle_->styleName()) {
    if (styleBelongsToLockedSet()) {
      showLockedAlert();
    } else {
      editedStyle_->setName(name);
      madeChanges_ = true;
    }
  }
  // An emptied field keeps the style's name; the field shows it again when the person leaves it.
  if (!name.isEmpty()) adjustToCurrentStyle();
}

// Touches neither the copy nor madeChanges_, so it works for a locked style too and does not
// enable Save by itself.
void LWPageStyleEditor::directionAction() {
  isRTL_ = !isRTL_;
  adjustToCurrentStyle();
}

// Page type 1 maps to tab 2 when odd and even pages differ and to tab 1 otherwise. A type whose
// tab is hidden, such as 2 while all pages are alike, is refused and the selection stays as it
// was.
void LWPageStyleEditor::setSelectedPageType(int32_t pageType) {
  const bool oddEven = flag(editedStyle_->differentOddAndEven());
  int index = -1;
  if (pageType == 0) index = 0;
  else if (pageType == 1) index = oddEven ? 2 : 1;
  else if (pageType == 2) index = 2;
  if (index < 0 || !tabView->isTabVisible(index)) return;
  selectedPageType_ = pageType;
  // Without the blocker tabChanged would run and turn tab 2 back into page type 1, losing a
  // request for the even page.
  const QSignalBlocker quiet(tabView);
  tabView->setCurrentIndex(index);
}

// The spread tab always starts on page type 1; page type 2 is reached through setSelectedPageType.
// Selections on the miniatures are dropped, since their tab may now be out of sight.
void LWPageStyleEditor::tabChanged(int index) {
  if (adjusting_) return;
  deselectAllButMe(nullptr);
  selectedPageType_ = index == 0 ? 0 : 1;
  if (LWPageAttributesUI* palette = LWCurrentPageAttributesUI()) palette->adjustForClient(this);
}

// Left to right, the odd page (type 1) is the right miniature and the even page (type 2) the left;
// right to left they swap. When odd and even do not differ, every type but 0 gives the single
// miniature for all pages.
LWPageWidgetView* LWPageStyleEditor::widgetForPageType(int32_t pageType) {
  if (pageType == 0) return firstPageWidget;
  if (!flag(editedStyle_->differentOddAndEven())) return allPageWidget;
  const bool leftIsOdd = isRTL_;
  if (pageType == 1) return leftIsOdd ? leftPageWidget : rightPageWidget;
  return leftIsOdd ? rightPageWidget : leftPageWidget;
}

// ---- Refresh ------------------------------------------------------------------------------------------------------

void LWPageStyleEditor::adjustToCurrentStyle() {
  // Stays raised for the whole refresh, so that tab changes and any attribute sent back by a
  // control or the palette are not taken for edits.
  adjusting_ = true;
  const QString name = toQString(editedStyle_->styleName());
  setWindowTitle(localized("Page style: %1").arg(name));
  // Rewriting equal text would move the caret to the end on every typed letter.
  if (styleNameField->text() != name) styleNameField->setText(name);
  if (LWPageAttributesUI* palette = LWCurrentPageAttributesUI(); palette && inSession_) palette->adjustForClient(this);

  const bool firstDiffers = flag(editedStyle_->differentFirstPage());
  const bool oddEvenDiffer = flag(editedStyle_->differentOddAndEven());
  bool tabsChanged = false;
  // Tabs 1 and 2 are never both visible, while tab 0 depends only on the first page setting. A tab
  // is touched only when its state differs, so selections survive an ordinary refresh.
  for (const auto& [index, visible] : {std::pair{0, firstDiffers}, {1, !oddEvenDiffer}, {2, oddEvenDiffer}}) {
    if (tabView->isTabVisible(index) == visible) continue;
    tabView->setTabVisible(index, visible);
    tabsChanged = true;
  }
  if (tabsChanged) deselectAllButMe(nullptr);

  pf::Ref<LWPageMarginsAndOrientation> mo = currentMarginsAndOrientation();
  const bool landscape = mo->landscapeOrientation();
  const bool facing = mo->facingPages();
  const LWPageMargins margins = mo->pageMargins();
  // One row for each miniature: the page type and attributes it shows, the side its inner margin
  // is on, and whether the gap beside that inner side is narrowed so that the two pages of the
  // spread sit close together.
  struct Setup {
    LWPageWidgetView* view;
    int32_t pageType;
    LWSpreadPartAttributes* part;
    bool innerOnLeft;
    bool reduce;
  };
  // Without facing pages the inner side is on the left in every row. With facing pages read right
  // to left, the first and odd pages lie on the left of the spread, so their inner side moves to
  // the right, and the left miniature takes the odd attributes with type 1.
  const Setup setups[] = {
      {firstPageWidget, 0, editedStyle_->firstAttributes(), !(facing && isRTL_), false},
      {allPageWidget, 1, editedStyle_->oddAttributes(), !(facing && isRTL_), false},
      {leftPageWidget, isRTL_ ? 1 : 2, isRTL_ ? editedStyle_->oddAttributes() : editedStyle_->evenAttributes(), !facing, true},
      {rightPageWidget, isRTL_ ? 2 : 1, isRTL_ ? editedStyle_->evenAttributes() : editedStyle_->oddAttributes(), true, true},
  };
  for (const Setup& s : setups) {
    s.view->pageWidget().setPageSize(pageSize_, landscape, s.innerOnLeft, s.reduce);
    s.view->pageWidget().setPageType(s.pageType);
    // A hidden miniature keeps its old attributes. The edit that makes its tab visible passes
    // through this refresh, which fills it then.
    const bool shown = s.view == firstPageWidget ? firstDiffers
                       : s.view == allPageWidget ? !oddEvenDiffer
                                                 : oddEvenDiffer;
    if (shown) s.view->pageWidget().setSpreadPartAttributes(s.part, margins);
  }
  differentFirstPage->setChecked(firstDiffers);
  differentOddAndEven->setChecked(oddEvenDiffer);
  directionButton->setText(localized(isRTL_ ? "Spread: Right to Left" : "Spread: Left to Right"));
  directionButton->setAccessibleName(directionButton->text());
  numberingUnit->setPageNumberType(editedStyle_->numberType());
  orientationPortrait->setChecked(!landscape);
  orientationLandscape->setChecked(landscape);
  facingPages->setChecked(facing);
  saveButton->setEnabled(madeChanges_ && !styleBelongsToLockedSet());
  adjusting_ = false;
}

// ---- Header and footer text ---------------------------------------------------------------------------------------

bool LWPageStyleEditor::editHooter(bool isHeader, pf::Ref<pf::AttributedString>& text, float& height, bool& autoHeight) {
  // The miniature of the selected page type supplies the page word, size, margins and inner side,
  // so the dialog matches the page being edited.
  LWPageWidgetView* front = widgetForPageType(selectedPageType_);
  const pf::String word = front ? front->pageWidget().pageTypeString() : pf::String();
  LWHooterTextEditorDialog dialog(styleSet_.get(), editedStyle_->styleName(), word, isHeader, this);
  if (front) {
    const LWPageWidget& page = front->pageWidget();
    dialog.setPage(page.shownPageSize(), page.margins(), page.innerSideOnLeft());
  }
  // An empty header takes the set's default styles in the field.
  dialog.setHooterText(text ? *text : pf::AttributedString(), height, autoHeight);
  if (!dialog.run()) return false;
  text = dialog.hooterText();
  height = dialog.hooterHeight();
  autoHeight = dialog.autoHeight();
  return true;
}

// ---- The entry point of a document --------------------------------------------------------------------------------

bool LWEditPageStyle(LWTavrenDocument& document, LWPageStyle* style, QWidget* parent) {
  return LWEditDocumentStyle(document, LWStyleKind::page, style, parent);
}
