#pragma once
// The source of frames and sink of finished frames of the old layout (documents before format 1.9): it hands out
// one frame rectangle per page and receives each frame's main strike and note frames as the layout finishes it.
#include <cstdint>
#include <vector>

#include "layout/layout/LWLayoutProtocols.h"
#include "layout/render/LWNoteFrame.h"
#include "layout/strikes/LWStrike.h"
#include "platform/foundation/Range.h"

using LWOldNoteFrameList = std::vector<pf::Ref<LWNoteFrame>>;

class LWFrameProvider : public LWPageInfoProvider {
 public:
  virtual void frameProviderStart() = 0;
  virtual pf::Rect getNextFrame() = 0;
  // The frame just filled: its main strike (null without main lines) and its note frames of the three kinds.
  virtual void setFrameStrike(LWStrike* frameStrike, const LWOldNoteFrameList& footnoteStrikes,
                              const LWOldNoteFrameList& bottomnoteStrikes, const LWOldNoteFrameList& endnoteStrikes,
                              uint32_t nextPageLogicalOffset) = 0;
  virtual bool canBreakOverPages() = 0;
  virtual void loadPageModelForOffset(uint32_t offset) = 0;
  virtual void frameProviderEnd() = 0;
};
