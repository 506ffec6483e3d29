#pragma once
// Which styles a text uses: page styles (one per page range), section styles (one per section) and list styles
// (one per listed paragraph) on the text itself; character and paragraph styles also inside table cells. Each
// collection holds a style once, in the order the text first uses it; "private" styles are those a style set lacks.

#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class LWStyleSet;

pf::Ref<pf::MutableArray> collectPrivatePageStyles(const pf::AttributedString& text, const LWStyleSet& styleSet);
pf::Ref<pf::MutableArray> collectPrivateSectionStyles(const pf::AttributedString& text, const LWStyleSet& styleSet);
pf::Ref<pf::MutableArray> collectPrivateListStyles(const pf::AttributedString& text, const LWStyleSet& styleSet);

// The styles used in range; overridden (when given) receives those used with local overrides.
pf::Ref<pf::MutableArray> collectPageStylesInRange(const pf::AttributedString& text, pf::Range range,
                                                   pf::Ref<pf::MutableArray>* overridden);
pf::Ref<pf::MutableArray> collectSectionStylesInRange(const pf::AttributedString& text, pf::Range range,
                                                      pf::Ref<pf::MutableArray>* overridden);
pf::Ref<pf::MutableArray> collectListStylesInRange(const pf::AttributedString& text, pf::Range range,
                                                   pf::Ref<pf::MutableArray>* overridden);

// Character and paragraph styles, digging into table cells when asked; variations (when given) receives the
// character style variations used.
pf::Ref<pf::MutableArray> deepCollectCharacterStylesInRange(const pf::AttributedString& text, pf::Range range,
                                                            pf::Ref<pf::MutableArray>* overridden,
                                                            pf::Ref<pf::MutableArray>* variations, bool digInTables);
pf::Ref<pf::MutableArray> deepCollectParagraphStylesInRange(const pf::AttributedString& text, pf::Range range,
                                                            pf::Ref<pf::MutableArray>* overridden, bool digInTables);
pf::Ref<pf::MutableArray> deepCollectPrivateCharacterStyles(const pf::AttributedString& text, const LWStyleSet& styleSet,
                                                            bool digInTables);
pf::Ref<pf::MutableArray> deepCollectPrivateParagraphStyles(const pf::AttributedString& text, const LWStyleSet& styleSet,
                                                            bool digInTables);
// Every distinct value of key in range (and in table cells when asked).
pf::Ref<pf::MutableArray> deepCollectGenericAttribute(const pf::AttributedString& text, const pf::String& key,
                                                      pf::Range range, bool digInTables);
