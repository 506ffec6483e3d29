#pragma once
// Objects placed freely on one page of a page range instead of in the flow of the text (the only kind is an image).
// The floating elements of a page range are one immutable value in the page attribute "floatingElements": an
// LWFloatingElementsContainer holding one LWPageFloatingElementsContainer per page that has elements, in ascending
// page order, each holding its page's elements in drawing order (later ones over earlier ones). Every change makes
// new objects; the editable text puts the new container back over the page range as one undoable change.

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLNSArrayBuilder.h"
#include "model/objects/LWInlineImage.h"
#include "model/text/LWDeepEquality.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"

class LWXMLDecoder;

enum : int32_t { kLWFloatingElementImage = 0 };

class LWFloatingElement final : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  LWFloatingElement(int32_t type, const pf::String& identification, uint32_t indexInPageRange, pf::Point origin,
                    pf::Ref<pf::Object> element);
  // "FE-" and a new lower-case UUID.
  static pf::String generateUniqueElementID();
  static pf::String floatingElementTypeToString(int32_t type) { return type == 0 ? "image" : ""; }
  static int32_t stringToFloatingElementType(const pf::String&) { return kLWFloatingElementImage; }

  int32_t type() const { return type_; }
  const pf::String& identification() const { return identification_; }
  uint32_t indexInPageRange() const { return indexInPageRange_; }
  pf::Point origin() const { return origin_; }
  pf::Object* element() const { return element_.get(); }
  // The image of an image element; null for other kinds.
  LWInlineImage* image() const { return type_ == kLWFloatingElementImage ? dynamic_cast<LWInlineImage*>(element_.get()) : nullptr; }

  // The origin with the image's bounds (with its border); zero size for other kinds.
  pf::Rect frame() const;
  // The image's offset plus half its border, in x and y.
  pf::Point offsetFromOrigin() const;
  bool isCropped() const;
  pf::String xRefTargetID() const;
  pf::String xrefTitle() const;

  pf::Ref<LWFloatingElement> floatingElementBySettingPageIndex(uint32_t page) const;
  pf::Ref<LWFloatingElement> floatingElementByChangingOrigin(pf::Point origin, uint32_t page) const;
  // A new image; the origin moves by half the change of the border so that the image stays in place.
  pf::Ref<LWFloatingElement> floatingElementByReplacingElement(pf::Ref<LWInlineImage> image) const;
  // Moves and resizes to a frame (with border); a cropped image's picture stays where it was on the page.
  pf::Ref<LWFloatingElement> floatingElementByChangingFrame(pf::Rect frame) const;
  pf::Ref<LWFloatingElement> floatingElementBySettingOffsetFromOrigin(pf::Point offset) const;
  pf::Ref<LWFloatingElement> floatingElementBySettingXrefTargetID(const pf::String& identifier) const;
  pf::Ref<LWFloatingElement> floatingElementByReplacingWrapAroundType(int32_t value) const;
  pf::Ref<LWFloatingElement> floatingElementByChangingWrapAroundExtraSpace(float space) const;
  pf::Ref<LWFloatingElement> floatingElementByChangingFrameType(LWFrameType* frameType) const;
  pf::Ref<LWFloatingElement> floatingElementByChangingFrameLineWidth(float width) const;
  pf::Ref<LWFloatingElement> floatingElementByChangingFrameLineColor(pf::Ref<LWXMLColor> color) const;
  pf::Ref<LWFloatingElement> floatingElementByChangingFillType(LWFillType* fillType) const;
  pf::Ref<LWFloatingElement> floatingElementByChangingFillColor(pf::Ref<LWXMLColor> color) const;
  pf::Ref<LWFloatingElement> floatingElementByChangingAlpha(float alpha) const;

  // Type, identification, page, origin and the element's content.
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  pf::String description() const override;
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  // An element without an image reads as nothing.
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  // A copy of the image changed by change, in a new element; other kinds log "<operation>, unknown element type: %d"
  // and answer the receiver.
  pf::Ref<LWFloatingElement> withChangedImage(const char* operation,
                                              const std::function<void(LWInlineImage&)>& change) const;

  int32_t type_;
  pf::String identification_;
  uint32_t indexInPageRange_;
  pf::Point origin_;
  pf::Ref<pf::Object> element_;
};

class LWPageFloatingElementsContainer final : public pf::Object {
 public:
  // elements is not empty; the page is the first element's.
  explicit LWPageFloatingElementsContainer(std::vector<pf::Ref<LWFloatingElement>> elements);
  static pf::Ref<LWPageFloatingElementsContainer> pageFloatingElementsContainerWithElement(pf::Ref<LWFloatingElement> e) {
    return pf::make<LWPageFloatingElementsContainer>(std::vector<pf::Ref<LWFloatingElement>>{std::move(e)});
  }

  uint32_t indexInPageRange() const { return indexInPageRange_; }
  const std::vector<pf::Ref<LWFloatingElement>>& elements() const { return elements_; }
  LWFloatingElement* elementWithIdentification(const pf::String& identification) const;

  pf::Ref<LWPageFloatingElementsContainer> pageFloatingElementsContainerByAddingElement(pf::Ref<LWFloatingElement> e) const;
  // Null when that leaves the page empty; the receiver when no element has the identifier.
  pf::Ref<LWPageFloatingElementsContainer> pageFloatingElementsContainerByRemovingElement(const LWFloatingElement& e) const;
  pf::Ref<LWPageFloatingElementsContainer> pageFloatingElementsContainerByReplacingElement(pf::Ref<LWFloatingElement> e) const;
  // Options: 1 bring forward, 2 bring to front, 3 send backward, 4 send to back.
  pf::Ref<LWPageFloatingElementsContainer> pageFloatingElementsContainerByRearrangingElement(const LWFloatingElement& e,
                                                                                            int32_t option) const;

 private:
  int32_t indexOf(const pf::String& identification) const;
  uint32_t indexInPageRange_;
  std::vector<pf::Ref<LWFloatingElement>> elements_;
};

class LWFloatingElementsContainer final : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  explicit LWFloatingElementsContainer(std::vector<pf::Ref<LWPageFloatingElementsContainer>> pages = {})
      : pages_(std::move(pages)) {}
  static pf::Ref<LWFloatingElementsContainer> floatingElementsContainerWithElement(pf::Ref<LWFloatingElement> e);

  const std::vector<pf::Ref<LWPageFloatingElementsContainer>>& pageContainers() const { return pages_; }
  pf::Ref<LWFloatingElementsContainer> floatingElementsContainerByAppendingElement(pf::Ref<LWFloatingElement> e) const;
  pf::Ref<LWFloatingElementsContainer> floatingElementsContainerByRemovingElementWithIdentification(
      const pf::String& identification) const;
  pf::Ref<LWFloatingElementsContainer> floatingElementsContainerByReplacingElement(pf::Ref<LWFloatingElement> e) const;
  pf::Ref<LWFloatingElementsContainer> floatingElementsContainerByRearrangingElement(const LWFloatingElement& e,
                                                                                    int32_t option) const;

  // The elements of a page (null when it has none).
  const std::vector<pf::Ref<LWFloatingElement>>* floatingElementsForPageIndexInPageRange(uint32_t page) const;
  LWFloatingElement* floatingElementWithIdentification(const pf::String& identification) const;
  uint32_t count() const;
  bool isEmpty() const { return pages_.empty(); }
  std::vector<pf::Ref<LWFloatingElement>> allElements() const;

  // The same elements on the same pages, in the same order.
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  pf::String description() const override;
  // One child "element" per element, pages in order, each page in drawing order.
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  // Groups consecutive elements of the same page into page containers, in the order read.
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();

 private:
  std::vector<pf::Ref<LWPageFloatingElementsContainer>> pages_;
};

// Reads a container: an array builder of "element" children that makes the container of what it read.
class LWFloatingElementsContainerBuilder final : public LWXMLNSArrayBuilder {
 public:
  LWFloatingElementsContainerBuilder();
  pf::Ref<pf::Object> makeObject(LWXMLParserContext* context) override;
};
