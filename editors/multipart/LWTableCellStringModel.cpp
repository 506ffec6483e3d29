/*
 * Keeps one cell's text in step between the owner string, whose table piece holds the cell, and a
 * separate string made on demand for the editor. An edit of the cell's string comes back through
 * the string-client callback and goes into a copy of the piece, which then replaces the old one.
 * Another change of the owner string drops the cell's string, and the next request builds it anew.
 * Other cell properties use the same copy-and-replace way, between startCellModification and
 * endCellModification. The container provider finds the drawn cell through the container that
 * holds the table character.
 */
#include "editors/multipart/LWTableCellStringModel.h"

#include "editing/LWStringEditing.h"
#include "layout/render/LWRenderedTableCell.h"
#include "model/styles/LWStyleSet.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "platform/foundation/Log.h"

namespace {

// Looked up afresh on each use, because every edit puts a new piece object in the text and a kept
// pointer would go stale.
LWTable* pieceAt(const LWString* string, uint32_t offset) {
  const pf::MutableAttributedString* text = string ? string->skankyGetMutableAttributedString() : nullptr;
  if (!text || offset >= text->length() || text->characterAtIndex(offset) != kLWTableCharacter) return nullptr;
  return pf::cast<LWTable>(text->borrowedAttributeAtIndex(kInlineTableKey, offset));
}

}  // namespace

LWTableCellStringModel::LWTableCellStringModel(LWTableCellLocation location, pf::Ref<LWString> ownerString,
                                               pf::Ref<LWStyleSet> styleSet,
                                               LWDocumentStringModel::AutotitleSetupSource autotitleSetup)
    : location_(location),
      ownerString_(std::move(ownerString)),
      styleSet_(std::move(styleSet)),
      autotitleSetup_(std::move(autotitleSetup)) {
  if (ownerString_) ownerString_->registerClient(this);
}

LWTableCellStringModel::~LWTableCellStringModel() {
  // Both strings are reference-counted and may outlive this model, so it signs off from each of
  // them.
  clearString();
  if (ownerString_) ownerString_->unregisterClient(this);
}

void LWTableCellStringModel::setCellLocation(LWTableCellLocation location) {
  location_ = location;
  // The string belongs to the old cell; if it stayed, its next edit would be written into the cell
  // at the new location.
  clearString();
}

void LWTableCellStringModel::setOwnerString(pf::Ref<LWString> ownerString) {
  if (ownerString_) ownerString_->unregisterClient(this);
  ownerString_ = std::move(ownerString);
  if (ownerString_) ownerString_->registerClient(this);
  clearString();
}

LWTableCell* LWTableCellStringModel::cell() const {
  LWTable* piece = pieceAt(ownerString_.get(), location_.tableOffset);
  // The location is only a pair of numbers, and the table may have lost cells since it was set.
  if (!piece || location_.cellIndex >= piece->cells().size()) return nullptr;
  return piece->cells()[location_.cellIndex].get();
}

pf::Ref<LWCellSpec> LWTableCellStringModel::cellSpec() const {
  LWTableCell* current = cell();
  return LWCellSpec::cellSpecWithTableOffset(location_.tableOffset,
                                             current ? current->gridRect() : LWGridRectMake(0, 0, 0, 0));
}

bool LWTableCellStringModel::tableIsRTL() const {
  LWTable* piece = pieceAt(ownerString_.get(), location_.tableOffset);
  return piece && piece->grid() && piece->grid()->isRTL();
}

pf::Ref<pf::AttributedString> LWTableCellStringModel::cellTextForContents() const {
  LWTableCell* current = cell();
  if (!current || !current->contents()) return nullptr;
  return pf::make<pf::AttributedString>(*current->contents());
}

// Needs a live string_. It returns the text as the cell stores it, without an end-of-text
// character that was added only for the editor.
pf::Ref<pf::AttributedString> LWTableCellStringModel::cellContents() const {
  const pf::MutableAttributedString& text = *string_->skankyGetMutableAttributedString();
  if (!appendedEOT_ || text.length() == 0) return pf::make<pf::AttributedString>(text);
  // A cell text "ab" stored without the mark is edited as 3 characters, and range {0, 2} gives
  // back "ab".
  return text.attributedSubstring(pf::Range{0, text.length() - 1});
}

LWStringModel* LWTableCellStringModel::provideStringModelForObject(pf::Object*) {
  // The argument plays no part. The same model is returned until clearString drops it.
  if (!string_) {
    pf::Ref<pf::AttributedString> contents = cellTextForContents();
    if (!contents) return nullptr;
    // The editor's string ends with the end-of-text character, as a cell's text normally does.
    appendedEOT_ = contents->length() == 0 || contents->characterAtIndex(contents->length() - 1) != LWString::kEOT;
    string_ = LWString::wrapping(contents->mutableCopy(), true);
    // Registered after the string has been set up, so only later changes arrive as edits of the
    // cell.
    string_->registerClient(this);
    model_ = pf::make<LWDocumentStringModel>(string_, styleSet_);
    model_->setAutotitleSetupSource(autotitleSetup_);
  }
  return model_.get();
}

void LWTableCellStringModel::clearString() {
  if (!string_) return;
  // An editor may still hold the string, so this model stops listening before it lets go;
  // otherwise a late change could still reach it.
  string_->unregisterClient(this);
  model_ = nullptr;
  string_ = nullptr;
}

LWTableCell* LWTableCellStringModel::startCellModification() {
  // Modifications do not nest: a second start throws away the unfinished copy, with its changes,
  // and begins again.
  if (modifiedTable_) {
    pf::log("startCellModification called while modifing");
    modifiedTable_ = nullptr;
    modifiedCell_ = nullptr;
  }
  LWTable* piece = pieceAt(ownerString_.get(), location_.tableOffset);
  if (!piece || location_.cellIndex >= piece->cells().size()) return nullptr;
  // The piece in the text stays untouched until endCellModification. modifiedCell_ is a plain
  // pointer into this copy, which modifiedTable_ keeps alive.
  pf::Ref<LWTable> copy = piece->tableCopy();
  modifiedCell_ = copy->cells()[location_.cellIndex].get();
  modifiedTable_ = copy;
  return modifiedCell_;
}

void LWTableCellStringModel::endCellModification() {
  if (!modifiedTable_ || !modifiedCell_) return;
  // The members are emptied before the owner string changes, so a callback from that change finds
  // no modification open. loopBlock_ is not raised here, so a change notice from the owner string
  // also drops the cell's string.
  pf::Ref<pf::Object> table = std::move(modifiedTable_);
  modifiedCell_ = nullptr;
  LWStringReplaceObjectOfCharacter(*ownerString_, kInlineTableKey, table, location_.tableOffset);
}

void LWTableCellStringModel::lwStringClientStringChanged(LWString* string, const LWDemageRecord&) {
  if (string == string_.get()) {
    // The piece is replaced by a copy holding the new text, never changed in place, so undo brings the old one back.
    LWTable* piece = pieceAt(ownerString_.get(), location_.tableOffset);
    if (!piece || location_.cellIndex >= piece->cells().size()) return;
    pf::Ref<LWTable> copy = piece->tableCopy();
    copy->cells()[location_.cellIndex]->setContents(*cellContents());
    // This object listens to the owner string too. Without the block, its own replacement would
    // look like a foreign change, and clearString would drop the string in the middle of its edit.
    ++loopBlock_;
    LWStringReplaceObjectOfCharacter(*ownerString_, kInlineTableKey, copy, location_.tableOffset);
    --loopBlock_;
  } else if (string == ownerString_.get() && loopBlock_ == 0) {
    // The owner string was changed from elsewhere, by an undo for instance, so the cell's text may
    // be out of date.
    clearString();
  }
}

void LWTableCellStringModel::lwStringClientflushChangesWithoutUndo(LWString* string) {
  // The second test covers a null argument while there is no string, when the two pointers would
  // compare equal.
  if (string != string_.get() || !string_) return;
  if (LWTableCell* live = cell()) {
    // Here the live cell is changed in place, with no copy and no replacement in the owner string,
    // and it is told before its contents change.
    live->willChangeContents();
    live->setContents(*cellContents());
  }
}

// ---- Where the cell is drawn ----

const LWRenderedTableCell* LWTableCellContainerProvider::renderedCell(const LWStrikeBox** holder,
                                                                      pf::Point* originInHolder) {
  if (!master_ || !model_) return nullptr;
  const LWTableCellLocation cell = model_->cellLocation();
  // The master is asked with the offset of the table character, as it knows the surrounding text
  // and not the offsets inside the cell.
  const LWStrikeBox* container = master_->strikeContainerProviderGetContainerForOffset(cell.tableOffset);
  if (!container) return nullptr;
  pf::Point origin{};
  const LWRenderedTableCell* found = container->tableCellAtOffset(cell.tableOffset, cell.cellIndex, &origin);
  if (!found) {
    pf::log("renderedTableCellWithMasterContainerProvider:can't find table cell container");
    return nullptr;
  }
  // The out parameters are optional and written only on success.
  if (holder) *holder = container;
  if (originInHolder) *originInHolder = origin;
  return found;
}

const LWStrikeBox* LWTableCellContainerProvider::strikeContainerProviderGetContainerForOffset(uint32_t) {
  // The whole cell text lies in one container.
  return renderedCell();
}

bool LWTableCellContainerProvider::isRelevantContainer(const LWStrikeBox& container) {
  // Compares identity. A cell that is not drawn gives null, which equals no container.
  return &container == renderedCell();
}

LWTextEditorView* LWTableCellContainerProvider::viewForContainer(const LWStrikeBox& container,
                                                                 pf::Point& translation) {
  const LWStrikeBox* holder = nullptr;
  pf::Point origin{};
  // Accepts only this cell's own container; success also proves master_ is set, as the next call
  // needs.
  if (&container != renderedCell(&holder, &origin) || !holder) return nullptr;
  LWTextEditorView* view = master_->viewForContainer(*holder, translation);
  // The master's translation is for the holder, so the cell's origin inside it is added: (20, 30)
  // and an origin of (5, 100) give (25, 130).
  translation.x += origin.x;
  translation.y += origin.y;
  return view;
}
