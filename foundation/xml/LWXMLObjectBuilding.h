#pragma once
// Builders read one element of an archive: attached to the parser at the element's start, they collect its
// attributes and (when they make themselves the parser's delegate) its content, and finally make the object.

#include <unordered_map>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWXMLParser;
class LWXMLParserContext;

class LWXMLObjectBuilding : public pf::Object {
 public:
  // Resets the builder, keeps what it needs of the attributes (null when none) and, when it wants the element's
  // content, makes itself the parser's delegate.
  virtual void attachToParser(LWXMLParser& parser, pf::Dictionary* attributes) = 0;
  // The object made from what was collected, or null; the builder forgets it.
  virtual pf::Ref<pf::Object> makeObject(LWXMLParserContext* context) = 0;
};

// Builders by element tag.
using LWXMLBuilderTable = std::unordered_map<pf::String, pf::Ref<LWXMLObjectBuilding>>;
