/*
 * Builds the two strings a run-like inline object needs: what it shows and what stands for it in
 * the text. A shown text of 3 characters renders as 4, so its run needs length 4.
 */
#include "model/objects/LWRenderedInline.h"

#include <string>

#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

pf::Ref<pf::AttributedString> LWRenderedInlineString(const pf::AttributedString& shown) {
  auto rendered = shown.mutableCopy();
  const uint32_t length = rendered->length();
  auto end = pf::String::withCharacter(length ? kLWRenderedInlineEndCharacter : kLWEmptyRenderedInlineEndCharacter);
  // Looked up before the append, while length - 1 is still the last shown character; an empty text
  // has none, so its end character gets no attributes.
  auto attributes = length ? rendered->attributesAtIndex(length - 1) : pf::Ref<pf::Dictionary>();
  rendered->appendAttributedString(*pf::make<pf::AttributedString>(end, attributes));
  return rendered;
}

pf::Ref<pf::AttributedString> LWInlineRunString(char16_t placeholder, uint32_t length, const pf::Dictionary* surrounding,
                                                const pf::String& key, const pf::Ref<pf::Object>& object) {
  auto attributes = surrounding ? dictionaryByRemovingInlineAttributes(*surrounding, false)->mutableCopy()
                                : pf::make<pf::MutableDictionary>();
  if (surrounding) {
    for (const auto* recordKey : {&kCharacterInsertionKey, &kCharacterDeletionKey})
      if (auto* record = surrounding->objectForKey(*recordKey)) attributes->setObject(pf::Ref<pf::Object>(record), *recordKey);
  }
  // Set last, so the object replaces anything the surrounding text left under the same key.
  attributes->setObject(object, key);
  return pf::make<pf::AttributedString>(pf::String(std::u16string(length, placeholder)), attributes);
}
