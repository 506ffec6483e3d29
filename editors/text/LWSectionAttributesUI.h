#pragma once
// The contracts between the section palette and what it edits: a client (the section editor of a text editor, a
// section style editor) answers the effective section attributes at its selection and takes one section key with
// one new immutable value per change; the palette keeps one front client.
//
// Clients are held without counting: every client resigns before it goes away.

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWColumnOrder;
class LWEffectiveSectionAttributes;
class LWSectionStyle;
class LWStyle;
class LWStyleSet;

class LWSectionAttributesUIClient {
 public:
  virtual ~LWSectionAttributesUIClient() = default;
  // The attributes of the section at the selection; null when there is nothing to show.
  virtual pf::Ref<LWEffectiveSectionAttributes> getCurrentSectionAttributes() = 0;
  // Applies one key and value to the selection's whole sections.
  virtual void setCurrentSectionAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) = 0;
  virtual void setSectionTag(const pf::Ref<pf::Object>& tag) = 0;
  virtual pf::Object* getSectionTag() = 0;
  // Whether the line-numbering start may be edited (not in a style).
  virtual bool canModifyStartAt() = 0;
  // The order new columns take: right to left in a right-to-left paragraph.
  virtual LWColumnOrder* defaultColumnOrder() = 0;
};

class LWSectionAttributesUI {
 public:
  virtual ~LWSectionAttributesUI() = default;
  virtual void registerFrontClient(LWSectionAttributesUIClient* client) = 0;
  virtual void resignFrontClient(LWSectionAttributesUIClient* client) = 0;
  virtual void adjustForClient(LWSectionAttributesUIClient* client) = 0;
  // The client the palette shows now (none when it shows nothing).
  virtual LWSectionAttributesUIClient* frontClient() const { return nullptr; }
  // The client the front one displaced, while it has not resigned (a modal window hands the palette back to it).
  virtual LWSectionAttributesUIClient* displacedClient() const { return nullptr; }
};

// What the section style manager and the section style palette ask of their front client (the section editor of a
// text).
class LWSectionStyleUIClient {
 public:
  virtual ~LWSectionStyleUIClient() = default;
  // The section styles of the selection's sections and, in *overridden, those overridden there.
  virtual pf::Ref<pf::Array> getSelectedSectionStyles(pf::Ref<pf::Array>* overridden) = 0;
  // The style the selection's overrides would be saved into; empty when there is none.
  virtual pf::String getSaveSectionStyleChangesStyleName() = 0;
  // The section styles the text uses that its style set does not hold.
  virtual pf::Ref<pf::Array> getPrivateSectionStyles() = 0;
  virtual void saveSectionStyleChanges() = 0;
  // A copy of the selection's section style with its overrides, named by the person, added to the set and applied.
  virtual pf::Ref<LWSectionStyle> createNewSectionStyle() = 0;
  virtual LWStyleSet* styleSet() = 0;
  virtual bool editingEnabled() = 0;
  virtual void setCurrentSectionStyle(LWSectionStyle* style) = 0;
};

class LWSectionStyleUI {
 public:
  virtual ~LWSectionStyleUI() = default;
  virtual void registerFrontClient(LWSectionStyleUIClient* client) = 0;
  virtual void resignFrontClient(LWSectionStyleUIClient* client) = 0;
  virtual void privateStylesChanged(LWSectionStyleUIClient* client) = 0;
  virtual void selectedStylesChanged(LWSectionStyleUIClient* client) = 0;
  virtual LWSectionStyleUIClient* frontClient() const = 0;
  // Whether the style opens in its editor for the front document, and opening it (none without an editor).
  virtual bool canEditStyle(const LWStyle* style) { (void)style; return false; }
  virtual void editStyle(LWStyle* style) { (void)style; }
};

// The palettes of the application, asked of the global editing delegate on every use (null without one).
LWSectionAttributesUI* LWCurrentSectionAttributesUI();
LWSectionStyleUI* LWCurrentSectionStyleUI();
