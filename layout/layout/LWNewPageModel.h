#pragma once
// One page of a laid-out document: its rectangle and margins, the rectangle left for content, where it stands
// (absolute index, index in its page range), the number printed on it in its notation, its header and footer
// zones, and the text offset at which the next page starts.
#include <array>
#include <functional>
#include <memory>
#include "layout/layout/LWLayoutSettings.h"
#include "layout/layout/LWOffsetMoves.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class LWAutotitleMap;
struct LWFrameLineGroup;

// A header or footer as laid out for one page: the lines of the single-frame engine and the natural size (the
// planned page sets the height to the zone's).
class LWPlannedHooter final : public pf::Object {
 public:
  LWPlannedHooter();
  ~LWPlannedHooter() override;
  std::vector<LWFrameLineGroup>& lineGroups() { return *lineGroups_; }
  pf::Size box;
  bool isFooter = false;

 private:
  std::unique_ptr<std::vector<LWFrameLineGroup>> lineGroups_;
};

// Makes the line provider of a header or footer text (autotitles resolved through the map, new-style spacing).
using LWHooterLineProviderMaker =
    std::function<pf::Ref<LWLineProvider>(const pf::AttributedString& text, LWAutotitleMap* autotitleMap)>;

class LWNewPageModel final : public pf::Object, public LWPageInfoProvider {
 public:
  LWNewPageModel(pf::Rect pageBounds, const LWPageMargins& margins, bool rtlBinding, const LWPageSettings& settings,
                 uint32_t indexInPageRange, bool isFirstPageInRange);

  // Each pair of opposite margins leaves at least 10 points of content, keeping their proportion.
  static LWPageMargins limitPageMargins(LWPageMargins margins, pf::Size pageSize);
  static void limitMarginsWithLimit(float limit, float* first, float* second);
  // The number in a notation (0 arabic ... 9 Greek academy form; "#" for any other).
  static pf::String formatPageNumber(int32_t number, int32_t numberType);

  pf::Rect pageBounds() const { return pageBounds_; }
  const LWPageMargins& margins() const { return margins_; }
  const LWPageSettings& settings() const { return settings_; }
  pf::Size contentBoundsSize() const { return contentBoundsSize_; }
  // y grows upwards; facing pages mirror the side margins on left-hand pages.
  pf::Rect calcContentBounds() const;
  uint32_t pageIndex() const { return pageIndex_; }
  void setPageIndex(uint32_t i) { pageIndex_ = i; }
  uint32_t indexInPageRange() const { return indexInPageRange_; }
  // A page kept from an earlier run that now stands at another place in its range.
  void setIndexInPageRange(uint32_t i) { indexInPageRange_ = i; }
  bool isFirstPageInRange() const { return isFirstPageInRange_; }
  int32_t pageNumber() const { return pageNumber_; }
  void setPageNumber(int32_t n);
  uint32_t pageRangeStart() const {
    settleMoves();
    return pageRangeStart_;
  }
  void setPageRangeStart(uint32_t o) {
    settleMoves();
    pageRangeStart_ = o;
  }
  uint32_t nextPageLogicalOffset() const {
    settleMoves();
    return nextPageLogicalOffset_;
  }
  void setNextPageLogicalOffset(uint32_t o) {
    settleMoves();
    nextPageLogicalOffset_ = o;
  }
  // The journal of offset moves the model follows (its page map's); the model has taken every move in it so far.
  void followMoves(LWOffsetMoves* moves) {
    moves_ = pf::Ref<LWOffsetMoves>(moves);
    movesTaken_ = moves ? moves->count() : 0;
  }
  LWOffsetMoves* offsetMoves() const { return moves_.get(); }
  // The run set the model's offsets where they stand after its own move: every move so far counts as taken.
  void takeMovesAsSet() {
    if (moves_) movesTaken_ = moves_->count();
  }
  // Whether moves wait for the model to be read.
  bool waitsForMoves() const { return moves_ && movesTaken_ < moves_->count(); }
  int32_t numberType() const { return settings_.numberType; }
  bool isOddPage() const { return (pageNumber_ & 1) != 0; }
  bool isLeftHandPage() const { return rtlBinding_ ? isOddPage() : !isOddPage(); }
  // 0 the first page of its range (when it has its own header and footer), 1 odd (or every page), 2 even.
  int32_t pageType() const;
  // The header and footer settings of this page's kind.
  LWSpreadPartSettings spreadPart() const;
  // Header and footer zones, heights capped at a third of the content height.
  void getHasHeader(bool* hasHeader, float* headerHeight, bool* hasFooter, float* footerHeight) const;

  pf::String getPageNumberString() override;
  pf::String getTotalPageNumberString() override {
    totalAsked_ = true;
    return getTotalPageNumberStringWithTotal(pageTotal_);
  }
  // Whether anything asked the page for the total since the last reset (a page drawn before the total is known
  // shows it only where nothing did).
  bool totalAsked() const { return totalAsked_; }
  void resetTotalAsked() { totalAsked_ = false; }
  // The number the last page carries when numbering runs on from this page to the end of total pages.
  pf::String getTotalPageNumberStringWithTotal(int32_t total) const;
  void setPageTotal(int32_t total) { pageTotal_ = total; }

  // The page's header (or footer), laid out once and kept while the page keeps its number, the total (when the
  // text shows it) and the running-head titles in force at the end of the page (when it shows autotitles).
  LWPlannedHooter* generateHooter(bool footer, int32_t totalNumberOfPages, LWAutotitleMap* autotitleMap,
                                  const LWHooterLineProviderMaker& makeLineProvider);
  void clearHeaderAndFooterCache();

  // A model for a page of this run in place of this one, which a page kept from an earlier run goes on holding:
  // the same settings, place, number and offsets.
  pf::Ref<LWNewPageModel> copyForAnotherPage() const;
  // Whether the page's content and its header and footer zones stand alike on odd and even pages.
  bool looksAlikeOnEitherSide() const { return !margins_.facingPages && !settings_.differentOddAndEven; }
  // The number and offsets the model had before the run in progress (counted by the page map) handed it
  // out again, kept for a page of an earlier run that goes on holding it; its own number while the run did not.
  void rememberBeforeRun(uint32_t run) {
    settleMoves();
    numberBeforeRun_ = pageNumber_;
    nextOffsetBeforeRun_ = nextPageLogicalOffset_;
    rangeStartBeforeRun_ = pageRangeStart_;
    movesTakenBeforeRun_ = movesTaken_;
    handedOutInRun_ = run;
  }
  void restoreBeforeRun(uint32_t run) {
    if (handedOutInRun_ != run) return;
    setPageNumber(numberBeforeRun_);
    // The offset as it stood then, with the moves it had taken then (the run's own move is still to come).
    nextPageLogicalOffset_ = nextOffsetBeforeRun_;
    pageRangeStart_ = rangeStartBeforeRun_;
    movesTaken_ = movesTakenBeforeRun_;
    handedOutInRun_ = 0;
  }
  bool handedOutInRun(uint32_t run) const { return handedOutInRun_ == run; }
  int32_t numberBeforeRun(uint32_t run) const { return handedOutInRun_ == run ? numberBeforeRun_ : pageNumber_; }

 private:
  void settleMoves() const {
    if (moves_ && movesTaken_ < moves_->count()) takeMoves();
  }
  void takeMoves() const;

  struct HooterCache {
    pf::Ref<LWPlannedHooter> column;
    bool containsPageTotal = false;
    int32_t lastPageTotal = 0;
    bool containsAutotitles = false;
    std::array<const pf::AttributedString*, 10> titles{};
    std::array<int32_t, 10> numbers{};
  };
  HooterCache hooters_[2];

  pf::Rect pageBounds_;
  LWPageMargins margins_;
  bool rtlBinding_;
  LWPageSettings settings_;
  int32_t pageNumber_ = 1;
  int32_t pageTotal_ = 0;
  bool totalAsked_ = false;
  uint32_t pageIndex_ = 0;
  uint32_t indexInPageRange_;
  mutable uint32_t pageRangeStart_ = 0;
  bool isFirstPageInRange_;
  mutable uint32_t nextPageLogicalOffset_ = 0;
  pf::Ref<LWOffsetMoves> moves_;
  mutable uint32_t movesTaken_ = 0;
  uint32_t rangeStartBeforeRun_ = 0;
  uint32_t movesTakenBeforeRun_ = 0;
  int32_t numberBeforeRun_ = 0;
  uint32_t nextOffsetBeforeRun_ = 0;
  uint32_t handedOutInRun_ = 0;
  pf::Size contentBoundsSize_;
  pf::String cache_pageNumberString_;
};
