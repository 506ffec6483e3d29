/*
 * Finds, adds, replaces and deletes the floating elements stored as an attribute of the document's
 * main text, addressed by the offset where their page range starts. Lookups read the model's text
 * directly, while each edit asks the current container for a changed one and hands that to a
 * single setter. The setter writes it through the editable string over the whole page range.
 */
#include "editing/LWFloatingElementEditing.h"

#include "editing/LWBoundaries.h"
#include "editing/LWStringEditing.h"
#include "model/text/LWModelAttributeKeys.h"

LWFloatingElementsContainer* LWFloatingElementContainerForPageRangeStart(const LWEditableTextModel& model,
                                                                         uint32_t pageRangeStart) {
  const pf::MutableAttributedString* text = model.text();
  // Attributes belong to characters, so the length itself is refused: in a text of 10 characters,
  // 9 is the last usable offset.
  if (!text || pageRangeStart >= text->length()) return nullptr;
  return text->attributesAtIndex(pageRangeStart)->objectForKeyOfClass<LWFloatingElementsContainer>(
      kFloatingElementsKey);
}

void LWSetFloatingElementContainer(LWEditableTextModel& model, LWFloatingElementsContainer* container,
                                   uint32_t pageRangeStart) {
  LWString& string = *model.textWrapper();
  if (pageRangeStart >= string.length()) return;
  // The empty range at the start is widened to the bounds of its page range, so that all its
  // characters get the same container.
  const pf::Range range = LWBoundaries::extendRangeToPageStyleRangeBounderies(
      string.skankyGetMutableAttributedString()->string().view(), pf::Range{pageRangeStart, 0});
  LWStringApplyPageAttribute(string, kFloatingElementsKey, pf::Ref<pf::Object>(container), range, nullptr);
}

LWFloatingElement* LWFloatingElementWithID(const LWEditableTextModel& model, const pf::String& identification,
                                           uint32_t pageRangeStart) {
  LWFloatingElementsContainer* container = LWFloatingElementContainerForPageRangeStart(model, pageRangeStart);
  if (!container || identification.isNull()) return nullptr;
  // Pages are searched in order and the first match wins.
  for (const auto& page : container->pageContainers())
    if (LWFloatingElement* element = page->elementWithIdentification(identification)) return element;
  return nullptr;
}

void LWReplaceFloatingElement(LWEditableTextModel& model, uint32_t pageRangeStart,
                              pf::Ref<LWFloatingElement> replacement) {
  LWFloatingElementsContainer* container = LWFloatingElementContainerForPageRangeStart(model, pageRangeStart);
  if (!container || !replacement) return;
  pf::Ref<LWFloatingElementsContainer> changed = container->floatingElementsContainerByReplacingElement(replacement);
  LWSetFloatingElementContainer(model, changed.get(), pageRangeStart);
}

void LWDeleteFloatingElement(LWEditableTextModel& model, const LWFloatingElement& element, uint32_t pageRangeStart) {
  LWFloatingElementsContainer* container = LWFloatingElementContainerForPageRangeStart(model, pageRangeStart);
  if (!container) return;
  // Only the identification of the passed element is used, so an outdated copy of it still deletes
  // the stored one.
  pf::Ref<LWFloatingElementsContainer> changed =
      container->floatingElementsContainerByRemovingElementWithIdentification(element.identification());
  // A container left without pages is passed on as null, so an empty one is not written to the
  // text.
  LWSetFloatingElementContainer(
      model, changed && !changed->pageContainers().empty() ? changed.get() : nullptr, pageRangeStart);
}

pf::Ref<LWFloatingElement> LWAddFloatingElement(LWEditableTextModel& model, pf::Ref<LWFloatingElement> element,
                                                uint32_t pageRangeStart) {
  if (!element) return nullptr;
  // An identification already used in this page range is exchanged for a new one; type, index,
  // origin and content stay. Other page ranges are not checked. Callers must go on with the
  // returned element, whose identification may differ from the one they passed.
  if (LWFloatingElementWithID(model, element->identification(), pageRangeStart))
    element = pf::make<LWFloatingElement>(element->type(), LWFloatingElement::generateUniqueElementID(),
                                          element->indexInPageRange(), element->origin(),
                                          pf::Ref<pf::Object>(element->element()));
  LWFloatingElementsContainer* container = LWFloatingElementContainerForPageRangeStart(model, pageRangeStart);
  // The first element of a page range finds no container, so one is made around it.
  pf::Ref<LWFloatingElementsContainer> changed =
      container ? container->floatingElementsContainerByAppendingElement(element)
                : LWFloatingElementsContainer::floatingElementsContainerWithElement(element);
  LWSetFloatingElementContainer(model, changed.get(), pageRangeStart);
  return element;
}
