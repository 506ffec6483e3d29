#pragma once
// The markings palette: the eight highlight markers of text with their colour swatches and names, check marks for
// the markers the selection carries, applying a marker to the selection and finding the previous or next marked
// text. It also fills the application's Markers menu and the Marker submenu of the text's context menu, each marker
// with its key (Ctrl+Meta+1 to 8, 0 for none, [ and ] to find).
//
// It works on one front client at a time: the document window that has the focus, or a field whose patterns take
// "any or no marker" (then the first entry means any marker or none instead of removing the marker).

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QPushButton>

#include "editing/LWFrontClientSlot.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "ui/attributes/LWTableView.h"

class QWidget;
class LWMarkerType;

class LWMarkingsPaletteClient {
 public:
  virtual ~LWMarkingsPaletteClient() = default;
  // The marker types the selection carries; a null object (pf::Null) last stands for text without a marker.
  virtual pf::Ref<pf::Array> selectedMarkings() = 0;
  // Null removes markers (or, with any-marker support, stands for any marker or none).
  virtual void applyMarker(LWMarkerType* markerType) = 0;
  // Null finds any marker.
  virtual void findMarkedTextOfType(LWMarkerType* markerType, bool backward) = 0;
  virtual bool canScanForMarkedText() = 0;
  virtual bool editingEnabled() = 0;
  // The names of markers 1 to 8 (strings; missing entries take the user's names).
  virtual pf::Ref<pf::Array> markerNames() = 0;
  virtual bool supportsAnyTextMarker() { return false; }
};

// The rows are shown by the palettes' list: check marks for the selection's markers, a colour swatch before each
// marker's name; the row between "None" and the markers is a separator that cannot be selected.
class LWMarkingsPalette final : public QObject, private LWTableViewDataSource {
  Q_OBJECT

 public:
  // Made on first use, kept for the run.
  static LWMarkingsPalette& sharedPalette();
  ~LWMarkingsPalette() override;

  // ---- Clients (held without counting: a client resigns before it goes) ----
  void registerFrontClient(LWMarkingsPaletteClient* client);
  void resignFrontClient(LWMarkingsPaletteClient* client);
  LWMarkingsPaletteClient* frontClient() const { return clients_.front(); }
  // Blocked during style editing sessions (LWFrontClientSlot).
  void blockFrontClient();
  void unblockFrontClient();
  // The client's selection may carry other markers now.
  void adjustForClient(LWMarkingsPaletteClient* client);
  void markerNamesChanged(LWMarkingsPaletteClient* client);

  // ---- The surface ----
  QWidget* palette_surface();
  void setPaletteEnabled(bool enabled);
  bool paletteEnabled() const { return paletteEnabled_; }
  void adjust();

  // ---- The list's rows ----
  int numberOfRows() const;
  QString titleForRow(int row) const;
  // The marker of a row; null for the first two rows.
  LWMarkerType* markerTypeForRow(int row) const;
  // 1 checked, -1 mixed (one of several markers), 0 off.
  int cellStateForRow(int row);
  // A double click on a row: with Ctrl it finds that marker's text (backwards with Alt too; the first row beeps),
  // else it applies the row's marker.
  void doubleClickRow(int row, Qt::KeyboardModifiers modifiers);
  void selectRow(int row);

  // ---- Buttons ----
  void markingsPrevious();
  void markingsNext();
  void markingsApply();

  // ---- Menus ----
  // Fills a menu with the marker items and the two find items (the Markers menu, the context menu's Marker).
  void buildMarkerMenuInMenu(QMenu& menu);
  // Enables and checks a menu's items for the front client's selection.
  void adjustMarkersMenu(QMenu& menu);
  // The application's Markers menu: built now, rebuilt after the names change and checked again before it shows.
  void setMarkersMenu(QMenu* menu);
  QMenu* markersMenu() const { return markersMenu_; }
  // The deferred menu work, done when the menu updates.
  void menuUpdate();

  // The marker types the selection carries (cached until the client's selection changes).
  pf::Ref<pf::Array> selectedMarkings();
  pf::Ref<pf::Array> markerNames() const;

 private:
  LWMarkingsPalette();
  bool anyMarkerSupport() const { return clients_.front() && clients_.front()->supportsAnyTextMarker(); }
  QString markerName(int value) const;
  // 1, -1 or 0 for the marker among the selected markings; the first entry's state for null.
  int stateForMarker(LWMarkerType* markerType);
  void dropCache() { cachedMarkings_ = nullptr; }
  void frontClientChanged();

  LWFrontClientSlot<LWMarkingsPaletteClient> clients_;
  bool paletteEnabled_ = true;
  bool rebuildMenu_ = true;
  bool adjustMenu_ = false;
  pf::Ref<pf::Array> cachedMarkings_;
  QPointer<QWidget> surface_;
  // The list's data source.
  int numberOfRowsForTableView(LWTableView&) override { return numberOfRows(); }
  QString stringForRow(int row, LWTableView&) override { return titleForRow(row); }
  QImage imageForRow(int row, LWTableView&) override;
  int cellStateForRow(int row, LWTableView&) override { return cellStateForRow(row); }
  void doubleClickInRowIndex(LWTableView&, int row, const QMouseEvent& event) override;
  void selectedRowIndex(LWTableView&, int) override { adjust(); }
  bool canSelectRow(LWTableView&, int row) override { return row != 1; }

  QPointer<LWTableView> list_;
  QPointer<QPushButton> previous_, next_, apply_;
  QPointer<QMenu> markersMenu_;
};
