#include "layout/document/LWTextModelLayout.h"
#include "layout/document/LWTextModelLayoutSteps.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "layout/fonts/LWFont.h"
#include "layout/opentype/LWShapedRunCache.h"
#include "layout/text/LWParagraphShapingAhead.h"
#include "layout/glyphs/GGGlyphBuffer.h"
#include "layout/glyphs/LWStringGlyphGlypher.h"
#include "layout/hyphenation/LWHyphenationDictionary.h"
#include "layout/inlines/LWInlineImageRendering.h"
#include "layout/layout/LWAutotitleMap.h"
#include "layout/layout/LWColumnProvider.h"
#include "layout/layout/LWLineCache.h"
#include "layout/linesetting/LWGlyphRunWords.h"
#include "layout/linesetting/LWLineChunkImp.h"
#include "layout/linesetting/LWListSymbol.h"
#include "layout/linesetting/LWParagraphSettingsFromText.h"
#include "layout/linesetting/LWParagraphStretches.h"
#include "layout/layout/LWLayoutStyleSettings.h"
#include "layout/layout/LWNewLayoutEngine.h"
#include "layout/layout/LWNewPageModel.h"
#include "layout/layout/LWNoteLayoutCache.h"
#include "layout/layout/LWNoteStreamLayout.h"
#include "layout/layout/LWPageMap.h"
#include "layout/layout/LWPlannedColumn.h"
#include "layout/layout/LWPlannedFlachta.h"
#include "layout/layout/LWPlannedNoteFrame.h"
#include "layout/layout/LWSingleFrameLayoutEngine.h"
#include "layout/layout/LWWrappableInlinesContainer.h"
#include "layout/render/LWAutotitleStrikeContainer.h"
#include "layout/render/LWBookmarkRendering.h"
#include "layout/render/LWCitationStrikeContainer.h"
#include "layout/render/LWFloatingElementRendering.h"
#include "layout/render/LWRenderedPageMaker.h"
#include "layout/render/LWHyperlinkStrikeContainer.h"
#include "layout/render/LWReferenceRendering.h"
#include "layout/render/LWRenderedPDFExport.h"
#include "layout/render/LWTextRenderLine.h"
#include "layout/render/LWRenderedTable.h"
#include "layout/render/LWTableRenderLine.h"
#include "layout/strikes/LWCGStrikeParameters.h"
#include "layout/strikes/LWDrawingUtilities.h"
#include "layout/strikes/LWStrokeDrawing.h"
#include "layout/text/LWEffectiveCharacterAttributes.h"
#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "layout/text/LWEffectiveSectionAttributes.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWPageBackgroundImage.h"
#include "layout/text/LWParagraphGlyphGeneration.h"
#include "foundation/geometry/LWNSColorAdditions.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "foundation/xml/LWXMLColor.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/document/LWTavrenDocumentSetup.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWFloatingElements.h"
#include "model/objects/LWInlineImage.h"
#include "model/values/LWWrapAroundType.h"
#include "model/objects/LWHyperlink.h"
#include "model/references/LWReference.h"
#include "model/tables/LWTable.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "model/textmodel/LWTextModel.h"
#include "model/values/LWBool.h"
#include "model/values/LWLineNumbering.h"
#include "model/values/LWLineNumberingAttributes.h"
#include "model/values/LWFloat.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"

namespace {

// The attributes of the text at the offset (the last character's past the end); null for an empty text.
pf::Ref<pf::Dictionary> attributesAt(const pf::AttributedString& text, uint32_t offset) {
  if (text.length() == 0) return nullptr;
  return text.attributesAtIndex(std::min(offset, text.length() - 1));
}

// The attributes of a note's symbol in front of its text: those the text starts with, without their character
// overrides, spelling mark, style variation, marker and language (and, with a tab after the symbol, without inline
// attributes), with the symbol's own (its position, font, size) over them.
pf::Ref<pf::Dictionary> noteSymbolPrefixAttributes(const pf::Dictionary* base, const pf::AttributedString* symbol,
                                                   bool tabAfter) {
  pf::Ref<pf::MutableDictionary> attributes = base ? base->mutableCopy() : pf::make<pf::MutableDictionary>();
  removeCharacterOverrides(*attributes);
  if (tabAfter) removeInlineAttributes(*attributes);
  for (const pf::String& key : {kCharacterSpellingKey, kCharacterStyleVariationKey, kMarkerKey, kTextLanguageKey})
    attributes->removeObjectForKey(key);
  if (symbol && symbol->length() > 0)
    if (pf::Ref<pf::Dictionary> own = symbol->attributesAtIndex(0)) attributes->addEntriesFromDictionary(*own);
  return attributes;
}

}  // namespace

pf::Ref<pf::AttributedString> LWNoteTextWithSymbol(const LWNote& note, uint32_t symbolIndex, uint32_t* prefixLength) {
  // The note's symbol (in the note text's own attributes) and tab, then its text.
  auto text = pf::make<pf::MutableAttributedString>();
  pf::Ref<pf::Dictionary> base = attributesAt(*note.text(), 0);
  *prefixLength = 0;
  if (LWNoteStream* stream = note.stream()) {
    if (pf::Ref<pf::AttributedString> symbol = stream->generateNoteSymbolString(int32_t(symbolIndex), false)) {
      const bool tab = stream->noteSymbolTab();
      pf::Ref<pf::Dictionary> prefixAttributes = noteSymbolPrefixAttributes(base.get(), symbol.get(), tab);
      text->appendAttributedString(*pf::make<pf::AttributedString>(symbol->string(), prefixAttributes));
      // The tab stands in the text's own attributes, so it reaches the text's tab stops in its font.
      if (tab) text->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(u"\t"), base));
      *prefixLength = symbol->string().length() + (tab ? 1 : 0);
    }
  }
  text->appendAttributedString(*note.text());
  return text;
}

namespace {

// The glyphs of one character of the paragraph: [first, end) of the buffer.
struct CharacterGlyphs {
  uint32_t first = 0, end = 0;
};

// Whether a line of the text as set holds an image the text wraps around.
bool holdsImagesToWrapAround(const std::vector<pf::Ref<LWLineStrike>>& set) {
  return std::any_of(set.begin(), set.end(), [](const pf::Ref<LWLineStrike>& line) {
    return !line->layoutLineWrappableInlines().empty();
  });
}

// Whether the text holds a table: its rows are set as bands by the single-frame engine, never as lines of text.
bool holdsTable(const pf::AttributedString& text) {
  const pf::String chars = text.string();
  for (uint32_t i = 0; i < chars.length(); ++i)
    if (chars[i] == kLWTableCharacter) return true;
  return false;
}

// A text set again in one frame of the width by the single-frame engine (around the images its lines wrap around,
// its tables as row bands): the engine's line groups, each text line's runs placed for the height the engine gave
// it and the line shown with its containers (hyperlinks, references, citations; autotitles when asked), and the
// images placed.
struct LinesInFrame {
  std::vector<LWFrameLineGroup> groups;
  LWWrapableInlineList images;
};

// Whether the text shows a cross-reference anywhere (its text follows the map of the run that sets it).
bool holdsReferences(const pf::AttributedString* text) {
  if (!text) return false;
  for (uint32_t at = 0; at < text->length();) {
    pf::Range range;
    pf::Ref<pf::Dictionary> d = text->attributesAtIndex(at, &range);
    if (d && d->objectForKey(kInlineReferenceKey)) return true;
    at = std::max(at + 1, uint32_t(std::min<uint64_t>(uint64_t(range.location) + range.length, text->length())));
  }
  return false;
}

LinesInFrame setInFrame(LWTextModelLineProvider& provider, float width, LWPageInfoProvider* page,
                                  const LWTextModelLineProvider& containers, bool autotitles) {
  auto engine = pf::make<LWSingleFrameLayoutEngine>(width, &provider, page);
  engine->runLayout(nullptr);
  LinesInFrame out;
  out.groups = engine->buildLineGroups();
  for (LWFrameLineGroup& group : out.groups)
    for (pf::Ref<LWLayoutLine>& line : group.lines)
      if (auto* strike = dynamic_cast<LWLineStrike*>(line.get())) {
        strike->layout();
        line = containers.withContainers(pf::Ref<LWLineStrike>(strike), autotitles);
      } else if (auto* segmented = dynamic_cast<LWTextRenderLine*>(line.get())) {
        // A line holding links, references or citations came wrapped: its runs are placed for the engine's height
        // too.
        segmented->strike()->layout();
      }
  if (engine->wrappingInlines()) out.images = engine->wrappingInlines()->inlines();
  return out;
}

}  // namespace

// --- Note streams and notes ---

LWTextModelNoteStream::LWTextModelNoteStream(pf::Ref<LWNoteStream> stream) : stream_(std::move(stream)) {}
int32_t LWTextModelNoteStream::notePosition() const { return stream_->notePosition(); }
int32_t LWTextModelNoteStream::noteSplittingPermission() const { return stream_->noteSplittingPermission(); }
bool LWTextModelNoteStream::maySeparate() const { return stream_->maySeparate(); }
float LWTextModelNoteStream::dividerHeight() const { return stream_->dividerHeight(); }
int32_t LWTextModelNoteStream::noteIndexingType() const { return stream_->indexingType(); }
const pf::Object* LWTextModelNoteStream::streamObject() const { return stream_.get(); }

const pf::String& LWTextModelNoteStream::symbolFor(uint32_t noteIndex, bool atReference) {
  std::vector<pf::String>& made = atReference ? symbols_.atReferences : symbols_.beforeTexts;
  if (noteIndex >= made.size()) made.resize(size_t(noteIndex) + 1);
  if (made[noteIndex].isNull()) {
    // The engine numbers notes from 1; a stream's symbols count from 0.
    pf::Ref<pf::AttributedString> symbol =
        atReference ? stream_->generateReferenceSymbolString(int32_t(noteIndex) - 1, nullptr)
                    : stream_->generateNoteSymbolString(int32_t(noteIndex) - 1, false);
    made[noteIndex] = symbol ? symbol->string() : pf::String(u"");
  }
  return made[noteIndex];
}

void LWTextModelNoteStream::symbolShown(uint32_t noteIndex, const pf::String& symbol, LWSymbolWidths* look,
                                        bool atReference) {
  // Symbols shown before the stream's attributes changed may be of another format.
  if (symbols_.changeCount != stream_->changeCount()) {
    if (symbols_.shown) symbols_.alike = false;
    symbols_.changeCount = stream_->changeCount();
    symbols_.atReferences.clear();
    symbols_.beforeTexts.clear();
  }
  symbols_.shown = true;
  symbols_.highest = std::max(symbols_.highest, noteIndex);
  if (symbol.isNull() || !symbols_.alike) return;
  if (!look || noteIndex == 0 || int64_t(stream_->displayIndexForNoteIndex(int32_t(noteIndex) - 1)) < 0 ||
      symbol != symbolFor(noteIndex, atReference)) {
    symbols_.alike = false;
    return;
  }
  const Symbols::Look shown{look, atReference};
  if (std::find(symbols_.looks.begin(), symbols_.looks.end(), shown) != symbols_.looks.end()) return;
  // Few looks are told apart; a stream shown in many is not renumbered in place.
  constexpr size_t kMostLooks = 8;
  if (symbols_.looks.size() == kMostLooks) symbols_.alike = false;
  else symbols_.looks.push_back(shown);
}

bool LWTextModelNoteStream::keepsSymbolWidthsRenumbered(uint32_t first, uint32_t upTo, int32_t shift) {
  if (!symbols_.shown || !symbols_.alike || symbols_.changeCount != stream_->changeCount() || first == 0) return false;
  // Every number shown from the first renumbered note's to the highest, against the one the shift makes of it.
  const int64_t start = int64_t(stream_->displayIndexForNoteIndex(0)) - 1;
  const uint32_t last = upTo == UINT32_MAX ? std::max(symbols_.highest, first) : upTo;
  if (start + int64_t(first) + std::min(shift, 0) < 0) return false;
  for (bool atReference : {true, false}) {
    bool shownThere = false;
    for (const Symbols::Look& look : symbols_.looks) shownThere |= look.atReference == atReference;
    if (!shownThere) continue;
    for (uint32_t n = first; n <= last; n++) {
      const pf::String before = symbolFor(n, atReference);
      const pf::String& after = symbolFor(uint32_t(int64_t(n) + shift), atReference);
      if (before.length() != after.length()) return false;
      for (const Symbols::Look& look : symbols_.looks) {
        if (look.atReference != atReference) continue;
        const LWSymbolWidths::Measure a = look.widths->measure(before);
        if (a.glyphs == LWSymbolWidths::kUnmeasured || a != look.widths->measure(after)) return false;
      }
    }
  }
  // The renumbered notes are shown up to the highest number moved by the shift.
  if (shift > 0) symbols_.highest = std::max(symbols_.highest, last + uint32_t(shift));
  return true;
}

LWTextModelNote::LWTextModelNote(pf::Ref<LWNote> note, LWTextModelNoteStream* stream, LWTextModelLayoutContext* context)
    : note_(std::move(note)), stream_(stream), context_(context) {}

LWChunkList LWTextModelNote::generateChunks(uint32_t noteIndex, float frameWidth, float* totalHeight,
                                            float* firstChunkHeight, float* firstParagraphHeight) {
  LWNoteStream* stream = note_->stream();
  const int32_t changeCount = stream ? stream->changeCount() : 0;
  // A note showing cross-references is set again under each new record of where targets landed, one numbering
  // autotitles each time.
  // A note numbering autotitles is set again when their numbers at its reference would change (or its reference
  // moved elsewhere, which dropped them); notes are laid out in the order of their references, so those before it
  // are numbered already.
  // Chunks another layout of the model set show that layout's references and numbers: set them again here.
  if (!askedInThisLayout_) {
    askedInThisLayout_ = true;
    for (LWNoteLineCache& record : note_->lineCache)
      if (record.showsLayoutState) record.needToRecalculate = true;
  }
  bool renumber = false;
  if (numbersAutotitles_) {
    LWAutotitleMap* map = context_->existingAutotitleMap();
    renumber = !anchor_ || !map ||
               map->nestedEntriesChanged(anchor_->anchor, anchor_->nestedKey(0), anchor_->inCellNote(), numberedCount_);
  }
  if ((showsReferences_ && setUnderMap_.get() != context_->xrefMap()) || renumber)
    for (LWNoteLineCache& record : note_->lineCache) record.needToRecalculate = true;
  auto layouter = [&](uint32_t index, float width, LWLineCache*) {
    settings_++;
    // The note's symbol and tab, then its text: made (and shaped) ahead when the paragraph referencing the note
    // was, with the number it shows now.
    // The engine numbers notes from 1; a stream's symbols count from 0.
    const uint32_t symbolIndex = index ? index - 1 : 0;
    LWParagraphShapingAhead* ahead = context_->shapingAhead();
    pf::Ref<pf::AttributedString> text = ahead ? ahead->takeNoteText(note_.get(), symbolIndex, &prefixLength_) : nullptr;
    if (!text) text = LWNoteTextWithSymbol(*note_, symbolIndex, &prefixLength_);
    LWNoteChunkLayout laid;
    bool inFirstParagraph = true;
    auto containers = pf::make<LWTextModelLineProvider>(text, context_);
    // The text's autotitles are numbered at its reference's place, those it had there before dropped.
    std::optional<LWNestedTextPlace> place;
    LWAutotitleMap* map = context_->existingAutotitleMap();
    const auto dropEntriesOfPlace = [&] {
      if (place->inCellNote()) map->dropInnerEntries(place->anchor, place->nestedKey(0));
      else map->dropNestedEntries(place->anchor, place->part);
    };
    if (anchor_ && map && map->scheme()) {
      place = *anchor_;
      dropEntriesOfPlace();
    }
    numbersAutotitles_ = false;
    const uint32_t entriesBefore = map ? map->elementsCount() : 0;
    const auto addChunk = [&](const pf::Ref<LWLineChunkImp>& chunk) {
      const float h = chunk->calcChunkHeight(laid.chunks.empty(), 0);
      if (laid.chunks.empty()) laid.firstChunkHeight = h;
      if (inFirstParagraph) laid.firstParagraphHeight += h;
      if (chunk->lastChunkOfParagraph()) inFirstParagraph = false;
      laid.totalHeight += h;
      laid.chunks.push_back(chunk);
    };
    std::vector<pf::Ref<LWLineStrike>> set;
    const bool table = holdsTable(*text);
    if (!table) set = context_->setTextLines(*text, width, nullptr, place ? &*place : nullptr, &numbersAutotitles_);
    if (!table && !holdsImagesToWrapAround(set)) {
      // Each line is a chunk of its own, so the note may break between any two lines.
      for (pf::Ref<LWLineStrike>& line : set) {
        auto chunk = pf::make<LWLineChunkImp>(0.0f, std::vector<LWChunkInline>{}, 0.0f,
                                              LWLineOffset{line->location(), line->secondaryOffset()});
        chunk->addLine(line, containers->withContainers(line));
        addChunk(chunk);
      }
    } else {
      // The lines beside a row of images go with the images as one chunk (kept together); the other lines, and the
      // bands of a table's rows, are a chunk each.
      if (place) dropEntriesOfPlace();
      auto provider = pf::make<LWTextModelLineProvider>(text, context_, width, place);
      const LinesInFrame around = setInFrame(*provider, width, nullptr, *containers, true);
      numbersAutotitles_ = numbersAutotitles_ || provider->numberedAutotitles();
      uint32_t offset = 0;  // where the next line starts in the note's text (a band keeps no offset of its own)
      const auto addLine = [&](LWLineChunkImp& chunk, const pf::Ref<LWLayoutLine>& shown) {
        if (shown->layoutLineKind() == LWLayoutLineKind::kTableRowBand) {
          chunk.addLine(shown);
        } else if (LWLineStrike* strike = LWLineStrikeOfLine(shown.get())) {
          chunk.addLine(pf::Ref<LWLineStrike>(strike), shown);
          offset = strike->location();
        } else {
          return;
        }
        offset += shown->logicalLength();
      };
      for (const LWFrameLineGroup& group : around.groups) {
        if (group.aroundImages) {
          std::vector<LWChunkInline> images;
          for (const pf::Ref<LWWrapableInlineElement>& image : group.inlines)
            images.push_back({image->flippedFrame(), image});
          auto chunk = pf::make<LWLineChunkImp>(group.position, std::move(images), group.inlinesBottom,
                                                group.nominalLineOffset);
          for (const pf::Ref<LWLayoutLine>& line : group.lines) addLine(*chunk, line);
          addChunk(chunk);
          continue;
        }
        for (const pf::Ref<LWLayoutLine>& line : group.lines) {
          const LWLineStrike* strike = LWLineStrikeOfLine(line.get());
          if (!strike && line->layoutLineKind() != LWLayoutLineKind::kTableRowBand) continue;
          auto chunk = pf::make<LWLineChunkImp>(
              0.0f, std::vector<LWChunkInline>{}, 0.0f,
              strike ? LWLineOffset{strike->location(), strike->secondaryOffset()} : LWLineOffset{offset, 0});
          addLine(*chunk, line);
          addChunk(chunk);
        }
      }
    }
    numberedCount_ = map && numbersAutotitles_ ? map->elementsCount() - entriesBefore : 0;
    showsReferences_ = holdsReferences(text.get());
    setUnderMap_ = showsReferences_ ? pf::Ref<LWXRefMap>(context_->xrefMap()) : nullptr;
    return laid;
  };
  // The note's two cache records, by number, width and the stream's change count.
  showPrefixSymbol(noteIndex);
  auto cache = pf::make<LWNoteLayoutCache>(note_.get(), prefixLength_);
  lastChunks_ = cache->generateChunks(noteIndex, frameWidth, changeCount, layouter, totalHeight, firstChunkHeight,
                                      firstParagraphHeight);
  if (showsReferences_ || numbersAutotitles_)
    for (LWNoteLineCache& record : note_->lineCache) record.showsLayoutState = true;
  return lastChunks_;
}

void LWTextModelNote::showPrefixSymbol(uint32_t noteIndex) const {
  LWNoteStream* stream = note_->stream();
  if (!stream_ || !stream) return;
  // Without note symbols nothing stands before the text, whatever the number.
  if (!stream->noteSymbolAttributes() || noteIndex == 0)
    return stream_->symbolShown(noteIndex, pf::String(), nullptr, false);
  pf::Ref<pf::AttributedString> symbol = stream->generateNoteSymbolString(int32_t(noteIndex) - 1, false);
  const pf::String shown = symbol ? symbol->string() : pf::String(u"");
  // The symbol is set in its attributes over those the note's text starts with, in a paragraph of either direction.
  pf::Ref<pf::Dictionary> base = attributesAt(*note_->text(), 0);
  pf::Ref<pf::Dictionary> prefix = noteSymbolPrefixAttributes(base.get(), symbol.get(), stream->noteSymbolTab());
  LWEffectiveCharacterAttributes* effective = LWEffectiveCharacterAttributesCache::shared().attributesFor(prefix.get());
  for (int32_t direction : {0, 3})
    stream_->symbolShown(noteIndex, shown, effective ? LWSymbolWidths::forLook(*effective, direction) : nullptr, false);
}

std::optional<LWTextLocation> LWTextModelNote::anchorLocation() const {
  if (!anchor_) return std::nullopt;
  if (anchor_->inCellNote() && anchor_->part > 0)
    return LWTextLocationMakeTable(anchor_->anchor, anchor_->part - 1, anchor_->noteReference);
  return LWTextLocationMakePlain(anchor_->anchor);
}

void LWTextModelNote::noteRenumbered(uint32_t noteIndex) {
  // The engine numbers a stream's notes from 1; their symbols from 0.
  if (noteIndex > 0) context_->setNoteSymbolIndex(note_.get(), noteIndex - 1);
}

void LWInstallTextModelNoteHooks() {
  LWNoteHooks& hooks = LWNoteHooksInstalled();
  hooks.clearLineCache = [](LWNote& note) {
    for (LWNoteLineCache& slot : note.lineCache) slot = LWNoteLineCache();
  };
  hooks.damageRendering = [](LWNote& note, const LWNoteTextDamage&) {
    for (LWNoteLineCache& slot : note.lineCache) {
      slot.needToRecalculate = true;
      slot.renderingDamaged = true;
    }
  };
}

// --- Tables ---

LWTextModelTablePiece::LWTextModelTablePiece(pf::Ref<LWTable> table, LWTextModelLayoutContext* context)
    : table_(std::move(table)), context_(context) {}
uint32_t LWTextModelTablePiece::tableIdentification() const { return table_->identification(); }

void LWTextModelTablePiece::bandPlaced(const pf::AttributedString& text, uint32_t offset) {
  mainTextOffset_ = &text == context_->model()->text() ? std::optional<uint32_t>(offset) : std::nullopt;
}

float LWTextModelTablePiece::bandHeight(float frameWidth, bool firstOfTable, bool lastOfTable) {
  if (!table_->grid()) return 0;
  frameWidth_ = frameWidth;
  const LWTextModelLayoutContext::TableBandScope band(*context_, mainTextOffset_);
  planned_ = LWTableGenerateRendering(table_.get(), frameWidth, nullptr, context_->tableLayoutContext(), firstOfTable,
                                      lastOfTable);
  return planned_ ? std::max(0.0f, planned_->size.height) : 0;
}

bool LWTextModelTablePiece::renderAgain() {
  if (!planned_) return false;
  bandHeight(frameWidth_, planned_->firstInTable, planned_->lastInTable);
  return planned_ != nullptr;
}

pf::Ref<LWRenderedTable> LWTextModelTablePiece::renderedTable() const {
  if (!planned_) return {};
  std::vector<pf::Ref<LWRenderedTableCell>> cells;
  cells.reserve(planned_->cells.size());
  for (const pf::Ref<LWPlannedTableCell>& cell : planned_->cells) {
    std::vector<pf::Ref<LWLayoutLine>> lines;
    for (const LWFrameLineGroup& group : cell->lineGroups)
      for (const pf::Ref<LWLayoutLine>& line : group.lines) {
        // The single-frame engine took the line's height; its runs are placed for it.
        if (auto* strike = dynamic_cast<LWLineStrike*>(line.get())) strike->layout();
        lines.push_back(line);
      }
    LWRenderedTableCell::Borders borders{cell->topLine,   cell->bottomLine,  cell->leftLine,
                                         cell->rightLine, cell->rtlDiagonal, cell->ltrDiagonal};
    LWRenderedTableCell::Padding padding{cell->leftPadding, cell->rightPadding, cell->topPadding,
                                         cell->bottomPadding};
    auto rendered = pf::make<LWRenderedTableCell>(cell->gridRect, std::move(lines), cell->backgroundColor, borders,
                                                  cell->frame, padding, cell->verticalAlignment, cell->hasXRef,
                                                  cell->hasHyperlinks, cell->hasCitations);
    if (!cell->wrappableInlines.empty())
      rendered->setWrappableInlines(LWWrappableInlineRenderings(cell->wrappableInlines, rendered->box().height(),
                                                                rendered->insetLeft(), rendered->insetTop()));
    cells.push_back(std::move(rendered));
  }
  auto table = pf::make<LWRenderedTable>(std::move(cells), planned_->grid, planned_->size, planned_->gridOrigin,
                                         planned_->firstInTable, planned_->lastInTable, planned_->hasXRef,
                                         planned_->hasHyperlinks, planned_->hasCitations, planned_->identification);
  table->setBleeds(planned_->leadingBleed, planned_->trailingBleed);
  return table;
}

// --- The document's line provider ---

LWTextModelLineProvider::LWTextModelLineProvider(pf::Ref<pf::AttributedString> text, LWTextModelLayoutContext* context,
                                                 float width, std::optional<LWNestedTextPlace> place)
    : text_(std::move(text)), context_(context), place_(place) {
  LWParagraphSettings defaults;
  defaults.frameWidth = width;
  lines_ = pf::make<LWLineProviderImp>(
      text_, context_->paragraphSource(place_ ? &*place_ : nullptr, place_ ? &numberedAutotitles_ : nullptr),
      defaults);
}

namespace {

// The offsets of the page-number and page-count fields of the text in [from, to), in order, appended.
void pageNumberFields(const pf::AttributedString& text, uint32_t from, uint32_t to, std::vector<uint32_t>& fields) {
  std::vector<char16_t> buffer(4096);
  to = std::min(to, text.length());
  for (uint32_t at = from; at < to; at += uint32_t(buffer.size())) {
    const uint32_t n = std::min<uint32_t>(uint32_t(buffer.size()), to - at);
    text.getCharacters(buffer.data(), pf::Range{at, n});
    for (uint32_t i = 0; i < n; i++)
      if (buffer[i] == kLWPageNumberCharacter || buffer[i] == kLWTotalPageCountCharacter) fields.push_back(at + i);
  }
}

// Such fields show the numbers of the page a line is set for: a line that holds one is set again.
bool showsPageNumbers(const std::vector<uint32_t>& fields, uint32_t offset, uint32_t length) {
  auto it = std::lower_bound(fields.begin(), fields.end(), offset);
  return it != fields.end() && *it < offset + length;
}

}  // namespace

void LWTextModelLineProvider::setLineCache(LWLineCache* cache, std::vector<uint32_t> fields) {
  cache_ = pf::Ref<LWLineCache>(cache);
  pageNumberFields_ = std::move(fields);
}

// A line of the main text showing an autotitle whose numbers changed since it was set.
bool LWTextModelLineProvider::showsChangedAutotitle(LWLayoutLine* line, uint32_t offset) const {
  if (!(line->layoutLineFlags() & kLWLineXRef) || text_.get() != context_->model()->text()) return false;
  return context_->autotitleMap()->shouldRecalculateLine(pf::Range{offset, line->logicalLength()});
}

bool LWTextModelLineProvider::renumberNoteSymbols(const LWLineNotes& notes) const {
  if (notes.empty() || text_.get() != context_->model()->text()) return false;
  bool changed = false;
  for (const LWLineNoteEntry& entry : notes) {
    auto* note = dynamic_cast<LWTextModelNote*>(entry.note.get());
    // The engine numbers a stream's notes from 1; their symbols from 0.
    if (note && entry.noteIndex > 0) changed |= context_->setNoteSymbolIndex(note->modelNote(), entry.noteIndex - 1);
  }
  return changed;
}

bool LWTextModelLineProvider::renumberedInPlace(LWLayoutLine& line, const LWNoteState& noteState, uint32_t offset) {
  if (text_.get() != context_->model()->text()) return false;
  LWNoteState numbering(noteState);
  LWNoteNumberShifts shifts;
  for (const LWLineNoteEntry& entry : line.getLineNotes()) {
    auto* stream = entry.note ? dynamic_cast<LWTextModelNoteStream*>(entry.note->stream()) : nullptr;
    // Endnotes numbered otherwise than through the document are set again with their lines.
    if (!stream || (stream->notePosition() == kLWNotePositionEndnote &&
                    stream->noteIndexingType() != kLWNoteIndexingSerial))
      return false;
    const int32_t shift = int32_t(int64_t(numbering.stepNote(stream)) - entry.noteIndex);
    const int32_t known = LWNoteNumberShiftOf(shifts, stream);
    if (shift == 0 && known == 0) continue;
    // One shift a stream, each number's symbols as wide after it.
    if ((known != 0 && known != shift) || !stream->keepsSymbolWidthsRenumbered(entry.noteIndex, entry.noteIndex, shift))
      return false;
    if (known == 0) shifts.push_back({stream, stream->streamObject(), shift});
  }
  if (shifts.empty()) return false;
  line.renumberNotes(shifts);
  renumbered_.push_back({offset, pf::Ref<LWLayoutLine>(&line), std::move(shifts)});
  return true;
}

bool LWTextModelLineProvider::nextLineKeepsNoteWidths(LWLayoutLine& line, const LWNoteState& noteState,
                                                      uint32_t offset) {
  if (line.layoutLineFlags() & kLWLineLastOfParagraph) return true;
  LWLayoutLine* next = cache_->getLineAtOffset(LWLineOffset{offset + line.logicalLength(), 0});
  if (!next || !(next->layoutLineFlags() & kLWLineHasNotes) || text_.get() != context_->model()->text()) return true;
  LWNoteState numbering(noteState);
  for (const LWLineNoteEntry& entry : line.getLineNotes())
    if (entry.note) (void)numbering.stepNote(entry.note->stream());
  for (const LWLineNoteEntry& entry : next->getLineNotes()) {
    if (!entry.note) continue;
    auto* stream = dynamic_cast<LWTextModelNoteStream*>(entry.note->stream());
    const int32_t shift = int32_t(int64_t(numbering.stepNote(entry.note->stream())) - entry.noteIndex);
    if (shift != 0 && (!stream || !stream->keepsSymbolWidthsRenumbered(entry.noteIndex, entry.noteIndex, shift)))
      return false;
  }
  return true;
}

void LWTextModelLineProvider::undoRenumberingFrom(uint32_t offset) {
  for (Renumbered& r : renumbered_) {
    if (r.offset < offset) continue;
    for (LWNoteNumberShift& s : r.shifts) s.shift = -s.shift;
    r.line->renumberNotes(r.shifts);
  }
  std::erase_if(renumbered_, [&](const Renumbered& r) { return r.offset >= offset; });
}

bool LWTextModelLineProvider::holdsNotes() const {
  const pf::String string = text_->string();
  for (uint32_t i = 0; i < string.length(); i++)
    if (string.characterAtIndex(i) == kLWNoteCharacter && text_->attributeAtIndex(kInlineNoteKey, i)) return true;
  return false;
}

LWLineNotes LWTextModelLineProvider::cellNotes(LWTextModelTablePiece& piece, uint32_t bandOffset,
                                               LWNoteState* noteState) const {
  LWLineNotes notes;
  if (!noteState) return notes;
  const std::vector<pf::Ref<LWTableCell>>& cells = piece.modelTable()->cells();
  for (uint32_t index = 0; index < cells.size(); ++index) {
    const pf::AttributedString* contents = cells[index] ? cells[index]->contents() : nullptr;
    if (!contents) continue;
    const pf::String string = contents->string();
    for (uint32_t i = 0; i < string.length(); i++) {
      if (string.characterAtIndex(i) != kLWNoteCharacter) continue;
      pf::Ref<pf::Object> value = contents->attributeAtIndex(kInlineNoteKey, i);
      if (LWLayoutNote* note = value ? context_->layoutNoteFor(value.get()) : nullptr) {
        notes.push_back({pf::Ref<LWLayoutNote>(note), noteState->stepNote(note->stream())});
        // Its autotitles are numbered at the band's place, in the cell, at the reference.
        if (auto* modelNote = dynamic_cast<LWTextModelNote*>(note))
          modelNote->setAnchor(LWNestedTextPlace{bandOffset, index + 1, i});
      }
    }
  }
  noteState->restoreState();
  return notes;
}

void LWTextModelLineProvider::numberNotesAhead(uint32_t offset, const LWNoteState& noteState) {
  if (text_.get() != context_->model()->text()) return;
  auto from = ahead_.end();
  // A long paragraph is read a window ahead at a time, renewed while it still reaches a stretch's length past the
  // line, so that a keystroke reads what the stretches it shapes can show.
  constexpr uint32_t kWindow = 2 * kLWLongestStretch;
  if (offset < aheadStart_ || offset >= aheadEnd_ || (!aheadWhole_ && offset + kLWLongestStretch >= aheadEnd_)) {
    // The references from the offset to the paragraph's end, read a block at a time.
    ahead_.clear();
    aheadStart_ = offset;
    const uint32_t length = text_->length(), limit = offset + std::min(kWindow, length - offset);
    char16_t block[1024];
    uint32_t at = offset;
    bool ended = false;
    while (at < limit && !ended) {
      const uint32_t n = std::min<uint32_t>(uint32_t(std::size(block)), limit - at);
      text_->getCharacters(block, pf::Range{at, n});
      uint32_t i = 0;
      for (; i < n; i++) {
        if (LWUDBCharacterIsParagraphBreak(block[i])) {
          ended = true;
          break;
        }
        if (block[i] != kLWNoteCharacter) continue;
        if (auto* note = dynamic_cast<LWTextModelNote*>(
                context_->layoutNoteFor(text_->borrowedAttributeAtIndex(kInlineNoteKey, at + i))))
          ahead_.push_back({at + i, note, 0});
      }
      at += i;
    }
    aheadWhole_ = ended || at >= length;
    aheadEnd_ = aheadWhole_ ? at + 1 : at;
    std::vector<const LWLayoutNoteStream*> streams;
    for (const AheadNote& n : ahead_)
      if (std::find(streams.begin(), streams.end(), n.noteBorrowed->stream()) == streams.end())
        streams.push_back(n.noteBorrowed->stream());
    aheadStreams_ = streams.size();
    from = ahead_.begin();
  } else {
    // The numbers given hold while the first reference of each stream from the offset has the state's next number.
    auto first = std::lower_bound(ahead_.begin(), ahead_.end(), offset,
                                  [](const AheadNote& n, uint32_t o) { return n.offset < o; });
    // (A paragraph of more streams than are checked here is numbered again at every line.)
    const LWLayoutNoteStream* checked[8];
    size_t count = 0;
    for (auto it = first; it != ahead_.end() && count < aheadStreams_; ++it) {
      const LWLayoutNoteStream* stream = it->noteBorrowed->stream();
      if (std::find(checked, checked + count, stream) != checked + count) continue;
      if (count == std::size(checked) || it->number != noteState.countForStream(stream) + 1) {
        from = first;
        break;
      }
      checked[count++] = stream;
    }
  }
  if (from == ahead_.end()) return;
  LWNoteState numbering(noteState);
  bool changed = false;
  for (auto it = from; it != ahead_.end(); ++it) {
    it->number = numbering.stepNote(it->noteBorrowed->stream());
    // The engine numbers a stream's notes from 1; their symbols from 0.
    changed |= context_->setNoteSymbolIndex(it->noteBorrowed->modelNote(), it->number - 1);
  }
  // The paragraph the line provider holds was shaped with the old numbers.
  if (changed) lines_->lineProviderStart();
}

bool LWTextModelLineProvider::tableRowAt(uint32_t offset, uint32_t identification) const {
  if (offset >= text_->length() || text_->characterAtIndex(offset) != kLWTableCharacter) return false;
  auto* table = dynamic_cast<LWTable*>(text_->borrowedAttributeAtIndex(kInlineTableKey, offset));
  return table && table->identification() == identification;
}

bool LWTextModelLineProvider::bandStandsFor(const LWLayoutLine& band, uint32_t offset) const {
  const uint32_t flags = band.layoutLineFlags();
  if ((flags & (kLWLineLastOfParagraph | kLWLineXRef | kLWLineCitations)) || offset + 1 >= text_->length() ||
      text_->characterAtIndex(offset) != kLWTableCharacter)
    return false;
  auto* table = dynamic_cast<LWTable*>(text_->borrowedAttributeAtIndex(kInlineTableKey, offset));
  if (!table) return false;
  const bool first = offset == 0 || !tableRowAt(offset - 1, table->identification());
  const bool last = !tableRowAt(offset + 1, table->identification());
  return first == bool(flags & kLWLineFirstOfTable) && last == bool(flags & kLWLineLastOfTable);
}

pf::Ref<LWLineStrike> LWTextModelLineProvider::rowBandAlone(uint32_t offset, LWLayoutLine* lastLine) {
  if (columnWidth_ <= 0 || offset + 1 >= text_->length() || text_->characterAtIndex(offset) != kLWTableCharacter)
    return {};
  auto* table = dynamic_cast<LWTable*>(text_->borrowedAttributeAtIndex(kInlineTableKey, offset));
  if (!table) return {};
  const bool firstOfTable = offset == 0 || !tableRowAt(offset - 1, table->identification());
  // The band stands in its paragraph's direction: the row before's, or the paragraph's that the table opens.
  bool rtl = false;
  if (!firstOfTable) {
    auto* previous = dynamic_cast<LWTableRenderLine*>(lastLine);
    if (!previous) return {};
    rtl = previous->layoutLineRTL();
  } else if (offset == 0 || LWUDBCharacterIsParagraphBreak(text_->characterAtIndex(offset - 1))) {
    rtl = pf::make<LWEffectiveParagraphAttributes>(attributesAt(*text_, offset).get())->direction == 1;
  } else {
    return {};
  }
  LWLayoutTablePiece* piece = context_->tablePieceFor(table);
  if (!piece) return {};
  return LWLineProviderImp::tableBand(*text_, offset, *piece, columnWidth_, rtl, firstOfTable,
                                      !tableRowAt(offset + 1, table->identification()));
}

pf::Ref<LWLayoutLine> LWTextModelLineProvider::lineForOffset(uint32_t offset, LWNoteState* noteState,
                                                             LWLayoutLine* lastLine, LWPageInfoProvider* pageInfo,
                                                             bool mayBeRandom, uint32_t* lineFlags) {
  return lineForOffsetWithZones(offset, noteState, lastLine, nullptr, pageInfo, mayBeRandom, lineFlags);
}

pf::Ref<LWLayoutLine> LWTextModelLineProvider::lineForOffsetWithZones(uint32_t offset, LWNoteState* noteState,
                                                                      LWLayoutLine* lastLine, LWLineWrappingZones* zones,
                                                                      LWPageInfoProvider* pageInfo, bool mayBeRandom,
                                                                      uint32_t* lineFlags) {
  pf::Ref<LWLayoutLine> line = setOrReuseLine(offset, noteState, lastLine, zones, pageInfo, mayBeRandom, lineFlags);
  if (line) placeNotesOf(*line, offset);
  return line;
}

void LWTextModelLineProvider::placeNotesOf(const LWLayoutLine& line, uint32_t offset) const {
  // The notes of a band's cells are placed with the band (cellNotes).
  if (text_.get() != context_->model()->text() || !(line.layoutLineFlags() & kLWLineHasNotes) ||
      line.layoutLineKind() == LWLayoutLineKind::kTableRowBand)
    return;
  const uint32_t end = uint32_t(std::min<uint64_t>(uint64_t(offset) + line.logicalLength(), text_->length()));
  char16_t block[256];
  for (uint32_t at = offset; at < end;) {
    const uint32_t n = std::min<uint32_t>(uint32_t(std::size(block)), end - at);
    text_->getCharacters(block, pf::Range{at, n});
    for (uint32_t i = 0; i < n; i++)
      if (block[i] == kLWNoteCharacter)
        if (auto* note = dynamic_cast<LWTextModelNote*>(
                context_->layoutNoteFor(text_->borrowedAttributeAtIndex(kInlineNoteKey, at + i))))
          note->setAnchor(LWNestedTextPlace{at + i, LWAutotitleMap::kNotePart});
    at += n;
  }
}

pf::Ref<LWLayoutLine> LWTextModelLineProvider::setOrReuseLine(uint32_t offset, LWNoteState* noteState,
                                                              LWLayoutLine* lastLine, LWLineWrappingZones* zones,
                                                              LWPageInfoProvider* pageInfo, bool mayBeRandom,
                                                              uint32_t* lineFlags) {
  uint32_t flags = 0;
  requests_++;
  if (cache_ && !zones) {
    const uint32_t secondary = lastLine && lastLine->logicalLength() == 0 ? lastLine->secondaryOffset() + 1 : 0;
    if (LWLayoutLine* old = cache_->getLineAtOffset(LWLineOffset{offset, secondary})) {
      // A table row's band stands again where its row and its neighbours are as they were.
      const LWLayoutLineKind kind = old->layoutLineKind();
      if (kind == LWLayoutLineKind::kTableRowBand) {
        bool ok = bandStandsFor(*old, offset);
        if (ok && (old->layoutLineFlags() & kLWLineHasNotes) && noteState) {
          ok = noteState->stepThroughNotes(old->getLineNotes(), false, 0);
          noteState->restoreState();
        }
        if (ok) {
          reused_++;
          if (lineFlags) *lineFlags = old->layoutLineFlags();
          return pf::Ref<LWLayoutLine>(old);
        }
      }
      LWLineStrike* strike = kind == LWLayoutLineKind::kTextRenderLine ? static_cast<LWTextRenderLine*>(old)->strike()
                             : kind == LWLayoutLineKind::kStrike      ? static_cast<LWLineStrike*>(old)
                                                                      : nullptr;
      bool ok = strike && !strike->isCut() && strike->logicalLength() > 0 &&
                !showsPageNumbers(pageNumberFields_, offset, strike->logicalLength()) &&
                !showsChangedAutotitle(old, offset);
      if (ok && (old->layoutLineFlags() & kLWLineHasNotes) && noteState) {
        ok = noteState->stepThroughNotes(old->getLineNotes(), false, 0);
        noteState->restoreState();
        // Renumbered notes: the line shows the new numbers in place where its symbols keep their widths; else the
        // paragraph is shaped with them at once.
        if (!ok) ok = renumberedInPlace(*old, *noteState, offset);
      }
      if (ok && noteState) ok = nextLineKeepsNoteWidths(*old, *noteState, offset);
      if (ok) {
        reused_++;
        if (strike->location() != offset) strike->setLogicalOffset(offset);
        flags = old->layoutLineFlags();
        old->setIndexInParagraph((flags & kLWLineFirstOfParagraph) || !lastLine
                                     ? 0
                                     : lastLine->layoutLineIndexInParagraph() + 1);
        if (lineFlags) *lineFlags = flags;
        return pf::Ref<LWLayoutLine>(old);
      }
    }
  }
  // The provider reads the margins where the paragraph's previous line ended from its strike.
  if (lastLine && lastLine->layoutLineKind() == LWLayoutLineKind::kTextRenderLine)
    lastLine = static_cast<LWTextRenderLine*>(lastLine)->strike();
  // The notes from here on are shaped with the numbers they get if the line stands here.
  if (noteState) numberNotesAhead(offset, *noteState);
  // A changed row of a table is set alone (in a relayout, whose other rows the previous layout gives); every
  // other line is set with its paragraph.
  pf::Ref<LWLayoutLine> line;
  if (cache_ && !zones) line = rowBandAlone(offset, lastLine);
  if (line) {
    flags = line->layoutLineFlags();
  } else {
    line = lines_->lineForOffsetInZones(offset, noteState, lastLine, zones, pageInfo, mayBeRandom, &flags);
    // A note numbered otherwise than its symbol was shaped: the paragraph is shaped again with the number and the
    // line set anew (a wider symbol may move where the line ends; a few rounds settle it).
    for (int round = 0; round < 3 && renumberNoteSymbols(line->getLineNotes()); round++) {
      lines_->lineProviderStart();
      line = lines_->lineForOffsetInZones(offset, noteState, lastLine, zones, pageInfo, true, &flags);
    }
  }
  auto* band = line && line->layoutLineKind() == LWLayoutLineKind::kStrike ? static_cast<LWLineStrike*>(line.get())
                                                                          : nullptr;
  if (band && (flags & kLWLineTable) && band->logicalLength() == 1 && offset < text_->length()) {
    pf::Ref<pf::Object> value = text_->attributeAtIndex(kInlineTableKey, offset);
    auto* piece = dynamic_cast<LWTextModelTablePiece*>(value ? context_->tablePieceFor(value.get()) : nullptr);
    if (pf::Ref<LWRenderedTable> table = piece ? piece->renderedTable() : nullptr) {
      // Notes in the cells are numbered on in their streams and placed with the band; their symbols show it.
      LWLineNotes notes = cellNotes(*piece, offset, noteState);
      if (renumberNoteSymbols(notes) && piece->renderAgain()) table = piece->renderedTable();
      auto rendered = pf::make<LWTableRenderLine>(table, flags, band->lineIsRTL());
      rendered->setLineNotes(std::move(notes));
      // The band's height rounded to the paragraph's fixed line heights keeps its extra below the table.
      rendered->setHeightRoundingExtra(std::max(0.0f, band->lineHeight() - table->size().height));
      rendered->setIndexInParagraph(band->layoutLineIndexInParagraph());
      flags = rendered->layoutLineFlags();
      line = rendered;
    }
  } else if (band && band->logicalLength() > 0) {
    line = withSegments(pf::Ref<LWLineStrike>(band), flags);
  }
  if (lineFlags) *lineFlags = flags;
  return line;
}

namespace {

// A cross-reference in its line: recorded in the map under its unique id, a link to its target's destination.
class ReferenceSegment final : public LWSegmentStrikeContainer, public LWXRefTargetRendering {
 public:
  ReferenceSegment(pf::Ref<LWLineStrike> strike, const pf::String& targetID, const pf::String& uniqueID)
      : LWSegmentStrikeContainer(std::move(strike)), targetID_(targetID), uniqueID_(uniqueID) {}
  int32_t xRefItemType() const override { return kLWXRefItemReference; }
  pf::String xRefTargetID() const override { return targetID_; }
  void setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point baselinePoint) const override {
    if (!targetID_.isEmpty()) context.setDestinationForRect(targetID_, rectAt(baselinePoint));
  }
  void performPostRenderingPass(LWXRefMap* map, LWCitationMap*, uint32_t offset) override {
    if (map) map->kambeaReference(this, this, uniqueID_, offset);
  }

 private:
  pf::String targetID_, uniqueID_;
};

// A named image in its line: a cross-reference target (the references to it show its page) and a named PDF
// destination at the top of its line. It draws nothing; the image draws itself.
class ImageTargetSegment final : public LWSegmentStrikeContainer, public LWXRefTargetRendering {
 public:
  ImageTargetSegment(pf::Ref<LWLineStrike> strike, const LWInlineImage& image)
      : LWSegmentStrikeContainer(std::move(strike)),
        targetID_(image.xRefTargetID()),
        title_(image.imageTitle()),
        type_(image.wrapAroundType() && image.wrapAroundType()->value() != 0 ? kLWXRefItemWrappableInline
                                                                             : kLWXRefItemInlineImage) {}
  int32_t xRefItemType() const override { return type_; }
  pf::String xRefTargetID() const override { return targetID_; }
  pf::String xRefImageTitle() const override { return title_; }
  void setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point baselinePoint) const override {
    const pf::Rect rect = rectAt(baselinePoint);
    context.addDestinationAtPoint(targetID_, {rect.origin.x, rect.origin.y + rect.size.height});
  }
  void performPostRenderingPass(LWXRefMap* map, LWCitationMap*, uint32_t offset) override {
    if (map) map->kambeaTarget(this, this, offset);
  }

 private:
  pf::String targetID_, title_;
  int32_t type_;
};

// The inline object a model run shows in place of its characters, and its kind.
enum class SegmentKind { None, Autotitle, Reference, Citation, Hyperlink, Bookmark, Image };

SegmentKind segmentObject(const pf::Dictionary& d, pf::Object** object) {
  if (auto* o = d.objectForKeyOfClass<LWReference>(kInlineReferenceKey)) return *object = o, SegmentKind::Reference;
  if (auto* o = d.objectForKeyOfClass<LWAutotitle>(kInlineAutotitleKey)) return *object = o, SegmentKind::Autotitle;
  if (auto* o = d.objectForKeyOfClass<LWExternalCitation>(kInlineExternalCitationKey))
    return *object = o, SegmentKind::Citation;
  if (auto* o = d.objectForKeyOfClass<LWHyperlink>(kHyperlinkKey)) return *object = o, SegmentKind::Hyperlink;
  if (auto* o = d.objectForKeyOfClass<LWBookmark>(kInlineBookmarkKey)) return *object = o, SegmentKind::Bookmark;
  // Only an image with a name is a target.
  if (auto* o = d.objectForKeyOfClass<LWInlineImage>(kInlineElementObjectKey); o && !o->xRefTargetID().isEmpty())
    return *object = o, SegmentKind::Image;
  *object = nullptr;
  return SegmentKind::None;
}

}  // namespace

// What the main text's autotitle whose characters reach the offset rendered, from the autotitle map.
pf::Ref<LWAutotitleRenderingInfo> LWTextModelLineProvider::renderingInfoOfAutotitleAt(uint32_t at,
                                                                                     pf::Object* autotitle) const {
  if (text_.get() != context_->model()->text()) return nullptr;
  uint32_t start = at;
  while (start > 0 && text_->borrowedAttributeAtIndex(kInlineAutotitleKey, start - 1) == autotitle) start--;
  return context_->autotitleMap()->renderingInfoAtOffset(start);
}

pf::Ref<LWLayoutLine> LWTextModelLineProvider::withContainers(pf::Ref<LWLineStrike> strike, bool autotitles) const {
  uint32_t flags = strike->layoutLineFlags();
  return strike->logicalLength() > 0 ? withSegments(std::move(strike), flags, autotitles) : strike;
}

pf::Ref<LWLayoutLine> LWTextModelLineProvider::withSegments(pf::Ref<LWLineStrike> strike, uint32_t& flags,
                                                            bool autotitles) const {
  const uint32_t start = strike->location(), end = std::min(start + strike->length(), text_->length());
  std::vector<LWTextRenderLine::Segment> segments;
  uint32_t added = 0;
  for (uint32_t at = start; at < end;) {
    pf::Range range;
    pf::Ref<pf::Dictionary> d = text_->attributesAtIndex(at, &range);
    uint32_t runEnd = uint32_t(std::min<uint64_t>(uint64_t(range.location) + range.length, end));
    if (runEnd <= at) runEnd = at + 1;
    pf::Object* object = nullptr;
    const SegmentKind kind = d ? segmentObject(*d, &object) : SegmentKind::None;
    if (kind == SegmentKind::None || (kind == SegmentKind::Autotitle && !autotitles)) {
      at = runEnd;
      continue;
    }
    // The object's characters on this line (runs of other attributes may split them).
    uint32_t segmentEnd = runEnd;
    while (segmentEnd < end) {
      pf::Range next;
      pf::Ref<pf::Dictionary> e = text_->attributesAtIndex(segmentEnd, &next);
      pf::Object* other = nullptr;
      if (!e || segmentObject(*e, &other) != kind || other != object) break;
      segmentEnd = uint32_t(std::min<uint64_t>(uint64_t(next.location) + next.length, end));
    }
    bool first = at == 0;
    if (!first) {
      pf::Object* before = nullptr;
      pf::Ref<pf::Dictionary> b = text_->attributesAtIndex(at - 1);
      first = !b || segmentObject(*b, &before) != kind || before != object;
    }
    // Where the object's text stands on the line: a box of its width on the line's baseline that draws nothing.
    float left = 0, right = 0;
    bool placed = false;
    for (const pf::Rect& r : strike->selectionRects(at, segmentEnd - at)) {
      // A bookmark takes no room: it stands where its caret would; so does an image the text wraps around.
      if (r.size.width <= 0 && kind != SegmentKind::Bookmark && kind != SegmentKind::Image) continue;
      left = placed ? std::min(left, r.origin.x) : r.origin.x;
      right = placed ? std::max(right, r.origin.x + r.size.width) : r.origin.x + r.size.width;
      placed = true;
    }
    if (placed) {
      LWLineWord word;
      word.advances = {right - left};
      word.ascent = strike->lineAscentWithoutLeading();
      word.descent = strike->lineDescent();
      LWLineParameters p;
      auto box = pf::make<LWLineStrike>(std::vector<LWLineWord>{word}, p);
      box->calcAndSetLineHeight(false, 0, 0, false);
      box->layout();
      pf::Ref<LWSegmentStrikeContainer> container;
      switch (kind) {
        case SegmentKind::Autotitle: {
          auto* autotitle = static_cast<LWAutotitle*>(object);
          auto title = pf::make<LWAutotitleStrikeContainer>(box, autotitle->xRefTargetID(), autotitle->identification(),
                                                            renderingInfoOfAutotitleAt(at, object), first);
          title->setTitleRange(context_->autotitleTitleRange(autotitle));
          container = title;
          added |= kLWLineXRef;
          break;
        }
        case SegmentKind::Reference: {
          auto* reference = static_cast<LWReference*>(object);
          container = pf::make<ReferenceSegment>(box, reference->xRefTargetID(), reference->uniqueID());
          added |= kLWLineXRef;
          break;
        }
        case SegmentKind::Citation:
          container = pf::make<LWCitationStrikeContainer>(
              box, pf::Ref<LWExternalCitation>(static_cast<LWExternalCitation*>(object)), first);
          added |= kLWLineCitations;
          break;
        case SegmentKind::Hyperlink:
          container = pf::make<LWHyperlinkStrikeContainer>(box, static_cast<LWHyperlink*>(object)->urlString(), first);
          added |= kLWLineHyperlinks;
          break;
        case SegmentKind::Bookmark: {
          // A cross-reference target and a PDF destination; the line's own glyph draws its marker.
          const LWFontMetrics metrics{strike->lineAscentWithoutLeading(), strike->lineDescent(), 0, 0, 0, 0};
          container = pf::make<LWBookmarkRendering>(static_cast<LWBookmark*>(object)->xRefTargetID(), metrics, false);
          added |= kLWLineXRef;
          break;
        }
        case SegmentKind::Image:
          container = pf::make<ImageTargetSegment>(box, *static_cast<LWInlineImage*>(object));
          added |= kLWLineXRef;
          break;
        case SegmentKind::None: break;
      }
      if (container) segments.push_back({container, left, at - start, segmentEnd - at});
    }
    at = segmentEnd;
  }
  if (segments.empty()) return strike;
  flags |= added;
  LWLineNotes notes = strike->getLineNotes();
  auto line = pf::make<LWTextRenderLine>(strike, flags, std::move(segments), std::move(notes));
  line->setIndexInParagraph(strike->layoutLineIndexInParagraph());
  flags = line->layoutLineFlags();
  return line;
}

// --- The document's layout context ---

namespace {

// The document's own answers (note numbers through the text) before the caller's.
class DocumentResolver final : public LWGlyphGenerationResolver {
 public:
  DocumentResolver(LWTextModelLayoutContext& context, LWGlyphGenerationResolver*& outer)
      : context_(context), outer_(outer) {}
  pf::String variableString(uint32_t index) override { return outer_ ? outer_->variableString(index) : nullptr; }
  pf::Ref<pf::Date> creationDate() override { return outer_ ? outer_->creationDate() : nullptr; }
  pf::Ref<pf::Date> openingDate() override { return outer_ ? outer_->openingDate() : nullptr; }
  pf::Ref<pf::AttributedString> autotitleString(LWAutotitle* autotitle, const pf::Dictionary* around,
                                                uint32_t textOffset, pf::Range* titleRange,
                                                pf::Ref<pf::Object>* renderingInfo) override {
    // The caller's answer first; what it leaves open, the document answers.
    if (outer_)
      if (auto rendered = outer_->autotitleString(autotitle, around, textOffset, titleRange, renderingInfo))
        return rendered;
    // Autotitles of the main text are numbered through the document's map, those of a cell at its table's place;
    // those of a header or footer show the titles in force on their page.
    LWAutotitleMap* map = context_.autotitleMap();
    const LWNestedTextPlace* nested = context_.shapingNestedText();
    if (autotitle && map->scheme() && !map->inReferenceState() && nested) {
      pf::Range range{0xFFFFFFFF, 0};
      pf::Ref<LWAutotitleRenderingInfo> info;
      pf::Ref<pf::AttributedString> rendered = map->getStringForNestedAutotitle(
          autotitle, around, nested->anchor, nested->nestedKey(textOffset), variables(), &range, &info,
          kLWRenderedInlineEndCharacter, nested->innerKey(textOffset));
      context_.nestedAutotitleNumbered();
      context_.setAutotitleTitleRange(autotitle, range);
      if (titleRange) *titleRange = range;
      if (renderingInfo) *renderingInfo = info;
      if (rendered) return rendered;
    }
    if (autotitle && map->scheme() && (map->inReferenceState() || context_.shapingMainText())) {
      pf::Range range{0xFFFFFFFF, 0};
      pf::Ref<LWAutotitleRenderingInfo> info;
      pf::Ref<pf::AttributedString> rendered =
          map->getStringForAutotitle(autotitle, around, textOffset, variables(), &range, &info,
                                    kLWRenderedInlineEndCharacter);
      context_.setAutotitleTitleRange(autotitle, range);
      if (titleRange) *titleRange = range;
      if (renderingInfo) *renderingInfo = info;
      if (rendered) return rendered;
    }
    // Elsewhere the autotitle shows its title.
    const pf::AttributedString* title = autotitle ? autotitle->attributedTitle() : nullptr;
    if (!title || title->length() == 0) return nullptr;
    if (titleRange) *titleRange = pf::Range{0, title->length()};
    return pf::Ref<pf::AttributedString>(const_cast<pf::AttributedString*>(title));
  }
  pf::Ref<pf::AttributedString> referenceString(LWReference* reference, const pf::Dictionary* around) override {
    if (outer_)
      if (auto rendered = outer_->referenceString(reference, around)) return rendered;
    // The reference's format over the places the last pass recorded for its target and for itself.
    LWXRefMap* map = context_.xrefMap();
    if (!map || !reference || !reference->format()) return nullptr;
    const LWXRefMap::Item* item = map->xRefItemForKey(reference->uniqueID());
    pf::Ref<pf::Dictionary> surrounding(const_cast<pf::Dictionary*>(around));
    if (!surrounding) surrounding = pf::make<pf::Dictionary>();
    pf::Ref<pf::AttributedString> rendered = LWReferenceRendering::renderedString(
        *reference->format(), map->targetInfo(reference->xRefTargetID()),
        item && item->rendering ? item->rendering->kimboaInfo() : nullptr, context_.model()->autotitleSetup(),
        variables(), surrounding.get());
    // Never empty: a text ends in its end mark, an empty one is the empty mark alone.
    return rendered;
  }
  uint32_t noteIndex(LWNote* note, uint32_t, uint32_t ordinal) override {
    return context_.noteSymbolIndex(note, ordinal);
  }
  std::optional<uint32_t> noteIndexAhead(LWNote* note, uint32_t, uint32_t ordinal) override {
    return context_.noteSymbolIndexAhead(note, ordinal);
  }
  void noteSymbolMade(LWNote* note, const LWNoteSymbolGlypher& symbol) override {
    if (note && note->stream())
      if (LWTextModelNoteStream* stream = context_.layoutStreamFor(note->stream()))
        // A stream without reference symbols shows nothing for every number.
        stream->symbolShown(symbol.noteIndex() + 1,
                            note->stream()->referenceSymbolAttributes() ? symbol.string() : pf::String(),
                            symbol.symbolWidths(), true);
  }
  pf::Ref<pf::Object> placementForTarget(const pf::String& targetID) override {
    if (outer_)
      if (pf::Ref<pf::Object> placement = outer_->placementForTarget(targetID)) return placement;
    LWXRefMap* map = context_.xrefMap();
    return map ? pf::Ref<pf::Object>(map->targetInfo(targetID)) : nullptr;
  }

 private:
  // Document variables of autotitle and reference formats come from the caller's resolver; without one, formats
  // show the variables' default values.
  struct Variables final : LWTextVariableProvider {
    LWGlyphGenerationResolver* outer = nullptr;
    pf::String getVariableStringWithIndex(int32_t index) override {
      pf::String value = outer->variableString(uint32_t(index));
      if (!value.isNull()) return value;
      pf::Ref<pf::Array> defaults = LWTavrenDocumentInfo::defaultDocumentVariableValues();
      if (index < 0 || uint32_t(index) >= defaults->count()) return pf::String("#");
      return pf::stringValue(defaults->objectAtIndex(uint32_t(index)));
    }
  };
  LWTextVariableProvider* variables() {
    variables_.outer = outer_;
    return outer_ ? &variables_ : nullptr;
  }

  LWTextModelLayoutContext& context_;
  LWGlyphGenerationResolver*& outer_;
  Variables variables_;
};

}  // namespace

LWTextModelLayoutContext::LWTextModelLayoutContext(pf::Ref<LWTextModel> model, pf::Size paperSize)
    : model_(std::move(model)), paper_(paperSize), documentResolver_(std::make_unique<DocumentResolver>(*this, resolver_)) {}

uint32_t LWTextModelLayoutContext::noteOrdinal(const LWNote* note, uint32_t fallback) {
  if (!ordinalsCounted_) {
    // One walk over the note characters of the main text: each note's place in its stream.
    ordinalsCounted_ = true;
    // Read a stretch at a time: the text's whole string would be made and kept with the text until its next edit
    // (the size of the document, and its release fell on the first keystroke).
    std::unordered_map<const LWNoteStream*, uint32_t> counts;
    const pf::MutableAttributedString& text = *model_->text();
    constexpr uint32_t kStretch = 4096;
    char16_t units[kStretch];
    for (uint32_t at = 0; at < text.length(); at += kStretch) {
      const uint32_t n = std::min(kStretch, text.length() - at);
      text.getCharacters(units, pf::Range{at, n});
      for (uint32_t k = 0; k < n; k++) {
        if (units[k] != kLWNoteCharacter) continue;
        pf::Ref<pf::Object> value = text.attributeAtIndex(kInlineNoteKey, at + k);
        auto* note = dynamic_cast<LWNote*>(value.get());
        if (note && !ordinals_.count(note)) ordinals_[note] = counts[note->stream()]++;
      }
    }
  }
  auto it = ordinals_.find(note);
  return it == ordinals_.end() ? fallback : it->second;
}

uint32_t LWTextModelLayoutContext::noteSymbolIndex(const LWNote* note, uint32_t fallback) {
  auto it = symbolIndexes_.find(note);
  if (it != symbolIndexes_.end()) return it->second;
  const uint32_t index = noteOrdinal(note, fallback);
  if (note) symbolIndexes_.emplace(note, index);
  return index;
}

std::optional<uint32_t> LWTextModelLayoutContext::noteSymbolIndexAhead(const LWNote* note, uint32_t fallback) {
  auto it = symbolIndexes_.find(note);
  if (it != symbolIndexes_.end()) return it->second;
  // Numbered afresh on each page or page range: the number waits for the page (told now it would mostly be wrong,
  // and the paragraph and its note's text be shaped twice).
  if (note && note->stream() && note->stream()->indexingType() != kLWNoteIndexingSerial)
    return std::nullopt;
  return noteOrdinal(note, fallback);
}

bool LWTextModelLayoutContext::setNoteSymbolIndex(const LWNote* note, uint32_t index) {
  auto [it, added] = symbolIndexes_.emplace(note, index);
  if (!added && it->second == index) return false;
  it->second = index;
  return true;
}

LWTextModelLayoutContext::~LWTextModelLayoutContext() = default;

LWSectionSettings LWTextModelLayoutContext::sectionSettingsAtOffset(uint32_t offset) {
  return LWSectionSettingsFromTextAttributes(attributesAt(*model_->text(), offset).get());
}

LWPageSettings LWTextModelLayoutContext::pageSettingsAtOffset(uint32_t offset) {
  LWPageSettings settings = LWPageSettingsFromTextAttributes(attributesAt(*model_->text(), offset).get(), paper_);
  if (hooterHeight_.active && hooterHeight_.rangeStart == offset) {
    // The page type's own part: the first page's and the even pages' when the range sets them apart.
    float* height = hooterHeight_.isHeader ? &settings.headerHeight : &settings.footerHeight;
    if (hooterHeight_.pageType == 0 && settings.differentFirstPage)
      height = hooterHeight_.isHeader ? &settings.first.headerHeight : &settings.first.footerHeight;
    else if (hooterHeight_.pageType == 2 && settings.differentOddAndEven)
      height = hooterHeight_.isHeader ? &settings.even.headerHeight : &settings.even.footerHeight;
    *height = std::max(hooterHeight_.height, 0.0f);
  }
  return settings;
}

pf::Ref<LWEffectiveSectionAttributes> LWTextModelLayoutContext::sectionAttributesOf(const LWPlannedFlachta& band) const {
  if (band.columns().empty() || !model_->text()) return {};
  pf::Ref<pf::Dictionary> attributes = attributesAt(*model_->text(), band.logicalOffset());
  return attributes ? pf::make<LWEffectiveSectionAttributes>(attributes.get()) : pf::Ref<LWEffectiveSectionAttributes>();
}

std::vector<pf::Ref<LWFloatingElement>> LWTextModelLayoutContext::floatingElementsForPage(uint32_t pageRangeStart,
                                                                                         uint32_t indexInPageRange) {
  pf::Ref<pf::Dictionary> attributes = attributesAt(*model_->text(), pageRangeStart);
  auto* container = attributes ? attributes->objectForKeyOfClass<LWFloatingElementsContainer>(kFloatingElementsKey)
                               : nullptr;
  const std::vector<pf::Ref<LWFloatingElement>>* elements =
      container ? container->floatingElementsForPageIndexInPageRange(indexInPageRange) : nullptr;
  std::vector<pf::Ref<LWFloatingElement>> images;
  if (elements)
    for (const auto& e : *elements)
      if (e->image()) images.push_back(e);
  return images;
}

bool LWTextModelLayoutContext::pageRangeHasFloatingElements(uint32_t pageRangeStart) {
  pf::Ref<pf::Dictionary> attributes = attributesAt(*model_->text(), pageRangeStart);
  auto* container = attributes ? attributes->objectForKeyOfClass<LWFloatingElementsContainer>(kFloatingElementsKey)
                               : nullptr;
  return container && !container->isEmpty();
}

LWTextModelNoteStream* LWTextModelLayoutContext::layoutStreamFor(LWNoteStream* stream) {
  if (!stream) return nullptr;
  pf::Ref<LWTextModelNoteStream>& slot = streams_[stream];
  if (!slot) slot = pf::make<LWTextModelNoteStream>(pf::Ref<LWNoteStream>(stream));
  return slot.get();
}

std::vector<pf::Ref<LWLayoutNoteStream>> LWTextModelLayoutContext::noteStreams() {
  std::vector<pf::Ref<LWLayoutNoteStream>> streams;
  if (LWNoteStreamContainer* container = model_->noteStreamContainer())
    for (const pf::Ref<LWNoteStream>& s : container->streams()) streams.push_back(pf::Ref<LWLayoutNoteStream>(layoutStreamFor(s.get())));
  return streams;
}

LWLayoutNote* LWTextModelLayoutContext::layoutNoteFor(pf::Object* object) {
  auto* note = dynamic_cast<LWNote*>(object);
  if (!note || !note->stream()) return nullptr;
  pf::Ref<LWTextModelNote>& slot = notes_[note];
  if (!slot) slot = pf::make<LWTextModelNote>(pf::Ref<LWNote>(note), layoutStreamFor(note->stream()), this);
  return slot.get();
}

LWLayoutTablePiece* LWTextModelLayoutContext::tablePieceFor(pf::Object* object) {
  auto* table = dynamic_cast<LWTable*>(object);
  if (!table) return nullptr;
  if (tables_.size() >= tablesSweepAt_) {
    // A model table only its layout piece holds is gone from the text and from the undo history.
    std::erase_if(tables_, [table](const auto& entry) {
      return entry.first != table && entry.second->modelTable()->retainCount() == 1;
    });
    tablesSweepAt_ = std::max<size_t>(64, 2 * tables_.size());
  }
  pf::Ref<LWTextModelTablePiece>& slot = tables_[table];
  if (!slot) slot = pf::make<LWTextModelTablePiece>(pf::Ref<LWTable>(table), this);
  return slot.get();
}

pf::Ref<LWLineNumberingAttributes> LWTextModelLayoutContext::lineNumberingOf(const LWPlannedFlachta& band) const {
  pf::Ref<LWEffectiveSectionAttributes> section = sectionAttributesOf(band);
  return pf::Ref<LWLineNumberingAttributes>(section ? section->lineNumberAttributes() : nullptr);
}

const LWTableLayoutContext& LWTextModelLayoutContext::tableLayoutContext() {
  if (!tableContext_) {
    tableContext_ = std::make_unique<LWTableLayoutContext>();
    tableContext_->makeLineProvider = [this](const pf::AttributedString& contents,
                                             uint32_t cellIndex) -> pf::Ref<LWLineProvider> {
      // A cell of a band of the main text numbers its autotitles at the band's place, in cell order.
      std::optional<LWNestedTextPlace> place;
      if (tableBand_) place = LWNestedTextPlace{*tableBand_, cellIndex + 1};
      return pf::make<LWTextModelLineProvider>(
          pf::Ref<pf::AttributedString>(const_cast<pf::AttributedString*>(&contents)), this, 0.0f, place);
    };
    // A cell holding notes or numbered autotitles is laid out anew each time: they show the numbers of the table's
    // place.
    tableContext_->providerDependsOnPlace = [](LWLineProvider* provider) {
      auto* cell = dynamic_cast<LWTextModelLineProvider*>(provider);
      return cell && (cell->numberedAutotitles() || cell->holdsNotes());
    };
  }
  return *tableContext_;
}

pf::Range LWTextModelLayoutContext::autotitleTitleRange(const LWAutotitle* autotitle) const {
  auto it = titleRanges_.find(autotitle);
  return it == titleRanges_.end() ? pf::Range{0xFFFFFFFF, 0} : it->second;
}

std::vector<pf::Ref<LWLineStrike>> LWTextModelLayoutContext::setRunningHeadLines(const pf::AttributedString& text,
                                                                                float width, LWNewPageModel& page) {
  if (!autotitleMap_) return setTextLines(text, width, &page);
  autotitleMap_->enterReferenceStateForOffset(page.nextPageLogicalOffset(), &page);
  std::vector<pf::Ref<LWLineStrike>> lines = setTextLines(text, width, &page);
  autotitleMap_->exitReferenceState();
  return lines;
}

LWLineProviderImp::ParagraphSource LWTextModelLayoutContext::paragraphSource(const LWNestedTextPlace* placeBorrowed,
                                                                         bool* numberedAutotitlesBorrowed) {
  LWLineProviderImp::ParagraphSource source;
  LWGlyphGenerationResolver* resolver = documentResolver_.get();
  source.paragraph = [this, resolver, placeBorrowed, numberedAutotitlesBorrowed](
                         const LWLineProviderParagraph& p, LWParagraphSettings& s, LWParagraphGlyphs& g) {
    // What the resolver asks while this paragraph is shaped, put back on leaving (a cell's paragraphs are shaped
    // inside a main-text paragraph's line setting).
    struct Shaping {
      LWTextModelLayoutContext& context;
      bool mainText;
      const LWNestedTextPlace* nested;
      bool* numbered;
      ~Shaping() {
        context.shapingMainText_ = mainText;
        context.shapingNested_ = nested;
        context.nestedNumbered_ = numbered;
      }
    } const outer{*this, shapingMainText_, shapingNested_, nestedNumbered_};
    shapingMainText_ = p.text == model_->text();
    shapingNested_ = placeBorrowed;
    nestedNumbered_ = numberedAutotitlesBorrowed;
    // The main text's paragraphs go on in order, and the texts of notes made ahead with them (a long paragraph's
    // stretches and the texts of cells and headers are shaped when asked for).
    LWParagraphShapingAhead* ahead = p.stretch.length == 0 && shapingAheadBorrowed_ &&
                                             ((shapingMainText_ && !placeBorrowed) ||
                                              shapingAheadBorrowed_->holdsNoteText(*p.text))
                                         ? shapingAheadBorrowed_
                                         : nullptr;
    LWTextModelParagraph(p, resolver, s, g, ahead);
  };
  source.longParagraph = [this](const pf::AttributedString& text, const LWParagraphUnits& units) {
    if (&text == model_->text()) longParagraphs_.record(units);
  };
  source.note = [this](pf::Object* object) { return layoutNoteFor(object); };
  source.table = [this](pf::Object* object) { return tablePieceFor(object); };
  source.finishLine = LWFinishTextModelLine;
  return source;
}

LWAutotitleMap* LWTextModelLayoutContext::autotitleMap() {
  if (!autotitleMap_) autotitleMap_ = pf::make<LWAutotitleMap>();
  return autotitleMap_.get();
}

void LWTextModelLayoutContext::startAutotitleRun(const LWTextModelDemage* demage, int32_t trackChangesDisplayMode,
                                                 bool keepTitleRanges) {
  LWAutotitleMap* map = autotitleMap();
  map->setScheme(model_->autotitleSetup());
  map->setTrackChangesDisplayMode(trackChangesDisplayMode);
  if (demage) map->applyDemage(*demage);
  map->setTotalTextLength(model_->text()->length());
  map->resetPointers();
  // The lines set in this run take their title ranges afresh; reused lines keep theirs in their segments.
  if (!keepTitleRanges) titleRanges_.clear();
}

std::vector<pf::Ref<LWLineStrike>> LWTextModelLayoutContext::setTextLines(const pf::AttributedString& text,
                                                                         float width, LWPageInfoProvider* pageInfo,
                                                                         const LWNestedTextPlace* placeBorrowed,
                                                                         bool* numberedAutotitlesBorrowed) {
  std::vector<pf::Ref<LWLineStrike>> lines;
  if (text.length() == 0) return lines;
  LWParagraphSettings defaults;
  defaults.frameWidth = width;
  auto provider = pf::make<LWLineProviderImp>(pf::Ref<pf::AttributedString>(const_cast<pf::AttributedString*>(&text)),
                                              paragraphSource(placeBorrowed, numberedAutotitlesBorrowed), defaults);
  provider->lineProviderStart();
  provider->setColumnWidth(width);
  pf::Ref<LWLayoutLine> last;
  for (uint32_t offset = 0; offset < text.length();) {
    uint32_t flags = 0;
    pf::Ref<LWLayoutLine> line = provider->lineForOffset(offset, nullptr, last.get(), pageInfo, false, &flags);
    auto* strike = dynamic_cast<LWLineStrike*>(line.get());
    if (!strike || strike->logicalLength() == 0) break;
    lines.push_back(pf::Ref<LWLineStrike>(strike));
    offset += strike->logicalLength();
    last = line;
  }
  return lines;
}

// --- Paragraphs ---

namespace {

// Page-number and page-count fields show the numbers of the page the paragraph is set for, as one glyph each.
void showPageNumbers(LWParagraphGlyphs& shaped, const pf::AttributedString& text, LWPageInfoProvider* info) {
  GGGlyphBuffer* b = shaped.glyphs.get();
  if (!b || !info) return;
  for (uint32_t i = 0; i < b->count; i++) {
    GGGlyph& g = b->glyphs[i];
    const uint32_t c = g.fGlyphUnicode;
    if ((c != kLWPageNumberCharacter && c != kLWTotalPageCountCharacter) || g.fGlyphOffset >= text.length()) continue;
    const pf::String number = c == kLWPageNumberCharacter ? info->getPageNumberString() : info->getTotalPageNumberString();
    pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(g.fGlyphOffset);
    LWEffectiveCharacterAttributes* effective =
        LWEffectiveCharacterAttributesCache::shared().attributesFor(attributes.get());
    auto glypher = pf::make<LWStringGlyphGlypher>(*effective, number, (g.fGlyphDirLevel & 1) ? 3 : 0, false, false);
    GG_RetainGlypher(b, glypher.get());
    g.fGlyphGlypher = glypher.get();
    g.fGlyphGID = GGGIDSingleGlyph;
    g.fGlyphScale = 1.0f;
    g.fGlyphX.fFloat = glypher->getGlyphWidth(GGGIDSingleGlyph);
    auto at = std::lower_bound(shaped.offsets.begin(), shaped.offsets.end(), g.fGlyphOffset);
    if (at != shaped.offsets.end() && *at == g.fGlyphOffset)
      shaped.advances[size_t(at - shaped.offsets.begin())] = g.fGlyphX.fFloat;
  }
}

}  // namespace

void LWTextModelParagraph(const LWLineProviderParagraph& paragraph, LWGlyphGenerationResolver* resolver,
                          LWParagraphSettings& settings, LWParagraphGlyphs& glyphs, LWParagraphShapingAhead* ahead) {
  const pf::AttributedString& text = *paragraph.text;
  // The glyphs cover the paragraph, or the stretch of a long paragraph asked for; its attributes are its start's.
  const uint32_t start = paragraph.shaped().location, length = paragraph.shaped().length;
  pf::Ref<pf::Dictionary> attributes = attributesAt(text, paragraph.range.location);
  auto effective = pf::make<LWEffectiveParagraphAttributes>(attributes.get());
  LWApplyParagraphAttributes(*effective, settings);

  // A paragraph shaped by a worker comes as the line setter takes it (it shows no page numbers); one shaped here
  // is turned into that form.
  LWParagraphGlyphs perUnit;
  LWParagraphGlyphs shaped = ahead ? ahead->shape(text, start, length, *effective, resolver, &perUnit)
                                   : LWShapeParagraph(text, start, *effective, resolver, nullptr, nullptr, start + length);
  if (perUnit.glyphs) {
    glyphs = std::move(perUnit);
    return;
  }
  showPageNumbers(shaped, text, paragraph.pageInfo);
  std::u16string units(length, u'\0');
  if (length) text.getCharacters(units.data(), pf::Range{start, length});
  glyphs = LWParagraphGlyphsPerUnit(shaped, units, start, settings.rtl);
}

namespace {

// A character without glyphs (a tab, a break) still takes its room, so that the glyphs after it stand where the line
// set them: settled when the character is done. Right to left the room lies on the glyph shown next (the first one
// of the following character, visually to its left once the run is turned round); what is left over when the run
// ends lies before its first glyph.
struct KeepRoom {
  LWLineWord& w;
  float& pending;
  size_t glyphsBefore;
  float advance;
  ~KeepRoom() {
    if (w.glyphs.size() == glyphsBefore) {
      if (w.rtl())
        pending += advance;
      else if (w.glyphAdvances.empty())
        w.glyphStart += advance;
      else
        w.glyphAdvances.back() += advance;
    } else if (pending != 0) {
      w.glyphAdvances[glyphsBefore] += pending;
      pending = 0;
    }
  }
};

// The runs a line is finished into, with the text each shows and the room of its characters without glyphs not yet
// given to a glyph. Kept from line to line of a thread, so that the runs' arrays keep their room.
class FinishedRuns {
 public:
  size_t size() const { return used_; }
  bool empty() const { return used_ == 0; }
  LWLineWord& operator[](size_t i) { return words_[i]; }
  LWLineWord& back() { return words_[used_ - 1]; }
  std::u16string& text(size_t i) { return texts_[i]; }
  std::u16string& backText() { return texts_[used_ - 1]; }
  float& room(size_t i) { return rooms_[i]; }
  float& backRoom() { return rooms_[used_ - 1]; }
  // Appends w; the arrays w leaves empty take the room of those of the run kept in its place.
  void push(LWLineWord&& w) {
    if (used_ < words_.size()) {
      LWLineWord& slot = words_[used_];
      auto keepRoom = [](auto& kept, auto& given) {
        if (!given.empty()) return;
        kept.clear();
        given.swap(kept);
      };
      keepRoom(slot.advances, w.advances);
      keepRoom(slot.glyphs, w.glyphs);
      keepRoom(slot.glyphAdvances, w.glyphAdvances);
      keepRoom(slot.hiddenChanges, w.hiddenChanges);
      slot = std::move(w);
      texts_[used_].clear();
      rooms_[used_] = 0;
    } else {
      words_.push_back(std::move(w));
      texts_.emplace_back();
      rooms_.push_back(0);
    }
    ++used_;
  }
  std::span<LWLineWord> words() { return {words_.data(), used_}; }
  void clear() { used_ = 0; }

 private:
  std::vector<LWLineWord> words_;
  std::vector<std::u16string> texts_;
  std::vector<float> rooms_;
  size_t used_ = 0;
};

// What finishing a line works in: one set a thread, lent to one line at a time (a line finished while another is,
// gets a set of its own).
struct FinishScratch {
  FinishedRuns runs;
  std::vector<CharacterGlyphs> of;
  std::vector<uint32_t> firstOfOld;
  std::vector<uint16_t> symbolGlyphs;
  std::vector<float> symbolAdvances;
  bool lent = false;
};

class LentScratch {
 public:
  LentScratch() {
    thread_local FinishScratch shared;
    if (!shared.lent) {
      scratch_ = &shared;
    } else {
      own_ = std::make_unique<FinishScratch>();
      scratch_ = own_.get();
    }
    scratch_->lent = true;
    scratch_->runs.clear();
    scratch_->firstOfOld.clear();
  }
  ~LentScratch() { scratch_->lent = false; }
  LentScratch(const LentScratch&) = delete;
  LentScratch& operator=(const LentScratch&) = delete;
  FinishScratch* operator->() const { return scratch_; }

 private:
  FinishScratch* scratch_ = nullptr;
  std::unique_ptr<FinishScratch> own_;
};

// The hyphen where a line or segment breaks inside a word, after the character before the break: a glyph of that
// character's run font (the maqaf when the line setter asked for one and the font has it, else the hyphen), taking
// the room the line setter gave it. Settled after the character's own room; where no glyph can be shown the room
// stays empty.
struct EndHyphen {
  LWLineWord& w;
  std::u16string& text;
  float& pending;
  LWFont* font;
  float advance;
  bool maqaf;
  ~EndHyphen() {
    if (advance <= 0) return;
    uint16_t glyph = LWGlypherNoGlyph;
    char16_t shown = maqaf ? u'\u05BE' : u'-';
    if (font && w.font && font->getCGFont() == w.font) {
      glyph = font->getGlyphID(shown);
      if ((glyph == LWGlypherNoGlyph || glyph == 0) && maqaf) {
        shown = u'-';
        glyph = font->getGlyphID(shown);
      }
    }
    if (glyph != LWGlypherNoGlyph && glyph != 0) {
      w.glyphs.push_back(glyph);
      w.glyphAdvances.push_back(advance);
      text.push_back(shown);
    } else if (w.rtl()) {
      pending += advance;
    } else if (w.glyphAdvances.empty()) {
      w.glyphStart += advance;
    } else {
      w.glyphAdvances.back() += advance;
    }
  }
};

// A tab that shows a leader fills its room with whole leader glyphs of the run's font: flush with the tab's end
// left to right, from its left edge right to left. The glyphs show the leader's character, so the leader is text
// in the PDF. Answers whether the tab got glyphs.
bool appendTabLeader(const LWLineStrike& line, uint32_t at, float advance, LWFont* font, LWLineWord& w,
                     std::u16string& text) {
  const std::vector<LWTabLeader>& leaders = line.tabLeaders();
  auto leader = std::lower_bound(leaders.begin(), leaders.end(), at,
                                 [](const LWTabLeader& l, uint32_t o) { return l.offset < o; });
  if (leader == leaders.end() || leader->offset != at || !font || !font->getCGFont()) return false;
  if (w.font && w.font != font->getCGFont()) return false;
  static constexpr char16_t kCharacters[] = {u'\u2026', u'_', u'\u00B7', u'*', u'-', u'.'};  // 0xFFEE-0xFFF3
  if (leader->leader < 0xFFEE || leader->leader > 0xFFF3) return false;
  uint16_t glyph = 0;
  float em = 1;
  font->leaderGlyph(leader->leader, &glyph, &em);
  const std::vector<float> offsets = LWTabLeaderOffsets(em * w.fontSize, advance, w.rtl());
  if (offsets.empty()) return false;
  w.font = font->getCGFont();
  const float step = em * w.fontSize, rest = advance - step * float(offsets.size());
  // Glyphs are in logical order until the word is finished: right to left, the first leader is the rightmost and
  // the room left over lies after it; left to right, the room lies before the first leader.
  if (!w.rtl()) {
    if (w.glyphAdvances.empty())
      w.glyphStart += rest;
    else
      w.glyphAdvances.back() += rest;
  }
  for (size_t k = 0; k < offsets.size(); k++) {
    w.glyphs.push_back(glyph);
    w.glyphAdvances.push_back(step + (w.rtl() && k == 0 ? rest : 0));
    text.push_back(kCharacters[leader->leader - 0xFFEE]);
  }
  return true;
}


// The lines a run draws with its text (underline, strike-through, overline, doubled or not), placed from its
// font: the line's stroke type (solid when it names none), its weight (a weight of 0 or below is a share of the
// font's underline thickness in hundredths) and colour, the underline below the baseline by the font's underline
// position, the strike-through at half the x-height, the overline under the ascent.
struct RunLines {
  int32_t stroke = 0, kinds = 0;
  float thickness = 1, position = -2, xHeight = 0;
  std::optional<pf::RGBAComponents> color;
  explicit RunLines(const GRARunAttributes& run) {
    if (!run.lineType) return;
    const LWFontMetrics& m = run.fontMetrics;
    float t = m.underlineThickness;
    if (run.lineStrokeType && run.lineStrokeWeight > 0) t = run.lineStrokeWeight;
    if (run.lineStrokeType && run.lineStrokeWeight < 0) t = m.underlineThickness * -run.lineStrokeWeight / 100;
    thickness = std::max(0.5f, t);
    stroke = run.lineStrokeType ? run.lineStrokeType : LWStrokeTypeSolid;
    kinds = run.lineType;
    position = -(m.underlinePosition + thickness / 2);
    xHeight = m.xHeight;
    if (run.lineStrokeType)
      color = pf::RGBAComponents{run.lineStrokeColor.Red, run.lineStrokeColor.Green, run.lineStrokeColor.Blue, 1};
  }
  bool shownBy(const LWLineWord& w) const {
    return w.underlineStroke == stroke && w.lineKinds == kinds && w.underlineThickness == thickness &&
           w.underlinePosition == position && w.xHeight == xHeight && w.lineColor == color;
  }
  void giveTo(LWLineWord& w) const {
    w.underlineStroke = stroke;
    w.lineKinds = kinds;
    w.underlineThickness = thickness;
    w.underlinePosition = position;
    w.xHeight = xHeight;
    w.lineColor = color;
    // An underline may reach below the font's descent.
    if (kinds & LWCGLineUnder)
      w.drawnDescent = std::max(w.drawnDescent, -position + ((kinds & LWCGLineDoubled) ? 2.5f : 0.5f) * thickness);
  }
};

// The misspelled characters of a line (their runs carry the spelling mark), as marks from the line's start; null
// when the line has none. The line lays them out with its words and draws them on screen only.
pf::Ref<LWSpellingMarkArray> spellingMarksOfLine(const GGGlyphBuffer& buffer, const std::vector<CharacterGlyphs>& of) {
  if (!buffer.runTable) return nullptr;
  pf::Ref<LWSpellingMarkArray> marks;
  uint32_t open = UINT32_MAX;
  auto marked = [&](uint32_t i) {
    if (!of[i].end) return open != UINT32_MAX;  // a character without glyphs goes with the one before it
    const uint32_t run = buffer.glyphs[of[i].first].fGlyphRunIndex;
    return run < buffer.runTable->count && buffer.runTable->records[run].spellingMark != 0;
  };
  const uint32_t count = uint32_t(of.size());
  for (uint32_t i = 0; i <= count; i++) {
    const bool on = i < count && marked(i);
    if (on && open == UINT32_MAX) open = i;
    if (!on && open != UINT32_MAX) {
      if (!marks) marks = pf::make<LWSpellingMarkArray>();
      marks->addMark(open, i);
      open = UINT32_MAX;
    }
  }
  return marks;
}

}  // namespace

void LWFinishTextModelLine(LWLineStrike& line, const LWParagraphGlyphs& paragraph, uint32_t paragraphStart,
                           const std::vector<LWLineHyphen>& hyphens) {
  const GGGlyphBuffer* buffer = paragraph.glyphs.get();
  if (!buffer) return;
  const uint32_t lineStart = line.location(), lineLength = line.logicalLength();
  if (lineStart < paragraphStart || lineStart + lineLength > paragraphStart + paragraph.text.size()) return;
  LentScratch scratch;
  // The glyphs of each character of the line, by the character's offset in the line.
  std::vector<CharacterGlyphs>& of = scratch->of;
  of.assign(lineLength, CharacterGlyphs{});
  const auto& ranges = paragraph.glyphRanges;
  if (lineStart >= paragraph.glyphRangesStart && lineStart - paragraph.glyphRangesStart + lineLength <= ranges.size()) {
    for (uint32_t i = 0; i < lineLength; i++) {
      const auto& r = ranges[lineStart - paragraph.glyphRangesStart + i];
      of[i] = {r.first, r.second};
    }
  } else {
    for (uint32_t k = 0; k < buffer->count; k++) {
      const GGGlyph& g = buffer->glyphs[k];
      if (g.fGlyphIsMarker || g.fGlyphOffset < lineStart || g.fGlyphOffset >= lineStart + lineLength) continue;
      CharacterGlyphs& c = of[g.fGlyphOffset - lineStart];
      if (c.end == 0) c.first = k;
      c.end = k + 1;
    }
  }
  auto fontOf = [&](uint32_t i) -> const GGGlyph* {
    return of[i].end ? &buffer->glyphs[of[i].first] : nullptr;
  };
  FinishedRuns& words = scratch->runs;
  std::vector<LWLineStrike::NoteSymbolPlace> symbolPlaces;
  auto appendCharacter = [&](char32_t c) {
    if (c > 0xFFFF) {
      words.backText().push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
      words.backText().push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      words.backText().push_back(char16_t(c));
    }
  };
  // The font or inline image of the last glypher met (most characters share it).
  LWGlypher* lastGlypher = nullptr;
  LWFont* lastFont = nullptr;
  LWInlineImageRendering* lastImage = nullptr;
  std::vector<LWTatweel> tatweels;  // shaped once per font and size
  // The first new word of each old one, so that a cut line's segments follow.
  std::vector<uint32_t>& firstOfOld = scratch->firstOfOld;
  size_t nextHyphen = 0;
  for (size_t o = 0; o < line.wordCount(); o++) {
    const LWLineWords::Word old = line.word(o);
    const size_t firstNew = words.size();
    firstOfOld.push_back(uint32_t(firstNew));
    for (uint32_t i = 0; i < old.length(); i++) {
      const uint32_t at = old.location() + i;
      const GGGlyph* g = fontOf(at);
      if (g && g->fGlyphGlypher != lastGlypher) {
        lastGlypher = g->fGlyphGlypher;
        lastFont = dynamic_cast<LWFont*>(lastGlypher);
        lastImage = lastFont ? nullptr : dynamic_cast<LWInlineImageRendering*>(lastGlypher);
      }
      LWFont* font = g ? lastFont : nullptr;
      // A string shown as one glyph (a note's symbol, a variable) draws the glyphs it shaped in its first font.
      auto* stringGlypher = g && !font && g->fGlyphGID == GGGIDSingleGlyph
                                ? dynamic_cast<LWStringGlyphGlypher*>(g->fGlyphGlypher)
                                : nullptr;
      const GGGlyph* inner = nullptr;
      if (stringGlypher && stringGlypher->glyphs())
        for (uint32_t k = 0; k < stringGlypher->glyphs()->count && !inner; k++)
          if (dynamic_cast<LWFont*>(stringGlypher->glyphs()->glyphs[k].fGlyphGlypher))
            inner = &stringGlypher->glyphs()->glyphs[k];
      if (inner) font = static_cast<LWFont*>(dynamic_cast<LWFont*>(inner->fGlyphGlypher));
      const pf::FontFile* file = font ? font->getCGFont() : nullptr;
      const GRARunAttributes* run =
          g && buffer->runTable && g->fGlyphRunIndex < buffer->runTable->count ? &buffer->runTable->records[g->fGlyphRunIndex] : nullptr;
      const float size = inner ? inner->fGlyphScale : g ? g->fGlyphScale : 12;
      // Raised or lowered: the run's baseline shift and the shift superscripts and subscripts give their glyphs.
      const float shift = run ? run->baselineShift + (inner ? inner->fGlyphYExtra : g->fGlyphYExtra) : 0.0f;
      // An inline image is a word of its own, drawn by its rendering.
      if (auto* image = g ? lastImage : nullptr) {
        LWLineWord w;
        w.location = at;
        w.level = old.level();
        w.advances.push_back(old.advance(i));
        LWGlyphStrike e;
        e.glyph = g->fGlyphGID;
        e.advance = old.advance(i);
        LWCGStrikeSetup setup;
        setup.glypher = image;
        setup.fontMetrics = image->metrics();
        setup.fontSize = 1;
        setup.dirLevel = old.level();
        w.takeStrike(pf::make<LWCGStrike>(std::vector<LWGlyphStrike>{e}, setup, pf::Range{at, 1}, nullptr), setup);
        w.adjustLineToFit = image->adjustLineToFit();
        w.glypherOwner = pf::Ref<pf::Object>(image);
        words.push(std::move(w));
        continue;
      }
      // A new run where the font, size or look changes (characters without glyphs join the run before them).
      bool split = words.size() == firstNew || words.back().strike;
      if (!split && file) {
        const LWLineWord& w = words.back();
        split = (w.font && w.font != file) || (w.font && w.fontSize != size) || (run && w.baselineShift != shift) ||
                (run && (w.color.red != run->fillColor.Red || w.color.green != run->fillColor.Green ||
                         w.color.blue != run->fillColor.Blue || !RunLines(*run).shownBy(w) ||
                         w.changeType != run->characterInsertionDeletionType ||
                         w.changeAuthorID != run->characterInsertionDeletionAuthorID));
        if (!w.font && !split && w.glyphs.empty()) {
          LWLineWord& open = words.back();
          open.font = file;
          open.fontSize = size;
        }
      }
      if (split) {
        LWLineWord w;
        w.location = at;
        w.level = old.level();
        // A line is as high as the fonts it shows: the run's metrics, or, for characters without glyphs, those of
        // the run before them.
        const LWLineWord* before = words.empty() ? nullptr : &words.back();
        w.ascent = run ? run->fontMetrics.ascent : before ? before->ascent : old.look().ascent;
        w.descent = run ? run->fontMetrics.descent : before ? before->descent : old.look().descent;
        w.leading = run ? run->fontMetrics.leading : before ? before->leading : old.look().leading;
        w.drawnDescent = w.descent;
        w.font = file;
        w.fontSize = size;
        if (run) {
          w.color = {run->fillColor.Red, run->fillColor.Green, run->fillColor.Blue, 1};
          w.baselineShift = shift;
          w.changeType = run->characterInsertionDeletionType;
          w.changeAuthorID = run->characterInsertionDeletionAuthorID;
          w.markerType = run->markerType;
          RunLines(*run).giveTo(w);
          if (run->backgroundType)
            w.background = pf::RGBAComponents{run->backgroundColor.Red, run->backgroundColor.Green,
                                              run->backgroundColor.Blue, 1};
        }
        words.push(std::move(w));
      }
      LWLineWord& w = words.back();
      const float advance = old.advance(i);
      // A character a hyphen follows also holds the hyphen's room.
      while (nextHyphen < hyphens.size() && hyphens[nextHyphen].offset < at) nextHyphen++;
      const bool hyphenHere = nextHyphen < hyphens.size() && hyphens[nextHyphen].offset == at;
      const float hyphen = hyphenHere ? std::clamp(hyphens[nextHyphen].advance, 0.0f, std::max(0.0f, advance)) : 0.0f;
      const bool maqaf = hyphenHere && hyphens[nextHyphen].maqaf;
      const float room = advance - hyphen;
      w.advances.push_back(advance);
      const uint32_t paragraphIndex = lineStart + at - paragraphStart;
      const char32_t c = paragraph.text[paragraphIndex];
      if (c == 0xF40E && run && run->characterInsertionDeletionType)
        w.hiddenChanges.push_back({uint32_t(w.advances.size() - 1), run->characterInsertionDeletionAuthorID});
      const EndHyphen endsHyphen{w, words.backText(), words.backRoom(), font ? font : lastFont, hyphen, maqaf};
      const KeepRoom keep{w, words.backRoom(), w.glyphs.size(), room};
      if (c == U'\t' && appendTabLeader(line, at, advance, font ? font : lastFont, w, words.backText())) continue;
      // A letter or mark without a glyph of its own (a ligature's later component) is still the run's text; the
      // system's own private-use characters (object and layout characters) are not.
      if (!g && !(c >= 0xE000 && c <= 0xF8FF) && c != 0xFFFC && (LWUDBIsLetter(c) || LWUDB_ISNonSpacingMark(c))) {
        appendCharacter(c);
        continue;
      }
      if (!file || c < 0x20 || c == 0x2028 || c == 0x2029 || c == 0xAD || (c >= 0xDC00 && c <= 0xDFFF)) continue;
      // The character's glyphs, its room beyond its shaped advance (tabs, justification) on its last glyph.
      float shown = 0;
      size_t firstGlyph = w.glyphs.size();
      if (inner) {
        // Left to right as the string orders them; a right-to-left run's glyphs are turned round with the run's
        // at the end, so they go in from the right.
        std::vector<uint16_t>& ids = scratch->symbolGlyphs;
        std::vector<float>& advances = scratch->symbolAdvances;
        stringGlypher->shownGlyphs(ids, advances);
        if (w.rtl()) {
          std::reverse(ids.begin(), ids.end());
          std::reverse(advances.begin(), advances.end());
        }
        for (size_t k = 0; k < ids.size(); k++) {
          w.glyphs.push_back(ids[k]);
          w.glyphAdvances.push_back(advances[k]);
          shown += advances[k];
        }
        if (w.glyphs.size() > firstGlyph) {
          w.glyphAdvances.back() += room - shown;
          // A note's symbol shows another number in place when the note is renumbered.
          if (dynamic_cast<LWNoteSymbolGlypher*>(stringGlypher))
            symbolPlaces.push_back({pf::Ref<pf::Object>(stringGlypher), uint32_t(words.size() - 1),
                                    uint32_t(firstGlyph), uint32_t(w.glyphs.size() - firstGlyph),
                                    uint32_t(words.backText().size())});
          words.backText() += stringGlypher->shownText(w.rtl());
        }
        continue;
      }
      // An inline object's run (autotitle, reference, citation, hyperlink) shows its rendered text in place of the
      // model's characters: its glyphs give the characters shown.
      const bool inlineText = run && run->inlineDictionary;
      for (uint32_t k = of[at].first; k < of[at].end; k++) {
        const GGGlyph& glyph = buffer->glyphs[k];
        if (glyph.fGlyphIsMarker || glyph.fGlyphGID >= 0xFFE3 || glyph.fGlyphGlypher != g->fGlyphGlypher) continue;
        w.glyphs.push_back(glyph.fGlyphGID);
        w.glyphAdvances.push_back(glyph.fGlyphX.fFloat);
        shown += glyph.fGlyphX.fFloat;
        if (inlineText && glyph.fGlyphUnicode >= 0x20 && glyph.fGlyphUnicode <= 0x10FFFF) appendCharacter(glyph.fGlyphUnicode);
      }
      if (w.glyphs.size() > firstGlyph) {
        const float extra = room - shown;
        if (extra > 0.01f && font && LWKashidaAllowedAfter(paragraph.text, paragraphIndex)) {
          // Justification stretched the join after an Arabic letter: tatweels fill it, so the letters stay joined.
          auto known = std::find_if(tatweels.begin(), tatweels.end(), [&](const LWTatweel& t) {
            return t.font == font && t.scale == g->fGlyphScale;
          });
          if (known == tatweels.end()) {
            tatweels.push_back(LWShapeTatweel(buffer, *g, font));
            known = tatweels.end() - 1;
          }
          if (known->width > 0) {
            // As many as cover the room (a bounded number: a hostile page width cannot make a line of millions).
            const double needed = std::ceil(double(extra) / double(known->width) - 0.01);
            const uint32_t count = needed < 1 ? 1u : needed > 256 ? 256u : uint32_t(needed);
            for (uint32_t k = 0; k < count; k++) {
              w.glyphs.push_back(known->glyph);
              w.glyphAdvances.push_back(extra / float(count));
            }
          } else {
            w.glyphAdvances.back() += extra;
          }
        } else {
          w.glyphAdvances.back() += extra;
        }
        if (!inlineText) appendCharacter(c);
      }
    }
  }
  for (size_t i = 0; i < words.size(); i++) {
    LWLineWord& w = words[i];
    if (!words.text(i).empty()) w.text = pf::String(std::u16string_view(words.text(i)));
    // Glyphs of a run are kept in visual order; a run that shows glyphs and text for different counts keeps its
    // text for extraction as a whole.
    if (w.rtl()) {
      std::reverse(w.glyphs.begin(), w.glyphs.end());
      std::reverse(w.glyphAdvances.begin(), w.glyphAdvances.end());
      w.glyphStart += words.room(i);
      for (LWLineStrike::NoteSymbolPlace& place : symbolPlaces)
        if (place.word == i) place.glyphAt = uint32_t(w.glyphs.size()) - place.glyphAt - place.glyphCount;
    }
    if (!w.font) {
      w.glyphs.clear();
      symbolPlaces.erase(std::remove_if(symbolPlaces.begin(), symbolPlaces.end(),
                                        [&](const LWLineStrike::NoteSymbolPlace& p) { return p.word == i; }),
                         symbolPlaces.end());
    }
  }
  firstOfOld.push_back(uint32_t(words.size()));
  line.setWords(words.words(), firstOfOld);
  line.setNoteSymbolPlaces(std::move(symbolPlaces));
  line.calcAndSetLineHeight(false, 0, 0, false);
  line.setSpellingMarks(spellingMarksOfLine(*buffer, of));
  line.layout();
}

// --- Rendering ---

namespace {

LWHooterContents hooterLines(LWTextModelLayoutContext& context, LWNewPageModel& page, float width,
                             const pf::AttributedString* text) {
  LWHooterContents contents;
  if (!text || text->length() == 0) return contents;
  // Each line with the containers of the hyperlinks, references and citations it shows (their PDF links); a running
  // head's autotitle is no target (its destination is the title's place in the text).
  const pf::Ref<pf::AttributedString> shown(const_cast<pf::AttributedString*>(text));
  auto containers = pf::make<LWTextModelLineProvider>(shown, &context);
  // A table is set by the single-frame engine (its rows are bands, not lines of text); so is a text whose lines
  // hold images they wrap around.
  if (!holdsTable(*text)) {
    std::vector<pf::Ref<LWLineStrike>> set = context.setRunningHeadLines(*text, width, page);
    if (!holdsImagesToWrapAround(set)) {
      for (pf::Ref<LWLineStrike>& line : set) contents.lines.push_back(containers->withContainers(line, false));
      return contents;
    }
  }
  LWAutotitleMap* map = context.existingAutotitleMap();
  if (map) map->enterReferenceStateForOffset(page.nextPageLogicalOffset(), &page);
  auto provider = pf::make<LWTextModelLineProvider>(shown, &context, width);
  LinesInFrame around = setInFrame(*provider, width, &page, *containers, false);
  if (map) map->exitReferenceState();
  for (LWFrameLineGroup& group : around.groups)
    for (pf::Ref<LWLayoutLine>& line : group.lines) contents.lines.push_back(std::move(line));
  contents.wrappedImages = std::move(around.images);
  return contents;
}

}  // namespace

pf::Ref<pf::AttributedString> LWTextModelRenderSource::hooterTextOf(LWNewPageModel& page, bool header) const {
  const LWSpreadPartSettings part = page.spreadPart();
  if (!(header ? part.hasHeader : part.hasFooter)) return nullptr;
  if (overridingText_ && overridingIsHeader_ == header && overridingPage_ == int32_t(page.pageIndex()))
    return pf::Ref<pf::AttributedString>(const_cast<pf::AttributedString*>(overridingText_));
  return header ? part.headerText : part.footerText;
}

std::vector<pf::Ref<LWLayoutLine>> LWTextModelRenderSource::headerLines(LWNewPageModel& page, float width) {
  return hooterLines(*context_, page, width, hooterTextOf(page, true).get()).lines;
}

std::vector<pf::Ref<LWLayoutLine>> LWTextModelRenderSource::footerLines(LWNewPageModel& page, float width) {
  return hooterLines(*context_, page, width, hooterTextOf(page, false).get()).lines;
}

LWHooterContents LWTextModelRenderSource::hooterContents(LWNewPageModel& page, float width, bool footer) {
  return hooterLines(*context_, page, width, hooterTextOf(page, !footer).get());
}

LWRGBColor LWTextModelRenderSource::pageColor(const LWNewPageModel& page) {
  const LWSpreadPartSettings settings = page.spreadPart();
  LWSpreadPartAttributes* part = settings.attributes.get();
  if (part && part->backgroundColor()) return lwRGBColor(part->backgroundColor(), false);
  return {1, 1, 1};
}

pf::Ref<LWPageBackgroundImage> LWTextModelRenderSource::backgroundImage(const LWNewPageModel& page) {
  const LWSpreadPartSettings settings = page.spreadPart();
  LWSpreadPartAttributes* part = settings.attributes.get();
  LWPageBackgroundImage* image = part ? part->backgroundImage() : nullptr;
  // The shared null image stands for none.
  if (!image || image == LWPageBackgroundImage::nullImage() || !image->imageData()) return {};
  return pf::Ref<LWPageBackgroundImage>(image);
}

LWRenderedFlachta::GutterLine LWTextModelRenderSource::gutterLine(const LWPlannedFlachta& band) {
  LWRenderedFlachta::GutterLine line;
  pf::Ref<LWEffectiveSectionAttributes> section = context_->sectionAttributesOf(band);
  if (!section) return line;
  line.type = section->gutterLineType();
  if (section->gutterLineColor()) {
    LWRGBColor c = lwRGBColor(section->gutterLineColor(), false);
    line.color = pf::RGBAComponents{c.Red, c.Green, c.Blue, 1};
  }
  line.width = section->gutterLineWidth();
  line.topDistance = section->gutterLineTopDistance();
  line.bottomDistance = section->gutterLineBottomDistance();
  return line;
}

pf::Ref<LWBackgroundColor> LWTextModelRenderSource::columnBackground(const LWPlannedFlachta& band) {
  pf::Ref<LWEffectiveSectionAttributes> section = context_->sectionAttributesOf(band);
  LWBackgroundColor* background = section ? section->backgroundColor() : nullptr;
  if (!background || !background->isDrawn()) return {};
  return pf::Ref<LWBackgroundColor>(background);
}

pf::Ref<LWDivider> LWTextModelRenderSource::noteDivider(int32_t position, float width) {
  for (const auto& stream : context_->noteStreams())
    if (stream->notePosition() == position) {
      auto* modelStream = dynamic_cast<LWTextModelNoteStream*>(stream.get());
      return modelStream && modelStream->modelStream()
                 ? LWNoteStreamGenerateDividerForFrameWidth(*modelStream->modelStream(), width)
                 : pf::Ref<LWDivider>();
    }
  return {};
}

bool LWTextModelRenderSource::isBibliographySection(const LWPlannedFlachta& band) {
  pf::Ref<LWEffectiveSectionAttributes> section = context_->sectionAttributesOf(band);
  return section && section->isBibliographySection();
}

std::vector<pf::Ref<LWFloatingElementRendering>> LWTextModelRenderSource::floatingElements(
    const LWNewPageModel& page) {
  // An element being dragged is shown as its override: not at its stored place, and on top of the page whose
  // document index the override carries.
  uint32_t overriddenIndex = 0, overriddenStart = 0;
  LWFloatingElement* dragged = context_->model()->getOverridingFloatingElement(&overriddenIndex, &overriddenStart);
  const bool holdsOriginal =
      dragged && overriddenStart == page.pageRangeStart() && overriddenIndex == page.indexInPageRange();
  std::vector<pf::Ref<LWFloatingElementRendering>> renderings;
  auto add = [&renderings](const LWFloatingElement& e) {
    renderings.push_back(pf::make<LWFloatingElementRendering>(
        e.type(), e.identification(), e.origin(), LWInlineImageRendering::renderingForInlineImage(*e.image())));
  };
  for (const auto& e : context_->floatingElementsForPage(page.pageRangeStart(), page.indexInPageRange()))
    if (!holdsOriginal || e->identification() != dragged->identification()) add(*e);
  if (dragged && dragged->image() && dragged->indexInPageRange() == page.pageIndex()) add(*dragged);
  return renderings;
}

pf::Ref<LWLineNumberingAttributes> LWTextModelRenderSource::lineNumberAttributes(const LWPlannedFlachta& band) {
  return context_->lineNumberingOf(band);
}

uint32_t LWTextModelRenderSource::notePrefixCharacterCount(const LWLayoutNote* note) {
  auto* n = dynamic_cast<const LWTextModelNote*>(note);
  return n ? n->prefixLength() : 0;
}

// --- Entries ---

namespace {

// The track-changes display mode a layout's text is shown in: its markup's, none without markup.
int32_t displayModeOf(const LWTextModelLayout& layout) {
  return layout.markup ? layout.markup->displayMode() : LWAutotitleMap::kNoDisplayMode;
}

// Main-text lines of the pages [first, end).
uint64_t mainFrameLinesOf(const std::vector<pf::Ref<LWPlannedPage>>& pages, size_t first, size_t end) {
  uint64_t n = 0;
  for (size_t i = first; i < end; i++)
    for (const auto& band : pages[i]->flachtas())
      for (const auto& column : band->columns()) n += column->mainFrameLineCount();
  return n;
}

// After a run that stopped with a previous plan: the pages of that plan after the stop wait for the run that goes
// on. From the page the stop falls in (when it lies wholly after the change) they give their lines again; from the
// first page after both the stop and the change whose model the run did not hand out to a final page (and after
// the gap of an unfinished plan, and after its waiting pages before waitingKeptFrom) each may be kept where the run
// meets it. The change's move reaches them through the journal; the run's own final pages stand where they are.
void holdPendingPages(LWTextModelLayout& layout, std::vector<pf::Ref<LWPlannedPage>>& plan, size_t laidOut,
                      size_t waitingKeptFrom, bool planComplete, const LWTextModelDemage& d, size_t keptBefore,
                      size_t finalPages,
                      const std::vector<std::vector<LWTextModelLayout::PageSharingLines>>* sharingBefore) {
  const std::vector<pf::Ref<LWPlannedPage>>& pages = layout.pages;
  const size_t final = std::min(finalPages, pages.size());
  const uint32_t start = d.start > 0 ? uint32_t(d.start) : 0;
  const uint32_t end = d.end > d.start ? uint32_t(d.end) : start;
  const int64_t newEnd = std::max<int64_t>(start, int64_t(end) + d.delta);
  const uint32_t stop = final ? pages[final - 1]->logicalEnd() : 0;
  // The stop in the plan's offsets; a stop inside the changed text is taken at the change's end.
  const uint32_t oldStop = stop >= newEnd ? uint32_t(int64_t(stop) - d.delta) : stop < start ? stop : end;
  const uint32_t from = std::max(oldStop, end);
  // The pages the run began past the final ones are dropped: models of the plan it handed out to them are as
  // they were, for the pages that wait.
  for (size_t i = final; i < pages.size(); i++) layout.pageMap->restoreBeforeRun(*pages[i]->pageModel());
  auto byOffset = [](const pf::Ref<LWPlannedPage>& p, uint32_t o) { return p->logicalOffset() < o; };
  const auto first = plan.begin() + std::ptrdiff_t(std::min(keptBefore, plan.size()));
  auto candidate = std::lower_bound(first, plan.end(), from, byOffset);
  auto lines = candidate;
  if (lines != first && (*(lines - 1))->logicalOffset() >= end) --lines;
  // Waiting pages of the plan that only gave their lines again still do. A stop among the laid-out pages of an
  // unfinished plan leaves some of those waiting too, before the gap: a run that rejoined one would keep the gap
  // (with no pages waiting after it, the gap runs to the end of the text and none of them may be kept).
  if (!planComplete)
    candidate = std::max(candidate, plan.begin() + std::ptrdiff_t(std::min(plan.size(), laidOut + waitingKeptFrom)));
  while (candidate != plan.end() && layout.pageMap->handedOutInLastRun(*(*candidate)->pageModel())) ++candidate;
  // Pages of the plan the run replaced, or that no run will read, never move again.
  for (auto i = first; i < lines; ++i) (*i)->leaveMoves();
  // The plan is spent: the waiting pages' references move over.
  layout.pendingPages.assign(std::make_move_iterator(lines), std::make_move_iterator(plan.end()));
  layout.pendingKeptFrom = size_t(candidate - lines);
  // Pages that share lines: the groups of earlier stops of which two pages are still in the plan, and this stop's.
  using Shared = LWTextModelLayout::PageSharingLines;
  auto& sharing = layout.pagesSharingLines;
  const size_t linesAt = size_t(lines - plan.begin());
  // Where a page of the plan (by its place there) stands now, if the new layout still holds it.
  auto placeOf = [&](const Shared& was) -> std::optional<Shared> {
    const size_t at = was.waiting ? laidOut + was.index : was.index;
    if (at >= linesAt && at - linesAt < layout.pendingPages.size() &&
        layout.pendingPages[at - linesAt].get() == was.pageBorrowed)
      return Shared{was.pageBorrowed, true, at - linesAt};
    if (at < final && pages[at].get() == was.pageBorrowed) return Shared{was.pageBorrowed, false, at};
    return std::nullopt;
  };
  if (sharingBefore)
    for (const auto& before : *sharingBefore) {
      std::vector<Shared> group;
      for (const Shared& page : before)
        if (auto now = placeOf(page)) group.push_back(*now);
      if (group.size() > 1) sharing.push_back(std::move(group));
    }
  // This stop's: the waiting pages that begin before it (the run may have taken their lines), and the final pages
  // that end past the first one's start.
  std::vector<Shared> group;
  uint32_t sharedFrom = UINT32_MAX;
  for (size_t i = 0; i < layout.pendingKeptFrom && final > 0; i++) {
    const uint32_t at = layout.pendingPages[i]->logicalOffset();
    if (at >= oldStop) continue;
    group.push_back({layout.pendingPages[i].get(), true, i});
    sharedFrom = std::min(sharedFrom, at >= end ? uint32_t(int64_t(at) + d.delta) : at);
  }
  if (!group.empty()) {
    for (size_t i = final; i > 0 && (i == final || pages[i - 1]->logicalEnd() > sharedFrom); i--)
      group.push_back({pages[i - 1].get(), false, i - 1});
    sharing.push_back(std::move(group));
  }
  if (d.delta != 0 && layout.pageMap->offsetMoves()) {
    layout.pageMap->offsetMoves()->add(end, d.delta);
    for (size_t i = std::min(keptBefore, final); i < final; i++) {
      pages[i]->takeMovesAsSet();
      pages[i]->pageModel()->takeMovesAsSet();
    }
    for (const auto& group : sharing)
      for (const Shared& page : group) (page.waiting ? layout.pendingPages : pages)[page.index]->settleWithLines();
  }
}

// One pass over the text into the layout's page map (made on the first pass); cache: the lines of a previous pass;
// previous (with the change since it, demage, and its plan): a previous layout whose pages before and after the
// change the pass keeps where it can; plan: its pages (the first planLaidOut) with those waiting after them, taken
// out of it: the pages the pass keeps or leaves waiting move from it to the new layout, so that its entries for
// them are null afterwards; deferralBound: LWRelayOutTextModel's; mayRejoin: false for a run that lays out the rest
// of the text from where it resumes.
void runLayout(LWTextModelLayout& layout, LWLineCache* cache = nullptr, const LWTextModelLayout* previous = nullptr,
               const LWTextModelDemage* demage = nullptr, uint32_t pageLimit = 0,
               std::vector<pf::Ref<LWPlannedPage>>* plan = nullptr, size_t planLaidOut = 0,
               uint32_t deferralBound = 0, bool mayRejoin = true, const std::function<bool()>* timeUp = nullptr) {
  LWTextModelLayoutContext& context = *layout.context;
  LWTextModel& model = *context.model();
  // Runs shaped in this pass are shaped once (a small store is kept for the next pass, a large one freed).
  LWShapedRunCache::Scope shapedRuns;
  // The main text's paragraphs are shaped on other cores ahead of the lines set from them.
  LWParagraphShapingAhead ahead(LWParagraphShapingAhead::defaultWorkers());
  struct AheadOfThisRun {
    LWTextModelLayoutContext& context;
    ~AheadOfThisRun() { context.setShapingAhead(nullptr); }
  } const aheadOfThisRun{context};
  context.setShapingAhead(&ahead);
  ahead.setNoteTexts(LWNoteTextWithSymbol);
  // Without a change, a cache holds the lines of the pass before over the same text (the second pass).
  context.startAutotitleRun(demage, displayModeOf(layout), cache && !demage);
  auto provider = pf::make<LWTextModelLineProvider>(pf::Ref<pf::AttributedString>(model.text()), &context);
  if (cache) provider->setLineCache(cache, layout.pageNumberFields);
  if (!layout.pageMap) layout.pageMap = pf::make<LWPageMap>();
  auto columns = pf::make<LWColumnProviderImp>(&context, layout.pageMap.get());
  auto engine = pf::make<LWNewLayoutEngine>(provider.get(), columns.get(), context.noteStreams());
  if (!plan) previous = nullptr;
  if (previous && demage)
    engine->setPreviousPlan(*plan, *demage, planLaidOut, planLaidOut + previous->pendingKeptFrom, previous->complete);
  if (!layout.pageNumberFields.empty()) engine->setPageNumberFieldsEnd(layout.pageNumberFields.back() + 1);
  engine->setPageLimit(pageLimit);
  engine->setDeferralBound(previous && demage ? deferralBound : 0);
  engine->setMayRejoin(mayRejoin);
  if (timeUp && *timeUp) engine->setTimeLimit(planLaidOut, *timeUp);
  if (layout.pagesAsLaidOut)
    engine->setPageStartHandler([&layout, columns = columns.get()] { return layout.pagesAsLaidOut(columns->plannedPages()); });
  engine->runLayout(context.progressNotifier());
  layout.endnotePagesStale = engine->endNotesToLayOutAgain();
  layout.pages = columns->takePlannedPages(previous && demage ? plan : nullptr);
  layout.complete = !engine->stoppedAtPageLimit();
  if (!layout.complete) {
    // Lines of the previous plan past the final pages that the run renumbered in place show their numbers again.
    const size_t final = std::min(engine->finalPages(), layout.pages.size());
    static_cast<LWLineProvider&>(*provider).undoRenumberingFrom(final ? layout.pages[final - 1]->logicalEnd() : 0);
    if (previous && demage)
      holdPendingPages(layout, *plan, planLaidOut, previous->pendingKeptFrom, previous->complete, *demage,
                       engine->keptPagesBefore(), engine->finalPages(), &previous->pagesSharingLines);
    if (layout.pages.size() > engine->finalPages()) layout.pages.resize(engine->finalPages());
  }
  layout.linesRequested = provider->requests();
  layout.linesReused = provider->reused();
  layout.unitsShaped = provider->unitsShaped();
  layout.paragraphsShapedAhead = ahead.takenFromWorkers();
  layout.paragraphsWithNotesShapedAhead = ahead.takenWithNotes();
  layout.noteTextParagraphsShapedAhead = ahead.noteTextParagraphsTaken();
  layout.pagesKeptBefore = uint32_t(engine->keptPagesBefore());
  layout.pagesKeptAfter = uint32_t(engine->keptPagesAfter());
  layout.sidePagesScanned = columns->sideScanPages();
  // Lines on kept pages count as given by the previous layout; only the pages laid out again are read.
  const size_t pages = layout.pages.size();
  const size_t kept = size_t(layout.pagesKeptBefore) + layout.pagesKeptAfter;
  const size_t first = std::min<size_t>(layout.pagesKeptBefore, pages);
  const uint64_t laidOut =
      mainFrameLinesOf(layout.pages, first, pages - std::min<size_t>(layout.pagesKeptAfter, pages - first));
  uint64_t keptLines = 0;
  // An unfinished layout, and the run that goes on with one, count only the lines of the pages they laid out.
  if (previous && kept > 0 && layout.complete && previous->complete) {
    // The pages the pass replaced, still held by the spent plan.
    const size_t old = planLaidOut;
    const size_t replacedEnd = old - std::min<size_t>(old, layout.pagesKeptAfter);
    keptLines = previous->mainFrameLines -
                mainFrameLinesOf(*plan, std::min<size_t>(layout.pagesKeptBefore, replacedEnd), replacedEnd);
  }
  layout.mainFrameLines = laidOut + keptLines;
  layout.linesRequested += uint32_t(keptLines);
  layout.linesReused += uint32_t(keptLines);
}

// Page-count fields of headers and footers show the number of the document's last page.
// keptBefore / keptAfter: pages at either end whose models hold the total already (a relayout that kept the page
// count).
// total: the count shown (0: the pages').
void setPageTotals(const std::vector<pf::Ref<LWPlannedPage>>& pages, size_t keptBefore = 0, size_t keptAfter = 0,
                   size_t total = 0) {
  const size_t first = std::min(keptBefore, pages.size());
  const size_t end = pages.size() - std::min(keptAfter, pages.size() - first);
  for (size_t i = first; i < end; i++) pages[i]->pageModel()->setPageTotal(int32_t(total ? total : pages.size()));
}

// onlyLaidOut: the pages the last relayout kept hold nothing to record (the previous pass recorded nothing), so
// only the pages it laid out are walked. Otherwise the pages of an unfinished layout that wait play what they
// recorded after the laid-out ones. afterUnfinished: the layout goes on from an unfinished one, whose changed
// targets and references no second pass has flowed yet: they stay changed.
LWPostLayoutSettings postLayoutSettingsOf(LWTextModelLayoutContext* context) {
  LWPostLayoutSettings settings;
  settings.lineNumbering = [context](const LWPlannedFlachta& band) { return context->lineNumberingOf(band); };
  settings.notePrefixCharacterCount = [](const LWLayoutNote* note) {
    auto* n = dynamic_cast<const LWTextModelNote*>(note);
    return n ? n->prefixLength() : 0u;
  };
  // A note's bookmarks are placed in document order by where its reference was laid out.
  settings.noteAnchorLocation = [](const LWLayoutNote* note) {
    auto* n = dynamic_cast<const LWTextModelNote*>(note);
    const std::optional<LWTextLocation> at = n ? n->anchorLocation() : std::nullopt;
    return at ? *at : LWTextLocationMakePlain(0);
  };
  // A page's named floating images are targets on that page.
  settings.floatingElements = [context](const LWPlannedPage& page) {
    std::vector<pf::Ref<LWFloatingElementRendering>> named;
    const LWNewPageModel* model = page.pageModel();
    if (!model) return named;
    for (const auto& e : context->floatingElementsForPage(model->pageRangeStart(), model->indexInPageRange()))
      if (e->image() && !e->xRefTargetID().isEmpty())
        named.push_back(pf::make<LWFloatingElementRendering>(
            e->type(), e->identification(), e->origin(), LWInlineImageRendering::renderingForInlineImage(*e->image())));
    return named;
  };
  return settings;
}

void postLayout(LWTextModelLayout& layout, bool onlyLaidOut = false, bool afterUnfinished = false) {
  LWTextModelLayoutContext* context = layout.context.get();
  const LWPostLayoutSettings settings = postLayoutSettingsOf(context);
  auto previous = layout.xrefMap;
  layout.xrefMap = pf::make<LWXRefMap>();
  if (previous) layout.xrefMap->setPreviousMap(previous.get());
  // An autotitle's section ends where the next autotitle of its level or above starts: the page holding that end.
  // The callback is dropped at the end of the pass (finishKimboa), so it reads the layout's own page list.
  layout.xrefMap->setAutotitleRangeEndPage([context, &pages = layout.pages](uint32_t offset) {
    const uint32_t end = context->autotitleMap()->autotitleRangeEndOffsetForAutotitleAtOffset(offset);
    auto after = std::upper_bound(pages.begin(), pages.end(), end, [](uint32_t o, const pf::Ref<LWPlannedPage>& p) {
      return o < p->logicalOffset();
    });
    return after == pages.begin() ? pf::String() : (*(after - 1))->pageModel()->getPageNumberString();
  });
  layout.citationMap = pf::make<LWCitationMap>();
  size_t first = 0, end = layout.pages.size();
  if (onlyLaidOut) {
    first = std::min<size_t>(layout.pagesKeptBefore, end);
    end -= std::min<size_t>(layout.pagesKeptAfter, end - first);
  }
  const bool waiting = !onlyLaidOut && !layout.pendingPages.empty();
  layout.post = LWPerformPostLayoutPass(layout.pages, *layout.xrefMap, *layout.citationMap, settings, first, end,
                                        waiting ? &layout.pendingPages : nullptr);
  if (afterUnfinished && previous) layout.xrefMap->keepChangedItemsOf(*previous);
}

// Targets and references that landed elsewhere than the pass assumed: flow the text once more. The lines of the
// pass are answered again except in the paragraphs of the references that may show other text now (the changed
// ones and every reference of a changed target) and on lines showing page numbers; everyLine sets all anew.
void secondPassIfNeeded(LWTextModelLayout& layout, bool everyLine = false) {
  if (!layout.xrefMap->hasChangedItems()) return;
  if (everyLine) {
    runLayout(layout);
  } else {
    const pf::AttributedString& text = *layout.context->model()->text();
    if (!layout.pageNumberFieldsKnown) {
      pageNumberFields(text, 0, text.length(), layout.pageNumberFields);
      layout.pageNumberFieldsKnown = true;
    }
    auto refresh = layout.xrefMap->processChangedItemsWithString(text.string(),
                                                                 [](const LWXRefMap::Item&) { return true; });
    auto cache = pf::make<LWLineCacheImp>(LWTextModelDemage{0, 0, 0, 1}, refresh.get(), layout.pages);
    runLayout(layout, cache.get());
  }
  layout.passes = 2;
  setPageTotals(layout.pages);
  postLayout(layout);
  layout.context->setXRefMap(layout.xrefMap);
}

// Whether an edit adds, removes or changes an autotitle of the main text: later autotitles may then show other
// numbers, so no page after the change is kept as it was (its lines are set again where the map says so).
bool demageTouchesAutotitles(LWTextModelLayoutContext& context, const LWTextModelDemage& d) {
  const auto& titles = context.autotitleMap()->elements();
  const uint32_t start = uint32_t(std::max(d.start, 0));
  auto first = std::lower_bound(titles.begin(), titles.end(), start,
                                [](const LWAutotitleMap::Entry& e, uint32_t o) { return e.textOffset < o; });
  if (first != titles.end() && first->textOffset < uint32_t(std::max(d.end, 0))) return true;
  const pf::AttributedString& text = *context.model()->text();
  const uint32_t end = uint32_t(std::clamp<int64_t>(int64_t(d.end) + d.delta, start, text.length()));
  for (uint32_t at = start; at < end;) {
    pf::Range run;
    if (text.attributeAtIndexLongestEffectiveRange(kInlineAutotitleKey, at, &run, pf::Range{at, end - at}))
      return true;
    at = run.max() > at ? run.max() : end;
  }
  return false;
}

// The page-number fields of the text after the change: those of the previous layout outside the change (moved by
// its delta) and those in the changed text; the whole text is read only the first time.
void carryPageNumberFields(const LWTextModelLayout& previous, LWTextModelLayout& layout, const LWTextModelDemage& d) {
  const pf::AttributedString& text = *layout.context->model()->text();
  layout.pageNumberFieldsKnown = true;
  layout.pageNumberFields.clear();
  if (!previous.pageNumberFieldsKnown) {
    pageNumberFields(text, 0, text.length(), layout.pageNumberFields);
    return;
  }
  const uint32_t start = d.start > 0 ? uint32_t(d.start) : 0;
  const uint32_t end = d.end > d.start ? uint32_t(d.end) : start;
  const int64_t newEnd = std::max<int64_t>(start, int64_t(end) + d.delta);
  std::vector<uint32_t>& fields = layout.pageNumberFields;
  for (uint32_t f : previous.pageNumberFields) {
    if (f >= start) break;
    fields.push_back(f);
  }
  pageNumberFields(text, start, uint32_t(newEnd), fields);
  for (uint32_t f : previous.pageNumberFields)
    if (f >= end) fields.push_back(uint32_t(int64_t(f) + d.delta));
}

}  // namespace

pf::Ref<LWTextModelLayout> LWLayOutTextModel(pf::Ref<LWTextModel> model, pf::Size paperSize,
                                             LWGlyphGenerationResolver* resolver, bool setEveryLineAgain,
                                             pf::Ref<LWPageMap> pageMap, const LWTextModelMarkupModes* markup,
                                             LWOperationProgressNotifier* progress) {
  auto layout = pf::make<LWTextModelLayout>();
  layout->context = pf::make<LWTextModelLayoutContext>(std::move(model), paperSize);
  layout->context->setResolver(resolver);
  layout->context->setProgressNotifier(progress);
  layout->pageMap = std::move(pageMap);
  if (markup) LWSetTextModelMarkup(*layout, markup->hilightingMode, markup->displayMode);
  if (!layout->context->model() || !layout->context->model()->text()) return layout;
  runLayout(*layout);
  layout->passes = 1;
  // The page-number fields are read from the whole text here, where the whole text is laid out anyway; every
  // relayout then carries them over its change.
  const pf::AttributedString& text = *layout->context->model()->text();
  pageNumberFields(text, 0, text.length(), layout->pageNumberFields);
  layout->pageNumberFieldsKnown = true;
  setPageTotals(layout->pages);
  postLayout(*layout);
  layout->context->setXRefMap(layout->xrefMap);
  // Targets and references that landed elsewhere than the first pass assumed: flow the text once more.
  secondPassIfNeeded(*layout, setEveryLineAgain);
  return layout;
}

pf::Ref<LWTextModelLayout> LWLayOutTextModelFirstPages(pf::Ref<LWTextModel> model, pf::Size paperSize,
                                                       uint32_t pageCount, LWGlyphGenerationResolver* resolver,
                                                       pf::Ref<LWPageMap> pageMap,
                                                       const LWTextModelMarkupModes* markup,
                                                       LWOperationProgressNotifier* progress) {
  auto layout = pf::make<LWTextModelLayout>();
  layout->context = pf::make<LWTextModelLayoutContext>(std::move(model), paperSize);
  layout->context->setResolver(resolver);
  layout->context->setProgressNotifier(progress);
  layout->pageMap = std::move(pageMap);
  if (markup) LWSetTextModelMarkup(*layout, markup->hilightingMode, markup->displayMode);
  if (!layout->context->model() || !layout->context->model()->text()) return layout;
  runLayout(*layout, nullptr, nullptr, nullptr, std::max<uint32_t>(pageCount, 1));
  layout->passes = 1;
  setPageTotals(layout->pages);
  postLayout(*layout);
  layout->context->setXRefMap(layout->xrefMap);
  // A whole document laid out within the pages asked for is complete: its references are settled as ever.
  if (layout->complete) secondPassIfNeeded(*layout);
  return layout;
}

namespace {

// A relayout; endnotePages: the run lays out the text from where it resumes (a page before the change) to its end,
// without rejoining.
pf::Ref<LWTextModelLayout> relayOut(LWTextModelLayout& previous, const LWTextModelDemage& edit, uint32_t pageLimit,
                                    uint32_t deferralBound, bool endnotePages,
                                    const std::vector<LWTextModelDemage>& parts = {},
                                    const std::function<bool()>* timeUp = nullptr) {
  auto layout = pf::make<LWTextModelLayout>();
  layout->context = previous.context;
  if (!layout->context || !layout->context->model() || !layout->context->model()->text()) return layout;
  // In a long paragraph only the stretch whose text changed is damaged.
  const LWTextModelDemage demage = layout->context->longParagraphs().narrow(*layout->context->model()->text(), edit);
  layout->pageMap = previous.pageMap;
  if (layout->pageMap) layout->pageMap->applyDemage(demage);
  carryPageNumberFields(previous, *layout, demage);
  layout->xrefMap = previous.xrefMap;
  layout->markup = previous.markup;
  layout->revisionMarks = previous.revisionMarks;
  // A markup of another display mode than the last run's counts other autotitles: nothing is kept.
  const bool modeChanged = layout->context->autotitleMap()->trackChangesDisplayMode() != displayModeOf(*layout);
  // A change of the whole text (a style its paragraphs share) keeps no page and no line: it is laid out as a fresh
  // layout is.
  const bool wholeText =
      demage.start <= 0 && int64_t(demage.end) + demage.delta >= int64_t(layout->context->model()->text()->length());
  // The previous plan, taken out of the spent layout (its pages are not touched): an unfinished one goes on with
  // the pages waiting after its gap.
  const size_t previousLaidOut = previous.pages.size(), previousWaiting = previous.pendingPages.size();
  std::vector<pf::Ref<LWPlannedPage>> plan = std::move(previous.pages);
  previous.pages.clear();
  plan.insert(plan.end(), std::make_move_iterator(previous.pendingPages.begin()),
              std::make_move_iterator(previous.pendingPages.end()));
  previous.pendingPages.clear();
  // An unfinished plan ends with its last page (the first pages of an opened document): the lines after it are new.
  // The stretches stand for the change only where it was not narrowed.
  const bool narrowed = demage.start != edit.start || demage.end != edit.end || demage.delta != edit.delta;
  const bool stretches = !narrowed && parts.size() > 1;
  auto cache = pf::make<LWLineCacheImp>(demage, nullptr, &plan, !previous.complete,
                                        stretches ? parts : std::vector<LWTextModelDemage>{});
  const bool keepPages = !modeChanged && !wholeText && !demageTouchesAutotitles(*layout->context, demage);
  // A change from the text's start to its end made of stretches apart (a replace all) keeps no page, but the lines
  // between its stretches.
  const bool useCache = !modeChanged && (!wholeText || stretches);
  runLayout(*layout, useCache ? cache.get() : nullptr, keepPages ? &previous : nullptr, &demage,
            pageLimit, &plan, previousLaidOut, deferralBound, !endnotePages, timeUp);
  cache = nullptr;
  if (!keepPages)
    for (size_t i = previousLaidOut; i < plan.size(); i++) plan[i]->leaveMoves();
  // The spent layout keeps only the pages no longer in use (the new layout holds the rest), to release them later.
  plan.erase(std::remove_if(plan.begin(), plan.end(), [](const pf::Ref<LWPlannedPage>& page) { return !page; }),
             plan.end());
  previous.pages = std::move(plan);
  layout->deferred = !layout->complete && (previous.complete || previous.deferred);
  layout->passes = 1;
  if (!layout->complete) {
    // Until the rest is laid out, the pages show the count they are likely to end with; pages kept before the
    // change show it already where it is the count they showed.
    const size_t total = layout->pages.size() + layout->pendingPages.size();
    const size_t shown = previousLaidOut + (previous.complete ? 0 : previousWaiting);
    setPageTotals(layout->pages, total == shown ? layout->pagesKeptBefore : 0, 0, total);
  } else if (previous.complete && previousLaidOut == layout->pages.size())
    setPageTotals(layout->pages, layout->pagesKeptBefore, layout->pagesKeptAfter);
  else
    setPageTotals(layout->pages);
  postLayout(*layout, previous.post.recordedNothing, previous.deferred);
  layout->context->setXRefMap(layout->xrefMap);
  // References whose targets landed elsewhere flow the whole text once more (the pages of endnotes with it);
  // otherwise, where the pages kept after the change follow endnotes added, removed or renumbered before them, the
  // pages at the end that show the endnotes are laid out again, from the page before the last that holds text (that
  // run's pass after layout compares its records with this one's, which are the previous layout's).
  if (layout->complete && layout->endnotePagesStale && !layout->xrefMap->hasChangedItems()) {
    const uint32_t n = layout->context->model()->text()->length();
    const auto& pages = layout->pages;
    auto textEnd = std::lower_bound(pages.begin(), pages.end(), n, [](const pf::Ref<LWPlannedPage>& p, uint32_t o) {
      return p->logicalOffset() < o;
    });
    const auto last = int32_t(textEnd == pages.begin() ? 0 : (*(textEnd - 1))->logicalOffset());
    // Read before the run takes this layout's pages over.
    const uint32_t laidOutEnd = uint32_t(layout->pages.size()) - layout->pagesKeptAfter;
    pf::Ref<LWTextModelLayout> ended = relayOut(*layout, LWTextModelDemage{last, last, 0, 0}, 0, 0, true);
    // One relayout to its callers: the pages kept before the change, those kept after it up to the pages at the
    // end, and the lines, units and pages both runs set, shaped and read after layout.
    const uint32_t count = uint32_t(ended->pages.size());
    const uint32_t resumed = std::min(ended->pagesKeptBefore, count);
    ended->pagesLaidOutAtTheEnd = count - resumed;
    ended->pagesKeptAfter = std::min(resumed > laidOutEnd ? resumed - laidOutEnd : 0, layout->pagesKeptAfter);
    ended->pagesKeptBefore = std::min(layout->pagesKeptBefore, resumed);
    const uint32_t setAround = layout->linesRequested - layout->linesReused;
    ended->linesReused -= std::min(setAround, ended->linesReused);
    ended->unitsShaped += layout->unitsShaped;
    ended->post.pagesRead += layout->post.pagesRead;
    return ended;
  }
  if (layout->complete) secondPassIfNeeded(*layout);
  return layout;
}

}  // namespace

pf::Ref<LWTextModelLayout> LWRelayOutTextModel(LWTextModelLayout& previous, const LWTextModelDemage& edit,
                                               uint32_t pageLimit, uint32_t deferralBound,
                                               const std::vector<LWTextModelDemage>& parts) {
  return relayOut(previous, edit, pageLimit, deferralBound, false, parts);
}

pf::Ref<LWTextModelLayout> LWContinueTextModelLayout(LWTextModelLayout& previous, uint32_t pageLimit) {
  return LWContinueTextModelLayoutInTime(previous, pageLimit, {});
}

pf::Ref<LWTextModelLayout> LWContinueTextModelLayoutInTime(LWTextModelLayout& previous, uint32_t pageLimit,
                                                           const std::function<bool()>& timeUp) {
  const int32_t end = previous.pages.empty() ? 0 : int32_t(previous.pages.back()->logicalEnd());
  return relayOut(previous, LWTextModelDemage{end, end, 0, 0},
                  pageLimit ? uint32_t(previous.pages.size()) + pageLimit : 0, 0, false, {}, &timeUp);
}

namespace {

// Lines whose height the engine took again (first in a column, after another space) place their runs anew.
void layOutLinesOfPage(LWTextModelLayoutContext& context, LWPlannedPage& page) {
  for (const auto& band : page.flachtas())
    for (const auto& column : band->columns()) {
      for (const auto& line : column->mainFrameLines()) {
        context.setListSymbolText(line->listSymbol());
        if (auto* strike = dynamic_cast<LWLineStrike*>(line.get())) strike->layout();
        else if (auto* segmented = dynamic_cast<LWTextRenderLine*>(line.get())) segmented->strike()->layout();
      }
      for (const auto& frame : column->plannedNoteFrames())
        for (const auto& chunk : frame->chunks())
          if (auto* renderable = dynamic_cast<LWRenderableChunk*>(chunk.get()))
            for (const auto& line : renderable->chunkLines())
              if (auto* strike = dynamic_cast<LWLineStrike*>(line.get())) strike->layout();
    }
}

}  // namespace

namespace {

// The rendered page of a planned page of the layout; numberingChanged: the bands whose line numbers changed.
pf::Ref<LWRenderedPage> renderPlannedPage(LWTextModelLayout& layout, LWPlannedPage& planned,
                                          const std::unordered_set<const LWPlannedFlachta*>& numberingChanged) {
  layOutLinesOfPage(*layout.context, planned);
  const LWTextModelLayout::OverridingHooter& hooter = layout.overridingHooter;
  LWTextModelRenderSource source(layout.context.get(), hooter.text.get(), hooter.pageIndex, hooter.isHeader);
  pf::Ref<LWRenderedPage> page = LWMakeRenderedPage(planned, source, &numberingChanged);
  if (page && layout.revisionMarks) page->renderRevisionMarks(*layout.revisionMarks);
  return page;
}

// Draws a rendered page into the PDF document as a page of its own media box; false when it cannot be begun.
bool drawPageToPDF(LWRenderedPage& page, pf::PDFDocument& pdf, const LWRenderDrawOptions& options) {
  const pf::Size size = page.pageBounds().size;
  pf::Ref<pf::GraphicsContext> context = pdf.beginPage({0, 0, size.width, size.height});
  if (!context) return false;
  // The render tree draws with y up from the paper's lower-left corner.
  context->translate(0, size.height);
  context->scale(1, -1);
  LWDrawRenderedPageForOutput(page, *context, options);
  pdf.endPage();
  return true;
}

}  // namespace

pf::Ref<LWRenderedPage> LWRenderTextModelPage(LWTextModelLayout& layout, size_t pageIndex) {
  if (pageIndex >= layout.pages.size()) return {};
  return renderPlannedPage(layout, *layout.pages[pageIndex], layout.post.numberingChanged);
}

uint32_t LWDrawTextModelPagesToPDF(LWTextModelLayout& layout, pf::PDFDocument& pdf, uint32_t pageLimit) {
  if (layout.markup && layout.markup->showsAnnotationsPane())
    return LWDrawAnnotatedTextModelPagesToPDF(layout, *layout.markup, pdf, pageLimit);
  const size_t count = pageLimit ? std::min<size_t>(pageLimit, layout.pages.size()) : layout.pages.size();
  // The pages are drawn into the file on as many threads as they were shaped on.
  pdf.setDrawingThreads(LWParagraphShapingThreads());
  uint32_t drawn = 0;
  LWRenderDrawOptions options;
  options.delegate = layout.markup.get();
  for (size_t i = 0; i < count; i++) {
    pf::Ref<LWRenderedPage> page = LWRenderTextModelPage(layout, i);
    if (page && drawPageToPDF(*page, pdf, options)) drawn++;
  }
  return drawn;
}

namespace {

// What is kept of a page once its lines are let go: where it stands and the number text it shows.
struct PageTrace {
  uint32_t offset = 0, end = 0;
  pf::String number;
};

// The number text of the page that holds the text offset, over the pages of a run (as the finished layout's pass
// finds a section's end over its pages).
pf::String pageHolding(const std::vector<PageTrace>& pages, uint32_t offset) {
  auto after = std::upper_bound(pages.begin(), pages.end(), offset,
                                [](uint32_t o, const PageTrace& p) { return o < p.offset; });
  return after == pages.begin() ? pf::String() : (after - 1)->number;
}

// Where a title's section ends, and the page that holds that end.
struct SectionEnd {
  uint32_t offset = 0;
  pf::String page;
};

}  // namespace

LWPagesAsLaidOut LWDrawTextModelPagesToPDFAsLaidOut(pf::Ref<LWTextModel> model, pf::Size paperSize,
                                                    LWGlyphGenerationResolver* resolver,
                                                    const std::function<pf::Ref<LWPageMap>()>& makePageMap,
                                                    pf::PDFDocument& pdf, uint32_t pageLimit) {
  LWPagesAsLaidOut result;
  if (!model || !model->text()) return result;
  pdf.setDrawingThreads(LWParagraphShapingThreads());
  // The pages drawn in an earlier run stay in the file (drawn: where they stood); the next run draws from the
  // first page not drawn on, and stands where they stood before it.
  std::vector<std::pair<uint32_t, uint32_t>> drawn;
  int32_t total = 0;
  // After a first pass whose targets and references landed elsewhere than it assumed, the text is flowed again
  // under the map it recorded, in the same layout (as the finished layout's second pass): firstPass is that map.
  pf::Ref<LWTextModelLayout> layout;
  pf::Ref<LWXRefMap> firstPass;
  // The section ends the first pass found, by autotitle offset: a later pass answers them while it walks (the page
  // of a section's end comes after its title) and checks them once it has all its pages.
  std::unordered_map<uint32_t, SectionEnd> sectionEnds;
  // Three runs at most: the first pass, the second under its map, and one of them again once the page total is known.
  for (int run = 0; run < 3; run++) {
    if (!firstPass) {
      layout = pf::make<LWTextModelLayout>();
      layout->context = pf::make<LWTextModelLayoutContext>(model, paperSize);
      layout->context->setResolver(resolver);
      layout->pageMap = makePageMap();
    } else {
      layout->pages.clear();
    }
    const LWPostLayoutSettings settings = postLayoutSettingsOf(layout->context.get());
    layout->xrefMap = pf::make<LWXRefMap>();
    if (firstPass) layout->xrefMap->setPreviousMap(firstPass.get());
    std::vector<PageTrace> traces;
    std::vector<std::pair<uint32_t, pf::String>> sectionsAnswered;
    // A section whose end this run has laid out already is answered from its pages; one ending further on from
    // what an earlier run found (the same text: its end stands at the same offset).
    layout->xrefMap->setAutotitleRangeEndPage([&](uint32_t offset) {
      pf::String page;
      if (auto known = sectionEnds.find(offset); known != sectionEnds.end())
        page = !traces.empty() && known->second.offset < traces.back().end ? pageHolding(traces, known->second.offset)
                                                                          : known->second.page;
      sectionsAnswered.emplace_back(offset, page);
      return page;
    });
    layout->citationMap = pf::make<LWCitationMap>();
    LWPostLayoutWalk walk(*layout->xrefMap, *layout->citationMap, settings);
    LWRenderDrawOptions options;
    const size_t drawFrom = drawn.size();
    size_t done = 0;
    // Walked pages wait here before they are drawn while a first pass may still find that the text must be flowed
    // again: the two pages before one whose references change may change with it.
    std::deque<std::pair<LWPlannedPage*, size_t>> walked;
    const size_t kept = firstPass ? 0 : 2;
    bool drawing = true, unsettled = false, referenced = false, limitDrawn = false;
    size_t changedRead = 0;
    auto letGo = [&](LWPlannedPage& page) {
      walk.forgetPage(page);
      page.releaseContents();
    };
    auto draw = [&](LWPlannedPage& page, size_t index) {
      if (drawing && (!pageLimit || index < pageLimit)) {
        LWNewPageModel* pageModel = page.pageModel();
        // A header or footer showing a cross-reference is set when drawn, under this run's map, which the
        // finished layout's last pass may answer otherwise: such a document is laid out whole.
        const LWSpreadPartSettings part = pageModel->spreadPart();
        if ((part.hasHeader && holdsReferences(part.headerText.get())) ||
            (part.hasFooter && holdsReferences(part.footerText.get()))) {
          unsettled = true;
          drawing = false;
          letGo(page);
          return;
        }
        if (total) pageModel->setPageTotal(total);
        pageModel->resetTotalAsked();
        pf::Ref<LWRenderedPage> rendered = renderPlannedPage(*layout, page, walk.result().numberingChanged);
        if (!total && pageModel->totalAsked()) {
          // The page shows the page count: it and the pages after it are drawn once the count is known.
          drawing = false;
        } else if (rendered && drawPageToPDF(*rendered, pdf, options)) {
          drawn.emplace_back(traces[index].offset, traces[index].end);
          // Asked only while drawn: the page is in the file without the count.
          if (!total && pageModel->totalAsked()) unsettled = true;
          // Every page asked for is drawn as the finished layout draws it: the rest of the text is not laid out,
          // unless a page showed the count (this run checks it over all pages). The references of a second run
          // show what the first, whole, run recorded, as the finished layout's second pass does.
          limitDrawn = pageLimit && drawn.size() >= pageLimit && !total && !unsettled;
        } else {
          // A page missing from the file would shift every page after it: the whole layout draws them.
          unsettled = true;
          drawing = false;
        }
      }
      letGo(page);
    };
    auto drawWalked = [&](size_t waiting) {
      for (; walked.size() > waiting; walked.pop_front()) draw(*walked.front().first, walked.front().second);
    };
    // Walks the final pages up to `end`; the pages an earlier run drew are only walked (they must stand where they
    // stood), the others drawn in turn.
    auto takePages = [&](const std::vector<pf::Ref<LWPlannedPage>>& pages, size_t end) {
      for (; done < end && !unsettled && !limitDrawn; done++) {
        LWPlannedPage& page = *pages[done];
        traces.push_back({page.logicalOffset(), page.logicalEnd(), page.pageModel()->getPageNumberString()});
        walk.walkPage(page);
        if (done < drawFrom) {
          if (drawn[done] != std::make_pair(traces.back().offset, traces.back().end)) unsettled = true;
          letGo(page);
          continue;
        }
        // A first pass that recorded a reference: where its target landed may change its text, so the text is
        // flowed again, and nothing from the waiting pages on is drawn in this run.
        if (!firstPass && !referenced) {
          // Every item a first pass records is new, so changed: only those added since the last page are read.
          const std::vector<pf::String>& changed = layout->xrefMap->changedItems();
          for (; changedRead < changed.size() && !referenced; changedRead++)
            if (const LWXRefMap::Item* item = layout->xrefMap->xRefItemForKey(changed[changedRead]))
              referenced = item->isReference;
        }
        if (drawing && referenced) {
          drawing = false;
          for (const auto& [waiting, index] : walked) letGo(*waiting);
          walked.clear();
        }
        walked.emplace_back(&page, done);
        drawWalked(kept);
      }
      return !unsettled && !limitDrawn;
    };
    layout->pagesAsLaidOut = [&](const std::vector<pf::Ref<LWPlannedPage>>& pages) {
      return takePages(pages, pages.size() >= 2 ? pages.size() - 2 : 0);
    };
    runLayout(*layout);
    layout->pagesAsLaidOut = nullptr;
    if (!unsettled && !limitDrawn) {
      takePages(layout->pages, layout->pages.size());
      drawWalked(0);
    }
    if (limitDrawn) {
      // The pages the run laid out past the last one drawn are let go unwalked.
      for (; done < layout->pages.size(); done++) layout->pages[done]->releaseContents();
      result.pagesDrawn = uint32_t(drawn.size());
      result.pageCount = 0;
      result.wholeText = false;
      return result;
    }
    // No pages wait after these: the walk ends with them.
    walk.finish(0);
    // The section ends over the whole run's pages: the first pass's records take them; a later pass must have
    // answered the same.
    for (const auto& [offset, answered] : sectionsAnswered) {
      const uint32_t end = layout->context->autotitleMap()->autotitleRangeEndOffsetForAutotitleAtOffset(offset);
      SectionEnd& found = sectionEnds[offset];
      found = {end, pageHolding(traces, end)};
      if (firstPass && found.page != answered) unsettled = true;
    }
    if (!firstPass)
      layout->xrefMap->settleAutotitleRangeEnds([&](uint32_t offset) {
        return pageHolding(traces, layout->context->autotitleMap()->autotitleRangeEndOffsetForAutotitleAtOffset(offset));
      });
    if (unsettled || (total && size_t(total) != layout->pages.size())) {
      result.pagesDrawn = uint32_t(drawn.size());
      result.settled = false;
      return result;
    }
    // Targets alone change no text: the pages stand as the second pass would set them again.
    if (!firstPass && referenced) {
      // Flowed again under what this pass recorded, from the first page not drawn on.
      firstPass = layout->xrefMap;
      layout->context->setXRefMap(firstPass);
      total = 0;
      continue;
    }
    result.pageCount = uint32_t(layout->pages.size());
    if (drawing || total) {
      result.pagesDrawn = uint32_t(drawn.size());
      return result;
    }
    total = int32_t(layout->pages.size());
  }
  result.pagesDrawn = uint32_t(drawn.size());
  result.settled = false;
  return result;
}

bool LWWriteTextModelPDF(LWTextModelLayout& layout, const std::filesystem::path& path, uint32_t pageLimit,
                         pf::Ref<pf::Error>* error) {
  auto pdf = pf::make<pf::PDFDocument>(path);
  LWDrawTextModelPagesToPDF(layout, *pdf, pageLimit);
  return pdf->close(error);
}

void LWTextModelLayoutContext::setListSymbolText(LWListSymbol* symbol) {
  // Room a list symbol's text is set in: it never wraps.
  constexpr float kListSymbolSettingWidth = 10000;
  if (!symbol || !symbol->needsRefresh()) return;
  pf::Ref<pf::AttributedString> text = symbol->resolvedString();
  if (!text || text->length() == 0) return;
  std::vector<pf::Ref<LWLineStrike>> lines = setTextLines(*text, kListSymbolSettingWidth);
  if (!lines.empty()) symbol->setStrike(lines.front());
}
