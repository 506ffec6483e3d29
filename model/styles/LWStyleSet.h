#pragma once
// A named, identified collection of styles of all six kinds in the order the user arranged them, with one default
// style per kind (by identifier). The set holds styles by reference and by identity: adding, removing and moving
// change only membership and order, and a list holds a style at most once.
//
// Containment changes are announced when the outermost modification bracket ends: one notification per kind whose
// list changed, in kind order (character, paragraph, list, section, page, note), with the set as object. A list
// changed outside any bracket is not announced. A close without an open logs "Ilegal modification nesting" and
// leaves the level at zero, so later brackets still announce.
//
// In an archive the set is written in place (not pooled); its lists hold pool references of the styles. Reading
// keeps only styles of each list's own kind, once each.

#include <cstdint>

#include "foundation/runtime/LWBracket.h"
#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyle.h"
#include "model/text/LWDeepEquality.h"
#include "model/text/LWRelatedStyles.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWStyleSetLockingState;
class LWXMLDecoder;

// The containment notifications.
inline const char* const LWStyleSetChangedCharacterStyleContainment = "LWStyleSetChangedCharacterStyleContainment";
inline const char* const LWStyleSetChangedParagraphStyleContainment = "LWStyleSetChangedParagraphStyleContainment";
inline const char* const LWStyleSetChangedListStyleContainment = "LWStyleSetChangedListStyleContainment";
inline const char* const LWStyleSetChangedSectionStyleContainment = "LWStyleSetChangedSectionStyleContainment";
inline const char* const LWStyleSetChangedPageStyleContainment = "LWStyleSetChangedPageStyleContainment";
inline const char* const LWStyleSetChangedNoteStyleContainment = "LWStyleSetChangedNoteStyleContainment";

class LWStyleSet final : public LWStyleSetBase, public LWXMLCoding, public LWDeepComparing {
 public:
  // The lists and default identifiers are given in kind order; missing ones are empty.
  LWStyleSet(const pf::String& name, const pf::String& stylesetID, LWStyleSetLockingState* lockingState,
             const pf::Array* const (&lists)[LWStyleKindCount], const pf::String (&defaultIDs)[LWStyleKindCount]);
  // An empty unlocked set with a fresh identifier.
  static pf::Ref<LWStyleSet> styleSetWithName(const pf::String& name);
  static pf::String generateUniqueStyleSetID();
  // The notification name of a kind.
  static pf::String containmentNotificationName(LWStyleKind kind);

  const pf::String& name() const { return name_; }
  const pf::String& stylesetID() const { return stylesetID_; }
  LWStyleSetLockingState* lockingState() const { return lockingState_.get(); }
  bool isLocked() const;
  bool isValidStyleSet() const;
  void setName(const pf::String& name) { name_ = name; }
  void setStylesetID(const pf::String& stylesetID) { stylesetID_ = stylesetID; }
  void setLockingState(LWStyleSetLockingState* state);

  // The live list of a kind.
  pf::MutableArray* styles(LWStyleKind kind) const { return lists_[index(kind)].get(); }
  void setStyles(LWStyleKind kind, const pf::Array* styles);
  const pf::String& defaultStyleID(LWStyleKind kind) const { return defaultIDs_[index(kind)]; }
  void setDefaultStyleID(LWStyleKind kind, const pf::String& styleID) { defaultIDs_[index(kind)] = styleID; }

  // The style whose identifier is the default one; else, with fallback, the list's first style; else null.
  LWStyle* defaultStyle(LWStyleKind kind, bool fallback) const;
  void setDefaultStyle(LWStyleKind kind, const LWStyle* style);
  // Appends a style of any kind to its kind's list unless that very object is there already.
  void addStyle(LWStyle* style);
  void deleteStyleAtIndex(LWStyleKind kind, int32_t index);
  // Moves a style; answers its new index. from must be a valid index and to between 0 and the count.
  int32_t moveStyle(LWStyleKind kind, int32_t from, int32_t to);
  LWStyle* matchStyleWithID(LWStyleKind kind, const pf::String& styleID) const;
  LWStyle* matchStyleWithName(LWStyleKind kind, const pf::String& name) const;
  bool containsStyle(const LWStyle* style) const;

  LWCharacterStyle* getDefaultCharacterStyle(bool fallback) const {
    return static_cast<LWCharacterStyle*>(defaultStyle(LWStyleKind::character, fallback));
  }
  LWParagraphStyle* getDefaultParagraphStyle(bool fallback) const {
    return static_cast<LWParagraphStyle*>(defaultStyle(LWStyleKind::paragraph, fallback));
  }
  LWCharacterStyle* matchCharacterStyleWithName(const pf::String& name) const {
    return static_cast<LWCharacterStyle*>(matchStyleWithName(LWStyleKind::character, name));
  }
  LWParagraphStyle* matchParagraphStyleWithName(const pf::String& name) const {
    return static_cast<LWParagraphStyle*>(matchStyleWithName(LWStyleKind::paragraph, name));
  }

  void startModification();
  void endModification();
  using Modification = LWBracket<LWStyleSet, &LWStyleSet::startModification, &LWStyleSet::endModification>;

  // A new set holding every style of this one and every style these refer to.
  pf::Ref<LWStyleSet> allRelatedStyles() const;
  void reloadInternalsWithEnvironment(LWStyleEnvironment* environment);
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  pf::String description() const override;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  static int index(LWStyleKind kind) { return static_cast<int>(kind); }
  void markChanged(LWStyleKind kind) { changed_[index(kind)] = true; }

  pf::String name_;
  pf::String stylesetID_;
  pf::Ref<LWStyleSetLockingState> lockingState_;
  pf::Ref<pf::MutableArray> lists_[LWStyleKindCount];
  pf::String defaultIDs_[LWStyleKindCount];
  int32_t modificationNestingLevel_ = 0;
  bool changed_[LWStyleKindCount] = {};
};
