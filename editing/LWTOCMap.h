#pragma once
// The table of contents: the autotitles of a text in text order with the pages they lie on, and the replay of the
// scheme's numbering over them that writes one paragraph per listed autotitle (its flow's table-of-contents format,
// the number it carries in the text, its page). Flows listed separately get lists of their own after the main
// list. Rendering a format is the layout library's: the document hands the map a renderer; pages come from a page
// map through LWTOCPageMap.

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

// The pages of the laid-out document.
class LWTOCPageMap {
 public:
  virtual ~LWTOCPageMap() = default;
  // The page model of a page (what a format shows page numbers from); null for a page the map does not have.
  virtual pf::Object* pageModelForPageIndex(uint32_t pageIndex) const = 0;
};

class LWTOCMap final : public pf::Object {
 public:
  static constexpr uint32_t kNoPage = 0xFFFFFFFF;
  static constexpr uint32_t kNotFound = 2147483647;
  using Grid = std::array<std::array<int32_t, kLWAutotitleMaxFlowsPerLevel>, kLWAutotitleLevelCount>;
  // Renders one entry: the format at spec with the working numbers (the entry's own at [level][index]; a level's
  // structure flow at [k][0] minus its increment), the title, the entry attributes, the page model (or null),
  // terminated by U+000D.
  using EntryRenderer = std::function<pf::Ref<pf::AttributedString>(
      const LWAutotitleFormat& format, LWAutotitleStreamSpec spec, const Grid& positions, const Grid& increments,
      const pf::AttributedString* title, const LWAutotitleSetup& setup, const pf::Dictionary& entryAttributes,
      pf::Object* pageModel)>;

  struct Element {
    uint32_t offset;
    LWAutotitleStreamSpec spec;
    pf::Ref<const pf::AttributedString> title;
    uint32_t pageIndex;
  };

  LWTOCMap() = default;

  void setAutotitleSetup(pf::Ref<LWAutotitleSetup> setup);
  void addAutotitle(const LWAutotitle& autotitle, uint32_t offset);
  void addAutotitles(const std::vector<std::pair<uint32_t, pf::Ref<LWAutotitle>>>& autotitles);
  const std::vector<Element>& elements() const { return elements_; }

  void startAutotitleItaration();
  // The next element's offset, or kNotFound at the end.
  uint32_t nextAutotitleOffset();
  // The page of the element nextAutotitleOffset answered last.
  void setIteratorPageIndex(uint32_t pageIndex);
  bool pageIndexChangedWhileIterating() const { return pageIndexChanged_; }
  // Elements at or after offset move by length (a table inserted before them).
  void adaptForInsertionAtOffset(uint32_t offset, uint32_t length);

  // The table (the main list, then each separately listed flow's list), or null when nothing is listed; with
  // appendPageBreak it ends with U+000C in place of its last paragraph break.
  pf::Ref<pf::MutableAttributedString> generateTOC(const pf::Dictionary& surroundingAttributes,
                                                   const LWTOCPageMap& pageMap, bool appendPageBreak,
                                                   const EntryRenderer& render) const;

 private:
  void generateTOCCrossection(pf::Ref<pf::MutableAttributedString>& text, const pf::Dictionary& surrounding,
                              bool useSpec, LWAutotitleStreamSpec specToUse, const LWTOCPageMap& pageMap,
                              const EntryRenderer& render) const;

  pf::Ref<LWAutotitleSetup> autotitleSetup_;
  std::vector<Element> elements_;
  Grid staringIndexs_{};
  std::array<std::array<bool, kLWAutotitleMaxFlowsPerLevel>, kLWAutotitleLevelCount> resetNumbering_{};
  Grid increments_{};
  LWAutotitleSetup::StreamGrid streams_{};
  uint32_t iterator_ = 0;
  bool pageIndexChanged_ = false;
};
