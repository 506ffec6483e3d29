// The character attribute editor over a text editor: the typing attributes at a caret and the end-of-text character
// of an empty text, changes over a range that cost nothing when nothing changes, the ignored style, saving overrides
// and new styles, copying and pasting character attributes, the palettes it registers with, and the editors that
// carry it in a document.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "EditorTestSupport.h"
#include "MultipartTestDocument.h"
#include "editors/elements/LWInlineElementEditor.h"
#include "editors/text/LWCharacterEditorImp.h"
#include "editors/text/LWTextEditorClipboard.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/styles/LWAppliedCharacterAttributes.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWLineType.h"
#include "editing/LWDocumentStyleEnvironment.h"
#include "editing/LWEditDictionaryAdditions.h"
#include "platform/foundation/Pasteboard.h"

using namespace edtest;

namespace {

const bool kLayoutStarted = (LWTavrenLayoutStartup(), true);

// A palette that records its traffic; the global delegate hands it out while the test runs.
struct RecordingPalette final : pf::Object, LWCharacterAttributesUI {
  std::vector<LWCharacterAttributesUIClient*> clients;
  std::vector<std::string> calls;
  void registerFrontClient(LWCharacterAttributesUIClient* client) override {
    calls.push_back("register");
    std::erase(clients, client);
    clients.push_back(client);
  }
  void resignFrontClient(LWCharacterAttributesUIClient* client) override {
    if (std::erase(clients, client)) calls.push_back("resign");
  }
  void adjustForClient(LWCharacterAttributesUIClient* client) override {
    if (!clients.empty() && clients.back() == client) calls.push_back("adjust");
  }
};

struct PaletteDelegate final : LWEditGlobalDelegate {
  PaletteDelegate() : previous(LWEditGlobalDelegateManager::delegateIfSet()) { LWEditGlobalDelegateManager::setDelegate(this); }
  ~PaletteDelegate() override { LWEditGlobalDelegateManager::setDelegate(previous); }
  std::filesystem::path learnedWordListFilePath() override { return "/nonexistent/learned"; }
  pf::Object* attributesUI(UI which) override { return which == UI::characterAttributes ? palette.get() : nullptr; }
  LWEditGlobalDelegate* previous;
  pf::Ref<RecordingPalette> palette = pf::make<RecordingPalette>();
};

// Styled text as a document holds it, in an installed family (so faces convert through the layout's fonts).
struct DejaVuText {
  pf::Ref<LWCharacterStyle> body = [] {
    pf::Ref<LWCharacterStyle> style =
        LWCharacterStyle::styleWithMainFontFamily(pf::String("DejaVu Sans"), pf::String("Book"), 12, nullptr);
    style->setName(pf::String("Body"));
    return style;
  }();
  pf::Ref<LWParagraphStyle> normal = LWParagraphStyle::styleWithParagraphStyleName("Normal");

  pf::Ref<pf::MutableAttributedString> operator()(const std::u16string& units) const {
    auto a = pf::make<pf::MutableDictionary>();
    a->setObject(body, kCharacterStyleKey);
    a->setObject(pf::Ref<pf::Object>(LWCharacterStyleVariation::lookupInstance(0)), kCharacterStyleVariationKey);
    a->setObject(normal, kParagraphStyleKey);
    a->setObject(pf::Ref<pf::Object>(LWParagraphDirection::defaultInstance()), kParagraphDirectionKey);
    auto t = pf::make<pf::MutableAttributedString>();
    t->appendAttributedString(pf::AttributedString(pf::String(units + u"\u0003"), a));
    return t;
  }
};

// That text with a character editor in the text editor.
struct CharacterFixture {
  explicit CharacterFixture(const std::u16string& text) : fixture(u"", styled(text)) {
    editor = LWCharacterEditorImp::editorWithOwner(fixture.editor.get());
    fixture.editor->setAttributeEditor(editor, pf::String(LWCharacterAttributesEditorKey));
  }
  ~CharacterFixture() { editor = nullptr; }
  LWTextEditor& text() { return *fixture.editor; }
  pf::Ref<pf::Dictionary> at(uint32_t offset) { return fixture.model->attributesAtIndex(offset); }
  pf::MutableDictionary& nullStyle() { return fixture.editor->nullStyle(); }

  DejaVuText styled;
  EditorFixture fixture;
  pf::Ref<LWCharacterEditorImp> editor;
};

bool isBold(const pf::Dictionary& attributes) {
  LWCharacterFont* font = resolveMainFont(attributes);
  return font && (font->fontTraits() & 2);
}

}  // namespace

TEST(CharacterEditor, BoldAtACaretReachesTheEndOfTextOnlyInAnEmptyText) {
  CharacterFixture empty(u"");
  empty.text().setSelectedRange({0, 0});
  empty.editor->convertCurrentFontFaceToBold(true);
  EXPECT_TRUE(isBold(empty.nullStyle()));
  // The empty text shows and saves what was chosen: its end-of-text character took the typing attributes.
  EXPECT_TRUE(isBold(*empty.at(0)));
  // What the typing attributes lose, the end-of-text character loses too.
  empty.editor->setCurrentCharacterAttribute(kCharacterMainSizeKey, pf::Number::withFloat(30));
  ASSERT_TRUE(empty.at(0)->containsKey(kCharacterMainSizeKey));
  empty.editor->removeAttributeAtSelection(kCharacterMainSizeKey);
  EXPECT_FALSE(empty.at(0)->containsKey(kCharacterMainSizeKey));
  EXPECT_TRUE(empty.at(0)->containsKey(kParagraphStyleKey));

  CharacterFixture filled(u"ab");
  filled.text().setSelectedRange({1, 0});
  const int edits = filled.fixture.owner.edits;
  filled.editor->convertCurrentFontFaceToBold(true);
  EXPECT_TRUE(isBold(filled.nullStyle()));
  EXPECT_FALSE(isBold(*filled.at(0)));
  EXPECT_FALSE(isBold(*filled.at(2)));
  EXPECT_EQ(filled.fixture.owner.edits, edits);
  // Typed text takes the typing attributes.
  filled.fixture.type(u"X");
  EXPECT_TRUE(isBold(*filled.at(1)));
}

TEST(CharacterEditor, ARangeChangesOnceAndAnEqualValueCostsNothing) {
  CharacterFixture f(u"one two");
  f.text().setSelectedRange({4, 3});
  auto underline = pf::Ref<pf::Object>(LWLineType::lineTypeWithValue(1));
  f.editor->setCurrentCharacterAttribute(kCharacterLineTypeKey, underline);
  EXPECT_EQ(f.at(4)->objectForKey(kCharacterLineTypeKey), underline.get());
  EXPECT_EQ(f.at(0)->objectForKey(kCharacterLineTypeKey), nullptr);
  f.fixture.beat();
  const int edits = f.fixture.owner.edits;
  // The same value again, bold twice, no line where there is none: nothing is edited and no undo step is made.
  f.editor->setCurrentCharacterAttribute(kCharacterLineTypeKey, underline);
  f.editor->convertCurrentFontFaceToBold(true);
  const int afterBold = f.fixture.owner.edits;
  f.editor->convertCurrentFontFaceToBold(true);
  EXPECT_EQ(afterBold, edits + 1);
  EXPECT_EQ(f.fixture.owner.edits, afterBold);
  f.text().setSelectedRange({0, 3});
  f.editor->removeAttributeAtSelection(kCharacterLineTypeKey);
  EXPECT_EQ(f.fixture.owner.edits, afterBold);
  // A text that may not be edited keeps its look.
  f.fixture.owner.editable = false;
  f.text().setSelectedRange({0, 3});
  f.editor->setCurrentCharacterAttribute(kCharacterMainSizeKey, pf::Number::withFloat(30));
  f.editor->convertCurrentFontFaceToBold(true);
  EXPECT_FALSE(f.at(0)->containsKey(kCharacterMainSizeKey));
  EXPECT_FALSE(isBold(*f.at(0)));
  f.fixture.owner.editable = true;
  // No line takes the line's stroke with it.
  f.text().setSelectedRange({4, 3});
  f.editor->setCurrentCharacterAttribute(kCharacterLineStrokeWeightKey, LWAbsorelativeFloat::absorelativeFloatWithValue(2, true));
  f.editor->setCurrentCharacterAttribute(kCharacterLineTypeKey, pf::Ref<pf::Object>(LWLineType::lineTypeWithValue(0)));
  EXPECT_EQ(f.at(5)->objectForKey(kCharacterLineStrokeWeightKey), nullptr);
}

TEST(CharacterEditor, AStyleAtACaretClearsOverridesAndTakesItsLanguage) {
  CharacterFixture f(u"ab");
  f.text().setSelectedRange({1, 0});
  f.editor->setCurrentCharacterAttribute(kCharacterMainSizeKey, pf::Number::withFloat(30));
  ASSERT_TRUE(f.nullStyle().containsKey(kCharacterMainSizeKey));
  pf::Ref<LWCharacterStyle> hebrew = LWCharacterStyle::styleWithCharacterStyleName(pf::String("Hebrew"));
  pf::Ref<LWTextLanguage> language =
      LWTextLanguage::languageWithName(pf::String("Hebrew"), pf::String("he"), 0, pf::String("he"), pf::String());
  hebrew->setAttribute(language.get(), LWCharacterStyle::kTextLanguage, 0);
  f.editor->setCurrentCharacterStyle(hebrew, false);
  EXPECT_FALSE(f.nullStyle().containsKey(kCharacterMainSizeKey));
  EXPECT_EQ(f.nullStyle().objectForKey(kTextLanguageKey), language.get());
  EXPECT_EQ(f.editor->currentTextLanugage(), language.get());
}

TEST(CharacterEditor, TheIgnoredStyleStandsForNoStyle) {
  CharacterFixture f(u"ab");
  f.editor->setIgnoredStyle(f.styled.body.get(), pf::String("<use surrounding>"));
  EXPECT_TRUE(f.editor->canHaveNullCharacterStyle());
  EXPECT_EQ(f.editor->nullCharacterStyleName(), pf::String("<use surrounding>"));
  f.text().setSelectedRange({0, 2});
  // Text in the ignored style shows no values; among the selected styles it is the null object, and it is never
  // overridden or private.
  EXPECT_EQ(f.editor->getCurrentCharacterAttributes(), nullptr);
  f.editor->setCurrentCharacterAttribute(kCharacterMainSizeKey, pf::Number::withFloat(20));
  pf::Ref<pf::Array> overridden;
  pf::Ref<pf::Array> styles = f.editor->getSelectedCharacterStyles(&overridden, nullptr);
  ASSERT_TRUE(styles);
  EXPECT_EQ(styles->objectAtIndex(0), pf::Null::shared());
  EXPECT_TRUE(overridden && !overridden->containsObject(f.styled.body.get()));
  pf::Ref<pf::Array> priv = f.editor->getPrivateCharacterStyles();
  EXPECT_TRUE(!priv || !priv->containsObject(f.styled.body.get()));
  // The null entry of the style popup applies the ignored style: the override goes.
  pf::Ref<LWCharacterStyle> other = LWCharacterStyle::styleWithCharacterStyleName(pf::String("Other"));
  f.editor->setCurrentCharacterStyle(other, false);
  ASSERT_NE(f.editor->getCurrentCharacterAttributes(), nullptr);
  f.editor->setCurrentCharacterStyle(pf::Ref<pf::Object>(pf::Null::shared()), false);
  EXPECT_EQ(f.at(0)->objectForKey(kCharacterStyleKey), f.styled.body.get());
  EXPECT_EQ(f.editor->getCurrentCharacterAttributes(), nullptr);
}

namespace {

struct StyleEditingOwner : FakeOwner {
  bool accept = true;
  int lockedAlerts = 0;
  bool editStyle(LWStyle*, LWStyleSet*, LWTextEditor*) override { return accept; }
  void showLockedStyleSetAlertForTextEditor(LWTextEditor*) override { ++lockedAlerts; }
};

}  // namespace

TEST(CharacterEditor, OverridesAreSavedIntoTheStyleAndNewStylesCopyIt) {
  CharacterFixture f(u"ab");
  StyleEditingOwner owner;
  owner.undo = f.fixture.undo.get();
  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName(pf::String("set"));
  set->addStyle(f.styled.body.get());
  pf::Ref<LWDocumentStyleEnvironment> environment = LWDocumentStyleEnvironment::styleEnvironmentWithStyleSet(set);
  owner.environment = environment.get();
  auto editor = pf::make<LWTextEditor>(&owner);
  editor->setStringModelProvider(f.fixture.model.get(), true, true, false, true, true, true);
  auto characters = LWCharacterEditorImp::editorWithOwner(editor.get());
  editor->setAttributeEditor(characters, pf::String(LWCharacterAttributesEditorKey));

  // Nothing to save: no overrides.
  editor->setSelectedRange({0, 0});
  EXPECT_TRUE(characters->getSaveCharacterStyleChangesStyleName().isEmpty());
  characters->setCurrentCharacterAttribute(kCharacterMainSizeKey, pf::Number::withFloat(20));
  EXPECT_EQ(characters->getSaveCharacterStyleChangesStyleName(), pf::String("Body"));
  characters->saveCharacterStyleChanges();
  EXPECT_FLOAT_EQ(f.styled.body->mainFontSizeInVariation(0)->floatValue(), 20);
  // At a caret the typing attributes lose the overrides they gave the style.
  EXPECT_FALSE(editor->nullStyle().containsKey(kCharacterMainSizeKey));

  // A new style copies the selection's style with its overrides, named after it, without a shortcut.
  editor->setSelectedRange({0, 1});
  characters->setCurrentCharacterAttribute(kCharacterMainSizeKey, pf::Number::withFloat(9));
  pf::Ref<LWCharacterStyle> made = characters->createNewCharacterStyle();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->styleName(), pf::String("Body copy"));
  EXPECT_TRUE(made->shortcut().isEmpty());
  EXPECT_FLOAT_EQ(made->mainFontSizeInVariation(0)->floatValue(), 9);
  EXPECT_TRUE(set->containsStyle(made.get()));
  EXPECT_EQ(f.at(0)->objectForKey(kCharacterStyleKey), made.get());
  // Cancelled in the style editor: no style.
  owner.accept = false;
  EXPECT_EQ(characters->createNewCharacterStyle(), nullptr);

  // Text without a character style gives nothing to copy: no style is made (and nothing is asked of the person).
  auto bare = pf::make<LWTextEditor>(&owner);
  EditorFixture plain(u"xy");
  bare->setStringModelProvider(plain.model.get(), true, true, false, true, true, true);
  auto bareCharacters = LWCharacterEditorImp::editorWithOwner(bare.get());
  owner.accept = true;
  bare->setSelectedRange({0, 1});
  EXPECT_EQ(bareCharacters->createNewCharacterStyle(), nullptr);
  characters = nullptr;
  bareCharacters = nullptr;
}

TEST(CharacterEditor, CharacterAttributesAreCopiedAndPasted) {
  CharacterFixture f(u"one two");
  f.text().setSelectedRange({0, 3});
  f.editor->convertCurrentFontFaceToBold(true);
  f.editor->setCurrentCharacterAttribute(kCharacterMainSizeKey, pf::Number::withFloat(18));
  EXPECT_TRUE(f.text().validateAction(pf::String("tavrenCopyCharacterAttributes:")));
  pf::MemoryPasteboard pasteboard;
  f.editor->copyRelevantAttributesToPasteboard(pasteboard, pf::String(LWCharacterAttributesEditorKey));
  EXPECT_EQ(pasteboard.types(), std::vector<pf::String>{pf::String(LWTavrenCharacterAttributesPasteboardType)});
  // The copied form as a seed of the pasteboard fuzz target (its first byte picks the character attributes and a
  // selected character).
  if (const char* seeds = std::getenv("TAVREN_WRITE_CLIPBOARD_SEEDS")) {
    pf::Ref<pf::Data> copied = pasteboard.dataForType(pf::String(LWTavrenCharacterAttributesPasteboardType));
    std::FILE* out = std::fopen((std::string(seeds) + "/character-attributes").c_str(), "wb");
    ASSERT_TRUE(copied && out);
    std::fputc(0xA4, out);
    std::fwrite(copied->bytes(), 1, copied->length(), out);
    std::fclose(out);
  }

  // Pasted over a range through the editor's paste: the copied character attributes replace those there.
  f.text().setSelectedRange({4, 3});
  EXPECT_TRUE(f.text().pasteFromPasteboard(&pasteboard, false));
  EXPECT_TRUE(isBold(*f.at(5)));
  EXPECT_FLOAT_EQ(pf::cast<pf::Number>(f.at(5)->objectForKey(kCharacterMainSizeKey))->floatValue(), 18);
  EXPECT_EQ(f.text().selectedRange(), (pf::Range{4, 3}));
  EXPECT_EQ(f.fixture.text(), u"one two");

  // At a caret: the copy takes what the text holds at the offset, not the typing attributes; the paste replaces the
  // typing attributes' character attributes.
  f.text().setSelectedRange({3, 0});
  f.editor->setCurrentCharacterAttribute(kCharacterMainSizeKey, pf::Number::withFloat(40));
  pf::MemoryPasteboard atCaret;
  f.editor->copyRelevantAttributesToPasteboard(atCaret, pf::String(LWCharacterAttributesEditorKey));
  CharacterFixture g(u"xyz");
  g.text().setSelectedRange({1, 0});
  ASSERT_TRUE(g.editor->tryToPasteRelevantAttributesFromPasteboard(atCaret, pf::String(LWCharacterAttributesEditorKey)));
  EXPECT_FALSE(isBold(g.nullStyle()));
  EXPECT_EQ(g.nullStyle().objectForKey(kCharacterMainSizeKey), nullptr);

  // Not the type, or a blocker: no.
  pf::MemoryPasteboard other;
  other.declareTypes({pf::String(pf::PasteboardTypeString)});
  EXPECT_FALSE(g.editor->tryToPasteRelevantAttributesFromPasteboard(other, pf::String(LWCharacterAttributesEditorKey)));
  pf::Ref<LWCharacterEditorImp> blocker = LWCharacterEditorImp::blockerEditor();
  EXPECT_FALSE(blocker->tryToPasteRelevantAttributesFromPasteboard(pasteboard, pf::String(LWCharacterAttributesEditorKey)));
  EXPECT_FALSE(blocker->canCopyRelevantAttributes(pf::String(LWCharacterAttributesEditorKey)));
  // Damaged data of the type pastes nothing and changes nothing.
  pf::MemoryPasteboard damaged;
  damaged.declareTypes({pf::String(LWTavrenCharacterAttributesPasteboardType)});
  damaged.setData(pf::Data("\x01\x02", 2), pf::String(LWTavrenCharacterAttributesPasteboardType));
  g.text().setSelectedRange({0, 2});
  EXPECT_TRUE(g.editor->tryToPasteRelevantAttributesFromPasteboard(damaged, pf::String(LWCharacterAttributesEditorKey)));
  EXPECT_EQ(g.fixture.text(), u"xyz");
}

TEST(CharacterEditor, RegistersWithThePaletteAndResignsWhenItGoes) {
  PaletteDelegate delegate;
  {
    CharacterFixture f(u"ab");
    f.editor->registerWithManagers(pf::String(LWCharacterAttributesEditorKey));
    ASSERT_EQ(delegate.palette->clients.size(), 1u);
    f.text().setSelectedRange({0, 1});
    f.editor->statusAdjust(pf::String(LWCharacterAttributesEditorKey));
    EXPECT_EQ(delegate.palette->calls.back(), "adjust");
    // A blocker registers in front of it and answers nothing.
    pf::Ref<LWCharacterEditorImp> blocker = LWCharacterEditorImp::blockerEditor();
    blocker->registerWithManagers(pf::String(LWCharacterAttributesEditorKey));
    EXPECT_EQ(delegate.palette->clients.back(), blocker.get());
    EXPECT_EQ(blocker->getCurrentCharacterAttributes(), nullptr);
    blocker->setCurrentCharacterAttribute(kCharacterMainSizeKey, pf::Number::withFloat(30));
    blocker = nullptr;
    ASSERT_EQ(delegate.palette->clients.size(), 1u);
    // The application no longer hands the palette out (it is quitting): the editor still resigns from it.
    LWEditGlobalDelegateManager::setDelegate(delegate.previous);
  }
  // The editor went with its text editor: the palette holds no client any more.
  EXPECT_TRUE(delegate.palette->clients.empty());
  LWEditGlobalDelegateManager::setDelegate(&delegate);
}

TEST(CharacterEditor, EveryTextOfADocumentCarriesOne) {
  editors_test::TestDocument document;
  LWMultipartEditor& editor = *document.editor;
  auto* main = dynamic_cast<LWCharacterEditorImp*>(editor.characterEditor());
  ASSERT_NE(main, nullptr);
  EXPECT_FALSE(main->isBlocker());
  EXPECT_EQ(main->owner(), editor.mainFlowEditor());
  // An image's editor carries a blocker, so the palette shows itself disabled there.
  LWInlineElementEditor inlineEditor(nullptr, false);
  auto* blocker =
      dynamic_cast<LWCharacterEditorImp*>(inlineEditor.attributesEditorForKey(pf::String(LWCharacterAttributesEditorKey)));
  ASSERT_NE(blocker, nullptr);
  EXPECT_TRUE(blocker->isBlocker());
  // A range of the main text made bold through the current editor's character editor.
  editor.mainFlowEditor()->setSelectedRange({0, 4});
  main->setCurrentCharacterAttribute(kCharacterMainSizeKey, pf::Number::withFloat(18));
  EXPECT_FLOAT_EQ(
      pf::cast<pf::Number>(document.model->textWrapper()->skankyGetMutableAttributedString()->attributesAtIndex(0)->objectForKey(
                               kCharacterMainSizeKey))
          ->floatValue(),
      18);
}
