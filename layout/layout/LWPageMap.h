#pragma once
// The document's lasting map of page ranges keyed by start offset. During a run it hands out the page models of
// the ranges in order and numbers them; between runs it follows text changes (ranges inside a change are dropped,
// later ones move) and answers the page model of a page index or of a text offset.
#include "layout/layout/LWPageRange.h"
#include "layout/layout/LWPlannedPage.h"
#include "foundation/containers/LWOffsetMappedArray.h"
#include "platform/foundation/Object.h"

class LWPageMap final : public pf::Object {
 public:
  LWPageMap();

  void setRTLBinding(bool rtl);
  bool rtlBinding() const { return rtlBinding_; }
  // Follows a text change: [start, end) in old offsets replaced, the length changed by delta. Ranges that start
  // inside the change are dropped, later ones move.
  void applyDemage(const LWTextModelDemage& demage);

  // The run.
  void startPageIteration();
  void startNewPageRangeAt(uint32_t offset, const LWPageSettings& settings);
  LWNewPageModel* getNextPage();
  void stopPageIteration(uint32_t textLength);
  // The next page handed out is numbered one higher (a page whose number was raised for its parity).
  void skipPageNumber() { ++currPageNumber_; }
  // Hands out a page kept from an earlier run as it stands (its range starting at rangeStart, a range the map
  // keeps; its number as it was, a raised one included, moved by the number shift until a range that restarts
  // numbering). NO when the map holds another page model there.
  bool continueWithKeptPage(LWNewPageModel* model, uint32_t rangeStart);
  // Kept pages follow the run's page that the range handed out last, which gives way to them: they stand at other
  // places in the current range (the models from that page's place on are dropped and the kept ones appended) and
  // their numbers move by numberShift. A page of the run that holds a model of a kept page takes a copy (copies:
  // place in the range and copy).
  void giveWayToKeptPages(int32_t numberShift, const std::vector<std::pair<uint32_t, pf::Ref<LWNewPageModel>>>& copies);
  // Kept pages keep their places in the current range (the run's page at the iterator is the first of them) and
  // their numbers move by numberShift.
  void setKeptNumberShift(int32_t numberShift) { numberShift_ = numberShift; }
  // The number a model had before the run in progress handed it out again.
  int32_t numberBeforeRun(const LWNewPageModel& model) const { return model.numberBeforeRun(run_); }
  // Whether the last run (or the run in progress) handed the model out.
  bool handedOutInLastRun(const LWNewPageModel& model) const { return model.handedOutInRun(run_); }
  // A kept page's model that the run handed out again takes back its number and next-page offset.
  void restoreBeforeRun(LWNewPageModel& model) const { model.restoreBeforeRun(run_); }

  // The pages kept after the change of the run in progress follow from the run's page that the range handed out
  // last, which is the first of them, at their places and under their numbers, in this and every later range: the
  // ranges hand out every model from their iterators on without a step per page. pages/from: the kept pages, for
  // the debug check that the ranges hold their models in that order. NO when no range is under way.
  bool continueWithKeptPagesToTheEnd(const std::vector<pf::Ref<LWPlannedPage>>& pages, size_t from);
  // A run that resumes after the previous plan's pages [0, end) goes on from them as they stand (their places,
  // indexes, numbers): the ranges before the last of them are handed out whole, its own up to it, without a step
  // per page. NO when the map does not hold that page's model.
  bool continueWithKeptPagesUpTo(const std::vector<pf::Ref<LWPlannedPage>>& pages, size_t end);
  // The journal of offset moves the map's page models and the plans' pages follow.
  LWOffsetMoves* offsetMoves() const { return moves_.get(); }

  uint32_t rangeCount() const { return pageRanges_->count(); }
  uint32_t rangeStartAtIndex(uint32_t i) const { return pageRanges_->offsetAtIndex(i); }
  LWPageRange* pageRangeForOffset(uint32_t offset) const;
  LWNewPageModel* pageModelForPageIndex(uint32_t index) const;
  uint32_t pageRangeStartForPageIndex(uint32_t index) const;
  LWNewPageModel* pageModelForOffset(uint32_t offset) const;

 private:
  // The place of the range among the map's ranges (ranges are few).
  uint32_t indexOfRange(const LWPageRange* range) const;

  pf::Ref<LWOffsetMappedArray> pageRanges_;
  pf::Ref<LWOffsetMoves> moves_;
  bool rtlBinding_ = false;
  LWPageRange* currPageRange_ = nullptr;
  uint32_t currPageRangeStart_ = 0;
  int32_t currPageNumber_ = 1;
  uint32_t currPgaeIndex_ = 0;
  // The run in progress (each run counts one up) and the move of kept pages' numbers.
  uint32_t run_ = 0;
  int32_t numberShift_ = 0;
};
