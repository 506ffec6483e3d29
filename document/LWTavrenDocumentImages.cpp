// The placement of images: an inline image of the main text turned into a floating element of its page and back
// (into the main text or the note under its corner), and a floating element's picture replaced. Each is one command
// bracket (one layout run, one undo step); the element keeps its picture, and with it its cross-reference target
// identifier and title.
#include <algorithm>

#include "document/LWTavrenDocument.h"
#include "editing/LWEditableTextModel.h"
#include "editing/LWAttributedStringBoundaries.h"
#include "editing/LWFloatingElementEditing.h"
#include "editing/LWString.h"
#include "editing/LWStringEditing.h"
#include "editing/model/LWStringModel.h"
#include "editors/multipart/LWMultipartEditor.h"
#include "layout/document/LWTextModelLayout.h"
#include "layout/layout/LWPageRange.h"
#include "model/objects/LWFloatingElements.h"
#include "model/objects/LWInlineImage.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWWrapAroundType.h"
#include "platform/foundation/Log.h"

namespace {

pf::Ref<LWInlineImage> copyOfImage(const LWInlineImage& image) {
  pf::Ref<pf::Object> copied = image.copy();
  return pf::Ref<LWInlineImage>(dynamic_cast<LWInlineImage*>(copied.get()));
}

bool wraps(const LWInlineImage& image) { return image.wrapAroundType() && image.wrapAroundType()->value() != 0; }

}  // namespace

// A placement change is an undo step of its own: it closes a typing run before it and its own step after it (an
// element editor that becomes current may otherwise keep the step open for what follows).
void LWTavrenDocument::beginOwnUndoStep(LWTextEditor& editor) {
  editor.clearTypingSequance();
  if (LWUndoManager* manager = lwUndoManager()) manager->closeAllOpenGroups();
}

void LWTavrenDocument::endOwnUndoStep() {
  if (LWUndoManager* manager = lwUndoManager()) manager->closeAllOpenGroups();
}

LWFloatingElement* LWTavrenDocument::floatingElementOfPart(const LWDocumentPart& part) {
  LWEditableTextModel* model = textModel();
  if (!model || part.type() != LWDocumentPart::kDPFloatingElement) return nullptr;
  return LWFloatingElementWithID(*model, part.floatingElementID(), part.pageRangeStart());
}

pf::Ref<LWDocumentPart> LWTavrenDocument::convertInlineImageToFloating(uint32_t offset, pf::Ref<LWInlineImage> image,
                                                                       uint32_t pageIndex, pf::Point origin) {
  LWEditableTextModel* model = textModel();
  LWTextEditor* editor = mainTextEditor();
  LWStringModel* string = editor ? editor->attributedStringModel() : nullptr;
  LWInlineImage* shown = inlineImageAtOffset(offset);
  const pf::Ref<LWRenderedPage> page = renderedPage(pageIndex);
  if (!editingEnabled_ || !model || !string || !shown || !page) return nullptr;
  // The page must hold the image's text: the element goes to the page range the image was shown in.
  if (offset < page->logicalOffset() || offset >= std::max(page->logicalEnd(), page->logicalOffset() + 1))
    return nullptr;
  pf::Ref<LWInlineImage> picture = copyOfImage(image ? *image : *shown);
  if (!picture) return nullptr;
  // A wrappable image keeps a wrap-around type a floating element can have; a plain inline one is copied as it is.
  if (wraps(*picture))
    if (LWWrapAroundType* floating = picture->wrapAroundType()->wrapAroundTypeSuitableForFloating(true))
      picture->setWrapAroundType(floating);
  uint32_t rangeStart = page->pageRangeStart();
  auto element = pf::make<LWFloatingElement>(kLWFloatingElementImage, LWFloatingElement::generateUniqueElementID(),
                                             page->indexInPageRange(), origin, picture);
  beginOwnUndoStep(*editor);
  pf::Ref<LWFloatingElement> stored;
  {
    const TriggersDisabled triggers(*this);
    const LWStringModel::Modification modification(*string);
    string->removeCharactersInRange({offset, 1}, nullptr, false, false);
    // A range that started after the removed character moves back with the text.
    if (rangeStart > offset) --rangeStart;
    stored = LWAddFloatingElement(*model, element, rangeStart);
  }
  endOwnUndoStep();
  pf::Ref<LWDocumentPart> part =
      stored ? LWDocumentPart::documentPartWithFloatingElement(rangeStart, stored->identification()) : nullptr;
  if (part) selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0), *part, 3);
  tellSelectionChanged(true);
  return part;
}

uint32_t LWTavrenDocument::convertFloatingElementToInline(const LWDocumentPart& part, pf::Ref<LWInlineImage> image) {
  LWEditableTextModel* model = textModel();
  LWTextEditor* editor = mainTextEditor();
  LWMultipartEditor* multipart = multipartEditor();
  LWStringModel* mainString = editor ? editor->attributedStringModel() : nullptr;
  const pf::Ref<LWFloatingElement> element(floatingElementOfPart(part));
  if (!editingEnabled_ || !model || !mainString || !multipart || !element) return pf::NotFound;
  if (element->type() != kLWFloatingElementImage || !element->image()) {
    pf::log("convertFloatingElementToInline: the element is not an image");
    return pf::NotFound;
  }
  const int32_t pageIndex = pageIndexOfFloatingElement(part.pageRangeStart(), part.floatingElementID());
  const pf::Ref<LWRenderedPage> page = pageIndex < 0 ? nullptr : renderedPage(uint32_t(pageIndex));
  if (!page) return pf::NotFound;
  // The text under a point one above the element's lower edge: the main text or a note shown there; a header,
  // a footer or no text at all gives the main text nearest that point.
  const pf::Rect frame = element->frame();
  const pf::Point bounds = page->pageBounds().origin;
  const pf::Point point{bounds.x + frame.minX(), bounds.y + frame.minY() + 1};
  LWRenderDocumentPart shown = LWRenderDocumentPart::mainColumnPart();
  pf::Ref<LWDocumentPart> target = LWDocumentPart::mainColumnPart();
  if (const std::optional<LWRenderDocumentPart> hit = page->pixelToDocumentPart(point, true, nullptr);
      hit && hit->kind == LWRenderDocumentPart::Note)
    if (auto* note = dynamic_cast<const LWTextModelNote*>(hit->note); note && note->modelNote()) {
      shown = *hit;
      target = LWDocumentPart::documentPartWithNote(pf::Ref<LWNote>(note->modelNote()));
    }
  LWString* string = multipart->textWrapperForDocumentPart(*target, false);
  if (!string || !string->skankyGetMutableAttributedString()) return pf::NotFound;
  const pf::MutableAttributedString& text = *string->skankyGetMutableAttributedString();
  const LWTextLocationEdge hit = page->hitTestDocumentPart(shown, point, true, nullptr);
  const LWCharacterEdge edge = LWTextLocationEdgeGetCharacterEdge(hit);
  const uint32_t length = string->length();
  // Before the end-of-text character at the latest; at the start of an object of several characters or a table.
  uint32_t offset = std::min(edge.fLeadingEdge ? edge.fOffset : edge.fOffset + 1, length ? length - 1 : 0);
  offset = LWAttributedStringBoundaries::quantizeCharacterOffsetToRange(text, offset).location;
  pf::Ref<LWInlineImage> picture = copyOfImage(image ? *image : *element->image());
  if (!picture || offset > length) return pf::NotFound;
  beginOwnUndoStep(*editor);
  {
    const TriggersDisabled triggers(*this);
    const LWStringModel::Modification modification(*mainString);
    // The container goes first (an empty one takes the attribute away), then the image character goes in with the
    // attributes of the text where it lands.
    LWDeleteFloatingElement(*model, *element, part.pageRangeStart());
    // (without the objects of the character there).
    pf::Ref<pf::MutableDictionary> attributes =
        length ? dictionaryByRemovingInlineAttributes(*text.attributesAtIndex(std::min(offset, length - 1)), true)
                     ->mutableCopy()
               : pf::make<pf::MutableDictionary>();
    attributes->setObject(picture, kInlineElementObjectKey);
    const pf::AttributedString character(pf::String(std::u16string(1, kLWInlineImageCharacter)), attributes);
    LWStringRawInsertAttributedCharacters(*string, character, {offset, 0});
  }
  endOwnUndoStep();
  const LWTextLocation location =
      wraps(*picture) ? LWTextLocationMakeWrappableInline(offset) : LWTextLocationMakeInlineElement(offset);
  selectTextLocationRange(LWTextLocationRangeMake(location, 0), *target, 3);
  tellSelectionChanged(true);
  return offset;
}

void LWTavrenDocument::convertFloatingElementToInline(LWFloatingElement* element, LWMultipartEditor*) {
  const pf::Ref<LWDocumentPart> part = getCurrentEditorDocumentPart(nullptr);
  if (element && part && part->type() == LWDocumentPart::kDPFloatingElement &&
      part->floatingElementID() == element->identification())
    convertFloatingElementToInline(*part, nullptr);
}

bool LWTavrenDocument::replaceFloatingElementImage(const LWDocumentPart& part, const pf::Ref<LWInlineImage>& image) {
  LWEditableTextModel* model = textModel();
  LWFloatingElement* element = floatingElementOfPart(part);
  if (!editingEnabled_ || !model || !image || !element || element->type() != kLWFloatingElementImage) return false;
  if (LWTextEditor* editor = mainTextEditor()) beginOwnUndoStep(*editor);
  {
    const TriggersDisabled triggers(*this);
    LWReplaceFloatingElement(*model, part.pageRangeStart(), element->floatingElementByReplacingElement(image));
  }
  endOwnUndoStep();
  tellSelectionChanged(false);
  return true;
}
