#pragma once
// The main text's containers as its editor asks for them: for an offset, a strike box over the lines of the main
// frame of the document view's page that shows it. The boxes are made when first asked for and kept until the
// pages are handed over again (the view clears them); each holds the frame it was made from, so a frame's address
// is never taken for another's while its box is kept. The lines keep the text's own numbering: a box counts from
// offset 0 and its lines hold their text offsets.

#include <unordered_map>

#include "editors/multipart/LWRenderedPageContainer.h"
#include "editors/text/LWStrikeContainerProvider.h"
#include "layout/render/LWRenderLineBox.h"

class LWTextDocumentView;

// The same boxes answer the editors' questions about the rendered pages: the header or footer frame of a page and
// the note frames of a note (their lines in the part's own numbering).
class LWMainTextContainers final : public LWStrikeContainerProvider, public LWRenderedPageContainer {
 public:
  explicit LWMainTextContainers(LWTextDocumentView* borrowedView) : view_(borrowedView) {}

  const LWStrikeBox* strikeContainerProviderGetContainerForOffset(uint32_t offset) override;
  const LWStrikeBox* strikeContainerProviderGetContainerForWrappableInline(uint32_t offset) override;
  bool isRelevantContainer(const LWStrikeBox& container) override;
  // LWRenderedPageContainer
  void refresh() override;
  const LWStrikeBox* hooterContainerOfPage(int32_t pageIndex, bool isFooter) override;
  const LWStrikeBox* strikeContainerForNote(const LWNote& note, uint32_t offsetInsideNote) override;
  bool isNoteFrameOfNote(const LWStrikeBox& container, const LWNote& note) override;
  // The pages changed: every box goes.
  void clear() { boxes_.clear(); }
  size_t keptBoxCount() const { return boxes_.size(); }

 private:
  const LWStrikeBox* boxForFrame(LWRenderLineBox* frame);
  struct Kept {
    pf::Ref<LWRenderLineBox> frame;
    pf::Ref<LWStrikeBox> box;
  };
  LWTextDocumentView* view_;
  std::unordered_map<const LWRenderLineBox*, Kept> boxes_;
};
