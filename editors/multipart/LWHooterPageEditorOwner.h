#pragma once
// What the header and footer editor's page attribute editor works on: page attributes live in the main text, so
// while a header or footer is edited the page palette acts on the page-style range of the edited page (a caret at
// the part's page range start in the main text), pending header or footer edits are written back before a page
// attribute changes, the edited header's or footer's height is the one the copy being edited holds, and a change
// that takes the edited header or footer off its page ends its editing. Everything else is the header and footer
// editor's answer; with no header or footer edited there is no selection.

#include "editors/text/LWAttributesEditor.h"
#include "platform/foundation/String.h"

class LWHooterAdaptor;
class LWMultipartEditor;

class LWHooterPageEditorOwner final : public LWAttributesEditorOwner {
 public:
  explicit LWHooterPageEditorOwner(LWMultipartEditor& multipartEditor) : multipart_(multipartEditor) {}

  void adjustStatusForAttributeEditor(LWAttributesEditor* editor) override;
  void clearTypingSequanceForAttributesEditor(LWAttributesEditor* editor) override;
  void scrollToSelectionForAttributesEditor(LWAttributesEditor* editor) override;
  LWStringModel* stringModelForAttributesEditor(bool willEdit, LWAttributesEditor* editor) override;
  pf::Range selectionRangeForAttributesEditor(LWAttributesEditor* editor) override;
  const pf::Dictionary* nullStyleDictionaryForAttributesEditor(LWAttributesEditor* editor) override;
  pf::MutableDictionary* nullStyleMutableDictionaryForAttributesEditor(LWAttributesEditor* editor) override;
  LWStyleSet* styleSetForAttributesEditor(LWAttributesEditor* editor) override;
  LWStyleEnvironment* styleEnvironmentForAttributesEditor(LWAttributesEditor* editor) override;
  LWAutotitleSetup* autotitleSetupForEditor(LWAttributesEditor* editor) override;
  void blockTriggersForAttributesEditor(LWAttributesEditor* editor) override;
  void unblockTriggersForAttributesEditor(LWAttributesEditor* editor) override;
  void leaveUndoManagerOpenForAttributesEditor(LWAttributesEditor* editor) override;
  void synchNullStyleForAttributesEditor(LWAttributesEditor* editor) override;
  LWStrikeContainerProvider* containerProviderForAttributesEditor(LWAttributesEditor* editor) override;
  float zoomPercentForAttributesEditor(LWAttributesEditor* editor) override;
  LWChangeAuthor* changeAuthorForEditor(LWAttributesEditor* editor) override;
  float hooterHeightOverrideValueForEditor(LWAttributesEditor* editor) override;
  pf::Object* hooterHeightKeyForEditor(LWAttributesEditor* editor) override;
  void setHooterHeightOverrideValue(float height, bool autoHeight, LWAttributesEditor* editor) override;
  void checkAndAbortDangelingHooterEditor(LWAttributesEditor* editor) override;
  void showFirstPageOfType(int32_t pageType, LWAttributesEditor* editor) override;
  int32_t selectedPageTypeForAttributesEditor(LWAttributesEditor* editor) override;
  bool editingEnabledForAttributesEditor(LWAttributesEditor* editor) override;
  void showLockedStyleSetAlertForAttributesEditor(LWAttributesEditor* editor) override;
  bool editStyle(LWStyle* style, LWStyleSet* styleSet, LWAttributesEditor* editor) override;

 private:
  LWAttributesEditorOwner& hooter() const;
  // The header or footer being edited; null when none is.
  LWHooterAdaptor* editedHooter() const;

  LWMultipartEditor& multipart_;
  pf::Ref<pf::StringObject> heightKey_;
};
