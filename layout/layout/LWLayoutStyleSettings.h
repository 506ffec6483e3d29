#pragma once
// Layout settings from the document's styles: a section style gives the columns, balancing, gutter and space
// above; a page style gives the margins, orientation, number notation and the odd pages' header and footer.
#include "layout/layout/LWLayoutSettings.h"
#include "platform/foundation/Range.h"

class LWSectionStyle;
class LWPageStyle;

// Attributes the style lacks keep the record's defaults.
LWSectionSettings LWSectionSettingsFromStyle(const LWSectionStyle* style);
// The paper is turned to the style's orientation.
LWPageSettings LWPageSettingsFromStyle(const LWPageStyle* style, pf::Size paperSize);
