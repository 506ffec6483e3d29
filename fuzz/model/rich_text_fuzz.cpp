// Rich text read from an outside document archive: the text under "value" is read with the document's structure
// flags (the holder's attributes may change them), then written again. Whatever the input, reading either builds a
// text or fails with an error; writing a text that was read either succeeds or raises the writer's exception (a read
// text may lack the styles a write needs). Nothing crashes, hangs or leaks.

#include <cstdint>

#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "fuzz/model/FuzzCharacterFont.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLStringDecoder.h"
#include "model/storage/LWTavrenXMLStringEncoder.h"
#include "model/storage/LWTavrenXMLTextCodings.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/values/LWCharacterFont.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

class Holder final : public pf::Object, public LWXMLCoding {
 public:
  explicit Holder(pf::Ref<pf::AttributedString> text) : text_(std::move(text)) {}
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override {
    LWTavrenXMLStringEncoder::encodeString(*text_, coder, LWTavrenXMLStringEncoder::DoPagesAndSections |
                                                              LWTavrenXMLStringEncoder::DoParagraphsAndLists);
  }

 private:
  pf::Ref<pf::AttributedString> text_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzInstallFontsAndTextCodings();
  pf::LogCapture quiet;
  auto decoder = LWTavrenXMLStringDecoder::decoderWithFlags(7);
  auto rootBuilder = LWXMLDictionaryBuilder::builderWithElementBuilders({{"value", decoder}});
  auto wrapper = pf::FileWrapper::regularFileWithContents(pf::Data::withBytes(data, size));
  auto root = pf::cast<pf::Dictionary>(
      LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper<LWTavrenXMLUnarchiver>(wrapper, rootBuilder, nullptr));
  auto text = root ? pf::cast<pf::AttributedString>(pf::Ref<pf::Object>(root->objectForKey("value"))) : nullptr;
  if (!text) return 0;
  try {
    auto out = pf::make<pf::MutableDictionary>();
    out->setObject(pf::make<Holder>(text), "value");
    (void)LWXMLArchiver::archivedFileWrapperWithRootObject<LWTavrenXMLArchiver>(out.get());
  } catch (const pf::Exception&) {
  }
  return 0;
}
