#pragma once
// The editor of one floating element: an image placed freely on a page of a page range, named by the range's start
// and its identifier. It is selected as a whole (frame and knobs), dragged to another place or page, resized,
// restacked among the elements of its page and restyled from the object palette. A drag moves an override copy that
// layout shows in the element's place; the document changes once, when the drag ends, as one undo step.

#include <cstdint>
#include <map>

#include "editing/LWEditableTextModel.h"
#include "editors/text/LWAttributesEditor.h"
#include "layout/render/LWRenderedPage.h"
#include "layout/render/LWStrikeBox.h"
#include "editors/elements/LWObjectAttributesUI.h"
#include "model/objects/LWFloatingElements.h"
#include "model/parts/LWDocumentTextRange.h"

class LWFloatingElementEditor;

class LWFloatingElementEditorOwner {
 public:
  virtual ~LWFloatingElementEditorOwner() = default;
  // The rendered page that shows the element; null when it is not laid out.
  virtual LWRenderedPage* pageRenderingForFloatingElementID(const pf::String& /*identification*/,
                                                            uint32_t /*pageRangeStart*/) {
    return nullptr;
  }
  // The rendered page of a document page index; null when it is not laid out.
  virtual LWRenderedPage* pageRenderingForPageIndex(int32_t /*pageIndex*/) { return nullptr; }
  virtual void adjustToEditorStatus(LWFloatingElementEditor*) {}
  virtual void deleteFloatingElementForEditor(LWFloatingElementEditor*) {}
  virtual LWEditableTextModel* textModelForFloatingElementEditor(LWFloatingElementEditor*) = 0;
  virtual void editFloatingElementForEditor(LWFloatingElementEditor*) {}
  virtual void convertFloatingElementToInlineForEditor(LWFloatingElementEditor*) {}
  // A drag moved the element into another page range: it is now named by the editor's new start and identifier.
  virtual void floatingElementEditorDidMoveElement(LWFloatingElementEditor*) {}
};

class LWFloatingElementEditor final : public pf::Object, public LWModularElementLengthChangeNotificationClient,
                                      public LWObjectAttributesUIClient {
 public:
  explicit LWFloatingElementEditor(LWFloatingElementEditorOwner* owner);
  ~LWFloatingElementEditor() override;

  void setPageRangeStart(uint32_t pageRangeStart, const pf::String& floatingElementID);
  // Text before the page range changed length.
  void adjustPageRangeStart(uint32_t pageRangeStart) { pageRangeStart_ = pageRangeStart; }
  uint32_t pageRangeStart() const { return pageRangeStart_; }
  const pf::String& floatingElementID() const { return floatingElementID_; }
  LWAttributesEditor* attributesEditorForKey(const pf::String& key) const;
  void setAttributeEditor(pf::Ref<LWAttributesEditor> editor, const pf::String& key);

  // The stored element, looked up afresh.
  LWFloatingElement* floatingElement() const;

  // ---- Drag protocol ----
  void beginDirectManipulationSession();
  // pageIndex: the document page under the mouse.
  void dragElementToPageIndex(int32_t pageIndex, pf::Point origin);
  void setElementFrame(pf::Rect frame);
  void setElementOffsetFromOrigin(pf::Point offset);
  void endDirectManipulationSession();
  bool inDirectManipulationSession() const { return inDirectManipulationSession_; }

  // ---- Stacking order among the elements of the page: forward, to the front, backward, to the back ----
  void bringForward() { rearrange(1); }
  void bringToFront() { rearrange(2); }
  void sendBackward() { rearrange(3); }
  void sendToBack() { rearrange(4); }
  // Which of the four commands (1 to 4, as above) is available now.
  bool validateStackingCommand(int32_t option) const;

  // ---- Object palette (the editor is its front client while it has the focus) ----
  bool objectAllowedToFloat() override { return true; }
  bool objectIsFloating() const override { return true; }
  void setObjectIsFloating(bool floating) override;
  LWWrapAroundType* objectWrapAroundType() const override;
  void setObjectWrapAroundType(LWWrapAroundType* type) override;
  void setObjectWrapAroundType(int32_t value);
  float objectWrapAroundExtraSpace() const override;
  void setObjectWrapAroundExtraSpace(float space) override;
  LWFrameType* objectFrameType() const override;
  void setObjectFrameType(LWFrameType* type) override;
  float objectFrameLineWidth() const override;
  void setObjectFrameLineWidth(float width) override;
  LWXMLColor* objectFrameLineColor() const override;
  void setObjectFrameLineColor(pf::Ref<LWXMLColor> color) override;
  LWFillType* objectFillType() const override;
  void setObjectFillType(LWFillType* type) override;
  LWXMLColor* objectFillColor() const override;
  void setObjectFillColor(pf::Ref<LWXMLColor> color) override;
  float objectAlpha() const override;
  void setObjectAlpha(float alpha) override;

  // ---- Commands, focus ----
  void clear() { owner_->deleteFloatingElementForEditor(this); }
  void editImage() { owner_->editFloatingElementForEditor(this); }
  void startWorking() { working_ = true; }
  void stopWorking();
  bool isWorking() const { return working_; }
  void setIsFocused(bool focused);
  void disableEditorTriggers() { ++triggerNestingLevel_; }
  void enableEditorTriggers();
  void scrollToShowSelection(uint32_t) {}
  // After a layout run (a change made anywhere, an undo among them): the object palette reads the element again.
  void renderingFinished() {
    if (working_ && registeredObjectUI_) registeredObjectUI_->adjustForClient(this);
  }

  // ---- Drawing: the knobs around the element's rendering ----
  void drawForegroundForRendering(const LWFloatingElementRendering& rendering, pf::GraphicsContext& context,
                                  bool onScreen) const;

  // ---- Length changes before the page range ----
  pf::Ref<LWDocumentTextRange> getLengthChangeReferencePointRange() override;
  void setLengthChangeReferencePointRange(const LWDocumentTextRange& range) override;
  void elementLengthChangedAtTextLocationRange(const LWDocumentTextRange& changed, int32_t delta) override;

 private:
  LWEditableTextModel* textModel() const { return owner_->textModelForFloatingElementEditor(
      const_cast<LWFloatingElementEditor*>(this)); }
  void rearrange(int32_t option);
  template <class Change>
  void replaceElement(Change&& change);

  LWFloatingElementEditorOwner* owner_;
  uint32_t pageRangeStart_ = pf::NotFound;
  pf::String floatingElementID_;
  std::map<pf::String, pf::Ref<LWAttributesEditor>> attributeEditors_;
  bool working_ = false;
  // The object palette this editor registered with (resigned from when it stops working).
  LWObjectAttributesUI* registeredObjectUI_ = nullptr;
  bool focused_ = false;
  int32_t triggerNestingLevel_ = 0;
  bool inDirectManipulationSession_ = false;
  bool didMakeChangeInManipulationSession_ = false;
};
