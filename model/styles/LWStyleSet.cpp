/*
 * Keeps one ordered style list and one default identifier per style kind, and turns edits into
 * notifications and XML. The kind's integer value indexes the lists, the defaults, the change
 * flags and the kSetKinds table alike. Methods that edit a list set its kind's flag, and the
 * outermost endModification posts what the flags say. The constructor and setStyles filter their
 * input by kind, and addStyle files a style by its own kind, which is why the lookups may cast
 * elements to LWStyle unchecked. Code that edits the live list from styles() must keep that rule
 * and sets no flag.
 */
#include "model/styles/LWStyleSet.h"

#include "foundation/geometry/LWIdentifiers.h"
#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSArrayBuilder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "foundation/xml/LWXMLPooledObjectReferenceBuilder.h"
#include "model/values/LWStyleSetLockingState.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace {

// Per kind, in kind order: the list's element, the default identifier's element and the notification.
struct SetKindRow {
  const char* listTag;
  const char* defaultTag;
  const char* notification;
};

// The rows must stand in the order of LWStyleKind, since they are reached by the kind's integer
// value. Writing, the builder table and reading all take their tags from here, so the three stay
// in step.
const SetKindRow kSetKinds[LWStyleKindCount] = {
    {"character-styles", "default-character-style", LWStyleSetChangedCharacterStyleContainment},
    {"paragraph-styles", "default-paragraph-style", LWStyleSetChangedParagraphStyleContainment},
    {"list-styles", "default-list-style", LWStyleSetChangedListStyleContainment},
    {"section-styles", "default-section-style", LWStyleSetChangedSectionStyleContainment},
    {"page-styles", "default-page-style", LWStyleSetChangedPageStyleContainment},
    {"note-styles", "default-note-style", LWStyleSetChangedNoteStyleContainment},
};

LWStyleKind kindAt(int i) { return static_cast<LWStyleKind>(i); }

// The styles of the array that are of the kind, each once, in order.
pf::Ref<pf::MutableArray> listOfKind(const pf::Array* array, LWStyleKind kind) {
  // A fresh array is built even for null input, so the set's list pointers are never null and the
  // caller's array is not shared. Elements that are not styles, are of another kind or occur twice
  // are dropped silently: for the paragraph kind, [p, c, p] with a character style c gives [p].
  auto list = pf::make<pf::MutableArray>();
  if (!array) return list;
  for (const pf::Ref<pf::Object>& element : *array) {
    auto* style = dynamic_cast<LWStyle*>(element.get());
    if (style && style->styleKind() == kind && list->indexOfObjectIdenticalTo(style) == pf::NotFound)
      list->addObject(element);
  }
  return list;
}

pf::String orEmpty(const pf::String& s) { return s.isNull() ? pf::String(u"") : s; }

}  // namespace

LWStyleSet::LWStyleSet(const pf::String& name, const pf::String& stylesetID, LWStyleSetLockingState* lockingState,
                       const pf::Array* const (&lists)[LWStyleKindCount],
                       const pf::String (&defaultIDs)[LWStyleKindCount])
    : name_(orEmpty(name)),
      stylesetID_(orEmpty(stylesetID)),
      lockingState_(lockingState ? lockingState : LWStyleSetLockingState::lockingStateWithValue(0)) {
  for (int i = 0; i < LWStyleKindCount; ++i) {
    lists_[i] = listOfKind(lists[i], kindAt(i));
    defaultIDs_[i] = orEmpty(defaultIDs[i]);
  }
}

pf::Ref<LWStyleSet> LWStyleSet::styleSetWithName(const pf::String& name) {
  // Null lists and null identifiers go in; the constructor turns them into empty lists and empty
  // strings, and the null locking state into one of value 0.
  const pf::Array* const lists[LWStyleKindCount] = {};
  const pf::String ids[LWStyleKindCount] = {};
  return pf::make<LWStyleSet>(name, generateUniqueStyleSetID(), nullptr, lists, ids);
}

pf::String LWStyleSet::generateUniqueStyleSetID() { return generateUUIDWithFormat(LWStyleSetIDFormat); }

pf::String LWStyleSet::containmentNotificationName(LWStyleKind kind) {
  return kSetKinds[index(kind)].notification;
}

bool LWStyleSet::isLocked() const { return lockingState_->value() != 0; }

bool LWStyleSet::isValidStyleSet() const {
  // One empty list is enough to fail, so a set just made by styleSetWithName is not valid until it
  // has a style of each kind.
  for (const auto& list : lists_) {
    if (list->isEmpty()) return false;
  }
  return true;
}

void LWStyleSet::setLockingState(LWStyleSetLockingState* state) {
  if (state) lockingState_ = pf::Ref<LWStyleSetLockingState>(state);
}

void LWStyleSet::setStyles(LWStyleKind kind, const pf::Array* styles) {
  // The new list is complete before it replaces the old one, so passing the set's own live list
  // works. Pointers obtained earlier from styles(kind) no longer name the set's list afterwards.
  // The kind is flagged even when the contents are the same.
  lists_[index(kind)] = listOfKind(styles, kind);
  markChanged(kind);
}

LWStyle* LWStyleSet::defaultStyle(LWStyleKind kind, bool fallback) const {
  if (LWStyle* style = matchStyleWithID(kind, defaultIDs_[index(kind)])) return style;
  const pf::MutableArray& list = *lists_[index(kind)];
  return fallback && !list.isEmpty() ? static_cast<LWStyle*>(list.firstObject()) : nullptr;
}

void LWStyleSet::setDefaultStyle(LWStyleKind kind, const LWStyle* style) {
  // Membership is not checked and no change flag is set. With an identifier that is not in the
  // list, defaultStyle falls back to the first style or answers null.
  defaultIDs_[index(kind)] = style ? style->styleID() : pf::String(u"");
}

void LWStyleSet::addStyle(LWStyle* style) {
  if (!style) return;
  pf::MutableArray& list = *lists_[index(style->styleKind())];
  if (list.indexOfObjectIdenticalTo(style) != pf::NotFound) return;
  list.addObject(pf::Ref<pf::Object>(style));
  markChanged(style->styleKind());
}

void LWStyleSet::deleteStyleAtIndex(LWStyleKind kind, int32_t at) {
  pf::MutableArray& list = *lists_[index(kind)];
  // A negative index turns into a huge unsigned one, so this one test covers both ends. The
  // default identifier stays as it was even when its style is removed.
  if (static_cast<uint32_t>(at) >= list.count()) return;
  list.removeObjectAtIndex(static_cast<uint32_t>(at));
  markChanged(kind);
}

int32_t LWStyleSet::moveStyle(LWStyleKind kind, int32_t from, int32_t to) {
  pf::MutableArray& list = *lists_[index(kind)];
  if (static_cast<uint32_t>(from) >= list.count() || to < 0 || static_cast<uint32_t>(to) > list.count()) return from;
  // Held here because the removal may drop the last other reference to the style.
  pf::Ref<pf::Object> style(list.objectAtIndex(static_cast<uint32_t>(from)));
  list.removeObjectAtIndex(static_cast<uint32_t>(from));
  // The target is given as a gap in the list before the removal, so a move towards the end must
  // allow for the place that closes up. With [a, b, c, d], from 0 to 3 inserts at 2 and gives [b,
  // c, a, d]; from 3 to 1 inserts at 1 and gives [a, d, b, c].
  const int32_t target = from >= to ? to : to - 1;
  list.insertObject(style, static_cast<uint32_t>(target));
  markChanged(kind);
  return target;
}

LWStyle* LWStyleSet::matchStyleWithID(LWStyleKind kind, const pf::String& styleID) const {
  for (const pf::Ref<pf::Object>& element : *lists_[index(kind)]) {
    auto* style = static_cast<LWStyle*>(element.get());
    if (style->styleID() == styleID) return style;
  }
  return nullptr;
}

LWStyle* LWStyleSet::matchStyleWithName(LWStyleKind kind, const pf::String& name) const {
  for (const pf::Ref<pf::Object>& element : *lists_[index(kind)]) {
    auto* style = static_cast<LWStyle*>(element.get());
    if (style->styleName() == name) return style;
  }
  return nullptr;
}

bool LWStyleSet::containsStyle(const LWStyle* style) const {
  return style && lists_[index(style->styleKind())]->indexOfObjectIdenticalTo(style) != pf::NotFound;
}

void LWStyleSet::startModification() {
  // Only the outermost open clears the flags; an inner one must keep what the outer bracket has
  // gathered. Flags left by edits outside a bracket are discarded here.
  if (modificationNestingLevel_ == 0) {
    for (bool& changed : changed_) changed = false;
  }
  ++modificationNestingLevel_;
}

void LWStyleSet::endModification() {
  if (modificationNestingLevel_ <= 0) {
    // An unbalanced close: the level stays at zero so that later brackets still announce their changes.
    pf::log("Ilegal modification nesting");
    modificationNestingLevel_ = 0;
    return;
  }
  if (--modificationNestingLevel_ != 0) return;
  bool changed[LWStyleKindCount];
  // The flags are taken and cleared before posting, so an observer that opens a bracket of its own
  // starts afresh and cannot disturb the loop below.
  for (int i = 0; i < LWStyleKindCount; ++i) changed[i] = std::exchange(changed_[i], false);
  pf::Ref<LWStyleSet> keepAlive(this);  // observers may drop the set while it posts
  for (int i = 0; i < LWStyleKindCount; ++i) {
    if (changed[i]) pf::NotificationCenter::defaultCenter().postNotification(kSetKinds[i].notification, this);
  }
}

pf::Ref<LWStyleSet> LWStyleSet::allRelatedStyles() const {
  const pf::Array* const lists[LWStyleKindCount] = {};
  const pf::String ids[LWStyleKindCount] = {};
  pf::Ref<LWStyleSet> all = pf::make<LWStyleSet>(pf::String::format("all related styles of %@", name_),
                                                 generateUniqueStyleSetID(), nullptr, lists, ids);
  for (const auto& list : lists_) {
    // A snapshot: adding to the new set never changes this one, but keep the walk independent of it anyway.
    pf::Ref<pf::Array> snapshot = list->mutableCopy();
    for (const pf::Ref<pf::Object>& style : *snapshot) static_cast<LWStyle*>(style.get())->addRelatedStylesToStyleSet(all.get());
  }
  return all;
}

void LWStyleSet::reloadInternalsWithEnvironment(LWStyleEnvironment* environment) {
  for (const auto& list : lists_) {
    pf::Ref<pf::Array> snapshot = list->mutableCopy();
    for (const pf::Ref<pf::Object>& style : *snapshot)
      static_cast<LWStyle*>(style.get())->reloadInternalsWithEnvironment(environment);
  }
}

bool LWStyleSet::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  if (other == this) return true;
  auto* set = dynamic_cast<const LWStyleSet*>(other);
  // The locking state is compared by address. The set's identifier and, further down, the default
  // identifiers are compared even when ignoreStyleIDs is set; the flag reaches only the styles in
  // the lists.
  if (!set || name_ != set->name_ || stylesetID_ != set->stylesetID_ || lockingState_ != set->lockingState_)
    return false;
  for (int i = 0; i < LWStyleKindCount; ++i) {
    if (!LWIsDeeplyEqual(lists_[i].get(), set->lists_[i].get(), ignoreStyleIDs)) return false;
  }
  for (int i = 0; i < LWStyleKindCount; ++i) {
    if (defaultIDs_[i] != set->defaultIDs_[i]) return false;
  }
  return true;
}

pf::String LWStyleSet::description() const {
  pf::String text = pf::String::format("%@ %@ ID:%@", pf::Object::description(), name_, stylesetID_);
  for (int i = 0; i < LWStyleKindCount; ++i)
    text = pf::String::format("%@\n%@: %@", text, pf::String(kSetKinds[i].listTag), lists_[i]->description());
  return text;
}

void LWStyleSet::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.encodeString(name_, "name");
  coder.encodeString(stylesetID_, "unique-id");
  coder.encodeObject(lockingState_.get(), "locking-state");
  for (int i = 0; i < LWStyleKindCount; ++i) coder.encodeArray(lists_[i].get(), kSetKinds[i].listTag, "style");
  for (int i = 0; i < LWStyleKindCount; ++i) coder.encodeString(defaultIDs_[i], kSetKinds[i].defaultTag);
}

pf::Ref<LWXMLObjectBuilding> LWStyleSet::xmlBuilder() {
  LWXMLBuilderTable builders;
  builders.emplace("name", LWXMLNSStringBuilder::builder());
  builders.emplace("unique-id", LWXMLNSStringBuilder::builder());
  builders.emplace("locking-state", LWStyleSetLockingState::xmlBuilder());
  for (const SetKindRow& row : kSetKinds) {
    builders.emplace(row.listTag,
                     LWXMLNSArrayBuilder::builderWithElementBuilder(LWXMLPooledObjectReferenceBuilder::builder(), "style"));
    builders.emplace(row.defaultTag, LWXMLNSStringBuilder::builder());
  }
  return LWXMLObjectBuilder::forClass<LWStyleSet>(std::move(builders));
}

pf::Ref<pf::Object> LWStyleSet::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  const pf::Array* lists[LWStyleKindCount];
  pf::String ids[LWStyleKindCount];
  for (int i = 0; i < LWStyleKindCount; ++i) {
    // A missing element or one of another class casts to null, and the constructor then supplies
    // an empty list.
    lists[i] = dynamic_cast<pf::Array*>(coder.decodeObjectForKey(kSetKinds[i].listTag));
    ids[i] = pf::stringValue(coder.decodeObjectForKey(kSetKinds[i].defaultTag));
  }
  return pf::make<LWStyleSet>(pf::stringValue(coder.decodeObjectForKey("name")),
                              pf::stringValue(coder.decodeObjectForKey("unique-id")),
                              dynamic_cast<LWStyleSetLockingState*>(coder.decodeObjectForKey("locking-state")), lists,
                              ids);
}
