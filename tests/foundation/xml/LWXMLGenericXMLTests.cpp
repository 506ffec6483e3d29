/*
 * Turns XML text into nested dictionaries, looks elements up by name and writes the dictionaries
 * out as XML again. An element's dictionary holds its "name" and, where it has them, "attributes"
 * and "sub-elements", an array that mixes strings with further element dictionaries. The document
 * is a dictionary of the same shape, with the outermost element among its sub-elements. Broken
 * input gives no dictionary but a parser error code, while lookups that fail and items that can't
 * be written leave a log line.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/xml/LWXMLGenericXML.h"
#include "foundation/xml/LWXMLGenericXMLExtractor.h"
#include "foundation/xml/LWXMLGenericXMLWriter.h"
#include "foundation/xml/LWXMLParserError.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "support/TestEnvironment.h"

using pf::String;

namespace {

pf::Ref<pf::Data> bytes(std::string_view s) { return pf::Data::withBytes(s.data(), s.size()); }
std::string str(const pf::Data* d) { return std::string(reinterpret_cast<const char*>(d->bytes()), d->length()); }

// Callers that look only at the result leave error out; a null pointer is then passed on to the
// extractor.
pf::Ref<pf::MutableDictionary> extract(std::string_view xml, int32_t* error = nullptr) {
  return LWXMLGenericXMLExtractor::extractDocumentDictionaryWithData(bytes(xml), error);
}

TEST(LWXMLGenericXML, ReadsElementsAttributesAndJoinedText) {
  // The empty b splits the text in two. After it the parser reports "a", the decoded reference
  // (hex 42 is "B") and "c" separately, and these must end up as the single item "aBc".
  auto document = extract("<item id='7'>text<b/>a&#x42;c<empty/></item>");
  ASSERT_TRUE(document);
  EXPECT_EQ(document->stringForKey("name"), String("root-element"));
  EXPECT_FALSE(document->containsKey("attributes"));
  pf::Dictionary* item = subelementNamed(*document, "item");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->objectForKeyOfClass<pf::Dictionary>("attributes")->stringForKey("id"), String("7"));
  pf::Array* items = subelements(*item);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->count(), 4u);  // a string, an element, one joined string, an element
  EXPECT_EQ(pf::stringValue(items->objectAtIndex(0)), String("text"));
  EXPECT_EQ(pf::stringValue(items->objectAtIndex(2)), String("aBc"));
  pf::Dictionary* empty = subelementNamed(*item, "empty");
  ASSERT_TRUE(empty);
  // An element without content has no "sub-elements" key at all, rather than an empty array.
  EXPECT_FALSE(empty->containsKey("sub-elements"));
  EXPECT_EQ(subelementNamed(*item, "missing"), nullptr);
}

TEST(LWXMLGenericXML, TextSubelements) {
  auto document = extract("<r><title>Hello</title><box><inner/></box></r>");
  ASSERT_TRUE(document);
  pf::Dictionary* r = subelementNamed(*document, "r");
  EXPECT_EQ(textSubelementNamed(*r, "title"), String("Hello"));
  // Opened after the lookup that succeeds, so the two lines counted below belong to the two
  // failures: box exists but holds an element, and nothing does not exist.
  pf::LogCapture log;
  EXPECT_TRUE(textSubelementNamed(*r, "box").isNull());
  EXPECT_TRUE(textSubelementNamed(*r, "nothing").isNull());
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(log.lines()[0].hasPrefix("textSubelementNamed - not a text subelement: "));
}

TEST(LWXMLGenericXML, WritesBackWhatItRead) {
  const char* in =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE u>\n<update version=\"2.1\">\n\t<!-- note -->\n"
      "\t<notes lang='en'>Fixes &amp; more<![CDATA[dropped]]></notes>\n\t<?pi x?>\n\t<empty></empty>\n</update>\n";
  // The comment, the instruction, the DOCTYPE, the CDATA section and the white space between
  // elements are lost here, so the writer never sees them.
  auto document = extract(in);
  ASSERT_TRUE(document);
  pf::Ref<pf::Data> out = LWXMLGenericXMLWriter::xmlDataWithDocumentDictionary(document);
  EXPECT_EQ(str(out.get()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
            "<update version='2.1'><notes lang='en'>Fixes &amp; more</notes><empty/></update>");
  // What was written reads back to the same dictionaries, and xmllint accepts it.
  auto again = extract(str(out.get()));
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->isEqual(document.get()));
  // Asserted first, so that a missing tool is not mistaken for rejected XML.
  ASSERT_EQ(std::system("command -v xmllint >/dev/null 2>&1"), 0) << "xmllint (libxml2-utils) must be installed";
  tavren_test::TempDir dir;
  tavren_test::writeFile(dir / "update.xml", str(out.get()));
  EXPECT_EQ(std::system(("xmllint --noout '" + (dir / "update.xml").string() + "'").c_str()), 0);
}

TEST(LWXMLGenericXML, WriterSkipsItemsOfTheWrongKind) {
  auto element = pf::make<pf::MutableDictionary>();
  // Built by hand because the number 3 is neither a string nor an element dictionary. The writer
  // has to leave it out, log it and still close the element.
  element->setObject(pf::box("e"), "name");
  element->setObject(
      pf::make<pf::Array>(std::initializer_list<pf::Ref<pf::Object>>{pf::box("a<"), pf::box(int32_t(3))}),
      "sub-elements");
  auto document = pf::make<pf::MutableDictionary>();
  document->setObject(pf::make<pf::Array>(std::initializer_list<pf::Ref<pf::Object>>{element}), "sub-elements");
  pf::LogCapture log;
  EXPECT_EQ(str(LWXMLGenericXMLWriter::xmlDataWithDocumentDictionary(document).get()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<e>a&lt;</e>");
  EXPECT_TRUE(log.contains("outputElement: LWXMLGenericXMLWriter bad element type"));
}

TEST(LWXMLGenericXML, UnclosedOrBrokenInputIsAnError) {
  int32_t error = 0;
  EXPECT_FALSE(extract("<a><b>text</b>", &error));
  EXPECT_EQ(error, LWXMLUnexpectedEndOfFile);
  EXPECT_FALSE(extract("<a>&bogus;</a>", &error));
  EXPECT_EQ(error, LWXMLBadEntity);
  // The variable still holds LWXMLBadEntity from the call before, so the 0 shows that a successful
  // parse overwrites it.
  EXPECT_TRUE(extract("<a/>", &error));
  EXPECT_EQ(error, 0);
}

}  // namespace
