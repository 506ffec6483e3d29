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
};

// The palette of the application, asked of the global editing delegate on every use (null without one).
LWSectionAttributesUI* LWCurrentSectionAttributesUI();
