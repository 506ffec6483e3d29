/*
 * Flattens a document string into one LWPlainTextBuffer by walking its attribute runs, then
 * encodes the buffer once the walk is over. The first character of a run decides whether the run
 * is an object or ordinary text. Rendered objects, table cells and note texts go back through the
 * same walk with different flags and append to the same buffer, so output order is call order.
 * Notes met on the way are stored per stream in notes_ and numbered by their position there, which
 * is why their texts can be written only after the body has been walked.
 */
#include "interchange/plaintext/LWPlainTextExporter.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "editing/styles/LWOperationProgressNotifier.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "layout/layout/LWAutotitleMap.h"
#include "layout/linesetting/LWListSymbol.h"
#include "model/styles/LWListLevelAttributes.h"
#include "layout/render/LWReferenceRendering.h"
#include "layout/render/LWXRefMap.h"
#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWHyperlink.h"
#include "model/objects/LWInlineDate.h"
#include "model/references/LWReference.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWListLevel.h"
#include "model/values/LWParagraphDirection.h"

namespace {

// Characters of document texts that stand for objects, marks or breaks of the system's own: the ones the text
// writer does not turn into text itself are dropped.
struct InternalRange {
  // Both ends belong to the range, so a single character has the same value twice.
  char16_t first, last;
};
// Codes between the ranges are not internal: 0xF401 matches no entry and is written as it stands.
constexpr InternalRange kInternalCharacters[] = {
    {0xF300, 0xF302},  // selection marks
    {0xF400, 0xF400},  // table without its table
    {0xF40E, 0xF40E},  // hidden tracked change
    {0xF41A, 0xF41B},  // ends of rendered inline texts
    {0xF500, 0xF503},  // direction-break space, page-style, section and column breaks
    {0xF600, 0xF600},  // note without its note
    {0xF6FA, 0xF6FF},  // reference, bookmark, date, autotitle, citation, total pages
    {0xF700, 0xF702},  // string glyph, custom inline, hyperlink
    {0xF7EC, 0xF800},  // document variables, page number
};

// Any link of the chain may be missing: no map, an empty key, no item for it or an item without a
// rendering all give null, which the reference case hands on to the renderer.
LWXRefKimboaInfo* kimboaFor(LWXRefMap* map, const pf::String& key) {
  if (!map || key.isEmpty()) return nullptr;
  const LWXRefMap::Item* item = map->xRefItemForKey(key);
  return item && item->rendering ? item->rendering->kimboaInfo() : nullptr;
}

}  // namespace

bool LWPlainTextExporter::isInternalCharacter(char16_t c) {
  // Most text lies outside this span and is settled here without a search; out there end-of-text
  // is the one character reported as internal.
  if (c < 0xF300 || c > 0xF800) return c == kLWEndOfTextCharacter;
  for (const InternalRange& r : kInternalCharacters)
    if (c >= r.first && c <= r.last) return true;
  return false;
}

// The const_cast serves the reference-counted member, which holds a non-const string; the exporter
// only reads through it.
LWPlainTextExporter::LWPlainTextExporter(const pf::AttributedString* documentString, LWAutotitleSetup* autotitleSetup,
                                         int32_t trackChangesDisplayMode, LWXRefMap* referenceResolver,
                                         LWNoteStreamContainer* noteStreamContainer, bool doListAttributes,
                                         bool includeURLWithHyperlinks)
    : documentString_(const_cast<pf::AttributedString*>(documentString)),
      autotitleSetup_(autotitleSetup),
      trackChangesDisplayMode_(trackChangesDisplayMode),
      referenceResolver_(referenceResolver),
      noteStreamContainer_(noteStreamContainer),
      doListAttributes_(doListAttributes),
      includeURLWithHyperlinks_(includeURLWithHyperlinks) {
  // Makes one list per stream, in container order, and maps the stream to its list's position.
  // That position also sets the number of asterisks in a marker. Without a container both stay
  // empty and addNote refuses every note.
  if (noteStreamContainer_) {
    const auto& streams = noteStreamContainer_->streams();
    notes_.resize(streams.size());
    for (size_t i = 0; i < streams.size(); ++i) streamIndex_.emplace(streams[i].get(), static_cast<int32_t>(i));
  }
}

// The encoding plays no part until the whole buffer exists, notes included, because the Mac
// right-to-left encodings resolve direction over whole paragraphs.
pf::Ref<pf::Data> LWPlainTextExporter::producePlainText(LWExportVariableProvider* variables,
                                                        LWOperationProgressNotifier* progress, int32_t encoding,
                                                        int32_t noMappingBehaviour, bool truncateLastCharacter) {
  if (progress) progress->phaseDidStart("Writing Plain Text...");
  pf::Ref<LWPlainTextBuffer> buffer = producePlainTextBuffer(variables, progress, truncateLastCharacter);
  pf::Ref<pf::Data> data = buffer->getDataForEncoding(encoding, noMappingBehaviour);
  if (progress) progress->phaseDidFinish();
  return data;
}

// The body must be walked before writeNotes, since the walk is what fills notes_. The lists are
// not cleared here, so note numbers would run on from the first result if the same exporter were
// asked twice.
pf::Ref<LWPlainTextBuffer> LWPlainTextExporter::producePlainTextBuffer(LWExportVariableProvider* variables,
                                                                       LWOperationProgressNotifier* progress,
                                                                       bool truncateLastCharacter) {
  auto buffer = pf::make<LWPlainTextBuffer>();
  auto map = pf::make<LWAutotitleMap>();
  map->setScheme(autotitleSetup_.get());
  map->setTrackChangesDisplayMode(trackChangesDisplayMode_);
  map->resetPointers();
  if (documentString_)
    processString(*documentString_, variables, map.get(), *buffer, progress, false, false, false,
                  truncateLastCharacter);
  writeNotes(*buffer, variables);
  return buffer;
}

// Uses an exporter of its own and takes the characters straight from the buffer, so nothing is
// converted to bytes and no direction flags survive. Notes still appear, with markers and texts,
// when a container is passed.
pf::String LWPlainTextExporter::convertTavrenStringToPlainString(
    const pf::AttributedString* string, LWExportVariableProvider* variables, LWAutotitleSetup* autotitleSetup,
    int32_t trackChangesDisplayMode, LWXRefMap* referenceResolver, LWNoteStreamContainer* noteStreamContainer) {
  auto exporter = pf::make<LWPlainTextExporter>(string, autotitleSetup, trackChangesDisplayMode, referenceResolver,
                                                noteStreamContainer, false, false);
  return exporter->producePlainTextBuffer(variables, nullptr, false)->getString();
}

// Stream 0 gives one asterisk on either side and every further stream one more: stream 1 with
// number 12 gives "**12**". The text and the note list both call this, so their markers match. The
// units are always flagged left-to-right.
void LWPlainTextExporter::writeMarker(LWPlainTextBuffer& out, int32_t stream, int32_t number) {
  for (int32_t i = 0; i <= stream; ++i) out.addUnicode(u'*', false);
  for (char c : std::to_string(number)) out.addUnicode(static_cast<char16_t>(c), false);
  for (int32_t i = 0; i <= stream; ++i) out.addUnicode(u'*', false);
}

// Returns the zero-based place of the note in its stream's list, or -1 for both fields when notes
// are off or the stream is not in the container. There is no search for an earlier entry, so a
// note met twice is listed twice under two numbers.
LWPlainTextExporter::NoteIndex LWPlainTextExporter::addNote(LWNote* note) {
  if (!noteStreamContainer_ || !note) return {};
  auto found = streamIndex_.find(note->stream());
  if (found == streamIndex_.end()) return {};
  auto& list = notes_[static_cast<size_t>(found->second)];
  list.push_back(pf::Ref<LWNote>(note));
  return NoteIndex{static_cast<int32_t>(list.size() - 1), found->second};
}

// Each turn of the loop takes the attributes at offset and tries the first character as an object.
// A case that handles its object sets consumed above 0; if it stays 0, the run is copied character
// by character. The null arguments of nested calls switch things off: no variables, no autotitle
// text, no progress.
void LWPlainTextExporter::processString(const pf::AttributedString& string, LWExportVariableProvider* variables,
                                        LWAutotitleMap* map, LWPlainTextBuffer& out,
                                        LWOperationProgressNotifier* progress, bool isInline, bool containingIsRTL,
                                        bool insideTable, bool truncateLastCharacter) {
  // Inside a cell, paragraph ends become line breaks and tabs become spaces, because returns and
  // tabs are what writeTable uses to separate rows and columns.
  const char16_t separator = insideTable ? kLWLineBreakCharacter : kLWReturnCharacter;
  const char16_t tab = insideTable ? u' ' : kLWTabCharacter;
  const pf::String text = string.string();
  uint32_t length = text.length();
  // The test for 0 keeps the unsigned length of an empty string from wrapping round.
  if (truncateLastCharacter && length > 0) --length;
  const char16_t* units = text.data();
  bool isRTL = containingIsRTL;
  bool paragraphStart = true;
  bool listSymbolWritten = false;
  auto listStatus = pf::make<LWListStatus>();
  uint32_t runCount = 0;

  // Inline texts (rendered objects) take the surrounding direction and drop their end marks.
  auto writeInline = [&](const pf::AttributedString* inlineText, bool truncate) {
    // Variables and map are null here, so document variables inside a rendered text write nothing
    // and autotitles in it are skipped.
    if (inlineText) processString(*inlineText, nullptr, nullptr, out, nullptr, true, isRTL, insideTable, truncate);
  };

  uint32_t offset = 0;
  while (offset < length) {
    pf::Range run;
    pf::Ref<pf::Dictionary> attributes =
        string.attributesAtIndexLongestEffectiveRange(offset, &run, pf::Range{offset, length - offset});
    uint32_t runEnd = std::min(run.location + run.length, length);
    // At least one unit is taken per turn, so the loop moves on even if the reported range ends at
    // or before offset.
    if (runEnd <= offset) runEnd = offset + 1;

    // Inline texts sit in the middle of a paragraph, so they keep the direction they were given
    // and get no list symbol. Otherwise the attributes of a paragraph's first run decide both.
    if (paragraphStart && !isInline) {
      auto* direction = attributes->objectForKeyOfClass<LWParagraphDirection>(kParagraphDirectionKey);
      isRTL = direction && direction->isRTL();
      auto* level = attributes->objectForKeyOfClass<LWListLevel>(kListLevelKey);
      if (doListAttributes_ && level && level->value() > 0) {
        // One tab per level, so level 2 is indented by two tabs, or by two spaces inside a table
        // cell.
        const int32_t L = level->value();
        for (int32_t i = 0; i < L; ++i) out.addUnicode(tab, isRTL);
        if (attributes->objectForKey(kListStyleKey)) {
          auto effective = pf::make<LWEffectiveParagraphAttributes>(attributes.get());
          if (effective->currListLevelAttributes) {
            auto symbol = pf::make<LWListSymbol>(0.0f, false, effective->currListLevelAttributes,
                                                 effective->currListLevel, effective->currListStartAt);
            // listStatus belongs to this call, so numbering carries on from paragraph to paragraph
            // here, while every cell and note text starts with a status of its own.
            listStatus->stepListSymbol(*symbol);
            if (pf::Ref<pf::AttributedString> resolved = symbol->resolvedString()) {
              const pf::String s = resolved->string();
              // The last unit of the resolved string is left out: three units write two, and a
              // single one writes nothing. The tab after the symbol follows in any case.
              if (s.length() > 1) out.addString(s, isRTL, pf::Range{0, s.length() - 1});
            }
          }
          out.addUnicode(tab, isRTL);
        } else {
          out.addUnicode(u'\u2022', isRTL);
        }
        // Tells the character loop below to stop after the next paragraph break, so that the
        // following paragraph comes back here for its own symbol.
        listSymbolWritten = true;
      } else {
        listStatus->resetStatus();
        listSymbolWritten = false;
      }
      paragraphStart = false;
    }

    // An object character whose attribute is missing leaves consumed at 0 and falls through to the
    // ordinary path, where the internal ones are dropped.
    const char16_t first = units[offset];
    uint32_t consumed = 0;
    switch (first) {
      case kLWNoteCharacter:
        if (auto* note = attributes->objectForKeyOfClass<LWNote>(kInlineNoteKey)) {
          // The character is used up even when addNote refuses the note, so an unexported note
          // leaves no trace in the text.
          consumed = 1;
          const NoteIndex n = addNote(note);
          if (n.stream >= 0) writeMarker(out, n.stream, n.index + 1);
        }
        break;
      case kLWReferenceCharacter:
        if (auto* reference = attributes->objectForKeyOfClass<LWReference>(kInlineReferenceKey)) {
          const pf::Range r = getReferenceRangeAtOffset(string, offset);
          // Clamped to length and not to runEnd, so a reference spread over several attribute runs
          // is rendered once and skipped as a whole. It is also skipped, without text, when it has
          // no format.
          consumed = std::max<uint32_t>(1, std::min(r.location + r.length, length) - offset);
          if (reference->format()) {
            auto rendered = LWReferenceRendering::renderedString(
                *reference->format(), kimboaFor(referenceResolver_.get(), reference->xRefTargetID()),
                kimboaFor(referenceResolver_.get(), reference->uniqueID()), autotitleSetup_.get(), nullptr,
                attributes.get());
            writeInline(rendered.get(), true);
          }
        }
        break;
      case kLWAutotitleCharacter:
        if (auto* autotitle = attributes->objectForKeyOfClass<LWAutotitle>(kInlineAutotitleKey)) {
          // Neighbouring autotitle characters of one run stand for one autotitle and yield one
          // text. The map is null in cells, notes and inline texts, where they are passed over
          // silently.
          consumed = 1;
          while (offset + consumed < runEnd && units[offset + consumed] == kLWAutotitleCharacter) ++consumed;
          if (map) {
            auto rendered = map->getStringForAutotitle(autotitle, attributes.get(), offset, variables, nullptr,
                                                       nullptr, kLWEndOfTextCharacter);
            writeInline(rendered.get(), true);
          }
        }
        break;
      case kLWCitationCharacter:
        if (auto* citation = attributes->objectForKeyOfClass<LWExternalCitation>(kInlineExternalCitationKey)) {
          const pf::Range r = getCitationRangeAtOffset(string, offset);
          consumed = std::max<uint32_t>(1, std::min(r.location + r.length, length) - offset);
          // A final citation writes its rendering, unless that holds no more than the one unit
          // that truncation would remove. Otherwise the temporary citation is written in braces,
          // as in "{abc}", and with neither nothing is written.
          if (citation->renderAsFinal()) {
            const pf::AttributedString* rendered = citation->renderedString();
            if (rendered && rendered->length() > 1) writeInline(rendered, true);
          } else if (citation->tempCitation()) {
            out.addUnicode(u'{', isRTL);
            out.addString(citation->tempCitation()->string(), isRTL);
            out.addUnicode(u'}', isRTL);
          }
        }
        break;
      case kLWInlineStringGlyphCharacter:
        // Set before the attribute is looked up, so the placeholders vanish even without a string.
        // The string is written once however many placeholders the run has.
        consumed = runEnd - offset;
        if (auto* glyph = attributes->objectForKeyOfClass<pf::StringObject>(kInlineStringGlyphKey))
          out.addString(glyph->value(), isRTL);
        break;
      case kLWHyperlinkCharacter:
        if (auto* link = attributes->objectForKeyOfClass<LWHyperlink>(kHyperlinkKey)) {
          // The whole run gives way to the display text, which is written without dropping its
          // last unit. A link with no display text can still write its address in parentheses.
          consumed = runEnd - offset;
          if (link->displayText() && link->displayText()->length() > 0) writeInline(link->displayText(), false);
          if (includeURLWithHyperlinks_) {
            out.addUnicode(u'(', isRTL);
            out.addString(link->urlString(), isRTL);
            out.addUnicode(u')', isRTL);
          }
        }
        break;
      case kLWTableCharacter:
        if (auto* table = attributes->objectForKeyOfClass<LWTable>(kInlineTableKey)) {
          const uint32_t identification = table->identification();
          consumed = 0;
          // Neighbouring table characters with the same identification are written one after
          // another as pieces of one table. A different identification ends the loop, and that
          // table is picked up by the next turn of the outer loop.
          while (offset + consumed < runEnd && units[offset + consumed] == kLWTableCharacter) {
            auto* piece = string.borrowedAttributeAtIndex(kInlineTableKey, offset + consumed);
            auto* t = dynamic_cast<LWTable*>(piece);
            if (!t || t->identification() != identification) break;
            writeTable(*t, variables, out, isRTL);
            ++consumed;
          }
          if (consumed == 0) consumed = 1;
        }
        break;
      default:
        break;
    }

    if (consumed == 0) {
      // Ordinary characters up to the end of the run.
      uint32_t i = offset;
      for (; i < runEnd; ++i) {
        const char16_t c = units[i];
        switch (c) {
          case kLWTabCharacter: out.addUnicode(tab, isRTL); break;
          case kLWReturnCharacter:
          case kLWColumnBreakCharacter:
          case kLWSectionBreakCharacter: out.addUnicode(separator, isRTL); break;
          // Written directly as a page break, without passing through the internal-character test.
          case kLWPageStyleBreakCharacter: out.addUnicode(kLWPageBreakCharacter, isRTL); break;
          case kLWDirectionBreakSpaceCharacter: out.addUnicode(u' ', isRTL); break;
          case kLWDateCharacter: {
            const pf::String date =
                LWExportDateString(attributes->objectForKeyOfClass<LWInlineDate>(kInlineDateKey), variables);
            if (!date.isNull()) out.addString(date, isRTL);
            break;
          }
          default:
            // Variables are numbered downwards from the top: 0xF7FF asks for index 0 and 0xF7EC
            // for index 19. The page number, 0xF800, lies outside this test and is dropped as
            // internal.
            if (c >= 0xF7EC && c <= 0xF7FF) {
              if (variables) out.addString(variables->getVariableStringWithIndex(0xF7FF - c), isRTL);
            } else if (!isInternalCharacter(c)) {
              out.addUnicode(c, isRTL);
            }
            break;
        }
        // Tests the source character and not the one written, so paragraphs are still told apart
        // in table cells, where the output has line breaks.
        const bool isBreak = LWUDBCharacterIsParagraphBreak(c);
        paragraphStart = isBreak;
        // A run may hold several paragraphs. For a list run "A¶B¶" the loop stops with i at 2,
        // paragraphStart stays true, and the next turn writes B's symbol. Without a symbol the
        // loop simply carries on. A break at the very end of the run leaves the new paragraph to
        // the next run.
        if (isBreak && i + 1 < runEnd) {
          if (listSymbolWritten) {
            ++i;
            break;
          }
          listStatus->resetStatus();
          // The paragraph that follows inside this run gets its direction.
          if (!isInline) {
            auto* direction = attributes->objectForKeyOfClass<LWParagraphDirection>(kParagraphDirectionKey);
            isRTL = direction && direction->isRTL();
            paragraphStart = false;
          }
        }
      }
      consumed = i - offset;
    } else {
      paragraphStart = false;
    }
    offset += consumed;
    // Progress is reported once in 11 turns, as a percentage of this string: offset 50 of 200
    // gives 25.
    if (++runCount == 11) {
      runCount = 0;
      if (progress && length) progress->updatePhaseProgress(float(offset) / float(length) * 100.0f);
    }
  }
}

// Walks the grid row by row, with a tab between cells, none after the last, and a return after
// each row. In a grid four columns wide whose first cell spans two, column goes 0, 2, 3, 4 and two
// tabs are written.
void LWPlainTextExporter::writeTable(const LWTable& table, LWExportVariableProvider* variables,
                                     LWPlainTextBuffer& out, bool isRTL) {
  const LWTableGrid* grid = table.grid();
  if (!grid) return;
  const LWGridSize size = grid->gridSize();
  std::unordered_set<const LWTableCell*> written;
  for (int32_t row = 0; row < size.height; ++row) {
    for (int32_t column = 0; column < size.width;) {
      const LWTableCell* cell = table.getCellAtGridPoint(LWGridPointMake(column, row));
      int32_t span = 1;
      if (cell) {
        span = std::max(1, cell->gridRect().size.width);
        // A cell spanning several rows is found again in each of them. Its text goes into the
        // first, and later rows only step over its columns, which keeps their tabs in line.
        if (written.insert(cell).second) {
          // Cell paragraphs read their own direction, so the table's isRTL applies to the
          // separators alone.
          if (cell->contents())
            processString(*cell->contents(), variables, nullptr, out, nullptr, false, false, true, true);
        }
      }
      column += span;
      if (column < size.width) out.addUnicode(kLWTabCharacter, isRTL);
    }
    out.addUnicode(kLWReturnCharacter, isRTL);
  }
}

void LWPlainTextExporter::writeNotes(LWPlainTextBuffer& out, LWExportVariableProvider* variables) {
  bool any = false;
  // With no notes collected the output ends with the body, without the extra return that sets the
  // note list apart.
  for (const auto& list : notes_) any = any || !list.empty();
  if (!any) return;
  out.addUnicode(kLWReturnCharacter, false);
  // Notes inside notes are collected while the lists are walked, so index rather than iterate.
  for (size_t s = 0; s < notes_.size(); ++s) {
    for (size_t j = 0; j < notes_[s].size(); ++j) {
      // Takes its own reference, because processString below may add to this same list and move
      // its storage. For s = 1 and j = 2 the marker is "**3**", the same as in the text.
      pf::Ref<LWNote> note = notes_[s][j];
      writeMarker(out, static_cast<int32_t>(s), static_cast<int32_t>(j + 1));
      if (note->text()) processString(*note->text(), variables, nullptr, out, nullptr, false, false, false, true);
      out.addUnicode(kLWReturnCharacter, false);
    }
  }
}
