#pragma once
// The document's ordered index of its autotitles (numbered headings and captions) by text offset. During a layout
// run glyph generation asks it for the rendered text of each autotitle it meets, in text order, and it records the
// numbers each one got; before a line of the previous run is reused it says whether the line's autotitle would now
// render differently; headers and footers ask it for running heads. It lives as long as the document; each run's
// damage is applied to it first, and deleted text leaves no entry behind.
#include <array>
#include <utility>
#include <vector>
#include "layout/layout/LWAutotitleFormatRenderingGeneration.h"
#include "layout/layout/LWAutotitleRenderingInfo.h"
#include "foundation/geometry/LWGeometry.h"
#include "foundation/text/LWTextLocation.h"
#include "model/autotitles/LWAutotitle.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

// How the line provider and glyph generation reach the map.
class LWAutotitleResolver {
 public:
  virtual ~LWAutotitleResolver() = default;
  virtual pf::Ref<pf::AttributedString> getStringForAutotitle(LWAutotitle* autotitle,
                                                              const pf::Dictionary* surroundingAttributes,
                                                              uint32_t textOffset, LWTextVariableProvider* variables,
                                                              pf::Range* titleRange,
                                                              pf::Ref<LWAutotitleRenderingInfo>* renderingInfo,
                                                              char16_t terminator) = 0;
  // YES when a cached line over the range must be set again because its autotitle's numbers changed.
  virtual bool shouldRecalculateLine(pf::Range lineRange) = 0;
};

class LWAutotitleMap final : public pf::Object, public LWAutotitleResolver {
 public:
  // The part of a nested place that stands for the text of the note whose reference is at the place's offset.
  static constexpr uint32_t kNotePart = 0xFFFFFFFF;
  struct Entry {
    // Where the autotitle stands in the main text: its own offset, or that of the object holding the text it is in
    // (a table band), with `nested` ordering the autotitles of that text (0: the main text's own).
    uint32_t textOffset = 0;
    uint64_t nested = 0;
    // Orders the autotitles of a text held at the place nested names (a note's in a cell: its offset there + 1).
    uint32_t inner = 0;
    LWAutotitleStreamSpec streamSpec{0, 0};
    pf::Ref<LWAutotitle> autotitle;
    uint32_t identification = 0;
    int32_t number = 0x7FFFFFFF;
    std::array<int32_t, kLWAutotitleLevelCount> levelNumbers{};
    const pf::AttributedString* title() const { return autotitle ? autotitle->attributedTitle() : nullptr; }
    // Where the autotitle stands: in the main text, in a cell of the table band at textOffset, or (for a note's)
    // at the note's reference.
    LWTextLocation location() const {
      const uint32_t part = uint32_t(nested >> 32);
      return nested == 0 || part == kNotePart ? LWTextLocationMakePlain(textOffset)
                                              : LWTextLocationMakeTable(textOffset, part - 1, uint32_t(nested));
    }
  };
  // Show-changes display: autotitles in deleted text do not count.
  static constexpr int32_t kShowChangesDisplayMode = 1;
  // No display mode: the document does not show tracked changes, every autotitle counts.
  static constexpr int32_t kNoDisplayMode = -1;

  LWAutotitleMap();

  void setScheme(LWAutotitleSetup* scheme);
  LWAutotitleSetup* scheme() const { return scheme_.get(); }
  // The track-changes display mode of the text the next runs lay out (kNoDisplayMode: none). Numbers counted under
  // another mode may count autotitles this one leaves out, or the reverse: a change of mode drops every entry, and
  // the next run numbers the text afresh.
  void setTrackChangesDisplayMode(int32_t mode);
  int32_t trackChangesDisplayMode() const { return trackChangesDisplayMode_; }
  // The mode changes but the numbers stay: for a text without tracked changes, which every mode counts alike.
  void adoptTrackChangesDisplayModeKeepingNumbers(int32_t mode) { trackChangesDisplayMode_ = mode; }
  // [start, end) in old offsets replaced, the text now [start, end + delta); entries inside are dropped, later ones
  // move. A cosmetic change (flag set) changes nothing.
  void applyDemage(const LWTextModelDemage& demage);
  void resetPointers();
  void setTotalTextLength(uint32_t length) { totalTextLength_ = length; }

  const std::vector<Entry>& elements() const { return elements_; }
  uint32_t elementsCount() const { return static_cast<uint32_t>(elements_.size()); }
  pf::Range demagedRange() const { return pf::Range{demageStart_, demageEnd_ - demageStart_}; }

  pf::Ref<pf::AttributedString> getStringForAutotitle(LWAutotitle* autotitle, const pf::Dictionary* surrounding,
                                                      uint32_t textOffset, LWTextVariableProvider* variables,
                                                      pf::Range* titleRange,
                                                      pf::Ref<LWAutotitleRenderingInfo>* renderingInfo,
                                                      char16_t terminator) override;
  // An autotitle of a text held by the object at anchorOffset of the main text, numbered in document order among
  // the others: nested orders it among that object's autotitles, (cell index + 1) << 32 | offset in a band's cell;
  // inner among those of a text held there in turn (a note referenced from the cell: its offset + 1).
  pf::Ref<pf::AttributedString> getStringForNestedAutotitle(LWAutotitle* autotitle, const pf::Dictionary* surrounding,
                                                            uint32_t anchorOffset, uint64_t nested,
                                                            LWTextVariableProvider* variables, pf::Range* titleRange,
                                                            pf::Ref<LWAutotitleRenderingInfo>* renderingInfo,
                                                            char16_t terminator, uint32_t inner = 0);
  // Drops the entries of the part of the text held at anchorOffset (a note's text, before it is set again).
  void dropNestedEntries(uint32_t anchorOffset, uint32_t part);
  // Drops the entries of the text held at the nested place (a note referenced from a cell), keeping the cell's own.
  void dropInnerEntries(uint32_t anchorOffset, uint64_t nested);
  // The autotitles a note's text numbered at its place (the part's, or the inner ones at nested when inner is set)
  // would get other numbers now, or no longer stand there as `count` entries: the text must be set again.
  bool nestedEntriesChanged(uint32_t anchorOffset, uint64_t nested, bool inner, uint32_t count);
  pf::Ref<pf::AttributedString> generateStringForIgnoredAutotitle(LWAutotitle* autotitle,
                                                                  const pf::Dictionary* surrounding,
                                                                  LWTextVariableProvider* variables,
                                                                  char16_t terminator, pf::Range* titleRange);
  pf::Ref<pf::AttributedString> getStringForExistingAutotitleAtOffset(uint32_t offset,
                                                                      const pf::Dictionary* surrounding,
                                                                      LWTextVariableProvider* variables);
  bool shouldRecalculateLine(pf::Range lineRange) override;
  // What the autotitle at the offset rendered when it was last numbered: the same record its rendering got. Null
  // when no entry stands there or it was never rendered.
  pf::Ref<LWAutotitleRenderingInfo> renderingInfoAtOffset(uint32_t offset);
  pf::String getOutlineCpationForMapLocation(uint32_t location, LWTextVariableProvider* variables);

  // Running heads.
  void enterReferenceStateForOffset(uint32_t offset, LWPageInfoProvider* pageModel);
  bool exitReferenceState();
  bool inReferenceState() const { return inReferenceState_; }
  using Titles = std::array<const pf::AttributedString*, kLWAutotitleLevelCount>;
  using Numbers = std::array<int32_t, kLWAutotitleLevelCount>;
  void writeTitles(Titles& titles, Numbers& numbers, uint32_t offset);
  bool approveTitles(const Titles& titles, const Numbers& numbers, uint32_t offset);

  // Conversions.
  uint32_t offsetToMapElement(uint32_t offset) const;
  pf::Range textRangeToMapRange(pf::Range range) const;
  pf::Range mapRangeToTextRange(pf::Range range) const;
  uint32_t mapLocationToTextOffset(uint32_t location) const;
  uint32_t autotitleRangeEndOffsetForAutotitleAtOffset(uint32_t offset) const;

 private:
  struct Cursor {
    LWAutotitleGrid numbers{};
    uint32_t currentElement = 0;
  };
  struct HooterCursor {
    Numbers numbers{};
    Titles titles{};
    int32_t currentElement = -1;
  };

  void restart(Cursor& c) const;
  void pass(Cursor& c) const;
  void advanceGenerationPointerTo(uint32_t location);
  void advanceApprovalPointerTo(uint32_t location);
  void advanceNoteCheckPointerTo(uint32_t location);
  void resetHooterPointer();
  void advanceHooterPointerToOffset(uint32_t offset);
  pf::Ref<pf::AttributedString> stringForAutotitle(LWAutotitle* autotitle, const pf::Dictionary* surrounding,
                                                   uint32_t textOffset, uint64_t nested,
                                                   LWTextVariableProvider* variables, pf::Range* titleRange,
                                                   pf::Ref<LWAutotitleRenderingInfo>* renderingInfo,
                                                   char16_t terminator, uint32_t inner = 0);
  uint32_t lookupOffset(uint32_t offset, uint32_t hint, uint64_t nested = 0, uint32_t inner = 0) const;
  uint32_t lookupOffsetForRange(pf::Range range, uint32_t hint) const;
  uint32_t addOffset(uint32_t offset, uint32_t hint, uint64_t nested = 0, uint32_t inner = 0);
  // The entries of a note's text at its place: [first, last) indexes (see nestedEntriesChanged).
  std::pair<uint32_t, uint32_t> noteSpan(uint32_t anchorOffset, uint64_t nested, bool inner) const;
  uint32_t lastOffsetForSpec(LWAutotitleStreamSpec spec, uint32_t offset) const;
  LWAutotitleFlow* flowAt(LWAutotitleStreamSpec spec) const;
  pf::Ref<pf::AttributedString> fallback(const pf::Dictionary* surrounding, pf::Range* titleRange) const;
  pf::Ref<LWAutotitleRenderingInfo> infoForEntry(const Entry& e);

  pf::Ref<LWAutotitleSetup> scheme_;
  int32_t trackChangesDisplayMode_ = kNoDisplayMode;
  LWAutotitleGrid staringIndexs_{};
  std::array<std::array<bool, kLWAutotitleMaxFlowsPerLevel>, kLWAutotitleLevelCount> resetNumbering_{};
  LWAutotitleGrid increments_{};
  LWAutotitleSetup::StreamGrid streams_{};
  uint32_t demageStart_ = 0, demageEnd_ = 0;
  bool droppedEntries_ = false;
  Cursor generationPointer_, approvalPointer_;
  // Counts for the notes' question whether their autotitles' numbers changed.
  Cursor noteCheckPointer_;
  HooterCursor hooterPointer_;
  std::vector<Entry> elements_;
  bool inReferenceState_ = false, didGenerateWhileInRefState_ = false;
  uint32_t referenceCharacterOffset_ = 0;
  LWPageInfoProvider* referenceStatePageModel_ = nullptr;
  LWAutotitleGrid referenceNumberPositions_{};
  uint32_t totalTextLength_ = 0;
};
