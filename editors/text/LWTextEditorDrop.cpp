// Drops on the text: a pasteboard dropped at a character edge is pasted there and selected; the selection dragged
// to another edge of the same text is moved (or copied) there as one undo step, the source taken away only after
// the drop went in, so a drop that is refused leaves the text where it was. A citation dropped onto a citation
// group joins the group. A drag of the selection shows the selected text as its picture.
#include "editors/text/LWTextEditor.h"
#include "model/citations/LWExternalCitation.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"

bool LWTextEditor::characterEdgeInsideSelection(LWCharacterEdge edge) const {
  return selection_->containesCharacterEdge(edge);
}

std::optional<LWTextEditor::SelectionPicture> LWTextEditor::getSelectionPictureForOffset(uint32_t offset) const {
  LWStrikeContainerProvider* provider = containerProvider();
  const LWStrikeBox* container = provider ? provider->strikeContainerProviderGetContainerForOffset(offset) : nullptr;
  if (!container) return std::nullopt;
  SelectionPicture picture;
  picture.rects = selection_->getRegionForContainer(*container, &picture.box);
  if (picture.rects.empty() || picture.box.width() <= 0 || picture.box.height() <= 0) return std::nullopt;
  picture.container = container;
  picture.originInView = picture.box.origin;
  picture.view = container->getViewTranslation(picture.originInView);
  return picture;
}

void LWTextEditor::drawSelectionPicture(const SelectionPicture& picture, pf::GraphicsContext& context) const {
  if (!picture.container) return;
  const LWStrikeBox& container = *picture.container;
  // The box draws its text without the background drawer (the editors' highlight and marks) for this picture.
  struct BackgroundDrawerSetAside {
    LWStrikeBox& box;
    LWBackgroundDrawer* drawer;
    explicit BackgroundDrawerSetAside(LWStrikeBox& b) : box(b), drawer(b.backgroundDrawer()) {
      box.setBackgroundDrawer(nullptr);
    }
    ~BackgroundDrawerSetAside() { box.setBackgroundDrawer(drawer); }
  } aside(const_cast<LWStrikeBox&>(container));
  context.saveGState();
  context.translate(-picture.box.origin.x, -picture.box.origin.y);
  context.clipToRects(picture.rects);
  context.translate(-container.box().origin.x, -container.box().origin.y);
  context.setAlpha(0.7f);
  LWRenderDrawOptions options;
  options.onScreen = true;
  container.drawInRect(container.box(), context, options);
  context.restoreGState();
}

bool LWTextEditor::userDroppedPasteboard(pf::Pasteboard* pasteboard, LWCharacterEdge edge, bool citationDrop,
                                         uint32_t citationGroupIndex) {
  LWStringModel* model = stringModel();
  if (!pasteboard || !model || edge.fOffset >= model->length()) return false;
  if (!citationDrop || !canInsertCitations()) {
    const LWAnchoredSelectionSpec before = selection_->anchoredSelectionSpec();
    selection_->adaptToSinglePosition(edge.fOffset, edge.fLeadingEdge);
    if (pasteFromPasteboard(pasteboard, true)) return true;
    selection_->setAnchoredSelectionSpec(before);
    return false;
  }
  // A citation dropped into a citation group joins it at the component boundary the view chose.
  const pf::AttributedString* text = model->attributedString();
  const pf::Range group = text ? getCitationRangeAtOffset(*text, edge.fOffset) : pf::Range{pf::NotFound, 0};
  auto* existing = group.location != pf::NotFound && group.length
                       ? dynamic_cast<LWExternalCitation*>(text->borrowedAttributeAtIndex(kInlineExternalCitationKey,
                                                                                          group.location))
                       : nullptr;
  pf::Ref<LWExternalCitation> dropped = existing ? extractCitationFromPasteboard(*pasteboard, nullptr, nullptr) : nullptr;
  if (!existing || !dropped || citationGroupIndex > existing->groupCount()) return false;
  const pf::Ref<LWExternalCitation> joined = existing->citationByInsertingCitation(*dropped, citationGroupIndex);
  setSelectedRange(group);
  insertExternalCitationAtSelection(*joined);
  if (const pf::AttributedString* now = model->attributedString()) {
    const pf::Range inserted = getCitationRangeAtOffset(*now, group.location);
    if (inserted.location != pf::NotFound) setSelectedRange(inserted);
  }
  clearTypingSequance();
  if (spellAsYouTypeMode() != 0) removeSpellingMarksForOffset(selection_->lowerOffset());
  return true;
}

bool LWTextEditor::userDraggedSelectionToCharacterEdge(pf::Pasteboard& pasteboard, LWCharacterEdge edge, bool move) {
  LWStringModel* model = stringModel();
  if (!model || !selection_->isRange() || edge.fOffset >= model->length() || characterEdgeInsideSelection(edge) ||
      !editingEnabled())
    return false;
  const pf::Range source = selection_->isSmart() ? selection_->rangeForSmartDelete() : selection_->asNSRange();
  const bool smart = selection_->isSmart();
  // A drop inside the range a smart move would take lands at its edge.
  if (edge.fOffset > source.location && edge.fOffset < source.max()) return false;
  copyToPasteboard(pasteboard);
  const uint32_t lengthBefore = model->length();
  if (!userDroppedPasteboard(&pasteboard, edge, false, 0)) return false;
  if (!move) return true;
  const uint32_t inserted = model->length() - lengthBefore;
  pf::Range dropped = selection_->asNSRange();
  const bool droppedBefore = dropped.location <= source.location;
  // The source, where it stands now, goes in the same undo step.
  const pf::Range sourceNow{droppedBefore ? source.location + inserted : source.location, source.length};
  selection_->adaptToRangePosition(sourceNow, smart);
  const uint32_t lengthWithBoth = model->length();
  deleteTextAtSelection(false, smart, true, 1);
  const uint32_t removed = lengthWithBoth - model->length();
  if (!droppedBefore && dropped.location >= removed) dropped.location -= removed;
  selection_->adaptToRangePosition(dropped, false);
  clearTypingSequance();
  return true;
}
