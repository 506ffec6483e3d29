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
    if (end_ - start_ > 1 && units_[end_ - start_ - 1] >= 0xD800 && units_[end_ - start_ - 1] <= 0xDBFF) --end_;
  }

  const pf::AttributedString& text_;
  uint32_t limit_;
  uint32_t start_ = 0, end_ = 0;
  char16_t units_[kBufferUnits];
};

template <class T>
T* objectAt(const pf::AttributedString& text, uint32_t offset, const pf::String& key) {
  pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(offset);
  return attributes ? pf::cast<T>(attributes->objectForKey(key)) : nullptr;
}

// After an object's run; at least one character on.
uint32_t afterRun(pf::Range run, uint32_t offset) { return std::max(offset + 1, run.location + run.length); }

void countWhole(LWTextStatistics& record, const pf::AttributedString* text, uint32_t options) {
  if (text && text->length()) LWStatistics::collectGeneralStatistics(record, *text, pf::Range{0, text->length()}, nullptr, options);
}

}  // namespace

namespace LWStatistics {

void collectGeneralStatistics(LWTextStatistics& record, const pf::AttributedString& text, pf::Range range,
                              const LWAutotitleSetup* autotitleSetup, uint32_t options) {
  const uint32_t end = std::min(text.length(), range.location + range.length);
  uint32_t paragraphEnd = record.documentCharacterCount;
  WordState state = NoWord;
  const bool blanks = options & LWStatisticsCountBlanks, breaks = options & LWStatisticsCountBreaks,
             punctuation = options & LWStatisticsCountPunctuation;
  StatBuffer buffer(text, end);

  auto letter = [&](WordState kind) {
    ++record.documentCharacterCount;
    if (state != kind) ++record.documentWordCount;
    state = kind;
  };

  uint32_t offset = range.location;
  while (offset < end) {
    char16_t unit = buffer.at(offset);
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
        c = 0x10000 + ((uint32_t(unit) - 0xD800) << 10) + (low - 0xDC00);
        step = 2;
      }
    }
    offset += step;
    bool transparent = false, paragraphBreak = false, separator = false;
    LWUDBGetStuffForStats(c, &transparent, &paragraphBreak, &separator);
    int32_t role = LWUDBGetCharacterWordRole(c);
    if (state == AsciiDigits && separator) role = 2;
    if (transparent) continue;
    if (paragraphBreak) {
      if (record.documentCharacterCount > paragraphEnd) ++record.documentParagraphCount;
      state = NoWord;
      if (breaks && c != 0x0003) ++record.documentCharacterCount;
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
        if (state != Hebrew && state != Letters) state = NoWord;
        break;
      case 10:
        if (punctuation) ++record.documentCharacterCount;
        if (state != Hebrew) state = NoWord;
        break;
      default:  // marks not caught above, references, images: nothing
        break;
    }
  }
  if (record.documentCharacterCount > paragraphEnd) ++record.documentParagraphCount;
}

uint32_t collectGeneralStatisticsInNote(LWTextStatistics& record, const pf::AttributedString& text, uint32_t offset,
                                        uint32_t options) {
  auto* note = objectAt<LWNote>(text, offset, kInlineNoteKey);
  if (!note) return offset + 1;
  ++record.noteCount;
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
  const uint32_t identification = band->identification();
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

const LWTextStatistics& LWTextStatisticsCache::statistics(const pf::AttributedString& text,
                                                          const LWAutotitleSetup* autotitleSetup, uint32_t options) {
  const uint32_t mask = options & (kMasks - 1);
  if (!(valid_ & (1u << mask))) {
    counts_[mask] = LWTextStatistics{};
    LWStatistics::collectGeneralStatistics(counts_[mask], text, pf::Range{0, text.length()}, autotitleSetup, mask);
    valid_ |= 1u << mask;
  }
  return counts_[mask];
}

uint32_t LWTextStatisticsCache::cachedCount() const { return static_cast<uint32_t>(std::popcount(valid_)); }
