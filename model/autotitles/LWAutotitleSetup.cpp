/*
 * Holds the numbering setup of autotitles as levels of flows, each flow with up to five formats,
 * and turns all of it into XML and back. Elements and formats are replaced rather than changed,
 * while flows and the setup are edited in place. The setup's constructor brings its levels into
 * shape, and the insert and remove methods keep that shape: no null flow, and from one to
 * kLWAutotitleMaxFlowsPerLevel flows in a level. A level's first flow is its structure flow, the
 * rest are its tag flows. Reading runs the constructor first and fixForLevel after it, when the
 * level of each flow is settled.
 */
#include "model/autotitles/LWAutotitleSetup.h"

#include <algorithm>

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSArrayBuilder.h"
#include "foundation/xml/LWXMLNSNumberBuilder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "model/storage/LWXMLMappings.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWNumericNotationType.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace {

// Ties an element type to its name in XML and its menu title. The free-text row has no menu title,
// since such an element shows its own text.
struct ElementTypeRow {
  int32_t type;
  const char* xmlName;
  const char* menuTitle;
};
// The XML names go into stored setups and are matched again on reading. After a change of name
// here, stored elements of that type would be read as free text.
const ElementTypeRow kElementTypes[] = {
    {1, "free-text", nullptr},         {2, "tab", "Tab"},
    {3, "curr-level", "Current Level #"}, {4, "prev-level", "Previous Level #"},
    {5, "title", "Title"},             {6, "page-number", "Page #"},
    {7, "line-break", "Line break"},   {8, "document-variable", "Variable"},
};

// Null for a type outside the table, so callers have to test the result.
const ElementTypeRow* rowOfType(int32_t type) {
  for (const auto& row : kElementTypes)
    if (row.type == type) return &row;
  return nullptr;
}

// Keeps the paragraph attributes but not a direction, which paragraphAttributesWithDirection takes
// from its caller instead. The key is removed from a copy, so the dictionary passed in stays as it
// was. Null input gives an empty dictionary, which is why the format can use its attributes
// without a null test.
pf::Ref<pf::Dictionary> paragraphAttributesOf(const pf::Dictionary* attributes) {
  if (!attributes) return pf::make<pf::Dictionary>();
  pf::Ref<pf::MutableDictionary> kept = dictionaryByExtractingParagraphAttributes(*attributes)->mutableCopy();
  kept->removeObjectForKey(kParagraphDirectionKey);
  return kept;
}

}  // namespace

// The values are those LWAutotitle::prefixCharacterForPrefixType switches on, so a new row needs a
// case there too. Value 1, the return, is also what a flow gets when it is made without a prefix
// type.
std::vector<LWEnumInstances> LWAutotitleInsertionPrefixType::makeRows() {
  return {
      LWEnumInstancesMake(0, "none", "None"),
      LWEnumInstancesMake(1, "return", "Return"),
      LWEnumInstancesMake(2, "column-break", "Column break"),
      LWEnumInstancesMake(3, "page-break", "Page break"),
      LWEnumInstancesMake(4, "section-break", "Section break"),
      LWEnumInstancesMake(5, "page-style-break", "Page style break"),
  };
}

// ---------------------------------------------------------------------------------------------------------------
// LWAutotitleFormatElement

LWAutotitleFormatElement::LWAutotitleFormatElement(int32_t type, const pf::String& text, int32_t specifier,
                                                   const pf::Dictionary* characterAttributes)
    : type_(type),
      text_(text.isNull() ? pf::String("") : text),
      specifier_(specifier),
      characterAttributes_(characterAttributes ? dictionaryByExtractingCharacterAttributes(*characterAttributes)
                                               : pf::make<pf::Dictionary>()) {}

pf::Ref<LWAutotitleFormatElement> LWAutotitleFormatElement::freeTextElementWithText(const pf::String& text) {
  return pf::make<LWAutotitleFormatElement>(kFreeText, text, 0, nullptr);
}

// For the types that carry no text of their own. The specifier matters to a previous-level
// element, where it is the level referred to, counted from 0.
pf::Ref<LWAutotitleFormatElement> LWAutotitleFormatElement::elementOfType(Type type, int32_t specifier) {
  return pf::make<LWAutotitleFormatElement>(type, pf::String(""), specifier, nullptr);
}

// Null attributes give an element with none, which is how a plain-text format sheds its styling.
pf::Ref<LWAutotitleFormatElement> LWAutotitleFormatElement::elementByChangingCharacterAttributes(
    const pf::Dictionary* attributes) const {
  return pf::make<LWAutotitleFormatElement>(type_, text_, specifier_, attributes);
}

pf::Ref<LWAutotitleFormatElement> LWAutotitleFormatElement::elementByChangingSpecifier(int32_t specifier) const {
  return pf::make<LWAutotitleFormatElement>(type_, text_, specifier, characterAttributes_.get());
}

pf::String LWAutotitleFormatElement::menuTitle() const {
  // Must come before the table lookup: the free-text row holds a null menu title, which would
  // otherwise reach localizedString.
  if (type_ == kFreeText) return text_;
  const ElementTypeRow* row = rowOfType(type_);
  return row ? pf::localizedString(row->menuTitle) : pf::String("");
}

// A type outside the table is written as free text, the same type that reading gives for an
// unknown name.
pf::String LWAutotitleFormatElement::formatSpecElementTypeToString(int32_t type) {
  const ElementTypeRow* row = rowOfType(type);
  return row ? row->xmlName : "free-text";
}

// "tab" gives 2, for example, and a name not in the table gives 1, free text, so an unknown
// element is still kept with its text.
int32_t LWAutotitleFormatElement::stringToformatSpecElementType(const pf::String& name) {
  for (const auto& row : kElementTypes)
    if (name == row.xmlName) return row.type;
  return kFreeText;
}

// The cheap fields are compared first; ignoreStyleIDs matters for the character attributes alone.
bool LWAutotitleFormatElement::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  if (other == this) return true;
  const auto* element = dynamic_cast<const LWAutotitleFormatElement*>(other);
  return element && type_ == element->type_ && specifier_ == element->specifier_ && text_ == element->text_ &&
         LWObjectsOrNilsDeeplyEqual(characterAttributes_.get(), element->characterAttributes_.get(), ignoreStyleIDs);
}

void LWAutotitleFormatElement::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.encodeString(formatSpecElementTypeToString(type_), "type");
  // Empty text and empty attributes are left out of the XML. The constructor makes an empty string
  // of a null text and an empty dictionary of null attributes, so the element comes back the same.
  if (text_.length()) coder.encodeString(text_, "text");
  coder.encodeInteger(specifier_, "specifier");
  if (hasCharacterAttributes())
    coder.encodeDictionary(characterAttributes_.get(), "character-attributes", character_internalToXMLMapping());
}

// Accepts more than the encoder writes: "character-style" and "character-style-variation" are here
// for the fallback in initWithLWXMLCoder.
pf::Ref<LWXMLObjectBuilding> LWAutotitleFormatElement::xmlBuilder() {
  return LWXMLObjectBuilder::forClass<LWAutotitleFormatElement>({
      {"type", LWXMLNSStringBuilder::builder()},
      {"text", LWXMLNSStringBuilder::builder()},
      {"specifier", LWXMLNSNumberBuilder::builder()},
      {"character-attributes", LWXMLDictionaryBuilder::builderWithElementBuilders(character_attributeXMLBuilders(),
                                                                                  character_xmlToInternalMapping())},
      {"character-style", LWCharacterStyle::xmlBuilder()},
      {"character-style-variation", LWCharacterStyleVariation::xmlBuilder()},
  });
}

pf::Ref<pf::Object> LWAutotitleFormatElement::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  const int32_t type = stringToformatSpecElementType(pf::stringValue(coder.decodeObjectForKey("type")));
  pf::Ref<pf::Dictionary> attributes(dynamic_cast<pf::Dictionary*>(coder.decodeObjectForKey("character-attributes")));
  // With no attribute dictionary, a style given directly is put into one under the internal keys,
  // so the constructor sees a single form. The variation is looked for only when there is a style
  // for it to vary; when the dictionary is present, both are ignored.
  if (!attributes) {
    if (pf::Object* style = coder.decodeObjectForKey("character-style")) {
      auto old = pf::make<pf::MutableDictionary>();
      old->setObject(pf::Ref<pf::Object>(style), kCharacterStyleKey);
      if (pf::Object* variation = coder.decodeObjectForKey("character-style-variation"))
        old->setObject(pf::Ref<pf::Object>(variation), kCharacterStyleVariationKey);
      attributes = old;
    }
  }
  return pf::make<LWAutotitleFormatElement>(type, pf::stringValue(coder.decodeObjectForKey("text")),
                                            coder.decodeIntegerForKey("specifier"), attributes.get());
}

// ---------------------------------------------------------------------------------------------------------------
// LWAutotitleFormat

LWAutotitleFormat::LWAutotitleFormat(std::vector<pf::Ref<LWAutotitleFormatElement>> elements,
                                     const pf::Dictionary* paragraphAttributes)
    : elements_(std::move(elements)), paragraphAttributes_(paragraphAttributesOf(paragraphAttributes)) {}

// Its title element has no character attributes, so LWAutotitle's compiling goes on to the
// character style of the paragraph style passed in here, and then to the surrounding attributes.
pf::Ref<LWAutotitleFormat> LWAutotitleFormat::defaultFormat(const pf::Dictionary* paragraphAttributes) {
  using E = LWAutotitleFormatElement;
  return pf::make<LWAutotitleFormat>(
      std::vector<pf::Ref<E>>{E::freeTextElementWithText("Number: "), E::elementOfType(E::kCurrentLevel),
                              E::freeTextElementWithText("Title: "), E::elementOfType(E::kTitle)},
      paragraphAttributes);
}

// A format without paragraph attributes gives null, not a dictionary holding just the direction,
// so the caller must be ready for null. The direction is set on a copy; the format's own
// attributes stay without one.
pf::Ref<pf::Dictionary> LWAutotitleFormat::paragraphAttributesWithDirection(pf::Ref<pf::Object> direction) const {
  if (!paragraphAttributes_->count()) return nullptr;
  pf::Ref<pf::MutableDictionary> copy = paragraphAttributes_->mutableCopy();
  copy->setObject(std::move(direction), kParagraphDirectionKey);
  return copy;
}

bool LWAutotitleFormat::containsTitleElement() const {
  return std::any_of(elements_.begin(), elements_.end(), [](const auto& e) { return e->isTitle(); });
}

// The first title element counts; the attributes of a second one are not looked at. Null means
// there is no title element, while a title element without attributes gives an empty dictionary.
const pf::Dictionary* LWAutotitleFormat::titleElementAttributes() const {
  for (const auto& e : elements_)
    if (e->isTitle()) return e->characterAttributes();
  return nullptr;
}

// Fits a format to a level and to what its use allows. Elements that cannot stay are dropped or
// adjusted into a new list, and the receiver itself is never touched, so a format used by several
// flows can be fitted for one of them without affecting the others.
pf::Ref<LWAutotitleFormat> LWAutotitleFormat::autotitleFormatValidatingForLevel(int32_t level, bool isPlainText,
                                                                                bool mayHaveParagraphAttributes,
                                                                                bool mayContainPageNumbers,
                                                                                bool mayContainLineBreaks) const {
  using E = LWAutotitleFormatElement;
  bool changed = false;
  std::vector<pf::Ref<E>> elements;
  for (const auto& element : elements_) {
    pf::Ref<E> kept = element;
    // A previous-level element may refer only to levels above its own. At level 3 a specifier of 3
    // or 5 becomes 2, while 0 to 2 stay. Level 0 has nothing above it, so there the element is
    // dropped.
    if (element->type() == E::kPreviousLevel && element->specifier() >= level) {
      changed = true;
      if (level == 0) continue;
      kept = element->elementByChangingSpecifier(level - 1);
    } else if (element->type() == E::kPageNumber && !mayContainPageNumbers) {
      changed = true;
      continue;
    } else if (element->type() == E::kLineBreak && !mayContainLineBreaks) {
      changed = true;
      continue;
    }
    // Tests the element as adjusted above, so a corrected previous-level element loses its
    // attributes too.
    if (isPlainText && kept->hasCharacterAttributes()) {
      kept = kept->elementByChangingCharacterAttributes(nullptr);
      changed = true;
    }
    elements.push_back(kept);
  }
  const pf::Dictionary* paragraph = paragraphAttributes_.get();
  // The null passed on becomes an empty dictionary in the new format. The count keeps a format
  // that has no paragraph attributes from being counted as changed.
  if ((isPlainText || !mayHaveParagraphAttributes) && paragraph->count()) {
    paragraph = nullptr;
    changed = true;
  }
  // An unchanged format is answered as itself, so fitting it a second time makes no new object.
  // The cast is there because the reference is to a non-const object.
  if (!changed) return pf::Ref<LWAutotitleFormat>(const_cast<LWAutotitleFormat*>(this));
  return pf::make<LWAutotitleFormat>(std::move(elements), paragraph);
}

bool LWAutotitleFormat::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  if (other == this) return true;
  const auto* format = dynamic_cast<const LWAutotitleFormat*>(other);
  if (!format || format->elements_.size() != elements_.size() ||
      !LWObjectsOrNilsDeeplyEqual(paragraphAttributes_.get(), format->paragraphAttributes_.get(), ignoreStyleIDs))
    return false;
  // The sizes were compared above, so the index is valid in both lists. The order of the elements
  // counts.
  for (size_t i = 0; i < elements_.size(); ++i)
    if (!elements_[i]->isDeeplyEqual(format->elements_[i].get(), ignoreStyleIDs)) return false;
  return true;
}

void LWAutotitleFormat::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.startChild("elements");
  for (const auto& element : elements_) coder.encodeObject(element.get(), "element");
  coder.endChild();
  if (paragraphAttributes_->count())
    coder.encodeDictionary(paragraphAttributes_.get(), "paragraph-attributes", paragraph_internalToXMLMapping());
}

// "paragraph-style" is accepted on reading though the encoder does not write it;
// initWithLWXMLCoder uses it when there are no paragraph attributes.
pf::Ref<LWXMLObjectBuilding> LWAutotitleFormat::xmlBuilder() {
  return LWXMLObjectBuilder::forClass<LWAutotitleFormat>({
      {"elements", LWXMLNSArrayBuilder::builderWithElementBuilder(LWAutotitleFormatElement::xmlBuilder(), "element")},
      {"paragraph-attributes", LWXMLDictionaryBuilder::builderWithElementBuilders(paragraph_attributeXMLBuilders(),
                                                                                  paragraph_xmlToInternalMapping())},
      {"paragraph-style", LWParagraphStyle::xmlBuilder()},
  });
}

pf::Ref<pf::Object> LWAutotitleFormat::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  std::vector<pf::Ref<LWAutotitleFormatElement>> elements;
  // Entries that are not format elements are passed over, and a missing list gives a format with
  // no elements.
  if (const auto* array = dynamic_cast<const pf::Array*>(coder.decodeObjectForKey("elements")))
    for (const auto& item : array->items())
      if (auto* element = dynamic_cast<LWAutotitleFormatElement*>(item.get())) elements.emplace_back(element);
  pf::Ref<pf::Dictionary> paragraph(dynamic_cast<pf::Dictionary*>(coder.decodeObjectForKey("paragraph-attributes")));
  // A paragraph style given directly is wrapped in a dictionary under its key. It is used only
  // when no attribute dictionary was read.
  if (!paragraph) {
    if (auto* style = dynamic_cast<LWParagraphStyle*>(coder.decodeObjectForKey("paragraph-style")))
      paragraph = pf::make<pf::Dictionary>(
          std::initializer_list<pf::Dictionary::Entry>{{kParagraphStyleKey, pf::Ref<pf::Object>(style)}});
  }
  return pf::make<LWAutotitleFormat>(std::move(elements), paragraph.get());
}

// ---------------------------------------------------------------------------------------------------------------
// LWAutotitleFlow

namespace {
// Indexed by FormatKind, so the order must be that of the enumerators and of formats_. Writing,
// reading and the builder table all take their tags from here.
const char* const kFormatTags[LWAutotitleFlow::kFormatKindCount] = {"main-format", "mention-format", "toc-format",
                                                                    "outline-format", "reference-format"};
}

// Missing values get defaults: an empty name, the default regular format, the notation with value
// 0 and the return prefix. The other four formats may stay null, which format() answers with the
// regular one. The order in formats_ must be that of FormatKind.
LWAutotitleFlow::LWAutotitleFlow(const pf::String& name, pf::Ref<LWAutotitleFormat> regularFormat,
                                 pf::Ref<LWAutotitleFormat> mentionFormat, pf::Ref<LWAutotitleFormat> tocFormat,
                                 pf::Ref<LWAutotitleFormat> outlineFormat, pf::Ref<LWAutotitleFormat> xRefFormat,
                                 bool shouldAskForTitle_, bool shouldIncludeInTOC_, bool listSeparatelyInTOC_,
                                 LWNumericNotationType* numberingNotation_, int32_t firstIndex_,
                                 int32_t indexIncrementation_, bool resetNumberingForParentLevel_,
                                 LWAutotitleInsertionPrefixType* insertionPrefixType_)
    : shouldAskForTitle(shouldAskForTitle_),
      shouldIncludeInTOC(shouldIncludeInTOC_),
      listSeparatelyInTOC(listSeparatelyInTOC_),
      numberingNotation(numberingNotation_ ? numberingNotation_ : LWNumericNotationType::lookupInstance(0)),
      firstIndex(firstIndex_),
      indexIncrementation(indexIncrementation_),
      resetNumberingForParentLevel(resetNumberingForParentLevel_),
      insertionPrefixType(insertionPrefixType_
                              ? insertionPrefixType_
                              : LWAutotitleInsertionPrefixType::autotitleInsertionPrefixTypeWithValue(1)),
      name_(name.isNull() ? pf::String("") : name),
      formats_{regularFormat ? regularFormat : LWAutotitleFormat::defaultFormat(nullptr), std::move(mentionFormat),
               std::move(tocFormat), std::move(outlineFormat), std::move(xRefFormat)} {}

// A flow numbered 1, 2, 3 that starts again under each parent level. It gets just a regular
// format, so the other kinds follow that one until they are set. Without a style set, or without a
// default paragraph style in it, the format has no paragraph attributes.
pf::Ref<LWAutotitleFlow> LWAutotitleFlow::flowWithName(const pf::String& name, const LWStyleSet* styleSet) {
  pf::Ref<pf::Dictionary> paragraph = pf::make<pf::Dictionary>();
  if (styleSet)
    if (LWParagraphStyle* style = styleSet->getDefaultParagraphStyle(true))
      paragraph = pf::make<pf::Dictionary>(
          std::initializer_list<pf::Dictionary::Entry>{{kParagraphStyleKey, pf::Ref<pf::Object>(style)}});
  return pf::make<LWAutotitleFlow>(name, LWAutotitleFormat::defaultFormat(paragraph.get()), nullptr, nullptr, nullptr,
                                   nullptr, true, true, true, LWNumericNotationType::lookupInstance(0), 1, 1, true,
                                   LWAutotitleInsertionPrefixType::autotitleInsertionPrefixTypeWithValue(1));
}

// A kind without a format of its own answers the regular one, which the constructor and setFormat
// keep present, so the result is not null.
LWAutotitleFormat* LWAutotitleFlow::format(FormatKind kind) const {
  return formats_[kind] ? formats_[kind].get() : formats_[kRegular].get();
}

// Null for any other kind removes its own format, after which format() falls back to the regular
// one.
void LWAutotitleFlow::setFormat(FormatKind kind, pf::Ref<LWAutotitleFormat> format) {
  if (kind == kRegular && !format) return;  // the regular format is never absent
  formats_[kind] = std::move(format);
}

// Makes the formats valid for the level the flow stands in, changing the flow in place. It can be
// repeated for the same level: a format that already fits comes back as the same object.
void LWAutotitleFlow::fixForLevel(int32_t level) {
  struct Rule {
    bool plain, paragraph, pageNumbers, lineBreaks;
  };
  // One row per kind, in the order of FormatKind. The regular format, for instance, loses
  // page-number elements but keeps line breaks, while the outline format ends up without styling,
  // page numbers or line breaks.
  static constexpr Rule kRules[kFormatKindCount] = {
      {false, true, false, true},   // regular
      {false, true, true, true},    // mention
      {false, true, true, true},    // table of contents
      {true, false, false, false},  // outline
      {false, false, false, true},  // cross-reference
  };
  for (int k = 0; k < kFormatKindCount; ++k) {
    // An absent kind stays absent, so it goes on following the regular format.
    if (!formats_[k]) continue;
    const Rule& r = kRules[k];
    formats_[k] = formats_[k]->autotitleFormatValidatingForLevel(level, r.plain, r.paragraph, r.pageNumbers,
                                                                 r.lineBreaks);
  }
}

bool LWAutotitleFlow::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  if (other == this) return true;
  const auto* flow = dynamic_cast<const LWAutotitleFlow*>(other);
  if (!flow || name_ != flow->name_) return false;
  // Compares the formats as stored, not as format() answers them: an absent mention format is
  // compared as absent, even where the other flow has one that equals its regular format.
  for (int k = 0; k < kFormatKindCount; ++k)
    if (!LWObjectsOrNilsDeeplyEqual(formats_[k].get(), flow->formats_[k].get(), ignoreStyleIDs)) return false;
  // Notation and prefix type are compared by identity, so they match only when both flows point to
  // the same instance.
  return shouldAskForTitle == flow->shouldAskForTitle && shouldIncludeInTOC == flow->shouldIncludeInTOC &&
         listSeparatelyInTOC == flow->listSeparatelyInTOC && numberingNotation == flow->numberingNotation &&
         firstIndex == flow->firstIndex && indexIncrementation == flow->indexIncrementation &&
         resetNumberingForParentLevel == flow->resetNumberingForParentLevel &&
         insertionPrefixType == flow->insertionPrefixType;
}

void LWAutotitleFlow::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.encodeString(name_, "name");
  // Only formats that are present are written, so a kind that falls back to the regular one still
  // does so after reading.
  for (int k = 0; k < kFormatKindCount; ++k)
    if (formats_[k]) coder.encodeObject(formats_[k].get(), kFormatTags[k]);
  coder.encodeBool(shouldAskForTitle, "prompt-for-title");
  coder.encodeObject(numberingNotation, "number-type");
  coder.encodeInteger(firstIndex, "number-start-at");
  coder.encodeInteger(indexIncrementation, "number-increment");
  coder.encodeBool(resetNumberingForParentLevel, "reset-numbering-for-parent-level");
  coder.encodeObject(insertionPrefixType, "autotitle-insertion-prefix");
  coder.encodeBool(shouldIncludeInTOC, "include-in-toc");
  coder.encodeBool(listSeparatelyInTOC, "xml-list-separately-in-toc");
}

pf::Ref<LWXMLObjectBuilding> LWAutotitleFlow::xmlBuilder() {
  // One builder serves all five format tags, and one number builder the integer and boolean
  // entries.
  pf::Ref<LWXMLObjectBuilding> format = LWAutotitleFormat::xmlBuilder();
  pf::Ref<LWXMLObjectBuilding> number = LWXMLNSNumberBuilder::builder();
  LWXMLBuilderTable table{
      {"name", LWXMLNSStringBuilder::builder()},
      {"prompt-for-title", number},
      {"number-type", LWNumericNotationType::xmlBuilder()},
      {"number-start-at", number},
      {"number-increment", number},
      {"reset-numbering-for-parent-level", number},
      {"autotitle-insertion-prefix", LWAutotitleInsertionPrefixType::xmlBuilder()},
      {"include-in-toc", number},
      {"xml-list-separately-in-toc", number},
  };
  // Takes the tags from the array the encoder uses, so a format kind cannot be written under a
  // name that is not read.
  for (const char* tag : kFormatTags) table.emplace(tag, format);
  return LWXMLObjectBuilder::forClass<LWAutotitleFlow>(std::move(table));
}

pf::Ref<pf::Object> LWAutotitleFlow::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  auto formatOf = [&](int k) {
    return pf::Ref<LWAutotitleFormat>(dynamic_cast<LWAutotitleFormat*>(coder.decodeObjectForKey(kFormatTags[k])));
  };
  // Tells a missing value from a stored false, since the defaults differ: title prompt and
  // inclusion in the table of contents are off when missing, separate listing and restarting under
  // the parent level are on. flowWithName, by contrast, turns all four on.
  auto boolOr = [&](const char* key, bool fallback) {
    return coder.containsValueForKey(key) ? coder.decodeBoolForKey(key) : fallback;
  };
  // A missing increment or start gives 1, while a stored 0 is kept as 0.
  const int32_t increment = coder.containsValueForKey("number-increment") ? coder.decodeIntegerForKey("number-increment") : 1;
  const int32_t start = coder.containsValueForKey("number-start-at") ? coder.decodeIntegerForKey("number-start-at") : 1;
  return pf::make<LWAutotitleFlow>(
      pf::stringValue(coder.decodeObjectForKey("name")), formatOf(kRegular), formatOf(kMention), formatOf(kTOC),
      formatOf(kOutline), formatOf(kXRef), boolOr("prompt-for-title", false), boolOr("include-in-toc", false),
      boolOr("xml-list-separately-in-toc", true),
      dynamic_cast<LWNumericNotationType*>(coder.decodeObjectForKey("number-type")), start, increment,
      boolOr("reset-numbering-for-parent-level", true),
      dynamic_cast<LWAutotitleInsertionPrefixType*>(coder.decodeObjectForKey("autotitle-insertion-prefix")));
}

// ---------------------------------------------------------------------------------------------------------------
// LWAutotitleSetup

void LWClearStreamGrid(LWAutotitleSetup::StreamGrid& grid) {
  // Empties every slot, so a grid used before shows no flows of another setup.
  for (auto& row : grid) row.fill(nullptr);
}

// Gives the setup the shape the other methods count on: exactly kLWAutotitleLevelCount levels, no
// null flows, and no level empty or over its limit. Surplus levels and flows are cut from the end
// and logged; missing ones are filled in quietly.
LWAutotitleSetup::LWAutotitleSetup(std::vector<Level> levels, const pf::String& name)
    : levels_(std::move(levels)), name_(name.isNull() ? pf::String("untitled") : name) {
  if (levels_.size() > static_cast<size_t>(kLWAutotitleLevelCount)) {
    pf::log(pf::String::format("LWAutotitleSetup: dropped %u levels past the tenth",
                               static_cast<uint32_t>(levels_.size() - kLWAutotitleLevelCount)));
    levels_.resize(kLWAutotitleLevelCount);
  }
  while (levels_.size() < static_cast<size_t>(kLWAutotitleLevelCount)) levels_.emplace_back();
  for (size_t l = 0; l < levels_.size(); ++l) {
    Level& level = levels_[l];
    // Nulls go before the counting, so they take no places from real flows, and a level of nothing
    // but nulls is then treated as empty.
    level.erase(std::remove(level.begin(), level.end(), nullptr), level.end());
    if (level.size() > static_cast<size_t>(kLWAutotitleMaxFlowsPerLevel)) {
      pf::log(pf::String::format("LWAutotitleSetup: level %u holds more than ten flows; the rest are dropped",
                                 static_cast<uint32_t>(l)));
      level.resize(kLWAutotitleMaxFlowsPerLevel);
    }
    // The name counts levels from 1: the level with index 2 gets "Flow 3". No level may stay
    // empty, because structureFlows and tagFlows reach for its first flow without a test.
    if (level.empty())
      level.push_back(LWAutotitleFlow::flowWithName(pf::String::format("Flow %d", static_cast<int>(l + 1)), nullptr));
  }
}

// Each level gets one flow, so the constructor has nothing to repair. The names are the ones the
// constructor would give, but here the flows take the default paragraph style of the style set.
pf::Ref<LWAutotitleSetup> LWAutotitleSetup::setupWithStyleSet(const LWStyleSet* styleSet) {
  std::vector<Level> levels;
  for (int n = 1; n <= kLWAutotitleLevelCount; ++n)
    levels.push_back(Level{LWAutotitleFlow::flowWithName(pf::String::format("Flow %d", n), styleSet)});
  return pf::make<LWAutotitleSetup>(std::move(levels), "untitled");
}

int32_t LWAutotitleSetup::flatStreamCount() const {
  int32_t count = 0;
  for (const auto& level : levels_) count += static_cast<int32_t>(level.size());
  return count;
}

// Level by level, structure flow first. This is the order that defines a flat index in
// streamAtFlatIndex and the methods after it.
std::vector<pf::Ref<LWAutotitleFlow>> LWAutotitleSetup::flatArrayOfStreams() const {
  std::vector<pf::Ref<LWAutotitleFlow>> all;
  for (const auto& level : levels_) all.insert(all.end(), level.begin(), level.end());
  return all;
}

// front() needs a flow in every level, which the constructor and removeStreamAtFlatIndex see to.
// The position in the result is the level.
std::vector<pf::Ref<LWAutotitleFlow>> LWAutotitleSetup::structureFlows() const {
  std::vector<pf::Ref<LWAutotitleFlow>> flows;
  for (const auto& level : levels_) flows.push_back(level.front());
  return flows;
}

// Skips each level's first flow. A level with just its structure flow adds nothing, so the result
// may be empty.
std::vector<pf::Ref<LWAutotitleFlow>> LWAutotitleSetup::tagFlows() const {
  std::vector<pf::Ref<LWAutotitleFlow>> flows;
  for (const auto& level : levels_) flows.insert(flows.end(), level.begin() + 1, level.end());
  return flows;
}

// Walks the levels, with first as the flat index of the current level's structure flow. For levels
// of 1, 3 and 1 flows, index 2 gives level 1, position 1, a tag flow; index 4 gives the structure
// flow of level 2.
LWAutotitleFlow* LWAutotitleSetup::streamAtFlatIndex(int32_t flatIndex, bool* isStructureStream,
                                                     int32_t* streamLevel) const {
  int32_t first = 0;
  for (size_t l = 0; l < levels_.size(); ++l) {
    const int32_t count = static_cast<int32_t>(levels_[l].size());
    if (flatIndex >= first && flatIndex < first + count) {
      if (isStructureStream) *isStructureStream = flatIndex == first;
      if (streamLevel) *streamLevel = static_cast<int32_t>(l);
      return levels_[l][flatIndex - first].get();
    }
    first += count;
  }
  // No level holds the index, whether it is negative or past the end. The outputs are set here
  // too, so a caller does not read what was in them before.
  if (isStructureStream) *isStructureStream = false;
  if (streamLevel) *streamLevel = -1;
  return nullptr;
}

// An index outside the setup changes nothing. Later flows in the level move down by one, so flat
// indexes and specs taken before may now mean other flows.
void LWAutotitleSetup::removeStreamAtFlatIndex(int32_t flatIndex) {
  int32_t first = 0;
  for (auto& level : levels_) {
    const int32_t count = static_cast<int32_t>(level.size());
    if (flatIndex >= first && flatIndex < first + count) {
      // Skipped for the level's structure flow, so a level cannot become empty.
      if (flatIndex > first) level.erase(level.begin() + (flatIndex - first));
      return;
    }
    first += count;
  }
}

// Answers the flat index at which the flow now stands, or -1 when it was not inserted: no flow, a
// full level, or an index past the end.
int32_t LWAutotitleSetup::insertStreamAtFlatIndex(pf::Ref<LWAutotitleFlow> flow, int32_t flatIndex) {
  if (!flow) return -1;
  // The place before the first structure flow cannot be taken, so 0 and negative indexes put the
  // flow right behind it, at flat index 1.
  if (flatIndex <= 0) {
    if (levels_[0].size() >= static_cast<size_t>(kLWAutotitleMaxFlowsPerLevel)) return -1;
    levels_[0].insert(levels_[0].begin() + 1, std::move(flow));
    return 1;
  }
  // The level whose positions after its first one (up to and including its end) hold the index.
  int32_t first = 0;
  for (auto& level : levels_) {
    const int32_t count = static_cast<int32_t>(level.size());
    // Greater than first, so a structure flow is never pushed from its place; up to the end, so a
    // flow can be appended. With levels of 2 and 1 flows, index 2 appends to level 0 although it
    // is the flat index of level 1's structure flow, and index 3 appends to level 1.
    if (flatIndex > first && flatIndex <= first + count) {
      // A full level refuses the flow; it is not passed on to the next level.
      if (count >= kLWAutotitleMaxFlowsPerLevel) return -1;
      level.insert(level.begin() + (flatIndex - first), std::move(flow));
      return flatIndex;
    }
    first += count;
  }
  return -1;
}

// Unlike insertStreamAtFlatIndex, this can put a flow in front of the others: index 0 makes it the
// structure flow and the former one a tag flow.
bool LWAutotitleSetup::insertStreamAtSpec(pf::Ref<LWAutotitleFlow> flow, LWAutotitleStreamSpec spec) {
  // Must come before levels_ is indexed with the level of the spec.
  if (!LWIsLeagalAutotitleStreamSpec(spec.level, spec.index)) {
    pf::log("insertStream:atSpec: ilegal autotitle flow spec");
    return false;
  }
  Level& level = levels_[spec.level];
  if (!flow || level.size() >= static_cast<size_t>(kLWAutotitleMaxFlowsPerLevel)) return false;
  // An index past the end appends: in a level of 2 flows, index 7 becomes 2. The flow may
  // therefore stand at another spec than the one asked for; specForAutotitleFlow tells where.
  const size_t at = std::min<size_t>(static_cast<size_t>(spec.index), level.size());
  level.insert(level.begin() + at, std::move(flow));
  return true;
}

// Looks for the object itself, not for an equal flow. A flow not in the setup, or null, gives {-1,
// -1}, which the caller has to test before using it as a spec.
LWAutotitleStreamSpec LWAutotitleSetup::specForAutotitleFlow(const LWAutotitleFlow* flow) const {
  for (size_t l = 0; l < levels_.size(); ++l)
    for (size_t i = 0; i < levels_[l].size(); ++i)
      if (levels_[l][i].get() == flow) return {static_cast<int32_t>(l), static_cast<int32_t>(i)};
  return {-1, -1};
}

LWAutotitleFlow* LWAutotitleSetup::autotitleFlowForSpec(LWAutotitleStreamSpec spec) const {
  if (!LWIsLeagalAutotitleStreamSpec(spec.level, spec.index)) {
    pf::log("autotitleFlowForSpec: ilegal autotitle flow spec");
    return nullptr;
  }
  const Level& level = levels_[spec.level];
  // A legal spec can still lie past the flows this level has. That gives null without a log entry,
  // unlike an illegal spec.
  return spec.index < static_cast<int32_t>(level.size()) ? level[spec.index].get() : nullptr;
}

void LWAutotitleSetup::fillStreamGrid(StreamGrid& grid) const {
  // Clearing first leaves null in every slot for which the setup has no flow.
  LWClearStreamGrid(grid);
  // The constructor and every insertion keep the setup inside the grid.
  for (size_t l = 0; l < levels_.size() && l < grid.size(); ++l)
    for (size_t i = 0; i < levels_[l].size() && i < grid[l].size(); ++i) grid[l][i] = levels_[l][i].get();
}

// Flows are compared by position, so the same flows in another order make a different setup.
bool LWAutotitleSetup::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  if (other == this) return true;
  const auto* setup = dynamic_cast<const LWAutotitleSetup*>(other);
  if (!setup || name_ != setup->name_ || levels_.size() != setup->levels_.size()) return false;
  for (size_t l = 0; l < levels_.size(); ++l) {
    if (levels_[l].size() != setup->levels_[l].size()) return false;
    for (size_t i = 0; i < levels_[l].size(); ++i)
      if (!levels_[l][i]->isDeeplyEqual(setup->levels_[l][i].get(), ignoreStyleIDs)) return false;
  }
  return true;
}

void LWAutotitleSetup::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.encodeString(name_, "name");
  coder.startChild("levels");
  for (const auto& level : levels_) {
    // Each level is written as its own "level" list of "flow" entries. The nesting carries the
    // positions, so no level number or index is stored; xmlBuilder describes the same two layers.
    auto array = pf::make<pf::MutableArray>();
    for (const auto& flow : level) array->addObject(flow);
    coder.encodeArray(array.get(), "level", "flow");
  }
  coder.endChild();
}

pf::Ref<LWXMLObjectBuilding> LWAutotitleSetup::xmlBuilder() {
  auto level = LWXMLNSArrayBuilder::builderWithElementBuilder(LWAutotitleFlow::xmlBuilder(), "flow");
  return LWXMLObjectBuilder::forClass<LWAutotitleSetup>({
      {"name", LWXMLNSStringBuilder::builder()},
      {"levels", LWXMLNSArrayBuilder::builderWithElementBuilder(level, "level")},
  });
}

pf::Ref<pf::Object> LWAutotitleSetup::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  std::vector<Level> levels;
  if (const auto* array = dynamic_cast<const pf::Array*>(coder.decodeObjectForKey("levels"))) {
    for (const auto& item : array->items()) {
      // Stops once one level more than allowed has been read. That extra level lets the
      // constructor notice and log the surplus, while a long list is not read to its end.
      if (levels.size() > static_cast<size_t>(kLWAutotitleLevelCount)) break;  // the rest is dropped anyway
      Level level;
      // An entry that is not a list still adds an empty level, so the levels after it keep their
      // numbers; the constructor then gives it a default flow. Entries in a level that are not
      // flows are passed over.
      if (const auto* flows = dynamic_cast<const pf::Array*>(item.get()))
        for (const auto& f : flows->items())
          if (auto* flow = dynamic_cast<LWAutotitleFlow*>(f.get())) level.emplace_back(flow);
      levels.push_back(std::move(level));
    }
  }
  // The constructor repairs the shape; every flow is then made fit for its level.
  auto setup = pf::make<LWAutotitleSetup>(std::move(levels), pf::stringValue(coder.decodeObjectForKey("name")));
  // Done on the repaired levels, whose index is the final one. A previous-level element in level
  // 0, for instance, is dropped here, whatever was stored.
  for (size_t l = 0; l < setup->levels_.size(); ++l)
    for (const auto& flow : setup->levels_[l]) flow->fixForLevel(static_cast<int32_t>(l));
  return setup;
}
