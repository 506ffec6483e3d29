#pragma once
// The autotitle palette ("Auto-Title"): the flows of the front document's setup (the heading flow of each level,
// then the other flows level by level), Insert to number the selection with the selected flow (a double click does
// the same), Edit Flows… to open the setup sheet, and the popup of stored setups that applies one (the document's own
// setup shown as "(Modified)" or "(From document)" when no stored setup matches it). It follows the front document
// window, remembers the selected row of the last five windows, and adjusts when the document's numbering changes
// or the stored setups do. Without a front document its list is empty and its controls disabled. While a rich-text
// field that may hold mentions has the keyboard, the palette works on that field instead (its numbering's flows,
// Insert mentioning the selected one in it; no flows edited or setups applied there).

#include <QObject>
#include <QPointer>

#include <array>
#include <memory>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "ui/attributes/LWAutotitlePaletteClients.h"
#include "ui/attributes/LWTableView.h"
#include "views/LWTavrenDocumentWindowController.h"

class QComboBox;
class QPushButton;
class QWidget;

class LWAutotitlePalette final : public QObject, private LWTableViewDataSource {
  Q_OBJECT

 public:
  static LWAutotitlePalette& sharedPalette();
  LWAutotitlePalette();
  ~LWAutotitlePalette() override;

  // The surface, made on first use.
  QWidget* palette_surface();
  // The window the palette acts on (null: none); the list's row is kept for the window it leaves.
  void setFrontController(LWTavrenDocumentWindowController* controller);
  LWTavrenDocumentWindowController* frontController() const { return front_; }
  // What the palette works on now: the front field, else the front window's document (null without either).
  LWAutotitlePaletteClient* client() const;
  void setPaletteEnabled(bool enabled);
  bool paletteEnabled() const { return paletteEnabled_; }
  void adjust();

  // Actions.
  void insertButton();
  void editFlowsButton();
  void setupPopup(int index);

  // The flows, in the palettes' list (the palette its data source).
  QPointer<LWTableView> listView;
  QPointer<QPushButton> insertButton_, editFlowsButton_;
  QPointer<QComboBox> setupPopup_;

 private:
  void rebuildSetupPopup();
  void adjustInsertButton();
  bool rowIsStructure(int row) const;
  void rememberSelection();
  int rememberedSelection(LWTavrenDocumentWindowController* controller) const;
  int selectedRow() const { return listView ? listView->selectedRow() : -1; }

  // The list's data source.
  int numberOfRowsForTableView(LWTableView&) override { return int(rows_.size()); }
  QString stringForRow(int row, LWTableView&) override;
  void doubleClickInRowIndex(LWTableView&, int, const QMouseEvent&) override { insertButton(); }
  void selectedRowIndex(LWTableView&, int) override { adjustInsertButton(); }

  // The rows: each flow's name and its flat index in the setup (which names it to the document).
  struct Row {
    QString name;
    int flatIndex;
  };
  std::vector<Row> rows_;

  QPointer<QWidget> surface_;
  QPointer<LWTavrenDocumentWindowController> front_;
  std::unique_ptr<LWAutotitlePaletteClient> windowClient_;
  QMetaObject::Connection numberingConnection_;
  int structureRows_ = 0;
  bool paletteEnabled_ = true;
  bool adjusting_ = false;
  struct Remembered {
    QPointer<LWTavrenDocumentWindowController> controller;
    int row = -1;
  };
  std::array<Remembered, 5> selections_{};
  pf::NotificationCenter::Token setupListObserver_{};
};
