#pragma once
// The plain XML parser run over bytes with a delegate that only counts element events: what the readers with
// builders are compared with.

#include <cstddef>
#include <cstdlib>

#include "foundation/xml/LWEXMParserDelegate.h"
#include "foundation/xml/LWXMLParser.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace benchdoc {

class NullDelegate : public LWEXMParserDelegate {
 public:
  size_t events = 0;
  bool parserDidStartElement(LWXMLParser&, const pf::String&, pf::Dictionary*) override { return ++events, true; }
  bool parserDidEndElement(LWXMLParser&, const pf::String&) override { return ++events, true; }
  bool parserFoundCharacters(LWXMLParser&, const pf::String&) override { return ++events, true; }
};

// Parses the bytes (which must be well-formed) and answers the number of events.
inline size_t parsePlainXML(const pf::Data& xml) {
  auto parser = pf::make<LWXMLParser>(pf::Ref<pf::Data>(const_cast<pf::Data*>(&xml)));
  NullDelegate delegate;
  parser->setDelegate(&delegate);
  if (!parser->parse()) std::abort();
  return delegate.events;
}

}  // namespace benchdoc
