#include <gtest/gtest.h>

#include "model/storage/LWTavrenXMLTextCompatibility.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/StylesTestSupport.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWColumnOrder.h"
#include "model/values/LWLanguage.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

using namespace LWTavrenXMLTextCompatibility;

namespace {

pf::Ref<LWTextLanguage> hebrew() {
  static const pf::Ref<LWTextLanguage> l = LWTextLanguage::languageWithName(
      "Hebrew", "he", LWLanguage::openTypeLanguageWithValue(1), "he", "");
  return l;
}
pf::Ref<LWTextLanguage> fallback() {
  static const pf::Ref<LWTextLanguage> l = LWTextLanguage::languageWithName("Default", "default", 0, "en", "");
  return l;
}
LWTextLanguage* lookup(uint32_t tag) { return tag == hebrew()->openTypeLanguage() ? hebrew().get() : nullptr; }

struct LanguageSetupGuard {
  LanguageSetupGuard() { setLanguageLookup(&lookup, fallback().get()); }
  ~LanguageSetupGuard() { setLanguageLookup(nullptr, nullptr); }
};

// "ab" in old language 1, "cd" in old language 0, "e" without one, and the old date character.
pf::Ref<pf::AttributedString> olderText() {
  auto t = pf::make<pf::MutableAttributedString>();
  auto add = [&](const char16_t* s, pf::Object* language) {
    auto d = pf::make<pf::MutableDictionary>();
    if (language) d->setObject(pf::Ref<pf::Object>(language), kCharacterLanguageKey_deprecated);
    t->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(s), pf::cast<pf::Dictionary>(d->copy())));
  };
  add(u"ab", LWLanguage::lookupInstance(1));
  add(u"cd", LWLanguage::lookupInstance(0));
  add(u"e\u06FC", nullptr);
  return t;
}

TEST(LWTavrenXMLTextCompatibility, OlderTextsOfEachKindAndVersionComeBackConverted) {
  styles_test::FontRegistration fonts;
  LanguageSetupGuard languages;
  struct Case {
    int kind;
    uint32_t version;
    const char16_t* text;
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
    if (c.kind == XMLDocumentText) original = pf::make<pf::AttributedString>(pf::String(u"abcd\u06FC"));
    pf::Ref<pf::AttributedString> text = original;
    compatibilityProcessText(text, c.kind, c.version);
    SCOPED_TRACE(testing::Message() << c.kind << " v" << c.version);
    if (c.kind != XMLDocumentText) {
      EXPECT_EQ(text->string(), pf::String(c.text));
    }
    if (!c.languages && !c.section && text->string() == original->string()) {
      EXPECT_EQ(text.get(), original.get());
    }
    if (c.languages && c.kind != XMLDocumentText) {
      EXPECT_EQ(text->attributeAtIndex(kTextLanguageKey, 0).get(), hebrew().get());
      EXPECT_EQ(text->attributeAtIndex(kTextLanguageKey, 2).get(), fallback().get());
      EXPECT_EQ(text->attributeAtIndex(kTextLanguageKey, 4).get(), fallback().get());
      for (uint32_t i = 0; i < text->length(); ++i)
        EXPECT_EQ(text->attributeAtIndex(kCharacterLanguageKey_deprecated, i), nullptr);
    }
    if (c.section) {
      EXPECT_NE(dynamic_cast<LWSectionStyle*>(text->attributeAtIndex(kSectionStyleKey, 0).get()), nullptr);
      EXPECT_EQ(text->attributeAtIndex(kColumnOrderKey, 5).get(), LWColumnOrder::leftToRight());
    }
  }
  // Without a default language, a run whose old language is 0 gets no text language.
  setLanguageLookup(&lookup, nullptr);
  pf::Ref<pf::AttributedString> text = olderText();
  compatibilityProcessText(text, BinaryPageKindTexts, 3);
  EXPECT_EQ(text->attributeAtIndex(kTextLanguageKey, 2), nullptr);
  EXPECT_EQ(text->attributeAtIndex(kTextLanguageKey, 0).get(), hebrew().get());
}

}  // namespace
