#include "foundation/xml/LWXMLTagAttributesRetainer.h"

#include <utility>
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

void LWXMLTagAttributesRetainer::attachToParser(LWXMLParser&, pf::Dictionary* attributes) {
  // The parser's own dictionary, which it no longer changes once the element has started (and never reuses while
  // anyone holds it).
  attributes_ = attributes ? pf::Ref<pf::Dictionary>(attributes) : nullptr;
}

pf::Ref<pf::Dictionary> LWXMLTagAttributesRetainer::takeAttributes() {
  pf::Ref<pf::Dictionary> a = std::move(attributes_);
  attributes_ = nullptr;
  return a;
}

pf::Ref<pf::Object> LWXMLTagAttributesRetainer::makeObject(LWXMLParserContext*) {
  pf::Ref<pf::Dictionary> a = takeAttributes();
  if (!a) return pf::make<pf::MutableDictionary>();
  return a;
}
