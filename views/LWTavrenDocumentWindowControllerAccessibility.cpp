// The document's text as assistive technology reads it: the selection's moving end, the objects of the text read as
// a person sees them (note numbers as the layout shows them, tables by their cells, the shown texts of numbered
// titles, citations, hyperlinks and references) and the character attributes of a run.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_set>

#include "editing/model/LWStringModel.h"
#include "editors/text/LWTextEditor.h"
#include "foundation/geometry/LWNSColorAdditions.h"
#include "foundation/xml/LWXMLColor.h"
#include "layout/document/LWTextModelLayout.h"
#include "layout/layout/LWAutotitleMap.h"
#include "layout/layout/LWPlannedColumn.h"
#include "layout/layout/LWPlannedFlachta.h"
#include "layout/layout/LWPlannedPage.h"
#include "layout/render/LWReferenceRendering.h"
#include "layout/render/LWXRefMap.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWHyperlink.h"
#include "model/references/LWReference.h"
#include "model/styles/LWAppliedCharacterAttributes.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "editing/LWEditableTextModel.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWLineType.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/AttributedString.h"
#include "views/LWTavrenDocumentWindowController.h"

namespace {

// The text an inline object shows, as plain text: its end mark dropped, its paragraph ends read as line breaks.
pf::String plainInlineText(const pf::AttributedString* text) {
  // A null text, as an object without contents may give, reads as empty, so callers pass their
  // pointers on unchecked.
  if (!text) return {};
  // Return and end marks are stripped from the tail together, in whatever order they stand, so a
  // text made up of nothing else comes out empty. Only the marks left inside are then turned into
  // line breaks.
  std::u16string s = text->string().u16();
  while (!s.empty() && (s.back() == kLWEndOfTextCharacter || s.back() == kLWReturnCharacter)) s.pop_back();
  for (char16_t& c : s)
    if (c == kLWReturnCharacter || c == kLWEndOfTextCharacter) c = kLWLineBreakCharacter;
  return pf::String(s);
}

// A table piece's cells, row by row in the grid's (reading) order: a tab after each cell but a row's last, a line
// feed after each row; a cell that spans several grid places is read once.
pf::String tableText(const LWTable& table) {
  const LWTableGrid* grid = table.grid();
  if (!grid) return {};
  const LWGridSize size = grid->gridSize();
  std::u16string out;
  // Cells met so far, by address. The column step below handles a cell's width; this set handles
  // its height, since a cell spanning rows is met again in each row it covers.
  std::unordered_set<const LWTableCell*> read;
  for (int32_t row = 0; row < size.height; ++row) {
    bool first = true;
    // The loop header has no increment: the step depends on the cell found, and an empty grid
    // place moves on by one.
    for (int32_t column = 0; column < size.width;) {
      const LWTableCell* cell = table.getCellAtGridPoint(LWGridPointMake(column, row));
      // Steps over the full width of the cell, so one spanning columns 0 and 1 takes column from 0
      // to 2. The minimum of 1 keeps the loop moving if a cell reports no width. This must come
      // before the skip below, or a cell already read would hold the loop in place.
      column += cell ? std::max(1, cell->gridRect().size.width) : 1;
      // A skipped cell writes no tab either. With A spanning both rows of a two-by-two grid beside
      // B and C, the result is "A, tab, B, line feed, C, line feed".
      if (!cell || !read.insert(cell).second) continue;
      if (!first) out += u'\t';
      first = false;
      out += plainInlineText(cell->contents()).u16();
    }
    // Written even when each cell of the row was read higher up, so the line feeds added here
    // match the grid's row count.
    out += u'\n';
  }
  return pf::String(out.c_str());
}

// Null stands for a missing map, an empty or unknown key, or an item without a rendering; the
// reference case below hands that null on as it is.
LWXRefKimboaInfo* kimboaFor(LWXRefMap* map, const pf::String& key) {
  if (!map || key.isEmpty()) return nullptr;
  const LWXRefMap::Item* item = map->xRefItemForKey(key);
  return item && item->rendering ? item->rendering->kimboaInfo() : nullptr;
}

}  // namespace

// The null test matters: with neither editor present, comparing two null pointers alone would
// answer true.
bool LWTavrenDocumentWindowController::typingInMainText() const {
  LWTextEditor* editor = document_->currentEventResponderEditor();
  return editor && editor == document_->mainTextEditor();
}

// The offset counts in the text of the editor that takes typing now, which may be a note's or a
// header's own text. Anything but a note character there gives an empty string.
pf::String LWTavrenDocumentWindowController::accessibleNoteTextAt(uint32_t offset) const {
  LWTextEditor* editor = document_->currentEventResponderEditor();
  LWStringModel* model = editor ? editor->attributedStringModel() : nullptr;
  const pf::AttributedString* text = model ? model->attributedString() : nullptr;
  if (!text || offset >= text->length() || text->characterAtIndex(offset) != kLWNoteCharacter) return {};
  auto* note = dynamic_cast<LWNote*>(text->borrowedAttributeAtIndex(kInlineNoteKey, offset));
  return note ? plainInlineText(note->text()) : pf::String();
}

void LWTavrenDocumentWindowController::selectionEnds(uint32_t& anchor, uint32_t& movingEnd) const {
  LWTextEditor* editor = document_->currentEventResponderEditor();
  // Both ends are set before the early return, so the caller gets 0 and 0 when no editor takes
  // typing.
  anchor = movingEnd = 0;
  if (!editor) return;
  anchor = editor->selection().anchore();
  movingEnd = editor->selection().end();
}

pf::String LWTavrenDocumentWindowController::accessibleTextOfObjectAt(uint32_t offset, uint32_t* length) const {
  *length = 1;
  LWTextEditor* editor = document_->currentEventResponderEditor();
  LWStringModel* model = editor ? editor->attributedStringModel() : nullptr;
  const pf::AttributedString* text = model ? model->attributedString() : nullptr;
  if (!text || offset >= text->length()) return {};
  const char16_t character = text->characterAtIndex(offset);
  const pf::Ref<pf::Dictionary> attributes = text->attributesAtIndex(offset);
  if (!attributes) return {};
  // Measures from offset to the object's end, not from its start: for a range at 10 of length 5,
  // offset 12 gives 3. The end is held to the text's length, and the result is at least 1, so a
  // caller stepping by it moves forward.
  auto spanOf = [&](pf::Range range) {
    const uint32_t end = std::min(range.location + range.length, text->length());
    *length = end > offset ? end - offset : 1;
  };
  switch (character) {
    case kLWNoteCharacter: {
      auto* note = attributes->objectForKeyOfClass<LWNote>(kInlineNoteKey);
      if (!note || !note->stream()) return {};
      // The number the layout shows: the line of the main text that holds the reference knows it.
      if (editor != document_->mainTextEditor()) return {};
      LWTextModelLayout* layout = document_->lastLayout();
      if (!layout) return {};
      const auto& pages = layout->pages;
      // Finds the first page starting after offset, then steps back one. With pages starting at 0,
      // 1200 and 2500, offset 1200 finds the third and steps back to the second. This relies on
      // pages being ordered by their logical offset.
      auto page = std::upper_bound(pages.begin(), pages.end(), offset,
                                   [](uint32_t o, const pf::Ref<LWPlannedPage>& p) { return o < p->logicalOffset(); });
      if (page == pages.begin()) return {};
      --page;
      for (const auto& band : (*page)->flachtas()) {
        for (const auto& column : band->columns()) {
          // Lines are asked only for their length, so each line's start is built up from the
          // column's offset; skipped lines must still advance it.
          uint32_t lineStart = column->logicalOffset();
          for (const auto& line : column->mainFrameLines()) {
            const uint32_t lineEnd = lineStart + line->logicalLength();
            if (offset < lineStart || offset >= lineEnd) {
              lineStart = lineEnd;
              continue;
            }
            // Position of this reference among the note characters of its line, used as the index
            // into the line's notes. In a line starting at 100 with notes at 104 and 130, offset
            // 130 gives 1, the second entry.
            size_t before = 0;
            for (uint32_t i = lineStart; i < offset; ++i)
              if (text->characterAtIndex(i) == kLWNoteCharacter) ++before;
            const LWLineNotes& notes = line->getLineNotes();
            // The layout may hold fewer notes than the text has characters, hence the bounds test.
            // An index of 0 means no number; others count from 1, while the symbol call takes them
            // from 0.
            if (before >= notes.size() || notes[before].noteIndex == 0) return {};
            pf::Ref<pf::AttributedString> symbol =
                note->stream()->generateReferenceSymbolString(int32_t(notes[before].noteIndex) - 1, nullptr);
            return symbol ? symbol->string() : pf::String();
          }
        }
      }
      // Reached when no main frame line on the chosen page holds the offset.
      return {};
    }
    case kLWTableCharacter: {
      auto* table = attributes->objectForKeyOfClass<LWTable>(kInlineTableKey);
      return table ? tableText(*table) : pf::String();
    }
    case kLWHyperlinkCharacter: {
      auto* link = attributes->objectForKeyOfClass<LWHyperlink>(kHyperlinkKey);
      if (!link) return {};
      // The span is set only once the link is known to exist; without it the length stays 1. The
      // cases below keep the same order.
      spanOf(getHyperlinkRangeAtOffset(*text, offset));
      return plainInlineText(link->displayText());
    }
    case kLWCitationCharacter: {
      auto* citation = attributes->objectForKeyOfClass<LWExternalCitation>(kInlineExternalCitationKey);
      if (!citation) return {};
      spanOf(getCitationRangeAtOffset(*text, offset));
      // The finished rendering wins; otherwise the temporary citation is read in braces. With
      // neither, the text is empty although the length already covers the whole citation.
      if (citation->renderAsFinal()) return plainInlineText(citation->renderedString());
      if (citation->tempCitation()) return pf::String(u"{" + citation->tempCitation()->string().u16() + u"}");
      return {};
    }
    case kLWAutotitleCharacter: {
      auto* autotitle = attributes->objectForKeyOfClass<LWAutotitle>(kInlineAutotitleKey);
      LWAutotitleMap* map = document_->autotitleMap();
      if (!autotitle || !map) return {};
      spanOf(getAutotitleRangeAtOffset(*text, offset));
      return plainInlineText(map->getStringForAutotitle(autotitle, attributes.get(), offset, nullptr, nullptr,
                                                        nullptr, kLWEndOfTextCharacter)
                                 .get());
    }
    case kLWReferenceCharacter: {
      auto* reference = attributes->objectForKeyOfClass<LWReference>(kInlineReferenceKey);
      if (!reference || !reference->format()) return {};
      spanOf(getReferenceRangeAtOffset(*text, offset));
      LWXRefMap* xrefs = document_->xrefMap();
      LWTextModel* textModel = document_->textModel();
      // Both ends of the reference are looked up, the target it points to and the reference
      // itself, and either may be null.
      return plainInlineText(LWReferenceRendering::renderedString(
                                 *reference->format(), kimboaFor(xrefs, reference->xRefTargetID()),
                                 kimboaFor(xrefs, reference->uniqueID()),
                                 textModel ? textModel->autotitleSetup() : nullptr, nullptr, attributes.get())
                                 .get());
    }
    default:
      return {};
  }
}

pf::String LWTavrenDocumentWindowController::accessibleAttributesAt(uint32_t offset, pf::Range* run) const {
  *run = {offset, 0};
  LWTextEditor* editor = document_->currentEventResponderEditor();
  LWStringModel* model = editor ? editor->attributedStringModel() : nullptr;
  const pf::AttributedString* text = model ? model->attributedString() : nullptr;
  if (!text || text->length() == 0) return {};
  // An offset at or past the end reads the last character, as for a caret after the text. The
  // empty text was turned away above, so the subtraction cannot wrap.
  offset = std::min(offset, text->length() - 1);
  // The run may begin before offset, as it covers the whole stretch sharing the same attributes.
  text->attributesAtIndexLongestEffectiveRange(offset, run, pf::Range{0, text->length()});
  pf::Ref<LWAppliedCharacterAttributes> applied = model->appliedCharacterAttributesAt(offset);
  std::string out;
  auto add = [&out](const char* name, const std::string& value) {
    out += name;
    out += ':';
    out += value;
    out += ';';
  };
  if (applied) {
    if (LWCharacterFont* font = applied->mainFont()) {
      if (!font->family().isEmpty()) {
        std::string quoted(1, '"');
        quoted += font->family().utf8();
        quoted += '"';
        add("font-family", quoted);
      }
      // Weight and slant are read from words in the face name, matched by case: "Bold Italic"
      // gives 700 and italic, "Regular" gives 400 and no style entry.
      const std::string face = font->face().utf8();
      auto has = [&face](const char* word) { return face.find(word) != std::string::npos; };
      add("font-weight", has("Bold") || has("Black") || has("Heavy") ? "700" : "400");
      if (has("Italic") || has("Oblique")) add("font-style", "italic");
    }
    if (pf::Number* size = applied->mainFontSize()) {
      char points[32];
      // Rounded to a tenth of a point, and %g drops a trailing zero: 10.54 becomes "10.5pt", 12.0
      // becomes "12pt".
      std::snprintf(points, sizeof points, "%gpt", std::round(size->doubleValue() * 10) / 10);
      add("font-size", points);
    }
    // The two low bits are independent, so a value of 3 reports both underline and strikethrough.
    if (LWLineType* lines = applied->lineType()) {
      if (lines->value() & 1) add("text-underline-style", "solid");
      if (lines->value() & 2) add("text-line-through-type", "single");
    }
    if (LWXMLColor* fill = applied->fillColor()) {
      // Components are scaled from 0–1 to 0–255 and rounded, so 0.5 becomes 128.
      const LWRGBColor c = lwRGBColor(fill);
      char rgb[48];
      std::snprintf(rgb, sizeof rgb, "rgb(%d,%d,%d)", int(std::lround(c.Red * 255)), int(std::lround(c.Green * 255)),
                    int(std::lround(c.Blue * 255)));
      add("color", rgb);
    }
  }
  // Read from the text itself, outside the block above, so the language is reported even when no
  // applied attributes were found.
  if (auto* language = dynamic_cast<LWTextLanguage*>(text->borrowedAttributeAtIndex(kTextLanguageKey, offset)))
    if (!language->identifier().isEmpty()) add("language", language->identifier().utf8());
  return pf::String(out.c_str());
}
