/*
 * Drives editing commands through a document string model and checks the attributes in the text,
 * the damage reported to a client, the undo step and the record of a tracked change. A command
 * goes from the model to the string, which edits the text in place and tells its clients; the undo
 * manager can then reverse it. Where a command reaches into a table, hyperlink, citation,
 * reference or title, it swaps in a changed object and leaves the old one as it was. Model bundles
 * the objects a test needs.
 */
#include <gtest/gtest.h>

#include <functional>

#include "editing/LWEffectiveAttributesAccess.h"
#include "editing/LWString.h"
#include "editing/LWStringEditing.h"
#include "editing/model/LWDocumentStringModel.h"
#include "foundation/runtime/LWUndoManager.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/trackchanges/LWAttributesChange.h"
#include "model/values/LWLineType.h"
#include "model/values/LWListLevel.h"
#include "tests/editing/EditingTestSupport.h"

using namespace edtest;
using pf::Range;

namespace {

struct Recorder : LWStringClient {
  void lwStringClientStringChanged(LWString*, const LWDemageRecord& d) override { records.push_back(d); }
  std::vector<LWDemageRecord> records;
};

// Two sections ("ab\r", "cd\r" then "ef"), the second starting at a section break, one page range.
pf::Ref<pf::MutableAttributedString> document() {
  // Offsets: "ab\r" 0 to 2, "cd" 3 and 4, the break at 5, "ef" 6 and 7, U+0003 at 8. Section S1
  // covers 0 to 5 and S2 6 to 8; the page style is the same for all nine units. Alignment differs
  // by paragraph, so a change that spreads over a whole paragraph can be seen.
  return runs({{u"ab\r", {{kSectionStyleKey, str("S1")}, {kPageStyleKey, str("P")}, {kPOK_Alignment, num(0)}}},
               {u"cd\uF502", {{kSectionStyleKey, str("S1")}, {kPageStyleKey, str("P")}, {kPOK_Alignment, num(1)}}},
               {u"ef\u0003", {{kSectionStyleKey, str("S2")}, {kPageStyleKey, str("P")}, {kPOK_Alignment, num(2)}}}});
}

struct Model {
  Model() : Model(document()) {}
  // The initialisers follow the order of the members and need those before them: the string takes
  // the text and the undo manager, the model takes the string. Tests read text directly after a
  // command, which works because the string edits this very object.
  explicit Model(pf::Ref<pf::MutableAttributedString> t)
      : text(std::move(t)),
        um(pf::make<LWUndoManager>(nullptr, false)),
        string(pf::make<LWString>(text, um.get(), true, false)),
        model(pf::make<LWDocumentStringModel>(string, nullptr)) {
    string->registerClient(&recorder);
  }
  // recorder is declared last and so destroyed first; it has to leave the string's clients before
  // that.
  ~Model() { string->unregisterClient(&recorder); }
  pf::Ref<pf::MutableAttributedString> text;
  pf::Ref<LWUndoManager> um;
  pf::Ref<LWString> string;
  pf::Ref<LWDocumentStringModel> model;
  Recorder recorder;
};

}  // namespace

// Every formatting command reached through the string model is one modification (the client hears once) and one
// undo step that gives the text back exactly; repaint-only damage where only drawing changes.
TEST(StringModel, FormattingCommandsAreOneUndoStepEach) {
  // command runs inside one modification on a fresh Model, check looks at the text afterwards, and
  // cosmetic is the isCosmetic expected in the single damage record.
  struct Case {
    const char* name;
    std::function<void(LWStringModel&)> command;
    bool cosmetic;
    std::function<bool(const pf::AttributedString&)> check;
  };
  auto ann = author("Ann", 1);
  // Several checks look outside the range given to the command, to see it spread. A paragraph
  // attribute for the unit at 4 also lands at 3, a section attribute for the unit at 0 reaches 5,
  // the end of the section, and a page attribute for the same unit reaches 7, in the next section.
  const Case cases[] = {
      {"character attribute",
       [](LWStringModel& m) { m.applyCharacterAttribute(kCharacterMainSizeKey, num(14), Range{1, 3}, false, nullptr); },
       false, [](const pf::AttributedString& t) { return t.attributeAtIndex(kCharacterMainSizeKey, 3).get() != nullptr; }},
      {"character attribute, tracked",
       [&](LWStringModel& m) { m.applyCharacterAttribute(kCharacterMainSizeKey, num(14), Range{1, 3}, false, ann.get()); },
       false, [](const pf::AttributedString& t) { return t.attributeAtIndex(kCharacterAttributesChangeKey, 1).get() != nullptr; }},
      {"remove attribute",
       [](LWStringModel& m) { m.removeAttribute(kPOK_Alignment, Range{0, 2}, nullptr); }, false,
       [](const pf::AttributedString& t) { return !t.attributeAtIndex(kPOK_Alignment, 0); }},
      {"paragraph attribute",
       [](LWStringModel& m) { m.applyParagraphAttribute(kPOK_Alignment, num(7), Range{4, 1}, false, false, nullptr); },
       false, [](const pf::AttributedString& t) { return t.attributeAtIndex(kPOK_Alignment, 3)->isEqual(num(7).get()); }},
      {"inline attribute",
       [](LWStringModel& m) { m.applyInlineAttribute(kMarkerKey, str("m"), Range{0, 2}); }, false,
       [](const pf::AttributedString& t) { return t.attributeAtIndex(kMarkerKey, 1).get() != nullptr; }},
      {"replace character attributes",
       [](LWStringModel& m) {
         m.replaceCharacterAttributes(*dict({{kCharacterColorKey, str("red")}}), Range{0, 2}, nullptr);
       },
       false, [](const pf::AttributedString& t) { return t.attributeAtIndex(kCharacterColorKey, 0).get() != nullptr; }},
      {"opentype bits",
       [](LWStringModel& m) { m.applyOpentypeFeatureBits(4, 4, Range{0, 2}, nullptr); }, false,
       [](const pf::AttributedString& t) { return t.attributeAtIndex(kCharacterOpenTypeFeatureKey, 0).get() != nullptr; }},
      {"section gutter colour repaints only",
       [](LWStringModel& m) { m.applySectionAttribute(kColumnGutterLineColorOverride, str("blue"), Range{0, 1}, nullptr); },
       true, [](const pf::AttributedString& t) { return t.attributeAtIndex(kColumnGutterLineColorOverride, 5).get() != nullptr; }},
      {"section style needs layout and clears overrides",
       [](LWStringModel& m) { m.applySectionAttribute(kSectionStyleKey, str("S9"), Range{0, 1}, nullptr); }, false,
       [](const pf::AttributedString& t) { return t.attributeAtIndex(kSectionStyleKey, 0)->isEqual(str("S9").get()); }},
      {"page background repaints only",
       [](LWStringModel& m) { m.applyPageAttribute(kOddBackgroundColorKey, str("grey"), Range{0, 1}, nullptr); }, true,
       [](const pf::AttributedString& t) { return t.attributeAtIndex(kOddBackgroundColorKey, 7).get() != nullptr; }},
      {"page style needs layout",
       [](LWStringModel& m) { m.applyPageAttribute(kPageStyleKey, str("Q"), Range{0, 1}, nullptr); }, false,
       [](const pf::AttributedString& t) { return t.attributeAtIndex(kPageStyleKey, 7)->isEqual(str("Q").get()); }},
      {"list level",
       [](LWStringModel& m) { m.changeListLevelInRange(Range{0, 1}, 1, nullptr, nullptr); }, false,
       [](const pf::AttributedString& t) { return t.attributeAtIndex(kListLevelKey, 0).get() != nullptr; }},
      {"list attribute to the end damages the end-of-text character",
       [](LWStringModel& m) {
         // Two commands run in the one modification here, and still the client is told once and a
         // single undo takes both back. The second range, 6 to 8, ends with the end-of-text
         // character.
         m.changeListLevelInRange(Range{6, 1}, 1, nullptr, nullptr);
         m.setListAttribute(num(3), LWListStartAtKey(1), Range{6, 3}, nullptr);
       },
       false, [](const pf::AttributedString& t) { return t.attributeAtIndex(LWListStartAtKey(1), 7).get() != nullptr; }},
  };
  for (const Case& c : cases) {
    Model m;
    auto before = m.text->mutableCopy();
    // The pair of calls around the command gathers its notifications into one, sent by the time
    // the modification ends.
    m.model->startModification();
    c.command(*m.model);
    m.model->endModification();
    EXPECT_TRUE(c.check(*m.text)) << c.name;
    ASSERT_EQ(m.recorder.records.size(), 1u) << c.name;
    EXPECT_EQ(m.recorder.records[0].isCosmetic, c.cosmetic) << c.name;
    // The open group is closed first, so that undo takes the whole command as one finished step.
    m.um->closeAllOpenGroups();
    m.um->undo();
    EXPECT_TRUE(m.text->isEqualToAttributedString(*before)) << c.name << ": one undo restores the text";
  }
}

TEST(StringModel, AttributeApplicationEdges) {
  {
    // An empty range at the end stands for the end-of-text character.
    Model m;
    // The text has nine units, so offset 8 is the end-of-text character. The attribute lands there
    // and not on the "f" before it.
    m.model->applyCharacterAttribute(kCharacterMainSizeKey, num(20), Range{8, 0}, false, nullptr);
    EXPECT_TRUE(m.text->attributeAtIndex(kCharacterMainSizeKey, 8));
    EXPECT_FALSE(m.text->attributeAtIndex(kCharacterMainSizeKey, 7));
  }
  {
    // No line removes the line's stroke attributes; a line keeps them.
    Model m(runs({{u"abc\u0003", {{kCharacterLineStrokeColorKey, str("red")}, {kCharacterLineStrokeWeightKey, num(2)}}}}));
    m.model->applyCharacterAttribute(kCharacterLineTypeKey, pf::Ref<pf::Object>(LWLineType::lineTypeWithValue(1)),
                                     Range{0, 1}, false, nullptr);
    EXPECT_TRUE(m.text->attributeAtIndex(kCharacterLineStrokeColorKey, 0));
    // Value 0 is no line: colour and weight go from the unit at 0, but the unit at 1, outside the
    // range, keeps its colour.
    m.model->applyCharacterAttribute(kCharacterLineTypeKey, pf::Ref<pf::Object>(LWLineType::lineTypeWithValue(0)),
                                     Range{0, 1}, false, nullptr);
    EXPECT_FALSE(m.text->attributeAtIndex(kCharacterLineStrokeColorKey, 0));
    EXPECT_FALSE(m.text->attributeAtIndex(kCharacterLineStrokeWeightKey, 0));
    EXPECT_TRUE(m.text->attributeAtIndex(kCharacterLineStrokeColorKey, 1));
  }
  {
    // The value a section already has registers and damages nothing.
    Model m;
    // The value just read is handed back over the section's exact range, 0 to 5, so nothing in the
    // text would differ.
    pf::Ref<pf::Object> s1 = m.text->attributeAtIndex(kSectionStyleKey, 0);
    LWStringApplySectionAttributePrimitive(*m.string, kSectionStyleKey, s1, Range{0, 6});
    EXPECT_TRUE(m.recorder.records.empty());
    EXPECT_EQ(m.um->changesInOpenGroup(), 0);
  }
  {
    // With an author, a section that is all deleted text is left alone; another gets a record keeping its
    // original attributes, and a second author keeps the first record's time and originals.
    Model m;
    auto ann = author("Ann", 1), bob = author("Bob", 2);
    // With an author the deletion is only recorded: the units stay in the text, and the second
    // section is still found at 6.
    m.model->removeCharactersInRange(Range{0, 6}, ann.get(), false, false);
    m.model->applySectionAttribute(kColumnCountOverride, num(2), Range{0, 8}, ann.get());
    EXPECT_FALSE(m.text->attributeAtIndex(kColumnCountOverride, 0));
    EXPECT_TRUE(m.text->attributeAtIndex(kColumnCountOverride, 6));
    auto* first = at<LWAttributesChange>(*m.text, kSectionAttributesChangeKey, 6);
    ASSERT_TRUE(first);
    // first is a borrowed pointer, so the time is copied out before the next command, which writes
    // the attribute anew.
    const double stamp = first->timeStamp();
    m.model->applySectionAttribute(kColumnCountOverride, num(3), Range{6, 1}, bob.get());
    auto* second = at<LWAttributesChange>(*m.text, kSectionAttributesChangeKey, 6);
    EXPECT_EQ(second->author().get(), bob.get());
    EXPECT_EQ(second->timeStamp(), stamp);
    // Before Ann's change the section had no column count override. Had the second record taken
    // its originals from the text at that moment, the value 2 would be here.
    EXPECT_FALSE(second->originalAttributes()->objectForKey(kColumnCountOverride));
  }
  {
    // A paragraph attribute reaches over whole paragraphs, tracked with an author.
    Model m;
    auto ann = author("Ann", 1);
    // The unit at 1 belongs to the first paragraph, 0 to 2. Both its ends take the value, and the
    // change record stops before 3, where the next paragraph begins.
    m.model->applyParagraphAttribute(kPOK_Alignment, num(5), Range{1, 1}, false, false, ann.get());
    EXPECT_TRUE(m.text->attributeAtIndex(kPOK_Alignment, 2)->isEqual(num(5).get()));
    EXPECT_TRUE(m.text->attributeAtIndex(kPOK_Alignment, 0)->isEqual(num(5).get()));
    EXPECT_TRUE(m.text->attributeAtIndex(kParagraphAttributesChangeKey, 1));
    EXPECT_FALSE(m.text->attributeAtIndex(kParagraphAttributesChangeKey, 3));
  }
}

TEST(StringModel, DeepApplicationCopiesTablesBeforeChanging) {
  auto cellText = plain(u"cell\u0003");
  auto t = table({cellText, plain(u"two\u0003")});
  Model m(runs({{u"a", {}}, {u"\uF400", {{kInlineTableKey, t}}}, {u"b\u0003", {}}}));
  // The range covers "a", the table character and "b". The table counts as one unit, yet the
  // attribute goes into the text of its cells.
  m.model->applyCharacterAttribute(kCharacterMainSizeKey, num(30), Range{0, 3}, false, nullptr);
  auto* now = at<LWTable>(*m.text, kInlineTableKey, 1);
  ASSERT_TRUE(now);
  EXPECT_NE(now, t.get()) << "the table is replaced by a changed copy";
  EXPECT_TRUE(now->cells()[0]->contents()->attributeAtIndex(kCharacterMainSizeKey, 0));
  EXPECT_FALSE(t->cells()[0]->contents()->attributeAtIndex(kCharacterMainSizeKey, 0)) << "the old table is untouched";
  m.um->closeAllOpenGroups();
  m.um->undo();
  // Undo brings back the old object itself, not an equal one; t has kept it alive, so the
  // addresses can be compared.
  EXPECT_EQ(at<LWTable>(*m.text, kInlineTableKey, 1), t.get());
}

TEST(StringModel, PlainQueriesAndPrivateStyleFlags) {
  Model m(plain(u"one two\rthree\u0003"));
  // Offsets: "one" 0, "two" 4, the paragraph break 7, "three" 8 to 12, U+0003 13. Offset 5 is
  // inside "two", hence location 4 and length 3.
  EXPECT_EQ(m.model->getWordRangeAtOffset(5).location, 4u);
  EXPECT_EQ(m.model->getWordRangeAtOffset(5).length, 3u);
  Range last = m.model->getParagraphRangeAtOffset(10);
  EXPECT_EQ(last.location, 8u);
  EXPECT_EQ(last.length, 5u) << "the last paragraph's range leaves out the end-of-text character";
  EXPECT_TRUE(m.model->privatePageStylesChanged());
  auto styleSet = LWStyleSet::styleSetWithName("Test");
  // Asking for the styles is what clears the flag, so a caller that wants to know of a change has
  // to test the flag first.
  m.model->privatePageStyles(*styleSet);
  EXPECT_FALSE(m.model->privatePageStylesChanged());
  m.model->insertCharacters("x", 0);
  EXPECT_TRUE(m.model->privatePageStylesChanged()) << "the next edit sets the flag again";
  EXPECT_EQ(m.model->getString().u16(), u"xone two\rthree\u0003");

  // The five kinds are cleared one by one; the string's own rebuild (a new style set) sets all five for the model.
  m.model->privateCharacterStyles(*styleSet);
  m.model->privateParagraphStyles(*styleSet);
  m.model->privateListStyles(*styleSet);
  m.model->privatePageStyles(*styleSet);
  // Sections are the only kind not asked for so far, so theirs is the one flag still set.
  EXPECT_TRUE(m.model->privateSectionStylesChanged());
  EXPECT_FALSE(m.model->privateCharacterStylesChanged() || m.model->privateParagraphStylesChanged() ||
               m.model->privateListStylesChanged() || m.model->privatePageStylesChanged());
  m.model->privateSectionStyles(*styleSet);
  EXPECT_FALSE(m.string->privateStylesChanged());
  m.string->rebuildPrivateStyleList();
  EXPECT_TRUE(m.model->privateCharacterStylesChanged() && m.model->privateParagraphStylesChanged() &&
              m.model->privateListStylesChanged() && m.model->privatePageStylesChanged() &&
              m.model->privateSectionStylesChanged());
  // Replacing the end-of-text character without damage changes no private style.
  m.string->clearPrivateStylesChanged();
  m.string->replaceEOTString(pf::AttributedString(pf::String(u"\u0003")), false);
  EXPECT_FALSE(m.string->privateStylesChanged());
}

#include "model/objects/LWHyperlink.h"

TEST(StringModel, DeepApplicationRebuildsHyperlinks) {
  auto display = plain(u"link");
  auto link = pf::make<LWHyperlink>(display.get(), "https://example.org", true, 3);
  auto text = plain(u"a");
  text->appendAttributedString(*link->modelString(dict({}).get()));
  text->appendAttributedString(*plain(u"b\u0003"));
  const uint32_t n = text->length();
  Model m(text);
  // The range leaves out only the end-of-text character, at n - 1, whatever length the hyperlink's
  // run has.
  m.model->applyCharacterAttribute(kCharacterMainSizeKey, num(30), Range{0, n - 1}, false, nullptr);
  EXPECT_EQ(m.text->length(), n) << "the hyperlink keeps its run length";
  auto* rebuilt = at<LWHyperlink>(*m.text, kHyperlinkKey, 1);
  ASSERT_TRUE(rebuilt);
  EXPECT_NE(rebuilt, link.get());
  EXPECT_TRUE(rebuilt->displayText()->attributeAtIndex(kCharacterMainSizeKey, 0));
  // link still holds the old object. The command has to work on a copy of the display text, or the
  // size would show up here too.
  EXPECT_FALSE(link->displayText()->attributeAtIndex(kCharacterMainSizeKey, 0));
  // Paragraph attributes never reach into hyperlinks.
  m.model->applyParagraphAttribute(kPOK_Alignment, num(2), Range{0, 1}, false, false, nullptr);
  EXPECT_FALSE(at<LWHyperlink>(*m.text, kHyperlinkKey, 1)->displayText()->attributeAtIndex(kPOK_Alignment, 0));
}

#include "model/citations/LWExternalCitation.h"

TEST(StringModel, DeepApplicationRebuildsCitationsWithText) {
  auto citation = pf::make<LWExternalCitation>(pf::Ref<pf::AttributedString>(plain(u"{Smith}")), plain(u""), "", false,
                                               false, true, false, 0);
  auto text = plain(u"a");
  text->appendAttributedString(*citation->modelString(dict({}).get()));
  text->appendAttributedString(*plain(u"b\u0003"));
  Model m(text);
  // The rendering lives in the citation and not in the text, so the attribute reaches it through a
  // new citation object put in the place of the old one.
  m.model->applyCharacterAttribute(kCharacterMainSizeKey, num(30), Range{0, text->length() - 1}, false, nullptr);
  auto* rebuilt = at<LWExternalCitation>(*m.text, kInlineExternalCitationKey, 1);
  ASSERT_TRUE(rebuilt);
  EXPECT_NE(rebuilt, citation.get());
  EXPECT_TRUE(rebuilt->renderedString()->attributeAtIndex(kCharacterMainSizeKey, 0));
  EXPECT_FALSE(citation->renderedString()->attributeAtIndex(kCharacterMainSizeKey, 0));
}

#include "model/references/LWReference.h"

TEST(StringModel, DeepApplicationChangesReferenceComponents) {
  using R = LWReferenceFormatElement;
  auto styled = dict({{kCharacterMainSizeKey, num(9)}});
  // Only the free text element is given character attributes; the page number is left without. A
  // single styled component is expected below, and it is the one that takes the colour.
  auto format = pf::make<LWReferenceFormat>(
      std::vector<pf::Ref<R>>{R::freeTextElementWithText("see ")->elementByChangingCharacterAttributes(styled.get()),
                              R::pageNumberElement()},
      pf::String("Mine"));
  auto reference = pf::make<LWReference>("at-1", format, LWReference::generateReferenceUniqueID(), 3);
  auto text = plain(u"a");
  text->appendAttributedString(*reference->modelString(dict({}).get()));
  text->appendAttributedString(*plain(u"b\u0003"));
  const uint32_t n = text->length();
  Model m(text);
  m.model->applyCharacterAttribute(kCharacterColorKey, str("red"), Range{0, n - 1}, false, nullptr);
  EXPECT_EQ(m.text->length(), n) << "the reference keeps its run length";
  auto* rebuilt = at<LWReference>(*m.text, kInlineReferenceKey, 1);
  ASSERT_NE(rebuilt, reference.get());
  auto components = rebuilt->format()->styledComponants();
  ASSERT_EQ(components.size(), 1u);
  EXPECT_TRUE(components[0]->attributeAtIndex(kCharacterColorKey, 0));
  EXPECT_FALSE(reference->format()->styledComponants()[0]->attributeAtIndex(kCharacterColorKey, 0));
}

#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"

TEST(StringModel, DeepApplicationReachesAutotitleTitlesWithTheSetup) {
  auto setup = LWAutotitleSetup::setupWithStyleSet(nullptr);
  auto autotitle = pf::make<LWAutotitle>(LWAutotitleStreamSpec{0, 0}, *plain(u"Intro"), pf::String("at-1"), 0, 4);
  auto text = plain(u"a");
  text->appendAttributedString(*autotitle->modelString(dict({}).get()));
  text->appendAttributedString(*plain(u"b\u0003"));
  const uint32_t n = text->length();
  LWAutotitleFormat* format = setup->autotitleFlowForSpec(LWAutotitleStreamSpec{0, 0})->regularFormat();
  // Whether the format brings title attributes of its own depends on the setup, so the expectation
  // below is derived from it and not fixed: if it does, the title must not take the size; if it
  // does not, it must.
  const bool styledByFormat = format->titleElementAttributes() && format->titleElementAttributes()->count();
  {
    // Both models work on copies, so the second starts from the text as built here and not as the
    // first left it.
    Model m(text->mutableCopy());
    m.model->applyCharacterAttribute(kCharacterMainSizeKey, num(30), Range{0, n - 1}, false, nullptr);
    EXPECT_EQ(at<LWAutotitle>(*m.text, kInlineAutotitleKey, 1), autotitle.get()) << "without a setup titles stay";
  }
  Model m(text->mutableCopy());
  m.model->setAutotitleSetup(setup.get());
  m.model->applyCharacterAttribute(kCharacterMainSizeKey, num(30), Range{0, n - 1}, false, nullptr);
  auto* sized = at<LWAutotitle>(*m.text, kInlineAutotitleKey, 1);
  EXPECT_EQ(sized->attributedTitle()->attributeAtIndex(kCharacterMainSizeKey, 0).get() != nullptr, !styledByFormat);
  EXPECT_EQ(sized->modelStringLength(), 4u);
  m.model->applyCharacterAttribute(kMarkerKey, str("m"), Range{0, n - 1}, false, nullptr);
  EXPECT_TRUE(at<LWAutotitle>(*m.text, kInlineAutotitleKey, 1)->attributedTitle()->attributeAtIndex(kMarkerKey, 0))
      << "a marker reaches every title";
  // The copies of the text share this autotitle object, so a change made in place would be seen
  // here.
  EXPECT_FALSE(autotitle->attributedTitle()->attributeAtIndex(kMarkerKey, 0));
}

#include "editing/trackchanges/LWChangeDescriptions.h"
#include "model/values/LWCharacterFont.h"

namespace {

// A font whose conversions change the names only (the face "Regular", "Bold", "Italic" or "Bold Italic").
class NameFont final : public LWCharacterFont {
 public:
  NameFont(const pf::String& family, const pf::String& face, bool) : LWCharacterFont(family, face) {}
  bool isSubstituted() const override { return false; }
  // The other trait is read from the present face and kept: "Italic" made bold becomes "Bold
  // Italic", not "Bold".
  pf::Ref<LWCharacterFont> convertMakeBold(bool bold) override { return withTrait(bold, isItalic()); }
  pf::Ref<LWCharacterFont> convertMakeItalic(bool italic) override { return withTrait(isBold(), italic); }
  // A null family or face in the given font means no change there, so the value of this font is
  // used.
  pf::Ref<LWCharacterFont> convertByApplyingCharacterFont(LWCharacterFont* font) override {
    return pf::make<NameFont>(font->family().isNull() ? family() : font->family(),
                              font->face().isNull() ? face() : font->face(), false);
  }
  static pf::Ref<LWCharacterFont> characterFontWithDefaultFaceOfFamily(const pf::String& family) {
    return pf::make<NameFont>(family, "Regular", false);
  }
  static pf::Ref<LWCharacterFont> convertCharacterFontToFamily(LWCharacterFont* font, const pf::String& family) {
    return pf::make<NameFont>(family, font->face(), false);
  }
  static pf::Ref<LWCharacterFont> convertCharacterFontToFace(LWCharacterFont* font, const pf::String& face) {
    return pf::make<NameFont>(font->family(), face, false);
  }

 private:
  // Traits are read from the name alone, so "Bold Italic" answers yes here and in isItalic, and a
  // face with neither word counts as regular.
  bool isBold() const { return face().view().find(u"Bold") != std::u16string_view::npos; }
  bool isItalic() const { return face().view().find(u"Italic") != std::u16string_view::npos; }
  // Builds the face from the two flags, so other words are lost: a face "Light" made not bold
  // comes out as "Regular".
  pf::Ref<LWCharacterFont> withTrait(bool bold, bool italic) const {
    const char* face = bold ? (italic ? "Bold Italic" : "Bold") : (italic ? "Italic" : "Regular");
    return pf::make<NameFont>(family(), face, false);
  }
};

// Registers the font class for one scope. The destructor clears it even when a failed ASSERT
// leaves the test early, so later tests do not get these fonts.
struct NameFontRegistration {
  NameFontRegistration() { LWCharacterFont::setConcreteSubclass<NameFont>(); }
  ~NameFontRegistration() { LWCharacterFont::clearConcreteSubclass(); }
};

}  // namespace

TEST(StringModel, FontCommandsAndTheirDescriptions) {
  // Declared before the fonts below, so the class is registered when the first is made and cleared
  // only after the locals declared later are gone.
  NameFontRegistration fonts;
  auto times = LWCharacterFont::characterFontWithFamily("Times", "Regular");
  auto ann = author("Ann", 1);
  struct Case {
    const char* name;
    std::function<void(LWStringModel&)> command;
    const char* family;
    const char* face;
  };
  const Case cases[] = {
      {"main font family", [&](LWStringModel& m) { m.applyMainFontFamily("Helvetica", Range{0, 2}, ann.get()); },
       "Helvetica", "Regular"},
      {"bold", [&](LWStringModel& m) { m.convertFontFaceToBold(true, Range{0, 2}, ann.get()); }, "Times", "Bold"},
      {"italic", [&](LWStringModel& m) { m.convertFontFaceToItalic(true, Range{0, 2}, ann.get()); }, "Times", "Italic"},
  };
  for (const Case& c : cases) {
    Model m(runs({{u"ab", {{kCharacterMainFontKey, times}}}, {u"\u0003", {}}}));
    auto before = m.text->mutableCopy();
    c.command(*m.model);
    auto* font = at<LWCharacterFont>(*m.text, kCharacterMainFontKey, 0);
    ASSERT_TRUE(font) << c.name;
    EXPECT_EQ(font->family(), pf::String(c.family)) << c.name;
    EXPECT_EQ(font->face(), pf::String(c.face)) << c.name;
    auto* change = at<LWAttributesChange>(*m.text, kCharacterAttributesChangeKey, 0);
    ASSERT_TRUE(change) << c.name;
    // The description is copied into a string because a bare view would outlive the temporary it
    // points into.
    const std::u16string description(descriptionForAttributesChange(*m.text, *change, 0).view());
    // A change of face alone names the face without the family; a new family is named.
    EXPECT_EQ(description.find(u"Times"), std::u16string::npos) << c.name;
    // Looks for the part of the name that is new: with the family still "Times" that is the face,
    // such as "Bold", otherwise the family "Helvetica". Wrapping in std::string makes the
    // comparison one of characters and not of addresses.
    EXPECT_NE(description.find(pf::String(c.family == std::string("Times") ? c.face : c.family).view()),
              std::u16string::npos)
        << c.name;
    m.um->closeAllOpenGroups();
    m.um->undo();
    EXPECT_TRUE(m.text->isEqualToAttributedString(*before)) << c.name;
  }
}

// The string's statistics are counted once per option mask and again after an edit.
TEST(StringModel, StatisticsAreKeptUntilTheTextChanges) {
  // The counts rest on the character database, and this test may run alone, so it sets the
  // database up itself.
  LWUDB_Initialize();
  Model m;
  LWTextStatistics first, again;
  m.model->collectGeneralStatistics(first, nullptr, 0);
  // Only the six letters count; the paragraph break, section break and end-of-text character do
  // not, though they end the three paragraphs.
  EXPECT_EQ(first.documentCharacterCount, 6u);
  EXPECT_EQ(first.documentParagraphCount, 3u);
  m.model->collectGeneralStatistics(again, nullptr, 0);
  EXPECT_EQ(again, first);
  m.model->insertCharacters(pf::String("xyz "), 0);
  m.model->collectGeneralStatistics(again, nullptr, 0);
  // Three letters are added to six, and the space is not counted. again still held 6 before this
  // call, so the result replaces the old values; adding to them would give 15.
  EXPECT_EQ(again.documentCharacterCount, 9u);
  EXPECT_EQ(again.documentWordCount, first.documentWordCount + 1);
}

// Spelling marks through the string model: set directly, removed only where there are some.
TEST(StringModel, SpellingMarksSetAndRemoved) {
  Model m;
  m.model->setMisspelledRange(pf::Range{1, 2}, false);
  EXPECT_NE(m.text->attributeAtIndex(kCharacterSpellingKey, 2).get(), nullptr);
  EXPECT_EQ(m.text->attributeAtIndex(kCharacterSpellingKey, 3).get(), nullptr);
  EXPECT_FALSE(m.model->removeSpellingMarksInRange(pf::Range{4, 2}));
  EXPECT_TRUE(m.model->removeSpellingMarksInRange(pf::Range{0, 4}));
  EXPECT_EQ(m.text->attributeAtIndex(kCharacterSpellingKey, 2).get(), nullptr);
  // The layout library linked with this program installed its hooks while it loaded, with nothing called. Without
  // them, text heights are the default and asking for effective attributes is a fault of the program that aborts
  // at once, in every build.
  const LWEffectiveAttributesHooks started = LWGetEffectiveAttributesHooks();
  EXPECT_NE(m.model->effectiveParagraphAttributesAt(0), nullptr);
  // The hooks are shared by the whole program, so they are emptied only for the next two checks
  // and then put back. Left empty, they would make later calls for effective attributes abort.
  LWSetEffectiveAttributesHooks(LWEffectiveAttributesHooks{});
  EXPECT_EQ(m.model->avarageTextHeightInRange(pf::Range{0, 2}), 12.0f);
  // The death test runs the call in a child process, so the abort does not end this one. The
  // pattern has to be found in what the child writes to stderr.
  EXPECT_DEATH(m.model->effectiveParagraphAttributesAt(0), "invariant failed: maker && \"the layout library is linked");
  LWSetEffectiveAttributesHooks(started);
}
