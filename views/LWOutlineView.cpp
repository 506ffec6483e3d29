#include "views/LWOutlineView.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QSignalBlocker>

#include <map>
#include <utility>
#include <vector>

#include "layout/render/LWBookmarkRendering.h"
#include "layout/render/LWXRefMap.h"
#include "foundation/strings/LWNumberAdditions.h"
#include "model/values/LWBool.h"
#include "platform/foundation/Beep.h"
#include "platform/ui/LWQtStrings.h"

namespace {

constexpr int kMapIndexRole = Qt::UserRole;
constexpr int kChapterEndRole = Qt::UserRole + 1;
constexpr int kIdentificationRole = Qt::UserRole + 2;
constexpr int kKindRole = Qt::UserRole + 3;
// A group's flow spec.
constexpr int kGroupLevelRole = Qt::UserRole + 4;
constexpr int kGroupIndexRole = Qt::UserRole + 5;
constexpr std::pair<int32_t, int32_t> kBookmarksSpec{-2, 1};
constexpr std::pair<int32_t, int32_t> kStructureSpec{-1, -1};
constexpr int32_t kDeepestLevel = 9;

std::pair<int32_t, int32_t> groupSpecOf(const QTreeWidgetItem* item) {
  return {item->data(0, kGroupLevelRole).toInt(), item->data(0, kGroupIndexRole).toInt()};
}

bool boolOf(const pf::Object* value, bool otherwise) {
  if (auto* flag = dynamic_cast<const LWBool*>(value)) return flag->boolValue();
  if (auto* number = dynamic_cast<const pf::Number*>(value)) return number->intValue() != 0;
  return otherwise;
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
  setAutoExpandDelay(kSpringLoadingDelay);
  setFrameShape(QFrame::NoFrame);
  connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { navigate(item); });
  const auto opened = [this](QTreeWidgetItem* item, bool open) {
    if (kindOf(item) == RowKind::kHeading) {
      if (open) closed_.erase(item->data(0, kIdentificationRole).toUInt());
      else closed_.insert(item->data(0, kIdentificationRole).toUInt());
    } else if (kindOf(item) == RowKind::kGroup) {
      if (open) closedGroups_.erase(groupSpecOf(item));
      else closedGroups_.insert(groupSpecOf(item));
    } else {
      return;
    }
    storeState();
  };
  connect(this, &QTreeWidget::itemCollapsed, this, [opened](QTreeWidgetItem* item) { opened(item, false); });
  connect(this, &QTreeWidget::itemExpanded, this, [opened](QTreeWidgetItem* item) { opened(item, true); });
  connect(this, &QTreeWidget::currentItemChanged, this, [this] { adjustButtons(); });
  applyStoredViewState();
  refresh(true);
}

LWOutlineView::~LWOutlineView() {
  // The window's buttons may outlive this view.
  for (LWDocumentBottomBarButton* button : {levelLeft_.data(), levelRight_.data(), displayMode_.data()})
    if (button && button->delegate() == this) button->setDelegate(nullptr);
}

void LWOutlineView::applyStoredViewState() {
  pf::Ref<pf::Dictionary> state = convertOldStateDictionary(document_->tempOutlineStateCacheXML.get());
  if (!state) return;
  displayTagsSeparately_ = boolOf(state->objectForKey("display-tags-separately"), true);
  if (auto* trees = pf::cast<pf::Array>(state->objectForKey("tag-dictionaries")))
    for (const pf::Ref<pf::Object>& value : trees->items()) {
      auto* tree = pf::cast<pf::Dictionary>(value.get());
      auto* level = tree ? pf::cast<pf::Number>(tree->objectForKey("tag-level")) : nullptr;
      auto* index = tree ? pf::cast<pf::Number>(tree->objectForKey("tag-index")) : nullptr;
      if (level && index && !boolOf(tree->objectForKey("tag-tree-open"), true))
        closedGroups_.insert({level->intValue(), index->intValue()});
    }
}

void LWOutlineView::setBottomBarButtons(LWDocumentBottomBarButton* levelLeft, LWDocumentBottomBarButton* levelRight,
                                        LWDocumentBottomBarButton* displayMode) {
  levelLeft_ = levelLeft;
  levelRight_ = levelRight;
  displayMode_ = displayMode;
  for (LWDocumentBottomBarButton* button : {levelLeft, levelRight, displayMode})
    if (button) button->setDelegate(this);
  // The promote button points to the start of the line: left, or right when the outline runs right to left.
  const QString modifier = QKeySequence(Qt::CTRL).toString(QKeySequence::NativeText);
  const QString toLeft = modifier + QChar(0x2190), toRight = modifier + QChar(0x2192);
  LWDocumentBottomBarButton* promote = rightToLeft() ? levelRight : levelLeft;
  LWDocumentBottomBarButton* demote = rightToLeft() ? levelLeft : levelRight;
  if (promote) {
    promote->setToolTip(localized("Promote (%@%@)").replace("%@%@", rightToLeft() ? toRight : toLeft));
    promote->setAccessibleName(localized("Promote"));
  }
  if (demote) {
    demote->setToolTip(localized("Demote (%@%@)").replace("%@%@", rightToLeft() ? toLeft : toRight));
    demote->setAccessibleName(localized("Demote"));
  }
  adjustButtons();
}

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
  if (!button) return;
  if (button == displayMode_) setDisplayTagsSeparately(!displayTagsSeparately_);
  else if (button == levelLeft_) promoteSelection(!rightToLeft());
  else if (button == levelRight_) promoteSelection(rightToLeft());
}

void LWOutlineView::setDisplayTagsSeparately(bool separately) {
  if (separately != displayTagsSeparately_) {
    displayTagsSeparately_ = separately;
    rebuild();
  }
  adjustButtons();
}

bool LWOutlineView::selectionLevelsMayStep(int32_t step) const {
  const QTreeWidgetItem* item = currentItem();
  LWAutotitleMap* autotitles = document_->autotitleMap();
  if (!item || kindOf(item) != RowKind::kHeading || !autotitles) return false;
  const pf::Range range = mapRangeOfItem(item);
  const std::vector<LWAutotitleMap::Entry>& entries = autotitles->elements();
  for (uint32_t i = range.location; i < range.max() && i < entries.size(); ++i) {
    if (entries[i].streamSpec.index != 0) continue;
    const int32_t level = entries[i].streamSpec.level + step;
    if (level < 0 || level > kDeepestLevel) return false;
  }
  return true;
}

bool LWOutlineView::selectionLevelIsDecreasable() const { return selectionLevelsMayStep(-1); }

bool LWOutlineView::selectionLevelIsIncreaseable() const { return selectionLevelsMayStep(1); }

bool LWOutlineView::promoteSelection(bool promote) {
  const bool allowed = document_->editingEnabled() &&
                       (promote ? selectionLevelIsDecreasable() : selectionLevelIsIncreaseable());
  if (!allowed || !document_->promoteOrDemoteMapRange(mapRangeOfItem(currentItem()), promote)) {
    pf::beep();
    return false;
  }
  return true;
}

QMenu* LWOutlineView::makeContextMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  const QTreeWidgetItem* item = currentItem();
  if (item && kindOf(item) == RowKind::kHeading) {
    QAction* promote = menu->addAction(localized("Promote"), this, [this] { promoteSelection(true); });
    promote->setEnabled(document_->editingEnabled() && selectionLevelIsDecreasable());
    QAction* demote = menu->addAction(localized("Demote"), this, [this] { promoteSelection(false); });
    demote->setEnabled(document_->editingEnabled() && selectionLevelIsIncreaseable());
    menu->addSeparator();
  }
  QAction* separately = menu->addAction(localized("Show Tag Levels Separately"), this,
                                        [this] { setDisplayTagsSeparately(!displayTagsSeparately_); });
  separately->setCheckable(true);
  separately->setChecked(displayTagsSeparately_);
  return menu;
}

void LWOutlineView::contextMenuEvent(QContextMenuEvent* event) {
  // The row under the pointer is selected first.
  if (QTreeWidgetItem* item = itemAt(event->pos()); item && (item->flags() & Qt::ItemIsSelectable))
    setCurrentItem(item);
  QMenu* menu = makeContextMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

LWOutlineView::RowKind LWOutlineView::kindOf(const QTreeWidgetItem* item) {
  return item ? RowKind(item->data(0, kKindRole).toInt()) : RowKind::kGroup;
}

void LWOutlineView::navigate(const QTreeWidgetItem* item) {
  switch (kindOf(item)) {
    case RowKind::kHeading:
    case RowKind::kTag: document_->navigateToAutotitleWithMapIndex(item->data(0, kMapIndexRole).toUInt()); break;
    case RowKind::kBookmark: document_->navigateToBookmarkWithMapIndex(item->data(0, kMapIndexRole).toUInt()); break;
    case RowKind::kGroup: break;
  }
}

void LWOutlineView::refresh(bool force) {
  LWAutotitleMap* autotitles = document_->autotitleMap();
  if (!autotitles) return;
  LWXRefMap* xrefs = document_->xrefMap();
  const bool changed = map_->updateWithMaps(*autotitles, xrefs ? xrefs->bookmarksMap() : *noBookmarks_, force);
  // The flags the document was saved with, once, on the first outline that has as many elements.
  if (!stateApplied_ && map_->count()) {
    stateApplied_ = true;
    if (pf::Ref<pf::Array> states = disclosureStatesOfState(document_->tempOutlineStateCacheXML.get())) {
      map_->setDisclosureStates(*states);
      for (const LWOutlineElement& element : map_->elements())
        if (element.isAutotitle && !element.disclosed) closed_.insert(element.identification);
    }
  }
  if (changed || force) rebuild();
}

pf::Ref<pf::Array> LWOutlineView::disclosureStatesOfState(const pf::Dictionary* state) {
  pf::Ref<pf::Dictionary> current = convertOldStateDictionary(state);
  auto* states = current ? pf::cast<pf::Array>(current->objectForKey("disclosure-states")) : nullptr;
  return states ? pf::Ref<pf::Array>(states) : nullptr;
}

pf::Ref<pf::Dictionary> LWOutlineView::convertOldStateDictionary(const pf::Dictionary* state) {
  if (!state) return nullptr;
  const bool old = state->objectForKey("mainMapDisclosureStates") || state->objectForKey("treeDictionaries") ||
                   state->objectForKey("kDisplayTagsSeparately");
  if (!old) return pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(state));
  // An older document: objects answering a boolean value made into flags, the trees' specs into level and index.
  auto converted = pf::make<pf::MutableDictionary>();
  if (auto* flags = pf::cast<pf::Array>(state->objectForKey("mainMapDisclosureStates"))) {
    auto states = pf::make<pf::MutableArray>();
    for (const pf::Ref<pf::Object>& value : flags->items())
      states->addObject(pf::Ref<pf::Object>(LWBool::boolWithValue(boolOf(value.get(), true))));
    converted->setObject(states, "disclosure-states");
  }
  if (auto* trees = pf::cast<pf::Array>(state->objectForKey("treeDictionaries"))) {
    auto dictionaries = pf::make<pf::MutableArray>();
    for (const pf::Ref<pf::Object>& value : trees->items()) {
      auto* tree = pf::cast<pf::Dictionary>(value.get());
      auto* spec = tree ? pf::cast<pf::Number>(tree->objectForKey("treeSpec")) : nullptr;
      if (!spec) continue;
      const LWAutotitleFlowSpecs specs = autotitleFlowSpecValue(*spec);
      auto converted = pf::make<pf::MutableDictionary>();
      converted->setObject(pf::Number::withInt(specs.level), "tag-level");
      converted->setObject(pf::Number::withInt(specs.index), "tag-index");
      converted->setObject(pf::Ref<pf::Object>(LWBool::boolWithValue(boolOf(tree->objectForKey("treeOpenState"), true))),
                           "tag-tree-open");
      dictionaries->addObject(converted);
    }
    converted->setObject(dictionaries, "tag-dictionaries");
  }
  converted->setObject(
      pf::Ref<pf::Object>(LWBool::boolWithValue(boolOf(state->objectForKey("kDisplayTagsSeparately"), true))),
      "display-tags-separately");
  return converted;
}

void LWOutlineView::storeState() {
  for (uint32_t i = 0; i < map_->count(); ++i)
    map_->setDisclosed(i, !closed_.count(map_->elements()[i].identification));
  auto state = pf::make<pf::MutableDictionary>();
  state->setObject(pf::Ref<pf::Object>(LWBool::boolWithValue(displayTagsSeparately_)), "display-tags-separately");
  state->setObject(map_->disclosureStates(), "disclosure-states");
  // One dictionary per tree: the headings', then each group's, shown or not, with its open flag.
  std::set<std::pair<int32_t, int32_t>> specs = closedGroups_;
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (kindOf(topLevelItem(i)) == RowKind::kGroup) specs.insert(groupSpecOf(topLevelItem(i)));
  auto trees = pf::make<pf::MutableArray>();
  const auto tree = [&trees](std::pair<int32_t, int32_t> spec, bool open) {
    auto dictionary = pf::make<pf::MutableDictionary>();
    dictionary->setObject(pf::Number::withInt(spec.first), "tag-level");
    dictionary->setObject(pf::Number::withInt(spec.second), "tag-index");
    dictionary->setObject(pf::Ref<pf::Object>(LWBool::boolWithValue(open)), "tag-tree-open");
    trees->addObject(dictionary);
  };
  tree(kStructureSpec, true);
  for (const auto& spec : specs) tree(spec, !closedGroups_.count(spec));
  state->setObject(trees, "tag-dictionaries");
  document_->tempOutlineStateCacheXML = state;
  document_->hasOutlineView = true;
}

void LWOutlineView::rebuild() {
  ++rebuilds_;
  LWAutotitleMap* autotitles = document_->autotitleMap();
  const uint32_t selected = currentItem() && kindOf(currentItem()) != RowKind::kBookmark
                                ? currentItem()->data(0, kMapIndexRole).toUInt()
                                : pf::NotFound;
  clear();
  itemsByMapIndex_.assign(autotitles ? autotitles->elementsCount() : 0, nullptr);
  if (!autotitles) return;
  const std::vector<LWAutotitleMap::Entry>& entries = autotitles->elements();
  // The headings nested by level: each under the last heading of a higher level before it.
  struct Open {
    int32_t level;
    QTreeWidgetItem* item;
  };
  std::vector<Open> stack;
  std::vector<QTreeWidgetItem*> made;
  for (uint32_t i = 0; i < entries.size(); ++i) {
    const LWAutotitleMap::Entry& entry = entries[i];
    if (entry.streamSpec.index != 0) {
      // Combined: a tag is a row under the heading before it.
      if (!displayTagsSeparately_) {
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
    while (!stack.empty() && stack.back().level >= level) {
      stack.back().item->setData(0, kChapterEndRole, i);
      stack.pop_back();
    }
    auto* item = stack.empty() ? new QTreeWidgetItem(this) : new QTreeWidgetItem(stack.back().item);
    item->setText(0, toQString(document_->outlineCaptionForMapLocation(i)));
    item->setData(0, kMapIndexRole, i);
    item->setData(0, kIdentificationRole, entry.identification);
    item->setData(0, kKindRole, int(RowKind::kHeading));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    itemsByMapIndex_[i] = item;
    made.push_back(item);
    stack.push_back({level, item});
  }
  for (const Open& open : stack) open.item->setData(0, kChapterEndRole, uint32_t(entries.size()));
  const std::vector<QTreeWidgetItem*> groups = displayTagsSeparately_ ? addGroups() : std::vector<QTreeWidgetItem*>();
  {
    const QSignalBlocker quiet(this);
    for (QTreeWidgetItem* item : groups) item->setExpanded(!closedGroups_.count(groupSpecOf(item)));
    for (QTreeWidgetItem* item : made) item->setExpanded(!closed_.count(item->data(0, kIdentificationRole).toUInt()));
  }
  if (QTreeWidgetItem* again = selected != pf::NotFound ? itemForMapIndex(selected) : nullptr) setCurrentItem(again);
  storeState();
  adjustButtons();
}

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
    item->setFlags(Qt::ItemIsEnabled);
    groups.push_back(item);
    return item;
  };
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
  std::map<std::pair<int32_t, int32_t>, std::vector<uint32_t>> tags;
  for (uint32_t i = 0; i < entries.size(); ++i)
    if (entries[i].streamSpec.index != 0) tags[{entries[i].streamSpec.level, entries[i].streamSpec.index}].push_back(i);
  for (const auto& [spec, indexes] : tags) {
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
    row(parent, item.rendering ? toQString(item.rendering->xRefTargetID()) : QString(), uint32_t(i), RowKind::kBookmark);
  }
  return groups;
}

QTreeWidgetItem* LWOutlineView::itemForMapIndex(uint32_t mapIndex) const {
  return mapIndex < itemsByMapIndex_.size() ? itemsByMapIndex_[mapIndex] : nullptr;
}

pf::Range LWOutlineView::mapRangeOfItem(const QTreeWidgetItem* item) const {
  if (!item) return pf::Range{0, 0};
  const uint32_t start = item->data(0, kMapIndexRole).toUInt();
  const uint32_t end = item->data(0, kChapterEndRole).toUInt();
  return end > start ? pf::Range{start, end - start} : pf::Range{start, 1};
}

uint32_t LWOutlineView::mapLocationForDrop(const QTreeWidgetItem* target, DropPlace place) const {
  LWAutotitleMap* autotitles = document_->autotitleMap();
  const uint32_t count = autotitles ? autotitles->elementsCount() : 0;
  if (!target || place == DropPlace::kEnd) return count;
  if (place == DropPlace::kAbove) return target->data(0, kMapIndexRole).toUInt();
  // Below a row or onto it: after its whole chapter.
  return pf::Range(mapRangeOfItem(target)).max();
}

bool LWOutlineView::isInside(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor) {
  for (const QTreeWidgetItem* at = item; at; at = at->parent())
    if (at == ancestor) return true;
  return false;
}

bool LWOutlineView::moveItem(const QTreeWidgetItem* source, const QTreeWidgetItem* target, DropPlace place) {
  // Only a heading's chapter moves, beside or under another heading.
  if (!source || kindOf(source) != RowKind::kHeading || (target && kindOf(target) != RowKind::kHeading) ||
      (target && isInside(target, source)))
    return false;
  return document_->moveMapRange(mapRangeOfItem(source), mapLocationForDrop(target, place));
}

void LWOutlineView::dragMoveEvent(QDragMoveEvent* event) {
  QTreeWidget::dragMoveEvent(event);
  // A chapter is never dropped into itself.
  QTreeWidgetItem* target = itemAt(event->position().toPoint());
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
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  if (event->source() != this || !moveItem(source, target, place)) return;
  refresh(true);
}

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

void LWOutlineView::keyPressEvent(QKeyEvent* event) {
  QTreeWidgetItem* item = currentItem();
  // Tags and bookmarks are only gone to.
  const bool edits = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab ||
                     event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
  if (item && edits && kindOf(item) != RowKind::kHeading) return;
  if (item && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
    document_->promoteOrDemoteMapRange(mapRangeOfItem(item), event->key() == Qt::Key_Backtab);
    return;
  }
  // Ctrl+Left promotes and Ctrl+Right demotes (the other way round right to left).
  if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) &&
      (event->modifiers() & Qt::KeyboardModifierMask & ~Qt::KeypadModifier) == Qt::ControlModifier) {
    promoteSelection((event->key() == Qt::Key_Left) != rightToLeft());
    return;
  }
  if (item && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
    document_->deleteMapRange(mapRangeOfItem(item));
    return;
  }
  if (item && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    navigate(item);
    return;
  }
  QTreeWidget::keyPressEvent(event);
}
