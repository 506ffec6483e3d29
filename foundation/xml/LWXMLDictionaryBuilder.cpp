/*
 * Gathers an element's children into a dictionary while the parser runs. Attaching drops any
 * earlier result and makes this builder the parser's delegate; a child's start tag passes the
 * parser on to that child's builder, and its end tag collects the finished object and files it.
 * makeObject then gives the dictionary away, which leaves the builder ready for another element.
 */
#include "foundation/xml/LWXMLDictionaryBuilder.h"

#include "foundation/xml/LWXMLParser.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

LWXMLDictionaryBuilder::LWXMLDictionaryBuilder(LWXMLBuilderTable elementBuilders, pf::Ref<pf::Dictionary> tagMappings,
                                               pf::Ref<LWXMLObjectBuilding> singleElementBuilder)
    : elementBuilders_(std::move(elementBuilders)),
      tagMappings_(std::move(tagMappings)),
      singleElementBuilder_(std::move(singleElementBuilder)) {}

LWXMLObjectBuilding* LWXMLDictionaryBuilder::builderFor(const pf::String& tag) const {
  // A single builder wins over the table and the tag is not looked at, so every child is read.
  if (singleElementBuilder_) return singleElementBuilder_.get();
  auto it = elementBuilders_.find(tag);
  return it == elementBuilders_.end() ? nullptr : it->second.get();
}

void LWXMLDictionaryBuilder::attachToParser(LWXMLParser& parser, pf::Dictionary*) {
  dictionary_ = nullptr;
  parser.setDelegate(this);
}

bool LWXMLDictionaryBuilder::parserDidStartElement(LWXMLParser& parser, const pf::String& name,
                                                   pf::Dictionary* attributes) {
  // The child's object is fetched only at its end tag, so both callbacks must find the same
  // builder for a tag.
  if (LWXMLObjectBuilding* b = builderFor(name)) {
    b->attachToParser(parser, attributes);
  } else {
    parser.delegateFoundUnknownTag();
  }
  return true;
}

bool LWXMLDictionaryBuilder::parserDidEndElement(LWXMLParser& parser, const pf::String& name) {
  LWXMLObjectBuilding* b = builderFor(name);
  if (!b) return true;
  pf::Ref<pf::Object> object = b->makeObject(parser.context());
  // A builder that makes nothing leaves no entry for its tag.
  if (!object) return true;
  pf::String key = tagMappings_ ? tagMappings_->stringForKey(name) : pf::String();
  if (key.isNull()) key = name;
  if (!dictionary_) dictionary_ = pf::make<pf::MutableDictionary>();
  dictionary_->setObject(std::move(object), key);
  return true;
}

pf::Ref<pf::Object> LWXMLDictionaryBuilder::makeObject(LWXMLParserContext*) {
  pf::Ref<pf::MutableDictionary> d = dictionary_ ? std::move(dictionary_) : pf::make<pf::MutableDictionary>();
  dictionary_ = nullptr;
  return d;
}
