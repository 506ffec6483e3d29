#pragma once
// The outline view of the window's outline pane: the document's numbered headings as a tree nested by level, each
// row showing its heading in the flow's outline format. Tags (autotitles of the tag flows) and bookmarks are shown
// either separately (the default: after the headings, a group for each tag flow in use with its autotitles in text
// order, then one for the bookmarks by name) or combined (each tag a row under the heading before it; the groups
// are not shown). The pane's bottom-bar button and the contextual menu's "Show Tag Levels Separately" switch
// between the two; the choice, the rows' open flags and the groups' go with the document.
//
// A click puts the caret after the heading or the tag (in its note, for a note's) or at the bookmark (in its note,
// too); a double click or Return on a title's row edits it in the autotitle edit panel (a bookmark's in the
// bookmark editor), and the contextual menu's Change and Insert move the title to another flow or insert a new one
// after the row. Tag and bookmark rows are neither dragged nor dropped onto. Undo and redo bring back the row that
// was selected. Dragging a heading row moves its chapter (the heading with the text and headings under it) before,
// after or under another one, and a drop onto itself or its own rows is refused; while a drag hovers over a closed
// row, the row opens (spring loading). Ctrl+Right and Ctrl+Left (mirrored right to left), the level buttons and the
// menu's Promote and Demote change the selected chapter's levels; Delete removes the chapter; Tab gives the
// keyboard focus back to the text. Every edit is the document's own, one undo step, and the rows follow the layout
// run that shows it.
//
// The rows are rebuilt only when the outline changed (the autotitle map's entries, or the numbering when the
// document says so); a keystroke elsewhere costs one comparison of the map.

#include <QPointer>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "document/LWTavrenDocument.h"
#include "features/outline/LWOutlineMap.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/UndoManager.h"
#include "views/LWDocumentBottomBarButton.h"

class LWOutlineView final : public QTreeWidget, public LWDocumentBottomBarButtonDelegate {
  Q_OBJECT

 public:
  // How long a drag hovers over a closed row before it opens.
  static constexpr int kSpringLoadingDelay = 600;

  explicit LWOutlineView(pf::Ref<LWTavrenDocument> document, QWidget* parent = nullptr);
  ~LWOutlineView() override;

  // Reads the document's maps again and rebuilds the rows when the outline changed (always with force).
  void refresh(bool force = false);
  // What a row shows.
  enum class RowKind { kHeading, kTag, kBookmark, kGroup };
  static RowKind kindOf(const QTreeWidgetItem* item);
  // The row of the heading or tag at an autotitle-map index; null when no row shows it.
  QTreeWidgetItem* itemForMapIndex(uint32_t mapIndex) const;
  // The map range of a row's chapter: its heading and every element up to the next heading of its level or above.
  pf::Range mapRangeOfItem(const QTreeWidgetItem* item) const;
  // Where a drop lands beside its target row.
  enum class DropPlace { kAbove, kBelow, kOnto, kEnd };
  // The map location a chapter dropped at the target row (null, or kEnd: below the last row) goes before.
  uint32_t mapLocationForDrop(const QTreeWidgetItem* target, DropPlace place) const;
  // Moves the source row's chapter as a drop at the target would; false when refused (onto itself or its rows).
  bool moveItem(const QTreeWidgetItem* source, const QTreeWidgetItem* target, DropPlace place);
  uint32_t rebuildCount() const { return rebuilds_; }

  // Tags and bookmarks in their own groups (true), or tags inside the headings' tree.
  bool displayTagsSeparately() const { return displayTagsSeparately_; }
  // Switches, keeping the selected row when it is still shown.
  void setDisplayTagsSeparately(bool separately);
  // The bottom-bar buttons this view answers (borrowed: the window's).
  void setBottomBarButtons(LWDocumentBottomBarButton* levelLeft, LWDocumentBottomBarButton* levelRight,
                           LWDocumentBottomBarButton* displayMode);
  // Whether the selected chapter's headings may all go one level up (promote) or down.
  bool selectionLevelIsDecreasable() const;
  bool selectionLevelIsIncreaseable() const;
  // One level up or down for the selected chapter; false (a beep) when refused.
  bool promoteSelection(bool promote);
  // The contextual menu for the selected row: Promote and Demote; for a title's row "Change" (the title moved to
  // another flow: the heading flows, then the tag flows, its own checked); for a heading's row "Insert" (a new
  // title of the flow after the row: before the next row's title, or at the end); and "Show Tag Levels
  // Separately" (checked). Each edit is enabled while the document may be edited.
  QMenu* makeContextMenu(QWidget* parent);
  // The title's row: its autotitle edited in the edit panel (a double click, Return); a bookmark's row of the main
  // text: the bookmark selected and its editor run (the window's, handed in). False (a beep) for another row, when
  // cancelled or when the document may not be edited.
  bool editItem(const QTreeWidgetItem* item);
  void setBookmarkEditor(std::function<void()> editSelectedBookmark) { editBookmark_ = std::move(editSelectedBookmark); }
  // Tab gives the keyboard focus back to the document's text (the window's, handed in).
  void setTextFocus(std::function<void()> focusText) { focusText_ = std::move(focusText); }
  // The selected row's title moved to the flow of that level and index, or a new title of the flow inserted after
  // the row; the row of the changed or new title is selected. False (a beep) when refused.
  bool changeSelectedSpec(LWAutotitleStreamSpec spec);
  bool insertAfterSelection(LWAutotitleFlow* flow);
  // The map location a new title inserted after the selected heading's row goes before: the next row's title, or
  // the map's count; NotFound without a heading selected.
  uint32_t mapLocationForNewItemInsertion() const;
  // Follows the document's selection: the row of the heading at the start of the autotitle-map range (its closed
  // chapter's row when it is hidden) selected, and brought into view with scroll; nothing selected for NotFound
  // (before the first heading). Ignored while the outline itself moves the document's selection.
  void indicateMapRange(pf::Range mapRange, bool scroll);
  // Records in the open undo group what brings the selected row back when the group is undone or redone (applied
  // in place of the indication of the text's selection that ends the undo or redo).
  void takeSnapshot(pf::UndoManager* undoManager);
  // The level buttons follow the selection and the document's editing; the mode button shows the mode.
  void adjustButtons();
  void bottomBarButtonAction(LWDocumentBottomBarButton* button) override;

 protected:
  // Tab and Shift+Tab stay with the outline's keys (Tab back to the text; Shift+Tab beeps).
  bool event(QEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // Whether every heading of the selected chapter may move by the step of levels.
  bool selectionLevelsMayStep(int32_t step) const;
  void rebuild();
  // The groups of tag flows and bookmarks after the headings; answers the group rows.
  std::vector<QTreeWidgetItem*> addGroups();
  // Goes to what the row shows.
  void navigate(const QTreeWidgetItem* item);
  void focusText();
  void storeState();
  // The display mode and the groups' open flags of the stored state, once at creation.
  void applyStoredViewState();
  // The selected row: the level and index of its tree (the headings' {-1, -1}, a group's flow, the bookmarks'
  // {-2, 1}) and its index (of the autotitle map, of the bookmarks for a bookmark; -1 for a group's own row); none
  // without one.
  struct SelectionState {
    bool any = false;
    std::pair<int32_t, int32_t> spec{-1, -1};
    int64_t index = -1;
  };
  SelectionState selectionState() const;
  void setSelectionState(const SelectionState& state);
  void ensureState(const SelectionState& state, pf::UndoManager* undoManager, bool doIt);
  // Selects the row of the title at a map location after the outline was refreshed.
  void selectMapLocation(uint32_t mapIndex);
  bool rightToLeft() const { return layoutDirection() == Qt::RightToLeft; }
  static bool isInside(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor);

  pf::Ref<LWTavrenDocument> document_;
  pf::Ref<LWOutlineMap> map_ = pf::make<LWOutlineMap>();
  pf::Ref<LWBookmarksMap> noBookmarks_ = pf::make<LWBookmarksMap>();
  // The headings whose rows the user closed, by their autotitles' identification (kept across rebuilds).
  std::unordered_set<uint32_t> closed_;
  // The groups the user closed, by their flow's spec (level, index; the bookmarks' {-2, 1}).
  std::set<std::pair<int32_t, int32_t>> closedGroups_;
  bool displayTagsSeparately_ = true;
  QPointer<LWDocumentBottomBarButton> levelLeft_;
  QPointer<LWDocumentBottomBarButton> levelRight_;
  QPointer<LWDocumentBottomBarButton> displayMode_;
  std::vector<QTreeWidgetItem*> itemsByMapIndex_;
  uint32_t rebuilds_ = 0;
  bool stateApplied_ = false;
  std::function<void()> editBookmark_;
  std::function<void()> focusText_;
  // Above 0 while the outline moves the document's selection (the document's indications are ignored).
  int32_t blockSelection_ = 0;
  // A selection an undo or redo brought back, applied at the next indication.
  std::optional<SelectionState> lastState_;
};
