#include "views/LWMainTextContainers.h"

#include "layout/document/LWTextModelLayout.h"
#include "layout/linesetting/LWLineStrike.h"
#include "layout/render/LWNoteFrame.h"
#include "layout/render/LWTextRenderLine.h"
#include "layout/strikes/LWVerticalStrikeCluster.h"
#include "views/LWTextDocumentView.h"

const LWStrikeBox* LWMainTextContainers::boxForFrame(LWRenderLineBox* frame) {
  if (!frame) return nullptr;
  auto it = boxes_.find(frame);
  if (it != boxes_.end()) return it->second.box.get();
  // The text lines of the frame (a table band has no line strike and is left out), in the text's numbering.
  std::vector<pf::Ref<LWStrike>> lines;
  for (const auto& line : frame->lines()) {
    LWLineStrike* strike = dynamic_cast<LWLineStrike*>(line.get());
    if (auto* segmented = dynamic_cast<LWTextRenderLine*>(line.get())) strike = segmented->strike();
    if (strike) lines.push_back(pf::Ref<LWStrike>(strike));
  }
  auto cluster = pf::make<LWVerticalStrikeCluster>(std::move(lines), pf::Range{0, frame->logicalEnd()});
  auto box = pf::make<LWStrikeBox>(frame->box(), cluster);
  const LWStrikeBox* result = box.get();
  boxes_.emplace(frame, Kept{pf::Ref<LWRenderLineBox>(frame), std::move(box)});
  return result;
}

const LWStrikeBox* LWMainTextContainers::strikeContainerProviderGetContainerForOffset(uint32_t offset) {
  return view_ ? boxForFrame(view_->strikeContainerProviderGetContainerForOffset(offset)) : nullptr;
}

const LWStrikeBox* LWMainTextContainers::strikeContainerProviderGetContainerForWrappableInline(uint32_t offset) {
  return view_ ? boxForFrame(view_->strikeContainerProviderGetContainerForWrappableInline(offset)) : nullptr;
}

bool LWMainTextContainers::isRelevantContainer(const LWStrikeBox& container) {
  for (const auto& [frame, kept] : boxes_)
    if (kept.box.get() == &container) return true;
  return false;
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
  for (const auto& [page, frame] : view_->framesOfPart(LWRenderDocumentPart::Note, 0, &note))
    if (frame->logicalEnd() > offsetInsideNote) return boxForFrame(frame);
  return nullptr;
}

bool LWMainTextContainers::isNoteFrameOfNote(const LWStrikeBox& container, const LWNote& note) {
  for (const auto& [frame, kept] : boxes_)
    if (kept.box.get() == &container) {
      auto* noteFrame = dynamic_cast<const LWNoteFrame*>(frame);
      auto* shown = noteFrame ? dynamic_cast<const LWTextModelNote*>(noteFrame->note()) : nullptr;
      return shown && shown->modelNote() == &note;
    }
  return false;
}
