#include "editing/LWXRefUpdates.h"

#include <unordered_map>

#include "editing/LWEditAttributedStringAdditions.h"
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
      LWTableCell* cell = tableCellAtTextLocation(outer, location);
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
    editable->startModification();
    LWStringRawInsertAttributedCharacters(*editable, *run, pf::Range{offset, n});
    editable->endModification();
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

}  // namespace LWXRefUpdates
