#pragma once
// The floating elements of a page range, as the editors change them. A page range's elements are one
// LWFloatingElementsContainer stored as the page attribute "floating elements" over the range of its page style;
// an element is named by the range's start and its identifier, unique within the range. Every change stores a new
// container in one undoable modification of the main text.

#include <cstdint>

#include "editing/LWEditableTextModel.h"
#include "model/objects/LWFloatingElements.h"

// The container of the page range that starts at pageRangeStart; null when it has no elements.
LWFloatingElementsContainer* LWFloatingElementContainerForPageRangeStart(const LWEditableTextModel& model,
                                                                         uint32_t pageRangeStart);
// Stores a container (null: none) over the page range.
void LWSetFloatingElementContainer(LWEditableTextModel& model, LWFloatingElementsContainer* container,
                                   uint32_t pageRangeStart);
LWFloatingElement* LWFloatingElementWithID(const LWEditableTextModel& model, const pf::String& identification,
                                           uint32_t pageRangeStart);
void LWReplaceFloatingElement(LWEditableTextModel& model, uint32_t pageRangeStart,
                              pf::Ref<LWFloatingElement> replacement);
void LWDeleteFloatingElement(LWEditableTextModel& model, const LWFloatingElement& element, uint32_t pageRangeStart);
// Adds the element to the range; an identifier the range already uses is replaced by a new one. Answers the element
// as stored.
pf::Ref<LWFloatingElement> LWAddFloatingElement(LWEditableTextModel& model, pf::Ref<LWFloatingElement> element,
                                                uint32_t pageRangeStart);
