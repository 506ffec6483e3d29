#pragma once
// A sheet in which the user picks a template and nothing is opened (the preferences window chooses the default
// template and the default import template with it): the template folders and templates, Choose and Cancel.

#include <QDialog>
#include <QPointer>
#include <QPushButton>

#include "app/templates/LWFileBrowserController.h"
#include "platform/foundation/Object.h"

class LWTemplateBrowserSheet final : public pf::Object, public LWFileBrowserControllerDelegate {
 public:
  // The sheet over parent (may be null), the given template selected.
  LWTemplateBrowserSheet(const pf::String& templateID, QWidget* parent = nullptr);
  ~LWTemplateBrowserSheet() override;

  QDialog* window() const { return window_; }
  LWFileBrowserController* browserController() const { return browserController_; }
  bool didChoose() const { return didChoose_; }
  pf::String choosenTemplateID() const;
  void chooseButton();
  void cancelButton();
  // Runs the sheet modally; answers the chosen identifier, null when cancelled.
  pf::String runModal();

  // LWFileBrowserControllerDelegate
  void fileBrowserSelectionChanged(LWFileBrowserController* controller) override;
  void fileBrowserDidDoubleClickItem(LWFileBrowserController* controller) override;

 private:
  QPointer<QDialog> window_;
  QPointer<LWFileBrowserController> browserController_;
  QPointer<QPushButton> chooseButton_;
  bool didChoose_ = false;
};
