/*
 * Maps the object characters and stand-alone characters of a rich text to XML elements and back.
 * Two static tables of rows are the source, and the lookups either index them on first use or scan
 * them. Rows with special needs point to functions defined here: tables and custom inlines have
 * their own writers, while tables and run objects also supply the characters they put back into
 * the text when read.
 */
#include "model/storage/LWTavrenXMLInlineElements.h"

#include <array>
#include <unordered_map>

#include "model/autotitles/LWAutotitle.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWHyperlink.h"
#include "model/objects/LWInlineDate.h"
#include "model/objects/LWInlineImage.h"
#include "model/references/LWReference.h"
#include "model/storage/LWTavrenXMLCustomInlineBuilder.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace {

// "custom-inline" holds one element named by the object's registered class name.
uint32_t encodeCustomInline(LWXMLEncoder& coder, const pf::AttributedString&, uint32_t offset, uint32_t,
                            const pf::Object* object, const LWTavrenXMLInlineRow& row) {
  // The name is looked up before anything is written, so an unregistered class leaves no empty
  // element behind. The character still counts as consumed, because answering the unchanged offset
  // would not move the caller past it.
  const pf::String name = LWTavrenXMLCustomInlineBuilder::classNameForObject(*object);
  if (name.isNull()) {
    pf::log("LWTavrenXMLStringEncoder: custom inline of an unregistered class not written");
    return offset + 1;
  }
  coder.startChild(row.xmlName);
  const std::string tag = name.utf8();
  coder.encodeObject(object, tag);
  coder.endChild();
  return offset + 1;
}

pf::Ref<LWXMLObjectBuilding> customInlineBuilder() { return pf::make<LWTavrenXMLCustomInlineBuilder>(); }

// A table is written once for the run of its pieces (neighbouring U+F400 carrying the same identification).
uint32_t encodeTableRun(LWXMLEncoder& coder, const pf::AttributedString& text, uint32_t offset, uint32_t end,
                        const pf::Object* object, const LWTavrenXMLInlineRow& row) {
  const auto* first = dynamic_cast<const LWTable*>(object);
  if (!first) {
    pf::log("LWTavrenXMLStringEncoder: table character without a table not written");
    return offset + 1;
  }
  // Starts with the piece at offset and gathers the neighbours that belong to it. For table
  // characters at 5, 6 and 7 with identifications A, A and B, the pieces are those at 5 and 6, and
  // the answer is 7, where the next table begins.
  std::vector<pf::Ref<LWTable>> pieces{pf::Ref<LWTable>(const_cast<LWTable*>(first))};
  uint32_t o = offset + 1;
  while (o < end && text.characterAtIndex(o) == row.character) {
    auto* next = dynamic_cast<LWTable*>(text.borrowedAttributeAtIndex(*row.key, o));
    // Pieces are matched by identification because each character carries a piece object of its
    // own. The pointer comparison of inlineElementSameObjectRunEnd would end the run after the
    // first piece.
    if (!next || next->identification() != first->identification()) break;
    pieces.push_back(pf::Ref<LWTable>(next));
    ++o;
  }
  coder.startChild(row.xmlName);
  LWTableRunXMLEncode(coder, pieces);
  coder.endChild();
  return o;
}

pf::Ref<LWXMLObjectBuilding> tableBuilder() { return LWTable::xmlBuilder(); }

// One U+F400 per piece read, each carrying its piece with the span's attributes.
pf::Ref<pf::AttributedString> tableModelString(pf::Object* object, const pf::Dictionary* spanAttributes,
                                               const LWTavrenXMLInlineRow& row) {
  // The object made for a table element has to be an array of pieces; anything else answers null.
  // An empty array answers an empty string instead.
  const auto* pieces = dynamic_cast<const pf::Array*>(object);
  if (!pieces) return nullptr;
  auto result = pf::make<pf::MutableAttributedString>();
  for (uint32_t i = 0; i < pieces->count(); ++i) {
    auto* piece = dynamic_cast<LWTable*>(pieces->objectAtIndex(i));
    // Entries that are not tables are skipped, so the result can hold fewer characters than the
    // array has entries.
    if (!piece) continue;
    // Each piece gets its own dictionary, since the same key holds a different piece for each
    // character and the span's attributes must stay as they were for the caller.
    pf::Ref<pf::MutableDictionary> d =
        spanAttributes ? spanAttributes->mutableCopy() : pf::make<pf::MutableDictionary>();
    d->setObject(pf::Ref<pf::Object>(piece), *row.key);
    result->appendAttributedString(
        *pf::make<pf::AttributedString>(pf::String::fromUTF16(&row.character, 1), pf::Ref<pf::Dictionary>(d)));
  }
  return result;
}

template <class T>
pf::Ref<LWXMLObjectBuilding> builderWithPlainText() {
  return T::xmlBuilder();
}

// The run of characters a run-object stands for, made by the object itself.
template <class T>
pf::Ref<pf::AttributedString> runModelString(pf::Object* object, const pf::Dictionary* spanAttributes,
                                             const LWTavrenXMLInlineRow&) {
  // The object decides its own characters, so the row is not used; an object of another class
  // answers null.
  const auto* o = dynamic_cast<const T*>(object);
  return o ? o->modelString(spanAttributes) : nullptr;
}

}  // namespace

const std::vector<LWTavrenXMLInlineRow>& inlineElementRows() {
  using E = LWTavrenXMLInlineExtent;
  // Characters and names must each be unique among the rows. The lookup maps are filled with
  // emplace, which keeps the first entry for a key and silently drops a later one.
  static const std::vector<LWTavrenXMLInlineRow> rows = {
      {0xF400, &kInlineTableKey, "table", E::SameObjectRun, &encodeTableRun, &tableBuilder, &tableModelString},
      {0xF600, &kInlineNoteKey, "note", E::OneCharacter, nullptr, &LWNote::xmlBuilder, nullptr},
      {0xF6FC, &kInlineDateKey, "date", E::OneCharacter, nullptr, &LWInlineDate::xmlBuilder, nullptr},
      {0xF6FB, &kInlineBookmarkKey, "bookmark", E::OneCharacter, nullptr, &LWBookmark::xmlBuilder, nullptr},
      {0xF6FD, &kInlineAutotitleKey, "autotitle", E::SameObjectRun, nullptr, &LWAutotitle::xmlBuilder,
       &runModelString<LWAutotitle>},
      {0xF6FE, &kInlineExternalCitationKey, "citation", E::SameObjectRun, nullptr,
       &builderWithPlainText<LWExternalCitation>, &runModelString<LWExternalCitation>},
      {0xF702, &kHyperlinkKey, "hyperlink", E::SameObjectRun, nullptr, &builderWithPlainText<LWHyperlink>,
       &runModelString<LWHyperlink>},
      {0xF6FA, &kInlineReferenceKey, "reference", E::SameObjectRun, nullptr, &LWReference::xmlBuilder,
       &runModelString<LWReference>},
      {0xFFFC, &kInlineElementObjectKey, "image", LWTavrenXMLInlineExtent::OneCharacter, nullptr,
       &LWInlineImage::xmlBuilder, nullptr},
      {0xF701, &kCustomInlineKey, "custom-inline", LWTavrenXMLInlineExtent::OneCharacter, &encodeCustomInline,
       &customInlineBuilder, nullptr},
  };
  return rows;
}

const LWTavrenXMLInlineRow* inlineElementRowForCharacter(char16_t c) {
  // Built once, on the first call, from the rows. The map keeps pointers into the row vector,
  // which stay valid because that vector is static and const and so never reallocates.
  static const std::unordered_map<char16_t, const LWTavrenXMLInlineRow*> byCharacter = [] {
    std::unordered_map<char16_t, const LWTavrenXMLInlineRow*> m;
    for (const LWTavrenXMLInlineRow& r : inlineElementRows()) m.emplace(r.character, &r);
    return m;
  }();
  auto it = byCharacter.find(c);
  return it == byCharacter.end() ? nullptr : it->second;
}

const LWTavrenXMLInlineRow* inlineElementRowForXMLName(const pf::String& name) {
  // Derived from the same rows as the character map, so a new row can be found both ways without a
  // change here.
  static const std::unordered_map<pf::String, const LWTavrenXMLInlineRow*> byName = [] {
    std::unordered_map<pf::String, const LWTavrenXMLInlineRow*> m;
    for (const LWTavrenXMLInlineRow& r : inlineElementRows()) m.emplace(pf::String(r.xmlName), &r);
    return m;
  }();
  auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}

uint32_t inlineElementSameObjectRunEnd(const pf::AttributedString& text, uint32_t offset, uint32_t end,
                                       const pf::Object* object, const LWTavrenXMLInlineRow& row) {
  // The character at offset is taken to carry the object and is not checked, so the caller must
  // pass an offset before end. With the object on 4, 5 and 6 and a different object on 7, the
  // answer is 7; with end at 6 it is 6.
  uint32_t o = offset + 1;
  while (o < end && text.characterAtIndex(o) == row.character && text.borrowedAttributeAtIndex(*row.key, o) == object)
    ++o;
  return o;
}

const std::vector<LWTavrenXMLPlainInline>& plainInlineRows() {
  // These characters carry their whole meaning themselves, so a row needs no key, builder or
  // writer.
  static const std::vector<LWTavrenXMLPlainInline> rows = {
      {0x0009, "tab"},
      {0x00AD, "soft-hyphen"},
      {0x2028, "line-break"},
      {0xF500, "dir-break-space"},
      {0xF800, "page-number"},
      {0xF6FF, "total-number-of-pages"},
      {0xF300, "selection-anchor"},
      {0xF301, "selection-end"},
      {0xF302, "selection-insertion-point"},
  };
  return rows;
}

char16_t plainInlineCharacterForTag(const pf::String& tag) {
  static const std::unordered_map<pf::String, char16_t> byTag = [] {
    std::unordered_map<pf::String, char16_t> m;
    for (const LWTavrenXMLPlainInline& r : plainInlineRows()) m.emplace(pf::String(r.tag), r.character);
    return m;
  }();
  auto it = byTag.find(tag);
  // Zero can mean "no such tag" only as long as no row uses U+0000 as its character.
  return it == byTag.end() ? 0 : it->second;
}

const char* plainInlineTagForCharacter(char16_t c) {
  // Scans the short table in order, so if two rows shared a character the first one's tag would be
  // written.
  for (const LWTavrenXMLPlainInline& r : plainInlineRows())
    if (r.character == c) return r.tag;
  return nullptr;
}
