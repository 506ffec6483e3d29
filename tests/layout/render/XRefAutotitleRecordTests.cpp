// Placement records of numbered titles: what makes a title count as changed for its references, how a title that
// was deleted is noticed, and the inline string characters of a rendered reference.

#include <gtest/gtest.h>

#include "layout/LWTavrenLayoutStartup.h"
#include "layout/render/LWAutotitleStrikeContainer.h"
#include "layout/render/LWReferenceRendering.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/references/LWReference.h"
#include "platform/foundation/Values.h"

namespace {

// The record a chapter (level 0) or section (level 1) gets with the chapter and section numbers given.
pf::Ref<LWAutotitleRenderingInfo> numbered(int32_t level, int32_t chapter, int32_t section, const char16_t* title) {
  // Both grids start at zero and every increment is 1, so a flow's next number lies one above the
  // last number it gave out: a stored 3 stands for chapter 2.
  LWAutotitleGrid numbers{}, increments{};
  for (auto& row : increments) row.fill(1);
  // The section slot holds the section's own number, not the next one. So numbered(1, 2, 2) stores
  // 3 and 2, while numbered(0, 2, 0) stores 2 and 0.
  numbers[0][0] = level == 0 ? chapter : chapter + 1;  // the chapter flow's next number once it passed the chapter
  numbers[1][0] = section;
  auto text = pf::make<pf::AttributedString>(pf::String(title));
  return pf::make<LWAutotitleRenderingInfo>(LWAutotitleStreamSpec{level, 0}, &numbers, &increments, text.get());
}

// The line strike stays null. The id is what ties a container to the map: the passes below report
// a changed title by it and look its record up by it.
pf::Ref<LWAutotitleStrikeContainer> title(const char* id, pf::Ref<LWAutotitleRenderingInfo> info) {
  return pf::make<LWAutotitleStrikeContainer>(pf::Ref<LWLineStrike>(), pf::String::fromUTF8(id), 1, std::move(info));
}

}  // namespace

// Compares records directly first, one difference at a time, and then lets a whole pass over two
// titles make the same decision.
TEST(XRefAutotitleRecords, RenumberedRetitledOrLongerSectionsCountAsChanged) {
  // Only the rendering info and the section end vary. Page string, location and flags are fixed
  // here, so an unequal row can only come from one of those two.
  auto record = [](pf::Ref<LWAutotitleRenderingInfo> info, const char* end) {
    return pf::make<LWXRefKimboaInfo>(pf::String(), pf::String(u"3"), pf::String(), 2, true,
                                      LWTextLocationMakePlain(10), false, std::move(info), pf::String::fromUTF8(end));
  };
  // Section 2 of chapter 2, ending on page 5. Each row below is measured against this one record.
  auto base = record(numbered(1, 2, 2, u"Lakes"), "5");
  struct Row {
    const char* change;
    pf::Ref<LWXRefKimboaInfo> other;
    bool equal;
  };
  // The first row is a separately built but identical record, which shows that contents are
  // compared and not pointers. The others change one property each. In the chapter row the section
  // keeps its number 2 and only the chapter slot goes from 3 to 4, yet the record must still
  // differ.
  const Row rows[] = {
      {"same numbers, title and section end", record(numbered(1, 2, 2, u"Lakes"), "5"), true},
      {"own number", record(numbered(1, 2, 3, u"Lakes"), "5"), false},
      {"chapter number", record(numbered(1, 3, 2, u"Lakes"), "5"), false},
      {"title", record(numbered(1, 2, 2, u"Ponds"), "5"), false},
      {"section end page", record(numbered(1, 2, 2, u"Lakes"), "6"), false},
      {"no rendering info", record(nullptr, "5"), false},
  };
  for (const Row& row : rows) EXPECT_EQ(base->isEqualToKimboaInfo(row.other.get(), false), row.equal) << row.change;

  // Through the pass: a title whose number changed goes on the changed list, one that kept it does not.
  auto previous = pf::make<LWXRefMap>();
  // The containers carry the numbers of the pass about to run; the records set on them next stand
  // for what an earlier pass left behind.
  pf::Ref<LWAutotitleStrikeContainer> kept = title("kept", numbered(0, 1, 0, u"Stones"));
  pf::Ref<LWAutotitleStrikeContainer> renumbered = title("renumbered", numbered(0, 2, 0, u"Water"));
  kept->setKimboaInfo(pf::make<LWXRefKimboaInfo>(pf::String(), pf::String(), pf::String(), 0, false,
                                                 LWTextLocationMakePlain(0), false, numbered(0, 1, 0, u"Stones")));
  // The old record says chapter 1 while the container now says chapter 2. The title "Water" is the
  // same in both, so the wording cannot be what puts it on the list.
  renumbered->setKimboaInfo(pf::make<LWXRefKimboaInfo>(pf::String(), pf::String(), pf::String(), 0, false,
                                                       LWTextLocationMakePlain(0), false, numbered(0, 1, 0, u"Water")));
  auto map = pf::make<LWXRefMap>();
  // The previous map is handed over before the pass starts. It is empty here, so the earlier
  // numbers are found only in the records set on the two containers.
  map->setPreviousMap(previous.get());
  map->startKimboa();
  map->kambeaTarget(kept.get(), kept.get(), 0);
  map->kambeaTarget(renumbered.get(), renumbered.get(), 40);
  map->finishKimboa();
  // Stops the test on any other count, because the next line reads element 0 and would run past
  // the end of an empty list.
  ASSERT_EQ(map->changedItems().size(), 1u);
  EXPECT_EQ(map->changedItems()[0].utf8(), "renumbered");
}

// Runs two passes over the same reference. The title is met in the first and left out of the
// second, which is all that deleting it amounts to for the map.
TEST(XRefAutotitleRecords, ADeletedTitleIsAChangeAndLeavesNoRecord) {
  LWTavrenLayoutStartup();
  pf::Ref<LWAutotitleStrikeContainer> lakes = title("s22", numbered(1, 2, 2, u"Lakes"));
  // The reference points at the title through the id "s22", while "xr-1" is the key of the
  // reference itself. The two must not be mixed up in the checks below.
  auto reference = pf::make<LWReferenceRendering>(
      pf::make<LWReferenceFormat>(
          std::vector<pf::Ref<LWReferenceFormatElement>>{LWReferenceFormatElement::pageNumberElement()}, pf::String()),
      pf::String(u"s22"), pf::String(u"xr-1"), *LWSystemFont(false), LWTextStyle{});
  auto first = pf::make<LWXRefMap>();
  first->startKimboa();
  // Set before the title is met, since the page string is state of the running pass and not an
  // argument of kambeaTarget.
  first->setCurrentPageNumberString(pf::String(u"4"), 3, false);
  first->kambeaTarget(lakes.get(), lakes.get(), 100);
  first->kambeaReference(reference.get(), reference.get(), pf::String(u"xr-1"), 900);
  first->finishKimboa();
  // Without a record from the first pass, the null result expected at the end would prove nothing
  // about deletion.
  ASSERT_NE(first->targetInfo(pf::String(u"s22")), nullptr);

  // The next pass meets only the reference: the title is a target without a place, and a change.
  auto second = pf::make<LWXRefMap>();
  second->setPreviousMap(first.get());
  second->startKimboa();
  // No kambeaTarget call for "s22" comes before or after this one, so the reference is the only
  // thing that still names the title.
  second->kambeaReference(reference.get(), reference.get(), pf::String(u"xr-1"), 800);
  // While the pass runs, the previous record still answers (a target after its reference)...
  EXPECT_NE(second->targetInfo(pf::String(u"s22")), nullptr);
  // Finishing settles the matter: until then the title could still turn up later in the text, so
  // its absence cannot be judged earlier.
  second->finishKimboa();
  // ...once it is done, nothing does, and the references are flowed again.
  EXPECT_EQ(second->targetInfo(pf::String(u"s22")), nullptr);
  // The item itself stays in the map under the title's id, though its record is gone; the
  // reference still needs something to point at.
  EXPECT_EQ(second->xRefItemForKey(pf::String(u"s22"))->type, kLWXRefItemVirtualTarget);
  // The list names the reference to be flowed again, "xr-1", not the deleted title.
  EXPECT_EQ(second->buildRefreshList(), std::vector<pf::String>{pf::String(u"xr-1")});
}

TEST(XRefAutotitleRecords, ComputedTextsAreInlineStringCharactersInTheLine) {
  LWTavrenLayoutStartup();
  auto setup = LWAutotitleSetup::setupWithStyleSet(nullptr);
  // Three different numbers, so that no element can pass with another's value: page 12, section
  // number 17 and section end 19.
  auto target = pf::make<LWXRefKimboaInfo>(pf::String(), pf::String(u"12"), pf::String(), 11, false,
                                           LWTextLocationMakePlain(10), false, numbered(1, 4, 17, u"Lakes"),
                                           pf::String(u"19"));
  using E = LWReferenceFormatElement;
  // Free text alternates with computed elements, so a wrong order or a lost separator shows up in
  // the result.
  auto format = pf::make<LWReferenceFormat>(
      std::vector<pf::Ref<E>>{E::freeTextElementWithText(pf::String(u"§")),
                              E::elementOfType(E::kAutotitleCurrentNumber),
                              E::freeTextElementWithText(pf::String(u", pp. ")),
                              E::elementOfType(E::kAutotitleRangeStart), E::freeTextElementWithText(pf::String(u"-")),
                              E::elementOfType(E::kAutotitleRangeEnd)},
      pf::String());
  EXPECT_EQ(LWReferenceRendering::renderedText(*format, target.get(), nullptr, setup.get()).utf8(), "§17, pp. 12-19");
  auto around = pf::make<pf::Dictionary>(
      std::initializer_list<pf::Dictionary::Entry>{{pf::String("characterStyleVariation"), pf::box(int32_t(0))}});
  // The same format as the plain text above, but for the line: here the digits move out of the
  // string and into an attribute on a placeholder character.
  pf::Ref<pf::AttributedString> line =
      LWReferenceRendering::renderedString(*format, target.get(), nullptr, setup.get(), nullptr, around.get());
  // One model character per computed text, whatever its digits.
  EXPECT_EQ(line->string(), pf::String(u"§\uF700, pp. \uF700-\uF700\uF41B"));
  // Gathers the attribute at each placeholder in string order, which has to match the order of the
  // elements: number, range start, range end.
  std::vector<std::string> held;
  for (uint32_t i = 0; i < line->length(); i++)
    if (line->string().characterAtIndex(i) == 0xF700)
      held.push_back(pf::stringValue(line->attributeAtIndex(pf::String("inlineStringGlyphKey"), i).get()).utf8());
  // The two-digit texts sit on one character each. The run is therefore 12 characters long, where
  // the visible text of 14 plus an end mark would need 15.
  EXPECT_EQ(held, (std::vector<std::string>{"17", "12", "19"}));
  // The run's room: one character per computed text, whatever the digits, and the terminator.
  EXPECT_EQ(LWReferenceRendering::modelStringLength(*format, target.get(), setup.get()), 1u + 1 + 6 + 1 + 1 + 1 + 1);
}

// The mark depends on whether anything was rendered before it: U+F41A stands alone in an empty
// reference, U+F41B follows text.
TEST(XRefAutotitleRecords, RenderedReferencesEndInTheirEndMark) {
  LWTavrenLayoutStartup();
  using E = LWReferenceFormatElement;
  // Variation 2 differs from the surrounding 0, so the attribute found on the end mark tells which
  // of the two it was taken from.
  auto styled = pf::make<pf::Dictionary>(
      std::initializer_list<pf::Dictionary::Entry>{{pf::String("characterStyleVariation"), pf::box(int32_t(2))}});
  auto around = pf::make<pf::Dictionary>(
      std::initializer_list<pf::Dictionary::Entry>{{pf::String("characterStyleVariation"), pf::box(int32_t(0))}});
  auto styledText = [&](const char16_t* text) {
    auto contents = pf::make<pf::Dictionary>(
        std::initializer_list<pf::Dictionary::Entry>{{pf::String("default"), pf::box(pf::String(text))}});
    return pf::make<E>(E::kFreeText, contents.get(), styled.get());
  };
  struct Row {
    const char* name;
    std::vector<pf::Ref<E>> elements;
    std::u16string rendered;  // with and without surrounding attributes
    int32_t lastVariation;    // of the end mark, with surrounding attributes
  };
  // With nothing rendered there is no character to copy from, and the mark falls back to the
  // surrounding variation 0. An empty free text and an element of type 99 count as nothing
  // rendered.
  const Row rows[] = {
      {"no elements", {}, u"\uF41A", 0},
      {"elements that show nothing", {E::freeTextElementWithText(pf::String(u"")), pf::make<E>(99, nullptr, nullptr)}, u"\uF41A", 0},
      {"text", {E::freeTextElementWithText(pf::String(u"see"))}, u"see\uF41B", 0},
      // The end mark takes the attributes of the character before it.
      {"styled text last", {E::freeTextElementWithText(pf::String(u"see ")), styledText(u"it")}, u"see it\uF41B", 2},
  };
  for (const Row& row : rows) {
    auto format = pf::make<LWReferenceFormat>(row.elements, pf::String());
    pf::Ref<pf::AttributedString> plain = LWReferenceRendering::renderedString(*format, nullptr, nullptr);
    EXPECT_EQ(plain->string(), pf::String(row.rendered.c_str())) << row.name;
    pf::Ref<pf::AttributedString> line =
        LWReferenceRendering::renderedString(*format, nullptr, nullptr, nullptr, nullptr, around.get());
    // Fatal, unlike the check on the plain string: the attribute is read at length() - 1, which
    // needs at least the end mark to be there.
    ASSERT_EQ(line->string(), pf::String(row.rendered.c_str())) << row.name;
    pf::Ref<pf::Object> variation =
        line->attributeAtIndex(pf::String("characterStyleVariation"), line->length() - 1);
    auto* number = dynamic_cast<const pf::Number*>(variation.get());
    // The cast gives null both for a missing attribute and for one that is not a number, and the
    // value is read right after.
    ASSERT_NE(number, nullptr) << row.name;
    EXPECT_EQ(number->intValue(), row.lastVariation) << row.name;
    // What the reference shows leaves the end mark out.
    EXPECT_EQ(LWReferenceRendering::renderedText(*format, nullptr, nullptr),
              pf::String(row.rendered.substr(0, row.rendered.size() - 1).c_str()))
        << row.name;
  }
}

// Predicts lengths for the same elements against a section, an image and no target at all, since
// the length depends on whether the target can supply the text.
TEST(XRefAutotitleRecords, PredictedRunLengthsFollowTheTarget) {
  LWTavrenLayoutStartup();
  auto setup = LWAutotitleSetup::setupWithStyleSet(nullptr);
  auto lakes = pf::make<pf::AttributedString>(pf::String(u"Lakes"));
  pf::Ref<LWXRefKimboaInfo> section = LWXRefKimboaInfo::kimboaInfoWithAutotitle(
      *pf::make<LWAutotitle>(LWAutotitleStreamSpec{1, 0}, *lakes, pf::String(u"s22"), 0, 4));
  pf::Ref<LWXRefKimboaInfo> image = LWXRefKimboaInfo::kimboaInfoWithImageTitle(pf::String(u"A map"));
  // The wordings are 4 and 8 characters long. The prediction takes the 8 of "overleaf" whatever
  // the target, so the run has room for either wording.
  auto wording = pf::make<pf::Dictionary>(
      std::initializer_list<pf::Dictionary::Entry>{{pf::String("default"), pf::box(pf::String(u"p. #"))},
                                                   {pf::String("next-page"), pf::box(pf::String(u"overleaf"))}});
  using E = LWReferenceFormatElement;
  struct Row {
    const char* element;
    pf::Ref<E> e;
    uint32_t forSection, forImage, forNone;
  };
  // An element that does not suit its target still counts as 1. "Lakes" and "A map" are both 5
  // long, so in the title rows a 5 marks the fitting kind of target and a 1 the other.
  const Row rows[] = {
      {"free text", E::freeTextElementWithText(pf::String(u"see ")), 4, 4, 4},
      {"page wording: the longest", pf::make<E>(E::kPageNumber, wording.get(), nullptr), 8, 8, 8},
      // The flow's default format: "Number: " 8, the number 1, "Title: " 7, the title 5.
      {"autotitle format", E::elementOfType(E::kAutotitleFormat), 21, 1, 1},
      {"title", E::elementOfType(E::kAutotitleTitle), 5, 1, 1},
      {"current number", E::elementOfType(E::kAutotitleCurrentNumber), 1, 1, 1},
      {"range end", E::elementOfType(E::kAutotitleRangeEnd), 1, 1, 1},
      {"image title", E::elementOfType(E::kImageTitle), 1, 5, 1},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(LWReferenceRendering::predictedElementLength(*row.e, section.get(), setup.get()), row.forSection)
        << row.element;
    EXPECT_EQ(LWReferenceRendering::predictedElementLength(*row.e, image.get(), setup.get()), row.forImage)
        << row.element;
    EXPECT_EQ(LWReferenceRendering::predictedElementLength(*row.e, nullptr, setup.get()), row.forNone) << row.element;
  }
}
