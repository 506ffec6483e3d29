#pragma once
// The contracts between the page palette and what it edits: a client (the page editor of a text editor) answers the
// effective page attributes at its selection, takes one page key with one new immutable value per change, and names
// the page type (0 first, 1 odd or all, 2 even) whose header and footer are shown; the palette keeps one front
// client.
//
// Clients are held without counting: every client resigns before it goes away.

#include <cstdint>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWEffectivePageAttributes;
class LWPageStyle;
class LWStyleSet;

class LWPageAttributesUIClient {
 public:
  virtual ~LWPageAttributesUIClient() = default;
  // The attributes of the page range at the selection (never null: a client with nothing to show answers the
  // default page style's).
  virtual pf::Ref<LWEffectivePageAttributes> getCurrentPageAttributes() = 0;
  // Applies one key and value to the selection's whole page-style range.
  virtual void setCurrentPageAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) = 0;
  virtual int32_t selectedPageType() = 0;
  // Selects the page type to edit (the client may show a page of that type).
  virtual void setSelectedPageType(int32_t pageType) = 0;
};

class LWPageAttributesUI {
 public:
  virtual ~LWPageAttributesUI() = default;
  virtual void registerFrontClient(LWPageAttributesUIClient* client) = 0;
  virtual void resignFrontClient(LWPageAttributesUIClient* client) = 0;
  virtual void adjustForClient(LWPageAttributesUIClient* client) = 0;
  // The client the palette shows now (none when it shows nothing).
  virtual LWPageAttributesUIClient* frontClient() const { return nullptr; }
  // The client the front one displaced, while it has not resigned (a modal window hands the palette back to it).
  virtual LWPageAttributesUIClient* displacedClient() const { return nullptr; }
};

// What the page style manager and the page style palette ask of their front client (the page editor of a text).
class LWPageStyleUIClient {
 public:
  virtual ~LWPageStyleUIClient() = default;
  // The page styles of the selection's page ranges and, in *overridden, those overridden there.
  virtual pf::Ref<pf::Array> getSelectedPageStyles(pf::Ref<pf::Array>* overridden) = 0;
  // The style the selection's overrides would be saved into; empty when there is none.
  virtual pf::String getSavePageStyleChangesStyleName() = 0;
  // The page styles the text uses that its style set does not hold.
  virtual pf::Ref<pf::Array> getPrivatePageStyles() = 0;
  virtual void savePageStyleChanges() = 0;
  // A copy of the selection's page style with its overrides, named by the person, added to the set and applied.
  virtual pf::Ref<LWPageStyle> createNewPageStyle() = 0;
  virtual LWStyleSet* styleSet() = 0;
  virtual bool editingEnabled() = 0;
  virtual void setCurrentPageStyle(LWPageStyle* style) = 0;
};

class LWPageStyleUI {
 public:
  virtual ~LWPageStyleUI() = default;
  virtual void registerFrontClient(LWPageStyleUIClient* client) = 0;
  virtual void resignFrontClient(LWPageStyleUIClient* client) = 0;
  virtual void privateStylesChanged(LWPageStyleUIClient* client) = 0;
  virtual void selectedStylesChanged(LWPageStyleUIClient* client) = 0;
  virtual LWPageStyleUIClient* frontClient() const = 0;
  // Opens the page style editor over a style of the front client's text; false when nothing was changed.
  virtual bool editPageStyle(LWPageStyle* style) = 0;
};

// The palettes of the application, asked of the global editing delegate on every use (null without one).
LWPageAttributesUI* LWCurrentPageAttributesUI();
LWPageStyleUI* LWCurrentPageStyleUI();
