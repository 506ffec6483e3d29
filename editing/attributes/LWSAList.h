#pragma once
// List operations on document texts. A list is a stretch of consecutive paragraphs that carry a list level; its
// paragraphs carry the list style, per-level overrides and start numbers. Queries find a list's bounds and the
// attributes a level resolves to; changes move paragraphs in and out of levels and set list styles, attributes and
// overrides, whole lists at a time, recording tracked changes when an author is given.

#include <cstdint>

#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class LWChangeAuthor;
class LWListLevel;
class LWListLevelAttributes;
class LWListLevelAttributesOverride;
class LWListStyle;
class LWStyleSet;

// A number held by an attribute value (numbers, floats, enumeration values); fallback for anything else.
double LWAttributeNumericValue(const pf::Object* value, double fallback = 0);

// Queries.
pf::Range extendRangeToListBounds(const pf::AttributedString& text, pf::Range range);
pf::Ref<LWListLevelAttributes> listLevelAttributesAt(const pf::AttributedString& text, uint32_t offset, bool* isRTL,
                                                     int32_t* startAtIndex);
LWListLevel* listLevelAt(const pf::AttributedString& text, uint32_t offset);
pf::Ref<pf::Array> resolvedListAttributesAt(const pf::AttributedString& text, uint32_t offset);
pf::Ref<pf::Dictionary> listAttributesAroundRange(const pf::AttributedString& text, pf::Range range,
                                                  const LWStyleSet* styleSet);

// Changes.
void changeListLevelInRange(pf::MutableAttributedString& text, pf::Range range, int32_t step,
                            const pf::Dictionary* defaultListAttributes, LWChangeAuthor* author, double timeStamp);
void setListOverride(pf::MutableAttributedString& text, LWListLevelAttributesOverride* override,
                     const pf::String& overrideKey, pf::Range range, LWChangeAuthor* author, double timeStamp);
void setListAttribute(pf::MutableAttributedString& text, const pf::Ref<pf::Object>& value, const pf::String& key,
                      pf::Range range, LWChangeAuthor* author, double timeStamp);
void replaceListAttributes(pf::MutableAttributedString& text, const pf::Dictionary& attributes, pf::Range range,
                           LWChangeAuthor* author, double timeStamp);
void setListStyle(pf::MutableAttributedString& text, LWListStyle* style, pf::Range range, LWChangeAuthor* author,
                  double timeStamp);
