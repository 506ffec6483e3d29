#pragma once
// The character attribute editor: it stands between the character palette, the character style manager and the
// text-language manager on one side and the selection of one editor (its owner: a text editor, a table cell's
// editor, the text editor of a header, footer or note) on the other. On a range it changes the owner's string; at a
// caret it changes the owner's typing attributes (the null style), and in an empty text also the end-of-text
// character's, so an empty text shows and saves what was chosen before typing.
//
// A blocker has no owner: it answers nothing and changes nothing, so a palette whose front client it is shows
// itself empty and disabled (element editors install one).

#include <cstdint>

#include "editors/text/LWCharacterAttributesUI.h"
#include "editors/text/LWOwnedAttributesEditor.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWCharacterStyle;

// Posted with the editor as object after overrides were saved into a character style.
inline const char* const LWStylesHasBeenModifiedNotification = "LWStylesHasBeenModifiedNotification";

class LWCharacterEditorImp final : public LWOwnedAttributesEditor, public LWCharacterEditor {
 public:
  // A blocker when owner is null.
  explicit LWCharacterEditorImp(LWAttributesEditorOwner* owner);
  static pf::Ref<LWCharacterEditorImp> editorWithOwner(LWAttributesEditorOwner* owner);
  static pf::Ref<LWCharacterEditorImp> blockerEditor();
  // Resigns from the palettes (a blocker registers too).
  ~LWCharacterEditorImp() override;

  // A style the style popups and the palette treat as "no style", shown under name.
  void setIgnoredStyle(LWCharacterStyle* style, const pf::String& name);
  LWCharacterStyle* ignoredStyle() const { return ignoredStyle_.get(); }
  void setCanEditCharacterStyles(bool can) { canEditCharacterStyles_ = can; }

  // ---- LWAttributesEditor ----
  void statusAdjust(const pf::String& key) override;
  void registerWithManagers(const pf::String& key) override;
  void resignWithManagers(const pf::String& key) override;
  void stringModelChanged(const pf::String& key) override;
  void selectionChanged(const pf::String&) override {}
  void copyRelevantAttributesToPasteboard(pf::Pasteboard& pasteboard, const pf::String& key) override;
  bool canCopyRelevantAttributes(const pf::String& key) override;
  bool tryToPasteRelevantAttributesFromPasteboard(pf::Pasteboard& pasteboard, const pf::String& key) override;

  // ---- LWCharacterAttributesUIClient ----
  bool supportsNilCharacterAttributes() override { return false; }
  pf::Ref<LWAppliedCharacterAttributes> getCurrentCharacterAttributes() override;
  void setCurrentCharacterAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) override;
  void setMainFontFamily(const pf::String& family) override;
  void setSecondaryFontFamily(const pf::String& family) override;
  void convertCurrentFontFaceToBold(bool bold) override;
  void convertCurrentFontFaceToItalic(bool italic) override;
  void setOpentypeFeatureBits(uint32_t bits, uint32_t mask) override;

  // ---- LWMarkersEditor ----
  pf::Ref<pf::Array> getCurrentMarkerTypes() override;
  void setCurrentMarkerType(const pf::Ref<pf::Object>& type) override;

  // ---- LWCharacterStyleUIClient ----
  pf::Ref<pf::Array> getPrivateCharacterStyles() override;
  pf::Ref<pf::Array> getSelectedCharacterStyles(pf::Ref<pf::Array>* overridden, pf::Ref<pf::Array>* variations) override;
  pf::String getSaveCharacterStyleChangesStyleName() override;
  void saveCharacterStyleChanges() override;
  pf::Ref<LWCharacterStyle> createNewCharacterStyle() override;
  LWStyleSet* styleSet() override;
  bool canEditCharacterStyles() override { return !isBlocker_ && canEditCharacterStyles_; }
  bool canHaveNullCharacterStyle() override { return bool(ignoredStyle_); }
  bool nullStyleMeansNoVariation() override { return bool(ignoredStyle_); }
  pf::String nullCharacterStyleName() override { return ignoredStyle_ ? ignoredStyleName_ : pf::String(); }
  void setCurrentCharacterStyle(const pf::Ref<pf::Object>& style, bool smart) override;
  void setCurrentCharacterStyleVariation(const pf::Ref<pf::Object>& variation) override;
  bool isBlocker() override { return isBlocker_; }
  bool editingEnabled() override;
  bool canEditTextLanguage() override { return true; }
  void setCurrentTextLanguage(LWTextLanguage* language) override;
  LWTextLanguage* currentTextLanugage() override;

  // ---- The editor's own operations ----
  // Callers check isBlocker first.
  void applyCharacterAttributeAtSelection(const pf::String& key, const pf::Ref<pf::Object>& value, bool smart);
  void removeAttributeAtSelection(const pf::String& key);
  // At a caret at the start of an empty text, the end-of-text character takes the typing attributes.
  void didModifyNullStyle();
  // The attributes at the selection when they carry character overrides, else null.
  pf::Ref<pf::Dictionary> getCharacterStyleAndOverridesToSave();
  // The array itself when there is nothing to filter; else a copy without the ignored style (remove) or with the
  // null object in its places.
  pf::Ref<pf::Array> filterStyleArrayForIgnoredStyle(const pf::Ref<pf::Array>& styles, bool remove);

 private:
  // The caret's bookkeeping after a change of the typing attributes.
  void nullStyleChanged();

  // The palettes it registered with: it resigns from those, even once the application no longer hands them out.
  LWCharacterAttributesUI* registeredAttributesUI_ = nullptr;
  LWCharacterStyleUI* registeredStyleUI_ = nullptr;
  pf::Ref<LWCharacterStyle> ignoredStyle_;
  pf::String ignoredStyleName_;
  bool canEditCharacterStyles_ = true;
};
