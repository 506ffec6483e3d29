#pragma once
// Reads the children of an element into a dictionary: each child whose tag has a builder (or every child, with a
// single builder) is read by it and stored under the key the tag mapping gives for the tag, or under the tag.

#include "foundation/xml/LWEXMParserDelegate.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWXMLDictionaryBuilder : public LWXMLObjectBuilding, public LWEXMParserDelegate {
 public:
  LWXMLDictionaryBuilder(LWXMLBuilderTable elementBuilders, pf::Ref<pf::Dictionary> tagMappings,
                         pf::Ref<LWXMLObjectBuilding> singleElementBuilder);
  static pf::Ref<LWXMLDictionaryBuilder> builderWithElementBuilders(LWXMLBuilderTable elementBuilders,
                                                                    pf::Ref<pf::Dictionary> tagMappings = nullptr) {
    return pf::make<LWXMLDictionaryBuilder>(std::move(elementBuilders), std::move(tagMappings), nullptr);
  }
  // The mapping tables are kept for the whole process; the builder keeps its own reference.
  static pf::Ref<LWXMLDictionaryBuilder> builderWithElementBuilders(LWXMLBuilderTable elementBuilders,
                                                                    pf::Dictionary* tagMappings) {
    return builderWithElementBuilders(std::move(elementBuilders), pf::Ref<pf::Dictionary>(tagMappings));
  }
  static pf::Ref<LWXMLDictionaryBuilder> builderWithSingleBuilder(pf::Ref<LWXMLObjectBuilding> builder) {
    return pf::make<LWXMLDictionaryBuilder>(LWXMLBuilderTable{}, nullptr, std::move(builder));
  }

  void attachToParser(LWXMLParser& parser, pf::Dictionary* attributes) override;
  // The dictionary (empty when no child was read).
  pf::Ref<pf::Object> makeObject(LWXMLParserContext* context) override;

  bool parserDidStartElement(LWXMLParser& parser, const pf::String& name, pf::Dictionary* attributes) override;
  bool parserDidEndElement(LWXMLParser& parser, const pf::String& name) override;

 private:
  LWXMLObjectBuilding* builderFor(const pf::String& tag) const;

  LWXMLBuilderTable elementBuilders_;
  pf::Ref<pf::Dictionary> tagMappings_;
  pf::Ref<LWXMLObjectBuilding> singleElementBuilder_;
  pf::Ref<pf::MutableDictionary> dictionary_;
};
