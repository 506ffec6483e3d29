/*
 * Builds, compares and archives tab stops, and keeps the character that decimal tabs align on by
 * default. Each copy factory goes through tabWithType and so through the constructor, which fills
 * in null kinds. Two function-local statics are shared by all tabs: the cached default character,
 * which decoding may read, and the flag that makes equality ignore identifications. Encoding
 * leaves out what decoding can fill in, so the two have to change together.
 */
#include "model/values/LWTab.h"

#include <bit>
#include <optional>

#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"

namespace {

const char* const kDefaultAlignToCharacterKey = "defaultAlignToCharacter";

bool& ignoreIdentification() {
  static bool ignore = false;
  return ignore;
}

// Empty until the first read or set, which tells "not read yet" apart from any real character.
std::optional<char16_t>& cachedAlignmentCharacter() {
  static std::optional<char16_t> cached;
  return cached;
}

void registerDefaults() {
  // The static initializer runs the lambda once, however often the getter and setter call this.
  static const bool registered = [] {
    pf::UserDefaults::standardUserDefaults()->registerDefaults(
        pf::Dictionary{{kDefaultAlignToCharacterKey, pf::box(pf::localizedString("."))}});
    return true;
  }();
  (void)registered;
}

}  // namespace

char16_t LWTab::defaultAlignmentCharacter() {
  std::optional<char16_t>& cached = cachedAlignmentCharacter();
  if (!cached) {
    registerDefaults();
    pf::String stored = pf::UserDefaults::standardUserDefaults()->stringForKey(kDefaultAlignToCharacterKey);
    // Only the first character counts: a stored ",;" gives ','.
    char16_t character = stored.isEmpty() ? 0 : stored[0];
    if (character == 0) {
      // The setter fills the same optional that cached refers to, so the dereference below has a
      // value on this branch too.
      setDefaultAlignmentCharacter(u'.');
    } else {
      cached = character;
    }
  }
  return *cached;
}

void LWTab::setDefaultAlignmentCharacter(char16_t character) {
  registerDefaults();
  cachedAlignmentCharacter() = character;
  pf::UserDefaults::standardUserDefaults()->setString(pf::String::withCharacter(character),
                                                      kDefaultAlignToCharacterKey);
}

// The flag affects every tab comparison, group comparisons included, and stays as set until the
// next call.
void LWTab::setIgnoreTabIdentificationWhenComparing(bool ignore) { ignoreIdentification() = ignore; }

// Replacing null kinds here lets the other methods use type_ and leaderType_ without a null check.
LWTab::LWTab(LWTabType* type, float position, char16_t alignmentCharacter, LWTabLeaderType* leaderType,
             uint32_t identification)
    : type_(type ? type : LWTabType::regularTab()),
      position_(position),
      alignmentCharacter_(alignmentCharacter),
      leaderType_(leaderType ? leaderType : LWTabLeaderType::defaultInstance()),
      identification_(identification) {}

pf::Ref<LWTab> LWTab::tabWithIdentification(uint32_t identification) const {
  return tabWithType(type_, position_, alignmentCharacter_, leaderType_, identification);
}

pf::Ref<LWTab> LWTab::tabWithPosition(float position) const {
  return tabWithType(type_, position, alignmentCharacter_, leaderType_, identification_);
}

pf::Ref<LWTab> LWTab::tabWithAlignmentCharacter(char16_t alignmentCharacter) const {
  return tabWithType(type_, position_, alignmentCharacter, leaderType_, identification_);
}

// A null leaderType gives a copy with the default leader, because the constructor replaces it.
pf::Ref<LWTab> LWTab::tabWithLeaderType(LWTabLeaderType* leaderType) const {
  return tabWithType(type_, position_, alignmentCharacter_, leaderType, identification_);
}

// Each output is optional; a null pointer skips that field.
void LWTab::typeValue(int32_t* type, float* position, char16_t* alignmentCharacter, int32_t* leaderType) const {
  if (type) *type = type_->value();
  if (position) *position = position_;
  if (alignmentCharacter) *alignmentCharacter = alignmentCharacter_;
  if (leaderType) *leaderType = leaderType_->value();
}

bool LWTab::isEqualToTab(const LWTab* tab) const {
  if (!tab) return false;
  if (tab == this) return true;
  // Kinds and leaders are compared by pointer, which works because each value has one shared
  // instance.
  return (identification_ == tab->identification_ || ignoreIdentification()) && position_ == tab->position_ &&
         type_ == tab->type_ && leaderType_ == tab->leaderType_ &&
         (alignmentCharacter_ == tab->alignmentCharacter_ || !isDecimal());
}

bool LWTab::isEqual(const pf::Object* other) const {
  return other == this || isEqualToTab(dynamic_cast<const LWTab*>(other));
}

size_t LWTab::hash() const {
  // The identification may be ignored by equality, so it stays out.
  float position = position_ == 0 ? 0.0f : position_;
  // Equality treats -0.0 and 0.0 as the same position, but their bits differ, so zero is
  // normalized before its bits are hashed.
  return std::bit_cast<uint32_t>(position) * 31 + size_t(type_->value()) * 7 + size_t(leaderType_->value());
}

bool LWTab::isDeeplyEqual(const pf::Object* other, bool) const { return isEqual(other); }

int LWTab::comparePosition(const LWTab* tab) const {
  if (tab->position_ > position_) return -1;
  if (tab->position_ < position_) return 1;
  return 0;
}

pf::String LWTab::description() const {
  return pf::String::format("%@ type: %d position: %.2f identification: %u", pf::Object::description(),
                            type_->value(), position_, identification_);
}

void LWTab::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.addAttributeStringValue("type", type_->lwxmlValue());
  coder.addAttributeFloatValue("pos", position_);
  // Other kinds lose their alignment character in the archive. A regular tab with ',' reads back
  // with '.', and the two still compare equal because equality ignores the character there.
  if (isDecimal()) coder.addAttributeStringValue("align-char", pf::String::withCharacter(alignmentCharacter_));
  if (leaderType_ != LWTabLeaderType::defaultInstance())
    coder.addAttributeStringValue("leader", leaderType_->lwxmlValue());
  // Identifications above 2147483647 are written as negative numbers, 4294967295 as -1; the cast
  // to uint32_t in initWithLWXMLCoder turns them back.
  coder.addAttributeIntValue("identi", static_cast<int32_t>(identification_));
}

pf::Ref<LWXMLObjectBuilding> LWTab::xmlBuilder() { return LWXMLObjectBuilder::forClass<LWTab>(); }

pf::Ref<pf::Object> LWTab::initWithLWXMLCoder(LWXMLDecoder&, const pf::Dictionary* attributes) {
  // Absent attributes, or no dictionary at all, read as an empty string, so the code below needs
  // no separate null case.
  auto attribute = [attributes](const char* key) {
    return attributes ? attributes->stringForKey(key) : pf::String();
  };
  LWTabType* type = LWTabType::instanceWithXMLValue(attribute("type"));
  float position = attribute("pos").floatValue();
  char16_t alignment = u'.';
  if (type == LWTabType::decimalTab()) {
    pf::String text = attribute("align-char");
    alignment = text.isEmpty() || text[0] == 0 ? defaultAlignmentCharacter() : text[0];
  }
  LWTabLeaderType* leader = LWTabLeaderType::instanceWithXMLValue(attribute("leader"));
  auto identification = static_cast<uint32_t>(attribute("identi").intValue());
  return tabWithType(type, position, alignment, leader, identification);
}
