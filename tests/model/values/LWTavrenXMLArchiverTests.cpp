/*
 * Checks the XML form of documents: version and creator attributes, the pools of shared objects,
 * the side folder for binary data and the version test made by the reader. Small local classes
 * drive the encoder. A root object encodes its items, each item writes only a reference, and its
 * content appears in the pool it names. The tests then search the resulting XML text or the file
 * wrapper.
 */
#include <gtest/gtest.h>

#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLParserError.h"
#include "foundation/xml/LWXMLPooledObjectCoding.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/values/EnumsTestSupport.h"
#include "model/values/LWFloat.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

using enumstest::archiveXML;
using enumstest::unarchiveXML;

// A pooled object of a given pool, so that an archive fills the document's pools.
class PooledName final : public pf::Object, public LWXMLPooledObjectCoding {
 public:
  PooledName(pf::String pool, pf::String name) : pool_(std::move(pool)), name_(std::move(name)) {}
  // Decides which objects share a pool entry: two separate instances with the same pool and name
  // end up under one identifier.
  bool isEqual(const pf::Object* o) const override {
    auto p = dynamic_cast<const PooledName*>(o);
    return p && p->pool_ == pool_ && p->name_ == name_;
  }
  // Leaves out the pool, which equality does compare. Equal objects still hash alike; objects of
  // different pools with the same name merely collide.
  size_t hash() const override { return name_.hash(); }
  // Writes a reference where the object is used; the method below supplies the content of its pool
  // entry.
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override { coder.encodePooledObjectReference(this, pool_); }
  void encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const override { coder.pushString(name_); }

 private:
  pf::String pool_;
  pf::String name_;
};

// Refers to pooled objects in the order given.
class Refs final : public pf::Object, public LWXMLCoding {
 public:
  explicit Refs(std::vector<pf::Ref<PooledName>> items) : items_(std::move(items)) {}
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override {
    for (const auto& item : items_) coder.encodeObject(item.get(), "ref");
  }

 private:
  std::vector<pf::Ref<PooledName>> items_;
};

TEST(LWTavrenXMLArchiver, VersionsCreatorAndPoolOrder) {
  std::vector<pf::Ref<PooledName>> items;
  // The pools are listed out of their level order and one of them appears twice, so both the
  // ordering and the sharing are tested.
  for (const char* pool : {"page-attributes-change", "note-stream", "character-style", "text-language",
                           "character-style", "paragraph-style"}) {
    items.push_back(pf::make<PooledName>(pool, "same"));
  }
  items.push_back(pf::make<PooledName>("character-style", "other"));
  const std::string xml = archiveXML(pf::make<Refs>(items).get());
  EXPECT_NE(xml.find("creator='com.brisko.tavren'"), std::string::npos) << xml;
  EXPECT_NE(xml.find("writer-version='17'"), std::string::npos);
  EXPECT_NE(xml.find("compatibility-version='10'"), std::string::npos);
  // Equal objects share one identifier; identifiers are the pool's prefix and the index.
  EXPECT_NE(xml.find("<character-style ref='cs-0'>same</character-style>"), std::string::npos);
  EXPECT_NE(xml.find("<character-style ref='cs-1'>other</character-style>"), std::string::npos);
  // Three character styles went in, but two of them are equal, so identifiers stop at cs-1.
  EXPECT_EQ(xml.find("cs-2"), std::string::npos);
  // Pools are written lowest level first.
  const size_t language = xml.find("<text-language ref='tl-0'");
  const size_t style = xml.find("<character-style ref='cs-0'");
  const size_t paragraph = xml.find("<paragraph-style ref='ps-0'");
  const size_t stream = xml.find("<note-stream ref='nsm-0'");
  const size_t change = xml.find("<page-attributes-change ref='pgac-0'");
  ASSERT_NE(language, std::string::npos);
  EXPECT_LT(language, style);
  EXPECT_LT(style, paragraph);
  EXPECT_LT(paragraph, stream);
  // The last two pools are each compared with the paragraph styles, which leaves their order
  // relative to each other open.
  EXPECT_LT(paragraph, change);
  // Adding or dropping a pooled type changes this number.
  EXPECT_EQ(LWTavrenXMLArchiver::documentPooledTypes().size(), 22u);
}

TEST(LWTavrenXMLArchiver, ImagesGoToTheirSideFolder) {
  class Image final : public pf::Object, public LWXMLCoding {
   public:
    void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override {
      // Passes the folder name and the extension along with the bytes; both appear again in the
      // path Images/IMG-0.png checked below.
      coder.encodeBinaryObjectReference(pf::Data::withBytes("PNG", 3).get(), "Images", "png");
    }
  };
  pf::Ref<LWTavrenXMLArchiver> archiver = pf::make<LWTavrenXMLArchiver>();
  pf::Ref<enumstest::ValueHolder> holder = pf::make<enumstest::ValueHolder>(pf::make<Image>().get(), "image");
  // Has to come before makeFileWrapper, since encoding the root is what hands the image to the
  // archiver.
  archiver->encodeRootObject(holder.get());
  pf::Ref<pf::FileWrapper> package = archiver->makeFileWrapper(false);
  pf::FileWrapper* images = package->fileWrappers()->objectForKeyOfClass<pf::FileWrapper>("Images");
  ASSERT_NE(images, nullptr);
  EXPECT_NE(images->fileWrappers()->objectForKey("IMG-0.png"), nullptr);
}

// The reader refuses archives that ask for a newer reader and reads those merely written by a newer writer.
TEST(LWTavrenXMLUnarchiver, CompatibilityVersions) {
  const std::string xml = archiveXML(LWFloat::floatWithNumber(2.0f).get());
  auto withVersions = [&](const char* writer, const char* compatibility) {
    std::string changed = xml;
    // The lengths 19 and 26 are those of the two search texts. These literals must follow the
    // versions the archiver writes: if one is not found, find returns npos and replace throws
    // std::out_of_range.
    changed.replace(changed.find("writer-version='17'"), 19, std::string("writer-version='") + writer + "'");
    changed.replace(changed.find("compatibility-version='10'"), 26,
                    std::string("compatibility-version='") + compatibility + "'");
    return changed;
  };
  // Starts at -1, so the 0 expected below must have been set by the reader.
  int32_t error = -1;
  pf::Ref<pf::Object> read = unarchiveXML(withVersions("30", "17"), LWFloat::xmlBuilder(), &error);
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(read && read->isEqual(LWFloat::floatWithNumber(2.0f).get()));
  // The writer version stays at 30 and the compatibility version alone goes from 17 to 18, which
  // shows that the latter decides.
  read = unarchiveXML(withVersions("30", "18"), LWFloat::xmlBuilder(), &error);
  EXPECT_EQ(error, LWXMLIncompatibleFormatVersion);
  EXPECT_FALSE(read);
}

}  // namespace
