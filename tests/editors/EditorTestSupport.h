#pragma once
// A text editor over a document string with a fake owner: the undo manager of the text, a switch for editing,
// counters of what the owner was told, and an input manager that records what the editor tells it.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWString.h"
#include "editing/model/LWDocumentStringModel.h"
#include "model/styles/LWStyleSet.h"
#include "editors/text/LWTextEditor.h"
#include "foundation/runtime/LWUndoManager.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/InputManager.h"
#include "layout/render/LWStrikeBox.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/spelling/SpellChecker.h"
#include "support/TestEnvironment.h"

namespace edtest {

inline const bool kCharacterDatabaseLoaded = (LWUDB_Initialize(), true);

struct FakeOwner : LWTextEditorOwner {
  LWUndoManager* undo = nullptr;
  LWStyleEnvironment* environment = nullptr;
  LWStrikeContainerProvider* provider = nullptr;
  LWTrackChangesInfoProvider* trackChanges = nullptr;
  bool editable = true;
  int statusAdjusts = 0;
  int refreshes = 0;
  int edits = 0;

  LWUndoManager* undoManagerForTextEditor(LWTextEditor*) override { return undo; }
  LWStyleEnvironment* styleEnvironmentForTextEditor(LWTextEditor*) override { return environment; }
  LWStrikeContainerProvider* strikeContainerProviderForTextEditor(LWTextEditor*) override { return provider; }
  LWTrackChangesInfoProvider* trackChangesInfoProviderForTextEditor(LWTextEditor*) override { return trackChanges; }
  bool editingEnabledForTextEditor(LWTextEditor*) override { return editable; }
  void adjustStatusForTextEditor(LWTextEditor*) override { ++statusAdjusts; }
  void refreshTextMarkingsForTextEditor(LWTextEditor*) override { ++refreshes; }
  void willPerformEditForTextEditor(LWTextEditor*) override { ++edits; }
};

struct RecordingInputManager : pf::InputManager {
  RecordingInputManager() : previous(setCurrentInputManager(this)) {}
  ~RecordingInputManager() override { setCurrentInputManager(previous); }
  void markedTextAbandoned(pf::TextInputClient*) override { ++abandoned; }
  void markedTextSelectionChanged(pf::Range range, pf::TextInputClient*) override { changes.push_back(range); }
  pf::InputManager* previous;
  int abandoned = 0;
  std::vector<pf::Range> changes;
};

inline pf::Ref<pf::MutableAttributedString> plainText(const std::u16string& s) {
  auto t = pf::make<pf::MutableAttributedString>();
  t->appendAttributedString(pf::AttributedString(pf::String(s)));
  return t;
}

// A styled text (the end-of-text character appended) with its undo manager and an editor of the main text's
// permissions, working and focused, on a manual run loop.
struct EditorFixture {
  explicit EditorFixture(const std::u16string& content = u"", pf::Ref<pf::MutableAttributedString> text = nullptr)
      : loopInstallation(&loop),
        undo(pf::make<LWUndoManager>(nullptr, false)),
        string(pf::make<LWString>(text ? text : plainText(content + u"\u0003"), undo.get(), true, false)),
        model(pf::make<LWDocumentStringModel>(string, nullptr)) {
    owner.undo = undo.get();
    editor = pf::make<LWTextEditor>(&owner);
    editor->setStringModelProvider(model.get(), true, true, false, true, true, true);
    editor->startWorking();
    editor->setIsFocused(true);
  }
  ~EditorFixture() { editor = nullptr; }

  // The text without its end-of-text character.
  std::u16string text() const {
    std::u16string s(string->skankyGetMutableAttributedString()->string().view());
    if (!s.empty() && s.back() == u'\u0003') s.pop_back();
    return s;
  }
  void type(const char16_t* s) { editor->typeStringAtSelection(pf::String(s), nullptr); }
  // One step of a composition, the caret at its end.
  void mark(const char16_t* s) {
    const pf::String marked(s);
    editor->setMarkedText(marked, {marked.length(), 0}, pf::NotFoundRange, nullptr);
  }
  // An idle beat between events, as the application's loop gives one.
  void beat() { undo->idleBeat(); }
  // Undoes the last step (closing an open one first).
  void undoOnce() { undo->undo(); }

  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop loopInstallation;
  pf::Ref<LWUndoManager> undo;
  pf::Ref<LWString> string;
  pf::Ref<LWDocumentStringModel> model;
  FakeOwner owner;
  pf::Ref<LWTextEditor> editor;
};

// One line that shows the whole text, every character 10 points wide.
struct Line final : LWStrike, LWLayoutLine {
  explicit Line(pf::Range range) : LWStrike(range) { setSize({10.0f * range.length, 12}); }
  uint32_t logicalLength() const override { return strikeLogicalLength(); }
  uint32_t layoutLineFlags() const override { return 0; }
  uint32_t layoutLineKeepOptions() const override { return 0; }
  uint32_t layoutLineIndexInParagraph() const override { return 0; }
  void setIndexInParagraph(uint32_t) override {}
  float calcLineHeight(bool, float, bool) const override { return 12; }
  float calcAndSetLineHeight(bool, float, bool) override { return 12; }
  float lineHeight() const override { return 12; }
  float spaceAfter() const override { return 0; }
  const LWLineNotes& getLineNotes() const override { return notes; }
  LWLineNotes notes;
  LWCharacterEdge hitTestStrike(pf::Point p, bool) const override {
    return {logicalOffset() + uint32_t(std::max(0.0f, p.x) / 10), true};
  }
  std::vector<pf::Rect> getSelectionRegion(pf::Range range, bool, bool) const override {
    return {pf::Rect(origin().x + 10.0f * (range.location - logicalOffset()), origin().y,
                     range.length ? 10.0f * range.length : 1.0f, 12)};
  }
};

// A box at the view's origin showing the whole text on one line.
struct OneBoxProvider : LWStrikeContainerProvider {
  explicit OneBoxProvider(uint32_t length) {
    box = pf::make<LWStrikeBox>(pf::Rect(0, 0, 1000, 12),
                                std::vector<pf::Ref<LWLayoutLine>>{pf::make<Line>(pf::Range{0, length})}, 0);
  }
  const LWStrikeBox* strikeContainerProviderGetContainerForOffset(uint32_t) override { return box.get(); }
  bool isRelevantContainer(const LWStrikeBox& container) override { return &container == box.get(); }
  LWTextEditorView* viewForContainer(const LWStrikeBox&, pf::Point& translation) override {
    translation = {0, 0};
    return view;
  }
  pf::Ref<LWStrikeBox> box;
  LWTextEditorView* view = nullptr;
};

// The shared spell checker over the system's dictionaries, with the learned words in a folder of the test's own;
// both are taken down again at the end.
class LearnedWordsDelegate final : public LWEditGlobalDelegate {
 public:
  explicit LearnedWordsDelegate(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path learnedWordListFilePath() override { return path_; }

 private:
  std::filesystem::path path_;
};

struct SpellingSetup {
  tavren_test::TempDir dir;
  LearnedWordsDelegate delegate{dir / "Learned Spellings.xml"};
  SpellingSetup() {
    LWEditGlobalDelegateManager::setDelegate(&delegate);
    pf::SpellChecker::setSharedSpellChecker(pf::make<pf::SpellChecker>(dir / "learned.txt"));
  }
  ~SpellingSetup() {
    pf::SpellChecker::setSharedSpellChecker(nullptr);
    LWEditGlobalDelegateManager::setDelegate(nullptr);
  }
};

}  // namespace edtest
