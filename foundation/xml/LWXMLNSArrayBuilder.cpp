/*
 * Collects the objects made from matching child elements into an array. A matching start tag hands
 * the parser to the one element builder, and the end tag takes the object from it; other tags are
 * reported to the parser as unknown. The array is created with its first object and given away by
 * takeArray, so the builder starts empty again.
 */
#include "foundation/xml/LWXMLNSArrayBuilder.h"

#include "foundation/xml/LWXMLParser.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

LWXMLNSArrayBuilder::LWXMLNSArrayBuilder(pf::Ref<LWXMLObjectBuilding> elementBuilder, pf::String elementTag)
    : elementBuilder_(std::move(elementBuilder)), elementTag_(std::move(elementTag)) {}

void LWXMLNSArrayBuilder::attachToParser(LWXMLParser& parser, pf::Dictionary*) {
  array_ = nullptr;
  parser.setDelegate(this);
}

// The null test keeps the shortcut off until a first name has matched by its text.
bool LWXMLNSArrayBuilder::isElement(const pf::String& name) const {
  // The parser names every element of one tag with the very same string: once one matched, the others match at once.
  if (name.data() == matchedTag_.data() && !matchedTag_.isNull()) return true;
  if (!(name == elementTag_)) return false;
  matchedTag_ = name;
  return true;
}

bool LWXMLNSArrayBuilder::parserDidStartElement(LWXMLParser& parser, const pf::String& name,
                                                pf::Dictionary* attributes) {
  // Without an element builder every child counts as unknown.
  if (elementBuilder_ && isElement(name)) {
    elementBuilder_->attachToParser(parser, attributes);
  } else {
    parser.delegateFoundUnknownTag();
  }
  return true;
}

bool LWXMLNSArrayBuilder::parserDidEndElement(LWXMLParser& parser, const pf::String& name) {
  if (elementBuilder_ && isElement(name)) {
    // A child whose builder makes nothing is left out, so the array can be shorter than the number
    // of matching children.
    if (pf::Ref<pf::Object> object = elementBuilder_->makeObject(parser.context())) {
      if (!array_) array_ = pf::make<pf::MutableArray>();
      array_->addObject(std::move(object));
    }
  }
  return true;
}

pf::Ref<pf::MutableArray> LWXMLNSArrayBuilder::takeArray() {
  pf::Ref<pf::MutableArray> array = array_ ? std::move(array_) : pf::make<pf::MutableArray>();
  array_ = nullptr;
  return array;
}

pf::Ref<pf::Object> LWXMLNSArrayBuilder::makeObject(LWXMLParserContext*) { return takeArray(); }
