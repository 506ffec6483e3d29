/*
 * Copies a paragraph style's hyphenation values into plain settings and registers the two
 * callbacks through which the style obtains its dictionary and hyphenator.
 */
#include "layout/hyphenation/LWParagraphStyleHyphenation.h"

#include "layout/hyphenation/LWHyphenationSettings.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

LWHyphenationSettings LWHyphenationSettingsOfStyle(const LWParagraphStyle& style) {
  LWHyphenationSettings settings;
  // A property object that is not there reads as off.
  settings.hyphenOn = style.hyphenOn() && style.hyphenOn()->boolValue();
  settings.dictionaryName = style.hyphenDictionaryName();
  settings.customizeMinimums = style.hyphenCustomizeMinimums() && style.hyphenCustomizeMinimums()->boolValue();
  settings.minWordLength = style.hyphenMinWordLength();
  settings.minBeforeHyphen = style.hyphenMinBeforeHyphen();
  settings.minAfterHyphen = style.hyphenMinAfterHyphen();
  settings.zone = style.hyphenZone() ? style.hyphenZone()->floatValue() : 0;
  // Keeps the low 8 bits, so 300 becomes 44.
  settings.limit = static_cast<uint32_t>(style.hyphenLimit()) & 0xFF;
  return settings;
}

void LWInstallParagraphStyleHyphenation() {
  // Both callbacks return the base object type, which spares the style any knowledge of layout
  // classes. The provider is looked up at each call, so one installed later still takes effect.
  LWParagraphStyle::setHyphenationDictionaryLookup(
      [](const pf::String& name) -> pf::Ref<pf::Object> { return LWHyphenationDictionaryNamed(name); });
  LWParagraphStyle::setHyphenatorMaker([](const LWParagraphStyle& style) -> pf::Ref<pf::Object> {
    return LWHyphenatorForSettings(LWHyphenationSettingsOfStyle(style));
  });
}
