#pragma once
// The object palette: the placement (inline or floating), text wrap with its extra space, frame line, fill and
// opacity of the image being edited. Every control sends its value straight to the front client, the element
// editor that has the focus; the client's values are read back into the controls after each change. Without a
// front client every control is disabled.

#include <QPointer>

#include <vector>

#include "editing/LWFrontClientSlot.h"
#include "editors/elements/LWObjectAttributesUI.h"
#include "platform/foundation/Object.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QWidget;
class LWColorWell;
class LWFillTypePopup;
class LWLineThicknessPopup;

class LWObjectPalette final : public pf::Object, public LWObjectAttributesUI {
 public:
  // Made on first use, kept for the run.
  static LWObjectPalette& sharedPalette();
  LWObjectPalette();
  ~LWObjectPalette() override;

  // ---- Clients (held without counting: a client resigns before it goes) ----
  void registerFrontClient(LWObjectAttributesUIClient* client) override;
  void resignFrontClient(LWObjectAttributesUIClient* client) override;
  void adjustForClient(LWObjectAttributesUIClient* client) override;
  LWObjectAttributesUIClient* frontClient() const { return clients_.front(); }
  // Blocked during style editing sessions (LWFrontClientSlot).
  void blockFrontClient();
  void unblockFrontClient();

  // ---- The surface ----
  QWidget* palette_surface();
  void setPaletteEnabled(bool enabled);
  bool paletteEnabled() const { return paletteEnabled_; }
  // Reads the front client into the controls.
  void adjust();

  // The wrap button standing for a wrap-around type in the floating or the inline set; -1 where the set has none
  // (type 0, a skip-and-align type among the floating buttons, "bigger side" among the inline ones).
  static int wrapButtonIndexForType(bool floating, int32_t type);

 private:
  void adjustToWrapAroundMode(bool floating);
  void adjustWrapAround(bool floating, int32_t type, float extraSpace, bool enable);
  // Sends one value to the front client (when there is one and the controls are not being filled) and reads the
  // client back.
  template <class Send>
  void send(Send&& send);

  LWFrontClientSlot<LWObjectAttributesUIClient> clients_;
  bool paletteEnabled_ = true;
  bool adjusting_ = false;
  bool currWrapAroundModeIsFloating_ = false;
  QPointer<QWidget> surface_;
  QPointer<QRadioButton> placementInline_;
  QPointer<QRadioButton> placementFloating_;
  QPointer<QCheckBox> causesWrap_;
  QPointer<QStackedWidget> wrapPane_;
  // By the wrap-around types of wrapTypes(): floating left, both, right, bigger, skip; inline left, both, right,
  // skip left, skip centre, skip right.
  std::vector<QPointer<QToolButton>> floatingWrapButtons_;
  std::vector<QPointer<QToolButton>> inlineWrapButtons_;
  QPointer<QDoubleSpinBox> extraSpace_;
  QPointer<QComboBox> frameType_;
  QPointer<LWLineThicknessPopup> frameWeight_;
  QPointer<LWColorWell> lineColor_;
  QPointer<LWFillTypePopup> fillType_;
  QPointer<LWColorWell> fillColor_;
  QPointer<QSpinBox> alphaField_;
  QPointer<QSlider> alphaSlider_;
};
