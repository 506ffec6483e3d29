#pragma once
// Every image of a document that a cross-reference may point at, in document order: the inline images of the main
// text (table cells included) and of the notes, an image in a note standing where its note character stands, and
// the floating elements of every page range at the start of their page range. Built once per reference dialog.

#include <cstdint>
#include <vector>

#include "foundation/text/LWTextLocation.h"
#include "model/parts/LWDocumentTextRange.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"

class LWDocumentImageMap final : public pf::Object {
 public:
  struct Entry {
    pf::Ref<pf::Object> object;  // the inline image, or the floating element
    LWTextLocation textLocation;
    pf::Ref<LWDocumentPart> documentPart;
    bool floatingImage = false;
  };

  explicit LWDocumentImageMap(const pf::AttributedString& documentString);

  void scanString(const pf::AttributedString& documentString);
  void addImage(pf::Ref<pf::Object> image, LWTextLocation location, pf::Ref<LWDocumentPart> part);
  void addFloatingElement(pf::Ref<pf::Object> element, uint32_t pageRangeStart);

  uint32_t count() const { return static_cast<uint32_t>(contents_.size()); }
  const Entry& entryAtIndex(uint32_t index) const { return contents_[index]; }
  // The inline image, or a floating element's image; null (logged) for a floating element of another kind.
  pf::Object* imageAtIndex(uint32_t index) const;
  // 7 floating, 6 an inline image that text wraps around, else 5.
  int32_t xrefItemTypeOfImageAtIndex(uint32_t index) const;
  LWTextLocation textLocationOfImageAtIndex(uint32_t index) const { return contents_[index].textLocation; }
  LWDocumentPart* documentPartOfImageAtIndex(uint32_t index) const { return contents_[index].documentPart.get(); }

 private:
  std::vector<Entry> contents_;
};

// The next inline image object at or after start in reading order (a note's images where its note character
// stands); the part it lies in goes to foundPart. The not-found location when there is none.
LWTextLocation findNextInlineImageStartingAt(const pf::AttributedString& root, LWTextLocation start,
                                             const LWDocumentPart& part, pf::Ref<LWDocumentPart>* foundPart);
