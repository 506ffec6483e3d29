#pragma once
// A paragraph's tab stops: an ordered list of tabs, kept in ascending position order by whoever builds it.
//
// Besides the singular kinds there are combo tabs, which come in pairs: a combo-margin and a combo-indent tab next
// to each other in position order (in either order), shown and edited as one combo on the ruler. No singular tab may
// lie between the two tabs of a pair; the queries below report groups that break this ("Bad tab group") and answer
// nothing or false. Groups are immutable; LWMutableTabGroup builds and edits them.
//
// In an archive a group is one child element "tab-array" holding a "tab-stop" element per tab.

#include <cstdint>

#include "model/values/LWTab.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWTabGroup : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  LWTabGroup();
  // The group keeps its own copy of tabs, in the given order; members that are not tabs are left out.
  explicit LWTabGroup(const pf::Array* tabs);
  explicit LWTabGroup(const LWTabGroup& group);
  static pf::Ref<LWTabGroup> emptyGroup() { return pf::make<LWTabGroup>(); }
  static pf::Ref<LWTabGroup> groupWithTabs(const pf::Array* tabs) { return pf::make<LWTabGroup>(tabs); }

  const pf::Array* array() const { return array_.get(); }
  uint32_t count() const { return array_->count(); }
  LWTab* tabAtIndex(uint32_t index) const { return static_cast<LWTab*>(array_->objectAtIndex(index)); }

  // Element by element equal tabs.
  bool isEqualToTabGroup(const LWTabGroup* group) const;
  // The same class and equal tabs.
  bool isEqual(const pf::Object* other) const override;
  // By the tabs in order, as equality goes.
  size_t hash() const override;
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;

  // The index of the first tab with the identification, or pf::NotFound.
  uint32_t tabIndexWithIdentification(uint32_t identification) const;
  LWTab* tabWithIdentification(uint32_t identification) const;
  // The tab just before tab (null when first), and in *after the one just after it (null when last); both null
  // when tab is not in the group.
  LWTab* getTabBefore(const LWTab* tab, LWTab** after) const;
  // The last combo tab before tab, and in *after the first combo tab after it.
  LWTab* getMarginOrIndentTabBeforeTab(const LWTab* tab, LWTab** after) const;
  // The partner of a combo tab; null (logged "Bad tab group") when it has none.
  LWTab* getMatchingTab(const LWTab* tab) const;
  LWTab* getMatchingTabWithID(uint32_t identification) const;
  // How far the tab may be dragged: start and end limits in points, the end -1 when there is none. A singular tab
  // moves up to the nearest combo tabs, a combo tab past its partner but up to any other tab. Limits 0 (and "No
  // such tab" logged) for an unknown identification.
  void getTabMovementRange(uint32_t identification, float* startLimit, float* endLimit) const;
  // Whether a new singular tab may go at position (not inside a combo pair), with the free stretch around it.
  bool canPlaceNewTabAtPosition(float position, float* startLimit, float* endLimit) const;
  // The tabs as palettes and style summaries show them: "Regular 18.0, Combo 36.0+72.0"; "No tabs" when empty.
  pf::String stringDescription() const;
  pf::String description() const override;

  // One child "tab-array" with the "tab-stop" elements.
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  // A group without "tab-array" reads as an empty group.
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 protected:
  pf::Ref<pf::MutableArray> array_;
};
