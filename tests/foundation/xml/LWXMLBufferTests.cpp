/*
 * Drives the low-level XML writer directly and compares the bytes it produces. openElement leaves
 * the start tag open so that attributes can follow; the first content, whether text, a number or
 * another buffer, completes the tag, and closeElement on a still open tag gives the self-closing
 * form. That state decides whether an attribute is accepted or raises LWXMLWriteError. The
 * remaining tests cover escaping, number formats, handing over the bytes and writing to disk.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "foundation/xml/LWXMLBuffer.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "support/TestEnvironment.h"

using pf::String;

namespace {

std::string text(LWXMLBuffer& b) { return std::string(b.bytes()); }

// Runs f and answers the reason of the LWXMLWriteError it raised, or "" when it raised nothing.
template <class F>
std::string writeErrorReason(F&& f) {
  try {
    f();
  } catch (const pf::Exception& e) {
    // A wrong exception name is recorded as a failure here, but the reason is still returned, so
    // the caller's comparison runs as well.
    EXPECT_EQ(e.name(), String("LWXMLWriteError"));
    return e.reason().utf8();
  }
  return "";
}

TEST(LWXMLBuffer, ElementsAttributesAndSelfClosingForm) {
  LWXMLBuffer b;
  b.addXMLDeclaration();
  b.openElement("a");
  // Tab and newline are written as character references because an XML parser turns the literal
  // characters into spaces inside an attribute value.
  b.addStringAttribute("s", "it's \"q\" <&>\t\n");
  b.addIntegerAttribute("i", -42);
  b.openElement("empty");
  b.closeElement("empty");
  b.openElement("t");
  b.pushString(String("x"));
  b.closeElement("t");
  b.closeElement("a");
  EXPECT_EQ(text(b),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
            "<a s='it&apos;s &quot;q&quot; &lt;&amp;&gt;&#x0009;&#x000A;' i='-42'><empty/><t>x</t></a>");
}

TEST(LWXMLBuffer, CharacterDataEscapes) {
  struct Case {
    std::u16string in;
    std::string out;
  } cases[] = {
      {u"\t\n\r<&>\"'", "&#x0009;&#x000A;&#x000D;&lt;&amp;&gt;&quot;&apos;"},
      {std::u16string(u"a\0b", 3), "a&#x0000;b"},
      {u"\u00E9\u05D0\u20AC", "\xC3\xA9\xD7\x90\xE2\x82\xAC"},
      {u"\U0001D11E", "\xF0\x9D\x84\x9E"},  // a pair becomes one four-byte sequence
      {u"x\xD834", "x\xED\xA0\xB4"},        // an unpaired high surrogate at the end
      {std::u16string(u"\xDD1E"
                      "a",
                      2),
       "\xED\xB4\x9E"
       "a"},  // an unpaired low surrogate
      {u"\x1F\x7F", "&#x001F;\x7F"},
  };
  for (const Case& c : cases) {
    LWXMLBuffer b;
    // The view carries its length, so the zero in "a\0b" does not cut the input short. An unpaired
    // surrogate is encoded as if it were an ordinary code point: 0xD834 becomes the three bytes ED
    // A0 B4, and 0xDD1E becomes ED B4 9E.
    b.pushString(String(std::u16string_view(c.in)));
    EXPECT_EQ(text(b), c.out);
  }
}

TEST(LWXMLBuffer, NumbersUseTheCLocaleWhateverTheUserLocale) {
  // A locale with a decimal comma, when the system has one.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied at once, because a later setlocale call may overwrite the string the pointer refers to.
  std::string saved = previous ? previous : "C";
  // When the locale is not installed, this call returns null and leaves the current one in place,
  // so the checks still run but without a decimal comma.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  LWXMLBuffer b;
  b.openElement("n");
  b.addFloatAttribute("f", 0.1f);
  b.addDoubleAttribute("d", 0.1);
  b.addDoubleAttribute("big", 1e300);
  b.addFloatAttribute("half", 0.5f);
  b.addIntegerAttribute("min", INT32_MIN);
  // Pushed values get no separator, so 2, 7 and AB run together as 27AB in the expected text.
  b.pushFloat(2.0f);
  b.pushInt(7);
  b.pushHexByte(0xAB);
  b.closeElement("n");
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(text(b),
            "<n f='0.10000000149011612' d='0.10000000000000001' big='1.0000000000000001e+300' half='0.5' "
            "min='-2147483648'>27AB</n>");
}

TEST(LWXMLBuffer, AttributesOutsideAStartTagRaise) {
  LWXMLBuffer b;
  b.openElement("a");
  // Text completes the start tag of a, so the four attribute calls that follow come too late.
  b.pushString(String("text"));
  EXPECT_EQ(writeErrorReason([&] { b.addIntegerAttribute("count", 1); }),
            "Added integer attribute while not inside tag (count)");
  EXPECT_EQ(writeErrorReason([&] { b.addStringAttribute("s", "v"); }), "Added string attribute while not inside tag");
  EXPECT_EQ(writeErrorReason([&] { b.addFloatAttribute("f", 1); }), "Added float attribute while not inside tag");
  EXPECT_EQ(writeErrorReason([&] { b.addDoubleAttribute("d", 1); }), "Added double attribute while not inside tag");
}

TEST(LWXMLBuffer, NamespacePrefixAndAppendingBuffers) {
  LWXMLBuffer inner;
  inner.openElement("b");
  inner.closeElement("b");
  LWXMLBuffer outer("ns:");
  outer.openElement("a");
  outer.addStringAttribute("k", "v");
  outer.appendXMLBuffer(inner);  // completes the open start tag first
  outer.closeElement("a");
  // The prefix goes on the elements and attributes that outer writes itself, while the appended
  // bytes keep their own names, so b has none.
  EXPECT_EQ(text(outer), "<ns:a ns:k='v'><b/></ns:a>");
}

TEST(LWXMLBuffer, DetachHandsOverTheBytesAndStartsAfresh) {
  LWXMLBuffer b;
  // Well past the first block, so that the block grows several times.
  std::u16string big(100000, u'x');
  b.pushString(String(std::u16string_view(big)));
  EXPECT_EQ(std::string(b.asCString()).size(), 100000u);
  // The copy must be taken before detacheData, which leaves the buffer empty.
  pf::Ref<pf::Data> copy = b.makeDataYesCopy();
  pf::Ref<pf::Data> data = b.detacheData();
  EXPECT_EQ(data->length(), 100000u);
  EXPECT_TRUE(data->isEqual(copy.get()));
  EXPECT_EQ(b.logicalSize(), 0u);
  b.openElement("a");
  b.closeElement("a");
  EXPECT_EQ(text(b), "<a/>");
}

TEST(LWXMLBuffer, WritesItsContentToAFile) {
  tavren_test::TempDir dir;
  LWXMLBuffer b;
  b.openElement("a");
  b.closeElement("a");
  ASSERT_TRUE(b.writeToFile(dir / "out.xml"));
  EXPECT_EQ(tavren_test::readFile(dir / "out.xml"), "<a/>");
  // A path that can't be opened is reported by the return value and not by an exception.
  EXPECT_FALSE(b.writeToFile(dir / "missing-folder" / "out.xml"));
}

}  // namespace
