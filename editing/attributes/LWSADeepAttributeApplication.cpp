#include "editing/attributes/LWSADeepAttributeApplication.h"

#include "editing/attributes/LWSAList.h"
#include "editing/trackchanges/LWSATrackChanges.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/citations/LWExternalCitation.h"
#include "model/objects/LWHyperlink.h"
#include "model/references/LWReference.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/tables/LWTable.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "model/trackchanges/LWAttributesChange.h"
#include "model/values/LWBool.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWOpenTypeFeatures.h"
#include "model/values/LWTextLanguage.h"

namespace {

int32_t variationValue(const pf::Dictionary& attributes) {
  auto* v = attributes.objectForKeyOfClass<LWCharacterStyleVariation>(kCharacterStyleVariationKey);
  return v ? v->value() : 0;
}

// Walks range by longest runs of equal attributes; f(run, attributes) may change the run.
template <class F>
void forEachRun(pf::MutableAttributedString& text, pf::Range range, F&& f) {
  uint32_t p = range.location;
  const uint32_t end = range.max() < text.length() ? range.max() : text.length();
  while (p < end) {
    pf::Range run;
    auto attributes = text.attributesAtIndexLongestEffectiveRange(p, &run, pf::Range{p, end - p});
    if (run.location < p) {
      run.length -= p - run.location;
      run.location = p;
    }
    if (run.max() > end) run.length = end - run.location;
    if (run.length == 0) run.length = 1;
    f(run, *attributes);
    p = run.max();
  }
}

// Walks the paragraphs from the range start, the last one reaching past the range end.
template <class F>
void forEachParagraph(pf::MutableAttributedString& text, pf::Range range, F&& f) {
  uint32_t p = range.location;
  const uint32_t end = range.max();
  do {
    if (p >= text.length()) break;
    uint32_t e = findParagraphEnd(text, p);
    if (e <= p) e = p + 1;
    f(pf::Range{p, e - p}, *text.attributesAtIndex(p));
    p = e;
  } while (p < end);
}

void applyFlat(pf::MutableAttributedString& text, const pf::String& key, const pf::Ref<pf::Object>& value,
               pf::Range range, bool paragraph, LWChangeAuthor* author, double ts) {
  if (paragraph) {
    forEachParagraph(text, range, [&](pf::Range p, const pf::Dictionary& a) {
      if (doParagraphTrackChangesInRange(text, p, a, author, ts)) text.addAttribute(key, value, p);
    });
  } else if (!author) {
    if (range.length) text.addAttribute(key, value, range);
  } else {
    forEachRun(text, range, [&](pf::Range r, const pf::Dictionary& a) {
      if (doCharacterTrackChangesInRange(text, r, a, author, ts)) text.addAttribute(key, value, r);
    });
  }
}

void removeFlat(pf::MutableAttributedString& text, const std::vector<pf::String>& keys, pf::Range range,
                bool paragraph, LWChangeAuthor* author, double ts) {
  if (!author) {
    if (paragraph) {
      // Paragraph attributes are removed from whole paragraphs.
      forEachParagraph(text, range, [&](pf::Range p, const pf::Dictionary&) {
        for (const pf::String& k : keys) text.removeAttribute(k, p);
      });
    } else if (range.length) {
      for (const pf::String& k : keys) text.removeAttribute(k, range);
    }
    return;
  }
  auto presentKeys = [&](const pf::Dictionary& a) {
    std::vector<pf::String> present;
    for (const pf::String& k : keys)
      if (a.objectForKey(k)) present.push_back(k);
    return present;
  };
  if (paragraph) {
    forEachParagraph(text, range, [&](pf::Range p, const pf::Dictionary& a) {
      auto present = presentKeys(a);
      if (present.empty() || !doParagraphTrackChangesInRange(text, p, a, author, ts)) return;
      for (const pf::String& k : present) text.removeAttribute(k, p);
    });
  } else {
    forEachRun(text, range, [&](pf::Range r, const pf::Dictionary& a) {
      if (a.objectForKey(kCharacterDeletionKey)) return;
      auto present = presentKeys(a);
      if (present.empty() || !doCharacterTrackChangesInRange(text, r, a, author, ts)) return;
      for (const pf::String& k : present) text.removeAttribute(k, r);
    });
  }
}

template <class F>
void trackedRuns(pf::MutableAttributedString& text, pf::Range range, LWChangeAuthor* author, double ts, F&& change) {
  forEachRun(text, range, [&](pf::Range r, const pf::Dictionary& a) {
    if (doCharacterTrackChangesInRange(text, r, a, author, ts)) change(r, a);
  });
}

void setLanguageForVariation(pf::MutableAttributedString& text, pf::Range r, const LWCharacterStyle* style,
                             int32_t variation) {
  if (!style) return;
  LWTextLanguage* language = style->textLanguageInVariation(variation);
  if (language && !language->isNone()) text.addAttribute(kTextLanguageKey, pf::Ref<pf::Object>(language), r);
}

}  // namespace

LWCharacterFont* LWResolveRunFont(const pf::Dictionary& attributes, bool mainFont) {
  const pf::String& key = mainFont ? kCharacterMainFontKey : kCharacterSecondaryFontKey;
  if (auto* font = attributes.objectForKeyOfClass<LWCharacterFont>(key)) return font;
  auto* style = attributes.objectForKeyOfClass<LWCharacterStyle>(kCharacterStyleKey);
  if (!style) return nullptr;
  const int32_t v = variationValue(attributes);
  return mainFont ? style->mainFontInVariation(v) : style->secondaryFontInVariation(v);
}

void flatApplyAttributeOperation(pf::MutableAttributedString& text, const LWAttributeOperation& op, pf::Range range,
                                 bool paragraph, LWChangeAuthor* author, double ts) {
  switch (op.code) {
    case LWAttributeOperation::kApplyAttribute:
      applyFlat(text, op.key, op.value, range, paragraph, author, ts);
      break;
    case LWAttributeOperation::kRemoveAttributes:
      removeFlat(text, op.keys, range, paragraph, author, ts);
      break;
    case LWAttributeOperation::kReplaceFromGroup:
      removeFlat(text, op.keys, range, paragraph, author, ts);
      if (op.attributes)
        for (const auto& entry : op.attributes->entries())
          applyFlat(text, entry.first, entry.second, range, paragraph, author, ts);
      break;
    case LWAttributeOperation::kApplyCharacterStyle: {
      auto* style = pf::cast<LWCharacterStyle>(op.value.get());
      if (!style) break;
      trackedRuns(text, range, author, ts, [&](pf::Range r, const pf::Dictionary& a) {
        int32_t variation = variationValue(a);
        if (op.flag) {
          auto* lineType = a.objectForKey(kCharacterLineTypeKey);
          auto* supersub = a.objectForKey(kCharacterSupersubKey);
          uint32_t matching = LWCharacterStyle::calculateMatchingValueWithFont(
              a.objectForKeyOfClass<LWCharacterFont>(kCharacterMainFontKey),
              int32_t(LWAttributeNumericValue(lineType)), int32_t(LWAttributeNumericValue(supersub)));
          if (matching != 0)
            if (LWCharacterStyleVariation* v = style->matchVariationWithVariationMatcingValue(matching)) {
              variation = v->value();
              text.addAttribute(kCharacterStyleVariationKey, pf::Ref<pf::Object>(v), r);
            }
        }
        for (const pf::String& k : allCharacterOverrideKeys()) text.removeAttribute(k, r);
        setLanguageForVariation(text, r, style, variation);
        text.addAttribute(kCharacterStyleKey, op.value, r);
      });
      break;
    }
    case LWAttributeOperation::kApplyVariation: {
      auto* variation = pf::cast<LWCharacterStyleVariation>(op.value.get());
      if (!variation) break;
      trackedRuns(text, range, author, ts, [&](pf::Range r, const pf::Dictionary& a) {
        text.addAttribute(kCharacterStyleVariationKey, op.value, r);
        for (const pf::String& k : allCharacterOverrideKeys()) text.removeAttribute(k, r);
        setLanguageForVariation(text, r, a.objectForKeyOfClass<LWCharacterStyle>(kCharacterStyleKey),
                                variation->value());
      });
      break;
    }
    case LWAttributeOperation::kApplyFont: {
      auto* font = pf::cast<LWCharacterFont>(op.value.get());
      if (!font) break;
      const bool main = op.key == kCharacterMainFontKey;
      forEachRun(text, range, [&](pf::Range r, const pf::Dictionary& a) {
        LWCharacterFont* resolved = LWResolveRunFont(a, main);
        pf::Ref<LWCharacterFont> result = resolved ? resolved->convertByApplyingCharacterFont(font)
                                                   : pf::Ref<LWCharacterFont>(font);
        if (!result || result->isEqual(resolved)) return;
        if (doCharacterTrackChangesInRange(text, r, a, author, ts))
          text.addAttribute(main ? kCharacterMainFontKey : kCharacterSecondaryFontKey, result, r);
      });
      break;
    }
    case LWAttributeOperation::kBold:
    case LWAttributeOperation::kItalic: {
      const bool bold = op.code == LWAttributeOperation::kBold;
      forEachRun(text, range, [&](pf::Range r, const pf::Dictionary& a) {
        pf::Ref<LWCharacterFont> converted[2];
        bool any = false;
        for (int i = 0; i < 2; ++i) {
          LWCharacterFont* source = LWResolveRunFont(a, i == 0);
          if (!source) continue;
          converted[i] = bold ? source->convertMakeBold(op.flag) : source->convertMakeItalic(op.flag);
          if (converted[i] && !converted[i]->isEqual(source)) any = true;
          else converted[i] = nullptr;
        }
        if (!any || !doCharacterTrackChangesInRange(text, r, a, author, ts)) return;
        if (converted[0]) text.addAttribute(kCharacterMainFontKey, converted[0], r);
        if (converted[1]) text.addAttribute(kCharacterSecondaryFontKey, converted[1], r);
      });
      break;
    }
    case LWAttributeOperation::kOpentypeBits:
      forEachRun(text, range, [&](pf::Range r, const pf::Dictionary& a) {
        LWOpenTypeFeatures* features = a.objectForKeyOfClass<LWOpenTypeFeatures>(kCharacterOpenTypeFeatureKey);
        if (!features)
          if (auto* style = a.objectForKeyOfClass<LWCharacterStyle>(kCharacterStyleKey))
            features = style->opentypeFeaturesInVariation(variationValue(a));
        if (!features) features = LWOpenTypeFeatures::noFeatures();
        pf::Ref<LWOpenTypeFeatures> result = features->featuresWithBits(op.bits, op.mask);
        if (result.get() == features || !doCharacterTrackChangesInRange(text, r, a, author, ts)) return;
        text.addAttribute(kCharacterOpenTypeFeatureKey, result, r);
      });
      break;
  }
}

void deepApplyAttributeOperation(pf::MutableAttributedString& text, const LWAttributeOperation& op, pf::Range range,
                                 bool paragraph, bool dig, bool digInTables, LWChangeAuthor* author, double ts) {
  flatApplyAttributeOperation(text, op, range, paragraph, author, ts);
  if (!dig) return;
  uint32_t p = range.location;
  const uint32_t end = range.max() < text.length() ? range.max() : text.length();
  while (p < end) {
    const char16_t c = text.characterAtIndex(p);
    if (c == kLWTableCharacter && digInTables) {
      if (auto* table = pf::cast<LWTable>(text.borrowedAttributeAtIndex(kInlineTableKey, p))) {
        auto copy = table->tableCopy();
        for (const auto& cell : copy->cells()) {
          auto contents = cell->contents()->mutableCopy();
          deepApplyAttributeOperation(*contents, op, pf::Range{0, contents->length()}, paragraph, true, false, author,
                                      ts);
          cell->setContents(*contents);
        }
        text.addAttribute(kInlineTableKey, copy, pf::Range{p, 1});
      }
      ++p;
    } else if (c == kLWHyperlinkCharacter && !paragraph) {
      pf::Range run = getHyperlinkRangeAtOffset(text, p);
      auto* link = pf::cast<LWHyperlink>(text.borrowedAttributeAtIndex(kHyperlinkKey, p));
      if (!link || run.length == 0) {
        ++p;
        continue;
      }
      if (link->displayText() && link->displayText()->length() >= 2) {
        auto display = link->displayText()->mutableCopy();
        deepApplyAttributeOperation(*display, op, pf::Range{0, display->length()}, false, false, false, author, ts);
        auto rebuilt = link->hyperlinkBySettingDisplayText(display.get());
        auto model = rebuilt->modelString(text.attributesAtIndex(run.location).get());
        text.replaceCharacters(run, *model);
        run.length = model->length();
      }
      p = run.max();
    } else if (c == kLWAutotitleCharacter) {
      pf::Range run = getAutotitleRangeAtOffset(text, p);
      if (run.length == 0) run = pf::Range{p, 1};
      auto* autotitle = pf::cast<LWAutotitle>(text.borrowedAttributeAtIndex(kInlineAutotitleKey, p));
      if (autotitle && op.autotitleFlow && !paragraph && autotitle->attributedTitle()) {
        LWAutotitleFlow* flow = op.autotitleFlow->autotitleFlowForSpec(autotitle->streamSpec());
        LWAutotitleFormat* format = flow ? flow->regularFormat() : nullptr;
        const pf::Dictionary* own = format ? format->titleElementAttributes() : nullptr;
        const bool marker = (op.code == LWAttributeOperation::kApplyAttribute && op.key == kMarkerKey) ||
                            (op.code == LWAttributeOperation::kRemoveAttributes && !op.keys.empty() &&
                             op.keys.back() == kMarkerKey);
        if (!(own && own->count() && !marker)) {
          auto title = autotitle->attributedTitle()->mutableCopy();
          deepApplyAttributeOperation(*title, op, pf::Range{0, title->length()}, false, false, false, author, ts);
          text.addAttribute(kInlineAutotitleKey,
                            autotitle->autotitleByReplacingAttributedTitle(*title, autotitle->modelStringLength()), run);
        }
      }
      p = run.max();
    } else if (c == kLWReferenceCharacter) {
      auto* reference = pf::cast<LWReference>(text.borrowedAttributeAtIndex(kInlineReferenceKey, p));
      if (!reference) {
        ++p;
        continue;
      }
      pf::Range run = getReferenceRangeAtOffset(text, p);
      if (run.length == 0) run = pf::Range{p, 1};
      if (!paragraph && reference->format()) {
        auto components = reference->format()->styledComponants();
        if (!components.empty()) {
          for (auto& component : components) {
            auto copy = component->mutableCopy();
            deepApplyAttributeOperation(*copy, op, pf::Range{0, copy->length()}, false, false, false, author, ts);
            component = copy;
          }
          auto rebuilt = reference->referenceWithNewFormat(reference->format()->formatWithNewStyledComponants(components));
          auto model = rebuilt->modelString(text.attributesAtIndex(run.location).get());
          text.replaceCharacters(run, *model);
          run.length = model->length();
        }
      }
      p = run.max();
    } else if (c == kLWCitationCharacter && !paragraph) {
      pf::Range run = getCitationRangeAtOffset(text, p);
      auto* citation = pf::cast<LWExternalCitation>(text.borrowedAttributeAtIndex(kInlineExternalCitationKey, p));
      if (!citation || run.length == 0) {
        ++p;
        continue;
      }
      // A rendered text of one character is only its terminator: nothing to change.
      if (citation->renderedString() && citation->renderedString()->length() >= 2) {
        auto rendered = citation->renderedString()->mutableCopy();
        deepApplyAttributeOperation(*rendered, op, pf::Range{0, rendered->length()}, false, false, false, author, ts);
        auto model = citation->citationBySettingNewRenderedString(*rendered)->modelString(
            text.attributesAtIndex(run.location).get());
        text.replaceCharacters(run, *model);
        run.length = model->length();
      }
      p = run.max();
    } else {
      ++p;
    }
  }
}

void deepApplyAttribute(pf::MutableAttributedString& text, const pf::String& key, const pf::Ref<pf::Object>& value,
                        pf::Range range, bool paragraph, bool digInTables, LWChangeAuthor* author, double ts, LWAutotitleSetup* autotitleFlow) {
  LWAttributeOperation op;
  op.code = LWAttributeOperation::kApplyAttribute;
  op.key = key;
  op.value = value;
  op.autotitleFlow = autotitleFlow;
  deepApplyAttributeOperation(text, op, range, paragraph, true, digInTables, author, ts);
}

void deepRemoveAttributes(pf::MutableAttributedString& text, const std::vector<pf::String>& keys, pf::Range range,
                          bool paragraph, bool digInTables, LWChangeAuthor* author, double ts, LWAutotitleSetup* autotitleFlow) {
  LWAttributeOperation op;
  op.code = LWAttributeOperation::kRemoveAttributes;
  op.keys = keys;
  op.autotitleFlow = autotitleFlow;
  deepApplyAttributeOperation(text, op, range, paragraph, true, digInTables, author, ts);
}

void deepRemoveCharacterOverrides(pf::MutableAttributedString& text, bool digInTables, LWChangeAuthor* author,
                                  double ts, LWAutotitleSetup* autotitleFlow) {
  deepRemoveAttributes(text, allCharacterOverrideKeys(), pf::Range{0, text.length()}, false, digInTables, author, ts,
                       autotitleFlow);
}

void deepRemoveParagraphOverrides(pf::MutableAttributedString& text, bool digInTables, LWChangeAuthor* author,
                                  double ts, LWAutotitleSetup* autotitleFlow) {
  deepRemoveAttributes(text, allParagraphOverrideKeys(), pf::Range{0, text.length()}, true, digInTables, author, ts,
                       autotitleFlow);
}

void deepApplyCharacterFont(pf::MutableAttributedString& text, LWCharacterFont* font, const pf::String& fontKey,
                            pf::Range range, bool digInTables, LWChangeAuthor* author, double ts, LWAutotitleSetup* autotitleFlow) {
  LWAttributeOperation op;
  op.code = LWAttributeOperation::kApplyFont;
  op.value = pf::Ref<pf::Object>(font);
  op.key = fontKey;
  op.autotitleFlow = autotitleFlow;
  deepApplyAttributeOperation(text, op, range, false, true, digInTables, author, ts);
}

void deepConvertFontFaceToBold(pf::MutableAttributedString& text, bool bold, pf::Range range, bool digInTables,
                               LWChangeAuthor* author, double ts, LWAutotitleSetup* autotitleFlow) {
  LWAttributeOperation op;
  op.code = LWAttributeOperation::kBold;
  op.flag = bold;
  op.autotitleFlow = autotitleFlow;
  deepApplyAttributeOperation(text, op, range, false, true, digInTables, author, ts);
}

void deepConvertFontFaceToItalic(pf::MutableAttributedString& text, bool italic, pf::Range range, bool digInTables,
                                 LWChangeAuthor* author, double ts, LWAutotitleSetup* autotitleFlow) {
  LWAttributeOperation op;
  op.code = LWAttributeOperation::kItalic;
  op.flag = italic;
  op.autotitleFlow = autotitleFlow;
  deepApplyAttributeOperation(text, op, range, false, true, digInTables, author, ts);
}

void deepApplyOpentypeFeatureBits(pf::MutableAttributedString& text, uint32_t bits, uint32_t mask, pf::Range range,
                                  bool digInTables, LWChangeAuthor* author, double ts, LWAutotitleSetup* autotitleFlow) {
  LWAttributeOperation op;
  op.code = LWAttributeOperation::kOpentypeBits;
  op.bits = bits;
  op.mask = mask;
  op.autotitleFlow = autotitleFlow;
  deepApplyAttributeOperation(text, op, range, false, true, digInTables, author, ts);
}

void deepReplaceAttributesFromGroup(pf::MutableAttributedString& text, const std::vector<pf::String>& group,
                                    const pf::Dictionary& attributes, pf::Range range, bool paragraph,
                                    bool digInTables, LWChangeAuthor* author, double ts, LWAutotitleSetup* autotitleFlow) {
  LWAttributeOperation op;
  op.code = LWAttributeOperation::kReplaceFromGroup;
  op.keys = group;
  op.attributes = pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(&attributes));
  op.autotitleFlow = autotitleFlow;
  deepApplyAttributeOperation(text, op, range, paragraph, true, digInTables, author, ts);
}

void deepApplyCharacterStyle(pf::MutableAttributedString& text, LWCharacterStyle* style, pf::Range range, bool smart,
                             bool digInTables, LWChangeAuthor* author, double ts, LWAutotitleSetup* autotitleFlow) {
  LWAttributeOperation op;
  op.code = LWAttributeOperation::kApplyCharacterStyle;
  op.value = pf::Ref<pf::Object>(style);
  op.flag = smart;
  op.autotitleFlow = autotitleFlow;
  deepApplyAttributeOperation(text, op, range, false, true, digInTables, author, ts);
}

void deepApplyCharacterStyleVariation(pf::MutableAttributedString& text, LWCharacterStyleVariation* variation,
                                      pf::Range range, bool digInTables, LWChangeAuthor* author, double ts, LWAutotitleSetup* autotitleFlow) {
  LWAttributeOperation op;
  op.code = LWAttributeOperation::kApplyVariation;
  op.value = pf::Ref<pf::Object>(variation);
  op.autotitleFlow = autotitleFlow;
  deepApplyAttributeOperation(text, op, range, false, true, digInTables, author, ts);
}
