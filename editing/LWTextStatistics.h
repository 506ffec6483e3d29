#pragma once
// Counts of a document text: characters, words and paragraphs of the text and of what it holds (table cells,
// notes, citation and hyperlink texts, autotitle titles as their formats show them), and the numbers of notes,
// tables, images, citations, hyperlinks and autotitles.
//
// Words follow the character database's word-break roles: a word is a run of characters of one kind (ASCII digits
// with the separators between them, Hebrew with its apostrophes and quotation marks inside, Greek, Cyrillic,
// Arabic-Indic digits, letters and kana); each CJK ideograph and each ampersand is a word of its own. Marks never
// count and never end a word. A paragraph counts when it holds a counted character.

#include <cstdint>
#include <string_view>
#include <vector>

#include "editing/LWTextDemage.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class LWAutotitleSetup;
class LWAutotitleFormat;
class LWAutotitleFormatElement;

struct LWTextStatistics {
  uint32_t documentCharacterCount = 0;
  uint32_t documentWordCount = 0;
  uint32_t documentLineCount = 0;  // filled by layout, never here
  uint32_t documentParagraphCount = 0;
  uint32_t selectionCharacterCount = 0;
  uint32_t selectionWordCount = 0;
  uint32_t selectionParagraphCount = 0;
  uint32_t noteCount = 0;
  uint32_t notesCharacterCount = 0;
  uint32_t notesWordCount = 0;
  uint32_t tableCount = 0;
  uint32_t imageCount = 0;
  uint32_t citationCount = 0;
  uint32_t hyperlinkCount = 0;
  uint32_t autotitlesCount = 0;

  bool operator==(const LWTextStatistics&) const = default;
};

// The option bits.
enum LWStatisticsOptions : uint32_t {
  LWStatisticsCountBlanks = 1,       // spaces, controls and object characters are characters
  LWStatisticsCountBreaks = 2,       // paragraph breaks other than the end of the text are characters
  LWStatisticsCountPunctuation = 4,  // punctuation, quotation marks, brackets and apostrophes are characters
  LWStatisticsSkipNotes = 8,         // notes are passed over and their texts not counted
};

namespace LWStatistics {

// Adds the counts of the range to the record (the caller zeroes it). Autotitle titles are counted through their
// flow's regular format in the setup; without a setup only the autotitles themselves count.
void collectGeneralStatistics(LWTextStatistics& record, const pf::AttributedString& text, pf::Range range,
                              const LWAutotitleSetup* autotitleSetup, uint32_t options);

// The nested objects at an offset; each answers the offset after the object (its run, for tables, autotitles,
// citations and hyperlinks), or after the character when it carries no object.
uint32_t collectGeneralStatisticsInNote(LWTextStatistics& record, const pf::AttributedString& text, uint32_t offset,
                                        uint32_t options);
uint32_t collectGeneralStatisticsInTable(LWTextStatistics& record, const pf::AttributedString& text, uint32_t offset,
                                         uint32_t options);
uint32_t collectGeneralStatisticsInAutotitle(LWTextStatistics& record, const pf::AttributedString& text,
                                             uint32_t offset, const LWAutotitleSetup* autotitleSetup,
                                             uint32_t options);
uint32_t collectGeneralStatisticsInCitation(LWTextStatistics& record, const pf::AttributedString& text,
                                            uint32_t offset, uint32_t options);
uint32_t collectGeneralStatisticsInHyperlink(LWTextStatistics& record, const pf::AttributedString& text,
                                             uint32_t offset, uint32_t options);

// An autotitle's text as its format shows it, for counting: numbers stand as "0"; the paragraph count is kept.
void collectGeneralStatisticsOfTitle(LWTextStatistics& record, const LWAutotitleFormat& format,
                                     const pf::String& title, uint32_t options);
pf::String plainStringForStats(const LWAutotitleFormatElement& element, const pf::String& title);

}  // namespace LWStatistics

// The document's counts per option mask, kept in stretches of whole paragraphs: after an edit only the stretches it
// touched are counted again (an edit costs what it changes); a warm query is a lookup.
class LWTextStatisticsCache final : public pf::Object {
 public:
  // The counts of the whole text for the options.
  const LWTextStatistics& statistics(const pf::AttributedString& text, const LWAutotitleSetup* autotitleSetup,
                                     uint32_t options);
  // Forgets every count (the autotitle setup changed, or the edits are not known).
  void invalidate();
  // The text changed, in order: [start, end) in the offsets just before each change, afterwards [start, end + delta).
  void textChanged(const std::vector<LWTextDemageElement>& changes);
  // How many option masks hold counts.
  uint32_t cachedCount() const;
  // How many characters the last query counted anew (0 for a lookup).
  uint32_t lastCountedLength() const { return lastCountedLength_; }

  // Stretches end after a carriage return once they hold this many characters.
  static constexpr uint32_t kStretchLength = 8192;

 private:
  static constexpr uint32_t kMasks = 16;
  struct Stretch {
    uint32_t start;
    uint32_t length;
    bool changed;          // its bounds may no longer follow carriage returns
    uint32_t valid;        // bit per option mask
    LWTextStatistics counts[kMasks];
  };
  void rebuildStretches(const pf::AttributedString& text);
  void fitChangedStretches(const pf::AttributedString& text);
  std::vector<Stretch> splitIntoStretches(const std::u16string_view& text, uint32_t start, uint32_t end) const;
  void change(uint32_t start, uint32_t end, int32_t delta);

  uint32_t valid_ = 0;  // bit per option mask: the totals hold
  LWTextStatistics counts_[kMasks];
  std::vector<Stretch> stretches_;
  uint32_t length_ = 0;  // the text's length the stretches cover
  uint32_t lastCountedLength_ = 0;
};

