#include "layout/layout/LWLayoutStyleSettings.h"

#include "layout/text/LWColumnFitting.h"
#include "layout/text/LWEffectivePageAttributes.h"
#include "layout/text/LWEffectiveSectionAttributes.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWPageMarginsAndOrientation.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/Values.h"

LWSectionSettings LWSectionSettingsFromAttributes(const LWEffectiveSectionAttributes& a) {
  LWSectionSettings s;
  s.columnCount = LWClampColumnCount(a.columnCount());
  s.balanceColumns = a.balanceColumns();
  s.gutterWidth = a.gutterWidth();
  s.spaceAboveColumn = a.spaceAboveColumn();
  s.sectionStartOn = a.sectionStartOn();
  s.columnOrder = a.columnOrder();
  return s;
}

namespace {

LWSpreadPartSettings spreadPartSettings(const LWSpreadPartAttributes* a) {
  LWSpreadPartSettings p;
  if (!a) return p;
  p.hasHeader = a->hasHeader() && a->hasHeader()->value() != 0;
  p.hasFooter = a->hasFooter() && a->hasFooter()->value() != 0;
  if (a->headerHeight()) p.headerHeight = a->headerHeight()->floatValue();
  if (a->footerHeight()) p.footerHeight = a->footerHeight()->floatValue();
  if (pf::AttributedString* h = a->headerText()) p.headerText = pf::Ref<pf::AttributedString>(h);
  if (pf::AttributedString* f = a->footerText()) p.footerText = pf::Ref<pf::AttributedString>(f);
  p.attributes = pf::Ref<LWSpreadPartAttributes>(const_cast<LWSpreadPartAttributes*>(a));
  return p;
}

}  // namespace

LWPageSettings LWPageSettingsFromAttributes(const LWEffectivePageAttributes& a, pf::Size paper) {
  LWPageSettings s;
  s.pageSize = paper;
  if (LWPageMarginsAndOrientation* m = a.marginsAndOrientation()) {
    s.margins = m->pageMargins();
    bool wide = paper.width > paper.height;
    if (m->landscapeOrientation() != wide) s.pageSize = pf::Size{paper.height, paper.width};
  }
  s.numberType = a.numberType();
  s.restartNumbering = a.pageNumberingRestartOn();
  s.firstPageNumber = a.pageNumberingRestartOrigin();
  s.pageRangeStartOn = a.pageRangeStartsOn();
  LWSpreadPartSettings odd = spreadPartSettings(a.oddAttributes());
  s.hasHeader = odd.hasHeader;
  s.hasFooter = odd.hasFooter;
  s.headerHeight = odd.headerHeight;
  s.footerHeight = odd.footerHeight;
  s.headerText = odd.headerText;
  s.footerText = odd.footerText;
  s.oddAttributes = odd.attributes;
  s.differentFirstPage = a.differentFirstPage();
  s.differentOddAndEven = a.differentOddAndEven();
  if (s.differentFirstPage) s.first = spreadPartSettings(a.firstAttributes());
  if (s.differentOddAndEven) s.even = spreadPartSettings(a.evenAttributes());
  return s;
}

LWSectionSettings LWSectionSettingsFromTextAttributes(const pf::Dictionary* attributes) {
  if (!attributes) return {};
  return LWSectionSettingsFromAttributes(*pf::make<LWEffectiveSectionAttributes>(attributes));
}

LWPageSettings LWPageSettingsFromTextAttributes(const pf::Dictionary* attributes, pf::Size paper) {
  if (!attributes) {
    LWPageSettings s;
    s.pageSize = paper;
    return s;
  }
  return LWPageSettingsFromAttributes(*pf::make<LWEffectivePageAttributes>(attributes), paper);
}
