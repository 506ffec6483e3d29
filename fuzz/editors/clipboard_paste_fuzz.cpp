// Pasteboard data from outside: the first byte picks the form the rest claims to be (the own rich-text archive,
// RTF, a string, an image, an image file list, an archived inline image or image data, a smart string), and the
// bytes are pasted into a styled and into a plain text editor. After each paste the end-of-text character is last
// and the selection lies before it; anything else stops the run.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "editing/LWString.h"
#include "editing/model/LWDocumentStringModel.h"
#include "editors/text/LWTextEditor.h"
#include "editors/text/LWTextEditorClipboard.h"
#include "foundation/runtime/LWUndoManager.h"
#include "model/storage/LWTavrenXMLTextCodings.h"
#include "model/styles/LWStyleSet.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Pasteboard.h"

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
  const char* types[] = {LWTavrenAttributedStringPasteboardType, pf::PasteboardTypeRTF, pf::PasteboardTypeString,
                         pf::PasteboardTypePNG, pf::PasteboardTypeFileNames, LWTavrenImagePasteboardType,
                         LWTavrenImageDataPasteboardType, LWSmartPastePasteboardType};
  const char* type = types[data[0] % 8];
  pf::MemoryPasteboard pasteboard;
  std::vector<pf::String> declared{pf::String(type)};
  // A smart paste needs a form beside its marker.
  if (data[0] % 8 == 7) declared.push_back(pf::String(pf::PasteboardTypeString));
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
    editor->startWorking();
    editor->setSelectedRange({4, uint32_t(data[0] >> 7)});
    editor->pasteFromPasteboard(&pasteboard, data[0] & 0x40);
    const uint32_t length = model->length();
    check(length > 0 && model->getCharacterAtIndex(length - 1) == 0x0003, "the end-of-text character is not last");
    check(editor->selection().higherOffset() < length, "the selection passes the end of the text");
  }
  return 0;
}
