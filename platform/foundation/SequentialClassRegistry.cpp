/*
 * Maps archived class names to decoders and C++ types to encoders, and builds the table of the
 * platform's own classes. A row made with addClass fills both maps: reading looks up the stored
 * name, writing the object's dynamic type. The encode and decode helpers below work in pairs and
 * must make matching coder calls in the same order, because the stream holds no field names.
 * Lookups return pointers into the registry, so rows belong in it before it is used.
 */
#include "platform/foundation/SequentialClassRegistry.h"

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace pf {

// A second decoder for a name replaces the first, so a registry copied from another can override a
// row it took over.
void SequentialClassRegistry::addDecodable(std::string name, Decoder decoder) {
  decoders_[std::move(name)] = std::move(decoder);
}

void SequentialClassRegistry::addEncodable(std::type_index type, std::vector<SequentialClassVersion> chain,
                                           Encoder encoder) {
  encoders_[type] = EncodableClass{std::move(chain), std::move(encoder)};
}

// Kinds are tried in the order they were added and the first match wins, so a narrow test must be
// added before a wider one that accepts the same objects.
void SequentialClassRegistry::addEncodableKind(std::function<bool(const Object&)> matches,
                                               std::vector<SequentialClassVersion> chain, Encoder encoder) {
  kinds_.emplace_back(std::move(matches), EncodableClass{std::move(chain), std::move(encoder)});
}

const SequentialClassRegistry::Decoder* SequentialClassRegistry::decoderForClassName(const std::string& name) const {
  auto found = decoders_.find(name);
  return found == decoders_.end() ? nullptr : &found->second;
}

// The exact lookup does not consider base classes; an object of an unregistered subclass is found
// only through a kind. A pointer into kinds_ lasts until another kind is added, since the vector
// may then move its elements.
const SequentialClassRegistry::EncodableClass* SequentialClassRegistry::encodableClassOf(const Object& object) const {
  auto found = encoders_.find(std::type_index(typeid(object)));
  if (found != encoders_.end()) return &found->second;
  for (const auto& kind : kinds_) {
    if (kind.first(object)) return &kind.second;
  }
  return nullptr;
}

namespace {

// The type code a number is written with, by its kind.
const char* numberType(const Number& n) {
  // Bool and Char share "c", so the archive does not tell them apart and decodeNumber makes both
  // with Number::withChar.
  switch (n.kind()) {
    case Number::Kind::Bool: case Number::Kind::Char: return "c";
    case Number::Kind::UnsignedChar: return "C";
    case Number::Kind::Short: return "s";
    case Number::Kind::UnsignedShort: return "S";
    case Number::Kind::Int: return "i";
    case Number::Kind::UnsignedInt: return "I";
    case Number::Kind::LongLong: return "q";
    case Number::Kind::UnsignedLongLong: return "Q";
    case Number::Kind::Float: return "f";
    case Number::Kind::Double: return "d";
  }
  // Reached by a kind without a case above; encodeNumber then stores the number as a 32-bit
  // integer.
  return "i";
}

// Writes the type letter as a C string, then the value in a group of that type: an Int of 5 gives
// a "*" group holding "i", then an "i" group holding 5. decodeNumber needs the letter first to
// know what to read.
void encodeNumber(const Number& n, SequentialArchiver& coder) {
  const char* type = numberType(n);
  coder.encodeCString(type);
  // Each case needs a variable exactly as wide as its type, because the archiver copies that many
  // bytes from the address.
  switch (type[0]) {
    case 'c': { int8_t v = static_cast<int8_t>(n.longLongValue()); coder.encodeValueOfObjCType(type, &v); break; }
    case 'C': { uint8_t v = static_cast<uint8_t>(n.unsignedLongLongValue()); coder.encodeValueOfObjCType(type, &v); break; }
    case 's': { int16_t v = static_cast<int16_t>(n.longLongValue()); coder.encodeValueOfObjCType(type, &v); break; }
    case 'S': { uint16_t v = static_cast<uint16_t>(n.unsignedLongLongValue()); coder.encodeValueOfObjCType(type, &v); break; }
    case 'i': { int32_t v = static_cast<int32_t>(n.longLongValue()); coder.encodeValueOfObjCType(type, &v); break; }
    case 'I': { uint32_t v = static_cast<uint32_t>(n.unsignedLongLongValue()); coder.encodeValueOfObjCType(type, &v); break; }
    // A value beyond the archive's 32-bit form makes the archiver throw, which ends the whole
    // archive: 3000000000 fails as "q" but passes as "Q", whose unsigned form reaches 4294967295.
    case 'q': { int64_t v = n.longLongValue(); coder.encodeValueOfObjCType(type, &v); break; }
    case 'Q': { uint64_t v = n.unsignedLongLongValue(); coder.encodeValueOfObjCType(type, &v); break; }
    case 'f': { float v = n.floatValue(); coder.encodeValueOfObjCType(type, &v); break; }
    default: { double v = n.doubleValue(); coder.encodeValueOfObjCType(type, &v); break; }
  }
}

Ref<Object> decodeNumber(SequentialUnarchiver& coder) {
  std::string type = coder.decodeCString();
  // The letter comes from the archive, so a string of another length must be refused before
  // type[0] picks a case.
  if (type.size() != 1) coder.fail("number of an unknown type");
  switch (type[0]) {
    case 'c': { int8_t v; coder.decodeValueOfObjCType("c", &v); return Number::withChar(v); }
    case 'C': { uint8_t v; coder.decodeValueOfObjCType("C", &v); return Number::withUnsignedChar(v); }
    case 's': { int16_t v; coder.decodeValueOfObjCType("s", &v); return Number::withShort(v); }
    case 'S': { uint16_t v; coder.decodeValueOfObjCType("S", &v); return Number::withUnsignedShort(v); }
    // numberType never yields 'l' or 'L'; they are accepted only on reading, as 32-bit integers.
    case 'i': case 'l': { int32_t v; coder.decodeValueOfObjCType("i", &v); return Number::withInt(v); }
    case 'I': case 'L': { uint32_t v; coder.decodeValueOfObjCType("I", &v); return Number::withUnsignedInt(v); }
    case 'q': { int64_t v; coder.decodeValueOfObjCType("q", &v); return Number::withLongLong(v); }
    case 'Q': { uint64_t v; coder.decodeValueOfObjCType("Q", &v); return Number::withUnsignedLongLong(v); }
    case 'f': { float v; coder.decodeValueOfObjCType("f", &v); return Number::withFloat(v); }
    case 'd': { double v; coder.decodeValueOfObjCType("d", &v); return Number::withDouble(v); }
    default: coder.fail("number of an unknown type");
  }
}

std::vector<Ref<Object>> decodeElements(SequentialUnarchiver& coder) {
  int32_t count = coder.decodeInt();
  // The count comes from the archive and must be checked before the reserve: -1 cast to size_t
  // would ask for the largest size there is.
  coder.checkCount(count, 2);
  std::vector<Ref<Object>> items;
  items.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    Ref<Object> item = coder.decodeObject();
    // The stream can hold nil and a decoder may answer null; one such element fails the read
    // instead of being dropped, which would shift the later elements.
    if (!item) coder.fail("array holds nil");
    items.push_back(std::move(item));
  }
  return items;
}

// The count is one "i" group and each element an "@" group of its own. An element that occurs
// twice is written once, then as a reference.
void encodeElements(const Array& array, SequentialArchiver& coder) {
  coder.encodeInt(static_cast<int32_t>(array.count()));
  for (const Ref<Object>& item : array) coder.encodeObject(item.get());
}

template <class D>
Ref<Object> decodeEntries(SequentialUnarchiver& coder) {
  int32_t count = coder.decodeInt();
  coder.checkCount(count, 4);
  // Entries are gathered in a mutable dictionary whichever type is wanted; D only decides whether
  // that dictionary or its copy is returned.
  Ref<MutableDictionary> dictionary = pf::make<MutableDictionary>();
  for (int32_t i = 0; i < count; ++i) {
    Ref<Object> key = coder.decodeObject();
    // name borrows from key, so key must stay alive while the value is decoded, until setObject
    // has been given the text.
    auto* name = dynamic_cast<StringObject*>(key.get());
    if (!name) coder.fail("dictionary key that is not a string");
    Ref<Object> value = coder.decodeObject();
    if (!value) coder.fail("dictionary holds nil");
    dictionary->setObject(std::move(value), name->value());
  }
  if constexpr (std::is_same_v<D, MutableDictionary>) {
    return dictionary;
  } else {
    return dictionary->copy();
  }
}

void encodeEntries(const Dictionary& dictionary, SequentialArchiver& coder) {
  coder.encodeInt(static_cast<int32_t>(dictionary.count()));
  for (const auto& entry : dictionary) {
    // The boxed key is local to this pass. The archiver knows objects by address and keeps a
    // reference to those it writes, so the next key cannot land on this address and be taken for
    // this one.
    Ref<StringObject> key = box(entry.first);
    coder.encodeObject(key.get());
    coder.encodeObject(entry.second.get());
  }
}

SequentialClassRegistry* makePlatformClasses() {
  auto* r = new SequentialClassRegistry();
  const std::vector<SequentialClassVersion> object{{"NSObject", 0}};
  auto chain = [&](std::vector<SequentialClassVersion> head) {
    // Puts the root class at the end, so the rows below list only what comes before it:
    // NSMutableData and NSData become a chain of three.
    head.insert(head.end(), object.begin(), object.end());
    return head;
  };

  // Serves both string names. Like the other decoders here it ignores the stored version.
  auto decodeString = [](SequentialUnarchiver& coder, int32_t) -> Ref<Object> {
    String s = String::fromUTF8(coder.decodeBytes());
    if (s.isNull()) coder.fail("string that is not UTF-8");
    return box(s);
  };
  r->addClass<StringObject>(chain({{"NSString", 1}}), decodeString, [](const Object& o, SequentialArchiver& coder) {
    std::string utf8 = static_cast<const StringObject&>(o).value().utf8();
    coder.encodeBytes(utf8.data(), utf8.size());
  });
  // For reading only: an archived mutable string becomes a StringObject, which is written back as
  // NSString.
  r->addDecodable("NSMutableString", decodeString);

  r->addClass<Number>(chain({{"NSNumber", 0}, {"NSValue", 0}}),
                      [](SequentialUnarchiver& coder, int32_t) { return decodeNumber(coder); },
                      [](const Object& o, SequentialArchiver& coder) {
                        encodeNumber(static_cast<const Number&>(o), coder);
                      });

  // Shared by Data and MutableData; the cast relies on both being Data objects.
  auto encodeData = [](const Object& o, SequentialArchiver& coder) {
    coder.encodeDataObject(static_cast<const Data&>(o));
  };
  r->addClass<Data>(chain({{"NSData", 0}}),
                    [](SequentialUnarchiver& coder, int32_t) -> Ref<Object> { return coder.decodeDataObject(); },
                    encodeData);
  // This table has no kinds, so the mutable class needs a row of its own; without it, archiving a
  // MutableData would fail.
  r->addClass<MutableData>(chain({{"NSMutableData", 0}, {"NSData", 0}}),
                           [](SequentialUnarchiver& coder, int32_t) -> Ref<Object> {
                             Ref<Data> data = coder.decodeDataObject();
                             return pf::make<MutableData>(data->vector());
                           },
                           encodeData);

  r->addClass<Date>(chain({{"NSDate", 0}}),
                    [](SequentialUnarchiver& coder, int32_t) -> Ref<Object> {
                      return Date::withTimeIntervalSinceReferenceDate(coder.decodeDouble());
                    },
                    [](const Object& o, SequentialArchiver& coder) {
                      // Whole seconds shrink to the integer form: 1000.0 takes three bytes instead
                      // of nine.
                      coder.encodeDouble(static_cast<const Date&>(o).timeIntervalSinceReferenceDate());
                    });

  // The class alone carries the meaning, so nothing is written between the chain and the end mark.
  // Unlike nil, which decodeElements refuses, this object can stand in an array.
  r->addClass<Null>(chain({{"NSNull", 0}}),
                    [](SequentialUnarchiver&, int32_t) -> Ref<Object> { return Ref<Object>(Null::shared()); },
                    [](const Object&, SequentialArchiver&) {});

  auto encodeArray = [](const Object& o, SequentialArchiver& coder) {
    encodeElements(static_cast<const Array&>(o), coder);
  };
  r->addClass<Array>(chain({{"NSArray", 0}}),
                     [](SequentialUnarchiver& coder, int32_t) -> Ref<Object> {
                       return pf::make<Array>(decodeElements(coder));
                     },
                     encodeArray);
  // addClass registers the decoder under the chain's first name only, so NSArray, named here as a
  // superclass, keeps the decoder of the row above.
  r->addClass<MutableArray>(chain({{"NSMutableArray", 0}, {"NSArray", 0}}),
                            [](SequentialUnarchiver& coder, int32_t) -> Ref<Object> {
                              Ref<MutableArray> array = pf::make<MutableArray>();
                              for (Ref<Object>& item : decodeElements(coder)) array->addObject(std::move(item));
                              return array;
                            },
                            encodeArray);

  auto encodeDictionary = [](const Object& o, SequentialArchiver& coder) {
    encodeEntries(static_cast<const Dictionary&>(o), coder);
  };
  r->addClass<Dictionary>(chain({{"NSDictionary", 0}}),
                          [](SequentialUnarchiver& coder, int32_t) { return decodeEntries<Dictionary>(coder); },
                          encodeDictionary);
  // The template argument must match the class in the row: decodeEntries<Dictionary> here would
  // hand back a copy instead of the mutable dictionary.
  r->addClass<MutableDictionary>(chain({{"NSMutableDictionary", 0}, {"NSDictionary", 0}}),
                                 [](SequentialUnarchiver& coder, int32_t) {
                                   return decodeEntries<MutableDictionary>(coder);
                                 },
                                 encodeDictionary);
  return r;
}

}  // namespace

const SequentialClassRegistry& SequentialClassRegistry::platformClasses() {
  // Built once and only read afterwards; never destroyed.
  static const SequentialClassRegistry* const classes = makePlatformClasses();
  return *classes;
}

}  // namespace pf
