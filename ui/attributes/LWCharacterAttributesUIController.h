#pragma once
// The character attributes controller shows and edits the character attributes of one target: the main font
// (family, face, size), the secondary font of a second script (script, family, face, scale), fill, outline, line
// stroke and background (the fill and stroke widget), line type, direction, position, baseline shift, ligatures,
// kashida, case and twenty OpenType feature switches.
//
// It keeps no attribute values of its own beyond what it showed last: every action sends one key with one new
// immutable value to the target (or one of the target's font and feature operations), and the target answers by
// having the controller adjusted again. In the nil-attributes mode (a target that describes formatting to look
// for) every value may be left open: the popups gain an item for any value and two check boxes for any value show.
//
// The controls are made by LWBuildCharacterAttributesSurface, which connects them to the controller's outlets and
// actions (the character palette's surface and the style editor's use the same builder).

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <array>
#include <cstdint>

#include "editors/text/LWCharacterAttributesUI.h"
#include "platform/foundation/Object.h"
#include "ui/attributes/LWCharacterFillAndStrokeWidget.h"

class LWAppliedCharacterAttributes;
class LWCaseTypePopup;
class LWCharacterDirectionPopup;
class LWFacePopup;
class LWFamilyPopup;
class LWLineTypePopup;
class LWNumberField;
class LWScriptPopup;
class LWSizePopup;
class LWSupersubTypePopup;

// One OpenType item: its outlet name (and action), the bits it sets and the mask of its group.
struct LWOpenTypeItem {
  const char* name;
  const char* title;
  uint32_t bits;
  uint32_t mask;
};
extern const std::array<LWOpenTypeItem, 20> LWOpenTypeItems;

class LWCharacterAttributesUIController : public pf::Object, public LWCharacterFillAndStrokeWidgetOwner {
 public:
  LWCharacterAttributesUIController();
  ~LWCharacterAttributesUIController() override;

  // ---- Outlets (set by the surface builder) ----
  QPointer<LWFamilyPopup> main_font;
  QPointer<LWFacePopup> main_face;
  QPointer<LWSizePopup> main_size;
  QPointer<LWScriptPopup> second_script;
  QPointer<LWFamilyPopup> second_font;
  QPointer<LWFacePopup> second_face;
  QPointer<QSlider> second_sizeSlider;
  QPointer<LWNumberField> second_sizeField;
  QPointer<QLabel> second_realSize;
  QPointer<QCheckBox> second_size_any;
  QPointer<LWCharacterFillAndStrokeWidget> appear_fillAndStroke;
  QPointer<LWLineTypePopup> appear_line;
  QPointer<LWCharacterDirectionPopup> appear_direction;
  QPointer<LWSupersubTypePopup> appear_supersubType;
  QPointer<QCheckBox> appear_ligatures;
  QPointer<QCheckBox> appear_kashida;
  QPointer<LWNumberField> appear_baselineField;
  QPointer<QSpinBox> appear_baselineStepper;
  QPointer<QCheckBox> appear_baseline_any;
  QPointer<LWCaseTypePopup> appear_caseType;
  QPointer<QToolButton> opentype_popup;
  std::array<QPointer<QAction>, 20> opentype_items;

  // The set-up once the outlets are connected.
  virtual void awakeFromNib();

  // ---- Target ----
  // Does not adjust the controls.
  void setTargetEditor(LWCharacterAttributesUIClient* target);
  LWCharacterAttributesUIClient* characterAttributesEditor() override { return targetEditor_; }

  // ---- Showing ----
  void adjustToAppliedAttributes(const LWAppliedCharacterAttributes* attributes);
  LWAppliedCharacterAttributes* lastAttributes() const { return lastAttributes_.get(); }
  void clearLastAttributes();
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  bool allowNilAttributes() const { return allowNilAttributes_; }
  float lastSize() const { return lastSize_; }
  void adjustForAllowNilAttributes();
  void adjustToLastAttributes();
  void adjustOpenTypeFeatures(uint32_t bits);

  // ---- Actions (each from its control) ----
  void main_fontAction();
  void main_faceAction();
  void main_sizeAction();
  void second_scriptAction();
  void second_fontAction();
  void second_faceAction();
  void second_size_anyAction();
  void second_sizeFieldAction(bool fromField);
  void second_sizeSliderAction();
  void appear_lineAction();
  void appear_directionAction();
  void appear_supersubTypeAction();
  void appear_ligaturesAction();
  void appear_kashidaAction();
  void appear_baselineFieldAction();
  void appear_baselineStepperAction();
  void appear_baseline_anyAction();
  void appear_caseTypeAction();
  void clearAllFeatures();
  // An OpenType item chosen; wasOn: its check mark before the choice.
  void opentypeItemAction(size_t item, bool wasOn);

 private:
  void adjustFontPopups(LWFamilyPopup* family, LWFacePopup* face, pf::Object* font);
  void send(const pf::String& key, pf::Ref<pf::Object> value);
  void showSecondaryRealSize(float scale);

  LWCharacterAttributesUIClient* targetEditor_ = nullptr;
  pf::Ref<LWAppliedCharacterAttributes> lastAttributes_;
  float lastSize_ = 0;
  bool enabled_ = true;
  bool allowNilAttributes_ = false;
};

// Builds the controls of a character attributes surface, connects them to the controller and runs its set-up;
// the surface is owned by its parent (or the caller).
QWidget* LWBuildCharacterAttributesSurface(LWCharacterAttributesUIController& controller, QWidget* parent = nullptr);
