/*
 * Collects the identifiers of references, bookmarks, autotitles and images in a text and its
 * notes, and gives new identifiers to those that clash. collectXRefItems records where each item
 * stands, and ensureUniquenessInRange later goes back to those places to replace the attribute
 * values. This works because only attributes are replaced, never characters, so the recorded
 * locations stay valid while items are changed. Separately,
 * stringByConveringToLegalWordBookmarkName reduces a name to at most 40 ASCII letters, digits and
 * underscores.
 */
#include "editing/LWXRefAdditions.h"

#include <cstdio>
#include <string>

#include "editing/LWEditAttributedStringAdditions.h"
#include "editing/LWStringAdditions.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWHyperlink.h"
#include "model/objects/LWInlineImage.h"
#include "model/references/LWReference.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"

namespace LWXRefAdditions {

namespace {

constexpr char16_t kReference = 0xF6FA, kBookmark = 0xF6FB, kAutotitle = 0xF6FD, kImage = 0xFFFC, kNote = 0xF600;

const pf::String& keyFor(char16_t c) {
  switch (c) {
    case kReference: return kInlineReferenceKey;
    case kBookmark: return kInlineBookmarkKey;
    case kAutotitle: return kInlineAutotitleKey;
    // Images come through here along with any other character, so a value found under this key
    // need not be an image; identifierOf checks its class.
    default: return kInlineElementObjectKey;
  }
}

// Gives the null string when the value is null or not of the class that the character calls for;
// readItem then rejects the item.
pf::String identifierOf(char16_t c, const pf::Object* value) {
  switch (c) {
    case kReference:
      if (auto* r = dynamic_cast<const LWReference*>(value)) return r->uniqueID();
      break;
    case kBookmark:
      if (auto* b = dynamic_cast<const LWBookmark*>(value)) return b->xRefTargetID();
      break;
    case kAutotitle:
      if (auto* a = dynamic_cast<const LWAutotitle*>(value)) return a->xRefTargetID();
      break;
    case kImage:
      if (auto* i = dynamic_cast<const LWInlineImage*>(value)) return i->xRefTargetID();
      break;
  }
  return pf::String();
}

// The casts are unchecked, so the value must be of the class identifierOf confirmed for the same
// character. ensureUniquenessInRange meets this by reading the value back from the place where the
// item was found.
pf::Ref<pf::Object> withIdentifier(char16_t c, const pf::Object* value, const pf::String& identifier) {
  switch (c) {
    case kReference: return static_cast<const LWReference*>(value)->referenceWithNewUniqueID(identifier);
    case kBookmark: return static_cast<const LWBookmark*>(value)->bookmarkWithNewXrefTargetID(identifier);
    case kAutotitle: return static_cast<const LWAutotitle*>(value)->autotitleByReplacingXRefTargetID(identifier);
    default: return static_cast<const LWInlineImage*>(value)->inlineImageWithNewXRefTargetID(identifier);
  }
}

// The text that holds a location's character: the text itself or a cell of one of its tables.
pf::MutableAttributedString* enclosingText(pf::MutableAttributedString& text, LWTextLocation location) {
  // The result is borrowed, and null when no cell is found, so callers test it before editing.
  // Edits through it go straight into the cell's contents.
  if (!LWTextLocationInTable(location)) return &text;
  pf::Ref<LWTableCell> cell = tableCellAtTextLocation(text, location);
  return cell ? cell->mutableContents() : nullptr;
}

// The note character is in both sets, because the scan has to stop at notes to look inside them
// even when only references are wanted.
const pf::CharacterSet& itemsAndNotes(bool targets) {
  static const pf::Ref<pf::CharacterSet> all =
      pf::make<pf::CharacterSet>(std::initializer_list<char32_t>{kReference, kBookmark, kAutotitle, kImage, kNote});
  static const pf::Ref<pf::CharacterSet> references =
      pf::make<pf::CharacterSet>(std::initializer_list<char32_t>{kReference, kNote});
  return targets ? *all : *references;
}

// Reads the item at a location of text; false when it has no identifier. The location steps past its unit.
bool readItem(const pf::AttributedString& text, LWTextLocation* location, XRefItem* item) {
  // The location moves forward on failure too; the scanning loops depend on this to get past a
  // character they cannot use.
  const LWTextLocation at = *location;
  pf::Ref<pf::AttributedString> holder =
      validTextLocation(text, at) ? attributedStringEnclosingTextLocation(text, at) : nullptr;
  const uint32_t offset = LWTextLocationGetFineOffset(at);
  if (!holder || offset >= holder->length()) {
    *location = LWTextLocationStepCharacters(at, 1);
    return false;
  }
  const char16_t c = holder->characterAtIndex(offset);
  pf::Range unit{offset, 1};
  // The attribute lookup also writes the extent of the value's run into unit, so a reference or
  // autotitle spanning several characters is read as one item.
  pf::Ref<pf::Object> value = holder->attributeAtIndex(keyFor(c), offset, &unit);
  // Bookmarks and images are one character each, whatever the run says; otherwise neighbours
  // sharing a run would be taken as one item and the later ones skipped.
  if (c == kBookmark || c == kImage || !value) unit = pf::Range{offset, 1};
  // The unit never reaches back before the location.
  if (unit.location < offset) unit = pf::Range{offset, unit.location + unit.length - offset};
  *location = LWTextLocationStepCharacters(at, static_cast<int32_t>(unit.length));
  item->character = c;
  item->identifier = identifierOf(c, value.get());
  item->range = LWTextLocationRangeMake(at, unit.length);
  return !item->identifier.isNull() && item->identifier.length() > 0;
}

// Scans the text of one note. Item locations are relative to that text, while mainFlow records
// where the note itself stands in the main text; both are needed to write a change back.
void scanText(const pf::AttributedString& text, const pf::CharacterSet& set, LWNote* note,
              LWTextLocation mainFlow, std::vector<XRefItem>& items) {
  LWTextLocation at = LWTextLocationMakePlain(0);
  while (LWTextLocationRootOffset(at) < text.length()) {
    LWTextLocation found = searchForNextCharacterFromSet(text, set, at, false);
    if (LWTextLocationNotFound(found)) return;
    // A note character inside a note is stepped over, so the scan goes one level deep.
    if (characterAtTextLocation(text, found) == kNote) {
      at = LWTextLocationStepCharacters(found, 1);
      continue;
    }
    at = found;
    XRefItem item;
    if (readItem(text, &at, &item)) {
      item.note = note;
      item.mainFlowLocation = mainFlow;
      items.push_back(item);
    }
  }
}

}  // namespace

const pf::CharacterSet& xrefItemsCharacterSet() {
  static const pf::Ref<pf::CharacterSet> set =
      pf::make<pf::CharacterSet>(std::initializer_list<char32_t>{kReference, kBookmark, kAutotitle, kImage});
  return *set;
}

// Items come out in the order found, with those of a note kept together at the note's place;
// ensureUniquenessInRange relies on that grouping.
std::vector<XRefItem> collectXRefItems(const pf::AttributedString& mainText, pf::Range range, bool lookForTargets) {
  std::vector<XRefItem> items;
  const pf::CharacterSet& set = itemsAndNotes(lookForTargets);
  const uint32_t end = std::min(range.location + range.length, mainText.length());
  LWTextLocation at = LWTextLocationMakePlain(range.location);
  while (LWTextLocationRootOffset(at) < end) {
    LWTextLocation found = searchForNextCharacterFromSet(mainText, set, at, false);
    // The limit is checked on the root offset, since the fine offset of a location in a table cell
    // counts within the cell's own text and cannot be compared with end.
    if (LWTextLocationNotFound(found) || LWTextLocationRootOffset(found) >= end) break;
    if (characterAtTextLocation(mainText, found) == kNote) {
      pf::Ref<pf::Dictionary> attributes = attributesAtTextLocation(mainText, found);
      auto* note = attributes ? attributes->objectForKeyOfClass<LWNote>(kInlineNoteKey) : nullptr;
      if (note && note->text()) scanText(*note->text(), set, note, found, items);
      at = LWTextLocationStepCharacters(found, 1);
      continue;
    }
    at = found;
    XRefItem item;
    if (readItem(mainText, &at, &item)) {
      item.mainFlowLocation = found;
      items.push_back(item);
    }
  }
  return items;
}

void scanForXRefElementsIDsInRange(const pf::AttributedString& mainText, pf::Range range,
                                   pf::MutableArray& collectedIDs) {
  // Identifiers are added as found, so one that occurs twice is added twice.
  for (const XRefItem& item : collectXRefItems(mainText, range, true)) collectedIDs.addObject(pf::box(item.identifier));
}

// Keeps the first item with an identifier the registry calls unique and renames later ones in the
// range. When the registry does not call it unique, even the first is renamed, unless the
// identifier is allowed.
void ensureUniquenessInRange(pf::MutableAttributedString& mainText, pf::Range range,
                             const LWXRefIdentifierRegistry& registry, const std::vector<pf::String>& allowedIDs) {
  if (range.length == 0) return;
  std::unordered_set<pf::String> allowed(allowedIDs.begin(), allowedIDs.end());
  // The registry is not updated here, so this set remembers the identifiers kept or generated
  // during the call; without it two items could receive the same new one.
  std::unordered_set<pf::String> givenOut;
  // Notes whose items change get a copy of their text, taken over by a new note at the end.
  struct NoteCopy {
    LWNote* note;
    LWTextLocation location;
    pf::Ref<pf::MutableAttributedString> text;
  };
  std::vector<NoteCopy> copies;
  for (const XRefItem& item : collectXRefItems(mainText, range, true)) {
    const pf::String& u = item.identifier;
    // Allowed identifiers stay as they are, even when repeated.
    if (allowed.count(u)) continue;
    if (registry.xRefItemIDIsUnique(u) && !givenOut.count(u)) {
      givenOut.insert(u);
      continue;
    }
    pf::String v;
    if (item.character == kReference) {
      do v = LWReference::generateReferenceUniqueID();
      while (registry.hasXRefItemForKey(v) || givenOut.count(v));
    } else {
      int32_t n = 0;
      // The search for a free name starts one above n. With base "Fig" and n at 0 it tries "Fig
      // copy 1", then "Fig copy 2", until neither the registry nor givenOut has the name.
      const pf::String base = stringByTrimmingOptionalUniqunessNumberingWithPrefix(u, " copy ", &n);
      do v = pf::String::format("%@ copy %d", base, ++n);
      while (registry.hasXRefItemForKey(v) || givenOut.count(v));
    }
    givenOut.insert(v);
    pf::MutableAttributedString* text = &mainText;
    if (item.note) {
      // Comparing with the last copy is enough because a note's items arrive one after another;
      // they all edit the same copy.
      if (copies.empty() || copies.back().note != item.note)
        copies.push_back({item.note, item.mainFlowLocation, pf::make<pf::MutableAttributedString>(*item.note->text())});
      text = copies.back().text.get();
    }
    pf::MutableAttributedString* holder = enclosingText(*text, item.range.location);
    if (!holder) continue;
    const pf::Range unit{LWTextLocationGetFineOffset(item.range.location), item.range.length};
    pf::Ref<pf::Object> value = holder->attributeAtIndex(keyFor(item.character), unit.location);
    if (!value) continue;
    holder->addAttribute(keyFor(item.character), withIdentifier(item.character, value.get(), v), unit);
  }
  // Notes are replaced only after the loop, when their copies hold all the changes. The new note
  // keeps the stream of the old one and takes its place on the single note character.
  for (const NoteCopy& copy : copies) {
    pf::MutableAttributedString* holder = enclosingText(mainText, copy.location);
    if (!holder) continue;
    auto note = pf::make<LWNote>(*copy.text, pf::Ref<LWNoteStream>(copy.note->stream()));
    holder->addAttribute(kInlineNoteKey, note, pf::Range{LWTextLocationGetFineOffset(copy.location), 1});
  }
}

// Works on UTF-16 units, so a character outside the basic plane is written as two hex groups. For
// example, "1 a" becomes "A1_a".
pf::String stringByConveringToLegalWordBookmarkName(const pf::String& name) {
  constexpr size_t kLimit = 40;
  std::string out;
  bool changed = false;
  const std::u16string_view units = name.view();
  size_t i = 0;
  for (; i < units.size() && out.size() < kLimit; ++i) {
    const char16_t c = units[i];
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_') {
      out.push_back(static_cast<char>(c));
    } else if (c >= u'0' && c <= u'9') {
      // A leading digit gets an "A" in front, so the result never starts with a digit.
      if (out.empty()) {
        out.push_back('A');
        changed = true;
      }
      if (out.size() < kLimit) out.push_back(static_cast<char>(c));
    } else if (c == u' ') {
      out.push_back('_');
      changed = true;
    } else {
      changed = true;
      // The hex form may begin with a digit, so it needs the same prefix: U+00E9 alone becomes
      // "AE9".
      if (out.empty()) out.push_back('A');
      char hex[8];
      std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(c));
      for (const char* h = hex; *h && out.size() < kLimit; ++h) out.push_back(*h);
    }
  }
  // Both tests are needed: a name of 41 letters changes nothing but leaves i at 40, so the
  // shortened text must be returned. An empty name comes back as it is.
  if (!changed && i == units.size()) return name;
  if (out.size() > kLimit) out.resize(kLimit);
  return pf::String(out.c_str());
}

}  // namespace LWXRefAdditions
