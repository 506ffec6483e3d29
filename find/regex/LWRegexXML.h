#pragma once
// The XML form of pattern trees: the root group is an element "regex" holding its elements; a literal is character
// data; every other element is one XML element named by its tag. The reader finds each tag's class in one registry.

#include "find/regex/LWRegex.h"
#include "foundation/xml/LWEXMParserDelegate.h"
#include "foundation/xml/LWXMLObjectBuilding.h"

class LWXMLEncoder;
class LWRegexGroup;

// Writes an element (externalGroup: as the root "regex" element).
void LWRegexEncodeWithLWXMLCoder(const LWRegex* regex, LWXMLEncoder& coder, bool externalGroup);

// The attribute strings of an element converted to its settings dictionary, missing ones taking their defaults.
pf::Ref<pf::Dictionary> LWRegexDecodeXMLAttributes(const pf::String& tag, const pf::Dictionary* attributes);

// Reads the content of a "regex" or "group" element into a group.
class LWRegexGroupXMLBuilder final : public LWXMLObjectBuilding, public LWEXMParserDelegate {
 public:
  // The builder of a registered tag, or null.
  static pf::Ref<LWXMLObjectBuilding> xmlBuilderForTag(const pf::String& tag);

  void attachToParser(LWXMLParser& parser, pf::Dictionary* attributes) override;
  pf::Ref<pf::Object> makeObject(LWXMLParserContext* context) override;

  bool parserDidStartElement(LWXMLParser& parser, const pf::String& name, pf::Dictionary* attributes) override;
  bool parserDidEndElement(LWXMLParser& parser, const pf::String& name) override;
  bool parserFoundCharacters(LWXMLParser& parser, const pf::String& characters) override;

 private:
  std::vector<pf::Ref<LWRegex>> elements_;
  pf::Ref<pf::Dictionary> attributes_;
  pf::Ref<LWXMLObjectBuilding> currentBuilder_;
};

// The tree of an XML document whose root element is "regex" (or holds one), or null when it does not parse.
pf::Ref<LWRegexGroup> LWRegexFromXMLData(const pf::Data& data, int32_t* error = nullptr);
// The XML document of a tree: the "regex" element alone.
std::string LWRegexXMLString(const LWRegexGroup* root);
