#pragma once
// The text of one table cell, edited as a string of its own, and where that cell is drawn.
//
// LWTableCellStringModel gives a text editor an editable string made from the cell's contents and writes every
// change of it back as a new piece on the table character that holds the cell (one undoable change of the part's
// text: undo brings the old piece back). Any other change of the part's text (an undo among them) drops the cell's
// string; the next request makes it again from what the text holds then. The model keeps only the cell's place (the
// piece's character and the cell's index), which its owner moves when text before the table changes length.
//
// LWTableCellContainerProvider finds the rendered cell through the provider of the part that holds the table, on
// every request, so the answer follows every new layout.

#include <cstdint>

#include "editing/LWCellSpec.h"
#include "editing/LWString.h"
#include "editing/model/LWDocumentStringModel.h"
#include "editors/elements/LWObjectTextEditorAdapter.h"
#include "editors/text/LWStrikeContainerProvider.h"
#include "foundation/text/LWTextLocation.h"

class LWAutotitleSetup;
class LWRenderedTableCell;
class LWStyleSet;
class LWTableCell;

class LWTableCellStringModel final : public pf::Object,
                                     public LWStringModelProvider,
                                     public LWObjectTextParentSource,
                                     private LWStringClient {
 public:
  // The cell's model asks autotitleSetup for the document's current autotitle setup at each change.
  LWTableCellStringModel(LWTableCellLocation location, pf::Ref<LWString> ownerString, pf::Ref<LWStyleSet> styleSet,
                         LWDocumentStringModel::AutotitleSetupSource autotitleSetup);
  ~LWTableCellStringModel() override;

  LWTableCellLocation cellLocation() const { return location_; }
  // The cell moved (text before its table changed length): the string is made again on the next request.
  void setCellLocation(LWTableCellLocation location);
  LWString* ownerString() const { return ownerString_.get(); }
  // The note that holds the table got a new note object.
  void setOwnerString(pf::Ref<LWString> ownerString);
  // The cell in the text (the piece's own object, not a copy); null when the location names none.
  LWTableCell* cell() const;
  pf::Ref<LWCellSpec> cellSpec() const;
  bool tableIsRTL() const;
  // The cell's string; null when the location names no cell.
  LWStringModel* provideStringModelForObject(pf::Object* requester) override;
  LWString* cellString() const { return string_.get(); }
  // The cell's string, made when there is none (a citation or hyperlink text of the cell is edited in it).
  LWString* currentObjectTextParentString() override {
    provideStringModelForObject(nullptr);
    return string_.get();
  }
  void clearString();
  // A cell the caller may change (padding, alignment, background), then written back as one change.
  LWTableCell* startCellModification();
  void endCellModification();

 private:
  void lwStringClientStringChanged(LWString* string, const LWDemageRecord& demage) override;
  void lwStringClientflushChangesWithoutUndo(LWString* string) override;
  pf::Ref<pf::AttributedString> cellTextForContents() const;
  // The cell string's text as the cell keeps it.
  pf::Ref<pf::AttributedString> cellContents() const;

  LWTableCellLocation location_;
  pf::Ref<LWString> ownerString_;
  pf::Ref<LWString> string_;
  pf::Ref<LWDocumentStringModel> model_;
  pf::Ref<LWStyleSet> styleSet_;
  LWDocumentStringModel::AutotitleSetupSource autotitleSetup_;
  int32_t loopBlock_ = 0;
  bool appendedEOT_ = false;
  pf::Ref<pf::Object> modifiedTable_;
  LWTableCell* modifiedCell_ = nullptr;
};

// Where a cell's text is drawn: the rendered cell of the piece's band in the container the master provider gives
// for the piece's character.
class LWTableCellContainerProvider final : public pf::Object, public LWStrikeContainerProvider {
 public:
  // masterContainer: the provider of the part's text (not retained; it lives as long as the part is current).
  LWTableCellContainerProvider(LWStrikeContainerProvider* masterContainer, const LWTableCellStringModel* model)
      : master_(masterContainer), model_(model) {}
  void setMasterContainerProvider(LWStrikeContainerProvider* master) { master_ = master; }

  // The rendered cell and, when asked, its origin in the box of the container that holds the band.
  const LWRenderedTableCell* renderedCell(const LWStrikeBox** holder = nullptr, pf::Point* originInHolder = nullptr);

  const LWStrikeBox* strikeContainerProviderGetContainerForOffset(uint32_t offset) override;
  const LWStrikeBox* strikeContainerProviderGetContainerForWrappableInline(uint32_t offset) override {
    return strikeContainerProviderGetContainerForOffset(offset);
  }
  bool isRelevantContainer(const LWStrikeBox& container) override;
  LWTextEditorView* viewForContainer(const LWStrikeBox& container, pf::Point& translation) override;

 private:
  LWStrikeContainerProvider* master_;
  const LWTableCellStringModel* model_;
};
