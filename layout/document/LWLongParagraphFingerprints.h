#pragma once
// What a relayout needs to lay out only the changed stretch of a long paragraph: the hashes of each long paragraph's
// text in blocks counted from its start and from its end, recorded when the paragraph was last shaped by stretches.
// An edit that changes the text's length damages the paragraph it falls in; comparing the new text's blocks with
// the recorded ones from both ends narrows that damage to the blocks that differ (and a block's margin either side),
// so the lines before and after it are kept.

#include <cstdint>
#include <map>
#include <vector>

#include "foundation/geometry/LWGeometry.h"
#include "layout/linesetting/LWParagraphStretches.h"
#include "platform/foundation/AttributedString.h"

class LWLongParagraphFingerprints {
 public:
  // UTF-16 units per hashed block.
  static constexpr uint32_t kBlock = 256;

  // Records the paragraph's hashes (once per relayout for a paragraph's start and end: the text does not change
  // within one).
  void record(const LWParagraphUnits& paragraph);
  // The damage of an edit (old offsets, as the editor gives it) narrowed to the stretch of the one recorded
  // paragraph holding it whose text changed; the records are moved or dropped with the edit.
  LWTextModelDemage narrow(const pf::AttributedString& text, const LWTextModelDemage& demage);
  size_t size() const { return byStart_.size(); }

 private:
  struct Fingerprint {
    uint32_t end = 0;
    uint32_t generation = 0;
    std::vector<uint64_t> front, back;  // blocks [start + i * kBlock, ...) and [..., end - j * kBlock)
  };
  std::map<uint32_t, Fingerprint> byStart_;
  uint32_t generation_ = 0;
};
