/*
 * Runs an editing session over style sets: start makes working copies of the manager's sets and of
 * the open documents' own sets, the operations change only those copies, and stop writes them back
 * or drops them. The copies live in two lists that callers see as one run of rows, global sets
 * first, then document sets. The selected set, current_, is a bare pointer into these lists, so
 * code that removes a set must reset it. Style operations act on the selected set and answer -1 or
 * false when they are refused. Documents that register or unregister rebuild the document list in
 * between.
 */
#include "features/styles/LWStyleSetEditingSession.h"

#include "features/styles/LWStyleSetNames.h"

#include <algorithm>

#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWTableDrivenStyle.h"
#include "model/values/LWStyleSetLockingState.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/Values.h"

namespace {

// Indexed by the enum value, so the order must follow LWStyleKind.
const char* const kDragTypes[LWStyleKindCount] = {
    "LWCharacterStyleDragData", "LWParagraphStyleDragData", "LWListStyleDragData",
    "LWSectionStyleDragData",   "LWPageStyleDragData",      "LWNoteStyleDragData",
};

// Null for a set without character styles; addStyle fills such a set before it makes a style that
// builds on one.
LWCharacterStyle* firstCharacterStyle(const LWStyleSet& set) {
  return set.styles(LWStyleKind::character)->isEmpty()
             ? nullptr
             : static_cast<LWCharacterStyle*>(set.styles(LWStyleKind::character)->firstObject());
}

LWParagraphStyle* firstParagraphStyle(const LWStyleSet& set) {
  return set.styles(LWStyleKind::paragraph)->isEmpty()
             ? nullptr
             : static_cast<LWParagraphStyle*>(set.styles(LWStyleKind::paragraph)->firstObject());
}

// The name setter is reached through the concrete class, so a style that matches no branch
// silently keeps its name.
void setStyleName(LWStyle* style, const pf::String& name) {
  if (auto* s = dynamic_cast<LWCharacterStyle*>(style)) s->setName(name);
  else if (auto* s = dynamic_cast<LWParagraphStyle*>(style)) s->setName(name);
  else if (auto* s = dynamic_cast<LWListStyle*>(style)) s->setName(name);
  else if (auto* s = dynamic_cast<LWPageStyle*>(style)) s->setName(name);
  else if (auto* s = dynamic_cast<LWTableDrivenStyle*>(style)) s->setName(name);
}

// Kinds without shortcuts give a null string, and setShortcutOf leaves them untouched, so both can
// be called for a style of any kind.
pf::String shortcutOf(const LWStyle* style) {
  if (auto* s = dynamic_cast<const LWCharacterStyle*>(style)) return s->shortcut();
  if (auto* s = dynamic_cast<const LWParagraphStyle*>(style)) return s->shortcut();
  return pf::String();
}

void setShortcutOf(LWStyle* style, const pf::String& shortcut) {
  if (auto* s = dynamic_cast<LWCharacterStyle*>(style)) s->setShortcut(shortcut);
  if (auto* s = dynamic_cast<LWParagraphStyle*>(style)) s->setShortcut(shortcut);
}

// A new style of the kind named name, over the set's first character and paragraph styles where it needs them.
pf::Ref<LWStyle> newStyle(LWStyleKind kind, const pf::String& name, const LWStyleSet& set) {
  switch (kind) {
    case LWStyleKind::character: return LWCharacterStyle::styleWithCharacterStyleName(name);
    case LWStyleKind::paragraph: return LWParagraphStyle::styleWithParagraphStyleName(name);
    case LWStyleKind::list: return LWListStyle::styleWithListStyleName(name, firstCharacterStyle(set));
    case LWStyleKind::section: return LWSectionStyle::styleWithSectionStyleName(name);
    case LWStyleKind::page:
      return LWPageStyle::styleWithPageStyleName(name, firstParagraphStyle(set), firstCharacterStyle(set));
    case LWStyleKind::note:
      return LWNoteStyle::styleWithNoteStyleName(name, firstCharacterStyle(set), firstParagraphStyle(set));
  }
  return nullptr;
}

// The copy gets a fresh identifier and loses its shortcut, since a shortcut may belong to only one
// style of a kind within a set.
pf::Ref<LWStyle> copyOf(const LWStyle* style) {
  pf::Ref<LWStyle> copy = style->copyStyle(true);
  if (auto* character = dynamic_cast<LWCharacterStyle*>(copy.get())) character->cleanRedundantVariations();
  setShortcutOf(copy.get(), pf::String(u""));
  return copy;
}

}  // namespace

const char* LWStyleSetEditingSession::dragType(LWStyleKind kind) { return kDragTypes[static_cast<int>(kind)]; }

pf::Ref<pf::Data> LWStyleSetEditingSession::dragDataForIndex(int32_t index) {
  return pf::SequentialArchiver::archivedDataWithRootObject(pf::Number::withInt(index).get());
}

// Turns dropped data back into a row index, or -1 when the data is null, holds no number or names
// a row outside 0 to count - 1.
int32_t LWStyleSetEditingSession::draggedIndex(const pf::Data* data, uint32_t count) {
  if (!data) return -1;
  const pf::Ref<pf::Object> object = pf::SequentialUnarchiver::unarchiveObjectWithData(*data);
  auto* number = dynamic_cast<pf::Number*>(object.get());
  if (!number) return -1;
  const int64_t index = number->longLongValue();
  // The range is checked in 64 bits before narrowing: 4294967296 would become 0 if it were cast
  // first and would pass as a valid row.
  return index >= 0 && index < static_cast<int64_t>(count) ? static_cast<int32_t>(index) : -1;
}

// Ten characters for character styles, nine for paragraph styles (no 8) and none for the other
// kinds. setShortcut accepts only what this list offers, so the two cannot drift apart.
std::vector<pf::String> LWStyleSetEditingSession::shortcutCharacters(LWStyleKind kind) {
  std::vector<pf::String> characters;
  for (const char* c : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}) {
    if (kind == LWStyleKind::paragraph && c[0] == '8') continue;
    characters.emplace_back(c);
  }
  if (kind != LWStyleKind::character && kind != LWStyleKind::paragraph) characters.clear();
  return characters;
}

LWStyleSetEditingSession::LWStyleSetEditingSession(LWStyleSetManager& managerBorrowed,
                                                   LWStyleSetSessionDocuments& documentsBorrowed)
    : manager_(managerBorrowed), documents_(documentsBorrowed) {
  // The observers stay active between sessions too; rebuildDocumentSets makes no copies then, so
  // the document list stays empty.
  pf::NotificationCenter& center = pf::NotificationCenter::defaultCenter();
  tokens_.push_back(center.addObserver(this, pf::String(LWStyleSetManagerDocumentRegistered), nullptr,
                                       [this](const pf::Notification&) {
                                         rebuildDocumentSets();
                                         tellChanged();
                                       }));
  tokens_.push_back(center.addObserver(this, pf::String(LWStyleSetManagerDocumentUnregistered), nullptr,
                                       [this](const pf::Notification&) {
                                         rebuildDocumentSets();
                                         tellChanged();
                                       }));
}

LWStyleSetEditingSession::~LWStyleSetEditingSession() {
  // The callbacks capture this, so they must be removed before the object goes.
  for (pf::NotificationCenter::Token token : tokens_) pf::NotificationCenter::defaultCenter().removeObserverToken(token);
}

void LWStyleSetEditingSession::tellChanged() {
  if (changed_) changed_();
}

// --- The session.

void LWStyleSetEditingSession::start(pf::Object* document) {
  // A second start while a session runs is ignored, which keeps the edits made so far.
  if (inSession_) return;
  current_ = nullptr;
  global_.clear();
  document_.clear();
  uncopied_.clear();
  for (const pf::Ref<pf::Object>& object : *manager_.styleSets()) {
    auto* set = static_cast<LWStyleSet*>(object.get());
    if (auto editable = LWEditableStyleSet::withExistingStyleSet(set, nullptr)) global_.push_back(editable);
    else uncopied_.push_back(pf::Ref<LWStyleSet>(set));  // kept as it is, never dropped by a confirm
  }
  // Must be set before the rebuild, which copies document sets only during a session; the other
  // way round no document set would be listed.
  inSession_ = true;
  rebuildDocumentSets();
  if (document) {
    // The document may use a global set or one of its own, so both lists are searched. If its set
    // could not be copied, nothing is selected.
    if (LWStyleSet* set = documents_.styleSetOfDocument(document)) current_ = editableStyleSetForOriginal(set);
  }
}

void LWStyleSetEditingSession::stop(bool apply) {
  if (!inSession_) return;
  // Cleared before the lists are, as it points at a set they own.
  current_ = nullptr;
  if (apply) {
    bool stylesChanged = false;
    {
      // The bracket spans every change to the manager, the originals and the documents; its scope
      // ends before the notification is posted and the sets are stored.
      const LWStyleSetManager::Modification bracket(manager_);
      auto list = pf::make<pf::MutableArray>();
      for (const pf::Ref<LWEditableStyleSet>& editable : global_) {
        // A copy with an original writes into it and the original object goes into the list, so
        // whoever holds that set sees the new content. A set made in the session has no original
        // and enters as the working object itself. The list's order becomes the manager's, and a
        // set deleted in the session is simply absent from it.
        if (editable->originalSet()) {
          if (editable->applyChangesOnOriginal()) stylesChanged = true;
          list->addObject(pf::Ref<pf::Object>(editable->originalSet()));
        } else {
          list->addObject(pf::Ref<pf::Object>(editable->editableSet()));
        }
      }
      for (const pf::Ref<LWStyleSet>& set : uncopied_) list->addObject(pf::Ref<pf::Object>(set));
      manager_.setStyleSetArray(list.get());
      for (const pf::Ref<LWEditableStyleSet>& editable : document_) {
        if (editable->applyChangesOnOriginal()) stylesChanged = true;
      }
      const std::vector<pf::Object*>& open = manager_.openDocuments();
      for (const pf::Ref<LWEditableStyleSet>& editable : global_) {
        pf::Object* from = editable->globalizedFrom();
        // The document pointer is borrowed and the document may have closed since makeGlobal, so
        // it is only compared with the open ones until it is found there. This runs after
        // setStyleSetArray, when the manager already has the set the document receives.
        if (from && std::find(open.begin(), open.end(), from) != open.end())
          documents_.giveDocumentStyleSet(from, editable->editableSet());
      }
    }
    if (stylesChanged)
      pf::NotificationCenter::defaultCenter().postNotification(pf::String("LWStylesHasBeenModifiedNotification"), this);
    // Stored even when no style changed, because names, locks, order or the list of sets may have.
    manager_.storeStyleSets();
  }
  global_.clear();
  document_.clear();
  uncopied_.clear();
  inSession_ = false;
}

// Builds the list anew from the open documents but reuses the copies that still fit, so a document
// opening or closing does not lose edits made to the sets of the others.
void LWStyleSetEditingSession::rebuildDocumentSets() {
  std::vector<pf::Ref<LWEditableStyleSet>> rebuilt;
  for (pf::Object* document : manager_.openDocuments()) {
    LWStyleSet* set = documents_.styleSetOfDocument(document);
    // A set that the manager holds, or that a global copy has as its original, already belongs to
    // the global rows and must not be listed a second time.
    if (!set || manager_.containsStyleSet(set)) continue;
    bool originalOfGlobal = false;
    for (const pf::Ref<LWEditableStyleSet>& editable : global_) originalOfGlobal |= editable->originalSet() == set;
    if (originalOfGlobal) continue;
    auto kept = std::find_if(document_.begin(), document_.end(), [&](const pf::Ref<LWEditableStyleSet>& editable) {
      // Both must match: a document that has been given another set since gets a new copy, and the
      // copy of its former set is dropped.
      return editable->containerDocument() == document && editable->originalSet() == set;
    });
    if (kept != document_.end()) {
      rebuilt.push_back(*kept);
    } else if (inSession_) {
      if (auto editable = LWEditableStyleSet::withExistingStyleSet(set, document)) rebuilt.push_back(editable);
    }
  }
  // The selected set goes when it is no longer listed, before the sets dropped here are freed.
  if (current_ && std::none_of(rebuilt.begin(), rebuilt.end(), [&](const auto& e) { return e.get() == current_; }) &&
      std::none_of(global_.begin(), global_.end(), [&](const auto& e) { return e.get() == current_; }))
    current_ = nullptr;
  document_ = std::move(rebuilt);
}

// --- Rows.

LWEditableStyleSet* LWStyleSetEditingSession::setAtRow(int32_t row) const {
  // With 3 global and 2 document sets, row 2 is the last global set and row 4 is document_[4 - 3],
  // the second document set. Rows outside the range give null, so callers can pass -1.
  if (row < 0 || row >= rowCount()) return nullptr;
  return row < globalCount() ? global_[row].get() : document_[row - globalCount()].get();
}

int32_t LWStyleSetEditingSession::rowOfSet(const LWEditableStyleSet* set) const {
  if (!set) return -1;
  for (int32_t row = 0; row < rowCount(); ++row) {
    if (setAtRow(row) == set) return row;
  }
  return -1;
}

void LWStyleSetEditingSession::selectRow(int32_t row) { current_ = setAtRow(row); }

// The argument must not be null: sets made in the session have a null original and would match it.
LWEditableStyleSet* LWStyleSetEditingSession::editableStyleSetForOriginal(const LWStyleSet* original) const {
  for (const auto* list : {&global_, &document_}) {
    for (const pf::Ref<LWEditableStyleSet>& editable : *list) {
      if (editable->originalSet() == original) return editable.get();
    }
  }
  return nullptr;
}

pf::String LWStyleSetEditingSession::message() const {
  if (!current_) return pf::String(u"");
  pf::String invalid, locked;
  if (!current_->editableSet()->isValidStyleSet())
    invalid = pf::localizedString("A style set must have at least one style in every category.\nThis style set will "
                                  "not be displayed in the Style set menu.");
  if (current_->isLocked()) locked = pf::localizedString("This style set is locked, you cannot modify a locked set");
  if (!invalid.isEmpty() && !locked.isEmpty()) return pf::String::format("%@\n%@", invalid, locked);
  if (!invalid.isEmpty()) return invalid;
  return locked.isEmpty() ? pf::String(u"") : locked;
}

// Only global sets can be deleted, and only while another valid global set remains. With two sets
// of which the other lacks, say, a note style, the answer is false.
bool LWStyleSetEditingSession::canDeleteCurrentSet() const {
  const int32_t row = currentRow();
  if (row < 0 || row >= globalCount() || globalCount() < 2) return false;
  for (int32_t other = 0; other < globalCount(); ++other) {
    if (other != row && global_[other]->editableSet()->isValidStyleSet()) return true;
  }
  return false;
}

// Document rows start at globalCount(), and a negative row lies below that, so it fails without a
// check of its own.
bool LWStyleSetEditingSession::canMakeCurrentSetGlobal() const { return currentRow() >= globalCount(); }

pf::String LWStyleSetEditingSession::generateUniqueSetName(const pf::String& base,
                                                           const LWEditableStyleSet* except) const {
  // A name is taken when the manager skipped a file of that name, when a set that could not be
  // copied has it, or when another global copy has it. Document sets do not count. The set passed
  // as except is left out, so that renaming it does not clash with its own present name.
  return LWMakeUniqueStyleSetName(base, [&](const pf::String& name) {
    if (manager_.skippedFileNames().count(name)) return true;
    for (const pf::Ref<LWStyleSet>& set : uncopied_) {
      if (set->name() == name) return true;
    }
    for (const pf::Ref<LWEditableStyleSet>& editable : global_) {
      if (editable.get() != except && editable->editableSet()->name() == name) return true;
    }
    return false;
  });
}

// --- Set operations.

bool LWStyleSetEditingSession::addStyleSet() {
  if (!inSession_) return false;
  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName(generateUniqueSetName(pf::localizedString("untitled style set")));
  global_.push_back(LWEditableStyleSet::withNewStyleSet(set.get()));
  current_ = global_.back().get();
  return true;
}

bool LWStyleSetEditingSession::duplicateStyleSet() {
  if (!current_) return false;
  pf::Ref<LWEditableStyleSet> duplicate = LWEditableStyleSet::byDuplicatingSet(current_->editableSet());
  if (!duplicate) return false;
  LWStyleSet* set = duplicate->editableSet();
  set->setName(generateUniqueSetName(pf::String::format(pf::localizedString("%@ copy"), current_->editableSet()->name())));
  // The lock is taken off, so the duplicate of a locked set can be edited at once.
  set->setLockingState(LWStyleSetLockingState::lockingStateWithValue(0));
  global_.push_back(duplicate);
  current_ = global_.back().get();
  return true;
}

bool LWStyleSetEditingSession::deleteStyleSet() {
  if (!canDeleteCurrentSet()) return false;
  const int32_t row = currentRow();
  global_.erase(global_.begin() + row);
  // The row now holds the following set, which becomes current; after the last global row the one
  // before it does. With 3 sets, deleting row 0 selects row 0 again, while deleting row 2 selects
  // row 1. At least one global set is left here, so row - 1 is not negative.
  current_ = setAtRow(row < globalCount() ? row : row - 1);
  return true;
}

bool LWStyleSetEditingSession::makeGlobal() {
  if (!canMakeCurrentSetGlobal()) return false;
  // Taken before the lists change. With 2 global sets, row 3 is document_[1]; once the duplicate
  // joins the global list the same subtraction would give another index.
  const int32_t documentIndex = currentRow() - globalCount();
  pf::Ref<LWEditableStyleSet> duplicate = LWEditableStyleSet::byDuplicatingSet(current_->editableSet());
  if (!duplicate) return false;
  duplicate->editableSet()->setName(generateUniqueSetName(current_->editableSet()->name()));
  // Name and document are read from current_ before the erase below, which can free the set it
  // points at; current_ is not used again until it is set anew. The remembered document receives
  // the new global set when the session is confirmed.
  duplicate->setGlobalizedFrom(current_->containerDocument());
  document_.erase(document_.begin() + documentIndex);
  global_.push_back(duplicate);
  current_ = global_.back().get();
  return true;
}

// Answers the name the set has afterwards, which may differ from the one asked for. An empty name
// changes nothing, and a row outside the range gives a null string.
pf::String LWStyleSetEditingSession::renameSet(int32_t row, const pf::String& name) {
  LWEditableStyleSet* editable = setAtRow(row);
  if (!editable) return pf::String();
  LWStyleSet* set = editable->editableSet();
  if (name.isEmpty() || name == set->name()) return set->name();
  // A global set's name is its file's name; a document's own set lives in the document.
  set->setName(row < globalCount() ? generateUniqueSetName(name, editable) : name);
  return set->name();
}

// Does not ask whether the set is locked, otherwise a locked set could not be unlocked.
void LWStyleSetEditingSession::setSetLocked(int32_t row, bool locked) {
  if (LWEditableStyleSet* editable = setAtRow(row))
    editable->editableSet()->setLockingState(LWStyleSetLockingState::lockingStateWithValue(locked ? 1 : 0));
}

// --- Styles of the current set.

int32_t LWStyleSetEditingSession::styleCount(LWStyleKind kind) const {
  // Zero without a selected set, which makes styleAt answer null for every index, so its callers
  // need no check of their own.
  return current_ ? static_cast<int32_t>(current_->editableSet()->styles(kind)->count()) : 0;
}

LWStyle* LWStyleSetEditingSession::styleAt(LWStyleKind kind, int32_t index) const {
  if (index < 0 || index >= styleCount(kind)) return nullptr;
  return static_cast<LWStyle*>(current_->editableSet()->styles(kind)->objectAtIndex(static_cast<uint32_t>(index)));
}

int32_t LWStyleSetEditingSession::addStyle(LWStyleKind kind) {
  if (!styleOperationsAllowed()) return -1;
  LWStyleSet& set = *current_->editableSet();
  // Lists, pages and notes are made over a character and a paragraph style; a set without them gets them first.
  if (kind == LWStyleKind::list || kind == LWStyleKind::page || kind == LWStyleKind::note) {
    // The nested calls ask for a character or a paragraph style, which skip this branch, so the
    // recursion ends after one level. The order matters: newStyle below picks up the first styles
    // of the set, which must exist by then.
    if (!firstCharacterStyle(set)) addStyle(LWStyleKind::character);
    if (!firstParagraphStyle(set)) addStyle(LWStyleKind::paragraph);
  }
  pf::Ref<LWStyle> style = newStyle(kind, pf::localizedString("untitled style"), set);
  current_->addStyle(style.get(), false);
  return styleCount(kind) - 1;
}

int32_t LWStyleSetEditingSession::duplicateStyle(LWStyleKind kind, int32_t index) {
  if (!styleOperationsAllowed()) return -1;
  LWStyle* style = styleAt(kind, index);
  if (!style) return -1;
  pf::Ref<LWStyle> copy = copyOf(style);
  setStyleName(copy.get(), pf::String::format(pf::localizedString("%@ copy"), style->name()));
  current_->addStyle(copy.get(), false);
  return styleCount(kind) - 1;
}

int32_t LWStyleSetEditingSession::deleteStyle(LWStyleKind kind, int32_t index) {
  // The last style of a kind stays, since a set with an empty category is not valid.
  if (!styleOperationsAllowed() || styleCount(kind) < 2 || !styleAt(kind, index)) return -1;
  current_->deleteStyleAtIndex(kind, index);
  // The index to select next: of 3 styles, deleting index 2 leaves 2 and gives 1, while deleting
  // index 0 gives 0.
  return std::min(index, styleCount(kind) - 1);
}

int32_t LWStyleSetEditingSession::moveStyle(LWStyleKind kind, int32_t from, int32_t to) {
  // The target may equal the count, one past the last style, whereas the source must be an
  // existing index.
  if (!styleOperationsAllowed() || !styleAt(kind, from) || to < 0 || to > styleCount(kind)) return -1;
  return current_->moveStyle(kind, from, to);
}

bool LWStyleSetEditingSession::renameStyle(LWStyleKind kind, int32_t index, const pf::String& name) {
  LWStyle* style = styleOperationsAllowed() ? styleAt(kind, index) : nullptr;
  if (!style || name.isEmpty()) return false;
  // Kept before the change, because paragraph styles refer to their next style by name: others
  // that named the old one are moved to the new name, or their link would break.
  const pf::String old = style->name();
  setStyleName(style, name);
  if (kind == LWStyleKind::paragraph) {
    for (const pf::Ref<pf::Object>& object : *current_->editableSet()->styles(kind)) {
      auto* paragraph = static_cast<LWParagraphStyle*>(object.get());
      if (paragraph != style && paragraph->nextStyleName() == old) paragraph->setNextStyleName(name);
    }
  }
  return true;
}

bool LWStyleSetEditingSession::setShortcut(LWStyleKind kind, int32_t index, const pf::String& shortcut,
                                           bool* otherLostIt) {
  if (otherLostIt) *otherLostIt = false;
  LWStyle* style = styleOperationsAllowed() ? styleAt(kind, index) : nullptr;
  if (!style || (kind != LWStyleKind::character && kind != LWStyleKind::paragraph)) return false;
  const std::vector<pf::String> offered = shortcutCharacters(kind);
  // Checked before anything changes, so a refused shortcut, such as 8 for a paragraph style, does
  // not cost another style its own.
  if (!shortcut.isEmpty() && std::find(offered.begin(), offered.end(), shortcut) == offered.end()) return false;
  if (!shortcut.isEmpty()) {
    // Character and paragraph styles are separate here: a character style with shortcut 3 keeps it
    // when a paragraph style takes 3.
    for (const pf::Ref<pf::Object>& object : *current_->editableSet()->styles(kind)) {
      auto* other = static_cast<LWStyle*>(object.get());
      if (other != style && shortcutOf(other) == shortcut) {
        setShortcutOf(other, pf::String(u""));
        if (otherLostIt) *otherLostIt = true;
      }
    }
  }
  setShortcutOf(style, shortcut.isEmpty() ? pf::String(u"") : shortcut);
  return true;
}

// Only an unlocked global set other than the current one takes a drop. The current set itself may
// be locked, since the drop leaves it unchanged.
bool LWStyleSetEditingSession::canDropOnRow(int32_t row) const {
  LWEditableStyleSet* target = setAtRow(std::min(row, rowCount() - 1));
  return current_ && target && target != current_ && !target->isLocked() && row < globalCount();
}

bool LWStyleSetEditingSession::dropStyleOnRow(LWStyleKind kind, int32_t index, int32_t row) {
  if (!canDropOnRow(row)) return false;
  LWStyle* style = styleAt(kind, index);
  if (!style) return false;
  // Passing true makes the target take a copy, or an equal style it already has, so the two sets
  // do not share a style object.
  return setAtRow(row)->addStyle(style, true) != nullptr;
}
