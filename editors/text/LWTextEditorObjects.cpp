// Hyperlinks, cross-references, bookmarks and notes at the selection: inserting a link's or a reference's run,
// recognising the object the selection is exactly, rebuilding or removing a selected hyperlink, and moving a
// selected note into another stream. The panels that make the objects are the window's; the editor only writes
// what they give back.
#include "editors/text/LWContextualActions.h"
#include "editors/text/LWTextEditor.h"
#include "find/search/LWURLDetection.h"
#include "foundation/strings/LWNumberAdditions.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWInlineDate.h"
#include "model/objects/LWHyperlink.h"
#include "model/references/LWReference.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "platform/foundation/Values.h"

namespace {

// The run inserted like any text that is not typing, after the owner made its identifiers unique.
pf::Ref<pf::MutableAttributedString> runForInsertion(const pf::AttributedString* run) {
  // A null and an empty run both give null, so callers need one test. The result is a copy, which
  // the owner's filter can change without touching the run it came from.
  return run && run->length() ? pf::make<pf::MutableAttributedString>(*run) : nullptr;
}

}  // namespace

// kLWDateTypeNone writes the present date as ordinary characters that no longer change; the other
// types insert a date object that keeps its type and format. Types outside the range are refused
// before anything is written.
bool LWTextEditor::insertDateOfType(int32_t dateType, const pf::String& format) {
  if (dateType < kLWDateTypeNone || dateType > kLWDateTypeDocumentOpening) return false;
  const uint32_t before = textLength();
  if (dateType == kLWDateTypeNone) insertStringAtSelection(LWInlineDate::stringForDate(*pf::Date::now(), format));
  else inserDateAtSelection(pf::make<LWInlineDate>(dateType, format));
  // The answer comes from comparing lengths, so an insertion that wrote nothing gives false.
  return textLength() != before;
}

pf::Ref<LWHyperlink> LWTextEditor::proposedHyperlinkForSelection() const {
  pf::Ref<pf::AttributedString> selected = getSelectionAsAttributedString();
  pf::String text = selected ? selected->string() : pf::String();
  // Trailing line ends are cut one at a time, from the attributed text and the plain text
  // together, so that the two stay equal: "site\r\n" takes two passes. With no selected text the
  // string is empty and the loop never touches the null reference.
  while (text.length() && (text[text.length() - 1] == u'\r' || text[text.length() - 1] == u'\n')) {
    selected = selected->attributedSubstring(pf::Range{0, text.length() - 1});
    text = selected->string();
  }
  const std::vector<pf::String> urls = LWDetectURLs(text);
  // The link gets null instead of an empty display text, and the first URL found in the text, or
  // an empty string when there is none.
  return pf::make<LWHyperlink>(selected && selected->length() ? selected.get() : nullptr,
                               urls.empty() ? pf::String() : urls.front(), true, 0);
}

// The run is built on nullStyle_, the style for text about to be inserted, then shown to the
// owner, then inserted. False means that the string was left alone.
bool LWTextEditor::insertHyperlinkAtSelection(const LWHyperlink& link) {
  if (!allowNormalInlines_ || !attributedStringModel() || !editingEnabled()) return false;
  pf::Ref<pf::MutableAttributedString> run = runForInsertion(link.modelString(nullStyle_.get()).get());
  if (!run) return false;
  if (owner_) owner_->filterMutableAttributedStringForInsertion(*run, this);
  // The filter works on the run in place and may leave nothing of it, so the length is tested
  // again.
  if (run->length() == 0) return false;
  insertAttributedCharactersAtSelection(*run, false, false, true, false);
  return true;
}

// Takes the same steps in the same order as insertHyperlinkAtSelection; only the source of the run
// differs, so a change to one usually belongs in the other.
bool LWTextEditor::insertReferenceAtSelection(const LWReference& reference) {
  if (!allowNormalInlines_ || !attributedStringModel() || !editingEnabled()) return false;
  pf::Ref<pf::MutableAttributedString> run = runForInsertion(reference.modelString(nullStyle_.get()).get());
  if (!run) return false;
  if (owner_) owner_->filterMutableAttributedStringForInsertion(*run, this);
  if (run->length() == 0) return false;
  insertAttributedCharactersAtSelection(*run, false, false, true, false);
  return true;
}

// The pointer is borrowed from the string's attributes. A caller that edits the text while still
// using the link must hold its own reference, as removeSelectedHyperlink does.
LWHyperlink* LWTextEditor::selectedHyperlink() const {
  if (!selectionIsHyperlink()) return nullptr;
  return dynamic_cast<LWHyperlink*>(
      attributedStringModel()->attributedString()->borrowedAttributeAtIndex(kHyperlinkKey, selection_->lowerOffset()));
}

// Both getters ask for the same selected item, and the cast sorts out its kind: a selected
// bookmark gives null here, and so does having no such item.
LWReference* LWTextEditor::selectedReference() const { return dynamic_cast<LWReference*>(selectionIsAnXRefItem()); }
LWBookmark* LWTextEditor::selectedBookmark() const { return dynamic_cast<LWBookmark*>(selectionIsAnXRefItem()); }

LWNote* LWTextEditor::selectedNote() const {
  if (!selectionIsNoteReference()) return nullptr;
  return dynamic_cast<LWNote*>(
      attributedStringModel()->attributedString()->borrowedAttributeAtIndex(kInlineNoteKey, selection_->lowerOffset()));
}

// Besides an exactly selected citation, this needs an editor that allows normal inlines;
// replaceSelectedCitation inherits that condition by calling it.
LWExternalCitation* LWTextEditor::selectedCitation() const {
  if (!allowNormalInlines_ || !selectionIsCitation()) return nullptr;
  return dynamic_cast<LWExternalCitation*>(attributedStringModel()->attributedString()->borrowedAttributeAtIndex(
      kInlineExternalCitationKey, selection_->lowerOffset()));
}

bool LWTextEditor::replaceSelectedCitation(const LWExternalCitation& citation) {
  if (!selectedCitation() || !editingEnabled()) return false;
  // The new run is built on the attributes of the first selected character, not on nullStyle_ as
  // an insertion is, so the replacement takes over the formatting of the citation it replaces.
  return replaceSelectedRun(citation.modelString(attributedStringModel()->attributesAtIndex(selection_->lowerOffset()).get()).get());
}

bool LWTextEditor::replaceSelectedHyperlink(const LWHyperlink& link) {
  if (!selectedHyperlink() || !editingEnabled()) return false;
  return replaceSelectedRun(link.modelString(attributedStringModel()->attributesAtIndex(selection_->lowerOffset()).get()).get());
}

// Shared last step of the two replacements. Callers must already have checked that editing is
// enabled and that an attributed model exists, since the model is dereferenced here without a
// test.
bool LWTextEditor::replaceSelectedRun(const pf::AttributedString* run) {
  LWStringModel* model = attributedStringModel();
  const pf::Range selected = selection_->asNSRange();
  if (!run || run->length() == 0) return false;
  // The owner is told only once the run is known to be usable, but still before the string
  // changes.
  if (owner_) owner_->willPerformEditForTextEditor(this);
  {
    // The braces end the modification before the selection is moved, so the new range is set
    // against the finished string.
    const LWStringModel::Modification modification(*model);
    model->rawInsertAttributedCharacters(*run, selected);
  }
  // The new run may differ in length from the old one: {5, 3} replaced by a run of 8 becomes {5,
  // 8}. The new object is thus selected exactly and can be replaced again.
  selection_->adaptToRangePosition(pf::Range{selected.location, run->length()}, false);
  clearTypingSequance();
  return true;
}

bool LWTextEditor::removeSelectedHyperlink() {
  LWHyperlink* link = selectedHyperlink();
  if (!link || !editingEnabled()) return false;
  // The edit below takes the link's attribute out of the string, which may hold the last other
  // reference, while the display text being inserted still belongs to the link.
  const pf::Ref<LWHyperlink> held(link);
  // The display text takes the place of the selected link; a link without any is deleted together
  // with its selection.
  if (held->displayText() && held->displayText()->length() > 0)
    insertAttributedCharactersAtSelection(*held->displayText(), false, true, true, false);
  else
    deleteTextAtSelection(false, false, false, 1);
  return true;
}

// Adds one menu item for each flow the selected autotitle could move to, and adds nothing unless
// the selection is an autotitle and the owner supplies a setup.
void LWTextEditor::addAutotitleChangeItemsToArray(pf::MutableArray& items) {
  LWAutotitleSetup* setup = owner_ ? owner_->autotitleSetupForTextEditor(this) : nullptr;
  LWStringModel* model = attributedStringModel();
  if (!setup || !model || !selectionIsAutotitle()) return;
  auto* autotitle = dynamic_cast<LWAutotitle*>(
      model->attributedString()->borrowedAttributeAtIndex(kInlineAutotitleKey, selection_->lowerOffset()));
  if (!autotitle) return;
  // The autotitle's present flow is found once and compared by address with each flow offered, so
  // its item gets state 1 and the others 0.
  const LWAutotitleFlow* current = setup->autotitleFlowForSpec(autotitle->streamSpec());
  const auto addFlows = [&](const std::vector<pf::Ref<LWAutotitleFlow>>& flows) {
    for (const pf::Ref<LWAutotitleFlow>& flow : flows) {
      const LWAutotitleStreamSpec spec = setup->specForAutotitleFlow(flow.get());
      auto item = LWContextualActionItemWithTitle(flow->name(), "tavrenChangeAutotitleSpec:", pf::Ref<pf::Object>(this),
                                                  numberWithAutotitleStreamSpec({spec.level, spec.index}))
                      ->mutableCopy();
      item->setObject(pf::Number::withInt(flow.get() == current ? 1 : 0), pf::String(LWContextualActionCellStateKey));
      items.addObject(item);
    }
  };
  addFlows(setup->structureFlows());
  if (!allowEditingAutotitleTitles_) return;
  const std::vector<pf::Ref<LWAutotitleFlow>> tags = setup->tagFlows();
  if (tags.empty()) return;
  // The empty dictionary stands between structure flows and tag flows. It is added only once tags
  // are known to exist, so the list never ends with it.
  items.addObject(pf::make<pf::Dictionary>());
  addFlows(tags);
}

void LWTextEditor::addAutotitleFlowSubmenu(pf::MutableArray& actions) {
  auto flows = pf::make<pf::MutableArray>();
  // The list is filled first and its count decides: when the selection is not an autotitle it
  // stays empty, and no empty submenu is added.
  addAutotitleChangeItemsToArray(*flows);
  if (flows->count() == 0) return;
  auto item = LWContextualActionItem("Auto-Title flow", nullptr)->mutableCopy();
  item->setObject(flows, pf::String(LWContextualActionSubitemsKey));
  actions.addObject(item);
}

// Offers every note stream of the document for the selected note and gives state 1 to the one it
// is in. Each item carries the stream itself, where an autotitle item carries a level and an
// index.
void LWTextEditor::addNoteChangeItemsToArray(pf::MutableArray& items) {
  LWNote* note = selectedNote();
  LWNoteStreamContainer* container = owner_ ? owner_->noteStreamContainerForTextEditor(this) : nullptr;
  if (!note || !container) return;
  for (const pf::Ref<LWNoteStream>& stream : container->streams()) {
    auto item = LWContextualActionItemWithTitle(stream->name(), "tavrenChangeNoteStream:", pf::Ref<pf::Object>(this),
                                                stream)
                    ->mutableCopy();
    item->setObject(pf::Number::withInt(stream.get() == note->stream() ? 1 : 0),
                    pf::String(LWContextualActionCellStateKey));
    items.addObject(item);
  }
}
