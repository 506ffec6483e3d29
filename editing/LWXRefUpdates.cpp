#include "editing/LWXRefUpdates.h"

#include <unordered_map>

#include "editing/LWEditAttributedStringAdditions.h"
#include "editing/LWEffectiveAttributesAccess.h"
#include "editing/LWNoteEditing.h"
#include "editing/LWStringEditing.h"
#include "editing/LWXRefAdditions.h"
#include "model/notes/LWNote.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"

namespace LWXRefUpdates {

namespace {

// Replaces each reference that `replacement` answers a new reference for. Every rebuilt run shifts the items after
// it in the same text, so positions are kept per text as the walk goes.
uint32_t rebuild(LWString& mainString,
                 const std::function<pf::Ref<LWReference>(const LWReference&, uint32_t runLength)>& replacement,
                 LWElementLengthChangeNotificationClient* client) {
  pf::MutableAttributedString& mainText = *mainString.skankyGetMutableAttributedString();
  const std::vector<LWXRefAdditions::XRefItem> items =
      LWXRefAdditions::collectXRefItems(mainText, pf::Range{0, mainText.length()}, false);
  std::unordered_map<const pf::AttributedString*, int64_t> shifts;
  uint32_t rebuilt = 0;
  bool opened = false;
  for (const LWXRefAdditions::XRefItem& item : items) {
    pf::MutableAttributedString& outer = item.note ? *item.note->text() : mainText;
    LWTextLocation location = item.range.location;
    location.rootOffset = static_cast<uint32_t>(location.rootOffset + shifts[&outer]);
    pf::MutableAttributedString* holder = &outer;
    if (LWTextLocationInTable(location)) {
      pf::Ref<LWTableCell> cell = tableCellAtTextLocation(outer, location);
      holder = cell ? cell->mutableContents() : nullptr;
      if (!holder) continue;
      location.locationInTable.offsetInsideCell =
          static_cast<uint32_t>(location.locationInTable.offsetInsideCell + shifts[holder]);
    }
    const uint32_t offset = LWTextLocationGetFineOffset(location);
    const uint32_t n = item.range.length;
    if (offset >= holder->length() || n > holder->length() - offset) continue;
    pf::Ref<pf::Dictionary> attributes = holder->attributesAtIndex(offset);
    auto* reference = attributes ? attributes->objectForKeyOfClass<LWReference>(kInlineReferenceKey) : nullptr;
    if (!reference) continue;
    pf::Ref<LWReference> changed = replacement(*reference, n);
    if (!changed) continue;
    // The run is what the new reference makes, and its length is what the text really gets.
    pf::Ref<pf::AttributedString> run = changed->modelString(attributes.get());
    if (!opened) {
      mainString.startModification();
      opened = true;
    }
    LWString* editable = &mainString;
    pf::Ref<LWString> cellString;
    if (holder != &mainText) {
      if (item.note && holder == item.note->text()) {
        editable = lwStringWrapper(*item.note);
      } else {
        cellString = pf::make<LWString>(pf::Ref<pf::MutableAttributedString>(holder), mainString.undoManager(), false,
                                        true);
        editable = cellString.get();
      }
    }
    {
      const LWString::Modification modification(*editable);
      LWStringRawInsertAttributedCharacters(*editable, *run, pf::Range{offset, n});
    }
    // A cell's change shows in the main text as a change of its table character.
    if (holder != &outer && !item.note) mainString.demageRange(pf::Range{LWTextLocationRootOffset(location), 1});
    const int64_t delta = static_cast<int64_t>(run->length()) - static_cast<int64_t>(n);
    if (client && delta) {
      pf::Ref<LWDocumentPart> part = item.note
                                         ? LWDocumentPart::documentPartWithNote(pf::Ref<LWNote>(item.note),
                                                                                item.mainFlowLocation)
                                         : LWDocumentPart::mainColumnPart();
      auto range = pf::make<LWDocumentTextRange>(part, LWTextLocationRangeMake(location, n));
      client->elementLengthChangedAtTextLocationRange(*range, static_cast<int32_t>(delta));
    }
    shifts[holder] += delta;
    ++rebuilt;
  }
  if (opened) mainString.endModification();
  return rebuilt;
}

}  // namespace

uint32_t updateXRefLengthsForTargets(LWString& mainString, const pf::Dictionary& targets, const TargetLength& length,
                                     LWElementLengthChangeNotificationClient* client) {
  return rebuild(
      mainString,
      [&](const LWReference& reference, uint32_t runLength) -> pf::Ref<LWReference> {
        pf::Object* info = targets.objectForKey(reference.xRefTargetID());
        if (!info) return nullptr;
        const uint32_t m = length(reference, *info);
        if (m == runLength) return nullptr;
        return reference.referenceWithNewModelLength(m);
      },
      client);
}

uint32_t changeXRefTargetIDs(LWString& mainString, const pf::String& from, const pf::String& to) {
  if (to.isNull() || to.length() == 0) return 0;
  return rebuild(
      mainString,
      [&](const LWReference& reference, uint32_t) -> pf::Ref<LWReference> {
        return reference.xRefTargetID() == from ? reference.referenceWithNewTargetID(to) : nullptr;
      },
      nullptr);
}

uint32_t promoteOrDemoteAutonumbersInRange(LWString& mainString, pf::Range range, const LWAutotitleSetup& setup,
                                           LWElementLengthChangeNotificationClient* client, bool promote,
                                           const AutotitleTargetInfo& targetInfo, const TargetLength& length) {
  pf::MutableAttributedString& text = *mainString.skankyGetMutableAttributedString();
  const int32_t step = promote ? -1 : 1;
  int64_t end = std::min<int64_t>(static_cast<int64_t>(range.location) + range.length, text.length());
  pf::Ref<pf::MutableDictionary> targets;
  uint32_t moved = 0;
  bool opened = false;
  for (uint32_t o = range.location; o < end;) {
    const std::u16string_view view = text.string().view();
    const size_t found = view.find(u'\uF6FD', o);
    if (found == std::u16string_view::npos || static_cast<int64_t>(found) >= end) break;
    const uint32_t at = static_cast<uint32_t>(found);
    pf::Range run;
    pf::Ref<pf::Object> value = text.attributeAtIndex(kInlineAutotitleKey, at, &run);
    auto* autotitle = pf::cast<LWAutotitle>(value.get());
    if (!autotitle || run.location < at) {
      if (run.location < at) run = pf::Range{at, run.location + run.length - at};
      if (!autotitle) {
        o = at + 1;
        continue;
      }
    }
    const LWAutotitleStreamSpec spec = autotitle->streamSpec();
    const int32_t level = spec.level + step;
    LWAutotitleFlow* flow = nullptr;
    if (spec.index == 0 && LWIsLeagalAutotitleStreamSpec(spec.level, 0) && LWIsLeagalAutotitleStreamSpec(level, 0))
      flow = setup.autotitleFlowForSpec({level, 0});
    if (!flow || !flow->regularFormat()) {
      o = run.location + run.length;
      continue;
    }
    LWAutotitleFormat* format = flow->regularFormat();
    pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(run.location);
    auto* modelLength = LWGetEffectiveAttributesHooks().autotitleModelLength;
    const uint32_t m = modelLength ? modelLength(autotitle->attributedTitle(), format) : autotitle->modelStringLength();
    pf::Ref<LWAutotitle> changed = autotitle->autotitleByReplacingSpec({level, 0}, attributes.get(), format, m);
    if (targetInfo && changed->xRefTargetID().length()) {
      if (!targets) targets = pf::make<pf::MutableDictionary>();
      if (pf::Ref<pf::Object> info = targetInfo(*changed)) targets->setObject(info, changed->xRefTargetID());
    }
    if (!opened) {
      mainString.startModification();
      opened = true;
    }
    // The new heading's own run replaces the old one; its length is what the text gets.
    pf::Ref<pf::AttributedString> replacement = changed->modelString(attributes.get());
    LWStringRawInsertAttributedCharacters(mainString, *replacement, run);
    const int64_t delta = static_cast<int64_t>(replacement->length()) - static_cast<int64_t>(run.length);
    if (client && delta) {
      auto changedRange = pf::make<LWDocumentTextRange>(
          LWDocumentPart::mainColumnPart(), LWTextLocationRangeMake(LWTextLocationMakePlain(run.location), run.length));
      client->elementLengthChangedAtTextLocationRange(*changedRange, static_cast<int32_t>(delta));
    }
    end += delta;
    pf::Ref<pf::Dictionary> paragraph = format->paragraphAttributesWithDirection(
        pf::Ref<pf::Object>(attributes ? attributes->objectForKey(kParagraphDirectionKey) : nullptr));
    if (paragraph && paragraph->count())
      LWStringReplaceParagraphAttributes(mainString, *paragraph,
                                         mainString.extendRangeToParagraphs(pf::Range{run.location, 0}), true, true,
                                         nullptr);
    o = run.location + replacement->length();
    ++moved;
  }
  if (targets && targets->count() && length) updateXRefLengthsForTargets(mainString, *targets, length, client);
  if (opened) mainString.endModification();
  return moved;
}

}  // namespace LWXRefUpdates
