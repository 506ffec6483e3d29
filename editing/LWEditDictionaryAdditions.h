#pragma once
// Questions and small edits of one run's attribute dictionary: which font, features and language apply (the
// override, else the character style's value in the run's variation), which levels carry overrides, which style of a
// level the run uses, and font and feature edits that store an override only when the result differs from what the
// run already shows.

#include <cstdint>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWCharacterFont;
class LWCharacterStyle;
class LWListStyle;
class LWOpenTypeFeatures;
class LWPageStyle;
class LWParagraphDirection;
class LWParagraphStyle;
class LWSectionStyle;
class LWStyleSet;
class LWTextLanguage;

// The attributes of an empty document text: the set's default paragraph and character styles (falling back to the
// first of each kind), the direction and the language; with pageAndSection also the default page and section styles
// and the column order that follows the direction.
pf::Ref<pf::Dictionary> tavrenStringAttributesWithStyleSet(const LWStyleSet& styleSet, LWParagraphDirection* direction,
                                                           LWTextLanguage* language, bool pageAndSection);

// The run's character style and variation value (0 without a variation entry).
LWCharacterStyle* characterStyleOf(const pf::Dictionary& attributes);
int32_t characterStyleVariationOf(const pf::Dictionary& attributes);

LWCharacterFont* resolveMainFont(const pf::Dictionary& attributes);
LWCharacterFont* resolveSecondaryFont(const pf::Dictionary& attributes);
LWOpenTypeFeatures* opentypeFeatures(const pf::Dictionary& attributes);
// Never null: the none language when neither the run nor its style names one.
LWTextLanguage* resolveTextLanguage(const pf::Dictionary& attributes);

uint32_t countCharacterStyleOverrides(const pf::Dictionary& attributes);
uint32_t countParagraphStyleOverrides(const pf::Dictionary& attributes);
bool hasCharacterStyleOverrides(const pf::Dictionary& attributes);
bool hasParagraphStyleOverrides(const pf::Dictionary& attributes);
bool hasSectionStyleOverrides(const pf::Dictionary& attributes);
bool hasPageStyleOverrides(const pf::Dictionary& attributes);
// No without a "listLevel" entry.
bool hasListStyleOverrides(const pf::Dictionary& attributes);

// The style of a level; overridden (when asked) tells whether the run overrides it.
LWCharacterStyle* getCharacterStyle(const pf::Dictionary& attributes, bool* overridden = nullptr);
LWParagraphStyle* getParagraphStyle(const pf::Dictionary& attributes, bool* overridden = nullptr);
LWSectionStyle* getSectionStyle(const pf::Dictionary& attributes, bool* overridden = nullptr);
LWPageStyle* getPageStyle(const pf::Dictionary& attributes, bool* overridden = nullptr);
// Null (and not overridden) without a "listLevel" entry, whatever "listStyle" holds.
LWListStyle* getListStyle(const pf::Dictionary& attributes, bool* overridden = nullptr);

// Key classification, by lookup in a table built on first use.
bool isParagraphAttributeKey(const pf::String& key);
bool isCharacterAttributeKey(const pf::String& key);

// Edits; each stores only a present result that differs from the value it started from.
void applyMainFontFamily(pf::MutableDictionary& attributes, const pf::String& family);
void applySecondaryFontFamily(pf::MutableDictionary& attributes, const pf::String& family);
void convertFontFaceToBold(pf::MutableDictionary& attributes, bool bold);
void convertFontFaceToItalic(pf::MutableDictionary& attributes, bool italic);
void applyOpentypeFeatureBits(pf::MutableDictionary& attributes, uint32_t bits, uint32_t mask);
