/*
 * Edits one floating element, which is named by a page range start and an identifier and looked up
 * in the text model whenever it is needed. A drag works on an override held by the model:
 * beginDirectManipulationSession installs it, the drag and frame setters replace it, and
 * endDirectManipulationSession stores the result or drops it. Palette setters skip the override
 * and store a changed copy of the element through replaceElement. Elements are replaced and not
 * altered in place, so element pointers should not be kept across a change. Focus decides when the
 * editor registers with the object palette, and stopWorking withdraws it.
 */
#include "editors/elements/LWFloatingElementEditor.h"

#include "editing/LWFloatingElementEditing.h"
#include "editors/elements/LWKnobs.h"
#include "layout/render/LWFloatingElementRendering.h"
#include "model/values/LWWrapAroundType.h"
#include "editors/text/LWCharacterEditorImp.h"
#include "platform/foundation/Log.h"

LWFloatingElementEditor::LWFloatingElementEditor(LWFloatingElementEditorOwner* owner) : owner_(owner) {
  for (const char* key : {LWCharacterAttributesEditorKey, LWParagraphAttributesEditorKey, LWSectionAttributesEditorKey,
                          LWPageAttributesEditorKey, LWListAttributesEditorKey})
    attributeEditors_[pf::String(key)] = pf::make<LWAttributesEditor>();
  // The character palette shows itself disabled while an element is current.
  attributeEditors_[pf::String(LWCharacterAttributesEditorKey)] = LWCharacterEditorImp::blockerEditor();
}

LWFloatingElementEditor::~LWFloatingElementEditor() {
  // The palette holds this object as its front client, so the registration must end before the
  // object does.
  if (registeredObjectUI_) registeredObjectUI_->resignFrontClient(this);
}

// The two values are set together because the identifier is looked up within the page range; one
// without the other may name no element or a different one.
void LWFloatingElementEditor::setPageRangeStart(uint32_t pageRangeStart, const pf::String& floatingElementID) {
  pageRangeStart_ = pageRangeStart;
  floatingElementID_ = floatingElementID;
}

LWAttributesEditor* LWFloatingElementEditor::attributesEditorForKey(const pf::String& key) const {
  auto it = attributeEditors_.find(key);
  return it == attributeEditors_.end() ? nullptr : it->second.get();
}

void LWFloatingElementEditor::setAttributeEditor(pf::Ref<LWAttributesEditor> editor, const pf::String& key) {
  // A null editor removes the key, after which attributesEditorForKey answers null for it.
  if (editor)
    attributeEditors_[key] = std::move(editor);
  else
    attributeEditors_.erase(key);
}

// Looked up afresh on each call, so the answer follows replacements made by this editor or by
// others. Null when there is no text model or the element is not found, which every caller has to
// expect.
LWFloatingElement* LWFloatingElementEditor::floatingElement() const {
  LWEditableTextModel* model = textModel();
  return model ? LWFloatingElementWithID(*model, floatingElementID_, pageRangeStart_) : nullptr;
}

// ---- Drag protocol ----

void LWFloatingElementEditor::beginDirectManipulationSession() {
  // A second begin leaves the running session alone; installing a new override here would throw
  // away the movement made so far.
  if (inDirectManipulationSession_) {
    pf::log("beginDirectManipulationSession: called while in session");
    return;
  }
  LWFloatingElement* element = floatingElement();
  LWRenderedPage* page = element ? owner_->pageRenderingForFloatingElementID(floatingElementID_, pageRangeStart_)
                                 : nullptr;
  if (!page) {
    pf::log("beginDirectManipulationSession: could not find page rendering for floating element");
    return;
  }
  // During the session the override carries the document page index that shows it.
  textModel()->setFloatingElementOverride(element->floatingElementBySettingPageIndex(uint32_t(page->pageIndex())),
                                          element->indexInPageRange(), pageRangeStart_);
  inDirectManipulationSession_ = true;
  // Stays false until a setter really replaces the override, so a press and release without
  // movement stores nothing.
  didMakeChangeInManipulationSession_ = false;
}

void LWFloatingElementEditor::dragElementToPageIndex(int32_t pageIndex, pf::Point origin) {
  LWEditableTextModel* model = textModel();
  LWFloatingElement* override = model ? model->getFloatingElementOverride() : nullptr;
  if (!override) return;
  // Both sides are document page indexes here, because the override was given one when the session
  // began. An unchanged position returns before the change flag is set.
  if (override->indexInPageRange() == uint32_t(pageIndex) && override->origin() == origin) return;
  uint32_t index = 0, start = 0;
  // The index and range start that the override stands for are read back and passed on unchanged.
  // They name the stored element being hidden, not the page the drag has reached, so they must not
  // follow the pointer.
  model->getOverridingFloatingElement(&index, &start);
  model->setFloatingElementOverride(override->floatingElementByChangingOrigin(origin, uint32_t(pageIndex)), index,
                                    start);
  didMakeChangeInManipulationSession_ = true;
}

void LWFloatingElementEditor::setElementFrame(pf::Rect frame) {
  LWEditableTextModel* model = textModel();
  LWFloatingElement* override = model ? model->getFloatingElementOverride() : nullptr;
  // Works like a drag step: without an override, thus outside a session, or with the same frame,
  // nothing happens. The stored element is untouched until the session ends.
  if (!override || override->frame() == frame) return;
  uint32_t index = 0, start = 0;
  model->getOverridingFloatingElement(&index, &start);
  model->setFloatingElementOverride(override->floatingElementByChangingFrame(frame), index, start);
  didMakeChangeInManipulationSession_ = true;
}

void LWFloatingElementEditor::setElementOffsetFromOrigin(pf::Point offset) {
  LWEditableTextModel* model = textModel();
  LWFloatingElement* override = model ? model->getFloatingElementOverride() : nullptr;
  if (!override || override->offsetFromOrigin() == offset) return;
  uint32_t index = 0, start = 0;
  model->getOverridingFloatingElement(&index, &start);
  model->setFloatingElementOverride(override->floatingElementBySettingOffsetFromOrigin(offset), index, start);
  didMakeChangeInManipulationSession_ = true;
}

void LWFloatingElementEditor::endDirectManipulationSession() {
  if (!inDirectManipulationSession_) return;
  // Cleared before anything can return early, so an abandoned drag also leaves the editor ready
  // for the next session.
  inDirectManipulationSession_ = false;
  LWEditableTextModel& model = *textModel();
  // Held by a reference of its own because the model lets go of the override further down, while
  // the final element is still to be derived from it.
  pf::Ref<LWFloatingElement> override(model.getFloatingElementOverride());
  // The override's index is a document page index, so the page is looked up by it directly.
  // Without a change the page stays null and the drag is treated as cancelled.
  LWRenderedPage* page =
      didMakeChangeInManipulationSession_ && override
          ? owner_->pageRenderingForPageIndex(int32_t(override->indexInPageRange()))
          : nullptr;
  LWFloatingElement* old = floatingElement();
  if (!page || !old) {
    // Nothing moved, or the page the drag ended on is not laid out: the element stays where it was.
    model.setFloatingElementOverride(nullptr, 0, 0);
    return;
  }
  // Turns the document page index back into one counted within the page range, the form in which
  // elements are stored. If the page at document index 6 reports index 2 in its range, the stored
  // element gets 2.
  pf::Ref<LWFloatingElement> final = override->floatingElementBySettingPageIndex(page->indexInPageRange());
  // Keeps the old element alive while it is being deleted from the model below.
  pf::Ref<LWFloatingElement> keepOld(old);
  // Remembered because pageRangeStart_ may be changed inside the modification, and the owner is
  // told only if it did.
  const uint32_t startBefore = pageRangeStart_;
  {
    const LWEditableTextModel::Modification modification(model);
    if (page->pageRangeStart() == pageRangeStart_) {
      LWReplaceFloatingElement(model, pageRangeStart_, final);
    } else {
      // Into another page range: out of the old one and into the new one in the same modification, under an
      // identifier unique there; the editor follows the element.
      LWDeleteFloatingElement(model, *keepOld, pageRangeStart_);
      pf::Ref<LWFloatingElement> stored = LWAddFloatingElement(model, final, page->pageRangeStart());
      pageRangeStart_ = page->pageRangeStart();
      floatingElementID_ = stored->identification();
    }
    // Dropped in the same modification that stores the element, so the text never settles in a
    // state with both the override and the final element, or with neither moved.
    model.setFloatingElementOverride(nullptr, 0, 0);
  }
  const bool moved = pageRangeStart_ != startBefore;
  // The owner is told after the modification has closed and the editor already carries the new
  // range start and identifier. A move within the same page range is not reported.
  if (moved) owner_->floatingElementEditorDidMoveElement(this);
}

// ---- Stacking ----

bool LWFloatingElementEditor::validateStackingCommand(int32_t option) const {
  LWFloatingElement* element = floatingElement();
  LWEditableTextModel* model = textModel();
  LWFloatingElementsContainer* container =
      element && model ? LWFloatingElementContainerForPageRangeStart(*model, pageRangeStart_) : nullptr;
  // Stacking is judged among the elements of the same page only, in the order the container lists
  // them.
  const std::vector<pf::Ref<LWFloatingElement>>* onPage =
      container ? container->floatingElementsForPageIndexInPageRange(element->indexInPageRange()) : nullptr;
  // A lone element has nothing to change places with.
  if (!onPage || onPage->size() < 2) return false;
  const bool first = onPage->front()->identification() == element->identification();
  const bool last = onPage->back()->identification() == element->identification();
  // Options up to 2 need an element that is not yet last, the others one that is not yet first.
  // With A, B, C on the page, B allows every option, A only those up to 2 and C only those above
  // 2.
  return option <= 2 ? !last : !first;
}

void LWFloatingElementEditor::rearrange(int32_t option) {
  LWFloatingElement* element = floatingElement();
  LWEditableTextModel* model = textModel();
  LWFloatingElementsContainer* container =
      element && model ? LWFloatingElementContainerForPageRangeStart(*model, pageRangeStart_) : nullptr;
  if (!container) return;
  // The container is not altered: it yields a rearranged one, which is stored whole for the page
  // range. Whether the option makes sense is not tested here but in validateStackingCommand.
  pf::Ref<LWFloatingElementsContainer> changed = container->floatingElementsContainerByRearrangingElement(*element, option);
  LWSetFloatingElementContainer(*model, changed.get(), pageRangeStart_);
}

// ---- Object palette ----

template <class Change>
void LWFloatingElementEditor::replaceElement(Change&& change) {
  LWFloatingElement* element = floatingElement();
  if (!element) return;
  // The callback answers null for "no change", and then the model is not touched. This is how the
  // setters below avoid storing an element equal to the present one.
  pf::Ref<LWFloatingElement> replacement = change(*element);
  if (replacement) LWReplaceFloatingElement(*textModel(), pageRangeStart_, replacement);
}

void LWFloatingElementEditor::setObjectIsFloating(bool floating) {
  // The element is floating already, so true asks for nothing. The conversion to inline is left to
  // the owner.
  if (!floating) owner_->convertFloatingElementToInlineForEditor(this);
}

void LWFloatingElementEditor::setObjectWrapAroundType(int32_t value) {
  replaceElement([&](const LWFloatingElement& e) -> pf::Ref<LWFloatingElement> {
    // A missing image or wrap type counts as 0, so setting 0 there stores nothing.
    const int32_t current = e.image() && e.image()->wrapAroundType() ? e.image()->wrapAroundType()->value() : 0;
    return current != value ? e.floatingElementByReplacingWrapAroundType(value) : nullptr;
  });
}

void LWFloatingElementEditor::setObjectWrapAroundType(LWWrapAroundType* type) {
  setObjectWrapAroundType(type ? type->value() : 0);
}

LWWrapAroundType* LWFloatingElementEditor::objectWrapAroundType() const {
  LWInlineImage* image = floatingElement() ? floatingElement()->image() : nullptr;
  return image ? image->wrapAroundType() : nullptr;
}

// The image's value read, and a changed element stored when the value differs.
#define LW_FLOATING_ACCESSORS(Type, Getter, Setter, Field, Change, Same)                        \
  Type LWFloatingElementEditor::Getter() const {                                                \
    LWInlineImage* image = floatingElement() ? floatingElement()->image() : nullptr;            \
    Type value{};                                                                                \
    if (image) value = image->Field();                                                           \
    return value;                                                                                \
  }                                                                                              \
  void LWFloatingElementEditor::Setter(Type value) {                                            \
    replaceElement([&](const LWFloatingElement& e) -> pf::Ref<LWFloatingElement> {              \
      return e.image() && !(Same) ? e.Change(value) : nullptr;                                   \
    });                                                                                          \
  }
// Each use makes a getter and a setter. Without an image the getter gives 0 or null and the setter
// does nothing; setting an alpha of 0.5 on an image that has 0.5 stores nothing either. Frame and
// fill types are compared by pointer, the colours further down through objectsEqual.
LW_FLOATING_ACCESSORS(float, objectWrapAroundExtraSpace, setObjectWrapAroundExtraSpace, wrapAroundExtraSpace,
                      floatingElementByChangingWrapAroundExtraSpace, e.image()->wrapAroundExtraSpace() == value)
LW_FLOATING_ACCESSORS(float, objectFrameLineWidth, setObjectFrameLineWidth, frameLineWidth,
                      floatingElementByChangingFrameLineWidth, e.image()->frameLineWidth() == value)
LW_FLOATING_ACCESSORS(float, objectAlpha, setObjectAlpha, alpha, floatingElementByChangingAlpha,
                      e.image()->alpha() == value)
LW_FLOATING_ACCESSORS(LWFrameType*, objectFrameType, setObjectFrameType, frameType, floatingElementByChangingFrameType,
                      e.image()->frameType() == value)
LW_FLOATING_ACCESSORS(LWFillType*, objectFillType, setObjectFillType, fillType, floatingElementByChangingFillType,
                      e.image()->fillType() == value)
#undef LW_FLOATING_ACCESSORS

LWXMLColor* LWFloatingElementEditor::objectFrameLineColor() const {
  LWInlineImage* image = floatingElement() ? floatingElement()->image() : nullptr;
  return image ? image->frameLineColor() : nullptr;
}

void LWFloatingElementEditor::setObjectFrameLineColor(pf::Ref<LWXMLColor> color) {
  replaceElement([&](const LWFloatingElement& e) -> pf::Ref<LWFloatingElement> {
    // Two separate colour objects that compare equal count as no change, and a null colour can be
    // passed to take the place of a present one.
    return e.image() && !pf::objectsEqual(e.image()->frameLineColor(), color.get())
               ? e.floatingElementByChangingFrameLineColor(color)
               : nullptr;
  });
}

LWXMLColor* LWFloatingElementEditor::objectFillColor() const {
  LWInlineImage* image = floatingElement() ? floatingElement()->image() : nullptr;
  return image ? image->fillColor() : nullptr;
}

void LWFloatingElementEditor::setObjectFillColor(pf::Ref<LWXMLColor> color) {
  replaceElement([&](const LWFloatingElement& e) -> pf::Ref<LWFloatingElement> {
    return e.image() && !pf::objectsEqual(e.image()->fillColor(), color.get())
               ? e.floatingElementByChangingFillColor(color)
               : nullptr;
  });
}

// ---- Focus, triggers, drawing ----

void LWFloatingElementEditor::stopWorking() {
  if (!working_) return;
  // Both flags go down before the editors and the palette are told, so a call back into
  // setIsFocused or stopWorking returns at once.
  focused_ = false;
  working_ = false;
  for (auto& [key, editor] : attributeEditors_) editor->resignWithManagers(key);
  if (registeredObjectUI_) registeredObjectUI_->resignFrontClient(this);
  registeredObjectUI_ = nullptr;
}

void LWFloatingElementEditor::setIsFocused(bool focused) {
  if (!working_ || focused == focused_) return;
  focused_ = focused;
  // Losing focus does not withdraw the editor from the palette; it stays registered until it stops
  // working, is destroyed or finds another palette current.
  if (!focused) return;
  LWObjectAttributesUI* objects = LWCurrentObjectAttributesUI();
  // The current palette may have changed since the last focus, so the old one is released before
  // the new one is remembered; otherwise the editor would stay registered with both.
  if (registeredObjectUI_ && registeredObjectUI_ != objects) registeredObjectUI_->resignFrontClient(this);
  registeredObjectUI_ = objects;
  if (objects) objects->registerFrontClient(this);
}

void LWFloatingElementEditor::enableEditorTriggers() {
  if (triggerNestingLevel_ < 1) pf::log("LWFloatingElementEditor: Illigal trigger nesting level");
  --triggerNestingLevel_;
}

void LWFloatingElementEditor::drawForegroundForRendering(const LWFloatingElementRendering& rendering,
                                                         pf::GraphicsContext& context, bool onScreen) const {
  // Knobs belong to editing, so they are left out of drawing that is not for the screen, and out
  // of every rendering but that of this editor's own element.
  if (!onScreen || !working_ || rendering.identification() != floatingElementID_) return;
  LWDrawKnobs(rendering.frame(), context);
}

// ---- Length changes ----

pf::Ref<LWDocumentTextRange> LWFloatingElementEditor::getLengthChangeReferencePointRange() {
  // The reference is the start of the element's own document part, which carries the page range
  // start and identifier.
  return pf::make<LWDocumentTextRange>(
      LWDocumentPart::documentPartWithFloatingElement(pageRangeStart_, floatingElementID_),
      LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0));
}

void LWFloatingElementEditor::setLengthChangeReferencePointRange(const LWDocumentTextRange& range) {
  // Only the page range start is taken back, since the location within the part is fixed at 0 and
  // the identifier does not depend on text length.
  if (range.documentPart()) pageRangeStart_ = range.documentPart()->pageRangeStart();
}

void LWFloatingElementEditor::elementLengthChangedAtTextLocationRange(const LWDocumentTextRange& changed,
                                                                      int32_t delta) {
  // The reference range applies the change to itself, and the start it ends up with becomes the
  // editor's. Without this step, later lookups would search under an outdated page range start.
  pf::Ref<LWDocumentTextRange> reference = getLengthChangeReferencePointRange();
  reference->elementLengthChangedAtTextLocationRange(changed, delta);
  setLengthChangeReferencePointRange(*reference);
}
