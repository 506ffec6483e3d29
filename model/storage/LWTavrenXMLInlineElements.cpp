#include "model/storage/LWTavrenXMLInlineElements.h"

#include <array>
#include <unordered_map>

#include "model/objects/LWInlineImage.h"
#include "model/storage/LWTavrenXMLCustomInlineBuilder.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace {

// "custom-inline" holds one element named by the object's registered class name.
uint32_t encodeCustomInline(LWXMLEncoder& coder, const pf::AttributedString&, uint32_t offset, uint32_t,
                            const pf::Object* object, const LWTavrenXMLInlineRow& row) {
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

}  // namespace

const std::vector<LWTavrenXMLInlineRow>& inlineElementRows() {
  // Rows of the classes that are not built yet, to be added with their classes:
  //   table U+F400 "inlineTablekey" "table" (own writer, the table builder, one U+F400 per table made),
  //   note U+F600 "inlineNotekey" "note", date U+F6FC "inlineDateKey" "date", bookmark U+F6FB "inlineBookmarkKey"
  //   "bookmark" (one character), autotitle U+F6FD, citation U+F6FE, hyperlink U+F702, reference U+F6FA (runs of
  //   the same object, their model strings on reading).
  static const std::vector<LWTavrenXMLInlineRow> rows = {
      {0xFFFC, &kInlineElementObjectKey, "image", LWTavrenXMLInlineExtent::OneCharacter, nullptr,
       &LWInlineImage::xmlBuilder, nullptr},
      {0xF701, &kCustomInlineKey, "custom-inline", LWTavrenXMLInlineExtent::OneCharacter, &encodeCustomInline,
       &customInlineBuilder, nullptr},
  };
  return rows;
}

const LWTavrenXMLInlineRow* inlineElementRowForCharacter(char16_t c) {
  static const std::unordered_map<char16_t, const LWTavrenXMLInlineRow*> byCharacter = [] {
    std::unordered_map<char16_t, const LWTavrenXMLInlineRow*> m;
    for (const LWTavrenXMLInlineRow& r : inlineElementRows()) m.emplace(r.character, &r);
    return m;
  }();
  auto it = byCharacter.find(c);
  return it == byCharacter.end() ? nullptr : it->second;
}

const LWTavrenXMLInlineRow* inlineElementRowForXMLName(const pf::String& name) {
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
  uint32_t o = offset + 1;
  while (o < end && text.characterAtIndex(o) == row.character && text.attributeAtIndex(*row.key, o).get() == object)
    ++o;
  return o;
}

const std::vector<LWTavrenXMLPlainInline>& plainInlineRows() {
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
  return it == byTag.end() ? 0 : it->second;
}

const char* plainInlineTagForCharacter(char16_t c) {
  for (const LWTavrenXMLPlainInline& r : plainInlineRows())
    if (r.character == c) return r.tag;
  return nullptr;
}
