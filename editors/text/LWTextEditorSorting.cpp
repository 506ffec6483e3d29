// Sorting the selection: the selected text cut into items (words, paragraphs, sections, or items ended by a tab, a
// comma or a custom delimiter), ordered by the shared sorting engine and written back as one replacement.
#include "editing/LWBoundaries.h"
#include "editing/LWMutableAttributedStringAdditions.h"
#include "editors/text/LWTextEditor.h"
#include "features/sorting/LWSortItem.h"
#include "features/sorting/LWSortingEngine.h"
#include "features/sorting/LWSortingOptions.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/text/LWObjectCharacters.h"

namespace {

// Tells word sorting whether a word range counts as content. Ranges with other roles are gathered
// into the delimiter that follows an item.
bool isLetterWordRole(int32_t role) {
  return role == 8 || role == 12 || role == 13 || role == 14 || role == 15 || role == 17;
}

// The first occurrence of the delimiter in [from, to), or NotFound.
uint32_t findDelimiter(std::u16string_view text, std::u16string_view delimiter, uint32_t from, uint32_t to) {
  // An empty delimiter would match at once with length 0, and the caller's loop would then stand
  // still. Cutting the text at to, but not at from, keeps the result an offset into the whole text
  // and demands that the match end by to: ", " in "a, b" is not found when to is 2.
  if (delimiter.empty() || to > text.size() || from >= to) return pf::NotFound;
  const size_t at = text.substr(0, to).find(delimiter, from);
  return at == std::u16string_view::npos ? pf::NotFound : static_cast<uint32_t>(at);
}

}  // namespace

bool LWTextEditor::canSort() const { return selection_->isRange(); }

// Type 1 is handled by the default branch of fetchSelectedSortItemsWithOptions, which cuts by
// paragraphs; type 0 cuts by words.
int32_t LWTextEditor::preferredSortItemDelimiter() const { return allowParagraphs_ ? 1 : 0; }

// Cuts the selection into adjoining items, each with content to compare and the trailing delimiter
// that ends it. The ranges leave no gaps, so writing back all contents and trailers in any order
// keeps every selected character.
pf::Ref<pf::Array> LWTextEditor::fetchSelectedSortItemsWithOptions(const LWSortingOptions& options) {
  auto items = pf::make<pf::MutableArray>();
  LWStringModel* model = stringModel();
  if (!model || !selection_->isRange()) return items;
  // The view below points into this string, so it has to live as long as the loop.
  const pf::String string = model->getString();
  const std::u16string_view text = string.view();
  const uint32_t end = std::min(selection_->higherOffset(), model->length());
  for (uint32_t itemStart = selection_->lowerOffset(); itemStart < end;) {
    uint32_t contentEnd = itemStart, itemEnd = end;
    switch (options.sortItemDelimterType()) {
      case 0: {
        // An item is a word and whatever follows it up to the next word. In "one, two" the content
        // ends at 3, the comma and space are passed over as trailing text, and the word at 5 ends
        // the item, which gives "one" with the trailer ", ".
        enum { Start, Content, Trailing } state = Start;
        uint32_t at = itemStart;
        itemEnd = end;
        while (at < end) {
          pf::Range word = model->getWordRangeAtOffset(at);
          // An empty range, or one that does not reach past at, is replaced by a single character
          // so that the scan always advances.
          if (word.length == 0 || word.max() <= at) word = pf::Range{at, 1};
          const bool letter = isLetterWordRole(LWUDBGetCharacterWordBreakRole(text[word.location]));
          if (state != Start && letter) {
            itemEnd = at;
            break;
          }
          if (state == Start) {
            // A selection that opens with something other than a word gives a first item with
            // empty content, whose characters are all trailer.
            contentEnd = letter ? word.max() : itemStart;
            state = letter ? Content : Trailing;
          } else if (state == Content) {
            contentEnd = at;
            state = Trailing;
          }
          at = word.max();
          itemEnd = at;
        }
        break;
      }
      case 2: {
        LWStringModel* attributed = attributedStringModel();
        const pf::Range section = attributed ? attributed->extendRangeToSectionBounderies(pf::Range{itemStart, 0})
                                             : pf::Range{itemStart, end - itemStart};
        // The lower bound of one character keeps the outer loop moving even if the section range
        // comes back empty. Without an attributed model the rest of the selection is a single
        // item.
        itemEnd = std::max(section.max(), itemStart + 1);
        contentEnd = itemEnd > itemStart && LWUDB_IsSectionBreak(text[itemEnd - 1]) ? itemEnd - 1 : itemEnd;
        break;
      }
      case 3:
      case 7: {
        const pf::String delimiter =
            options.sortItemDelimterType() == 3 ? pf::String(u"\t") : options.customSortItemDelimiter();
        const uint32_t found = findDelimiter(text, delimiter.view(), itemStart, end);
        // With no further delimiter, the rest of the selection is the last item and has no
        // trailer; applySortItemsOnSelection deals with that when the item moves forward.
        if (found == pf::NotFound) {
          contentEnd = itemEnd = end;
        } else {
          contentEnd = found;
          // The whole delimiter is passed over, however long: "--" found at 1 ends the content at
          // 1 and the item at 3.
          itemEnd = found + delimiter.length();
        }
        break;
      }
      case 4: {
        // This search may find a comma beyond the selection. The limits after the switch then pull
        // both ends back to end, which gives the same item as finding none.
        const uint32_t found = findDelimiter(text, u",", itemStart, static_cast<uint32_t>(text.size()));
        if (found == pf::NotFound) {
          contentEnd = itemEnd = end;
        } else {
          contentEnd = found;
          // Characters of role 3 after the comma join the trailer, so the next item starts at its
          // own text.
          itemEnd = found + 1;
          while (itemEnd < end && LWUDBGetCharacterWordBreakRole(text[itemEnd]) == 3) ++itemEnd;
        }
        break;
      }
      default: {
        pf::Range paragraph = model->getParagraphRangeAtOffset(itemStart);
        // A paragraph that begins with a table character is joined to the one before it, so a
        // table travels with the paragraph it follows. The test on next.max() stops the loop when
        // a range brings no progress.
        while (paragraph.max() < end && text[paragraph.max()] == kLWTableCharacter) {
          const pf::Range next = model->getParagraphRangeAtOffset(paragraph.max());
          if (next.max() <= paragraph.max()) break;
          paragraph = pf::Range{paragraph.location, next.max() - paragraph.location};
        }
        itemEnd = std::max(paragraph.max(), itemStart + 1);
        contentEnd = LWUDBCharacterIsParagraphBreak(text[itemEnd - 1]) ? itemEnd - 1 : itemEnd;
        break;
      }
    }
    // A paragraph or section may run past the selection. If a paragraph's break is at 29 and the
    // selection ends at 20, both ends become 20 and the item has no trailer. Afterwards itemStart
    // <= contentEnd <= itemEnd <= end holds for every type.
    itemEnd = std::min(itemEnd, end);
    contentEnd = std::min(std::max(contentEnd, itemStart), itemEnd);
    pf::Ref<pf::AttributedString> content, trailing;
    if (LWStringModel* attributed = attributedStringModel()) {
      if (contentEnd > itemStart) content = attributed->attributedSubstringFromRange({itemStart, contentEnd - itemStart});
      if (itemEnd > contentEnd) trailing = attributed->attributedSubstringFromRange({contentEnd, itemEnd - contentEnd});
    } else {
      if (contentEnd > itemStart)
        content = pf::make<pf::AttributedString>(model->substringWithRange({itemStart, contentEnd - itemStart}));
      if (itemEnd > contentEnd)
        trailing = pf::make<pf::AttributedString>(model->substringWithRange({contentEnd, itemEnd - contentEnd}));
    }
    pf::String plain;
    if (content) {
      // The plain text is made for the item alongside the attributed content, which is kept for
      // writing back. The conversion is told whether the content contains breaks.
      const bool breaks = LWBoundaries::scanForBreaksInRange(content->string().view(), {0, content->length()}) != 0;
      plain = stringModelIsAttributed_ ? convertTavrenStringToPlainText(*content, breaks) : content->string();
    }
    items->addObject(LWSortItem::textSortItem(plain, content.get(), trailing.get(), {itemStart, itemEnd - itemStart}));
    itemStart = itemEnd;
  }
  return items;
}

void LWTextEditor::applySortItemsOnSelection(const pf::Array& sorted) {
  std::vector<LWSortItem*> items;
  for (pf::Object* object : sorted)
    if (auto* item = dynamic_cast<LWSortItem*>(object)) items.push_back(item);
  // An item without a delimiter after it (the text the selection ended in) that is no longer written last takes the
  // delimiter of the item that now is, so that it never runs into the item after it.
  std::vector<const pf::AttributedString*> trailers;
  // The trailers are swapped in this separate list, so the items themselves stay unchanged. The
  // pointers are borrowed from the items, which the sorted array has to keep alive.
  for (LWSortItem* item : items) trailers.push_back(item->trailingText());
  for (size_t i = 0; i + 1 < items.size(); ++i) {
    const bool empty = !trailers[i] || trailers[i]->length() == 0;
    const bool lastHasOne = trailers.back() && trailers.back()->length() > 0;
    // Sorting "b,a" gives a without a trailer, then b with ",". The swap hands the comma to a, and
    // the result is "a,b" instead of "ab,". The loop's condition also keeps back() from being
    // called on an empty list.
    if (empty && lastHasOne) std::swap(trailers[i], trailers.back());
  }
  auto text = pf::make<pf::MutableAttributedString>();
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i]->contentText() && items[i]->contentText()->length() > 0)
      text->appendAttributedString(*items[i]->contentText());
    if (trailers[i] && trailers[i]->length() > 0) text->appendAttributedString(*trailers[i]);
  }
  if (stringModelIsAttributed_) {
    // The ranging attributes are worked over on the joined text, before it goes into the string,
    // because the pieces that carry them now stand in a new order.
    if (allowParagraphs_ && text->length() > 0)
      fixRangingAttributesInRange(*text, {0, text->length()}, pageAndSectionAttributes_);
    replaceSelectionWithAttributedString(*text, false);
  } else {
    replaceSelectionWithString(text->string());
  }
}

void LWTextEditor::sortSelectionWithOptions(const LWSortingOptions& options) {
  pf::Ref<pf::Array> items = fetchSelectedSortItemsWithOptions(options);
  // Fewer than two items leave nothing to reorder, so the text is not rewritten.
  if (items->count() < 2) return;
  pf::Ref<pf::Array> sorted = LWSortingEngine::sharedEngine()->sortItems(*items, options);
  // The result replaces whatever is selected at this moment, so the selection must not change
  // after the items were fetched. A null result leaves the text as it was.
  if (sorted) applySortItemsOnSelection(*sorted);
}
