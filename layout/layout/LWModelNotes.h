#pragma once
// The notes of the text model as layout sees them: a note stream answers its position, splitting, separation,
// divider and numbering from its style; a note lays its text out (symbol prefix first) into chunks kept in the
// note's two line-cache records. Installing the hooks makes the model's cache clears and text edits reach those
// records.
#include "layout/layout/LWLayoutProtocols.h"
#include "layout/layout/LWNoteLayoutCache.h"
#include "model/notes/LWNote.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"

class LWModelNoteStream final : public LWLayoutNoteStream {
 public:
  explicit LWModelNoteStream(LWNoteStream* stream) : stream_(stream) {}
  LWNoteStream* modelStream() const { return stream_.get(); }
  int32_t notePosition() const override { return stream_->notePosition(); }
  int32_t noteSplittingPermission() const override { return stream_->noteSplittingPermission(); }
  bool maySeparate() const override { return stream_->maySeparate(); }
  float dividerHeight() const override { return stream_->dividerHeight(); }
  int32_t noteIndexingType() const override { return stream_->indexingType(); }

 private:
  pf::Ref<LWNoteStream> stream_;
};

// Characters the laid-out note text puts before the note's own text: the symbol, and a tab when the stream asks.
uint32_t LWNotePrefixCharacterCount(const LWNote& note);
// The note's text as layout sets it: U+F700 showing the formatted symbol (and a tab), then the text.
pf::Ref<pf::AttributedString> LWNoteGenerateNoteText(const LWNote& note, uint32_t noteIndex);

class LWModelLayoutNote final : public LWLayoutNote {
 public:
  // layouter: lays the note's text (LWNoteGenerateNoteText) out through the single-frame engine.
  LWModelLayoutNote(LWNote* note, LWModelNoteStream* stream, LWNoteLayouter layouter);
  LWNote* modelNote() const { return note_.get(); }
  LWLayoutNoteStream* stream() const override { return stream_.get(); }
  LWChunkList generateChunks(uint32_t noteIndex, float frameWidth, float* totalHeight, float* firstChunkHeight,
                             float* firstParagraphHeight) override;
  LWChunkList grabLastNoteChunkCache() override { return cache_->grabLastNoteChunkCache(); }

 private:
  pf::Ref<LWNote> note_;
  pf::Ref<LWModelNoteStream> stream_;
  LWNoteLayouter layouter_;
  pf::Ref<LWNoteLayoutCache> cache_;
};

// The model's note hooks: clearing a note's layout caches empties both records; an edit of its text damages them.
void LWInstallNoteLayoutHooks();
