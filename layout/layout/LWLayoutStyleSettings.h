#pragma once
// Layout settings from the text's attributes at an offset, through the effective section and page attributes (an
// override in the text wins over the style): a section's columns, balancing, gutter, space above, column order and
// where it starts; a page range's margins, orientation, notation, numbering restart, where it starts, and the
// header, footer and background of each kind of page.
#include "layout/layout/LWLayoutSettings.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Range.h"

class LWEffectiveSectionAttributes;
class LWEffectivePageAttributes;

LWSectionSettings LWSectionSettingsFromAttributes(const LWEffectiveSectionAttributes& attributes);
// The paper is turned to the range's orientation.
LWPageSettings LWPageSettingsFromAttributes(const LWEffectivePageAttributes& attributes, pf::Size paperSize);

// The same read from the attributes of the text at an offset (null: the records' defaults).
LWSectionSettings LWSectionSettingsFromTextAttributes(const pf::Dictionary* attributes);
LWPageSettings LWPageSettingsFromTextAttributes(const pf::Dictionary* attributes, pf::Size paperSize);
