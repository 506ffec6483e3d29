#pragma once
// Objects that write themselves into an XML archive. A coding class also offers, by convention, two class
// operations the reader needs:
//   static pf::Ref<LWXMLObjectBuilding> xmlBuilder();       the builder that reads the class back
//   static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);
// (the second is what LWXMLObjectBuilder::forClass<T> calls).

class LWXMLEncoder;

class LWXMLCoding {
 public:
  virtual ~LWXMLCoding() = default;
  // Writes the receiver's attributes and children into the element the caller has opened.
  virtual void encodeWithLWXMLCoder(LWXMLEncoder& coder) const = 0;
};
