/*
 * Builds the preferences window with its six panes on first use and links their controls to the
 * settings they edit. Controls write through to the managers, document classes or user defaults as
 * soon as they are used; the adjust and reload methods then read the stored values back, so a
 * refused or corrected entry is replaced by what was kept. The filling_ flag tells table handlers
 * that a change comes from the code. Notifications can arrive before the window exists, so the
 * methods they call check window_ first.
 */
#include "app/LWPreferencesWindowController.h"

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "app/LWAppResources.h"
#include "app/LWHyphenationManager.h"
#include "app/LWLanguagePopups.h"
#include "app/LWPreferencesToolbar.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenDocumentController.h"
#include "app/LWTextLanguageManager.h"
#include "app/templates/LWTemplateBrowserSheet.h"
#include "app/templates/LWTemplateManager.h"
#include "app/update/LWTavrenUpdateManager.h"
#include "document/LWTavrenDocument.h"
#include "editors/text/LWTextEditor.h"
#include "features/bibliography/LWBibliographyLink.h"
#include "features/references/LWXrefFormatManager.h"
#include "interchange/rtf/LWRTFFontManager.h"
#include "layout/strikes/LWCGStrike.h"
#include "model/trackchanges/LWTrackChangesEnumerations.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWEncoding.h"
#include "model/values/LWMarkerType.h"
#include "model/values/LWMeasureUnit.h"
#include "model/values/LWTab.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWColorWell.h"
#include "ui/attributes/LWSmallValuePopups.h"
#include "ui/attributes/LWTrackChangesPopups.h"
#include "ui/attributes/LWTextControls.h"
#include "ui/attributes/LWTypographerQuotesTypePopup.h"
#include "ui/attributes/LWValuePopup.h"
#include "views/LWHyperlinkOpener.h"
#include "views/LWTavrenUIColorManager.h"
#include "views/LWTextDocumentView.h"
#include "views/LWZoomManager.h"

namespace {

QString tr(const char* key) { return localized(key); }

pf::UserDefaults& defaults() { return *pf::UserDefaults::standardUserDefaults(); }

// The preferences window: closing it commits the field being edited first.
class PreferencesWindow final : public QWidget {
 public:
  explicit PreferencesWindow(LWPreferencesWindowController* controller) : controller_(controller) {
    setObjectName("preferencesWindow");
    setWindowTitle(tr("Preferences"));
    setAccessibleName(tr("Preferences"));
  }

 protected:
  // The commit runs before the base class accepts the close, while the focus widget and the cell
  // editors are still there. Closing hides the window; no delete-on-close attribute is set here,
  // so showWindow brings the same widget back.
  void closeEvent(QCloseEvent* event) override {
    controller_->windowWillClose();
    QWidget::closeEvent(event);
  }

 private:
  // Not owned. The controller's destructor deletes this window, so the controller is there for as
  // long as the window is.
  LWPreferencesWindowController* controller_;
};

// A pane: a column of labelled rows. Every control is named for accessibility by its visible label.
class PaneBuilder {
 public:
  // The pane starts without a parent, and buildWindow later gives it to the window. Fields keep
  // their size hints instead of stretching with the column, which is why callers set fixed or
  // minimum widths where the hint does not suit.
  explicit PaneBuilder(const char* objectName) : pane_(new QWidget) {
    pane_->setObjectName(objectName);
    form_ = new QFormLayout(pane_);
    form_->setContentsMargins(20, 16, 20, 16);
    form_->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  }
  template <class W>
  W* row(const char* label, W* widget) {
    // Adding the row hands the widget to the pane, so a caller passes a new widget and keeps the
    // returned pointer without deleting it. The same key gives the visible label and the
    // accessible name, so the two stay alike when translated.
    widget->setAccessibleName(tr(label));
    form_->addRow(tr(label), widget);
    return widget;
  }
  // A control that carries its own label (a check box, a button).
  template <class W>
  W* wide(W* widget) {
    // The text is read as a property, so the template does not require W to have a text() method.
    // An ampersand marks the shortcut letter in Qt button text and is dropped for the spoken name:
    // "&Add" would be named "Add".
    widget->setAccessibleName(widget->property("text").toString().remove('&'));
    form_->addRow(widget);
    return widget;
  }
  // Sets no accessible name, since the holder is a plain container; the caller names the controls
  // inside it.
  void rowOf(const char* label, QWidget* holder) { form_->addRow(tr(label), holder); }
  void heading(const char* text) {
    auto* label = new QLabel(QStringLiteral("<b>%1</b>").arg(tr(text)));
    form_->addRow(label);
  }
  QWidget* pane() const { return pane_; }

 private:
  QWidget* pane_;
  QFormLayout* form_;
};

// Commits the cell being typed in, as leaving it would, and closes its editor.
void endEditing(QAbstractItemView* view) {
  // A null view is accepted, so this can run before the tables are built. For a cell being edited,
  // indexWidget returns the open editor; with none open nothing happens. commitData and
  // closeEditor are protected slots, hence the calls by name. The commit comes first: it writes
  // the typed text into the item, which runs the table's itemChanged handler, and closing the
  // editor first would lose that text.
  if (!view) return;
  if (QWidget* editor = view->indexWidget(view->currentIndex())) {
    QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget*, editor));
    QMetaObject::invokeMethod(view, "closeEditor", Q_ARG(QWidget*, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
  }
}

// Two buttons side by side, each named by its title.
QWidget* buttonPair(QPointer<QPushButton>& first, const char* firstTitle, QPointer<QPushButton>& second,
                    const char* secondTitle) {
  // The two pointers are references to the caller's members and are filled here. Adding the
  // buttons to the layout makes the holder their parent, so they go away with the pane and the
  // QPointer members then read as null.
  auto* holder = new QWidget;
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  first = new QPushButton(tr(firstTitle));
  second = new QPushButton(tr(secondTitle));
  for (QPushButton* button : {first.data(), second.data()}) {
    button->setAccessibleName(button->text().remove('&'));
    layout->addWidget(button);
  }
  layout->addStretch();
  return holder;
}

// A row of radio buttons in one group; each named by its title.
template <size_t N>
QWidget* radioRow(QPointer<QRadioButton> (&buttons)[N], std::initializer_list<const char*> titles,
                  QObject* context, std::function<void(int)> chosen, bool vertical = false) {
  // The button ids are the positions in titles, starting at 0, and chosen receives that id. titles
  // must not hold more than N entries, because buttons[i] is written without a bounds check.
  // idClicked is emitted for clicks and not for setChecked, so the adjust methods can tick a
  // button without running the handler again. The group belongs to the holder, and the connection
  // ends when context is destroyed.
  auto* holder = new QWidget;
  QBoxLayout* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(holder)) : new QHBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* group = new QButtonGroup(holder);
  int i = 0;
  for (const char* title : titles) {
    auto* button = new QRadioButton(tr(title));
    button->setAccessibleName(tr(title));
    buttons[i] = button;
    group->addButton(button, i);
    layout->addWidget(button);
    i++;
  }
  QObject::connect(group, &QButtonGroup::idClicked, context, [chosen](int id) { chosen(id); });
  return holder;
}

// The icon of a colour choice: the colour (a pattern tiles) in a 20 by 16 rectangle framed in grey.
QIcon menuIconForColor(const QBrush& brush) {
  QPixmap pixmap(20, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.fillRect(QRect(0, 0, 20, 16), brush);
  painter.setPen(LWTavrenUIColorManager::greyColor());
  // The half-pixel offset puts the one-pixel frame on pixel centres: it runs from 0.5 to 19.5
  // across and from 0.5 to 15.5 down, so it fills the outermost pixels of the 20 by 16 icon
  // instead of falling between two.
  painter.drawRect(QRectF(0.5, 0.5, 19, 15));
  return QIcon(pixmap);
}

// The row count is a starting value; reloadTables sets it again to the number of names it has. The
// stretched last section makes the single column as wide as the table, and the hidden horizontal
// header leaves just the row numbers as labels.
QTableWidget* nameTable(const char* objectName, const char* label, int rows) {
  auto* table = new QTableWidget(rows, 1);
  table->setObjectName(objectName);
  table->setAccessibleName(tr(label));
  table->horizontalHeader()->hide();
  table->horizontalHeader()->setStretchLastSection(true);
  table->verticalHeader()->setDefaultSectionSize(20);
  table->setFixedSize(240, 120);
  return table;
}

pf::String fieldText(const QLineEdit* field) { return fromQString(field->text()); }

}  // namespace

// The order is shared with the arrays of panes, icons and titles in buildWindow and with panes_
// and the toolbar's indexes: "typography" is at 3 in each of them. A pane added, moved or removed
// has to change in all of these places. The strings are lookup keys for selectPane and paneView,
// so their spelling has to match what callers pass.
const QStringList& LWPreferencesWindowController::paneIdentifiers() {
  static const QStringList identifiers{"apperance", "openandsave", "docsetup", "typography", "hyphenation", "language"};
  return identifiers;
}

// The variable names are read once here; after that the cache is what the table shows and
// variableNameEdited writes the whole cache back. When no array is stored, nothing is appended.
LWPreferencesWindowController::LWPreferencesWindowController() {
  if (pf::Ref<pf::Array> names = defaults().stringArrayForKey("CustomVariableNames"))
    for (uint32_t i = 0; i < names->count(); i++) documentVariablesListNamesCache_.append(toQString(pf::stringValue((*names)[i])));
  auto& center = pf::NotificationCenter::defaultCenter();
  // These observers are active from construction, long before the window may be asked for. That is
  // why setupDefaultReferencePopup and adjustOpenAndSave return at once when window_ is null. A
  // null sender is passed, so the notification is not tied to one object.
  center.addObserver(this, "LWreferenceFormatNotificationReferenceFormatAddedOrChanged", nullptr,
                     [this](const pf::Notification&) { setupDefaultReferencePopup(); });
  for (const char* name : {LWTemplateManager::DidChangeTemplateFolderNotification,
                           LWTavrenDocumentController::DidChangeDefaultTemplateNotification,
                           LWTavrenDocumentController::DidChangeNewDocumentBehaviorNotification})
    center.addObserver(this, name, nullptr, [this](const pf::Notification&) { adjustOpenAndSave(); });
}

// The observers go first because their functions capture this; one running during the teardown
// would reach a half-destroyed controller. Deleting the window also deletes the toolbar, the panes
// and their controls, which are its children. If the window was never built the pointer is null
// and the delete does nothing.
LWPreferencesWindowController::~LWPreferencesWindowController() {
  pf::NotificationCenter::defaultCenter().removeObserver(this);
  delete window_.data();
}

LWPreferencesToolbar* LWPreferencesWindowController::toolbar() const { return toolbar_; }

// Builds on first use and returns the same window afterwards. If the window has been destroyed
// elsewhere, the pointer reads as null and the next call builds a new one.
QWidget* LWPreferencesWindowController::window() {
  if (!window_) buildWindow();
  return window_;
}

void LWPreferencesWindowController::showWindow() {
  QWidget* w = window();
  w->show();
  w->raise();
  w->activateWindow();
}

void LWPreferencesWindowController::selectPane(const QString& identifier) {
  // Called for its effect: toolbar_ and the panes exist only after the window is built. An unknown
  // identifier gives index -1 and leaves the shown pane as it is.
  window();
  const int index = int(paneIdentifiers().indexOf(identifier));
  if (index >= 0) toolbar_->setSelectedItemIndex(index, false);
}

// Does not build the window, unlike selectPane: before the first window() call the stored pointer
// is null, and null is returned for a known identifier as well as for an unknown one.
QWidget* LWPreferencesWindowController::paneView(const QString& identifier) const {
  const int index = int(paneIdentifiers().indexOf(identifier));
  return index >= 0 ? panes_[index].data() : nullptr;
}

// Also called by the add and delete actions and before open documents are hyphenated again, so
// that a value still being typed is stored before the lists change under it. The field is taken
// from the application's focus widget and used only when it is an LWTextField in this window; a
// field in another window is left alone.
void LWPreferencesWindowController::windowWillClose() {
  // A field being typed in sends its value before the window goes.
  if (auto* field = qobject_cast<LWTextField*>(QApplication::focusWidget()); field && field->window() == window_)
    field->sendAction();
  endEditing(hyphenation_tableView_);
  endEditing(lang_list_);
}

// --- Building ----------------------------------------------------------------------------------------------------

void LWPreferencesWindowController::buildWindow() {
  // window_ is set before the panes are built and filled, because several adjust methods return
  // early while it is null. Calling fillWindow before this assignment would leave those controls
  // empty.
  window_ = new PreferencesWindow(this);
  window_->setFixedWidth(640);
  toolbar_ = new LWPreferencesToolbar(window_);
  toolbar_->setGeometry(0, 0, 640, LWPreferencesToolbar::Height);
  // Without a shared application controller the toolbar keeps its left-to-right default.
  if (auto* app = LWTavrenAppController::sharedController()) toolbar_->setRightToLeft(app->interfaceIsRTL());
  // The panes are built in the order of paneIdentifiers. Images and Titles below follow the same
  // order, since the loop joins the three arrays by index.
  QWidget* const built[] = {buildGeneralPane(),     buildOpenAndSavePane(), buildDocumentSetupPane(),
                            buildTypographyPane(), buildHyphenationPane(), buildLanguagePane()};
  static const char* const Images[] = {"PrefIcon_appearance", "PrefIcon_openAndSave", "PrefIcon_documentSetup",
                                       "PrefIcon_typography", "PrefIcon_hyphenation", "PrefIcon_language"};
  static const char* const Titles[] = {"General", "Open & Save", "Document setup", "Typography", "Hyphenation", "Language"};
  std::vector<LWPreferencesToolbarItem> items;
  for (int i = 0; i < 6; i++) {
    QWidget* pane = built[i];
    // The pane becomes a child of the window, next to the toolbar. The window then owns it, and
    // the toolbar can place it in the window's coordinates.
    pane->setParent(window_);
    pane->setAccessibleName(tr(Titles[i]));
    pane->setMaximumWidth(640);
    panes_[i] = pane;
    // An icon that cannot be loaded gives a null image of width 0, so the button is then as wide
    // as its title plus the margin.
    items.emplace_back(pane, QImage(toQPath(LWAppResources::imagePath(Images[i]))), tr(Titles[i]), paneIdentifiers()[i]);
  }
  // The controls are filled before the toolbar gets its items, because setItems shows the first
  // pane at once and sizes the window from that pane's size. Filling later could change the pane's
  // size, for instance by hiding the autosave note, after the window had been fitted to it.
  fillWindow();
  toolbar_->setItems(std::move(items));
}

QWidget* LWPreferencesWindowController::buildGeneralPane() {
  PaneBuilder b("generalPane");
  appear_units_ = b.row("Measurement units:", new LWMeasureUnitPopup);
  // The popup hands back a general object, so the cast filters out a selection that is not a unit;
  // the default then stays as it was.
  connect(appear_units_, &LWValuePopup::chosen, this, [this] {
    if (auto* unit = dynamic_cast<LWMeasureUnit*>(appear_units_->measureUnit())) unit->makeDefault();
  });
  appear_pageUpAndDown_ = b.row("Page Up and Page Down:", new QComboBox);
  appear_pageUpAndDown_->addItems({tr("Move by a spread"), tr("Scroll one screen")});
  // activated is emitted for a choice by the user and not for setCurrentIndex, so filling the box
  // in fillWindow does not write the setting back. Index 1, scrolling by one screen, is stored as
  // true and index 0 as false; fillWindow maps them back the same way.
  connect(appear_pageUpAndDown_, qOverload<int>(&QComboBox::activated), this,
          [](int index) { LWTextDocumentView::setReveresePageUpAndDownMethod(index == 1); });
  appear_checkForUpdates_ = b.row("Check for updates:", new LWValuePopup);
  // The numbers are what the update manager stores as its rule. fillWindow finds the item by its
  // number and not by its position, so the titles can be reordered as long as each keeps its
  // value.
  for (auto [title, value] : {std::pair{"Never", 0}, {"Every Day", 1}, {"Every Week", 2}, {"Every Month", 3}})
    appear_checkForUpdates_->addValueItem(tr(title), pf::Number::withInt(value));
  connect(appear_checkForUpdates_, &LWValuePopup::chosen, this, [this] {
    if (auto* number = dynamic_cast<pf::Number*>(appear_checkForUpdates_->selectedObject()))
      LWTavrenUpdateManager::sharedManager()->setAutomaticCheckForUpdatesRule(number->intValue());
  });
  {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    appear_limitQuickViewCheckbox_ = new QCheckBox(tr("Limit the preview to"));
    appear_limitQuickViewCheckbox_->setAccessibleName(tr("Limit the preview to"));
    appear_limitQuickViewField_ = new LWTextField;
    appear_limitQuickViewField_->setAccessibleName(tr("Preview page limit"));
    appear_limitQuickViewField_->setFixedWidth(60);
    layout->addWidget(appear_limitQuickViewCheckbox_);
    layout->addWidget(appear_limitQuickViewField_);
    layout->addWidget(new QLabel(tr("pages")));
    b.rowOf("Document preview:", holder);
    // -1 stands for no limit. Ticking the box starts from 10 pages, the same number
    // adjustQuickViewPreviewLimit shows in the disabled field, so the figure does not jump when
    // the box is ticked. The adjust call then enables or disables the field.
    connect(appear_limitQuickViewCheckbox_, &QCheckBox::clicked, this, [this](bool on) {
      LWTavrenAppController::setQuickViewPreviewLimit(on ? 10 : -1);
      adjustQuickViewPreviewLimit();
    });
    connect(appear_limitQuickViewField_, &LWTextField::action, this, [this] { quickViewLimitChanged(); });
  }
  // One row of the colour table below. popup and well point to the controller's own members, so
  // that the loop can create the controls and store them without repeating the code for each
  // colour.
  struct ColorRow {
    const char* label;
    const char* type;
    QPointer<LWValuePopup>* popup;
    QPointer<LWColorWell>* well;
  };
  const ColorRow colorRows[] = {
      {"Document background:", LWTavrenUIColorManager::DocumentBackgroundColorType, &appear_documentBackgroundPopup_,
       &appear_documentBackgroundColorWell_},
      {"Full screen background:", LWTavrenUIColorManager::FullscreenBackgroundColorType,
       &appear_fullscreenBackgroundPopup_, &appear_fullscreenBackgroundColorWell_},
      {"Hyperlink colour:", LWTavrenUIColorManager::HyperlinkColorType, &appear_hyperlinkColorPopup_,
       &appear_hyperlinkColorWell_}};
  for (const ColorRow& row : colorRows) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* popup = new LWValuePopup;
    popup->setAccessibleName(tr(row.label));
    auto* well = new LWColorWell;
    well->setAccessibleName(tr("Custom colour"));
    well->setFixedSize(44, 22);
    layout->addWidget(popup);
    layout->addWidget(well);
    b.rowOf(row.label, holder);
    *row.popup = popup;
    *row.well = well;
    // The type is copied into a QString that the handlers capture by value. row refers to an entry
    // of a local array that is gone when this method returns, so capturing it by reference would
    // leave the handlers with a dangling reference. The popup and the well sit in the same holder
    // and are destroyed together with it, and their connections end with them.
    const QString type = row.type;
    connect(popup, &LWValuePopup::chosen, this, [this, popup, well, type] { colorPopupChosen(popup, well, type); });
    connect(well, &LWColorWell::colorChosen, this, [this, popup, well, type] { colorWellChosen(popup, well, type); });
  }
  {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // Row 0 is clearing when saving, row 1 keeping the last steps. The adjust call afterwards
    // enables the steps field for row 1 and disables it for row 0.
    layout->addWidget(radioRow(general_undoCacheRadioButton_, {"Clear when saving", "Keep the last"}, this, [this](int row) {
      LWTavrenDocument::setClearsWhenSaving(row == 0);
      adjustUndoCacheSettings();
    }));
    general_undoCacheStepsLimit_ = new LWTextField;
    general_undoCacheStepsLimit_->setAccessibleName(tr("Undo steps kept"));
    general_undoCacheStepsLimit_->setFixedWidth(60);
    layout->addWidget(general_undoCacheStepsLimit_);
    b.rowOf("Undo history:", holder);
    connect(general_undoCacheStepsLimit_, &LWTextField::action, this, [this] { undoStepsChanged(); });
  }
  general_bib_application_ = b.row("Reference manager:", new LWValuePopup);
  // The boxed strings are the signatures handed to LWBibliographyLink; the titles are for display.
  // adjustBibliographyApplicationPopup finds the current entry by comparing these boxed values, so
  // they must match the stored signature exactly. The titles are proper names and are not
  // translated.
  general_bib_application_->addValueItem("Bookends", pf::box("BERB"));
  general_bib_application_->addValueItem("Sente", pf::box("SntE"));
  connect(general_bib_application_, &LWValuePopup::chosen, this, [this] {
    const pf::String signature = pf::stringValue(general_bib_application_->selectedObject());
    if (!signature.isNull()) LWBibliographyLink::setBibliographyApplicationSignature(signature);
  });
  b.heading("Statistics count:");
  struct Check {
    QPointer<QCheckBox>* box;
    const char* title;
    const char* key;
  };
  for (const Check& c : {Check{&statistics_includeBlanks_, "Blanks", StatisticsIncludeBlanksKey},
                         Check{&statistics_includeBreaks_, "Breaks", StatisticsIncludeBreaksKey},
                         Check{&statistics_includePunctuation_, "Punctuation", StatisticsIncludePunctuationKey}}) {
    *c.box = b.wide(new QCheckBox(tr(c.title)));
    // The key is copied out because c refers to an entry of a temporary list that ends with the
    // loop, while the handler runs later. The copied pointer itself must point to a string that
    // lives as long as the program, as the key constants are expected to.
    const char* key = c.key;
    connect(c.box->data(), &QCheckBox::clicked, this, [key](bool on) { defaults().setBool(on, key); });
  }
  return b.pane();
}

QWidget* LWPreferencesWindowController::buildOpenAndSavePane() {
  PaneBuilder b("openAndSavePane");
  // The row is stored directly as the matching method, 0 for the known style and 1 for a copy, and
  // adjustOpenAndSave uses the method as the index of the button to tick.
  b.rowOf("Changed styles:", radioRow(opensave_changedStylesHandling_,
                                      {"Use the known style", "Add the incoming style as a copy"}, this,
                                      [](int row) { LWTavrenDocument::setChengedStylesMatchingMethod(row == 1 ? 1 : 0); },
                                      true));
  opensave_plainTextEncoding_ = b.row("Plain text encoding:", new LWEncodingPopup);
  connect(opensave_plainTextEncoding_, &LWValuePopup::chosen, this, [this] {
    if (auto* encoding = dynamic_cast<LWEncoding*>(opensave_plainTextEncoding_->encoding()))
      encoding->makeDefaultForPlainTextOpen();
  });
  opensave_rtfFontMatchingHandling_ = b.row("RTF font matching:", new QComboBox);
  opensave_rtfFontMatchingHandling_->addItems(
      {tr("Never show the panel"), tr("Show the panel when a font is missing"), tr("Always show the panel")});
  connect(opensave_rtfFontMatchingHandling_, qOverload<int>(&QComboBox::activated), this, [](int index) {
    // The menu runs from the quietest choice to the loudest, but the stored values do not: item 1,
    // show when a font is missing, is stored as 2, and item 2, always show, as 1. The table only
    // swaps 1 and 2, so it is its own inverse, and ItemOfHandling in adjustOpenAndSave holds the
    // same numbers. Changing the order of the items means changing both tables.
    static const int Handling[] = {0, 2, 1};
    if (index >= 0 && index < 3) LWRTFFontManager::sharedManager()->setImportHandling(Handling[index]);
  });
  {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // The rows are the mode numbers themselves: 0 for none, 1 for in place and 2 for a fixed
    // interval. adjustAutosaveWidgets indexes the same buttons by the stored mode.
    layout->addWidget(radioRow(opensave_autosaveModeRadio_, {"No autosave", "Autosave in place", "Save every"}, this,
                               [this](int row) { autosaveModeChosen(row); }, true));
    auto* line = new QHBoxLayout;
    opensave_autosaveField_ = new LWTextField;
    opensave_autosaveField_->setAccessibleName(tr("Minutes between autosaves"));
    opensave_autosaveField_->setFixedWidth(60);
    line->addWidget(opensave_autosaveField_);
    line->addWidget(new QLabel(tr("minutes")));
    line->addStretch();
    layout->addLayout(line);
    // Shown or hidden by adjustAutosaveWidgets, which compares the stored autosave settings with
    // those in use.
    opensave_autosaveRelaunchNote_ = new QLabel(tr("The change takes effect when Tavren starts again."));
    opensave_autosaveRelaunchNote_->setObjectName("autosaveRelaunchNote");
    layout->addWidget(opensave_autosaveRelaunchNote_);
    b.rowOf("Autosave:", holder);
    connect(opensave_autosaveField_, &LWTextField::action, this, [this] { autosaveIntervalChanged(); });
  }
  {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    opensave_autobackupCheckbox_ = new QCheckBox(tr("Back up every"));
    opensave_autobackupCheckbox_->setAccessibleName(tr("Back up every"));
    opensave_autobackupField_ = new LWTextField;
    opensave_autobackupField_->setAccessibleName(tr("Minutes between backups"));
    opensave_autobackupField_->setFixedWidth(60);
    opensave_openBackupFolder_ = new QPushButton(tr("Show Backups"));
    opensave_openBackupFolder_->setAccessibleName(tr("Show Backups"));
    layout->addWidget(opensave_autobackupCheckbox_);
    layout->addWidget(opensave_autobackupField_);
    layout->addWidget(new QLabel(tr("minutes")));
    layout->addWidget(opensave_openBackupFolder_);
    b.rowOf("Backups:", holder);
    connect(opensave_autobackupCheckbox_, &QCheckBox::clicked, this, [this](bool on) {
      defaults().setBool(on, "lwAutoBackupEnabled");
      adjustOpenAndSave();
    });
    connect(opensave_autobackupField_, &LWTextField::action, this, [this] { autobackupIntervalChanged(); });
    connect(opensave_openBackupFolder_, &QPushButton::clicked, this, [] {
      std::error_code ec;
      const std::filesystem::path folder = LWTavrenDocument::backupFolder();
      // The folder is made first, so that there is something to open before the first backup has
      // been written. The error code form does not throw on failure, and its result is not read: a
      // folder that could not be made is noticed when opening it fails, which beeps.
      std::filesystem::create_directories(folder, ec);
      if (!LWOpenShippedFile(toQPath(folder))) QApplication::beep();
    });
  }
  {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // Row 1 is stored as behaviour 1 and row 0 as 0. The adjust call then fills in or greys out
    // the template's name and switches its Choose button.
    layout->addWidget(radioRow(opensave_newDocumentRadio_, {"Ask for a template", "Use the template"}, this,
                               [this](int row) {
                                 LWTavrenDocumentController::setNewDocumentBehavior(row != 0 ? 1 : 0);
                                 adjustOpenAndSave();
                               }));
    auto* line = new QHBoxLayout;
    opensave_defaultTemplateField_ = new QLineEdit;
    // Both template fields are read-only: a template is chosen in the browser sheet, and the field
    // shows a localized name while the setting stores an identifier.
    opensave_defaultTemplateField_->setReadOnly(true);
    opensave_defaultTemplateField_->setAccessibleName(tr("Default template"));
    opensave_defaultTemplateBrowse_ = new QPushButton(tr("Choose…"));
    opensave_defaultTemplateBrowse_->setAccessibleName(tr("Choose the default template"));
    line->addWidget(opensave_defaultTemplateField_);
    line->addWidget(opensave_defaultTemplateBrowse_);
    layout->addLayout(line);
    b.rowOf("New documents:", holder);
    connect(opensave_defaultTemplateBrowse_, &QPushButton::clicked, this, [this] { browseTemplate(false); });
  }
  {
    auto* holder = new QWidget;
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    opensave_defaultImportTemplateField_ = new QLineEdit;
    opensave_defaultImportTemplateField_->setReadOnly(true);
    opensave_defaultImportTemplateField_->setAccessibleName(tr("Import template"));
    opensave_defaultImportTemplateBrowse_ = new QPushButton(tr("Choose…"));
    opensave_defaultImportTemplateBrowse_->setAccessibleName(tr("Choose the import template"));
    line->addWidget(opensave_defaultImportTemplateField_);
    line->addWidget(opensave_defaultImportTemplateBrowse_);
    b.rowOf("Import template:", holder);
    connect(opensave_defaultImportTemplateBrowse_, &QPushButton::clicked, this, [this] { browseTemplate(true); });
  }
  opensave_saveDocumentsAsPackages_ = b.wide(new QCheckBox(tr("Save documents as package folders")));
  connect(opensave_saveDocumentsAsPackages_, &QCheckBox::clicked, this,
          [](bool on) { LWTavrenDocument::setSaveDocumentsAsPackages(on); });
  return b.pane();
}

QWidget* LWPreferencesWindowController::buildDocumentSetupPane() {
  PaneBuilder b("documentSetupPane");
  docSetup_authorNameField_ = b.row("Author name:", new LWTextField);
  docSetup_authorNameField_->setMinimumWidth(240);
  connect(docSetup_authorNameField_, &LWTextField::action, this, [this] { authorNameChanged(); });
  docSetup_authorColorPopup_ = b.row("Author colour:", new LWAuthorColorPopup);
  connect(docSetup_authorColorPopup_, &LWValuePopup::chosen, this, [this] {
    if (LWAuthorColor* color = docSetup_authorColorPopup_->authorColor())
      LWTavrenDocument::setDefaultAuthorColor(color);
  });
  docSetup_defaultZoomPopup_ = b.row("Default zoom:", new LWZoomPopup);
  // The popup offers both zoom percentages and spread modes. isZoomAction tells which kind was
  // just chosen, so one choice changes one of the two stored defaults and leaves the other alone.
  connect(docSetup_defaultZoomPopup_, &LWZoomPopup::activated, this, [this] {
    if (docSetup_defaultZoomPopup_->isZoomAction())
      LWTavrenDocument::setDefaultNominalZoomPercent(docSetup_defaultZoomPopup_->getZoomPercent());
    else
      LWTavrenDocument::setDefaultSpreadMode(docSetup_defaultZoomPopup_->getSpreadMode());
  });
  docSetup_documentVariablesList_ = b.row("Document variables:", nameTable("documentVariablesList", "Document variables:", 20));
  // cellChanged is emitted for items set by the code as well as for typing. The three name tables
  // on this pane therefore have handlers that return while filling_ is set; without that,
  // reloadTables would trigger the handler that calls it.
  connect(docSetup_documentVariablesList_, &QTableWidget::cellChanged, this,
          [this](int row, int column) { variableNameEdited(row, column); });
  docSetup_markerNamesList_ = b.row("Marker names:", nameTable("markerNamesList", "Marker names:", 8));
  connect(docSetup_markerNamesList_, &QTableWidget::cellChanged, this,
          [this](int row, int column) { markerNameEdited(row, column); });
  styles_characterStyleVariationList_ =
      b.row("Style variations:", nameTable("characterStyleVariationList", "Style variations:", 8));
  connect(styles_characterStyleVariationList_, &QTableWidget::cellChanged, this,
          [this](int row, int column) { variationNameEdited(row, column); });
  styles_defaultReferenceFormat_ = b.row("Default reference format:", new LWValuePopup);
  connect(styles_defaultReferenceFormat_, &LWValuePopup::chosen, this, [this] {
    // The popup may hold a first entry in parentheses for a format that is no longer listed. Its
    // boxed value is the plain name, so choosing it stores the name without the parentheses.
    const pf::String name = pf::stringValue(styles_defaultReferenceFormat_->selectedObject());
    if (!name.isNull()) LWXrefFormatManager::sharedManager()->setDefaultReferenceFormatName(name);
  });
  return b.pane();
}

QWidget* LWPreferencesWindowController::buildTypographyPane() {
  PaneBuilder b("typographyPane");
  typography_typographrsQuotes_Enable_ = b.wide(new QCheckBox(tr("Use typographer quotes")));
  connect(typography_typographrsQuotes_Enable_, &QCheckBox::clicked, this, [this](bool on) {
    LWTextEditor::setTypographerQuotesEnabled(on);
    adjustTypography();
  });
  typography_typographrsQuotes_Popup_ = b.row("Quotes:", new LWTypographerQuotesTypePopup);
  connect(typography_typographrsQuotes_Popup_, &LWValuePopup::chosen, this, [this] { quotePresetChosen(); });
  static const char* const Labels[] = {"Primary opening:", "Primary closing:", "Alternative opening:",
                                       "Alternative closing:"};
  // The index is the link between three places: here it picks the label, in quoteFieldChanged it
  // picks the mark to replace, and in adjustTypography the mark to show. 0 and 1 are the double
  // opening and closing quotes, 2 and 3 the single ones.
  for (int i = 0; i < 4; i++) {
    typography_quotes_[i] = b.row(Labels[i], new LWTextFieldWithInsert);
    typography_quotes_[i]->setFixedWidth(60);
    connect(typography_quotes_[i], &LWTextField::action, this, [this, i] { quoteFieldChanged(i); });
  }
  typography_defaultDecimalTabCharacter_ = b.row("Decimal tab character:", new LWTextFieldWithInsert);
  typography_defaultDecimalTabCharacter_->setFixedWidth(60);
  connect(typography_defaultDecimalTabCharacter_, &LWTextField::action, this, [this] { decimalTabChanged(); });
  typography_showSubstituteFonts_ = b.wide(new QCheckBox(tr("Highlight text set in a substituted font")));
  connect(typography_showSubstituteFonts_, &QCheckBox::clicked, this, [](bool on) { LWCGStrike::setRiveRozoOn(on); });
  return b.pane();
}

QWidget* LWPreferencesWindowController::buildHyphenationPane() {
  PaneBuilder b("hyphenationPane");
  hyphenation_tableView_ = b.row("Hyphenation exceptions:", new QTableWidget(0, 1));
  hyphenation_tableView_->setObjectName("hyphenationExceptions");
  hyphenation_tableView_->horizontalHeader()->hide();
  hyphenation_tableView_->horizontalHeader()->setStretchLastSection(true);
  hyphenation_tableView_->verticalHeader()->hide();
  hyphenation_tableView_->setSelectionMode(QAbstractItemView::SingleSelection);
  // AnyKeyPressed lets typing on a selected row start the edit. The language table leaves this
  // trigger out.
  hyphenation_tableView_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                          QAbstractItemView::AnyKeyPressed);
  hyphenation_tableView_->setFixedSize(300, 160);
  hyphenation_tableView_->setToolTip(tr("Words with hyphens where they may be broken, such as \"hy-phen-ation\""));
  connect(hyphenation_tableView_, &QTableWidget::itemSelectionChanged, this, [this] { adjustHyphenation(); });
  connect(hyphenation_tableView_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // itemChanged is emitted for setItem and setText too, so changes made by reloadExceptions must
    // be skipped or each loaded word would be written back and saved.
    if (filling_) return;
    auto* manager = LWHyphenationManager::sharedManager();
    LWUserHyphenationDictionary* exceptions = manager->userDictionary();
    // The table row is used directly as the index of the dictionary entry. The bounds are checked
    // against the dictionary and not against the table, because the dictionary is what is about to
    // be written.
    if (!exceptions || item->row() < 0 || uint32_t(item->row()) >= exceptions->numberOfEntries()) return;
    exceptions->setEntry(fromQString(item->text()), uint32_t(item->row()));
    manager->saveUserDictionary();
    // The list keeps the lower-case form: show what is stored.
    const QString stored = toQString(exceptions->entryAtIndex(uint32_t(item->row())));
    // If "Hy-Phen" is typed and "hy-phen" stored, the texts differ and the item is corrected.
    // setText emits itemChanged again, so filling_ is raised around it; otherwise this handler
    // would run a second time and save the dictionary again. The earlier value of filling_ is put
    // back, not simply false.
    if (item->text() != stored) {
      const bool wasFilling = filling_;
      filling_ = true;
      item->setText(stored);
      filling_ = wasFilling;
    }
  });
  b.rowOf("", buttonPair(hyphenation_addButton_, "Add", hyphenation_deleteButton_, "Delete"));
  connect(hyphenation_addButton_, &QPushButton::clicked, this, [this] { addException(); });
  connect(hyphenation_deleteButton_, &QPushButton::clicked, this, [this] { deleteException(); });
  hyphenation_refreshDocumentsButton_ = b.wide(new QPushButton(tr("Hyphenate Open Documents Again")));
  connect(hyphenation_refreshDocumentsButton_, &QPushButton::clicked, this, [this] {
    // Commits an exception still being typed, so that the documents are hyphenated with it.
    windowWillClose();
    pf::NotificationCenter::defaultCenter().postNotification(LWTavrenDocument::kRefreshAllDocumentsNotification);
  });
  hyphenation_dictionaryList_ = b.row("Hyphenation dictionaries:", new QListWidget);
  hyphenation_dictionaryList_->setObjectName("hyphenationDictionaries");
  hyphenation_dictionaryList_->setSelectionMode(QAbstractItemView::SingleSelection);
  hyphenation_dictionaryList_->setFixedSize(300, 110);
  connect(hyphenation_dictionaryList_, &QListWidget::itemSelectionChanged, this, [this] { adjustHyphenInfo(); });
  hyphenation_creditInfo_ = b.row("Credit:", new QPlainTextEdit);
  hyphenation_creditInfo_->setObjectName("hyphenationCredit");
  hyphenation_creditInfo_->setReadOnly(true);
  hyphenation_creditInfo_->setFixedSize(300, 90);
  return b.pane();
}

QWidget* LWPreferencesWindowController::buildLanguagePane() {
  PaneBuilder b("languagePane");
  lang_list_ = b.row("Text languages:", new QTableWidget(0, 1));
  lang_list_->setObjectName("languageList");
  lang_list_->horizontalHeader()->hide();
  lang_list_->horizontalHeader()->setStretchLastSection(true);
  lang_list_->verticalHeader()->hide();
  lang_list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Only the user's own languages are renamed (their items alone are editable).
  lang_list_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  lang_list_->verticalHeader()->setDefaultSectionSize(22);
  lang_list_->setFixedSize(300, 200);
  connect(lang_list_, &QTableWidget::itemSelectionChanged, this, [this] {
    // adjustLanguage clears and sets the selection while it rebuilds the rows. Reacting to those
    // steps would store a selection the user did not make as the last one.
    if (filling_) return;
    adjustForLanguage();
    if (LWTextLanguage* language = selectedLanguage())
      defaults().setString(language->identifier(), LastSelectedLanguageKey);
  });
  connect(lang_list_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (filling_) return;
    auto* manager = LWTextLanguageManager::sharedManager();
    // The language is looked up by the identifier kept in the item and not by its row, since rows
    // also include separators and move when the list is rebuilt. Membership of the custom list is
    // then compared by object, because languageWithID can also find languages that are not the
    // user's own.
    LWTextLanguage* language = manager->languageWithID(fromQString(item->data(Qt::UserRole).toString()));
    const auto& custom = manager->customLanguages();
    const bool own = language && std::any_of(custom.begin(), custom.end(),
                                             [&](const pf::Ref<LWTextLanguage>& l) { return l.get() == language; });
    const QString name = item->text().trimmed();
    // The name is taken trimmed, so " Old Norse " becomes "Old Norse" and a name of spaces counts
    // as empty. The refusal restores the list through a zero timer because adjustLanguage replaces
    // the items, and the item that sent this signal is still in use until the handler returns.
    if (own && !name.isEmpty()) language->setName(fromQString(name));  // the manager hears it and rebuilds the menus
    else QTimer::singleShot(0, this, [this] { adjustLanguage(); });  // an empty name is not taken
  });
  b.rowOf("", buttonPair(lang_add_language_, "Add", lang_delete_language_, "Delete"));
  lang_add_language_->setAccessibleName(tr("Add Language"));
  lang_delete_language_->setAccessibleName(tr("Delete Language"));
  connect(lang_add_language_, &QPushButton::clicked, this, [this] { addLanguage(); });
  connect(lang_delete_language_, &QPushButton::clicked, this, [this] { deleteLanguage(); });
  // The selected language's bindings; each setter announces the change, which the manager hears.
  lang_open_type_language_popup_ = b.row("OpenType language:", new LWOpenTypeLanguagePopup);
  connect(lang_open_type_language_popup_, &LWValuePopup::chosen, this, [this] {
    if (LWTextLanguage* language = selectedLanguage())
      language->setOpenTypeLanguage(lang_open_type_language_popup_->openTypeLanguage());
  });
  lang_spelling_dictionary_popup_ = b.row("Spelling dictionary:", new LWSpellingDictionaryPopup);
  connect(lang_spelling_dictionary_popup_, &LWValuePopup::chosen, this, [this] {
    if (LWTextLanguage* language = selectedLanguage())
      language->setSpellingLanguage(lang_spelling_dictionary_popup_->spellingDictionaryIdentifier());
  });
  lang_input_method_popup_ = b.row("Keyboard:", new LWInputMethodPopup);
  connect(lang_input_method_popup_, &LWValuePopup::chosen, this, [this] {
    if (LWTextLanguage* language = selectedLanguage()) language->setInputMethodID(lang_input_method_popup_->inputMethod());
  });
  lang_make_default_checkbox_ = b.wide(new QCheckBox(tr("Default language for new text")));
  connect(lang_make_default_checkbox_, &QCheckBox::clicked, this, [this](bool on) {
    // Clearing the box passes null, which means no language is chosen as the default here. The
    // list is then adjusted from the manager, so the box shows what the manager answers and not
    // just what was clicked.
    LWTextLanguageManager::sharedManager()->setDefaultLanguge(on ? selectedLanguage() : nullptr);
    adjustLanguage();
  });
  lang_synchronise_language_and_keyboard_checkbox_ =
      b.wide(new QCheckBox(tr("Switch the keyboard with the text language")));
  connect(lang_synchronise_language_and_keyboard_checkbox_, &QCheckBox::clicked, this, [](bool on) {
    LWTextLanguageManager::sharedManager()->setLanguageKeyboardSynchronisationEnabled(on);
  });
  auto& center = pf::NotificationCenter::defaultCenter();
  // Both notifications are limited to the shared manager as sender. They cover changes made
  // outside this window as well as the edits made through the pane's own setters, and both lead to
  // a full rebuild of the list.
  for (const char* name : {LWTextLanguageManager::kLanguageListChanged, LWTextLanguageManager::kInputMethodListChanged})
    center.addObserver(this, pf::String(name), LWTextLanguageManager::sharedManager(),
                       [this](const pf::Notification&) { adjustLanguage(); });
  return b.pane();
}

// --- Filling -----------------------------------------------------------------------------------------------------

void LWPreferencesWindowController::fillWindow() {
  // Raised for the whole first part, so that table handlers ignore the values being put in.
  // Methods called from here that use the flag themselves restore the value they found, which
  // keeps it raised until the assignment near the end.
  filling_ = true;
  adjustBibliographyApplicationPopup();
  adjustUndoCacheSettings();
  typography_showSubstituteFonts_->setChecked(LWCGStrike::riveRozoOn());
  LWSelectNumberItem(*appear_checkForUpdates_,
                     double(LWTavrenUpdateManager::sharedManager()->automaticCheckForUpdatesRule()));
  adjustStatistics();
  appear_units_->setMeasureUnit(LWMeasureUnit::defaultMeasureUnit());
  appear_pageUpAndDown_->setCurrentIndex(LWTextDocumentView::reveresePageUpAndDownMethod() ? 1 : 0);
  adjustQuickViewPreviewLimit();
  // The popup must be set up before it is adjusted: setting up replaces the items, and adjusting
  // selects one of them. The same order holds for the other two colours.
  setupUIColorPopup(appear_documentBackgroundPopup_, LWTavrenUIColorManager::DocumentBackgroundColorType);
  adjustUIColorPopup(appear_documentBackgroundPopup_, appear_documentBackgroundColorWell_,
                     LWTavrenUIColorManager::DocumentBackgroundColorType);
  setupUIColorPopup(appear_fullscreenBackgroundPopup_, LWTavrenUIColorManager::FullscreenBackgroundColorType);
  adjustUIColorPopup(appear_fullscreenBackgroundPopup_, appear_fullscreenBackgroundColorWell_,
                     LWTavrenUIColorManager::FullscreenBackgroundColorType);
  setupUIColorPopup(appear_hyperlinkColorPopup_, LWTavrenUIColorManager::HyperlinkColorType);
  adjustUIColorPopup(appear_hyperlinkColorPopup_, appear_hyperlinkColorWell_, LWTavrenUIColorManager::HyperlinkColorType);
  adjustOpenAndSave();
  docSetup_defaultZoomPopup_->setZoomPercent(LWTavrenDocument::defaultNominalZoomPercent());
  docSetup_defaultZoomPopup_->setSpreadMode(LWTavrenDocument::defaultSpreadMode());
  adjustTrackChanges();
  adjustTypography();
  setupDefaultReferencePopup();
  reloadTables();
  // The rows are added in the order of the manager's dictionaries, which lets adjustHyphenInfo use
  // the row as an index into that list.
  hyphenation_dictionaryList_->clear();
  for (const auto& dictionary : LWHyphenationManager::sharedManager()->hyphenatationDictionaries())
    hyphenation_dictionaryList_->addItem(toQString(dictionary->name()));
  // The rest no longer needs the flag from here: reloadExceptions and adjustLanguage raise it for
  // themselves around the steps that need it.
  filling_ = false;
  reloadExceptions();
  adjustHyphenInfo();
  adjustLanguage();
}

// Rewrites all three name tables from their stored values, which both loads them and undoes an
// entry that was refused. The flag is returned to its earlier value, since this runs inside
// fillWindow as well as after an edit; setting it to false would end fillWindow's protection
// early.
void LWPreferencesWindowController::reloadTables() {
  const bool wasFilling = filling_;
  filling_ = true;
  // The row count is set first because setItem needs an existing row. The table owns its items and
  // deletes the one it replaces, so nothing has to be freed here.
  auto fill = [](QTableWidget* table, const QStringList& names) {
    table->setRowCount(int(names.size()));
    for (int r = 0; r < names.size(); r++) table->setItem(r, 0, new QTableWidgetItem(names[r]));
  };
  fill(docSetup_documentVariablesList_, documentVariablesListNamesCache_);
  QStringList markers;
  if (pf::Ref<pf::Array> names = LWMarkerType::defaultMarkerNames())
    for (uint32_t i = 0; i < names->count(); i++) markers.append(toQString(pf::stringValue((*names)[i])));
  fill(docSetup_markerNamesList_, markers);
  QStringList variations;
  // The rows are filled in the order of the values 0 to 7, which variationNameEdited relies on
  // when it passes the row as the value.
  for (int32_t v = 0; v < 8; v++)
    if (auto* variation = LWCharacterStyleVariation::characterStyleVariationWithValue(v))
      variations.append(toQString(variation->variationName()));
  fill(styles_characterStyleVariationList_, variations);
  filling_ = wasFilling;
}

// The step limit is shown even when the history is cleared on saving; the field is then disabled,
// so the number is kept for when the other choice is made again.
void LWPreferencesWindowController::adjustUndoCacheSettings() {
  const bool clear = LWTavrenDocument::clearUndoWhenSaving();
  general_undoCacheRadioButton_[clear ? 0 : 1]->setChecked(true);
  general_undoCacheStepsLimit_->setEnabled(!clear);
  general_undoCacheStepsLimit_->setText(QString::number(LWTavrenDocument::undoCacheStepsLimit()));
}

void LWPreferencesWindowController::adjustStatistics() {
  statistics_includeBlanks_->setChecked(defaults().boolForKey(StatisticsIncludeBlanksKey));
  statistics_includeBreaks_->setChecked(defaults().boolForKey(StatisticsIncludeBreaksKey));
  statistics_includePunctuation_->setChecked(defaults().boolForKey(StatisticsIncludePunctuationKey));
}

void LWPreferencesWindowController::adjustQuickViewPreviewLimit() {
  const int64_t limit = LWTavrenAppController::quickViewPreviewLimit();
  appear_limitQuickViewCheckbox_->setChecked(limit != -1);
  appear_limitQuickViewField_->setEnabled(limit != -1);
  // Without a limit the disabled field shows 10, the number that ticking the box would store,
  // instead of the -1 that stands for no limit.
  appear_limitQuickViewField_->setText(QString::number(limit == -1 ? 10 : limit));
}

void LWPreferencesWindowController::setupUIColorPopup(LWValuePopup* popup, const QString& type) {
  auto* manager = LWTavrenUIColorManager::sharedManager();
  // The items are rebuilt and not updated, because each icon is a picture of the colour at this
  // moment. The selection is lost with the old items, so a call to adjustUIColorPopup has to
  // follow.
  popup->removeAllItems();
  for (const QString& identifier : manager->colorIdentifiersForType(type))
    popup->addValueItem(manager->colorNameWithIdentifier(identifier, type),
                        menuIconForColor(manager->colorWithIdentifier(identifier, type)), pf::box(fromQString(identifier)));
  popup->addSeparatorItem();
  const QString custom = LWTavrenUIColorManager::CustomIdentifier;
  // The custom entry comes last, after the separator, and its icon shows the custom colour as now
  // stored. Like the others it carries its identifier as the boxed value, which is what
  // colorPopupChosen stores.
  popup->addValueItem(manager->colorNameWithIdentifier(custom, type),
                      menuIconForColor(manager->colorWithIdentifier(custom, type)), pf::box(fromQString(custom)));
}

void LWPreferencesWindowController::adjustUIColorPopup(LWValuePopup* popup, LWColorWell* well, const QString& type) {
  auto* manager = LWTavrenUIColorManager::sharedManager();
  const QString identifier = manager->defaultColorIdentifierForType(type);
  {
    // Signals are held back while the stored entry is selected, so showing a setting cannot be
    // taken for choosing it. The block ends with the braces, before the well is touched.
    const QSignalBlocker block(popup);
    popup->selectObject(pf::box(fromQString(identifier)).get());
  }
  const bool custom = identifier == QLatin1String(LWTavrenUIColorManager::CustomIdentifier);
  // The well can be used just for the custom colour. For a named colour it is disabled and grey,
  // so it does not suggest that the named colour itself can be edited.
  well->setEnabled(custom);
  well->setColor(LWColorWell::fromQColor(custom ? manager->colorWithIdentifier(identifier, type).color()
                                                : LWTavrenUIColorManager::greyColor()));
}

void LWPreferencesWindowController::adjustAutosaveWidgets() {
  if (!LWTavrenDocument::autosavesInPlace()) opensave_autosaveModeRadio_[1]->setEnabled(false);
  const int32_t pref = LWTavrenDocument::autosaveModePreference();
  // The stored mode is used as an array index, so a value outside 0 to 2 leaves the buttons and
  // the field's state untouched. The interval can be typed for mode 2 alone.
  if (pref >= 0 && pref <= 2) {
    opensave_autosaveModeRadio_[pref]->setChecked(true);
    opensave_autosaveField_->setEnabled(pref == 2);
  }
  // The stored preference and the mode in use can differ until the next start. The interval counts
  // just when both are mode 2: running every 5 minutes with 10 stored shows the note, while
  // running in place with in place stored hides it, whatever the two intervals are.
  const bool differs = LWTavrenDocument::actualAutosaveMode() != pref ||
                       (pref == 2 && LWTavrenDocument::actualAutosaveMode() == 2 &&
                        LWTavrenDocument::autosaveIntervalPreference() != LWTavrenDocument::actualAutosaveInterval());
  opensave_autosaveRelaunchNote_->setVisible(differs);
  opensave_autosaveField_->setText(QString::number(LWTavrenDocument::autosaveIntervalPreference()));
}

void LWPreferencesWindowController::adjustOpenAndSave() {
  // Notifications about templates reach this method from the constructor on, when none of the
  // controls below may exist yet.
  if (!window_) return;
  const int32_t method = LWTavrenDocument::changedStylesMatchingMethod();
  if (method == 0 || method == 1) opensave_changedStylesHandling_[method]->setChecked(true);
  opensave_plainTextEncoding_->setShowUnicode(false, true, false);
  opensave_plainTextEncoding_->setEncoding(LWEncoding::defaultForPlainTextOpen());
  // Turns the stored handling back into the menu item: stored 2 selects item 1, show when a font
  // is missing, and stored 1 selects item 2, always show. The range check keeps an unknown value
  // from reading past the table.
  static const int ItemOfHandling[] = {0, 2, 1};
  const int32_t handling = LWRTFFontManager::sharedManager()->importHandling();
  if (handling >= 0 && handling <= 2) opensave_rtfFontMatchingHandling_->setCurrentIndex(ItemOfHandling[handling]);
  adjustAutosaveWidgets();
  const bool backups = defaults().boolForKey("lwAutoBackupEnabled");
  opensave_autobackupCheckbox_->setChecked(backups);
  opensave_autobackupField_->setEnabled(backups);
  // A stored interval that is not a number an integer holds shows as one minute.
  const double backupInterval = defaults().doubleForKey("lwAutoBackupInterval");
  // The test comes before the cast because converting a NaN, an infinity or a double too large for
  // int64_t is undefined in C++. The cast drops the fraction: 7.9 shows as 7.
  opensave_autobackupField_->setText(QString::number(
      std::isfinite(backupInterval) && std::fabs(backupInterval) < 1e9 ? int64_t(backupInterval) : int64_t(1)));
  // A template that is gone shows the factory default's name; the stored identifier stays.
  auto templateName = [](const pf::String& identifier) {
    // The empty path is tested first, so exists is asked about a real path, and the error code
    // form keeps a failing file check from throwing; such a failure counts as a missing template.
    // The result is for display, and nothing is written back to the settings.
    auto* templates = LWTemplateManager::sharedManager();
    std::error_code ec;
    const std::filesystem::path path = templates->templatePathForTemplateID(identifier);
    const pf::String shown = !path.empty() && std::filesystem::exists(path, ec)
                                 ? identifier
                                 : pf::String(LWTavrenDocumentController::FactoryDefaultTemplateID);
    return toQString(templates->localizedTemplateNameForID(shown));
  };
  const int64_t behavior = LWTavrenDocumentController::newDocumentBehavior();
  // A copy of the palette is changed and set once at the end. A behaviour other than 0 or 1
  // therefore sets the palette back unchanged and leaves the buttons and the name as they were.
  QPalette palette = opensave_defaultTemplateField_->palette();
  if (behavior == 1) {
    opensave_newDocumentRadio_[1]->setChecked(true);
    opensave_defaultTemplateField_->setText(templateName(LWTavrenDocumentController::defaultTemplateID()));
    palette.setColor(QPalette::Text, Qt::black);
    opensave_defaultTemplateBrowse_->setEnabled(true);
  } else if (behavior == 0) {
    opensave_newDocumentRadio_[0]->setChecked(true);
    opensave_defaultTemplateField_->setText(tr("<none selected>"));
    // The field is read-only but not disabled, so Qt would draw its text in the normal colour.
    // Taking the text colour from the disabled group makes the placeholder look inactive.
    palette.setColor(QPalette::Text, palette.color(QPalette::Disabled, QPalette::Text));
    opensave_defaultTemplateBrowse_->setEnabled(false);
  }
  opensave_defaultTemplateField_->setPalette(palette);
  opensave_defaultImportTemplateField_->setText(templateName(LWTavrenDocumentController::defaultImportTemplateID()));
  opensave_defaultImportTemplateBrowse_->setEnabled(true);
  opensave_saveDocumentsAsPackages_->setChecked(defaults().boolForKey("LWSaveDocumentsAsPackages"));
}

void LWPreferencesWindowController::adjustBibliographyApplicationPopup() {
  const pf::String signature = LWBibliographyLink::getBibliographyApplicationSignature();
  // The lookup compares the boxed signature with the values given to the items in
  // buildGeneralPane. When none matches, the first entry, Bookends, is shown and the unknown
  // signature is logged.
  const int index = general_bib_application_->indexOfObject(pf::box(signature).get());
  if (index < 0) {
    general_bib_application_->setCurrentIndex(0);
    pf::log("Unknown application signature for bib application popup: %@", signature);
  } else {
    general_bib_application_->setCurrentIndex(index);
  }
  general_bib_application_->setEnabled(true);
}

void LWPreferencesWindowController::adjustTrackChanges() {
  docSetup_authorNameField_->setText(toQString(LWTavrenDocument::defaultAuthorName()));
  docSetup_authorColorPopup_->setAuthorColor(LWTavrenDocument::defaultAuthorColor());
}

void LWPreferencesWindowController::adjustTypography() {
  // The mark fields show the current options whether or not quotes are enabled; the enabled state
  // only decides whether they can be edited. The options and the identifier of the chosen preset
  // are stored apart, and the popup needs both to decide what to show.
  if (!window_) return;
  const bool enabled = LWTextEditor::typographerQuotesEnabled();
  typography_typographrsQuotes_Enable_->setChecked(enabled);
  typography_typographrsQuotes_Popup_->setEnabled(enabled);
  for (auto& field : typography_quotes_) field->setEnabled(enabled);
  pf::Ref<LWTypographerQuotesOptions> options = LWTextEditor::defaultTypographeQuotesOptions();
  typography_typographrsQuotes_Popup_->setOptions(options.get(),
                                                  defaults().stringForKey(LWTypographerQuotesTypePopup::OptionsIDKey));
  typography_quotes_[0]->setText(toQString(options->doubleOpeningQuotes()));
  typography_quotes_[1]->setText(toQString(options->doubleClosingQuotes()));
  typography_quotes_[2]->setText(toQString(options->singleOpeningQuotes()));
  typography_quotes_[3]->setText(toQString(options->singleClosingQuotes()));
  typography_defaultDecimalTabCharacter_->setText(QString(QChar(LWTab::defaultAlignmentCharacter())));
}

void LWPreferencesWindowController::setupDefaultReferencePopup() {
  if (!window_) return;
  auto* manager = LWXrefFormatManager::sharedManager();
  const std::vector<pf::String> names = manager->referenceFormatNames();
  const pf::String current = manager->defaultReferenceFormatName();
  LWValuePopup* popup = styles_defaultReferenceFormat_;
  popup->removeAllItems();
  // A default that no longer exists is still listed, in parentheses above a separator, for example
  // "(Figure)". Its boxed value is the plain name, so selectObject below finds it and the popup
  // shows the stored default instead of seeming to have changed it.
  if (std::find(names.begin(), names.end(), current) == names.end()) {
    popup->addValueItem(QStringLiteral("(%1)").arg(toQString(current)), pf::box(current));
    popup->addSeparatorItem();
  }
  for (const pf::String& name : names) popup->addValueItem(toQString(name), pf::box(name));
  popup->selectObject(pf::box(current).get());
  // With no formats at all the popup is disabled; it then holds just the stored name in
  // parentheses.
  popup->setEnabled(!names.empty());
}

void LWPreferencesWindowController::adjustLanguage() {
  if (!window_) return;
  auto* manager = LWTextLanguageManager::sharedManager();
  const bool wasFilling = filling_;
  filling_ = true;
  QString selected;
  // The row to select is remembered by identifier, because the items are about to be replaced and
  // the rows may move. Without a current item, as on first filling or after a deletion, the
  // identifier saved from the last selection is used.
  if (QTableWidgetItem* item = lang_list_->currentItem()) selected = item->data(Qt::UserRole).toString();
  else selected = toQString(defaults().stringForKey(LastSelectedLanguageKey));
  const std::vector<LWTextLanguage*> rows = manager->fullLanguageList();  // a copy: renaming rebuilds the list
  const auto& custom = manager->customLanguages();
  lang_list_->clearSelection();
  lang_list_->setRowCount(int(rows.size()));
  int selectedRow = -1;
  for (size_t r = 0; r < rows.size(); r++) {
    // A null entry in the manager's list stands for a separator row. It gets no identifier, so
    // selectedLanguage and selectLanguageRow do not take it for a language.
    LWTextLanguage* language = rows[r];
    auto* item = new QTableWidgetItem(language ? toQString(language->name()) : QString());
    if (!language) {
      item->setFlags(Qt::NoItemFlags);  // a separator: neither selected nor edited
      lang_list_->setRowHeight(int(r), 6);
    } else {
      const bool own = std::any_of(custom.begin(), custom.end(),
                                   [&](const pf::Ref<LWTextLanguage>& l) { return l.get() == language; });
      // Only the user's own languages get the editable flag. The edit triggers apply to the whole
      // table, so this flag is what keeps the other names from being changed.
      item->setFlags(own ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable
                         : Qt::ItemIsSelectable | Qt::ItemIsEnabled);
      item->setData(Qt::UserRole, toQString(language->identifier()));
      if (toQString(language->identifier()) == selected) selectedRow = int(r);
    }
    lang_list_->setItem(int(r), 0, item);
  }
  // If the remembered language is gone, nothing is selected and the controls below the list are
  // emptied and disabled by adjustForLanguage.
  if (selectedRow >= 0) {
    lang_list_->setCurrentCell(selectedRow, 0);
    lang_list_->scrollToItem(lang_list_->item(selectedRow, 0));
  }
  filling_ = wasFilling;
  // Called directly because the selection handler returned early while filling_ was raised.
  // Without it the popups and boxes would still show the previous language.
  adjustForLanguage();
}

// Shows the selected language's bindings. With no selection each popup is disabled and given its
// empty value, so nothing of the last language remains. Deleting is enabled just for a language on
// the custom list, the same test deleteLanguage makes again before it acts.
void LWPreferencesWindowController::adjustForLanguage() {
  auto* manager = LWTextLanguageManager::sharedManager();
  const auto& custom = manager->customLanguages();
  LWTextLanguage* language = selectedLanguage();
  const bool own = language && std::any_of(custom.begin(), custom.end(),
                                           [&](const pf::Ref<LWTextLanguage>& l) { return l.get() == language; });
  lang_add_language_->setEnabled(true);
  lang_delete_language_->setEnabled(own);
  const bool wasFilling = filling_;
  filling_ = true;
  lang_open_type_language_popup_->setEnabled(language != nullptr);
  lang_open_type_language_popup_->setOpenTypeLanguage(language ? language->openTypeLanguage()
                                                               : LWOpenTypeLanguagePopup::kNoLanguage);
  lang_spelling_dictionary_popup_->setEnabled(language != nullptr);
  lang_spelling_dictionary_popup_->setSpellingDictionaryIdentifier(language ? language->spellingLanguage() : pf::String(""));
  lang_input_method_popup_->setEnabled(language != nullptr);
  lang_input_method_popup_->setInputMethod(language ? language->inputMethodID() : pf::String());
  filling_ = wasFilling;
  lang_make_default_checkbox_->setEnabled(language != nullptr);
  // The null test matters when there is neither a selected nor a default language: both pointers
  // would be null and compare equal, and the box would be ticked for no language.
  lang_make_default_checkbox_->setChecked(language && language == manager->defaultLanguage());
  lang_synchronise_language_and_keyboard_checkbox_->setEnabled(true);
  lang_synchronise_language_and_keyboard_checkbox_->setChecked(manager->languageKeyboardSynchronisationEnabled());
}

LWTextLanguage* LWPreferencesWindowController::selectedLanguage() const {
  if (!lang_list_) return nullptr;
  // Uses the selection and not the current item, since Qt can keep a current cell after the
  // selection has been cleared. A row without an identifier gives null, as does an identifier the
  // manager does not know, so callers must test the result.
  const QList<QTableWidgetItem*> items = lang_list_->selectedItems();
  if (items.isEmpty()) return nullptr;
  const QString identifier = items.first()->data(Qt::UserRole).toString();
  if (identifier.isEmpty()) return nullptr;
  return LWTextLanguageManager::sharedManager()->languageWithID(fromQString(identifier));
}

// Finds the row by identifier. A null language is accepted and does nothing, which deleteLanguage
// counts on when no language is left to select. Setting the current cell runs the selection
// handler, which updates the controls and stores the identifier as the last selected one.
void LWPreferencesWindowController::selectLanguageRow(LWTextLanguage* language, bool edit) {
  if (!language) return;
  for (int r = 0; r < lang_list_->rowCount(); r++) {
    QTableWidgetItem* item = lang_list_->item(r, 0);
    if (!item || item->data(Qt::UserRole).toString() != toQString(language->identifier())) continue;
    lang_list_->setCurrentCell(r, 0);
    lang_list_->scrollToItem(item);
    if (edit) lang_list_->editItem(item);
    return;
  }
}

void LWPreferencesWindowController::addLanguage() {
  // A name or exception still being typed is stored first, because the list is rebuilt below and
  // its items, including one being edited, are replaced.
  windowWillClose();
  // No OpenType language, spelling dictionary or input method until the person chooses them.
  pf::Ref<LWTextLanguage> language = LWTextLanguage::languageWithName(
      pf::localizedString("untitled language"), LWTextLanguage::generateUniqueIdentifier(),
      LWTextLanguage::noneLanguage()->openTypeLanguage(), pf::String(""), pf::String());
  LWTextLanguageManager::sharedManager()->addCustomLanguage(language.get());  // announces: the list is rebuilt
  adjustLanguage();
  // The row can be found only after the list has been rebuilt. The name opens for editing at once,
  // so the placeholder can be typed over.
  selectLanguageRow(language.get(), true);
}

void LWPreferencesWindowController::deleteLanguage() {
  windowWillClose();
  auto* manager = LWTextLanguageManager::sharedManager();
  // Read after the commit above, because storing a pending name can rebuild the list and the
  // selection with it.
  LWTextLanguage* language = selectedLanguage();
  const auto& custom = manager->customLanguages();
  // The custom list is checked here as well as in the button's enabled state, so a built-in
  // language is not deleted whatever the button showed.
  if (!language || std::none_of(custom.begin(), custom.end(),
                                [&](const pf::Ref<LWTextLanguage>& l) { return l.get() == language; }))
    return;
  // The row above takes the selection; when that is a separator, the last row of the rebuilt list does.
  const std::vector<LWTextLanguage*> before = manager->fullLanguageList();
  const auto at = std::find(before.begin(), before.end(), language);
  // The neighbour is taken from the list as it was before the deletion. With English, German, a
  // separator, A and B, deleting B gives A. Deleting A gives the separator, which is null, and the
  // search further down then picks B, the last language of the new list.
  LWTextLanguage* previous = (at != before.end() && at != before.begin()) ? *(at - 1) : nullptr;
  // Holds a reference so that the language is not destroyed while the manager is still removing it
  // and telling its observers.
  pf::Ref<LWTextLanguage> keep(language);
  manager->deleteCustomLanguage(language);
  // Both the selection and the current item are cleared, so that adjustLanguage does not go
  // looking for the deleted language's identifier in an old item.
  lang_list_->clearSelection();
  lang_list_->setCurrentItem(nullptr);
  adjustLanguage();
  if (!previous) {
    const std::vector<LWTextLanguage*>& after = manager->fullLanguageList();
    // Walks from the end and stops at the first entry that is not null, which skips separators. If
    // there is none, previous stays null and no row is selected.
    for (auto it = after.rbegin(); it != after.rend() && !previous; ++it) previous = *it;
  }
  selectLanguageRow(previous, false);
  adjustLanguage();
}

void LWPreferencesWindowController::reloadExceptions() {
  if (!hyphenation_tableView_) return;
  const bool wasFilling = filling_;
  filling_ = true;
  LWUserHyphenationDictionary* exceptions = LWHyphenationManager::sharedManager()->userDictionary();
  // Without a user dictionary the table is emptied. Otherwise row r shows entry r, and the edit
  // and delete handlers depend on the two staying in step, so this has to run after each entry
  // added or removed.
  const int count = exceptions ? int(exceptions->numberOfEntries()) : 0;
  hyphenation_tableView_->setRowCount(count);
  for (int r = 0; r < count; r++)
    hyphenation_tableView_->setItem(r, 0, new QTableWidgetItem(toQString(exceptions->entryAtIndex(uint32_t(r)))));
  filling_ = wasFilling;
  // The selection handler need not run when rows are replaced, so the Delete button is brought up
  // to date here.
  adjustHyphenation();
}

void LWPreferencesWindowController::adjustHyphenation() {
  hyphenation_deleteButton_->setEnabled(!hyphenation_tableView_->selectedItems().isEmpty());
}

void LWPreferencesWindowController::adjustHyphenInfo() {
  const auto& dictionaries = LWHyphenationManager::sharedManager()->hyphenatationDictionaries();
  const QList<QListWidgetItem*> selected = hyphenation_dictionaryList_->selectedItems();
  // The row is also the index into the dictionaries, which fillWindow listed in the same order. No
  // selection gives -1, and a row beyond the list is caught by the size test; both clear the
  // credit text.
  const int row = selected.isEmpty() ? -1 : hyphenation_dictionaryList_->row(selected.first());
  hyphenation_creditInfo_->setPlainText(row >= 0 && size_t(row) < dictionaries.size()
                                            ? toQString(dictionaries[size_t(row)]->credit())
                                            : QString());
}

void LWPreferencesWindowController::addException() {
  windowWillClose();
  auto* manager = LWHyphenationManager::sharedManager();
  LWUserHyphenationDictionary* exceptions = manager->userDictionary();
  if (!exceptions) return;
  // The count before adding is the new entry's row, which relies on addEntry putting the word
  // last: with three entries, rows 0 to 2, the new one is at row 3. The table is reloaded before
  // item is called, since that row does not exist until then.
  const int row = int(exceptions->numberOfEntries());
  exceptions->addEntry(pf::String(""));
  reloadExceptions();
  QTableWidgetItem* item = hyphenation_tableView_->item(row, 0);
  hyphenation_tableView_->setCurrentItem(item);
  hyphenation_tableView_->scrollToItem(item);
  hyphenation_tableView_->editItem(item);
  adjustHyphenation();
  // This saves the list with the entry still empty. The word typed into the open editor is stored
  // and saved later by the itemChanged handler.
  manager->saveUserDictionary();
}

void LWPreferencesWindowController::deleteException() {
  windowWillClose();
  auto* manager = LWHyphenationManager::sharedManager();
  LWUserHyphenationDictionary* exceptions = manager->userDictionary();
  // Read after windowWillClose, so that a word still being typed goes into its own entry before
  // any entry moves up. Deleting first would leave the open editor pointing at a different word.
  const QList<QTableWidgetItem*> selected = hyphenation_tableView_->selectedItems();
  if (!exceptions || selected.isEmpty()) return;
  const int row = selected.first()->row();
  if (row < 0 || uint32_t(row) >= exceptions->numberOfEntries()) return;
  exceptions->deleteEntryAtIndex(uint32_t(row));
  reloadExceptions();
  const int count = hyphenation_tableView_->rowCount();
  if (count > 0) {
    // The word that moved up into the deleted row is selected, or the new last one: of four rows,
    // deleting row 1 selects row 1 again, while deleting row 3 leaves a count of 3 and selects
    // min(3, 2) = 2. Repeated deletes can thus go on without choosing a row each time.
    QTableWidgetItem* item = hyphenation_tableView_->item(std::min(row, count - 1), 0);
    hyphenation_tableView_->setCurrentItem(item);
    hyphenation_tableView_->scrollToItem(item);
  }
  adjustHyphenation();
  manager->saveUserDictionary();
}

// --- Actions -----------------------------------------------------------------------------------------------------

void LWPreferencesWindowController::quickViewLimitChanged() {
  bool ok = false;
  const int64_t value = appear_limitQuickViewField_->text().trimmed().toLongLong(&ok);
  // Text that is not a whole number, or one below 1, beeps and stores nothing, and the adjust call
  // puts the old limit back. So " 25 " is stored as 25, while "0" is refused and cannot be
  // confused with the -1 for no limit.
  if (!ok || value < 1) pf::beep();
  else LWTavrenAppController::setQuickViewPreviewLimit(value);
  adjustQuickViewPreviewLimit();
}

void LWPreferencesWindowController::undoStepsChanged() {
  bool ok = false;
  const int64_t typed = general_undoCacheStepsLimit_->text().trimmed().toLongLong(&ok);
  // Out-of-range input is corrected and not refused: 500 is stored as 200 and "abc" counts as 0
  // and becomes 1, both with a beep, while 50 is stored silently. Clamping also makes the
  // narrowing to int32_t below lossless.
  const int64_t value = std::clamp<int64_t>(ok ? typed : 0, 1, 200);
  if (!ok || value != typed) pf::beep();
  LWTavrenDocument::setUndoCacheStepsLimit(int32_t(value));
  adjustUndoCacheSettings();
}

void LWPreferencesWindowController::colorPopupChosen(LWValuePopup* popup, LWColorWell* well, const QString& type) {
  const pf::String identifier = pf::stringValue(popup->selectedObject());
  // An entry without an identifier stores nothing. After a real choice the popup and the well are
  // read back from the manager, which enables the well when the custom colour was chosen.
  if (identifier.isNull()) return;
  LWTavrenUIColorManager::sharedManager()->setDefaultColor(toQString(identifier), type);
  adjustUIColorPopup(popup, well, type);
}

void LWPreferencesWindowController::colorWellChosen(LWValuePopup* popup, LWColorWell* well, const QString& type) {
  const QColor color = LWColorWell::toQColor(well->color());
  if (!color.isValid()) return;
  LWTavrenUIColorManager::sharedManager()->setCustomColor(color, type);
  // The custom entry's icon was painted with the old colour, so the items are built again. That
  // drops the selection, and adjustUIColorPopup then selects the stored entry and updates the
  // well, in that order.
  setupUIColorPopup(popup, type);
  adjustUIColorPopup(popup, well, type);
}

void LWPreferencesWindowController::autosaveModeChosen(int row) {
  // Rows 1 and 2 are the modes themselves, and anything else counts as mode 0. Choosing the mode
  // already stored writes nothing.
  const int32_t mode = row == 1 || row == 2 ? row : 0;
  if (mode == LWTavrenDocument::autosaveModePreference()) return;
  LWTavrenDocument::setAutosaveModePreference(mode);
  adjustAutosaveWidgets();
}

void LWPreferencesWindowController::autosaveIntervalChanged() {
  // Text that is no number reaches the setter as 0, since toInt gives 0 when it fails. The field
  // then shows the interval read back from the preference, and the relaunch note is worked out
  // again.
  LWTavrenDocument::setAutosaveIntervalPreference(opensave_autosaveField_->text().trimmed().toInt());
  adjustAutosaveWidgets();
}

void LWPreferencesWindowController::autobackupIntervalChanged() {
  // Kept between 1 and 60 minutes without a beep: 90 becomes 60, and text that is no number is
  // read as 0 and becomes 1. The adjust call shows the value that was stored.
  const int64_t value = std::clamp<int64_t>(opensave_autobackupField_->text().trimmed().toLongLong(), 1, 60);
  defaults().setDouble(double(value), "lwAutoBackupInterval");
  adjustOpenAndSave();
}

// Serves both template settings; import tells which one is read for the starting choice and which
// one is written. The sheet runs modally, and the setting changes just when it reports a choice
// and the identifier is not null, so cancelling keeps the old template.
void LWPreferencesWindowController::browseTemplate(bool import) {
  const pf::String current =
      import ? LWTavrenDocumentController::defaultImportTemplateID() : LWTavrenDocumentController::defaultTemplateID();
  auto sheet = pf::make<LWTemplateBrowserSheet>(current, window_);
  const pf::String chosen = sheet->runModal();
  if (sheet->didChoose() && !chosen.isNull()) {
    if (import) LWTavrenDocumentController::setDefaultImportTemplateID(chosen);
    else LWTavrenDocumentController::setDefaultTemplateID(chosen);
  }
  adjustOpenAndSave();
}

void LWPreferencesWindowController::authorNameChanged() {
  const pf::String name = fieldText(docSetup_authorNameField_);
  // An empty name is refused with a beep, and adjustTrackChanges brings the stored name back into
  // the field.
  if (name.isEmpty()) pf::beep();
  else LWTavrenDocument::setDefaultAuthorName(name);
  adjustTrackChanges();
}

void LWPreferencesWindowController::quoteFieldChanged(int field) {
  const pf::String text = fieldText(typography_quotes_[field]);
  if (text.isEmpty()) {
    pf::beep();
  } else {
    // The options are built anew from the current ones with a single mark replaced. The
    // constructor takes the single marks before the double ones, while the fields have the double
    // marks first: a change in field 1, the primary closing quote, goes into the fourth argument.
    // An empty field is refused and restored by the adjust call below.
    pf::Ref<LWTypographerQuotesOptions> o = LWTextEditor::defaultTypographeQuotesOptions();
    // Primary quotes are the double ones, alternative quotes the single ones.
    const LWTypographerQuotesOptions changed(field == 2 ? text : o->singleOpeningQuotes(),
                                             field == 3 ? text : o->singleClosingQuotes(),
                                             field == 0 ? text : o->doubleOpeningQuotes(),
                                             field == 1 ? text : o->doubleClosingQuotes());
    LWTextEditor::setDefaultTypographeQuotesOptions(changed);
  }
  adjustTypography();
}

void LWPreferencesWindowController::quotePresetChosen() {
  const pf::String identifier = typography_typographrsQuotes_Popup_->selectedOptionsID();
  if (identifier.isNull()) return;
  // The identifier is stored even when it has no options of its own; the marks in use then stay as
  // they are. Both are written before adjustTypography, which reads the two back to set the popup
  // and the four fields.
  if (pf::Ref<LWTypographerQuotesOptions> options = LWTypographerQuotesTypePopup::optionsForOptionsID(identifier))
    LWTextEditor::setDefaultTypographeQuotesOptions(*options);
  defaults().setString(identifier, LWTypographerQuotesTypePopup::OptionsIDKey);
  adjustTypography();
}

void LWPreferencesWindowController::decimalTabChanged() {
  const QString text = typography_defaultDecimalTabCharacter_->text();
  if (text.isEmpty()) pf::beep();
  else LWTab::setDefaultAlignmentCharacter(char16_t(text.at(0).unicode()));
  adjustTypography();
}

void LWPreferencesWindowController::variableNameEdited(int row, int column) {
  // Returns for changes made by reloadTables, and checks the row against the cache, which holds
  // one name for each row shown.
  if (filling_ || column != 0 || row < 0 || row >= documentVariablesListNamesCache_.size()) return;
  const QString name = docSetup_documentVariablesList_->item(row, 0)->text();
  if (!name.isEmpty()) {
    documentVariablesListNamesCache_[row] = name;
    // The setting is one array, so the whole list is written for a single changed name. An empty
    // name leaves both the cache and the setting alone, and the reload below puts the old name
    // back in the cell.
    auto names = pf::make<pf::MutableArray>();
    for (const QString& n : documentVariablesListNamesCache_) names->addObject(pf::box(fromQString(n)));
    defaults().setObject(names->copy(), "CustomVariableNames");
  }
  reloadTables();
}

void LWPreferencesWindowController::markerNameEdited(int row, int column) {
  if (filling_ || column != 0 || row < 0) return;
  // The row is the marker's index, since the table lists the default names in order. The reload
  // then shows the names as LWMarkerType gives them back.
  LWMarkerType::setDefaultMarkerName(fromQString(docSetup_markerNamesList_->item(row, 0)->text()), uint32_t(row));
  reloadTables();
}

void LWPreferencesWindowController::variationNameEdited(int row, int column) {
  if (filling_ || column != 0 || row < 0 || row >= 8) return;
  const pf::String name = fromQString(styles_characterStyleVariationList_->item(row, 0)->text());
  // An empty name changes nothing, and the reload restores the cell. The row is passed as the
  // variation's value, which is why rows of 8 and above were turned away first.
  if (!name.isEmpty())
    if (auto* variation = LWCharacterStyleVariation::characterStyleVariationWithValue(row)) variation->setVariationName(name);
  reloadTables();
}
