#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>
#include <string>

#include "foundation/xml/LWXMLParser.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using pf::String;

namespace {

pf::Ref<pf::Data> bytes(std::string_view s) { return pf::Data::withBytes(s.data(), s.size()); }

// Records every event as a compact line of text.
class Recorder : public pf::Object, public LWEXMParserDelegate {
 public:
  std::string log;
  std::function<bool(LWXMLParser&, const String&)> onStart;
  std::function<bool(LWXMLParser&, const String&)> onCharacters;

  pf::Ref<pf::Data> keptCDATA;
  bool parserDidStartElement(LWXMLParser& p, const String& name, pf::Dictionary* attributes) override {
    log += "S(";
    log += name.utf8();
    if (attributes) {
      for (const auto& [k, v] : *attributes) {
        log += ' ';
        log += k.utf8();
        log += '=';
        log += pf::stringValue(v.get()).utf8();
      }
    }
    log += ")";
    return onStart ? onStart(p, name) : true;
  }
  bool parserDidEndElement(LWXMLParser&, const String& name) override {
    log += "E(" + name.utf8() + ")";
    return true;
  }
  bool parserFoundCharacters(LWXMLParser& p, const String& s) override {
    log += "C(" + s.utf8() + ")";
    return onCharacters ? onCharacters(p, s) : true;
  }
  bool parserFoundCDATA(LWXMLParser&, const pf::Data& d) override {
    log += "D(" + std::string(reinterpret_cast<const char*>(d.bytes()), d.length()) + ")";
    keptCDATA = pf::Ref<pf::Data>(const_cast<pf::Data*>(&d));  // a delegate may keep what it is handed
    return true;
  }
  bool parserFoundComment(LWXMLParser&, const String& s) override {
    log += "M(" + s.utf8() + ")";
    return true;
  }
  bool parserFoundProcessingInstruction(LWXMLParser&, const String& t, const String& c) override {
    log += "P(" + t.utf8() + "|" + c.utf8() + ")";
    return true;
  }
};

// Parses xml with a recorder; answers the events, or "error N" when the parse failed.
std::string events(std::string_view xml, bool reportComments = true) {
  auto parser = pf::make<LWXMLParser>(bytes(xml));
  parser->setReportsCommentsAndInstructions(reportComments);
  Recorder r;
  parser->setDelegate(&r);
  if (!parser->parse()) return "error " + std::to_string(parser->error());
  return r.log;
}

int errorOf(std::string_view xml) {
  auto parser = pf::make<LWXMLParser>(bytes(xml));
  parser->setReportsCommentsAndInstructions(true);
  Recorder r;
  parser->setDelegate(&r);
  EXPECT_FALSE(parser->parse()) << xml;
  return parser->error();
}

TEST(LWXMLParser, ElementEvents) {
  struct Case {
    const char* xml;
    const char* events;
  } cases[] = {
      // Line breaks and tabs between elements produce no character events; spaces inside elements do.
      {"\n\t<a>\r\n<b/>\n</a>\n", "S(a)S(b)E(b)E(a)"},
      {"<a> <b/> </a>", "S(a)C( )S(b)E(b)C( )E(a)"},
      // Two attributes without white space between them, the second in double quotes.
      {"<e x='1'y=\"2\"/>", "S(e x=1 y=2)E(e)"},
      {"<e x='1' x='2'></e>", "S(e x=2)E(e)"},
      // References are separate pieces of text; line breaks inside text are dropped.
      {"<a>&#65;&#x42;</a>", "S(a)C(A)C(B)E(a)"},
      {"<a>x&amp;y\nz</a>", "S(a)C(x)C(&)C(y)C(z)E(a)"},
      {"<a>&#x110000;&#x1D11E;&lt;&gt;&apos;&quot;</a>", "S(a)C(\xEF\xBF\xBD)C(\xF0\x9D\x84\x9E)C(<)C(>)C(')C(\")E(a)"},
      // Attribute values keep white space, accept "<" and decode references.
      {"<a v='&lt;&#x9;\tz &quot;' w=\"<'\"/>", "S(a v=<\t\tz \" w=<')E(a)"},
      {"<b></b ><c/>", "S(b)E(b)S(c)E(c)"},
      {"<ab><a></a></ab>", "S(ab)S(a)E(a)E(ab)"},
      {"<?xml version='1.0' ?><!--c--d--><a><![CDATA[<x>]]><!----></a>",
       "P(xml|version='1.0' )M(c--d)S(a)D(<x>)M()E(a)"},
      {"<!DOCTYPE a><a/>", "S(a)E(a)"},
      {"<!DOCTYPE a [<!ELEMENT a ANY>]><a/>", "S(a)E(a)"},
      {"<\xD7\x90 \xD7\x91='\xD7\x92'/>", "S(\xD7\x90 \xD7\x91=\xD7\x92)E(\xD7\x90)"},
      {"<a/><b/>", "S(a)E(a)S(b)E(b)"},
      // An unpaired surrogate, as the writer writes one, reads back as that unit (shown here as U+FFFD).
      {"<a>x\xED\xA0\xB4</a>", "S(a)C(x\xEF\xBF\xBD)E(a)"},
      {"", ""},
      // A UTF-8 byte-order mark before the document is not text.
      {"\xEF\xBB\xBF<?xml version='1.0'?><a/>", "P(xml|version='1.0')S(a)E(a)"},
      {"\xEF\xBB\xBF", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(events(c.xml), c.events) << c.xml;
}

// Comments and processing instructions are skipped undecoded unless asked for (invalid UTF-8 inside one is then not
// looked at); their ends are still found, and an error names the line where the parse stopped.
TEST(LWXMLParser, CommentsSkippedByDefaultAndErrorsNameTheLine) {
  EXPECT_EQ(events("<?xml version='1.0'?><!--c\x80--><a><?pi x?><!----></a>", false), "S(a)E(a)");
  EXPECT_EQ(events("<a><!-- no end</a>", false), "error 9");
  EXPECT_EQ(events("<a><?pi no end</a>", false), "error 8");
  struct Case {
    const char* xml;
    uint32_t line;
  } cases[] = {{"<a></b>", 1}, {"<a>\n\n<b></a>", 3}, {"<a>\n<!--\n\n-->\n&bad;</a>", 5}, {"<a>\n", 2}};
  for (const Case& c : cases) {
    auto parser = pf::make<LWXMLParser>(bytes(c.xml));
    Recorder r;
    parser->setDelegate(&r);
    EXPECT_FALSE(parser->parse()) << c.xml;
    EXPECT_EQ(parser->lastLine(), c.line) << c.xml;
  }
}

TEST(LWXMLParser, ErrorTable) {
  struct Case {
    const char* xml;
    int code;
  } cases[] = {
      {"<", 5},
      {"<a", 5},
      {"<a b='1", 5},
      {"<a>&#65", 5},
      {"<a>&", 5},
      {"<a v='&'/>", 5},
      {"<!DOCTYPE x", 5},
      {"<a>", 5},  // ends with an element still open
      {"<a><b></b>", 5},
      {"<a b>", 6},
      {"<!x>", 7},
      {"<? x?>", 8},
      {"<?pi no end", 8},
      {"<!-x-->", 9},
      {"<!-- no end", 9},
      {"<![CDAT[x]]>", 10},
      {"<a><![CDATA[x</a>", 10},
      {"<1a/>", 13},
      {"<a/b>", 13},
      {"<a 1='x'/>", 13},
      {"<a b=1/>", 14},
      {"<a></a x>", 15},
      {"<a></a", 15},
      {"<a>&foo;</a>", 16},
      {"<a>&#X41;</a>", 16},
      {"<a>&#12a;</a>", 16},
      {"<a>&#;</a>", 16},
      {"<!DOCTYPE x [ <!ENTITY y 'z'> ]x>", 17},
      {"</a>", 18},
      {"<a></b>", 19},
      {"<a><b></a>", 19},
      // Close tags that share a prefix with the open element's name.
      {"<ab></a>", 19},
      {"<a></ab>", 19},
      {"<a><b/></a></a>", 18},
      {" <a/>", 21},
      {"<a/> <b/>", 21},
      {"<a>\xFF</a>", 28},
      {"<a b='\xC0\xAF'/>", 28},
      {"<a b='x&amp;\xE0\x80\x80'/>", 28},
      {"<a\xE2\x82/>", 28},
      {"<a><!--\x80--></a>", 28},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.xml), c.code) << c.xml;

  auto parser = pf::make<LWXMLParser>(bytes("<a></b>"));
  EXPECT_FALSE(parser->parse());
  EXPECT_EQ(parser->lastOffset(), 3u);
  EXPECT_FALSE(parser->parse()) << "a parser parses once";
}

TEST(LWXMLParser, ErrorTexts) {
  EXPECT_EQ(LWXMLParser::errorCodeString(0), String("No error"));
  EXPECT_EQ(LWXMLParser::errorCodeString(10), String("Bad_cdata"));
  EXPECT_EQ(LWXMLParser::errorCodeString(16), String("Bad ampersend entity"));
  EXPECT_EQ(LWXMLParser::errorCodeString(21), String("Chatacters outside tag"));
  EXPECT_EQ(LWXMLParser::errorCodeString(27), String("Incompatible format version"));
  EXPECT_EQ(LWXMLParser::errorCodeString(28), String("Invalid UTF-8 text"));
  EXPECT_EQ(LWXMLParser::errorCodeString(99), String("unknown error code: 99"));
  EXPECT_EQ(LWXMLParser::errorCodeString(-1), String("unknown error code: -1"));
}

TEST(LWXMLParser, NestingIsBounded) {
  std::string deep;
  for (uint32_t i = 0; i < LWXMLParser::MaximumDepth; ++i) deep += "<a>";
  for (uint32_t i = 0; i < LWXMLParser::MaximumDepth; ++i) deep += "</a>";
  auto ok = pf::make<LWXMLParser>(bytes(deep));
  EXPECT_TRUE(ok->parse());
  EXPECT_EQ(errorOf("<a>" + deep + "</a>"), LWXMLLimitExceeded);
}

TEST(LWXMLParser, ElementCountIsBounded) {
  std::string many = "<r>";
  for (int i = 0; i < 999; ++i) many += "<e/>";
  many += "</r>";
  for (uint64_t limit : {uint64_t(999), uint64_t(1000)}) {
    auto parser = pf::make<LWXMLParser>(bytes(many));
    Recorder r;
    parser->setDelegate(&r);
    parser->setMaximumElements(limit);
    EXPECT_EQ(parser->parse(), limit == 1000) << limit;
    if (limit == 999) {
      EXPECT_EQ(parser->error(), LWXMLLimitExceeded);
    }
  }
  // The default is far above any real document and well below what would exhaust memory.
  EXPECT_GE(LWXMLParser::DefaultMaximumElements, uint64_t(1) << 20);
  EXPECT_LE(LWXMLParser::DefaultMaximumElements, uint64_t(1) << 24);
}

TEST(LWXMLParser, DelegatesStopTheParse) {
  {
    auto parser = pf::make<LWXMLParser>(bytes("<a>x</a>"));
    Recorder r;
    r.onCharacters = [](LWXMLParser&, const String&) { return false; };
    parser->setDelegate(&r);
    EXPECT_FALSE(parser->parse());
    EXPECT_EQ(parser->error(), LWXMLDelegateAborted);
  }
  {
    auto parser = pf::make<LWXMLParser>(bytes("<a><b/></a>"));
    Recorder r;
    r.onStart = [](LWXMLParser& p, const String& name) { return name == "b" ? p.setError(25) : true; };
    parser->setDelegate(&r);
    EXPECT_FALSE(parser->parse());
    EXPECT_EQ(parser->error(), 25);
  }
  {
    // A flagged error stops the parse after the call, keeping the flagged code.
    auto parser = pf::make<LWXMLParser>(bytes("<a><b/><c/></a>"));
    Recorder r;
    r.onStart = [](LWXMLParser& p, const String& name) {
      if (name == "b") p.flagError(26);
      return true;
    };
    parser->setDelegate(&r);
    EXPECT_FALSE(parser->parse());
    EXPECT_EQ(parser->error(), 26);
    EXPECT_EQ(r.log, "S(a)S(b)");
  }
}

TEST(LWXMLParser, SubTreesAreHandedToAnotherDelegateAndBack) {
  auto parser = pf::make<LWXMLParser>(bytes("<doc><sub k='v'><x>t</x></sub><y/></doc>"));
  Recorder outer, inner;
  outer.onStart = [&](LWXMLParser& p, const String& name) {
    if (name == "sub") p.setDelegate(&inner);
    return true;
  };
  parser->setDelegate(&outer);
  ASSERT_TRUE(parser->parse());
  EXPECT_EQ(outer.log, "S(doc)S(sub k=v)E(sub)S(y)E(y)E(doc)");
  EXPECT_EQ(inner.log, "S(x)C(t)E(x)");
  EXPECT_EQ(parser->delegate(), &outer);
}

TEST(LWXMLParser, ADelegateStillReadingAnEnclosingElementIsRefused) {
  // A builder shared between an element and one nested inside it would lose what it collected.
  auto parser = pf::make<LWXMLParser>(bytes("<doc><sub><sub/></sub></doc>"));
  Recorder outer, inner;
  outer.onStart = [&](LWXMLParser& p, const String&) {
    p.setDelegate(&inner);
    return true;
  };
  inner.onStart = [&](LWXMLParser& p, const String&) {
    p.setDelegate(&inner);
    return true;
  };
  parser->setDelegate(&outer);
  EXPECT_FALSE(parser->parse());
  EXPECT_EQ(parser->error(), LWXMLBadDocumentStructure);
}

}  // namespace

namespace {

// Keeps the attributes of the elements named "keep" and notes every attribute dictionary it is handed.
struct AttributeKeeper : LWEXMParserDelegate {
  std::vector<pf::Ref<pf::Dictionary>> kept;
  std::vector<const pf::Dictionary*> seen;
  bool parserDidStartElement(LWXMLParser&, const String& name, pf::Dictionary* attributes) override {
    if (attributes) seen.push_back(attributes);
    if (attributes && name == "keep") kept.emplace_back(attributes);
    return true;
  }
  bool parserDidEndElement(LWXMLParser&, const String&) override { return true; }
  bool parserFoundCharacters(LWXMLParser&, const String&) override { return true; }
};

}  // namespace

TEST(LWXMLParser, AttributeDictionariesAreReusedOnlyWhenNoOneKeepsThem) {
  std::string xml = "<root>";
  for (int i = 0; i < 200; ++i) xml += "<e a='" + std::to_string(i) + "' b='x'/>";
  xml += "<keep k='1'/>";
  for (int i = 0; i < 50; ++i) xml += "<e c='" + std::to_string(i) + "'/>";
  xml += "<keep k='2' m='3'/></root>";
  auto parser = pf::make<LWXMLParser>(bytes(xml));
  AttributeKeeper keeper;
  parser->setDelegate(&keeper);
  ASSERT_TRUE(parser->parse());
  // What a delegate keeps is never emptied or refilled by later elements.
  ASSERT_EQ(keeper.kept.size(), 2u);
  EXPECT_EQ(keeper.kept[0]->count(), 1u);
  EXPECT_EQ(keeper.kept[0]->stringForKey("k"), String("1"));
  EXPECT_EQ(keeper.kept[1]->count(), 2u);
  EXPECT_EQ(keeper.kept[1]->stringForKey("m"), String("3"));
  EXPECT_NE(keeper.kept[0].get(), keeper.kept[1].get());
  // The 250 elements whose attributes nobody kept shared a handful of dictionaries.
  std::set<const pf::Dictionary*> distinct(keeper.seen.begin(), keeper.seen.end());
  EXPECT_EQ(keeper.seen.size(), 252u);
  EXPECT_LE(distinct.size(), 4u);
}

TEST(LWXMLParser, ReusedAttributeDictionariesHoldOnlyTheirElementsAttributesInOrder) {
  std::string many;
  for (int i = 0; i < 14; ++i) many += " k" + std::to_string(i) + "='" + std::to_string(i) + "'";
  struct Case {
    std::string xml;
    std::string events;
  } cases[] = {
      // Fewer, reordered, repeated, none, more: each element sees its own attributes in document order.
      {"<r><e a='1' b='2'/><e a='3'/><e b='4' a='5'/><e a='6' a='7' b='8'/><e/><e a='1' b='2' c='3'/>"
       "<e a='1' b='2'/></r>",
       "S(r)S(e a=1 b=2)E(e)S(e a=3)E(e)S(e b=4 a=5)E(e)S(e a=7 b=8)E(e)S(e)E(e)S(e a=1 b=2 c=3)E(e)"
       "S(e a=1 b=2)E(e)E(r)"},
      {"<r><e a='1' b='2'><f a='3'/></e><e b='4'><f/></e></r>",
       "S(r)S(e a=1 b=2)S(f a=3)E(f)E(e)S(e b=4)S(f)E(f)E(e)E(r)"},
      // A large dictionary (looked up through an index) handed on to an element with fewer of the same names.
      {"<r><e" + many + "/><e k0='x' k1='y'/><e k0='z' k9='w'/></r>",
       "S(r)S(e k0=0 k1=1 k2=2 k3=3 k4=4 k5=5 k6=6 k7=7 k8=8 k9=9 k10=10 k11=11 k12=12 k13=13)E(e)S(e k0=x k1=y)E(e)"
       "S(e k0=z k9=w)E(e)E(r)"},
  };
  for (const Case& c : cases) EXPECT_EQ(events(c.xml), c.events) << c.xml;

  // Lookups by name agree with the entries after the reuse.
  struct Lookups : LWEXMParserDelegate {
    std::vector<std::string> seen;
    bool parserDidStartElement(LWXMLParser&, const String& name, pf::Dictionary* attributes) override {
      if (name == "e")
        seen.push_back(attributes->stringForKey("k1").utf8() + "|" + attributes->stringForKey("k9").utf8() + "|" +
                       std::to_string(attributes->containsKey("k12")));
      return true;
    }
  } lookups;
  auto parser = pf::make<LWXMLParser>(bytes(cases[2].xml));
  parser->setDelegate(&lookups);
  ASSERT_TRUE(parser->parse());
  EXPECT_EQ(lookups.seen, (std::vector<std::string>{"1|9|1", "y||0", "|w|0"}));
}

TEST(LWXMLParser, NamesValuesAndTextsAreToldApartPastTheirFirstSixteenBytes) {
  const std::string hebrew = "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA";
  const std::string mixed = "abc" + hebrew + hebrew + hebrew + "defghijklmnopqrstuvwxyz\xE2\x82\xAC" + hebrew +
                            "\xF0\x9F\x98\x80" + "0123456789abcdefghij";
  const std::string sixteen = "abcdefghijklmnop", tail = "qrstuvwxyz0123";
  struct Case {
    std::string xml;
    std::string events;
  } cases[] = {
      // Long names and values that differ only past their sixteenth byte and before their last eight.
      {"<r><" + sixteen + "A" + tail + "/><" + sixteen + "B" + tail + " " + sixteen + "C" + tail + "='x' " + sixteen +
           "D" + tail + "='y'/></r>",
       "S(r)S(" + sixteen + "A" + tail + ")E(" + sixteen + "A" + tail + ")S(" + sixteen + "B" + tail + " " + sixteen +
           "C" + tail + "=x " + sixteen + "D" + tail + "=y)E(" + sixteen + "B" + tail + ")E(r)"},
      {"<r><e v='" + sixteen + "A" + tail + "'/><e v='" + sixteen + "B" + tail + "'/><e v='" + sixteen + "'/></r>",
       "S(r)S(e v=" + sixteen + "A" + tail + ")E(e)S(e v=" + sixteen + "B" + tail + ")E(e)S(e v=" + sixteen +
           ")E(e)E(r)"},
      {"<r><e v='" + std::string(47, 'y') + "1'/><e v='" + std::string(47, 'y') + "2'/><e v='" + std::string(48, 'y') +
           "1'/></r>",
       "S(r)S(e v=" + std::string(47, 'y') + "1)E(e)S(e v=" + std::string(47, 'y') + "2)E(e)S(e v=" +
           std::string(48, 'y') + "1)E(e)E(r)"},
      {"<r><a>0123456789abcdef-one</a><a>0123456789abcdef-two</a><a>0123456789abcdef</a></r>",
       "S(r)S(a)C(0123456789abcdef-one)E(a)S(a)C(0123456789abcdef-two)E(a)S(a)C(0123456789abcdef)E(a)E(r)"},
      // Names of every length around sixteen bytes, closed with and without white space.
      {"<nnnnnnnnnnnnnnn><nnnnnnnnnnnnnnnn/><nnnnnnnnnnnnnnnnn></nnnnnnnnnnnnnnnnn ></nnnnnnnnnnnnnnn>",
       "S(nnnnnnnnnnnnnnn)S(nnnnnnnnnnnnnnnn)E(nnnnnnnnnnnnnnnn)S(nnnnnnnnnnnnnnnnn)E(nnnnnnnnnnnnnnnnn)"
       "E(nnnnnnnnnnnnnnn)"},
      // Text mixing ASCII with two-, three- and four-byte sequences, long enough for the wide steps.
      {"<a>" + mixed + "</a><!---->", "S(a)C(" + mixed + ")E(a)M()"},
      {"<a b='" + mixed + "'/>", "S(a b=" + mixed + ")E(a)"},
  };
  for (const Case& c : cases) EXPECT_EQ(events(c.xml), c.events) << c.xml;
  // Documents that end inside a long name or value.
  EXPECT_EQ(errorOf("<a><" + std::string(40, 'n')), LWXMLUnexpectedEndOfFile);
  EXPECT_EQ(errorOf("<a v='" + std::string(40, 'v')), LWXMLUnexpectedEndOfFile);
  EXPECT_EQ(errorOf("<a>" + std::string(40, 't')), LWXMLUnexpectedEndOfFile);
  EXPECT_EQ(errorOf("<a " + std::string(20, 'n') + "\xC3"), LWXMLInvalidUTF8);
}

namespace {

// Notes where the text of each element name it is handed lives, the names of the elements that end and the
// attributes named "v".
struct NameWatcher : LWEXMParserDelegate {
  std::vector<const char16_t*> starts;
  std::vector<std::string> startNames, endNames, values;
  bool parserDidStartElement(LWXMLParser&, const String& name, pf::Dictionary* attributes) override {
    starts.push_back(name.data());
    startNames.push_back(name.utf8());
    values.push_back(attributes ? attributes->stringForKey("v").utf8() : "");
    return true;
  }
  bool parserDidEndElement(LWXMLParser&, const String& name) override {
    endNames.push_back(name.utf8());
    return true;
  }
};

}  // namespace

TEST(LWXMLParser, RepeatedNamesAreOneStringAndManyDistinctNamesStillRead) {
  // A name read again after many new names (the table grown several times over) is the same string.
  std::string xml = "<r><p/><q/>";
  for (int i = 0; i < 1000; ++i) xml += "<e" + std::to_string(i) + "/>";
  xml += "<p/><q/><p/></r>";
  {
    auto parser = pf::make<LWXMLParser>(bytes(xml));
    NameWatcher watcher;
    parser->setDelegate(&watcher);
    ASSERT_TRUE(parser->parse());
    ASSERT_EQ(watcher.starts.size(), 1006u);
    std::set<const char16_t*> distinct(watcher.starts.begin(), watcher.starts.end());
    EXPECT_EQ(distinct.size(), 1003u);
    EXPECT_EQ(watcher.starts[1], watcher.starts[1003]);
    EXPECT_EQ(watcher.starts[1], watcher.starts[1005]);
    EXPECT_EQ(watcher.starts[2], watcher.starts[1004]);
  }
  // Past the names the parser keeps, new names are still read right, nested, and closed with or without a lookup.
  // Long names and values alike but for a few bytes in the middle share slots often and must still be told apart.
  auto longName = [](int i) { return "abcdefghijklmnop" + std::to_string(i) + "qrstuvwxyz0123"; };
  xml = "<r>";
  std::vector<std::string> names{"r"}, values{""};
  for (int i = 0; i < 5000; ++i) {
    xml += "<" + longName(i) + " v='" + longName(i * 7) + "'/>";
    names.push_back(longName(i));
    values.push_back(longName(i * 7));
  }
  xml += "<x1 a='1'><x2>t</x2 ><x3></x3></x1 ><" + longName(7) + "/></r>";
  for (const char* name : {"x1", "x2", "x3"}) names.push_back(name), values.push_back("");
  names.push_back(longName(7));
  values.push_back("");
  auto parser = pf::make<LWXMLParser>(bytes(xml));
  NameWatcher watcher;
  parser->setDelegate(&watcher);
  ASSERT_TRUE(parser->parse());
  EXPECT_EQ(watcher.startNames, names);
  EXPECT_EQ(watcher.values, values);
  EXPECT_EQ(std::vector<std::string>(watcher.endNames.end() - 5, watcher.endNames.end()),
            (std::vector<std::string>{"x2", "x3", "x1", longName(7), "r"}));
  EXPECT_EQ(watcher.starts[8], watcher.starts[5004]) << "a name read early is kept";
  std::string mismatch = xml.substr(0, xml.size() - 4) + "<x4></x5 ></r>";
  EXPECT_EQ(errorOf(mismatch), LWXMLMismatchOpenClose);
}
