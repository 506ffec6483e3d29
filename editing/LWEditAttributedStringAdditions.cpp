/*
 * Walks an attributed string together with the texts nested in it: table cells and, on request,
 * the texts of autotitles, citations and hyperlinks. The segment walk is the core: it turns a
 * location into the next unbroken stretch of one string, and the caller then moves the location
 * past that stretch before asking again. The searches for notes, citations and character sets
 * drive this walk and scan each stretch in blocks. Backwards, a location is a gap whose character
 * lies just before it, which explains the many offsets less one.
 */
#include "editing/LWEditAttributedStringAdditions.h"

#include <algorithm>

#include "foundation/text/LWUnitScan.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWHyperlink.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "platform/foundation/Log.h"

namespace {

constexpr uint32_t kBlock = 256;

// The object characters all lie at or above U+F400.
constexpr char16_t kObjectCharactersStart = 0xF400;

// The digging-place bit of a code unit.
inline uint32_t digBit(char16_t c) { return c >= kObjectCharactersStart ? LWDiggingPlaceTypeWithCharacter(c) : 0; }

// The index of the first matching character in range, or pf::NotFound. No unit below floor matches, so those are
// passed over many at a time.
template <class Test>
uint32_t scanForward(const pf::AttributedString& text, pf::Range range, Test test, char16_t floor = 0) {
  // Characters are copied out in blocks instead of being fetched singly: a range of 600 units is
  // read as 256, 256 and 88. The answer is an index in the whole text, not in the block.
  char16_t buffer[kBlock];
  for (uint32_t at = range.location; at < range.max();) {
    uint32_t n = std::min(kBlock, range.max() - at);
    text.getCharacters(buffer, pf::Range{at, n});
    for (uint32_t i = LWScanUnitsAtOrAbove(buffer, 0, n, floor); i < n;
         i = LWScanUnitsAtOrAbove(buffer, i + 1, n, floor))
      if (test(buffer[i])) return at + i;
    at += n;
  }
  return pf::NotFound;
}

// The index of the last matching character in range, or pf::NotFound.
template <class Test>
uint32_t scanBackward(const pf::AttributedString& text, pf::Range range, Test test, char16_t floor = 0) {
  char16_t buffer[kBlock];
  // Blocks are cut from the end: for location 10 and length 600 they start at 354, 98 and 10.
  // Within a block a rejected index becomes the new upper bound, which excludes it from the next
  // look.
  for (uint32_t end = range.max(); end > range.location;) {
    uint32_t n = std::min(kBlock, end - range.location);
    text.getCharacters(buffer, pf::Range{end - n, n});
    for (uint32_t i = LWScanUnitsAtOrAboveBackward(buffer, 0, n, floor); i != UINT32_MAX;
         i = LWScanUnitsAtOrAboveBackward(buffer, 0, i, floor))
      if (test(buffer[i])) return end - n + i;
    end -= n;
  }
  return pf::NotFound;
}

template <class T>
T* objectAt(const pf::AttributedString& text, const pf::String& key, uint32_t index) {
  // An index at the end has no attributes to read. An attribute of another class also gives null,
  // and the pointer is borrowed, so it must not outlive the text's hold on the object.
  if (index >= text.length()) return nullptr;
  // The object lives in the text's attribute dictionary.
  return dynamic_cast<T*>(text.borrowedAttributeAtIndex(key, index));
}

int32_t inlineTypeOfCharacter(char16_t c) {
  switch (c) {
    case kLWAutotitleCharacter: return kLWInlineLocationAutotitle;
    case kLWCitationCharacter: return kLWInlineLocationCitation;
    case kLWHyperlinkCharacter: return kLWInlineLocationHyperlink;
    default: return kLWInlineLocationNone;
  }
}

// The inline text an inline location of type 1, 2 or 5 walks through, or null when the walk steps over the run.
const pf::AttributedString* inlineText(const pf::AttributedString& current, int32_t type, pf::Range run,
                                       const LWAutotitleSetup* setup) {
  switch (type) {
    case kLWInlineLocationAutotitle: {
      auto* autotitle = objectAt<LWAutotitle>(current, kInlineAutotitleKey, run.location);
      // Without a setup the title's format cannot be looked up, so the autotitle is stepped over
      // even when digging in autotitles was asked for.
      if (!autotitle || !setup) return nullptr;
      LWAutotitleFlow* flow = setup->autotitleFlowForSpec(autotitle->streamSpec());
      if (!flow || !flow->regularFormat() || !flow->regularFormat()->containsTitleElement()) return nullptr;
      return autotitle->attributedTitle();
    }
    case kLWInlineLocationCitation: {
      auto* citation = objectAt<LWExternalCitation>(current, kInlineExternalCitationKey, run.location);
      const pf::AttributedString* s = citation ? citation->renderedString() : nullptr;
      // A rendering of fewer than two characters is not walked through; the whole run is stepped
      // over.
      return s && s->length() >= 2 ? s : nullptr;
    }
    case kLWInlineLocationHyperlink: {
      auto* link = objectAt<LWHyperlink>(current, kHyperlinkKey, run.location);
      const pf::AttributedString* s = link ? link->renderedString() : nullptr;
      return s && s->length() >= 2 ? s : nullptr;
    }
    default: return nullptr;
  }
}

pf::Range inlineRun(const pf::AttributedString& current, int32_t type, uint32_t offset) {
  switch (type) {
    case kLWInlineLocationAutotitle: return getAutotitleRangeAtOffset(current, offset);
    case kLWInlineLocationCitation: return getCitationRangeAtOffset(current, offset);
    default: return getHyperlinkRangeAtOffset(current, offset);
  }
}

LWTextLocation notFound() { return LWTextLocationMakePlain(0x7fffffff); }

}  // namespace

// Answers a gap in the direction of travel. With a table character at index 7, a forward search
// from 0 gives 7 and a backward search from 20 gives 8, so in both cases the character is the next
// one to be met. An offset past the end is clamped.
uint32_t searchForNextDigginingPlace(const pf::AttributedString& text, uint32_t mask, uint32_t offset, bool backwards) {
  uint32_t n = text.length();
  if (offset > n) offset = n;
  auto test = [mask](char16_t c) { return (digBit(c) & mask) != 0; };
  if (!backwards) return scanForward(text, pf::Range{offset, n - offset}, test, kObjectCharactersStart);
  uint32_t at = scanBackward(text, pf::Range{0, offset}, test, kObjectCharactersStart);
  return at == pf::NotFound ? pf::NotFound : at + 1;
}

// Answers the string holding the next segment and sets its range, or null when the walk is over.
// The location is rewritten to where that segment starts, or ends when going backwards, but is not
// moved past it: the caller must step by the segment's length, or the same segment comes back. The
// end marker stands for the end of a cell list or text whose length is not known until it is
// fetched.
const pf::AttributedString* nextSegmentWithTextLocation(const pf::AttributedString& root, LWTextLocation* location,
                                                        pf::Range* segmentRange, bool backwards, bool digInCitations,
                                                        bool digInHyperlinks, bool digInAutotitles,
                                                        const LWAutotitleSetup* autotitleSetup,
                                                        uint32_t maxSegmentLength) {
  LWTextLocation& loc = *location;
  const uint32_t end = kLWSegmentEndMarker;
  // Every pass either answers or moves the location strictly on, so the walk ends on any text.
  for (;;) {
    const pf::AttributedString* current = &root;
    if (loc.inTable) {
      uint32_t t = loc.rootOffset;
      LWTable* table = nullptr;
      // Going backwards, root offset 8 means the table character at index 7.
      if (backwards ? (t > 0 && t <= root.length()) : t < root.length())
        table = objectAt<LWTable>(root, kInlineTableKey, backwards ? t - 1 : t);
      if (!table) {
        // No table where the location says: go on past that character in the root text.
        if (backwards ? t == 0 : t >= root.length()) return nullptr;
        loc = LWTextLocationMakePlain(backwards ? t - 1 : t + 1);
        continue;
      }
      const auto& cells = table->cells();
      uint32_t count = static_cast<uint32_t>(cells.size());
      uint32_t& cell = loc.locationInTable.cellIndex;
      // From here on, a backward cell number counts the cells still ahead: with three cells the
      // marker becomes 3, and the cell read is index 2. These references write into the caller's
      // location.
      if (cell == end || (backwards && cell > count)) cell = count;
      if (!backwards && cell >= count) {
        loc = LWTextLocationMakePlain(t + 1);
        continue;
      }
      if (backwards && cell == 0) {
        loc = LWTextLocationMakePlain(t - 1);
        continue;
      }
      current = cells[backwards ? cell - 1 : cell]->contents();
      uint32_t length = current ? current->length() : 0;
      uint32_t& offset = loc.locationInTable.offsetInsideCell;
      if (offset == end || (backwards && offset > length)) offset = length;
      // An empty cell has length 0 and so is passed over here, or just below when going backwards.
      if (!backwards && offset >= length) {
        loc = LWTextLocationMakeTable(t, cell + 1, 0);
        continue;
      }
      if (backwards && offset == 0) {
        loc = LWTextLocationMakeTable(t, cell - 1, end);
        continue;
      }
    }

    switch (loc.inlineLocationType) {
      case kLWInlineLocationNone: {
        uint32_t& o = loc.inTable ? loc.locationInTable.offsetInsideCell : loc.rootOffset;
        uint32_t length = current->length();
        if (backwards && o > length) o = length;
        // Exhausted cells were left above, so this ends the walk only at the edge of the root
        // text.
        if (backwards ? o == 0 : o >= length) return nullptr;
        // Tables are dug into only from the root text; a table character inside a cell does not
        // break a segment.
        uint32_t mask = (digInAutotitles ? uint32_t(kLWDigInAutotitles) : 0u) |
                        (digInCitations ? uint32_t(kLWDigInCitations) : 0u) |
                        (digInHyperlinks ? uint32_t(kLWDigInHyperlinks) : 0u) |
                        (loc.inTable ? 0u : uint32_t(kLWDigInTables));
        // The place to dig in next, looked for no further than the longest segment wanted.
        auto test = [mask](char16_t c) { return (digBit(c) & mask) != 0; };
        uint32_t g;
        if (!backwards) {
          // The remaining length is compared first so that the sum cannot overflow when the
          // maximum is huge. With length 1000, offset 100 and maximum 256, the limit is 356.
          const uint32_t limit = length - o > maxSegmentLength ? o + maxSegmentLength : length;
          g = scanForward(*current, pf::Range{o, limit - o}, test, kObjectCharactersStart);
          if (g == pf::NotFound) g = limit;
        } else {
          const uint32_t limit = o > maxSegmentLength ? o - maxSegmentLength : 0;
          g = scanBackward(*current, pf::Range{limit, o - limit}, test, kObjectCharactersStart);
          // The segment starts after the character found, which is then dug into on the next call.
          g = g == pf::NotFound ? limit : g + 1;
        }
        // No plain text lies before the digging place, so the walk enters it now. Entered
        // backwards, it starts at the end markers, to be resolved once the inner text is known.
        if (g == o) {
          char16_t c = current->characterAtIndex(backwards ? o - 1 : o);
          if (int32_t type = inlineTypeOfCharacter(c)) {
            loc = LWTextLocationMakeByMakingInline(loc, type, backwards ? end : 0);
            continue;
          }
          if (c == kLWTableCharacter && !loc.inTable) {
            loc = backwards ? LWTextLocationMakeTable(o, end, end) : LWTextLocationMakeTable(o, 0, 0);
            continue;
          }
          // A digging place with no text to enter is answered as a one-character segment, which
          // keeps the walk moving.
          g = backwards ? o - 1 : o + 1;
        }
        *segmentRange = backwards ? pf::Range{g, o - g} : pf::Range{o, g - o};
        return current;
      }
      case kLWInlineLocationAutotitle:
      case kLWInlineLocationCitation:
      case kLWInlineLocationHyperlink: {
        uint32_t i = LWTextLocationInlineOffset(loc);
        pf::Range run{i, 0};
        if (backwards ? (i > 0 && i <= current->length()) : i < current->length())
          run = inlineRun(*current, loc.inlineLocationType, backwards ? i - 1 : i);
        const pf::AttributedString* text = nullptr;
        if (run.length > 0) {
          text = inlineText(*current, loc.inlineLocationType, run, autotitleSetup);
        } else {
          // No inline object here: step over the one character.
          if (backwards ? i == 0 : i >= current->length()) run = pf::Range{i, 0};
          else run = backwards ? pf::Range{i - 1, 1} : pf::Range{i, 1};
        }
        if (text) {
          uint32_t length = text->length();
          uint32_t& f = loc.offsetInsideInline;
          // The offset is clamped, so one at or past the end leaves the inline text when going
          // forward and starts from its last character when going backwards. The segment is all
          // that remains of the inline text; the maximum length does not limit it.
          if (f == end || f > length) f = length;
          if (!backwards && f < length) {
            *segmentRange = pf::Range{f, length - f};
            return text;
          }
          if (backwards && f > 0) {
            *segmentRange = pf::Range{0, f};
            return text;
          }
        }
        // Reached when the inline text is used up or is not to be walked. For a run at 4 of length
        // 3 the outer text resumes at 7 going forward and at 4 going backwards, so the run's own
        // characters are never given out as a segment.
        loc = LWTextLocationMakeByChangingFineOffset(LWTextLocationStepOutOfInline(loc),
                                                     backwards ? run.location : run.max());
        continue;
      }
      default: {
        // An object without a text of its own: step over its character.
        uint32_t i = LWTextLocationInlineOffset(loc);
        loc = LWTextLocationStepOutOfInline(loc);
        if (backwards && i == 0) return nullptr;
        loc = LWTextLocationMakeByChangingFineOffset(loc, backwards ? i - 1 : i + 1);
        continue;
      }
    }
  }
}

namespace {

// Walks the segments without digging into inline texts; match(string, range) answers the found index or NotFound.
// Segments of plain text start short and grow, so a search costs the distance to what it finds, not the length of
// the text after it.
template <class Match>
LWTextLocation searchSegments(const pf::AttributedString& root, LWTextLocation start, bool backwards, Match match) {
  LWTextLocation loc = start;
  pf::Range range;
  uint32_t window = 256;
  while (const pf::AttributedString* s =
             nextSegmentWithTextLocation(root, &loc, &range, backwards, false, false, false, nullptr, window)) {
    // The window grows 256, 512, 1024 and so on, and stops at 2^30, well before doubling could
    // overflow.
    if (window < (1u << 30)) window *= 2;
    // Digging is off, so an inline segment can come only from a start inside one. It is skipped
    // unsearched, and the walk goes on in the text around it.
    if (!LWTextLocationIsInlineLocation(loc)) {
      uint32_t f = match(*s, range);
      // The match is an index in the segment's string, not relative to the segment, so it can
      // serve directly as the fine offset.
      if (f != pf::NotFound) return LWTextLocationMakeByChangingFineOffset(loc, f);
    }
    loc = LWTextLocationStepCharacters(loc, backwards ? -int32_t(range.length) : int32_t(range.length));
  }
  return notFound();
}

template <class Test>
uint32_t scan(const pf::AttributedString& s, pf::Range range, bool backwards, Test test, char16_t floor = 0) {
  return backwards ? scanBackward(s, range, test, floor) : scanForward(s, range, test, floor);
}

}  // namespace

LWTextLocation searchForNextNoteStartingAt(const pf::AttributedString& root, LWTextLocation start,
                                           const LWNoteStream* stream, bool backwards) {
  auto isNote = [](char16_t c) { return c == kLWNoteCharacter; };
  return searchSegments(root, start, backwards, [&](const pf::AttributedString& s, pf::Range range) {
    // A note character counts only if it carries a note object, and one of the wanted stream when
    // a stream is given. After a rejection at 4 in the range 0 to 10, the search goes on with 5 to
    // 10, or with 0 to 4 going backwards.
    while (range.length > 0) {
      uint32_t f = scan(s, range, backwards, isNote, kLWNoteCharacter);
      if (f == pf::NotFound) return pf::NotFound;
      auto* note = objectAt<LWNote>(s, kInlineNoteKey, f);
      if (note && (!stream || note->stream() == stream)) return f;
      // Go on with the rest of the segment.
      range = backwards ? pf::Range{range.location, f - range.location} : pf::Range{f + 1, range.max() - f - 1};
    }
    return pf::NotFound;
  });
}

LWTextLocation searchForNextCharacterFromSet(const pf::AttributedString& root, const pf::CharacterSet& set,
                                             LWTextLocation start, bool backwards) {
  // Units below the set's least member are passed over without asking the set.
  const char16_t floor = char16_t(std::min<char32_t>(set.leastMember(), 0xFFFF));
  return searchSegments(root, start, backwards, [&](const pf::AttributedString& s, pf::Range range) {
    return scan(s, range, backwards, [&set](char16_t c) { return set.characterIsMember(c); }, floor);
  });
}

// Goes by the character alone and, unlike the note search, does not check that a citation object
// is attached; a caller that needs the object must test for it. Citations in table cells are found
// too.
LWTextLocation searchForNextCitationStartingAt(const pf::AttributedString& root, LWTextLocation start, bool backwards) {
  return searchSegments(root, start, backwards, [&](const pf::AttributedString& s, pf::Range range) {
    return scan(s, range, backwards, [](char16_t c) { return c == kLWCitationCharacter; }, kLWCitationCharacter);
  });
}

// ---- Reading at a location ----

