#pragma once
// The template chooser (File > New from Template…, and File > New when the user asked to choose each time): one
// shared window with the template folders, the templates and the recently opened documents; Open makes a new
// document from the chosen template (or opens the chosen document) and remembers the choice for the next showing.
// The default checkbox, once used, sets what File > New does. Opening any document hides the window.

#include <QDialog>
#include <QPointer>
#include <QPushButton>

#include "app/templates/LWFileBrowserController.h"
#include "platform/foundation/Object.h"

class LWOpenTemplateWindow final : public pf::Object, public LWFileBrowserControllerDelegate {
 public:
  static constexpr const char* LastChosenTemplateIDKey = "LWLastChosenTemplateID";
  static constexpr const char* LastChosenSubfolderIDKey = "LWLastChosenSubfolderID";

  static LWOpenTemplateWindow* sharedWindow();
  LWOpenTemplateWindow();
  ~LWOpenTemplateWindow() override;

  void show();
  void openButton();
  void cancelButton();

  QDialog* window() const { return window_; }
  LWFileBrowserController* browserController() const { return browserController_; }
  QPushButton* openButtonControl() const { return openButton_; }

  // LWFileBrowserControllerDelegate
  void fileBrowserSelectionChanged(LWFileBrowserController* controller) override;
  void fileBrowserDidDoubleClickItem(LWFileBrowserController* controller) override;

 private:
  void loadWindow();

  QPointer<QDialog> window_;
  QPointer<LWFileBrowserController> browserController_;
  QPointer<QPushButton> openButton_;
  QPointer<QPushButton> cancelButton_;
};
