#pragma once
// The outline view of the window's outline pane: the document's numbered headings as a tree nested by level, each
// row showing its heading in the flow's outline format, then a group for each tag flow in use (its autotitles in
// text order) and one for the bookmarks (by name). A click puts the caret after the heading, the tag or at the
// bookmark; the groups' rows are only gone to: they are neither dragged, dropped onto nor edited. Dragging a row
// moves its chapter (the heading with the text and headings under it) before, after or under another one, and a
// drop onto itself or its own rows is refused; while a drag hovers over a closed row, the row opens (spring
// loading). Tab and Shift+Tab demote and promote the selected chapter's headings, Delete removes the chapter. Every
// edit is the document's own, one undo step, and the rows follow the layout run that shows it.
//
// The rows are rebuilt only when the outline changed (the autotitle map's entries, or the numbering when the
// document says so); a keystroke elsewhere costs one comparison of the map.

#include <QPointer>
#include <QTreeWidget>

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "document/LWTavrenDocument.h"
#include "features/outline/LWOutlineMap.h"
#include "platform/foundation/Range.h"

class LWOutlineView final : public QTreeWidget {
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
  // The rows' open flags go with the document (its outline state, one flag per outline element in order; the
  // older documents' form is read too) and come back when it opens.
  static pf::Ref<pf::Array> disclosureStatesOfState(const pf::Dictionary* state);

 protected:
  // Tab and Shift+Tab stay in the outline (they demote and promote).
  bool event(QEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void rebuild();
  // The groups of tag flows and bookmarks after the headings; answers the group rows.
  std::vector<QTreeWidgetItem*> addGroups();
  // Goes to what the row shows.
  void navigate(const QTreeWidgetItem* item);
  void storeState();
  static bool isInside(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor);

  pf::Ref<LWTavrenDocument> document_;
  pf::Ref<LWOutlineMap> map_ = pf::make<LWOutlineMap>();
  pf::Ref<LWBookmarksMap> noBookmarks_ = pf::make<LWBookmarksMap>();
  // The headings whose rows the user closed, by their autotitles' identification (kept across rebuilds).
  std::unordered_set<uint32_t> closed_;
  std::vector<QTreeWidgetItem*> itemsByMapIndex_;
  uint32_t rebuilds_ = 0;
  bool stateApplied_ = false;
};
