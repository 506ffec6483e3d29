// Autotitle formats rendered for one autotitle, and the autotitle map that numbers the autotitles of a text in
// order, follows damage, approves cached lines and answers running heads.
#include <gtest/gtest.h>

#include "layout/layout/LWAutotitleFormatRenderingGeneration.h"
#include "layout/layout/LWAutotitleMap.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/document/LWTavrenDocumentSetup.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

namespace {

using E = LWAutotitleFormatElement;

pf::Ref<LWAutotitleFormat> format(std::vector<pf::Ref<E>> elements) {
  return pf::make<LWAutotitleFormat>(std::move(elements), nullptr);
}

pf::Ref<pf::AttributedString> text(const char* s) { return pf::make<pf::AttributedString>(pf::String(s)); }

std::u16string u16(const pf::AttributedString& s) {
  pf::String t = s.string();
  return std::u16string(t.data(), t.length());
}

class Page final : public LWPageInfoProvider {
 public:
  pf::String getPageNumberString() override { return pf::String("7"); }
  pf::String getTotalPageNumberString() override { return pf::String("9"); }
};

}  // namespace

TEST(AutotitleRendering, ElementsFormatsAndPredictedLengths) {
  auto setup = LWAutotitleSetup::setupWithStyleSet(nullptr);
  auto title = text("Intro");
  LWAutotitleGrid numbers{}, increments{};
  numbers[0][0] = 12;
  increments[0][0] = 1;
  auto info = pf::make<LWAutotitleRenderingInfo>(LWAutotitleStreamSpec{0, 0}, &numbers, &increments, title.get());
  auto f = format({E::freeTextElementWithText("Chapter "), E::elementOfType(E::kCurrentLevel),
                   E::freeTextElementWithText(": "), E::elementOfType(E::kTitle)});
  EXPECT_EQ(LWAutotitleFormatPredictedStringLength(*f, 5), 16u);
  EXPECT_EQ(LWAutotitleCalculateStringModelLength(title.get(), f.get()), 17u);
  EXPECT_EQ(LWAutotitleCalculateStringModelLength(title.get(), format({}).get()), 4u);
  EXPECT_EQ(LWAutotitleCalculateStringModelLength(nullptr, format({E::freeTextElementWithText("abc")}).get()), 4u);

  auto surrounding = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{});
  LWAutotitleRenderFlags inlineStrings;
  inlineStrings.allowInlineStrings = true;
  pf::Range titleRange;
  // Without surrounding attributes the number is its digits; with them and inline strings, one character.
  auto plain = LWAutotitleFormatAttributedString(*f, info.get(), setup.get(), nullptr, inlineStrings, nullptr, nullptr,
                                                 0, &titleRange);
  EXPECT_EQ(u16(*plain), u"Chapter 12: Intro");
  EXPECT_EQ(titleRange, (pf::Range{12, 5}));
  auto inlined = LWAutotitleFormatAttributedString(*f, info.get(), setup.get(), surrounding.get(), inlineStrings,
                                                   nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(u16(*inlined), u"Chapter \uF700: Intro");
  EXPECT_EQ(pf::stringValue(inlined->attributeAtIndex(pf::String("inlineStringGlyphKey"), 8).get()), pf::String("12"));

  struct Row {
    const char* what;
    pf::Ref<E> element;
    bool ignored;
    bool withPage;
    std::u16string expected;
  };
  Page page;
  std::vector<Row> rows = {
      {"ignored number", E::elementOfType(E::kCurrentLevel), true, false, u"#"},
      {"page number without a page", E::elementOfType(E::kPageNumber), false, false, u"#"},
      {"page number", E::elementOfType(E::kPageNumber), false, true, u"7"},
      {"ignored page number", E::elementOfType(E::kPageNumber), true, true, u"#"},
      {"variable without a provider", E::elementOfType(E::kDocumentVariable, 0), false, false, u""},
      {"line break", E::elementOfType(E::kLineBreak), false, false, u"\u2028"},
      {"tab", E::elementOfType(E::kTab), false, false, u"\t"},
  };
  for (const Row& row : rows) {
    LWAutotitleRenderFlags flags;
    flags.formatForIgnored = row.ignored;
    auto s = LWAutotitleElementAttributedString(row.element->type(), row.element->text(), row.element->specifier(),
                                                nullptr, info.get(), nullptr, setup.get(), flags,
                                                row.withPage ? &page : nullptr, nullptr);
    if (std::string(row.what) == "variable without a provider") {
      EXPECT_EQ(s->string(), pf::stringValue(LWTavrenDocumentInfo::defaultDocumentVariableValues()->objectAtIndex(0)));
      continue;
    }
    EXPECT_EQ(u16(*s), row.expected) << row.what;
  }

  // An empty format with a terminator: the end-of-text character stands in as U+F41A.
  auto empty = format({});
  EXPECT_EQ(u16(*LWAutotitleFormatAttributedString(*empty, info.get(), setup.get(), surrounding.get(), {}, nullptr,
                                                   nullptr, 0x0003, nullptr)),
            u"\uF41A");
  EXPECT_EQ(u16(*LWAutotitleFormatAttributedString(*empty, info.get(), setup.get(), surrounding.get(), {}, nullptr,
                                                   nullptr, 0xF41B, nullptr)),
            u"\uF41B");
  EXPECT_EQ(u16(*LWAutotitleFormatAttributedString(*f, info.get(), setup.get(), nullptr, {}, nullptr, nullptr, 0x0003,
                                                   nullptr)),
            u"Chapter 12: Intro\u0003");

  // Line breaks of the title survive only when allowed.
  auto broken = text("Two\u2028lines");
  auto brokenInfo = pf::make<LWAutotitleRenderingInfo>(LWAutotitleStreamSpec{0, 0}, &numbers, &increments,
                                                       broken.get());
  auto titleOnly = format({E::elementOfType(E::kTitle)});
  LWAutotitleRenderFlags noBreaks;
  noBreaks.allowLineBreaks = false;
  EXPECT_EQ(u16(*LWAutotitleFormatAttributedString(*titleOnly, brokenInfo.get(), setup.get(), nullptr, {}, nullptr,
                                                   nullptr, 0, nullptr)),
            u"Two\u2028lines");
  EXPECT_EQ(u16(*LWAutotitleFormatAttributedString(*titleOnly, brokenInfo.get(), setup.get(), nullptr, noBreaks,
                                                   nullptr, nullptr, 0, nullptr)),
            u"Twolines");
}

namespace {

// A setup whose level 0 and level 1 structure flows render "N" and "N.M", with a tag flow "Figure" {1, 1} that
// restarts under chapters.
struct Fixture {
  pf::Ref<LWAutotitleSetup> setup = LWAutotitleSetup::setupWithStyleSet(nullptr);
  pf::Ref<LWAutotitleMap> map = pf::make<LWAutotitleMap>();
  Fixture() {
    setup->levels()[0][0]->setFormat(LWAutotitleFlow::kRegular, format({E::elementOfType(E::kCurrentLevel)}));
    setup->levels()[0][0]->setFormat(LWAutotitleFlow::kMention, format({E::elementOfType(E::kCurrentLevel),
                                                                        E::freeTextElementWithText(" "),
                                                                        E::elementOfType(E::kTitle)}));
    auto section = format({E::elementOfType(E::kPreviousLevel, 0), E::freeTextElementWithText("."),
                           E::elementOfType(E::kCurrentLevel)});
    setup->levels()[1][0]->setFormat(LWAutotitleFlow::kRegular, section);
    auto figure = LWAutotitleFlow::flowWithName(pf::String("Figure"), nullptr);
    figure->setFormat(LWAutotitleFlow::kRegular, format({E::freeTextElementWithText("Fig "),
                                                         E::elementOfType(E::kCurrentLevel)}));
    EXPECT_TRUE(setup->insertStreamAtSpec(figure, LWAutotitleStreamSpec{1, 1}));
    map->setScheme(setup.get());
    map->resetPointers();
  }
  pf::Ref<LWAutotitle> autotitle(int32_t level, int32_t index, const char* title = "T") {
    return pf::make<LWAutotitle>(LWAutotitleStreamSpec{level, index}, *text(title), pf::String(), 0, 4);
  }
  // One layout run over (offset, autotitle) in order: the texts rendered.
  std::vector<std::string> run(const std::vector<std::pair<uint32_t, pf::Ref<LWAutotitle>>>& at) {
    map->resetPointers();
    std::vector<std::string> out;
    for (const auto& [o, a] : at) out.push_back(map->getStringForAutotitle(a.get(), nullptr, o, nullptr, nullptr,
                                                                           nullptr, 0)->string().utf8());
    return out;
  }
};

}  // namespace

TEST(AutotitleMap, NumbersFlowsAndRestartsDeeperOnes) {
  Fixture fx;
  auto c1 = fx.autotitle(0, 0), s1 = fx.autotitle(1, 0), f1 = fx.autotitle(1, 1), s2 = fx.autotitle(1, 0),
       f2 = fx.autotitle(1, 1), c2 = fx.autotitle(0, 0), s3 = fx.autotitle(1, 0), f3 = fx.autotitle(1, 1);
  std::vector<std::pair<uint32_t, pf::Ref<LWAutotitle>>> text = {{0, c1},   {10, s1},  {20, f1}, {30, s2},
                                                                  {40, f2}, {100, c2}, {110, s3}, {120, f3}};
  EXPECT_EQ(fx.run(text), (std::vector<std::string>{"1", "1.1", "Fig 1", "1.2", "Fig 2", "2", "2.1", "Fig 1"}));
  EXPECT_EQ(fx.map->elementsCount(), 8u);
  // A second run over the same text renders the same and keeps one entry per autotitle.
  EXPECT_EQ(fx.run(text), (std::vector<std::string>{"1", "1.1", "Fig 1", "1.2", "Fig 2", "2", "2.1", "Fig 1"}));
  EXPECT_EQ(fx.map->elementsCount(), 8u);

  // First index 0, step 2: 0, 2, 4; a flow without the restart flag keeps counting across chapters.
  Fixture other;
  auto* chapter = other.setup->levels()[0][0].get();
  chapter->firstIndex = 0;
  chapter->indexIncrementation = 2;
  other.setup->levels()[1][1]->resetNumberingForParentLevel = false;
  other.map->setScheme(other.setup.get());
  EXPECT_EQ(other.run({{0, other.autotitle(0, 0)}, {5, other.autotitle(1, 1)}, {10, other.autotitle(0, 0)},
                       {15, other.autotitle(1, 1)}, {20, other.autotitle(0, 0)}}),
            (std::vector<std::string>{"0", "Fig 1", "2", "Fig 2", "4"}));

  // A flow the setup does not have renders the fallback.
  pf::Range titleRange{1, 1};
  auto missing = fx.autotitle(1, 7);
  EXPECT_EQ(fx.map->getStringForAutotitle(missing.get(), nullptr, 500, nullptr, &titleRange, nullptr, 0)->string(),
            pf::String("<#???#>"));
  EXPECT_EQ(titleRange, (pf::Range{0xFFFFFFFFu, 0}));
}

// Damage: entries in deleted text go, later ones move; then the next run approves or refuses cached lines.
TEST(AutotitleMap, FollowsDemageAndApprovesCachedLines) {
  Fixture fx;
  auto c1 = fx.autotitle(0, 0), s1 = fx.autotitle(1, 0), s2 = fx.autotitle(1, 0), c2 = fx.autotitle(0, 0),
       s3 = fx.autotitle(1, 0), s4 = fx.autotitle(1, 0);
  fx.run({{0, c1}, {10, s1}, {20, s2}, {100, c2}, {110, s3}, {130, s4}});

  // A cosmetic change moves nothing.
  fx.map->applyDemage(LWTextModelDemage{10, 30, 5, 1});
  EXPECT_EQ(fx.map->elementsCount(), 6u);
  EXPECT_EQ(fx.map->demagedRange(), (pf::Range{0, 0}));

  // Deleting [5, 25) removes the two sections inside; the chapter after moves back by 20.
  fx.map->applyDemage(LWTextModelDemage{5, 25, -20, 0});
  ASSERT_EQ(fx.map->elementsCount(), 4u);
  EXPECT_EQ(fx.map->elements()[1].textOffset, 80u);
  EXPECT_EQ(fx.map->elements()[1].autotitle.get(), c2.get());
  EXPECT_EQ(fx.map->demagedRange(), (pf::Range{5, 0}));
  fx.map->resetPointers();
  // The chapter at 80 kept its number 2; the line is reused. The lines of its sections too.
  EXPECT_FALSE(fx.map->shouldRecalculateLine(pf::Range{0, 4}));
  EXPECT_FALSE(fx.map->shouldRecalculateLine(pf::Range{80, 10}));
  EXPECT_FALSE(fx.map->shouldRecalculateLine(pf::Range{90, 20}));

  // A new chapter typed at 50: the chapter after it becomes 3 and its sections' chapter number changes, so their
  // cached lines are set again; a line before the damage is never reported.
  fx.map->applyDemage(LWTextModelDemage{50, 50, 1, 0});
  fx.map->resetPointers();
  auto c15 = fx.autotitle(0, 0);
  EXPECT_FALSE(fx.map->shouldRecalculateLine(pf::Range{0, 4}));
  EXPECT_EQ(fx.map->getStringForAutotitle(c1.get(), nullptr, 0, nullptr, nullptr, nullptr, 0)->string(),
            pf::String("1"));
  EXPECT_EQ(fx.map->getStringForAutotitle(c15.get(), nullptr, 50, nullptr, nullptr, nullptr, 0)->string(),
            pf::String("2"));
  EXPECT_TRUE(fx.map->shouldRecalculateLine(pf::Range{81, 10}));
  // A line holding an unchanged autotitle (none here) and a changed one: the second is examined too.
  EXPECT_TRUE(fx.map->shouldRecalculateLine(pf::Range{81, 40}));
  EXPECT_EQ(fx.map->elementsCount(), 5u);
}

TEST(AutotitleMap, SecondChangedAutotitleOfALineIsRecalculated) {
  Fixture fx;
  auto c1 = fx.autotitle(0, 0), f1 = fx.autotitle(1, 1), f2 = fx.autotitle(1, 1), f3 = fx.autotitle(1, 1);
  fx.run({{0, c1}, {10, f1}, {30, f2}, {34, f3}});
  // A figure inserted at 20: the line [30, 40) holds two figures whose numbers both change; the line [0, 12) holds
  // the chapter (unchanged) and the figure at 10 (unchanged).
  fx.map->applyDemage(LWTextModelDemage{20, 20, 1, 0});
  fx.map->resetPointers();
  auto fNew = fx.autotitle(1, 1);
  EXPECT_EQ(fx.map->getStringForAutotitle(fNew.get(), nullptr, 20, nullptr, nullptr, nullptr, 0)->string(),
            pf::String("Fig 2"));
  EXPECT_TRUE(fx.map->shouldRecalculateLine(pf::Range{31, 10}));

  // Only the second autotitle of a line changed: the line still goes.
  Fixture g;
  auto a = g.autotitle(0, 0), b = g.autotitle(1, 1), c = g.autotitle(1, 1);
  g.run({{0, a}, {10, b}, {30, c}});
  // Deleting the figure at 10 changes the number of the one at 30 but not the chapter at 0.
  g.map->applyDemage(LWTextModelDemage{10, 11, -1, 0});
  g.map->resetPointers();
  EXPECT_TRUE(g.map->shouldRecalculateLine(pf::Range{0, 40}));
}

TEST(AutotitleMap, RunningHeadsAndConversions) {
  Fixture fx;
  auto c1 = fx.autotitle(0, 0, "One"), f1 = fx.autotitle(1, 1), c2 = fx.autotitle(0, 0, "Two"),
       s1 = fx.autotitle(1, 0);
  fx.run({{10, c1}, {20, f1}, {100, c2}, {150, s1}});
  fx.map->setTotalTextLength(300);
  Page page;
  // A header on a page before the first chapter renders the fallback; after it, the last chapter before the end
  // of the page with its title.
  fx.map->enterReferenceStateForOffset(5, &page);
  EXPECT_EQ(fx.map->getStringForAutotitle(c1.get(), nullptr, 0, nullptr, nullptr, nullptr, 0)->string(),
            pf::String("<#???#>"));
  EXPECT_TRUE(fx.map->exitReferenceState());
  fx.map->enterReferenceStateForOffset(120, &page);
  EXPECT_EQ(fx.map->getStringForAutotitle(c1.get(), nullptr, 0, nullptr, nullptr, nullptr, 0)->string(),
            pf::String("2 Two"));
  // A header that mentions the caption flow shows the last caption's number.
  EXPECT_EQ(fx.map->getStringForAutotitle(f1.get(), nullptr, 0, nullptr, nullptr, nullptr, 0)->string(),
            pf::String("Fig 1"));
  EXPECT_TRUE(fx.map->exitReferenceState());

  LWAutotitleMap::Titles titles{};
  LWAutotitleMap::Numbers numbers{};
  fx.map->writeTitles(titles, numbers, 120);
  EXPECT_EQ(titles[0], c2->attributedTitle());
  EXPECT_EQ(numbers[0], 2);
  EXPECT_TRUE(fx.map->approveTitles(titles, numbers, 110));
  EXPECT_FALSE(fx.map->approveTitles(titles, numbers, 50));
  EXPECT_TRUE(fx.map->approveTitles(titles, numbers, 120));

  EXPECT_EQ(fx.map->offsetToMapElement(5), 0x7FFFFFFFu);
  EXPECT_EQ(fx.map->offsetToMapElement(25), 1u);
  EXPECT_EQ(fx.map->mapLocationToTextOffset(4), 299u);
  EXPECT_EQ(fx.map->mapRangeToTextRange(pf::Range{0, 2}), (pf::Range{10, 90}));
  EXPECT_EQ(fx.map->mapRangeToTextRange(pf::Range{2, 2}), (pf::Range{100, 199}));
  EXPECT_THROW(fx.map->mapLocationToTextOffset(5), pf::Exception);
  EXPECT_EQ(fx.map->textRangeToMapRange(pf::Range{25, 0}), (pf::Range{0, 0}));
  EXPECT_EQ(fx.map->textRangeToMapRange(pf::Range{25, 130}), (pf::Range{0, 3}));
  EXPECT_EQ(fx.map->autotitleRangeEndOffsetForAutotitleAtOffset(10), 99u);
  EXPECT_EQ(fx.map->autotitleRangeEndOffsetForAutotitleAtOffset(100), 299u);
  EXPECT_EQ(fx.map->autotitleRangeEndOffsetForAutotitleAtOffset(20), 20u);
  pf::LogCapture log;
  EXPECT_EQ(fx.map->getOutlineCpationForMapLocation(9, nullptr), pf::String("???"));
  EXPECT_TRUE(log.contains(pf::String("getStringForMapLocation:variableProvider: couldn't provide string")));
}

// After one typed character (and after deleting a chapter) the map that followed the damage holds exactly what a
// fresh map made over the new text holds.
TEST(AutotitleMap, AfterAnEditEqualsAFreshMap) {
  auto dump = [](const LWAutotitleMap& m) {
    std::string s;
    for (const auto& e : m.elements()) {
      s += std::to_string(e.textOffset) + ":" + std::to_string(e.streamSpec.level) + "." +
           std::to_string(e.streamSpec.index) + "#" + std::to_string(e.number) + "[";
      for (int32_t n : e.levelNumbers) s += std::to_string(n) + ",";
      s += "] ";
    }
    return s;
  };
  Fixture fx;
  std::vector<std::pair<uint32_t, pf::Ref<LWAutotitle>>> text;
  for (uint32_t i = 0; i < 40; ++i)
    text.push_back({i * 50, fx.autotitle(i % 5 == 0 ? 0 : 1, i % 5 != 0 && i % 3 == 2 ? 1 : 0)});
  fx.run(text);
  struct Edit {
    LWTextModelDemage demage;
    std::vector<std::pair<uint32_t, pf::Ref<LWAutotitle>>> after;
  };
  // One character typed at 1003; then the chapter at 1500 and the text around it deleted.
  std::vector<Edit> edits;
  {
    Edit e{{1003, 1003, 1, 0}, {}};
    for (auto [o, a] : text) e.after.push_back({o > 1003 ? o + 1 : o, a});
    edits.push_back(e);
    Edit d{{1490, 1520, -30, 0}, {}};
    for (auto [o, a] : e.after)
      if (o < 1490) d.after.push_back({o, a});
      else if (o >= 1520) d.after.push_back({o - 30, a});
    edits.push_back(d);
  }
  for (const Edit& e : edits) {
    fx.map->applyDemage(e.demage);
    fx.run(e.after);
    Fixture fresh;
    fresh.run(e.after);
    EXPECT_EQ(dump(*fx.map), dump(*fresh.map));
  }
  EXPECT_EQ(fx.map->elementsCount(), 39u);
}

// A format shown in the format editor and read back: the same elements; those in the surrounding character style
// come back without attributes, the others keep theirs.
TEST(AutotitleRendering, FormatEditorTextRoundTrips) {
  pf::Ref<pf::Object> style = pf::box(pf::String("Normal")), other = pf::box(pf::String("Emphasis")),
                      paragraph = pf::box(pf::String("Heading")), direction = pf::box(1);
  auto emphasis = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
      {pf::String("characterStyle"), other}});
  auto f = format({E::freeTextElementWithText("Chapter "), E::elementOfType(E::kPreviousLevel, 2),
                   pf::make<E>(E::kFreeText, pf::String(": "), 0, emphasis.get()), E::elementOfType(E::kTitle)});
  auto editor = LWAutotitleFormatToEditorString(*f, style.get(), paragraph.get(), direction.get());
  EXPECT_EQ(u16(*editor), u"Chapter \uF701: \uF701\u0003");
  EXPECT_EQ(editor->attributeAtIndex(pf::String("characterStyle"), 0).get(), style.get());
  EXPECT_EQ(editor->attributeAtIndex(pf::String("paragraphStyle"), 3).get(), paragraph.get());
  EXPECT_EQ(editor->attributeAtIndex(pf::String("paragraphDirection"), 12).get(), direction.get());

  auto back = LWAutotitleFormatFromEditorString(*editor, style.get(), paragraph.get());
  ASSERT_EQ(back->formatElements().size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(back->formatElements()[i]->type(), f->formatElements()[i]->type()) << i;
    EXPECT_EQ(back->formatElements()[i]->text(), f->formatElements()[i]->text()) << i;
    EXPECT_EQ(back->formatElements()[i]->specifier(), f->formatElements()[i]->specifier()) << i;
  }
  EXPECT_FALSE(back->formatElements()[0]->hasCharacterAttributes());
  EXPECT_FALSE(back->formatElements()[1]->hasCharacterAttributes());
  ASSERT_TRUE(back->formatElements()[2]->hasCharacterAttributes());
  EXPECT_EQ(back->formatElements()[2]->characterAttributes()->objectForKey(pf::String("characterStyle")), other.get());
  EXPECT_FALSE(back->paragraphAttributes() && back->paragraphAttributes()->count() > 0);

  // An empty format is the end-of-text character alone, and gives no elements back.
  auto empty = LWAutotitleFormatToEditorString(*format({}), style.get(), paragraph.get(), nullptr);
  EXPECT_EQ(u16(*empty), u"\u0003");
  EXPECT_TRUE(LWAutotitleFormatFromEditorString(*empty, style.get(), paragraph.get())->formatElements().empty());
}
