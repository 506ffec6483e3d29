/*
 * Objects that write themselves through an LWXMLEncoder and are rebuilt through an LWXMLDecoder,
 * with the archiver and unarchiver set up for them. Writing starts at TDoc; its runs ask the coder
 * for references to their styles, and a style asks in turn for a reference to its font. For
 * reading, a class hands out a builder that lists the child elements it expects, and
 * initWithLWXMLCoder then fetches the finished children under the same names. Element, pool and
 * folder names are plain strings, so a name changed in an encode method has to change in the
 * builder table, the decoder and the registrations too.
 */
#pragma once
// A small model that codes itself, for archive round trips: fonts pooled at level 0, styles pooled at level 1
// (each naming a font), runs of text naming a style, and a document holding runs, images in a side folder, a
// colour and a few plain values.

#include <functional>

#include "foundation/xml/LWXMLArchiver.h"
#include "foundation/xml/LWXMLBinaryObjectReferenceBuilder.h"
#include "foundation/xml/LWXMLColor.h"
#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLNSArrayBuilder.h"
#include "foundation/xml/LWXMLNSNumberBuilder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "foundation/xml/LWXMLPooledObjectCoding.h"
#include "foundation/xml/LWXMLPooledObjectReferenceBuilder.h"
#include "foundation/xml/LWXMLUnarchiver.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace xmltest {

using pf::Ref;
using pf::String;

class TFont : public pf::Object, public LWXMLPooledObjectCoding {
 public:
  explicit TFont(String f) : family(std::move(f)) {}
  String family;

  // A null pointer or an object of another class fails the dynamic_cast and compares unequal.
  bool isEqual(const pf::Object* o) const override {
    auto f = dynamic_cast<const TFont*>(o);
    return f && f->family == family;
  }
  size_t hash() const override { return family.hash(); }
  // The family is the text of the element, not an attribute or a child. That is why the builder
  // below needs no table of children and the decoder reads contentsString().
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override { coder.pushString(family); }
  void encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const override { encodeWithLWXMLCoder(coder); }
  static Ref<LWXMLObjectBuilding> pooledObjectXMLBuilder() { return LWXMLObjectBuilder::forClass<TFont>(); }
  static Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
    return pf::make<TFont>(coder.contentsString());
  }
};

class TStyle : public pf::Object, public LWXMLPooledObjectCoding {
 public:
  TStyle(String n, float s, Ref<TFont> f) : name(std::move(n)), size(s), font(std::move(f)) {}
  String name;
  float size;
  Ref<TFont> font;

  bool isEqual(const pf::Object* o) const override {
    auto s = dynamic_cast<const TStyle*>(o);
    // The fonts are compared by value through their own isEqual, so two styles naming separately
    // made fonts of the same family can be equal. The size is compared exactly, with no tolerance.
    return s && s->name == name && s->size == size && pf::objectsEqual(s->font.get(), font.get());
  }
  // Equal styles have equal names, so the hash agrees with isEqual. Styles that differ just in
  // size or font share a hash and are told apart by isEqual.
  size_t hash() const override { return name.hash(); }
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override { encodeAsPooledObjectWithLWXMLCoder(coder); }
  void encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const override {
    coder.addAttributeStringValue("name", name);
    coder.encodeFloat(size, "size");
    // The style holds a reference to the font rather than the font's own content, so the font must
    // have a pool of its own; TArchiver registers it one level below the styles.
    coder.encodePooledObjectReferenceWithTag(font.get(), "font", "font");
  }
  static Ref<LWXMLObjectBuilding> pooledObjectXMLBuilder() {
    // The name is missing from this table because it is written as an attribute; it arrives in the
    // dictionary passed to initWithLWXMLCoder, while size and font are decoded by key.
    return LWXMLObjectBuilder::forClass<TStyle>(
        {{"size", LWXMLNSNumberBuilder::builder()}, {"font", LWXMLPooledObjectReferenceBuilder::builder()}});
  }
  static Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes) {
    // Without attributes the name is empty. A decoded object that is not a TFont becomes a null
    // font instead of a wrongly typed pointer.
    return pf::make<TStyle>(attributes ? attributes->stringForKey("name") : String(), coder.decodeFloatForKey("size"),
                            Ref<TFont>(dynamic_cast<TFont*>(coder.decodeObjectForKey("font"))));
  }
};

class TRun : public pf::Object, public LWXMLCoding {
 public:
  TRun(String t, Ref<TStyle> s) : text(std::move(t)), style(std::move(s)) {}
  String text;
  Ref<TStyle> style;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override {
    // The attribute belongs to the start tag, so it is added before the text is pushed. Its value
    // is the reference string the coder gives for the style, which the decoder below turns back
    // into the object.
    coder.addAttributeStringValue("style", coder.getPooledObjectReference(style.get(), "style"));
    coder.pushString(text);
  }
  static Ref<LWXMLObjectBuilding> xmlBuilder() { return LWXMLObjectBuilder::forClass<TRun>(); }
  static Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes) {
    Ref<pf::Object> style = coder.decodePooledObjectForReference(attributes ? attributes->stringForKey("style") : "");
    return pf::make<TRun>(coder.contentsString(), pf::cast<TStyle>(style));
  }
};

class TDoc : public pf::Object, public LWXMLCoding {
 public:
  String title;
  std::vector<Ref<TRun>> runs;
  // Used for writing. Reading does not refill this list: the decoder leaves it empty and puts what
  // it finds under "images" into imageRecords.
  std::vector<std::pair<Ref<pf::Data>, String>> images;  // bytes and extension
  bool draft = false;
  int32_t count = 0;
  Ref<LWXMLColor> color;
  Ref<pf::Dictionary> props;
  // Read back: the side-file records of the images.
  Ref<pf::Array> imageRecords;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override {
    coder.encodeString(title, "title");
    auto runArray = pf::make<pf::MutableArray>();
    for (const auto& r : runs) runArray->addObject(r);
    coder.encodeArray(runArray.get(), "runs", "run");
    // The wrapping element is opened by hand because its entries are references to binary data,
    // not objects that encodeArray could be given. startChild and endChild have to stay paired, or
    // the values after the images would land inside this element.
    coder.startChild("images");
    for (const auto& [bytes, extension] : images)
      coder.encodeBinaryObjectReferenceWithTag(bytes.get(), "Images", "image", extension);
    coder.endChild();
    coder.encodeBool(draft, "draft");
    coder.encodeInteger(count, "count");
    coder.encodeObject(color.get(), "color");
    // Pairs the key pointSize with the name point-size for writing. The builder in xmlBuilder() is
    // given no such mapping, so the renaming is stated on the writing side alone.
    pf::Dictionary mappings{{"pointSize", pf::box("point-size")}};
    coder.encodeDictionary(props.get(), "props", &mappings);
  }
  static Ref<LWXMLObjectBuilding> xmlBuilder() {
    // One number builder serves whatever keys the dictionary holds, so props is meant for numeric
    // values.
    auto props = LWXMLDictionaryBuilder::builderWithSingleBuilder(LWXMLNSNumberBuilder::builder());
    return LWXMLObjectBuilder::forClass<TDoc>({
        {"title", LWXMLNSStringBuilder::builder()},
        {"runs", LWXMLNSArrayBuilder::builderWithElementBuilder(TRun::xmlBuilder(), "run")},
        {"images",
         LWXMLNSArrayBuilder::builderWithElementBuilder(LWXMLBinaryObjectReferenceBuilder::builder(), "image")},
        {"draft", LWXMLNSNumberBuilder::builder()},
        {"count", LWXMLNSNumberBuilder::builder()},
        {"color", LWXMLColor::xmlBuilder()},
        {"props", props},
    });
  }
  static Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
    auto doc = pf::make<TDoc>();
    doc->title = pf::stringValue(coder.decodeObjectForKey("title"));
    // If "runs" is absent or is not an array, the cast gives null and the document simply keeps an
    // empty list.
    if (auto runs = dynamic_cast<pf::Array*>(coder.decodeObjectForKey("runs")))
      for (const auto& r : *runs) doc->runs.push_back(pf::cast<TRun>(r));
    doc->imageRecords = pf::Ref<pf::Array>(dynamic_cast<pf::Array*>(coder.decodeObjectForKey("images")));
    doc->draft = coder.decodeBoolForKey("draft");
    doc->count = coder.decodeIntegerForKey("count");
    doc->color = pf::Ref<LWXMLColor>(dynamic_cast<LWXMLColor*>(coder.decodeObjectForKey("color")));
    doc->props = pf::Ref<pf::Dictionary>(dynamic_cast<pf::Dictionary*>(coder.decodeObjectForKey("props")));
    return doc;
  }
};

// The document's archiver and unarchiver: versions 17 and 10, a creator, and the pools and side folder above.
class TArchiver : public LWXMLArchiver {
 public:
  TArchiver() {
    setWriterVersion(17);
    setCompatibilityVersion(10);
    setCreatorString("org.tavren.test");
    // The second argument is the pool level. Styles refer to fonts, so they stand at 1 above the
    // fonts at 0, whichever of the two is added first.
    addPooledType("style", 1, "s");
    addPooledType("font", 0, "f");
    addBinaryType("Images", "img");
    // TDoc writes its images to "Images", and no encode method of the model names this second
    // folder.
    addBinaryType("Unused", "u");
  }
  Ref<pf::Dictionary> customArchiveAttributes() const override {
    return pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{"kind", pf::box("test")}});
  }
};

class TUnarchiver : public LWXMLUnarchiver {
 public:
  using LWXMLUnarchiver::LWXMLUnarchiver;
  // Public, so a caller can make writerVersion() answer something else. The default equals the
  // version TArchiver writes.
  int32_t writerVersionValue = 17;
  Ref<pf::Dictionary> archiveAttributes;

 protected:
  void registerBuildersAndFolders() override {
    // The names must be those given to addPooledType, since the builder for a pool is registered
    // under its name.
    registerPooledBuilder(TFont::pooledObjectXMLBuilder(), "font");
    registerPooledBuilder(TStyle::pooledObjectXMLBuilder(), "style");
    registerBinaryFolder("Images");
  }
  int32_t writerVersion() const override { return writerVersionValue; }
  // Keeps the attributes of the archive element so they can be looked at after reading, among them
  // what customArchiveAttributes() added.
  void archiveElementStart(pf::Dictionary* attributes) override { archiveAttributes = pf::Ref<pf::Dictionary>(attributes); }
};

// A root object that writes whatever the function writes.
class TWriter : public pf::Object, public LWXMLCoding {
 public:
  explicit TWriter(std::function<void(LWXMLEncoder&)> f) : f_(std::move(f)) {}
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override { f_(coder); }

 private:
  std::function<void(LWXMLEncoder&)> f_;
};

// What a plain archiver writes inside "root" for the function.
inline std::string rootXML(std::function<void(LWXMLEncoder&)> f) {
  auto archiver = pf::make<LWXMLArchiver>();
  TWriter writer(std::move(f));
  archiver->encodeRootObject(&writer);
  // The buffer has to be made before it can be detached, and the root object encoded before that.
  archiver->makeMainBuffer();
  pf::Ref<pf::Data> data = archiver->detachMainBuffer();
  std::string xml(reinterpret_cast<const char*>(data->bytes()), data->length());
  // The first opening tag and the last closing tag are taken, so an inner element also called root
  // stays in the result. For "<root>ab</root>" from is 0 and to is 8, and the substring starts at
  // 6 with length 8 - 0 - 6 = 2, giving "ab".
  size_t from = xml.find("<root>"), to = xml.rfind("</root>");
  // A root written with attributes or as an empty tag does not match "<root>". The whole XML is
  // then returned behind a marker, so a failing comparison shows what was written.
  if (from == std::string::npos || to == std::string::npos) return "(no root) " + xml;
  return xml.substr(from + 6, to - from - 6);
}

}  // namespace xmltest
