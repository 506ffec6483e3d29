#pragma once
// Long paragraphs are shaped and set by stretches: the line provider shapes the stretch from a safe break before the
// line it is asked for to a safe break some way after it, and keeps the lines that end well inside the stretch. A
// safe break is a place where shaping can start or stop without changing the glyphs or bidi levels inside:
// after a space and before a letter of strong direction and a script of its own, outside inline segments. Bidi
// levels then never depend on the text before the stretch (its first character is strong) and the lines kept end
// before the stretch's last strong character (so no neutral in them waits for a strong character past the end);
// glyph lookups that look across spaces see at least `kLWStretchContext` characters either side.
//
// A paragraph is shaped by stretches only when that gives the glyphs of the whole paragraph: no explicit bidi
// embeddings, overrides or isolates (their reach is the paragraph), no paired brackets beside right-to-left text
// (bracket pairs resolve over the paragraph) and no autotitles (numbered in the order they are shaped).

#include <cstdint>
#include <vector>

#include "platform/foundation/AttributedString.h"

// Paragraphs of this many UTF-16 units or more are shaped by stretches.
inline constexpr uint32_t kLWLongParagraphLength = 8192;
// Characters of context kept before a stretch's first line and after its last one.
inline constexpr uint32_t kLWStretchContext = 64;
// The first stretch shaped for a request reaches this far past the line; each next stretch of the same run
// twice as far, up to kLWLongestStretch.
inline constexpr uint32_t kLWFirstStretchLength = 1024;
inline constexpr uint32_t kLWLongestStretch = 8192;

// Whether the paragraph's units allow shaping by stretches (see above).
bool LWParagraphShapesByStretches(const char16_t* units, uint32_t count);

// The paragraph's units from start: safe breaks are found in them. `text` answers inline segments.
struct LWParagraphUnits {
  const pf::AttributedString* text = nullptr;
  uint32_t start = 0;           // the paragraph's first offset
  std::vector<char16_t> units;  // the paragraph, its break included
  uint32_t end() const { return start + uint32_t(units.size()); }
  // The last safe break at or before at and not before floor (floor when none).
  uint32_t safeBreakAtOrBefore(uint32_t at, uint32_t floor) const;
  // The first safe break at or after at and before ceiling (ceiling when none).
  uint32_t safeBreakAtOrAfter(uint32_t at, uint32_t ceiling) const;
  // The offset of the last character of strong direction in [from, to) (from when none).
  uint32_t lastStrongBefore(uint32_t from, uint32_t to) const;
  bool isSafeBreak(uint32_t at) const;
};

// A stretch of a paragraph to shape: [start, end), and the lines to keep: those ending at or before keepEnd.
struct LWParagraphStretch {
  uint32_t start = 0, end = 0, keepEnd = 0;
};

// The stretch to shape for a line starting at `line`, reaching about `length` past it.
LWParagraphStretch LWStretchForLine(const LWParagraphUnits& paragraph, uint32_t line, uint32_t length);
