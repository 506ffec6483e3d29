/*
 * Lets one element inside a larger text be edited as a separate small string. A request for the
 * string model builds that string from the element's rendered text and registers this object as
 * its client; each change it reports is turned into a new run that replaces the old one in the
 * parent string. Changes to the parent from elsewhere discard the small string. A subclass must
 * call setUp before the container provider is used.
 */
#include "editors/elements/LWObjectTextEditorAdapter.h"

#include "model/text/LWAttributesAdditions.h"
#include "editing/LWStringEditing.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/trackchanges/LWTrackChangesRecords.h"

// Only registers with the parent string; work that needs the subclass's virtual answers waits for
// setUp, because virtual calls made here would not reach the subclass.
LWObjectTextEditorAdapter::LWObjectTextEditorAdapter(pf::Ref<LWString> parentString, LWTextLocation location,
                                                     LWStrikeContainerProvider* masterContainerProvider,
                                                     pf::Ref<LWStyleSet> styleSet)
    : parentString_(std::move(parentString)), location_(location), masterContainerProvider_(masterContainerProvider),
      styleSet_(std::move(styleSet)) {
  parentString_->registerClient(this);
}

void LWObjectTextEditorAdapter::setUp() {
  pf::Object* current = element();
  containerProvider_ = pf::make<LWElementRunContainerProvider>(
      masterContainerProvider_, pf::Range{pf::NotFound, 0}, current ? uint32_t(identificationOf(*current)) : 0, this);
  const pf::MutableAttributedString& text = *parentString_->skankyGetMutableAttributedString();
  // The location may lie at or past the end of the text, where there are no attributes to read;
  // the insertion author then stays null.
  if (offset() < text.length())
    if (auto* insertion = text.attributesAtIndex(offset())->objectForKeyOfClass<LWCharacterInsertionDeletion>(
            kCharacterInsertionKey))
      insertionAuthor_ = insertion->author();
}

// Both strings can outlive this object through other references, so it must leave both client
// lists.
LWObjectTextEditorAdapter::~LWObjectTextEditorAdapter() {
  dropEditableString();
  parentString_->unregisterClient(this);
}

// Looks the element up afresh from the location on each call, since every write-back puts a new
// element object into the text. Null when the offset is past the text or no element is there.
pf::Object* LWObjectTextEditorAdapter::element() const {
  const pf::MutableAttributedString& text = *parentString_->skankyGetMutableAttributedString();
  if (offset() >= text.length()) return nullptr;
  return text.attributesAtIndex(offset())->objectForKey(elementKey());
}

pf::Range LWObjectTextEditorAdapter::elementRange() const {
  return elementRangeAt(*parentString_->skankyGetMutableAttributedString(), offset());
}

pf::Ref<pf::AttributedString> LWObjectTextEditorAdapter::renderedString() const {
  pf::Object* current = element();
  if (!current) return nullptr;
  pf::Ref<pf::AttributedString> rendered = renderedStringOf(*current);
  if (!rendered || rendered->length() != 1) return rendered;
  // An empty element (its closing mark alone): typed text takes the surrounding character attributes.
  pf::Ref<pf::MutableAttributedString> empty = rendered->mutableCopy();
  pf::Ref<pf::Dictionary> surrounding = parentString_->skankyGetMutableAttributedString()->attributesAtIndex(offset());
  // Only the character attributes are taken over, so the element's own attribute at that place
  // does not get into the small string.
  empty->setAttributes(dictionaryByExtractingCharacterAttributes(*surrounding), pf::Range{0, empty->length()});
  return empty;
}

void LWObjectTextEditorAdapter::setParentSource(LWObjectTextParentSource* sourceBorrowed) {
  parentSourceBorrowed_ = sourceBorrowed;
  followParentSource();
}

void LWObjectTextEditorAdapter::followParentSource() {
  // A small string built from the previous parent no longer belongs to the text now watched, so it
  // goes as soon as the parent moves.
  if (LWObjectTextParentSource::follow(parentSourceBorrowed_, parentString_, *this)) dropEditableString();
}

LWStringModel* LWObjectTextEditorAdapter::provideStringModelForObject(pf::Object*) {
  // Must come before the check below: following may drop the small string, which is then rebuilt
  // from the new parent.
  followParentSource();
  if (!editableString_) {
    pf::Ref<pf::AttributedString> rendered = renderedString();
    if (!rendered) return nullptr;
    // The small string gets no undo manager; its edits reach the parent string through the
    // write-back.
    editableString_ = pf::make<LWString>(rendered->mutableCopy(), nullptr, false, true);
    editableString_->registerClient(this);
    editableModel_ = pf::make<LWDocumentStringModel>(editableString_, styleSet_);
  }
  return editableModel_.get();
}

void LWObjectTextEditorAdapter::dropEditableString() {
  if (!editableString_) return;
  editableString_->unregisterClient(this);
  editableModel_ = nullptr;
  editableString_ = nullptr;
}

void LWObjectTextEditorAdapter::setTextLocation(LWTextLocation location) {
  location_ = location;
  dropEditableString();
}

void LWObjectTextEditorAdapter::setParentString(pf::Ref<LWString> parent,
                                                LWStrikeContainerProvider* masterContainerProvider) {
  // Unregistering needs the old string, so it comes before the reference is replaced.
  parentString_->unregisterClient(this);
  parentString_ = std::move(parent);
  parentString_->registerClient(this);
  masterContainerProvider_ = masterContainerProvider;
  containerProvider_->setMasterContainerProvider(masterContainerProvider);
  dropEditableString();
}

// Handles both strings: a change of the small one is written to the parent, a change of the parent
// drops the small one unless this object caused it.
void LWObjectTextEditorAdapter::lwStringClientStringChanged(LWString* string, const LWDemageRecord&) {
  if (string == editableString_.get()) {
    pf::Object* current = element();
    if (!current) return;
    // Range and surrounding attributes are read before the insertion, while the old run is still
    // in place.
    const pf::Range range = elementRange();
    pf::Ref<pf::Dictionary> surrounding =
        parentString_->skankyGetMutableAttributedString()->attributesAtIndex(offset());
    pf::Ref<pf::AttributedString> run =
        modelStringOfElementWithText(*current, *editableString_->skankyGetMutableAttributedString(), surrounding.get());
    // Writing to the parent notifies this client too; without the raised count the string being
    // typed in would be dropped in the middle of its own edit.
    ++lock_blockUpdateNesting_;
    {
      // The inner block ends the modification before the count falls, so notifications sent at its
      // end are still ignored.
      const LWString::Modification modification(*parentString_);
      LWStringRawInsertAttributedCharacters(*parentString_, *run, range);
    }
    --lock_blockUpdateNesting_;
  } else if (string == parentString_.get() && lock_blockUpdateNesting_ == 0) {
    dropEditableString();
  }
}
