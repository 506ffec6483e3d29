/*
 * Runs the template chooser: a shared object that builds its dialog at the first show() and then
 * only hides and shows it. show() reloads the browser, marks the current default and selects the
 * last choice. The browser controller reports back as delegate: selection changes enable or
 * disable Open, and a double click takes the same path as Open. That path stores the choice,
 * applies a changed default and hands the item's identifier to the template manager. Cancelling
 * can end the application when nothing else is showing.
 */
#include "app/templates/LWOpenTemplateWindow.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/LWTavrenDocumentController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LWQtStrings.h"

namespace {

pf::UserDefaults& defaults() { return *pf::UserDefaults::standardUserDefaults(); }

}  // namespace

// Made on the first call and leaked on purpose of the static: its destructor never runs at exit,
// so the observer stays registered.
LWOpenTemplateWindow* LWOpenTemplateWindow::sharedWindow() {
  static LWOpenTemplateWindow* shared = pf::make<LWOpenTemplateWindow>().leak();
  return shared;
}

LWOpenTemplateWindow::LWOpenTemplateWindow() {
  pf::NotificationCenter::defaultCenter().addObserver(
      this, LWTavrenDocumentController::DidOpenDocumentNotification, nullptr, [this](const pf::Notification&) {
        // The notification can arrive before the first show(), when there is no dialog yet.
        if (window_ && window_->isVisible()) window_->hide();
      });
}

LWOpenTemplateWindow::~LWOpenTemplateWindow() {
  pf::NotificationCenter::defaultCenter().removeObserver(this);
  delete window_.data();
}

void LWOpenTemplateWindow::loadWindow() {
  auto* window = new QDialog;
  window->setObjectName("TemplateWindow");
  window->setWindowTitle(localized("Choose a Template"));
  window->setModal(false);
  window->resize(760, 560);
  auto* layout = new QVBoxLayout(window);
  browserController_ = new LWFileBrowserController(window);
  // The delegate is set before the Open button exists, so a selection callback during the set-up
  // must cope with a null openButton_.
  browserController_->setDelegate(this);
  layout->addWidget(browserController_, 1);
  auto* buttons = new QDialogButtonBox(window);
  openButton_ = buttons->addButton(localized("Open"), QDialogButtonBox::AcceptRole);
  openButton_->setObjectName("openButton");
  openButton_->setDefault(true);
  cancelButton_ = buttons->addButton(localized("Cancel"), QDialogButtonBox::RejectRole);
  cancelButton_->setObjectName("cancelButton");
  layout->addWidget(buttons);
  QObject::connect(openButton_, &QPushButton::clicked, window, [this] { openButton(); });
  QObject::connect(cancelButton_, &QPushButton::clicked, window, [this] { cancelButton(); });
  // Escape and the window's close button cancel.
  QObject::connect(window, &QDialog::rejected, window, [this] { cancelButton(); });
  window_ = window;
  browserController_->setShowsRecentDocuments(true);
}

void LWOpenTemplateWindow::show() {
  if (!window_) loadWindow();
  browserController_->reloadData();
  // A default is marked only when File > New uses one (behavior 1); otherwise the null identifier
  // marks none.
  browserController_->setDefaultTemplateID(LWTavrenDocumentController::newDocumentBehavior() == 1
                                               ? LWTavrenDocumentController::defaultTemplateID()
                                               : pf::String());
  // Comes after reloadData(), since the selection is looked up in the rows built there.
  browserController_->selectItemWithID(defaults().stringForKey(LastChosenTemplateIDKey),
                                       defaults().stringForKey(LastChosenSubfolderIDKey));
  window_->show();
  window_->raise();
  window_->activateWindow();
  browserController_->fileBrowser()->setFocus(Qt::OtherFocusReason);
}

void LWOpenTemplateWindow::openButton() {
  if (!window_) return;
  window_->hide();
  LWFileBrowserItem* item = browserController_->selectedItem();
  if (!item) return;
  // Holds the item to the end of the method, even if the browser lets go of it meanwhile.
  pf::Ref<LWFileBrowserItem> chosen(item);
  defaults().setString(chosen->itemID(), LastChosenTemplateIDKey);
  defaults().setString(browserController_->selectedSubfolderID(), LastChosenSubfolderIDKey);
  // The preferences change only if the checkbox was used in the browser. A null identifier then
  // means the mark was taken away: behavior 0 and the factory template.
  if (browserController_->didAssignDefaultTemplate()) {
    const pf::String marked = browserController_->defaultTemplateID();
    if (marked.isNull()) {
      LWTavrenDocumentController::setNewDocumentBehavior(0);
      LWTavrenDocumentController::setDefaultTemplateID(LWTavrenDocumentController::FactoryDefaultTemplateID);
    } else {
      LWTavrenDocumentController::setNewDocumentBehavior(1);
      LWTavrenDocumentController::setDefaultTemplateID(marked);
    }
  }
  LWTemplateManager::openTemplateWithID(chosen->itemID());
}

void LWOpenTemplateWindow::cancelButton() {
  // Hidden first, so the visibility check below does not count this window.
  if (window_) window_->hide();
  // Cancelled at launch with nothing open: no window is left to run for.
  if (LWTavrenDocumentController::sharedDocumentController()->documents().empty()) {
    bool anyWindow = false;
    for (QWidget* w : QApplication::topLevelWidgets()) anyWindow = anyWindow || w->isVisible();
    if (!anyWindow) QApplication::quit();
  }
}

void LWOpenTemplateWindow::fileBrowserSelectionChanged(LWFileBrowserController* controller) {
  if (openButton_) openButton_->setEnabled(controller->selectedItem() != nullptr);
}

void LWOpenTemplateWindow::fileBrowserDidDoubleClickItem(LWFileBrowserController*) { openButton(); }
