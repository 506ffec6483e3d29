/*
 * Keeps the layout attributes of pages: four page-level values and one spread part each for odd,
 * even and first pages. The constructor fills gaps, so later code can use each field without a
 * null check. Access by key first tries the page-level keys and then the spread part that owns the
 * key; overrides are resolved, applied and tested for redundancy through that route. Changes go
 * through setters that compare before storing, except in reloading, which replaces the parts
 * directly. Older override dictionaries and older stored styles are converted to the form with a
 * separate first-page part.
 */
#include "model/styles/LWPageStyle.h"

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "foundation/xml/LWXMLPooledObjectReferenceBuilder.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWPageMarginsAndOrientation.h"
#include "model/values/LWPageNumberType.h"
#include "model/values/LWPageStyleType.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

// Null strings become empty ones, so the name and ID given to the base class are not null.
pf::String orEmpty(const pf::String& s) { return s.isNull() ? pf::String(u"") : s; }

// The page-level keys, in the order of the override list.
enum PageKey { kNumberType, kMargins, kDifferentFirst, kDifferentOddEven, kNotPageLevel };

// kNotPageLevel doesn't mean the key is invalid; the callers then ask partForKey whether it
// belongs to a spread part.
PageKey pageLevelKey(const pf::String& key) {
  if (key == kPageNumberTypeOverride) return kNumberType;
  if (key == kMarginsAndOrientationOverride) return kMargins;
  if (key == kDifferentFirstPageOverride) return kDifferentFirst;
  if (key == kDifferentOddAndEvenPagesOverride) return kDifferentOddEven;
  return kNotPageLevel;
}

// The order odd, even, first is shared with the slots array in reloadInternalsWithEnvironment.
const char* const kPartTags[] = {"odd-attributes", "even-attributes", "first-attributes"};

}  // namespace

// The odd part must be settled before the even and first parts, because both fall back to it. A
// style given just an odd part ends up with three references to one object. That sharing works
// because changing an attribute by key makes a new part for one slot and leaves the shared one as
// it was.
LWPageStyle::LWPageStyle(const pf::String& name, const pf::String& styleID, Fields fields)
    : LWStyleOfKind(orEmpty(name), orEmpty(styleID)), f_(std::move(fields)) {
  if (!f_.differentFirstPage) f_.differentFirstPage = pf::Ref<LWBool>(LWBool::no());
  if (!f_.differentOddAndEven) f_.differentOddAndEven = pf::Ref<LWBool>(LWBool::no());
  if (!f_.numberType) f_.numberType = pf::Ref<LWPageNumberType>(LWPageNumberType::pageNumberTypeWithValue(0));
  if (!f_.marginsAndOrientation) f_.marginsAndOrientation = LWPageMarginsAndOrientation::defaultMarginsAndOrientation();
  if (!f_.oddAttributes) {
    f_.oddAttributes = LWSpreadPartAttributes::spreadPartWithStyles(LWParagraphStyle::defaultParagraphStyle(),
                                                                    LWCharacterStyle::defaultCharacterStyle());
  }
  if (!f_.evenAttributes) f_.evenAttributes = f_.oddAttributes;
  if (!f_.firstAttributes) f_.firstAttributes = f_.oddAttributes;
}

// Sets just the odd part; the constructor lets the even and first pages share it and supplies the
// page-level defaults.
pf::Ref<LWPageStyle> LWPageStyle::styleWithPageStyleName(const pf::String& name, pf::Object* paragraphStyle,
                                                         pf::Object* characterStyle) {
  Fields f;
  f.oddAttributes = LWSpreadPartAttributes::spreadPartWithStyles(paragraphStyle, characterStyle);
  return pf::make<LWPageStyle>(name, generateUniqueStyleID(), std::move(f));
}

// Copies the fields as references, so both styles share their parts and values until a setter
// replaces one. With uniqueID false the copy keeps the ID of the source, which must not be null.
pf::Ref<LWPageStyle> LWPageStyle::styleWithPageStyle(const LWPageStyle* style, bool uniqueID) {
  return pf::make<LWPageStyle>(style->name(), uniqueID ? generateUniqueStyleID() : style->styleID(), style->f_);
}

// Created on first use and shared by its callers, so a change made through this pointer shows up
// for each of them. Use styleWithPageStyle to get a style to edit.
LWPageStyle* LWPageStyle::defaultPageStyle() {
  static const pf::Ref<LWPageStyle> style = styleWithPageStyleName(
      "default", LWParagraphStyle::defaultParagraphStyle(), LWCharacterStyle::defaultCharacterStyle());
  return style.get();
}

// These three values are compared by identity, whereas margins and spread parts are compared by
// content.
void LWPageStyle::setNumberType(LWPageNumberType* type) { setIfNotIdentical(f_.numberType, type); }
void LWPageStyle::setDifferentFirstPage(LWBool* flag) { setIfNotIdentical(f_.differentFirstPage, flag); }
void LWPageStyle::setDifferentOddAndEven(LWBool* flag) { setIfNotIdentical(f_.differentOddAndEven, flag); }

// Margins that are a different object with equal contents don't count as a change.
void LWPageStyle::setMarginsAndOrientation(LWPageMarginsAndOrientation* margins) {
  setIfChanged(f_.marginsAndOrientation, margins,
               [](LWPageMarginsAndOrientation* a, LWPageMarginsAndOrientation* b) { return a->isEqual(b); });
}

// Common path for the three parts. Passing false makes style IDs count, so a part that differs
// just in the ID of a style it refers to is still stored as a change.
void LWPageStyle::setPart(pf::Ref<LWSpreadPartAttributes>& slot, LWSpreadPartAttributes* part) {
  setIfChanged(slot, part,
               [](LWSpreadPartAttributes* a, LWSpreadPartAttributes* b) { return a->isDeeplyEqual(b, false); });
}

void LWPageStyle::setOddAttributes(LWSpreadPartAttributes* part) { setPart(f_.oddAttributes, part); }
void LWPageStyle::setEvenAttributes(LWSpreadPartAttributes* part) { setPart(f_.evenAttributes, part); }
void LWPageStyle::setFirstAttributes(LWSpreadPartAttributes* part) { setPart(f_.firstAttributes, part); }

// Returns the slot rather than the part so that setAttribute can replace what it holds. Null means
// that the key is no spread part key.
const pf::Ref<LWSpreadPartAttributes>* LWPageStyle::partForKey(const pf::String& key) const {
  // This check has to come first, because the last return accepts whatever is left: a known key
  // that starts with neither "odd" nor "even" is taken as a first-page key.
  if (LWSpreadPartAttributes::fieldForKey(key) < 0) return nullptr;
  if (key.hasPrefix("odd")) return &f_.oddAttributes;
  if (key.hasPrefix("even")) return &f_.evenAttributes;
  return &f_.firstAttributes;
}

// Reuses the const lookup so the prefix rules exist once. Casting const away is valid because this
// overload runs on a non-const object.
pf::Ref<LWSpreadPartAttributes>* LWPageStyle::partForKey(const pf::String& key) {
  return const_cast<pf::Ref<LWSpreadPartAttributes>*>(static_cast<const LWPageStyle*>(this)->partForKey(key));
}

// The result is borrowed from the style; a caller that keeps it across a change needs its own
// reference.
pf::Object* LWPageStyle::attributeForKey(const pf::String& key) const {
  switch (pageLevelKey(key)) {
    case kNumberType: return f_.numberType.get();
    case kMargins: return f_.marginsAndOrientation.get();
    case kDifferentFirst: return f_.differentFirstPage.get();
    case kDifferentOddEven: return f_.differentOddAndEven.get();
    case kNotPageLevel: break;
  }
  if (const pf::Ref<LWSpreadPartAttributes>* part = partForKey(key)) return (*part)->attributeForKey(key);
  // Reading an unknown key raises, whereas setAttribute ignores one.
  pf::Exception::raise(pf::InternalInconsistencyException, "attributeForKey unknown key: %@ object: %@", key,
                       description());
}

// Page-level values go to their typed setters, which do the change check.
void LWPageStyle::setAttribute(pf::Object* value, const pf::String& key) {
  switch (pageLevelKey(key)) {
    case kNumberType: setNumberType(dynamic_cast<LWPageNumberType*>(value)); return;
    case kMargins: setMarginsAndOrientation(dynamic_cast<LWPageMarginsAndOrientation*>(value)); return;
    case kDifferentFirst: setDifferentFirstPage(dynamic_cast<LWBool*>(value)); return;
    case kDifferentOddEven: setDifferentOddAndEven(dynamic_cast<LWBool*>(value)); return;
    case kNotPageLevel: break;
  }
  // A spread part isn't edited in place: a new part with the one value changed replaces the old
  // one in its slot. Setting an odd header therefore leaves the even and first pages alone, even
  // when the three slots shared one part.
  if (pf::Ref<LWSpreadPartAttributes>* part = partForKey(key))
    setPart(*part, (*part)->spreadPartAttributesBySettingValue(value, key).get());
}

// An override wins over the style's own value. Without one the style answers, and a key it doesn't
// know raises.
pf::Object* LWPageStyle::resolveAttribute(const pf::String& key, const pf::Dictionary* overrides) const {
  if (pf::Object* value = overrides ? overrides->objectForKey(key) : nullptr) return value;
  return attributeForKey(key);
}

// Start and end enclose the setters so that the changes count as one modification, and the result
// of endModification is returned. Entries under keys outside allPageOverrideKeys() are skipped.
bool LWPageStyle::applyPageOverridesFromDictionary(const pf::Dictionary* overrides, bool force) {
  startModification();
  if (overrides) {
    for (const pf::String& key : allPageOverrideKeys()) {
      if (pf::Object* value = overrides->objectForKey(key)) setAttribute(value, key);
    }
  }
  // Has to run before endModification to belong to this modification. It also applies when
  // overrides is null, so a caller can force a rendering change without changing a value.
  if (force) forceRenderingChanged();
  return endModification();
}

// An override is redundant when it deeply equals the style's own value, style IDs included, since
// dropping it would not alter the resolved attribute. Null stands for "nothing redundant" as well
// as for null overrides, so callers never get an empty array.
pf::Ref<pf::Array> LWPageStyle::collectRedundentOverrideKeys(const pf::Dictionary* overrides) const {
  if (!overrides) return nullptr;
  auto keys = pf::make<pf::MutableArray>();
  for (const pf::String& key : allPageOverrideKeys()) {
    pf::Object* value = overrides->objectForKey(key);
    if (value && LWIsDeeplyEqual(value, attributeForKey(key), false)) keys->addObject(pf::box(key));
  }
  return keys->isEmpty() ? nullptr : pf::Ref<pf::Array>(keys);
}

// Rewrites overrides that use the page style type and the two old first-page flags into today's
// keys. The result is a new dictionary and the given one stays unchanged. Null counts as empty but
// can still give entries, because the style's own flags take part in the comparison below.
pf::Ref<pf::Dictionary> LWPageStyle::convertOverridesFromPre29(const pf::Dictionary* given) const {
  static const pf::Ref<pf::Dictionary> empty = pf::make<pf::Dictionary>();
  const pf::Dictionary& overrides = given ? *given : *empty;
  pf::Ref<pf::MutableDictionary> work = overrides.mutableCopy();
  // A missing value or one of another class reads as false.
  auto flag = [](pf::Object* value) {
    auto* b = dynamic_cast<LWBool*>(value);
    return b && b->boolValue();
  };
  // Type value 1 means that odd and even pages differ; other values store an explicit no. The
  // result replaces an entry already present under the new key.
  if (auto* type = work->objectForKeyOfClass<LWPageStyleType>(kPageStyleTypeOverride_deprecated)) {
    work->setObject(pf::Ref<pf::Object>(LWBool::boolWithValue(type->value() == 1)), kDifferentOddAndEvenPagesOverride);
  }
  work->removeObjectForKey(kPageStyleTypeOverride_deprecated);
  // Must follow the conversion above, because it reads work and has to see the flag derived from
  // the old type.
  const bool oddEven = flag(resolveAttribute(kDifferentOddAndEvenPagesOverride, work.get()));

  // Lets one loop handle header and footer: the old flag's key, the getter for the style's own
  // first-page flag, and the visibility keys for odd, even and first pages.
  struct Hooter {
    const pf::String* oldFirstKey;
    LWBool* (LWSpreadPartAttributes::*styleFlag)() const;
    const pf::String* oddKey;
    const pf::String* evenKey;
    const pf::String* firstKey;
  };
  const Hooter hooters[] = {
      {&kFirstHeaderVisibleOverride_deprecated, &LWSpreadPartAttributes::hasHeader, &kOddHeaderVisibleOverride,
       &kEvenHeaderVisibleOverride, &kFirstPageHeaderVisibleOverride},
      {&kFirstFooterVisibleOverride_deprecated, &LWSpreadPartAttributes::hasFooter, &kOddFooterVisibleOverride,
       &kEvenFooterVisibleOverride, &kFirstPageFooterVisibleOverride},
  };
  for (const Hooter& h : hooters) {
    bool first;
    // The old flag is removed once read, so the result no longer contains it.
    if (pf::Object* stored = work->objectForKey(*h.oldFirstKey)) {
      first = flag(stored);
      work->removeObjectForKey(*h.oldFirstKey);
    } else {
      // Without a stored flag, the style's own first-page part decides.
      first = (f_.firstAttributes.get()->*h.styleFlag)()->boolValue();
    }
    // The even page counts just when odd and even pages differ. With the odd header off, the even
    // header on and oddEven true, others becomes true; with oddEven false it stays false.
    bool others = flag(resolveAttribute(*h.oddKey, work.get()));
    if (oddEven && !others) others = flag(resolveAttribute(*h.evenKey, work.get()));
    // An entry is needed only if the first page departs from the rest. An old first-header flag of
    // no with a visible odd header gives first = false and others = true, so the result gets
    // different-first-page yes and first-page header visibility no. When both agree, nothing is
    // written.
    if (first != others) {
      // Asks the given overrides, not work, so a yes added in the header pass isn't seen in the
      // footer pass, which then stores the same value again.
      if (!flag(resolveAttribute(kDifferentFirstPageOverride, &overrides)))
        work->setObject(pf::Ref<pf::Object>(LWBool::yes()), kDifferentFirstPageOverride);
      work->setObject(pf::Ref<pf::Object>(LWBool::boolWithValue(first)), *h.firstKey);
    }
  }
  // Texts and heights of the other pages carry over to the first page.
  const std::pair<const pf::String*, const pf::String*> carried[][2] = {
      {{&kOddHeaderTextOverride, &kEvenHeaderTextOverride}, {&kFirstPageHeaderTextOverride, nullptr}},
      {{&kOddHeaderHeightOverride, &kEvenHeaderHeightOverride}, {&kFirstPageHeaderHeightOverride, nullptr}},
      {{&kOddFooterTextOverride, &kEvenFooterTextOverride}, {&kFirstPageFooterTextOverride, nullptr}},
      {{&kOddFooterHeightOverride, &kEvenFooterHeightOverride}, {&kFirstPageFooterHeightOverride, nullptr}},
  };
  // The odd override is preferred and the even one is used if there is no odd one. A value found
  // replaces an entry already under the first-page key. Just overrides are carried over; values
  // that come from the style itself are not copied into the dictionary.
  for (const auto& c : carried) {
    pf::Object* value = work->objectForKey(*c[0].first);
    if (!value) value = work->objectForKey(*c[0].second);
    if (value) work->setObject(pf::Ref<pf::Object>(value), *c[1].first);
  }
  return work;
}

// Compares everything except name and ID, which the two callers treat differently. ignoreStyleIDs
// affects just the spread parts, as they refer to other styles.
bool LWPageStyle::sameContents(const LWPageStyle& o, bool ignoreStyleIDs) const {
  return f_.numberType == o.f_.numberType && f_.differentFirstPage == o.f_.differentFirstPage &&
         f_.differentOddAndEven == o.f_.differentOddAndEven &&
         pf::objectsEqual(f_.marginsAndOrientation, o.f_.marginsAndOrientation) &&
         f_.oddAttributes->isDeeplyEqual(o.f_.oddAttributes, ignoreStyleIDs) &&
         f_.evenAttributes->isDeeplyEqual(o.f_.evenAttributes, ignoreStyleIDs) &&
         f_.firstAttributes->isDeeplyEqual(o.f_.firstAttributes, ignoreStyleIDs);
}

// ignoreID concerns this style's own ID. The IDs of styles inside the spread parts still count,
// since sameContents gets false.
bool LWPageStyle::isEqualToStyle(const LWStyle* other, bool ignoreName, bool ignoreID) const {
  if (other == this) return true;
  auto* style = dynamic_cast<const LWPageStyle*>(other);
  if (!style) return false;
  if (!ignoreName && name() != style->name()) return false;
  if (!ignoreID && styleID() != style->styleID()) return false;
  return sameContents(*style, false);
}

// Here the name is compared in each case, and ignoreStyleIDs covers this style's ID as well as the
// IDs inside the parts.
bool LWPageStyle::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  if (other == this) return true;
  auto* style = dynamic_cast<const LWPageStyle*>(other);
  if (!style || name() != style->name()) return false;
  if (!ignoreStyleIDs && styleID() != style->styleID()) return false;
  return sameContents(*style, ignoreStyleIDs);
}

// Returns false for another class of style or when nothing differs, name and ID included. Two
// styles that differ just in their ID therefore give true, and this style takes over the other ID.
bool LWPageStyle::applyStyle(const LWStyle* other) {
  auto* style = dynamic_cast<const LWPageStyle*>(other);
  if (!style || isEqualToStyle(style, false, false)) return false;
  setName(style->name());
  setStyleID(style->styleID());
  // Going through the setters instead of assigning the fields at once keeps the change check for
  // each value.
  setDifferentFirstPage(style->differentFirstPage());
  setDifferentOddAndEven(style->differentOddAndEven());
  setNumberType(style->numberType());
  setMarginsAndOrientation(style->marginsAndOrientation());
  setOddAttributes(style->oddAttributes());
  setEvenAttributes(style->evenAttributes());
  setFirstAttributes(style->firstAttributes());
  return true;
}

// The slots may share one part, in which case that part is visited more than once.
void LWPageStyle::addReferredStylesToStyleSet(LWStyleSet* styleSet) {
  f_.oddAttributes->addRelatedStylesToStyleSet(styleSet);
  f_.evenAttributes->addRelatedStylesToStyleSet(styleSet);
  f_.firstAttributes->addRelatedStylesToStyleSet(styleSet);
}

// Only the spread parts are passed through their builders with the environment, as they are the
// fields that refer to other styles.
void LWPageStyle::reloadInternalsWithEnvironment(LWStyleEnvironment* environment) {
  const pf::Ref<pf::Dictionary> parts = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kPartTags[0], f_.oddAttributes}, {kPartTags[1], f_.evenAttributes},
                       {kPartTags[2], f_.firstAttributes}});
  pf::Ref<pf::Dictionary> read = LWStyleReloadParts(parts.get(),
                                                    {{kPartTags[0], LWSpreadPartAttributes::xmlBuilder()},
                                                     {kPartTags[1], LWSpreadPartAttributes::xmlBuilder()},
                                                     {kPartTags[2], LWSpreadPartAttributes::xmlBuilder()}},
                                                    environment);
  // No result leaves the current parts in place.
  if (!read) return;
  // Must follow the order of kPartTags, because one index selects both the slot and the tag.
  pf::Ref<LWSpreadPartAttributes>* slots[] = {&f_.oddAttributes, &f_.evenAttributes, &f_.firstAttributes};
  for (size_t i = 0; i < 3; ++i) {
    // A part that is missing from the result keeps its slot's old value, so no slot becomes null.
    // The new part is assigned directly, without the comparison in setPart.
    if (auto* part = read->objectForKeyOfClass<LWSpreadPartAttributes>(kPartTags[i]))
      *slots[i] = pf::Ref<LWSpreadPartAttributes>(part);
  }
}

pf::String LWPageStyle::description() const {
  return pf::String::format("%@ ID:%@ name:%@", pf::Object::description(), styleID(), name());
}

// Writes the present form only, with all three parts even when they are one shared object. The
// tags must match those in pooledObjectXMLBuilder and initWithLWXMLCoder.
void LWPageStyle::encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.encodeString(name(), "name");
  coder.encodeString(styleID(), "unique-id");
  coder.encodeObject(f_.differentFirstPage.get(), "different-first-page");
  coder.encodeObject(f_.differentOddAndEven.get(), "different-odd-and_even");
  coder.encodeObject(f_.numberType.get(), "page-number-type");
  coder.encodeObject(f_.marginsAndOrientation.get(), "margins-and-orientation");
  coder.encodeObject(f_.oddAttributes.get(), kPartTags[0]);
  coder.encodeObject(f_.evenAttributes.get(), kPartTags[1]);
  coder.encodeObject(f_.firstAttributes.get(), kPartTags[2]);
}

// For places that refer to a page style; the contents are read by pooledObjectXMLBuilder.
pf::Ref<LWXMLObjectBuilding> LWPageStyle::xmlBuilder() { return LWXMLPooledObjectReferenceBuilder::builder(); }

// The last three entries are never written by the encoder. They let initWithLWXMLCoder find the
// values of the older stored form.
pf::Ref<LWXMLObjectBuilding> LWPageStyle::pooledObjectXMLBuilder() {
  return LWXMLObjectBuilder::forClass<LWPageStyle>({
      {"name", LWXMLNSStringBuilder::builder()},
      {"unique-id", LWXMLNSStringBuilder::builder()},
      {"different-first-page", LWBool::xmlBuilder()},
      {"different-odd-and_even", LWBool::xmlBuilder()},
      {"page-number-type", LWPageNumberType::xmlBuilder()},
      {"margins-and-orientation", LWPageMarginsAndOrientation::xmlBuilder()},
      {kPartTags[0], LWSpreadPartAttributes::xmlBuilder()},
      {kPartTags[1], LWSpreadPartAttributes::xmlBuilder()},
      {kPartTags[2], LWSpreadPartAttributes::xmlBuilder()},
      {"page-style-type", LWPageStyleType::xmlBuilder()},
      {"first-header-visible", LWBool::xmlBuilder()},
      {"first-footer-visible", LWBool::xmlBuilder()},
  });
}

// Fields that are absent or of another class stay null here, and the constructor fills them after
// the conversion below.
pf::Ref<pf::Object> LWPageStyle::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  Fields f;
  f.differentFirstPage = pf::Ref<LWBool>(dynamic_cast<LWBool*>(coder.decodeObjectForKey("different-first-page")));
  f.differentOddAndEven = pf::Ref<LWBool>(dynamic_cast<LWBool*>(coder.decodeObjectForKey("different-odd-and_even")));
  f.numberType = pf::Ref<LWPageNumberType>(dynamic_cast<LWPageNumberType*>(coder.decodeObjectForKey("page-number-type")));
  f.marginsAndOrientation = pf::Ref<LWPageMarginsAndOrientation>(
      dynamic_cast<LWPageMarginsAndOrientation*>(coder.decodeObjectForKey("margins-and-orientation")));
  f.oddAttributes = pf::Ref<LWSpreadPartAttributes>(dynamic_cast<LWSpreadPartAttributes*>(coder.decodeObjectForKey(kPartTags[0])));
  f.evenAttributes = pf::Ref<LWSpreadPartAttributes>(dynamic_cast<LWSpreadPartAttributes*>(coder.decodeObjectForKey(kPartTags[1])));
  f.firstAttributes = pf::Ref<LWSpreadPartAttributes>(dynamic_cast<LWSpreadPartAttributes*>(coder.decodeObjectForKey(kPartTags[2])));
  // A missing first part marks the older form, but the conversion needs an odd part to start from.
  // If both are missing, the constructor supplies defaults.
  if (!f.firstAttributes && f.oddAttributes) {
    // The form before first-page spread parts: a page-style type and two first-page flags.
    auto* type = dynamic_cast<LWPageStyleType*>(coder.decodeObjectForKey("page-style-type"));
    // Replaces the flag decoded above: in the older form the page style type decides, and a
    // missing type means no.
    f.differentOddAndEven = pf::Ref<LWBool>(LWBool::boolWithValue(type && type->value() == 1));
    auto* header = dynamic_cast<LWBool*>(coder.decodeObjectForKey("first-header-visible"));
    auto* footer = dynamic_cast<LWBool*>(coder.decodeObjectForKey("first-footer-visible"));
    // A missing flag takes the odd part's value, so it cannot by itself make the first page
    // different.
    if (!header) header = f.oddAttributes->hasHeader();
    if (!footer) footer = f.oddAttributes->hasFooter();
    // Compares the flag objects themselves, not their boolValue().
    if (header == f.oddAttributes->hasHeader() && footer == f.oddAttributes->hasFooter()) {
      f.differentFirstPage = pf::Ref<LWBool>(LWBool::no());
      // Nothing sets the first page apart, so it shares the odd part.
      f.firstAttributes = f.oddAttributes;
    } else {
      f.differentFirstPage = pf::Ref<LWBool>(LWBool::yes());
      // If the odd part shows a header and a footer and the stored first-page footer flag is no,
      // the first page gets the odd part's contents with the footer switched off, and the odd part
      // itself stays unchanged.
      f.firstAttributes = f.oddAttributes->spreadPartWithFields(
          {{LWSpreadPartAttributes::kHasHeader, pf::Ref<pf::Object>(header)},
           {LWSpreadPartAttributes::kHasFooter, pf::Ref<pf::Object>(footer)}});
    }
  }
  // A null name or ID becomes an empty string in the constructor, and a missing even part becomes
  // the odd one.
  return LWStyleUnifyDecoded(pf::make<LWPageStyle>(pf::stringValue(coder.decodeObjectForKey("name")),
                                                   pf::stringValue(coder.decodeObjectForKey("unique-id")),
                                                   std::move(f)));
}
