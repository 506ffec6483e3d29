#pragma once
// The section style editor: a modal window over a working copy of one section style (columns, gutter and its line,
// balancing, background, space above the columns, line numbering). The section attribute controls and the shared
// section palette, which targets the editor during the session, edit the copy; columns are shown left to right and
// the line numbering's start cannot be set in a style. A key that is no section attribute changes nothing.

#include <QPointer>

#include "editors/text/LWSectionAttributesUI.h"
#include "model/styles/LWSectionStyle.h"
#include "ui/styles/LWStyleEditorWindow.h"

class LWSectionAttributesUIController;
class LWTavrenDocument;

class LWSectionStyleEditor final : public LWStyleEditorWindow, public LWSectionAttributesUIClient {
  Q_OBJECT
 public:
  LWSectionStyleEditor(LWSectionStyle* style, LWStyleSet* styleSet, QWidget* parent = nullptr);
  ~LWSectionStyleEditor() override;

  LWSectionStyle* editedSectionStyle() const { return static_cast<LWSectionStyle*>(editedStyle()); }
  LWSectionAttributesUIController& attributeWidgets() { return *attributeWidgets_; }

  // ---- LWSectionAttributesUIClient ----
  pf::Ref<LWEffectiveSectionAttributes> getCurrentSectionAttributes() override;
  void setCurrentSectionAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) override;
  void setSectionTag(const pf::Ref<pf::Object>&) override {}
  pf::Object* getSectionTag() override { return nullptr; }
  bool canModifyStartAt() override { return false; }
  LWColumnOrder* defaultColumnOrder() override;

  void adjustToCurrentStyle() override;

 protected:
  QString titleFormat() const override;
  void renameWorkingCopy(const pf::String& name) override { editedSectionStyle()->setName(name); }
  void registerWithPalettes() override;
  void resignFromPalettes() override;

 private:
  pf::Ref<LWSectionAttributesUIController> attributeWidgets_;
  bool registered_ = false;
};

// Edits a section style of the document; on Save the document takes the result (one undo step) and the answer is
// true. style null: the section style at the selection.
bool LWEditSectionStyle(LWTavrenDocument& document, LWSectionStyle* style, QWidget* parent);
