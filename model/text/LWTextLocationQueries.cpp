/*
 * Resolves a text location against a root text, giving the text, character, attributes or object
 * found there. The path starts at the root offset; in a table, the table at that offset and the
 * cell index lead to the cell's contents, which become the enclosing text. If the location also
 * names an inline type, the object at the enclosing offset supplies its own text, the innermost
 * one, where the fine offset counts. Lookups raise when the table or cell is missing but answer
 * null when an inline object is, so validTextLocation can be asked first.
 */
#include "model/text/LWTextLocationQueries.h"

#include "model/autotitles/LWAutotitle.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWHyperlink.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Range.h"

namespace {

template <class T>
pf::Ref<T> objectAt(const pf::AttributedString& text, const pf::String& key, uint32_t offset) {
  // An offset at or past the end answers null here and never reaches the attribute lookup, so
  // callers have to check the result.
  if (offset >= text.length()) return nullptr;
  return pf::cast<T>(text.attributeAtIndex(key, offset));
}

// The enclosing offset: the offset in the cell in a table, else the root offset.
uint32_t enclosingOffset(LWTextLocation location) {
  // For a location inside an inline object this is still the place of its placeholder character,
  // not the fine offset. With root offset 12 and offset 3 in the cell, a table location gives 3
  // and any other gives 12.
  return location.inTable ? location.locationInTable.offsetInsideCell : location.rootOffset;
}

// The cell's contents in a table (raising with message when there is no table), else the root text.
pf::Ref<pf::AttributedString> enclosingText(const pf::AttributedString& root, LWTextLocation location,
                                            const char* message) {
  // The handle refers to the caller's own text, and const is cast away only to fit the handle's
  // type, so nothing may be written through it.
  if (!location.inTable) return pf::Ref<pf::AttributedString>(const_cast<pf::AttributedString*>(&root));
  pf::Ref<LWTable> table = objectAt<LWTable>(root, kInlineTableKey, location.rootOffset);
  if (!table) pf::Exception::raise(pf::InternalInconsistencyException, message);
  pf::Ref<LWTableCell> cell = cellAtTextLocation(*table, location);
  return pf::Ref<pf::AttributedString>(cell->mutableContents());
}

// The innermost text, or null; known holds whether the type is one with an innermost text.
pf::Ref<pf::AttributedString> innermostText(const pf::AttributedString& root, LWTextLocation location, bool* known) {
  *known = true;
  // The type is tested before the table is looked up, so an unknown type answers null even where
  // the table is missing. Null with known still true means that no matching object stands at the
  // offset; callers log only the unknown type.
  const int32_t type = location.inlineLocationType;
  if (type != kLWInlineLocationNone && type != kLWInlineLocationAutotitle && type != kLWInlineLocationCitation &&
      type != kLWInlineLocationHyperlink) {
    *known = false;
    return nullptr;
  }
  pf::Ref<pf::AttributedString> enclosing =
      enclosingText(root, location, "attributedStringEnclosingTextLocation:bad text location");
  // Without an inline object the enclosing text is itself the innermost.
  if (type == kLWInlineLocationNone) return enclosing;
  const uint32_t offset = enclosingOffset(location);
  if (type == kLWInlineLocationAutotitle) {
    pf::Ref<LWAutotitle> autotitle = objectAt<LWAutotitle>(*enclosing, kInlineAutotitleKey, offset);
    return autotitle ? pf::Ref<pf::AttributedString>(const_cast<pf::AttributedString*>(autotitle->attributedTitle()))
                     : nullptr;
  }
  if (type == kLWInlineLocationCitation) {
    pf::Ref<LWExternalCitation> citation = objectAt<LWExternalCitation>(*enclosing, kInlineExternalCitationKey, offset);
    return citation ? pf::Ref<pf::AttributedString>(citation->renderedString()) : nullptr;
  }
  pf::Ref<LWHyperlink> link = objectAt<LWHyperlink>(*enclosing, kHyperlinkKey, offset);
  return link ? pf::Ref<pf::AttributedString>(link->renderedString()) : nullptr;
}

}  // namespace

// Cell indexes count from 0, so in a table of 6 cells index 5 is the last and 6 raises.
pf::Ref<LWTableCell> cellAtTextLocation(const LWTable& table, LWTextLocation location) {
  if (!location.inTable)
    pf::Exception::raise(pf::InternalInconsistencyException, "cellAtTextLocation: not a table location");
  if (location.locationInTable.cellIndex >= table.cells().size())
    pf::Exception::raise(pf::InternalInconsistencyException, "cellAtTextLocation: cell index out of range");
  return table.cells()[location.locationInTable.cellIndex];
}

// Checks from the outside in: root offset, table and cell, inline object, then fine offset. The
// table and cell are proved before attributedStringAtTextLocation runs, because that call would
// raise on a bad one where this function has to answer false.
bool validTextLocation(const pf::AttributedString& root, LWTextLocation location) {
  if (location.rootOffset == pf::NotFound || location.rootOffset >= root.length()) return false;
  pf::Ref<pf::AttributedString> text(const_cast<pf::AttributedString*>(&root));
  if (location.inTable) {
    pf::Ref<LWTable> table = objectAt<LWTable>(root, kInlineTableKey, location.rootOffset);
    if (!table || location.locationInTable.cellIndex >= table->cells().size()) return false;
    text = pf::Ref<pf::AttributedString>(table->cells()[location.locationInTable.cellIndex]->mutableContents());
  }
  if (location.inlineLocationType != kLWInlineLocationNone) {
    // The placeholder must lie inside the enclosing text before its object can be looked up.
    if (enclosingOffset(location) >= text->length()) return false;
    text = attributedStringAtTextLocation(root, location);
    if (!text) return false;
  }
  // The end itself is not a valid place: a text of 5 characters accepts fine offsets 0 to 4, and
  // an empty text accepts none.
  return LWTextLocationGetFineOffset(location) < text->length();
}

pf::Ref<LWTable> tableAtTextLocation(const pf::AttributedString& root, LWTextLocation location) {
  if (!location.inTable) {
    pf::log("tableAtTextLocation: not a table location");
    return nullptr;
  }
  return objectAt<LWTable>(root, kInlineTableKey, location.rootOffset);
}

// A missing table answers null, but a cell index out of range raises in cellAtTextLocation.
pf::Ref<LWTableCell> tableCellAtTextLocation(const pf::AttributedString& root, LWTextLocation location) {
  if (!location.inTable) {
    pf::log("tableCellAtTextLocation: bad location type");
    return nullptr;
  }
  pf::Ref<LWTable> table = tableAtTextLocation(root, location);
  return table ? cellAtTextLocation(*table, location) : nullptr;
}

// Accepts any inline type without logging, unlike the autotitle, citation and hyperlink lookups.
pf::Ref<LWNote> noteAtTextLocation(const pf::AttributedString& root, LWTextLocation location) {
  pf::Ref<pf::Dictionary> attributes = attributesAtTextLocation(root, location);
  return attributes ? pf::Ref<LWNote>(attributes->objectForKeyOfClass<LWNote>(kInlineNoteKey)) : nullptr;
}

// Null covers both a wrong location type, which is logged, and a place without an autotitle, which
// is not. A table location whose table or cell does not exist raises instead. The citation and
// hyperlink lookups follow the same pattern.
pf::Ref<LWAutotitle> autotitleAtTextLocation(const pf::AttributedString& root, LWTextLocation location) {
  if (location.inlineLocationType != kLWInlineLocationAutotitle) {
    pf::log("autotitleAtTextLocation: bad location type");
    return nullptr;
  }
  pf::Ref<pf::Dictionary> attributes = attributesAtTextLocation(root, location);
  return attributes ? pf::Ref<LWAutotitle>(attributes->objectForKeyOfClass<LWAutotitle>(kInlineAutotitleKey)) : nullptr;
}

pf::Ref<LWExternalCitation> citationAtTextLocation(const pf::AttributedString& root, LWTextLocation location) {
  if (location.inlineLocationType != kLWInlineLocationCitation) {
    pf::log("citationAtTextLocation: bad location type");
    return nullptr;
  }
  pf::Ref<pf::Dictionary> attributes = attributesAtTextLocation(root, location);
  return attributes ? pf::Ref<LWExternalCitation>(
                          attributes->objectForKeyOfClass<LWExternalCitation>(kInlineExternalCitationKey))
                    : nullptr;
}

pf::Ref<LWHyperlink> hyperlinkAtTextLocation(const pf::AttributedString& root, LWTextLocation location) {
  if (location.inlineLocationType != kLWInlineLocationHyperlink) {
    pf::log("hyperlinkAtTextLocation: bad location type");
    return nullptr;
  }
  pf::Ref<pf::Dictionary> attributes = attributesAtTextLocation(root, location);
  return attributes ? pf::Ref<LWHyperlink>(attributes->objectForKeyOfClass<LWHyperlink>(kHyperlinkKey)) : nullptr;
}

// For a location inside an inline object this answers the placeholder, such as U+F6FE for a
// citation, not a character of its rendered text. The enclosing offset is passed on unchecked, so
// it must lie within the text.
char16_t characterAtTextLocation(const pf::AttributedString& root, LWTextLocation location) {
  return enclosingText(root, location, "attributesAtTextLocation:bad text location")
      ->characterAtIndex(enclosingOffset(location));
}

pf::Ref<pf::Dictionary> attributesAtTextLocation(const pf::AttributedString& root, LWTextLocation location,
                                                 bool deep) {
  // Deep reads the object's own text, otherwise the text that carries the object. For a citation
  // at root offset 7 with fine offset 2, deep takes index 2 of the rendered string, and the other
  // way takes index 7 of the root, where the citation itself is an attribute.
  if (deep) {
    pf::Ref<pf::AttributedString> text = attributedStringAtTextLocation(root, location);
    return text ? text->attributesAtIndex(LWTextLocationGetFineOffset(location)) : nullptr;
  }
  return enclosingText(root, location, "attributesAtTextLocation:bad text location")
      ->attributesAtIndex(enclosingOffset(location));
}

pf::Ref<pf::AttributedString> attributedStringEnclosingTextLocation(const pf::AttributedString& root,
                                                                    LWTextLocation location) {
  // The inline type plays no part here, so a location inside a hyperlink gives the text around the
  // link.
  return enclosingText(root, location, "attributedStringEnclosingTextLocation:bad text location");
}

pf::Ref<pf::AttributedString> attributedStringAtTextLocation(const pf::AttributedString& root, LWTextLocation location) {
  bool known = false;
  pf::Ref<pf::AttributedString> text = innermostText(root, location, &known);
  // Only an unknown type is logged; a missing inline object gives null silently.
  if (!known) pf::log("attributedStringAtTextLocation return nil!");
  return text;
}

// The length counts characters of the innermost text from the fine offset, so a range cannot run
// out of a cell or an inline object into the text around it.
pf::Ref<pf::AttributedString> attributedSubstringFromTextLocationRange(const pf::AttributedString& root,
                                                                       LWTextLocationRange range) {
  pf::Ref<pf::AttributedString> text = attributedStringAtTextLocation(root, range.location);
  return text ? text->attributedSubstring({LWTextLocationGetFineOffset(range.location), range.length}) : nullptr;
}

pf::String stringAtTextLocation(const pf::AttributedString& root, LWTextLocation location) {
  bool known = false;
  // Calls innermostText directly so that the log line carries this function's name. A location
  // without a text gives the null string.
  pf::Ref<pf::AttributedString> text = innermostText(root, location, &known);
  if (!known) pf::log("stringAtTextLocation return nil!");
  return text ? text->string() : pf::String();
}
