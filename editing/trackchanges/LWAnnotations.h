#pragma once
// What the annotations pane and the revision bars show of tracked changes: one annotation per change (its kind,
// place, author, time, description and whether it is hidden), and the stretches of text that carry changes (strong
// for inserted or deleted text, weak for attribute changes). Both walk a root text and its table cells.

#include <cstdint>
#include <vector>

#include "foundation/text/LWTextLocation.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class LWChangeAuthor;
class LWDocumentPart;
class LWDocumentTextRange;

// Revision types.
enum : int32_t {
  kLWRevisionInsertion = 0,
  kLWRevisionDeletion = 1,
  kLWRevisionReplacement = 2,
  kLWRevisionCharacterAttributes = 3,
  kLWRevisionParagraphAttributes = 4,
  kLWRevisionListAttributes = 5,
  kLWRevisionSectionAttributes = 6,
  kLWRevisionPageAttributes = 7,
};

class LWChangeAnnotation final : public pf::Object {
 public:
  LWChangeAnnotation(int32_t type, pf::Ref<LWDocumentTextRange> range, pf::Ref<LWChangeAuthor> author, double timeStamp,
                     const pf::String& changeDescription, bool hidden);
  int32_t type() const { return type_; }
  LWDocumentTextRange* documentTextRange() const { return range_.get(); }
  LWChangeAuthor* changeAuthor() const { return author_.get(); }
  double timeStamp() const { return timeStamp_; }
  const pf::String& changeDescription() const { return description_; }
  bool isHidden() const { return hidden_; }
  pf::String description() const override;

 private:
  int32_t type_;
  pf::Ref<LWDocumentTextRange> range_;
  pf::Ref<LWChangeAuthor> author_;
  double timeStamp_;
  pf::String description_;
  bool hidden_;
};

// Appends the annotations of range (one text, no nested texts) to array, made at the first one.
void flatCollectAnnotationsInRange(const pf::AttributedString& text, pf::Range range, LWTextLocation baseLocation,
                                   LWDocumentPart* part, pf::Ref<pf::MutableArray>& array);
// The annotations of range of a root text and its table cells, in text order; null when none.
pf::Ref<pf::MutableArray> collectAnnotationLocationsInRange(const pf::AttributedString& text, pf::Range range,
                                                            LWDocumentPart* part);

struct LWRevisionMark {
  LWTextLocationRange range;
  bool strong = false;
};
void flatCollectRevisionMarkRangesInRange(const pf::AttributedString& text, pf::Range range, LWTextLocation baseLocation,
                                          std::vector<LWRevisionMark>& marks);
// The marks of range of a root text and its table cells, as plain ranges of the root text (a change inside a table
// marks the table's character), adjacent marks of one strength joined; empty when none.
std::vector<LWRevisionMark> collectRevisionMarkRangesInRange(const pf::AttributedString& text, pf::Range range);

// A frame such as "Insert: %@" from the localisation table, filled; a translation whose directives do not fit the
// arguments falls back to the built-in frame.
pf::String LWFillLocalizedFrame(const char* frame, const std::vector<pf::String>& arguments);
