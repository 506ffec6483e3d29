/*
 * Turns parser callbacks into a tree of dictionaries, using a stack whose top is the element now
 * open. A start tag adds a dictionary to its parent and pushes it, an end tag pops it, and
 * character data waits in a buffer until the next tag or the end of the parse.
 */
#include "foundation/xml/LWXMLGenericXMLExtractor.h"

#include "foundation/xml/LWXMLParser.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

LWXMLGenericXMLExtractor::LWXMLGenericXMLExtractor() {
  auto document = pf::make<pf::MutableDictionary>();
  document->setObject(pf::box("root-element"), "name");
  stack_.push_back(document);
}

pf::Ref<pf::MutableDictionary> LWXMLGenericXMLExtractor::extractDocumentDictionaryWithData(pf::Ref<pf::Data> data,
                                                                                           int32_t* parseError) {
  auto extractor = pf::make<LWXMLGenericXMLExtractor>();
  auto parser = pf::make<LWXMLParser>(std::move(data));
  parser->setDelegate(extractor.get());
  bool ok = parser->parse();
  if (parseError) *parseError = parser->error();
  if (!ok) return nullptr;
  // Text still pending after the last tag is added to the element on top of the stack before the
  // result is taken.
  extractor->flushText();
  return pf::Ref<pf::MutableDictionary>(extractor->documentDictionary());
}

void LWXMLGenericXMLExtractor::appendSubElement(pf::MutableDictionary& element, pf::Ref<pf::Object> item) {
  auto sub = pf::cast<pf::MutableArray>(pf::Ref<pf::Object>(element.objectForKey("sub-elements")));
  if (!sub) {
    sub = pf::make<pf::MutableArray>();
    element.setObject(sub, "sub-elements");
  }
  sub->addObject(std::move(item));
}

void LWXMLGenericXMLExtractor::flushText() {
  if (!hasPendingText_) return;
  // Pieces "ab" and "cd" with no tag between them become the one item "abcd".
  appendSubElement(*stack_.back(), pf::box(pf::String(std::u16string_view(pendingText_))));
  pendingText_.clear();
  hasPendingText_ = false;
}

bool LWXMLGenericXMLExtractor::parserDidStartElement(LWXMLParser&, const pf::String& name, pf::Dictionary* attributes) {
  // Pending text belongs to the parent, so it must be flushed before the new element is pushed.
  flushText();
  auto element = pf::make<pf::MutableDictionary>();
  element->setObject(pf::box(name), "name");
  if (attributes && attributes->count()) element->setObject(attributes->copy(), "attributes");
  // The parent's array and the stack share this dictionary, so content added later shows up in the
  // tree.
  appendSubElement(*stack_.back(), element);
  stack_.push_back(element);
  return true;
}

bool LWXMLGenericXMLExtractor::parserDidEndElement(LWXMLParser&, const pf::String&) {
  flushText();
  // The document dictionary at the bottom is never popped, so stack_.back() stays valid.
  if (stack_.size() > 1) stack_.pop_back();
  return true;
}

bool LWXMLGenericXMLExtractor::parserFoundCharacters(LWXMLParser&, const pf::String& characters) {
  pendingText_.append(characters.view());
  hasPendingText_ = true;
  return true;
}
