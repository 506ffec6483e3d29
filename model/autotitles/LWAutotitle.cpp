/*
 * Builds the character run that stands for an autotitle in the text, works out the attributes of
 * its title, and writes and reads the whole as XML. The methods that make a changed copy hand the
 * kept fields to the constructor, identification included, so a copy still counts as the same
 * autotitle at run time. Compiling a title and moving it to another flow share titleAttributes,
 * which settles where the character style comes from. modelString puts the autotitle itself on the
 * run it makes, so the run leads back to spec and title. Decoding passes identification 0 and so
 * takes a fresh number.
 */
#include "model/autotitles/LWAutotitle.h"

#include <algorithm>
#include <limits>

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWModelTextCoding.h"
#include "model/text/LWObjectCharacters.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace {

// One value for encoding, for the builder and for decoding, so that what is written and what is
// read stay in step.
constexpr int32_t kTitleFlags = 0;
// 65536 characters. modelString makes a string of the stored length, so initWithLWXMLCoder holds a
// decoded length to this bound; the constructor takes its length as given.
constexpr uint32_t kMaximumModelStringLength = 1u << 16;

// A number other than 0 comes back unchanged and leaves the counter alone, which is how copies
// keep theirs. After 4294967295 the counter goes on with 1, because 0 is the request for a new
// number.
uint32_t takeIdentification(uint32_t identification) {
  static uint32_t next = 1;
  if (identification != 0) return identification;
  const uint32_t taken = next;
  next = taken == std::numeric_limits<uint32_t>::max() ? 1 : taken + 1;
  return taken;
}

// The title attributes of steps 2 and 3 of compiling: the format's, else the surrounding character attributes.
pf::Ref<pf::MutableDictionary> titleAttributes(const LWAutotitleFormat* format, const pf::Dictionary* surrounding) {
  auto d = pf::make<pf::MutableDictionary>();
  if (format) {
    if (const pf::Dictionary* element = format->titleElementAttributes()) d->addEntriesFromDictionary(*element);
    // The character style decides whether the format was enough. Title-element attributes without
    // one are kept, and the style is then looked for in the format's paragraph style.
    if (!d->containsKey(kCharacterStyleKey)) {
      if (auto* paragraph = format->paragraphAttributes()->objectForKeyOfClass<LWParagraphStyle>(kParagraphStyleKey))
        if (pf::Object* characterStyle = paragraph->characterStyle())
          d->setObject(pf::Ref<pf::Object>(characterStyle), kCharacterStyleKey);
    }
  }
  // Reached with no character style when there is no format or when neither place in it names one.
  // The surrounding attributes then join whatever the title element gave.
  if (!d->containsKey(kCharacterStyleKey) && surrounding)
    d->addEntriesFromDictionary(*dictionaryByExtractingCharacterAttributes(*surrounding));
  return d;
}

}  // namespace

// The title is copied because the caller's string may be a mutable one that changes later;
// autotitleByReplacingSpec, for one, passes such a string.
LWAutotitle::LWAutotitle(LWAutotitleStreamSpec streamSpec, const pf::AttributedString& attributedTitle,
                         const pf::String& xRefTargetID, uint32_t identification, uint32_t modelStringLength)
    : spec_(streamSpec),
      title_(attributedTitle.mutableCopy()),
      targetID_(xRefTargetID),
      identification_(takeIdentification(identification)),
      modelStringLength_(modelStringLength) {}

pf::Ref<pf::AttributedString> LWAutotitle::compileAttributedTitle(const pf::String& initialString,
                                                                  const LWAutotitleFormat* format,
                                                                  const pf::Dictionary* surroundingAttributes) {
  // An empty string is not replaced: it gives a title of length 0.
  const pf::String s = initialString.isNull() ? pf::localizedString("untitled") : initialString;
  pf::Ref<pf::MutableDictionary> d = titleAttributes(format, surroundingAttributes);
  // Set after the other sources so that it replaces a language they brought along.
  if (surroundingAttributes)
    if (pf::Object* language = surroundingAttributes->objectForKey(kTextLanguageKey))
      d->setObject(pf::Ref<pf::Object>(language), kTextLanguageKey);
  return pf::make<pf::AttributedString>(s, pf::Ref<pf::Dictionary>(d));
}

// The cases follow the values in LWAutotitleInsertionPrefixType::makeRows and must change with
// them. modelString takes the 0 as "no prefix".
char16_t LWAutotitle::prefixCharacterForPrefixType(int32_t type) {
  switch (type) {
    case 1: return kLWReturnCharacter;
    case 2: return kLWColumnBreakCharacter;
    case 3: return kLWPageBreakCharacter;
    case 4: return kLWSectionBreakCharacter;
    case 5: return kLWPageStyleBreakCharacter;
    default: return 0;
  }
}

// Restyles the title for the flow it moves to: the old attributes go, except the variations, and
// those of the new format or surroundings are laid over the whole length. Target and
// identification stay.
pf::Ref<LWAutotitle> LWAutotitle::autotitleByReplacingSpec(LWAutotitleStreamSpec spec,
                                                           const pf::Dictionary* surroundingAttributes,
                                                           const LWAutotitleFormat* format,
                                                           uint32_t modelStringLength) const {
  // Works on a copy, since title_ belongs to the receiver, which must not change.
  pf::Ref<pf::MutableAttributedString> title = title_->mutableCopy();
  const pf::Range all{0, title->length()};
  if (all.length) {
    stripAllAttributesExceptVariationsInRange(*title, all);
    pf::Ref<pf::MutableDictionary> d = titleAttributes(format, surroundingAttributes);
    // The title's own variations survived the stripping. A variation left in here would be laid
    // over them from the first character to the last.
    d->removeObjectForKey(kCharacterStyleVariationKey);
    title->addAttributes(pf::Ref<pf::Dictionary>(d), all);
  }
  return pf::make<LWAutotitle>(spec, *title, targetID_, identification_, modelStringLength);
}

// The title is taken as it is, without going through titleAttributes, so the caller provides its
// styling.
pf::Ref<LWAutotitle> LWAutotitle::autotitleByReplacingAttributedTitle(const pf::AttributedString& title,
                                                                      uint32_t modelStringLength) const {
  return pf::make<LWAutotitle>(spec_, title, targetID_, identification_, modelStringLength);
}

pf::Ref<LWAutotitle> LWAutotitle::autotitleByReplacingXRefTargetID(const pf::String& targetID) const {
  return pf::make<LWAutotitle>(spec_, *title_, targetID, identification_, modelStringLength_);
}

pf::Ref<LWAutotitle> LWAutotitle::autotitleBySettingStringModelLength(uint32_t length) const {
  return pf::make<LWAutotitle>(spec_, *title_, targetID_, identification_, length);
}

// Goes through the bare string, so attributes on parts of the title, variations among them, give
// way to one set for the whole title.
pf::Ref<LWAutotitle> LWAutotitle::autotitleByConvertingToStyledAutotitle(const pf::Dictionary* surroundingAttributes,
                                                                         const LWAutotitleFormat* format) const {
  pf::Ref<pf::AttributedString> title = compileAttributedTitle(title_->string(), format, surroundingAttributes);
  return pf::make<LWAutotitle>(spec_, *title, targetID_, identification_, modelStringLength_);
}

pf::Ref<LWAutotitle> LWAutotitle::autotitleByConvertingToStylesAutotitleIfNeeded(
    const pf::Dictionary* surroundingAttributes) const {
  // The length is tested first because an empty title has no attributes at index 0. No format is
  // passed on, so the style can come only from the surrounding attributes.
  if (title_->length() && !title_->attributesAtIndex(0)->containsKey(kCharacterStyleKey))
    return autotitleByConvertingToStyledAutotitle(surroundingAttributes, nullptr);
  return pf::Ref<LWAutotitle>(const_cast<LWAutotitle*>(this));
}

pf::Ref<pf::AttributedString> LWAutotitle::modelString(const pf::Dictionary* surroundingAttributes, int32_t prefixType,
                                                       char16_t precedingCharacter, bool postfixWithCR) const {
  char16_t prefix = prefixCharacterForPrefixType(prefixType);
  // A break already in front is not doubled. For a page break (3) a page-style break in front
  // counts as well, but a page-style break (5) is still inserted after a plain page break.
  const bool precededByBreak =
      (prefixType == 1 && precedingCharacter == kLWReturnCharacter) ||
      (prefixType == 2 && precedingCharacter == kLWColumnBreakCharacter) ||
      (prefixType == 3 && (precedingCharacter == kLWPageBreakCharacter || precedingCharacter == kLWPageStyleBreakCharacter)) ||
      (prefixType == 4 && precedingCharacter == kLWSectionBreakCharacter) ||
      (prefixType == 5 && precedingCharacter == kLWPageStyleBreakCharacter);
  if (precededByBreak) prefix = 0;
  std::u16string text;
  if (prefix) text.push_back(prefix);
  // 1 with a prefix, 0 without. With a return prefix, a model length of 200 and a closing return
  // the text has 202 characters, and the run covers 1 to 200.
  const uint32_t runStart = static_cast<uint32_t>(text.size());
  text.append(modelStringLength_, kLWAutotitleCharacter);
  if (postfixWithCR) text.push_back(kLWReturnCharacter);

  pf::Ref<pf::Dictionary> base = surroundingAttributes ? dictionaryByRemovingInlineAttributes(*surroundingAttributes, false)
                                                       : pf::make<pf::Dictionary>();
  pf::Ref<pf::MutableDictionary> attributes = base->mutableCopy();
  // The insertion and deletion records are cleared and then set from the surrounding attributes
  // themselves, so the result does not depend on what the extraction above did with them.
  attributes->removeObjectForKey(kCharacterInsertionKey);
  attributes->removeObjectForKey(kCharacterDeletionKey);
  if (surroundingAttributes) {
    for (const pf::String& key : {kCharacterInsertionKey, kCharacterDeletionKey})
      if (pf::Object* record = surroundingAttributes->objectForKey(key)) attributes->setObject(pf::Ref<pf::Object>(record), key);
  }
  auto string = pf::make<pf::MutableAttributedString>(pf::String::fromUTF16(text.data(), text.size()),
                                                      pf::Ref<pf::Dictionary>(attributes));
  // Covers the run alone: the prefix and the closing return are ordinary characters and must not
  // carry the autotitle.
  if (modelStringLength_)
    string->addAttribute(kInlineAutotitleKey, pf::Ref<pf::Object>(const_cast<LWAutotitle*>(this)),
                         pf::Range{runStart, modelStringLength_});
  return string;
}

// Identification and model string length are left out, so two autotitles with the same spec,
// target and title are equal even when their runs differ in length.
bool LWAutotitle::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  if (other == this) return true;
  const auto* autotitle = dynamic_cast<const LWAutotitle*>(other);
  if (!autotitle || spec_.level != autotitle->spec_.level || spec_.index != autotitle->spec_.index) return false;
  // Null means no target and equals only null; a null and an empty target differ.
  const bool targetsEqual = (targetID_.isNull() && autotitle->targetID_.isNull()) ||
                            (!targetID_.isNull() && !autotitle->targetID_.isNull() && targetID_ == autotitle->targetID_);
  return targetsEqual && LWIsDeeplyEqual(title_.get(), autotitle->title_.get(), ignoreStyleIDs);
}

void LWAutotitle::addRelatedStylesToStyleSet(LWStyleSetBase* styleSet) {
  ::addRelatedStylesToStyleSet(*title_, styleSet, false);
}

pf::String LWAutotitle::description() const {
  return pf::String::format("%@ spec: {%d, %d}, title: %@, length: %u", pf::Object::description(), spec_.level,
                            spec_.index, title_->string(), modelStringLength_);
}

void LWAutotitle::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.addAttributeIntValue("level", spec_.level);
  coder.addAttributeIntValue("index", spec_.index);
  coder.addAttributeIntValue("model-string-length", static_cast<int32_t>(modelStringLength_));
  // A null target is left out, and decoding turns the missing attribute back into null.
  if (!targetID_.isNull()) coder.addAttributeStringValue("target-id", targetID_);
  LWEncodeModelText(coder, *title_, kTitleFlags);
}

pf::Ref<LWXMLObjectBuilding> LWAutotitle::xmlBuilder() {
  return LWModelTextBuilder(kTitleFlags, &LWAutotitle::initWithLWXMLCoder);
}

pf::Ref<pf::Object> LWAutotitle::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes) {
  auto integer = [&](const char* key, int64_t fallback) {
    return attributes && attributes->containsKey(key) ? attributes->stringForKey(key).longLongValue() : fallback;
  };
  const int64_t level = integer("level", 0), index = integer("index", 0);
  // Clamped as 64-bit values before the narrowing. Narrowed first, a level of 4294967297 would
  // pass as 1; this way it becomes the last level.
  const LWAutotitleStreamSpec spec{static_cast<int32_t>(std::clamp<int64_t>(level, 0, kLWAutotitleLevelCount - 1)),
                                   static_cast<int32_t>(std::clamp<int64_t>(index, 0, kLWAutotitleMaxFlowsPerLevel - 1))};
  const int64_t length = integer("model-string-length", kDefaultModelStringLength);
  pf::Ref<pf::MutableAttributedString> title = LWDecodeModelText(coder, kTitleFlags);
  const pf::String targetID =
      attributes && attributes->containsKey("target-id") ? attributes->stringForKey("target-id") : pf::String();
  // A length of 0 becomes 1 and one of 70000 becomes 65536; a missing one was already set to 200
  // above.
  return pf::make<LWAutotitle>(spec, *title, targetID, 0,
                               static_cast<uint32_t>(std::clamp<int64_t>(length, 1, kMaximumModelStringLength)));
}
