/*
 * Collects an element's text between attachToParser and makeObject, holding a lone string piece in
 * single_ and joining anything more in text_. Child elements get no delegate of their own here, so
 * their text is collected too. The shared instance carries this state, so one element must be
 * finished before another attaches.
 */
#include "foundation/xml/LWXMLNSStringBuilder.h"

#include "foundation/xml/LWXMLParser.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

pf::Ref<LWXMLNSStringBuilder> LWXMLNSStringBuilder::builder() {
  static pf::Ref<LWXMLNSStringBuilder> shared = pf::make<LWXMLNSStringBuilder>();
  return shared;
}

void LWXMLNSStringBuilder::attachToParser(LWXMLParser& parser, pf::Dictionary*) {
  text_.clear();
  single_ = pf::String();
  pieces_ = 0;
  parser.setDelegate(this);
}

bool LWXMLNSStringBuilder::parserDidStartElement(LWXMLParser& parser, const pf::String&, pf::Dictionary*) {
  parser.delegateFoundUnknownTag();
  return true;
}

bool LWXMLNSStringBuilder::parserFoundCharacters(LWXMLParser&, const pf::String& characters) {
  if (pieces_ == 0) {
    single_ = characters;
  } else {
    // Moves the first piece into text_ once; a null single_ then marks that as done.
    if (!single_.isNull()) {
      text_.assign(single_.view());
      single_ = pf::String();
    }
    text_.append(characters.view());
  }
  ++pieces_;
  return true;
}

bool LWXMLNSStringBuilder::parserFoundCharacterUnits(LWXMLParser&, std::u16string_view characters) {
  if (!single_.isNull()) {
    text_.assign(single_.view());
    single_ = pf::String();
  }
  text_.append(characters);
  ++pieces_;
  return true;
}

pf::String LWXMLNSStringBuilder::takeText() {
  // Units alone can also leave pieces_ at 1, but single_ is null then and text_ is read.
  pf::String s = pieces_ == 1 && !single_.isNull() ? std::move(single_) : pf::String(std::u16string_view(text_));
  single_ = pf::String();
  pieces_ = 0;
  text_.clear();
  return s;
}

pf::Ref<pf::Object> LWXMLNSStringBuilder::makeObject(LWXMLParserContext*) {
  return pf::make<pf::StringObject>(takeText());
}
