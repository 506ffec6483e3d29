#include <gtest/gtest.h>

#include "editing/LWEditableTextModel.h"
#include "editing/LWNoteEditing.h"
#include "editing/LWStreamChangeSession.h"
#include "foundation/runtime/LWUndoManager.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/citations/LWBibliographySetup.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/values/LWNotePosition.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/Log.h"

namespace {

const bool kDatabaseReady = (LWUDB_Initialize(), true);

class Controller : public LWTextModelController {
 public:
  void noteStreamContainerChanged() override { ++streams; }
  void numberingSchemeChanged() override { ++numbering; }
  void textNeedsReflow() override { ++reflows; }
  void styleSetChanged() override { ++styleSets; }
  int streams = 0, numbering = 0, reflows = 0, styleSets = 0;
};

struct Fixture {
  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName("set");
  pf::Ref<LWUndoManager> undo = pf::make<LWUndoManager>(nullptr, false);
  Controller controller;
  pf::Ref<LWEditableTextModel> model;
  explicit Fixture(const pf::AttributedString* text = nullptr) {
    model = LWEditableTextModel::modelWithStyleSet(text, nullptr, nullptr, set, nullptr, 0);
    model->setController(&controller, undo.get());
  }
};

TEST(EditableTextModel, NewModelDamagesItsWholeTextOnce) {
  Fixture f;
  EXPECT_EQ(f.model->text()->length(), 1u);
  EXPECT_EQ(f.model->textWrapper()->skankyGetMutableAttributedString(), f.model->text());
  EXPECT_EQ(f.model->styleSet(), f.set.get());
  ASSERT_TRUE(f.model->hasDemage());
  EXPECT_EQ(f.model->getDemageAndClear(), (LWDemageRecord{0, 1, 0, false}));
  EXPECT_FALSE(f.model->hasDemage());
  ASSERT_TRUE(f.model->noteStreamContainer());
  EXPECT_EQ(f.model->noteStreamContainer()->streams().size(), 1u);
  EXPECT_EQ(f.model->noteStreamContainer()->streams()[0]->shortcut(), pf::String("N"));
  EXPECT_TRUE(f.model->autotitleSetup());
  EXPECT_TRUE(f.model->bibliographySetup());
}

TEST(EditableTextModel, OneReflowPerOutermostBracket) {
  pf::AttributedString start(pf::String(u"hello world\r\u0003"));
  Fixture f(&start);
  f.model->getDemageAndClear();
  LWString* s = f.model->textWrapper();

  // A primitive outside any bracket asks once.
  s->insertAttributedCharacters(pf::AttributedString(pf::String(u"x")), 5, true, false);
  EXPECT_EQ(f.controller.reflows, 1);
  // Nested brackets of the model with string brackets inside: once, at the outermost end.
  f.model->startModification();
  f.model->startModification();
  s->startModification();
  s->insertAttributedCharacters(pf::AttributedString(pf::String(u"y")), 0, true, false);
  s->removeCharactersInRange(pf::Range{1, 1}, true, false);
  s->endModification();
  s->insertAttributedCharacters(pf::AttributedString(pf::String(u"z")), 3, true, false);
  f.model->endModification();
  EXPECT_EQ(f.controller.reflows, 1);
  f.model->endModification();
  EXPECT_EQ(f.controller.reflows, 2);

  // Everything since the last pull arrives as one record in the old offsets.
  LWDemageRecord d = f.model->getDemageAndClear();
  EXPECT_EQ(d.start, 0u);
  EXPECT_EQ(d.delta, 2);
  EXPECT_EQ(f.model->text()->string(), pf::String(u"yelzlox world\r\u0003"));

  // A close without an open logs and holds back the reflow until the level is back at zero.
  pf::LogCapture log;
  f.model->endModification();
  EXPECT_TRUE(log.contains("Ilegal modification nesting"));
  f.model->startModification();
  EXPECT_EQ(f.controller.reflows, 2);
  f.model->startModification();
  f.model->endModification();
  EXPECT_EQ(f.controller.reflows, 3);
}

TEST(EditableTextModel, SettersAreUndoableAndTellTheController) {
  Fixture f;
  auto other = LWStyleSet::styleSetWithName("other");
  f.model->setStyleSetWithUndo(other);
  EXPECT_EQ(f.model->styleSet(), other.get());
  EXPECT_EQ(f.controller.styleSets, 1);
  f.undo->undo();
  EXPECT_EQ(f.model->styleSet(), f.set.get());
  EXPECT_EQ(f.controller.styleSets, 2);

  auto setup = LWAutotitleSetup::setupWithStyleSet(f.set.get());
  pf::Ref<LWAutotitleSetup> before(f.model->autotitleSetup());
  int reflows = f.controller.reflows;
  f.model->setAutotitleSetupWithUndo(setup);
  EXPECT_EQ(f.model->autotitleSetup(), setup.get());
  EXPECT_EQ(f.controller.numbering, 1);
  EXPECT_EQ(f.controller.reflows, reflows + 1);
  f.undo->undo();
  EXPECT_EQ(f.model->autotitleSetup(), before.get());
}

TEST(EditableTextModel, NoteEditsAndStreamSessionsReachTheDocument) {
  Fixture f;
  LWNoteStream* stream = f.model->noteStreamContainer()->streams()[0].get();
  auto note = pf::make<LWNote>(pf::AttributedString(pf::String(u"n\u0003")), pf::Ref<LWNoteStream>(stream));
  auto d = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kInlineNoteKey, note}});
  f.model->textWrapper()->insertAttributedCharacters(pf::AttributedString(pf::String(u"\uF600"), d), 0, true, false);
  EXPECT_TRUE(f.model->hasNotesOfStreams({pf::Ref<LWNoteStream>(stream)}));
  f.model->getDemageAndClear();
  int reflows = f.controller.reflows;

  // Typing in the note's own text ends in a reflow of the main text.
  lwStringWrapper(*note)->insertAttributedCharacters(pf::AttributedString(pf::String(u"m")), 0, true, false);
  EXPECT_EQ(f.controller.reflows, reflows + 1);
  EXPECT_TRUE(f.model->hasDemage());

  // A session that only renames the stream is one undo step; the note keeps its stream object.
  f.undo->closeAllOpenGroups();
  auto session = pf::make<LWStreamChangeSession>(pf::Ref<LWNoteStreamContainer>(f.model->noteStreamContainer()), f.set);
  pf::String oldName = stream->name();
  session->streamAtIndex(0)->setName("Endnotes");
  f.model->applyStreamChangesFromSession(*session);
  EXPECT_EQ(stream->name(), pf::String("Endnotes"));
  EXPECT_EQ(note->stream(), stream);
  f.undo->undo();
  EXPECT_EQ(stream->name(), oldName);
}

// Presets edited in a session change the set only when the session is applied, in one undo step; until then every
// stream of the session sees the edited preset.
TEST(EditableTextModel, SessionPresetsReachTheSetOnlyWhenApplied) {
  Fixture f;
  const auto footnotes = LWNoteStyle::styleWithNoteStyleName("Footnotes", nullptr, nullptr);
  f.set->addStyle(footnotes.get());
  f.set->addStyle(LWNoteStyle::styleWithNoteStyleName("Endnotes", nullptr, nullptr).get());
  const size_t styles = f.set->styles(LWStyleKind::note)->count();
  LWNoteStyle* preset = footnotes.get();
  const auto attributes = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kNoteStyleKey, footnotes}});
  const auto first = pf::make<LWNoteStream>("First", LWNoteStream::uniqueIdentification(), attributes.get(), "", 1);
  const auto second = pf::make<LWNoteStream>("Second", LWNoteStream::uniqueIdentification(), attributes.get(), "", 1);
  f.model->noteStreamContainer()->setStreams({first, second});
  ASSERT_EQ(first->notePosition(), 0);
  f.undo->closeAllOpenGroups();

  auto session = pf::make<LWStreamChangeSession>(pf::Ref<LWNoteStreamContainer>(f.model->noteStreamContainer()), f.set);
  LWNoteStream* a = session->streamAtIndex(0);
  LWNoteStream* b = session->streamAtIndex(1);
  a->setAttribute(pf::Ref<pf::Object>(LWNotePosition::endOfText()), kNotePositionOverride);
  session->savePresetFromStream(a);
  // The session's streams follow the edited preset; the stored one and the document's streams do not.
  EXPECT_EQ(a->notePosition(), 2);
  EXPECT_EQ(b->notePosition(), 2);
  EXPECT_EQ(a->attributes()->count(), 1u);
  EXPECT_EQ(preset->attributeForOverrideKey(kNotePositionOverride), LWNotePosition::bottomOfPage());
  EXPECT_EQ(second->notePosition(), 0);
  // A new preset from the stream and the deletion of another wait for the apply as well.
  a->setAttribute(pf::Ref<pf::Object>(LWNotePosition::afterText()), kNotePositionOverride);
  LWNoteStyle* made = session->addPresetFromStream(a, "Made");
  ASSERT_TRUE(made);
  EXPECT_FALSE(f.set->containsStyle(made));
  EXPECT_EQ(a->noteStyle(), made);
  EXPECT_EQ(session->presets().size(), styles + 1);
  EXPECT_TRUE(session->deletePresetOfStream(b));
  EXPECT_EQ(session->presets().size(), styles);
  EXPECT_TRUE(f.set->containsStyle(preset));

  f.model->applyStreamChangesFromSession(*session);
  EXPECT_EQ(preset->attributeForOverrideKey(kNotePositionOverride), LWNotePosition::endOfText());
  EXPECT_TRUE(f.set->containsStyle(made));
  EXPECT_FALSE(f.set->containsStyle(preset));
  EXPECT_EQ(first->noteStyle(), made);
  EXPECT_EQ(first->notePosition(), 1);
  // The other stream refers to the stored style again, not to the session's copy, and reads its new value.
  EXPECT_EQ(second->noteStyle(), preset);
  EXPECT_EQ(second->notePosition(), 2);

  f.undo->undo();
  EXPECT_EQ(preset->attributeForOverrideKey(kNotePositionOverride), LWNotePosition::bottomOfPage());
  EXPECT_TRUE(f.set->containsStyle(preset));
  EXPECT_FALSE(f.set->containsStyle(made));
  EXPECT_EQ(first->noteStyle(), preset);
  EXPECT_EQ(second->notePosition(), 0);
}

// A note style's new contents reach the streams that use it at once (their cached values are read again).
TEST(EditableTextModel, EditedNoteStyleReachesItsStreams) {
  Fixture f;
  const auto footnotes = LWNoteStyle::styleWithNoteStyleName("Footnotes", nullptr, nullptr);
  f.set->addStyle(footnotes.get());
  const auto attributes = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kNoteStyleKey, footnotes}});
  const auto stream = pf::make<LWNoteStream>("First", LWNoteStream::uniqueIdentification(), attributes.get(), "", 1);
  f.model->noteStreamContainer()->setStreams({stream});
  ASSERT_EQ(stream->notePosition(), 0);
  const pf::Ref<LWNoteStyle> edited = LWNoteStyle::styleWithNoteStyle(stream->noteStyle(), false);
  edited->applyOverride(LWNotePosition::endOfText(), kNotePositionOverride);
  f.undo->closeAllOpenGroups();
  ASSERT_TRUE(f.model->setStyleContentsWithUndo(stream->noteStyle(), edited.get()));
  EXPECT_EQ(stream->notePosition(), 2);
  f.undo->undo();
  EXPECT_EQ(stream->notePosition(), 0);
}

}  // namespace
