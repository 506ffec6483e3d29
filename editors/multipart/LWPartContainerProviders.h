#pragma once
// Where the edited header or footer, and the edited note, are rendered: the frame of the page's header or footer
// (one frame holds the whole text), and the note frame that shows an offset of the note.

#include "editors/multipart/LWRenderedPageContainer.h"
#include "editors/text/LWStrikeContainerProvider.h"
#include "model/notes/LWNote.h"
#include "platform/foundation/Object.h"

class LWHooterContainerProvider final : public pf::Object, public LWStrikeContainerProvider {
 public:
  LWHooterContainerProvider(LWRenderedPageContainer* renderedPageContainer, int32_t pageIndex, bool isFooter)
      : renderedPageContainer_(renderedPageContainer), pageIndex_(pageIndex), isFooter_(isFooter) {}
  int32_t pageIndex() const { return pageIndex_; }
  bool isFooter() const { return isFooter_; }

  const LWStrikeBox* strikeContainerProviderGetContainerForOffset(uint32_t) override {
    return renderedPageContainer_ ? renderedPageContainer_->hooterContainerOfPage(pageIndex_, isFooter_) : nullptr;
  }
  const LWStrikeBox* strikeContainerProviderGetContainerForWrappableInline(uint32_t offset) override {
    return strikeContainerProviderGetContainerForOffset(offset);
  }
  bool isRelevantContainer(const LWStrikeBox& container) override {
    return &container == strikeContainerProviderGetContainerForOffset(0);
  }

 private:
  LWRenderedPageContainer* renderedPageContainer_;
  int32_t pageIndex_;
  bool isFooter_;
};

class LWNoteContainerProvider final : public pf::Object, public LWStrikeContainerProvider {
 public:
  LWNoteContainerProvider(LWRenderedPageContainer* pageContainer, pf::Ref<LWNote> note)
      : pageContainer_(pageContainer), note_(std::move(note)) {}
  LWNote* note() const { return note_.get(); }
  // Some undo steps replace the note object of the edited note.
  void setNoteObject(pf::Ref<LWNote> note) { note_ = std::move(note); }

  const LWStrikeBox* strikeContainerProviderGetContainerForOffset(uint32_t offset) override {
    return pageContainer_ && note_ ? pageContainer_->strikeContainerForNote(*note_, offset) : nullptr;
  }
  const LWStrikeBox* strikeContainerProviderGetContainerForWrappableInline(uint32_t offset) override {
    return pageContainer_ && note_ ? pageContainer_->strikeContainerForNoteWrappableInline(*note_, offset) : nullptr;
  }
  bool isRelevantContainer(const LWStrikeBox& container) override {
    return pageContainer_ && note_ && pageContainer_->isNoteFrameOfNote(container, *note_);
  }

 private:
  LWRenderedPageContainer* pageContainer_;
  pf::Ref<LWNote> note_;
};
