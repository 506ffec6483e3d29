/*
 * Reads and changes one image through the attribute on its character, and keeps the palettes, the
 * scroll position and the knobs in step with it. Palette setters and drag moves go through
 * changeElement, which copies the element, alters the copy and hands it to setElementModel to be
 * stored and grouped for undo. The text location, adaptor and container provider must be set
 * before there is an element to find. Scrolling, palette registration and status updates are put
 * off while triggers are disabled and run when the last disable is undone.
 */
#include "editors/elements/LWInlineElementEditor.h"

#include "editing/LWStringEditing.h"
#include "editors/elements/LWKnobs.h"
#include "editors/text/LWContextualActions.h"
#include "editors/text/LWTextEditorClipboard.h"
#include "foundation/xml/LWXMLArchiver.h"
#include "model/objects/LWImageData.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "platform/foundation/Pasteboard.h"
#include "foundation/runtime/LWUndoManager.h"
#include "layout/render/LWWrappableInlineElementRendering.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWFillType.h"
#include "model/values/LWFrameType.h"
#include "model/values/LWImageFittingType.h"
#include "model/values/LWWrapAroundType.h"
#include "foundation/xml/LWXMLColor.h"
#include "editors/text/LWCharacterEditorImp.h"
#include "platform/foundation/Log.h"

namespace {

pf::Ref<pf::Dictionary> actionItem(const char* title, const char* selector) {
  return LWContextualActionItem(title, selector);
}

}  // namespace

// The location starts at NotFound, so elementModel finds nothing until setTextLocation is called.
// The wrappable flag is fixed for the editor's life and decides how the frame is looked up.
LWInlineElementEditor::LWInlineElementEditor(LWInlineElementEditorOwner* owner, bool wrappable)
    : owner_(owner), location_(LWTextLocationMakePlain(pf::NotFound)), wrappable_(wrappable) {
  // Nothing of the text's attributes applies to an image: every kind gets an editor that accepts nothing.
  for (const char* key : {LWCharacterAttributesEditorKey, LWParagraphAttributesEditorKey, LWSectionAttributesEditorKey,
                          LWPageAttributesEditorKey, LWListAttributesEditorKey})
    attributeEditors_[pf::String(key)] = pf::make<LWAttributesEditor>();
  // The character palette shows itself disabled while an element is current.
  attributeEditors_[pf::String(LWCharacterAttributesEditorKey)] = LWCharacterEditorImp::blockerEditor();
}

// The palette may still have this editor as its front client if stopWorking was not called, so the
// editor resigns before it goes away.
LWInlineElementEditor::~LWInlineElementEditor() {
  if (registeredObjectUI_) registeredObjectUI_->resignFrontClient(this);
}

// The adaptor is retained, but the container provider is a plain pointer that must stay valid
// while this editor uses it.
void LWInlineElementEditor::setTextLocation(LWTextLocation location, pf::Ref<LWInlineElementAdaptor> model,
                                            LWStrikeContainerProvider* containerProvider) {
  location_ = location;
  model_ = std::move(model);
  containerProvider_ = containerProvider;
}

// A null editor removes the entry for the key, after which attributesEditorForKey answers null for
// it.
void LWInlineElementEditor::setAttributeEditor(pf::Ref<LWAttributesEditor> editor, const pf::String& key) {
  if (editor)
    attributeEditors_[key] = std::move(editor);
  else
    attributeEditors_.erase(key);
}

LWAttributesEditor* LWInlineElementEditor::attributesEditorForKey(const pf::String& key) const {
  auto it = attributeEditors_.find(key);
  return it == attributeEditors_.end() ? nullptr : it->second.get();
}

// Copies nothing when there is no element. The image data is offered only if both the data and its
// type name came back; otherwise the archived element is the sole type declared.
void LWInlineElementEditor::copyToPasteboard(pf::Pasteboard& pasteboard) const {
  LWInlineImage* element = elementModel();
  if (!element) return;
  pf::String dataType;
  pf::Ref<pf::Data> data = element->imageData() ? element->imageData()->bestDataForClipboard(&dataType) : nullptr;
  pf::Ref<pf::Dictionary> root = pf::make<pf::Dictionary>(
      std::initializer_list<pf::Dictionary::Entry>{{pf::String("image"), pf::Ref<pf::Object>(element)}});
  const pf::String imageType(LWTavrenImagePasteboardType);
  const bool withData = data && !dataType.isNull();
  // The types are declared before any data is set, since declaring types on a pasteboard starts
  // new contents.
  pasteboard.declareTypes(withData ? std::vector<pf::String>{imageType, dataType} : std::vector<pf::String>{imageType});
  pasteboard.setData(*LWXMLArchiver::archivedFileWrapperDataWithRootObject<LWTavrenXMLArchiver>(root.get()),
                     imageType);
  if (withData) pasteboard.setData(*data, dataType);
}

// The result belongs to the string's attributes and is good only until the next change replaces
// it, so callers fetch it again and do not keep it. Null means no string, an offset at or past the
// end, or a character that carries no image.
LWInlineImage* LWInlineElementEditor::elementModel() const {
  LWString* string = containerString();
  if (!string || offset() >= string->length()) return nullptr;
  return string->skankyGetMutableAttributedString()->attributesAtIndex(offset())->objectForKeyOfClass<LWInlineImage>(
      kInlineElementObjectKey);
}

void LWInlineElementEditor::setElementModel(const LWInlineImage& element) {
  LWString* string = containerString();
  if (!string) return;
  willMakeAChange();
  // A fresh copy is stored, so the caller's object is never the one the text holds. The range is
  // exactly the element's one character.
  LWStringApplyInlineAttribute(*string, kInlineElementObjectKey, element.inlineImageCopy(), pf::Range{offset(), 1});
  didMakeChange();
}

// Does nothing without an element. The change is applied to a copy because the stored object must
// stay as it was for anything that still refers to it, and setElementModel then replaces it as a
// whole.
template <class Change>
void LWInlineElementEditor::changeElement(Change&& change) {
  LWInlineImage* element = elementModel();
  if (!element) return;
  pf::Ref<LWInlineImage> copy = element->inlineImageCopy();
  change(*copy);
  setElementModel(*copy);
}

const LWStrikeBox* LWInlineElementEditor::getElementFrameAndContainer(pf::Rect* frame) const {
  // Cleared first, so a caller that ignores a null result still has an empty rectangle and not
  // stale values. The frame argument may itself be null when just the container is wanted.
  if (frame) *frame = pf::Rect{};
  if (!containerProvider_) return nullptr;
  if (wrappable_) {
    const LWStrikeBox* box = containerProvider_->strikeContainerProviderGetContainerForWrappableInline(offset());
    LWWrappableInlineElementRendering* rendering = box ? box->wrappableInlineForOffset(offset()) : nullptr;
    if (!rendering) return nullptr;
    if (frame) *frame = rendering->frame();
    return box;
  }
  const LWStrikeBox* box = containerProvider_->strikeContainerProviderGetContainerForOffset(offset());
  if (!box) return nullptr;
  // A plain inline element has no rendering of its own to ask, so its frame is the first selection
  // rectangle of its single character.
  std::vector<pf::Rect> rects = box->getSelectionRectsForRange(pf::Range{offset(), 1}, true, false);
  if (rects.empty()) return nullptr;
  if (frame) *frame = rects.front();
  return box;
}

// Proportions are free only with fitting type value 1; a missing element or fitting type keeps
// them constrained.
bool LWInlineElementEditor::shouldConstrainProportions() const {
  LWInlineImage* element = elementModel();
  return !(element && element->fittingType() && element->fittingType()->value() == 1);
}

// ---- Direct manipulation ----

void LWInlineElementEditor::beginDirectManipulationSession() {
  inDirectManipulationSession_ = true;
  didMakeAChangeInDirectManipulationSession_ = false;
}

// Together with didMakeChange this joins the changes of one session. The first change calls
// leaveOpen after it is stored, and each later one calls it just before storing. With three moves
// the calls run: change, leaveOpen, leaveOpen, change, leaveOpen, change. Outside a session
// neither method touches the undo manager.
void LWInlineElementEditor::willMakeAChange() {
  if (inDirectManipulationSession_ && didMakeAChangeInDirectManipulationSession_)
    if (LWUndoManager* undo = owner_->undoManagerForInlineElementEditor(this)) undo->leaveOpen();
}

void LWInlineElementEditor::didMakeChange() {
  if (inDirectManipulationSession_ && !didMakeAChangeInDirectManipulationSession_)
    if (LWUndoManager* undo = owner_->undoManagerForInlineElementEditor(this)) undo->leaveOpen();
  // Set outside sessions too, which does no harm because beginDirectManipulationSession clears it.
  didMakeAChangeInDirectManipulationSession_ = true;
}

void LWInlineElementEditor::setElementFrameSize(pf::Size size) {
  changeElement([&](LWInlineImage& copy) {
    const float bleed = copy.bleed();
    // The size passed in includes the bleed, while the stored one does not. With a bleed of 4, 104
    // by 50 is stored as 100 by 46; a width of 3 would give -1 and is held at 1.
    copy.setFrameSize(pf::Size{std::max(1.0f, size.width - bleed), std::max(1.0f, size.height - bleed)});
  });
}

// Half the bleed lies on each side, so it is taken off both coordinates: with a bleed of 4, the
// point (12, 7) is stored as (10, 5).
void LWInlineElementEditor::setElementOffsetFromOrigin(pf::Point point) {
  changeElement([&](LWInlineImage& copy) {
    const float half = copy.bleed() / 2;
    copy.setOffsetFromOrigin(pf::Point{point.x - half, point.y - half});
  });
}

// ---- Object palette ----

void LWInlineElementEditor::setObjectIsFloating(bool floating) {
  if (floating) owner_->convertInlineElementToFloatForEditor(this);
}

LWWrapAroundType* LWInlineElementEditor::objectWrapAroundType() const {
  LWInlineImage* element = elementModel();
  return element ? element->wrapAroundType() : nullptr;
}

void LWInlineElementEditor::setObjectWrapAroundType(LWWrapAroundType* type) {
  LWInlineImage* element = elementModel();
  if (!element || element->wrapAroundType() == type) return;
  // The new type is stored before the owner is asked to switch, so the editor that takes over
  // reads the element with its new type.
  changeElement([&](LWInlineImage& copy) { copy.setWrapAroundType(type); });
  const int32_t value = type ? type->value() : 0;
  // The owner is called only when the kind of editor no longer fits: a plain editor given value 2
  // asks for the wrappable one, while a wrappable editor going from 1 to 2 stays. At most one of
  // the two calls runs, since wrappable_ does not change.
  if (!wrappable_ && value != 0) owner_->switchToWrappableInlineForEditor(this);
  if (wrappable_ && value == 0) owner_->switchToNormalInlineForEditor(this);
}

// Each getter answers 0 without an element. Each setter returns early on an equal value, so a
// palette that sends back what it was shown causes no change to the text and no undo step.
#define LW_ELEMENT_FLOAT_ACCESSORS(Getter, Setter, Field, FieldSetter)                   \
  float LWInlineElementEditor::Getter() const {                                          \
    LWInlineImage* element = elementModel();                                             \
    return element ? element->Field() : 0;                                               \
  }                                                                                      \
  void LWInlineElementEditor::Setter(float value) {                                      \
    LWInlineImage* element = elementModel();                                             \
    if (!element || element->Field() == value) return;                                   \
    changeElement([&](LWInlineImage& copy) { copy.FieldSetter(value); });                \
  }
LW_ELEMENT_FLOAT_ACCESSORS(objectWrapAroundExtraSpace, setObjectWrapAroundExtraSpace, wrapAroundExtraSpace,
                           setWrapAroundExtraSpace)
LW_ELEMENT_FLOAT_ACCESSORS(objectFrameLineWidth, setObjectFrameLineWidth, frameLineWidth, setFrameLineWidth)
LW_ELEMENT_FLOAT_ACCESSORS(objectAlpha, setObjectAlpha, alpha, setAlpha)
#undef LW_ELEMENT_FLOAT_ACCESSORS

LWFrameType* LWInlineElementEditor::objectFrameType() const {
  LWInlineImage* element = elementModel();
  return element ? element->frameType() : nullptr;
}

// Compared by pointer, unlike the colours below, which are compared by value; another object with
// the same value counts as a change.
void LWInlineElementEditor::setObjectFrameType(LWFrameType* type) {
  LWInlineImage* element = elementModel();
  if (!element || element->frameType() == type) return;
  changeElement([&](LWInlineImage& copy) { copy.setFrameType(type); });
}

LWFillType* LWInlineElementEditor::objectFillType() const {
  LWInlineImage* element = elementModel();
  return element ? element->fillType() : nullptr;
}

void LWInlineElementEditor::setObjectFillType(LWFillType* type) {
  LWInlineImage* element = elementModel();
  if (!element || element->fillType() == type) return;
  changeElement([&](LWInlineImage& copy) { copy.setFillType(type); });
}

LWXMLColor* LWInlineElementEditor::objectFrameLineColor() const {
  LWInlineImage* element = elementModel();
  return element ? element->frameLineColor() : nullptr;
}

void LWInlineElementEditor::setObjectFrameLineColor(pf::Ref<LWXMLColor> color) {
  LWInlineImage* element = elementModel();
  // Two separate colour objects that are equal count as unchanged, and so do two nulls.
  if (!element || pf::objectsEqual(element->frameLineColor(), color.get())) return;
  changeElement([&](LWInlineImage& copy) { copy.setFrameLineColor(color); });
}

LWXMLColor* LWInlineElementEditor::objectFillColor() const {
  LWInlineImage* element = elementModel();
  return element ? element->fillColor() : nullptr;
}

void LWInlineElementEditor::setObjectFillColor(pf::Ref<LWXMLColor> color) {
  LWInlineImage* element = elementModel();
  if (!element || pf::objectsEqual(element->fillColor(), color.get())) return;
  changeElement([&](LWInlineImage& copy) { copy.setFillColor(color); });
}

pf::Ref<pf::Array> LWInlineElementEditor::buildContextualActionArray() const {
  auto actions = pf::make<pf::MutableArray>();
  actions->addObject(actionItem("Edit image", "editImage:"));
  actions->addObject(actionItem("Insert image...", "tavrenInsertImage:"));
  actions->addObject(LWContextualActionSeparator());
  LWInlineImage* element = elementModel();
  if (element && !element->xRefTargetID().isEmpty()) {
    // The target identifier travels with the item as its represented object, so the action need
    // not look the element up again.
    actions->addObject(LWContextualActionItem("Jump to Reference", "jumpToXRefReference:", nullptr,
                                              pf::make<pf::StringObject>(element->xRefTargetID())));
    actions->addObject(LWContextualActionSeparator());
  }
  return actions;
}

// ---- Focus and triggers ----

void LWInlineElementEditor::enableEditorTriggers() {
  if (triggerNestingLevel_ < 1) pf::log("LWInlineElementEditor: Illigal trigger nesting level");
  --triggerNestingLevel_;
  // Only the outermost enable runs what was put off: after two disables, the first enable leaves
  // the level at 1 and returns. Registration comes before the status update, which talks to the
  // palette that registration has just recorded.
  if (triggerNestingLevel_ != 0) return;
  if (triggerScrollToSelection_) triggerScrollToSelection();
  if (triggerRegisterPalettes_) triggerPaletteRegistration();
  if (triggerAdjustStatus_) triggerStatusAdjust();
}

void LWInlineElementEditor::startWorking() { working_ = true; }

void LWInlineElementEditor::stopWorking() {
  if (!working_) return;
  // Must come before working_ is cleared, because setIsFocused ignores calls on an editor that is
  // not working.
  setIsFocused(false);
  working_ = false;
  for (auto& [key, editor] : attributeEditors_) editor->resignWithManagers(key);
  if (registeredObjectUI_) registeredObjectUI_->resignFrontClient(this);
  registeredObjectUI_ = nullptr;
}

// Gaining the focus registers with the palettes and then fills them in. Losing it only clears the
// flag; the registrations last until stopWorking.
void LWInlineElementEditor::setIsFocused(bool focused) {
  if (!working_ || focused == focused_) return;
  focused_ = focused;
  if (focused) {
    triggerPaletteRegistration();
    triggerStatusAdjust();
  }
}

void LWInlineElementEditor::triggerScrollToSelection() {
  // The flag means that a scroll is owed. It is set while triggers are disabled and cleared when
  // the method really runs; the two triggers below work the same way.
  triggerScrollToSelection_ = triggerNestingLevel_ != 0;
  if (triggerScrollToSelection_) return;
  pf::Rect frame;
  const LWStrikeBox* box = getElementFrameAndContainer(&frame);
  pf::Point translation{0, 0};
  // The frame is in container coordinates; the view lookup also supplies the translation that
  // takes it into the view's own.
  LWTextEditorView* view = box ? containerProvider_->viewForContainer(*box, translation) : nullptr;
  if (view) view->scrollRectToVisible(frame.offsetBy(translation.x, translation.y));
}

void LWInlineElementEditor::triggerPaletteRegistration() {
  triggerRegisterPalettes_ = triggerNestingLevel_ != 0;
  if (triggerRegisterPalettes_) return;
  for (auto& [key, editor] : attributeEditors_) editor->registerWithManagers(key);
  LWObjectAttributesUI* objects = LWCurrentObjectAttributesUI();
  // The current palette can differ from the one registered with earlier, so the old one is given
  // up first. If there is no current palette, the recorded pointer becomes null.
  if (registeredObjectUI_ && registeredObjectUI_ != objects) registeredObjectUI_->resignFrontClient(this);
  registeredObjectUI_ = objects;
  if (objects) objects->registerFrontClient(this);
}

void LWInlineElementEditor::triggerStatusAdjust() {
  triggerAdjustStatus_ = triggerNestingLevel_ != 0;
  if (triggerAdjustStatus_) return;
  for (auto& [key, editor] : attributeEditors_) editor->statusAdjust(key);
  if (registeredObjectUI_) registeredObjectUI_->adjustForClient(this);
  owner_->adjustToEditorStatus(this);
}

// ---- Drawing ----

bool LWInlineElementEditor::frameInContainer(const LWStrikeBox& box, pf::Rect* frame) const {
  if (!containerProvider_ || !containerProvider_->isRelevantContainer(box)) return false;
  if (wrappable_) {
    LWInlineImage* element = elementModel();
    // Here the element is matched by its identification in the box being drawn, not by its offset.
    // The frame is written only when the result is true.
    LWWrappableInlineElementRendering* rendering =
        element ? box.wrappableInlineWithIdentification(element->iiIdentification()) : nullptr;
    if (!rendering) return false;
    *frame = rendering->frame();
    return true;
  }
  const pf::Range range = box.logicalRange();
  // The end is exclusive: a box that starts at 10 with length 5 shows offsets 10 to 14, and an
  // element at 15 belongs to another box.
  if (offset() < range.location || offset() >= range.location + range.length) return false;
  std::vector<pf::Rect> rects = box.getSelectionRectsForRange(pf::Range{offset(), 1}, true, false);
  if (rects.empty()) return false;
  *frame = rects.front();
  return true;
}

void LWInlineElementEditor::drawForegroundForObject(const LWStrikeBox& box, pf::GraphicsContext& context,
                                                    bool onScreen) {
  // Knobs are a screen aid, so they are left out of any drawing that is not on screen and of an
  // editor that is not working.
  if (!onScreen || !working_) return;
  pf::Rect frame;
  if (frameInContainer(box, &frame)) LWDrawKnobs(frame, context);
}

void LWInlineElementEditor::addCursorRects(LWCursorRectTarget& target, const LWStrikeBox& box,
                                           pf::Point viewTranslation) {
  pf::Rect frame;
  if (!frameInContainer(box, &frame)) return;
  std::vector<LWCursorRect> cursors;
  // The knob areas are computed from the frame after it is moved into view coordinates, which are
  // the ones the target gets.
  LWAddKnobCursorRects(cursors, frame.offsetBy(viewTranslation.x, viewTranslation.y));
  for (const LWCursorRect& cursor : cursors) target.addCursorRect(cursor);
}
