#pragma once
// Helpers of the rich-text tests: texts built piece by piece, a holder that writes a text through the rich-text
// encoder into the document archive, and the text read back through the decoder.

#include <string>

#include "model/storage/LWTavrenXMLStringDecoder.h"
#include "model/storage/LWTavrenXMLStringEncoder.h"
#include "model/storage/LWTavrenXMLTextCodings.h"
#include "model/styles/StylesTestSupport.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace richtext_test {

// Fonts for the styles, and the rich text as the coding of page styles' header and footer texts.
struct RichTextSetup {
  styles_test::FontRegistration fonts;
  RichTextSetup() { LWTavrenXMLInstallTextCodings(); }
  ~RichTextSetup() { LWTavrenXMLRemoveTextCodings(); }
};

class TextHolder final : public pf::Object, public LWXMLCoding {
 public:
  TextHolder(pf::Ref<pf::AttributedString> text, int flags) : text_(std::move(text)), flags_(flags) {}
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override {
    LWTavrenXMLStringEncoder::encodeString(*text_, coder, flags_);
  }

 private:
  pf::Ref<pf::AttributedString> text_;
  int flags_;
};

inline pf::Ref<pf::FileWrapper> archiveText(const pf::AttributedString& text, int flags) {
  auto holder = pf::make<TextHolder>(pf::Ref<pf::AttributedString>(const_cast<pf::AttributedString*>(&text)), flags);
  return styles_test::archive(holder.get());
}

inline std::string textXML(const pf::AttributedString& text, int flags) {
  return styles_test::mainXML(*archiveText(text, flags));
}

inline pf::Ref<pf::AttributedString> readText(pf::Ref<pf::FileWrapper> wrapper, int flags, int32_t* error = nullptr) {
  return pf::cast<pf::AttributedString>(
      styles_test::unarchive(std::move(wrapper), LWTavrenXMLStringDecoder::decoderWithFlags(flags), nullptr, error));
}

inline pf::Ref<pf::AttributedString> readTextXML(const std::string& xml, int flags, int32_t* error = nullptr) {
  return pf::cast<pf::AttributedString>(
      styles_test::readArchive(xml, LWTavrenXMLStringDecoder::decoderWithFlags(flags), nullptr, error));
}

// Appends text with attributes.
inline void add(pf::MutableAttributedString& s, const std::u16string& text, pf::Ref<pf::Dictionary> attributes) {
  s.appendAttributedString(*pf::make<pf::AttributedString>(pf::String(std::u16string_view(text)), attributes));
}

// attributes with entries added (or removed by a null value).
inline pf::Ref<pf::Dictionary> with(const pf::Dictionary& attributes, std::initializer_list<pf::Dictionary::Entry> entries) {
  auto d = attributes.mutableCopy();
  for (const auto& [key, value] : entries) d->setObject(value, key);
  return pf::cast<pf::Dictionary>(d->copy());
}

}  // namespace richtext_test
