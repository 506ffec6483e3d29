/*
 * Turns section and page styles into plain settings, starting from the defaults of the settings
 * structs and overwriting a value where the style answers one. A null style therefore gives the
 * defaults, with the page size still taken from the paper.
 */
#include "Libraries/LWTavrenLayoutAndRendering/Source/layout/LWLayoutStyleSettings.h"

#include "model/styles/LWPageStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWPageMarginsAndOrientation.h"
#include "model/values/LWPageNumberType.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/Values.h"

LWSectionSettings LWSectionSettingsFromStyle(const LWSectionStyle* style) {
  LWSectionSettings s;
  if (!style) return s;
  // Counts below 1 are raised, so 0 or -3 gives one column.
  if (pf::Number* n = style->columnCount()) s.columnCount = n->intValue() < 1 ? 1 : n->intValue();
  if (LWBool* b = style->balanceColumns()) s.balanceColumns = b->value() != 0;
  if (LWFloat* g = style->gutterWidth()) s.gutterWidth = g->floatValue();
  if (LWFloat* a = style->spaceAboveColumn()) s.spaceAboveColumn = a->floatValue();
  return s;
}

LWPageSettings LWPageSettingsFromStyle(const LWPageStyle* style, pf::Size paper) {
  LWPageSettings s;
  s.pageSize = paper;
  if (!style) return s;
  if (LWPageMarginsAndOrientation* m = style->marginsAndOrientation()) {
    s.margins = m->pageMargins();
    bool wide = paper.width > paper.height;
    // The paper is turned only when its shape disagrees with the style: landscape on 600 x 800
    // gives 800 x 600, while 800 x 600 stays as it is.
    if (m->landscapeOrientation() != wide) s.pageSize = pf::Size{paper.height, paper.width};
  }
  if (LWPageNumberType* t = style->numberType()) s.numberType = t->value();
  if (LWSpreadPartAttributes* odd = style->oddAttributes()) {
    // A missing flag means no header, whereas a missing height below keeps the default.
    s.hasHeader = odd->hasHeader() && odd->hasHeader()->value() != 0;
    s.hasFooter = odd->hasFooter() && odd->hasFooter()->value() != 0;
    if (odd->headerHeight()) s.headerHeight = odd->headerHeight()->floatValue();
    if (odd->footerHeight()) s.footerHeight = odd->footerHeight()->floatValue();
    if (pf::AttributedString* h = odd->headerText()) s.headerText = pf::Ref<pf::AttributedString>(h);
    if (pf::AttributedString* f = odd->footerText()) s.footerText = pf::Ref<pf::AttributedString>(f);
  }
  return s;
}
