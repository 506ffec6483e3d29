#pragma once
// The editor of one image that sits in the text: the element as a whole is selected (a blue frame with corner
// knobs), resized and moved inside its frame by direct manipulation, deleted, and restyled from the object palette.
// It never keeps the element: every change reads it from the string at the element's character, changes a copy and
// stores the copy back on that character. One drag of a knob is one undo step however many moves it makes.
//
// A plain inline element sits in its line like a large character; a wrappable one (wrap-around type other than 0)
// is anchored at its character and drawn apart. Each owner keeps one editor of each kind.

#include <cstdint>
#include <map>
#include <vector>

#include "editors/elements/LWInlineElementAdaptor.h"
#include "editors/elements/LWObjectAttributesUI.h"
#include "editors/text/LWAttributesEditor.h"
#include "editors/text/LWStrikeContainerProvider.h"
#include "layout/render/LWStrikeBox.h"
#include "model/objects/LWInlineImage.h"
#include "platform/foundation/Collections.h"

class LWInlineElementEditor;
class LWUndoManager;
class LWWrapAroundType;
class LWFrameType;
class LWFillType;
class LWXMLColor;
namespace pf {
class Pasteboard;
}

class LWInlineElementEditorOwner {
 public:
  virtual ~LWInlineElementEditorOwner() = default;
  // Deletes the element and leaves the element editor; answers the range left where it was.
  virtual pf::Range deleteInlineElementForEditor(LWInlineElementEditor*) { return pf::Range{pf::NotFound, 0}; }
  virtual void adjustToEditorStatus(LWInlineElementEditor*) {}
  virtual LWUndoManager* undoManagerForInlineElementEditor(LWInlineElementEditor*) = 0;
  virtual void editInlineElementForEditor(LWInlineElementEditor*) {}
  virtual bool inlineMayFloatForEditor(LWInlineElementEditor*) { return false; }
  virtual void convertInlineElementToFloatForEditor(LWInlineElementEditor*) {}
  virtual void switchToWrappableInlineForEditor(LWInlineElementEditor*) {}
  virtual void switchToNormalInlineForEditor(LWInlineElementEditor*) {}
  virtual float zoomScalingForEditor(LWInlineElementEditor*) { return 1.0f; }
  virtual void navigateToReferenceToTarget(const pf::String& /*targetID*/, LWInlineElementEditor*) {}
};

class LWInlineElementEditor final : public pf::Object, public LWBackgroundDrawer, public LWObjectAttributesUIClient {
 public:
  LWInlineElementEditor(LWInlineElementEditorOwner* owner, bool wrappable);
  ~LWInlineElementEditor() override;

  // ---- Set-up ----
  void setTextLocation(LWTextLocation location, pf::Ref<LWInlineElementAdaptor> model,
                       LWStrikeContainerProvider* containerProvider);
  void setInlineElementTextLocation(LWTextLocation location) { location_ = location; }
  LWTextLocation inlineElementTextLocation() const { return location_; }
  bool wrappable() const { return wrappable_; }
  void setAttributeEditor(pf::Ref<LWAttributesEditor> editor, const pf::String& key);
  LWAttributesEditor* attributesEditorForKey(const pf::String& key) const;
  LWStrikeContainerProvider* containerProvider() const { return containerProvider_; }

  // ---- The element ----
  LWInlineImage* elementModel() const;
  void setElementModel(const LWInlineImage& element);
  // The element's frame in its container's coordinates and that container; null when it is not shown.
  const LWStrikeBox* getElementFrameAndContainer(pf::Rect* frame) const;
  bool shouldConstrainProportions() const;
  float zoomScaling() { return owner_->zoomScalingForEditor(this); }

  // ---- Direct manipulation: one drag, one undo step ----
  void beginDirectManipulationSession();
  void endDirectManipulationSession() { inDirectManipulationSession_ = false; }
  void setElementFrameSize(pf::Size size);
  void setElementOffsetFromOrigin(pf::Point point);

  // ---- Object palette (the editor is its front client while it has the focus) ----
  bool objectAllowedToFloat() override { return owner_->inlineMayFloatForEditor(this); }
  bool objectIsFloating() const override { return false; }
  void setObjectIsFloating(bool floating) override;
  LWWrapAroundType* objectWrapAroundType() const override;
  void setObjectWrapAroundType(LWWrapAroundType* type) override;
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

  // ---- Commands ----
  pf::Range clear() { return owner_->deleteInlineElementForEditor(this); }
  bool canCut() const { return true; }
  // The element on the pasteboard: our own image form (the element archived under "image"), and the image's data in
  // the best form other programs read beside it when it has data.
  void copyToPasteboard(pf::Pasteboard& pasteboard) const;
  void cutToPasteboard(pf::Pasteboard& pasteboard) {
    copyToPasteboard(pasteboard);
    clear();
  }
  void editImage() { owner_->editInlineElementForEditor(this); }
  void jumpToXRefReference(const pf::String& targetID) { owner_->navigateToReferenceToTarget(targetID, this); }
  // The contextual menu: "Edit image", "Insert image...", a separator, and "Jump to Reference" with a separator
  // after it when the element is a cross-reference target. Each item is a dictionary with "title" and "selector"
  // (the action's name), and "represented-object" where it has one; an empty dictionary is a separator.
  pf::Ref<pf::Array> buildContextualActionArray() const;

  // ---- Focus and triggers ----
  void disableEditorTriggers() { ++triggerNestingLevel_; }
  void enableEditorTriggers();
  void startWorking();
  void stopWorking();
  bool isWorking() const { return working_; }
  void setIsFocused(bool focused);
  bool isFocused() const { return focused_; }
  void renderingWillBegin() {}
  void renderingFinished() { if (working_) triggerStatusAdjust(); }
  void triggerScrollToSelection();
  void triggerPaletteRegistration();
  void triggerStatusAdjust();
  void scrollToShowSelection(uint32_t) { triggerScrollToSelection(); }
  void scrollToShowSelectionRectPart(uint32_t) { triggerScrollToSelection(); }

  // ---- Drawing (LWBackgroundDrawer) ----
  void drawBackgroundForObject(const LWStrikeBox&, pf::GraphicsContext&, bool) override {}
  void drawForegroundForObject(const LWStrikeBox& box, pf::GraphicsContext& context, bool onScreen) override;
  void addCursorRects(LWCursorRectTarget& target, const LWStrikeBox& box, pf::Point viewTranslation) override;

 private:
  uint32_t offset() const { return LWTextLocationGetFineOffset(location_); }
  LWString* containerString() const { return model_ ? model_->containerStringModel() : nullptr; }
  // The frame the knobs go around in a container being drawn, when that container shows this element.
  bool frameInContainer(const LWStrikeBox& box, pf::Rect* frame) const;
  template <class Change>
  void changeElement(Change&& change);
  void willMakeAChange();
  void didMakeChange();

  LWInlineElementEditorOwner* owner_;
  std::map<pf::String, pf::Ref<LWAttributesEditor>> attributeEditors_;
  LWTextLocation location_;
  bool wrappable_;
  LWStrikeContainerProvider* containerProvider_ = nullptr;
  pf::Ref<LWInlineElementAdaptor> model_;
  bool working_ = false;
  bool focused_ = false;
  bool inDirectManipulationSession_ = false;
  bool didMakeAChangeInDirectManipulationSession_ = false;
  int32_t triggerNestingLevel_ = 0;
  bool triggerAdjustStatus_ = false;
  bool triggerScrollToSelection_ = false;
  bool triggerRegisterPalettes_ = false;
  // The object palette this editor registered with (resigned from when it stops working).
  LWObjectAttributesUI* registeredObjectUI_ = nullptr;
};
