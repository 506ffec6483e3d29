/*
 * Builds the modal dialog around a template browser and reports the identifier picked in it. The
 * constructor makes the whole window; runModal() then blocks until a button or a double click ends
 * it through chooseButton() or cancelButton(), which record the answer in didChoose_. The
 * identifier is read from the browser after that.
 */
#include "app/templates/LWTemplateBrowserSheet.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/LWQtStrings.h"

LWTemplateBrowserSheet::LWTemplateBrowserSheet(const pf::String& templateID, QWidget* parent) {
  auto* window = new QDialog(parent);
  window->setObjectName("TemplateBrowserSheet");
  window->setWindowTitle(localized("Choose a Template"));
  // Without a parent there is no single window to block, so the dialog blocks the whole
  // application.
  window->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  window->resize(700, 520);
  auto* layout = new QVBoxLayout(window);
  browserController_ = new LWFileBrowserController(window);
  browserController_->setDelegate(this);
  layout->addWidget(browserController_, 1);
  auto* buttons = new QDialogButtonBox(window);
  chooseButton_ = buttons->addButton(localized("Choose"), QDialogButtonBox::AcceptRole);
  chooseButton_->setObjectName("chooseButton");
  chooseButton_->setDefault(true);
  QPushButton* cancel = buttons->addButton(localized("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName("cancelButton");
  layout->addWidget(buttons);
  QObject::connect(chooseButton_, &QPushButton::clicked, window, [this] { chooseButton(); });
  QObject::connect(cancel, &QPushButton::clicked, window, [this] { cancelButton(); });
  window_ = window;
  browserController_->reloadData();
  browserController_->selectItemWithID(templateID);
}

// The window may already be gone with its Qt parent; the QPointer is then null and the delete does
// nothing.
LWTemplateBrowserSheet::~LWTemplateBrowserSheet() { delete window_.data(); }

pf::String LWTemplateBrowserSheet::choosenTemplateID() const {
  return browserController_ ? browserController_->selectedItemID() : pf::String();
}

void LWTemplateBrowserSheet::chooseButton() {
  didChoose_ = true;
  // done() hides the dialog without destroying it, so the browser's selection can still be read
  // afterwards.
  if (window_) window_->done(1);
}

void LWTemplateBrowserSheet::cancelButton() {
  didChoose_ = false;
  if (window_) window_->done(0);
}

pf::String LWTemplateBrowserSheet::runModal() {
  if (!window_) return pf::String();
  window_->exec();
  return didChoose_ ? choosenTemplateID() : pf::String();
}

void LWTemplateBrowserSheet::fileBrowserSelectionChanged(LWFileBrowserController* controller) {
  // The delegate is set before the button is made, so a call during construction can find it null.
  if (chooseButton_) chooseButton_->setEnabled(controller->selectedItem() != nullptr);
}

void LWTemplateBrowserSheet::fileBrowserDidDoubleClickItem(LWFileBrowserController*) { chooseButton(); }
