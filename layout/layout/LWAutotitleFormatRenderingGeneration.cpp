/*
 * Renders an autotitle format by walking its elements in order, turning each into a small
 * attributed string and joining these into one text, with terminator and paragraph attributes put
 * on last. Element rendering picks the text by type, then either wraps it directly or puts a
 * computed text behind one placeholder character, so that its digits do not affect the length. The
 * length predictions count by the same element types and have to stay in step with that. Two
 * further functions turn a format into editable text and back, carrying each element object in the
 * attributes of its placeholder character.
 */
#include "layout/layout/LWAutotitleFormatRenderingGeneration.h"

#include "model/document/LWTavrenDocumentSetup.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/values/LWNumericNotationType.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

const pf::String& inlineStringKey() {
  static const pf::String k("inlineStringGlyphKey");
  return k;
}
const pf::String& characterStyleKey() {
  static const pf::String k("characterStyle");
  return k;
}
const pf::String& variationKey() {
  static const pf::String k("characterStyleVariation");
  return k;
}

bool isBaseVariation(const pf::Object* v) {
  auto* n = dynamic_cast<const pf::Number*>(v);
  return !v || (n && n->intValue() == 0);
}

// Element attributes replace the surrounding ones as a whole when there are any; the two are not
// merged. With no surrounding attributes the text comes out bare, even if the element has some of
// its own. The const_cast is there just to let a Ref hold the dictionary; nothing here writes to
// it.
pf::Ref<pf::AttributedString> wrap(const pf::String& text, const pf::Dictionary* elementAttributes,
                                   const pf::Dictionary* surrounding) {
  if (!surrounding) return pf::make<pf::AttributedString>(text);
  const pf::Dictionary* a = elementAttributes && elementAttributes->count() ? elementAttributes : surrounding;
  return pf::make<pf::AttributedString>(text, pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(a)));
}

// The title with only its style variations, over the given attributes; the title's variation wins over theirs when
// asked and when it is not the base one, and always where they have none.
pf::Ref<pf::AttributedString> variationsMergedWith(const pf::AttributedString& title, const pf::Dictionary* with,
                                                   bool overrideIfNotBase) {
  auto out = pf::make<pf::MutableAttributedString>();
  out->appendAttributedString(pf::AttributedString(title.string()));
  uint32_t i = 0, n = title.length();
  while (i < n) {
    pf::Range run;
    pf::Ref<pf::Object> v = title.attributeAtIndex(variationKey(), i, &run);
    auto attributes = pf::make<pf::MutableDictionary>();
    if (with) attributes->addEntriesFromDictionary(*with);
    // With variation 2 in the title and 1 in the given attributes, 1 stays unless
    // overrideIfNotBase is set, which makes it 2. A title value of 0 does not replace the 1 either
    // way, but it is set when the given attributes have no variation.
    if (v && (!attributes->containsKey(variationKey()) || (overrideIfNotBase && !isBaseVariation(v.get()))))
      attributes->setObject(v, variationKey());
    uint32_t end = run.location + run.length > n ? n : run.location + run.length;
    out->setAttributes(attributes, pf::Range{i, end - i});
    i = end;
  }
  return out;
}

pf::Ref<pf::AttributedString> withoutLineBreaks(const pf::AttributedString& s) {
  auto out = pf::make<pf::MutableAttributedString>(s);
  // Goes backwards, since a deletion shifts just the characters behind it, which have been looked
  // at already. i stands one past the character examined so that the unsigned counter can end at
  // 0.
  for (uint32_t i = out->length(); i > 0; --i) {
    char16_t c = out->characterAtIndex(i - 1);
    if (c == 0x2028 || c == 0x2029 || c == '\n' || c == '\r' || c == 0x0B) out->deleteCharacters(pf::Range{i - 1, 1});
  }
  return out;
}

// Without a setup, a flow for the stream or a notation in that flow, the number is still written,
// in the notation looked up under 0.
pf::String numberText(const LWAutotitleSetup* setup, LWAutotitleStreamSpec spec, int32_t number) {
  LWAutotitleFlow* flow = setup ? setup->autotitleFlowForSpec(spec) : nullptr;
  LWNumericNotationType* notation = flow ? flow->numberingNotation : nullptr;
  if (!notation) notation = LWNumericNotationType::lookupInstance(0);
  return notation->stringWithInt(number);
}

}  // namespace

pf::Ref<pf::AttributedString> LWAutotitleInlineStringElement(const pf::String& text,
                                                             const pf::Dictionary* elementAttributes,
                                                             const pf::Dictionary* surrounding) {
  // A fresh dictionary, because the text goes in as one more entry and the element's or
  // surrounding attributes must not gain it. The text "12" still makes a string of length 1.
  auto attributes = pf::make<pf::MutableDictionary>();
  const pf::Dictionary* a = elementAttributes && elementAttributes->count() ? elementAttributes : surrounding;
  if (a) attributes->addEntriesFromDictionary(*a);
  attributes->setObject(pf::box(text), inlineStringKey());
  return pf::make<pf::AttributedString>(pf::String(std::u16string(1, char16_t(0xF700))), attributes);
}

pf::Ref<pf::AttributedString> LWAutotitleElementAttributedString(
    int32_t type, const pf::String& text, int32_t specifier, const pf::Dictionary* elementAttributes,
    const LWAutotitleRenderingInfo* info, const pf::Dictionary* surrounding, const LWAutotitleSetup* setup,
    const LWAutotitleRenderFlags& flags, LWPageInfoProvider* pageModel, LWTextVariableProvider* variables) {
  pf::String s;
  switch (type) {
    case LWAutotitleFormatElement::kFreeText: s = text.isNull() ? pf::String(u"") : text; break;
    case LWAutotitleFormatElement::kTab: s = pf::String(u"\t"); break;
    case LWAutotitleFormatElement::kLineBreak: s = pf::String(u"\u2028"); break;
    case LWAutotitleFormatElement::kCurrentLevel:
      s = flags.formatForIgnored || !info ? pf::String("#")
                                          : numberText(setup, info->streamSpec(), info->currentPosition());
      break;
    case LWAutotitleFormatElement::kPreviousLevel:
      // The specifier is a level here, used for the notation and for the position alike. It is
      // checked before both uses, so a value outside 0 to kLWAutotitleLevelCount - 1 shows "#".
      s = flags.formatForIgnored || !info || specifier < 0 || specifier >= kLWAutotitleLevelCount
              ? pf::String("#")
              : numberText(setup, LWAutotitleStreamSpec{specifier, 0}, info->streamPositionOfPrevLevel(specifier));
      break;
    case LWAutotitleFormatElement::kPageNumber:
      s = pageModel && !flags.formatForIgnored ? pageModel->getPageNumberString() : pf::String("#");
      break;
    case LWAutotitleFormatElement::kDocumentVariable:
      if (variables) {
        s = variables->getVariableStringWithIndex(specifier);
      } else {
        pf::Ref<pf::Array> defaults = LWTavrenDocumentInfo::defaultDocumentVariableValues();
        s = specifier >= 0 && static_cast<uint32_t>(specifier) < defaults->count()
                ? pf::stringValue(defaults->objectAtIndex(static_cast<uint32_t>(specifier)))
                : pf::String("#");
      }
      break;
    // Each path of this case returns, so the title does not become an inline string and its
    // characters stay in the text, as the length prediction assumes.
    case LWAutotitleFormatElement::kTitle: {
      const pf::AttributedString* title = info ? info->title() : nullptr;
      if (!title) return pf::make<pf::AttributedString>();
      // The title object itself is handed out, with its own attributes; element and surrounding
      // attributes have no influence on this path. A caller has to copy it before changing it, as
      // withoutLineBreaks does.
      if (!flags.variationsOnly) return pf::Ref<pf::AttributedString>(const_cast<pf::AttributedString*>(title));
      if (!elementAttributes || elementAttributes->count() == 0)
        return variationsMergedWith(*title, surrounding, flags.formatForXRef);
      // Element attributes with nothing but a character style or a base variation still let the
      // title's variations through. Style S with variation 0 keeps a title run of variation 2 and
      // lays it over S; style S with variation 3 takes the whole title, and the title's own
      // variations are dropped.
      bool onlyStyle = true;
      for (const auto& [key, value] : elementAttributes->entries()) {
        if (key == characterStyleKey()) continue;
        if (key == variationKey() && isBaseVariation(value.get())) continue;
        onlyStyle = false;
      }
      if (onlyStyle) {
        // Just the style is carried over: a base variation left in here would keep the title's own
        // from being set unless overriding was asked for.
        auto style = pf::make<pf::MutableDictionary>();
        if (pf::Object* st = elementAttributes->objectForKey(characterStyleKey()))
          style->setObject(pf::Ref<pf::Object>(st), characterStyleKey());
        return variationsMergedWith(*title, style.get(), flags.formatForXRef);
      }
      return wrap(title->string(), elementAttributes, surrounding);
    }
    default: s = pf::String("#"); break;
  }
  bool computed = type == LWAutotitleFormatElement::kCurrentLevel || type == LWAutotitleFormatElement::kPreviousLevel ||
                  type == LWAutotitleFormatElement::kPageNumber || type == LWAutotitleFormatElement::kDocumentVariable;
  // An inline string needs both the flag and surrounding attributes. The outline caption is made
  // with neither, so there the number is written out as ordinary characters.
  if (computed && surrounding && flags.allowInlineStrings)
    return LWAutotitleInlineStringElement(s, elementAttributes, surrounding);
  return wrap(s, elementAttributes, surrounding);
}

// Holds for rendering with inline strings and surrounding attributes. Where a computed text is
// written out instead, "12" takes two characters and not the 1 given here.
uint32_t LWAutotitlePredictStringLength(int32_t type, uint32_t textLength, uint32_t titleLength) {
  switch (type) {
    case LWAutotitleFormatElement::kFreeText: return textLength;
    case LWAutotitleFormatElement::kTitle: return titleLength;
    case LWAutotitleFormatElement::kTab:
    case LWAutotitleFormatElement::kCurrentLevel:
    case LWAutotitleFormatElement::kPreviousLevel:
    case LWAutotitleFormatElement::kPageNumber:
    case LWAutotitleFormatElement::kLineBreak:
    case LWAutotitleFormatElement::kDocumentVariable: return 1;
    default: return 0;
  }
}

uint32_t LWAutotitleFormatPredictedStringLength(const LWAutotitleFormat& format, uint32_t titleLength) {
  uint32_t n = 0;
  for (const auto& e : format.formatElements())
    n += LWAutotitlePredictStringLength(e->type(), e->text().length(), titleLength);
  return n;
}

// Free text of 8 characters, a number and a title of 5 predict 14 and give 15. No format predicts
// 0 and gives the minimum of 4, as does a prediction of 3.
uint32_t LWAutotitleCalculateStringModelLength(const pf::AttributedString* title, const LWAutotitleFormat* format) {
  uint32_t predicted = format ? LWAutotitleFormatPredictedStringLength(*format, title ? title->length() : 0) : 0;
  return predicted + 1 > 4 ? predicted + 1 : 4;
}

pf::Ref<pf::AttributedString> LWAutotitleFormatAttributedString(
    const LWAutotitleFormat& format, const LWAutotitleRenderingInfo* info, const LWAutotitleSetup* setup,
    const pf::Dictionary* surroundingAttributes, const LWAutotitleRenderFlags& flags, LWPageInfoProvider* pageModel,
    LWTextVariableProvider* variables, char16_t terminator, pf::Range* titleRange) {
  // The surrounding attributes are split: pieces take the character part while they are built, and
  // the paragraph part is laid over the finished text at the end, so that it also covers pieces
  // with attributes of their own and the terminator.
  pf::Ref<pf::Dictionary> characterAttributes =
      surroundingAttributes ? dictionaryByExtractingCharacterAttributes(*surroundingAttributes) : nullptr;
  if (titleRange) *titleRange = pf::Range{0xFFFFFFFFu, 0};
  auto out = pf::make<pf::MutableAttributedString>();
  for (const auto& e : format.formatElements()) {
    pf::Ref<pf::AttributedString> piece = LWAutotitleElementAttributedString(
        e->type(), e->text(), e->specifier(), e->characterAttributes(), info, characterAttributes.get(), setup, flags,
        pageModel, variables);
    if (e->isTitle()) {
      if (!flags.allowLineBreaks) piece = withoutLineBreaks(*piece);
      // Taken before the append, while the length of out is still the place where the title will
      // start. Behind 8 characters a title of 5 gives {8, 5} and an empty one {8, 0}; if the
      // format has several title elements, the last one counts.
      if (titleRange) *titleRange = pf::Range{out->length(), piece->length()};
    }
    if (piece->length() > 0) out->appendAttributedString(*piece);
  }
  if (terminator != 0) {
    if (out->length() > 0) {
      pf::Ref<pf::Dictionary> last = out->attributesAtIndex(out->length() - 1);
      out->appendAttributedString(pf::AttributedString(pf::String(std::u16string(1, terminator)), last));
    } else {
      char16_t c = terminator == 0x0003 ? char16_t(0xF41A) : terminator;
      if (!surroundingAttributes) {
        out->appendAttributedString(pf::AttributedString(pf::String(std::u16string(1, c))));
        return out;
      }
      out->appendAttributedString(pf::AttributedString(pf::String(std::u16string(1, c)), characterAttributes));
    }
  }
  if (surroundingAttributes && out->length() > 0)
    out->addAttributes(dictionaryByExtractingParagraphAttributes(*surroundingAttributes), pf::Range{0, out->length()});
  return out;
}

namespace {

const pf::String& customInlineKey() {
  static const pf::String k("custom-inline");
  return k;
}
const pf::String& paragraphStyleKey() {
  static const pf::String k("paragraphStyle");
  return k;
}

}  // namespace

pf::Ref<pf::AttributedString> LWAutotitleFormatToEditorString(const LWAutotitleFormat& format,
                                                              pf::Object* characterStyle, pf::Object* paragraphStyle,
                                                              pf::Object* direction) {
  auto out = pf::make<pf::MutableAttributedString>();
  auto styleOnly = [&] {
    auto d = pf::make<pf::MutableDictionary>();
    if (characterStyle) d->setObject(pf::Ref<pf::Object>(characterStyle), characterStyleKey());
    return d;
  };
  for (const auto& e : format.formatElements()) {
    auto attributes = pf::make<pf::MutableDictionary>();
    if (e->hasCharacterAttributes()) attributes->addEntriesFromDictionary(*e->characterAttributes());
    else attributes = styleOnly();
    if (e->type() == LWAutotitleFormatElement::kFreeText) {
      if (e->text().length() > 0) out->appendAttributedString(pf::AttributedString(e->text(), attributes));
    } else {
      // The element object itself travels in the attributes, and LWAutotitleFormatFromEditorString
      // finds it again under this key. The placeholder character alone would tell neither type nor
      // specifier.
      attributes->setObject(e, customInlineKey());
      out->appendAttributedString(pf::AttributedString(pf::String(std::u16string(1, char16_t(0xF701))), attributes));
    }
  }
  pf::Ref<pf::Dictionary> endAttributes =
      out->length() > 0 ? out->attributesAtIndex(out->length() - 1) : pf::Ref<pf::Dictionary>(styleOnly());
  // The last character may be a placeholder; without this removal the terminator would carry that
  // element as well.
  if (out->length() > 0) {
    auto copy = endAttributes->mutableCopy();
    copy->removeObjectForKey(customInlineKey());
    endAttributes = copy;
  }
  out->appendAttributedString(pf::AttributedString(pf::String(u"\u0003"), endAttributes));
  // Measured after the terminator went in, so a format without elements still has one character to
  // hold the paragraph attributes and the direction.
  pf::Range all{0, out->length()};
  if (format.paragraphAttributes() && format.paragraphAttributes()->count() > 0)
    out->addAttributes(pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(format.paragraphAttributes())), all);
  else if (paragraphStyle)
    out->addAttribute(paragraphStyleKey(), pf::Ref<pf::Object>(paragraphStyle), all);
  if (direction) out->addAttribute(pf::String("paragraphDirection"), pf::Ref<pf::Object>(direction), all);
  return out;
}

pf::Ref<LWAutotitleFormat> LWAutotitleFormatFromEditorString(const pf::AttributedString& text,
                                                             pf::Object* characterStyle, pf::Object* paragraphStyle) {
  uint32_t n = text.length();
  if (n > 0 && text.characterAtIndex(n - 1) == 0x0003) --n;
  std::vector<pf::Ref<LWAutotitleFormatElement>> elements;
  uint32_t i = 0;
  while (i < n) {
    pf::Range run;
    pf::Ref<pf::Dictionary> a = text.attributesAtIndexLongestEffectiveRange(i, &run, pf::Range{0, n});
    uint32_t end = std::min(run.location + run.length, n);
    // Compares the objects and not their contents, so an equal but separate style counts as
    // different. If neither the run nor the caller has a style, null matches null and the run is
    // taken as surrounding too.
    bool surroundingStyle = a->objectForKey(characterStyleKey()) == characterStyle;
    auto* element = dynamic_cast<LWAutotitleFormatElement*>(a->objectForKey(customInlineKey()));
    if (element) {
      // Stays null for the surrounding style. Otherwise the keys that
      // LWAutotitleFormatToEditorString added are taken off again; left in, the old element would
      // sit inside the attributes of the new one.
      pf::Ref<pf::Dictionary> attributes;
      if (!surroundingStyle) {
        auto copy = a->mutableCopy();
        copy->removeObjectForKey(customInlineKey());
        copy->removeObjectForKey(paragraphStyleKey());
        copy->removeObjectForKey(pf::String("paragraphDirection"));
        attributes = copy;
      }
      // One element for each character of the run.
      for (uint32_t k = i; k < end; ++k) elements.push_back(element->elementByChangingCharacterAttributes(attributes.get()));
    } else {
      pf::Ref<pf::Dictionary> attributes;
      if (!surroundingStyle) {
        auto copy = a->mutableCopy();
        copy->removeObjectForKey(paragraphStyleKey());
        copy->removeObjectForKey(pf::String("paragraphDirection"));
        attributes = copy;
      }
      std::u16string chars(end - i, u'\0');
      text.getCharacters(chars.data(), pf::Range{i, end - i});
      elements.push_back(pf::make<LWAutotitleFormatElement>(LWAutotitleFormatElement::kFreeText,
                                                            pf::String(chars), 0, attributes.get()));
    }
    i = end;
  }
  pf::Ref<pf::Dictionary> paragraph;
  // Asks the full text, terminator included, so text emptied down to U+0003 keeps its paragraph
  // attributes. The first character speaks for all of it.
  if (text.length() > 0 && text.borrowedAttributeAtIndex(paragraphStyleKey(), 0) != paragraphStyle)
    paragraph = text.attributesAtIndex(0);
  return pf::make<LWAutotitleFormat>(std::move(elements), paragraph.get());
}
