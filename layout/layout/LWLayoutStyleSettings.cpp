#include "layout/layout/LWLayoutStyleSettings.h"

#include <algorithm>
#include <cmath>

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

// The least length of a page's side that its margins leave to the text.
constexpr float kLeastTextExtent = 72;

// The two margins of one side of a page as the layout takes them: one that is not a finite number is the default
// margin, a negative one 0, and together they leave the text at least kLeastTextExtent of the side (both shrunk in
// proportion when they would not).
void clampMargins(float& a, float& b, float defaultA, float defaultB, float side) {
  if (!std::isfinite(a)) a = defaultA;
  if (!std::isfinite(b)) b = defaultB;
  a = std::max(a, 0.0f);
  b = std::max(b, 0.0f);
  const float room = std::isfinite(side) && side > kLeastTextExtent ? side - kLeastTextExtent : 0;
  const double sum = double(a) + double(b);
  if (sum > room) {
    const double share = sum > 0 ? room / sum : 0;
    a = float(a * share);
    b = float(b * share);
  }
}

LWSpreadPartSettings spreadPartSettings(const LWSpreadPartAttributes* a) {
  LWSpreadPartSettings p;
  if (!a) return p;
  p.hasHeader = a->hasHeader() && a->hasHeader()->value() != 0;
  p.hasFooter = a->hasFooter() && a->hasFooter()->value() != 0;
  if (a->headerHeight()) p.headerHeight = a->headerHeight()->floatValue();
  if (a->footerHeight()) p.footerHeight = a->footerHeight()->floatValue();
  if (!std::isfinite(p.headerHeight) || p.headerHeight < 0) p.headerHeight = 0;
  if (!std::isfinite(p.footerHeight) || p.footerHeight < 0) p.footerHeight = 0;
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
    // Margins that would put the text off the page, or leave it no room, are brought back onto it.
    const LWPageMargins d = LWPageMarginsAndOrientation::defaultMarginsAndOrientation()->pageMargins();
    clampMargins(s.margins.top, s.margins.bottom, d.top, d.bottom, s.pageSize.height);
    clampMargins(s.margins.innerOrLeft, s.margins.outerOrRight, d.innerOrLeft, d.outerOrRight, s.pageSize.width);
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
