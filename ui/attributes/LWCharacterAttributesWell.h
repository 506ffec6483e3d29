#pragma once
// A small view that holds character attributes of its own, shows them as a laid-out sample of a preview text, and
// lets the person edit them with the shared character palette: a click focuses it, and while focused it is the
// palette's front client, so every change made in the palette goes into its attributes and is told to its owner.
// Another client becoming front, a second click, disabling or going away unfocuses it.

#include "editors/text/LWCharacterAttributesUI.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/attributes/LWGraphicsWidget.h"
#include "ui/attributes/LWSmallControls.h"

class LWCharacterAttributesWell;
class LWStrike;

class LWCharacterAttributesWellOwner {
 public:
  virtual ~LWCharacterAttributesWellOwner() = default;
  virtual void characterWellDidChangeAttributes(LWCharacterAttributesWell* well, const pf::Dictionary& attributes) = 0;
};

class LWCharacterAttributesWell final : public LWGraphicsWidget,
                                        public LWCharacterAttributesUIClient,
                                        public LWCharacterStyleUIClient {
  Q_OBJECT
 public:
  explicit LWCharacterAttributesWell(QWidget* parent = nullptr);
  ~LWCharacterAttributesWell() override;

  void setOwner(LWCharacterAttributesWellOwner* owner) { owner_ = owner; }
  void setPreviewText(const pf::String& text);
  const pf::String& previewText() const { return previewText_; }
  // The owner pushes what it holds; the palette shows it when the well is in front.
  void setAttributes(const pf::Dictionary& attributes);
  // A change from the palette: told to the owner.
  void addAttributes(const pf::Dictionary& attributes);
  const pf::Dictionary& attributes() const { return *attributes_; }
  void refreshRendering();
  // The sample, laid out on demand (null for a text that gives none).
  LWStrike* strike();
  pf::Size sampleSize();

  void setIsFocused(bool focused);
  bool isFocused() const { return isFocused_; }
  void toggleState() { setIsFocused(!isFocused_); }
  void setWellEnabled(bool enabled);
  bool isWellEnabled() const { return isEnabled_; }
  bool hilight() const { return hilight_; }

  // ---- LWCharacterAttributesUIClient ----
  bool supportsNilCharacterAttributes() override { return false; }
  pf::Ref<LWAppliedCharacterAttributes> getCurrentCharacterAttributes() override;
  void setCurrentCharacterAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) override;
  void setMainFontFamily(const pf::String& family) override;
  void setSecondaryFontFamily(const pf::String& family) override;
  void convertCurrentFontFaceToBold(bool bold) override;
  void convertCurrentFontFaceToItalic(bool italic) override;
  void setOpentypeFeatureBits(uint32_t bits, uint32_t mask) override;

  // ---- LWCharacterStyleUIClient: the well offers no styles ----
  pf::Ref<pf::Array> getPrivateCharacterStyles() override { return nullptr; }
  pf::Ref<pf::Array> getSelectedCharacterStyles(pf::Ref<pf::Array>* overridden, pf::Ref<pf::Array>* variations) override;
  pf::String getSaveCharacterStyleChangesStyleName() override { return pf::String(); }
  void saveCharacterStyleChanges() override {}
  pf::Ref<LWCharacterStyle> createNewCharacterStyle() override;
  LWStyleSet* styleSet() override { return nullptr; }
  bool canEditCharacterStyles() override { return false; }
  bool canHaveNullCharacterStyle() override { return false; }
  bool nullStyleMeansNoVariation() override { return false; }
  pf::String nullCharacterStyleName() override { return pf::String(); }
  void setCurrentCharacterStyle(const pf::Ref<pf::Object>&, bool) override {}
  void setCurrentCharacterStyleVariation(const pf::Ref<pf::Object>&) override {}
  bool isBlocker() override { return true; }
  bool editingEnabled() override { return true; }
  bool canEditTextLanguage() override { return false; }
  void setCurrentTextLanguage(LWTextLanguage*) override {}
  LWTextLanguage* currentTextLanugage() override { return nullptr; }

 protected:
  void drawInContext(pf::GraphicsContext& context) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void setHilight(bool hilight);
  void drawStrikeInRect(pf::GraphicsContext& context, const pf::Rect& rect);
  void frontClientChanged();

  LWCharacterAttributesWellOwner* owner_ = nullptr;
  bool isEnabled_ = true;
  bool isFocused_ = false;
  bool hilight_ = false;
  LWPressTracker tracker_;
  pf::Ref<LWStrike> strike_;
  pf::Size sampleSize_{};
  pf::String previewText_;
  pf::Ref<pf::MutableDictionary> attributes_;
  pf::NotificationCenter::Token observer_ = 0;
};
