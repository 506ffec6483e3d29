#include "model/storage/LWTavrenXMLTextCompatibility.h"

#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWColumnOrder.h"
#include "model/values/LWLanguage.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace LWTavrenXMLTextCompatibility {

namespace {

struct LanguageSetup {
  LanguageLookup lookup = nullptr;
  pf::Ref<LWTextLanguage> defaultLanguage;
};

LanguageSetup& languageSetup() {
  static LanguageSetup setup;
  return setup;
}

pf::Ref<pf::MutableAttributedString> mutableText(pf::Ref<pf::AttributedString>& text) {
  if (auto m = pf::cast<pf::MutableAttributedString>(text)) return m;
  auto m = text->mutableCopy();
  text = m;
  return m;
}

}  // namespace

void setLanguageLookup(LanguageLookup lookup, LWTextLanguage* defaultLanguage) {
  languageSetup().lookup = lookup;
  languageSetup().defaultLanguage = pf::Ref<LWTextLanguage>(defaultLanguage);
}

pf::Ref<pf::AttributedString> attributedStringByConvertingOldStyleDateCharacter(const pf::Ref<pf::AttributedString>& text) {
  const pf::String s = text->string();
  const std::u16string_view units = s.view();
  size_t hit = units.find(u'\u06FC');
  if (hit == std::u16string_view::npos) return text;
  auto converted = text->mutableCopy();
  for (; hit != std::u16string_view::npos; hit = units.find(u'\u06FC', hit + 1))
    converted->replaceCharacters(pf::Range{static_cast<uint32_t>(hit), 1}, pf::String(u"\uF6FC"));
  return converted;
}

void convertFromPre20(pf::MutableAttributedString& text) {
  if (text.length() == 0) return;
  auto style = LWSectionStyle::styleWithSectionStyleName(pf::localizedString("imported section style", pf::String(), ""));
  const pf::Range all{0, text.length()};
  text.addAttribute(kSectionStyleKey, style, all);
  text.addAttribute(kColumnOrderKey, pf::Ref<pf::Object>(LWColumnOrder::leftToRight()), all);
}

void convertCharacterLanguageToTextLanguage(pf::MutableAttributedString& text, LWTextLanguage* defaultLanguage) {
  const uint32_t length = text.length();
  if (length == 0) return;
  for (uint32_t o = 0; o < length;) {
    pf::Range r;
    pf::Ref<pf::Dictionary> a = text.attributesAtIndex(o, &r);
    const uint32_t end = r.location + r.length;
    auto* old = dynamic_cast<LWLanguage*>(a->objectForKey(kCharacterLanguageKey_deprecated));
    if (!old) {
      if (auto* style = dynamic_cast<LWCharacterStyle*>(a->objectForKey(kCharacterStyleKey))) {
        auto* variation = dynamic_cast<LWCharacterStyleVariation*>(a->objectForKey(kCharacterStyleVariationKey));
        old = style->languageInVariation_deprecated(variation ? variation->value() : 0);
      }
    }
    LWTextLanguage* language = nullptr;
    if (old && old->value() != 0 && languageSetup().lookup) language = languageSetup().lookup(old->openTypeLanguage());
    if (!language) language = defaultLanguage;
    if (language) text.addAttribute(kTextLanguageKey, pf::Ref<pf::Object>(language), pf::Range{o, end - o});
    o = end;
  }
  text.removeAttribute(kCharacterLanguageKey_deprecated, pf::Range{0, length});
}

void compatibilityProcessText(pf::Ref<pf::AttributedString>& text, int kind, uint32_t version, LWAutotitleSetup*) {
  if (!text) return;
  LWTextLanguage* defaultLanguage = languageSetup().defaultLanguage.get();
  switch (kind) {
    case XMLDocumentText:
      if (version <= 4) convertCharacterLanguageToTextLanguage(*mutableText(text), defaultLanguage);
      break;
    case BinaryDocumentText:
      if (version <= 6) {
        convertFromPre20(*mutableText(text));
        if (version <= 4) text = attributedStringByConvertingOldStyleDateCharacter(text);
      }
      convertCharacterLanguageToTextLanguage(*mutableText(text), defaultLanguage);
      break;
    case BinaryNoteText:
    case BinaryCellText:
      if (version == 0) text = attributedStringByConvertingOldStyleDateCharacter(text);
      break;
    case OldPageModelText:
      text = attributedStringByConvertingOldStyleDateCharacter(text);
      break;
    case BinaryPageKindTexts:
      if (version <= 1) text = attributedStringByConvertingOldStyleDateCharacter(text);
      text = text->mutableCopy();
      convertCharacterLanguageToTextLanguage(*mutableText(text), defaultLanguage);
      break;
    case XMLPageKindTexts:
      if (version == 0) {
        text = text->mutableCopy();
        convertCharacterLanguageToTextLanguage(*mutableText(text), defaultLanguage);
      }
      break;
    default:
      break;
  }
}

}  // namespace LWTavrenXMLTextCompatibility
