#pragma once
// Lays out the main text of a document older than format 1.9 once, by the layout rules of that format, only to learn
// at which offset each old page began: frames come from a frame provider (one per old page), lines from the
// document's line road, and each frame is filled through the old frame setter with main lines and the lines of the
// notes they reference (footnotes and bottom notes beside their lines when they fit, leftovers on the next frames,
// endnotes after all the text). Every finished frame goes to the provider; the lines are then thrown away.
#include <vector>

#include "layout/layout/LWLayoutProtocols.h"
#include "layout/layout/LWNoteChunkArray.h"
#include "layout/layout/LWNoteState.h"
#include "layout/linesetting/LWListSymbol.h"
#include "layout/oldformat/LWFrameProvider.h"
#include "layout/oldformat/LW_Old_FrameSetter.h"

class LWOperationProgressNotifier;
class LWTextModelLayoutContext;
class LWTextModelLineProvider;
class LWTextVariableProvider;

class LW_Old_LayoutManager final : public pf::Object {
 public:
  // context: the document's layout context (its main text, notes and note streams, variables through its resolver).
  LW_Old_LayoutManager(pf::Ref<LWTextModelLayoutContext> context, LWFrameProvider* frameProvider);
  ~LW_Old_LayoutManager() override;

  void layout(LWOperationProgressNotifier* notifier);

  // Frames handed over, lines built, note lines dropped because no empty frame could take them.
  uint32_t framesHandedOver() const { return framesHandedOver_; }
  uint32_t linesBuilt() const { return linesBuilt_; }
  uint32_t droppedNoteLines() const { return droppedNoteLines_; }

 private:
  pf::Ref<LWLayoutLine> generateLineAtOffset(uint32_t offset);
  bool pushLine(const pf::Ref<LWLayoutLine>& line, uint32_t offset);
  LWNoteChunkArray generateNotes(const LWLineNotes& notes, float* requiredHeight, bool* hasFootnotes,
                                 bool* hasBottomNotes);
  void pushNoteLines(const LWNoteChunkArray& notes);
  void pushLeftoverNotes();
  void pushEndnotes();
  // Hands the frame over, takes the next one and places leftover notes in it.
  void finishFrame();
  void nextFrame();
  void breakFrame();
  // The line's notes keep the numbers they were built with after a frame break.
  bool notesKeepNumbers(const LWLayoutLine& line);
  // Pushes a note record into the current frame; a record that does not fit an empty frame is dropped (it never
  // would) and counts as placed.
  bool pushNoteRecord(const LWNoteChunkArray::Record& record, bool firstEndnoteLine);

  pf::Ref<LWTextModelLayoutContext> context_;
  pf::Ref<pf::AttributedString> text_;
  pf::Ref<LWTextModelLineProvider> lines_;
  pf::Ref<LWNoteState> noteStatus_;
  uint32_t mainLogicalPosition_ = 0;
  LWFrameProvider* frameProvider_;
  pf::Ref<LW_Old_FrameSetter> frameSetter_;
  bool canDoPageBreaks_ = false;
  std::vector<LWNoteChunkArray::Record> leftoverLines_;
  LWNoteChunkArray endnoteLines_;
  uint32_t lastParagraphStart_ = 0;
  pf::Ref<LWLayoutLine> lastLine_;
  pf::Ref<LWListStatus> mainListStatus_;
  uint32_t framesHandedOver_ = 0, linesBuilt_ = 0, droppedNoteLines_ = 0;
};
