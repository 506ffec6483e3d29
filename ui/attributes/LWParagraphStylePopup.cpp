/*
 * Narrows the general style popup to paragraph styles by passing it their kind and containment
 * notification and casting its answers.
 */
#include "ui/attributes/LWParagraphStylePopup.h"

#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"

LWParagraphStylePopup::LWParagraphStylePopup(QWidget* parent)
    : LWStylePopup(LWStyleKind::paragraph, "LWStyleSetManagerChangedParagraphStyleContainment",
                   LWStyleSetChangedParagraphStyleContainment, parent) {
  setObjectName("paragraphStylePopup");
  setAccessibleName(titleOf("Paragraph Style"));
}

// The cast also answers null for a shown style of another class.
LWParagraphStyle* LWParagraphStylePopup::paragraphStyle() const { return dynamic_cast<LWParagraphStyle*>(shownStyle()); }

void LWParagraphStylePopup::setParagraphStyle(const LWParagraphStyle* style) { showStyle(style); }
