// The Edit menu's find commands: the find panel (one for the application) and the commands it runs on the front
// document. Find Next and Find Previous are enabled while the find field holds a pattern and a document is in
// front; Use Selection for Find while the front document has a selection. Find Sets… shows the find-set window,
// which runs its sets on the document in front.
#include <QGuiApplication>
#include <QWindow>

#include "app/LWAppDocument.h"
#include "app/LWProgressPanel.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenDocumentController.h"
#include "editors/text/LWTextEditor.h"
#include "document/LWTavrenDocument.h"
#include "ui/find/LWFindSetWindow.h"
#include "ui/find/LWNewFindPanel.h"
#include "ui/find/LWRegexEditor.h"

LWTavrenDocument* LWTavrenAppController::frontTavrenDocument() {
  auto* documents = LWTavrenDocumentController::sharedDocumentController();
  LWAppDocument* front = documents ? documents->currentDocument() : nullptr;
  return front ? front->tavrenDocument() : nullptr;
}

LWNewFindPanel* LWTavrenAppController::findPanel() {
  if (!findPanel_) {
    findPanel_ = new LWNewFindPanel;
    findPanel_->setFrontDocumentProvider([] { return frontTavrenDocument(); });
    findPanel_->progressNotifier = [] { return static_cast<LWOperationProgressNotifier*>(LWProgressPanel::sharedPanel()); };
    // Find Next and Find Previous follow the find field.
    connect(findPanel_->searchField(), &LWRegexEditor::regexChanged, this, [this] { validateMenus(); });
  }
  return findPanel_;
}

LWFindSetWindow* LWTavrenAppController::findSetWindow() {
  if (!findSetWindow_) {
    findSetWindow_ = new LWFindSetWindow;
    findSetWindow_->setFrontDocumentProvider([] { return frontTavrenDocument(); });
    findSetWindow_->setFindPanelProvider([this] { return findPanel(); });
  }
  return findSetWindow_;
}

void LWTavrenAppController::installFindCommands() {
  struct Row {
    const char* action;
    void (*perform)(LWNewFindPanel&);
    bool (*validate)(LWNewFindPanel&, LWTavrenDocument&);
  };
  static const Row rows[] = {
      {"showFindPanel:", [](LWNewFindPanel& p) { p.showPanel(); },
       [](LWNewFindPanel& p, LWTavrenDocument&) { return !p.isSearching(); }},
      {"findNext:", [](LWNewFindPanel& p) { p.findNextButton(); },
       [](LWNewFindPanel& p, LWTavrenDocument&) { return p.canFind(); }},
      {"findPrevious:", [](LWNewFindPanel& p) { p.findPreviousButton(); },
       [](LWNewFindPanel& p, LWTavrenDocument&) { return p.canFind(); }},
      {"useSelectionForFind:", [](LWNewFindPanel& p) { p.useSelectionForFind(); },
       [](LWNewFindPanel& p, LWTavrenDocument& d) {
         LWTextEditor* editor = d.currentEditor();
         return !p.isSearching() && editor && editor->hasSelection();
       }},
  };
  // The items follow the front document: validated again whenever another window becomes active.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(app, &QGuiApplication::focusWindowChanged, this, [this] { validateMenus(); });
  setHandler("showFindSetWindow:", [this](QAction*) { findSetWindow()->showWindow(); });
  // The panel is made on first use, not to validate a menu.
  setValidator("showFindSetWindow:", [this] { return !findPanel_ || !findPanel_->isSearching(); });
  for (const Row& row : rows) {
    setHandler(row.action, [this, perform = row.perform](QAction*) { perform(*findPanel()); });
    setValidator(row.action, [this, validate = row.validate] {
      LWTavrenDocument* document = frontTavrenDocument();
      return document && validate(*findPanel(), *document);
    });
  }
}
