#pragma once
// What a text editor tells the attribute editors installed in it (the character, paragraph, list, section and page
// editors that connect the palettes to the selection), each under its key.

#include <cstdint>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace pf {
class Pasteboard;
}

class LWAttributesEditor;
class LWAutotitleSetup;
class LWChangeAuthor;
class LWStrikeContainerProvider;
class LWStringModel;
class LWStyle;
class LWStyleEnvironment;
class LWStyleSet;

inline const char* const LWCharacterAttributesEditorKey = "LWCharacterAttributesEditorKey";
inline const char* const LWParagraphAttributesEditorKey = "LWParagraphAttributesEditorKey";
inline const char* const LWListAttributesEditorKey = "LWListAttributesEditorKey";
inline const char* const LWSectionAttributesEditorKey = "LWSectionAttributesEditorKey";
inline const char* const LWPageAttributesEditorKey = "LWPageAttributesEditorKey";

// What a text editor tells every attribute editor it carries, each call naming the key the receiver is installed
// under. The base answers nothing and changes nothing (the element editors install it for attribute families that
// make no sense for them).
class LWAttributesEditor : public pf::Object {
 public:
  // Refresh the palettes from the current selection.
  virtual void statusAdjust(const pf::String& /*key*/) {}
  // Become (stop being) the front client of this family's palettes and style managers.
  virtual void registerWithManagers(const pf::String& /*key*/) {}
  virtual void resignWithManagers(const pf::String& /*key*/) {}
  // The owner now edits another string.
  virtual void stringModelChanged(const pf::String& /*key*/) {}
  virtual void selectionChanged(const pf::String& /*key*/) {}
  // This family's attributes at the selection put on the pasteboard (Edit > Copy Special).
  virtual void copyRelevantAttributesToPasteboard(pf::Pasteboard& /*pasteboard*/, const pf::String& /*key*/) {}
  virtual bool canCopyRelevantAttributes(const pf::String& /*key*/) { return false; }
  // When the pasteboard holds this family's attributes, applies them to the selection and answers yes.
  virtual bool tryToPasteRelevantAttributesFromPasteboard(pf::Pasteboard& /*pasteboard*/, const pf::String& /*key*/) {
    return false;
  }
  // The paragraph editor: whether the current paragraph runs right to left.
  virtual bool currentParagraphIsRightToLeft() const { return false; }
};

// What an attribute editor asks of the editor it is installed in (the text editor answers for its selection and
// typing attributes, passing the rest on to its own owner). Every operation names the asking attribute editor last.
class LWAttributesEditorOwner {
 public:
  virtual ~LWAttributesEditorOwner() = default;
  virtual void adjustStatusForAttributeEditor(LWAttributesEditor*) = 0;
  virtual void clearTypingSequanceForAttributesEditor(LWAttributesEditor*) = 0;
  virtual void scrollToSelectionForAttributesEditor(LWAttributesEditor*) = 0;
  // With willEdit the owner is first told that an edit comes.
  virtual LWStringModel* stringModelForAttributesEditor(bool willEdit, LWAttributesEditor*) = 0;
  virtual pf::Range selectionRangeForAttributesEditor(LWAttributesEditor*) = 0;
  // The typing attributes: both answer the same object, so a change of the mutable one is what typing uses.
  virtual const pf::Dictionary* nullStyleDictionaryForAttributesEditor(LWAttributesEditor*) = 0;
  virtual pf::MutableDictionary* nullStyleMutableDictionaryForAttributesEditor(LWAttributesEditor*) = 0;
  virtual LWStyleSet* styleSetForAttributesEditor(LWAttributesEditor*) = 0;
  virtual LWStyleEnvironment* styleEnvironmentForAttributesEditor(LWAttributesEditor*) = 0;
  virtual LWAutotitleSetup* autotitleSetupForEditor(LWAttributesEditor*) = 0;
  virtual void blockTriggersForAttributesEditor(LWAttributesEditor*) = 0;
  virtual void unblockTriggersForAttributesEditor(LWAttributesEditor*) = 0;
  virtual void leaveUndoManagerOpenForAttributesEditor(LWAttributesEditor*) = 0;
  virtual void synchNullStyleForAttributesEditor(LWAttributesEditor*) = 0;
  virtual LWStrikeContainerProvider* containerProviderForAttributesEditor(LWAttributesEditor*) = 0;
  virtual float zoomPercentForAttributesEditor(LWAttributesEditor*) = 0;
  virtual void checkAndAbortDangelingHooterEditor(LWAttributesEditor*) {}
  virtual LWChangeAuthor* changeAuthorForEditor(LWAttributesEditor*) = 0;
  // Header and footer heights: only the multipart editor has them.
  virtual float hooterHeightOverrideValueForEditor(LWAttributesEditor*) { return 0.0f; }
  virtual pf::Object* hooterHeightKeyForEditor(LWAttributesEditor*) { return nullptr; }
  virtual void setHooterHeightOverrideValue(float, bool /*autoHeight*/, LWAttributesEditor*) {}
  virtual void showFirstPageOfType(int32_t pageType, LWAttributesEditor*) = 0;
  virtual int32_t selectedPageTypeForAttributesEditor(LWAttributesEditor*) = 0;
  virtual bool editingEnabledForAttributesEditor(LWAttributesEditor*) = 0;
  virtual void showLockedStyleSetAlertForAttributesEditor(LWAttributesEditor*) = 0;
  virtual bool editStyle(LWStyle* style, LWStyleSet* styleSet, LWAttributesEditor*) = 0;
};
