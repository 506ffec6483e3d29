#pragma once
// The bibliography palette: the citations the front document uses, the live-bibliography switch and the buttons of
// the Bibliography menu (switch to and find in the reference manager, enter a citation, convert text, verify, scan,
// unscan, synchronize). Each button performs the front window's command of the same action and is enabled exactly
// when that command can act; the palette follows the front window, the reference manager's comings and goings and
// what it answers the handshake with.

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "platform/foundation/NotificationCenter.h"
#include "ui/attributes/LWTableView.h"

class LWTavrenDocumentWindowController;
class QCheckBox;
class QPushButton;

class LWBibliographyPalette final : public QWidget, private LWTableViewDataSource {
  Q_OBJECT

 public:
  static LWBibliographyPalette* sharedPalette();
  static LWBibliographyPalette* existingPalette();
  ~LWBibliographyPalette() override;

  // The front document's window (null: none); the list is read again when it changes.
  void setFrontController(LWTavrenDocumentWindowController* controller);
  LWTavrenDocumentWindowController* frontController() const;
  void setPaletteEnabled(bool enabled);
  // Enables every control as the front window's commands stand and reloads the list.
  void adjust();
  // adjust while the palette shows; otherwise when it is shown next.
  void adjustWhereShown();

  QCheckBox* liveBibliographyCheckbox() const { return live_; }
  // The citations in the palettes' list (the palette its data source); a row drags out as its citation.
  LWTableView* citationList() const { return list_; }
  // The button performing an action ("bibliography_scanDocument:"), or null.
  QPushButton* buttonForAction(const char* action) const;
  // The citation texts the list holds (each row shows its text without the markup).
  QStringList listedCitations() const;
  // A double click on a row: inserts the citation at the selection (into the citation group the caret is in or
  // beside); with Ctrl the document's next citation holding it is selected, with Alt it is shown in the reference
  // manager.
  void citationActivated(int row, Qt::KeyboardModifiers modifiers);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  LWBibliographyPalette();
  void perform(const char* action);

  // The list's data source.
  int numberOfRowsForTableView(LWTableView&) override { return int(citations_.size()); }
  QString stringForRow(int row, LWTableView&) override;
  void doubleClickInRowIndex(LWTableView&, int row, const QMouseEvent& event) override;
  void writeToDragPasteboard(LWTableView&, QMimeData& data, int row) override;
  bool canDragItems(LWTableView&) override { return true; }

  QPointer<LWTavrenDocumentWindowController> front_;
  QCheckBox* live_;
  LWTableView* list_;
  // Each listed citation's text and what its row shows (the text without its markup).
  QStringList citations_, shown_;
  std::vector<std::pair<const char*, QPushButton*>> buttons_;
  bool paletteEnabled_ = true;
  bool stale_ = false;  // something changed while hidden
  pf::NotificationCenter::Token linkObserver_ = 0;
};
