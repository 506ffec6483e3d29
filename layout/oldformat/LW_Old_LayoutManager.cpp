/*
 * Drives the layout as a loop over text offsets: a line is built at mainLogicalPosition_, and
 * pushLine either places it, breaking frames as needed, or answers false so that the same offset
 * is built again. Note lines that find no room wait in leftoverLines_, which nextFrame places
 * before more main text; endnotes wait in endnoteLines_ until the text is used up. The stored
 * state of noteStatus_ stands for the lines placed so far, so it moves on only when a line is
 * placed or a new page starts.
 */
#include "layout/oldformat/LW_Old_LayoutManager.h"

#include <algorithm>

#include "editing/styles/LWOperationProgressNotifier.h"
#include "layout/document/LWTextModelLayout.h"
#include "layout/layout/LWNoteStreamLayout.h"
#include "model/notes/LWNote.h"
#include "model/textmodel/LWTextModel.h"
#include "model/values/LWFloat.h"
#include "platform/foundation/Localization.h"

namespace {

// Without a container or a limit the notes may take the full frame height.
float heightLimitOf(LWTextModel& model) {
  LWNoteStreamContainer* container = model.noteStreamContainer();
  LWFloat* limit = container ? container->heightLimit() : nullptr;
  return limit ? limit->number() : 100;
}

pf::Ref<LWDivider> dividerOf(LWLayoutNoteStream& stream, float width) {
  auto* modelStream = dynamic_cast<LWTextModelNoteStream*>(&stream);
  if (!modelStream || !modelStream->modelStream()) return nullptr;
  return LWNoteStreamGenerateDividerForFrameWidth(*modelStream->modelStream(), width);
}

}  // namespace

// Members are initialised in the order the header declares them, so context_ has to stay ahead of
// text_, lines_ and frameSetter_, which are made from it.
LW_Old_LayoutManager::LW_Old_LayoutManager(pf::Ref<LWTextModelLayoutContext> context, LWFrameProvider* frameProvider)
    : context_(std::move(context)),
      text_(pf::Ref<pf::AttributedString>(context_->model()->text())),
      lines_(pf::make<LWTextModelLineProvider>(text_, context_.get())),
      noteStatus_(pf::make<LWNoteState>()),
      frameProvider_(frameProvider),
      frameSetter_(pf::make<LW_Old_FrameSetter>(context_->noteStreams(), heightLimitOf(*context_->model()),
                                                &dividerOf)),
      mainListStatus_(pf::make<LWListStatus>()) {}

// Defaulted here because the header only forward-declares types held by reference, such as the
// line provider.
LW_Old_LayoutManager::~LW_Old_LayoutManager() = default;

void LW_Old_LayoutManager::layout(LWOperationProgressNotifier* notifier) {
  mainListStatus_->resetStatus();
  pf::Rect frame;
  if (frameProvider_) {
    frameProvider_->frameProviderStart();
    frame = frameProvider_->getNextFrame();
    canDoPageBreaks_ = frameProvider_->canBreakOverPages();
  }
  frameSetter_->setFrameSize(frame.size.width, frame.size.height);
  lines_->lineProviderStart();
  lines_->setColumnWidth(frameSetter_->frameWidth());
  noteStatus_->reset();
  lastParagraphStart_ = 0;
  mainLogicalPosition_ = 0;
  if (notifier)
    notifier->phaseDidStart(pf::localizedString("Converting layout from old format...", pf::String(), pf::String("")));

  const uint32_t length = text_->length();
  uint32_t pass = 0;
  while (mainLogicalPosition_ < length) {
    if (notifier && ++pass % 1001 == 0)
      notifier->updatePhaseProgress(float(mainLogicalPosition_) / float(length) * 100.0f);
    pf::Ref<LWLayoutLine> line = generateLineAtOffset(mainLogicalPosition_);
    // The offset has not moved, so the next pass builds the line afresh with the note state of the
    // new page.
    if (!pushLine(line, mainLogicalPosition_)) continue;
    const uint32_t flags = line->layoutLineFlags();
    // Every placed line moves the layout on, so the loop ends whatever lines the road answers.
    mainLogicalPosition_ += std::max<uint32_t>(line->logicalLength(), 1);
    if (flags & kLWLineLastOfParagraph) lastParagraphStart_ = mainLogicalPosition_;
    lastLine_ = line;
    // canDoPageBreaks_ becomes true only through a provider, so frameProvider_ is not null in this
    // branch. The position has already moved past the line, so the finished frame ends after the
    // break.
    if (canDoPageBreaks_ && (flags & kLWLinePageBreak)) {
      finishFrame();
      if (flags & kLWLinePageStyleBreak) frameProvider_->loadPageModelForOffset(mainLogicalPosition_);
      nextFrame();
      noteStatus_->startNewPageAndStoreState();
    }
    // List symbols are stepped only after the line is placed; a line that is built twice would
    // otherwise count twice.
    if (flags & kLWLineFirstOfParagraph) {
      if (LWListSymbol* symbol = line->listSymbol())
        mainListStatus_->stepListSymbol(*symbol);
      else if (mainListStatus_->isDirty())
        mainListStatus_->resetStatus();
    }
  }
  if (!endnoteLines_.empty()) pushEndnotes();
  // Leftover notes can need further frames after the text ends. An empty frame places or drops at
  // least one leftover, so the list shrinks with each turn.
  while (frameSetter_->hasPendingLines()) {
    finishFrame();
    if (leftoverLines_.empty()) break;
    nextFrame();
  }
  if (frameProvider_) frameProvider_->frameProviderEnd();
  if (notifier) notifier->phaseDidFinish();
}

pf::Ref<LWLayoutLine> LW_Old_LayoutManager::generateLineAtOffset(uint32_t offset) {
  // Rebuilt lines count again, so this can exceed the number of lines placed.
  linesBuilt_++;
  uint32_t flags = 0;
  // The line road numbers the line's notes from the note state and puts the state back.
  return lines_->lineForOffset(offset, noteStatus_.get(), lastLine_.get(), frameProvider_, false, &flags);
}

void LW_Old_LayoutManager::finishFrame() {
  pf::Ref<LWStrike> strike = frameSetter_->buildFrameStrike();
  LWOldNoteFrameList footnotes = frameSetter_->buildFootnoteFrames();
  LWOldNoteFrameList bottomNotes = frameSetter_->buildBottomnoteFrames();
  LWOldNoteFrameList endnotes = frameSetter_->buildEndnoteFrames();
  // The position passed on is where the next frame's text starts: when pushLine breaks a frame,
  // this is still the offset of the line waiting to be placed.
  if (frameProvider_)
    frameProvider_->setFrameStrike(strike.get(), footnotes, bottomNotes, endnotes, mainLogicalPosition_);
  framesHandedOver_++;
}

void LW_Old_LayoutManager::nextFrame() {
  const pf::Rect frame = frameProvider_ ? frameProvider_->getNextFrame() : pf::Rect();
  frameSetter_->setFrameSize(frame.size.width, frame.size.height);
  pushLeftoverNotes();
}

void LW_Old_LayoutManager::breakFrame() {
  finishFrame();
  nextFrame();
  lines_->setColumnWidth(frameSetter_->frameWidth());
  noteStatus_->startNewPageAndStoreState();
}

// Tries the line's notes against the state of the new page, then puts the state back because the
// line is not placed yet. If numbering restarts there, a note built as 4 would have to be 1, and
// the line must be rebuilt.
bool LW_Old_LayoutManager::notesKeepNumbers(const LWLayoutLine& line) {
  const bool kept = noteStatus_->stepThroughNotes(line.getLineNotes(), false, 0);
  noteStatus_->restoreState();
  return kept;
}

bool LW_Old_LayoutManager::pushLine(const pf::Ref<LWLayoutLine>& line, uint32_t offset) {
  const LWLineNotes& notes = line->getLineNotes();
  LW_Old_FrameSetter::FrameStatus s = frameSetter_->frameStatus();
  if (notes.empty()) {
    // An empty frame takes a line of whatever height, which ends the loop. One break may not be
    // enough, since leftover notes can use up the new frame too.
    while (s.fAdvance > 0 && line->calcLineHeight(false, 0, true) > s.fHeight - s.fAdvance) {
      breakFrame();
      s = frameSetter_->frameStatus();
    }
    frameSetter_->addLine(line, offset);
    return true;
  }
  float h = line->calcLineHeight(s.fAdvance <= 0, 0, true);
  if (s.fAdvance > 0 && h > s.fHeight - s.fAdvance) {
    breakFrame();
    if (!notesKeepNumbers(*line)) return false;
    s = frameSetter_->frameStatus();
    h = line->calcLineHeight(s.fAdvance <= 0, 0, true);
  }
  float required = 0;
  bool hasFootnotes = false, hasBottomNotes = false;
  LWNoteChunkArray chunks = generateNotes(notes, &required, &hasFootnotes, &hasBottomNotes);
  // The line and the required part of its notes must fit together. With 60 left, h 14, required 30
  // and a first footnote divider of 10, need is 40 and 54 fits, provided the note limit also has
  // room for 40. Need is worked out anew in each pass, because a new frame may need its dividers
  // again.
  for (;;) {
    float need = required;
    if (hasFootnotes && !s.fHasFootnotes) need += s.fFirstFootnoteHeightAddition;
    if (hasBottomNotes && !s.fHasBottomNotes) need += s.fFirstBottomNoteHeightAddition;
    if (s.fAdvance <= 0 || (h + need <= s.fHeight - s.fAdvance && s.fNoteAdvance + need <= s.fMaxTotalNoteHeight))
      break;
    breakFrame();
    if (!notesKeepNumbers(*line)) return false;
    s = frameSetter_->frameStatus();
    h = line->calcLineHeight(s.fAdvance <= 0, 0, true);
  }
  // The line goes in before its notes, so that they see the height it takes; the note numbers are
  // stored only now that the line has its place.
  frameSetter_->addLine(line, offset);
  noteStatus_->stepThroughNotes(notes, false, 0);
  noteStatus_->storeState();
  pushNoteLines(chunks);
  return true;
}

// Finds the note height that must share the frame with the line. An inseparable note needs its
// first part there, and all note height before it as well, since notes keep their order. Two such
// notes with total 40, first 12 and total 30, first 10 give 12, then 12 + 28 + 10 = 50; the last
// 20 may move on.
LWNoteChunkArray LW_Old_LayoutManager::generateNotes(const LWLineNotes& notes, float* requiredHeight,
                                                      bool* hasFootnotes, bool* hasBottomNotes) {
  LWNoteChunkArray result;
  float required = 0, pending = 0;
  *hasFootnotes = *hasBottomNotes = false;
  for (const LWLineNoteEntry& entry : notes) {
    LWLayoutNote* note = entry.note.get();
    if (!note) continue;
    float total = 0, first = 0, firstParagraph = 0;
    LWChunkList chunks =
        note->generateChunks(entry.noteIndex, frameSetter_->frameWidth(), &total, &first, &firstParagraph);
    result.addNoteChunkArray(chunks, note);
    const LWLayoutNoteStream* stream = note->stream();
    const int32_t position = stream ? stream->notePosition() : kLWNotePositionFootnote;
    // Endnotes are recorded above but take no height beside the line.
    if (position == kLWNotePositionEndnote) continue;
    if (stream && stream->maySeparate()) {
      pending += total;
    } else {
      required += pending + first;
      pending = total - first;
    }
    if (position == kLWNotePositionBottomNote) *hasBottomNotes = true;
    if (position == kLWNotePositionFootnote) *hasFootnotes = true;
  }
  *requiredHeight = required;
  return result;
}

bool LW_Old_LayoutManager::pushNoteRecord(const LWNoteChunkArray::Record& r, bool firstEndnoteLine) {
  const bool emptyFrame = !frameSetter_->hasPendingLines();
  if (frameSetter_->pushNoteLine(r.chunk, r.note.get(), r.isFirstChunkOfNote, r.notePosition, firstEndnoteLine))
    return true;
  // A refusal by an empty frame would repeat on later ones, so the record is given up rather than
  // tried forever.
  if (!emptyFrame) return false;
  droppedNoteLines_++;
  return true;
}

void LW_Old_LayoutManager::pushNoteLines(const LWNoteChunkArray& notes) {
  bool overflowed = false;
  for (const LWNoteChunkArray::Record& r : notes.records()) {
    if (r.notePosition == kLWNotePositionEndnote) {
      endnoteLines_.addNoteChunkRecord(r);
      continue;
    }
    if (!overflowed &&
        frameSetter_->pushNoteLine(r.chunk, r.note.get(), r.isFirstChunkOfNote, r.notePosition, false))
      continue;
    // After one refusal the rest of these notes wait too, even a shorter line that would fit, so
    // that their order holds.
    overflowed = true;
    leftoverLines_.push_back(r);
  }
}

// Stops at the first record refused and removes only those before it, which keeps the order for
// the next frame.
void LW_Old_LayoutManager::pushLeftoverNotes() {
  size_t placed = 0;
  while (placed < leftoverLines_.size() && pushNoteRecord(leftoverLines_[placed], false)) placed++;
  leftoverLines_.erase(leftoverLines_.begin(), leftoverLines_.begin() + ptrdiff_t(placed));
}

void LW_Old_LayoutManager::pushEndnotes() {
  // By the order of the streams, each stream's lines in the order they came.
  const std::vector<pf::Ref<LWLayoutNoteStream>> streams = context_->noteStreams();
  std::vector<LWNoteChunkArray::Record> records = endnoteLines_.records();
  auto rank = [&](const LWNoteChunkArray::Record& r) {
    const LWLayoutNoteStream* stream = r.note ? r.note->stream() : nullptr;
    for (size_t k = 0; k < streams.size(); k++)
      if (streams[k].get() == stream) return k;
    // Notes whose stream is not in the list come last.
    return streams.size();
  };
  std::stable_sort(records.begin(), records.end(), [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
  bool firstPlaced = false;
  for (const LWNoteChunkArray::Record& r : records) {
    // nextFrame places leftovers first, so a new frame may be full again; the leftovers run out,
    // and an empty frame then settles the record.
    while (!pushNoteRecord(r, !firstPlaced)) {
      finishFrame();
      nextFrame();
    }
    firstPlaced = true;
  }
  endnoteLines_ = LWNoteChunkArray();
}
