/*
 * Lets a style set be edited through a copy and then carries the result back into the original.
 * The copy is made by writing the set to XML and reading it again; the related styles of both sets
 * are paired by position, and originalOfCopy_ remembers the pairs. Edits go to editableSet_, while
 * contexts_ tracks styles by kind. applyChangesOnOriginal follows the pairs back: it moves
 * contents first, then membership and the attributes of the set, and redirects style references
 * last. A new or duplicated set has no original, so nothing is written back for it.
 */
#include "features/styles/LWEditableStyleSet.h"

#include <optional>
#include <vector>

#include "foundation/xml/LWXMLArchiver.h"
#include "foundation/xml/LWXMLUnarchiver.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/styles/LWArrayBasedStyleEnvironment.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "platform/foundation/Log.h"

namespace {

// The loops over kinds rely on the enumeration running from 0 to LWStyleKindCount - 1 without
// gaps.
LWStyleKind kindAt(int k) { return static_cast<LWStyleKind>(k); }

// The set read back from its own archive; styles pass through whatever contexts the caller installed.
pf::Ref<LWStyleSet> roundTrip(const LWStyleSet* set) {
  pf::Ref<pf::FileWrapper> wrapper = LWXMLArchiver::archivedFileWrapperWithRootObject<LWTavrenXMLArchiver>(set);
  if (!wrapper) return nullptr;
  pf::Ref<pf::Object> root = LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper<LWTavrenXMLUnarchiver>(
      wrapper, LWStyleSet::xmlBuilder(), nullptr);
  return pf::Ref<LWStyleSet>(dynamic_cast<LWStyleSet*>(root.get()));
}

pf::Ref<LWXMLObjectBuilding> builderOf(LWStyleKind kind) {
  switch (kind) {
    case LWStyleKind::character: return LWCharacterStyle::xmlBuilder();
    case LWStyleKind::paragraph: return LWParagraphStyle::xmlBuilder();
    case LWStyleKind::list: return LWListStyle::xmlBuilder();
    case LWStyleKind::section: return LWSectionStyle::xmlBuilder();
    case LWStyleKind::page: return LWPageStyle::xmlBuilder();
    case LWStyleKind::note: return LWNoteStyle::xmlBuilder();
  }
  return nullptr;
}

// The related styles of a set, one array in kind order.
pf::Ref<pf::MutableArray> relatedStyles(const LWStyleSet& set) {
  pf::Ref<LWStyleSet> related = set.allRelatedStyles();
  auto all = pf::make<pf::MutableArray>();
  // Styles come out kind by kind, in set order within a kind. withExistingStyleSet pairs two such
  // arrays index by index, so a set and its copy must yield the same order.
  for (int k = 0; k < LWStyleKindCount; ++k) all->addObjectsFromArray(*related->styles(kindAt(k)));
  return all;
}

// The keyboard shortcut of a character or paragraph style; empty for the other kinds.
pf::String shortcutOf(const LWStyle* style) {
  if (auto* character = dynamic_cast<const LWCharacterStyle*>(style)) return character->shortcut();
  if (auto* paragraph = dynamic_cast<const LWParagraphStyle*>(style)) return paragraph->shortcut();
  return pf::String();
}

void clearShortcut(LWStyle* style) {
  if (auto* character = dynamic_cast<LWCharacterStyle*>(style)) character->setShortcut(pf::String(u""));
  if (auto* paragraph = dynamic_cast<LWParagraphStyle*>(style)) paragraph->setShortcut(pf::String(u""));
}

// Whether the original already holds everything of the copy: contents, the styles referred to (by content, as a copy
// refers to copies) and the shortcut.
bool sameContent(const LWStyle* original, const LWStyle* copy) {
  return original->isDeeplyEqual(copy, false) && shortcutOf(original) == shortcutOf(copy);
}

// Compares addresses, not contents, and order counts: [A, B] differs from [B, A], and an equal
// copy of A differs from A. That way a mere reordering in the editable set still reaches the
// original.
bool sameIdentities(const pf::Array& a, const pf::Array& b) {
  if (a.count() != b.count()) return false;
  for (uint32_t i = 0; i < a.count(); ++i) {
    if (a.objectAtIndex(i) != b.objectAtIndex(i)) return false;
  }
  return true;
}

// The contexts in duplicating mode and installed while it lives.
class DuplicatingRoundTrip {
 public:
  // The installation is an optional because it must begin after the mode is switched on; a plain
  // member would be built before the body runs. The contexts are held by reference and must
  // outlive this object.
  explicit DuplicatingRoundTrip(LWMappingStyleContexts& contexts) : contexts_(contexts) {
    contexts_.setIsDuplicating(true);
    installation_.emplace(contexts_);
  }
  ~DuplicatingRoundTrip() {
    // Undoes the constructor in reverse, so the contexts are uninstalled before duplicating mode
    // goes off.
    installation_.reset();
    contexts_.setIsDuplicating(false);
  }
  DuplicatingRoundTrip(const DuplicatingRoundTrip&) = delete;
  DuplicatingRoundTrip& operator=(const DuplicatingRoundTrip&) = delete;

 private:
  LWMappingStyleContexts& contexts_;
  std::optional<LWMappingStyleContexts::Installation> installation_;
};

}  // namespace

LWEditableStyleSet::LWEditableStyleSet() : originalStyles_(pf::make<pf::Array>()), mappedStyles_(pf::make<pf::Array>()) {}

pf::Ref<LWEditableStyleSet> LWEditableStyleSet::withExistingStyleSet(LWStyleSet* styleSet,
                                                                     pf::Object* documentBorrowed) {
  if (!styleSet) return nullptr;
  // No context unifies styles during this read: the archive already shares one copy per style object, and two
  // equal styles of the original stay two, so every original style has a copy of its own to be written back from.
  pf::Ref<LWStyleSet> copy = roundTrip(styleSet);
  if (!copy) {
    pf::log(pf::String::format("LWEditableStyleSet: the style set \"%@\" cannot be copied", styleSet->name()));
    return nullptr;
  }
  pf::Ref<pf::MutableArray> originals = relatedStyles(*styleSet);
  pf::Ref<pf::MutableArray> copies = relatedStyles(*copy);
  // Equal counts are a precondition for the pairing by index below; with one style missing, the
  // copies after it would be written back to the wrong originals.
  if (originals->count() != copies->count()) {
    pf::log(pf::String::format("LWEditableStyleSet: the copy of the style set \"%@\" does not match it", styleSet->name()));
    return nullptr;
  }
  auto editable = pf::make<LWEditableStyleSet>();
  editable->originalSet_ = pf::Ref<LWStyleSet>(styleSet);
  editable->editableSet_ = copy;
  editable->containerDocumentBorrowed_ = documentBorrowed;
  for (uint32_t i = 0; i < copies->count(); ++i) {
    auto* mapped = static_cast<LWStyle*>(copies->objectAtIndex(i));
    // Copy and original stand at the same index i, so the map leads from each copy to the style it
    // was read from.
    editable->originalOfCopy_.emplace(mapped, static_cast<LWStyle*>(originals->objectAtIndex(i)));
    editable->contexts_[mapped->styleKind()].addStyle(mapped);
  }
  editable->originalStyles_ = originals;
  editable->mappedStyles_ = copies;
  return editable;
}

pf::Ref<LWEditableStyleSet> LWEditableStyleSet::withNewStyleSet(LWStyleSet* styleSet) {
  if (!styleSet) return nullptr;
  auto editable = pf::make<LWEditableStyleSet>();
  // The given set itself is edited, without a copy. originalSet_ stays null, so
  // applyChangesOnOriginal returns false at once.
  editable->editableSet_ = pf::Ref<LWStyleSet>(styleSet);
  editable->registerRelatedStyles(styleSet);
  return editable;
}

pf::Ref<LWEditableStyleSet> LWEditableStyleSet::byDuplicatingSet(const LWStyleSet* styleSet) {
  if (!styleSet) return nullptr;
  auto editable = pf::make<LWEditableStyleSet>();
  pf::Ref<LWStyleSet> copy;
  {
    // The inner block ends duplicating mode right after the read, before the copy is checked or
    // changed.
    const DuplicatingRoundTrip duplicating(editable->contexts_);
    copy = roundTrip(styleSet);
  }
  if (!copy) {
    pf::log(pf::String::format("LWEditableStyleSet: the style set \"%@\" cannot be duplicated", styleSet->name()));
    return nullptr;
  }
  copy->setStylesetID(LWStyleSet::generateUniqueStyleSetID());
  for (int k = 0; k < LWStyleKindCount; ++k) editable->contexts_[kindAt(k)].clearRecentStyles();
  editable->editableSet_ = copy;
  return editable;
}

void LWEditableStyleSet::registerRelatedStyles(const LWStyleSet* styleSet) {
  pf::Ref<pf::MutableArray> related = relatedStyles(*styleSet);
  for (const pf::Ref<pf::Object>& object : *related) {
    auto* style = static_cast<LWStyle*>(object.get());
    contexts_[style->styleKind()].addStyle(style);
  }
}

LWStyle* LWEditableStyleSet::originalOfStyle(const LWStyle* copy) const {
  // Null marks a style that was made in the session and has no counterpart in the original set.
  auto it = originalOfCopy_.find(copy);
  return it == originalOfCopy_.end() ? nullptr : it->second;
}

pf::Ref<pf::Array> LWEditableStyleSet::buildMappedStyleArrayWithArray(const pf::Array* copies) const {
  auto mapped = pf::make<pf::MutableArray>();
  if (!copies) return mapped;
  // Copies are exchanged for their originals in place, and session styles stay as they are: with
  // a' and b' copied from a and b, [b', n, a'] becomes [b, n, a].
  for (const pf::Ref<pf::Object>& object : *copies) {
    LWStyle* original = originalOfStyle(static_cast<const LWStyle*>(object.get()));
    mapped->addObject(original ? pf::Ref<pf::Object>(original) : object);
  }
  return mapped;
}

void LWEditableStyleSet::addRecentStyles(LWStyleKind kind) {
  LWMappingStyleContext& context = contexts_[kind];
  // The list is copied before the context is cleared, and the copy keeps the styles referenced
  // until they have joined the set.
  pf::Ref<pf::Array> recent = context.recentStyles()->mutableCopy();
  context.clearRecentStyles();
  for (const pf::Ref<pf::Object>& object : *recent) editableSet_->addStyle(static_cast<LWStyle*>(object.get()));
}

LWStyle* LWEditableStyleSet::addStyle(LWStyle* style, bool duplicate) {
  if (!style) return nullptr;
  const LWStyleKind kind = style->styleKind();
  // Without duplication the caller's own object becomes the member, so later edits to it are edits
  // to the set.
  if (!duplicate) {
    contexts_[kind].addStyle(style);
    editableSet_->addStyle(style);
    return style;
  }
  // Empties the lists of all kinds, not just this one, because the added style can refer to styles
  // of other kinds and the loop at the end adds whatever the lists then hold. Leftovers from
  // before would join the set too.
  for (int k = 0; k < LWStyleKindCount; ++k) contexts_[kindAt(k)].clearRecentStyles();
  pf::Ref<LWStyle> added;
  {
    const DuplicatingRoundTrip duplicating(contexts_);
    const pf::Ref<pf::Dictionary> parts =
        pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{"style", pf::Ref<pf::Object>(style)}});
    pf::Ref<pf::Dictionary> read = LWStyleReloadParts(parts.get(), {{"style", builderOf(kind)}}, nullptr);
    if (read) added = pf::Ref<LWStyle>(dynamic_cast<LWStyle*>(read->objectForKey("style")));
  }
  if (!added || added->styleKind() != kind) {
    pf::log(pf::String::format("LWEditableStyleSet: the style \"%@\" cannot be copied", style->styleName()));
    return nullptr;
  }
  // A style that is already a member skips the shortcut test: the loop would come upon the style
  // itself, find its shortcut equal and clear it.
  if (!editableSet_->containsStyle(added.get())) {
    // A shortcut already given to another style of the kind stays with that style.
    const pf::String shortcut = shortcutOf(added.get());
    if (!shortcut.isEmpty()) {
      for (const pf::Ref<pf::Object>& object : *editableSet_->styles(kind)) {
        if (shortcutOf(static_cast<LWStyle*>(object.get())) == shortcut) {
          clearShortcut(added.get());
          break;
        }
      }
    }
  }
  editableSet_->addStyle(added.get());
  // The copies of the styles the added one refers to become members too.
  for (int k = 0; k < LWStyleKindCount; ++k) addRecentStyles(kindAt(k));
  // The set holds the style now.
  LWStyle* member = added.get();
  return member;
}

bool LWEditableStyleSet::applyChangesOnOriginal() {
  if (!originalSet_) return false;
  const LWStyleSet::Modification bracket(*originalSet_);
  // Becomes true only when applyStyle reports a change on an original; a new name, a new order or
  // an added style alone leaves it false.
  bool changed = false;
  // The styles whose references may point at copies: those that took over a copy's content and those made in the
  // session.
  std::vector<LWStyle*> toResolve;
  // toResolve holds plain pointers; this array keeps the copies alive and originalStyles_ the
  // originals until the references are resolved.
  pf::Ref<pf::MutableArray> related = relatedStyles(*editableSet_);
  for (const pf::Ref<pf::Object>& object : *related) {
    auto* copy = static_cast<LWStyle*>(object.get());
    LWStyle* original = originalOfStyle(copy);
    if (!original) {
      toResolve.push_back(copy);
      continue;
    }
    if (sameContent(original, copy)) continue;
    if (original->applyStyle(copy)) changed = true;
    toResolve.push_back(original);
  }
  // The originals in the copy's order; styles made in the session join as themselves.
  auto known = pf::make<pf::MutableArray>();
  known->addObjectsFromArray(*originalStyles_);
  for (LWStyle* style : toResolve) {
    // This has to run before setStyles below. That call makes session styles members of the
    // original set, and containsStyle would then keep them out of known, where the environment
    // could not find them.
    if (!originalOfStyle(style) && !originalSet_->containsStyle(style)) known->addObject(pf::Ref<pf::Object>(style));
  }
  for (int k = 0; k < LWStyleKindCount; ++k) {
    const LWStyleKind kind = kindAt(k);
    pf::Ref<pf::Array> mapped = buildMappedStyleArrayWithArray(editableSet_->styles(kind));
    if (!sameIdentities(*mapped, *originalSet_->styles(kind))) originalSet_->setStyles(kind, mapped.get());
  }
  if (originalSet_->name() != editableSet_->name()) originalSet_->setName(editableSet_->name());
  if (originalSet_->stylesetID() != editableSet_->stylesetID()) originalSet_->setStylesetID(editableSet_->stylesetID());
  if (originalSet_->lockingState() != editableSet_->lockingState())
    originalSet_->setLockingState(editableSet_->lockingState());
  for (int k = 0; k < LWStyleKindCount; ++k) {
    const LWStyleKind kind = kindAt(k);
    if (originalSet_->defaultStyleID(kind) != editableSet_->defaultStyleID(kind))
      originalSet_->setDefaultStyleID(kind, editableSet_->defaultStyleID(kind));
  }
  // A reference to a copy becomes a reference to the original equal to it (or to the style made in the session).
  if (!toResolve.empty()) {
    // Resolving comes last because a copy is matched to its original by content. If a paragraph
    // style refers to C', the edited copy of character style C, then C equals C' only once
    // applyStyle has run on C; resolved earlier, the reference would find no equal original.
    const auto environment = pf::make<LWArrayBasedStyleEnvironment>(known.get());
    for (LWStyle* style : toResolve) style->reloadInternalsWithEnvironment(environment.get());
  }
  return changed;
}
