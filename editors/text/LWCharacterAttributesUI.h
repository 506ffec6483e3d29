#pragma once
// The contracts between the character palettes and what they edit. A client (the character editor of a text
// editor, a style editor, the find field's formatting, a character attributes well, the do-nothing blocker) answers
// the attributes of its selection and takes one attribute key with one new immutable value per change; a palette
// (LWCharacterAttributesUI) keeps a stack of registered clients whose last one is the front client it shows. The
// character style manager (LWCharacterStyleUI) keeps the same kind of stack of LWCharacterStyleUIClient.
//
// Clients are held without counting: every client resigns before it goes away.

#include <cstdint>
#include <vector>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWAppliedCharacterAttributes;
class LWCharacterStyle;
class LWStyle;
class LWStyleSet;
class LWTextLanguage;

class LWCharacterAttributesUIClient {
 public:
  virtual ~LWCharacterAttributesUIClient() = default;
  // Yes when values may be left open (the null object standing for any value): the find field's formatting.
  virtual bool supportsNilCharacterAttributes() = 0;
  // The attributes at the selection; null when there is nothing to show.
  virtual pf::Ref<LWAppliedCharacterAttributes> getCurrentCharacterAttributes() = 0;
  virtual void setCurrentCharacterAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) = 0;
  // The main or secondary font given another family, its face kept as far as the family has it.
  virtual void setMainFontFamily(const pf::String& family) = 0;
  virtual void setSecondaryFontFamily(const pf::String& family) = 0;
  // Yes makes the current faces bold (italic), no makes them plain.
  virtual void convertCurrentFontFaceToBold(bool bold) = 0;
  virtual void convertCurrentFontFaceToItalic(bool italic) = 0;
  // The OpenType bits under the mask replaced by the given ones.
  virtual void setOpentypeFeatureBits(uint32_t bits, uint32_t mask) = 0;
};

class LWCharacterAttributesUI {
 public:
  virtual ~LWCharacterAttributesUI() = default;
  virtual void registerFrontClient(LWCharacterAttributesUIClient* client) = 0;
  virtual void resignFrontClient(LWCharacterAttributesUIClient* client) = 0;
  // Only the front client's adjust is acted on.
  virtual void adjustForClient(LWCharacterAttributesUIClient* client) = 0;
};

// The markers of the selection (the eight named markings of text).
class LWMarkersEditor {
 public:
  virtual ~LWMarkersEditor() = default;
  virtual pf::Ref<pf::Array> getCurrentMarkerTypes() = 0;
  // Null removes the marker.
  virtual void setCurrentMarkerType(const pf::Ref<pf::Object>& type) = 0;
};

// What the character style manager and the style palette ask of their front client.
class LWCharacterStyleUIClient {
 public:
  virtual ~LWCharacterStyleUIClient() = default;
  virtual pf::Ref<pf::Array> getPrivateCharacterStyles() = 0;
  // The styles used at the selection; overridden: those that carry overrides there, variations: the variations
  // used. Every out-argument may be null.
  virtual pf::Ref<pf::Array> getSelectedCharacterStyles(pf::Ref<pf::Array>* overridden,
                                                        pf::Ref<pf::Array>* variations) = 0;
  virtual pf::String getSaveCharacterStyleChangesStyleName() = 0;
  virtual void saveCharacterStyleChanges() = 0;
  virtual pf::Ref<LWCharacterStyle> createNewCharacterStyle() = 0;
  virtual LWStyleSet* styleSet() = 0;
  virtual bool canEditCharacterStyles() = 0;
  virtual bool canHaveNullCharacterStyle() = 0;
  virtual bool nullStyleMeansNoVariation() = 0;
  virtual pf::String nullCharacterStyleName() = 0;
  // The null object stands for the null entry of the style popups.
  virtual void setCurrentCharacterStyle(const pf::Ref<pf::Object>& style, bool smart) = 0;
  virtual void setCurrentCharacterStyleVariation(const pf::Ref<pf::Object>& variation) = 0;
  virtual bool isBlocker() = 0;
  virtual bool editingEnabled() = 0;
  virtual bool canEditTextLanguage() = 0;
  virtual void setCurrentTextLanguage(LWTextLanguage* language) = 0;
  virtual LWTextLanguage* currentTextLanugage() = 0;
};

class LWCharacterStyleUI {
 public:
  virtual ~LWCharacterStyleUI() = default;
  virtual void registerFrontClient(LWCharacterStyleUIClient* client) = 0;
  virtual void resignFrontClient(LWCharacterStyleUIClient* client) = 0;
  virtual void privateStylesChanged(LWCharacterStyleUIClient* client) = 0;
  virtual void selectedStylesChanged(LWCharacterStyleUIClient* client) = 0;
  // The client style commands go to; null without one.
  virtual LWCharacterStyleUIClient* frontClient() const = 0;
  // Whether the style can be opened in its editor for the front client's document, and opening it there.
  virtual bool canEditStyle(const LWStyle* style) { (void)style; return false; }
  virtual void editStyle(LWStyle* style) { (void)style; }
};

// The input language: it follows the text the caret is in, typed text takes it, and the keyboard toggles or cycles
// it.
class LWTextLanguageUI {
 public:
  virtual ~LWTextLanguageUI() = default;
  virtual void setCurrentInputLanguage(LWTextLanguage* language) = 0;
  // Null when none was made current yet (typing then keeps the typing attributes' language).
  virtual LWTextLanguage* currentInputLanguage(bool followKeyboard) = 0;
  virtual void toggleInputLanguage() = 0;
  virtual void cycleInputLanguage() = 0;
  // What language menus show: None, the favourites, the other languages; null entries are separators.
  virtual const std::vector<LWTextLanguage*>& fullLanguageList() = 0;
};

// The character palettes' full view of an editor: the character editor and the table editor adopt it.
class LWCharacterEditor : public LWCharacterAttributesUIClient, public LWMarkersEditor, public LWCharacterStyleUIClient {
};

// The palettes of the application, asked of the global editing delegate on every use (null without them).
LWCharacterAttributesUI* LWCurrentCharacterAttributesUI();
LWCharacterStyleUI* LWCurrentCharacterStyleUI();
LWTextLanguageUI* LWCurrentTextLanguageUI();
