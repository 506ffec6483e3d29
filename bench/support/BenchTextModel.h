/*
 * Builds the document in memory from run numbers alone, so the text and the layout of its
 * attributes come out the same on each call. makeModel takes its styles from one MixedRuns and
 * registers those same objects in the style set. It then loops over the runs: text fills a reused
 * buffer, attributes hands back a new dictionary, and some runs get a table or a note. The loop
 * only gathers characters and range ends; a second pass sets the attributes once the whole string
 * exists, and the text model is made last from the finished pieces.
 */
#pragma once
// The document the model and storage benchmarks share: a text model of 1,000,000 characters (Hebrew, Arabic and
// English words, 10,000 runs of eight character styles with colours, lists, two sections, 1,000 footnotes and 100
// tables of four cells), with a character font class that needs no installed fonts; and the plain XML parser run
// (bench/support/BenchPlainXML.h), to compare with.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "foundation/xml/LWXMLColor.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/citations/LWBibliographySetup.h"
#include "model/notes/LWNote.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLTextCodings.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/textmodel/LWTextModel.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWBool.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWFloat.h"
#include "model/values/LWListLevel.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "bench/support/BenchPlainXML.h"
#include "tests/support/StandInCharacterFont.h"

namespace benchdoc {

// The divisions must come out even: a run is 1000000 / 10000 = 100 characters and a paragraph 500
// / 100 = 5 runs, which gives 2,000 paragraphs.
constexpr uint32_t kLength = 1000000, kRuns = 10000, kRun = kLength / kRuns, kParagraph = 500;
// These are 10 and 100 here. makeModel uses them as divisors and looks for remainders 5 and 3, so
// kRuns must stay at 6,000 or more for notes to appear at all, and below 1,000 the note divisor
// would be zero.
constexpr uint32_t kNoteEvery = kRuns / 1000, kTableEvery = kRuns / 100;

// The runs of the text: their words, paragraph ends and attributes (eight character styles, variations, colours,
// lists in three paragraphs of ten, a second section from the middle on).
struct MixedRuns {
  std::vector<pf::Ref<LWCharacterStyle>> styles;
  pf::Ref<LWParagraphStyle> paragraph;
  pf::Ref<LWListStyle> list;
  pf::Ref<LWSectionStyle> section, second;
  pf::Ref<LWPageStyle> page;
  std::vector<pf::Ref<pf::Object>> colours;

  MixedRuns() {
    // The styles come first because the list and page styles below take styles[0].
    for (int i = 0; i < 8; ++i)
      styles.push_back(LWCharacterStyle::styleWithCharacterStyleName(pf::String::format("Style %d", i)));
    paragraph = LWParagraphStyle::styleWithParagraphStyleName("Body");
    list = LWListStyle::styleWithListStyleName("Bullets", styles[0].get());
    section = LWSectionStyle::styleWithSectionStyleName("Main");
    second = LWSectionStyle::styleWithSectionStyleName("Second");
    page = LWPageStyle::styleWithPageStyleName("Page", paragraph.get(), styles[0].get());
    for (int i = 0; i < 4; ++i) colours.push_back(LWXMLColor::colorWithCalibratedRed(0.25f * i, 0, 0, 1));
  }

  // The kRun characters of run r; the last run of a paragraph ends it (the middle one with a section break), and
  // the last run ends the text.
  static void text(uint32_t r, std::u16string& run) {
    static const char16_t* const words[] = {u"שלום ", u"עולם ", u"مرحبا ", u"بالعالم ", u"hello ", u"world ", u"ספר ", u"كتاب "};
    run.clear();
    // Whole words are added until the run is long enough, usually past kRun, and the resize then
    // cuts the last word. Every run thus has exactly kRun UTF-16 units, which the range arithmetic
    // in makeModel relies on.
    for (uint32_t w = r; run.size() < kRun; ++w) run += words[(w * 7 + r) % 8];
    run.resize(kRun);
    // With five runs to a paragraph, runs 4, 9, 14 and so on end one. Run 9999 gets the end of the
    // text and run 4999 the section break; both also satisfy the paragraph test, without which
    // they would get no ending. The ending replaces the run's last character, so the length stays
    // the same.
    if ((r + 1) % (kParagraph / kRun) == 0) run.back() = (r + 1 == kRuns) ? u'\u0003' : (r == kRuns / 2 - 1 ? u'\uF502' : u'\r');
  }

  // Returns a new dictionary on each call, so makeModel can add a table or note to it without
  // touching other runs.
  pf::Ref<pf::MutableDictionary> attributes(uint32_t r) const {
    const uint32_t paragraphIndex = r / (kParagraph / kRun);
    auto d = pf::make<pf::MutableDictionary>();
    // Neighbouring runs always differ in character style, so no two of them carry equal
    // attributes.
    d->setObject(styles[r % 8], kCharacterStyleKey);
    d->setObject(pf::Ref<pf::Object>(LWCharacterStyleVariation::lookupInstance(static_cast<int32_t>(r % 3))), kCharacterStyleVariationKey);
    d->setObject(pf::Ref<pf::Object>(LWTextLanguage::noneLanguage()), kTextLanguageKey);
    // Only the second run of each paragraph is coloured: run 1 takes colours[1], run 6 colours[2],
    // run 11 colours[3] and run 16 colours[0].
    if (r % 5 == 1) d->setObject(colours[r % 4], kCharacterColorKey);
    d->setObject(paragraph, kParagraphStyleKey);
    if (paragraphIndex % 10 < 3) {
      d->setObject(list, kListStyleKey);
      // Levels run from 1 to 3 and shift between groups: paragraphs 0, 1, 2 get levels 1, 2, 3,
      // while paragraphs 10, 11, 12 get 2, 3, 1.
      d->setObject(pf::Ref<pf::Object>(LWListLevel::lookupInstance(1 + static_cast<int32_t>(paragraphIndex % 3))), kListLevelKey);
    }
    // Run 5000 is the first with the second section, right after the break character that text
    // puts at the end of run 4999.
    d->setObject(r < kRuns / 2 ? section : second, kSectionStyleKey);
    d->setObject(page, kPageStyleKey);
    return d;
  }
};

inline pf::Ref<LWTextModel> makeModel() {
  LWCharacterFont::setConcreteSubclass<StandInCharacterFont>();
  LWTavrenXMLInstallTextCodings();
  auto set = LWStyleSet::styleSetWithName("Benchmark");
  const MixedRuns mixed;
  const auto& styles = mixed.styles;
  const auto& paragraph = mixed.paragraph;
  auto noteStyle = LWNoteStyle::styleWithNoteStyleName("Footnotes", styles[1].get(), paragraph.get());
  for (const auto& s : styles) set->addStyle(s.get());
  for (LWStyle* s : std::initializer_list<LWStyle*>{paragraph.get(), mixed.list.get(), mixed.section.get(),
                                                    mixed.second.get(), mixed.page.get(), noteStyle.get()})
    set->addStyle(s);
  auto streamAttributes = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kNoteStyleKey, noteStyle}});
  // This one stream goes both into the container and into each note made below, so all notes
  // belong to the stream the model knows.
  auto stream = pf::make<LWNoteStream>("Footnotes", "NS-1", streamAttributes.get(), "", 1);
  auto notes = pf::make<LWNoteStreamContainer>(std::vector<pf::Ref<LWNoteStream>>{stream}, LWFloat::floatWithNumber(200),
                                               LWBool::no(), LWBool::yes(), nullptr, nullptr);

  auto nested = [&](const char16_t* s, LWCharacterStyle* style) {
    auto d = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
        {kCharacterStyleKey, pf::Ref<pf::Object>(style)},
        {kCharacterStyleVariationKey, pf::Ref<pf::Object>(LWCharacterStyleVariation::lookupInstance(0))},
        {kParagraphStyleKey, paragraph},
        {kParagraphDirectionKey, pf::Ref<pf::Object>(LWParagraphDirection::lookupInstance(1))}});
    return pf::make<pf::AttributedString>(pf::String(s), d);
  };
  // Cells 0 to 3 lie at (0,0), (1,0), (0,1) and (1,1), filling the two by two grid, and cell i
  // uses styles[i]. The caller passes 1000 + r, so each table has its own identification: 1003,
  // 1103, up to 10903.
  auto table = [&](uint32_t identification) {
    std::vector<pf::Ref<LWTableCell>> cells;
    for (int32_t i = 0; i < 4; ++i)
      cells.push_back(pf::make<LWTableCell>(LWGridRectMake(i % 2, i / 2, 1, 1),
                                            *nested(u"תא \u0645\u0631\u062D\u0628\u0627 cell\u0003", styles[i].get()),
                                            LWCellVerticalAlignment::middle(), 2.0f, LWBackgroundColor::clearColor(),
                                            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    return pf::make<LWTable>(std::move(cells), LWTableGrid({80, 80}, {14, 14}, 0, true), 1.0f, 1.0f, identification);
  };

  std::u16string text;
  std::vector<std::pair<uint32_t, pf::Ref<pf::Dictionary>>> runs;  // end, attributes
  std::u16string run;
  for (uint32_t r = 0; r < kRuns; ++r) {
    MixedRuns::text(r, run);
    auto d = mixed.attributes(r);
    // Copied before a table or note is added to d, so the characters around the object do not
    // carry its key.
    auto attributes = pf::cast<pf::Dictionary>(d->copy());
    // A footnote (every tenth run) or a table (every hundredth) in place of the run's character before its last.
    pf::Ref<pf::Dictionary> objectAttributes;
    // Remainder 3 of 100 and remainder 5 of 10 never meet, so no run holds both. Neither falls on
    // a run that ends a paragraph.
    if (r % kTableEvery == 3) {
      run[kRun - 2] = u'\uF400';
      d->setObject(table(1000 + r), kInlineTableKey);
      objectAttributes = pf::cast<pf::Dictionary>(d->copy());
    } else if (r % kNoteEvery == 5) {
      run[kRun - 2] = u'\uF600';
      d->setObject(pf::make<LWNote>(*nested(u"A footnote: \u05D4\u05E2\u05E8\u05D4 \u062D\u0627\u0634\u064A\u0629 note\u0003",
                                            styles[1].get()),
                                    stream),
                   kInlineNoteKey);
      objectAttributes = pf::cast<pf::Dictionary>(d->copy());
    }
    text += run;
    const uint32_t end = static_cast<uint32_t>(text.size());
    if (objectAttributes) {
      // Splits the run in three around its object. Run 3 ends at 400, so 300 to 398 is plain, 398
      // to 399 holds the table and 399 to 400 is plain again.
      runs.push_back({end - 2, attributes});
      runs.push_back({end - 1, objectAttributes});
    }
    runs.push_back({end, attributes});
  }
  auto s = pf::make<pf::MutableAttributedString>(pf::String(std::u16string_view(text)));
  // Only ends are stored, so each range starts where the one before it stopped. The ends must stay
  // in rising order, and together the ranges cover the whole text without gaps.
  uint32_t start = 0;
  for (const auto& [end, attributes] : runs) {
    s->setAttributes(attributes, pf::Range{start, end - start});
    start = end;
  }
  return pf::make<LWTextModel>(s.get(), notes, LWAutotitleSetup::setupWithStyleSet(set.get()), set,
                               LWBibliographySetup::setupWithStyleSet(*set), 6);
}

}  // namespace benchdoc
