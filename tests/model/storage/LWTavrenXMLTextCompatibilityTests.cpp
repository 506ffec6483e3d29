/*
 * Runs texts as older documents stored them through compatibilityProcessText and
 * convertFromTavren11Format, then reads back their characters, attributes and nested objects.
 * Helpers build the old input, and tables of kind and version say which conversions a row must
 * show and which it must not. The language lookup and the font name reader are set through free
 * functions, so guard objects install them for a test and clear them when it ends.
 * compatibilityProcessText takes its text by reference and may put another object there, so tests
 * keep their own reference to the input where they compare the two.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/storage/LWTavrenXMLTextCompatibility.h"
#include "model/tables/LWTable.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Range.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "foundation/xml/LWXMLColor.h"
#include "model/styles/StylesTestSupport.h"
#include "model/text/LWLayoutStringAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/values/LWColumnOrder.h"
#include "model/values/LWLanguage.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "platform/graphics/FontDatabase.h"
#include "platform/graphics/FontFile.h"

using namespace LWTavrenXMLTextCompatibility;

namespace {

// Held for the whole run, so the lookup below may answer a borrowed pointer.
const pf::Ref<LWTextLanguage>& hebrew() {
  static const pf::Ref<LWTextLanguage> l = LWTextLanguage::languageWithName(
      "Hebrew", "he", LWLanguage::openTypeLanguageWithValue(1), "he", "");
  return l;
}
// Handed out as a raw pointer by LanguageSetupGuard, so the static reference is what keeps the
// object alive while it is installed.
pf::Ref<LWTextLanguage> fallback() {
  static const pf::Ref<LWTextLanguage> l = LWTextLanguage::languageWithName("Default", "default", 0, "en", "");
  return l;
}
// Knows one tag only. Old language 1 finds Hebrew; old language 0 finds nothing here, which is how
// the tests tell a looked-up language from the default one.
LWTextLanguage* lookup(uint32_t tag) { return tag == hebrew()->openTypeLanguage() ? hebrew().get() : nullptr; }

// Installs the lookup and the default language for one test. The destructor clears both even when
// an ASSERT leaves the test early or the test has changed the setting itself, so the next test
// starts without them.
struct LanguageSetupGuard {
  LanguageSetupGuard() { setLanguageLookup(&lookup, fallback().get()); }
  ~LanguageSetupGuard() { setLanguageLookup(nullptr, nullptr); }
};

// "ab" in old language 1, "cd" in old language 0, "e" without one, and the old date character.
pf::Ref<pf::AttributedString> olderText() {
  // Six characters in all: offsets 0-1 hold old language 1, 2-3 old language 0, 4 is the "e" and 5
  // the date character. The checks by index in the first test depend on this layout.
  auto t = pf::make<pf::MutableAttributedString>();
  auto add = [&](const char16_t* s, pf::Object* language) {
    auto d = pf::make<pf::MutableDictionary>();
    // A null language leaves the key out altogether, which is a different input from old language
    // 0.
    if (language) d->setObject(pf::Ref<pf::Object>(language), kCharacterLanguageKey_deprecated);
    t->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(s), pf::cast<pf::Dictionary>(d->copy())));
  };
  add(u"ab", LWLanguage::lookupInstance(1));
  add(u"cd", LWLanguage::lookupInstance(0));
  add(u"e\u06FC", nullptr);
  return t;
}

// Each row names a kind and a version, the characters expected afterwards, and whether text
// languages and section attributes must appear. The same version number means different things for
// different kinds: version 1 still changes the date character in BinaryPageKindTexts but no longer
// in BinaryNoteText.
TEST(LWTavrenXMLTextCompatibility, OlderTextsOfEachKindAndVersionComeBackConverted) {
  styles_test::FontRegistration fonts;
  LanguageSetupGuard languages;
  struct Case {
    int kind;
    uint32_t version;
    const char16_t* text;
    // languages asks for the new text language key in place of the old one; section asks for a
    // section style and a column order.
    bool languages, section;
  } cases[] = {
      {XMLDocumentText, 4, u"abcd\u06FC", true, false},    // languages only
      {XMLDocumentText, 5, u"abcd\u06FC", false, false},   // current: unchanged
      {BinaryDocumentText, 4, u"abcde\uF6FC", true, true},  // pre-2.0, old date character, languages
      {BinaryDocumentText, 7, u"abcde\u06FC", true, false},
      {BinaryNoteText, 0, u"abcde\uF6FC", false, false},
      {BinaryNoteText, 1, u"abcde\u06FC", false, false},
      {OldPageModelText, 0, u"abcde\uF6FC", false, false},
      {BinaryPageKindTexts, 1, u"abcde\uF6FC", true, false},
      {XMLPageKindTexts, 0, u"abcde\u06FC", true, false},
      {XMLPageKindTexts, 1, u"abcde\u06FC", false, false},
      {7, 0, u"abcde\u06FC", false, false},
  };
  for (const Case& c : cases) {
    pf::Ref<pf::AttributedString> original = olderText();
    // XML document rows start from a plain string without old languages, so the checks on
    // characters and languages further down leave them out.
    if (c.kind == XMLDocumentText) original = pf::make<pf::AttributedString>(pf::String(u"abcd\u06FC"));
    // A second reference to the same object. original keeps the input alive, so the pointer
    // comparison below really tells whether the text was replaced.
    pf::Ref<pf::AttributedString> text = original;
    compatibilityProcessText(text, c.kind, c.version);
    SCOPED_TRACE(testing::Message() << c.kind << " v" << c.version);
    if (c.kind != XMLDocumentText) {
      EXPECT_EQ(text->string(), pf::String(c.text));
    }
    // With nothing to convert, the very same object must come back, not an equal copy. The string
    // comparison leaves out rows such as BinaryNoteText version 0, where both flags are false but
    // the date character changes.
    if (!c.languages && !c.section && text->string() == original->string()) {
      EXPECT_EQ(text.get(), original.get());
    }
    if (c.languages && c.kind != XMLDocumentText) {
      // Index 0 lies in "ab" with old language 1, index 2 in "cd" with old language 0, and index 4
      // is the "e" that had no language. The last two both end up with the default language.
      EXPECT_EQ(text->borrowedAttributeAtIndex(kTextLanguageKey, 0), hebrew().get());
      EXPECT_EQ(text->borrowedAttributeAtIndex(kTextLanguageKey, 2), fallback().get());
      EXPECT_EQ(text->borrowedAttributeAtIndex(kTextLanguageKey, 4), fallback().get());
      for (uint32_t i = 0; i < text->length(); ++i)
        EXPECT_EQ(text->attributeAtIndex(kCharacterLanguageKey_deprecated, i), nullptr);
    }
    if (c.section) {
      EXPECT_NE(dynamic_cast<LWSectionStyle*>(text->borrowedAttributeAtIndex(kSectionStyleKey, 0)), nullptr);
      // Offset 5 is the last character, so the column order has to reach the end of the text, not
      // just its first run.
      EXPECT_EQ(text->borrowedAttributeAtIndex(kColumnOrderKey, 5), LWColumnOrder::leftToRight());
    }
  }
  // Without a default language, a run whose old language is 0 gets no text language.
  setLanguageLookup(&lookup, nullptr);
  pf::Ref<pf::AttributedString> text = olderText();
  // Offset 2 is in the run with old language 0, offset 0 in the run with old language 1. A
  // language the lookup finds does not depend on the default being set.
  compatibilityProcessText(text, BinaryPageKindTexts, 3);
  EXPECT_EQ(text->attributeAtIndex(kTextLanguageKey, 2), nullptr);
  EXPECT_EQ(text->borrowedAttributeAtIndex(kTextLanguageKey, 0), hebrew().get());
}

// Texts that hold objects with their own texts.
struct Nested {
  // Must stay declared before plain and old: members are initialised in the order of declaration,
  // and both dictionaries store this reference. Tests also compare against this one object by
  // pointer.
  pf::Ref<LWCharacterStyle> body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  pf::Ref<pf::Dictionary> plain = pf::make<pf::Dictionary>(
      std::initializer_list<pf::Dictionary::Entry>{{kCharacterStyleKey, body}});
  // Old language 1 on its characters.
  pf::Ref<pf::Dictionary> old = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
      {kCharacterStyleKey, body}, {kCharacterLanguageKey_deprecated, pf::Ref<pf::Object>(LWLanguage::lookupInstance(1))}});

  pf::Ref<pf::AttributedString> text(const char16_t* s, const pf::Ref<pf::Dictionary>& attributes) const {
    return pf::make<pf::AttributedString>(pf::String(s), attributes);
  }
  // Both the temporary and the final text carry the old language, so a conversion that reaches
  // only one of them shows up in the nested language test.
  pf::Ref<LWExternalCitation> citation(const char16_t* temp, int32_t identification) const {
    return pf::make<LWExternalCitation>(text(temp, old), text(u"final", old), pf::String(""), false, true, false, true,
                                        identification);
  }
  void append(pf::MutableAttributedString& t, const pf::AttributedString& piece) const { t.appendAttributedString(piece); }
  // Appends the citation's own model string, a run whose characters share one citation object,
  // unlike the one-character form below.
  void appendCitation(pf::MutableAttributedString& t, const pf::Ref<LWExternalCitation>& c) const {
    append(t, *c->modelString(plain.get()));
  }
  // A citation as the oldest texts held it: one character per reference, each its own object.
  void appendOneCharacterCitation(pf::MutableAttributedString& t, const char16_t* temp, int32_t identification) const {
    // Works on a copy because plain is shared by all the pieces a Nested builds; setting the key
    // on it directly would mark every later piece as a citation.
    auto d = plain->mutableCopy();
    d->setObject(citation(temp, identification), kInlineExternalCitationKey);
    append(t, *text(u"\uF6FE", pf::cast<pf::Dictionary>(d->copy())));
  }
  // A table of a single cell, so cells()[0] is where tests find the given contents again.
  pf::Ref<LWTable> table(const pf::AttributedString& contents) const {
    auto cell = pf::make<LWTableCell>(LWGridRectMake(0, 0, 1, 1), contents, LWCellVerticalAlignment::middle(), 1.0f,
                                      LWBackgroundColor::clearColor(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
    return pf::make<LWTable>(std::vector<pf::Ref<LWTableCell>>{cell}, LWTableGrid({50}, {12}, 0, false), 1.0f, 1.0f, 3);
  }
  // Adds one character carrying plain's attributes plus the object under key. Given a
  // one-character string, each call moves the following offsets by one, which the tests count on
  // when they look objects up by index.
  void appendObject(pf::MutableAttributedString& t, const char16_t* character, const pf::String& key,
                    pf::Ref<pf::Object> object) const {
    auto d = plain->mutableCopy();
    d->setObject(std::move(object), key);
    append(t, *text(character, pf::cast<pf::Dictionary>(d->copy())));
  }
};

// Lists citation objects in text order, skipping an object equal to the last one found. A run of
// many characters therefore counts once, while two adjacent runs with different objects count as
// two. The pointers are borrowed and last only as long as the text holds the objects.
std::vector<LWExternalCitation*> citationsOf(const pf::AttributedString& t) {
  std::vector<LWExternalCitation*> found;
  for (uint32_t i = 0; i < t.length(); ++i) {
    auto* c = dynamic_cast<LWExternalCitation*>(t.borrowedAttributeAtIndex(kInlineExternalCitationKey, i));
    if (c && (found.empty() || found.back() != c)) found.push_back(c);
  }
  return found;
}

// Each row builds a text, processes it and compares the temporary texts of the citations left.
// Neighbouring citations must merge into one whose entries are joined by "; ", while plain text
// between them or a current version must keep them apart.
TEST(LWTavrenXMLTextCompatibility, CitationsOneAfterAnotherBecomeOneCitationWithOneEntryEach) {
  styles_test::FontRegistration fonts;
  Nested n;
  struct Case {
    const char* name;
    int kind;
    uint32_t version;
    // The builders capture the Nested above by reference, so it has to outlive the table.
    std::function<void(pf::MutableAttributedString&)> build;
    std::vector<std::u16string> temps;  // the citations' temporary texts afterwards
  } cases[] = {
      {"two runs, XML version 0", XMLDocumentText, 0,
       [&](pf::MutableAttributedString& t) {
         n.appendCitation(t, n.citation(u"Smith 2001", 11));
         n.appendCitation(t, n.citation(u"Jones 1999", 12));
         n.append(t, *n.text(u" text", n.plain));
       },
       {u"Smith 2001; Jones 1999"}},
      {"a run followed by text is left alone", XMLDocumentText, 0,
       [&](pf::MutableAttributedString& t) {
         n.appendCitation(t, n.citation(u"Smith 2001", 11));
         n.append(t, *n.text(u" text", n.plain));
         n.appendCitation(t, n.citation(u"Jones 1999", 12));
       },
       {u"Smith 2001", u"Jones 1999"}},
      {"current XML texts are not grouped", XMLDocumentText, 5,
       [&](pf::MutableAttributedString& t) {
         n.appendCitation(t, n.citation(u"A", 11));
         n.appendCitation(t, n.citation(u"B", 12));
       },
       {u"A", u"B"}},
      {"three one-character citations of a binary text", BinaryDocumentText, 7,
       [&](pf::MutableAttributedString& t) {
         // The leading "x" puts the citations at offset 1, so the merged run has to be found and
         // replaced away from the start of the text.
         n.append(t, *n.text(u"x", n.plain));
         n.appendOneCharacterCitation(t, u"A", 1);
         n.appendOneCharacterCitation(t, u"B", 2);
         n.appendOneCharacterCitation(t, u"C", 3);
       },
       {u"A; B; C"}},
      {"a citation of many characters counts once", BinaryNoteText, 1,
       [&](pf::MutableAttributedString& t) {
         n.appendCitation(t, n.citation(u"Long citation", 11));
         n.appendOneCharacterCitation(t, u"B", 2);
       },
       {u"Long citation; B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = pf::make<pf::MutableAttributedString>();
    c.build(*t);
    // Held by reference, since processing may drop the first citation from the text. Every builder
    // must add at least one citation, as front() on an empty vector is undefined.
    pf::Ref<LWExternalCitation> firstBefore(citationsOf(*t).front());
    pf::Ref<pf::AttributedString> text = t;
    compatibilityProcessText(text, c.kind, c.version);
    std::vector<LWExternalCitation*> after = citationsOf(*text);
    // Has to stop the test on a mismatch, because the loop below indexes temps by the position in
    // after.
    ASSERT_EQ(after.size(), c.temps.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i]->tempCitation()->string(), pf::String(c.temps[i]));
    // A row that expects a single temporary text is one whose citations were merged.
    if (c.temps.size() == 1) {
      // One run of the new citation's model string, keeping the first citation's values.
      const pf::Range run = getCitationRangeAtOffset(*text, static_cast<uint32_t>(text->string().view().find(u'\uF6FE')));
      // The run must be exactly as long as the new model string; characters left over from the
      // merged citations would make the two lengths differ.
      EXPECT_EQ(run.length, after[0]->modelString(n.plain.get())->length());
      // The first citation gives its number to the merged one: 11 for the two XML runs, 1 for the
      // three one-character citations A, B and C.
      EXPECT_EQ(after[0]->identification(), firstBefore->identification());
      EXPECT_TRUE(after[0]->selfRemove());
      EXPECT_TRUE(after[0]->suppressSuperscript());
      EXPECT_EQ(after[0]->tempCitation()->borrowedAttributeAtIndex(kCharacterStyleKey, 0), n.body.get());
      // The merged temporary text keeps the body style but must not carry a citation key of its
      // own, which would nest a citation inside a citation's text.
      EXPECT_EQ(after[0]->tempCitation()->attributeAtIndex(kInlineExternalCitationKey, 0), nullptr);
    }
  }
}

// Grouping also goes into table cells and notes. An object whose text changes is replaced by a
// copy, and one with nothing to group stays the same object.
TEST(LWTavrenXMLTextCompatibility, CitationsInsideCellsAndNotesAreGroupedOnCopies) {
  styles_test::FontRegistration fonts;
  Nested n;
  auto cellText = pf::make<pf::MutableAttributedString>();
  n.appendCitation(*cellText, n.citation(u"A", 1));
  n.appendCitation(*cellText, n.citation(u"B", 2));
  auto grouped = n.table(*cellText);
  auto untouched = n.table(*n.text(u"plain", n.plain));
  auto stream = pf::make<LWNoteStream>("Footnotes", "NS-1", nullptr, "", 1);
  auto note = pf::make<LWNote>(*cellText, stream);
  auto t = pf::make<pf::MutableAttributedString>();
  // The three objects take one character each, at offsets 0, 1 and 2, and are looked up there
  // after processing.
  n.appendObject(*t, u"\uF400", kInlineTableKey, grouped);
  n.appendObject(*t, u"\uF400", kInlineTableKey, untouched);
  n.appendObject(*t, u"\uF600", kInlineNoteKey, note);
  pf::Ref<pf::AttributedString> text = t;
  compatibilityProcessText(text, XMLDocumentText, 0);

  auto* table = dynamic_cast<LWTable*>(text->borrowedAttributeAtIndex(kInlineTableKey, 0));
  ASSERT_NE(table, nullptr);
  EXPECT_NE(table, grouped.get());  // a copy; the table read is left as it was
  EXPECT_EQ(citationsOf(*grouped->cells()[0]->contents()).size(), 2u);
  ASSERT_EQ(citationsOf(*table->cells()[0]->contents()).size(), 1u);
  EXPECT_EQ(citationsOf(*table->cells()[0]->contents())[0]->tempCitation()->string(), pf::String("A; B"));
  // No citation in this cell, so the table must not have been copied: the pointer is the same as
  // before.
  EXPECT_EQ(text->borrowedAttributeAtIndex(kInlineTableKey, 1), untouched.get());
  auto* newNote = dynamic_cast<LWNote*>(text->borrowedAttributeAtIndex(kInlineNoteKey, 2));
  ASSERT_NE(newNote, nullptr);
  EXPECT_NE(newNote, note.get());
  // The new note stays in the stream object of the old one; only its text is replaced.
  EXPECT_EQ(newNote->stream(), stream.get());
  EXPECT_EQ(citationsOf(*newNote->text()).size(), 1u);
}

// Puts the old language into the document text and into every kind of nested text built here, then
// expects each one to lose the old key and gain Hebrew.
TEST(LWTavrenXMLTextCompatibility, OldLanguagesBecomeTextLanguagesInEveryNestedText) {
  styles_test::FontRegistration fonts;
  LanguageSetupGuard languages;
  Nested n;
  auto inner = n.text(u"inner", n.old);
  auto stream = pf::make<LWNoteStream>("Footnotes", "NS-1", nullptr, "", 1);
  // The last argument is the length of the autotitle's run, 1 here to match the single character
  // appended for it below.
  auto autotitle = pf::make<LWAutotitle>(LWAutotitleStreamSpec{0, 0}, *inner, pf::String("at-1"), 0, 1);
  auto t = pf::make<pf::MutableAttributedString>();
  // "old" fills offsets 0-2, so the table is at 3, the note at 4, the autotitle at 5 and the
  // citation starts at 6. The lookups below use these numbers.
  n.append(*t, *n.text(u"old", n.old));
  n.appendObject(*t, u"\uF400", kInlineTableKey, n.table(*inner));
  n.appendObject(*t, u"\uF600", kInlineNoteKey, pf::make<LWNote>(*inner, stream));
  n.appendObject(*t, u"\uF6FD", kInlineAutotitleKey, autotitle);
  n.appendCitation(*t, n.citation(u"cite", 4));
  // A header text on the page range.
  t->addAttribute(kOddHeaderTextOverride, inner, pf::Range{0, t->length()});
  pf::Ref<pf::AttributedString> text = t;
  // Version 2: no citation grouping or autotitle recompiling, which would make new nested texts.
  compatibilityProcessText(text, XMLDocumentText, 2);

  // Applied to each text in turn. A failing ASSERT leaves only the lambda, so the remaining texts
  // are still checked.
  auto check = [&](const pf::AttributedString& s, const char* where) {
    SCOPED_TRACE(where);
    // Without this an empty text would pass the loop below with nothing looked at.
    ASSERT_GT(s.length(), 0u);
    for (uint32_t i = 0; i < s.length(); ++i) EXPECT_EQ(s.attributeAtIndex(kCharacterLanguageKey_deprecated, i), nullptr);
    EXPECT_EQ(s.borrowedAttributeAtIndex(kTextLanguageKey, 0), hebrew().get());
  };
  check(*text, "document text");
  check(*dynamic_cast<LWTable*>(text->borrowedAttributeAtIndex(kInlineTableKey, 3))->cells()[0]->contents(), "cell");
  check(*dynamic_cast<LWNote*>(text->borrowedAttributeAtIndex(kInlineNoteKey, 4))->text(), "note");
  check(*dynamic_cast<LWAutotitle*>(text->borrowedAttributeAtIndex(kInlineAutotitleKey, 5))->attributedTitle(), "title");
  auto* citation = dynamic_cast<LWExternalCitation*>(text->borrowedAttributeAtIndex(kInlineExternalCitationKey, 6));
  ASSERT_NE(citation, nullptr);
  check(*citation->tempCitation(), "temporary citation");
  check(*citation->finalCitation(), "final citation");
  check(*dynamic_cast<pf::AttributedString*>(text->borrowedAttributeAtIndex(kOddHeaderTextOverride, 0)), "header");
}

// Two steps are checked apart from each other: giving the title a character style, and resizing
// its run. XML version 2 must show the second without the first, and XML version 3 neither.
TEST(LWTavrenXMLTextCompatibility, OlderAutotitlesAreRecompiledAsStyledAutotitles) {
  styles_test::FontRegistration fonts;
  Nested n;
  auto setup = LWAutotitleSetup::setupWithStyleSet(nullptr);
  auto unstyled = pf::make<pf::AttributedString>(pf::String("Chapter"));
  // Stored with a run length of 2 and a title that has no character style, so both a new length
  // and a new style can be seen afterwards.
  auto autotitle = pf::make<LWAutotitle>(LWAutotitleStreamSpec{0, 0}, *unstyled, pf::String("at-1"), 0, 2);
  auto build = [&] {
    auto t = pf::make<pf::MutableAttributedString>();
    n.append(*t, *autotitle->modelString(n.plain.get()));
    n.append(*t, *n.text(u"\uF6FD", n.plain));  // an autotitle character without its object
    auto header = pf::make<pf::MutableAttributedString>();
    n.append(*header, *autotitle->modelString(n.plain.get()));
    // Covers the whole text, so the header can be read at index 0. It holds the same autotitle,
    // which shows whether the conversion also reaches texts in page range attributes.
    t->addAttribute(kOddHeaderTextOverride, header, pf::Range{0, t->length()});
    return t;
  };
  // The stored run of two characters is made as long as the title needs with its flow's regular format (up to XML
  // version 2 and in every binary text); later XML texts keep their runs.
  const uint32_t needed = LWCalculateAutotitleModelLength(
      unstyled.get(), setup->autotitleFlowForSpec(LWAutotitleStreamSpec{0, 0})->regularFormat());
  // If the title needed exactly two characters, an adjusted run and a kept one would look the same
  // and the table would prove nothing.
  ASSERT_NE(needed, 2u);
  struct Case {
    int kind;
    uint32_t version;
    // converted expects a styled title and the log message about the bare autotitle character;
    // adjusted expects the run to be resized to needed.
    bool converted, adjusted;
  } cases[] = {{XMLDocumentText, 1, true, true},
               {XMLDocumentText, 2, false, true},
               {XMLDocumentText, 3, false, false},
               {BinaryDocumentText, 7, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " v" << c.version);
    // Created anew for each row, so a message logged by an earlier row cannot satisfy the check at
    // the end.
    pf::LogCapture log;
    pf::Ref<pf::AttributedString> text = build();
    const pf::String before = text->string();
    compatibilityProcessText(text, c.kind, c.version, setup.get());
    const uint32_t runLength = c.adjusted ? needed : 2;
    // The built text has three characters, two for the run and one bare autotitle character. An
    // adjusted row must end with needed + 1 characters, the others with 3.
    EXPECT_EQ(text->length(), before.length() - 2 + runLength);
    auto* after = dynamic_cast<LWAutotitle*>(text->borrowedAttributeAtIndex(kInlineAutotitleKey, 0));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->modelStringLength(), runLength);
    // The autotitle character without its object follows the run, untouched.
    EXPECT_EQ(text->string()[runLength], u'\uF6FD');
    EXPECT_EQ(text->borrowedAttributeAtIndex(kInlineAutotitleKey, runLength), nullptr);
    EXPECT_EQ(after->attributedTitle()->string(), pf::String("Chapter"));
    const bool styled = after->attributedTitle()->borrowedAttributeAtIndex(kCharacterStyleKey, 0) != nullptr;
    EXPECT_EQ(styled, c.converted);
    EXPECT_EQ(after->xRefTargetID(), pf::String("at-1"));
    auto* header = dynamic_cast<pf::AttributedString*>(text->borrowedAttributeAtIndex(kOddHeaderTextOverride, 0));
    auto* inHeader = dynamic_cast<LWAutotitle*>(header->borrowedAttributeAtIndex(kInlineAutotitleKey, 0));
    EXPECT_EQ(inHeader->attributedTitle()->borrowedAttributeAtIndex(kCharacterStyleKey, 0) != nullptr, c.converted);
    EXPECT_EQ(log.contains("convertAutotitlesToStyled:digInPageRanges:digInTables: Autotitle character without attribute"),
              c.converted);
  }
}

// A platform font known only by its PostScript name, read through the installed name reader.
class OldPlatformFont final : public pf::Object {
 public:
  explicit OldPlatformFont(const char* name) : name_(name) {}
  const pf::String& name() const { return name_; }

 private:
  pf::String name_;
};

// Installed as the font name reader. An object of another class gets a default string, not a
// failed cast, so rows with something that is no font can go through the same path.
pf::String nameOfOldPlatformFont(const pf::Object* font) {
  auto* old = dynamic_cast<const OldPlatformFont*>(font);
  return old ? old->name() : pf::String();
}

// Sets the reader for one test and clears it on the way out, early exits included.
struct FontNameReaderGuard {
  FontNameReaderGuard() { setPlatformFontNameReader(&nameOfOldPlatformFont); }
  ~FontNameReaderGuard() { setPlatformFontNameReader(nullptr); }
};

// One run per row: its platform font and size, and the style it must get.
struct OldRun {
  const char16_t* text;
  pf::Ref<pf::Object> font;
  pf::Ref<pf::Object> size;
  const char* family;
  const char* face;
  float points;
};

pf::Ref<pf::MutableAttributedString> textOfOldRuns(const std::vector<OldRun>& runs) {
  auto text = pf::make<pf::MutableAttributedString>();
  for (size_t i = 0; i < runs.size(); ++i) {
    auto d = pf::make<pf::MutableDictionary>();
    if (runs[i].font) d->setObject(runs[i].font, "Font");
    if (runs[i].size) d->setObject(runs[i].size, "Size");
    d->setObject(pf::box(int32_t(i)), "marker");  // keeps the rows apart, and must survive
    text->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(runs[i].text), pf::cast<pf::Dictionary>(d->copy())));
  }
  return text;
}

// Twelve runs cover installed fonts, old names, unusable fonts and unusable sizes. A font that
// cannot be resolved must give Lucida Grande Regular, and a size that is missing, zero, not a
// number or of the wrong type must give 12.
TEST(LWTavrenXMLTextCompatibility, OldFontAndSizeRunsGetSharedCharacterStyles) {
  styles_test::FontRegistration fonts;
  FontNameReaderGuard reader;
  pf::Ref<pf::FontFile> dejaVuBold = pf::FontDatabase::shared().fontWithPostscriptName("DejaVuSans-Bold");
  // Looked up a second time for the "ij" row, which must get the first row's style whether or not
  // the database answers with the same object.
  pf::Ref<pf::FontFile> sameFontAgain = pf::FontDatabase::shared().fontWithPostscriptName("DejaVuSans-Bold");
  ASSERT_TRUE(dejaVuBold && sameFontAgain);
  const std::vector<OldRun> runs{
      {u"ab", dejaVuBold, pf::box(10.5), "DejaVu Sans", "Bold", 10.5f},  // an installed font file, a double size
      {u"c", pf::make<OldPlatformFont>("DejaVuSerif"), pf::box(int32_t(11)), "DejaVu Serif", "Book", 11},
      // Old names reach the installed fonts that stand for them.
      {u"d", pf::make<OldPlatformFont>("Helvetica-Bold"), pf::box(9.25f), "Liberation Sans", "Bold", 9.25f},
      {u"e", pf::make<OldPlatformFont>("NoSuchFont-Regular"), pf::box(9.0f), "Lucida Grande", "Regular", 9},
      {u"f", nullptr, pf::box(9.0f), "Lucida Grande", "Regular", 9},             // no font
      {u"g", pf::box(3), pf::box(9.0f), "Lucida Grande", "Regular", 9},          // not a font
      {u"h", pf::make<OldPlatformFont>(""), pf::box(9.0f), "Lucida Grande", "Regular", 9},
      {u"ij", sameFontAgain, pf::box(10.5f), "DejaVu Sans", "Bold", 10.5f},  // the first run's style again
      {u"k", dejaVuBold, nullptr, "DejaVu Sans", "Bold", 12},               // no size: the default size
      {u"l", dejaVuBold, pf::box(0.0f), "DejaVu Sans", "Bold", 12},
      {u"m", dejaVuBold, pf::box(std::nan("")), "DejaVu Sans", "Bold", 12},
      {u"n", dejaVuBold, pf::make<pf::AttributedString>(pf::String("9")), "DejaVu Sans", "Bold", 12},
  };
  auto text = textOfOldRuns(runs);
  const pf::String before = text->string();
  convertFromTavren11Format(*text);
  // The conversion works in place and may change attributes only. The loop below steps through the
  // text by the lengths of the rows, so changed characters would make its offsets meaningless.
  ASSERT_EQ(text->string(), before);

  // styles counts objects by pointer, kinds counts distinct triples of family, face and size. The
  // text keeps the styles alive while the pointers are held.
  std::set<LWCharacterStyle*> styles;
  std::set<std::tuple<std::string, std::string, float>> kinds;
  uint32_t offset = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(i);
    const OldRun& run = runs[i];
    pf::Range range;
    pf::Ref<pf::Dictionary> attributes = text->attributesAtIndex(offset, &range);
    EXPECT_GE(range.location + range.length, offset + pf::String(run.text).length());  // the row is one run
    EXPECT_EQ(attributes->objectForKey("Font"), nullptr);
    EXPECT_EQ(attributes->objectForKey("Size"), nullptr);
    EXPECT_TRUE(attributes->objectForKey("marker")->isEqual(pf::box(int32_t(i)).get()));
    auto* style = dynamic_cast<LWCharacterStyle*>(attributes->objectForKey(kCharacterStyleKey));
    ASSERT_NE(style, nullptr);
    ASSERT_NE(style->mainFontInVariation(0), nullptr);
    EXPECT_EQ(style->mainFontInVariation(0)->family(), pf::String(run.family));
    EXPECT_EQ(style->mainFontInVariation(0)->face(), pf::String(run.face));
    ASSERT_NE(style->mainFontSizeInVariation(0), nullptr);
    // Exact comparison works because sizes such as 10.5 and 9.25 have exact binary values, so
    // going from double to float loses nothing.
    EXPECT_EQ(style->mainFontSizeInVariation(0)->floatValue(), run.points);
    // The old runs name no colour, so black has to come from the conversion itself.
    EXPECT_TRUE(style->attributeForKey(kCharacterColorKey, 0)->isEqual(LWXMLColor::blackColor().get()));
    styles.insert(style);
    kinds.insert({run.family, run.face, run.points});
    offset += pf::String(run.text).length();
  }
  // Runs of one family, face and size hold the same style object.
  EXPECT_EQ(styles.size(), kinds.size());
  // Twelve runs fall into five kinds: DejaVu Sans Bold at 10.5 (two runs) and at 12 (four), DejaVu
  // Serif Book at 11, Liberation Sans Bold at 9.25, and Lucida Grande Regular at 9 (four).
  EXPECT_EQ(styles.size(), 5u);
}

// Of the rows here only BinaryDocumentText at version 0 is converted. The others keep "Font" and
// "Size" and get no character style, which shows that version 0 alone is not enough: the kind must
// match too.
TEST(LWTavrenXMLTextCompatibility, OnlyTextsOfThe11FormatLoseTheirOldFonts) {
  styles_test::FontRegistration fonts;
  LanguageSetupGuard languages;
  const std::vector<OldRun> runs{{u"ab", pf::FontDatabase::shared().fontWithPostscriptName("DejaVuSans"),
                                  pf::box(14.0f), "DejaVu Sans", "Book", 14}};
  struct Case {
    int kind;
    uint32_t version;
    bool converted;
  } cases[] = {{BinaryDocumentText, 0, true}, {BinaryDocumentText, 1, false}, {XMLDocumentText, 0, false},
               {BinaryNoteText, 0, false},   {BinaryCellText, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " v" << c.version);
    pf::Ref<pf::AttributedString> text = textOfOldRuns(runs);
    compatibilityProcessText(text, c.kind, c.version);
    // The run is two characters long; reading "Font" at 0 and "Size" at 1 touches both of them.
    EXPECT_EQ(text->borrowedAttributeAtIndex("Font", 0) == nullptr, c.converted);
    EXPECT_EQ(text->borrowedAttributeAtIndex("Size", 1) == nullptr, c.converted);
    auto* style = dynamic_cast<LWCharacterStyle*>(text->borrowedAttributeAtIndex(kCharacterStyleKey, 0));
    EXPECT_EQ(style != nullptr, c.converted);
    // Rows that are not converted have no style, so the face can be read only when there is one.
    if (style) {
      EXPECT_EQ(style->mainFontInVariation(0)->face(), pf::String("Book"));
    }
  }
  // An empty text stays empty.
  auto empty = pf::make<pf::MutableAttributedString>();
  // With no characters there is no index 0 to read attributes from, so the conversion has to cope
  // with a text without runs.
  convertFromTavren11Format(*empty);
  EXPECT_EQ(empty->length(), 0u);
}

}  // namespace
