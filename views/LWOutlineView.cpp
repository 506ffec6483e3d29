#include "views/LWOutlineView.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>

#include <map>
#include <utility>
#include <vector>

#include "layout/render/LWBookmarkRendering.h"
#include "layout/render/LWXRefMap.h"
#include "model/values/LWBool.h"
#include "platform/ui/LWQtStrings.h"

namespace {

constexpr int kMapIndexRole = Qt::UserRole;
constexpr int kChapterEndRole = Qt::UserRole + 1;
constexpr int kIdentificationRole = Qt::UserRole + 2;
constexpr int kKindRole = Qt::UserRole + 3;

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
  connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
    if (kindOf(item) != RowKind::kHeading) return;
    closed_.insert(item->data(0, kIdentificationRole).toUInt());
    storeState();
  });
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    if (kindOf(item) != RowKind::kHeading) return;
    closed_.erase(item->data(0, kIdentificationRole).toUInt());
    storeState();
  });
  refresh(true);
}

LWOutlineView::~LWOutlineView() = default;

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
  if (!state) return nullptr;
  if (auto* states = pf::cast<pf::Array>(state->objectForKey("disclosure-states"))) return pf::Ref<pf::Array>(states);
  // An older document: objects answering a boolean value, made into flags.
  auto* old = pf::cast<pf::Array>(state->objectForKey("mainMapDisclosureStates"));
  if (!old) return nullptr;
  auto states = pf::make<pf::MutableArray>();
  for (const pf::Ref<pf::Object>& value : old->items()) {
    bool open = true;
    if (auto* flag = dynamic_cast<LWBool*>(value.get())) open = flag->boolValue();
    else if (auto* number = dynamic_cast<pf::Number*>(value.get())) open = number->intValue() != 0;
    states->addObject(pf::Ref<pf::Object>(LWBool::boolWithValue(open)));
  }
  return states;
}

void LWOutlineView::storeState() {
  for (uint32_t i = 0; i < map_->count(); ++i)
    map_->setDisclosed(i, !closed_.count(map_->elements()[i].identification));
  auto state = pf::make<pf::MutableDictionary>();
  state->setObject(map_->disclosureStates(), "disclosure-states");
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
    if (entry.streamSpec.index != 0) continue;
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
  const std::vector<QTreeWidgetItem*> groups = addGroups();
  {
    const QSignalBlocker quiet(this);
    for (QTreeWidgetItem* item : groups) item->setExpanded(true);
    for (QTreeWidgetItem* item : made) item->setExpanded(!closed_.count(item->data(0, kIdentificationRole).toUInt()));
  }
  if (QTreeWidgetItem* again = selected != pf::NotFound ? itemForMapIndex(selected) : nullptr) setCurrentItem(again);
  storeState();
}

std::vector<QTreeWidgetItem*> LWOutlineView::addGroups() {
  std::vector<QTreeWidgetItem*> groups;
  LWAutotitleMap* autotitles = document_->autotitleMap();
  LWAutotitleSetup* setup = document_->autotitleSetup();
  const auto group = [this, &groups](const QString& name) {
    auto* item = new QTreeWidgetItem(this);
    item->setText(0, name);
    item->setData(0, kKindRole, int(RowKind::kGroup));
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
    QTreeWidgetItem* parent = group(flow ? toQString(flow->name()) : localized("Tags"));
    for (uint32_t i : indexes)
      itemsByMapIndex_[i] = row(parent, toQString(document_->outlineCaptionForMapLocation(i)), i, RowKind::kTag);
  }
  // The bookmarks by name, in text order (a note's at its reference).
  LWXRefMap* xrefs = document_->xrefMap();
  const size_t bookmarks = xrefs ? xrefs->bookmarksMap().count() : 0;
  if (bookmarks == 0) return groups;
  QTreeWidgetItem* parent = group(localized("Bookmarks"));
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
