#pragma once
// A working copy of a style set that the style-set editor changes freely: nothing reaches the original set (which
// documents and palettes keep pointing at) before applyChangesOnOriginal, and dropping the copy drops the session.
//
// The copy of an existing set is a faithful round trip through an XML archive: every style object of the original
// (every style of the set and every style those refer to) has exactly one copy, even where two styles of the
// original are equal in every respect, so that writing back keeps the identity of each original style. Confirming
// lets each original style take over its copy's content, puts the originals in the copy's order (styles added in
// the session enter as the very objects made in the session, deleted ones drop out), copies the set's name,
// identifier, locking state and default styles, and turns references that point at copies into references to the
// original objects.
//
// Six mapping contexts, one per kind, know every style of the working set; a style dropped from another set is
// copied in through them (duplicating), so that a style equal in name and contents to one of this set becomes that
// style, and the styles it refers to come along as members. A dropped character or paragraph style whose shortcut
// another style of its kind already uses loses its shortcut.
//
// Main thread only (the contexts are installed process-wide for the length of one round trip, never nested).

#include <cstdint>
#include <unordered_map>

#include "features/styles/LWMappingStyleContext.h"
#include "model/styles/LWStyleSet.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

class LWEditableStyleSet final : public pf::Object {
 public:
  // A working copy of an existing set: a global set (document null) or a document's own set (the document is
  // borrowed: it unregisters from the style-set manager before it goes, and the editor drops its copy then).
  static pf::Ref<LWEditableStyleSet> withExistingStyleSet(LWStyleSet* styleSet, pf::Object* documentBorrowed);
  // Wraps a newly made set, which becomes the working set itself; there is no original.
  static pf::Ref<LWEditableStyleSet> withNewStyleSet(LWStyleSet* styleSet);
  // A copy with a fresh set identifier and fresh style identifiers; styles of the source equal apart from their
  // identifier become one style. There is no original.
  static pf::Ref<LWEditableStyleSet> byDuplicatingSet(const LWStyleSet* styleSet);

  LWEditableStyleSet();

  LWStyleSet* editableSet() const { return editableSet_.get(); }
  LWStyleSet* originalSet() const { return originalSet_.get(); }
  pf::Object* containerDocument() const { return containerDocumentBorrowed_; }
  void setContainerDocument(pf::Object* documentBorrowed) { containerDocumentBorrowed_ = documentBorrowed; }
  // The document whose own set was made global into this copy (borrowed), or null.
  pf::Object* globalizedFrom() const { return globalizedFromBorrowed_; }
  void setGlobalizedFrom(pf::Object* documentBorrowed) { globalizedFromBorrowed_ = documentBorrowed; }
  // The original's related styles in kind order: every original style the copy maps back to.
  const pf::Array* originalStylesArray() const { return originalStyles_.get(); }
  bool isLocked() const { return editableSet_ && editableSet_->isLocked(); }
  LWMappingStyleContext& styleContext(LWStyleKind kind) { return contexts_[kind]; }

  // The original of a style of the working copy, or null (a style added during the session).
  LWStyle* originalOfStyle(const LWStyle* copy) const;
  // Each style replaced by its original, or kept when it has none.
  pf::Ref<pf::Array> buildMappedStyleArrayWithArray(const pf::Array* copies) const;

  // Adds a style to the working set. Without duplication the very style joins; with it (a style of another set)
  // a copy joins, or an equal style of this set is used, together with the styles the added one refers to.
  // Answers the style that is now a member.
  LWStyle* addStyle(LWStyle* style, bool duplicate);
  // An index past the end does nothing.
  void deleteStyleAtIndex(LWStyleKind kind, int32_t index) { editableSet_->deleteStyleAtIndex(kind, index); }
  // Answers the style's index afterwards.
  int32_t moveStyle(LWStyleKind kind, int32_t from, int32_t to) { return editableSet_->moveStyle(kind, from, to); }

  // Writes the working copy back into the original (see the top); true when the content of at least one existing
  // style changed. Without an original nothing happens and the answer is false.
  bool applyChangesOnOriginal();

 private:
  // Adds to the working set every recent copy of the kind's context that it does not hold, then clears the list.
  void addRecentStyles(LWStyleKind kind);
  void registerRelatedStyles(const LWStyleSet* styleSet);

  pf::Ref<LWStyleSet> originalSet_;
  pf::Ref<LWStyleSet> editableSet_;
  pf::Ref<pf::Array> originalStyles_;
  std::unordered_map<const LWStyle*, LWStyle*> originalOfCopy_;  // copy → original, both held by the arrays
  pf::Ref<pf::Array> mappedStyles_;                              // keeps the copies of the map alive
  pf::Object* containerDocumentBorrowed_ = nullptr;
  pf::Object* globalizedFromBorrowed_ = nullptr;
  LWMappingStyleContexts contexts_;
};
