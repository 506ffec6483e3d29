// Objects inserted at the selection: each is an object character built in the typing attributes, filtered by the
// owner (which keeps identifiers unique in the document) and inserted like any text that is not typing.
#include <algorithm>

#include "editing/LWMutableAttributedStringAdditions.h"
#include "editors/text/LWTextEditor.h"
#include "foundation/runtime/LWUndoManager.h"
#include "foundation/strings/LWBaseStringAdditions.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "foundation/xml/LWXMLColor.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/notes/LWNote.h"
#include "model/values/LWTextLanguage.h"
#include "model/styles/LWStyle.h"
#include "model/tables/LWTable.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCellBorder.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "model/values/LWParagraphDirection.h"
#include "model/objects/LWImageData.h"
#include "model/objects/LWInlineImage.h"
#include "model/text/LWLayoutStringAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "platform/foundation/Log.h"

// When this is false, userDroppedPasteboard treats a citation drop like any other and pastes it at
// the edge instead of joining it to a group.
bool LWTextEditor::canInsertCitations() const { return stringModelIsAttributed_ && allowNormalInlines_; }

// Returns true only once the image character has gone into the text. An image without data, an
// editor that takes no inline objects, disabled editing, or an owner filter that leaves nothing
// all give false with the text unchanged by this method.
bool LWTextEditor::insertInlineImageAtSelectionWithImage(const pf::Ref<LWInlineImage>& image, bool select) {
  if (!image || !image->imageData() || !allowNormalInlines_ || !attributedStringModel() || !editingEnabled())
    return false;
  // The object key goes on a copy, so the typing attributes themselves never carry the image.
  pf::Ref<pf::MutableDictionary> attributes = nullStyle_->mutableCopy();
  attributes->setObject(image, kInlineElementObjectKey);
  pf::Ref<pf::MutableAttributedString> character =
      pf::make<pf::MutableAttributedString>(pf::String(std::u16string(1, kLWInlineImageCharacter)), attributes);
  if (owner_) owner_->filterMutableAttributedStringForInsertion(*character, this);
  // The filter works on the string in place and may empty it, so the length has to be tested after
  // it ran and before the insertion.
  if (character->length() == 0) return false;
  insertAttributedCharactersAtSelection(*character, false, select, true, false);
  if (spellAsYouTypeMode() != 0) removeSpellingMarksForOffset(selection_->lowerOffset());
  return true;
}

// Both the original bytes and a decoded image are required: the decoded image supplies the size
// the inline image is built with, so data that does not decode is refused here instead of becoming
// an object without a size.
bool LWTextEditor::insertInlineImageAtSelectionWithImageData(const pf::Ref<LWImageData>& imageData, bool select) {
  if (!imageData || !imageData->originalData()) return false;
  pf::Image* image = imageData->image();
  if (!image) return false;
  return insertInlineImageAtSelectionWithImage(
      LWInlineImage::initScalingInlineImageWithImageData(imageData, image->size(), imageData->pictBaselineShift()),
      select);
}

// The message is logged in every case, but shown only when there is an owner to show it.
void LWTextEditor::alertUser(const pf::String& message) {
  pf::log(pf::String(u"LWTextEditor: ") + message);
  if (owner_) owner_->showAlertForTextEditor(message, this);
}

// Without an autotitle setup the pasted text keeps its lengths as they are.
void LWTextEditor::adjustAutotitleLengthsForPaste(pf::MutableAttributedString& text) {
  if (LWAutotitleSetup* setup = autotitleSetup()) adjustAutotitleModelLengths(text, setup);
}

// ---- Single-character objects, notes, tables and sections ----------------------------------------------------

bool LWTextEditor::insertObjectCharacterAtSelection(char16_t character, const pf::String& key,
                                                    pf::Ref<pf::Object> object, bool select) {
  // Does not test whether the editor allows inline objects; the date, bookmark, custom and note
  // callers each check their own flag first, and a new caller must do the same.
  if (!object || !attributedStringModel() || !editingEnabled()) return false;
  pf::Ref<pf::MutableDictionary> attributes = nullStyle_->mutableCopy();
  // The object is moved from here, so the null test has to come before this line and the object
  // must not be used after it.
  attributes->setObject(std::move(object), key);
  auto run = pf::make<pf::MutableAttributedString>(pf::String(std::u16string(1, character)), attributes);
  if (owner_) owner_->filterMutableAttributedStringForInsertion(*run, this);
  if (run->length() == 0) return false;
  insertAttributedCharactersAtSelection(*run, false, select, true, false);
  return true;
}

void LWTextEditor::inserDateAtSelection(pf::Ref<pf::Object> date) {
  if (allowNormalInlines_) insertObjectCharacterAtSelection(kLWDateCharacter, kInlineDateKey, std::move(date), false);
}

void LWTextEditor::insertBookmarkAtSelection(pf::Ref<pf::Object> bookmark) {
  if (allowNormalInlines_) insertObjectCharacterAtSelection(kLWBookmarkCharacter, kInlineBookmarkKey, std::move(bookmark), false);
}

// Custom objects depend on their own flag, so an editor may take them while refusing dates,
// bookmarks and notes, or the other way round.
void LWTextEditor::insertCustomInlineAtSelection(pf::Ref<pf::Object> element, bool select) {
  if (allowCustomInlines_) insertObjectCharacterAtSelection(0xF701, kCustomInlineKey, std::move(element), select);
}

// The style environment comes from the owner, so an editor without one cannot insert notes. A null
// result means that nothing was inserted.
pf::Ref<LWNote> LWTextEditor::insertNoteFromStream(LWNoteStream* stream, pf::Ref<pf::Object> direction) {
  LWStyleEnvironment* environment = owner_ ? owner_->styleEnvironmentForTextEditor(this) : nullptr;
  if (!allowNormalInlines_ || !stream || !environment || !environment->styleSet()) return nullptr;
  pf::Ref<pf::MutableAttributedString> text =
      stream->initialNoteString(std::move(direction), *environment->styleSet(), pf::Ref<pf::Object>(static_cast<pf::Object*>(selectionLanguage())));
  auto note = pf::make<LWNote>(*text, pf::Ref<LWNoteStream>(stream));
  // The note is passed without being moved, so the reference is still good to return; it is handed
  // out only when its character really went into the text.
  return insertObjectCharacterAtSelection(kLWNoteCharacter, kInlineNoteKey, note, false) ? note : nullptr;
}

// Builds the autotitle's run from the typing attributes overlaid with the given paragraph
// attributes, inserts it over the selection, then spreads the paragraph attributes over the
// paragraph it ends in.
bool LWTextEditor::insertAutotitleAtSelection(const pf::Ref<LWAutotitle>& autotitle,
                                             const pf::Dictionary* paragraphAttributes, int32_t prefixType) {
  LWStringModel* model = attributedStringModel();
  if (!autotitle || !model || !allowNormalInlines_ || !editingEnabled()) return false;
  // A selected paragraph keeps its break: the autotitle takes its words, not the paragraph after them.
  if (selection_->isRange()) {
    const pf::Range selected{selection_->lowerOffset(), selection_->length()};
    // For example, a selection of 6 characters at 10 whose last one, at 15, is a paragraph break
    // shrinks to 5 characters at 10. A selection holding only the break becomes an empty range at
    // its start.
    if (selected.length > 0 && LWUDBCharacterIsParagraphBreak(model->getCharacterAtIndex(selected.max() - 1)))
      setSelectedRange(pf::Range{selected.location, selected.length - 1});
  }
  const uint32_t lower = selection_->lowerOffset();
  pf::Ref<pf::MutableDictionary> attributes = nullStyle_->mutableCopy();
  // Where both have the same key, the paragraph attribute replaces the typing attribute.
  if (paragraphAttributes)
    for (const auto& [key, value] : *paragraphAttributes) attributes->setObject(value, key);
  // At the start of a text no break goes before it.
  pf::Ref<pf::AttributedString> run =
      autotitle->modelString(pf::Ref<pf::Dictionary>(attributes).get(), lower > 0 ? prefixType : 0,
                             lower > 0 ? model->getCharacterAtIndex(lower - 1) : char16_t(0), false);
  auto text = run->mutableCopy();
  if (owner_) owner_->filterMutableAttributedStringForInsertion(*text, this);
  if (text->length() == 0) return false;
  // Declared outside the inner block, so it is still in force when the modification ends at the
  // closing brace and is released only on return.
  const TriggersDisabled triggers(*this);
  {
    const LWStringModel::Modification modification(*model);
    insertAttributedCharactersAtSelection(*text, false, false, true, false);
    // The flow's paragraph attributes and their style's character style go over the whole paragraph the run
    // ends in: a character style given to part of the run would split the autotitle into two.
    if (paragraphAttributes && paragraphAttributes->count() > 0 && selection_->lowerOffset() > 0) {
      // The offset is read again because the insertion moved it. A run of 8 characters inserted at
      // 20 leaves the insertion point at 28, so its last character is at 27. The test above for an
      // offset over 0 keeps this subtraction from wrapping.
      const uint32_t last = selection_->lowerOffset() - 1;
      model->replaceParagraphAttributes(*paragraphAttributes, model->getParagraphRangeAtOffset(last), true, true,
                                        changeAuthor());
    }
  }
  return true;
}

// A table is stored as one object character per row, each holding a one-row LWTable, followed by a
// paragraph break. Three rows thus make 4 characters, or 5 when a break has to go before them.
// Returns the offset meant for the first row's character, or NotFound when the table is refused.
uint32_t LWTextEditor::insertTableAtSelection(int32_t rowCount, int32_t columnCount, bool isRTL,
                                              const std::vector<std::vector<pf::Ref<pf::AttributedString>>>* rows) {
  LWStringModel* model = attributedStringModel();
  if (!model || !allowNormalInlines_ || !allowParagraphs_ || rowCount < 1 || columnCount < 1 || !editingEnabled())
    return pf::NotFound;
  const uint32_t lower = selection_->lowerOffset();
  // A table that does not follow a paragraph break gets one of its own before it. At offset 0 none
  // is needed, and testing that first keeps lower - 1 from wrapping.
  const bool breakBefore = lower > 0 && !LWUDBCharacterIsParagraphBreak(model->getCharacterAtIndex(lower - 1));
  // Where the text is not laid out the grid spans a page's usual width.
  constexpr float kDefaultTableWidth = 600.0f;
  pf::Ref<LWTableGrid> grid = LWTableGrid::gridWithTotalWidth(kDefaultTableWidth, columnCount, isRTL);
  // The empty cell: an end-of-text character in the typing attributes and the paragraph's attributes.
  pf::Ref<pf::MutableDictionary> cellAttributes = nullStyle_->mutableCopy();
  // At the very end of the text there is no character to take paragraph attributes from, so the
  // cells have the typing attributes alone.
  if (lower < model->length()) {
    pf::Ref<pf::Dictionary> paragraph = dictionaryByExtractingParagraphAttributes(*model->attributesAtIndex(lower));
    for (const auto& [key, value] : *paragraph) cellAttributes->setObject(value, key);
  }
  const pf::AttributedString emptyCell(pf::String(u"\u0003"), cellAttributes);
  auto black = LWXMLColor::colorWithCalibratedBlack(1, 1);
  auto line = LWCellBorder::cellBorderWithBorderType(1, 1.0f, black);
  auto noLine = LWCellBorder::cellBorderWithBorderType(0, 1.0f, black);
  // Drawn once before the loop so that all rows carry the same identification; drawn inside it,
  // the rows would no longer share one.
  const uint32_t identification = LWTable::getUniqueIdentification();
  auto text = pf::make<pf::MutableAttributedString>();
  if (breakBefore) text->appendAttributedString(pf::AttributedString(pf::String(u"\r"), nullStyle_));
  for (int32_t i = 0; i < rowCount; ++i) {
    std::vector<pf::Ref<LWTableCell>> cells;
    for (int32_t j = 0; j < columnCount; ++j) {
      // The given rows may be fewer or shorter than the grid, or hold null texts; each such gap
      // gets the empty cell. With 3 columns and a row of 2 texts, the third cell is empty.
      const pf::AttributedString* given =
          rows && size_t(i) < rows->size() && size_t(j) < (*rows)[i].size() ? (*rows)[i][j].get() : nullptr;
      // The row index is 0 for every cell because each table holds a single row; only the column j
      // varies.
      cells.push_back(pf::make<LWTableCell>(LWGridRect{{j, 0}, {1, 1}}, given ? *given : emptyCell,
                                            LWCellVerticalAlignment::top(), 2.0f, LWBackgroundColor::clearColor(),
                                            line, line, line, line, noLine, noLine));
    }
    auto table = pf::make<LWTable>(std::move(cells), *grid, 0.5f, 0.5f, identification);
    pf::Ref<pf::MutableDictionary> attributes = nullStyle_->mutableCopy();
    attributes->setObject(table, kInlineTableKey);
    text->appendAttributedString(pf::AttributedString(pf::String(std::u16string(1, char16_t(0xF400))), attributes));
  }
  text->appendAttributedString(pf::AttributedString(pf::String(u"\r"), nullStyle_));
  if (owner_) owner_->filterMutableAttributedStringForInsertion(*text, this);
  insertAttributedCharactersAtSelection(*text, false, false, true, false);
  // With a break put before the table, the first row stands one further on than the old selection
  // start.
  return breakBefore ? lower + 1 : lower;
}

// The selection stays in place while its text is split, so the insertion replaces it with the
// table. Whether editing and tables are allowed is left to insertTableAtSelection.
void LWTextEditor::makeTableFromSelection() {
  LWStringModel* model = attributedStringModel();
  if (!model || !selection_->isRange()) return;
  pf::Ref<pf::AttributedString> selected = getSelectionAsAttributedString();
  if (!selected) return;
  std::vector<std::vector<pf::Ref<pf::AttributedString>>> rows = breakTavrenStringIntoRowArray(*selected);
  if (rows.empty()) return;
  size_t columns = 1;
  // The widest row sets the column count: rows of 2, 4 and 3 cells give 4 columns, and the shorter
  // rows are filled up with empty cells.
  for (const auto& row : rows) columns = std::max(columns, row.size());
  // The direction at the first selected character decides for the whole table; without that
  // attribute the cast gives null and the table is not right-to-left.
  auto* direction = dynamic_cast<LWParagraphDirection*>(
      model->attributedString()->borrowedAttributeAtIndex(kParagraphDirectionKey, selection_->lowerOffset()));
  insertTableAtSelection(int32_t(rows.size()), int32_t(columns), direction && direction->value() == 1, &rows);
}

// Sets the selection off with section breaks on both sides, adding only those that are lacking,
// and leaves the new section selected.
void LWTextEditor::makeSectionFromSelection() {
  LWStringModel* model = attributedStringModel();
  if (!model || !pageAndSectionAttributes_ || !selection_->isRange() || !editingEnabled()) return;
  const uint32_t lower = selection_->lowerOffset(), length = selection_->length();
  enum Need { Nothing, Replace, Insert };
  Need before = Nothing, after = Nothing;
  if (lower > 0) {
    const char16_t c = model->getCharacterAtIndex(lower - 1);
    // A section break already there is kept, a paragraph break is turned into a section break, and
    // after any other character a new one is inserted. The section test comes first so that an
    // existing section break is never replaced.
    if (!LWUDB_IsSectionBreak(c)) before = LWUDBCharacterIsParagraphBreak(c) ? Replace : Insert;
  }
  const uint32_t lastIndex = lower + length - 1;
  // No closing break is added when at most one character follows the selection: in a text of 100
  // characters, a selection ending at 98 is examined, one ending at 99 is not.
  if (lower + length + 1 < model->length()) {
    // Unlike the check before the section, this looks at the last selected character, so a
    // paragraph break that closes the selection is the one replaced.
    const char16_t c = model->getCharacterAtIndex(lastIndex);
    if (!LWUDB_IsSectionBreak(c)) after = LWUDBCharacterIsParagraphBreak(c) ? Replace : Insert;
  }
  // Leaves before the undo manager is told of a change, as there is none to make.
  if (before == Nothing && after == Nothing) return;
  const TriggersDisabled triggers(*this);
  uint32_t start = lower;
  uint32_t sectionLength = length;
  {
    const LWStringModel::Modification modification(*model);
    if (LWUndoManager* um = undoManager()) um->willChange();
    if (before != Nothing) {
      selection_->adaptToRangePosition(before == Replace ? pf::Range{lower - 1, 1} : pf::Range{lower, 0}, false);
      insertCharactersAtSelection(sectionBreakString(), false, false, nullptr);
      // Read back from the selection, since the two cases differ. With lower at 20 and a
      // one-character break, replacing the character at 19 leaves the start at 20, while inserting
      // at 20 moves it to 21.
      start = selection_->lowerOffset();
    }
    if (after != Nothing) {
      // The first edit lies wholly before the selected text, so its length still holds and only
      // its start has moved.
      const uint32_t end = start + length;
      selection_->adaptToRangePosition(after == Replace ? pf::Range{end - 1, 1} : pf::Range{end, 0}, false);
      insertCharactersAtSelection(sectionBreakString(), false, false, nullptr);
      // The closing break counts as part of the section. From a start of 21 with 10 characters, a
      // one-character break that replaces the last one keeps the length at 10, and an inserted one
      // makes it 11.
      sectionLength = selection_->lowerOffset() - start;
    }
  }
  // The edits moved the selection to the breaks, so the section is selected again from the tracked
  // start and length.
  selection_->adaptToRangePosition(pf::Range{start, sectionLength}, false);
  clearTypingSequance();
  triggerScrollToSelection(false, false);
}
