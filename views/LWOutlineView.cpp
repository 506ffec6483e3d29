/*
 * Shows a document's headings, tags and bookmarks as tree rows and turns clicks, keys, menu
 * choices and drops on them into calls on the document. The tree is a picture of the document's
 * maps: refresh() compares them with the last outline, and rebuild() throws the rows away and
 * makes new ones. Row pointers therefore do not last across an edit; rows are found again by map
 * index, and open or closed state is kept apart from them in sets. A block count and a pending
 * selection state decide how indicateMapRange() follows the text's selection. Modal panels may
 * outlive the view, so code after them checks a QPointer.
 */
#include "views/LWOutlineView.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QSignalBlocker>

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "layout/render/LWBookmarkRendering.h"
#include "layout/render/LWXRefMap.h"
#include "features/outline/LWOutlineState.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Log.h"
#include "model/autotitles/LWAutotitle.h"
#include "views/LWAutotitleSheets.h"
#include "platform/ui/LWQtStrings.h"

namespace {

// For a heading or tag this counts in the autotitle map, for a bookmark in the bookmarks map; the
// two numberings are unrelated, so look at the kind first.
constexpr int kMapIndexRole = Qt::UserRole;
// The map index just past a heading's chapter. Tags and bookmarks leave it unset, which reads as 0
// and gives them a range of one element in mapRangeOfItem().
constexpr int kChapterEndRole = Qt::UserRole + 1;
// Set on heading rows; the key under which closed_ remembers a closed chapter when the rows are
// made anew.
constexpr int kIdentificationRole = Qt::UserRole + 2;
constexpr int kKindRole = Qt::UserRole + 3;
// A group's flow spec.
constexpr int kGroupLevelRole = Qt::UserRole + 4;
constexpr int kGroupIndexRole = Qt::UserRole + 5;
// A spec for the bookmarks group, which has no flow of its own. It shares closedGroups_ and the
// stored trees with the specs of the tag flows, so it must differ from theirs.
constexpr std::pair<int32_t, int32_t> kBookmarksSpec{-2, 1};
// Stands for the headings as a whole; they have no group row, yet storeState() writes a tree for
// them and setSelectionState() looks for it.
constexpr std::pair<int32_t, int32_t> kStructureSpec{-1, -1};
// Heading levels run from 0 to this one, both included; selectionLevelsMayStep() refuses a step
// past either end.
constexpr int32_t kDeepestLevel = 9;

// Raises a block count for its life.
struct SelectionBlocked {
  // Counting instead of setting a flag lets guards nest: indicateMapRange() stays quiet until the
  // outermost one ends.
  explicit SelectionBlocked(int32_t& count) : count_(count) { ++count_; }
  ~SelectionBlocked() { --count_; }
  // A copy would lower the count a second time for a single raise.
  SelectionBlocked(const SelectionBlocked&) = delete;
  SelectionBlocked& operator=(const SelectionBlocked&) = delete;

 private:
  int32_t& count_;
};

// A row of another kind has neither role set and would read as {0, 0}, so callers make sure of the
// kind first.
std::pair<int32_t, int32_t> groupSpecOf(const QTreeWidgetItem* item) {
  return {item->data(0, kGroupLevelRole).toInt(), item->data(0, kGroupIndexRole).toInt()};
}

}  // namespace

LWOutlineView::LWOutlineView(pf::Ref<LWTavrenDocument> document, QWidget* parent)
    : QTreeWidget(parent), document_(std::move(document)) {
  setObjectName("LWOutlineView");
  setAccessibleName(localized("Outline"));
  setHeaderHidden(true);
  setColumnCount(1);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::InternalMove);
  setDefaultDropAction(Qt::MoveAction);
  // During a drag, a closed row opens once the pointer has rested on it this long.
  setAutoExpandDelay(kSpringLoadingDelay);
  setFrameShape(QFrame::NoFrame);
  // Going to the text hangs on the click, not on the current row changing, so selecting a row from
  // code or with the arrow keys leaves the text where it is.
  connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { navigate(item); });
  // A double click edits the title (the triangles open and close the rows).
  setExpandsOnDoubleClick(false);
  connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (kindOf(item) != RowKind::kGroup) editItem(item);
  });
  // Keeps what the person opens and closes. The sets hold identifications and specs, not rows, so
  // that rebuild() can apply them to new rows.
  const auto opened = [this](QTreeWidgetItem* item, bool open) {
    if (kindOf(item) == RowKind::kHeading) {
      if (open) closed_.erase(item->data(0, kIdentificationRole).toUInt());
      else closed_.insert(item->data(0, kIdentificationRole).toUInt());
    } else if (kindOf(item) == RowKind::kGroup) {
      if (open) closedGroups_.erase(groupSpecOf(item));
      else closedGroups_.insert(groupSpecOf(item));
    } else {
      // Tags and bookmarks have no open state to keep.
      return;
    }
    storeState();
  };
  connect(this, &QTreeWidget::itemCollapsed, this, [opened](QTreeWidgetItem* item) { opened(item, false); });
  connect(this, &QTreeWidget::itemExpanded, this, [opened](QTreeWidgetItem* item) { opened(item, true); });
  // Whether a row can be promoted or demoted depends on its chapter, so the buttons are set anew
  // with the current row.
  connect(this, &QTreeWidget::currentItemChanged, this, [this] { adjustButtons(); });
  // Has to come before refresh(): rebuild() reads the display mode and the closed groups, and its
  // storeState() then replaces the cached XML they come from.
  applyStoredViewState();
  // Forced, so that the rows are made even when the map reports no change.
  refresh(true);
}

// A button is let go only while its delegate is still this view; one that has been given another
// delegate keeps it.
LWOutlineView::~LWOutlineView() {
  // The window's buttons may outlive this view.
  for (LWDocumentBottomBarButton* button : {levelLeft_.data(), levelRight_.data(), displayMode_.data()})
    if (button && button->delegate() == this) button->setDelegate(nullptr);
}

// Reads the tag display mode and the closed groups. The headings' flags wait for refresh(), since
// they can be matched only against an outline that has elements.
void LWOutlineView::applyStoredViewState() {
  const LWOutlineState state = LWOutlineState::read(document_->tempOutlineStateCacheXML.get());
  displayTagsSeparately_ = state.displayTagsSeparately;
  for (const LWOutlineState::Tree& tree : state.trees)
    if (!tree.open) closedGroups_.insert(tree.spec);
}

// Takes the three buttons, of which each may be null, and becomes their delegate. The left and
// right buttons keep their places; which one promotes depends on the writing direction.
void LWOutlineView::setBottomBarButtons(LWDocumentBottomBarButton* levelLeft, LWDocumentBottomBarButton* levelRight,
                                        LWDocumentBottomBarButton* displayMode) {
  levelLeft_ = levelLeft;
  levelRight_ = levelRight;
  displayMode_ = displayMode;
  for (LWDocumentBottomBarButton* button : {levelLeft, levelRight, displayMode})
    if (button) button->setDelegate(this);
  // The promote button points to the start of the line: left, or right when the outline runs right to left.
  const QString modifier = QKeySequence(Qt::CTRL).toString(QKeySequence::NativeText);
  // The modifier's native text followed by a left or right arrow.
  const QString toLeft = modifier + QChar(0x2190), toRight = modifier + QChar(0x2192);
  LWDocumentBottomBarButton* promote = rightToLeft() ? levelRight : levelLeft;
  LWDocumentBottomBarButton* demote = rightToLeft() ? levelLeft : levelRight;
  if (promote) {
    // The placeholder pair is replaced as one piece by modifier and arrow, so a translation has to
    // keep the two placeholders side by side.
    promote->setToolTip(localized("Promote (%@%@)").replace("%@%@", rightToLeft() ? toRight : toLeft));
    promote->setAccessibleName(localized("Promote"));
  }
  if (demote) {
    demote->setToolTip(localized("Demote (%@%@)").replace("%@%@", rightToLeft() ? toLeft : toRight));
    demote->setAccessibleName(localized("Demote"));
  }
  adjustButtons();
}

// Sets the buttons from the current row, the editing state and the display mode. The buttons are
// tested one by one, as they may be unset or already gone.
void LWOutlineView::adjustButtons() {
  const bool editing = document_->editingEnabled();
  LWDocumentBottomBarButton* promote = rightToLeft() ? levelRight_.data() : levelLeft_.data();
  LWDocumentBottomBarButton* demote = rightToLeft() ? levelLeft_.data() : levelRight_.data();
  if (promote) promote->setEnabled(editing && selectionLevelIsDecreasable());
  if (demote) demote->setEnabled(editing && selectionLevelIsIncreaseable());
  if (displayMode_) {
    if (displayTagsSeparately_)
      displayMode_->setImage("doc_bottom_outline_mode_seperate_tags_n", "doc_bottom_outline_mode_seperate_tags_h");
    else
      displayMode_->setImage("doc_bottom_outline_mode_inline_tags_n", "doc_bottom_outline_mode_inline_tags_h");
  }
}

void LWOutlineView::bottomBarButtonAction(LWDocumentBottomBarButton* button) {
  // A null button would otherwise equal an unset displayMode_ and switch the mode.
  if (!button) return;
  // Left to right, the left button gives promoteSelection(true); right to left, the same button
  // gives promoteSelection(false) and demotes.
  if (button == displayMode_) setDisplayTagsSeparately(!displayTagsSeparately_);
  else if (button == levelLeft_) promoteSelection(!rightToLeft());
  else if (button == levelRight_) promoteSelection(rightToLeft());
}

void LWOutlineView::setDisplayTagsSeparately(bool separately) {
  if (separately != displayTagsSeparately_) {
    displayTagsSeparately_ = separately;
    // Also stores the new mode with the document, through storeState().
    rebuild();
  }
  // Needed besides rebuild(), which returns before its own adjustButtons() when the document has
  // no autotitle map; the mode button's image has to change even then.
  adjustButtons();
}

// Tests the whole chapter, since its subheadings move along with its heading. With a step of 1, a
// chapter of levels 8 and 9 is refused because 9 would become 10; with a step of -1, a heading at
// level 0 is refused.
bool LWOutlineView::selectionLevelsMayStep(int32_t step) const {
  const QTreeWidgetItem* item = currentItem();
  LWAutotitleMap* autotitles = document_->autotitleMap();
  if (!item || kindOf(item) != RowKind::kHeading || !autotitles) return false;
  const pf::Range range = mapRangeOfItem(item);
  const std::vector<LWAutotitleMap::Entry>& entries = autotitles->elements();
  // The range comes from the row, as of the last rebuild(), while the entries are the map's
  // present ones; the second test keeps the index inside them.
  for (uint32_t i = range.location; i < range.max() && i < entries.size(); ++i) {
    // A non-zero index marks a tag, whose level does not limit the step.
    if (entries[i].streamSpec.index != 0) continue;
    const int32_t level = entries[i].streamSpec.level + step;
    if (level < 0 || level > kDeepestLevel) return false;
  }
  return true;
}

bool LWOutlineView::selectionLevelIsDecreasable() const { return selectionLevelsMayStep(-1); }

bool LWOutlineView::selectionLevelIsIncreaseable() const { return selectionLevelsMayStep(1); }

// Checks again what the buttons check, because the keyboard comes here directly. Once allowed is
// true the current row is known to be a heading, so its range covers the chapter. Beeps when the
// step is refused here or by the document.
bool LWOutlineView::promoteSelection(bool promote) {
  const bool allowed = document_->editingEnabled() &&
                       (promote ? selectionLevelIsDecreasable() : selectionLevelIsIncreaseable());
  if (!allowed || !document_->promoteOrDemoteMapRange(mapRangeOfItem(currentItem()), promote)) {
    pf::beep();
    return false;
  }
  return true;
}

// Builds the menu for the current row; the caller shows it and sees to its deletion. Its actions
// work on the row that is current when they are triggered, not on the one the menu was built for.
QMenu* LWOutlineView::makeContextMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  const QTreeWidgetItem* item = currentItem();
  const bool editing = document_->editingEnabled();
  if (item && kindOf(item) == RowKind::kHeading) {
    QAction* promote = menu->addAction(localized("Promote"), this, [this] { promoteSelection(true); });
    promote->setEnabled(editing && selectionLevelIsDecreasable());
    QAction* demote = menu->addAction(localized("Demote"), this, [this] { promoteSelection(false); });
    demote->setEnabled(editing && selectionLevelIsIncreaseable());
  }
  LWAutotitleSetup* setup = document_->autotitleSetup();
  const bool title = item && (kindOf(item) == RowKind::kHeading || kindOf(item) == RowKind::kTag);
  // Stays null for bookmarks, groups and no row, which leaves out the Change menu.
  LWAutotitle* autotitle = title ? document_->autotitleAtMapLocation(item->data(0, kMapIndexRole).toUInt()) : nullptr;
  // The heading flows, a separator, the tag flows: one item each.
  const auto addFlows = [this, setup, editing](QMenu* submenu, const std::function<void(QAction*, LWAutotitleFlow*)>& made) {
    for (bool tags : {false, true}) {
      if (tags) submenu->addSeparator();
      // setup is used without a test here, so addFlows may be called only where setup is known not
      // to be null, as both calls below do.
      for (const pf::Ref<LWAutotitleFlow>& flow : tags ? setup->tagFlows() : setup->structureFlows()) {
        QAction* action = submenu->addAction(toQString(flow->name()));
        action->setEnabled(editing);
        made(action, flow.get());
      }
    }
  };
  if (setup && autotitle) {
    if (!menu->isEmpty()) menu->addSeparator();
    QMenu* change = menu->addMenu(localized("Change"));
    change->setObjectName("outlineChangeMenu");
    const LWAutotitleStreamSpec current = autotitle->streamSpec();
    addFlows(change, [this, setup, current](QAction* action, LWAutotitleFlow* flow) {
      const LWAutotitleStreamSpec spec = setup->specForAutotitleFlow(flow);
      action->setCheckable(true);
      // Level and index must both match: a heading flow {1, 0} and a tag flow {1, 2} share a level
      // but are different flows.
      action->setChecked(spec.level == current.level && spec.index == current.index);
      connect(action, &QAction::triggered, this, [this, spec] { changeSelectedSpec(spec); });
    });
  }
  // Headings only, the one kind for which mapLocationForNewItemInsertion() gives a place.
  if (setup && item && kindOf(item) == RowKind::kHeading) {
    QMenu* insert = menu->addMenu(localized("Insert"));
    insert->setObjectName("outlineInsertMenu");
    addFlows(insert, [this](QAction* action, LWAutotitleFlow* flow) {
      // The action's closure holds its own reference, so the flow is still there when the action
      // is triggered.
      const pf::Ref<LWAutotitleFlow> kept(flow);
      connect(action, &QAction::triggered, this, [this, kept] { insertAfterSelection(kept.get()); });
    });
  }
  if (!menu->isEmpty()) menu->addSeparator();
  // Offered whatever the row, so the menu has at least this one item.
  QAction* separately = menu->addAction(localized("Show Tag Levels Separately"), this,
                                        [this] { setDisplayTagsSeparately(!displayTagsSeparately_); });
  separately->setCheckable(true);
  separately->setChecked(displayTagsSeparately_);
  return menu;
}

// Gives the current title another flow. A row that is no title beeps; a change the document turns
// down returns false without a beep from here.
bool LWOutlineView::changeSelectedSpec(LWAutotitleStreamSpec spec) {
  const QTreeWidgetItem* item = currentItem();
  if (!item || (kindOf(item) != RowKind::kHeading && kindOf(item) != RowKind::kTag)) {
    pf::beep();
    return false;
  }
  // Read out before the document changes, since a rebuild() set off by the change would delete the
  // item.
  const uint32_t mapIndex = item->data(0, kMapIndexRole).toUInt();
  const QPointer<LWOutlineView> self(this);
  if (!document_->changeAutotitleSpecAtMapLocation(mapIndex, spec)) return false;
  if (self) selectMapLocation(mapIndex);
  return true;
}

// The map index before which a new title goes, or NotFound without a current heading. If a chapter
// covers 2 to 4, an open one whose first subheading is 3 gives 3, and a closed one followed by the
// next chapter gives 5.
uint32_t LWOutlineView::mapLocationForNewItemInsertion() const {
  const QTreeWidgetItem* item = currentItem();
  if (!item || kindOf(item) != RowKind::kHeading) return pf::NotFound;
  // Before the title of the row below (the next chapter when this one is closed); past the last row, at the end.
  const QTreeWidgetItem* below = itemBelow(item);
  // A group row below is passed over: groups stand after the last heading, so the new title goes
  // to the end of the map.
  if (below && (kindOf(below) == RowKind::kHeading || kindOf(below) == RowKind::kTag))
    return below->data(0, kMapIndexRole).toUInt();
  LWAutotitleMap* autotitles = document_->autotitleMap();
  return autotitles ? autotitles->elementsCount() : 0;
}

// Asks the person for the new title in a panel and has the document insert it. The panel is run
// from the callback, with the flow and autotitle the document hands to it. Returns whether a title
// was inserted.
bool LWOutlineView::insertAfterSelection(LWAutotitleFlow* flow) {
  const uint32_t location = mapLocationForNewItemInsertion();
  if (!flow || location == pf::NotFound) {
    pf::beep();
    return false;
  }
  // Held here: the panel is modal, and the outline (with its reference) may go before it answers.
  const pf::Ref<LWTavrenDocument> document = document_;
  const pf::Ref<pf::Dictionary> surrounding = document->surroundingAttributesAtMapLocation(location);
  const QPointer<LWOutlineView> self(this);
  const pf::Ref<LWXRefMap> xrefs(document->xrefMap());
  // Starts as the place asked for; the document can report another one through the pointer.
  uint32_t insertedAt = location;
  const bool inserted = document->insertAutotitleOfFlowBeforeMapLocation(
      flow, location,
      [self, surrounding, xrefs](const LWAutotitle& autotitle, const LWAutotitleFlow& f) {
        return LWAutotitleEditPanel::editAutotitle(autotitle, f, surrounding.get(), xrefs.get(),
                                                   self ? self->window() : nullptr);
      },
      &insertedAt);
  if (inserted && self) selectMapLocation(insertedAt);
  return inserted;
}

// Opens the editor that fits the row: the bookmark's through editBookmark_, a title's in the modal
// panel. For a bookmark, true means that the editor was called, not that something was changed.
bool LWOutlineView::editItem(const QTreeWidgetItem* item) {
  // A null item counts as a group in kindOf(), so it passes this test and is caught by the null
  // test further down.
  if (kindOf(item) == RowKind::kBookmark) {
    bool selected = false;
    {
      // Selecting the bookmark changes the text's selection; without the block, indicateMapRange()
      // could take the selection off the row being edited. The block ends before the editor runs.
      const SelectionBlocked blocked(blockSelection_);
      // editBookmark_ is tested first, so it is known to be set when it is called below.
      selected = editBookmark_ && document_->editingEnabled() &&
                 document_->selectBookmarkWithMapIndex(item->data(0, kMapIndexRole).toUInt());
    }
    if (!selected) {
      pf::beep();
      return false;
    }
    editBookmark_();
    return true;
  }
  if (!item || (kindOf(item) != RowKind::kHeading && kindOf(item) != RowKind::kTag) || !document_->editingEnabled()) {
    pf::beep();
    return false;
  }
  // The index and the references below are taken before the panel opens, because the rows can be
  // rebuilt while it is up.
  const uint32_t mapIndex = item->data(0, kMapIndexRole).toUInt();
  const pf::Ref<LWAutotitle> autotitle(document_->autotitleAtMapLocation(mapIndex));
  LWAutotitleSetup* setup = document_->autotitleSetup();
  const pf::Ref<LWAutotitleFlow> flow(autotitle && setup ? setup->autotitleFlowForSpec(autotitle->streamSpec()) : nullptr);
  if (!flow) {
    pf::log(pf::String("editAutotitleTitle: number map index out of range"));
    pf::beep();
    return false;
  }
  const pf::Ref<pf::Dictionary> surrounding = document_->surroundingAttributesAtMapLocation(mapIndex);
  // The panel runs modally: the outline may be gone when it ends.
  const QPointer<LWOutlineView> self(this);
  const pf::Ref<LWTavrenDocument> document = document_;
  pf::Ref<LWAutotitle> edited =
      LWAutotitleEditPanel::editAutotitle(*autotitle, *flow, surrounding.get(), document->xrefMap(), window());
  // Without an edited title from the panel the document is left untouched.
  if (!edited || !document->replaceAutotitleAtMapLocation(mapIndex, edited)) return false;
  if (self) selectMapLocation(mapIndex);
  return true;
}

// Selects the title at an index after an edit. The refresh comes first because the row for a new
// index may not exist until the map has been read again; without a row, the selection is left
// alone.
void LWOutlineView::selectMapLocation(uint32_t mapIndex) {
  refresh();
  if (QTreeWidgetItem* item = itemForMapIndex(mapIndex)) {
    setCurrentItem(item);
    scrollToItem(item);
  }
}

// Describes the selection by kind, spec and index, which stay usable after the rows are deleted. A
// current row that is not selected counts as no selection.
LWOutlineView::SelectionState LWOutlineView::selectionState() const {
  SelectionState state;
  const QTreeWidgetItem* item = currentItem();
  if (!item || !item->isSelected()) return state;
  state.any = true;
  switch (kindOf(item)) {
    case RowKind::kHeading: state.index = item->data(0, kMapIndexRole).toUInt(); break;
    case RowKind::kTag:
      state.index = item->data(0, kMapIndexRole).toUInt();
      // With the tags shown in place the parent is a heading, or there is none, and the spec keeps
      // its default.
      if (item->parent() && kindOf(item->parent()) == RowKind::kGroup) state.spec = groupSpecOf(item->parent());
      break;
    case RowKind::kBookmark:
      state.spec = kBookmarksSpec;
      state.index = item->data(0, kMapIndexRole).toUInt();
      break;
    case RowKind::kGroup: state.spec = groupSpecOf(item); break;
  }
  return state;
}

// Finds the row a state describes among the present rows and selects it. If it cannot be found,
// for instance because its group is not shown in the present mode, the selection is cleared.
void LWOutlineView::setSelectionState(const SelectionState& state) {
  QTreeWidgetItem* found = nullptr;
  if (state.any) {
    // The group of the flow the state names, when it names one.
    QTreeWidgetItem* group = nullptr;
    for (int i = 0; i < topLevelItemCount() && !group; ++i)
      if (kindOf(topLevelItem(i)) == RowKind::kGroup && groupSpecOf(topLevelItem(i)) == state.spec) group = topLevelItem(i);
    // Tested before the groups, since the headings have no group row to find.
    if (state.spec == kStructureSpec) {
      // A negative index means no element; it has to be caught before the cast, which would make a
      // huge number of it.
      found = state.index >= 0 ? itemForMapIndex(uint32_t(state.index)) : nullptr;
    } else if (group && state.index < 0) {
      // A group without an index means the group row itself.
      found = group;
    } else if (group && state.spec == kBookmarksSpec) {
      // addGroups() adds one child per bookmark in map order, so the child's position is the
      // bookmark's index. itemForMapIndex() would find an autotitle here.
      found = state.index < group->childCount() ? group->child(int(state.index)) : nullptr;
    } else if (group && state.index >= 0) {
      QTreeWidgetItem* tag = itemForMapIndex(uint32_t(state.index));
      // After a change the index may belong to a tag of another flow; that one is not selected in
      // its stead.
      found = tag && tag->parent() == group ? tag : nullptr;
    }
  }
  if (found) {
    setCurrentItem(found);
    scrollToItem(found);
  } else {
    setCurrentItem(nullptr);
    clearSelection();
  }
  adjustButtons();
}

// Registers the present selection for undo and does nothing else; the empty state passed along is
// not used, as doIt is false.
void LWOutlineView::takeSnapshot(pf::UndoManager* undoManager) { ensureState(SelectionState(), undoManager, false); }

// Registers the present selection and, with doIt, leaves the given state for indicateMapRange() to
// apply. Say A is selected at the snapshot and B when the step is undone: the undo registers B for
// the redo and leaves A to be shown.
void LWOutlineView::ensureState(const SelectionState& state, pf::UndoManager* undoManager, bool doIt) {
  if (!undoManager) return;
  // The step taken back or done again brings the selection of now back in its turn.
  const QPointer<LWOutlineView> self(this);
  // The present selection is captured by value now, before the state below takes effect. The
  // closure may run after the view is gone, hence the QPointer.
  undoManager->registerUndo(this, [self, now = selectionState(), undoManager] {
    if (self) self->ensureState(now, undoManager, true);
  });
  // Put off instead of applied, because the rows may still show the outline from before the step.
  if (doIt) lastState_ = state;
}

// Group rows are not selectable, so a right click on one leaves the current row and shows the menu
// for that.
void LWOutlineView::contextMenuEvent(QContextMenuEvent* event) {
  // The row under the pointer is selected first.
  if (QTreeWidgetItem* item = itemAt(event->pos()); item && (item->flags() & Qt::ItemIsSelectable))
    setCurrentItem(item);
  QMenu* menu = makeContextMenu(this);
  // popup() returns at once, so the menu has to delete itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

// Null counts as a group, so a test for a heading, tag or bookmark also turns down a missing row.
LWOutlineView::RowKind LWOutlineView::kindOf(const QTreeWidgetItem* item) {
  return item ? RowKind(item->data(0, kKindRole).toInt()) : RowKind::kGroup;
}

// Selects the row for the text's selection, using just the location of the range. When several
// chapters around the row are closed, the outermost closed one is selected, as it is the one in
// sight.
void LWOutlineView::indicateMapRange(pf::Range mapRange, bool scroll) {
  // Tested before lastState_, so a blocked call does not use up a waiting state.
  if (blockSelection_ > 0) return;
  // An undo or redo step ends by telling its selection of the text, after the text was laid out again: the row
  // selected when the step began comes back instead.
  if (lastState_) {
    const SelectionState state = *lastState_;
    // Copied and cleared before it is applied, so that it is used for one call and later ones
    // follow the text again.
    lastState_.reset();
    setSelectionState(state);
    return;
  }
  QTreeWidgetItem* item = mapRange.location != pf::NotFound ? itemForMapIndex(mapRange.location) : nullptr;
  if (!item) {
    // The text's selection belongs to no title: a row left selected would be misleading.
    if (currentItem()) {
      setCurrentItem(nullptr);
      clearSelection();
    }
    return;
  }
  // A heading inside a closed chapter: the chapter's row.
  for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
    if (!up->isExpanded()) item = up;
  // Nothing to change, and the view is not scrolled under the person's hand.
  if (item == currentItem() && item->isSelected()) return;
  setCurrentItem(item);
  if (scroll) scrollToItem(item);
}

void LWOutlineView::navigate(const QTreeWidgetItem* item) {
  // The document's move to the title or bookmark changes the text's selection; the block keeps
  // that from coming back and changing the clicked row.
  const SelectionBlocked blocked(blockSelection_);
  switch (kindOf(item)) {
    case RowKind::kHeading:
    case RowKind::kTag: document_->navigateToAutotitleWithMapIndex(item->data(0, kMapIndexRole).toUInt()); break;
    case RowKind::kBookmark: document_->navigateToBookmarkWithMapIndex(item->data(0, kMapIndexRole).toUInt()); break;
    case RowKind::kGroup: break;
  }
}

// Brings the rows up to date, rebuilding them when the maps changed or when forced. Without an
// autotitle map the present rows stay as they are.
void LWOutlineView::refresh(bool force) {
  LWAutotitleMap* autotitles = document_->autotitleMap();
  if (!autotitles) return;
  LWXRefMap* xrefs = document_->xrefMap();
  // A document without a cross-reference map is compared against an empty bookmarks map.
  const bool changed = map_->updateWithMaps(*autotitles, xrefs ? xrefs->bookmarksMap() : *noBookmarks_, force);
  // The flags the document was saved with, once, on the first outline that has as many elements.
  if (!stateApplied_ && map_->count()) {
    stateApplied_ = true;
    // Read before the rebuild() below, whose storeState() replaces this cached XML.
    if (pf::Ref<pf::Array> states = LWOutlineState::read(document_->tempOutlineStateCacheXML.get()).disclosureStates) {
      map_->setDisclosureStates(*states);
      for (const LWOutlineElement& element : map_->elements())
        if (element.isAutotitle && !element.disclosed) closed_.insert(element.identification);
    }
  }
  if (changed || force) rebuild();
}

// Writes the open and closed state and the display mode into the document's cached outline state.
// It runs after each rebuild() that has a map and whenever a heading or group is opened or closed.
void LWOutlineView::storeState() {
  // closed_ is what counts; the map's flags are copied from it before disclosureStates() collects
  // them.
  for (uint32_t i = 0; i < map_->count(); ++i)
    map_->setDisclosed(i, !closed_.count(map_->elements()[i].identification));
  LWOutlineState state;
  state.displayTagsSeparately = displayTagsSeparately_;
  state.disclosureStates = map_->disclosureStates();
  // One tree per group, shown or not, after the headings'.
  std::set<std::pair<int32_t, int32_t>> specs = closedGroups_;
  // The list starts from closedGroups_, so a closed group that is not on show keeps its state.
  // With {1, 2} closed and {1, 2} and {2, 1} shown, the trees are the headings' open, {1, 2}
  // closed and {2, 1} open.
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (kindOf(topLevelItem(i)) == RowKind::kGroup) specs.insert(groupSpecOf(topLevelItem(i)));
  state.trees.push_back({kStructureSpec, true});
  for (const auto& spec : specs) state.trees.push_back({spec, !closedGroups_.count(spec)});
  document_->tempOutlineStateCacheXML = state.dictionary();
  document_->hasOutlineView = true;
}

// Makes the rows anew in one pass over the autotitle map, then puts back the open state and the
// current row and stores the result. Item pointers taken before this call are invalid after it.
void LWOutlineView::rebuild() {
  ++rebuilds_;
  LWAutotitleMap* autotitles = document_->autotitleMap();
  // Has to be read before clear() deletes the rows. A bookmark's index is left out because it
  // counts in another map and would select some title.
  const uint32_t selected = currentItem() && kindOf(currentItem()) != RowKind::kBookmark
                                ? currentItem()->data(0, kMapIndexRole).toUInt()
                                : pf::NotFound;
  clear();
  // Replaces the pointers to the rows just deleted and makes a slot for each map element, which
  // the loops here and in addGroups() fill by index.
  itemsByMapIndex_.assign(autotitles ? autotitles->elementsCount() : 0, nullptr);
  if (!autotitles) return;
  const std::vector<LWAutotitleMap::Entry>& entries = autotitles->elements();
  // The headings nested by level: each under the last heading of a higher level before it.
  struct Open {
    int32_t level;
    QTreeWidgetItem* item;
  };
  // The chapters still open at this point of the text; their levels rise strictly from the first
  // to the last.
  std::vector<Open> stack;
  // The heading rows, gathered so that they can be opened after their children exist.
  std::vector<QTreeWidgetItem*> made;
  for (uint32_t i = 0; i < entries.size(); ++i) {
    const LWAutotitleMap::Entry& entry = entries[i];
    // Index 0 is a heading, anything else a tag.
    if (entry.streamSpec.index != 0) {
      // Combined: a tag is a row under the heading before it.
      if (!displayTagsSeparately_) {
        // A tag before the first heading has nothing to stand under and becomes a top-level row.
        auto* item = stack.empty() ? new QTreeWidgetItem(this) : new QTreeWidgetItem(stack.back().item);
        item->setText(0, toQString(document_->outlineCaptionForMapLocation(i)));
        item->setData(0, kMapIndexRole, i);
        item->setData(0, kKindRole, int(RowKind::kTag));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        itemsByMapIndex_[i] = item;
      }
      continue;
    }
    const int32_t level = entry.streamSpec.level;
    // A heading ends the chapters of its own level and of deeper ones. With levels 0, 1, 2, 1 at
    // indexes 0 to 3, index 3 ends the chapters of 2 and 1 at 3 and goes under 0; the chapters of
    // 0 and 3 then run to 4, the end of the map.
    while (!stack.empty() && stack.back().level >= level) {
      stack.back().item->setData(0, kChapterEndRole, i);
      stack.pop_back();
    }
    auto* item = stack.empty() ? new QTreeWidgetItem(this) : new QTreeWidgetItem(stack.back().item);
    item->setText(0, toQString(document_->outlineCaptionForMapLocation(i)));
    item->setData(0, kMapIndexRole, i);
    item->setData(0, kIdentificationRole, entry.identification);
    item->setData(0, kKindRole, int(RowKind::kHeading));
    // Heading rows alone get the drag and drop flags, in line with what moveItem() accepts.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    itemsByMapIndex_[i] = item;
    made.push_back(item);
    stack.push_back({level, item});
  }
  // Chapters that no later heading ended run to the end of the map.
  for (const Open& open : stack) open.item->setData(0, kChapterEndRole, uint32_t(entries.size()));
  // Added after the headings, so that the groups stand below them;
  // mapLocationForNewItemInsertion() relies on this.
  const std::vector<QTreeWidgetItem*> groups = displayTagsSeparately_ ? addGroups() : std::vector<QTreeWidgetItem*>();
  {
    // Opening rows would emit itemExpanded and run storeState() for each of them, with the state
    // half restored. The block ends before the current row is set.
    const QSignalBlocker quiet(this);
    for (QTreeWidgetItem* item : groups) item->setExpanded(!closedGroups_.count(groupSpecOf(item)));
    for (QTreeWidgetItem* item : made) item->setExpanded(!closed_.count(item->data(0, kIdentificationRole).toUInt()));
  }
  if (QTreeWidgetItem* again = selected != pf::NotFound ? itemForMapIndex(selected) : nullptr) setCurrentItem(again);
  storeState();
  adjustButtons();
}

// Adds the tag groups and the bookmarks group and returns the group rows, which rebuild() then
// opens. It expects an autotitle map and an itemsByMapIndex_ already sized to it, both of which
// rebuild() sees to.
std::vector<QTreeWidgetItem*> LWOutlineView::addGroups() {
  std::vector<QTreeWidgetItem*> groups;
  LWAutotitleMap* autotitles = document_->autotitleMap();
  LWAutotitleSetup* setup = document_->autotitleSetup();
  const auto group = [this, &groups](const QString& name, std::pair<int32_t, int32_t> spec) {
    auto* item = new QTreeWidgetItem(this);
    item->setText(0, name);
    item->setData(0, kKindRole, int(RowKind::kGroup));
    item->setData(0, kGroupLevelRole, spec.first);
    item->setData(0, kGroupIndexRole, spec.second);
    // Enabled but not selectable or draggable: a group can be opened and closed but is no element
    // of the text.
    item->setFlags(Qt::ItemIsEnabled);
    groups.push_back(item);
    return item;
  };
  // The index counts in the map that fits the kind: autotitles for tags, bookmarks for bookmarks.
  const auto row = [](QTreeWidgetItem* parent, const QString& text, uint32_t index, RowKind kind) {
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, text);
    item->setData(0, kMapIndexRole, index);
    item->setData(0, kKindRole, int(kind));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
  };
  // Each tag flow in use, in the order of the levels and flows: its autotitles in text order.
  const std::vector<LWAutotitleMap::Entry>& entries = autotitles->elements();
  // The map sorts the specs by level, then index, and the scan keeps text order within each. Tags
  // {2, 1} at 4 and {1, 3} at 5 and 9 give the group {1, 3} with 5 and 9, then {2, 1} with 4.
  std::map<std::pair<int32_t, int32_t>, std::vector<uint32_t>> tags;
  for (uint32_t i = 0; i < entries.size(); ++i)
    if (entries[i].streamSpec.index != 0) tags[{entries[i].streamSpec.level, entries[i].streamSpec.index}].push_back(i);
  for (const auto& [spec, indexes] : tags) {
    // Without a setup or a flow for the spec, the tags are still shown, under a general name.
    LWAutotitleFlow* flow = setup ? setup->autotitleFlowForSpec(LWAutotitleStreamSpec{spec.first, spec.second}) : nullptr;
    QTreeWidgetItem* parent = group(flow ? toQString(flow->name()) : localized("Tags"), spec);
    for (uint32_t i : indexes)
      itemsByMapIndex_[i] = row(parent, toQString(document_->outlineCaptionForMapLocation(i)), i, RowKind::kTag);
  }
  // The bookmarks by name, in text order (a note's at its reference).
  LWXRefMap* xrefs = document_->xrefMap();
  const size_t bookmarks = xrefs ? xrefs->bookmarksMap().count() : 0;
  if (bookmarks == 0) return groups;
  QTreeWidgetItem* parent = group(localized("Bookmarks"), kBookmarksSpec);
  for (size_t i = 0; i < bookmarks; ++i) {
    const LWBookmarksMapItem item = xrefs->bookmarksMap().itemAtIndex(i);
    // A bookmark without a rendering gets an empty row instead of being skipped, which keeps child
    // positions equal to bookmark indexes. These rows stay out of itemsByMapIndex_, which counts
    // autotitles.
    row(parent, item.rendering ? toQString(item.rendering->xRefTargetID()) : QString(), uint32_t(i), RowKind::kBookmark);
  }
  return groups;
}

// An index past the present rows gives null, so callers need not check it against the map.
QTreeWidgetItem* LWOutlineView::itemForMapIndex(uint32_t mapIndex) const {
  return mapIndex < itemsByMapIndex_.size() ? itemsByMapIndex_[mapIndex] : nullptr;
}

// A heading's whole chapter, or a single element for other rows. A heading at 3 whose chapter ends
// at 7 gives location 3 and length 4; a tag at 5 has no end set and gives 5 and 1. Null gives an
// empty range.
pf::Range LWOutlineView::mapRangeOfItem(const QTreeWidgetItem* item) const {
  if (!item) return pf::Range{0, 0};
  const uint32_t start = item->data(0, kMapIndexRole).toUInt();
  const uint32_t end = item->data(0, kChapterEndRole).toUInt();
  return end > start ? pf::Range{start, end - start} : pf::Range{start, 1};
}

// The map index before which a dropped chapter goes. For a target chapter at 3 of length 4, above
// gives 3, and below or onto gives 7; without a target it is the end of the map.
uint32_t LWOutlineView::mapLocationForDrop(const QTreeWidgetItem* target, DropPlace place) const {
  LWAutotitleMap* autotitles = document_->autotitleMap();
  const uint32_t count = autotitles ? autotitles->elementsCount() : 0;
  if (!target || place == DropPlace::kEnd) return count;
  if (place == DropPlace::kAbove) return target->data(0, kMapIndexRole).toUInt();
  // Below a row or onto it: after its whole chapter.
  return pf::Range(mapRangeOfItem(target)).max();
}

// A row counts as inside itself, which also rules out dropping a chapter onto its own heading.
bool LWOutlineView::isInside(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor) {
  for (const QTreeWidgetItem* at = item; at; at = at->parent())
    if (at == ancestor) return true;
  return false;
}

// A null target is allowed and means the end of the map; a target within the moved chapter is
// refused, since its place would move along with it.
bool LWOutlineView::moveItem(const QTreeWidgetItem* source, const QTreeWidgetItem* target, DropPlace place) {
  // Only a heading's chapter moves, beside or under another heading.
  if (!source || kindOf(source) != RowKind::kHeading || (target && kindOf(target) != RowKind::kHeading) ||
      (target && isInside(target, source)))
    return false;
  // Range and destination both count in the map as it stands before the move.
  return document_->moveMapRange(mapRangeOfItem(source), mapLocationForDrop(target, place));
}

void LWOutlineView::dragMoveEvent(QDragMoveEvent* event) {
  // The base class runs first, for the drop indicator and its own answer, which ignore() below can
  // then overrule.
  QTreeWidget::dragMoveEvent(event);
  // A chapter is never dropped into itself.
  QTreeWidgetItem* target = itemAt(event->position().toPoint());
  // Over empty space there is no target and the base class's answer stands; a drop there goes to
  // the end.
  if (event->source() == this && target && currentItem() &&
      (isInside(target, currentItem()) || kindOf(target) != RowKind::kHeading))
    event->ignore();
}

void LWOutlineView::dropEvent(QDropEvent* event) {
  // The document moves the text; the rows follow its layout run (the tree itself moves nothing).
  QTreeWidgetItem* source = currentItem();
  QTreeWidgetItem* target = itemAt(event->position().toPoint());
  const DropPlace place = dropIndicatorPosition() == AboveItem  ? DropPlace::kAbove
                          : dropIndicatorPosition() == BelowItem ? DropPlace::kBelow
                          : dropIndicatorPosition() == OnItem    ? DropPlace::kOnto
                                                                 : DropPlace::kEnd;
  // Qt's item views remove the dragged rows when a drag ends as a move; answering with the ignore
  // action keeps the tree from doing so.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  if (event->source() != this || !moveItem(source, target, place)) return;
  // Forced, so that the rows are made anew from the moved text even if the map reports no change.
  refresh(true);
}

// QWidget::event() would use Tab and Shift+Tab to move the focus before keyPressEvent() saw them,
// so they are handed over here.
bool LWOutlineView::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QTreeWidget::event(event);
}

void LWOutlineView::focusText() {
  // The caret the text shows on taking the focus is not indicated back to the rows.
  const SelectionBlocked blocked(blockSelection_);
  if (focusText_) focusText_();
}

// Handles the outline's own keys and leaves the rest, such as the plain arrows, to the tree. The
// order matters: keys that delete are dropped for other kinds of row before the deletion is
// reached.
void LWOutlineView::keyPressEvent(QKeyEvent* event) {
  QTreeWidgetItem* item = currentItem();
  // Tab goes back to the text; Shift+Tab is no key of the outline's.
  if (event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier)) {
    focusText();
    return;
  }
  // Shift+Tab comes as Key_Backtab or as Key_Tab with the modifier; both end here.
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
    pf::beep();
    return;
  }
  // Tags and bookmarks are only gone to.
  const bool edits = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
  // From here on, a delete key with a current row means a heading.
  if (item && edits && kindOf(item) != RowKind::kHeading) return;
  // Ctrl+Left promotes and Ctrl+Right demotes (the other way round right to left).
  if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) &&
      (event->modifiers() & Qt::KeyboardModifierMask & ~Qt::KeypadModifier) == Qt::ControlModifier) {
    // Left to right, Left gives true and promotes; right to left, it gives false and demotes. The
    // keypad modifier is masked out above because some platforms set it for the arrow keys. The
    // key is used up even when the step is refused.
    promoteSelection((event->key() == Qt::Key_Left) != rightToLeft());
    return;
  }
  if (item && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
    // The range is the whole chapter, so the subheadings and tags in it go too, also when the row
    // is closed.
    document_->deleteMapRange(mapRangeOfItem(item));
    return;
  }
  // Return edits a title or a bookmark.
  if (item && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    if (kindOf(item) != RowKind::kGroup) editItem(item);
    return;
  }
  QTreeWidget::keyPressEvent(event);
}
