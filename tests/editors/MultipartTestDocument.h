#pragma once
// A document for the multipart editor's tests: an editable text model with an undo manager that asks the editor for
// its editing-state snapshots, and the document's undo bracket. The text has one page style with a first-page
// header ("First head") and odd-page footers ("Odd foot").

#include "editing/LWEditableTextModel.h"
#include "editors/multipart/LWMultipartEditor.h"
#include "foundation/runtime/LWUndoManager.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "editing/LWStringEditing.h"
#include "model/citations/LWExternalCitation.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWParagraphDirection.h"

namespace editors_test {

inline pf::Ref<pf::Dictionary> pageAttributes() {
  auto attributes = pf::make<pf::MutableDictionary>();
  attributes->setObject(LWPageStyle::styleWithPageStyleName("Plain", nullptr, nullptr), kPageStyleKey);
  attributes->setObject(LWParagraphStyle::styleWithParagraphStyleName("Body"), kParagraphStyleKey);
  attributes->setObject(pf::Ref<pf::Object>(LWParagraphDirection::lookupInstance(1)), kParagraphDirectionKey);
  attributes->setObject(LWSectionStyle::styleWithSectionStyleName("Main"), kSectionStyleKey);
  attributes->setObject(pf::Ref<pf::Object>(LWBool::yes()), kDifferentFirstPageOverride);
  attributes->setObject(pf::make<pf::AttributedString>(pf::String(u"First head\u0003")), kFirstPageHeaderTextOverride);
  attributes->setObject(LWFloat::floatWithNumber(30), kFirstPageHeaderHeightOverride);
  attributes->setObject(pf::Ref<pf::Object>(LWBool::no()), kFirstPageAutoHeaderHeightOverride);
  attributes->setObject(pf::make<pf::AttributedString>(pf::String(u"Odd foot\u0003")), kOddFooterTextOverride);
  return attributes;
}

class TestDocument : public LWMultipartEditorOwner, public LWUndoManagerOwner, public LWTextModelController {
 public:
  explicit TestDocument(const pf::String& body = pf::String(u"Body text\r\u0003")) {
    LWUDB_Initialize();
    LWTavrenLayoutStartup();
    undo = pf::make<LWUndoManager>(this, false);
    pf::AttributedString text(body, pageAttributes());
    model = LWEditableTextModel::modelWithStyleSet(&text, nullptr, nullptr, LWStyleSet::styleSetWithName("set"),
                                                   nullptr, 0);
    model->setController(this, undo.get());
    editor = pf::make<LWMultipartEditor>(this);
  }
  ~TestDocument() override {
    // The undo actions hold the editor: drop them first.
    undo->reset();
  }

  // The document's undo command: triggers closed around the undo, the state restored when they open again.
  void undoLast() {
    undo->closeAllOpenGroups();
    editor->disableTriggers();
    editor->restMarkedText();
    undo->undo();
    editor->enableTriggers();
  }
  void closeGroups() { undo->closeAllOpenGroups(); }

  pf::Ref<pf::AttributedString> resolvedHooter(const LWDocumentPart& part) const;

  // LWUndoManagerOwner
  void snapshotEditingState(pf::UndoManager* manager) override {
    if (editor) editor->takeSnapshot(manager);
  }
  // LWTextModelController
  void noteStreamContainerChanged() override {}
  void numberingSchemeChanged() override {}
  void textNeedsReflow() override { ++reflows; }
  void styleSetChanged() override {}
  // LWMultipartEditorOwner
  LWUndoManager* undoManagerForMultipartEditor(LWMultipartEditor*) override { return undo.get(); }
  LWEditableTextModel* textModelForMultipartEditor(LWMultipartEditor*) override { return model.get(); }
  void editorChangedForMultipartEditor(LWMultipartEditor*) override { ++editorChanges; }
  LWTrackChangesInfoProvider* trackChangesInfoProviderForMultipartEditor(LWMultipartEditor*) override {
    return tracking;
  }

  pf::Ref<LWUndoManager> undo;
  pf::Ref<LWEditableTextModel> model;
  pf::Ref<LWMultipartEditor> editor;
  LWTrackChangesInfoProvider* tracking = nullptr;
  int editorChanges = 0;
  int reflows = 0;
};

// Puts a new, empty citation's run at an offset of the main text; answers the citation.
inline pf::Ref<LWExternalCitation> insertCitation(TestDocument& d, uint32_t offset) {
  auto citation = pf::make<LWExternalCitation>();
  LWString& main = *d.model->textWrapper();
  main.startModification();
  LWStringRawInsertAttributedCharacters(
      main, *citation->modelString(main.skankyGetMutableAttributedString()->attributesAtIndex(offset).get()),
      pf::Range{offset, 0});
  main.endModification();
  return citation;
}

// The range that selects inside the citation whose character is at offset of the main text.
inline LWTextLocationRange insideCitation(uint32_t offset) {
  return LWTextLocationRangeMake(
      LWTextLocationMakeByMakingInline(LWTextLocationMakePlain(offset), kLWInlineLocationCitation, 0), 0);
}

}  // namespace editors_test
