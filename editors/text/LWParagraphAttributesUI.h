#pragma once
// The contracts between the paragraph palettes (the paragraph palette, the margin ruler, the paragraph toolbar) and
// what they edit, and those of the paragraph style manager. A client (the paragraph editor of a text editor, a table
// editor, a style editor) answers the attributes of its selection and takes one attribute key with one new immutable
// value per change; a palette keeps one front client, the target it shows and changes.
//
// Clients are held without counting: every client resigns before it goes away.

#include <cstdint>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWEffectiveParagraphAttributes;
class LWParagraphStyle;
class LWStrikeBox;
class LWStyle;
class LWStyleSet;

// ---- Paragraph attributes ---------------------------------------------------------------------------------------

class LWParagraphAttributesUIClient {
 public:
  virtual ~LWParagraphAttributesUIClient() = default;
  // A run of continuous changes (a drag on the ruler) that becomes one undo step.
  virtual void startContinuesChanges() = 0;
  virtual void finishContinuesChanges() = 0;
  // The laid-out box that holds the selection's paragraph (its width is the width the paragraph's lines have);
  // null when it is not shown.
  virtual const LWStrikeBox* getParagraphContainer() = 0;
  // The zoom of the client's view in percent; 100 when it has none.
  virtual float getViewZoomPercent() = 0;
  // The attributes at the selection; null when there is nothing to show.
  virtual pf::Ref<LWEffectiveParagraphAttributes> getCurrentParagraphAttributes() = 0;
  // Applies one key and value to the selection's paragraphs; the client then has the palettes adjusted.
  virtual void setCurrentParagraphAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) = 0;
  // The average text height at the selection in points (converts line spacing between lines and points).
  virtual float getAverageTextHeight() = 0;
  // The identification of the tab stop selected on the ruler; 0 for none.
  virtual uint32_t getSelectedTab() = 0;
  virtual void setSelectedTab(uint32_t identification) = 0;
};

class LWParagraphAttributesUI {
 public:
  virtual ~LWParagraphAttributesUI() = default;
  // A client other than the front one becomes the front client and the target; null leaves no target.
  virtual void registerFrontClient(LWParagraphAttributesUIClient* client) = 0;
  // Only the front client's resignation is acted on.
  virtual void resignFrontClient(LWParagraphAttributesUIClient* client) = 0;
  // Only the front client's adjust is acted on.
  virtual void adjustForClient(LWParagraphAttributesUIClient* client) = 0;
  // The client the palette shows now (none when it shows nothing).
  virtual LWParagraphAttributesUIClient* frontClient() const { return nullptr; }
  // The client the front one displaced, while it has not resigned (a modal window hands the palette back to it).
  virtual LWParagraphAttributesUIClient* displacedClient() const { return nullptr; }
};

// What the paragraph style manager and the paragraph style palette ask of their front client.
class LWParagraphStyleUIClient {
 public:
  virtual ~LWParagraphStyleUIClient() = default;
  virtual bool canHaveNullParagraphStyle() = 0;
  virtual pf::String nullParagraphStyleName() = 0;
  // The styles used at the selection (the null object stands for the ignored style) and, in *overridden, those
  // that carry overrides there.
  virtual pf::Ref<pf::Array> getSelectedParagraphStyles(pf::Ref<pf::Array>* overridden) = 0;
  virtual pf::String getSaveParagraphStyleChangesStyleName() = 0;
  virtual pf::Ref<pf::Array> getPrivateParagraphStyles() = 0;
  virtual void saveParagraphStyleChanges() = 0;
  virtual pf::Ref<LWParagraphStyle> createNewParagraphStyle() = 0;
  virtual LWStyleSet* styleSet() = 0;
  virtual bool canEditParagraphStyles() = 0;
  // The null object stands for the ignored style.
  virtual void setCurrentParagraphStyle(const pf::Ref<pf::Object>& style, bool smartCharacterStyleApplication) = 0;
  virtual bool editingEnabled() = 0;
  virtual bool isUsingIgnoredStyle() = 0;
};

class LWParagraphStyleUI {
 public:
  virtual ~LWParagraphStyleUI() = default;
  virtual void registerFrontClient(LWParagraphStyleUIClient* client) = 0;
  virtual void resignFrontClient(LWParagraphStyleUIClient* client) = 0;
  virtual void privateStylesChanged(LWParagraphStyleUIClient* client) = 0;
  virtual void selectedStylesChanged(LWParagraphStyleUIClient* client) = 0;
  // The client style commands go to; null without one.
  virtual LWParagraphStyleUIClient* frontClient() const = 0;
  // The client the front one displaced, while it has not resigned (a modal window hands the manager back to it).
  virtual LWParagraphStyleUIClient* displacedClient() const { return nullptr; }
  // Whether the style can be opened in its editor for the front client's document, and opening it there.
  virtual bool canEditStyle(const LWStyle* style) { (void)style; return false; }
  virtual void editStyle(LWStyle* style) { (void)style; }
};

// The paragraph palettes' full view of an editor: the paragraph editor and the table editor adopt it.
class LWParagraphEditor : public LWParagraphAttributesUIClient, public LWParagraphStyleUIClient {};

// The palettes of the application, asked of the global editing delegate on every use (null without them).
LWParagraphAttributesUI* LWCurrentParagraphAttributesUI();
LWParagraphStyleUI* LWCurrentParagraphStyleUI();
