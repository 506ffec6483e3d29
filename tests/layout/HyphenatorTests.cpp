/*
 * Checks how the hyphenation points of a word are found, filtered by minimums and turned into text
 * or glyph offsets, and how dictionaries are loaded, chosen and overridden. The hyphenator tests
 * build a small dictionary in memory, wrap it with explicit minimums and ask for the word at a
 * text offset. Other tests go through files, the bundled dictionaries, the settings and paragraph
 * styles. The user list, the dictionary provider and the paragraph style hooks are shared by the
 * whole process, so a test that installs the list, a provider or the hooks clears them before it
 * ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "GlyphTestSupport.h"
#include "HyphenationTestSupport.h"
#include "layout/hyphenation/LWHyphenationSettings.h"
#include "layout/hyphenation/LWParagraphStyleHyphenation.h"
#include "layout/hyphenation/LWUserHyphenationDictionary.h"
#include "layout/linebreak/LWLineBreakMachine.h"
#include "layout/text/LWInlineAccessString.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/values/LWBool.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "support/TestEnvironment.h"

using namespace hyphenation_test;

namespace {

// Breaks after the 1st, 2nd and 4th letter of "abcdef"; any word with "xy" breaks between them.
const DictionarySpec kSpec{{"a1b", "b1c", "d1e", "x1y"}};

// Keeps two outcomes apart: {99} stands for no result object, while an empty list is a result
// whose points were all rejected. No text here is long enough for 99 to be a real offset.
std::vector<uint32_t> offsets(const pf::Ref<LWHyphenationResult>& r) {
  std::vector<uint32_t> out;
  if (!r) return {99};
  return r->hyphens();
}

// Takes the minimums from the caller, not from the dictionary. With the paragraph-end minimums
// left at 0, the last word of a paragraph is filtered by the ordinary minimums alone, so a test
// can use a single word as its whole text.
pf::Ref<LWHyphenatorImp> hyphenator(pf::Ref<LWHyphenationDictionary> d, int32_t word, int32_t before, int32_t after,
                                    int32_t parBefore = 0, int32_t parAfter = 0) {
  return pf::make<LWHyphenatorImp>(d, word, before, after, parBefore, parAfter, 18.0f, 3);
}

// The text of a test: the paragraph, a paragraph break, and the story's end character.
pf::String story(const char16_t* paragraph) { return pf::String(paragraph) + pf::String(u"\r\r"); }

// Installs a user list for one test and removes it after.
struct SharedUserList {
  // The destructor clears the shared pointer in its body, which runs before this member is
  // released, so the list outlives its time as the shared one. Dictionaries made before the list
  // was installed see it too.
  pf::Ref<LWUserHyphenationDictionary> list = pf::make<LWUserHyphenationDictionary>();
  SharedUserList() { LWHyphenationDictionary::setSharedUserDictionary(list.get()); }
  ~SharedUserList() { LWHyphenationDictionary::setSharedUserDictionary(nullptr); }
};

}  // namespace

TEST(Hyphenator, MinimumsAndWordLength) {
  // Comes before the first hyphenator call, as in the other tests that ask for the word at a text
  // offset.
  InitLineBreakTable();
  auto d = dictionaryFor(kSpec);
  ASSERT_TRUE(d);
  // The patterns allow 1, 2 and 4 in the six letters of abcdef. With 2 before and 3 after, 1 has
  // too few letters in front and 4 leaves only two behind, so 2 remains. Starting at offset 3 adds
  // 3 to each point, giving 4, 5 and 7. In "abcdef,xy zz" the x is at 7, so its break is at 8, and
  // the scan goes past the comma but stops at the space.
  struct Case {
    const char* what;
    int32_t word, before, after;
    const char16_t* text;
    uint32_t offset;
    std::vector<uint32_t> expected;
  } cases[] = {
      {"no minimums", 0, 1, 1, u"abcdef", 0, {1, 2, 4}},
      {"2 before, 3 after", 0, 2, 3, u"abcdef", 0, {2}},
      {"shorter than the word minimum", 7, 1, 1, u"abcdef", 0, {99}},
      {"as long as the word minimum", 6, 1, 1, u"abcdef", 0, {1, 2, 4}},
      {"capitalised", 0, 1, 1, u"ABCDEF", 0, {1, 2, 4}},
      {"offsets from the paragraph start", 0, 1, 1, u"xx abcdef", 3, {4, 5, 7}},
      {"words up to the next break opportunity", 0, 1, 1, u"abcdef,xy zz", 0, {1, 2, 4, 8}},
      {"minimums reject every point", 0, 3, 3, u"xy", 0, {}},
      {"no point anywhere", 0, 1, 1, u"qqqq", 0, {99}},
      {"a word with a soft hyphen keeps to it", 0, 1, 1, u"ab\u00ADcdef", 0, {99}},
      {"offset at the story's end", 0, 1, 1, u"", 0, {99}},
  };
  for (const Case& c : cases) {
    auto h = hyphenator(d, c.word, c.before, c.after);
    EXPECT_EQ(offsets(h->newHyphenationWithLineBreakOffset(c.offset, story(c.text), nullptr, 0, false)), c.expected)
        << c.what;
  }
  // The letters a and b still stand together here, yet the dictionary itself gives no point, so
  // the refusal does not depend on the hyphenator's minimums.
  EXPECT_EQ(pointsOf(d.get(), u"ab\u00ADcdef"), std::vector<uint32_t>{}) << "soft hyphen inside the word";
  // The same through an inline access string that shows a segment's own characters.
  auto inlineText = pf::make<LWInlineAccessString>(story(u"\uFFFC"));
  // The placeholder at 0 now reads as "x", and a single letter has no gap to break at.
  inlineText->addInlineWithRange({0, 1}, "x");
  auto h = hyphenator(d, 0, 1, 1);
  EXPECT_EQ(offsets(h->newHyphenationWithLineBreakOffset(0, inlineText.get(), nullptr, 0, false)),
            std::vector<uint32_t>{99});
  // With "c" shown in place of the placeholder at 2, the word reads abcdef. The points match those
  // of the plain text, which shows that patterns match across the edge of an inline segment.
  auto lettersInline = pf::make<LWInlineAccessString>(story(u"ab\uFFFCdef"));
  lettersInline->addInlineWithRange({2, 1}, "c");
  EXPECT_EQ(offsets(h->newHyphenationWithLineBreakOffset(0, lettersInline.get(), nullptr, 0, false)),
            (std::vector<uint32_t>{1, 2, 4}));
}

TEST(Hyphenator, LastWordOfAParagraph) {
  InitLineBreakTable();
  // The spec sets no paragraph-end minimums, so the dictionary answers its defaults.
  auto d = dictionaryFor(kSpec);
  // The dictionary's paragraph-end minimums default to 100: the last word stays whole unless the line must break.
  EXPECT_EQ(d->minimumBeforeHyphenAtParagraphEnd(), 100);
  EXPECT_EQ(d->minimumAfterHyphenAtParagraphEnd(), 100);
  // No point of a six-letter word can have 100 letters on either side, so these minimums reject
  // the whole word whenever they apply. The full stop after the word does not keep it from being
  // the last one.
  auto h = hyphenator(d, 0, 1, 1, 100, 100);
  EXPECT_EQ(offsets(h->newHyphenationWithLineBreakOffset(0, story(u"abcdef."), nullptr, 0, false)),
            std::vector<uint32_t>{99});
  // The last argument says that the line must break here, which lifts the paragraph-end minimums.
  // The ordinary minimums of 1 still let all three points through.
  EXPECT_EQ(offsets(h->newHyphenationWithLineBreakOffset(0, story(u"abcdef."), nullptr, 0, true)),
            (std::vector<uint32_t>{1, 2, 4}));
  EXPECT_EQ(offsets(h->newHyphenationWithLineBreakOffset(0, story(u"abcdef zz"), nullptr, 0, false)),
            (std::vector<uint32_t>{1, 2, 4}));
  // Small paragraph-end minimums apply to the last word only.
  auto small = hyphenator(d, 0, 1, 1, 2, 2);
  // Of 1, 2 and 4, the first has one letter before it and is dropped. The point at 4 leaves
  // exactly two letters, which is enough.
  EXPECT_EQ(offsets(small->newHyphenationWithLineBreakOffset(0, story(u"abcdef"), nullptr, 0, false)),
            (std::vector<uint32_t>{2, 4}));
}

TEST(Hyphenator, UserExceptionsWin) {
  InitLineBreakTable();
  // The patterns alone would give 1, 2 and 4. An exception replaces them instead of adding to
  // them, and it must match the whole word, so abcdefg is not covered by the entry for abcdef.
  auto d = dictionaryFor({{"a1b", "b1c", "d1e"}, {"abc-d-ef"}});
  EXPECT_EQ(pointsOf(d.get(), u"abcdef"), (std::vector<uint32_t>{3, 4})) << "the dictionary's exception";
  EXPECT_EQ(pointsOf(d.get(), u"abcdefg"), (std::vector<uint32_t>{1, 2, 4})) << "a longer word uses the patterns";
  SharedUserList user;
  // The lookup order is user list, then the dictionary's exceptions, then patterns. A matching
  // entry ends the search even when it holds no break, so neither 3 and 4 nor the pattern points
  // come back.
  user.list->addEntry("abcdef");
  EXPECT_EQ(pointsOf(d.get(), u"abcdef"), std::vector<uint32_t>{}) << "an entry without hyphens forbids";
  // Replaces the entry at index 0. It is stored in small letters, and words are folded in the same
  // way, so AbcDef finds it.
  user.list->setEntry("ABCDE-F", 0);
  EXPECT_EQ(user.list->entryAtIndex(0), pf::String("abcde-f"));
  EXPECT_EQ(pointsOf(d.get(), u"AbcDef"), std::vector<uint32_t>{5});
  // With the user entry gone, the dictionary's own exception applies again, not the patterns.
  user.list->deleteEntryAtIndex(0);
  EXPECT_EQ(pointsOf(d.get(), u"abcdef"), (std::vector<uint32_t>{3, 4}));
  // A dictionary told that the list changed fetches it again.
  user.list->addEntry("ab-cdef");
  d->userDictionaryChanged();
  EXPECT_EQ(pointsOf(d.get(), u"abcdef"), std::vector<uint32_t>{2});
}

TEST(Hyphenator, UserListCompiledTableIsCachedUntilAChange) {
  auto list = pf::make<LWUserHyphenationDictionary>(std::vector<pf::String>{"ta-ble", "x"});
  int posted = 0;
  // The observer is added after the list is made and is bound to this list, so only later changes
  // to it are counted. It holds a reference to the local counter and therefore has to be removed
  // before the test returns.
  auto token = pf::NotificationCenter::defaultCenter().addObserver(
      nullptr, LWUserHyphenationDictionaryChangedNotification, list.get(), [&](const pf::Notification&) { posted++; });
  // Holding a reference keeps the old table alive after the list compiles a new one, so both can
  // be compared below.
  pf::Ref<LWUnicharStateTable> first(list->table());
  ASSERT_TRUE(first);
  EXPECT_EQ(list->table(), first.get()) << "one compiled table while nothing changes";
  list->addEntry("chair");
  // The change leads to a new table, and the one already handed out is not altered: only the new
  // one knows "chair".
  LWUnicharStateTable* second = list->table();
  EXPECT_NE(second->stateForString(u"chair", 5), 0u);
  EXPECT_EQ(first->stateForString(u"chair", 5), 0u);
  // Three entries are left at this point, and each removal moves the next one to index 0.
  list->deleteEntryAtIndex(0);
  list->deleteEntryAtIndex(0);
  list->deleteEntryAtIndex(0);
  EXPECT_EQ(list->table(), nullptr) << "no entries, no table";
  // One addition and three removals make four. Asking for the table posts nothing.
  EXPECT_EQ(posted, 4);
  pf::NotificationCenter::defaultCenter().removeObserverToken(token);
  // Writes a list out as entries and reads it back. The temporary list lives until the end of the
  // whole statement, so its entries are valid during the call.
  auto back = LWUserHyphenationDictionary::withEntries(*pf::make<LWUserHyphenationDictionary>(
      std::vector<pf::String>{"a-b", "c-d"})->entries());
  EXPECT_EQ(back->numberOfEntries(), 2u);
  EXPECT_EQ(back->entryAtIndex(1), pf::String("c-d"));
}

TEST(Hyphenator, GlyphOffsetsSkipLigaturesAndHebrewWordsAreMarked) {
  InitLineBreakTable();
  // The allowed points are 2 and 4 in abcdef, and 2 between the second and third Hebrew letters.
  auto d = dictionaryFor({{"b1c", "d1e", "\u05D1" "1\u05D2"}});
  glyph_test::BufferHolder glyphs(glyph_test::bufferFor(U"abcdef", nullptr));
  // The glyphs are now a, bc, d, e and f. Text offset 2 falls inside glyph 1 and has no glyph
  // boundary, while offset 4 is the start of e, which is glyph 3.
  GG_ManyToOne(glyphs, 1, 2);  // b and c become one glyph
  auto h = hyphenator(d, 0, 1, 1);
  auto r = h->newHyphenationWithLineBreakOffset(0, story(u"abcdef"), glyphs, 0, true);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->isHebrew());
  EXPECT_EQ(r->nextHyphenGlyphOffset(), 3u) << "the point inside the ligature is skipped";
  // Each call moves on to the next point, and the end is reported by a marker value, not by 0.
  EXPECT_EQ(r->nextHyphenGlyphOffset(), LWHyphenationNoOffset);
  // A new result is needed because the calls above used up the first one. Logical offsets count
  // text units, so the point inside the ligature is reported here.
  auto again = h->newHyphenationWithLineBreakOffset(0, story(u"abcdef"), glyphs, 0, true);
  EXPECT_EQ(again->nextHyphenLogicalOffset(), 2u);
  EXPECT_EQ(again->nextHyphenLogicalOffset(), 4u);
  EXPECT_EQ(again->nextHyphenLogicalOffset(), LWHyphenationNoOffset);
  auto hebrew = h->newHyphenationWithLineBreakOffset(0, story(u"\u05D0\u05D1\u05D2\u05D3"), nullptr, 0, true);
  ASSERT_TRUE(hebrew);
  EXPECT_TRUE(hebrew->isHebrew());
  EXPECT_EQ(hebrew->hyphens(), std::vector<uint32_t>{2});
}

TEST(Hyphenator, WordScanMachine) {
  struct Case {
    uint32_t state, wordClass, next;
  } cases[] = {
      {0, 8, 2}, {0, 15, 5}, {0, 12, 3}, {0, 13, 4}, {0, 9, 1}, {0, 3, 1},  {1, 15, 6}, {1, 18, 1},
      {2, 8, 2}, {2, 18, 6}, {3, 18, 3}, {4, 13, 4}, {5, 15, 5}, {5, 18, 5}, {5, 9, 6},  {5, 12, 6},
  };
  // Each row gives a state, the class of the next character and the expected state. The same class
  // can lead to different places: 15 takes state 0 to 5, keeps 5 at 5 and takes 1 to 6.
  for (const Case& c : cases) EXPECT_EQ(HyphenationWordScanStateStep(c.state, c.wordClass), c.next);
}

TEST(HyphenationDictionary, FilesAndTheirKeys) {
  tavren_test::TempDir dir;
  // Created before anything is loaded, so that it catches the messages checked at the end of the
  // test.
  pf::LogCapture log;
  auto plist = propertyListFor(kSpec);
  ASSERT_TRUE(pf::PropertyList::writeToFile(plist.get(), dir / "test.thyphen", pf::PropertyList::Format::XML));
  auto d = LWHyphenationDictionary::withPath(dir / "test.thyphen");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->name(), pf::String("Test"));
  EXPECT_EQ(d->version(), pf::String("2.1"));
  EXPECT_EQ(d->dictionaryDescription(), pf::String("Patterns for tests"));
  EXPECT_EQ(d->credit(), pf::String("nobody"));
  EXPECT_EQ(d->minimumBeforeHyphen(), 2);
  EXPECT_FALSE(d->hasExceptions()) << "a file without exceptions loads";
  // This lookup makes the dictionary read its tables before the file is overwritten below.
  EXPECT_EQ(pointsOf(d.get(), u"abcdef"), (std::vector<uint32_t>{1, 2, 4}));

  // Tables are read once: a changed file shows only in a dictionary made after the change.
  ASSERT_TRUE(pf::PropertyList::writeToFile(propertyListFor({{"c1d"}}).get(), dir / "test.thyphen",
                                            pf::PropertyList::Format::Binary));
  EXPECT_EQ(pointsOf(d.get(), u"abcdef"), (std::vector<uint32_t>{1, 2, 4}));
  // The new file holds only c1d, so a newly made dictionary finds 3 while the older object keeps
  // 1, 2 and 4.
  EXPECT_EQ(pointsOf(LWHyphenationDictionary::withPath(dir / "test.thyphen").get(), u"abcdef"),
            std::vector<uint32_t>{3});

  for (const char* key : {"HLTitle", "HLVersion", "HLDescription", "HLCredit", "HLPatterns", "HLWordLengthMinimum",
                          "HLPreHyphenMinimum", "HLPostHyphenMinimum"}) {
    // A new property list for each key means that exactly one key is missing each time. Exceptions
    // and paragraph-end minimums are not in the list because a dictionary loads without them.
    auto copy = propertyListFor(kSpec);
    copy->removeObjectForKey(key);
    EXPECT_FALSE(dictionaryFrom(*copy)) << key;
  }
  auto withEnds = propertyListFor(kSpec);
  withEnds->setObject(pf::Number::withInt(3), "HLParEndPreHyphenMinimum");
  withEnds->setObject(pf::Number::withLongLong(-5), "HLParEndPostHyphenMinimum");
  // The value is too large for 32 bits, and its low 32 bits are all zero. The expected 1000 shows
  // that it is limited to the range 0 to 1000 before it is narrowed, since narrowing first would
  // give 0.
  withEnds->setObject(pf::Number::withLongLong(1LL << 40), "HLPreHyphenMinimum");
  withEnds->setObject(pf::Number::withDouble(std::nan("")), "HLPostHyphenMinimum");
  auto ends = dictionaryFrom(*withEnds);
  EXPECT_EQ(ends->minimumBeforeHyphenAtParagraphEnd(), 3);
  EXPECT_EQ(ends->minimumAfterHyphenAtParagraphEnd(), 0) << "clamped";
  EXPECT_EQ(ends->minimumBeforeHyphen(), 1000) << "clamped";
  EXPECT_EQ(ends->minimumAfterHyphen(), 0) << "not a number";

  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the next line reads it.
  std::ofstream(dir / "junk.thyphen") << "not a property list";
  EXPECT_FALSE(LWHyphenationDictionary::withPath(dir / "junk.thyphen"));
  EXPECT_FALSE(LWHyphenationDictionary::withPath(dir / "missing.thyphen"));
  // Only dictionaries are loaded from a folder.
  EXPECT_EQ(LWLoadHyphenationDictionariesInFolder(dir.path()).size(), 1u);

  // Damaged tables are logged; the dictionary then finds nothing.
  auto damaged = propertyListFor(kSpec);
  uint8_t bytes[] = {0xFF, 0xFE, 1, 0, 1, 0, 0, 0, 9, 0, 0, 0};
  damaged->setObject(pf::Data::withBytes(bytes, sizeof bytes), "HLPatterns");
  damaged->setObject(pf::Data::withBytes(bytes, 4), "HLExceptions");
  auto broken = dictionaryFrom(*damaged);
  // Unlike a missing key, a damaged table does not stop the dictionary from being made. The lookup
  // below then finds nothing, and both tables are reported.
  ASSERT_TRUE(broken);
  EXPECT_EQ(pointsOf(broken.get(), u"abcdef"), std::vector<uint32_t>{});
  EXPECT_TRUE(log.contains("LWHyphenationDictionary: damaged pattern table"));
  EXPECT_TRUE(log.contains("LWHyphenationDictionary: damaged exceptions table"));
  uint8_t version2[] = {0xFF, 0xFE, 2, 0};
  damaged->setObject(pf::Data::withBytes(version2, 4), "HLPatterns");
  damaged->setObject(pf::Data::withBytes(version2, 4), "HLExceptions");
  // No word is looked up here, so the tables are read by an explicit call to bring out the
  // messages.
  dictionaryFrom(*damaged)->loadTables();
  EXPECT_TRUE(log.contains("LWHyphenationDictionary: unknown version for pattern table"));
  EXPECT_TRUE(log.contains("LWHyphenationDictionary: unknown version for exceptions table"));
}

TEST(HyphenationDictionary, SettingsFindTheDictionaryThroughTheProvider) {
  auto d = dictionaryFor({{"a1b"}, {}, 2, 3, 5});
  int asked = 0;
  // The provider refers to local variables of this test, so it must be taken out again before they
  // go.
  LWSetHyphenationDictionaryProvider([&](const pf::String& name) -> pf::Ref<LWHyphenationDictionary> {
    asked++;
    return name == pf::String("Test") ? d : nullptr;
  });
  LWHyphenationSettings s;
  s.dictionaryName = "Test";
  s.minWordLength = 8;
  s.minBeforeHyphen = 4;
  s.minAfterHyphen = 1;
  s.zone = 21.5f;
  // 0x103 is 259, and its low 8 bits are 3.
  s.limit = 0x103;
  EXPECT_FALSE(LWHyphenatorForSettings(s)) << "hyphenation off";
  s.hyphenOn = true;
  pf::Ref<LWHyphenator> fromDictionary = LWHyphenatorForSettings(s);
  ASSERT_TRUE(fromDictionary);
  // The dictionary's 5, 2 and 3 are used and the settings' 8, 4 and 1 are ignored until
  // customizeMinimums is set. Zone and limit come from the settings in either case.
  EXPECT_EQ(fromDictionary->minimumWordLength(), 5);
  EXPECT_EQ(fromDictionary->minimumBeforeHyphen(), 2);
  EXPECT_EQ(fromDictionary->minimumAfterHyphen(), 3);
  EXPECT_EQ(fromDictionary->hyphenationZone(), 21.5f);
  EXPECT_EQ(fromDictionary->hyphenationLimit(), 3) << "kept as 8 bits";
  s.customizeMinimums = true;
  pf::Ref<LWHyphenator> custom = LWHyphenatorForSettings(s);
  EXPECT_EQ(custom->minimumWordLength(), 8);
  EXPECT_EQ(custom->minimumBeforeHyphen(), 4);
  EXPECT_EQ(custom->minimumAfterHyphen(), 1);
  s.dictionaryName = "Unknown";
  EXPECT_FALSE(LWHyphenatorForSettings(s));
  // Four requests were made but only three reached the provider: with hyphenation off the name is
  // not looked up at all.
  EXPECT_EQ(asked, 3);
  LWSetHyphenationDictionaryProvider(nullptr);
}

TEST(HyphenationDictionary, BundledDictionariesAreCompiledAndLoadedOnce) {
  const auto& all = LWBundledHyphenationDictionaries();
  ASSERT_EQ(all.size(), 3u) << "the build compiles three dictionaries";
  // The same list object comes back on a second call, so the dictionaries are not loaded again.
  EXPECT_EQ(&LWBundledHyphenationDictionaries(), &all);
  std::set<const void*> distinct;
  for (const auto& d : all) distinct.insert(d.get());
  EXPECT_EQ(distinct.size(), 3u);
  auto en = LWHyphenationDictionaryNamed("English (United States)");
  ASSERT_TRUE(en);
  EXPECT_EQ(en.get(), LWHyphenationDictionaryNamed("English (United States)").get());
  EXPECT_EQ(en->minimumBeforeHyphen(), 2);
  EXPECT_EQ(en->minimumAfterHyphen(), 3);
  EXPECT_EQ(pointsOf(en.get(), u"hyphenation"), (std::vector<uint32_t>{2, 6}));
  auto de = LWHyphenationDictionaryNamed("German");
  ASSERT_TRUE(de);
  // Words in capitals break where their small forms do, capital sharp s included.
  EXPECT_EQ(pointsOf(de.get(), u"STRA\u1E9EENBAHN"), pointsOf(de.get(), u"stra\u00DFenbahn"));
  // Without this check the comparison above would also hold if both spellings gave no points at
  // all.
  EXPECT_FALSE(pointsOf(de.get(), u"stra\u00DFenbahn").empty());
  ASSERT_TRUE(LWHyphenationDictionaryNamed("French"));
}

// The paragraph style's hyphenation category, once installed, finds bundled dictionaries by name and makes a
// hyphenator with the style's own minimums, zone and limit; it answers none while hyphenation is off.
TEST(HyphenationDictionary, ParagraphStylesMakeTheirHyphenatorOnceInstalled) {
  LWInstallParagraphStyleHyphenation();
  pf::Ref<LWParagraphStyle> style = LWParagraphStyle::styleWithParagraphStyleName("Body");
  style->setHyphenDictionaryName("English (United States)");
  // Compares pointers: the style answers the shared bundled dictionary, not a copy of it.
  EXPECT_EQ(style->hyphenationDictionary().get(), LWHyphenationDictionaryNamed("English (United States)").get());
  style->setHyphenOn(LWBool::no());
  EXPECT_EQ(style->hyphenator(), nullptr);
  style->setHyphenOn(LWBool::yes());
  // The English dictionary's own minimum before a hyphen is 2, so the 3 expected below can only
  // come from the style, and only with this switch on.
  style->setHyphenCustomizeMinimums(LWBool::yes());
  style->setHyphenMinBeforeHyphen(3);
  style->setHyphenLimit(4);
  auto* hyphenator = dynamic_cast<LWHyphenator*>(style->hyphenator());
  // Stops the test here if the style gave nothing or an object of another type, since the next
  // lines use the pointer.
  ASSERT_NE(hyphenator, nullptr);
  EXPECT_EQ(hyphenator->minimumBeforeHyphen(), 3);
  EXPECT_EQ(hyphenator->hyphenationLimit(), 4);
  style->setHyphenDictionaryName("no such dictionary");
  EXPECT_EQ(style->hyphenator(), nullptr);
  // Both hooks are static and would otherwise stay installed for later tests in the same process.
  LWParagraphStyle::setHyphenatorMaker(nullptr);
  LWParagraphStyle::setHyphenationDictionaryLookup(nullptr);
}
