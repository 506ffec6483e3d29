#pragma once
// The paragraph buttons of a document window's toolbar: the direction button and the four alignment buttons (left,
// center, right, justify), shown for the paragraph of the document's current text editor. They read the same
// effective attributes and send the same keys as the paragraph palette, with alignment shown as physical sides, but
// do not re-adjust after a click: the document's status adjust that follows the change does.

#include <QPointer>
#include <QToolBar>
#include <QToolButton>

#include <functional>

#include "editors/text/LWParagraphAttributesUI.h"

class LWParagraphToolbarController final : public QObject {
  Q_OBJECT
 public:
  // owner answers the current paragraph attribute editor (null when there is none).
  explicit LWParagraphToolbarController(std::function<LWParagraphAttributesUIClient*()> owner, QObject* parent = nullptr);

  // The toolbar with the five buttons (made on first use, owned by its parent once added to a window).
  QToolBar* toolbar();

  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  // Shows the current paragraph.
  void adjust();

  // ---- Actions ----
  void directionAction();
  void alignLeftAction() { sendPhysical(0, true); }
  void alignCenterAction() { sendPhysical(1, false); }
  void alignRightAction() { sendPhysical(2, true); }
  void alignJustifyAction() { sendPhysical(3, false); }

  QPointer<QToolButton> direction, alignLeft, alignCenter, alignRight, alignJustify;

 private:
  void sendPhysical(int32_t physical, bool needsAttributes);

  std::function<LWParagraphAttributesUIClient*()> owner_;
  QPointer<QToolBar> toolbar_;
  bool enabled_ = true;
};
