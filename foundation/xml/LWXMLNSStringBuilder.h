#pragma once
// Reads an element's character data (text inside unknown child elements included) as a string.

#include <string>
#include <string_view>

#include "foundation/xml/LWEXMParserDelegate.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"

class LWXMLNSStringBuilder : public LWXMLObjectBuilding, public LWEXMParserDelegate {
 public:
  // The shared instance.
  static pf::Ref<LWXMLNSStringBuilder> builder();

  void attachToParser(LWXMLParser& parser, pf::Dictionary* attributes) override;
  // The text as a string object; an empty string when there was none.
  pf::Ref<pf::Object> makeObject(LWXMLParserContext* context) override;

  bool parserDidStartElement(LWXMLParser& parser, const pf::String& name, pf::Dictionary* attributes) override;
  bool parserFoundCharacters(LWXMLParser& parser, const pf::String& characters) override;
  bool parserFoundCharacterUnits(LWXMLParser& parser, std::u16string_view characters) override;

 protected:
  // The collected text, forgotten.
  pf::String takeText();

 private:
  // Text that came in one piece as a string is kept as that string (no copy); further pieces, and pieces that came
  // as units, are joined in text_.
  pf::String single_;
  uint32_t pieces_ = 0;
  std::u16string text_;
};
