/*
 * Checks the sequential archive form three ways: values written by SequentialArchiver and read
 * back by SequentialUnarchiver, bytes compared with hand-laid fixtures, and damaged bytes that
 * must be refused. Values are decoded in the order they were encoded, since each read continues
 * where the last one stopped. The whole-object functions return null and give a reason on failure,
 * while a direct encode or decode call throws.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "support/TestEnvironment.h"

using namespace pf;
using namespace std::string_literals;

namespace {

std::string bytesOf(const Data& d) { return std::string(reinterpret_cast<const char*>(d.bytes()), d.length()); }
Ref<Data> dataOf(const std::string& s) { return Data::withBytes(s.data(), s.size()); }
std::string fixture(const std::string& name) {
  return tavren_test::readFile(tavren_test::fixturesDir() / "sequential" / name);
}

Ref<Object> roundTrip(const Object* value, std::string* reason = nullptr) {
  Ref<Data> data = SequentialArchiver::archivedDataWithRootObject(value, SequentialClassRegistry::platformClasses(),
                                                                  reason);
  if (!data) return nullptr;
  return SequentialUnarchiver::unarchiveObjectWithData(*data, SequentialClassRegistry::platformClasses(), reason);
}

// 4 is the streamer version, 0x0b the length of "streamtyped" (11), and 0x81 introduces a two-byte
// integer, low byte first: 0xe8 0x03 is 0x03e8, or 1000, the system version.
const std::string kHeader = "\x04\x0bstreamtyped\x81\xe8\x03"s;

}  // namespace

TEST(SequentialArchive, PlatformValuesRoundTrip) {
  auto inner = pf::make<MutableDictionary>();
  inner->setObject(box("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D and text"), "hebrew");
  inner->setObject(box(""), "empty");
  // 40000 is past the signed 16-bit range and the 70000 data bytes below are past the unsigned
  // one, so lengths are tried beyond both limits.
  std::string big(40000, 'x');
  // 0x92 also stands for the first reference in a stream, so raw data has to be taken by length
  // and not interpreted.
  const uint8_t bytes[] = {0, 1, 0x80, 0x92, 0xFF};
  std::vector<Ref<Object>> values = {
      box("hello"),
      box(big.c_str()),
      Number::withBool(true),
      Number::withChar(-128),
      Number::withUnsignedChar(200),
      Number::withShort(-300),
      Number::withUnsignedShort(65535),
      Number::withInt(-111),  // a tag value as an integer
      Number::withInt(INT32_MIN),
      Number::withUnsignedInt(UINT32_MAX),
      Number::withLongLong(-5),
      Number::withUnsignedLongLong(4000000000u),
      Number::withFloat(1.5f),
      Number::withFloat(-0.0f),
      Number::withFloat(3.0f),
      Number::withDouble(0.1),
      Number::withDouble(-1.2345678901234567e300),
      Data::withBytes(bytes, sizeof bytes),
      pf::make<Data>(),
      pf::make<MutableData>(std::vector<uint8_t>(70000, 7)),
      Date::withTimeIntervalSinceReferenceDate(700000000.25),
      Ref<Object>(Null::shared()),
      pf::make<Array>(std::vector<Ref<Object>>{box("a"), box(int32_t(2)), inner}),
      pf::make<MutableArray>(),
      inner,
      inner->copy(),
  };
  for (const Ref<Object>& value : values) {
    std::string reason;
    Ref<Object> back = roundTrip(value.get(), &reason);
    ASSERT_TRUE(back) << value->description().utf8() << ": " << reason;
    EXPECT_TRUE(back->isEqual(value.get())) << value->description().utf8();
    // The dynamic types are compared through references, so a MutableArray read back as an Array
    // fails here even if isEqual accepts the two.
    const pf::Object& backObject = *back;
    const pf::Object& valueObject = *value;
    EXPECT_EQ(typeid(backObject), typeid(valueObject)) << value->description().utf8();
    if (auto* n = dynamic_cast<Number*>(value.get())) {
      auto* m = static_cast<Number*>(back.get());
      // -0.0 equals 0.0 in a plain comparison, so a lost sign shows only through signbit.
      EXPECT_EQ(std::signbit(n->doubleValue()), std::signbit(m->doubleValue()));
      if (n->kind() != Number::Kind::Bool) {
        EXPECT_EQ(m->kind(), n->kind());
      }
    }
  }
}

TEST(SequentialArchive, SharedObjectsAndStringsAreWrittenOnce) {
  // The first two elements are one object and the third is an equal string of its own. Reading
  // must keep that difference: identity for 0 and 1, equality alone for 2.
  Ref<StringObject> shared = box("same");
  auto array = pf::make<Array>(std::vector<Ref<Object>>{shared, shared, box("same")});
  Ref<Data> data = SequentialArchiver::archivedDataWithRootObject(array.get());
  ASSERT_TRUE(data);
  std::string written = bytesOf(*data);
  // The class name and the string's type encoding appear once each.
  EXPECT_EQ(written.find("NSString"), written.rfind("NSString"));
  auto back = pf::cast<Array>(SequentialUnarchiver::unarchiveObjectWithData(*data));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->count(), 3u);
  EXPECT_EQ(back->objectAtIndex(0), back->objectAtIndex(1));
  EXPECT_NE(back->objectAtIndex(0), back->objectAtIndex(2));
  EXPECT_TRUE(back->objectAtIndex(2)->isEqual(shared.get()));
}

// Archives whose bytes are laid out by hand: the writer makes exactly these bytes and the reader reads them back.
TEST(SequentialArchive, HandLaidFixtures) {
  // Adjacent literals are joined into one and the s suffix covers the whole of it, so the zero
  // bytes inside stay part of the string.
  std::string hello = kHeader +
                      "\x84\x01@"                                                   // group "@"
                      "\x84\x84\x84\x08NSString\x01\x84\x84\x08NSObject\x00\x85"s +  // object, its class chain
                      "\x84\x01+\x05hello"                                          // group "+": the UTF-8 bytes
                      "\x86";                                                       // end of object
  EXPECT_EQ(fixture("string-hello.typedstream"), hello);
  EXPECT_EQ(bytesOf(*SequentialArchiver::archivedDataWithRootObject(box("hello").get())), hello);

  // Shared strings are numbered as they first appear: @ is 0, NSNumber 1, NSValue 2, NSObject 3, *
  // 4 and i 5. References start at 0x92, so string 5 is 0x97. The value 300 is 0x012c, stored low
  // byte first after 0x81.
  std::string number = kHeader +
                       "\x84\x01@"
                       "\x84\x84\x84\x08NSNumber\x00\x84\x84\x07NSValue\x00\x84\x84\x08NSObject\x00\x85"s +
                       "\x84\x01*\x84\x84\x01i"  // group "*": a new C string holding the new shared string "i"
                       "\x97\x81\x2c\x01"         // group "i" (shared string 5), 300 in two bytes
                       "\x86";
  EXPECT_EQ(fixture("number-int.typedstream"), number);
  EXPECT_EQ(bytesOf(*SequentialArchiver::archivedDataWithRootObject(Number::withInt(300).get())), number);

  struct Case {
    const char* file;
    Ref<Object> value;
  };
  auto dictionary = pf::make<MutableDictionary>();
  const uint8_t three[] = {1, 2, 3};
  dictionary->setObject(Data::withBytes(three, 3), "k");
  Ref<StringObject> a = box("a");
  const Case cases[] = {
      {"string-hello.typedstream", box("hello")},
      {"number-int.typedstream", Number::withInt(300)},
      {"array-shared.typedstream", pf::make<Array>(std::vector<Ref<Object>>{a, a, Number::withFloat(1.5f)})},
      {"dictionary-data.typedstream", dictionary->copy()},
      {"number-double-big-endian.typedstream", Number::withDouble(0.5)},
  };
  for (const Case& c : cases) {
    std::string reason;
    Ref<Object> read = SequentialUnarchiver::unarchiveObjectWithData(*dataOf(fixture(c.file)),
                                                                     SequentialClassRegistry::platformClasses(),
                                                                     &reason);
    ASSERT_TRUE(read) << c.file << ": " << reason;
    EXPECT_TRUE(read->isEqual(c.value.get())) << c.file;
    if (std::string(c.file).find("big-endian") == std::string::npos) {
      EXPECT_EQ(bytesOf(*SequentialArchiver::archivedDataWithRootObject(c.value.get())), fixture(c.file)) << c.file;
    }
  }
  SequentialUnarchiver bigEndian(*dataOf(fixture("number-double-big-endian.typedstream")));
  EXPECT_TRUE(bigEndian.isBigEndian());
  EXPECT_EQ(bigEndian.systemVersion(), 1000);
}

TEST(SequentialArchive, TypedValuesAndClassVersions) {
  SequentialArchiver archiver;
  int32_t x = 3, y = -4;
  archiver.encodeValuesOfObjCTypes("ii", {&x, &y});
  struct Rect {
    float x, y, w, h;
  } rect{1.5f, 2, 3, 4.25f};
  // The encoding nests two structs, yet in memory they are four floats in a row, like the flat
  // Rect. Encoding and layout must agree, as the archiver gets only a raw pointer.
  archiver.encodeValueOfObjCType("{_NSRect={_NSPoint=ff}{_NSSize=ff}}", &rect);
  int16_t shorts[3] = {1, -2, 300};
  archiver.encodeValueOfObjCType("[3s]", shorts);
  // Members of unequal size leave padding: usually c is at 0, i at 4, d at 8 and s at 16. The
  // offsets have to be worked out from "cidS", or padding bytes would be read as values.
  struct Mixed {
    int8_t c;
    int32_t i;
    double d;
    uint16_t s;
  } mixed{-3, 70000, 0.125, 0xFFFF};
  archiver.encodeValueOfObjCType("{mixed=cidS}", &mixed);
  archiver.encodeObject(pf::make<MutableArray>().get());
  archiver.encodeUnsignedShort(0x2E);
  archiver.encodeBool(true);

  SequentialUnarchiver unarchiver(*archiver.archiverData());
  // A group of two read one value at a time.
  EXPECT_EQ(unarchiver.decodeInt(), 3);
  // Takes the second value of the group already open; no new type encoding is read for it.
  EXPECT_EQ(unarchiver.decodeInt(), -4);
  Rect back{};
  unarchiver.decodeValueOfObjCType("{_NSRect={_NSPoint=ff}{_NSSize=ff}}", &back);
  EXPECT_EQ(back.x, 1.5f);
  EXPECT_EQ(back.h, 4.25f);
  int16_t shortsBack[3] = {};
  unarchiver.decodeValueOfObjCType("[3s]", shortsBack);
  EXPECT_EQ(shortsBack[2], 300);
  Mixed mixedBack{};
  unarchiver.decodeValueOfObjCType("{mixed=cidS}", &mixedBack);
  EXPECT_EQ(mixedBack.c, -3);
  EXPECT_EQ(mixedBack.i, 70000);
  EXPECT_EQ(mixedBack.d, 0.125);
  EXPECT_EQ(mixedBack.s, 0xFFFF);
  EXPECT_TRUE(unarchiver.decodeObjectOfClass<MutableArray>());
  // Versions are known only for classes met so far, so these checks follow the decoding of the
  // array. Its class chain also brings in NSArray, while no string object was stored, so NSString
  // has no version.
  EXPECT_EQ(unarchiver.versionForClassName("NSMutableArray"), 0);
  EXPECT_EQ(unarchiver.versionForClassName("NSArray"), 0);
  EXPECT_EQ(unarchiver.versionForClassName("NSString"), SequentialUnarchiver::NoVersion);
  EXPECT_EQ(unarchiver.decodeUnsignedShort(), 0x2E);
  EXPECT_TRUE(unarchiver.decodeBool());
  // Reading past the end fails cleanly.
  EXPECT_THROW(unarchiver.decodeInt(), Exception);
}

// Type encodings are parsed once per shared string: a new encoding between two uses of an old one reads right, and
// the reader keeps one parsed form per distinct encoding however often it comes back.
TEST(SequentialArchive, ParsedEncodingsAreKeptOncePerEncoding) {
  SequentialArchiver archiver;
  archiver.encodeInt(1);
  archiver.encodeFloat(2.5f);
  archiver.encodeInt(3);
  int32_t a = 4, b = 5;
  archiver.encodeValuesOfObjCTypes("ii", {&a, &b});
  archiver.encodeFloat(6.5f);
  // Fifty numbers repeat the same encodings over and over, so the count at the end would climb
  // with them if parsed forms were kept per use.
  std::vector<Ref<Object>> numbers;
  for (int i = 0; i < 50; ++i) numbers.push_back(Number::withInt(i));
  archiver.encodeObject(pf::make<Array>(numbers).get());

  SequentialUnarchiver unarchiver(*archiver.archiverData());
  EXPECT_EQ(unarchiver.decodeInt(), 1);
  EXPECT_EQ(unarchiver.decodeFloat(), 2.5f);
  EXPECT_EQ(unarchiver.decodeInt(), 3);
  EXPECT_EQ(unarchiver.parsedEncodingCount(), 2u);
  EXPECT_EQ(unarchiver.decodeInt(), 4);
  EXPECT_EQ(unarchiver.decodeInt(), 5);
  EXPECT_EQ(unarchiver.decodeFloat(), 6.5f);
  EXPECT_EQ(unarchiver.parsedEncodingCount(), 3u);
  auto array = unarchiver.decodeObjectOfClass<Array>();
  ASSERT_TRUE(array);
  EXPECT_TRUE(array->isEqual(pf::make<Array>(numbers).get()));
  // "@" and "*" join "i", "f" and "ii"; the class names are shared strings too but never parsed.
  EXPECT_EQ(unarchiver.parsedEncodingCount(), 5u);
}

// Whole numbers take the short integer form only inside its 32-bit range; at its edges (2^31 is a float's nearest
// value to the largest integer) every float and double is written and reads back exactly, the sign of zero too.
TEST(SequentialArchive, WholeFloatsAtTheIntegerFormsEdges) {
  // Floats just under 2^31 are 128 apart, so 2147483520 is the largest one that fits a signed
  // 32-bit integer; 2147483648 itself does not fit, though -2147483648 does. An integer zero has
  // no sign, so -0.0 cannot take that form and keep its own.
  const float floats[] = {2147483648.0f, -2147483648.0f, 2147483520.0f, -2147483520.0f, 4294967296.0f, -0.0f,
                          0.0f, 3.0e38f, -1.5f};
  const double doubles[] = {2147483648.0, -2147483648.0, 2147483647.0, -2147483647.0, -0.0, 1.0e300};
  SequentialArchiver archiver;
  for (float f : floats) archiver.encodeFloat(f);
  for (double d : doubles) archiver.encodeDouble(d);
  ASSERT_TRUE(archiver.archiverData());
  SequentialUnarchiver unarchiver(*archiver.archiverData());
  for (float f : floats) {
    float back = unarchiver.decodeFloat();
    EXPECT_EQ(back, f);
    EXPECT_EQ(std::signbit(back), std::signbit(f)) << f;
  }
  for (double d : doubles) {
    double back = unarchiver.decodeDouble();
    EXPECT_EQ(back, d);
    EXPECT_EQ(std::signbit(back), std::signbit(d)) << d;
  }
}

TEST(SequentialArchive, WritingWhatTheFormCannotHoldFails) {
  struct Unknown final : Object {};
  std::string reason;
  EXPECT_FALSE(SequentialArchiver::archivedDataWithRootObject(pf::make<Unknown>().get(),
                                                              SequentialClassRegistry::platformClasses(), &reason));
  EXPECT_NE(reason.find("no sequential form"), std::string::npos);
  // -5 as a long long round-trips above, so it is the size of the value that is refused here, not
  // its kind: writing must fail and not drop the upper bits.
  EXPECT_FALSE(SequentialArchiver::archivedDataWithRootObject(Number::withLongLong(INT64_MAX).get(),
                                                              SequentialClassRegistry::platformClasses(), &reason));
  SequentialArchiver archiver;
  int32_t v = 0;
  EXPECT_THROW(archiver.encodeValueOfObjCType("^i", &v), Exception);
}

TEST(SequentialArchive, BadInputFailsWithAReason) {
  const std::string hello = fixture("string-hello.typedstream");
  // Requires both a null result and a reason that contains the expected text, so an archive
  // refused for some other fault does not pass.
  auto bad = [](const std::string& bytes, const std::string& expected) {
    std::string reason;
    Ref<Object> read = SequentialUnarchiver::unarchiveObjectWithData(*dataOf(bytes),
                                                                     SequentialClassRegistry::platformClasses(),
                                                                     &reason);
    EXPECT_FALSE(read) << expected;
    EXPECT_NE(reason.find(expected), std::string::npos) << "wanted \"" << expected << "\", got \"" << reason << "\"";
  };
  // Every cut of a good archive.
  for (size_t cut = 0; cut < hello.size(); ++cut) {
    // Cuts run from the empty input up to one byte short, where only the end-of-object mark is
    // missing; even that has to be an error with a reason.
    std::string reason;
    EXPECT_FALSE(SequentialUnarchiver::unarchiveObjectWithData(*dataOf(hello.substr(0, cut)),
                                                               SequentialClassRegistry::platformClasses(), &reason))
        << cut;
    EXPECT_FALSE(reason.empty());
  }
  std::string notAllowed = hello;
  notAllowed.replace(notAllowed.find("NSString"), 8, "NSXString");
  // The byte before the name is its length, raised from 8 to 9 with the longer name. Left at 8,
  // the reader would take NSXStrin as the name and g as the version, and report another fault.
  notAllowed[notAllowed.find("NSXString") - 1] = 9;
  bad(notAllowed, "class not allowed in this archive: NSXString");
  std::string latin1 = hello;
  // In UTF-8 0xe9 opens a three-byte sequence and needs two continuation bytes; the l that follows
  // is not one.
  latin1[latin1.find("hello") + 1] = '\xe9';
  bad(latin1, "string that is not UTF-8");
  bad("\x04\x0bstreamtypes\x81\xe8\x03"s, "unknown signature");
  bad("\x03\x0bstreamtyped\x81\xe8\x03"s, "streamer version 4");
  // A string longer than the bytes left.
  bad(kHeader + "\x84\x01@\x84\x84\x84\x08NSString\x01\x84\x84\x08NSObject\x00\x85\x84\x01+\x82\xff\xff\xff\x7f"s,
      "ends too early");
  // An array that claims more elements than bytes.
  bad(kHeader + "\x84\x01@\x84\x84\x84\x07NSArray\x00\x84\x84\x08NSObject\x00\x85\x84\x01i\x82\x00\x00\x00\x10\x86"s,
      "count larger than the bytes left");
  // A value of another type than the class reads.
  std::string wrongType = hello;
  // Index 2 is the type letter, after the new-string mark and the length 1. The stream stays well
  // formed and only the group's type is wrong.
  wrongType[wrongType.find("\x84\x01+") + 2] = 'i';
  bad(wrongType, "where + was expected");
  // An array that holds itself: the reference points at the object being read.
  bad(kHeader + "\x84\x01@\x84\x84\x84\x07NSArray\x00\x84\x84\x08NSObject\x00\x85\x84\x01i\x01\x92\x92\x86"s,
      "still being read");
  // A reference to nothing read before.
  bad(kHeader + "\x84\x01@\xa0"s, "reference to nothing stored before");
  // More contents than the class reads.
  std::string extra = hello;
  // Goes in before the last byte, which ends the object, so the surplus group lies inside the
  // string object and not after it.
  extra.insert(extra.size() - 1, "\x92\x85"s);
  bad(extra, "holds more than its class reads");
  // Arrays nested beyond the depth limit.
  std::string deep = kHeader + "\x84\x01@"s;
  std::string arrayClass = "\x84\x84\x84\x07NSArray\x00\x84\x84\x08NSObject\x00\x85\x84\x01i\x01"s;
  deep += arrayClass;
  // Reuses earlier items by number: 0x92 is string 0, "@"; 0x93 is object 1, the NSArray class,
  // the outer array being object 0; 0x95 is string 3, "i". Strings and objects are numbered apart.
  // The innermost array lacks its element, so the depth limit has to act before the bytes run out.
  for (int i = 0; i < 200; ++i) deep += "\x92\x84\x93\x95\x01"s;  // group "@", a new NSArray, group "i", 1
  bad(deep, "nested too deeply");
  // Type encodings that would ask for unbounded work, or that this reader does not take.
  bad(kHeader + "\x84\x08[9[0c]]@"s, "array of empty elements");
  // The encoding comes from the archive itself, so the reader has to refuse a pointer type on its
  // own, just as the writer does.
  bad(kHeader + "\x84\x02^i"s, "type code not supported");
}
