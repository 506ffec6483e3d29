#pragma once
// The builder of a coding class: keeps the element's attributes, concatenates its character data, hands each child
// whose tag has a sub-builder to that builder and keeps the object it made under the tag, and finally makes the
// object through the class's initWithLWXMLCoder with itself as the decoder.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/xml/LWEXMParserDelegate.h"
#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"

class LWXMLObjectBuilder : public LWXMLObjectBuilding, public LWEXMParserDelegate, public LWXMLDecoder {
 public:
  // Makes the object from the decoder and the element's attributes (null when it had none).
  using ObjectClass = std::function<pf::Ref<pf::Object>(LWXMLDecoder& coder, const pf::Dictionary* attributes)>;

  LWXMLObjectBuilder(ObjectClass objectClass, LWXMLBuilderTable subObjectsBuilders);
  LWXMLObjectBuilder(const LWXMLObjectBuilder&) = delete;
  LWXMLObjectBuilder& operator=(const LWXMLObjectBuilder&) = delete;
  // The builder of a class that offers static initWithLWXMLCoder(LWXMLDecoder&, const pf::Dictionary*).
  template <class T>
  static pf::Ref<LWXMLObjectBuilder> forClass(LWXMLBuilderTable subObjectsBuilders = {}) {
    return pf::make<LWXMLObjectBuilder>(
        [](LWXMLDecoder& coder, const pf::Dictionary* attributes) {
          return pf::Ref<pf::Object>(T::initWithLWXMLCoder(coder, attributes));
        },
        std::move(subObjectsBuilders));
  }

  void attachToParser(LWXMLParser& parser, pf::Dictionary* attributes) override;
  pf::Ref<pf::Object> makeObject(LWXMLParserContext* context) override;

  bool parserDidStartElement(LWXMLParser& parser, const pf::String& name, pf::Dictionary* attributes) override;
  bool parserDidEndElement(LWXMLParser& parser, const pf::String& name) override;
  bool parserFoundCharacters(LWXMLParser& parser, const pf::String& characters) override;
  bool parserFoundCharacterUnits(LWXMLParser& parser, std::u16string_view characters) override;

  bool containsValueForKey(const pf::String& key) const override;
  pf::Object* decodeObjectForKey(const pf::String& key) const override;
  pf::Object* decodeObjectForKey(const pf::String& key, pf::Object* defaultObject) const override;
  pf::Object* decodeObjectForKey(const char* key) const override;
  bool decodeBoolForKey(const pf::String& key) const override;
  int32_t decodeIntegerForKey(const pf::String& key) const override;
  float decodeFloatForKey(const pf::String& key) const override;
  pf::String contentsString() const override;
  pf::Ref<pf::Object> contentsAttributedString() const override;
  pf::Ref<pf::Object> decodePooledObjectForReference(const pf::String& identifier) const override;
  pf::Ref<pf::Object> decodeBinaryObjectForReference(const pf::String& identifier) const override;
  int32_t archiveFormatVersion() const override;

 private:
  struct Recent;
  // The sub-builder of a tag (null when none) with the tag as the table holds it.
  const Recent& subBuilder(const pf::String& tag) const;
  const Recent& lookUpSubBuilder(const pf::String& tag) const;
  void reset();

  ObjectClass objectClass_;
  LWXMLBuilderTable subObjectsBuilders_;
  // The last tags looked up in subObjectsBuilders_ (which never changes) with what they found, null included.
  struct Recent {
    pf::String tag;
    const pf::String* key = nullptr;  // in subObjectsBuilders_
    LWXMLObjectBuilding* builder = nullptr;
    Recent* next = nullptr;  // the slot looked up after this one last time
  };
  // Filled in order, then replaced in turn: the few tags of a class's children never push each other out.
  static constexpr size_t kRecentSlots = 32;
  mutable Recent recent_[kRecentSlots];
  mutable size_t recentUsed_ = 0;
  mutable size_t recentVictim_ = 0;
  // The slot of the last tag looked up, which the end of the element asks for again.
  mutable Recent* last_ = nullptr;
  // Keys asked for by decodeObjectForKey, by the address of their text (the key is kept, so that no other text can
  // take that address), with the table's key of the same text or null when the table has none.
  struct Alias {
    pf::String asked;
    const pf::String* key = nullptr;
    bool known = false;
  };
  static constexpr size_t kAliasSlots = 32;
  mutable Alias aliases_[kAliasSlots];
  // The element's attributes as the parser made them (it never changes them while they are kept).
  pf::Ref<pf::Dictionary> attributes_;
  // The objects of the child elements by tag (the key of the tag in subObjectsBuilders_), a later one replacing an
  // earlier one of the same tag; the storage is kept from element to element.
  std::vector<std::pair<const pf::String*, pf::Ref<pf::Object>>> objects_;
  std::u16string contents_;
  bool hasContents_ = false;
  LWXMLParserContext* context_ = nullptr;
};
