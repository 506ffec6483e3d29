#pragma once
// The outline of a document: every autotitle of its autotitle map and every bookmark of its bookmarks map, merged
// into one flat list in text order (an autotitle before a bookmark at the same place), with a disclosure flag per
// element kept across rebuilds for the structure autotitles, and the translation of indexes between the outline and
// the autotitle map.

#include <cstdint>
#include <vector>

#include "layout/layout/LWAutotitleMap.h"
#include "layout/render/LWBookmarksMap.h"
#include "model/values/LWBool.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

struct LWOutlineElement {
  bool isAutotitle = false;
  uint32_t mapIndex = 0;
  const void* object = nullptr;  // the autotitle, or the bookmark's rendering; not owned
  uint32_t identification = 0;
  int32_t level = 0;
  LWAutotitleStreamSpec autotitleStream{-2, 1};
  bool disclosed = true;
};

class LWOutlineMap final : public pf::Object {
 public:
  // Reads the two maps again; answers whether the outline changed and was rebuilt. The maps are only read here.
  bool updateWithMaps(const LWAutotitleMap& autotitleMap, const LWBookmarksMap& bookmarksMap, bool forceUpdate);

  const std::vector<LWOutlineElement>& elements() const { return elements_; }
  uint32_t count() const { return static_cast<uint32_t>(elements_.size()); }

  pf::Ref<pf::Array> disclosureStates() const;
  // Applies the states when there is one per element; otherwise nothing changes.
  void setDisclosureStates(const pf::Array& states);
  void setDisclosed(uint32_t index, bool disclosed);

  uint32_t autotitleMapIndexWithOutlineMapIndex(uint32_t index) const;
  uint32_t bookmarkMapIndexWithOutlineMapIndex(uint32_t index) const;
  uint32_t outlineMapIndexWithAutotitleMapIndex(uint32_t index) const;
  pf::Range autotitleMapRangeWithOutlineMapRange(pf::Range range) const;
  pf::Range outlineMapRangeWithAutotitleRange(pf::Range range) const;

 private:
  // The merge of the two maps in text order.
  std::vector<LWOutlineElement> merge(const LWAutotitleMap& autotitleMap, const LWBookmarksMap& bookmarksMap) const;

  std::vector<LWOutlineElement> elements_;
  uint32_t autotitleMapMax_ = 0;
  uint32_t bookmarkMapMax_ = 0;
};
