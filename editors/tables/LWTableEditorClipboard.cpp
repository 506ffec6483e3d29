// The table editor's clipboard, arrow movement and sorting. Copied cells travel in four forms at once: the cells
// themselves (pasted back as cells), the own rich text, RTF and plain text (each row a paragraph, each cell ended by
// a tab). Pasted text is cut into rows at paragraph breaks and into cells at tabs and laid over the range from its
// top-left cell. Sorting moves whole bands of rows (or columns) as tables of their own and writes back once.
#include <algorithm>

#include "editing/LWEditDictionaryAdditions.h"
#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWMutableAttributedStringAdditions.h"
#include "editing/LWStringAdditions.h"
#include "editing/trackchanges/LWSATrackChanges.h"
#include "editors/tables/LWTableCellArrayArchive.h"
#include "editors/tables/LWTableEditorImp.h"
#include "editors/text/LWOwnedAttributesEditor.h"
#include "editors/text/LWTextEditorClipboard.h"
#include "editors/text/LWTextEditorOwner.h"
#include "features/sorting/LWSortItem.h"
#include "features/sorting/LWSortingEngine.h"
#include "foundation/xml/LWXMLArchiver.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLUnarchiver.h"
#include "interchange/plaintext/LWPlainTextExporter.h"
#include "interchange/plaintext/LWPlainTextBuffer.h"
#include "interchange/rtf/LWRTFExporter.h"
#include "model/document/LWTavrenDocumentSetup.h"
#include "model/notes/LWNote.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLAttributedStringWrapper.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/storage/LWXMLMappings.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/Beep.h"

namespace {

pf::String str(const char* s) { return pf::String(s); }

}  // namespace

// ---- Rows of the range --------------------------------------------------------------------------------------------

std::vector<std::vector<pf::Ref<LWTableCell>>> LWTableEditorImp::getSelectionAsRowArrayOfCells() {
  // The table is asked for with false, as in the other readers, while methods that change cells
  // pass true. The cells are held by reference in the returned rows, so these are the table's own
  // cells and not copies of their text.
  LWEditableTable* table = selectionEnumerationAllowed() ? tableRepresentation(false) : nullptr;
  if (!table) return {};
  std::vector<pf::Ref<LWTableCell>> cells;
  for (LWTableCell* cell : table->getSelectionCellsForStart(anchore_, end_)) cells.emplace_back(cell);
  return rowArrayFromCellArray(cells);
}

std::vector<std::vector<pf::Ref<pf::AttributedString>>> LWTableEditorImp::getSelectionAsRowArray() {
  LWEditableTable* table = selectionEnumerationAllowed() ? tableRepresentation(false) : nullptr;
  if (!table) return {};
  std::vector<pf::Ref<LWTableCell>> cells;
  // The same enumeration as above, but the grouping yields the texts of the cells, which is the
  // form both the copy and the paste of cells work with.
  for (LWTableCell* cell : table->getSelectionCellsForStart(anchore_, end_)) cells.emplace_back(cell);
  return rowStringsArrayFromCellArray(cells);
}

void LWTableEditorImp::pasteRowArrayIntoSelection(const std::vector<std::vector<pf::Ref<pf::AttributedString>>>& rows) {
  if (!hasRange()) return;
  LWEditableTable* table = tableRepresentation(true);
  if (!table || table->isEmpty()) return;
  // The cells are requested for change before any is written, and the references keep them alive
  // while the rows are filled.
  std::vector<pf::Ref<LWTableCell>> cells;
  for (LWTableCell* cell : table->cellsForChangeFromStart(anchore_, end_)) cells.emplace_back(cell);
  const std::vector<std::vector<pf::Ref<LWTableCell>>> selected = rowArrayFromCellArray(cells);
  // The pasted rows are laid over the selected ones and the smaller size wins in each direction.
  // Two rows of two pasted into a range of three by three change four cells and leave five as they
  // were; the same rows pasted into a single selected cell put only their first text there.
  for (size_t i = 0; i < selected.size() && i < rows.size(); ++i)
    for (size_t j = 0; j < selected[i].size() && j < rows[i].size(); ++j) {
      // A null entry stands for no text at all and leaves its cell alone, unlike an empty text,
      // which empties the cell.
      const pf::AttributedString* pasted = rows[i][j].get();
      if (!pasted) continue;
      // A cell's text ends with its end character; a pasted one that does not is given it.
      if (pasted->length() && pasted->characterAtIndex(pasted->length() - 1) == 0x0003) {
        selected[i][j]->setContents(*pasted);
      } else {
        // The pasted text is const and may be shared, so the end character goes onto a copy. An
        // empty text also takes this branch, which leaves a cell holding only its end character,
        // never one of length 0.
        pf::Ref<pf::MutableAttributedString> ended = pasted->mutableCopy();
        appendEOT(*ended);
        selected[i][j]->setContents(*ended);
      }
    }
  // One write-back for all pasted cells, after the last has its text.
  model_->madeChangesInTableRepresentation();
  triggerStatusAdjust();
}

// ---- Copy ---------------------------------------------------------------------------------------------------------

void LWTableEditorImp::copyToPasteboard(pf::Pasteboard& pasteboard, bool plainTextOnly) {
  if (!hasRange()) return;
  const std::vector<std::vector<pf::Ref<pf::AttributedString>>> rows = getSelectionAsRowArray();
  // Flattens the rows into one running text, the source of the rich text, RTF and plain forms. The
  // rows themselves are kept for the cells form.
  pf::Ref<pf::AttributedString> text = tavrenAttributedStringWithRowArray(rows);
  LWAutotitleSetup* setup = owner_ ? owner_->autotitleSetupForTableEditor() : nullptr;
  // With a change author the tracked revisions are resolved before the text forms are made, so
  // they carry no revision marks. This replaces only the running text; rows is not altered.
  if (text && changeAuthor()) {
    text = attributedStringByAcceptingOrRejectingAllRevisions(*text, true, 1, nullptr, nullptr, styleSet(), setup,
                                                              true, false);
    if (!text || text->length() == 0) {
      // Once the revisions are resolved nothing may be left, for instance when the text consisted
      // of revisions alone. The pasteboard then gets an empty list of types and no data.
      pasteboard.declareTypes({});
      return;
    }
  }
  if (!text) return;
  const pf::String stringType = str(pf::PasteboardTypeString);
  if (plainTextOnly) {
    pasteboard.declareTypes({stringType});
  } else {
    const pf::String cellsType = str(LWTavrenTableCellArrayPasteboardType), ownType = str(LWTavrenAttributedStringPasteboardType),
                     rtfType = str(pf::PasteboardTypeRTF);
    // Types are declared from richest to plainest and before any data is set. pasteFromPasteboard
    // asks in the same order, so a copy between two tables travels as cells.
    pasteboard.declareTypes({cellsType, ownType, rtfType, stringType});
    pasteboard.setData(*LWTableCellArrayArchive::dataWithRows(rows), cellsType);
    pasteboard.setData(*LWTavrenXMLAttributedStringWrapper::dataWithString(*text, false, true), ownType);
    pf::Ref<LWRTFExporter> exporter = pf::make<LWRTFExporter>(
        text.get(), setup, std::vector<pf::Ref<LWChangeAuthor>>{},
        owner_ ? owner_->noteStreamContainerForTableEditor() : nullptr, nullptr,
        LWTavrenDocumentSetup::defaultDocumentSetup().get(), std::vector<LWRTFExporter::FloaterEntry>{}, true, true,
        false);
    if (pf::Ref<pf::Data> rtf =
            exporter->produceRTF(nullptr, owner_ ? owner_->referenceResolverForTableEditor() : nullptr, nullptr, 1))
      pasteboard.setData(*rtf, rtfType);
  }
  // Shared by both branches: the plain text is offered last in the full copy and is the only form
  // when just plain text was asked for.
  pasteboard.setString(text->string(), stringType);
}

void LWTableEditorImp::cutToPasteboard(pf::Pasteboard& pasteboard) {
  if (!hasRange()) return;
  // The copy has to come first, since deleting empties the very cells it reads.
  copyToPasteboard(pasteboard);
  deleteSelectedCellsContent();
}

pf::Range LWTableEditorImp::clear() {
  if (hasRange()) deleteSelectedCellsContent();
  // The return value is the same with or without a range: a selection of cells has no text range
  // to report, so the location is NotFound.
  return pf::Range{pf::NotFound, 0};
}

bool LWTableEditorImp::canCut() { return selectionEnumerationAllowed() && editingEnabled(); }

void LWTableEditorImp::copyAttributes(bool character) {
  if (!hasRange()) return;
  // Only the read position counts: the attributes of the anchor cell's first character are copied,
  // however many cells are selected. When none can be read the general pasteboard keeps its
  // contents.
  pf::Ref<pf::Dictionary> attributes = attributesAtReadPosition();
  if (!attributes) return;
  LWOwnedAttributesEditor::writeAttributesToPasteboard(
      pf::Pasteboard::general(), *attributes,
      character ? LWOwnedAttributesEditor::Family::character : LWOwnedAttributesEditor::Family::paragraph);
}

// ---- Paste --------------------------------------------------------------------------------------------------------

bool LWTableEditorImp::pasteFromPasteboard(pf::Pasteboard* pasteboard, bool) {
  if (!hasRange() || !pasteboard) return false;
  // Every paste changes the cells: the document hears of the edit first, and one that may not be edited now
  // takes none.
  if (!editingEnabled()) return false;
  const pf::String cellsType = str(LWTavrenTableCellArrayPasteboardType), ownType = str(LWTavrenAttributedStringPasteboardType),
                   rtfType = str(pf::PasteboardTypeRTF), stringType = str(pf::PasteboardTypeString),
                   characterType = str(LWTavrenCharacterAttributesPasteboardType),
                   paragraphType = str(LWTavrenParagraphAttributesPasteboardType);
  // The list is in order of preference and the first type present wins. Text comes before
  // attributes, so a pasteboard carrying both pastes the text, and attributes are applied only
  // when they are all it offers.
  const pf::String type =
      pasteboard->availableTypeFromArray({cellsType, ownType, rtfType, stringType, characterType, paragraphType});
  if (type.isNull()) return false;
  LWStyleEnvironment* environment = owner_ ? owner_->styleEnvironmentForTableEditor() : nullptr;
  // The notes of pasted text join the document's streams.
  LWNoteStreamContainer* streams = owner_ ? owner_->noteStreamContainerForTableEditor() : nullptr;
  // Every form of text ends here. No rows means that nothing could be read, and the false answer
  // lets the caller know that the cells were not changed.
  auto pasteRows = [&](const LWTableCellRows& rows) {
    if (rows.empty()) return false;
    pasteRowArrayIntoSelection(rows);
    return true;
  };
  auto rowsOfText = [&](const pf::AttributedString* text) {
    if (!text) return false;
    // A copy, because the two steps below delete and flatten characters. For a text of "a, tab, b"
    // and, after a paragraph break, "c, tab, d", the cutting gives two rows of two cells, which
    // are then laid over the range.
    pf::Ref<pf::MutableAttributedString> flat = text->mutableCopy();
    // Running text: its own end character would end its last cell twice.
    if (flat->length() && flat->characterAtIndex(flat->length() - 1) == 0x0003)
      flat->deleteCharacters(pf::Range{flat->length() - 1, 1});
    // A cell holds no table: a pasted table arrives as its text.
    flattenDiggingPlaces(*flat, kLWDigInTables);
    return pasteRows(breakTavrenStringIntoRowArray(*flat));
  };
  if (type == cellsType) {
    pf::Ref<pf::Data> data = pasteboard->dataForType(cellsType);
    // Stays empty when the pasteboard has no data for the type, which pasteRows turns into false.
    LWTableCellRows rows;
    if (data) {
      // The note stream context is needed only while the archive is read. Its scope closes before
      // the rows go into the table.
      const LWNoteStreamContextScope matching(streams);
      rows = LWTableCellArrayArchive::rowsWithData(*data, environment);
    }
    return pasteRows(rows);
  }
  if (type == ownType) {
    pf::Ref<pf::Data> data = pasteboard->dataForType(ownType);
    pf::Ref<pf::AttributedString> text;
    if (data) {
      // The same context as for the cells form, again limited to the reading of the data.
      const LWNoteStreamContextScope matching(streams);
      text = LWTavrenXMLAttributedStringWrapper::stringWithData(*data, environment);
    }
    return rowsOfText(text.get());
  }
  if (type == rtfType) {
    pf::Ref<pf::Data> data = pasteboard->dataForType(rtfType);
    // Here the note streams are passed as an argument, so no context scope is set up around the
    // call.
    pf::Ref<pf::MutableAttributedString> text = data ? LWPastedTextOfRTFData(*data, environment, streams) : nullptr;
    return rowsOfText(text.get());
  }
  if (type == stringType) {
    const pf::String plain = pasteboard->stringForType(stringType);
    LWStyleSet* set = styleSet();
    // Plain text brings no attributes of its own and has to be given some from the style set, so
    // without a set it cannot be pasted.
    if (plain.isNull() || !set) return false;
    LWEditGlobalDelegate* delegate = LWEditGlobalDelegateManager::delegateIfSet();
    // Newlines are converted before the text is built, because rows are later cut at paragraph
    // breaks and differing line endings would give a wrong number of rows. The table's direction
    // and the delegate's default language, if there is a delegate, complete the attributes.
    pf::Ref<pf::MutableAttributedString> text =
        tavrenAttributedStringWithPlainString(stringByConvertingNewlinesAndStrippingGarbage(plain), *set,
                                              getTableDirection(), delegate ? delegate->defaultLanguage() : nullptr,
                                              false);
    return rowsOfText(text.get());
  }
  // Attributes: every selected cell takes them, and the answer says so.
  const bool character = type == characterType;
  // Starts as null and stays so unless the reader fills it, which is what the check after the call
  // relies on.
  pf::Ref<pf::Dictionary> attributes;
  LWOwnedAttributesEditor::readAttributesFromPasteboard(
      *pasteboard, character ? LWOwnedAttributesEditor::Family::character : LWOwnedAttributesEditor::Family::paragraph,
      environment, &attributes);
  if (!attributes) return false;
  // Both replacements run through applyToSelectedCells, so the cells' end characters keep their
  // attributes and the table is written back once.
  if (character)
    replaceCharacterAttributes(*attributes);
  else
    replaceParagraphAttributes(*attributes);
  return true;
}

void LWTableEditorImp::pasteConverted(int32_t kind) {
  pf::Pasteboard* converted = LWConvertedPasteboardWithType(
      pf::Pasteboard::general(), kind, owner_ ? owner_->styleEnvironmentForTableEditor() : nullptr);
  // The conversion result is handed to the normal paste as a pasteboard of its own, so the choice
  // of type and the checks there apply to it as well. Null means that there is nothing to convert,
  // and the cells stay as they are.
  if (converted) pasteFromPasteboard(converted, false);
}

bool LWTableEditorImp::validateAction(const pf::String& action) {
  if (action == "tavrenCopyPlainText:" || action == "cut:" || action == "clear:") return canCut();
  if (action == "tavrenPastePlainText:" || action == "tavrenPasteParagraphAttributes:" ||
      action == "tavrenPasteCharacterAttributes:" || action == "paste:")
    return editingEnabled() && hasRange();
  if (action == "copy:" || action == "tavrenCopyCharacterAttributes:" || action == "tavrenCopyParagraphAttributes:")
    return selectionEnumerationAllowed();
  // Actions not named above are allowed by default; an action that needs a condition must be
  // listed explicitly.
  return true;
}

// ---- Movement -----------------------------------------------------------------------------------------------------

void LWTableEditorImp::moveInDirection(int32_t direction, bool extend) {
  LWEditableTable* table = hasRange() ? tableRepresentation(false) : nullptr;
  // The step starts from end_, not from the anchor. When extending, the anchor stays put and the
  // far end travels; at the table's edge there is no next cell and the method beeps without
  // changing the selection.
  pf::Ref<LWCellSpec> next = table ? table->getNextCell(end_, direction) : nullptr;
  if (!next) {
    pf::beep();
    return;
  }
  // The neighbour is made absolute first, because the click and drag handlers below are given
  // absolute specs.
  const pf::Ref<LWCellSpec> absolute = absoluteSpec(*next);
  if (!extend) {
    // A plain arrow acts like a click on the neighbouring cell and an extending one like a drag to
    // it, so keyboard and mouse share the same selection code.
    userClickedCell(*absolute);
    return;
  }
  userDraggedToCell(*absolute);
  // Extending can shrink the range back to its anchor: from one cell to the right and then left
  // again, end_ equals anchore_. That is a single cell once more, and the owner is told so
  // together with the stored snapshot.
  if (anchore_ && end_ && end_->isEqualToCellSpec(anchore_) && owner_)
    owner_->setSingleCell(*absolute, singleCellSelectionSnapshot_, this);
}

// ---- Sorting ------------------------------------------------------------------------------------------------------

int32_t LWTableEditorImp::preferredSortItemDelimiter() {
  LWEditableTable* table = hasRange() && model_ ? model_->tableRepresentation() : nullptr;
  if (!table) return LWSortItemDelimiterTableColumns;
  // A selection one column wide has nothing to exchange sideways, so its rows are offered for
  // sorting: 1 wide and 5 high gives rows, 3 wide and 3 high gives columns. Columns are also the
  // answer when there is no table.
  return table->getUnionGridRectForStart(anchore_, end_).size.width == 1 ? LWSortItemDelimiterTableRows
                                                                         : LWSortItemDelimiterTableColumns;
}

pf::String LWTableEditorImp::convertCellContentsToPlainText(const pf::AttributedString& contents) {
  pf::Ref<LWPlainTextExporter> exporter =
      pf::make<LWPlainTextExporter>(&contents, nullptr, 0, owner_ ? owner_->referenceResolverForTableEditor() : nullptr,
                                    owner_ ? owner_->noteStreamContainerForTableEditor() : nullptr, true, false);
  pf::Ref<LWPlainTextBuffer> buffer = exporter->producePlainTextBuffer(nullptr, nullptr, false);
  // A failed export gives an empty string, not a null one, so the sort item code can take its
  // length without a check.
  return buffer ? buffer->getString() : pf::String(u"");
}

pf::Ref<pf::Array> LWTableEditorImp::fetchSelectedSortItemsWithOptions(const LWSortingOptions& options) {
  LWEditableTable* table = hasRange() && model_ ? model_->tableRepresentation() : nullptr;
  if (!table || table->isEmpty()) return nullptr;
  // The rectangle that encloses the whole selection decides which bands are sorted and where the
  // key cells lie: the top row of the selection for columns, its first column for rows.
  const LWGridRect u = table->getUnionGridRectForStart(anchore_, end_);
  auto items = pf::make<pf::MutableArray>();
  auto add = [&](LWTableCell* key, LWGridRect division) {
    if (!key || !key->contents()) return;
    // The key is the cell's text as plain text, its end character not included.
    pf::String plain = convertCellContentsToPlainText(*key->contents());
    if (plain.length() > 0 && plain.characterAtIndex(plain.length() - 1) == 0x0003)
      plain = plain.substring(pf::Range{0, plain.length() - 1});
    // The item carries what applySortItemsOnSelection needs later: the original rich text, the
    // rectangle of the key cell and the band that moves with it.
    items->addObject(LWSortItem::tableSortItem(plain, key->contents(), key->gridRect(), division));
  };
  if (options.sortItemDelimterType() == LWSortItemDelimiterTableColumns) {
    if (u.size.width < 2) return nullptr;
    // Walks the columns band by band, as merged cells can tie several columns together. If the
    // band at column 2 spans columns 2 and 3, its right edge is 4 and the walk goes on at column
    // 4, so the pair moves as one item.
    for (int32_t c = u.origin.x; c < LWGridRectMaxX(u);) {
      const LWGridRect band = table->getMinDivisibleColumnRectForLocation(c);
      add(table->cellAtGridPoint(LWGridPointMake(c, u.origin.y)), band);
      // Taking at least c + 1 guarantees progress even if a band ended at or before c; without it
      // the loop might never finish.
      c = std::max(LWGridRectMaxX(band), c + 1);
    }
  } else {
    // The same walk downwards, with the key taken from the first selected column of each band.
    if (u.size.height < 2) return nullptr;
    for (int32_t r = u.origin.y; r < LWGridRectMaxY(u);) {
      const LWGridRect band = table->getMinDivisibleRowRectForLocation(r);
      add(table->cellAtGridPoint(LWGridPointMake(u.origin.x, r)), band);
      r = std::max(LWGridRectMaxY(band), r + 1);
    }
  }
  return items;
}

void LWTableEditorImp::applySortItemsOnSelection(const pf::Array& items, const LWSortingOptions& options) {
  LWEditableTable* table = tableRepresentation(true);
  if (!table || table->isEmpty() || items.count() == 0) return;
  const bool columns = options.sortItemDelimterType() == LWSortItemDelimiterTableColumns;
  // The key cells take their items' texts, which the engine may have changed (ignored enclosing brackets).
  std::vector<const LWSortItem*> sorted;
  // Objects that are not sort items are passed over, and the vector keeps the order of the array,
  // which is the new order of the bands.
  for (const pf::Ref<pf::Object>& object : items.items())
    if (auto* item = dynamic_cast<const LWSortItem*>(object.get())) sorted.push_back(item);
  if (sorted.empty()) return;
  // The rectangles in the items refer to the table before sorting, so the texts are written back
  // before any band is moved. The bands cut out below then already contain them.
  for (const LWSortItem* item : sorted)
    if (LWTableCell* cell = item->contentText() ? table->cellForChangeAtGridPoint(item->cellGridRect().origin) : nullptr)
      cell->setContents(*item->contentText());
  // The union of all bands is the block that is taken out and put back. It starts from the first
  // item's rectangle, which is why an empty list had to be ruled out above.
  LWGridRect all = sorted.front()->divisionRect();
  for (const LWSortItem* item : sorted) all = LWGridRectUnion(all, item->divisionRect());
  pf::Ref<LWEditableTable> joined;
  // The first band becomes the new block and the others are appended at its growing end in sorted
  // order. With bands 1, 2 and 1 rows high, the second is inserted at row 1 and the third at row
  // 3, giving 4 rows.
  for (const LWSortItem* item : sorted) {
    pf::Ref<LWEditableTable> band = table->subtableWithGridRect(item->divisionRect());
    if (!joined)
      joined = band;
    else if (columns)
      joined->insertEditableTableAtColumn(*band, joined->gridSize().width);
    else
      joined->insertEditableTableAtRow(*band, joined->gridSize().height);
  }
  // The old block is deleted only after all bands have been taken from it. The joined one then
  // goes in at the same origin, so rows or columns outside the block keep their places. Whole rows
  // or columns move, including their cells beyond the selection.
  if (columns) {
    table->deleteColumnsInRange(pf::Range{uint32_t(all.origin.x), uint32_t(all.size.width)});
    table->insertEditableTableAtColumn(*joined, all.origin.x);
  } else {
    table->deleteRowsInRange(pf::Range{uint32_t(all.origin.y), uint32_t(all.size.height)});
    table->insertEditableTableAtRow(*joined, all.origin.y);
  }
  {
    // The write-back and the new range are set under one guard, whose block ends before the two
    // triggers below, so each of them runs once with the table and the selection already in
    // agreement.
    const TriggersDisabled triggers(*this);
    model_->madeChangesInTableRepresentation();
    // Selects the whole sorted block, which may be larger than the old selection because the bands
    // are whole rows or columns.
    rangeFromGridRect(all);
  }
  triggerSelectionCalculation();
  triggerStatusAdjust();
}

void LWTableEditorImp::sortSelectionWithOptions(const LWSortingOptions& options) {
  pf::Ref<pf::Array> items = fetchSelectedSortItemsWithOptions(options);
  // Null comes back when the selection is less than two columns or rows in the chosen direction.
  // Even a wider one can give a single item when merged cells bind it into one band, and one item
  // has no order to change.
  if (!items || items->count() < 2) return;
  pf::Ref<pf::Array> sorted = LWSortingEngine::sharedEngine()->sortItems(*items, options);
  // Without a result from the engine the table is not touched, since nothing has been changed up
  // to this point.
  if (sorted) applySortItemsOnSelection(*sorted, options);
}
