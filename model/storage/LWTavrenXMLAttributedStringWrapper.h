#pragma once
// The clipboard form of text: the copied text as the root of a small document archive (main.xml with the rich text
// and side folders, so images travel with it), the package serialised into one block of data. The copying side
// says whether page ranges and sections, and paragraphs and lists, go with the text; the pasting side gets the text
// back with its styles matched in its own style environment.
//
// XML: one element "text" with the attributes "do-pages-and-sections" and "do-paragrahs-and-lists" ("yes" or "no")
// holding the rich text. The writer closes the text with an end-of-text character, so a last paragraph without a
// break keeps its paragraph; the reader drops it again.

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"

class LWXMLDecoder;
class LWXMLUnarchiverEnvironment;

class LWTavrenXMLAttributedStringWrapper final : public pf::Object, public LWXMLCoding {
 public:
  // Keeps the string (not a copy).
  LWTavrenXMLAttributedStringWrapper(pf::Ref<pf::AttributedString> string, bool doPagesAndSections,
                                     bool doParagraphsAndLists);

  // The data put on the pasteboard under "LWTavrenAttributedStringXML".
  static pf::Ref<pf::Data> dataWithString(const pf::AttributedString& string, bool doPagesAndSections,
                                          bool doParagraphsAndLists);
  // The text of pasteboard data, its styles matched in the environment; null when the data is not such an archive.
  static pf::Ref<pf::AttributedString> stringWithData(const pf::Data& data, LWXMLUnarchiverEnvironment* environment);

  pf::AttributedString* attributedString() const { return string_.get(); }
  bool doPagesAndSections() const { return doPagesAndSections_; }
  bool doParagraphsAndLists() const { return doParagraphsAndLists_; }

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  pf::Ref<pf::AttributedString> string_;
  bool doPagesAndSections_;
  bool doParagraphsAndLists_;
};
