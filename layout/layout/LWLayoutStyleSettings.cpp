#include "layout/layout/LWLayoutStyleSettings.h"

#include "layout/text/LWColumnFitting.h"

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
  if (pf::Number* n = style->columnCount()) s.columnCount = LWClampColumnCount(n->intValue());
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
    if (m->landscapeOrientation() != wide) s.pageSize = pf::Size{paper.height, paper.width};
  }
  if (LWPageNumberType* t = style->numberType()) s.numberType = t->value();
  auto read = [](const LWSpreadPartAttributes* a) {
    LWSpreadPartSettings p;
    if (!a) return p;
    p.hasHeader = a->hasHeader() && a->hasHeader()->value() != 0;
    p.hasFooter = a->hasFooter() && a->hasFooter()->value() != 0;
    if (a->headerHeight()) p.headerHeight = a->headerHeight()->floatValue();
    if (a->footerHeight()) p.footerHeight = a->footerHeight()->floatValue();
    if (pf::AttributedString* h = a->headerText()) p.headerText = pf::Ref<pf::AttributedString>(h);
    if (pf::AttributedString* f = a->footerText()) p.footerText = pf::Ref<pf::AttributedString>(f);
    return p;
  };
  LWSpreadPartSettings odd = read(style->oddAttributes());
  s.hasHeader = odd.hasHeader;
  s.hasFooter = odd.hasFooter;
  s.headerHeight = odd.headerHeight;
  s.footerHeight = odd.footerHeight;
  s.headerText = odd.headerText;
  s.footerText = odd.footerText;
  s.differentFirstPage = style->differentFirstPage() && style->differentFirstPage()->value() != 0;
  s.differentOddAndEven = style->differentOddAndEven() && style->differentOddAndEven()->value() != 0;
  if (s.differentFirstPage) s.first = read(style->firstAttributes());
  if (s.differentOddAndEven) s.even = read(style->evenAttributes());
  return s;
}
