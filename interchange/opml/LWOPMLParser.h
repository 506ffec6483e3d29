#pragma once
// Reads an OPML outline into a document builder: every outline element becomes a heading at its depth (deeper than
// nine levels counts as level nine) and its "_note" attribute the text after it. Outlines directly inside "opml"
// are taken too. Files larger than kMaximumSize, document type declarations (so no entity definitions and no
// external references) and non-OPML roots are refused with the XML parser's error codes.

#include <cstdint>

#include "foundation/xml/LWEXMParserDelegate.h"
#include "interchange/opml/LWOPMLDocumentBuilder.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

class LWOPMLParser final : public pf::Object, public LWEXMParserDelegate {
 public:
  static constexpr uint64_t kMaximumSize = uint64_t(256) << 20;

  LWOPMLParser(pf::Ref<pf::Data> data, LWOPMLDocumentBuilder* documentBuilder);
  // 0 on success, else the XML parser's error code; the builder always gets its end of text.
  int32_t parseOPML();

  bool parserDidStartElement(LWXMLParser& parser, const pf::String& name, pf::Dictionary* attributes) override;
  bool parserDidEndElement(LWXMLParser& parser, const pf::String& name) override;

 private:
  void insertOutline(pf::Dictionary* attributes, uint32_t level);

  int32_t parseState_ = 0;  // 0 outside opml, 1 inside opml, 2 inside body, 3 inside an outline
  uint32_t level_ = 0;
  pf::Ref<pf::Data> opmlData_;
  pf::Ref<LWOPMLDocumentBuilder> documentBuilder_;
};
