#pragma once
// A paragraph's settings for the line setter from its effective attributes: margins (the list's included), the
// first line's start, alignment, direction, tab stops, line spacing, space before and after, keep options and the
// style's hyphenation.

#include "layout/linesetting/LWLineProviderImp.h"
#include "layout/linesetting/LWLineSetter.h"

class LWEffectiveParagraphAttributes;
class LWEffectiveTabs;

// The stops of a paragraph for the line setter, in position order: their kinds, alignment characters, leaders and,
// for combo and indent stops, where the paragraph's following lines start.
std::vector<LWTabStop> LWTabStopsOf(const LWEffectiveTabs& tabs);

// The style's hyphenator as the line setter takes it: dictionary, zone, limit and minimums (left as they are when
// the paragraph is not hyphenated).
void LWSetParagraphHyphenation(const LWEffectiveParagraphAttributes& attributes, LWParagraphSettings& settings);

// Sets what the attributes give (margins, alignment, direction, stops, spacing, keeps, hyphenation, the list's
// symbol) on settings that hold the rest (frame width, default tab interval, inline containers).
void LWApplyParagraphAttributes(const LWEffectiveParagraphAttributes& attributes, LWParagraphSettings& settings);

LWParagraphSettings LWParagraphSettingsFromAttributes(const LWEffectiveParagraphAttributes& attributes,
                                                     float frameWidth);

// A settings source for the line provider that reads the text's attributes at each paragraph's start.
LWLineProviderImp::SettingsSource LWParagraphSettingsFromTextSource();
