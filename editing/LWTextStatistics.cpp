/*
 * Counts the characters, words, paragraphs and embedded objects of a text, and keeps the counts so
 * that an edit costs a recount of only the stretches near it. The main walk sorts each character
 * by its word role and hands tables, notes, autotitles, citations and hyperlinks to helpers, which
 * count the text inside through the same walk and return the offset to go on from. The cache cuts
 * the text after carriage returns, counts each stretch on its own and adds the results up for each
 * set of options. It relies on being told of every change through textChanged, in order, before
 * statistics is asked again.
 */
#include "editing/LWTextStatistics.h"

#include <algorithm>
#include <bit>

#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWHyperlink.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"

namespace {

// Each nested walk, such as a cell inside a table, has a window of its own on the stack, 2 KB at
// this size.
constexpr uint32_t kBufferUnits = 1024;

// The word being walked through.
enum WordState : uint8_t { NoWord, AsciiDigits, Hebrew, Greek, Cyrillic, ArabicIndicDigits, Letters };

// Characters of the text read a window at a time; a window never ends between the halves of a surrogate pair.
class StatBuffer {
 public:
  StatBuffer(const pf::AttributedString& text, uint32_t limit) : text_(text), limit_(limit) {}

  // The unit at offset (offset below the limit), refilling the window when offset is outside it.
  char16_t at(uint32_t offset) {
    if (offset < start_ || offset >= end_) fill(offset);
    return units_[offset - start_];
  }

 private:
  void fill(uint32_t offset) {
    start_ = offset;
    end_ = std::min(limit_, offset + kBufferUnits);
    text_.getCharacters(units_, pf::Range{start_, end_ - start_});
    // A first half in the last place is left for the next window: if unit 1023 of [0, 1024) is
    // one, the window ends at 1023 and the next starts there. A window of one unit is kept as it
    // is, since dropping its unit would leave nothing to return.
    if (end_ - start_ > 1 && units_[end_ - start_ - 1] >= 0xD800 && units_[end_ - start_ - 1] <= 0xDBFF) --end_;
  }

  const pf::AttributedString& text_;
  uint32_t limit_;
  uint32_t start_ = 0, end_ = 0;
  char16_t units_[kBufferUnits];
};

// Null when the character has no such attribute or it holds an object of another class; the
// callers then step on without counting an object.
template <class T>
T* objectAt(const pf::AttributedString& text, uint32_t offset, const pf::String& key) {
  pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(offset);
  return attributes ? pf::cast<T>(attributes->objectForKey(key)) : nullptr;
}

// After an object's run; at least one character on.
uint32_t afterRun(pf::Range run, uint32_t offset) { return std::max(offset + 1, run.location + run.length); }

// Adds to the record without clearing it. No autotitle setup is passed on, so an autotitle inside
// a cell, note, citation or link is counted but its formatted text is not.
void countWhole(LWTextStatistics& record, const pf::AttributedString* text, uint32_t options) {
  if (text && text->length()) LWStatistics::collectGeneralStatistics(record, *text, pf::Range{0, text->length()}, nullptr, options);
}

}  // namespace

namespace LWStatistics {

void collectGeneralStatistics(LWTextStatistics& record, const pf::AttributedString& text, pf::Range range,
                              const LWAutotitleSetup* autotitleSetup, uint32_t options) {
  const uint32_t end = std::min(text.length(), range.location + range.length);
  // The character count at which the current paragraph began. A paragraph counts only if the count
  // has grown since, so "ab", two breaks and "cd" make two paragraphs, the empty one adding none.
  // A paragraph of blanks therefore counts only when blanks are counted.
  uint32_t paragraphEnd = record.documentCharacterCount;
  WordState state = NoWord;
  const bool blanks = options & LWStatisticsCountBlanks, breaks = options & LWStatisticsCountBreaks,
             punctuation = options & LWStatisticsCountPunctuation;
  StatBuffer buffer(text, end);

  // A word is counted at its first character, when the kind differs from the one being walked
  // through. Three characters of role 1 followed by two of role 2 add five characters and two
  // words.
  auto letter = [&](WordState kind) {
    ++record.documentCharacterCount;
    if (state != kind) ++record.documentWordCount;
    state = kind;
  };

  uint32_t offset = range.location;
  while (offset < end) {
    char16_t unit = buffer.at(offset);
    // These branches leave state alone, so letters right after an object go on with the word
    // before it: "ab", a note and "cd" add one word besides those of the note. Each helper returns
    // an offset past the current one, which keeps the loop moving.
    switch (unit) {
      case 0xF400:
        offset = collectGeneralStatisticsInTable(record, text, offset, options);
        continue;
      case 0xF600:
        offset = (options & LWStatisticsSkipNotes) ? offset + 1 : collectGeneralStatisticsInNote(record, text, offset, options);
        continue;
      case 0xF6FD:
        offset = collectGeneralStatisticsInAutotitle(record, text, offset, autotitleSetup, options);
        continue;
      case 0xF6FE:
        offset = collectGeneralStatisticsInCitation(record, text, offset, options);
        continue;
      case 0xF702:
        offset = collectGeneralStatisticsInHyperlink(record, text, offset, options);
        continue;
      case 0xF6FC:
        ++offset;
        continue;
      case 0xFFFC:
        ++record.imageCount;
        ++offset;
        continue;
      default:
        break;
    }
    if (unit >= 0xF7EC && unit <= 0xF7FF) {  // document variables: a character and a word each
      ++record.documentCharacterCount;
      ++record.documentWordCount;
      ++offset;
      continue;
    }
    uint32_t c = unit;
    uint32_t step = 1;
    if (unit >= 0xD800 && unit <= 0xDBFF && offset + 1 < end) {
      char16_t low = buffer.at(offset + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A half without its
        // partner inside the range goes on as a single unit.
        c = 0x10000 + ((uint32_t(unit) - 0xD800) << 10) + (low - 0xDC00);
        step = 2;
      }
    }
    offset += step;
    bool transparent = false, paragraphBreak = false, separator = false;
    LWUDBGetStuffForStats(c, &transparent, &paragraphBreak, &separator);
    int32_t role = LWUDBGetCharacterWordRole(c);
    // A separator after a digit is treated as a digit, so "1,000" is one word of five characters
    // if the comma is flagged as a separator, even when punctuation is not counted.
    if (state == AsciiDigits && separator) role = 2;
    // State is kept, so a word continues across a transparent character.
    if (transparent) continue;
    if (paragraphBreak) {
      if (record.documentCharacterCount > paragraphEnd) ++record.documentParagraphCount;
      state = NoWord;
      if (breaks && c != 0x0003) ++record.documentCharacterCount;
      // Taken after the break has been counted, so that the break itself does not make the next
      // paragraph look filled.
      paragraphEnd = record.documentCharacterCount;
      continue;
    }
    switch (role) {
      case 0:
      case 3:
        state = NoWord;
        if (blanks) ++record.documentCharacterCount;
        break;
      case 1:
      case 15:
        letter(Letters);
        break;
      case 2:
        letter(AsciiDigits);
        break;
      case 8:
        letter(Hebrew);
        break;
      case 12:
        letter(Greek);
        break;
      case 13:
        letter(Cyrillic);
        break;
      case 14:
        letter(ArabicIndicDigits);
        break;
      case 16:
      case 17:
        ++record.documentCharacterCount;
        // Each of these characters is a word by itself, and clearing state makes a letter after it
        // begin another.
        ++record.documentWordCount;
        state = NoWord;
        break;
      case 4:
      case 6:
      case 7:
      case 11:
        state = NoWord;
        if (punctuation) ++record.documentCharacterCount;
        break;
      case 5:
      case 9:
        if (punctuation) ++record.documentCharacterCount;
        // Inside a word of letters or Hebrew this mark joins the two sides, so letters, mark,
        // letters are one word. After digits or another kind it ends the word, and the next
        // character starts a new one.
        if (state != Hebrew && state != Letters) state = NoWord;
        break;
      case 10:
        if (punctuation) ++record.documentCharacterCount;
        // This mark joins only Hebrew; between other letters it separates two words.
        if (state != Hebrew) state = NoWord;
        break;
      default:  // marks not caught above, references, images: nothing
        break;
    }
  }
  // The last paragraph may have no break after it. When the range ends with a break nothing has
  // been counted since, so it is not counted twice.
  if (record.documentCharacterCount > paragraphEnd) ++record.documentParagraphCount;
}

uint32_t collectGeneralStatisticsInNote(LWTextStatistics& record, const pf::AttributedString& text, uint32_t offset,
                                        uint32_t options) {
  auto* note = objectAt<LWNote>(text, offset, kInlineNoteKey);
  if (!note) return offset + 1;
  ++record.noteCount;
  // A record of its own is needed because the note's text goes into two sets of totals: a note of
  // 12 characters adds 12 to the document and 12 to the notes. Its paragraphs, and notes or
  // autotitles inside it, are not carried over as counts.
  LWTextStatistics inner;
  countWhole(inner, note->text(), options);
  record.documentCharacterCount += inner.documentCharacterCount;
  record.notesCharacterCount += inner.documentCharacterCount;
  record.documentWordCount += inner.documentWordCount;
  record.notesWordCount += inner.documentWordCount;
  record.tableCount += inner.tableCount;
  record.imageCount += inner.imageCount;
  record.citationCount += inner.citationCount;
  record.hyperlinkCount += inner.hyperlinkCount;
  return offset + 1;
}

uint32_t collectGeneralStatisticsInTable(LWTextStatistics& record, const pf::AttributedString& text, uint32_t offset,
                                         uint32_t options) {
  auto* band = objectAt<LWTable>(text, offset, kInlineTableKey);
  if (!band) return offset + 1;
  ++record.tableCount;
  // Table characters in a row with one identification are parts of one table: three of them add
  // one to tableCount, have all their cells counted, and return offset + 3. A different
  // identification stops the loop there, and the main walk counts it as the next table.
  const uint32_t identification = band->identification();
  // The table is followed to the end of the text rather than of the caller's range, so a range
  // that ends between two of its characters still counts all of it.
  const uint32_t length = text.length();
  while (band) {
    for (const pf::Ref<LWTableCell>& cell : band->cells()) countWhole(record, cell->contents(), options);
    ++offset;
    band = offset < length && text.characterAtIndex(offset) == 0xF400 ? objectAt<LWTable>(text, offset, kInlineTableKey)
                                                                       : nullptr;
    if (band && band->identification() != identification) break;
  }
  return offset;
}

uint32_t collectGeneralStatisticsInAutotitle(LWTextStatistics& record, const pf::AttributedString& text,
                                             uint32_t offset, const LWAutotitleSetup* autotitleSetup,
                                             uint32_t options) {
  if (auto* autotitle = objectAt<LWAutotitle>(text, offset, kInlineAutotitleKey)) {
    // Without a setup, or without a regular format for its flow, the autotitle still counts as an
    // object but adds no characters or words.
    if (autotitleSetup) {
      LWAutotitleFlow* flow = autotitleSetup->autotitleFlowForSpec(autotitle->streamSpec());
      if (flow && flow->regularFormat()) {
        pf::String title = autotitle->attributedTitle() ? autotitle->attributedTitle()->string() : pf::String("");
        collectGeneralStatisticsOfTitle(record, *flow->regularFormat(), title, options);
      }
    }
    ++record.autotitlesCount;
  }
  return afterRun(getAutotitleRangeAtOffset(text, offset), offset);
}

uint32_t collectGeneralStatisticsInCitation(LWTextStatistics& record, const pf::AttributedString& text,
                                            uint32_t offset, uint32_t options) {
  if (auto* citation = objectAt<LWExternalCitation>(text, offset, kInlineExternalCitationKey)) {
    // The nested walk counts the citation as a paragraph of its own, though it stands inside one
    // that the outer walk counts already. Putting the number back keeps a paragraph with one
    // citation at one.
    const uint32_t paragraphs = record.documentParagraphCount;
    countWhole(record, citation->renderedString(), options);
    record.documentParagraphCount = paragraphs;
    ++record.citationCount;
  }
  return afterRun(getCitationRangeAtOffset(text, offset), offset);
}

uint32_t collectGeneralStatisticsInHyperlink(LWTextStatistics& record, const pf::AttributedString& text,
                                             uint32_t offset, uint32_t options) {
  if (auto* hyperlink = objectAt<LWHyperlink>(text, offset, kHyperlinkKey)) {
    const uint32_t paragraphs = record.documentParagraphCount;
    countWhole(record, hyperlink->displayText(), options);
    record.documentParagraphCount = paragraphs;
    ++record.hyperlinkCount;
  }
  return afterRun(getHyperlinkRangeAtOffset(text, offset), offset);
}

// Numbers and document variables become a single "0" whatever they would show, so the counts do
// not depend on numbering or layout. Free text "Part ", a level number, a tab and the title
// "Intro" give "Part 0", a tab and "Intro".
pf::String plainStringForStats(const LWAutotitleFormatElement& element, const pf::String& title) {
  switch (element.type()) {
    case LWAutotitleFormatElement::kFreeText:
      return element.text().isNull() ? pf::String("") : element.text();
    case LWAutotitleFormatElement::kTab:
      return pf::String("\t");
    case LWAutotitleFormatElement::kTitle:
      return title.isNull() ? pf::String("") : title;
    case LWAutotitleFormatElement::kLineBreak:
      return pf::String("\n");
    case LWAutotitleFormatElement::kCurrentLevel:
    case LWAutotitleFormatElement::kPreviousLevel:
    case LWAutotitleFormatElement::kPageNumber:
    case LWAutotitleFormatElement::kDocumentVariable:
      return pf::String("0");
    default:
      return pf::String("");
  }
}

void collectGeneralStatisticsOfTitle(LWTextStatistics& record, const LWAutotitleFormat& format, const pf::String& title,
                                     uint32_t options) {
  // The pieces are joined before counting so that a word running over two elements counts once:
  // free text "A" before the title "bc" is the one word "Abc".
  std::u16string joined;
  for (const pf::Ref<LWAutotitleFormatElement>& element : format.formatElements()) {
    pf::String piece = plainStringForStats(*element, title);
    joined.append(piece.data(), piece.length());
  }
  const uint32_t paragraphs = record.documentParagraphCount;
  auto plain = pf::make<pf::AttributedString>(pf::String::fromUTF16(joined.data(), joined.size()));
  countWhole(record, plain.get(), options);
  record.documentParagraphCount = paragraphs;
}

}  // namespace LWStatistics

namespace {

// A field added to LWTextStatistics has to be added here too, or the cache's totals leave it at
// zero.
void addCounts(LWTextStatistics& to, const LWTextStatistics& from) {
  to.documentCharacterCount += from.documentCharacterCount;
  to.documentWordCount += from.documentWordCount;
  to.documentLineCount += from.documentLineCount;
  to.documentParagraphCount += from.documentParagraphCount;
  to.selectionCharacterCount += from.selectionCharacterCount;
  to.selectionWordCount += from.selectionWordCount;
  to.selectionParagraphCount += from.selectionParagraphCount;
  to.noteCount += from.noteCount;
  to.notesCharacterCount += from.notesCharacterCount;
  to.notesWordCount += from.notesWordCount;
  to.tableCount += from.tableCount;
  to.imageCount += from.imageCount;
  to.citationCount += from.citationCount;
  to.hyperlinkCount += from.hyperlinkCount;
  to.autotitlesCount += from.autotitlesCount;
}

}  // namespace

void LWTextStatisticsCache::invalidate() {
  valid_ = 0;
  // No stretches means that nothing has been built: change ignores edits until statistics builds
  // them from the whole text.
  stretches_.clear();
  length_ = 0;
}

// Stretches of [start, end) that each end just after a carriage return once they hold kStretchLength characters
// (a word or a paragraph never runs across a carriage return, so their counts add up).
std::vector<LWTextStatisticsCache::Stretch> LWTextStatisticsCache::splitIntoStretches(const std::u16string_view& text,
                                                                                      uint32_t start,
                                                                                      uint32_t end) const {
  std::vector<Stretch> pieces;
  uint32_t at = start;
  while (at < end) {
    uint32_t stop = end;
    if (end - at > kStretchLength) {
      // If kStretchLength were 4, the text "ab", return, "cd", return, "ef" would be searched from
      // index 3, find the return at 5 and give [0, 6) and [6, 8). With no return left, the last
      // stretch takes all the rest, however long.
      const size_t found = text.substr(0, end).find(u'\r', at + kStretchLength - 1);
      if (found != std::u16string_view::npos && found + 1 < end) stop = uint32_t(found) + 1;
    }
    pieces.push_back(Stretch{at, stop - at, false, 0, {}});
    at = stop;
  }
  // An empty text still gets one stretch, because an empty list would mean not built.
  if (pieces.empty()) pieces.push_back(Stretch{start, 0, false, 0, {}});
  return pieces;
}

void LWTextStatisticsCache::rebuildStretches(const pf::AttributedString& text) {
  valid_ = 0;
  length_ = text.length();
  stretches_ = splitIntoStretches(text.string().view(), 0, length_);
}

void LWTextStatisticsCache::change(uint32_t start, uint32_t end, int32_t delta) {
  if (stretches_.empty()) return;
  valid_ = 0;
  // A change of nothing stands for everything (a reflow of the whole text); a change past the end is not ours.
  if ((start == end && delta == 0) || end > length_ || start > end ||
      (delta < 0 && uint32_t(-delta) > end - start) || int64_t(length_) + delta < 0) {
    invalidate();
    return;
  }
  // The stretches the change touches: an insertion at a stretch's start belongs to that stretch, one at the text's
  // end to the last.
  auto endOf = [](const Stretch& s) { return s.start + s.length; };
  // With stretches [0, 100), [100, 200) and [200, 300), replacing [150, 210) with delta -20 merges
  // the last two into [100, 280). Inserting 5 characters at 100 makes the second [100, 205) and
  // moves the third to 205.
  size_t first = 0;
  while (first + 1 < stretches_.size() && endOf(stretches_[first]) <= start) ++first;
  size_t last = first;
  while (last + 1 < stretches_.size() && stretches_[last + 1].start < end) ++last;
  Stretch& merged = stretches_[first];
  merged.length = uint32_t(int64_t(endOf(stretches_[last])) - merged.start + delta);
  merged.changed = true;
  // Only the merged stretch loses its counts; those after it merely move, as their text is the
  // same.
  merged.valid = 0;
  stretches_.erase(stretches_.begin() + std::ptrdiff_t(first) + 1, stretches_.begin() + std::ptrdiff_t(last) + 1);
  for (size_t i = first + 1; i < stretches_.size(); ++i) stretches_[i].start = uint32_t(int64_t(stretches_[i].start) + delta);
  length_ = uint32_t(int64_t(length_) + delta);
}

void LWTextStatisticsCache::textChanged(const std::vector<LWTextDemageElement>& changes) {
  // The offsets of each change are those just before it, so the order matters. Once a change has
  // emptied the stretches the rest can be skipped, since everything will be counted again.
  for (const LWTextDemageElement& c : changes) {
    if (stretches_.empty()) break;
    change(c.start, c.end, c.delta);
  }
}

// A changed stretch takes in its neighbours until both its bounds follow a carriage return again, and is cut anew.
void LWTextStatisticsCache::fitChangedStretches(const pf::AttributedString& text) {
  const std::u16string_view chars = text.string().view();
  auto followsReturn = [&](uint32_t at) { return at == 0 || (at <= chars.size() && chars[at - 1] == u'\r'); };
  std::vector<Stretch> fitted;
  fitted.reserve(stretches_.size());
  for (size_t i = 0; i < stretches_.size(); ++i) {
    // Deleting the return of "ab", return in [0, 3) leaves [0, 2) and moves the next stretch to 2.
    // That start now follows a "b", so both are joined; counted apart, the word running over the
    // border would count twice.
    Stretch s = stretches_[i];
    if (!s.changed) {
      fitted.push_back(s);
      continue;
    }
    while (!fitted.empty() && !followsReturn(s.start)) {
      s.start = fitted.back().start;
      s.length += fitted.back().length;
      fitted.pop_back();
    }
    while (i + 1 < stretches_.size() && !followsReturn(stretches_[i + 1].start)) {
      s.length += stretches_[i + 1].length;
      ++i;
    }
    for (const Stretch& piece : splitIntoStretches(chars, s.start, s.start + s.length))
      if (piece.length != 0 || fitted.empty()) fitted.push_back(piece);
  }
  // Empty stretches left by deletions go, one empty stretch stays for an empty text.
  std::erase_if(fitted, [&](const Stretch& s) { return s.length == 0 && fitted.size() > 1; });
  // If every stretch was empty none is left, and one goes back so that the list still reads as
  // built.
  if (fitted.empty()) fitted.push_back(Stretch{0, 0, false, 0, {}});
  stretches_ = std::move(fitted);
}

// The result refers to the cache's own storage and is overwritten by a later recount for the same
// options. The setup is not part of the key, so a changed one takes effect only after
// invalidate().
const LWTextStatistics& LWTextStatisticsCache::statistics(const pf::AttributedString& text,
                                                          const LWAutotitleSetup* autotitleSetup, uint32_t options) {
  // Each set of options has its own counts and its own bit in valid_: mask 5 uses bit 1 << 5 = 32.
  // Higher option bits are dropped, both for the lookup and for the counting.
  const uint32_t mask = options & (kMasks - 1);
  lastCountedLength_ = 0;
  if (valid_ & (1u << mask)) return counts_[mask];
  // A length that does not match the text means the stretches belong to another state of it, so
  // they are all built anew.
  if (stretches_.empty() || length_ != text.length()) rebuildStretches(text);
  if (std::any_of(stretches_.begin(), stretches_.end(), [](const Stretch& s) { return s.changed; }))
    fitChangedStretches(text);
  counts_[mask] = LWTextStatistics{};
  for (Stretch& s : stretches_) {
    if (!(s.valid & (1u << mask))) {
      s.counts[mask] = LWTextStatistics{};
      // Each stretch can be counted from a fresh state because it begins after a return, where no
      // word or paragraph is open.
      LWStatistics::collectGeneralStatistics(s.counts[mask], text, pf::Range{s.start, s.length}, autotitleSetup, mask);
      s.valid |= 1u << mask;
      lastCountedLength_ += s.length;
    }
    addCounts(counts_[mask], s.counts[mask]);
  }
  valid_ |= 1u << mask;
  return counts_[mask];
}

// The number of option sets whose totals are current, one bit of valid_ for each.
uint32_t LWTextStatisticsCache::cachedCount() const { return static_cast<uint32_t>(std::popcount(valid_)); }
