/*
 * Collects a document's inline images and floating elements into one list in document order.
 * scanString makes two passes, first walking the inline images through the main text and the
 * notes, then the floating elements page range by page range, and sorts the two together at the
 * end. The other methods look entries up by their index in that list, so an index holds only until
 * the next scan or addition.
 */
#include "features/references/LWDocumentImageMap.h"

#include <algorithm>

#include "editing/LWDocumentPartsWalk.h"
#include "editing/LWEditAttributedStringAdditions.h"
#include "find/search/LWSearchAttributedString.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWFloatingElements.h"
#include "model/objects/LWInlineImage.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWTextLocationQueries.h"
#include "model/values/LWWrapAroundType.h"
#include "platform/foundation/Log.h"

namespace {

// The root offset that marks a location as not found; found tests for it.
constexpr uint32_t kNotFoundOffset = 0x7FFFFFFF;

bool found(LWTextLocation location) { return LWTextLocationRootOffset(location) != kNotFoundOffset; }

pf::Object* imageObjectAt(const pf::AttributedString& text, LWTextLocation location) {
  pf::Ref<pf::Dictionary> attributes = attributesAtTextLocation(text, location, true);
  return attributes ? attributes->objectForKey(kInlineElementObjectKey) : nullptr;
}

}  // namespace

LWTextLocation findNextInlineImageStartingAt(const pf::AttributedString& root, LWTextLocation start,
                                             const LWDocumentPart& part, pf::Ref<LWDocumentPart>* foundPart) {
  // The walk over main text and notes is shared code; these two callbacks make it look for images.
  // The first finds the next candidate within one text, the second gives the length of the match
  // at a location, 1 for an image object and 0 for none.
  auto search = [](const pf::AttributedString& text, LWTextLocation from) {
    return LWSearchForNextInlineImage(text, from, false);
  };
  auto isImage = [](const pf::AttributedString& text, LWTextLocation at) -> uint32_t {
    return imageObjectAt(text, at) ? 1 : 0;
  };
  LWTextLocation at = LWTextLocationMakeNotFound();
  uint32_t length = 0;
  if (LWFindNextInDocumentParts(root, start, part, foundPart, search, isImage, at, length)) return at;
  return LWTextLocationMakeNotFound();
}

LWDocumentImageMap::LWDocumentImageMap(const pf::AttributedString& documentString) { scanString(documentString); }

// Appends without sorting. Only scanString puts the list in order, so an entry added after a scan
// stays at the end.
void LWDocumentImageMap::addImage(pf::Ref<pf::Object> image, LWTextLocation location, pf::Ref<LWDocumentPart> part) {
  contents_.push_back(Entry{std::move(image), location, std::move(part), false});
}

// The element's type is not checked here, so floating elements that are no images get entries too
// and count in count(); imageAtIndex answers null for them.
void LWDocumentImageMap::addFloatingElement(pf::Ref<pf::Object> element, uint32_t pageRangeStart) {
  auto* floating = dynamic_cast<LWFloatingElement*>(element.get());
  pf::Ref<LWDocumentPart> part = LWDocumentPart::documentPartWithFloatingElement(
      pageRangeStart, floating ? floating->identification() : pf::String(""));
  contents_.push_back(Entry{std::move(element), LWTextLocationMakePlain(pageRangeStart), std::move(part), true});
}

void LWDocumentImageMap::scanString(const pf::AttributedString& text) {
  contents_.clear();
  pf::Ref<LWDocumentPart> part = LWDocumentPart::mainColumnPart();
  LWTextLocation at = LWTextLocationMakePlain(0);
  for (;;) {
    pf::Ref<LWDocumentPart> foundPart;
    LWTextLocation image = findNextInlineImageStartingAt(text, at, *part, &foundPart);
    if (!found(image) || !foundPart) break;
    // A location in a note counts within the note's own text, so the image must be looked up there
    // and not in the main text.
    const pf::AttributedString& inText = foundPart->note() ? *foundPart->note()->text() : text;
    addImage(pf::Ref<pf::Object>(imageObjectAt(inText, image)), image, foundPart);
    // Steps past the image just found, as the search includes its start and would otherwise find
    // the same one forever. The part is carried along because the new location has a meaning only
    // within it.
    at = LWTextLocationStepOneCharacter(image);
    part = foundPart;
  }
  // The container is looked up at the first character of each page range, and its elements take
  // that offset as their place.
  for (uint32_t start = 0; start < text.length();) {
    if (auto* container = dynamic_cast<LWFloatingElementsContainer*>(
            text.borrowedAttributeAtIndex(kFloatingElementsKey, start))) {
      for (const pf::Ref<LWFloatingElement>& element : container->allElements()) addFloatingElement(element, start);
    }
    uint32_t end = findPageRangeEnd(text, start);
    // Ends the loop if the page range does not advance, which would otherwise repeat without end.
    if (end <= start) break;
    start = end;
  }
  if (contents_.size() < 2) return;
  // By document order: an entry in a note stands at its note character, two in the same note by their places in it.
  std::stable_sort(contents_.begin(), contents_.end(), [](const Entry& a, const Entry& b) {
    LWNote* noteA = a.documentPart->note();
    LWNote* noteB = b.documentPart->note();
    // Locations within a note can be compared with each other only when both lie in the same note.
    if (noteA && noteA == noteB) return LWTextLocationsCompareStrict(a.textLocation, b.textLocation) < 0;
    LWTextLocation placeA = noteA ? a.documentPart->noteTextLocationHint() : a.textLocation;
    LWTextLocation placeB = noteB ? b.documentPart->noteTextLocationHint() : b.textLocation;
    return LWTextLocationsCompareStrict(placeA, placeB) < 0;
  });
}

// The index must be below count(); it is not checked. The result is a borrowed pointer, kept alive
// by the entry.
pf::Object* LWDocumentImageMap::imageAtIndex(uint32_t index) const {
  const Entry& e = contents_[index];
  if (!e.floatingImage) return e.object.get();
  auto* floating = dynamic_cast<LWFloatingElement*>(e.object.get());
  if (floating && floating->type() == kLWFloatingElementImage) return floating->element();
  pf::log(pf::String("LWDocumentImageMap: imageAtIndex - unknown image type"));
  return nullptr;
}

int32_t LWDocumentImageMap::xrefItemTypeOfImageAtIndex(uint32_t index) const {
  const Entry& e = contents_[index];
  if (e.floatingImage) return 7;
  auto* image = dynamic_cast<LWInlineImage*>(e.object.get());
  // An image without a wrap type counts as one that text does not wrap around.
  return image && image->wrapAroundType() && image->wrapAroundType()->value() != 0 ? 6 : 5;
}
