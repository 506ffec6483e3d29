#pragma once
// The styles and style sets in the platform's sequential (typed-stream) archives of older documents and style sets,
// on top of the value classes. Each class is one row: its archived class name and version, how it is read (by the
// class version stored in the archive) and how it is written (always the newest layout).
//
// - LWAbsorelativeFloat: one "f", the amount, negated for a relative one (as its XML form writes it).
// - LWCharacterStyle (version 8): name, shortcut, identifier, the array of eight variation dictionaries. Versions
//   1 and 2: the strings, then colour, main font, size "f", secondary font, scale "f", script, direction and line
//   type (version 2: and the position); version 0: the strings, colour, main family and face, size "f", a "c" flag
//   for a secondary font, its family and face, scale "f", then script, direction and line type as "i" (the script
//   none without a secondary font). These form the base; the other variations are empty.
// - LWParagraphStyle (version 5): 25 objects in field order, counts as numbers, a missing associated character style
//   or next-style name as the null object. Older versions hold fewer fields (the rest take new-style defaults, the
//   space-above-at-top flag YES); any other version logs "Unknown version of paragraph style" and fails.
// - LWListLevelAttributes (version 1): positions "f", symbol type and format "i", the character style, the
//   variation "i" (version 0: one more "i"). LWListLevelAttributesOverride (version 1): the same, then seven "c"
//   flags, bit 0 first (an eighth when the archive's LWListLevelAttributes version is 0). LWListStyle: name,
//   identifier, the level array.
// - LWSectionStyle (version 1): name, identifier, the ten attributes from column count to space above the columns
//   (version 0: nine, then an ignored object); the line numbering is never stored.
// - LWNoteSymbolAttributes: character attributes, symbol type, symbol format. LWNoteStyle (version 1): name,
//   identifier, the fourteen attributes but the splitting permission (version 0: no separator line type).
// - LWSpreadPartAttributes (version 3): colour (version 3), header and footer flags and texts, heights (version 1
//   on; else 20); automatic heights yes, no background image; the texts go through the installed compatibility
//   step. LWPageStyle (version 1): name, identifier, page-style type, number type, odd and even spread parts, the
//   first page's header and footer flags (version 1); the first page is the odd one with those flags. Both are
//   written in the newest layout, which cannot hold automatic heights, background images, margins or a first
//   page that differs otherwise.
// - LWStyleSet (version 3): name, identifier, the locking state "i", the six lists, a "d" 0, the six default
//   identifiers (versions 0 to 2 as the older layouts).
// Every style read goes through the installed style context. A value of the wrong class in a style's slot fails
// the read.

#include "platform/foundation/SequentialClassRegistry.h"

class LWSequentialStyleClasses {
 public:
  // The value classes plus the styles; built once, never changed.
  static const pf::SequentialClassRegistry& registry();
  static void addTo(pf::SequentialClassRegistry& registry);
};
