/*
 * Serves one autotitle's title as a separate editable string and folds each edit back into the
 * parent text. A request enters at provideStringModelForObject, which builds the string and its
 * model on demand. From then on both strings report to lwStringClientStringChanged: an edit of the
 * title goes to buildAutotitle, a change of the parent discards the title's string. The counter
 * inhibitStringUpdate_ keeps the adapter's own write from counting as a parent change. The run is
 * looked up from autotitleOffset_ on each use, so that offset must stay on the run.
 */
#include "editors/elements/LWAutotitleInlineEditorAdapter.h"

#include "editing/LWMutableAttributedStringAdditions.h"
#include "editing/LWStringEditing.h"
#include "layout/layout/LWAutotitleFormatRenderingGeneration.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/trackchanges/LWTrackChangesRecords.h"

namespace {

// An offset at or past the end of the text gives null, so callers test the result before reading a
// key from it.
pf::Ref<pf::Dictionary> attributesAt(const LWString& string, uint32_t offset) {
  const pf::MutableAttributedString& text = *string.skankyGetMutableAttributedString();
  if (offset >= text.length()) return nullptr;
  return text.attributesAtIndex(offset, nullptr);
}

}  // namespace

LWAutotitleInlineEditorAdapter::LWAutotitleInlineEditorAdapter(pf::Ref<LWString> parentString,
                                                               uint32_t autotitleOffset,
                                                               LWStrikeContainerProvider* parentContainerProvider,
                                                               LWAutotitleInlineEditorAdapterDelegate* delegate,
                                                               pf::Ref<LWStyleSet> styleSet)
    : delegate_(delegate), parentString_(std::move(parentString)), autotitleOffset_(autotitleOffset),
      styleSet_(std::move(styleSet)) {
  parentString_->registerClient(this);
  // The provider asks this object, its delegate, for the range, so the NotFound range passed here
  // is never used. The identification is read from the parent text, which is why parentString_ and
  // autotitleOffset_ must already be set.
  containerProvider_ = pf::make<LWElementRunContainerProvider>(parentContainerProvider, pf::Range{pf::NotFound, 0},
                                                              autotitleIdentification(), this);
  if (pf::Ref<pf::Dictionary> attributes = attributesAt(*parentString_, autotitleOffset_))
    if (auto* insertion = pf::cast<LWCharacterInsertionDeletion>(attributes->objectForKey(kCharacterInsertionKey)))
      insertionAuthor_ = insertion->author();
}

LWAutotitleInlineEditorAdapter::~LWAutotitleInlineEditorAdapter() {
  // The editable string goes first because it too holds this object as a client.
  clearEditableString();
  parentString_->unregisterClient(this);
}

LWAutotitle* LWAutotitleInlineEditorAdapter::autotitle() const {
  pf::Ref<pf::Dictionary> attributes = attributesAt(*parentString_, autotitleOffset_);
  return attributes ? pf::cast<LWAutotitle>(attributes->objectForKey(kInlineAutotitleKey)) : nullptr;
}

// Null when the delegate, its setup or the flow for this autotitle is missing; the callers pass
// that null on.
LWAutotitleFormat* LWAutotitleInlineEditorAdapter::regularFormat(const LWAutotitle& autotitle) const {
  LWAutotitleSetup* setup = delegate_ ? delegate_->autotitleSetup() : nullptr;
  LWAutotitleFlow* flow = setup ? setup->autotitleFlowForSpec(autotitle.streamSpec()) : nullptr;
  return flow ? flow->regularFormat() : nullptr;
}

pf::Range LWAutotitleInlineEditorAdapter::autotitleRange() const {
  return getAutotitleRangeAtOffset(*parentString_->skankyGetMutableAttributedString(), autotitleOffset_);
}

uint32_t LWAutotitleInlineEditorAdapter::autotitleIdentification() const {
  LWAutotitle* current = autotitle();
  return current ? current->identification() : 0;
}

void LWAutotitleInlineEditorAdapter::setParentSource(LWObjectTextParentSource* sourceBorrowed) {
  parentSourceBorrowed_ = sourceBorrowed;
  followParentSource();
}

void LWAutotitleInlineEditorAdapter::followParentSource() {
  if (LWObjectTextParentSource::follow(parentSourceBorrowed_, parentString_, *this)) clearEditableString();
}

LWStringModel* LWAutotitleInlineEditorAdapter::provideStringModelForObject(pf::Object*) {
  followParentSource();
  if (!editableString_) {
    LWAutotitle* current = autotitle();
    if (!current) return nullptr;
    pf::Ref<pf::MutableAttributedString> text;
    if (current->attributedTitle() && current->attributedTitle()->length() > 0) {
      text = current->attributedTitle()->mutableCopy();
      appendEOT(*text);
    } else {
      // An empty title opens with the default title its flow would show.
      text = LWAutotitle::compileAttributedTitle(pf::String(u"\u0003"), regularFormat(*current),
                                                 attributesAt(*parentString_, autotitleOffset_).get())
                 ->mutableCopy();
      // buildAutotitle cuts off exactly one closing character, so the text must end with one; it
      // is added unless the compiled title already ends with it.
      if (text->length() == 0 || text->characterAtIndex(text->length() - 1) != LWString::kEOT) appendEOT(*text);
    }
    // The text is handed over before the adapter registers, so filling the string does not reach
    // buildAutotitle as an edit.
    editableString_ = pf::make<LWString>(std::move(text), nullptr, false, true);
    editableString_->registerClient(this);
    editableModel_ = pf::make<LWDocumentStringModel>(editableString_, styleSet_);
  }
  return editableModel_.get();
}

void LWAutotitleInlineEditorAdapter::clearEditableString() {
  if (!editableString_) return;
  editableString_->unregisterClient(this);
  editableModel_ = nullptr;
  editableString_ = nullptr;
}

void LWAutotitleInlineEditorAdapter::buildAutotitle() {
  LWAutotitle* current = autotitle();
  if (!current || !editableString_) return;
  const pf::MutableAttributedString& edited = *editableString_->skankyGetMutableAttributedString();
  // Leaves out the closing character: "Intro" with its end mark is 6 long and gives location 0,
  // length 5. An empty string gives length 0 instead of wrapping below zero.
  pf::Ref<pf::AttributedString> title =
      edited.attributedSubstring(pf::Range{0, edited.length() > 0 ? edited.length() - 1 : 0});
  const uint32_t length = LWAutotitleCalculateStringModelLength(title.get(), regularFormat(*current));
  pf::Ref<LWAutotitle> replacement = current->autotitleByReplacingAttributedTitle(*title, length);
  // Attributes and range are read while the old run is still in place, since the insertion
  // replaces exactly that range.
  pf::Ref<pf::Dictionary> surrounding = attributesAt(*parentString_, autotitleOffset_);
  const pf::Range range = autotitleRange();
  // The adapter is a client of the parent string it is about to change. Without the count, the
  // resulting notice would drop the very string being edited. The inner braces end the
  // modification before the count goes down, so a notice sent at its end is covered too.
  ++inhibitStringUpdate_;
  {
    const LWString::Modification modification(*parentString_);
    LWStringRawInsertAttributedCharacters(*parentString_, *replacement->modelString(surrounding.get()), range);
  }
  --inhibitStringUpdate_;
}

void LWAutotitleInlineEditorAdapter::lwStringClientStringChanged(LWString* string, const LWDemageRecord&) {
  if (string == parentString_.get()) {
    if (inhibitStringUpdate_ == 0) clearEditableString();
  } else if (string == editableString_.get()) {
    buildAutotitle();
  }
}

pf::Ref<LWDocumentTextRange> LWAutotitleInlineEditorAdapter::getLengthChangeReferencePointRange() {
  return pf::make<LWDocumentTextRange>(LWDocumentPart::mainColumnPart(),
                                       LWTextLocationRangeMake(LWTextLocationMakePlain(autotitleOffset_), 0));
}

void LWAutotitleInlineEditorAdapter::setLengthChangeReferencePointRange(const LWDocumentTextRange& range) {
  const uint32_t offset = LWTextLocationGetFineOffset(range.range().location);
  if (offset != autotitleOffset_) setAutotitleRangeOffset(offset);
}

void LWAutotitleInlineEditorAdapter::elementLengthChangedAtTextLocationRange(const LWDocumentTextRange& changed,
                                                                             int32_t delta) {
  // The offset is lent to a zero-length range, which works out the shift, and is then read back.
  pf::Ref<LWDocumentTextRange> reference = getLengthChangeReferencePointRange();
  reference->elementLengthChangedAtTextLocationRange(changed, delta);
  setLengthChangeReferencePointRange(*reference);
}
