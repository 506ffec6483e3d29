#pragma once
// A text model laid out with the engine into planned pages and drawn as PDF pages: the layout settings from its
// section and page styles, its notes and note streams as layout sees them (a note's text set for the column width,
// kept in the note's layout cache slots), each paragraph shaped from its effective attributes and set by the line
// provider, and the render source of its pages (header and footer from the page style's spread parts, the page
// colour). One call lays the document out; one draws the pages into a PDF document.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "layout/document/LWLongParagraphFingerprints.h"
#include "layout/document/LWTextModelMarkup.h"
#include "layout/layout/LWAutotitleMap.h"
#include "layout/layout/LWLayoutSettings.h"
#include "layout/layout/LWPageMap.h"
#include "layout/layout/LWPlannedPage.h"
#include "layout/layout/LWTableLayout.h"
#include "layout/linesetting/LWLineProviderImp.h"
#include "layout/render/LWCitationMap.h"
#include "layout/render/LWPostLayoutPass.h"
#include "layout/render/LWRenderedPageMaker.h"
#include "layout/render/LWRevisionMarksProvider.h"
#include "layout/render/LWXRefMap.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/PDFDocument.h"

class LWTextModel;
class LWLineCache;
class LWNote;
class LWNoteStream;
class LWGlyphGenerationResolver;
class LWOperationProgressNotifier;
class LWAutotitle;
class LWAutotitleMap;
class LWEffectiveSectionAttributes;
class LWSymbolWidths;

// A model note stream as layout sees it.
class LWTextModelNoteStream final : public LWLayoutNoteStream {
 public:
  explicit LWTextModelNoteStream(pf::Ref<LWNoteStream> stream);
  LWNoteStream* modelStream() const { return stream_.get(); }
  int32_t notePosition() const override;
  int32_t noteSplittingPermission() const override;
  bool maySeparate() const override;
  float dividerHeight() const override;
  int32_t noteIndexingType() const override;
  const pf::Object* streamObject() const override;
  // Notes renumbered keep their symbols' widths where every symbol of the stream shown so far (at references and
  // before note texts) was the one its number makes in the stream's symbol attributes, and in each look such
  // symbols were shown in, every number from `first` to `last` (or the highest shown) shows as wide a symbol of as
  // many characters and glyphs as the number `shift` further; never for a stream whose attributes changed.
  bool keepsSymbolWidthsRenumbered(uint32_t first, uint32_t last, int32_t shift) override;
  // A symbol of the stream was shown for the note number (from 1): its string (null: the stream shows no symbols
  // there), the widths of symbols in its look, and whether it stood at a reference or before a note's text.
  void symbolShown(uint32_t noteIndex, const pf::String& symbol, LWSymbolWidths* look, bool atReference);

 private:
  // The symbol the stream shows for a note number (from 1) at a reference, as its format decorates it, or before
  // the note's text, plain; empty where it shows none.
  const pf::String& symbolFor(uint32_t noteIndex, bool atReference);

  pf::Ref<LWNoteStream> stream_;
  struct Symbols {
    int32_t changeCount = -1;
    bool alike = true, shown = false;
    uint32_t highest = 0;
    struct Look {
      LWSymbolWidths* widths;
      bool atReference;
      bool operator==(const Look&) const = default;
    };
    std::vector<Look> looks;
    // The symbols of the note numbers met, made once for the stream's current attributes.
    std::vector<pf::String> atReferences, beforeTexts;
  } symbols_;
};

// The text a note is set from: the symbol of the index (counted from 0) and its tab before the note's text
// (prefixLength: their units).
pf::Ref<pf::AttributedString> LWNoteTextWithSymbol(const LWNote& note, uint32_t symbolIndex, uint32_t* prefixLength);

class LWListSymbol;
class LWTextModelLayoutContext;
class LWParagraphShapingAhead;
class LWTextModelNote;
class LWTable;
class LWPlannedTable;
class LWRenderedTable;

// Where a text held by an object of the main text stands: the main-text offset of the object (a table band, a
// note's reference) and the part of it the text is (a cell's index + 1; LWAutotitleMap::kNotePart for a note's
// text); for the text of a note referenced from a cell, also the reference's offset in the cell. Its autotitles
// are numbered there, in document order.
struct LWNestedTextPlace {
  static constexpr uint32_t kNoNoteReference = 0xFFFFFFFF;
  uint32_t anchor = 0;
  uint32_t part = 0;
  uint32_t noteReference = kNoNoteReference;
  bool inCellNote() const { return noteReference != kNoNoteReference; }
  // The map's order of an autotitle at the offset of the text placed here: its nested and inner keys.
  uint64_t nestedKey(uint32_t textOffset) const {
    return (uint64_t(part) << 32) | (inCellNote() ? noteReference : textOffset);
  }
  uint32_t innerKey(uint32_t textOffset) const { return inCellNote() ? textOffset + 1 : 0; }
  bool operator==(const LWNestedTextPlace&) const = default;
};

// A piece of a model table as layout sees it: its cells set for their widths through the single-frame engine
// (each cell's text by the document's own paragraph road), its rows grown to the cells, drawn as a rendered table
// with its borders. The piece keeps its last layout for the band that the provider answers.
class LWTextModelTablePiece final : public LWLayoutTablePiece {
 public:
  LWTextModelTablePiece(pf::Ref<LWTable> table, LWTextModelLayoutContext* context);
  LWTable* modelTable() const { return table_.get(); }
  uint32_t tableIdentification() const override;
  float bandHeight(float frameWidth, bool firstOfTable, bool lastOfTable) override;
  // A band of the main text numbers its cells' autotitles at its offset; elsewhere they show their titles.
  void bandPlaced(const pf::AttributedString& text, uint32_t offset) override;
  // The piece's last layout (null before the first band) as a render-tree table.
  pf::Ref<LWRenderedTable> renderedTable() const;
  // Lays the piece out again as it last was (its notes' symbols renumbered); false before the first band.
  bool renderAgain();

 private:
  pf::Ref<LWTable> table_;
  LWTextModelLayoutContext* context_;
  pf::Ref<LWPlannedTable> planned_;
  float frameWidth_ = 0;
  std::optional<uint32_t> mainTextOffset_;
};

// The document's line provider: the text's lines from the line provider, with each table band answered as the
// piece's rendered table (drawn, hit-tested and walked by the post-layout pass as such), and each line that shows
// autotitles, cross-references, citations or hyperlinks answered with their segment containers at their places
// (recorded by the post-layout pass; PDF destinations and links). The containers draw nothing of their own: the
// line's runs show their text.
class LWTextModelLineProvider final : public LWLineProvider {
 public:
  // place: the text is held at that place of the main text (a cell's), where its autotitles are numbered.
  LWTextModelLineProvider(pf::Ref<pf::AttributedString> text, LWTextModelLayoutContext* context, float width = 0,
                          std::optional<LWNestedTextPlace> place = std::nullopt);
  uint32_t textLength() override { return lines_->textLength(); }
  void lineProviderStart() override { lines_->lineProviderStart(); }
  void lineProviderEnd() override { lines_->lineProviderEnd(); }
  void setColumnWidth(float width) override {
    columnWidth_ = width;
    lines_->setColumnWidth(width);
  }
  void resetSequanceCaches() override { lines_->resetSequanceCaches(); }
  // The previous layout's lines, answered again where they start at the same place (moved to their new offsets)
  // and their notes keep their numbers; a table band where its row stands at the same place in its table; lines in
  // wrapping zones, lines showing page numbers (fields: the offsets of the text's page-number and page-count
  // fields, in order) and damaged lines are set anew (a changed table row alone).
  void setLineCache(LWLineCache* cache, std::vector<uint32_t> pageNumberFields);
  // Whether the text holds note references.
  bool holdsNotes() const;
  // Whether autotitles of this text were numbered at its place in the main text (its layout hangs on theirs).
  bool numberedAutotitles() const { return numberedAutotitles_; }
  // A line set from this text (elsewhere) with the segment containers of the inline objects it shows (autotitles'
  // too when asked).
  pf::Ref<LWLayoutLine> withContainers(pf::Ref<LWLineStrike> strike, bool autotitles = true) const;
  // Lines asked for, and of them the lines the cache answered.
  uint32_t requests() const { return requests_; }
  uint32_t reused() const { return reused_; }
  // UTF-16 units shaped so far (a long paragraph counts only the stretches shaped).
  uint64_t unitsShaped() const { return lines_->unitsShaped(); }
  pf::Ref<LWLayoutLine> lineForOffset(uint32_t offset, LWNoteState* noteState, LWLayoutLine* lastLine,
                                       LWPageInfoProvider* pageInfo, bool mayBeRandom, uint32_t* lineFlags) override;
  // A line inside the wrapping zones of its place (null: none): cut around the page's floating elements, or a skip
  // line over them.
  pf::Ref<LWLayoutLine> lineForOffsetWithZones(uint32_t offset, LWNoteState* noteState, LWLayoutLine* lastLine,
                                                LWLineWrappingZones* zones, LWPageInfoProvider* pageInfo,
                                                bool mayBeRandom, uint32_t* lineFlags) override;

 private:
  pf::Ref<LWLayoutLine> setOrReuseLine(uint32_t offset, LWNoteState* noteState, LWLayoutLine* lastLine,
                                       LWLineWrappingZones* zones, LWPageInfoProvider* pageInfo, bool mayBeRandom,
                                       uint32_t* lineFlags);
  // Tells the notes referenced from a main-text line where their references stand.
  void placeNotesOf(const LWLayoutLine& line, uint32_t offset) const;
  pf::Ref<LWLayoutLine> withSegments(pf::Ref<LWLineStrike> strike, uint32_t& flags, bool autotitles = true) const;
  bool showsChangedAutotitle(LWLayoutLine* line, uint32_t offset) const;
  // Gives each note of a main-text line the symbol of the number the engine gave it; true when one was shaped with
  // another number (the line is set again).
  bool renumberNoteSymbols(const LWLineNotes& notes) const;
  // A line of the previous layout whose notes the state numbers otherwise, each stream's by one shift, shows the
  // new numbers where every symbol keeps its width (then true).
  bool renumberedInPlace(LWLayoutLine& line, const LWNoteState& noteState, uint32_t offset);
  // Whether the previous layout's line after a kept line of the same paragraph shows its notes' new numbers as wide
  // as the old: where the kept line ended hangs on the width of the word after it, which may hold a note reference.
  bool nextLineKeepsNoteWidths(LWLayoutLine& line, const LWNoteState& noteState, uint32_t offset);
  void undoRenumberingFrom(uint32_t offset) override;
  // The notes in the cells of a table piece, in the order of its cells, numbered on from the note state (put back);
  // each told where its reference stands (the band at bandOffset, its cell, the offset there).
  LWLineNotes cellNotes(LWTextModelTablePiece& piece, uint32_t bandOffset, LWNoteState* noteState) const;
  // Gives the notes from the offset to the end of its paragraph the numbers the note state will give them if the
  // line at the offset and the rest of the paragraph follow on, before a line is set there: where a line ends can
  // hang on the width of a note symbol just past it. The paragraph's notes are found once (a long paragraph's a
  // window ahead at a time); they are numbered again only where the state no longer gives the first of each stream
  // from the offset its number (a page or section started anew), and the paragraph held is shaped again when a
  // number changed.
  void numberNotesAhead(uint32_t offset, const LWNoteState& noteState);
  // Whether a table's row stands at the offset (a table character of that identification).
  bool tableRowAt(uint32_t offset, uint32_t identification) const;
  // Whether a previous layout's band of a table row stands for the row at the offset as it is: the same place in
  // its table, no references in its cells, the text going on after it.
  bool bandStandsFor(const LWLayoutLine& band, uint32_t offset) const;
  // The band of the table row at the offset set alone, without the rest of its paragraph: a row that follows a
  // row of the same table (the last line) or opens its paragraph, and after which the text goes on; null for any
  // other.
  pf::Ref<LWLineStrike> rowBandAlone(uint32_t offset, LWLayoutLine* lastLine);
  pf::Ref<LWAutotitleRenderingInfo> renderingInfoOfAutotitleAt(uint32_t at, pf::Object* autotitle) const;

  pf::Ref<pf::AttributedString> text_;
  LWTextModelLayoutContext* context_;
  std::optional<LWNestedTextPlace> place_;
  bool numberedAutotitles_ = false;
  pf::Ref<LWLineProviderImp> lines_;
  pf::Ref<LWLineCache> cache_;
  std::vector<uint32_t> pageNumberFields_;
  float columnWidth_ = 0;
  // The note references from aheadStart_ to aheadEnd_ (past the end of its paragraph where aheadWhole_, else the
  // end of the window read), in order, with the number each was last given, and how many streams they are of.
  struct AheadNote {
    uint32_t offset;
    LWTextModelNote* noteBorrowed;  // the layout context holds the note
    uint32_t number;
  };
  std::vector<AheadNote> ahead_;
  uint32_t aheadStart_ = 0, aheadEnd_ = 0;
  bool aheadWhole_ = true;
  size_t aheadStreams_ = 0;
  // The lines of the previous layout renumbered in place this run, where they start and by what.
  struct Renumbered {
    uint32_t offset;
    pf::Ref<LWLayoutLine> line;
    LWNoteNumberShifts shifts;
  };
  std::vector<Renumbered> renumbered_;
  uint32_t requests_ = 0, reused_ = 0;
};

// A model note as layout sees it: its symbol and text set for the width into one chunk per line. The chunks of a
// number and width are kept in the note's layout cache slots (two widths) until the note's text or stream changes.
class LWTextModelNote final : public LWLayoutNote {
 public:
  LWTextModelNote(pf::Ref<LWNote> note, LWTextModelNoteStream* stream, LWTextModelLayoutContext* context);
  LWNote* modelNote() const { return note_.get(); }
  LWLayoutNoteStream* stream() const override { return stream_.get(); }
  LWChunkList generateChunks(uint32_t noteIndex, float frameWidth, float* totalHeight, float* firstChunkHeight,
                             float* firstParagraphHeight) override;
  void noteRenumbered(uint32_t noteIndex) override;
  // Tells the stream what symbol stands before the note's text for the number.
  void showPrefixSymbol(uint32_t noteIndex) const;
  LWChunkList grabLastNoteChunkCache() override { return lastChunks_; }
  // Characters of the symbol before the note's text in its lines.
  uint32_t prefixLength() const { return prefixLength_; }
  // Times the note's text was set (not served from its cache slots).
  uint32_t settingCount() const { return settings_; }
  // Where the note's reference stands as last laid out (the main text's offset, or a cell's place and offset):
  // its autotitles are numbered there. A note that numbered autotitles is set again only when their numbers
  // there change.
  void setAnchor(const LWNestedTextPlace& place) { anchor_ = place; }
  // That place as a text location (the main text's offset, or the cell's place), for what the pass after layout
  // records in the note; none before the note's reference was laid out.
  std::optional<LWTextLocation> anchorLocation() const;

 private:
  pf::Ref<LWNote> note_;
  pf::Ref<LWTextModelNoteStream> stream_;
  LWTextModelLayoutContext* context_;
  LWChunkList lastChunks_;
  uint32_t prefixLength_ = 0;
  uint32_t settings_ = 0;
  // A note showing cross-references: the record of targets its text was last set under.
  pf::Ref<LWXRefMap> setUnderMap_;
  bool showsReferences_ = false;
  std::optional<LWNestedTextPlace> anchor_;
  // Autotitles of the text were numbered at the anchor when last set (how many): their numbers hang on the rest of
  // the document, so the text is set again when they would change.
  bool numbersAutotitles_ = false;
  uint32_t numberedCount_ = 0;
  // Whether this layout asked for the note's chunks yet (chunks another layout set may show its references).
  bool askedInThisLayout_ = false;
};

// What every part of one document's layout shares: the model, the paper, the note adapters (one per model note,
// kept across passes), the glyph generation resolver, and the text setting used for the main text, notes, headers
// and footers.
class LWTextModelLayoutContext final : public LWLayoutSettingsSource {
 public:
  LWTextModelLayoutContext(pf::Ref<LWTextModel> model, pf::Size paperSize);
  // The paper the pages are laid out on.
  pf::Size paperSize() const { return paper_; }
  ~LWTextModelLayoutContext() override;

  LWTextModel* model() const { return model_.get(); }
  // Answers what the document does not (variables, dates, references); may be null.
  void setResolver(LWGlyphGenerationResolver* resolver) { resolver_ = resolver; }
  // Where the runs over this text report their progress (the engine's phase and the offset reached); null: nowhere.
  void setProgressNotifier(LWOperationProgressNotifier* notifierBorrowed) { progressBorrowed_ = notifierBorrowed; }
  LWOperationProgressNotifier* progressNotifier() const { return progressBorrowed_; }
  // Where the main text's paragraphs are shaped ahead during a layout run (null: each when asked for).
  void setShapingAhead(LWParagraphShapingAhead* aheadBorrowed) { shapingAheadBorrowed_ = aheadBorrowed; }
  LWParagraphShapingAhead* shapingAhead() const { return shapingAheadBorrowed_; }
  // The index a note of the main text shows, counted through the text in its stream (0 for the first).
  uint32_t noteOrdinal(const LWNote* note, uint32_t fallback);
  // The index a note's reference symbol is shaped with: the one layout last gave it, else its ordinal. Kept as the
  // index the symbol was shaped with.
  uint32_t noteSymbolIndex(const LWNote* note, uint32_t fallback);
  // The index noteSymbolIndex answers now, without keeping it; none for a note numbered afresh on each page or page
  // range that no layout has numbered yet.
  std::optional<uint32_t> noteSymbolIndexAhead(const LWNote* note, uint32_t fallback);
  // Layout numbered the note (restarting per page, section or page range as its stream says): true when its symbol
  // was shaped with another index, which it takes from now on.
  bool setNoteSymbolIndex(const LWNote* note, uint32_t index);
  // Notes whose symbol indexes are kept.
  size_t noteSymbolIndexCount() const { return symbolIndexes_.size(); }

  // A header or footer whose height is being edited: the pages of its page type in the page range that starts at
  // rangeStart are laid out with this height in place of the page attributes' (inactive: none).
  struct HooterHeightOverride {
    bool active = false;
    uint32_t rangeStart = 0;
    int32_t pageType = 0;
    bool isHeader = true;
    float height = 0;
    bool operator==(const HooterHeightOverride&) const = default;
  };
  void setHooterHeightOverride(const HooterHeightOverride& hooter) { hooterHeight_ = hooter; }
  const HooterHeightOverride& hooterHeightOverride() const { return hooterHeight_; }

  // LWLayoutSettingsSource.
  LWSectionSettings sectionSettingsAtOffset(uint32_t offset) override;
  LWPageSettings pageSettingsAtOffset(uint32_t offset) override;
  std::vector<pf::Ref<LWLayoutNoteStream>> noteStreams() override;
  // The image elements stored over the page range that starts at the offset, for its page of the index, in drawing
  // order: the engine wraps the text around them and the render source draws them.
  std::vector<pf::Ref<LWFloatingElement>> floatingElementsForPage(uint32_t pageRangeStart,
                                                                  uint32_t indexInPageRange) override;
  bool pageRangeHasFloatingElements(uint32_t pageRangeStart) override;

  // The layout note of a model note (made once), or null for an object that is none.
  LWLayoutNote* layoutNoteFor(pf::Object* object);
  LWTextModelNoteStream* layoutStreamFor(LWNoteStream* stream);
  // The layout piece of a model table piece (made once), or null for an object that is none.
  LWLayoutTablePiece* tablePieceFor(pf::Object* object);
  // The effective attributes of the section a band shows (null: none).
  pf::Ref<LWEffectiveSectionAttributes> sectionAttributesOf(const LWPlannedFlachta& band) const;
  // The line numbering of the section a band shows (null: none).
  pf::Ref<LWLineNumberingAttributes> lineNumberingOf(const LWPlannedFlachta& band) const;
  // The cells' side of table layout: a provider of each cell's text by the document's paragraph road.
  const LWTableLayoutContext& tableLayoutContext();

  // The document's autotitle map (made on first use, kept across layouts): autotitles of the main text are numbered
  // through it as each run meets them, and their renderings and placement records carry what it gave them.
  LWAutotitleMap* autotitleMap();
  // The autotitle map when one was made (running heads resolve their mentions through it), else null.
  LWAutotitleMap* existingAutotitleMap() const { return autotitleMap_.get(); }
  // Before a run over the main text: the model's numbering scheme, the track-changes display mode the text is laid
  // out in (LWAutotitleMap::kNoDisplayMode: none), the edit (null: none) applied, cursors restarted.
  // keepTitleRanges: the run takes lines of the run before over the same text, so its title ranges stay.
  void startAutotitleRun(const LWTextModelDemage* demage, int32_t trackChangesDisplayMode, bool keepTitleRanges = false);
  // Whether the paragraph being shaped belongs to the main text (autotitles elsewhere show their titles, but for
  // those of a nested text with a place).
  bool shapingMainText() const { return shapingMainText_; }
  // The place of the nested text whose paragraph is being shaped (null: none, or a text without one).
  const LWNestedTextPlace* shapingNestedText() const { return shapingNested_; }
  // An autotitle of the nested text being shaped was numbered at its place.
  void nestedAutotitleNumbered() {
    if (nestedNumbered_) *nestedNumbered_ = true;
  }
  // While a band of the main text lays its cells out: the band's offset (nullopt: a band elsewhere). Restores the
  // one before on leaving.
  class TableBandScope {
   public:
    TableBandScope(LWTextModelLayoutContext& context, std::optional<uint32_t> mainTextOffset)
        : context_(context), outer_(context.tableBand_) {
      context_.tableBand_ = mainTextOffset;
    }
    ~TableBandScope() { context_.tableBand_ = outer_; }
    TableBandScope(const TableBandScope&) = delete;
    TableBandScope& operator=(const TableBandScope&) = delete;

   private:
    LWTextModelLayoutContext& context_;
    std::optional<uint32_t> outer_;
  };

  // The cross-reference map of the last pass (null before the first): references show the places it recorded.
  void setXRefMap(pf::Ref<LWXRefMap> map) { xrefMap_ = std::move(map); }
  LWXRefMap* xrefMap() const { return xrefMap_.get(); }

  // Lays out a header's or footer's lines: autotitles in it show the titles in force before nextPageOffset (where
  // the page after it begins).
  std::vector<pf::Ref<LWLineStrike>> setRunningHeadLines(const pf::AttributedString& text, float width,
                                                         LWNewPageModel& page);
  // The range of the title inside an autotitle's rendered text as last rendered ({0xFFFFFFFF, 0}: none).
  pf::Range autotitleTitleRange(const LWAutotitle* autotitle) const;
  void setAutotitleTitleRange(const LWAutotitle* autotitle, pf::Range range) { titleRanges_[autotitle] = range; }
  // Autotitles whose title ranges are kept: those rendered since the last run began.
  size_t autotitleTitleRangeCount() const { return titleRanges_.size(); }

  // The line provider's source over a text of this document; of a nested text with a place (borrowed: the provider
  // holds it), which it tells of its autotitles numbered there.
  LWLineProviderImp::ParagraphSource paragraphSource(const LWNestedTextPlace* placeBorrowed = nullptr,
                                                     bool* numberedAutotitlesBorrowed = nullptr);
  // The main text's long paragraphs as last shaped: a relayout narrows an edit's damage with them.
  LWLongParagraphFingerprints& longParagraphs() { return longParagraphs_; }
  // The lines of an attributed text (a note's, a header's) set for the width; page-number fields show the page's.
  // A text with a place (borrowed) numbers its autotitles there and says whether it did.
  std::vector<pf::Ref<LWLineStrike>> setTextLines(const pf::AttributedString& text, float width,
                                                  LWPageInfoProvider* pageInfo = nullptr,
                                                  const LWNestedTextPlace* placeBorrowed = nullptr,
                                                  bool* numberedAutotitlesBorrowed = nullptr);
  // A list symbol the engine numbered shows its level's text for the number, set as the document sets text.
  void setListSymbolText(LWListSymbol* symbol);

 private:
  pf::Ref<LWTextModel> model_;
  pf::Size paper_;
  HooterHeightOverride hooterHeight_;
  LWGlyphGenerationResolver* resolver_ = nullptr;
  LWOperationProgressNotifier* progressBorrowed_ = nullptr;
  std::unique_ptr<LWGlyphGenerationResolver> documentResolver_;
  bool ordinalsCounted_ = false;
  std::unordered_map<const LWNote*, uint32_t> ordinals_;
  std::unordered_map<const LWNote*, uint32_t> symbolIndexes_;
  std::unordered_map<const LWNoteStream*, pf::Ref<LWTextModelNoteStream>> streams_;
  std::unordered_map<const LWNote*, pf::Ref<LWTextModelNote>> notes_;
  // Every table piece laid out, by its model table; the pieces the model has let go are dropped once the map has
  // doubled since the last sweep (each edit of a table sets a new piece in the text).
  std::unordered_map<const LWTable*, pf::Ref<LWTextModelTablePiece>> tables_;
  size_t tablesSweepAt_ = 64;
  std::unique_ptr<LWTableLayoutContext> tableContext_;
  pf::Ref<LWXRefMap> xrefMap_;
  pf::Ref<LWAutotitleMap> autotitleMap_;
  bool shapingMainText_ = false;
  LWParagraphShapingAhead* shapingAheadBorrowed_ = nullptr;
  const LWNestedTextPlace* shapingNested_ = nullptr;
  bool* nestedNumbered_ = nullptr;
  std::optional<uint32_t> tableBand_;
  std::unordered_map<const LWAutotitle*, pf::Range> titleRanges_;
  LWLongParagraphFingerprints longParagraphs_;
};

// Installs the note hooks of layout: a note's change empties its layout cache slots or marks them stale.
void LWInstallTextModelNoteHooks();

// The paragraph settings and glyphs (one record per UTF-16 unit of the paragraph's range) of a document's
// paragraph, from its effective paragraph attributes and the shaping of its text.
// With ahead (may be null), the paragraph is taken from the paragraphs shaped ahead of the layout.
void LWTextModelParagraph(const LWLineProviderParagraph& paragraph, LWGlyphGenerationResolver* resolver,
                          LWParagraphSettings& settings, LWParagraphGlyphs& glyphs,
                          LWParagraphShapingAhead* ahead = nullptr);
// Gives the line's runs the fonts, glyphs, colours and underlines of the shaped paragraph, split where they change.
// Plain lines and lines cut by wrapping zones alike (a cut line's segments keep their words). Each hyphen (in offset
// order) is shown after its character, in that character's word's font, in the room the line setter gave it.
void LWFinishTextModelLine(LWLineStrike& line, const LWParagraphGlyphs& paragraph, uint32_t paragraphStart,
                           const std::vector<LWLineHyphen>& hyphens);

// The render source of a document's pages.
class LWTextModelRenderSource final : public LWRenderPageSource {
 public:
  // overriding: a header or footer being edited, or null.
  explicit LWTextModelRenderSource(LWTextModelLayoutContext* context, const pf::AttributedString* overridingText = nullptr,
                                   int32_t overridingPage = -1, bool overridingIsHeader = false)
      : context_(context), overridingText_(overridingText), overridingPage_(overridingPage),
        overridingIsHeader_(overridingIsHeader) {}
  std::vector<pf::Ref<LWLayoutLine>> headerLines(LWNewPageModel& page, float width) override;
  std::vector<pf::Ref<LWLayoutLine>> footerLines(LWNewPageModel& page, float width) override;
  LWHooterContents hooterContents(LWNewPageModel& page, float width, bool footer) override;
  LWRGBColor pageColor(const LWNewPageModel& page) override;
  pf::Ref<LWPageBackgroundImage> backgroundImage(const LWNewPageModel& page) override;
  LWRenderedFlachta::GutterLine gutterLine(const LWPlannedFlachta& band) override;
  pf::Ref<LWBackgroundColor> columnBackground(const LWPlannedFlachta& band) override;
  bool isBibliographySection(const LWPlannedFlachta& band) override;
  // The divider of the first note stream of the position.
  pf::Ref<LWDivider> noteDivider(int32_t notePosition, float columnWidth) override;
  std::vector<pf::Ref<LWFloatingElementRendering>> floatingElements(const LWNewPageModel& page) override;
  pf::Ref<LWLineNumberingAttributes> lineNumberAttributes(const LWPlannedFlachta& band) override;
  uint32_t notePrefixCharacterCount(const LWLayoutNote* note) override;

 private:
  pf::Ref<pf::AttributedString> hooterTextOf(LWNewPageModel& page, bool header) const;

  pf::Ref<LWTextModelLayoutContext> context_;
  const pf::AttributedString* overridingText_;
  int32_t overridingPage_;
  bool overridingIsHeader_;
};

// A laid-out document.
class LWTextModelLayout final : public pf::Object {
 public:
  pf::Ref<LWTextModelLayoutContext> context;
  std::vector<pf::Ref<LWPlannedPage>> pages;
  pf::Ref<LWXRefMap> xrefMap;
  pf::Ref<LWCitationMap> citationMap;
  LWPostLayoutResult post;
  uint32_t passes = 0;
  // Gives rendered pages their revision bars (the tracked changes of each box's text); null: none. Not owned.
  LWRevisionMarksProvider* revisionMarks = nullptr;
  // How the pages show tracked changes (LWSetTextModelMarkup); null: plainly.
  pf::Ref<LWTextModelMarkup> markup;
  // A header or footer being edited in its page: that page draws this text in place of its page attributes' text.
  struct OverridingHooter {
    pf::Ref<pf::AttributedString> text;
    int32_t pageIndex = -1;
    bool isHeader = false;
  };
  OverridingHooter overridingHooter;
  // The page ranges of the text, kept to follow its changes.
  pf::Ref<LWPageMap> pageMap;
  // Lines the last pass asked for or kept on kept pages, and of them the lines a previous layout gave (answered by
  // the line cache or kept).
  uint32_t linesRequested = 0, linesReused = 0;
  // UTF-16 units of the main text the last pass shaped, and its paragraphs shaped ahead on other threads.
  uint64_t unitsShaped = 0;
  uint32_t paragraphsShapedAhead = 0;
  // Of those, the paragraphs holding note references; and the paragraphs of note texts shaped ahead.
  uint32_t paragraphsWithNotesShapedAhead = 0, noteTextParagraphsShapedAhead = 0;
  // Pages of the previous layout that the last relayout kept as they stood before the change and (moved) after it,
  // without laying them out again.
  uint32_t pagesKeptBefore = 0, pagesKeptAfter = 0;
  // Pages at the end that the last relayout laid out again after those it kept after the change: the pages that
  // show endnotes, where endnotes were added, removed or renumbered before the kept pages.
  uint32_t pagesLaidOutAtTheEnd = 0;
  // Set by a run whose kept pages follow such endnotes (the pages that show them are stale until laid out again).
  bool endnotePagesStale = false;
  // Pages of the previous layout the last relayout read to learn whether pages under another number parity look
  // alike on either side (each at most once or twice a run).
  uint64_t sidePagesScanned = 0;
  // Main-text lines of the plan's pages (a relayout counts only the pages it replaced and laid out).
  uint64_t mainFrameLines = 0;
  // The offsets of the text's page-number and page-count fields, in order (known after the first relayout; each
  // relayout carries them over the change).
  std::vector<uint32_t> pageNumberFields;
  bool pageNumberFieldsKnown = false;
  // False for the first pages of a document laid out only so far (LWLayOutTextModelFirstPages): the text goes on
  // after them, their page totals count only them, and only the relayout that goes on with them may take them as a
  // previous plan; false too for a deferred relayout (below).
  bool complete = true;
  // An unfinished layout left by a relayout that stopped past its change without meeting the previous plan again
  // (or by a run that went on from one and stopped too): `pages` are final up to the stop; the pages of the
  // earlier plan after it wait here (moved by the changes since, through the page map's offset moves) for the run
  // that goes on (a relayout over an empty change at the end of `pages`), which takes their lines and keeps them from
  // the first that starts where its own page starts. Such a layout takes further changes as a previous plan.
  std::vector<pf::Ref<LWPlannedPage>> pendingPages;
  // The first of them that may be kept (those before it only give their lines again).
  size_t pendingKeptFrom = 0;
  // Pages of the plan that hold the same line objects, a group for each run that stopped: the pages the stop fell
  // in (which give their lines again) and the run's last pages, which took their first lines from them. Each
  // change's move reaches them when it is made: a page that took a move late would place its lines where its own
  // offsets put them, over the places a later run gave the lines it took from the other page. Each page is held by
  // its place in `pages` or `pendingPages` (the page itself borrowed, only to tell it again).
  struct PageSharingLines {
    const LWPlannedPage* pageBorrowed;
    bool waiting;
    size_t index;
  };
  std::vector<std::vector<PageSharingLines>> pagesSharingLines;
  bool deferred = false;
  // While set, a run hands its pages so far to it each time it opens a page (those before the last two are final);
  // answering false stops the run there.
  std::function<bool(const std::vector<pf::Ref<LWPlannedPage>>&)> pagesAsLaidOut;
};

// Lays the whole text model out on paper of the size (each page style turns it to its orientation): a first pass,
// the post-layout pass that records where cross-reference targets and references landed, and a second pass only
// when some of them changed (it sets again only the lines that may show other text; setEveryLineAgain: all of
// them, for comparison). resolver (may be null) answers variables, dates and references.
// pageMap: the document's page map, which also tells the binding side by which facing pages mirror their margins
// (null: a new one, bound on the left).
// markup: the tracked changes shown (LWSetTextModelMarkup) from the first pass on, so that autotitles are counted in
// the display mode shown; null: none.
struct LWTextModelMarkupModes {
  int32_t hilightingMode = 0;
  int32_t displayMode = 1;
};
pf::Ref<LWTextModelLayout> LWLayOutTextModel(pf::Ref<LWTextModel> model, pf::Size paperSize,
                                             LWGlyphGenerationResolver* resolver = nullptr,
                                             bool setEveryLineAgain = false, pf::Ref<LWPageMap> pageMap = nullptr,
                                             const LWTextModelMarkupModes* markup = nullptr,
                                             LWOperationProgressNotifier* progress = nullptr);

// Lays out only the first pages (at least one) of the text model, as LWLayOutTextModel lays them out, for a window
// that shows them before the whole document is laid out: `complete` is false when the text goes on after them (their
// references show what the first pass recorded; their page totals count only them). Only a relayout with a page
// limit over an empty change at their end (LWRelayOutTextModel) takes such a layout as its previous plan.
pf::Ref<LWTextModelLayout> LWLayOutTextModelFirstPages(pf::Ref<LWTextModel> model, pf::Size paperSize,
                                                       uint32_t pageCount, LWGlyphGenerationResolver* resolver = nullptr,
                                                       pf::Ref<LWPageMap> pageMap = nullptr,
                                                       const LWTextModelMarkupModes* markup = nullptr,
                                                       LWOperationProgressNotifier* progress = nullptr);

// Lays the text model out again after a change of its text (demage: the change in the previous layout's offsets,
// the length changed by its delta; it covers whole paragraphs, as the editors report changes, since a kept line
// before a change inside its paragraph could end elsewhere): the previous layout's page map follows the change and
// its lines stand in for the lines outside the damage. The same context (note adapters, resolver) goes on; the
// result is the same plan as a fresh layout. The previous layout is spent: the lines it gave up now stand at their new offsets, and its page lists
// keep only the pages the relayout replaced (the kept and waiting pages moved to the new layout).
// pageLimit (0: none) stops it after that many pages, as LWLayOutTextModelFirstPages does: a layout of the first
// pages goes on by a relayout over an empty change at its end with a higher limit.
// deferralBound (0: none): a run that has not met the previous plan again that many pages past the page holding
// the change (and past its end) stops there, leaving a deferred layout (`complete` false) that a relayout over an
// empty change at its end, with or without a page limit, goes on with (meanwhile the waiting pages' cross-reference
// targets and citations are played from their journals at their moved offsets; their line numbers stay until they
// are laid out).
// parts (empty: none): the separate stretches the change consists of, in order, apart, in the previous layout's
// offsets, their deltas adding up to the change's: the lines of the unchanged paragraphs between them are taken
// over, moved, rather than set again.
pf::Ref<LWTextModelLayout> LWRelayOutTextModel(LWTextModelLayout& previous, const LWTextModelDemage& demage,
                                               uint32_t pageLimit = 0, uint32_t deferralBound = 0,
                                               const std::vector<LWTextModelDemage>& parts = {});
// The relayout that goes on with an unfinished layout (first pages or deferred), up to the end of the text
// (pageLimit 0) or that many pages.
pf::Ref<LWTextModelLayout> LWContinueTextModelLayout(LWTextModelLayout& previous, uint32_t pageLimit = 0);

// Draws the first pages (pageLimit 0: all) into the PDF document, each page its own media box; answers the count.
uint32_t LWDrawTextModelPagesToPDF(LWTextModelLayout& layout, pf::PDFDocument& pdf, uint32_t pageLimit);
// Writes the pages to a PDF file (the old file kept when it fails).
bool LWWriteTextModelPDF(LWTextModelLayout& layout, const std::filesystem::path& path, uint32_t pageLimit,
                         pf::Ref<pf::Error>* error = nullptr);
// What drawing pages as they are laid out came to: the pages drawn into the document, the document's page count,
// and whether the drawn pages are final. They are not where a later run could not lay the pages an earlier one drew
// out where they stood, where a section's end landed on another page than the walk had taken it to, or where a page
// asked for the page total only while it was drawn: the caller then discards the drawn pages and draws a finished
// layout (LWLayOutTextModel, LWDrawTextModelPagesToPDF).
// With a page limit the runs stop once the pages asked for are drawn as the finished layout draws them (wholeText
// false, pageCount 0); pages that show the page total keep the last run going to the text's end (a first run
// whose pages hold references walks the whole text, its targets' pages being what the second run shows).
struct LWPagesAsLaidOut {
  uint32_t pagesDrawn = 0;
  uint32_t pageCount = 0;
  bool settled = true;
  bool wholeText = true;
};
// Lays the text model out as LWLayOutTextModel does and draws each page (the first pageLimit; 0: all) as soon as
// no later page can change it, then lets its lines go: the memory held is a few pages' lines, not the document's.
// Where the first run's cross-references and targets landed elsewhere than it assumed, it stops drawing (two pages
// before the first such page) and only walks on; a second run under the map it recorded draws the rest. Pages that
// show the page total are drawn after a further run has counted the pages (those before them stay drawn).
// makePageMap answers the page map of a first run.
LWPagesAsLaidOut LWDrawTextModelPagesToPDFAsLaidOut(pf::Ref<LWTextModel> model, pf::Size paperSize,
                                                    LWGlyphGenerationResolver* resolver,
                                                    const std::function<pf::Ref<LWPageMap>()>& makePageMap,
                                                    pf::PDFDocument& pdf, uint32_t pageLimit);
// The rendered page of a planned page of the layout.
pf::Ref<LWRenderedPage> LWRenderTextModelPage(LWTextModelLayout& layout, size_t pageIndex);
