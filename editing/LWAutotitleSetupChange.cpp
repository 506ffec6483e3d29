/*
 * Compares two autotitle schemes position by position and carries the outcome into a text. A
 * record is filled in a fixed order: setOriginalScheme, then setNewScheme, which skips positions
 * without an original flow, then restoreDeletedStreamsWithNewScheme if deleted flows are to stay.
 * applyAutotitleChanges then looks up each autotitle's spec in the record and rewrites, renumbers
 * or removes its run, calling itself for table cells and for header and footer texts. The record
 * keeps plain flow pointers, so both schemes have to live as long as it is used.
 */
#include "editing/LWAutotitleSetupChange.h"

#include "editing/LWEffectiveAttributesAccess.h"
#include "editing/LWMutableAttributedStringAdditions.h"
#include "editing/attributes/LWSADeepAttributeApplication.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/tables/LWTable.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "platform/foundation/Log.h"

namespace {

// Guards the indexing of entries_: a spec from a scheme lookup or from an autotitle passes here
// before it is used as a position.
bool isLegal(LWAutotitleStreamSpec spec) { return LWIsLeagalAutotitleStreamSpec(spec.level, spec.index); }

// A flow without an insertion prefix compares as prefix value 0, so a missing prefix and an
// explicit 0 are no difference.
bool sameFormats(const LWAutotitleFlow* a, const LWAutotitleFlow* b) {
  auto* prefixA = a->insertionPrefixType;
  auto* prefixB = b->insertionPrefixType;
  return LWIsDeeplyEqual(a->regularFormat(), b->regularFormat(), false) &&
         LWIsDeeplyEqual(a->format(LWAutotitleFlow::kMention), b->format(LWAutotitleFlow::kMention), false) &&
         (prefixA ? prefixA->value() : 0) == (prefixB ? prefixB->value() : 0);
}

}  // namespace

// Each entry starts with its own position as newSpec; only a move overwrites it. An entry changed
// in place therefore still names the right position.
LWAutotitleSetupChange::LWAutotitleSetupChange() {
  for (int32_t level = 0; level < kLWAutotitleLevelCount; ++level)
    for (int32_t index = 0; index < kLWAutotitleMaxFlowsPerLevel; ++index)
      entries_[level][index].newSpec = {level, index};
}

// Writes originalStream only. Type and newStream keep their values, so a comparison starts from a
// fresh record.
void LWAutotitleSetupChange::setOriginalScheme(const LWAutotitleSetup& scheme) {
  for (int32_t level = 0; level < kLWAutotitleLevelCount; ++level)
    for (int32_t index = 0; index < kLWAutotitleMaxFlowsPerLevel; ++index)
      entries_[level][index].originalStream = scheme.autotitleFlowForSpec({level, index});
}

// Two questions decide each position: which flow stands there now, and where the original flow
// went. For example, with A, B, C at indexes 0 to 2 and A removed, index 0 is changed (its
// autotitles pass to B), index 1 moves to 0 and index 2 moves to 1. If C is removed instead, index
// 2 has no successor and is deleted.
void LWAutotitleSetupChange::setNewScheme(const LWAutotitleSetup& scheme, const LWObjectMap* map) {
  for (int32_t level = 0; level < kLWAutotitleLevelCount; ++level) {
    for (int32_t index = 0; index < kLWAutotitleMaxFlowsPerLevel; ++index) {
      Entry& e = entries_[level][index];
      // A position that was empty before has no old autotitles to update, so a newly added flow
      // leaves its entry unchanged.
      if (!e.originalStream) continue;
      LWAutotitleFlow* now = scheme.autotitleFlowForSpec({level, index});
      auto* mapped = map ? dynamic_cast<LWAutotitleFlow*>(map->getMappedObjectForSource(e.originalStream))
                         : e.originalStream;
      // The illegal spec {-1, -1} stands for an original without an edited copy, so the isLegal
      // tests below treat it as gone.
      const LWAutotitleStreamSpec movedTo =
          mapped ? scheme.specForAutotitleFlow(mapped) : LWAutotitleStreamSpec{-1, -1};
      if (!now) {
        if (mapped && isLegal(movedTo)) {
          e.type = kMoved;
          e.newStream = mapped;
          e.newSpec = movedTo;
        } else {
          e.type = kDeleted;
        }
      } else if (now == mapped) {
        // With equal formats the entry stays unchanged and newStream stays null;
        // applyAutotitleChanges then leaves those autotitles as they are.
        if (!sameFormats(e.originalStream, now)) {
          e.type = kChanged;
          e.newStream = now;
        }
      } else if (mapped && isLegal(movedTo)) {
        e.type = kMoved;
        e.newStream = mapped;
        e.newSpec = movedTo;
      } else {
        // The autotitles of a removed flow pass to the flow that now stands at their position.
        e.type = kChanged;
        e.newStream = now;
      }
    }
  }
}

// The null test on flow matters: empty positions hold a null originalStream, and a null flow would
// otherwise match the first of them.
LWAutotitleStreamSpec LWAutotitleSetupChange::specForOriginalStream(const LWAutotitleFlow* flow) const {
  for (int32_t level = 0; level < kLWAutotitleLevelCount; ++level)
    for (int32_t index = 0; index < kLWAutotitleMaxFlowsPerLevel; ++index)
      if (flow && entries_[level][index].originalStream == flow) return {level, index};
  return {-1, -1};
}

bool LWAutotitleSetupChange::hasDeletedStreams() const {
  for (const auto& level : entries_)
    for (const Entry& e : level)
      if (e.originalStream && e.type == kDeleted) return true;
  return false;
}

// An illegal spec answers false before entries_ is touched, and a restored position answers false
// again.
bool LWAutotitleSetupChange::isDeletedStreamSpec(LWAutotitleStreamSpec spec) const {
  return isLegal(spec) && entries_[spec.level][spec.index].type == kDeleted;
}

// Indexes are visited in ascending order, so when indexes 1 and 2 of a level were both deleted, 1
// is filled before the insertion at 2. Marking the entry unchanged makes a later
// applyAutotitleChanges keep the autotitles of that flow.
void LWAutotitleSetupChange::restoreDeletedStreamsWithNewScheme(LWAutotitleSetup& scheme) {
  for (int32_t level = 0; level < kLWAutotitleLevelCount; ++level) {
    for (int32_t index = 0; index < kLWAutotitleMaxFlowsPerLevel; ++index) {
      Entry& e = entries_[level][index];
      if (!e.originalStream || e.type != kDeleted) continue;
      scheme.insertStreamAtSpec(pf::Ref<LWAutotitleFlow>(e.originalStream), {level, index});
      e.type = kUnchanged;
    }
  }
}

LWAutotitleSetupChange::Entry LWAutotitleSetupChange::changeDescriptionForStreamSpec(LWAutotitleStreamSpec spec) const {
  // The default entry is of type kUnchanged, so an autotitle with an illegal spec is left alone by
  // applyAutotitleChanges.
  if (!isLegal(spec)) {
    pf::log("changeDescriptionForStreamSpec: ilegal autotitle flow spec");
    return Entry{};
  }
  return entries_[spec.level][spec.index];
}

namespace LWAutotitleStringAdditions {

// Searches for the marker character U+F6FD and reads the autotitle from the attribute on it. If
// offsets 4 to 6 share one object and 7 has another, the result has the entries 4 and 7.
std::vector<std::pair<uint32_t, pf::Ref<LWAutotitle>>> collectUsedAutotitles(const pf::AttributedString& text) {
  std::vector<std::pair<uint32_t, pf::Ref<LWAutotitle>>> used;
  const pf::String whole = text.string();
  const std::u16string_view view = whole.view();
  for (size_t o = view.find(u'\uF6FD'); o != std::u16string_view::npos; o = view.find(u'\uF6FD', o)) {
    pf::Ref<pf::Object> value = text.attributeAtIndex(kInlineAutotitleKey, static_cast<uint32_t>(o));
    auto* autotitle = pf::cast<LWAutotitle>(value.get());
    if (!autotitle) {
      pf::log("collectUsedAutotitles: no attribute for character");
      // Without this step the next find would return the same offset again and the loop would not
      // end.
      ++o;
      continue;
    }
    used.push_back({static_cast<uint32_t>(o), pf::Ref<LWAutotitle>(autotitle)});
    ++o;
    // Runs are told apart by object identity, not by content: two adjacent autotitles with equal
    // titles remain two entries.
    while (o < view.size() && view[o] == u'\uF6FD' &&
           text.borrowedAttributeAtIndex(kInlineAutotitleKey, static_cast<uint32_t>(o)) == autotitle)
      ++o;
  }
  return used;
}

// The character styles of the old and new attributes, compared by identity, choose the case: no
// style on either side changes nothing, a style that is new or the same resets the whole title, a
// style that went away falls back to the surrounding text, and two different styles are exchanged
// run by run. An empty title answers false.
bool adjustAutotitleTitleToNewAttributes(pf::MutableAttributedString& title, const pf::Dictionary* newAttributes,
                                         const pf::Dictionary* oldAttributes,
                                         const pf::Dictionary* surroundingCharacterAttributes) {
  pf::Object* a = newAttributes ? newAttributes->objectForKey(kCharacterStyleKey) : nullptr;
  pf::Object* b = oldAttributes ? oldAttributes->objectForKey(kCharacterStyleKey) : nullptr;
  const pf::Range all{0, title.length()};
  if (!a && !b) return false;
  if (!b || a == b) {
    const pf::Dictionary* replacement = a ? newAttributes : surroundingCharacterAttributes;
    if (!all.length) return false;
    title.setAttributes(replacement ? pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(replacement))
                                    : pf::make<pf::Dictionary>(),
                        all);
    return true;
  }
  // The new flow gives the title no character style, so it takes the look of the text around it,
  // or no attributes if none were passed.
  if (!a) {
    if (!all.length) return false;
    title.setAttributes(surroundingCharacterAttributes
                            ? pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(surroundingCharacterAttributes))
                            : pf::make<pf::Dictionary>(),
                        all);
    return true;
  }
  // A run without a variation counts as having variation 0. The results are compared with ==,
  // which relies on equal values sharing one object.
  auto variationOf = [](const pf::Dictionary* d) -> pf::Object* {
    pf::Object* v = d ? d->objectForKey(kCharacterStyleVariationKey) : nullptr;
    return v ? v : LWCharacterStyleVariation::characterStyleVariationWithValue(0);
  };
  pf::Object* oldVariation = variationOf(oldAttributes);
  bool changed = false;
  // Only runs that carry the old style b are touched. If the old variation is 0, a run with b and
  // 0 takes all the new attributes, a run with b and 2 takes the new style but keeps 2, and a run
  // with another style stays as it is.
  for (uint32_t o = 0; o < title.length();) {
    pf::Range run;
    pf::Ref<pf::Dictionary> attributes = title.attributesAtIndexLongestEffectiveRange(o, &run, pf::Range{o, title.length() - o});
    if (attributes && attributes->objectForKey(kCharacterStyleKey) == b) {
      pf::Object* own = variationOf(attributes.get());
      if (own == oldVariation) {
        title.setAttributes(pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(newAttributes)), run);
      } else {
        // A variation that differs from the old title's was set on this run itself, so it
        // survives; apart from it only the new style is set.
        title.setAttributes(pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
                                {kCharacterStyleKey, pf::Ref<pf::Object>(a)},
                                {kCharacterStyleVariationKey, pf::Ref<pf::Object>(own)}}),
                            run);
      }
      changed = true;
    }
    // The o + 1 keeps the loop moving even if the reported run is empty.
    o = std::max(o + 1, run.location + run.length);
  }
  return changed;
}

namespace {

// length is the length before the edit and delta the growth: an inserted character is reported as
// length 0, delta 1. A zero delta is not reported. The location is counted in the main column,
// which is why cells and headers pass no client.
void tell(LWElementLengthChangeNotificationClient* client, uint32_t location, uint32_t length, int64_t delta) {
  if (!client || !delta) return;
  auto range = pf::make<LWDocumentTextRange>(LWDocumentPart::mainColumnPart(),
                                             LWTextLocationRangeMake(LWTextLocationMakePlain(location), length));
  client->elementLengthChangedAtTextLocationRange(*range, static_cast<int32_t>(delta));
}

int32_t prefixTypeOf(const LWAutotitleFlow* flow) {
  return flow && flow->insertionPrefixType ? flow->insertionPrefixType->value() : 0;
}

// The whole paragraphs a range touches, each with its closing break (the end-of-text character included).
pf::Range paragraphsAround(const pf::AttributedString& text, pf::Range range) {
  // With breaks at offsets 2 and 5 of an 8-character text, the range {4, 1} gives {3, 3}: back to
  // just after the first break, forward through the second.
  const pf::String whole = text.string();
  const std::u16string_view v = whole.view();
  uint32_t start = std::min<uint32_t>(range.location, static_cast<uint32_t>(v.size()));
  while (start > 0 && !LWUDBCharacterIsParagraphBreak(v[start - 1]) && v[start - 1] != 0x0003) --start;
  uint32_t end = std::min<uint32_t>(range.location + range.length, static_cast<uint32_t>(v.size()));
  while (end < v.size() && !LWUDBCharacterIsParagraphBreak(v[end]) && v[end] != 0x0003) ++end;
  // Takes in the closing break, so that attributes set on the result cover it too; a last
  // paragraph without a break simply ends with the text.
  if (end < v.size()) ++end;
  return pf::Range{start, end - start};
}

// No dictionary and an empty one count as equal.
bool sameParagraphAttributes(const pf::Dictionary* a, const pf::Dictionary* b) {
  if (!a || !b) return a == b || (!a && !b->count()) || (!b && !a->count());
  return a->isEqual(b);
}

}  // namespace

// Works from front to back in the text being edited, then visits the page ranges of the edited
// text. With a null change each autotitle gets an unchanged entry, so the pass only fills
// xRefTargets.
bool applyAutotitleChanges(pf::MutableAttributedString& text, const LWAutotitleSetupChange* change,
                           bool useReferenceFormat, bool digInPages, bool digInTables,
                           LWElementLengthChangeNotificationClient* client, pf::MutableDictionary* xRefTargets,
                           const AutotitleTargetInfo& targetInfo) {
  constexpr char16_t kAutotitle = 0xF6FD, kTable = 0xF400;
  bool changed = false, breaks = false;
  auto modelLength = LWGetEffectiveAttributesHooks().autotitleModelLength;
  uint32_t o = 0;
  while (o < text.length()) {
    // The string is fetched anew in each turn because the steps below may have changed the text
    // and its length.
    const pf::String whole = text.string();
    const std::u16string_view view = whole.view();
    size_t next = o;
    while (next < view.size() && view[next] != kAutotitle && !(digInTables && view[next] == kTable)) ++next;
    if (next >= view.size()) break;
    uint32_t loc = static_cast<uint32_t>(next);
    if (view[loc] == kTable) {
      pf::Ref<pf::Object> value = text.attributeAtIndex(kInlineTableKey, loc);
      if (auto* table = pf::cast<LWTable>(value.get())) {
        pf::Ref<LWTable> copy;
        for (size_t i = 0; i < table->cells().size(); ++i) {
          auto cellText = pf::make<pf::MutableAttributedString>(*table->cells()[i]->contents());
          // Cells are searched without page ranges or nested tables, and without a client, since
          // their offsets are not offsets of this text. Their targets still go into xRefTargets.
          if (!applyAutotitleChanges(*cellText, change, useReferenceFormat, false, false, nullptr, xRefTargets,
                                     targetInfo))
            continue;
          // The table is copied once, at the first cell that changes, and the copy replaces it in
          // the text. The old table object is not modified, so others holding it see no change.
          // The index i is used for both, so the copy must keep the cell order.
          if (!copy) {
            copy = table->tableCopy();
            text.addAttribute(kInlineTableKey, copy, pf::Range{loc, 1});
          }
          copy->cells()[i]->setContents(*cellText);
          changed = true;
        }
      }
      o = loc + 1;
      continue;
    }
    pf::Range run;
    pf::Ref<pf::Object> value = text.attributeAtIndex(kInlineAutotitleKey, loc, &run);
    auto* autotitle = pf::cast<LWAutotitle>(value.get());
    if (!autotitle) {
      pf::log("applyAutotitleChanges: no attribute for character");
      o = loc + 1;
      continue;
    }
    // Cuts off the part of the run in front of loc, which the scan has already passed: a run {5,
    // 4} met at 7 becomes {7, 2}.
    if (run.location < loc) run = pf::Range{loc, run.location + run.length - loc};
    const uint32_t len = run.length;
    const LWAutotitleSetupChange::Entry entry =
        change ? change->changeDescriptionForStreamSpec(autotitle->streamSpec()) : LWAutotitleSetupChange::Entry{};
    // Names the autotitle that stands in the text after this turn: the old one, its renewed copy,
    // or null after a deletion. The target entry and the next offset depend on it.
    pf::Ref<LWAutotitle> standing(autotitle);
    if (entry.type == LWAutotitleSetupChange::kDeleted) {
      text.deleteCharacters(run);
      changed = true;
      if (!useReferenceFormat) tell(client, loc, len, -static_cast<int64_t>(len));
      standing = nullptr;
    } else if ((entry.type == LWAutotitleSetupChange::kChanged || entry.type == LWAutotitleSetupChange::kMoved) &&
               entry.originalStream && entry.newStream) {
      const LWAutotitleFlow* from = entry.originalStream;
      const LWAutotitleFlow* to = entry.newStream;
      const auto kind = useReferenceFormat ? LWAutotitleFlow::kMention : LWAutotitleFlow::kRegular;
      const LWAutotitleFormat* fromFormat = from->format(kind);
      const LWAutotitleFormat* toFormat = to->format(kind);
      const pf::Dictionary* fromParagraph = fromFormat ? fromFormat->paragraphAttributes() : nullptr;
      const pf::Dictionary* toParagraph = toFormat ? toFormat->paragraphAttributes() : nullptr;
      // 1. Paragraph attributes.
      if (!sameParagraphAttributes(fromParagraph, toParagraph) && toParagraph && toParagraph->count()) {
        // Skipped when the new format has no paragraph attributes, so the paragraphs then keep
        // what they have. Overrides are removed before the new attributes are added, or they would
        // remain beside them.
        pf::Range paragraphs = paragraphsAround(text, run);
        removeParagraphOverridesInRange(text, paragraphs);
        for (const auto& [key, v] : *toParagraph) text.addAttribute(key, v, paragraphs);
        auto* style = toParagraph->objectForKeyOfClass<LWParagraphStyle>(kParagraphStyleKey);
        if (style && style->characterStyle())
          deepApplyCharacterStyle(text, style->characterStyle(), paragraphs, true, true, nullptr, 0);
      }
      // 2. Title.
      pf::Ref<const pf::AttributedString> title(autotitle->attributedTitle());
      const pf::Dictionary* newTitleAttributes = to->regularFormat() ? to->regularFormat()->titleElementAttributes() : nullptr;
      const pf::Dictionary* oldTitleAttributes =
          from->regularFormat() ? from->regularFormat()->titleElementAttributes() : nullptr;
      const bool titleAttributesDiffer = newTitleAttributes && !(oldTitleAttributes && newTitleAttributes->isEqual(oldTitleAttributes));
      if (!useReferenceFormat && titleAttributesDiffer && title) {
        // The adjustment works on a copy, because the title still belongs to the old autotitle;
        // the copy is used only if something changed.
        auto adjusted = pf::make<pf::MutableAttributedString>(*title);
        pf::Ref<pf::Dictionary> around = dictionaryByExtractingCharacterAttributes(*text.attributesAtIndex(loc));
        if (adjustAutotitleTitleToNewAttributes(*adjusted, newTitleAttributes, oldTitleAttributes, around.get()))
          title = adjusted;
      }
      // 3. The new autotitle.
      const LWAutotitleStreamSpec spec = entry.type == LWAutotitleSetupChange::kMoved ? entry.newSpec : autotitle->streamSpec();
      // The old length stands unless the regular format is in use and the layout has set its hook.
      // The hook gets the title after step 2, so the length fits the adjusted title.
      uint32_t m = autotitle->modelStringLength();
      if (!useReferenceFormat && modelLength) m = modelLength(title.get(), to->regularFormat());
      // Read after step 1, so these attributes already include any new paragraph attributes when
      // the replacement is built.
      pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(loc);
      // Target identifier and identification are carried over, so the renewed autotitle keeps the
      // identity of the old one.
      pf::Ref<LWAutotitle> renewed = pf::make<LWAutotitle>(spec, title ? *title : pf::AttributedString(pf::String(u"")),
                                                           autotitle->xRefTargetID(), autotitle->identification(), m);
      // 4. Its own run in place of the old one.
      pf::Ref<pf::AttributedString> replacement = renewed->modelString(attributes.get());
      text.replaceCharacters(run, *replacement);
      // The cast makes the subtraction signed: a run of 5 replaced by 3 characters reports -2
      // instead of a huge unsigned number.
      if (!useReferenceFormat) tell(client, loc, len, static_cast<int64_t>(replacement->length()) - len);
      changed = true;
      standing = renewed;
      run = pf::Range{loc, replacement->length()};
      // 5. Insertion prefix.
      if (!useReferenceFormat && loc > 0 && prefixTypeOf(from) != prefixTypeOf(to)) {
        const char16_t before = text.characterAtIndex(loc - 1);
        const bool isBreak = LWUDBCharacterIsParagraphBreak(before);
        const char16_t oldPrefix = LWAutotitle::prefixCharacterForPrefixType(prefixTypeOf(from));
        const char16_t newPrefix = LWAutotitle::prefixCharacterForPrefixType(prefixTypeOf(to));
        // A break in front that is not the old flow's prefix belongs to the text and stays. With
        // no old prefix and a paragraph break already there, no second break is added.
        if (!(isBreak && before != oldPrefix)) {
          const char16_t unit[1] = {newPrefix};
          if (!newPrefix && isBreak) {
            text.deleteCharacters(pf::Range{loc - 1, 1});
            tell(client, loc - 1, 1, -1);
            // loc follows the autotitle: at 10 it moves to 9 when the prefix is deleted and to 11
            // when one is inserted, and run is rebuilt from it below.
            --loc;
            breaks = changed = true;
          } else if (newPrefix && isBreak) {
            // One character replaces another, so no length change is reported. The old break's
            // attributes are kept without the inline ones, which belong to the character they were
            // set on.
            pf::Ref<pf::Dictionary> kept = dictionaryByRemovingInlineAttributes(*text.attributesAtIndex(loc - 1), true);
            text.replaceCharacters(pf::Range{loc - 1, 1}, pf::AttributedString(pf::String(std::u16string_view(unit, 1)), kept));
            breaks = changed = true;
          } else if (newPrefix) {
            pf::Ref<pf::Dictionary> kept = dictionaryByRemovingInlineAttributes(*text.attributesAtIndex(loc - 1), true);
            text.insertAttributedString(pf::AttributedString(pf::String(std::u16string_view(unit, 1)), kept), loc);
            tell(client, loc, 0, 1);
            ++loc;
            breaks = changed = true;
          }
        }
        run = pf::Range{loc, replacement->length()};
      }
    }
    // Done after the renewal, so targetInfo sees the autotitle that now stands in the text.
    // Unchanged ones are entered too, deleted ones are not.
    if (standing && xRefTargets && targetInfo && standing->xRefTargetID().length())
      if (pf::Ref<pf::Object> info = targetInfo(*standing)) xRefTargets->setObject(info, standing->xRefTargetID());
    // After a deletion the following text has moved up to loc, so the scan resumes there;
    // otherwise it resumes behind the run.
    o = standing ? run.location + run.length : loc;
  }

  if (digInPages && text.length() && LWGetEffectiveAttributesHooks().spreadPart) {
    // The texts of the effective page attributes, first page, odd, even; each header before its footer.
    const std::pair<int32_t, const pf::String*> parts[] = {
        {0, &kFirstPageHeaderTextOverride}, {0, &kFirstPageFooterTextOverride}, {1, &kOddHeaderTextOverride},
        {1, &kOddFooterTextOverride},       {2, &kEvenHeaderTextOverride},      {2, &kEvenFooterTextOverride}};
    for (uint32_t start = 0; start < text.length();) {
      // The end is at least start + 1, so the loop advances whatever findPageRangeEnd answers, and
      // at most the text length.
      const uint32_t end = std::max(start + 1, std::min(findPageRangeEnd(text, start), text.length()));
      pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(start);
      for (size_t i = 0; i < 6; ++i) {
        pf::Ref<LWSpreadPartAttributes> spread =
            LWGetEffectiveAttributesHooks().spreadPart(attributes.get(), parts[i].first);
        pf::AttributedString* hooter = spread ? (i % 2 == 0 ? spread->headerText() : spread->footerText()) : nullptr;
        if (!hooter) break;
        auto copy = pf::make<pf::MutableAttributedString>(*hooter);
        // The reference format keeps the old model lengths here, and neither lengths nor targets
        // are reported for these texts.
        if (applyAutotitleChanges(*copy, change, true, false, true, nullptr, nullptr, nullptr)) {
          // Only a text that changed becomes an override, laid over the whole page range; the copy
          // leaves the text held by the spread attributes as it was.
          text.addAttribute(*parts[i].second, copy, pf::Range{start, end - start});
          changed = true;
        }
      }
      start = end;
    }
  }
  // Replaced, inserted or deleted prefixes change where paragraphs end, so the attributes that
  // span ranges are repaired once, after all edits.
  if (breaks) fixRangingAttributesInRange(text, pf::Range{0, text.length()}, digInPages);
  return changed;
}

}  // namespace LWAutotitleStringAdditions
