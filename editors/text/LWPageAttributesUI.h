#pragma once
// The contracts between the page palette and what it edits: a client (the page editor of a text editor) answers the
// effective page attributes at its selection, takes one page key with one new immutable value per change, and names
// the page type (0 first, 1 odd or all, 2 even) whose header and footer are shown; the palette keeps one front
// client.
//
// Clients are held without counting: every client resigns before it goes away.

#include <cstdint>

#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWEffectivePageAttributes;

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
};

// The palette of the application, asked of the global editing delegate on every use (null without one).
LWPageAttributesUI* LWCurrentPageAttributesUI();
