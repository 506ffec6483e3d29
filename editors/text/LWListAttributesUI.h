#pragma once
// The contracts between the list palettes (the list palette, the paragraph toolbar's list buttons, the Format menu's
// list-level commands) and what they edit, and those of the list style manager. A client (the list editor of a text
// editor, a list style editor) answers the attributes of the list level at its selection and takes one change at a
// time; a palette keeps one front client, the target it shows and changes.
//
// Clients are held without counting: every client resigns before it goes away.

#include <cstdint>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWAttributesEditor;
class LWListLevelAttributes;
class LWListLevelAttributesOverride;
class LWListStyle;
class LWStyleSet;

// ---- List attributes ------------------------------------------------------------------------------------------------

class LWListAttributesUIClient {
 public:
  virtual ~LWListAttributesUIClient() = default;
  // A run of continuous changes (a drag) that becomes one undo step.
  virtual void startContinuesChanges() = 0;
  virtual void finishContinuesChanges() = 0;
  // The selection's paragraphs one level deeper (a paragraph outside a list becomes an item), one level higher, or
  // out of their list.
  virtual void incrementListLevel() = 0;
  virtual void decrementListLevel() = 0;
  virtual void resetListLevelToLevelZero() = 0;
  // The effective attributes of the list level at the selection, with its start number and whether the paragraph
  // runs right to left; null when the selection is in no list (the outputs then stay as they were).
  virtual pf::Ref<LWListLevelAttributes> getCurrentListLevelAttributesAndStartAtIndex(int32_t* startAt,
                                                                                      bool* isRTL) = 0;
  // Merges an override (one active attribute) into the current level of the selected list.
  virtual void setCurrentListLevelOverride(LWListLevelAttributesOverride* override) = 0;
  virtual void setCurrentListStartAtIndex(int32_t startAt) = 0;
  // A list style editor has no start number.
  virtual bool isStyleEditorWindow() = 0;
  // The style set whose character styles the symbol style popup lists.
  virtual LWStyleSet* styleSet() = 0;
};

class LWListAttributesUI {
 public:
  virtual ~LWListAttributesUI() = default;
  // A client other than the front one becomes the front client; null leaves no target.
  virtual void registerFrontClient(LWListAttributesUIClient* client) = 0;
  // Only the front client's resignation is acted on.
  virtual void resignFrontClient(LWListAttributesUIClient* client) = 0;
  // Only the front client's adjust is acted on.
  virtual void adjustForClient(LWListAttributesUIClient* client) = 0;
  virtual LWListAttributesUIClient* frontClient() const { return nullptr; }
  // The client the front one displaced, while it has not resigned (a modal window hands the palette back to it).
  virtual LWListAttributesUIClient* displacedClient() const { return nullptr; }
};

// ---- List styles ----------------------------------------------------------------------------------------------------

class LWListStyleUIClient {
 public:
  virtual ~LWListStyleUIClient() = default;
  // The list styles at the selection and, in *overridden, those that carry overrides there.
  virtual pf::Ref<pf::Array> getSelectedListStyles(pf::Ref<pf::Array>* overridden) = 0;
  virtual pf::String getSaveListStyleChangesStyleName() = 0;
  virtual pf::Ref<pf::Array> getPrivateListStyles() = 0;
  virtual void saveListStyleChanges() = 0;
  // A copy of the selection's list style (or of startStyle outside a list), edited by the person and applied.
  virtual pf::Ref<LWListStyle> createNewListStyle(LWListStyle* startStyle) = 0;
  virtual LWStyleSet* styleSet() = 0;
  virtual void setCurrentListStyle(LWListStyle* style) = 0;
  virtual bool editingEnabled() = 0;
  // The list-level controls of the list style palette: the selection's direction, the start number of its list (-1
  // outside a list) and the level and start-number changes of the list attributes.
  virtual bool getIsRTL() = 0;
  virtual int32_t getStartAtIndex() = 0;
  virtual void incrementListLevel() = 0;
  virtual void decrementListLevel() = 0;
  virtual void resetListLevelToLevelZero() = 0;
  virtual void setCurrentListStartAtIndex(int32_t startAt) = 0;
};

class LWListStyleUI {
 public:
  virtual ~LWListStyleUI() = default;
  virtual void registerFrontClient(LWListStyleUIClient* client) = 0;
  virtual void resignFrontClient(LWListStyleUIClient* client) = 0;
  virtual void privateStylesChanged(LWListStyleUIClient* client) = 0;
  virtual void selectedStylesChanged(LWListStyleUIClient* client) = 0;
  virtual LWListStyleUIClient* frontClient() const = 0;
};

// The list palettes' full view of an editor.
class LWListEditor : public LWListAttributesUIClient, public LWListStyleUIClient {
 public:
  LWStyleSet* styleSet() override = 0;
};

// The list client of an attribute editor installed under the list key (a text editor's list editor), or null (a
// blocker answers as a client that changes nothing). What the list-level commands of menus and toolbars call.
LWListAttributesUIClient* LWListAttributesClientOf(LWAttributesEditor* editor);

// The palettes of the application, asked of the global editing delegate on every use (null without them).
LWListAttributesUI* LWCurrentListAttributesUI();
LWListStyleUI* LWCurrentListStyleUI();
