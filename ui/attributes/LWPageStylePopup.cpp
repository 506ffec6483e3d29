/*
 * The popup fixes the style kind and the change notifications handed to LWStylePopup, then narrows
 * that class's generic style calls to page styles.
 */
#include "ui/attributes/LWPageStylePopup.h"

#include "model/styles/LWPageStyle.h"
#include "model/styles/LWStyleSet.h"
#include "platform/foundation/Log.h"

LWPageStylePopup::LWPageStylePopup(QWidget* parent)
    : LWStylePopup(LWStyleKind::page, "LWStyleSetManagerChangedPageStyleContainment",
                   LWStyleSetChangedPageStyleContainment, parent) {
  setObjectName("pageStylePopup");
  setAccessibleName(titleOf("Page Style"));
}

// Null also when the shown style is not a page style.
LWPageStyle* LWPageStylePopup::pageStyle() const { return dynamic_cast<LWPageStyle*>(shownStyle()); }

void LWPageStylePopup::setPageStyle(const LWPageStyle* style) {
  if (!styleSet()) pf::log("LWPageStylePopup: no style set set");
  showStyle(style);
}
