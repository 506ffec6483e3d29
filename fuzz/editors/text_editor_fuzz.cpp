// A person's editing as bytes: each byte pair is one operation on a text editor over a small styled text (typing
// bursts, breaks, counted deletes, clicks and drags with any click count and position, compositions, commits into a
// range, selections handed in, undo), with positions taken from the byte as it is, so that they may lie past the
// text. After every operation the end-of-text character is last, the selection and the marked text lie before it,
// and the trigger bracket is closed; anything else stops the run.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "editing/LWString.h"
#include "editing/model/LWDocumentStringModel.h"
#include "editors/text/LWTextEditor.h"
#include "foundation/runtime/LWUndoManager.h"
#include "model/styles/LWStyleSet.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ManualRunLoop.h"

namespace {

struct Owner : LWTextEditorOwner {
  LWUndoManager* undo = nullptr;
  LWUndoManager* undoManagerForTextEditor(LWTextEditor*) override { return undo; }
};

// Stops the run, naming the operation that broke what holds.
void check(bool condition, const char* what, size_t operation) {
  if (condition) return;
  std::fprintf(stderr, "text_editor_fuzz: %s after operation %zu\n", what, operation);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pf::LogCapture quiet;
  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop installed(&loop);
  auto undo = pf::make<LWUndoManager>(nullptr, false);
  auto text = pf::make<pf::MutableAttributedString>();
  text->appendAttributedString(pf::AttributedString(pf::String(u"one two\rthree \U0001F600 four\u0003")));
  auto string = pf::make<LWString>(text, undo.get(), true, false);
  auto model = pf::make<LWDocumentStringModel>(string, nullptr);
  Owner owner;
  owner.undo = undo.get();
  auto editor = pf::make<LWTextEditor>(&owner);
  editor->setStringModelProvider(model.get(), true, true, false, data && size % 2, true, true);
  editor->startWorking();
  editor->setIsFocused(true);

  const char16_t* bursts[] = {u"a", u"bc ", u"\n", u"\uF41E", u"\u05D0\u05D1", u"\U0001F601", u"\u0003", u"\r\r"};
  // A bounded run: at most 2,000 operations, each on a text that grows by a few characters at most.
  const size_t operations = size / 2 < 2000 ? size / 2 : 2000;
  for (size_t i = 0; i < operations; ++i) {
    const uint8_t op = data[2 * i], arg = data[2 * i + 1];
    const uint32_t at = arg;
    switch (op % 12) {
      case 0: editor->typeStringAtSelection(pf::String(bursts[arg % 8]), nullptr); break;
      case 1: editor->deleteTextAtSelection(arg & 1, arg & 2, arg & 4, 1 + (arg >> 6)); break;
      case 2: editor->userClicked(at, arg & 1, 1 + (op >> 4) % 3, false, (op & 0x80) ? LWSelection::kShiftKeyMask : 0);
              break;
      case 3: editor->userDragged(at, arg & 1); break;
      case 4: editor->userReleasedMouseButton(); break;
      case 5: editor->setSelectedRange({at, uint32_t(op >> 4)}); break;
      case 6: {
        const pf::String marked(bursts[arg % 3]);
        editor->setMarkedText(marked, {uint32_t(op >> 5), uint32_t(arg >> 6)}, pf::NotFoundRange, nullptr);
        break;
      }
      case 7: editor->unmarkText(); break;
      case 8: editor->insertBreak(pf::String::withCharacter(arg & 1 ? u'\f' : u'\u2028')); break;
      case 9: editor->setSelection(*LWSelection::selectionWithSpec({at, uint32_t(op) * 3, bool(arg & 1)})); break;
      case 10: undo->idleBeat(); undo->undo(); editor->adpatToNewStringLength(); break;
      default: editor->typeString(pf::String(u"xy"), {at, uint32_t(op >> 6)}, nullptr); break;
    }
    const uint32_t n = string->length();
    check(n > 0 && string->characterAtIndex(n - 1) == u'\u0003', "end-of-text", i);
    check(editor->selection().higherOffset() <= n - 1, "selection", i);
    check(!editor->hasMarkedText() || editor->markedRange().max() <= n - 1, "marked text", i);
    check(editor->triggerNestingLevel() == 0, "triggers", i);
  }
  editor = nullptr;
  return 0;
}
