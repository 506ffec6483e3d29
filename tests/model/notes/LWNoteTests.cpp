/*
 * Covers the note model: streams that group notes under a style, the container that owns the
 * streams, single notes, and the parts and ranges that locate text inside a document. Streams and
 * containers are changed through calls that notify an owner and register undo, so those tests
 * count callbacks as well as values. Reading a note depends on a stream context shared by all
 * reads, which has to be set before the read and cleared after it. The last tests cover how ranges
 * follow edits, when two parts are equal, and the hooks that let layout code attach to notes.
 */
#include <gtest/gtest.h>

#include "model/notes/LWNote.h"
#include "model/notes/ModelObjectsTestSupport.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWNotePosition.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/Values.h"

using namespace styles_test;
using namespace objects_test;

namespace {

// Every call builds new style objects. Streams that are meant to share one style must therefore be
// given it through the style parameter of the next helper.
pf::Ref<LWNoteStyle> noteStyle(const char* name) {
  return LWNoteStyle::styleWithNoteStyleName(name, LWCharacterStyle::styleWithCharacterStyleName("Note").get(),
                                             LWParagraphStyle::styleWithParagraphStyleName("Note text").get());
}

// A stream of the style whose position is overridden when position >= 0.
pf::Ref<LWNoteStream> stream(const char* name, const char* identification, int32_t position,
                             LWNoteStyle* style = nullptr) {
  // With a negative position the override key is left out, so the stream takes its position from
  // the style, which gives 0 in the tests below.
  auto attributes = pf::make<pf::MutableDictionary>();
  attributes->setObject(style ? pf::Ref<pf::Object>(style) : pf::Ref<pf::Object>(noteStyle("Notes")), kNoteStyleKey);
  if (position >= 0)
    attributes->setObject(pf::Ref<pf::Object>(LWNotePosition::notePositionWithValue(position)), kNotePositionOverride);
  // The last two arguments are an empty shortcut and a starting index of 1, the values the undo
  // test expects to get back.
  return pf::make<LWNoteStream>(name, identification, attributes.get(), "", 1);
}

pf::Ref<LWNoteStreamContainer> container(std::vector<pf::Ref<LWNoteStream>> streams) {
  return pf::make<LWNoteStreamContainer>(std::move(streams), LWFloat::floatWithNumber(200), LWBool::yes(),
                                         LWBool::no(), nullptr, nullptr);
}

// One object serves as owner of both the container and the undo manager. Separate counters tell
// which callback fired and how often, so a change reported twice does not go unnoticed.
struct CountingOwner final : LWNoteStreamContainerOwner, LWUndoManagerOwner {
  int containerChanges = 0, streamChanges = 0, noteChanges = 0;
  void noteStreamContainerChanged(LWNoteStreamContainer*) override { ++containerChanges; }
  void noteStreamContainerStreamChanged(LWNoteStreamContainer*, LWNoteStream*) override { ++streamChanges; }
  void noteStreamContainerNoteChanged(LWNoteStreamContainer*, LWNote*) override { ++noteChanges; }
  void snapshotEditingState(pf::UndoManager*) override {}
};

}  // namespace

TEST(LWNoteStream, MatchingTable) {
  FontRegistration fonts;
  auto foot = stream("Footnotes", "NS-foot", 0);
  auto end1 = stream("Endnotes", "NS-end1", 2);
  // A second stream with position 2 is needed to tell a match by identification from a match by
  // position, since the latter stops at the first.
  auto end2 = stream("More endnotes", "NS-end2", 2);
  auto doc = container({foot, end1, end2});
  struct Case {
    const char* identification;
    int32_t position;
    bool force;
    LWNoteStream* expected;
  } cases[] = {
      {"NS-end2", 2, false, end2.get()},   // identification wins over an earlier stream of the same position
      {"NS-other", 2, false, end1.get()},  // unknown identification: first stream of the position
      {"NS-other", 1, false, nullptr},     // no bottom-note stream, not forced
      {"NS-other", 1, true, foot.get()},   // forced: the first stream
  };
  for (const auto& c : cases) {
    auto candidate = stream("Pasted", c.identification, c.position);
    // Raw pointers are compared because the match has to return the container's own stream, not
    // the candidate or a copy.
    EXPECT_EQ(doc->matchAndRegisterNoteStream(candidate.get(), c.force).get(), c.expected) << c.identification;
  }
  EXPECT_EQ(doc->streams().size(), 3u);  // matching never changes the container
  EXPECT_EQ(doc->firstEndnoteStream(), end1.get());
  // Position 1 stands for bottom notes and no stream here has it, so the lookup gives null and
  // does not fall back to another stream.
  EXPECT_EQ(doc->firstBottomnoteStream(), nullptr);
}

TEST(LWNoteStream, ForcedMatchAgainstEmptyContainerDoesNotRaise) {
  FontRegistration fonts;
  auto empty = container({});
  auto candidate = stream("Pasted", "NS-x", 0);
  // A forced match falls back to the first stream, and an empty container has none, so the result
  // is null even when forced.
  EXPECT_EQ(empty->matchAndRegisterNoteStream(candidate.get(), true), nullptr);
  // A stream read while such a container is the context stays the stream that was read.
  LWNoteStream::setNoteStreamContext(empty.get());
  auto note = pf::make<LWNote>(pf::AttributedString(pf::String(u"x\u0003")), candidate);
  auto back = pf::cast<LWNote>(roundTrip(note.get(), LWNote::xmlBuilder()));
  // The context is static and holds a pointer to the local container. It is cleared before the
  // assertion below, which would leave the function on failure and keep the pointer set for later
  // tests.
  LWNoteStream::setNoteStreamContext(nullptr);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->stream()->identification(), pf::String("NS-x"));
}

TEST(LWNoteStream, ChangeWithUndoRestoresEveryFieldInOneStep) {
  FontRegistration fonts;
  CountingOwner owner;
  auto undo = pf::make<LWUndoManager>(&owner, false);
  auto notes = stream("Footnotes", "NS-a", -1);
  auto doc = container({notes});
  // Connecting the owner and the undo manager comes before the change, since without them there
  // would be no callback to count and no step to undo.
  doc->setOwnerUndoManager(&owner, undo.get());

  // The change is prepared in a copy, so the stream's own attributes stay as they were until the
  // setter replaces them and can record the old ones.
  pf::Ref<pf::MutableDictionary> changed = notes->attributes()->mutableCopy();
  changed->setObject(pf::Ref<pf::Object>(LWNotePosition::endOfText()), kNotePositionOverride);
  // Reading the position first fills the cache. Without this read, the check after the change
  // could not show that an outdated value is dropped.
  EXPECT_EQ(notes->notePosition(), 0);
  notes->setNoteStreamNameShortcutAttributesStartingIndex("Endnotes", "^E", changed.get(), 5);
  EXPECT_EQ(notes->notePosition(), 2);  // the cache follows the change count
  EXPECT_EQ(notes->name(), pf::String("Endnotes"));
  // Name, shortcut, attributes and starting index all change in the one call, and the owner hears
  // of it once.
  EXPECT_EQ(owner.streamChanges, 1);

  // Changes collect in an open undo group, so it has to be closed before the steps are counted and
  // undone.
  undo->closeAllOpenGroups();
  EXPECT_EQ(undo->undoManager()->undoCount(), 1);
  undo->undo();
  EXPECT_EQ(notes->name(), pf::String("Footnotes"));
  EXPECT_EQ(notes->shortcut(), pf::String(""));
  EXPECT_EQ(notes->startingIndex(), 1);
  EXPECT_FALSE(notes->attributes()->containsKey(kNotePositionOverride));
  EXPECT_EQ(notes->notePosition(), 0);
  // Undoing is a change as well and tells the owner again, which makes two callbacks in all.
  EXPECT_EQ(owner.streamChanges, 2);

  // Replacing the streams tells the owner and undoes as one step too.
  doc->setStreamsWithUndo({notes, stream("Second", "NS-b", 2)});
  EXPECT_EQ(owner.containerChanges, 1);
  undo->closeAllOpenGroups();
  undo->undo();
  EXPECT_EQ(doc->streams().size(), 1u);
  // The first stream was part of both lists, so after the undo it must still point back to its
  // container.
  EXPECT_EQ(notes->container(), doc.get());
}

TEST(LWNoteStream, SettingTheStyleDropsOverrides) {
  FontRegistration fonts;
  auto notes = stream("Notes", "NS-a", 2);
  notes->setAttribute(pf::Ref<pf::Object>(LWBool::yes()), kMaySeperateOverride);
  EXPECT_TRUE(notes->attributes()->containsKey(kNotePositionOverride));  // another override keeps the others
  // The overrides were made against the old style, so choosing another one discards both and lets
  // the new style decide.
  notes->setAttribute(noteStyle("Other"), kNoteStyleKey);
  EXPECT_FALSE(notes->attributes()->containsKey(kNotePositionOverride));
  EXPECT_FALSE(notes->attributes()->containsKey(kMaySeperateOverride));
  // Note indexes start at 0 and the stream begins at 1, so the first note shows 1. With a start of
  // 5 below, index 0 shows 5 and index 2 shows 5 + 2 = 7.
  EXPECT_EQ(notes->displayIndexForNoteIndex(0), 1);
  notes->setStartingIndex(5);
  EXPECT_EQ(notes->generateNoteSymbolString(0, false)->string(), pf::String("5"));
  // Just the prefix is checked, since the reference symbol may carry further characters after the
  // number.
  EXPECT_EQ(notes->generateReferenceSymbolString(2, nullptr)->string().hasPrefix("7"), true);
}

TEST(LWNoteStream, ContainerAndNotesRoundTripDeeplyEqual) {
  FontRegistration fonts;
  auto style = noteStyle("Notes");
  auto foot = stream("Footnotes", "NS-foot", -1, style.get());
  auto end = stream("Endnotes", "NS-end", 2, style.get());
  // The override is itself a dictionary, so the round trip also covers nested attributes.
  auto textAttributes = pf::make<pf::Dictionary>(
      std::initializer_list<pf::Dictionary::Entry>{{kCharacterMainSizeKey, pf::box(9.0f)}});
  end->setAttribute(textAttributes, kNoteTextAttributesOverride);
  end->setShortcut("^E");
  end->setStartingIndex(3);
  auto doc = container({foot, end});

  auto back = pf::cast<LWNoteStreamContainer>(roundTrip(doc.get(), LWNoteStreamContainer::xmlBuilder()));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isDeeplyEqual(doc.get(), false));
  // The link back to the container is not part of the stored stream. Reading has to set it to the
  // new container.
  EXPECT_EQ(back->streams()[1]->container(), back.get());
  EXPECT_EQ(back->streams()[1]->notePosition(), 2);

  // Neither control character survives as plain XML text: parsers turn a bare U+000D into a line
  // feed, and XML 1.0 does not allow U+0003. The archive has to carry both in another way.
  auto note = pf::make<LWNote>(pf::AttributedString(pf::String(u"Note\u000Dtext\u0003")), end);
  auto readNote = pf::cast<LWNote>(roundTrip(note.get(), LWNote::xmlBuilder()));
  ASSERT_TRUE(readNote);
  EXPECT_TRUE(readNote->isDeeplyEqual(note.get(), false));
  EXPECT_EQ(readNote->text()->string(), pf::String(u"Note\u000Dtext\u0003"));
}

TEST(LWNoteStream, NoteWithoutResolvableStreamIsRefused) {
  // The first input refers to a stream that is not in the archive and the second names none. A
  // note needs a stream, so both reads give null instead of a note without one.
  EXPECT_EQ(readValue("stream='nsm9'", "", LWNote::xmlBuilder()), nullptr);
  EXPECT_EQ(readValue("", "", LWNote::xmlBuilder()), nullptr);
}

TEST(LWDocumentTextRange, FollowsEditsBeforeInsideAndAfter) {
  auto main = LWDocumentPart::mainColumnPart();
  struct Case {
    uint32_t at, replaced;
    int32_t delta;
    uint32_t location, length;
  } cases[] = {
      {5, 0, 3, 23, 10},   // before: moves
      {25, 0, 4, 20, 14},  // inside: grows
      {40, 0, 7, 20, 10},  // after: stays
      {10, 5, -5, 15, 10}, // a deletion before it
  };
  for (const auto& c : cases) {
    auto range = LWDocumentTextRange::plainRange(pf::Range{20, 10});
    auto changed = LWDocumentTextRange::plainRange(pf::Range{c.at, c.replaced});
    // The range covers 20 up to 30. Inserting 3 at 5 moves it to 23, inserting 4 at 25 lengthens
    // it to 14, and removing the 5 characters from 10 moves it back to 15.
    range->elementLengthChangedAtTextLocationRange(*changed, c.delta);
    EXPECT_EQ(LWTextLocationGetFineOffset(range->range().location), c.location) << c.at;
    EXPECT_EQ(range->range().length, c.length) << c.at;
  }

  // A header follows main-text edits before its page range start only.
  auto header = pf::make<LWDocumentTextRange>(LWDocumentPart::documentPartWithHeader(2, 1, 100),
                                              LWTextLocationRangeMakeFromNSRange(pf::Range{3, 2}));
  // The edit at 40 lies before the header's page range start, so that start goes from 100 to 105.
  // The offset 3 counts within the header's own text and stays.
  header->elementLengthChangedAtTextLocationRange(*LWDocumentTextRange::plainRange(pf::Range{40, 0}), 5);
  EXPECT_EQ(header->documentPart()->pageRangeStart(), 105u);
  EXPECT_EQ(LWTextLocationGetFineOffset(header->range().location), 3u);
  // The edit at 200 lies behind the start, now 105, and leaves it alone.
  header->elementLengthChangedAtTextLocationRange(*LWDocumentTextRange::plainRange(pf::Range{200, 0}), 5);
  EXPECT_EQ(header->documentPart()->pageRangeStart(), 105u);

  // A change in one note moves nothing in another note, nor does a main-text change.
  FontRegistration fonts;
  // Both notes have the same text and the same stream, so nothing but their identity can keep an
  // edit in one away from the other.
  auto s = stream("Notes", "NS-a", -1);
  auto a = pf::make<LWNote>(pf::AttributedString(pf::String(u"a\u0003")), s);
  auto b = pf::make<LWNote>(pf::AttributedString(pf::String(u"a\u0003")), s);
  auto inB = pf::make<LWDocumentTextRange>(LWDocumentPart::documentPartWithNote(b),
                                           LWTextLocationRangeMakeFromNSRange(pf::Range{4, 1}));
  // The change is at offset 0, before the range at 4, so treating the two notes as one part would
  // move the range to 7.
  inB->elementLengthChangedAtTextLocationRange(
      LWDocumentTextRange(LWDocumentPart::documentPartWithNote(a), LWTextLocationRangeMakeFromNSRange(pf::Range{0, 0})), 3);
  inB->elementLengthChangedAtTextLocationRange(*LWDocumentTextRange::plainRange(pf::Range{0, 0}), 3);
  EXPECT_EQ(LWTextLocationGetFineOffset(inB->range().location), 4u);
}

TEST(LWDocumentPart, Equality) {
  FontRegistration fonts;
  auto s = stream("Notes", "NS-a", -1);
  auto a = pf::make<LWNote>(pf::AttributedString(pf::String(u"a\u0003")), s);
  auto b = pf::make<LWNote>(pf::AttributedString(pf::String(u"a\u0003")), s);
  // Notes are compared as objects, so equal text in the same stream does not make their parts
  // equal.
  EXPECT_FALSE(LWDocumentPart::documentPartWithNote(a)->isEqualToDocumentPart(LWDocumentPart::documentPartWithNote(b).get()));
  EXPECT_TRUE(LWDocumentPart::documentPartWithNote(a)->isEqual(LWDocumentPart::documentPartWithNote(a).get()));
  EXPECT_FALSE(LWDocumentPart::documentPartWithHeader(1, 1, 0)->isEqualToDocumentPart(
      LWDocumentPart::documentPartWithHeader(2, 1, 0).get()));
  // For the main column the remaining fields have no meaning and must not affect equality. The
  // hash has to ignore them too, because equal parts need equal hashes to be found in a hashed
  // collection.
  auto odd = pf::make<LWDocumentPart>(LWDocumentPart::kDPMainColumn, 7, 2, 9, nullptr, pf::String(), LWTextLocationMakePlain(3));
  EXPECT_TRUE(odd->isEqual(LWDocumentPart::mainColumnPart().get()));
  EXPECT_EQ(odd->hash(), LWDocumentPart::mainColumnPart()->hash());
  auto hinted = LWDocumentPart::documentPartWithNote(a, LWTextLocationMakePlain(12));
  // Changing the page range start makes a new part, and the location hint of 12 has to be carried
  // over into it.
  EXPECT_EQ(LWTextLocationGetFineOffset(hinted->documentPartByChangingPageRangeStart(4)->noteTextLocationHint()), 12u);
  auto empty = LWDocumentTextRange::zeroRange();
  // Two empty ranges at the same place count as intersecting although they share no character.
  EXPECT_TRUE(empty->intersectsWithDocumentTextRange(LWDocumentTextRange::zeroRange().get()));
}

TEST(LWNote, LayoutAndEditingHooks) {
  FontRegistration fonts;
  // The counters are static so that the hooks can reach them without capturing anything. They are
  // reset on the next line because a static keeps its value if the test runs again in the same
  // process.
  static int cleared = 0, released = 0, damaged = 0;
  cleared = released = damaged = 0;
  LWNoteHooks& hooks = LWNoteHooksInstalled();
  // The hooks are shared by the whole process, so they are copied before being replaced and put
  // back at the end; otherwise later tests would go on counting here.
  const LWNoteHooks saved = hooks;
  hooks.clearLineCache = [](LWNote&) { ++cleared; };
  hooks.willDealloc = [](LWNote&) { ++released; };
  hooks.damageRendering = [](LWNote&, const LWNoteTextDamage& damage) { damaged += damage.lengthDelta; };
  {
    // The inner block holds the sole reference to the note, so leaving it frees the note and runs
    // the release hook before the counts are checked.
    auto note = pf::make<LWNote>(pf::AttributedString(pf::String(u"x\u0003")), stream("Notes", "NS-a", -1));
    EXPECT_EQ(cleared, 1);  // made
    note->cacheSymbolString = "1";
    // Flushing calls the hook for cached lines and also empties the note's own cached symbol.
    note->flushCaches();
    EXPECT_EQ(cleared, 2);
    EXPECT_TRUE(note->cacheSymbolString.isNull());
    note->damageRendering(LWNoteTextDamage{pf::Range{0, 1}, 3});
    EXPECT_EQ(damaged, 3);
  }
  EXPECT_EQ(released, 1);
  // The three calls come from making, flushing and freeing the note. Reporting damage adds none.
  EXPECT_EQ(cleared, 3);  // freed
  hooks = saved;
}
