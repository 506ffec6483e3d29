#pragma once
// What glyph generation and line setting ask the strikes to make:
// - LWInlineContainerGlypher and LWSegmentContainerFactory: the container glyph of one line's piece of an inline
//   segment (citation, hyperlink, cross-reference, autotitle): an inline text segment glypher that also keeps the
//   segment's kind, dictionary, its place in the segment and whether it is the first piece, so that the render
//   tree can give it its links, anchors and post-layout records.
// - LWTextNoteSymbolMaker: note-symbol glyphers for the note references of a story's text, numbered in the layout
//   streams the caller names, and the "<missing note>" string glyph.

#include <cstdint>
#include <functional>

#include "layout/glyphs/GGInlineContainers.h"
#include "layout/layout/LWResolveNotes.h"
#include "layout/linesetting/LWInlineTextSegmentGlypher.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

class LWNote;

class LWInlineContainerGlypher final : public LWInlineTextSegmentGlypher {
 public:
  // Takes the request's glyphs.
  LWInlineContainerGlypher(const LWInlineContainerRequest& request, bool renderSpellingMarks);
  ~LWInlineContainerGlypher() override;

  LWInlineContainerKind kind() const { return kind_; }
  pf::Dictionary* inlineDictionary() const { return dictionary_.get(); }
  uint32_t offsetInModel() const { return offsetInModel_; }
  bool isFirstChunk() const { return isFirstChunk_; }

 private:
  LWInlineContainerKind kind_;
  pf::Ref<pf::Dictionary> dictionary_;
  uint32_t offsetInModel_;
  bool isFirstChunk_;
};

class LWSegmentContainerFactory final : public LWInlineContainerFactory {
 public:
  explicit LWSegmentContainerFactory(bool renderSpellingMarks = false) : renderSpellingMarks_(renderSpellingMarks) {}
  pf::Ref<pf::Object> makeInlineContainer(const LWInlineContainerRequest& request, LWGlypher** glypher) override;

 private:
  bool renderSpellingMarks_;
};

class LWTextNoteSymbolMaker final : public LWNoteSymbolMaker {
 public:
  // text: the story whose references are resolved (its attributes style the missing-note glyph); streamOf: the
  // layout stream a model note is numbered in (null: none known).
  LWTextNoteSymbolMaker(const pf::AttributedString* text, std::function<LWLayoutNoteStream*(LWNote*)> streamOf)
      : text_(text), streamOf_(std::move(streamOf)) {}

  LWLayoutNoteStream* streamForNote(pf::Object* note) override;
  pf::Ref<pf::Object> makeNoteSymbolGlypher(pf::Object* note, uint32_t index, const pf::Dictionary* attributes,
                                            int32_t direction, bool markOnScreen, bool markOnPrint,
                                            LWGlypher** glypher) override;
  GGGlyph missingNoteGlyph(GGGlyphBuffer* buffer, const GGGlyph& reference) override;

 private:
  const pf::AttributedString* text_;
  std::function<LWLayoutNoteStream*(LWNote*)> streamOf_;
};
