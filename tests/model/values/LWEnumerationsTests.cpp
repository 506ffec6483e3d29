/*
 * Checks the model's enumeration classes, whose instances are fetched by integer value and mostly
 * compared by pointer. The name tests write a list to the shared user defaults, ask the instances
 * for their names, and compare the answers with the stored entries or with the localized built-in
 * names. That store outlives a single test, so each test that writes a key removes it at its end,
 * and cached variation names have to be dropped as well. The remaining tests run tables of values
 * through number formatting, display names, unit-like conversions between instances, and lookups
 * with unknown values.
 */
#include <gtest/gtest.h>

#include "model/values/LWBool.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWEncoding.h"
#include "model/values/LWLanguage.h"
#include "model/values/LWLineNumberingChannel.h"
#include "model/values/LWLineType.h"
#include "model/values/LWListLevel.h"
#include "model/values/LWListSymbolFormatType.h"
#include "model/values/LWMarkerType.h"
#include "model/values/LWNumericNotationType.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWStrokeType.h"
#include "model/values/LWTabType.h"
#include "model/values/LWWrapAroundType.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"

namespace {

// Expected names go through the localization lookup instead of being literals, so the comparisons
// hold in whichever language the tests run.
pf::String localized(const char* key) { return pf::localizedString(key, pf::String(), pf::String(u"")); }

// Order matters to the callers: entry i names marker i + 1, but character style variation i.
pf::Ref<pf::Array> stringArray(std::initializer_list<const char*> items) {
  std::vector<pf::Ref<pf::Object>> list;
  for (const char* s : items) list.emplace_back(pf::box(s));
  return pf::make<pf::Array>(std::move(list));
}

// Ten instances, "any" and the values 0 to 8, are compared in both orders, so an asymmetric
// isEqual or matchesMarker would show up. Equality must agree with pointer identity.
TEST(LWMarkerType, EqualityIsAnEquivalenceAndAnyOnlyMatches) {
  std::vector<LWMarkerType*> all = {LWMarkerType::anyMarkerType()};
  for (int32_t v = 0; v <= 8; ++v) all.push_back(LWMarkerType::markerTypeWithValue(v));
  for (LWMarkerType* a : all) {
    for (LWMarkerType* b : all) {
      SCOPED_TRACE(testing::Message() << a->value() << " vs " << b->value());
      EXPECT_EQ(a->isEqual(b), a == b);
      EXPECT_EQ(a->isDeeplyEqual(b, false), a == b);
      // Equal objects have to share a hash, or hashed lookups would miss them. Unequal markers may
      // collide, so that case is not checked.
      if (a->isEqual(b)) {
        EXPECT_EQ(a->hash(), b->hash());
      }
      // "any" matches every marker but "none"; the others match only themselves.
      const bool matches = a == b || (a->value() == 65535 && b->value() != 0) || (b->value() == 65535 && a->value() != 0);
      // For example, "any" against 3 is true in both orders and "any" against 0 is false in both,
      // while "any" against itself is true through a == b.
      EXPECT_EQ(a->matchesMarker(b), matches);
    }
  }
  // A null marker is a permitted argument and matches nothing, even for "any".
  EXPECT_FALSE(all[0]->matchesMarker(nullptr));
  EXPECT_FALSE(all[0]->isEqual(LWLineType::lineTypeWithValue(0)));

  // Runs marked "any" and 3 stay apart.
  auto text = pf::make<pf::MutableAttributedString>(pf::String("abcd"));
  // The two attributes cover characters 0-1 and 2-3. Since "any" matches 3, joining runs by
  // matchesMarker instead of isEqual would give one run of length 4.
  text->addAttribute("marker", pf::Ref<pf::Object>(LWMarkerType::anyMarkerType()), pf::Range{0, 2});
  text->addAttribute("marker", pf::Ref<pf::Object>(LWMarkerType::markerTypeWithValue(3)), pf::Range{2, 2});
  pf::Range run{};
  text->attributesAtIndex(0, &run);
  EXPECT_EQ(run.length, 2u);
}

// Components are byte values divided by 255, so a byte of 242 becomes about 0.949.
TEST(LWMarkerType, ColoursByValue) {
  const LWRGBColor banana = LWMarkerType::rgbColorWithMarkerTypeValue(1);
  EXPECT_FLOAT_EQ(banana.Red, 242 / 255.0f);
  EXPECT_FLOAT_EQ(banana.Blue, 114 / 255.0f);
  const LWRGBColor midnight = LWMarkerType::rgbColorWithMarkerTypeValue(8);
  EXPECT_FLOAT_EQ(midnight.Red, 0.0f);
  EXPECT_FLOAT_EQ(midnight.Blue, 128 / 255.0f);
  // Values outside 1 to 8 have no colour of their own and give white, including "none" (0) and
  // "any" (65535). One sum checks all three components, as 1 + 1 + 1 is exactly 3 in float.
  for (int32_t value : {0, 65535, 9, -1}) {
    const LWRGBColor white = LWMarkerType::rgbColorWithMarkerTypeValue(value);
    EXPECT_EQ(white.Red + white.Green + white.Blue, 3.0f) << value;
  }
  // The colour object must carry the same 0 to 1 components in the calibrated RGB space, and be
  // fully opaque.
  pf::Ref<LWXMLColor> color = LWMarkerType::markerTypeWithValue(2)->nsColor();
  EXPECT_EQ(color->colorSpace(), LWXMLColor::ColorSpace::CalibratedRGB);
  EXPECT_FLOAT_EQ(color->component(1), 102 / 255.0f);
  EXPECT_FLOAT_EQ(color->alphaComponent(), 1.0f);
}

// A names list shorter than eight entries (or holding other things than strings) must not be read past its end:
// the markers it lacks take their built-in names, and so does "any", which the list never covers.
TEST(LWMarkerType, NamesFallBackToBuiltInNames) {
  pf::UserDefaults* defaults = pf::UserDefaults::standardUserDefaults();
  // This expects the built-in name, so it has to run while no list is stored.
  EXPECT_EQ(LWMarkerType::markerTypeWithValue(8)->defaultMarkerName(), localized("Midnight"));

  // Marker v reads entry v - 1: marker 2 gets "Red" from entry 1, while marker 3 would need entry
  // 2, which a two-entry list lacks.
  defaults->setObject(stringArray({"Yellow", "Red"}), "LWDefaultMarkerNames");
  EXPECT_EQ(LWMarkerType::markerTypeWithValue(2)->stringDescription(), "Red");
  EXPECT_EQ(LWMarkerType::markerTypeWithValue(3)->defaultMarkerName(), localized("Cantaloupe"));
  // By the same rule 0 would give entry -1 and "any" entry 65534, so both have to bypass the list.
  EXPECT_EQ(LWMarkerType::markerTypeWithValue(0)->defaultMarkerName(), localized("no marker"));
  EXPECT_EQ(LWMarkerType::anyMarkerType()->defaultMarkerName(), localized("any marker"));

  // The second argument is the zero-based entry, so 4 renames marker 5. The list held two names,
  // so entries 2 and 3 are filled with built-in names first, which makes the count 5.
  LWMarkerType::setDefaultMarkerName("Sun", 4);
  pf::Ref<pf::Array> names = LWMarkerType::defaultMarkerNames();
  ASSERT_EQ(names->count(), 5u);
  EXPECT_EQ(pf::stringValue(names->objectAtIndex(1)), "Red");
  EXPECT_EQ(pf::stringValue(names->objectAtIndex(2)), localized("Cantaloupe"));
  EXPECT_EQ(LWMarkerType::markerTypeWithValue(5)->defaultMarkerName(), "Sun");

  pf::LogCapture log;
  // Entry 7 belongs to the last marker, 8, so entry 8 is refused: one line is logged and the
  // stored list keeps its five names.
  LWMarkerType::setDefaultMarkerName("Nowhere", 8);
  EXPECT_EQ(LWMarkerType::defaultMarkerNames()->count(), 5u);
  EXPECT_EQ(log.lines().size(), 1u);

  // Entry 0 exists here but holds a number, so a bounds check alone is not enough; the type of the
  // entry must be checked too.
  defaults->setObject(pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{pf::box(7)}), "LWDefaultMarkerNames");
  EXPECT_EQ(LWMarkerType::markerTypeWithValue(1)->defaultMarkerName(), localized("Banana"));
  // The markers follow a change of the defaults at once, with no call to forget names, unlike the
  // character style variations.
  defaults->removeObjectForKey("LWDefaultMarkerNames");
  EXPECT_EQ(LWMarkerType::markerTypeWithValue(1)->defaultMarkerName(), localized("Banana"));
}

TEST(LWCharacterStyleVariation, NamesFallBackAndChangesAreStoredAndAnnounced) {
  pf::UserDefaults* defaults = pf::UserDefaults::standardUserDefaults();
  defaults->setObject(stringArray({"Plain", "Bold"}), "characterStyleVariationNames");
  // Variation names are cached, so a list written straight into the defaults must be followed by
  // this call, or names read earlier could still be answered.
  LWCharacterStyleVariation::forgetCachedNames();
  LWCharacterStyleVariation* b = LWCharacterStyleVariation::characterStyleVariationWithValue(1);
  LWCharacterStyleVariation* h = LWCharacterStyleVariation::characterStyleVariationWithValue(7);
  EXPECT_EQ(b->variationName(), "Bold");
  EXPECT_EQ(h->stringDescription(), localized("H"));

  int posts = 0;
  pf::Object* sender = nullptr;
  pf::NotificationCenter& center = pf::NotificationCenter::defaultCenter();
  // The name must be spelled exactly like this to receive the post. The sender argument is null,
  // so the block records who posted and the test compares it below.
  pf::NotificationCenter::Token token =
      center.addObserver(nullptr, "characterStyleVarianNameChanged", nullptr, [&](const pf::Notification& n) {
        ++posts;
        sender = n.object();
      });
  h->setVariationName("Shadow");
  // The block refers to local variables, so it must be unregistered before they go out of scope.
  center.removeObserverToken(token);
  EXPECT_EQ(posts, 1);
  EXPECT_EQ(sender, h);
  EXPECT_EQ(h->variationName(), "Shadow");
  pf::Ref<pf::Array> stored = defaults->arrayForKey("characterStyleVariationNames");
  // Renaming value 7 stores a full list of eight: entries 0 and 1 are kept, 2 to 6 take built-in
  // names, and 7 gets the new name.
  ASSERT_EQ(stored->count(), 8u);
  EXPECT_EQ(pf::stringValue(stored->objectAtIndex(1)), "Bold");
  EXPECT_EQ(pf::stringValue(stored->objectAtIndex(2)), localized("C"));
  EXPECT_EQ(pf::stringValue(stored->objectAtIndex(7)), "Shadow");

  // Both steps are needed: removing the key clears the stored list, and forgetting clears the
  // names already read from it.
  defaults->removeObjectForKey("characterStyleVariationNames");
  LWCharacterStyleVariation::forgetCachedNames();
  EXPECT_EQ(b->variationName(), localized("B"));
}

TEST(LWNumericNotationType, UnknownValuesAnswerArabic) {
  pf::LogCapture log;
  // A failed lookup answers the default instance instead of null, and the log is where the failure
  // shows.
  EXPECT_EQ(LWNumericNotationType::numericNotationTypeWithValue(99), LWNumericNotationType::defaultInstance());
  EXPECT_TRUE(log.contains("LWEnum:lookupInstance:Can't find instance"));
  pf::Ref<pf::Array> numerals = LWNumericNotationType::allNumbericInstances();
  // The count is asserted before entry 9 is read. The values are not consecutive: the tenth entry
  // has value 24, so a position in this array cannot stand for a value.
  ASSERT_EQ(numerals->count(), 10u);
  EXPECT_EQ(dynamic_cast<LWEnum*>(numerals->objectAtIndex(9))->value(), 24);
}

TEST(LWNumericNotationType, NumberTextsAndDisplayNames) {
  struct Case {
    int32_t value;
    int32_t number;
    std::u16string text;
  };
  // Letters continue after Z with a doubled letter: 27 is 26 + 1, giving "AA". Digit scripts stay
  // positional, so 12 becomes the Arabic-Indic digits one and two. The symbol rows give a single
  // character whatever the size of the number shown here, such as 50 for value 23.
  const Case cases[] = {
      {0, 7, u"7"},         {0, -12, u"-12"},    {1, 4, u"IV"},        {2, 9, u"ix"},  {4, 27, u"AA"},
      {5, 2, u"b"},         {3, 1, u"\u05D0"},   {6, 12, u"\u0661\u0662"},          {7, 3, u"\u06F3"},
      {9, 7, u"\u2022"},    {19, 7, u" "},       {13, 1, u"\u2013"},   {23, 50, u"*"}, {22, 1, u"\u2605"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LWNumericNotationType::numericNotationTypeWithValue(c.value)->stringWithInt(c.number),
              pf::String(c.text))
        << c.value << " " << c.number;
  }
  // The standard and academic Greek forms differ (the standard form adds numeral signs).
  EXPECT_NE(LWNumericNotationType::numericNotationTypeWithValue(8)->stringWithInt(5),
            LWNumericNotationType::numericNotationTypeWithValue(24)->stringWithInt(5));

  EXPECT_EQ(LWNumericNotationType::numericNotationTypeWithValue(9)->stringDescription(),
            pf::String::format(localized("%@ Bullet"), pf::String(u"\u2022")));
  // Letter notations are named by samples, the texts for 1, 2 and 3, so the name is filled from
  // three consecutive letters.
  EXPECT_EQ(LWNumericNotationType::numericNotationTypeWithValue(3)->stringDescription(),
            pf::String::format(localized("Hebrew (%@, %@, %@)"), pf::String(u"\u05D0"), pf::String(u"\u05D1"),
                               pf::String(u"\u05D2")));
  // The symbol of value 19 is a space, which could not be seen inside a "%@ Bullet" name, so it
  // has a word of its own.
  EXPECT_EQ(LWNumericNotationType::numericNotationTypeWithValue(19)->stringDescription(), localized("Blank"));
}

TEST(LWEnumerations, DisplayNames) {
  EXPECT_EQ(LWLineType::lineTypeWithValue(5)->stringDescription(), localized("Underline and Overline"));
  EXPECT_EQ(LWStrokeType::strokeTypeWithValue(8)->stringDescription(), "Dash 7 (4, 1, 1, 1, 1, 1)");
  // Formats 7 and 6 differ just in the space before the dash, so trimming or normalizing these
  // texts would make them alike.
  EXPECT_EQ(LWListSymbolFormatType::listSymbolFormatTypeWithValue(7)->stringDescription(), pf::String(u"# \u2013"));
  EXPECT_EQ(LWListSymbolFormatType::listSymbolFormatTypeWithValue(6)->stringDescription(), pf::String(u"#\u2013"));
  EXPECT_EQ(LWListSymbolFormatType::listSymbolFormatTypeWithValue(4)->stringDescription(), "(#)");
  EXPECT_EQ(LWListSymbolFormatType::listSymbolFormatTypeWithValue(0)->stringDescription(), localized("None"));
  // Channels are stored from 0 but shown from 1, so value 2 reads as channel 3.
  EXPECT_EQ(LWLineNumberingChannel::lineNumberingChannelWithValue(2)->stringDescription(),
            pf::String::format(localized("Channel %d"), 3));
  EXPECT_EQ(LWBool::yes()->stringDescription(), localized("On"));
  EXPECT_EQ(LWTabType::indentTab()->stringDescription(), localized("Combo Tab"));
  EXPECT_EQ(LWListLevel::lowestLevel()->stringDescription(), pf::String(u""));
  EXPECT_EQ(LWTabType::decimalTab()->imageDescription(), "tab_icon_decimal");
  EXPECT_EQ(LWTabType::marginTab()->cursorImage(), "tab_cursor_combo");
}

TEST(LWEnumerations, ClassOperations) {
  EXPECT_EQ(LWBool::boolWithValue(true), LWBool::yes());
  EXPECT_FALSE(LWBool::no()->boolValue());
  // description() gives the fixed word "yes", whereas stringDescription() gives the localized
  // "On"; the two are not interchangeable.
  EXPECT_EQ(LWBool::yes()->description(), "yes");

  struct Direction {
    int32_t encoding;
    bool rtl;
  };
  // Encodings without a right-to-left script, and the non-encodings 65535 and -1, must still give
  // an instance, because isRTL() is called on the answer directly.
  for (Direction d : {Direction{4, true}, {6, true}, {16, true}, {19, true}, {3, false}, {7, false}, {20, false},
                      {65535, false}, {-1, false}}) {
    EXPECT_EQ(LWParagraphDirection::paragraphDirectionWithEncodingValue(d.encoding)->isRTL(), d.rtl) << d.encoding;
  }

  struct Wrap {
    int32_t type;
    bool floating;
    int32_t answer;
  };
  // Floating objects turn 7 into 1 and 6 into 2, and non-floating ones turn 4 into 3. The other
  // rows come back unchanged, so a type that already suits its placement is kept.
  for (Wrap w : {Wrap{7, false, 7}, {7, true, 1}, {6, true, 2}, {6, false, 6}, {4, false, 3}, {4, true, 4},
                 {5, true, 5}, {0, false, 0}}) {
    EXPECT_EQ(LWWrapAroundType::wrapAroundTypeWithValue(w.type)->wrapAroundTypeSuitableForFloating(w.floating)->value(),
              w.answer)
        << w.type << " " << w.floating;
  }

  // The two ends behave differently: incrementing level 9 answers the same instance, but
  // decrementing level 1 answers null, so callers must check the result of a decrement.
  LWListLevel* nine = LWListLevel::listLevelWithValue(9);
  EXPECT_EQ(nine->incrementListLevel(), nine);
  EXPECT_EQ(LWListLevel::lowestLevel()->incrementListLevel()->value(), 2);
  EXPECT_EQ(LWListLevel::lowestLevel()->decrementListLevel(), nullptr);
  EXPECT_EQ(nine->decrementListLevel()->listLevel(), "8");

  EXPECT_TRUE(LWTabType::regularTab()->isSingularTab());
  EXPECT_FALSE(LWTabType::indentTab()->isSingularTab());

  // The tag packs four ASCII characters with the first in the highest byte, padded with a space:
  // 4A is J, 49 is I, 20 is the space.
  EXPECT_EQ(LWLanguage::instanceWithXMLValue("Yiddish")->openTypeLanguage(), 0x4A494920u);  // "JII "
  EXPECT_EQ(LWLanguage::instanceWithXMLValue("Chinese-Traditional")->openTypeLanguage(), 0x5A485420u);
  EXPECT_EQ(LWLanguage::defaultInstance()->openTypeLanguage(), 0x21212121u);
  // Value 59 gives the same tag as the default language above, so an answer is available without
  // an instance.
  EXPECT_EQ(LWLanguage::openTypeLanguageWithValue(59), 0x21212121u);
}

// A stored plain-text encoding that is not an encoding gives the registered default rather than nothing.
TEST(LWEncoding, DefaultForPlainTextOpening) {
  pf::UserDefaults* defaults = pf::UserDefaults::standardUserDefaults();
  EXPECT_EQ(LWEncoding::defaultForPlainTextOpen()->lwxmlValue(), "Roman-Mac");
  // The choice is stored as the integer value, not the XML name, so renumbering the encodings
  // would change what a stored 20 means.
  LWEncoding::encodingWithValue(20)->makeDefaultForPlainTextOpen();
  EXPECT_EQ(defaults->integerForKey("defaultEncodingForPlainTextOpening"), 20);
  EXPECT_EQ(LWEncoding::defaultForPlainTextOpen()->lwxmlValue(), "UTF8");
  defaults->setInteger(46, "defaultEncodingForPlainTextOpening");
  pf::LogCapture log;
  EXPECT_EQ(LWEncoding::defaultForPlainTextOpen()->value(), 1);
  defaults->removeObjectForKey("defaultEncodingForPlainTextOpening");
}

}  // namespace
