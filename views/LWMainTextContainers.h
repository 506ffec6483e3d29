#pragma once
// The main text's containers as its editor asks for them: for an offset, the main frame (a strike box of the
// render tree) of the document view's page that shows it. Every box handed out is kept until the pages are handed
// over again (the view clears them), so a box's address is never taken for another's while an editor may hold it.

#include <unordered_map>

#include "editors/multipart/LWRenderedPageContainer.h"
#include "editors/text/LWStrikeContainerProvider.h"
#include "layout/render/LWStrikeBox.h"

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
  const LWStrikeBox* boxForFrame(LWStrikeBox* frame);
  LWTextDocumentView* view_;
  std::unordered_map<const LWStrikeBox*, pf::Ref<LWStrikeBox>> boxes_;
};
