#pragma once
// One deep comparison of two attributed strings: the characters, the character attributes of every run, the
// paragraph and list attributes of every paragraph, optionally the section and page-range attributes, and every
// inline object, compared by content. The walk stops at the first difference.
//
// Only the keys of the level lists are compared: track-changes records, spelling marks and custom inlines are not.

#include <cstdint>
#include <vector>

#include "platform/foundation/Forward.h"
#include "platform/foundation/String.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"

class LWAttributedStringDeepComparator {
 public:
  // False at once when the lengths or the characters differ; otherwise a full comparison. With pages and sections,
  // section and page-range attributes are compared too and section and page-style breaks end sections and page
  // ranges; without them the whole text is one page range and one section.
  static bool deeplyCompareAttributedString(const pf::AttributedString& left, const pf::AttributedString& right,
                                            bool doPagesAndSections, bool ignoreStylrIDs);

  // The two texts must have equal characters.
  LWAttributedStringDeepComparator(const pf::AttributedString& left, const pf::AttributedString& right,
                                   bool doPagesAndSections, bool ignoreStyleIDs);

  bool compare();

  // The steps of the walk; each returns the offset after what it walked.
  void loadStringBufferForOffset(uint32_t offset);
  uint32_t comparePageRangeStartingAt(uint32_t offset);
  uint32_t compareSectionStartingAt(uint32_t offset, bool* didEndPageRange);
  uint32_t compareParagraphStartingAt(uint32_t offset, bool* didEndPageRange, bool* didEndSection);
  bool compareSpanAttributes(const pf::Dictionary& left, const pf::Dictionary& right);
  bool compareParagraphAttributes(const pf::Dictionary& left, const pf::Dictionary& right, bool inList);
  bool compareListAttributes(const pf::Dictionary& left, const pf::Dictionary& right);
  bool compareSectionAttributes(const pf::Dictionary& left, const pf::Dictionary& right);
  bool comparePageAttributes(const pf::Dictionary& left, const pf::Dictionary& right);
  bool compareInlinesWithCharacter(char16_t character, uint32_t offset);

  bool isEqual() const { return isEqual_; }

 private:
  static constexpr uint32_t kBufferSize = 64;

  char16_t characterAt(uint32_t offset);
  // Records a difference when the two dictionaries disagree on any of keys.
  bool compareKeys(const pf::Dictionary& left, const pf::Dictionary& right, const std::vector<pf::String>& keys);
  bool differ() { return isEqual_ = false; }

  // Both texts outlive the comparison, which runs inside one call.
  const pf::AttributedString* leftAttributedString;
  const pf::AttributedString* rightAttributedString;
  uint32_t stringLength;
  bool doPagesAndSections;
  bool ignoreStyleIDs;
  bool isEqual_ = true;
  char16_t stringBuffer[kBufferSize] = {};
  uint32_t stringBufferStart = 0;
  uint32_t stringBufferEnd = 0;
};

// Whether a character carries an inline object that the comparison compares by content.
bool comp_isSpecialInline(char16_t character);
