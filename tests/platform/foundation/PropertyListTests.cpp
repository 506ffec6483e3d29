/*
 * Checks PropertyList reading, writing and validation in XML and binary, then the form of
 * makeUUIDString's results. everyKind() supplies a valid document with many sorts of value that
 * several tests write, damage or compare. Hostile binary input is built byte by byte: arrayOf()
 * encodes array objects, and binaryList() wraps encoded objects with the header, offset table and
 * trailer a reader needs. Refused input must give back no object and set an error.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/foundation/UUID.h"
#include "platform/foundation/Values.h"
#include "support/TestEnvironment.h"

using namespace pf;
using Format = PropertyList::Format;

namespace {

// One value of every kind, nested.
Ref<Dictionary> everyKind() {
  // inner is held twice, in the array and under "dictionary", so writing must accept a shared
  // object that is not part of a cycle.
  auto inner = pf::make<MutableDictionary>();
  inner->setObject(box("text with <markup> & \"quotes\" and \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"), "string");
  inner->setObject(box(""), "empty");
  auto dict = pf::make<MutableDictionary>();
  dict->setObject(box(true), "yes");
  dict->setObject(box(false), "no");
  dict->setObject(box(int32_t(-7)), "negative");
  // The two ends of the signed 64-bit range catch a detour through double, which cannot hold
  // INT64_MAX exactly.
  dict->setObject(Number::withLongLong(INT64_MAX), "largest");
  dict->setObject(Number::withLongLong(INT64_MIN), "smallest");
  // 0.1 has no exact binary form and the next value has 17 significant digits, so the XML text
  // must keep enough digits to give back the same double.
  dict->setObject(box(0.1), "tenth");
  dict->setObject(box(-1.2345678901234567e300), "huge");
  // A whole number of seconds, because XML drops fractions and the round trip would otherwise not
  // compare equal.
  dict->setObject(Date::withTimeIntervalSinceReferenceDate(700000000), "date");
  // Includes a zero byte and bytes that are not valid UTF-8, so data handled as text would show.
  const uint8_t bytes[] = {0, 1, 2, 0xFF, 0x80};
  dict->setObject(Data::withBytes(bytes, sizeof bytes), "data");
  dict->setObject(pf::make<Data>(), "no data");
  dict->setObject(pf::make<Array>(std::initializer_list<Ref<Object>>{box("a"), box(int32_t(2)), inner}), "array");
  dict->setObject(pf::make<Array>(), "empty array");
  dict->setObject(inner, "dictionary");
  return dict;
}

// Passes the length, since binary lists contain zero bytes that would end a C string early.
std::string bytesOf(const Data& d) { return std::string(reinterpret_cast<const char*>(d.bytes()), d.length()); }

}  // namespace

TEST(PropertyList, EveryKindRoundTripsInBothForms) {
  auto original = everyKind();
  for (Format f : {Format::XML, Format::Binary}) {
    Ref<Error> error;
    Ref<Data> data = PropertyList::write(original.get(), f, &error);
    ASSERT_TRUE(data) << error->description().utf8();
    // Starts as the wrong format, so the check below passes only if read() really sets it.
    Format found = f == Format::XML ? Format::Binary : Format::XML;
    Ref<Object> back = PropertyList::read(*data, &found, &error);
    ASSERT_TRUE(back) << error->description().utf8();
    EXPECT_EQ(found, f);
    EXPECT_TRUE(back->isEqual(original.get())) << back->description().utf8();
    // Kinds survive, not just values: a bool stays a bool, an integer an integer, a real a real.
    auto* d = cast<Dictionary>(back.get());
    EXPECT_EQ(d->objectForKeyOfClass<Number>("yes")->kind(), Number::Kind::Bool);
    EXPECT_FALSE(d->objectForKeyOfClass<Number>("negative")->isFloatingPoint());
    EXPECT_TRUE(d->objectForKeyOfClass<Number>("tenth")->isFloatingPoint());
    // Keys keep the order they were written in.
    EXPECT_EQ(d->allKeys(), original->allKeys());
  }
  // The XML form is the usual document.
  std::string xml = bytesOf(*PropertyList::write(original.get(), Format::XML));
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
  EXPECT_NE(xml.find("<key>tenth</key>"), std::string::npos);
  EXPECT_EQ(bytesOf(*PropertyList::write(original.get(), Format::Binary)).rfind("bplist00", 0), 0u);
}

TEST(PropertyList, DatesKeepFractionsInBinaryAndSecondsInXML) {
  // A quarter second is exact in a double, so any difference comes from the format and not from
  // rounding in the literal.
  auto date = Date::withTimeIntervalSinceReferenceDate(123456789.25);
  auto bin = cast<Date>(PropertyList::read(*PropertyList::write(date.get(), Format::Binary)));
  ASSERT_TRUE(bin);
  EXPECT_DOUBLE_EQ(bin->timeIntervalSinceReferenceDate(), 123456789.25);
  auto xml = cast<Date>(PropertyList::read(*PropertyList::write(date.get(), Format::XML)));
  ASSERT_TRUE(xml);
  EXPECT_DOUBLE_EQ(xml->timeIntervalSinceReferenceDate(), 123456789.0);
}

TEST(PropertyList, WritingRefusesWhatAPropertyListCannotHold) {
  auto selfHolding = pf::make<MutableArray>();
  // The array now retains itself. It would never be freed without the removal at the end of the
  // test.
  selfHolding->addObject(selfHolding);
  // The date case lies 3e9 seconds, about 95 years, after the 2001 reference date, so around 2096.
  // The unsigned case is too large for a signed 64-bit integer.
  struct Case {
    const char* what;
    Ref<Object> value;
  } cases[] = {
      {"null marker", Ref<Object>(Null::shared())},
      {"null inside a dictionary", pf::make<Dictionary>(std::initializer_list<Dictionary::Entry>{
                                        {"k", Ref<Object>(Null::shared())}})},
      {"unsigned above the signed range", Number::withUnsignedLongLong(UINT64_MAX)},
      {"date past 2069", Date::withTimeIntervalSinceReferenceDate(3e9)},
      {"plain object", pf::make<Object>()},
      {"array holding itself", selfHolding},
  };
  // isValid() and write() must agree on each value, and write() must also say why through its
  // error.
  for (const auto& c : cases) {
    Ref<Error> error;
    EXPECT_FALSE(PropertyList::isValid(c.value.get())) << c.what;
    EXPECT_FALSE(PropertyList::write(c.value.get(), Format::Binary, &error)) << c.what;
    ASSERT_TRUE(error) << c.what;
    EXPECT_EQ(error->code(), PropertyListWriteInvalidError) << c.what;
  }
  selfHolding->removeAllObjects();  // break the cycle so the array can go
  EXPECT_FALSE(PropertyList::write(nullptr, Format::XML));
}

TEST(PropertyList, MalformedAndHostileInputFailsCleanly) {
  // The arrays are never closed: the point is the depth, which could exhaust the stack of a reader
  // that recurses without a limit.
  std::string deepXML = "<plist version=\"1.0\">";
  for (int i = 0; i < 100000; ++i) deepXML += "<array>";

  // A binary list whose objects nest 60000 arrays deep (each array's only item is the next object).
  auto deepBinary = [](uint32_t depth, bool cyclic) {
    std::string b = "bplist00";
    std::vector<uint32_t> offsets;
    // Each array takes three bytes: A1 for one item, then a two-byte big-endian reference. With
    // depth 60000 the last reference is 60000, which still fits in two bytes.
    for (uint32_t i = 0; i < depth; ++i) {
      offsets.push_back(static_cast<uint32_t>(b.size()));
      // In the cyclic form each array refers to object 0, so object 0 contains itself.
      uint32_t next = cyclic ? 0 : i + 1;
      b += char(0xA1);
      b += char(next >> 8);
      b += char(next & 0xFF);
    }
    offsets.push_back(static_cast<uint32_t>(b.size()));
    // The leaf, a false value, which ends the chain in the form without a cycle.
    b += char(0x08);
    uint64_t table = b.size();
    for (uint32_t o : offsets) {
      for (int s = 24; s >= 0; s -= 8) b += char((o >> s) & 0xFF);
    }
    // The trailer is 32 bytes: six zeros, the offset size, the reference size, then object count,
    // top object and table position as 64-bit big-endian numbers.
    b += std::string(6, '\0');
    b += char(4);
    b += char(2);
    auto be64 = [&](uint64_t v) {
      for (int s = 56; s >= 0; s -= 8) b += char((v >> s) & 0xFF);
    };
    be64(offsets.size());
    be64(0);
    be64(table);
    return b;
  };
  std::string goodBinary = bytesOf(*PropertyList::write(everyKind().get(), Format::Binary));
  // The library this rests on aborts on a string holding NUL; such strings are refused before it sees them.
  std::string nulString = bytesOf(*PropertyList::write(box("abc").get(), Format::Binary));
  // Overwrites the "b" in place, so the string's length and the offsets stay valid and the NUL is
  // the only damage.
  nulString[nulString.find("abc") + 1] = '\0';
  // Cuts into the 32-byte trailer, so its fields no longer sit where a reader counting back from
  // the end looks for them.
  std::string truncated = goodBinary.substr(0, goodBinary.size() - 5);
  std::string badTrailer = goodBinary;
  badTrailer[badTrailer.size() - 25] = char(0xFF);  // object count far past the data

  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"text", "hello"},
      {"unclosed XML", "<plist version=\"1.0\"><dict><key>a</key><string>b"},
      {"deep XML", deepXML},
      {"deep binary", deepBinary(60000, false)},
      {"cyclic binary", deepBinary(3, true)},
      {"truncated binary", truncated},
      {"bad trailer", badTrailer},
      {"magic only", "bplist00"},
      {"NUL in a binary string", nulString},
      {"NUL in an XML string", "<plist version=\"1.0\"><string>a&#x00;b</string></plist>"},
      {"NUL in an XML key", "<plist version=\"1.0\"><dict><key>a&#0;</key><true/></dict></plist>"},
  };
  for (const auto& c : cases) {
    Ref<Error> error;
    EXPECT_FALSE(PropertyList::read(c.bytes.data(), c.bytes.size(), nullptr, &error)) << c.what;
    ASSERT_TRUE(error) << c.what;
  }
  // Nesting up to the limit is fine.
  EXPECT_TRUE(PropertyList::read(deepBinary(200, false).data(), deepBinary(200, false).size()));

  PropertyList::Limits small;
  // goodBinary is a valid list, so its size alone causes this refusal, which has its own error
  // code.
  small.maxBytes = 10;
  Ref<Error> error;
  EXPECT_FALSE(PropertyList::read(goodBinary.data(), goodBinary.size(), nullptr, &error, small));
  EXPECT_EQ(error->code(), FileReadTooLargeError);
}

namespace {

// A binary list of the given encoded objects (object 0 on top), with 4-byte offsets and refSize-byte references.
std::string binaryList(const std::vector<std::string>& objects, int refSize) {
  // refSize is only recorded in the trailer. The objects must already have been encoded with the
  // same size, or their references will be misread.
  std::string b = "bplist00";
  std::vector<uint32_t> offsets;
  for (const std::string& o : objects) {
    offsets.push_back(static_cast<uint32_t>(b.size()));
    b += o;
  }
  // The table starts right after the last object, and its position goes into the trailer as the
  // last number.
  uint64_t table = b.size();
  for (uint32_t o : offsets) {
    for (int s = 24; s >= 0; s -= 8) b += char((o >> s) & 0xFF);
  }
  b += std::string(6, '\0');
  b += char(4);
  b += char(refSize);
  for (uint64_t v : {uint64_t(objects.size()), uint64_t(0), table}) {
    for (int s = 56; s >= 0; s -= 8) b += char((v >> s) & 0xFF);
  }
  return b;
}

// An array header for n items followed by the references.
std::string arrayOf(const std::vector<uint32_t>& refs, int refSize) {
  std::string o;
  // Counts up to 14 fit in the low half of the marker byte. The value 15 there means that the
  // count follows as an integer object, here 12 and four bytes: 100000 is written as 00 01 86 A0.
  if (refs.size() < 15) {
    o += char(0xA0 | refs.size());
  } else {
    o += char(0xAF);
    o += char(0x12);
    for (int s = 24; s >= 0; s -= 8) o += char((refs.size() >> s) & 0xFF);
  }
  for (uint32_t r : refs) {
    // Writes the low refSize bytes, highest first, so reference 1 with size 2 becomes 00 01. An
    // index too large for refSize would be cut off silently.
    for (int s = 8 * (refSize - 1); s >= 0; s -= 8) o += char((r >> s) & 0xFF);
  }
  return o;
}

std::string repeated(std::string_view unit, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += unit;
  return s;
}

}  // namespace

TEST(PropertyList, SharedBinaryObjectsAreBudgetedAgainstTheInputSize) {
  // Each array holds the next one twice: 40 levels in a few hundred bytes stand for 2^40 values.
  std::vector<std::string> doubling;
  // Array i refers twice to object i + 1, and array 39 to object 40, the string added next. Each
  // array costs only three bytes plus its offset.
  for (uint32_t i = 0; i < 40; ++i) doubling.push_back(arrayOf({i + 1, i + 1}, 1));
  doubling.push_back("\x51x");  // "x"
  // Few values, but one long string shared by many references.
  std::vector<std::string> longString{arrayOf(std::vector<uint32_t>(4000, 1), 2),
                                      std::string("\x5F\x11\x10\x00", 4) + std::string(4096, 's')};
  // Many references to one value, as in a long list of one repeated string: within the budget, and read whole.
  std::vector<std::string> wide{arrayOf(std::vector<uint32_t>(100000, 1), 1), "\x51y"};

  // The wide list passes because each of its 100000 items costs a byte of input, so the file grows
  // along with what it stands for. The other two stand for far more than their size.
  struct Case {
    const char* what;
    std::string bytes;
    bool reads;
  } cases[] = {
      {"doubling arrays", binaryList(doubling, 1), false},
      {"shared long string", binaryList(longString, 2), false},
      {"wide array of one value", binaryList(wide, 1), true},
  };
  for (const Case& c : cases) {
    Ref<Error> error;
    Ref<Object> plist = PropertyList::read(c.bytes.data(), c.bytes.size(), nullptr, &error);
    EXPECT_EQ(bool(plist), c.reads) << c.what;
    if (!c.reads) {
      ASSERT_TRUE(error) << c.what;
      // Running over the budget is reported as corrupt data, not as a file that is too large.
      EXPECT_EQ(error->code(), PropertyListReadCorruptError) << c.what;
    }
  }
  // This and the check at the end pick cases by index, so reordering the table would change what
  // they test.
  auto wideRead = cast<Array>(PropertyList::read(cases[2].bytes.data(), cases[2].bytes.size()));
  ASSERT_TRUE(wideRead);
  EXPECT_EQ(wideRead->count(), 100000u);
  EXPECT_EQ(stringValue(wideRead->objectAtIndex(99999)), String("y"));

  // The budget is a limit like the others.
  PropertyList::Limits generous;
  // The long string stands for 4000 x 4096 = 16,384,000 characters in a file of about 12 KB, some
  // 1,350 for each byte. Refused under the default limits, it is read with this setting.
  generous.maxExpansion = 2000;
  Ref<Error> error;
  EXPECT_TRUE(PropertyList::read(cases[1].bytes.data(), cases[1].bytes.size(), nullptr, &error, generous))
      << error->description().utf8();
}

TEST(PropertyList, XMLNestingCountSkipsCommentsCDATAAndInstructions) {
  const std::string head = "<plist version=\"1.0\">";
  // A count that believed the hidden closing tags would see each repeated piece open and close one
  // array, and take 100000 real levels for none. One that believed the hidden opening tags would
  // refuse the list with 1000 comments, which is really one level deep.
  struct Case {
    const char* what;
    std::string xml;
    bool reads;
  } cases[] = {
      // Closing tags hidden where the parser does not see them must not cancel real opening tags.
      {"closing tags in comments", head + repeated("<array><!-- </array> -->", 100000), false},
      {"closing tags in CDATA", head + repeated("<array><string><![CDATA[</array>]]></string>", 100000), false},
      {"closing tags in instructions", head + repeated("<array><?pi </array>?>", 100000), false},
      {"closing tags in a declaration", head + repeated("<array><!DOCTYPE x [ </array> ]>", 100000), false},
      {"unterminated comment", head + "<array><!-- </array>", false},
      // Tags inside them do not count towards the depth either.
      {"opening tags in comments", head + "<array>" + repeated("<!-- <array> -->", 1000) + "</array></plist>", true},
      {"comments and CDATA beside values",
       head + "<array><!-- </dict> --><string><![CDATA[<dict>]]></string><?pi <array>?></array></plist>", true},
      {"byte-order mark", "\xEF\xBB\xBF" + head + "<array><true/></array></plist>", true},
  };
  for (const Case& c : cases) {
    Ref<Error> error;
    Ref<Object> plist = PropertyList::read(c.xml.data(), c.xml.size(), nullptr, &error);
    EXPECT_EQ(bool(plist), c.reads) << c.what;
    if (!c.reads) {
      EXPECT_TRUE(error) << c.what;
    }
  }
}

TEST(PropertyList, FilesAreWrittenAtomicallyAndReadBack) {
  tavren_test::TempDir dir;
  auto p = dir / "list.plist";
  ASSERT_TRUE(PropertyList::writeToFile(everyKind().get(), p, Format::XML));
  // Starts as the other format to show that readFromFile() sets it.
  Format f = Format::Binary;
  auto back = PropertyList::readFromFile(p, &f);
  ASSERT_TRUE(back);
  EXPECT_EQ(f, Format::XML);
  // everyKind() builds a new dictionary on each call, so this compares contents, not identity.
  EXPECT_TRUE(back->isEqual(everyKind().get()));

  // A value that cannot be written leaves the file as it was.
  EXPECT_FALSE(PropertyList::writeToFile(Null::shared(), p, Format::XML));
  EXPECT_TRUE(PropertyList::readFromFile(p));

  tavren_test::writeFile(p, "garbage");
  Ref<Error> error;
  EXPECT_FALSE(PropertyList::readFromFile(p, nullptr, &error));
  // The error names the file, so a caller can report which one failed to parse.
  EXPECT_EQ(error->userInfo()->stringForKey(FilePathErrorKey), stringFromPath(p));
}

TEST(UUID, LowerCaseHyphenatedAndFresh) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    std::string s = makeUUIDString().utf8();
    // 32 hexadecimal digits and four hyphens.
    ASSERT_EQ(s.size(), 36u);
    for (size_t k = 0; k < s.size(); ++k) {
      // The hyphens split the digits into groups of 8, 4, 4, 4 and 12.
      if (k == 8 || k == 13 || k == 18 || k == 23) {
        EXPECT_EQ(s[k], '-');
      } else {
        EXPECT_TRUE((s[k] >= '0' && s[k] <= '9') || (s[k] >= 'a' && s[k] <= 'f')) << s;
      }
    }
    seen.insert(s);
  }
  // The set drops duplicates, so a repeated string would leave fewer than 100.
  EXPECT_EQ(seen.size(), 100u);
}
