/*
 * Repairs and converts attributed text in which paragraph, section and page attributes hold for
 * whole ranges closed by break characters. One part makes such ranges uniform again around a
 * changed range, another builds texts that end in 0x0003, and a third turns table cells into
 * tab-separated lines and splits such lines into cells. Flattening uses the table conversion to
 * replace embedded objects by ordinary text, and calls itself for what tables and notes contain.
 */
#include "editing/LWMutableAttributedStringAdditions.h"

#include "editing/LWEditAttributedStringAdditions.h"
#include "editing/LWEditDictionaryAdditions.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWHyperlink.h"
#include "model/objects/LWInlineDate.h"
#include "model/styles/LWAppliedCharacterAttributes.h"
#include "model/tables/LWTable.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "platform/foundation/Values.h"

namespace {

// Of these, 0x0003 and 0xF501 also close a page range and its section, and 0xF502 closes a
// section; fixRangingAttributesInRange treats the others as ending a paragraph only.
bool isParagraphBreak(char16_t c) {
  return c == 0x0003 || c == 0x000C || c == 0x000D || c == 0xF501 || c == 0xF502 || c == 0xF503;
}

pf::Ref<pf::Dictionary> emptyDictionary() { return pf::make<pf::Dictionary>(); }

}  // namespace

// Gives each paragraph, and on request each section and page range, touched by the range one set
// of attributes. The first piece continues what precedes it, taking its attributes from the
// character before the range unless that is a break of its level; each later piece takes them from
// its own first character.
void fixRangingAttributesInRange(pf::MutableAttributedString& text, pf::Range range, bool doPagesAndSections,
                                 const pf::AttributedString* contextString, uint32_t contextOffset) {
  const pf::AttributedString& context = contextString ? *contextString : text;
  // The context offset counts only together with a context string; 0xFFFFFFFF means the range's
  // own start.
  uint32_t k = contextString && contextOffset != 0xFFFFFFFFu ? contextOffset : range.location;
  pf::Ref<pf::Dictionary> paragraph = emptyDictionary(), section = paragraph, page = paragraph;
  bool takeParagraph = true, takeSection = true, takePage = true;
  // At the start of the context, or beyond its end, there is nothing to continue: all three flags
  // stay true and the text's own first character decides.
  if (k > 0 && k <= context.length()) {
    char16_t x = context.characterAtIndex(k - 1);
    pf::Ref<pf::Dictionary> a = context.attributesAtIndex(k - 1);
    auto takeParagraphFromContext = [&] {
      if (!isParagraphBreak(x)) {
        paragraph = dictionaryByExtractingParagraphRangingAttributes(*a);
        takeParagraph = false;
      }
    };
    if (!doPagesAndSections) {
      takeParagraphFromContext();
    } else if (x != 0x0003 && x != 0xF501) {
      page = dictionaryByExtractingPageRangingAttributes(*a);
      takePage = false;
      if (x != 0xF502) {
        section = dictionaryByExtractingSectionRangingAttributes(*a);
        takeSection = false;
        takeParagraphFromContext();
      }
    }
  }

  const uint32_t n = text.length();
  uint32_t pageStart = range.location, sectionStart = range.location, pos = range.location;
  // Summed in 64 bits so that a long range cannot wrap around.
  const uint64_t last = uint64_t(range.location) + range.length;
  // The end is included, so a paragraph starting right behind the range is fixed too: for location
  // 5 and length 3, a paragraph that starts at 8 still gets its turn if the text goes on that far.
  while (pos <= last && pos < n) {
    if (takeParagraph) paragraph = dictionaryByExtractingParagraphRangingAttributes(*text.attributesAtIndex(pos));
    if (doPagesAndSections) {
      // A new page range also starts a new section, so pageStart equals sectionStart here and one
      // character serves both.
      if (takePage) {
        pf::Ref<pf::Dictionary> a = text.attributesAtIndex(pageStart);
        page = dictionaryByExtractingPageRangingAttributes(*a);
        section = dictionaryByExtractingSectionRangingAttributes(*a);
      } else if (takeSection) {
        section = dictionaryByExtractingSectionRangingAttributes(*text.attributesAtIndex(sectionStart));
      }
    }
    char16_t breakCharacter = 0x0003;
    uint32_t end = findParagraphEnd(text, pos, &breakCharacter);
    // The end of the text closes the open page and section like an end-of-text character, whatever
    // break stands there.
    if (end >= n) breakCharacter = 0x0003;
    matchParagraphRangingAttributesWithDict(text, paragraph, pf::Range{pos, end - pos});
    pos = end;
    takeParagraph = true;
    // Page and section attributes now carry over to the next paragraphs until a break sets the
    // flags again.
    takePage = takeSection = false;
    if (doPagesAndSections) {
      if (breakCharacter == 0x0003 || breakCharacter == 0xF501) {
        matchPageRangingAttributesWithDict(text, page, pf::Range{pageStart, end - pageStart});
        matchSectionRangingAttributesWithDict(text, section, pf::Range{sectionStart, end - sectionStart});
        pageStart = sectionStart = end;
        takePage = takeSection = true;
      } else if (breakCharacter == 0xF502) {
        matchSectionRangingAttributesWithDict(text, section, pf::Range{sectionStart, end - sectionStart});
        sectionStart = end;
        takeSection = true;
      }
    }
  }
  if (!doPagesAndSections) return;
  // The loop stopped inside a page range, so the part walked is still unmatched. With a page range
  // over 0 to 8, paragraphs of three characters and a changed range at 1 of length 1, character 0
  // supplies the attributes; they go over 1 to 2, and over 3 to 8 as well if character 3 has
  // different ones.
  if (!takePage) {
    matchPageRangingAttributesWithDict(text, page, pf::Range{pageStart, pos - pageStart});
    if (pos < n && !dictionaryByExtractingPageRangingAttributes(*text.attributesAtIndex(pos))->isEqual(page.get())) {
      uint32_t e = findPageRangeEnd(text, pos);
      matchPageRangingAttributesWithDict(text, page, pf::Range{pos, e - pos});
    }
  }
  // The same for a section left open, which can happen although its page was handled above.
  if (!takeSection) {
    matchSectionRangingAttributesWithDict(text, section, pf::Range{sectionStart, pos - sectionStart});
    if (pos < n &&
        !dictionaryByExtractingSectionRangingAttributes(*text.attributesAtIndex(pos))->isEqual(section.get())) {
      uint32_t e = findSectionEnd(text, pos);
      matchSectionRangingAttributesWithDict(text, section, pf::Range{pos, e - pos});
    }
  }
}

// Makes the whole text one paragraph, section and page style, whatever breaks it contains.
void matchRangingAttributesWithDict(pf::MutableAttributedString& text, const pf::Dictionary& attributes) {
  pf::Range all{0, text.length()};
  matchParagraphRangingAttributesWithDict(text, dictionaryByExtractingParagraphRangingAttributes(attributes), all);
  matchSectionRangingAttributesWithDict(text, dictionaryByExtractingSectionRangingAttributes(attributes), all);
  matchPageRangingAttributesWithDict(text, dictionaryByExtractingPageRangingAttributes(attributes), all);
}

// Keys of the group that the new attributes lack end up absent, not left at their old values.
// Attributes outside the group are added too.
void replaceAttributesFromGroup(pf::MutableAttributedString& text, const std::vector<pf::String>& group,
                                const pf::Dictionary& attributes, pf::Range range) {
  for (const pf::String& key : group) text.removeAttribute(key, range);
  text.addAttributes(pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(&attributes)), range);
}

// ---- Document texts ----

pf::Ref<pf::MutableAttributedString> tavrenAttributedStringWithPlainString(const pf::String& plain,
                                                                           const LWStyleSet& styleSet,
                                                                           LWParagraphDirection* direction,
                                                                           LWTextLanguage* language,
                                                                           bool pageAndSection) {
  std::u16string units(plain.view());
  // The closing character gives even an empty text one character to carry the style set's
  // attributes.
  units.push_back(0x0003);
  return pf::make<pf::MutableAttributedString>(
      pf::String(std::move(units)), tavrenStringAttributesWithStyleSet(styleSet, direction, language, pageAndSection));
}

pf::Ref<pf::MutableAttributedString> emptyTavrenAttributedStringWithStyleSet(const LWStyleSet& styleSet,
                                                                             LWParagraphDirection* direction,
                                                                             LWTextLanguage* language,
                                                                             bool pageAndSection) {
  return tavrenAttributedStringWithPlainString(pf::String(u""), styleSet, direction, language, pageAndSection);
}

void appendEOT(pf::MutableAttributedString& text) {
  text.replaceCharacters(pf::Range{text.length(), 0}, pf::String(u"\u0003"));
}

pf::Ref<LWAppliedCharacterAttributes> appliedCharacterAttributesAt(const pf::AttributedString& text, uint32_t offset) {
  // The position just behind the last character has no attributes to read and gives null.
  if (offset >= text.length()) return nullptr;
  return LWAppliedCharacterAttributes::appliedAttributesWithAttributes(text.attributesAtIndex(offset).get());
}

pf::Ref<pf::MutableAttributedString> attributedStringByAddingEOT(const pf::AttributedString& text) {
  pf::Ref<pf::MutableAttributedString> copy = text.mutableCopy();
  appendEOT(*copy);
  return copy;
}

// ---- Rows ----

std::vector<std::vector<pf::Ref<LWTableCell>>> rowArrayFromCellArray(const std::vector<pf::Ref<LWTableCell>>& cells) {
  // Cells must come in row order, since only a change of row opens a new list. Origins in rows 0,
  // 0, 2 give two lists, of two cells and one: a row in which no cell starts gets no list.
  std::vector<std::vector<pf::Ref<LWTableCell>>> rows;
  int32_t rowOfCurrent = 0;
  for (const pf::Ref<LWTableCell>& cell : cells) {
    // The test for an empty result opens the first list even when the first cell lies in row 0,
    // the initial value.
    if (rows.empty() || cell->gridRect().origin.y != rowOfCurrent) {
      rows.emplace_back();
      rowOfCurrent = cell->gridRect().origin.y;
    }
    rows.back().push_back(cell);
  }
  return rows;
}

std::vector<std::vector<pf::Ref<pf::AttributedString>>> rowStringsArrayFromCellArray(
    const std::vector<pf::Ref<LWTableCell>>& cells) {
  std::vector<std::vector<pf::Ref<pf::AttributedString>>> rows;
  for (const auto& row : rowArrayFromCellArray(cells)) {
    rows.emplace_back();
    for (const pf::Ref<LWTableCell>& cell : row) {
      const pf::AttributedString* contents = cell->contents();
      // The copy keeps later changes away from the table, and an empty string for a cell without
      // contents keeps its column.
      rows.back().push_back(contents ? pf::Ref<pf::AttributedString>(contents->mutableCopy())
                                     : pf::make<pf::AttributedString>());
    }
  }
  return rows;
}

namespace {
// Replaces every unit equal to from in text by to, keeping attributes.
void replaceUnits(pf::MutableAttributedString& text, char16_t from, char16_t to) {
  const char16_t replacement[1] = {to};
  // One unit replaces one unit, so the length and the index stay valid during the walk.
  for (uint32_t i = 0; i < text.length(); ++i)
    if (text.characterAtIndex(i) == from)
      text.replaceCharacters(pf::Range{i, 1}, pf::String(std::u16string_view(replacement, 1)));
}
}  // namespace

pf::Ref<pf::MutableAttributedString> tavrenAttributedStringWithRowArray(
    const std::vector<std::vector<pf::Ref<pf::AttributedString>>>& rows) {
  auto result = pf::make<pf::MutableAttributedString>();
  // The paragraph attributes of the first cell that has text; they end up on the whole result.
  pf::Ref<pf::Dictionary> firstParagraph;
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      pf::Ref<pf::MutableAttributedString> cell = row[i]->mutableCopy();
      if (!firstParagraph && cell->length() > 0)
        firstParagraph = dictionaryByExtractingParagraphAttributes(*cell->attributesAtIndex(0));
      // Tabs and returns inside a cell would read as cell and row ends, so they give way before
      // the real separators are set. Cells holding a and b, tab, c, each closed by 0x0003, become
      // a, tab, b, space, c, return.
      replaceUnits(*cell, 0x0009, 0x0020);
      replaceUnits(*cell, 0x000D, 0x2028);
      const char16_t separator[1] = {i + 1 == row.size() ? char16_t(0x000D) : char16_t(0x0009)};
      pf::String sep(std::u16string_view(separator, 1));
      // The separator overwrites the cell's last unit, so a cell with text must end in its
      // end-of-text character or it loses a letter. An empty cell contributes just the separator.
      if (cell->length() > 0) cell->replaceCharacters(pf::Range{cell->length() - 1, 1}, sep);
      else cell->replaceCharacters(pf::Range{0, 0}, sep);
      result->appendAttributedString(*cell);
    }
  }
  if (result->length() > 0) {
    // The cells' differing paragraph attributes go first, since adding one set would leave keys
    // that it lacks.
    removeParagraphAttributes(*result);
    if (firstParagraph) result->addAttributes(firstParagraph, pf::Range{0, result->length()});
  }
  return result;
}

std::vector<std::vector<pf::Ref<pf::AttributedString>>> breakTavrenStringIntoRowArray(const pf::AttributedString& text) {
  std::vector<std::vector<pf::Ref<pf::AttributedString>>> rows;
  const uint32_t n = text.length();
  uint32_t pos = 0;
  while (pos < n) {
    // Each paragraph becomes a row and each tab ends a cell: a, tab, b, return, c gives a row with
    // a and b and a row with c, each cell closed by 0x0003. An empty text gives no rows.
    uint32_t paragraphEnd = findParagraphEnd(text, pos);
    rows.emplace_back();
    uint32_t cellStart = pos;
    while (cellStart < paragraphEnd) {
      uint32_t cellEnd = cellStart;
      while (cellEnd < paragraphEnd && text.characterAtIndex(cellEnd) != 0x0009) ++cellEnd;
      if (cellEnd < paragraphEnd) ++cellEnd;  // the tab belongs to the cell
      pf::Ref<pf::MutableAttributedString> cell =
          text.attributedSubstring(pf::Range{cellStart, cellEnd - cellStart})->mutableCopy();
      // Inside the text the cell's last unit is its tab or paragraph break, which the end-of-text
      // character replaces; at the end of the text the character is appended.
      if (cellEnd < n) cell->replaceCharacters(pf::Range{cell->length() - 1, 1}, pf::String(u"\u0003"));
      else appendEOT(*cell);
      rows.back().push_back(cell);
      cellStart = cellEnd;
    }
    pos = paragraphEnd;
  }
  return rows;
}

// ---- Flattening ----

void flattenDiggingPlaces(pf::MutableAttributedString& text, uint32_t mask) {
  if (mask == 0 || text.length() == 0) return;
  uint32_t b = 0;
  // The length is read anew each round because replacements change it.
  while (b < text.length()) {
    uint32_t at = searchForNextDigginingPlace(text, mask, b, false);
    if (at == pf::NotFound) return;
    // The place's own attributes. Each case strips the groups that the new text should not
    // inherit; the rest is laid over that text at the end.
    pf::Ref<pf::MutableDictionary> d = text.attributesAtIndex(at)->mutableCopy();
    char16_t c = text.characterAtIndex(at);
    pf::Range replaced{at, 1};
    pf::Ref<pf::MutableAttributedString> replacement;
    // Set for tables and notes, whose texts can contain further places.
    bool again = false;
    switch (c) {
      case kLWTableCharacter:
        if (auto* table = d->objectForKeyOfClass<LWTable>(kInlineTableKey)) {
          replacement = tavrenAttributedStringWithRowArray(rowStringsArrayFromCellArray(table->cells()));
          // The cells keep their character attributes, while the paragraph attributes left in d
          // put the lines into the surrounding paragraph's style.
          removeCharacterAttributes(*d);
          removeInlineAttributes(*d);
          again = true;
        }
        break;
      case kLWNoteCharacter:
        if (auto* note = d->objectForKeyOfClass<LWNote>(kInlineNoteKey)) {
          replacement = note->text()->mutableCopy();
          // The note's own end-of-text character never enters the running text.
          if (replacement->length() > 0 && replacement->characterAtIndex(replacement->length() - 1) == 0x0003)
            replacement->deleteCharacters(pf::Range{replacement->length() - 1, 1});
          // Unlike a table, a note also keeps its own paragraph attributes.
          removeParagraphAttributes(*d);
          removeCharacterAttributes(*d);
          removeInlineAttributes(*d);
          again = true;
        }
        break;
      case kLWAutotitleCharacter:
        // An autotitle can cover several characters, and the whole range is replaced. The place's
        // character attributes stay in d and go over the title's.
        replaced = getAutotitleRangeAtOffset(text, at);
        if (auto* a = d->objectForKeyOfClass<LWAutotitle>(kInlineAutotitleKey);
            a && a->attributedTitle() && a->attributedTitle()->length() > 0) {
          replacement = a->attributedTitle()->mutableCopy();
          removeInlineAttributes(*d);
        }
        break;
      case kLWCitationCharacter:
        replaced = getCitationRangeAtOffset(text, at);
        if (auto* citation = d->objectForKeyOfClass<LWExternalCitation>(kInlineExternalCitationKey)) {
          // Whichever form the citation currently shows is used; if that one is empty the other is
          // not tried.
          const pf::AttributedString* shown =
              citation->renderAsFinal() ? citation->finalCitation() : citation->tempCitation();
          if (shown && shown->length() > 0) {
            replacement = shown->mutableCopy();
            removeInlineAttributes(*d);
            removeCharacterAttributes(*d);
          }
        }
        break;
      case kLWHyperlinkCharacter:
        replaced = getHyperlinkRangeAtOffset(text, at);
        if (auto* link = d->objectForKeyOfClass<LWHyperlink>(kHyperlinkKey);
            link && link->displayText() && link->displayText()->length() > 0) {
          replacement = link->displayText()->mutableCopy();
          removeInlineAttributes(*d);
          removeCharacterAttributes(*d);
        }
        break;
      case kLWDateCharacter:
        if (auto* date = d->objectForKeyOfClass<LWInlineDate>(kInlineDateKey)) {
          // The date is written out for the moment of flattening and is fixed text from then on.
          replacement = pf::make<pf::MutableAttributedString>(date->getStringForDate(*pf::Date::now()));
          removeInlineAttributes(*d);
        }
        break;
      case kLWReferenceCharacter:
        replaced = getReferenceRangeAtOffset(text, at);
        if (d->objectForKey(kInlineReferenceKey)) {
          // Every reference gets the same fixed text; its target is not looked up.
          replacement = pf::make<pf::MutableAttributedString>(pf::String(u"<ref>"));
          removeInlineAttributes(*d);
        }
        break;
      default: break;
    }
    // At least one character is consumed, so the search moves on even when no range was found.
    if (replaced.length == 0) replaced = pf::Range{at, 1};
    if (!replacement) {
      // Without its object (or with an empty text) the place is skipped.
      b = replaced.max();
      continue;
    }
    // Nested places are resolved first, so the outer attributes then cover the finished text,
    // including what came from inside.
    if (again) flattenDiggingPlaces(*replacement, mask);
    if (replacement->length() > 0) replacement->addAttributes(d, pf::Range{0, replacement->length()});
    // An empty replacement, as from an empty note, simply removes the place.
    text.replaceCharacters(replaced, *replacement);
    // Continues behind the inserted text, which is not searched again: four units put in at 3 make
    // it go on at 7. This relies on the replaced range starting at the place found.
    b = at + replacement->length();
  }
}
