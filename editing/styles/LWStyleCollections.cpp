/*
 * Gathers the distinct styles or attribute values a text uses. The page, section and list
 * collectors walk the text's own runs. The character, paragraph and generic collectors build a
 * Collection that says what to look for and where to put it, and pass it to collectBottleneck,
 * which scans the text with flatCollect and then enters the texts of embedded objects with the
 * same Collection. Results from all levels therefore land in the same arrays, those of the outer
 * text first. A style set passed in serves only to filter out the styles it contains.
 */
#include "editing/styles/LWStyleCollections.h"

#include <vector>

#include "model/autotitles/LWAutotitle.h"
#include "model/citations/LWExternalCitation.h"
#include "model/objects/LWHyperlink.h"
#include "model/references/LWReference.h"
#include "model/styles/LWStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "platform/foundation/Log.h"

namespace {

// Null is skipped, so callers can pass the result of a lookup directly.
void addOnce(pf::MutableArray& array, pf::Object* style) {
  if (style && !array.containsObject(style)) array.addObject(pf::Ref<pf::Object>(style));
}

// Only the presence of a key counts: an override that repeats the style's own value still makes
// the run overridden.
bool hasAny(const pf::Dictionary& attributes, const std::vector<pf::String>& keys) {
  for (const pf::String& k : keys)
    if (attributes.objectForKey(k)) return true;
  return false;
}

// False for null and for an object that is not an LWStyle, so callers that keep what the set lacks
// keep such an object too.
bool containsStyle(const LWStyleSet& set, pf::Object* style) {
  auto* s = dynamic_cast<LWStyle*>(style);
  return s && set.containsStyle(s);
}

// Walks by runs of the one key, so changes in other attributes do not split a run. The key is
// expected throughout the text: at the first gap the message is logged and the walk ends, with the
// styles found so far as the result. With a style on characters 0 to 19 of 30, only those 20 are
// covered.
pf::Ref<pf::MutableArray> privateByRange(const pf::AttributedString& text, const LWStyleSet& set, const pf::String& key,
                                         const char* missing) {
  auto result = pf::make<pf::MutableArray>();
  uint32_t p = 0;
  while (p < text.length()) {
    pf::Range run;
    pf::Ref<pf::Object> style = text.attributeAtIndexLongestEffectiveRange(key, p, &run, pf::Range{p, text.length() - p});
    if (!style) {
      pf::log(missing);
      break;
    }
    if (!containsStyle(set, style.get())) addOnce(*result, style.get());
    p = run.max();
  }
  return result;
}

// Walks range by runs of equal attributes (cut to the range).
template <class F>
void forRuns(const pf::AttributedString& text, pf::Range range, F&& f) {
  // An end past the text is cut to its length, and a start at or past it visits nothing: range {8,
  // 10} on 12 characters walks 8 to 11.
  uint32_t p = range.location;
  const uint32_t end = range.max() < text.length() ? range.max() : text.length();
  while (p < end) {
    pf::Range run;
    auto attributes = text.attributesAtIndexLongestEffectiveRange(p, &run, pf::Range{p, end - p});
    f(*attributes);
    // Moves on by at least one character, so an empty run cannot stall the loop.
    p = run.max() > p ? run.max() : p + 1;
  }
}

// A style enters over as soon as one of its runs carries an override key, so it can be in both
// arrays. With listedOnly, runs without a list level are passed over even if they have a list
// style.
pf::Ref<pf::MutableArray> inRange(const pf::AttributedString& text, pf::Range range, const pf::String& key,
                                  const std::vector<pf::String>& overrideKeys, bool listedOnly,
                                  pf::Ref<pf::MutableArray>* overridden) {
  auto result = pf::make<pf::MutableArray>();
  auto over = pf::make<pf::MutableArray>();
  forRuns(text, range, [&](const pf::Dictionary& a) {
    if (listedOnly && !a.objectForKey(kListLevelKey)) return;
    pf::Object* style = a.objectForKey(key);
    addOnce(*result, style);
    if (style && hasAny(a, overrideKeys)) addOnce(*over, style);
  });
  if (overridden) *overridden = over;
  return result;
}

const std::vector<pf::String>& listOverrideKeys() { return allListLevelOverrideKeys(); }

enum CollectionCode { kGeneric, kCharacterStyles, kParagraphStyles, kPrivateCharacter, kPrivateParagraph };

// One collecting job. The arrays are borrowed from the public function that owns them during the
// walk. a receives the values, b the styles used with overrides, c the variations; b is set only
// for character and paragraph styles, c only for character styles, and styleSet only for the two
// private kinds. flatCollect dereferences what its code needs without a test, so a new kind must
// fill in the pointers it uses.
struct Collection {
  CollectionCode code;
  pf::String key;  // the generic attribute
  pf::MutableArray* a;
  pf::MutableArray* b;
  pf::MutableArray* c;
  const LWStyleSet* styleSet;
};

// Scans only the text's own attributes; embedded objects are left to collectBottleneck.
void flatCollect(const pf::AttributedString& text, pf::Range range, const Collection& k) {
  switch (k.code) {
    case kGeneric:
      forRuns(text, range, [&](const pf::Dictionary& a) { addOnce(*k.a, a.objectForKey(k.key)); });
      break;
    case kCharacterStyles:
      forRuns(text, range, [&](const pf::Dictionary& a) {
        pf::Object* style = a.objectForKey(kCharacterStyleKey);
        addOnce(*k.a, style);
        if (style && hasAny(a, allCharacterOverrideKeys())) addOnce(*k.b, style);
        // A run without a variation is recorded as the variation of value 0, so plain use also
        // shows up among the variations.
        pf::Object* variation = a.objectForKey(kCharacterStyleVariationKey);
        addOnce(*k.c, variation ? variation : LWCharacterStyleVariation::characterStyleVariationWithValue(0));
      });
      break;
    case kParagraphStyles:
      forRuns(text, range, [&](const pf::Dictionary& a) {
        pf::Object* style = a.objectForKey(kParagraphStyleKey);
        addOnce(*k.a, style);
        if (style && hasAny(a, allParagraphOverrideKeys())) addOnce(*k.b, style);
      });
      break;
    case kPrivateCharacter:
    case kPrivateParagraph: {
      // The private kinds walk by runs of the single style key, not by runs of all attributes.
      const bool character = k.code == kPrivateCharacter;
      const pf::String& key = character ? kCharacterStyleKey : kParagraphStyleKey;
      uint32_t p = range.location;
      const uint32_t end = range.max() < text.length() ? range.max() : text.length();
      while (p < end) {
        pf::Range run;
        pf::Ref<pf::Object> style = text.attributeAtIndexLongestEffectiveRange(key, p, &run, pf::Range{p, end - p});
        if (!style) {
          pf::log(character ? "No character style in range!" : "No paragraph style in range");
          // Ends this scan only: what was found so far stays, and collectBottleneck still goes on
          // to the embedded objects.
          return;
        }
        if (!containsStyle(*k.styleSet, style.get())) addOnce(*k.a, style.get());
        p = run.max() > p ? run.max() : p + 1;
      }
      break;
    }
  }
}

// dig opens embedded objects at all; digInTables also opens table cells. Cells are scanned with
// dig on and digInTables off, so a hyperlink in a cell is reached but a table in a cell is not.
// The texts of inline objects are scanned flat, which bounds the recursion at three levels: text,
// cell, inline text.
void collectBottleneck(const pf::AttributedString& text, pf::Range range, const Collection& k, bool dig,
                       bool digInTables) {
  flatCollect(text, range, k);
  if (!dig) return;
  // The text shown by a reference, autotitle, citation or hyperlink adds only character-level
  // values; the paragraph kinds skip it.
  const bool characterLevel = k.code == kGeneric || k.code == kCharacterStyles || k.code == kPrivateCharacter;
  const uint32_t end = range.max() < text.length() ? range.max() : text.length();
  const pf::String s = text.string();
  uint32_t p = range.location;
  while (p < end) {
    const char16_t c = s[p];
    // One character by default. The branches for inline objects replace it with the object's
    // range, so that the walk continues after the object.
    pf::Range run{p, 1};
    const pf::AttributedString* inner = nullptr;
    // Holds references, so the components stay alive until they are scanned below.
    std::vector<pf::Ref<pf::AttributedString>> components;
    // Cells are scanned whole, even when the range covers nothing but the table character.
    if (c == kLWTableCharacter) {
      if (digInTables)
        if (auto* table = pf::cast<LWTable>(text.borrowedAttributeAtIndex(kInlineTableKey, p)))
          for (const auto& cell : table->cells())
            collectBottleneck(*cell->contents(), pf::Range{0, cell->contents()->length()}, k, true, false);
    } else if (c == kLWReferenceCharacter) {
      run = getReferenceRangeAtOffset(text, p);
      if (auto* reference = pf::cast<LWReference>(text.borrowedAttributeAtIndex(kInlineReferenceKey, p));
          reference && characterLevel && reference->format())
        components = reference->format()->styledComponants();
    } else if (c == kLWAutotitleCharacter) {
      run = getAutotitleRangeAtOffset(text, p);
      if (auto* autotitle = pf::cast<LWAutotitle>(text.borrowedAttributeAtIndex(kInlineAutotitleKey, p));
          autotitle && characterLevel)
        inner = autotitle->attributedTitle();
    } else if (c == kLWCitationCharacter) {
      run = getCitationRangeAtOffset(text, p);
      // Rendered text of one character or none is left out. Hyperlinks below follow the same rule,
      // autotitles do not.
      if (auto* citation = pf::cast<LWExternalCitation>(text.borrowedAttributeAtIndex(kInlineExternalCitationKey, p));
          citation && characterLevel && citation->renderedString() && citation->renderedString()->length() > 1)
        inner = citation->renderedString();
    } else if (c == kLWHyperlinkCharacter) {
      run = getHyperlinkRangeAtOffset(text, p);
      if (auto* link = pf::cast<LWHyperlink>(text.borrowedAttributeAtIndex(kHyperlinkKey, p));
          link && characterLevel && link->displayText() && link->displayText()->length() > 1)
        inner = link->displayText();
    }
    if (inner) collectBottleneck(*inner, pf::Range{0, inner->length()}, k, false, false);
    for (const auto& component : components)
      collectBottleneck(*component, pf::Range{0, component->length()}, k, false, false);
    // An object may reach beyond end, which simply finishes the loop.
    p = run.max() > p ? run.max() : p + 1;
  }
}

}  // namespace

pf::Ref<pf::MutableArray> collectPrivatePageStyles(const pf::AttributedString& text, const LWStyleSet& styleSet) {
  return privateByRange(text, styleSet, kPageStyleKey, "No page style in range");
}

pf::Ref<pf::MutableArray> collectPrivateSectionStyles(const pf::AttributedString& text, const LWStyleSet& styleSet) {
  return privateByRange(text, styleSet, kSectionStyleKey, "No section style in range");
}

// A listed paragraph without a list style is passed over silently, whereas a missing page or
// section style ends the walk with a log message.
pf::Ref<pf::MutableArray> collectPrivateListStyles(const pf::AttributedString& text, const LWStyleSet& styleSet) {
  auto result = pf::make<pf::MutableArray>();
  forRuns(text, pf::Range{0, text.length()}, [&](const pf::Dictionary& a) {
    pf::Object* style = a.objectForKey(kListStyleKey);
    if (a.objectForKey(kListLevelKey) && style && !containsStyle(styleSet, style)) addOnce(*result, style);
  });
  return result;
}

pf::Ref<pf::MutableArray> collectPageStylesInRange(const pf::AttributedString& text, pf::Range range,
                                                   pf::Ref<pf::MutableArray>* overridden) {
  return inRange(text, range, kPageStyleKey, allPageOverrideKeys(), false, overridden);
}

pf::Ref<pf::MutableArray> collectSectionStylesInRange(const pf::AttributedString& text, pf::Range range,
                                                      pf::Ref<pf::MutableArray>* overridden) {
  return inRange(text, range, kSectionStyleKey, allSectionOverrideKeys(), false, overridden);
}

pf::Ref<pf::MutableArray> collectListStylesInRange(const pf::AttributedString& text, pf::Range range,
                                                   pf::Ref<pf::MutableArray>* overridden) {
  // The true flag leaves out paragraphs that have a list style but no list level.
  return inRange(text, range, kListStyleKey, listOverrideKeys(), true, overridden);
}

// dig decides about table cells only: the fixed true in the call opens references, autotitles,
// citations and hyperlinks in any case. Both output pointers may be null.
pf::Ref<pf::MutableArray> deepCollectCharacterStylesInRange(const pf::AttributedString& text, pf::Range range,
                                                            pf::Ref<pf::MutableArray>* overridden,
                                                            pf::Ref<pf::MutableArray>* variations, bool dig) {
  auto result = pf::make<pf::MutableArray>(), over = pf::make<pf::MutableArray>(), vars = pf::make<pf::MutableArray>();
  collectBottleneck(text, range, Collection{kCharacterStyles, pf::String(), result.get(), over.get(), vars.get(), nullptr},
                    true, dig);
  if (overridden) *overridden = over;
  if (variations) *variations = vars;
  return result;
}

// Inline objects add nothing here, so with dig false the result holds the text's own paragraph
// styles only.
pf::Ref<pf::MutableArray> deepCollectParagraphStylesInRange(const pf::AttributedString& text, pf::Range range,
                                                            pf::Ref<pf::MutableArray>* overridden, bool dig) {
  auto result = pf::make<pf::MutableArray>(), over = pf::make<pf::MutableArray>();
  collectBottleneck(text, range, Collection{kParagraphStyles, pf::String(), result.get(), over.get(), nullptr, nullptr},
                    true, dig);
  if (overridden) *overridden = over;
  return result;
}

// A gap in the character style ends the scan of the text it occurs in, so that text's later styles
// are absent from the result.
pf::Ref<pf::MutableArray> deepCollectPrivateCharacterStyles(const pf::AttributedString& text, const LWStyleSet& set,
                                                            bool dig) {
  auto result = pf::make<pf::MutableArray>();
  collectBottleneck(text, pf::Range{0, text.length()},
                    Collection{kPrivateCharacter, pf::String(), result.get(), nullptr, nullptr, &set}, true, dig);
  return result;
}

// The gap rule applies to each text by itself: a cell that lacks a paragraph style stops its own
// scan, not that of the other cells.
pf::Ref<pf::MutableArray> deepCollectPrivateParagraphStyles(const pf::AttributedString& text, const LWStyleSet& set,
                                                            bool dig) {
  auto result = pf::make<pf::MutableArray>();
  collectBottleneck(text, pf::Range{0, text.length()},
                    Collection{kPrivateParagraph, pf::String(), result.get(), nullptr, nullptr, &set}, true, dig);
  return result;
}

// The generic kind counts as character level, so values inside inline objects are collected too,
// whatever dig says.
pf::Ref<pf::MutableArray> deepCollectGenericAttribute(const pf::AttributedString& text, const pf::String& key,
                                                      pf::Range range, bool dig) {
  auto result = pf::make<pf::MutableArray>();
  collectBottleneck(text, range, Collection{kGeneric, key, result.get(), nullptr, nullptr, nullptr}, true, dig);
  return result;
}
