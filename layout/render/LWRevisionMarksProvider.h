#pragma once
// The document as the page sees it for revision marks: the tracked-change stretches of a document text range, and
// the model's note behind a note of layout (for the text ranges of note frames).
#include <vector>

#include "layout/strikes/LWRevisionMarkRange.h"
#include "model/parts/LWDocumentTextRange.h"

class LWLayoutNote;
class LWNote;

class LWRevisionMarksProvider {
 public:
  virtual ~LWRevisionMarksProvider() = default;
  virtual std::vector<pf::Ref<LWRevisionMarkRange>> revisionMarksRangesForDocumentTextRange(
      const LWDocumentTextRange& range) = 0;
  // The model's note shown by a layout note; null when there is none.
  virtual pf::Ref<LWNote> modelNoteForLayoutNote(const LWLayoutNote*) { return {}; }
};
