#include "views/LWMainTextContainers.h"

#include "layout/linesetting/LWLineStrike.h"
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
