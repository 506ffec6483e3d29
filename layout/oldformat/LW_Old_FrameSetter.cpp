/*
 * Fills one frame at a time and keeps count of the height it has used. setFrameSize opens a frame,
 * addLine and pushNoteLine fill it, and the build calls turn the collected lines into a strike and
 * note frames and empty the collections. Main text and notes draw on the same fAdvance, so a line
 * of either kind leaves less room for the other. Note lines gather in one open builder, which
 * flushCurrentNote files by position and stream.
 */
#include "layout/oldformat/LW_Old_FrameSetter.h"

#include <algorithm>

#include "layout/layout/LWSingleFrameLayoutEngine.h"
#include "layout/strikes/LWVerticalStrikeCluster.h"
#include "layout/linesetting/LWLineStrike.h"
#include "layout/render/LWTextRenderLine.h"

LW_Old_FrameSetter::LW_Old_FrameSetter(std::vector<pf::Ref<LWLayoutNoteStream>> streams, float heightLimit,
                                       DividerMaker dividers)
    : noteStreams_(std::move(streams)), heightLimit_(heightLimit), makeDivider_(std::move(dividers)) {}

void LW_Old_FrameSetter::setFrameSize(float width, float height) {
  // Dividers are made for a width, so they are remade only when it changes; sized_ makes the first
  // call count as a change even for width 0, which status_ holds from the start.
  const bool widthChanged = !sized_ || width != status_.fWidth;
  status_.fHeight = height;
  status_.fWidth = width;
  status_.fAdvance = status_.fNoteAdvance = 0;
  status_.fHasFootnotes = status_.fHasBottomNotes = false;
  // A limit above 100 percent is cut to the frame: height 600 gives 300 at limit 50 and 600 at
  // limit 120.
  status_.fMaxTotalNoteHeight = std::min(height, height * heightLimit_ / 100);
  hasFirstEndnoteInFrame_ = false;
  // Only filed builders are dropped; main lines and the open builder survive, so the build calls
  // have to come before a new size is set.
  for (StreamBuilders& kind : noteData_) kind.clear();
  sized_ = true;
  if (widthChanged) setupNoteDividers();
}

void LW_Old_FrameSetter::setupNoteDividers() {
  for (pf::Ref<LWDivider>& divider : dividers_) divider = nullptr;
  bool found[3] = {false, false, false};
  for (const pf::Ref<LWLayoutNoteStream>& stream : noteStreams_) {
    const int32_t position = stream->notePosition();
    // The first stream of a position decides its divider, even when the maker answers null for it.
    if (position < 0 || position > 2 || found[position]) continue;
    found[position] = true;
    if (makeDivider_) dividers_[position] = makeDivider_(*stream, status_.fWidth);
  }
  status_.fFirstFootnoteHeightAddition = dividers_[0] ? dividers_[0]->height() : 0;
  status_.fFirstBottomNoteHeightAddition = dividers_[1] ? dividers_[1]->height() : 0;
}

void LW_Old_FrameSetter::addLine(pf::Ref<LWLayoutLine> line, uint32_t logicalOffset) {
  if (mainLines_.empty()) {
    mainLines_.reserve(32);
    firstLineOffset_ = logicalOffset;
    mainLength_ = 0;
  }
  // There is no fit test here: the caller has already chosen this frame for the line. Emptiness is
  // read before the push below, after which the first line would look like a later one.
  const float height = line->calcAndSetLineHeight(mainLines_.empty(), 0, true);
  mainLength_ += line->logicalLength();
  mainLines_.push_back(std::move(line));
  status_.fAdvance += height;
}

bool LW_Old_FrameSetter::pushNoteLine(pf::Ref<LWLineChunk> line, LWLayoutNote* note, bool isFirstLineOfNote,
                                      int32_t position, bool firstEndnoteLine) {
  float g = 0;
  bool first = false;
  if (firstEndnoteLine) {
    first = true;
    g = LWOldNoteLineHeight(*line, true) + (dividers_[2] ? dividers_[2]->height() : 0);
  } else if (position == kLWNotePositionEndnote) {
    g = LWOldNoteLineHeight(*line, false);
  } else if (position == kLWNotePositionBottomNote) {
    first = !status_.fHasBottomNotes;
    g = LWOldNoteLineHeight(*line, first) + (first ? status_.fFirstBottomNoteHeightAddition : 0);
  } else if (position == kLWNotePositionFootnote) {
    first = !status_.fHasFootnotes;
    g = LWOldNoteLineHeight(*line, first) + (first ? status_.fFirstFootnoteHeightAddition : 0);
  }
  // Both refusals come before the first change, so the caller can offer the same line to the next
  // frame. With fHeight 700, fAdvance 680, a line of 14 and a first divider of 10, g is 24 against
  // 20 left, and the line is refused.
  if (g > status_.fHeight - status_.fAdvance) return false;
  // Endnotes may fill the whole frame; the note limit holds for the other positions.
  if (position != kLWNotePositionEndnote && status_.fNoteAdvance + g > status_.fMaxTotalNoteHeight) return false;
  if (firstEndnoteLine) hasFirstEndnoteInFrame_ = true;
  if (!currNoteFrameBuilder_ || currNoteFrameBuilder_->note() != note) {
    flushCurrentNote();
    currNoteFrameBuilder_ = pf::make<LW_Old_NoteFrameBuilder>(note, status_.fWidth, isFirstLineOfNote, position);
  }
  currNoteFrameBuilder_->addLine(std::move(line));
  status_.fAdvance += g;
  status_.fNoteAdvance += g;
  if (position == kLWNotePositionBottomNote) status_.fHasBottomNotes = true;
  if (position == kLWNotePositionFootnote) status_.fHasFootnotes = true;
  return true;
}

void LW_Old_FrameSetter::flushCurrentNote() {
  if (!currNoteFrameBuilder_) return;
  const int32_t position = std::clamp(currNoteFrameBuilder_->notePosition(), 0, 2);
  LWLayoutNote* note = currNoteFrameBuilder_->note();
  const LWLayoutNoteStream* stream = note ? note->stream() : nullptr;
  StreamBuilders& kind = noteData_[position];
  auto entry = std::find_if(kind.begin(), kind.end(), [&](const auto& e) { return e.first == stream; });
  if (entry == kind.end()) entry = kind.insert(kind.end(), {stream, {}});
  entry->second.push_back(std::move(currNoteFrameBuilder_));
  currNoteFrameBuilder_ = nullptr;
}

pf::Ref<LWStrike> LW_Old_FrameSetter::buildFrameStrike() {
  // The lines stay at their text offsets: the line source may answer them again. The cluster carries the frame's
  // range of the text.
  pf::Ref<LWStrike> cluster =
      LWSingleFrameLayoutEngine::strikeOfLines(mainLines_, pf::Range{firstLineOffset_, mainLength_});
  mainLines_.clear();
  return cluster;
}

LWOldNoteFrameList LW_Old_FrameSetter::buildNoteFrames(int32_t position) {
  flushCurrentNote();
  LWOldNoteFrameList frames;
  StreamBuilders& kind = noteData_[position];
  if (kind.empty()) return frames;
  // The endnote divider belongs only to the frame in which the endnotes begin, not to those that
  // continue them.
  pf::Ref<LWDivider> divider = position == kLWNotePositionEndnote
                                   ? (hasFirstEndnoteInFrame_ ? dividers_[2] : nullptr)
                                   : dividers_[position];
  // Frames follow the document's stream order, not the order in which notes were filed; the
  // divider goes to the first frame built and is then nulled.
  for (const pf::Ref<LWLayoutNoteStream>& stream : noteStreams_) {
    if (stream->notePosition() != position) continue;
    auto entry = std::find_if(kind.begin(), kind.end(), [&](const auto& e) { return e.first == stream.get(); });
    if (entry == kind.end()) continue;
    for (const pf::Ref<LW_Old_NoteFrameBuilder>& builder : entry->second) {
      frames.push_back(builder->buildNoteFrame(divider));
      divider = nullptr;
    }
  }
  kind.clear();
  return frames;
}

bool LW_Old_FrameSetter::hasPendingLines() const {
  if (!mainLines_.empty() || currNoteFrameBuilder_) return true;
  for (const StreamBuilders& kind : noteData_)
    if (!kind.empty()) return true;
  return false;
}
