/*
 * Checks a text language through its setters, its registry, its archived form and the parsing of
 * the built-in table. Languages come from makeLanguage, NotificationCounter watches them, and
 * archive and unarchive carry them through a document, where the reading side finds an already
 * registered language by its identifier. The registry and the image lookup outlive a single test,
 * so the registering tests use identifiers of their own and the icon test clears the lookup when
 * done.
 */
#include <climits>
#include <gtest/gtest.h>

#include "model/values/LWTextLanguage.h"
#include "model/values/LWTextLanguageTable.h"
#include "model/values/ValuesTestSupport.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace values_test;

namespace {

// Counts the two change notifications of one language.
struct NotificationCounter {
  // Both callbacks capture this and this is also the observer's key, so a counter has to stay at
  // its address for as long as it is registered.
  explicit NotificationCounter(LWTextLanguage* language) {
    auto& center = pf::NotificationCenter::defaultCenter();
    center.addObserver(this, LWTextLanguageDidChangeRenderingNotification, language,
                       [this](const pf::Notification&) { ++rendering; });
    center.addObserver(this, LWTextLanguageDidChangeMiscNotification, language,
                       [this](const pf::Notification&) { ++misc; });
  }
  // One call drops both registrations. Without it a later change of the language would increment a
  // counter that no longer exists.
  ~NotificationCounter() { pf::NotificationCenter::defaultCenter().removeObserver(this); }
  int rendering = 0;
  int misc = 0;
};

constexpr uint32_t kHebrew = 0x49575220;  // "IWR "

// With the input method left out, the archived element has no attribute for it either, which
// PooledForm relies on.
pf::Ref<LWTextLanguage> makeLanguage(const pf::String& identifier, const pf::String& inputMethod = pf::String()) {
  return LWTextLanguage::languageWithName("Hebrew", identifier, kHebrew, "he", inputMethod);
}

TEST(LWTextLanguage, SettersNotifyOnlyRealChanges) {
  auto language = makeLanguage("test-setters");
  NotificationCounter counter(language.get());

  // The language was built with this very tag, so the setter finds no change and posts nothing.
  language->setOpenTypeLanguage(kHebrew);
  EXPECT_EQ(counter.rendering, 0);
  language->setOpenTypeLanguage(0x41524120);
  EXPECT_EQ(counter.rendering, 1);
  // Passing false stores the new tag without a notification: the count stays at 1 although the
  // getter answers the new value.
  language->setOpenTypeLanguage(0x44455520, false);
  EXPECT_EQ(counter.rendering, 1);
  EXPECT_EQ(language->openTypeLanguage(), 0x44455520u);

  // Both values equal those makeLanguage gave, so neither setter counts.
  language->setName("Hebrew");
  language->setSpellingLanguage("he");
  EXPECT_EQ(counter.misc, 0);
  language->setName("Ivrit");
  language->setSpellingLanguage("he_IL");
  EXPECT_EQ(counter.misc, 2);
  // A value where there was none always counts as a change.
  language->setInputMethodID("org.keyboard.hebrew");
  EXPECT_EQ(counter.misc, 3);
  language->setInputMethodID("org.keyboard.hebrew");
  EXPECT_EQ(counter.misc, 3);
  // The name, spelling and input method setters post the misc notification alone; the rendering
  // count is still the one from the tag.
  EXPECT_EQ(counter.rendering, 1);
}

TEST(LWTextLanguage, OneRegisteredLanguagePerIdentifier) {
  auto first = makeLanguage("test-registry");
  // A null answer means that the identifier was free and that the language passed in is now the
  // registered one.
  EXPECT_EQ(LWTextLanguage::matchAndRegisterInContext(first.get()), nullptr);
  auto second = makeLanguage("test-registry");
  // The identifier is taken, so the caller gets the earlier object back and has to go on with that
  // one instead of its own.
  EXPECT_EQ(LWTextLanguage::matchAndRegisterInContext(second.get()).get(), first.get());
  // The two were built from the same values, yet they do not count as deeply equal, while a
  // language equals itself.
  EXPECT_FALSE(first->isDeeplyEqual(second.get(), false));
  EXPECT_TRUE(first->isDeeplyEqual(first.get(), false));
}

TEST(LWTextLanguage, TwoDocumentsShareOneLanguage) {
  auto language = makeLanguage("test-shared", "org.keyboard.hebrew");
  // Two documents written while the language was not yet registered in this process.
  auto documentA = archive(language.get());
  // The rename makes the two documents disagree about the name of one identifier, so sharing
  // cannot come from equal contents.
  language->setName("Changed before reading");
  auto documentB = archive(language.get());

  auto readA = pf::cast<LWTextLanguage>(unarchive(documentA, LWTextLanguage::xmlBuilder()));
  auto readB = pf::cast<LWTextLanguage>(unarchive(documentB, LWTextLanguage::xmlBuilder()));
  ASSERT_TRUE(readA);
  // Reading the first document registers its language; reading the second finds the identifier and
  // answers the same object.
  EXPECT_EQ(readA.get(), readB.get());
  EXPECT_EQ(readA->identifier(), pf::String("test-shared"));
  EXPECT_EQ(readA->openTypeLanguage(), kHebrew);
  EXPECT_EQ(readA->inputMethodID(), pf::String("org.keyboard.hebrew"));

  NotificationCounter counter(readA.get());
  readA->setName("Renamed");
  EXPECT_EQ(counter.misc, 1);
  // There is one object behind both references, so a rename through one shows in the other and is
  // posted once.
  EXPECT_EQ(readB->name(), pf::String("Renamed"));
}

TEST(LWTextLanguage, PooledForm) {
  auto language = makeLanguage("test-pooled");
  std::string xml = mainXML(*archive(language.get()));
  // The closing bracket directly after the spelling language also proves that no input method
  // attribute was written.
  EXPECT_NE(xml.find("<text-language ref='tl-0' unique-id='test-pooled' name='Hebrew' "
                     "open-type-language-tag='IWR ' spelling-language='he'/>"),
            std::string::npos)
      << xml;
  // The holder has only the reference; the fields stand once, in the pooled element.
  EXPECT_NE(xml.find("<value>tl-0</value>"), std::string::npos) << xml;
  auto back = pf::cast<LWTextLanguage>(unarchive(archive(language.get()), LWTextLanguage::xmlBuilder()));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->inputMethodID().isNull());
}

TEST(LWTextLanguage, BadTagReadsAsQuestionMarks) {
  pf::LogCapture log;
  auto language = pf::cast<LWTextLanguage>(
      readValueXML("tl-0", LWTextLanguage::xmlBuilder(),
                   "<text-language ref=\"tl-0\" unique-id=\"test-badtag\" name=\"X\" "
                   "open-type-language-tag=\"TOOLONG\" spelling-language=\"\"/>"));
  ASSERT_TRUE(language);
  // TOOLONG has seven characters where four are needed, so each byte becomes a question mark,
  // 0x3F, and the language is still read.
  EXPECT_EQ(language->openTypeLanguage(), 0x3F3F3F3Fu);
  EXPECT_TRUE(log.contains("illegal four char code: TOOLONG"));

  // No identifier: a language of its own, with a new identifier.
  auto anonymous = pf::cast<LWTextLanguage>(readValueXML(
      "tl-0", LWTextLanguage::xmlBuilder(), "<text-language ref=\"tl-0\" open-type-language-tag=\"ENG \"/>"));
  ASSERT_TRUE(anonymous);
  EXPECT_TRUE(anonymous->identifier().hasPrefix("LWTL-"));
  EXPECT_EQ(anonymous->spellingLanguage(), pf::String(u""));
}

// The built-in table is a file of the resources folder: fields that are not UTF-8 read as empty, and a row
// without an identifier is passed over.
TEST(LWTextLanguage, TableFieldsThatAreNotUTF8ReadAsEmpty) {
  // Three rows go in and two come out: the first keeps its place with an empty spelling language,
  // the second loses its identifier and is dropped, so "he" moves up to index 1.
  const auto rows = LWReadTextLanguageTable(
      "\"pt\", \"PTG \", \"pt_P\xff\xfe\"\n\"\xff\", \"ENG \", \"en_US\"\n\"he\", \"IWR \", \"he\"\n", 8);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].identifier, pf::String(u"pt"));
  EXPECT_EQ(rows[0].spellingLanguage, pf::String(u""));
  EXPECT_FALSE(rows[0].spellingLanguage.isNull());
  EXPECT_EQ(rows[1].identifier, pf::String(u"he"));
  EXPECT_EQ(rows[1].spellingLanguage, pf::String(u"he"));
}

// RTF codes: each field's leading integer, 0 without digits, clamped; a row of three fields has none.
TEST(LWTextLanguage, TableRTFCodes) {
  // Digits end at the x of 3081x, blanks around 2057 are ignored, abc gives 0, 99999999999 is
  // clamped to 2147483647 and -5 keeps its sign.
  const auto rows = LWReadTextLanguageTable(
      "\"en\", \"ENG \", \"\", 1033, 3081x,  2057 \n\"he\", \"IWR \", \"\"\n"
      "\"xx\", \"XX  \", \"\", abc, 99999999999, -5\n",
      8);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].rtfCodes, (std::vector<int32_t>{1033, 3081, 2057}));
  EXPECT_TRUE(rows[1].rtfCodes.empty());
  EXPECT_EQ(rows[2].rtfCodes, (std::vector<int32_t>{0, INT32_MAX, -5}));
}

TEST(LWTextLanguage, NoneLanguageAndIcons) {
  LWTextLanguage* none = LWTextLanguage::noneLanguage();
  EXPECT_TRUE(none->isNone());
  EXPECT_EQ(none->openTypeLanguage(), 0x21212121u);
  EXPECT_EQ(none->spellingLanguage(), pf::String(u""));
  EXPECT_EQ(none, LWTextLanguage::noneLanguage());
  std::string xml = mainXML(*archive(none));
  EXPECT_NE(xml.find("unique-id='none' name='None' open-type-language-tag='!!!!' spelling-language=''"),
            std::string::npos)
      << xml;

  // A document's None language is the shared one.
  auto read = readValueXML("tl-0", LWTextLanguage::xmlBuilder(),
                           "<text-language ref=\"tl-0\" unique-id=\"none\" name=\"Nothing\" "
                           "open-type-language-tag=\"!!!!\" spelling-language=\"\"/>");
  // The identifier "none" leads to the shared object, and the name "Nothing" from the document
  // does not overwrite its own.
  EXPECT_EQ(read.get(), none);
  EXPECT_EQ(none->name(), pf::String("None"));

  auto english = pf::box("english icon");
  auto custom = pf::box("custom icon");
  // The lookup captures the two local icons by reference, so it must be taken out again before
  // they go out of scope.
  LWTextLanguage::setApplicationImageLookup([&](const pf::String& name) -> pf::Ref<pf::Object> {
    if (name == pf::String("lang_icon_en")) return english;
    if (name == pf::String("lang_icon_custom")) return custom;
    return nullptr;
  });
  EXPECT_EQ(LWTextLanguage::languageWithName("English", "en", 0x454E4720, "en", pf::String())->icon(),
            english.get());
  // An identifier with the prefix of generated ones asks for the common custom icon, not for an
  // icon named after itself.
  EXPECT_EQ(LWTextLanguage::languageWithName("Mine", "LWTL-x", 0x454E4720, "", pf::String())->icon(), custom.get());
  LWTextLanguage::setApplicationImageLookup(nullptr);
  EXPECT_TRUE(LWTextLanguage::generateUniqueIdentifier().hasPrefix("LWTL-"));
}

}  // namespace
