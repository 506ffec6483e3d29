#pragma once
// The matcher behind every element's match: a pattern tree compiled, for one set of match options, into nodes that
// match without allocating, and the machine that runs them over one text.
//
// The machine keeps the previous-match protocol of the elements: every node answers its first match at an offset and,
// asked again, its next alternative, in the order the elements' own rules give (a lazy repetition retries only its
// last repetition, captures read by backreferences are not rolled back, the repeating ends at a repetition that
// gains nothing). The state a previous match stands for is kept in frames the node owns, changed in place when the
// next alternative is asked for; a previous match is never used again once its next alternative was asked for, so
// nothing is copied per step. Frames live in a stack-like arena that is cut back whenever a node is asked again.
//
// The search entry tries only starts a match can have: where the first unit can begin one (a table over the units,
// built once per compiled pattern), and, when the pattern holds a literal that no element before it can carry past a
// paragraph break, only in paragraphs where that literal still stands after the start.

#include <cstdint>
#include <memory>
#include <vector>

#include "find/regex/LWRegex.h"

struct LWRegexProgram;

// The compiled form of a tree for the normalising options (ignore case, ignore diacritics) of `options`. A root is
// matched as the bare sequence of its elements; `single` compiles one repetition of a repeater. Capturing groups are
// numbered in pre-order, or, with `numbering`, take the numbers that capture context holds for them.
std::shared_ptr<const LWRegexProgram> LWRegexCompile(const LWRegex& element, uint16_t options, bool asRoot,
                                                     bool single = false,
                                                     const LWBackreferenceContext* numbering = nullptr);


// One element's match through the matcher, for callers of the element protocol outside a search: the match carries
// the machine's state, so that asking again with it answers the next alternative.
pf::Ref<LWRegexMatch> LWRegexMatchElement(const LWRegex& element, bool single, LWNormalizingStringIterator* iterator,
                                          uint32_t offset, pf::Range limits, LWBackreferenceContext* context,
                                          uint16_t options, LWRegexMatch* lastMatch);
