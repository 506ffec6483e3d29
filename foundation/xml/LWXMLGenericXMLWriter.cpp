/*
 * Writes a tree of generic elements into a buffer by recursion: outputElement writes one item and
 * passes its children to outputSubElements, which calls outputElement for each of them.
 * writeToOutput starts the walk and creates the buffer, so it must run before the other output
 * methods or outputBuffer() are used.
 */
#include "foundation/xml/LWXMLGenericXMLWriter.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

LWXMLGenericXMLWriter::LWXMLGenericXMLWriter(pf::Ref<pf::Dictionary> rootDictionary)
    : rootDictionary_(std::move(rootDictionary)) {}

pf::Ref<pf::Data> LWXMLGenericXMLWriter::xmlDataWithDocumentDictionary(pf::Ref<pf::Dictionary> documentDictionary) {
  auto writer = pf::make<LWXMLGenericXMLWriter>(std::move(documentDictionary));
  writer->writeToOutput();
  return writer->outputBuffer()->makeDataYesCopy();
}

void LWXMLGenericXMLWriter::writeToOutput() {
  // A new buffer for each call, so a second call starts over instead of appending.
  outputBuffer_ = pf::make<LWXMLBuffer>();
  outputBuffer_->addXMLDeclaration();
  if (rootDictionary_) outputSubElements(rootDictionary_->objectForKeyOfClass<pf::Array>("sub-elements"));
}

void LWXMLGenericXMLWriter::outputElement(const pf::Object* element) {
  if (auto text = dynamic_cast<const pf::StringObject*>(element)) {
    outputBuffer_->pushString(text->value());
    return;
  }
  auto dictionary = dynamic_cast<const pf::Dictionary*>(element);
  pf::String name = dictionary ? dictionary->stringForKey("name") : pf::String();
  // An item that is not a dictionary also ends up with an empty name here, so past this check
  // dictionary is not null.
  if (name.isEmpty()) {
    pf::log("outputElement: LWXMLGenericXMLWriter bad element type");
    return;
  }
  std::string tag = name.utf8();
  outputBuffer_->openElement(tag);
  // Attributes belong to the start tag, so they go out before any content.
  outputElemenAttributes(dictionary->objectForKeyOfClass<pf::Dictionary>("attributes"));
  outputSubElements(dictionary->objectForKeyOfClass<pf::Array>("sub-elements"));
  outputBuffer_->closeElement(tag);
}

void LWXMLGenericXMLWriter::outputElemenAttributes(const pf::Dictionary* attributes) {
  if (!attributes) return;
  for (const auto& [name, value] : *attributes)
    outputBuffer_->addStringAttribute(name.utf8(), pf::stringValue(value.get()).utf8());
}

void LWXMLGenericXMLWriter::outputSubElements(const pf::Array* subElements) {
  if (!subElements) return;
  for (const pf::Ref<pf::Object>& item : *subElements) outputElement(item.get());
}
