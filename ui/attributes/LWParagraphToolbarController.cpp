/*
 * Shows the current paragraph's direction and alignment on five buttons and sends clicks back as
 * attribute changes. The owner callback is asked for the editor on every adjust and every action,
 * so no editor is held between calls. Alignment passes through LWPhysicalAlignment both ways:
 * stored value to physical side for display, clicked side to stored value for sending. An adjust
 * before toolbar() has made the buttons does nothing.
 */
#include "ui/attributes/LWParagraphToolbarController.h"

#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWParagraphAttributesUIController.h"

namespace {

// The names are kept as dynamic properties of the button. Without an alternate the property
// becomes an empty string, which replaces a name left by an earlier adjust.
void setImages(QToolButton* button, const char* image, const char* alternate) {
  if (!button) return;
  button->setProperty("image", QString::fromLatin1(image));
  button->setProperty("alternateImage", alternate ? QString::fromLatin1(alternate) : QString());
}

}  // namespace

LWParagraphToolbarController::LWParagraphToolbarController(std::function<LWParagraphAttributesUIClient*()> owner,
                                                           QObject* parent)
    : QObject(parent), owner_(std::move(owner)) {}

QToolBar* LWParagraphToolbarController::toolbar() {
  if (toolbar_) return toolbar_;
  toolbar_ = new QToolBar(localized("Paragraph"));
  toolbar_->setObjectName("paragraphToolbar");
  toolbar_->setAccessibleName(localized("Paragraph"));
  auto button = [this](const char* name, const char* title, bool checkable, void (LWParagraphToolbarController::*action)()) {
    auto* b = new QToolButton(toolbar_);
    b->setObjectName(name);
    b->setText(localized(title));
    b->setAccessibleName(localized(title));
    b->setCheckable(checkable);
    // Clicking must not take the keyboard focus out of the text being edited.
    b->setFocusPolicy(Qt::NoFocus);
    // clicked comes from the user and not from setChecked(), so adjust() can set the checks
    // without running an action.
    connect(b, &QToolButton::clicked, this, [this, action] { (this->*action)(); });
    toolbar_->addWidget(b);
    return b;
  };
  direction = button("doc_toolbar_direction", "Paragraph Direction", false, &LWParagraphToolbarController::directionAction);
  toolbar_->addSeparator();
  alignLeft = button("doc_toolbar_align_left", "Align Left", true, &LWParagraphToolbarController::alignLeftAction);
  alignCenter = button("doc_toolbar_align_center", "Center", true, &LWParagraphToolbarController::alignCenterAction);
  alignRight = button("doc_toolbar_align_right", "Align Right", true, &LWParagraphToolbarController::alignRightAction);
  alignJustify = button("doc_toolbar_align_justify", "Justify", true, &LWParagraphToolbarController::alignJustifyAction);
  adjust();
  return toolbar_;
}

void LWParagraphToolbarController::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  // Kept even while there is no toolbar: toolbar() ends with an adjust that applies it.
  enabled_ = enabled;
  adjust();
}

void LWParagraphToolbarController::adjust() {
  if (!toolbar_) return;
  LWParagraphAttributesUIClient* editor = owner_ ? owner_() : nullptr;
  pf::Ref<LWEffectiveParagraphAttributes> a = editor ? editor->getCurrentParagraphAttributes() : nullptr;
  // In the order of the physical values, 0 for left to 3 for justify, so that the index can be
  // compared with the shown value below.
  const QPointer<QToolButton> aligns[4] = {alignLeft, alignCenter, alignRight, alignJustify};
  if (!a) {
    for (QToolButton* b : {direction.data(), alignLeft.data(), alignCenter.data(), alignRight.data(), alignJustify.data()})
      if (b) b->setEnabled(false);
    setImages(direction, "doc_toolbar_direction_ltr_n", nullptr);
    setImages(alignJustify, "doc_toolbar_align_block_ltr_n", nullptr);
    direction->setText(localized("Left to Right"));
    for (QToolButton* b : aligns) b->setChecked(false);
    return;
  }
  for (QToolButton* b : {direction.data(), alignLeft.data(), alignCenter.data(), alignRight.data(), alignJustify.data()})
    b->setEnabled(enabled_);
  const bool rtl = a->direction != 0;
  setImages(direction, rtl ? "doc_toolbar_direction_rtl_n" : "doc_toolbar_direction_ltr_n",
            rtl ? "doc_toolbar_direction_rtl_h" : "doc_toolbar_direction_ltr_h");
  setImages(alignJustify, rtl ? "doc_toolbar_align_block_rtl_n" : "doc_toolbar_align_block_ltr_n",
            rtl ? "doc_toolbar_align_block_rtl_h" : "doc_toolbar_align_block_ltr_h");
  direction->setText(rtl ? localized("Right to Left") : localized("Left to Right"));
  const int32_t shown = LWPhysicalAlignment(a->alignment, a->direction == 1);
  if (shown >= 0 && shown <= 3)
    for (int i = 0; i < 4; ++i) aligns[i]->setChecked(i == shown);
}

// Switches between the two directions: 1 becomes left to right, any other value right to left.
void LWParagraphToolbarController::directionAction() {
  LWParagraphAttributesUIClient* editor = owner_ ? owner_() : nullptr;
  pf::Ref<LWEffectiveParagraphAttributes> a = editor ? editor->getCurrentParagraphAttributes() : nullptr;
  if (!a) return;
  editor->setCurrentParagraphAttribute(
      kParagraphDirectionKey,
      pf::Ref<pf::Object>(a->direction == 1 ? LWParagraphDirection::leftToRight() : LWParagraphDirection::rightToLeft()));
}

// Left and right depend on the paragraph's direction, so their actions ask for attributes and give
// up without them. Center and justify are sent even then, mapped as for a left to right paragraph.
void LWParagraphToolbarController::sendPhysical(int32_t physical, bool needsAttributes) {
  LWParagraphAttributesUIClient* editor = owner_ ? owner_() : nullptr;
  if (!editor) return;
  pf::Ref<LWEffectiveParagraphAttributes> a = editor->getCurrentParagraphAttributes();
  if (needsAttributes && !a) return;
  editor->setCurrentParagraphAttribute(
      kPOK_Alignment,
      pf::Ref<pf::Object>(LWParagraphAlignment::alignmentWithValue(LWPhysicalAlignment(physical, a && a->direction == 1))));
}
