/*
 * Builds attributed strings in which one set of attributes covers the whole text, its end
 * character included. Constructing a StyledText makes the styles once; each call of the object
 * then returns a new string that uses those same styles, so strings from one fixture agree in
 * style.
 */
#pragma once
// Styled text for editors tests whose text travels through the clipboard's archive form.

#include <string>

#include "model/storage/RichTextTestSupport.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWColumnOrder.h"
#include "model/values/LWParagraphDirection.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"

namespace edtest {

// Styled text as a document holds it: every character in a character, paragraph, section and page style.
struct StyledText {
  // Declared first, so it is constructed before the styles and destroyed after them.
  richtext_test::RichTextSetup setup;
  pf::Ref<LWCharacterStyle> body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  pf::Ref<LWParagraphStyle> normal = LWParagraphStyle::styleWithParagraphStyleName("Normal");
  pf::Ref<LWSectionStyle> section = LWSectionStyle::styleWithSectionStyleName("Section");
  // Made from normal and body, so it must stay declared after both: members are initialised in the
  // order of declaration.
  pf::Ref<LWPageStyle> page = LWPageStyle::styleWithPageStyleName("Page", normal.get(), body.get());

  pf::Ref<pf::MutableAttributedString> operator()(const std::u16string& units) const {
    auto a = pf::make<pf::MutableDictionary>();
    a->setObject(body, kCharacterStyleKey);
    a->setObject(pf::Ref<pf::Object>(LWCharacterStyleVariation::lookupInstance(0)), kCharacterStyleVariationKey);
    a->setObject(normal, kParagraphStyleKey);
    a->setObject(pf::Ref<pf::Object>(LWParagraphDirection::defaultInstance()), kParagraphDirectionKey);
    a->setObject(section, kSectionStyleKey);
    a->setObject(pf::Ref<pf::Object>(LWColumnOrder::defaultInstance()), kColumnOrderKey);
    a->setObject(page, kPageStyleKey);
    auto t = pf::make<pf::MutableAttributedString>();
    richtext_test::add(*t, units + u"\u0003", a);
    return t;
  }
};

}  // namespace edtest
