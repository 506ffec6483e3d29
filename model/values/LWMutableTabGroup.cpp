/*
 * Edits the inherited tab array in place, while the tabs themselves are swapped for changed
 * copies. The field setters look a tab up by identification, ask it for a copy with one field
 * changed and hand that to replaceTab, which sorts again. Callers should hold on to
 * identifications and not indexes, since sorting and removal move tabs. The seed behind new
 * identifications is shared by the constructors, setTabGroup and addTab.
 */
#include "model/values/LWMutableTabGroup.h"

#include <algorithm>
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

LWMutableTabGroup::LWMutableTabGroup(const pf::Array* tabs) : LWTabGroup(tabs) { calculateIdentificationSeed(); }

LWMutableTabGroup::LWMutableTabGroup(const LWTabGroup& group) : LWMutableTabGroup(group.array()) {}

// Starts from the current seed, so it can rise but not fall: with seed 0 and tabs 2, 7 and 3 it
// becomes 7, and the next added tab gets 8.
void LWMutableTabGroup::calculateIdentificationSeed() {
  for (uint32_t i = 0; i < count(); ++i) {
    uint32_t identification = tabAtIndex(i)->identification();
    if (identification == 0) pf::log("calculateIdentificationSeed:Ilegal identification");
    identificationSeed_ = std::max(identificationSeed_, identification);
  }
}

void LWMutableTabGroup::sortTabs() {
  // The stable sort keeps tabs that compare equal in their present order. The casts need the array
  // to hold nothing but LWTab objects.
  std::stable_sort(array_->mutableItems().begin(), array_->mutableItems().end(),
                   [](const pf::Ref<pf::Object>& a, const pf::Ref<pf::Object>& b) {
                     return static_cast<LWTab*>(a.get())->comparePosition(static_cast<LWTab*>(b.get())) < 0;
                   });
}

void LWMutableTabGroup::setTabGroup(const LWTabGroup& group) {
  // Without this test, passing the group to itself would empty the array before it is copied.
  if (&group == this) return;
  array_->removeAllObjects();
  array_->addObjectsFromArray(*group.array());
  calculateIdentificationSeed();
}

uint32_t LWMutableTabGroup::addTab(const LWTab& tab) {
  // Raised before use, so the first tab of an empty group gets 1 and not 0, the value
  // calculateIdentificationSeed logs as illegal.
  ++identificationSeed_;
  array_->addObject(tab.tabWithIdentification(identificationSeed_));
  sortTabs();
  return identificationSeed_;
}

void LWMutableTabGroup::removeTabWithID(uint32_t identification) {
  uint32_t index = tabIndexWithIdentification(identification);
  if (index != pf::NotFound) array_->removeObjectAtIndex(index);
}

void LWMutableTabGroup::removeAllTabsOfType(int32_t typeValue) {
  auto& items = array_->mutableItems();
  // remove_if keeps the order of the remaining tabs, so no new sort is needed.
  items.erase(std::remove_if(items.begin(), items.end(),
                             [typeValue](const pf::Ref<pf::Object>& tab) {
                               return static_cast<LWTab*>(tab.get())->type()->value() == typeValue;
                             }),
              items.end());
}

void LWMutableTabGroup::replaceTab(uint32_t identification, const pf::Ref<LWTab>& replacement) {
  uint32_t index = tabIndexWithIdentification(identification);
  if (index == pf::NotFound) return;
  array_->replaceObjectAtIndex(index, replacement);
  // The copy may have a new position and so belong at another index.
  sortTabs();
}

void LWMutableTabGroup::setTabPosition(uint32_t identification, float position) {
  if (LWTab* tab = tabWithIdentification(identification)) replaceTab(identification, tab->tabWithPosition(position));
}

void LWMutableTabGroup::setTabLeaderType(uint32_t identification, LWTabLeaderType* leaderType) {
  if (LWTab* tab = tabWithIdentification(identification))
    replaceTab(identification, tab->tabWithLeaderType(leaderType));
}

void LWMutableTabGroup::setTabAlignmentCharacter(uint32_t identification, char16_t alignmentCharacter) {
  if (LWTab* tab = tabWithIdentification(identification))
    replaceTab(identification, tab->tabWithAlignmentCharacter(alignmentCharacter));
}

// Needs the tabs sorted, because pairs are recognised by walking from left to right. A pair is one
// margin and one indent tab in either order; at most one of the two flags is set at a time. For
// margin, singular, indent, the margin opens a pair, the singular tab is removed and the indent
// closes the pair.
void LWMutableTabGroup::enforceComboTabsExclusiveness() {
  bool marginOpen = false, indentOpen = false;
  for (uint32_t i = 0; i < count();) {
    LWTab* tab = tabAtIndex(i);
    if (tab->isSingular()) {
      if (marginOpen || indentOpen) {
        array_->removeObjectAtIndex(i);
        // The next tab has moved into index i, so i must not advance.
        continue;
      }
    } else if (tab->type() == LWTabType::indentTab()) {
      if (indentOpen) {
        pf::log("enforceComboTabsExclusiveness bad stuff here, got two indents tabs in a row");
        // Stops at once; singular tabs removed before this point stay removed.
        return;
      }
      if (marginOpen) marginOpen = false; else indentOpen = true;
    } else {
      if (marginOpen) {
        pf::log("enforceComboTabsExclusiveness bad stuff here, got two margins tabs in a row");
        return;
      }
      if (indentOpen) indentOpen = false; else marginOpen = true;
    }
    ++i;
  }
}
