/*
 * Answers questions about an ordered list of tabs: equality, neighbours, combo partners, drag
 * limits and free places, plus a readable summary and the archive form. The pair-aware methods
 * walk the tabs from left to right with a small state: a combo tab opens a pair and the next combo
 * tab of the other kind closes it. They depend on ascending positions and do not sort. The drag
 * limits build on the neighbour and partner queries.
 */
#include "model/values/LWTabGroup.h"

#include <typeinfo>
#include <vector>

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSArrayBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Hashing.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace {

// Which combo kind has opened a pair while walking the tabs.
enum class Pair { Closed, MarginOpen, IndentOpen };

// Call this for combo tabs only: every kind other than margin, singular ones included, yields
// IndentOpen. Callers test isSingular() first.
Pair openedBy(const LWTab* tab) {
  return tab->type() == LWTabType::marginTab() ? Pair::MarginOpen : Pair::IndentOpen;
}

}  // namespace

LWTabGroup::LWTabGroup() : array_(pf::make<pf::MutableArray>()) {}

// Delegating to the default constructor first means array_ exists even when tabs is null.
// Filtering by type here is what allows tabAtIndex to use a static_cast.
LWTabGroup::LWTabGroup(const pf::Array* tabs) : LWTabGroup() {
  if (!tabs) return;
  for (const pf::Ref<pf::Object>& tab : *tabs)
    if (dynamic_cast<LWTab*>(tab.get())) array_->addObject(tab);
}

LWTabGroup::LWTabGroup(const LWTabGroup& group) : LWTabGroup(group.array()) {}

bool LWTabGroup::isEqualToTabGroup(const LWTabGroup* group) const {
  if (!group) return false;
  if (group == this) return true;
  if (group->count() != count()) return false;
  for (uint32_t i = 0; i < count(); ++i)
    if (!tabAtIndex(i)->isEqualToTab(group->tabAtIndex(i))) return false;
  return true;
}

bool LWTabGroup::isEqual(const pf::Object* other) const {
  if (other == this) return true;
  // The exact class must match, so a subclass object never equals a plain group here, while
  // isEqualToTabGroup compares only the tabs. The check also justifies the static_cast below.
  if (!other || typeid(*other) != typeid(*this)) return false;
  return isEqualToTabGroup(static_cast<const LWTabGroup*>(other));
}

// Tab hashes leave out identifications, so groups that are equal only while identifications are
// ignored still hash alike.
size_t LWTabGroup::hash() const {
  uint64_t h = count();
  for (uint32_t i = 0; i < count(); ++i) h = pf::hashMix(h + tabAtIndex(i)->hash());
  return static_cast<size_t>(h);
}

bool LWTabGroup::isDeeplyEqual(const pf::Object* other, bool) const { return isEqual(other); }

uint32_t LWTabGroup::tabIndexWithIdentification(uint32_t identification) const {
  for (uint32_t i = 0; i < count(); ++i)
    if (tabAtIndex(i)->identification() == identification) return i;
  return pf::NotFound;
}

LWTab* LWTabGroup::tabWithIdentification(uint32_t identification) const {
  uint32_t index = tabIndexWithIdentification(identification);
  return index == pf::NotFound ? nullptr : tabAtIndex(index);
}

LWTab* LWTabGroup::getTabBefore(const LWTab* tab, LWTab** after) const {
  if (after) *after = nullptr;
  uint32_t index = array_->indexOfObject(tab);
  if (index == pf::NotFound) return nullptr;
  if (after && index + 1 < count()) *after = tabAtIndex(index + 1);
  return index > 0 ? tabAtIndex(index - 1) : nullptr;
}

// Singular tabs on either side are skipped. With combo tabs at 36 and 72 and regular tabs at 90
// and 100, asking about the tab at 100 returns the one at 72 and sets *after to null.
LWTab* LWTabGroup::getMarginOrIndentTabBeforeTab(const LWTab* tab, LWTab** after) const {
  if (after) *after = nullptr;
  uint32_t index = array_->indexOfObject(tab);
  if (index == pf::NotFound) return nullptr;
  LWTab* before = nullptr;
  for (uint32_t i = 0; i < index; ++i)
    if (!tabAtIndex(i)->isSingular()) before = tabAtIndex(i);
  if (after) {
    for (uint32_t i = index + 1; i < count(); ++i) {
      if (!tabAtIndex(i)->isSingular()) {
        *after = tabAtIndex(i);
        break;
      }
    }
  }
  return before;
}

// Pairs are formed from the left, since a combo tab's partner may lie on either side of it. For
// margin 36, indent 72, indent 100, margin 120, the tab at 100 is matched with 120, not with 72. A
// null or singular tab, or one not in the group, ends in the log and null.
LWTab* LWTabGroup::getMatchingTab(const LWTab* tab) const {
  Pair state = Pair::Closed;
  LWTab* opener = nullptr;
  for (uint32_t i = 0; tab && i < count(); ++i) {
    LWTab* current = tabAtIndex(i);
    if (current->isSingular()) {
      // A singular tab inside an open pair, or a second opener of the same kind, ends the search;
      // pairs further left have already been checked.
      if (state != Pair::Closed) break;
      continue;
    }
    if (state == Pair::Closed) {
      state = openedBy(current);
      opener = current;
    } else if (openedBy(current) != state) {
      if (opener->isEqual(tab)) return current;
      if (current->isEqual(tab)) return opener;
      // This pair is complete but does not hold tab, so the next combo tab opens a new one.
      state = Pair::Closed;
    } else {
      break;
    }
  }
  pf::log("Bad tab group");
  return nullptr;
}

LWTab* LWTabGroup::getMatchingTabWithID(uint32_t identification) const {
  return getMatchingTab(tabWithIdentification(identification));
}

// With tabs at 18 and 108 around a combo of 36 and 72, either half may move from 18.01 to 107.99.
// A combo tab without a partner gets limits 0 and 0, just like an unknown identification.
void LWTabGroup::getTabMovementRange(uint32_t identification, float* startLimit, float* endLimit) const {
  float start = 0, end = 0;
  uint32_t index = tabIndexWithIdentification(identification);
  if (index == pf::NotFound) {
    pf::log("No such tab");
  } else {
    LWTab* tab = tabAtIndex(index);
    LWTab* before = nullptr;
    LWTab* after = nullptr;
    bool found = true;
    if (tab->isSingular()) {
      before = getMarginOrIndentTabBeforeTab(tab, &after);
    } else if (LWTab* partner = getMatchingTab(tab)) {
      // The partner came out of this array, so searching by identity finds it even if another tab
      // compares equal.
      uint32_t partnerIndex = array_->indexOfObjectIdenticalTo(partner);
      uint32_t first = std::min(index, partnerIndex), last = std::max(index, partnerIndex);
      before = first > 0 ? tabAtIndex(first - 1) : nullptr;
      after = last + 1 < count() ? tabAtIndex(last + 1) : nullptr;
    } else {
      found = false;
    }
    if (found) {
      // The 0.01 margin keeps the tab off its neighbour's exact position, or off 0 when nothing
      // lies before it.
      start = before ? before->position() + 0.01f : 0.01f;
      end = after ? after->position() - 0.01f : -1.0f;
    }
  }
  if (startLimit) *startLimit = start;
  if (endLimit) *endLimit = end;
}

// Stretches run between combo tabs; singular tabs do not divide them. With a combo of 36 and 72,
// position 20 gives true with 0.01 to 35.99, and 50 gives false with 36.01 to 71.99.
bool LWTabGroup::canPlaceNewTabAtPosition(float position, float* startLimit, float* endLimit) const {
  auto answer = [&](bool result, float start, float end) {
    if (startLimit) *startLimit = start;
    if (endLimit) *endLimit = end;
    return result;
  };
  Pair state = Pair::Closed;
  float s = 0;
  for (uint32_t i = 0; i < count(); ++i) {
    LWTab* tab = tabAtIndex(i);
    float p = tab->position();
    if (tab->isSingular()) {
      if (state != Pair::Closed) {
        pf::log("Bad tab group");
        return answer(false, 0, 0);
      }
    } else if (state == Pair::Closed) {
      // Each stretch includes its start but not its end, so a position exactly on a pair's first
      // tab counts as inside the pair, and one on its second tab as outside.
      if (s <= position && position < p) return answer(true, s + 0.01f, p - 0.01f);
      s = p;
      state = openedBy(tab);
    } else if (openedBy(tab) != state) {
      if (s <= position && position < p) return answer(false, s + 0.01f, p - 0.01f);
      s = p;
      state = Pair::Closed;
    } else {
      pf::log("Shouldn't happen");
      return answer(false, 0, 0);
    }
  }
  if (state != Pair::Closed) {
    pf::log("Bad tab group");
    return answer(false, 0, 0);
  }
  // No stretch before a combo tab held the position, so it falls after the last one, where there
  // is no upper limit. An empty group gives 0.01 and -1.
  return answer(true, s + 0.01f, -1.0f);
}

pf::String LWTabGroup::stringDescription() const {
  if (count() == 0) return pf::localizedString("No tabs");
  static const char* const kFormats[] = {"Regular %.1f", "Indent %.1f", "Opposite %.1f", "Centre %.1f",
                                         "Decimal %.1f"};
  std::vector<pf::String> parts;
  Pair state = Pair::Closed;
  const LWTab* opener = nullptr;
  for (uint32_t i = 0; i < count(); ++i) {
    const LWTab* tab = tabAtIndex(i);
    if (tab->isSingular()) {
      // Singular kinds start at value 2, so subtracting 2 indexes kFormats: regular (2) becomes 0
      // and decimal (6) becomes 4.
      int32_t kind = tab->type()->value() - 2;
      if (kind >= 0 && kind < 5)
        parts.push_back(pf::String::format(pf::localizedString(kFormats[kind]), double(tab->position())));
    } else if (state == Pair::Closed) {
      state = openedBy(tab);
      opener = tab;
    } else if (openedBy(tab) != state) {
      // A combo is listed once, when its second tab is reached; an opener that never gets a
      // partner adds nothing.
      parts.push_back(pf::String::format(pf::localizedString("Combo %.1f+%.1f"), double(opener->position()),
                                         double(tab->position())));
      state = Pair::Closed;
    }
  }
  return pf::String::joined(parts, ", ");
}

pf::String LWTabGroup::description() const {
  return pf::String::format("%@ %@", pf::Object::description(), array_->description());
}

void LWTabGroup::encodeWithLWXMLCoder(LWXMLEncoder& coder) const { coder.encodeArray(array_, "tab-array", "tab-stop"); }

pf::Ref<LWXMLObjectBuilding> LWTabGroup::xmlBuilder() {
  return LWXMLObjectBuilder::forClass<LWTabGroup>(
      {{"tab-array", LWXMLNSArrayBuilder::builderWithElementBuilder(LWTab::xmlBuilder(), "tab-stop")}});
}

// When the child is missing or not an array, the cast gives null, which the constructor turns into
// an empty group.
pf::Ref<pf::Object> LWTabGroup::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  return groupWithTabs(dynamic_cast<pf::Array*>(coder.decodeObjectForKey("tab-array")));
}
