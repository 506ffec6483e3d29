#pragma once
// A tab group being built or edited by the ruler, the palettes and the importers. Every change keeps the tabs sorted
// by position. New tabs get the next identification from a seed that only grows, so identifications are never
// reused within one group.

#include "model/values/LWTabGroup.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

class LWMutableTabGroup final : public LWTabGroup {
 public:
  LWMutableTabGroup() = default;
  // Holds the tabs, with the seed raised to their highest identification.
  explicit LWMutableTabGroup(const pf::Array* tabs);
  explicit LWMutableTabGroup(const LWTabGroup& group);
  static pf::Ref<LWMutableTabGroup> emptyGroup() { return pf::make<LWMutableTabGroup>(); }

  uint32_t identificationSeed() const { return identificationSeed_; }
  // Raises the seed to the highest identification of the tabs; a tab with identification 0 is logged.
  void calculateIdentificationSeed();
  void sortTabs();
  // Takes the tabs of group; the seed keeps any higher earlier value.
  void setTabGroup(const LWTabGroup& group);
  pf::Ref<LWTabGroup> immutableTabGroup() const { return pf::make<LWTabGroup>(array_.get()); }

  // Adds a copy of tab with the next identification and answers that identification.
  uint32_t addTab(const LWTab& tab);
  // Removes the tab with the identification; an unknown one changes nothing.
  void removeTabWithID(uint32_t identification);
  void removeAllTabs() { array_->removeAllObjects(); }
  void removeAllTabsOfType(int32_t typeValue);
  // Replace the tab with the identification by a copy that differs in one field; unknown identifications change
  // nothing.
  void setTabPosition(uint32_t identification, float position);
  void setTabLeaderType(uint32_t identification, LWTabLeaderType* leaderType);
  void setTabAlignmentCharacter(uint32_t identification, char16_t alignmentCharacter);
  // Removes the singular tabs that lie inside combo pairs.
  void enforceComboTabsExclusiveness();

 private:
  void replaceTab(uint32_t identification, const pf::Ref<LWTab>& replacement);
  uint32_t identificationSeed_ = 0;
};
