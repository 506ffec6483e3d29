/*
 * Turns a stream of RTF tokens into an attributed string by keeping a stack of formatting states,
 * one for each open group plus a bottom one. Control words change the top state, and text bytes
 * are converted to Unicode and appended with the attributes that state resolves to. Opening a
 * group pushes a copy and closing it drops the copy, so in "{\b x}y" only the x is bold.
 * Attributes are resolved lazily, either through a style mapping or by direct formatting over the
 * base. Brackets and overall superscript are added at the end, after parsing has finished.
 */
#include "features/bibliography/LWResolvedCitationRTFBuilder.h"

#include <cstring>

#include "editing/styles/LWRedundantOverrides.h"
#include "foundation/encoding/LWTextEncodingConverters.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWLineType.h"
#include "model/values/LWScript.h"
#include "model/values/LWSupersubType.h"
#include "platform/foundation/Exception.h"

namespace {

const char* const kRTFInvalid = "LWRTFInvalid";

int32_t baseVariation(const pf::Dictionary& base) {
  auto* variation = base.objectForKeyOfClass<LWCharacterStyleVariation>(kCharacterStyleVariationKey);
  return variation ? variation->value() : 0;
}

}  // namespace

// A missing base becomes an empty dictionary, so the other methods can use it without a null test;
// missing mappings stay null and are tested where they are used. The base is shared rather than
// copied, and must only be read here.
LWResolvedCitationRTFBuilderState::LWResolvedCitationRTFBuilderState(const pf::Dictionary* baseAttributes,
                                                                     const pf::Array* styleMappings,
                                                                     int32_t fontSizeOverride, bool bold, bool italic,
                                                                     bool underline, int32_t supersub,
                                                                     int32_t skipAfterUnicode)
    : baseAttributes_(baseAttributes ? pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(baseAttributes))
                                     : pf::make<pf::Dictionary>()),
      fontSizeOverride_(fontSizeOverride),
      bold_(bold),
      italic_(italic),
      underline_(underline),
      supersub_(supersub),
      skipAfterUnicode_(skipAfterUnicode),
      styleMappings_(styleMappings ? pf::Ref<pf::Array>(const_cast<pf::Array*>(styleMappings)) : nullptr) {}

// The comparison has to come before the assignment, as in the other setters. Several control words
// in a row then cost one rebuild, at the next character, and repeating a value costs none.
void LWResolvedCitationRTFBuilderState::setBold(bool value) {
  if (value != bold_) attributesResolved_ = false;
  bold_ = value;
}
void LWResolvedCitationRTFBuilderState::setItalic(bool value) {
  if (value != italic_) attributesResolved_ = false;
  italic_ = value;
}
void LWResolvedCitationRTFBuilderState::setUnderline(bool value) {
  if (value != underline_) attributesResolved_ = false;
  underline_ = value;
}
void LWResolvedCitationRTFBuilderState::setSupersub(int32_t value) {
  if (value != supersub_) attributesResolved_ = false;
  supersub_ = value;
}
void LWResolvedCitationRTFBuilderState::setFontSizeOverride(int32_t value) {
  if (value != fontSizeOverride_) attributesResolved_ = false;
  fontSizeOverride_ = value;
}

// Superscript and subscript win over the other traits: bold superscript gives 8, not 1. Bold with
// underline gives 1 + 4 = 5, so the range is 0 to 9.
int32_t LWResolvedCitationRTFBuilderState::styleMappingIndex() const {
  if (supersub_ == 1) return 8;
  if (supersub_ == -1) return 9;
  return (bold_ ? 1 : 0) + (italic_ ? 2 : 0) + (underline_ ? 4 : 0);
}

// A font set directly on the text comes before the one its character style gives in the base
// variation. The result is null when there is neither, and the caller then writes no main font.
pf::Ref<pf::Object> LWResolvedCitationRTFBuilderState::resolveBaseMainFont() const {
  if (pf::Object* font = baseAttributes_->objectForKey(kCharacterMainFontKey)) return pf::Ref<pf::Object>(font);
  auto* style = baseAttributes_->objectForKeyOfClass<LWCharacterStyle>(kCharacterStyleKey);
  return style ? pf::Ref<pf::Object>(style->mainFontInVariation(baseVariation(*baseAttributes_))) : nullptr;
}

// The script decides first, taken from the text or else from the style. Without a script, or with
// script value 0, there is no secondary font, even if the attributes name one.
pf::Ref<pf::Object> LWResolvedCitationRTFBuilderState::resolveBaseSecondaryFont() const {
  auto* style = baseAttributes_->objectForKeyOfClass<LWCharacterStyle>(kCharacterStyleKey);
  const int32_t variation = baseVariation(*baseAttributes_);
  auto* script = baseAttributes_->objectForKeyOfClass<LWScript>(kCharacterSecondaryFontScriptKey);
  if (!script && style) script = style->secondaryFontScriptInVariation(variation);
  if (!script || script->value() == 0) return nullptr;
  if (pf::Object* font = baseAttributes_->objectForKey(kCharacterSecondaryFontKey)) return pf::Ref<pf::Object>(font);
  return style ? pf::Ref<pf::Object>(style->secondaryFontInVariation(variation)) : nullptr;
}

const pf::Ref<pf::Dictionary>& LWResolvedCitationRTFBuilderState::resolvedAttributes() {
  // The dictionary is rebuilt on the first read and after a setter has changed a value; otherwise
  // the cached one is handed out.
  if (attributesResolved_ && resolvedAttributes_) return resolvedAttributes_;
  pf::Ref<pf::MutableDictionary> attributes = baseAttributes_->mutableCopy();
  bool mapped = false;
  // A mapping array may be shorter than ten entries. An index beyond its end, or an entry that is
  // not a dictionary, falls through to direct formatting below.
  if (styleMappings_ && static_cast<uint32_t>(styleMappingIndex()) < styleMappings_->count()) {
    if (auto* mapping = dynamic_cast<pf::Dictionary*>((*styleMappings_)[styleMappingIndex()])) {
      // An entry can hold the null object in place of a style or variation, which counts as
      // absent. Either value alone is enough to make the entry count as mapped.
      if (pf::Object* style = mapping->objectForKey(pf::String("characterStyle")); style && style != pf::Null::shared()) {
        attributes->setObject(pf::Ref<pf::Object>(style), kCharacterStyleKey);
        // The overrides go when a style is set, so that they don't hide it. The variation is
        // written afterwards because it must outlast this removal.
        removeCharacterOverrides(*attributes);
        mapped = true;
      }
      if (pf::Object* variation = mapping->objectForKey(pf::String("characterStyleVariation"));
          variation && variation != pf::Null::shared()) {
        attributes->setObject(pf::Ref<pf::Object>(variation), kCharacterStyleVariationKey);
        mapped = true;
      }
    }
  }
  // Direct formatting is used only without a mapping. A mapped state therefore ignores the font
  // size of the fragment as well as its bold and italic.
  if (!mapped) {
    pf::Ref<pf::Object> mainFont = resolveBaseMainFont();
    pf::Ref<pf::Object> secondaryFont = resolveBaseSecondaryFont();
    // Bold and italic are only ever added: with both flags off the base font stays as it is, so a
    // bold base remains bold after "b0". A font that is missing or of another class is left
    // unchanged.
    for (pf::Ref<pf::Object>* font : {&mainFont, &secondaryFont}) {
      auto* characterFont = dynamic_cast<LWCharacterFont*>(font->get());
      if (!characterFont) continue;
      pf::Ref<LWCharacterFont> changed(characterFont);
      if (bold_) changed = changed->convertMakeBold(true);
      if (italic_) changed = changed->convertMakeItalic(true);
      *font = changed;
    }
    if (mainFont) attributes->setObject(mainFont, kCharacterMainFontKey);
    if (secondaryFont) attributes->setObject(secondaryFont, kCharacterSecondaryFontKey);
    // Line type and supersub are written even when off, so an underline or superscript of the base
    // does not carry over into the citation text.
    attributes->setObject(pf::Ref<pf::Object>(LWLineType::lineTypeWithValue(underline_ ? 1 : 0)), kCharacterLineTypeKey);
    LWSupersubType* supersub = supersub_ == 1    ? LWSupersubType::superscript()
                               : supersub_ == -1 ? LWSupersubType::subscript()
                                                 : LWSupersubType::none();
    attributes->setObject(pf::Ref<pf::Object>(supersub), kCharacterSupersubKey);
    // Size 0 means that the fragment set none, and the base size stays.
    if (fontSizeOverride_ > 0) attributes->setObject(pf::box(static_cast<float>(fontSizeOverride_)), kCharacterMainSizeKey);
  }
  resolvedAttributes_ = attributes;
  attributesResolved_ = true;
  return resolvedAttributes_;
}

pf::Ref<pf::Object> LWResolvedCitationRTFBuilderState::copy() const {
  auto state = pf::make<LWResolvedCitationRTFBuilderState>(baseAttributes_.get(), styleMappings_.get(),
                                                           fontSizeOverride_, bold_, italic_, underline_, supersub_,
                                                           skipAfterUnicode_);
  // The cache goes along with the values it was built from, so a new group that changes nothing
  // needs no rebuild. The dictionary is duplicated, keeping parent and child apart.
  state->attributesResolved_ = attributesResolved_;
  state->resolvedAttributes_ = resolvedAttributes_ ? pf::Ref<pf::Dictionary>(resolvedAttributes_->mutableCopy()) : nullptr;
  return state;
}

// The base attributes are copied here, so later changes to the caller's dictionary don't reach the
// citation. The copy also formats the brackets.
LWResolvedCitationRTFBuilder::LWResolvedCitationRTFBuilder(const pf::Dictionary* baseAttributes,
                                                           const pf::Array* styleMappings, bool suppressSuperscript)
    : output_(pf::make<pf::MutableAttributedString>()),
      baseAttributes_(baseAttributes ? pf::Ref<pf::Dictionary>(baseAttributes->mutableCopy())
                                     : pf::make<pf::Dictionary>()),
      styleMappings_(styleMappings ? pf::Ref<pf::Array>(const_cast<pf::Array*>(styleMappings)) : nullptr),
      suppressSuperscript_(suppressSuperscript) {
  initializeStateStack();
}

void LWResolvedCitationRTFBuilder::initializeStateStack() {
  stateStack_.clear();
  // The bottom state has no size override, no traits, no supersub, and one character to skip after
  // a Unicode control word, which is the RTF default. It must always exist, since the current
  // state is the back of the stack.
  stateStack_.push_back(pf::make<LWResolvedCitationRTFBuilderState>(baseAttributes_.get(), styleMappings_.get(), 0,
                                                                    false, false, false, 0, 1));
}

void LWResolvedCitationRTFBuilder::pushRTFCharacters(const uint8_t* bytes, uint32_t length) {
  while (length > 0 && remainingCharactersToSkip_ > 0) {
    ++bytes;
    --length;
    --remainingCharactersToSkip_;
  }
  if (length == 0) return;
  // The first conversion has no buffer and only measures; the second fills the units.
  std::vector<char16_t> units(LWConvertFrom8BitToUnicode(byteEncoding_, bytes, length, nullptr, 0) + 1);
  uint32_t count = LWConvertFrom8BitToUnicode(byteEncoding_, bytes, length, units.data(),
                                              static_cast<uint32_t>(units.size()));
  for (uint32_t i = 0; i < count && i < units.size(); ++i) pushUnicode(units[i]);
}

void LWResolvedCitationRTFBuilder::pushUnicode(char16_t unit) {
  const pf::Ref<pf::Dictionary>& attributes = current().resolvedAttributes();
  output_->appendAttributedString(pf::AttributedString(pf::String::withCharacter(unit), attributes));
}

void LWResolvedCitationRTFBuilder::pushGroup() {
  // A group boundary ends a pending skip, so fallback characters are not looked for across braces.
  remainingCharactersToSkip_ = 0;
  pf::Ref<pf::Object> copy = current().copy();
  // The copy's reference moves into the stack without another retain. The cast holds because a
  // state's copy is itself a state.
  stateStack_.push_back(pf::Ref<LWResolvedCitationRTFBuilderState>::adopt(
      static_cast<LWResolvedCitationRTFBuilderState*>(copy.leak())));
}

void LWResolvedCitationRTFBuilder::popGroup() {
  // The bottom state is not a group, so a closing brace that would remove it is an error. The test
  // comes before anything changes.
  if (stateStack_.size() <= 1) pf::Exception::raise(kRTFInvalid, "nestingLevel underflow");
  remainingCharactersToSkip_ = 0;
  stateStack_.pop_back();
}

void LWResolvedCitationRTFBuilder::finishedParsing() {
  if (stateStack_.size() > 1) pf::Exception::raise(kRTFInvalid, "unmached brace");
}

void LWResolvedCitationRTFBuilder::keywordDispatch(const char* word, int32_t parameter, bool parameterUsed) {
  // A bare word or a nonzero parameter switches a trait on: "b" and "b1" do, "b0" does not.
  const bool on = !parameterUsed || parameter != 0;
  LWResolvedCitationRTFBuilderState& state = current();
  if (std::strcmp(word, "b") == 0) {
    state.setBold(on);
  } else if (std::strcmp(word, "i") == 0) {
    state.setItalic(on);
  } else if (std::strcmp(word, "ul") == 0) {
    state.setUnderline(on);
  } else if (std::strcmp(word, "super") == 0) {
    // With suppression the word is ignored altogether, on or off. Subscript below is not affected
    // by it.
    if (!suppressSuperscript_) state.setSupersub(on ? 1 : 0);
  } else if (std::strcmp(word, "sub") == 0) {
    state.setSupersub(on ? -1 : 0);
  } else if (std::strcmp(word, "fs") == 0) {
    // RTF gives font sizes in half points, so "fs24" becomes 12; the integer division drops an odd
    // half.
    state.setFontSizeOverride(parameter / 2);
  } else if (std::strcmp(word, "u") == 0) {
    // RTF writes units above 32767 as negative numbers: -3913 wraps to 61623, or 0xF0B7. The skip
    // count is set only after the unit is appended and applies to the text bytes that follow.
    pushUnicode(static_cast<char16_t>(static_cast<uint16_t>(parameter)));
    remainingCharactersToSkip_ = state.skipAfterUnicode();
  } else if (std::strcmp(word, "uc") == 0) {
    state.setSkipAfterUnicode(parameter);
  } else if (std::strcmp(word, "ansicpg") == 0) {
    // The bytes of the fragment are in the code page it names, not in Mac OS Roman.
    if (int32_t encoding = LWConvertANSICodepageToEncodingValue(parameter); encoding > 0) byteEncoding_ = encoding;
  }
}

pf::Ref<pf::MutableAttributedString> LWResolvedCitationRTFBuilder::buildResultWithBracketCharacter(
    char bracket, bool partialEnclose, bool superscript) {
  // A bracket character that is not one of the three opening ones gives 0, and neither bracket is
  // added.
  char closing = bracket == '(' ? ')' : bracket == '[' ? ']' : bracket == '{' ? '}' : 0;
  if (closing) {
    if (!partialEnclose) {
      // Brackets take the base attributes, not those of the neighbouring text, so "(" before an
      // italic title stays upright if the base is. They are inserted into the output itself, so a
      // second call would add them again.
      output_->insertAttributedString(pf::AttributedString(pf::String::withCharacter(char16_t(bracket)), baseAttributes_), 0);
    }
    output_->appendAttributedString(pf::AttributedString(pf::String::withCharacter(char16_t(closing)), baseAttributes_));
  }
  // This runs after the brackets are in place, so they are raised along with the text.
  if (superscript && !suppressSuperscript_ && output_->length() > 0) {
    output_->addAttribute(kCharacterSupersubKey, pf::Ref<pf::Object>(LWSupersubType::superscript()),
                          pf::Range{0, output_->length()});
  }
  if (output_->length() > 0) {
    // The base attributes may come from a place that already holds a citation; its attribute must
    // not end up on the plain result text.
    output_->removeAttribute(kInlineExternalCitationKey, pf::Range{0, output_->length()});
    removeRedundantOverridesAndClearRenderingCaches(*output_, nullptr, false);
  }
  return output_;
}

// The parser calls back into the builder while it runs. Ask the builder for its result only after
// this returns; text read before a raise stays in its output.
void LWReadCitationRTF(std::string_view rtf, LWResolvedCitationRTFBuilder& builder) {
  LWRTFParser(rtf, &builder, nullptr).parseRTF();
}
