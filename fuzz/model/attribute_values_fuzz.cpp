// Attribute values read from an outside document archive: every attribute group of the document vocabulary and an
// inline image, read with the document unarchiver, then compared deeply and written again. Whatever the input, a
// value is either built whole or not at all; reading, comparing and writing never crash.

#include <cstdint>

#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "fuzz/model/FuzzCharacterFont.h"
#include "model/objects/LWInlineImage.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/storage/LWXMLMappings.h"
#include "model/text/LWDeepEquality.h"
#include "model/values/LWCharacterFont.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

// One table drives both directions: the fuzz entry turns each row into a child builder of the root
// dictionary, and Holder walks the same rows to write the groups back. The input becomes a
// dictionary keyed by element name, which is compared with itself and then handed to Holder for
// the archiver. The font class is installed before the first read. Input that gives no dictionary
// ends the call early.
struct Group {
  const char* element;
  pf::Dictionary* (*internalToXML)();
  pf::Dictionary* (*xmlToInternal)();
  const LWXMLBuilderTable& (*builders)();
};

// Used for both mappings of a group that has none; null is then passed on as the mapping when
// reading and when writing.
pf::Dictionary* none() { return nullptr; }

// The rows hold functions, so no mapping is built while statics are initialised; each is fetched
// when a row is used. The element name is both the XML tag and the dictionary key, so reading and
// writing must share it.
const Group kGroups[] = {
    {"character", character_internalToXMLMapping, character_xmlToInternalMapping, character_attributeXMLBuilders},
    {"paragraph", par_char_internalToXMLMapping, par_char_xmlToInternalMapping, par_char_attributeXMLBuilders},
    {"list", list_internalToXMLMapping, list_xmlToInternalMapping, list_attributeXMLBuilders},
    {"section", section_internalToXMLMapping, section_xmlToInternalMapping, section_attributeXMLBuilders},
    {"page", page_internalToXMLMapping, page_xmlToInternalMapping, page_attributeXMLBuilders},
    {"note", note_internalToXMLMapping, note_xmlToInternalMapping, note_attributeXMLBuilders},
    {"cell", none, none, table_cell_attributeXMLBuilders},
    {"setup", document_setup_internalToXMLMaping, document_setup_xmlToInternalMapping,
     document_setup_attributeXMLBuilders},
};

// Writes what was read back under the document's names.
class Holder final : public pf::Object, public LWXMLCoding {
 public:
  explicit Holder(pf::Ref<pf::Dictionary> root) : root_(std::move(root)) {}
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override {
    for (const Group& g : kGroups) {
      // A group the input left out gives null here and is not written.
      if (auto* d = root_->objectForKeyOfClass<pf::Dictionary>(g.element))
        coder.encodeDictionary(d, g.element, g.internalToXML());
    }
    if (pf::Object* image = root_->objectForKey("image")) coder.encodeObject(image, "image");
  }

 private:
  pf::Ref<pf::Dictionary> root_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    LWCharacterFont::setConcreteSubclass<StandInCharacterFont>();
    return true;
  }();
  (void)once;
  pf::LogCapture quiet;

  LWXMLBuilderTable rootBuilders;
  for (const Group& g : kGroups)
    rootBuilders.emplace(
        g.element, LWXMLDictionaryBuilder::builderWithElementBuilders(g.builders(), pf::Ref<pf::Dictionary>(g.xmlToInternal())));
  rootBuilders.emplace("image", LWInlineImage::xmlBuilder());
  auto rootBuilder = LWXMLDictionaryBuilder::builderWithElementBuilders(rootBuilders);

  auto wrapper = pf::FileWrapper::regularFileWithContents(pf::Data::withBytes(data, size));
  pf::Ref<pf::Object> root =
      LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper<LWTavrenXMLUnarchiver>(wrapper, rootBuilder, nullptr);
  auto dictionary = pf::cast<pf::Dictionary>(root);
  if (!dictionary) return 0;
  // Comparing the dictionary with itself needs no second reading to know the right answer:
  // anything but equal stops the fuzzer.
  if (!LWIsDeeplyEqual(dictionary.get(), dictionary.get(), false)) __builtin_trap();
  // No exception is caught here, so one raised by the writer ends the run as a crash.
  auto holder = pf::make<Holder>(dictionary);
  (void)LWXMLArchiver::archivedFileWrapperWithRootObject<LWTavrenXMLArchiver>(holder.get());
  return 0;
}
