/*
 * Forwards questions about offsets, headers, footers and notes to the document view and keeps a
 * reference to each box it returns. That record also answers later questions: a box not in boxes_,
 * for example after clear(), counts as not relevant. Without a view the lookups return null.
 */
#include "views/LWMainTextContainers.h"

#include "layout/document/LWTextModelLayout.h"
#include "layout/render/LWNoteFrame.h"
#include "views/LWTextDocumentView.h"

const LWStrikeBox* LWMainTextContainers::boxForFrame(LWStrikeBox* frame) {
  if (!frame) return nullptr;
  // emplace() leaves an existing entry alone, so asking for the same box again keeps one
  // reference.
  boxes_.emplace(frame, pf::Ref<LWStrikeBox>(frame));
  return frame;
}

const LWStrikeBox* LWMainTextContainers::strikeContainerProviderGetContainerForOffset(uint32_t offset) {
  return view_ ? boxForFrame(view_->strikeContainerProviderGetContainerForOffset(offset)) : nullptr;
}

const LWStrikeBox* LWMainTextContainers::strikeContainerProviderGetContainerForWrappableInline(uint32_t offset) {
  return view_ ? boxForFrame(view_->strikeContainerProviderGetContainerForWrappableInline(offset)) : nullptr;
}

bool LWMainTextContainers::isRelevantContainer(const LWStrikeBox& container) {
  return boxes_.count(&container) != 0;
}

void LWMainTextContainers::refresh() {
  if (view_) view_->update();
}

const LWStrikeBox* LWMainTextContainers::hooterContainerOfPage(int32_t pageIndex, bool isFooter) {
  if (!view_) return nullptr;
  const auto frames =
      view_->framesOfPart(isFooter ? LWRenderDocumentPart::Footer : LWRenderDocumentPart::Header, pageIndex, nullptr);
  return frames.empty() ? nullptr : boxForFrame(frames.front().second);
}

const LWStrikeBox* LWMainTextContainers::strikeContainerForNote(const LWNote& note, uint32_t offsetInsideNote) {
  if (!view_) return nullptr;
  // Takes the first frame that ends after the offset. With frames ending at 40 and 90, offset 39
  // is in the first and offset 40 in the second; offset 90 gives null.
  for (const auto& [page, frame] : view_->framesOfPart(LWRenderDocumentPart::Note, 0, &note))
    if (frame->logicalEnd() > offsetInsideNote) return boxForFrame(frame);
  return nullptr;
}

bool LWMainTextContainers::isNoteFrameOfNote(const LWStrikeBox& container, const LWNote& note) {
  // The address is checked against the kept boxes before the box itself is examined.
  if (!boxes_.count(&container)) return false;
  auto* noteFrame = dynamic_cast<const LWNoteFrame*>(&container);
  auto* shown = noteFrame ? dynamic_cast<const LWTextModelNote*>(noteFrame->note()) : nullptr;
  return shown && shown->modelNote() == &note;
}
