// Pasteboard data from outside: the first byte picks the form the rest claims to be (the own rich-text archive,
// RTF, a string, an image, an image file list, an archived inline image or image data, a smart string, the citation
// forms, copied character attributes), and the bytes are pasted into a styled and into a plain text editor, each
// with its character editor; the own rich text and a string are also pasted as one kind of attributes, or as plain
// text (the kind in the first byte's two high bits). After each paste the end-of-text character is last and the
// selection lies before it; anything else stops the run.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "editing/LWString.h"
#include "editing/model/LWDocumentStringModel.h"
#include "editors/text/LWCharacterEditorImp.h"
#include "editors/text/LWTextEditor.h"
#include "editors/text/LWTextEditorClipboard.h"
#include "foundation/runtime/LWUndoManager.h"
#include "model/storage/LWTavrenXMLTextCodings.h"
#include "model/styles/LWStyleSet.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Pasteboard.h"

// Pasted text may name fonts, whose first lookup reads the font configuration, where fontconfig keeps a few blocks
// for the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

struct Owner : LWTextEditorOwner {
  LWUndoManager* undo = nullptr;
  LWUndoManager* undoManagerForTextEditor(LWTextEditor*) override { return undo; }
};

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "clipboard_paste_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = (LWTavrenXMLInstallTextCodings(), true);
  (void)installed;
  if (size == 0) return 0;
  pf::LogCapture quiet;
  // The first byte: the form in its low three bits (with 0x20, one of the citation forms for 0 to 3 and the copied
  // character attributes for 4 to 7), a selected character with 0x80, the pasteboard flag with 0x40.
  const char* types[] = {LWTavrenAttributedStringPasteboardType, pf::PasteboardTypeRTF, pf::PasteboardTypeString,
                         pf::PasteboardTypePNG, pf::PasteboardTypeFileNames, LWTavrenImagePasteboardType,
                         LWTavrenImageDataPasteboardType, LWSmartPastePasteboardType,
                         LWTavrenCitationPasteboardType, LWExternalCitationPasteboardType,
                         LWReferenceManagerCitationPasteboardType, LWReferenceManagerRecordPasteboardType,
                         LWTavrenCharacterAttributesPasteboardType};
  const size_t low = data[0] & 0x07;
  const size_t index = data[0] & 0x20 ? (low < 4 ? 8 + low : 12) : low;
  const char* type = types[index];
  pf::MemoryPasteboard pasteboard;
  std::vector<pf::String> declared{pf::String(type)};
  // A smart paste needs a form beside its marker; the reference manager's citation text comes with its records.
  if (index == 7) declared.push_back(pf::String(pf::PasteboardTypeString));
  if (index == 10) declared.push_back(pf::String(LWReferenceManagerRecordPasteboardType));
  pasteboard.declareTypes(declared);
  for (const pf::String& t : declared) pasteboard.setData(pf::Data(data + 1, size - 1), t);

  for (bool styled : {true, false}) {
    auto undo = pf::make<LWUndoManager>(nullptr, false);
    auto text = pf::make<pf::MutableAttributedString>();
    text->appendAttributedString(pf::AttributedString(pf::String(u"one two\rthree\u0003")));
    auto string = pf::make<LWString>(text, undo.get(), true, false);
    auto model = pf::make<LWDocumentStringModel>(string, nullptr);
    Owner owner;
    owner.undo = undo.get();
    auto editor = pf::make<LWTextEditor>(&owner);
    editor->setStringModelProvider(model.get(), styled, styled, false, styled, styled, true);
    editor->setAttributeEditor(LWCharacterEditorImp::editorWithOwner(editor.get()),
                               pf::String(LWCharacterAttributesEditorKey));
    editor->startWorking();
    editor->setSelectedRange({4, uint32_t(data[0] >> 7)});
    editor->pasteFromPasteboard(&pasteboard, data[0] & 0x40);
    // Paste Character, Paragraph and List Attributes and Paste as Plain Text take the same bytes through the
    // pasteboard of one kind of attributes.
    if (index == 0 || index == 2) {
      pf::Pasteboard* converted = LWConvertedPasteboardWithType(pasteboard, data[0] >> 6, nullptr);
      if (converted) editor->pasteFromPasteboard(converted, false);
    }
    const uint32_t length = model->length();
    check(length > 0 && model->getCharacterAtIndex(length - 1) == 0x0003, "the end-of-text character is not last");
    check(editor->selection().higherOffset() < length, "the selection passes the end of the text");
  }
  return 0;
}
