// The archive reader on outside bytes, as a single XML file, as main.xml.gz in a package, or as a serialised
// package, with builders of every kind registered: whatever the input, it fails with a code or builds objects,
// and never crashes or hangs.

#include <cstdint>
#include <cstring>

#include "foundation/xml/LWNSDataZip.h"
#include "foundation/xml/LWXMLBinaryObjectReferenceBuilder.h"
#include "foundation/xml/LWXMLColor.h"
#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLDummyTagBuilder.h"
#include "foundation/xml/LWXMLNSArrayBuilder.h"
#include "foundation/xml/LWXMLNSDataBuilder.h"
#include "foundation/xml/LWXMLNSNumberBuilder.h"
#include "foundation/xml/LWXMLNSSetBuilder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "foundation/xml/LWXMLPooledObjectReferenceBuilder.h"
#include "foundation/xml/LWXMLPrintInfo.h"
#include "foundation/xml/LWXMLTagAttributesRetainer.h"
#include "foundation/xml/LWXMLUnarchiver.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

// An object made of everything its element held.
pf::Ref<pf::Object> collect(LWXMLDecoder& coder, const pf::Dictionary* attributes) {
  // Runs for each element built by an LWXMLObjectBuilder, so the decoder's readers are exercised
  // at each nesting level, not just at the root.
  auto d = pf::make<pf::MutableDictionary>();
  if (attributes) d->setObject(attributes->copy(), "attributes");
  d->setObject(pf::box(coder.contentsString()), "text");
  // These are the keys of the table in builders(), "node" included. At depth 0 that table has no
  // "node", so there the key is asked for without a builder behind it.
  for (const char* key :
       {"n", "s", "list", "set", "map", "data", "ref", "bin", "color", "print", "flag", "attrs", "node"}) {
    // A key without an object answers null and is left out, so the result holds just what was
    // decoded.
    if (pf::Object* o = coder.decodeObjectForKey(key)) d->setObject(pf::Ref<pf::Object>(o), key);
  }
  (void)coder.decodeBoolForKey("n");
  (void)coder.decodeIntegerForKey("s");
  (void)coder.decodeFloatForKey("n");
  (void)coder.decodePooledObjectForReference(coder.contentsString());
  (void)coder.decodeBinaryObjectForReference(coder.contentsString());
  // The five reads before this drop their results and are made for their effect on the decoder:
  // children get asked for as plain values, and the element's own text serves as a pool reference
  // and a binary reference, so the input chooses which names are looked up.
  return d;
}

// Calls itself once per level and stops at depth 0, whose table has no "node". builders(3)
// therefore accepts "node" inside "node" three deep below the root, and a fourth has no builder. A
// test for depth must stay, or the recursion would not end.
LWXMLBuilderTable builders(int depth) {
  LWXMLBuilderTable table{
      {"n", LWXMLNSNumberBuilder::builder()},
      {"s", LWXMLNSStringBuilder::builder()},
      {"list", LWXMLNSArrayBuilder::builderWithElementBuilder(LWXMLNSStringBuilder::builder())},
      {"set", LWXMLNSSetBuilder::builderWithElementBuilder(LWXMLNSNumberBuilder::builder())},
      {"map", LWXMLDictionaryBuilder::builderWithSingleBuilder(LWXMLNSStringBuilder::builder())},
      {"data", pf::make<LWXMLNSDataBuilder>()},
      {"ref", LWXMLPooledObjectReferenceBuilder::builder()},
      {"bin", LWXMLBinaryObjectReferenceBuilder::builder()},
      {"color", LWXMLColor::xmlBuilder()},
      {"print", LWXMLPrintInfo::xmlBuilder()},
      {"flag", LWXMLDummyTagBuilder::builder()},
      {"attrs", LWXMLTagAttributesRetainer::builder()},
  };
  // Nested objects, a few levels of distinct builders deep.
  if (depth > 0) table["node"] = pf::make<LWXMLObjectBuilder>(collect, builders(depth - 1));
  return table;
}

// Given as the template argument to both unarchiving calls below, so single files, packages and
// serialised packages all meet the same pooled builders and binary folder.
class Unarchiver : public LWXMLUnarchiver {
 public:
  using LWXMLUnarchiver::LWXMLUnarchiver;

 protected:
  void registerBuildersAndFolders() override {
    // A pooled style gets its own table, separate from the root's, with room for one level of
    // "node".
    registerPooledBuilder(pf::make<LWXMLObjectBuilder>(collect, builders(1)), "style");
    registerPooledBuilder(LWXMLNSStringBuilder::builder(), "font");
    registerPooledBuilder(LWXMLTagAttributesRetainer::builder(), "cell");
    // Must match the preferred filename of the folder made for plain XML input, so that a "bin"
    // reference has a file it can reach.
    registerBinaryFolder("Images");
  }
  int32_t writerVersion() const override { return 17; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pf::LogCapture quiet;
  // Built on the first input and shared by all later ones, so the builders must carry nothing over
  // from one run to the next, or a failure could not be repeated from its input alone.
  static pf::Ref<LWXMLObjectBuilding> root = pf::make<LWXMLObjectBuilder>(collect, builders(3));
  auto bytes = pf::Data::withBytes(data, size);
  pf::Ref<pf::FileWrapper> wrapper;
  // 1F 8B opens a gzip stream. The size is tested first because the input may be empty or a single
  // byte. The bytes go in still compressed, leaving decompression to the reader.
  if (size >= 2 && data[0] == 0x1F && data[1] == 0x8B) {
    wrapper = pf::FileWrapper::directoryWithFileWrappers();
    wrapper->addRegularFile(bytes, "main.xml.gz");
  } else if ((size >= 4 && std::memcmp(data, "LWFW", 4) == 0) || (size >= 2 && data[0] == 0x04 && data[1] == 0x0B)) {
    // This entry takes the raw bytes and needs no wrapper, so the branch returns before the shared
    // call below, which would otherwise get a null one.
    int32_t error = 0;
    (void)LWXMLUnarchiver::unarchivedRootObjectWithLegacyOrFileWrapperData<Unarchiver>(*bytes, root, nullptr, &error);
    return 0;
  } else {
    // Everything else lands here, empty input included, and is taken for uncompressed XML.
    wrapper = pf::FileWrapper::directoryWithFileWrappers();
    wrapper->addRegularFile(bytes, "main.xml");
    auto images = pf::FileWrapper::directoryWithFileWrappers();
    // The name has to be set before the folder is added, since addFileWrapper is given none.
    images->setPreferredFilename("Images");
    images->addRegularFile(pf::Data::withBytes("PNG", 3), "img-0.png");
    wrapper->addFileWrapper(images);
  }
  int32_t delta = 0, error = 0;
  pf::Ref<pf::Object> object =
      LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper<Unarchiver>(wrapper, root, nullptr, &delta, &error);
  // An object and an error code exclude each other. No object with code 0 is let through.
  if (object && error != 0) __builtin_trap();
  return 0;
}
