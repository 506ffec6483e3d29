/*
 * Makes changed copies of images placed on pages and of the containers that hold them, and reads
 * and writes both as XML. An edit of an image's settings copies the image, changes the copy and
 * wraps it in a new element with the same identification; a container then uses that
 * identification to find the old element and put the new one in its place. Old and new values
 * share whatever did not change, so an image has to be copied before it is altered. The container
 * methods rely on pages in ascending order and on page containers that are not empty. Where
 * nothing can change, several methods answer the receiver itself.
 */
#include "model/objects/LWFloatingElements.h"

#include <cmath>

#include "foundation/geometry/LWIdentifiers.h"
#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

// MARK: - LWFloatingElement

LWFloatingElement::LWFloatingElement(int32_t type, const pf::String& identification, uint32_t indexInPageRange,
                                     pf::Point origin, pf::Ref<pf::Object> element)
    : type_(type), identification_(identification), indexInPageRange_(indexInPageRange), origin_(origin),
      element_(std::move(element)) {}

pf::String LWFloatingElement::generateUniqueElementID() { return generateUUIDWithFormat("FE-%@"); }

// origin_ is the corner of the bounds with the border, not of the picture inside it, which is why
// the methods below convert by the bleed or half of it.
pf::Rect LWFloatingElement::frame() const {
  auto* im = image();
  return pf::Rect(origin_, im ? im->boundsWithBleed() : pf::Size{0, 0});
}

pf::Point LWFloatingElement::offsetFromOrigin() const {
  auto* im = image();
  if (!im) return pf::Point{0, 0};
  // bleed() counts the border of both sides together, so one side is half of it.
  // floatingElementBySettingOffsetFromOrigin subtracts the same half, so a value read here can be
  // set again unchanged.
  const float half = im->bleed() / 2;
  return pf::Point{im->offsetFromOrigin().x + half, im->offsetFromOrigin().y + half};
}

bool LWFloatingElement::isCropped() const {
  auto* im = image();
  // The fitting type may be null, which counts as not cropped.
  return im && im->fittingType() && im->fittingType()->value() == 1;
}

pf::String LWFloatingElement::xRefTargetID() const {
  auto* im = image();
  return im && !im->xRefTargetID().isNull() ? im->xRefTargetID() : pf::String("");
}

pf::String LWFloatingElement::xrefTitle() const {
  auto* im = image();
  return im && !im->imageTitle().isNull() ? im->imageTitle() : pf::String("");
}

// The new element shares element_ with the receiver instead of copying it; that works because the
// methods that alter an image do so on a copy.
pf::Ref<LWFloatingElement> LWFloatingElement::floatingElementBySettingPageIndex(uint32_t page) const {
  return pf::make<LWFloatingElement>(type_, identification_, page, origin_, element_);
}

// The identification is kept, so floatingElementsContainerByReplacingElement can find the old
// element even when the page changes as well.
pf::Ref<LWFloatingElement> LWFloatingElement::floatingElementByChangingOrigin(pf::Point origin, uint32_t page) const {
  return pf::make<LWFloatingElement>(type_, identification_, page, origin, element_);
}

pf::Ref<LWFloatingElement> LWFloatingElement::withChangedImage(const char* operation,
                                                               const std::function<void(LWInlineImage&)>& change) const {
  // Common path of the single-property setters below: they differ only in the function they pass,
  // which runs once, on the copy, before this returns.
  auto* im = image();
  if (!im) {
    // The operation name becomes part of the format string, so it must not contain a percent sign.
    pf::log(pf::String::format(pf::String::fromUTF8(std::string(operation) + ", unknown element type: %d"), type_));
    // The cast only drops const so that the receiver can be returned as a reference; nothing is
    // modified through it.
    return pf::Ref<LWFloatingElement>(const_cast<LWFloatingElement*>(this));
  }
  auto copy = im->inlineImageCopy();
  change(*copy);
  return pf::make<LWFloatingElement>(type_, identification_, indexInPageRange_, origin_, copy);
}

pf::Ref<LWFloatingElement> LWFloatingElement::floatingElementByReplacingElement(pf::Ref<LWInlineImage> newImage) const {
  auto* im = image();
  if (!im || !newImage) {
    pf::log(pf::String::format("floatingElementByReplacingElement, unknown element type: %d", type_));
    return pf::Ref<LWFloatingElement>(const_cast<LWFloatingElement*>(this));
  }
  // Keeps the inner edge of the border in place. With an old bleed of 4 and a new one of 10 the
  // shift is -3: the inner edge was at origin + 2 and is now at origin - 3 + 5, the same point.
  const float shift = (im->bleed() - newImage->bleed()) / 2;
  return pf::make<LWFloatingElement>(type_, identification_, indexInPageRange_,
                                     pf::Point{origin_.x + shift, origin_.y + shift}, newImage);
}

pf::Ref<LWFloatingElement> LWFloatingElement::floatingElementByChangingFrame(pf::Rect frame) const {
  auto* im = image();
  if (!im) {
    pf::log(pf::String::format("floatingElementByChangingFrame, unknown element type: %d", type_));
    return pf::Ref<LWFloatingElement>(const_cast<LWFloatingElement*>(this));
  }
  auto copy = im->inlineImageCopy();
  const float bleed = im->bleed();
  // The given frame includes the border and the image's frame size does not: a width of 110 with a
  // bleed of 10 sets 100.
  copy->setFrameSize(pf::Size{frame.size.width - bleed, frame.size.height - bleed});
  // Only a cropped image needs the correction, and only when the origin moves; a resize that keeps
  // the origin leaves the offset as it is.
  if (isCropped() && !(frame.origin == origin_)) {
    const pf::Point offset = copy->offsetFromOrigin();
    // Origin plus offset stays constant. If x moves from 100 to 110 and the offset was -20, it
    // becomes -30, and the picture still starts at 80.
    copy->setOffsetFromOrigin(pf::Point{offset.x + origin_.x - frame.origin.x, offset.y + origin_.y - frame.origin.y});
  }
  return pf::make<LWFloatingElement>(type_, identification_, indexInPageRange_, frame.origin, copy);
}

pf::Ref<LWFloatingElement> LWFloatingElement::floatingElementBySettingOffsetFromOrigin(pf::Point offset) const {
  // Checked here and not left to withChangedImage, because the bleed is read from the image first.
  // Other kinds therefore answer the receiver without a log entry.
  if (!image()) return pf::Ref<LWFloatingElement>(const_cast<LWFloatingElement*>(this));
  const float half = image()->bleed() / 2;
  return withChangedImage("floatingElementBySettingOffsetFromOrigin",
                          [&](LWInlineImage& i) { i.setOffsetFromOrigin(pf::Point{offset.x - half, offset.y - half}); });
}

pf::Ref<LWFloatingElement> LWFloatingElement::floatingElementBySettingXrefTargetID(const pf::String& identifier) const {
  return withChangedImage("floatingElementBySettingXrefTargetID", [&](LWInlineImage& i) { i.setXRefTargetID(identifier); });
}
pf::Ref<LWFloatingElement> LWFloatingElement::floatingElementByReplacingWrapAroundType(int32_t value) const {
  // The image stores a wrap type object, so the plain number is looked up first.
  return withChangedImage("floatingElementByReplacingWrapAroundType",
                          [&](LWInlineImage& i) { i.setWrapAroundType(LWWrapAroundType::wrapAroundTypeWithValue(value)); });
}
pf::Ref<LWFloatingElement> LWFloatingElement::floatingElementByChangingWrapAroundExtraSpace(float space) const {
  return withChangedImage("floatingElementByChangingWrapAroundExtraSpace",
                          [&](LWInlineImage& i) { i.setWrapAroundExtraSpace(space); });
}
pf::Ref<LWFloatingElement> LWFloatingElement::floatingElementByChangingFrameType(LWFrameType* frameType) const {
  return withChangedImage("floatingElementByChangingFrameType", [&](LWInlineImage& i) { i.setFrameType(frameType); });
}
pf::Ref<LWFloatingElement> LWFloatingElement::floatingElementByChangingFrameLineWidth(float width) const {
  return withChangedImage("floatingElementByChangingFrameLineWidth", [&](LWInlineImage& i) { i.setFrameLineWidth(width); });
}
pf::Ref<LWFloatingElement> LWFloatingElement::floatingElementByChangingFrameLineColor(pf::Ref<LWXMLColor> color) const {
  return withChangedImage("floatingElementByChangingFrameLineColor", [&](LWInlineImage& i) { i.setFrameLineColor(color); });
}
pf::Ref<LWFloatingElement> LWFloatingElement::floatingElementByChangingFillType(LWFillType* fillType) const {
  return withChangedImage("floatingElementByChangingFillType", [&](LWInlineImage& i) { i.setFillType(fillType); });
}
pf::Ref<LWFloatingElement> LWFloatingElement::floatingElementByChangingFillColor(pf::Ref<LWXMLColor> color) const {
  return withChangedImage("floatingElementByChangingFillColor", [&](LWInlineImage& i) { i.setFillColor(color); });
}
pf::Ref<LWFloatingElement> LWFloatingElement::floatingElementByChangingAlpha(float alpha) const {
  return withChangedImage("floatingElementByChangingAlpha", [&](LWInlineImage& i) { i.setAlpha(alpha); });
}

pf::String LWFloatingElement::description() const {
  return pf::String::format("<LWFloatingElement %@ page %d>", identification_, int32_t(indexInPageRange_));
}

// The attribute names and the child name "image" have to match what initWithLWXMLCoder and
// xmlBuilder use, or saved elements lose these values when read.
void LWFloatingElement::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.addAttributeStringValue("type", floatingElementTypeToString(type_));
  coder.addAttributeStringValue("identification", identification_);
  coder.addAttributeIntValue("index-in-page-range", int32_t(indexInPageRange_));
  coder.addAttributeFloatValue("origin-x", origin_.x);
  coder.addAttributeFloatValue("origin-y", origin_.y);
  if (type_ == kLWFloatingElementImage && element_) coder.encodeObject(element_.get(), "image");
}

pf::Ref<LWXMLObjectBuilding> LWFloatingElement::xmlBuilder() {
  LWXMLBuilderTable builders;
  // Without this entry the "image" child would have no builder here, and initWithLWXMLCoder
  // rejects an element that has no image.
  builders.emplace("image", LWInlineImage::xmlBuilder());
  return LWXMLObjectBuilder::forClass<LWFloatingElement>(std::move(builders));
}

namespace {

// Keeps NaN and infinity from a document out of the origin, where they would spread into every
// frame computed from it.
float finiteOrZero(float v) { return std::isfinite(v) ? v : 0; }

}  // namespace

// The "type" attribute is not consulted: the presence of an image decides, and the result is
// always an image element. Without attributes the element lands on page 0 at the point (0, 0).
pf::Ref<pf::Object> LWFloatingElement::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes) {
  auto* im = dynamic_cast<LWInlineImage*>(coder.decodeObjectForKey("image"));
  if (!im) return nullptr;
  pf::String identification = attributes ? attributes->stringForKey("identification") : pf::String();
  // Containers find elements by identification alone, so an element read without one gets a new
  // one.
  if (identification.isEmpty()) identification = generateUniqueElementID();
  const int32_t page = attributes ? attributes->stringForKey("index-in-page-range").intValue() : 0;
  const pf::Point origin{attributes ? finiteOrZero(attributes->stringForKey("origin-x").floatValue()) : 0,
                         attributes ? finiteOrZero(attributes->stringForKey("origin-y").floatValue()) : 0};
  // A negative page becomes 0 before the conversion to unsigned; otherwise -1 would turn into
  // 4294967295.
  return pf::make<LWFloatingElement>(kLWFloatingElementImage, identification, uint32_t(page < 0 ? 0 : page), origin,
                                     pf::Ref<pf::Object>(im));
}

// MARK: - LWPageFloatingElementsContainer

LWPageFloatingElementsContainer::LWPageFloatingElementsContainer(std::vector<pf::Ref<LWFloatingElement>> elements)
    : indexInPageRange_(elements.empty() ? 0 : elements.front()->indexInPageRange()), elements_(std::move(elements)) {}

// Answers the first match, or -1; the methods below treat a negative index as not found.
int32_t LWPageFloatingElementsContainer::indexOf(const pf::String& identification) const {
  for (size_t i = 0; i < elements_.size(); ++i)
    if (elements_[i]->identification() == identification) return int32_t(i);
  return -1;
}

LWFloatingElement* LWPageFloatingElementsContainer::elementWithIdentification(const pf::String& identification) const {
  const int32_t i = indexOf(identification);
  return i < 0 ? nullptr : elements_[size_t(i)].get();
}

// Adds at the end, so the new element is drawn on top. The page number comes from the first
// element and e's own page is not checked, so the caller must pass an element of this page.
pf::Ref<LWPageFloatingElementsContainer> LWPageFloatingElementsContainer::pageFloatingElementsContainerByAddingElement(
    pf::Ref<LWFloatingElement> e) const {
  auto elements = elements_;
  elements.push_back(std::move(e));
  return pf::make<LWPageFloatingElementsContainer>(std::move(elements));
}

pf::Ref<LWPageFloatingElementsContainer> LWPageFloatingElementsContainer::pageFloatingElementsContainerByRemovingElement(
    const LWFloatingElement& e) const {
  const int32_t i = indexOf(e.identification());
  if (i < 0) return pf::Ref<LWPageFloatingElementsContainer>(const_cast<LWPageFloatingElementsContainer*>(this));
  // An empty page container must not exist, since its page number is taken from its first element.
  // Null tells the caller to drop the page.
  if (elements_.size() == 1) return nullptr;
  auto elements = elements_;
  elements.erase(elements.begin() + i);
  return pf::make<LWPageFloatingElementsContainer>(std::move(elements));
}

pf::Ref<LWPageFloatingElementsContainer> LWPageFloatingElementsContainer::pageFloatingElementsContainerByReplacingElement(
    pf::Ref<LWFloatingElement> e) const {
  // The index is looked up before e is moved from. The new element takes the old one's slot, so
  // the drawing order stays the same.
  const int32_t i = indexOf(e->identification());
  if (i < 0) {
    pf::log("pageFloatingElementsContainerByReplacingElement - element not found");
    return pf::Ref<LWPageFloatingElementsContainer>(const_cast<LWPageFloatingElementsContainer*>(this));
  }
  auto elements = elements_;
  elements[size_t(i)] = std::move(e);
  return pf::make<LWPageFloatingElementsContainer>(std::move(elements));
}

pf::Ref<LWPageFloatingElementsContainer> LWPageFloatingElementsContainer::pageFloatingElementsContainerByRearrangingElement(
    const LWFloatingElement& e, int32_t option) const {
  // Answering this same object means that nothing moved; the container's rearranging method
  // compares pointers to detect it.
  auto self = pf::Ref<LWPageFloatingElementsContainer>(const_cast<LWPageFloatingElementsContainer*>(this));
  const int32_t k = indexOf(e.identification());
  const int32_t n = int32_t(elements_.size());
  if (n < 2 || k < 0) return self;
  // The target is the element's final index, counted after it has been taken out. With A B C D and
  // B at 1, option 1 gives A C B D (index 2) and option 2 gives A C D B (index 3).
  int32_t to;
  switch (option) {
    case 1: if (k == n - 1) return self; to = k + 1; break;
    case 2: if (k == n - 1) return self; to = n - 1; break;
    case 3: if (k == 0) return self; to = k - 1; break;
    case 4: if (k == 0) return self; to = 0; break;
    default: return self;
  }
  auto elements = elements_;
  auto moved = elements[size_t(k)];
  elements.erase(elements.begin() + k);
  // After the erase the list has n - 1 entries, so a target of n - 1 is its end and still a valid
  // place to insert.
  elements.insert(elements.begin() + to, moved);
  return pf::make<LWPageFloatingElementsContainer>(std::move(elements));
}

// MARK: - LWFloatingElementsContainer

pf::Ref<LWFloatingElementsContainer> LWFloatingElementsContainer::floatingElementsContainerWithElement(
    pf::Ref<LWFloatingElement> e) {
  return pf::make<LWFloatingElementsContainer>(std::vector<pf::Ref<LWPageFloatingElementsContainer>>{
      LWPageFloatingElementsContainer::pageFloatingElementsContainerWithElement(std::move(e))});
}

pf::Ref<LWFloatingElementsContainer> LWFloatingElementsContainer::floatingElementsContainerByAppendingElement(
    pf::Ref<LWFloatingElement> e) const {
  auto pages = pages_;
  const uint32_t p = e->indexInPageRange();
  for (size_t i = 0; i < pages.size(); ++i) {
    // Skips lower pages, so the first page that remains is either the wanted one or the one to
    // insert before. With pages 0, 2 and 5, an element for page 3 gets a new container before 5.
    if (pages[i]->indexInPageRange() < p) continue;
    if (pages[i]->indexInPageRange() == p) pages[i] = pages[i]->pageFloatingElementsContainerByAddingElement(e);
    else pages.insert(pages.begin() + long(i), LWPageFloatingElementsContainer::pageFloatingElementsContainerWithElement(e));
    return pf::make<LWFloatingElementsContainer>(std::move(pages));
  }
  // Reached when every existing page is lower than p, or when there are none.
  pages.push_back(LWPageFloatingElementsContainer::pageFloatingElementsContainerWithElement(e));
  return pf::make<LWFloatingElementsContainer>(std::move(pages));
}

pf::Ref<LWFloatingElementsContainer> LWFloatingElementsContainer::floatingElementsContainerByRemovingElementWithIdentification(
    const pf::String& identification) const {
  for (size_t i = 0; i < pages_.size(); ++i) {
    LWFloatingElement* element = pages_[i]->elementWithIdentification(identification);
    if (!element) continue;
    auto pages = pages_;
    // The element found stays alive during the removal because pages_ still holds the old page
    // container.
    auto remaining = pages[i]->pageFloatingElementsContainerByRemovingElement(*element);
    if (remaining) pages[i] = remaining;
    else pages.erase(pages.begin() + long(i));
    return pf::make<LWFloatingElementsContainer>(std::move(pages));
  }
  return pf::Ref<LWFloatingElementsContainer>(const_cast<LWFloatingElementsContainer*>(this));
}

// Handles an element that may have changed page: one pass both takes out the old element and
// places the new one, in whichever order their pages come. If the identification is not found, e
// is simply added.
pf::Ref<LWFloatingElementsContainer> LWFloatingElementsContainer::floatingElementsContainerByReplacingElement(
    pf::Ref<LWFloatingElement> e) const {
  // This refers to the string inside e, so e is passed on by copy and not moved while the loop
  // still needs it.
  const pf::String& d = e->identification();
  const uint32_t p = e->indexInPageRange();
  auto pages = pages_;
  bool placed = false, removed = false;
  for (size_t i = 0; i < pages.size() && !(placed && removed);) {
    // The first higher page shows that page p has no container, so one is inserted before it to
    // keep the order ascending.
    if (!placed && pages[i]->indexInPageRange() > p) {
      pages.insert(pages.begin() + long(i), LWPageFloatingElementsContainer::pageFloatingElementsContainerWithElement(e));
      placed = true;
      // Steps over the container just inserted. Searching it would find the new element under the
      // same identification and remove that instead of the old one.
      ++i;
      continue;
    }
    if (!removed) {
      if (LWFloatingElement* old = pages[i]->elementWithIdentification(d)) {
        removed = true;
        // The old element is on another page, so it is only taken out here; the new one goes to
        // page p separately.
        if (placed || pages[i]->indexInPageRange() != p) {
          auto remaining = pages[i]->pageFloatingElementsContainerByRemovingElement(*old);
          if (!remaining) {
            // The next page moves into index i, so i is not advanced. Moving A from page 0 to 1 in
            // 0{A} 2{B} erases page 0, then meets page 2 at the same index and inserts 1{A} before
            // it.
            pages.erase(pages.begin() + long(i));
            continue;
          }
          pages[i] = remaining;
        } else {
          // Same page: the element keeps its place in the drawing order, unlike one that arrives
          // from another page, which goes on top.
          pages[i] = pages[i]->pageFloatingElementsContainerByReplacingElement(e);
          placed = true;
        }
      }
    }
    // Page p exists but does not hold the old element. Advancing i afterwards keeps the search for
    // the old one, which may be on a later page, away from the element just added.
    if (!placed && pages[i]->indexInPageRange() == p) {
      pages[i] = pages[i]->pageFloatingElementsContainerByAddingElement(e);
      placed = true;
    }
    ++i;
  }
  // No page was equal to or higher than p, so the new page belongs at the end.
  if (!placed) pages.push_back(LWPageFloatingElementsContainer::pageFloatingElementsContainerWithElement(e));
  return pf::make<LWFloatingElementsContainer>(std::move(pages));
}

pf::Ref<LWFloatingElementsContainer> LWFloatingElementsContainer::floatingElementsContainerByRearrangingElement(
    const LWFloatingElement& e, int32_t option) const {
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (!pages_[i]->elementWithIdentification(e.identification())) continue;
    auto rearranged = pages_[i]->pageFloatingElementsContainerByRearrangingElement(e, option);
    // The page answered itself, so the element was already at that end or the option is unknown;
    // the receiver is returned and callers get no needless new value.
    if (rearranged.get() == pages_[i].get()) break;
    auto pages = pages_;
    pages[i] = rearranged;
    return pf::make<LWFloatingElementsContainer>(std::move(pages));
  }
  return pf::Ref<LWFloatingElementsContainer>(const_cast<LWFloatingElementsContainer*>(this));
}

// The pointer leads into a page container held by this object, so keep this object alive while
// using it. The early break relies on ascending pages.
const std::vector<pf::Ref<LWFloatingElement>>* LWFloatingElementsContainer::floatingElementsForPageIndexInPageRange(
    uint32_t page) const {
  for (const auto& container : pages_) {
    if (container->indexInPageRange() == page) return &container->elements();
    if (container->indexInPageRange() > page) break;
  }
  return nullptr;
}

LWFloatingElement* LWFloatingElementsContainer::floatingElementWithIdentification(const pf::String& identification) const {
  for (const auto& container : pages_)
    if (auto* element = container->elementWithIdentification(identification)) return element;
  return nullptr;
}

uint32_t LWFloatingElementsContainer::count() const {
  uint32_t n = 0;
  for (const auto& container : pages_) n += uint32_t(container->elements().size());
  return n;
}

// Page after page, each in drawing order; isDeeplyEqual depends on this order.
std::vector<pf::Ref<LWFloatingElement>> LWFloatingElementsContainer::allElements() const {
  std::vector<pf::Ref<LWFloatingElement>> all;
  for (const auto& container : pages_) all.insert(all.end(), container->elements().begin(), container->elements().end());
  return all;
}

pf::String LWFloatingElementsContainer::description() const {
  return pf::String::format("<LWFloatingElementsContainer %d pages, %d elements>", int32_t(pages_.size()), int32_t(count()));
}

// Pages get no tag of their own: each element carries its page in "index-in-page-range", from
// which the builder regroups them.
void LWFloatingElementsContainer::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  for (const auto& container : pages_)
    for (const auto& element : container->elements()) coder.encodeObject(element.get(), "element");
}

pf::Ref<LWXMLObjectBuilding> LWFloatingElementsContainer::xmlBuilder() {
  return pf::make<LWFloatingElementsContainerBuilder>();
}

// The child name must be the one encodeWithLWXMLCoder writes.
LWFloatingElementsContainerBuilder::LWFloatingElementsContainerBuilder()
    : LWXMLNSArrayBuilder(LWFloatingElement::xmlBuilder(), "element") {}

pf::Ref<pf::Object> LWFloatingElementsContainerBuilder::makeObject(LWXMLParserContext* context) {
  auto read = pf::cast<pf::Array>(LWXMLNSArrayBuilder::makeObject(context));
  std::vector<pf::Ref<LWPageFloatingElementsContainer>> pages;
  std::vector<pf::Ref<LWFloatingElement>> run;
  // Closes the current page. The check keeps empty page containers from being made, and the clear
  // puts the moved-from vector into a known empty state before it is filled again.
  auto flush = [&] {
    if (!run.empty()) pages.push_back(pf::make<LWPageFloatingElementsContainer>(std::move(run)));
    run.clear();
  };
  if (read) {
    for (const auto& item : *read) {
      auto* element = dynamic_cast<LWFloatingElement*>(item.get());
      if (!element) continue;
      // A change of page between neighbours starts a new container: elements of pages 0, 0 and 2
      // give one container with two elements and one with a single element.
      if (!run.empty() && run.front()->indexInPageRange() != element->indexInPageRange()) flush();
      run.push_back(pf::Ref<LWFloatingElement>(element));
    }
  }
  // The last run has no following element to close it; without this call its elements would be
  // lost.
  flush();
  return pf::make<LWFloatingElementsContainer>(std::move(pages));
}

// The origin is compared exactly, without tolerance, and the identification counts, so two
// elements that look alike but have different identifications are unequal.
bool LWFloatingElement::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  const auto* e = dynamic_cast<const LWFloatingElement*>(other);
  return e && e->type_ == type_ && e->identification_ == identification_ && e->indexInPageRange_ == indexInPageRange_ &&
         e->origin_.x == origin_.x && e->origin_.y == origin_.y &&
         LWObjectsOrNilsDeeplyEqual(element_.get(), e->element_.get(), ignoreStyleIDs);
}

bool LWFloatingElementsContainer::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  const auto* c = dynamic_cast<const LWFloatingElementsContainer*>(other);
  if (!c) return false;
  // Comparing the flat lists is enough, because each element compares its own page. Order matters:
  // the same elements in another drawing order are unequal.
  const std::vector<pf::Ref<LWFloatingElement>> mine = allElements(), theirs = c->allElements();
  if (mine.size() != theirs.size()) return false;
  for (size_t i = 0; i < mine.size(); ++i)
    if (!mine[i]->isDeeplyEqual(theirs[i].get(), ignoreStyleIDs)) return false;
  return true;
}
