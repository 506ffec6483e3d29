#pragma once
// Lines of the previous layout for the line provider. A text flow after an edit lays the whole document out
// again, but most lines are unchanged: the cache walks the previous plan (pages, bands, columns, lines) with a
// cursor and answers the old line that starts at a requested offset pair, except inside the damage. Requests
// normally come in increasing order, so almost every lookup steps the cursor by one line.
#include <cstdint>
#include <vector>
#include "layout/layout/LWLayoutProtocols.h"
#include "foundation/geometry/LWGeometry.h"
#include "platform/foundation/Object.h"

class LWPlannedPage;
class LWPlannedFlachta;
class LWPlannedColumn;
class LWRefreshRangeArray;

// The line provider's source of old lines.
class LWLineCache : public pf::Object {
 public:
  // The old line that starts at the new offset pair, or null when it must be built.
  virtual LWLayoutLine* getLineAtOffset(LWLineOffset offset) = 0;
};

class LWLineCacheImp : public LWLineCache {
 public:
  // demage: the edit as the text model folded it ([start, end) in old offsets, the text now [start, end + delta);
  // flag 1 = repaint only). With refresh ranges, they alone decide which lines are built again and no offset
  // is shifted. pages: the previous plan in order (kept alive by the cache).
  LWLineCacheImp(const LWTextModelDemage& demage, LWRefreshRangeArray* refreshRanges,
                 std::vector<pf::Ref<LWPlannedPage>> pages);
  // The same over pages the caller keeps alive, unchanged, as long as the cache (no copy of the page list).
  // unfinished: the plan stops at its last page (the first pages of a layout that goes on): offsets past that
  // page's last line are answered as new lines at once, without looking for them.
  // parts (empty: none): the separate stretches the damage consists of (in order, apart, in old offsets, their
  // deltas adding up to its delta): the old lines between them are answered, moved by the stretches before them.
  LWLineCacheImp(const LWTextModelDemage& demage, LWRefreshRangeArray* refreshRanges,
                 const std::vector<pf::Ref<LWPlannedPage>>* pagesBorrowed, bool unfinished = false,
                 const std::vector<LWTextModelDemage>& parts = {});

  LWLayoutLine* getLineAtOffset(LWLineOffset offset) override;

  uint32_t demageStart() const { return demageStart_; }
  uint32_t demageEnd() const { return demageEnd_; }
  int32_t reveresedDelta() const { return reveresedDelta_; }
  uint32_t numberOfPlannedPages() const { return static_cast<uint32_t>(pages_.size()); }

 private:
  void setUp(const LWTextModelDemage& demage, LWRefreshRangeArray* refreshRanges, bool unfinished,
             const std::vector<LWTextModelDemage>& parts);
  void start();
  // Each level: its start and end pairs and its children; the cursor goes to the first or last child.
  void loadPage(uint32_t index, bool last);
  void loadFlachta(uint32_t index, bool last);
  void loadColumn(uint32_t index, bool last);
  void loadFirstLine();
  void loadLastLine();
  bool stepForward();
  bool stepBack();
  // Puts the cursor's column on the one holding the old pair; NO when none does.
  bool loadColumnForOldOffset(LWLineOffset t);
  bool columnContains(LWLineOffset t) const { return currColumnStartOffset_ <= t && t < currColumnEndOffset_; }
  bool touchesDeletedText(uint32_t oldStart, uint32_t length, size_t stretch) const;
  // Whether the offset lies after a page's end and before the next page's start.
  bool betweenPages(uint32_t offset) const;

  std::vector<pf::Ref<LWPlannedPage>> ownedPages_;
  const std::vector<pf::Ref<LWPlannedPage>>& pages_;
  pf::Ref<LWRefreshRangeArray> refreshRanges_;
  uint32_t demageStart_ = 0;
  uint32_t demageEnd_ = 0;
  int32_t reveresedDelta_ = 0;
  // The damaged stretches (one, or the damage's parts): no old line that overlaps one is answered, none that starts
  // inside one's new range is looked for, and the lines after one are looked for moved back by the deltas up to it.
  struct Stretch {
    uint32_t oldStart, oldEnd;
    uint32_t newStart, newEnd;
    int64_t deltaThrough;  // the deltas of this stretch and those before it
  };
  std::vector<Stretch> stretches_;
  // Whether the old line [start, start + length) overlaps stretch i.
  bool overlapsStretch(size_t i, uint32_t start, uint32_t length) const;
  // Where an unfinished plan's lines end (old offsets); no line at or past it is in the plan.
  LWLineOffset planEnd_;
  bool unfinished_ = false;

  LWLayoutLine* currLine_ = nullptr;
  LWLineOffset currLineOffset_;
  uint32_t currLineIndex_ = 0;
  const LWPlannedColumn* currColumn_ = nullptr;
  LWLineOffset currColumnStartOffset_, currColumnEndOffset_;
  uint32_t currColumnIndex_ = 0;
  const LWPlannedFlachta* currFlachta_ = nullptr;
  uint32_t currFlachtaIndex_ = 0;
  const LWPlannedPage* currPage_ = nullptr;
  uint32_t currPageIndex_ = 0;
};
