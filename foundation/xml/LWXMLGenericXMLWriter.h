#pragma once
// Writes a document dictionary of generic elements (see LWXMLGenericXMLExtractor) back as XML: the declaration,
// then each top-level element with its attributes in order, its sub-elements, and its end tag (self-closing when
// it has no content). Items of any other kind are logged and skipped.

#include "foundation/xml/LWXMLBuffer.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Values.h"

class LWXMLGenericXMLWriter : public pf::Object {
 public:
  explicit LWXMLGenericXMLWriter(pf::Ref<pf::Dictionary> rootDictionary);

  static pf::Ref<pf::Data> xmlDataWithDocumentDictionary(pf::Ref<pf::Dictionary> documentDictionary);

  void writeToOutput();
  LWXMLBuffer* outputBuffer() const { return outputBuffer_.get(); }
  void outputElement(const pf::Object* element);
  void outputElemenAttributes(const pf::Dictionary* attributes);
  void outputSubElements(const pf::Array* subElements);

 private:
  pf::Ref<pf::Dictionary> rootDictionary_;
  pf::Ref<LWXMLBuffer> outputBuffer_;
};
