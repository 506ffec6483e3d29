/*
 * Keeps a list style's levels in one array that holds exactly nine plain level objects at all
 * times, and builds, compares, copies, reloads and stores that array. Whole arrays coming in
 * through the constructor, the setter, a reload or decoding pass through the same repair step, and
 * the single-level setter checks its argument instead. The level accessor and the style collection
 * rely on this when they cast elements without a check. Level objects may be shared between slots
 * and between styles, while each style owns its array.
 */
#include "model/styles/LWListStyle.h"

#include <typeinfo>

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSArrayBuilder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "foundation/xml/LWXMLPooledObjectReferenceBuilder.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

pf::String orEmpty(const pf::String& s) { return s.isNull() ? pf::String(u"") : s; }

// A plain level (not an override).
LWListLevelAttributes* plainLevel(pf::Object* object) {
  auto* level = dynamic_cast<LWListLevelAttributes*>(object);
  // An override derives from the plain level, so the cast alone would let it through; comparing
  // the exact type keeps it out of a style, where every attribute must carry a value.
  return level && typeid(*level) == typeid(LWListLevelAttributes) ? level : nullptr;
}

}  // namespace

pf::Ref<pf::MutableArray> LWListStyle::repairedLevels(const pf::Array* levels) {
  auto repaired = pf::make<pf::MutableArray>();
  if (levels) {
    for (const pf::Ref<pf::Object>& element : *levels) {
      // The count is of accepted elements, so skipped ones don't use up a slot: with one override
      // among ten elements, the nine plain ones all get in.
      if (repaired->count() == kLevelCount) break;
      if (plainLevel(element.get())) repaired->addObject(element);
    }
  }
  // A null array, or one without a usable element, gets the default level first, which also gives
  // the padding loop a last object to repeat. Levels A, B, C become A, B, C followed by six more
  // references to C.
  if (repaired->isEmpty())
    repaired->addObject(LWListLevelAttributes::defaultLevelWithCharacterStyle(LWCharacterStyle::defaultCharacterStyle()));
  while (repaired->count() < kLevelCount) repaired->addObject(pf::Ref<pf::Object>(repaired->lastObject()));
  return repaired;
}

LWListStyle::LWListStyle(const pf::String& name, const pf::String& styleID, const pf::Array* levels)
    : LWStyleOfKind(orEmpty(name), orEmpty(styleID)), levels_(repairedLevels(levels)) {}

pf::Ref<LWListStyle> LWListStyle::styleWithListStyleName(const pf::String& name, LWCharacterStyle* characterStyle) {
  pf::Ref<LWListLevelAttributes> level = LWListLevelAttributes::defaultLevelWithCharacterStyle(characterStyle);
  // All nine slots refer to the same level object; replacing one slot later leaves the other eight
  // as they were.
  std::vector<pf::Ref<pf::Object>> levels(kLevelCount, pf::Ref<pf::Object>(level));
  return pf::make<LWListStyle>(name, generateUniqueStyleID(), pf::make<pf::Array>(std::move(levels)).get());
}

pf::Ref<LWListStyle> LWListStyle::styleWithListStyle(const LWListStyle* style, bool uniqueID) {
  // The constructor builds a new array from the levels, so replacing a level in the copy doesn't
  // reach the source style.
  return pf::make<LWListStyle>(style->name(), uniqueID ? generateUniqueStyleID() : style->styleID(),
                               style->levels_.get());
}

LWListLevelAttributes* LWListStyle::listLevelAttributesForLevel(int32_t level) const {
  if (level < 1 || level > kLevelCount) return nullptr;
  // Level 1 is at index 0 and level 9 at index 8.
  return static_cast<LWListLevelAttributes*>(levels_->objectAtIndex(static_cast<uint32_t>(level - 1)));
}

void LWListStyle::setLevelAttributes(const pf::Array* levels) {
  pf::Ref<pf::MutableArray> repaired = repairedLevels(levels);
  // Comparing after the repair means a short array that pads out to the present levels counts as
  // no change.
  if (repaired->isEqual(levels_.get())) return;
  levels_ = repaired;
  markRenderingChanged();
}

void LWListStyle::setListLevelAttributes(LWListLevelAttributes* attributes, int32_t level) {
  // A null level or an override is ignored as well, which keeps the array free of anything but
  // plain levels.
  if (level < 1 || level > kLevelCount || !plainLevel(attributes)) return;
  levels_->replaceObjectAtIndex(static_cast<uint32_t>(level - 1), pf::Ref<pf::Object>(attributes));
}

pf::Ref<pf::Array> LWListStyle::collectRedundentOverrideKeys(const pf::Dictionary* attributes) const {
  if (!attributes || !attributes->containsKey(kListLevelKey)) return nullptr;
  auto keys = pf::make<pf::MutableArray>();
  // Overrides are checked for all nine levels, not just the one the paragraph is on.
  for (int32_t level = 1; level <= kLevelCount; ++level) {
    const pf::String key = LWListLevelOverrideKey(level);
    auto* override = attributes->objectForKeyOfClass<LWListLevelAttributesOverride>(key);
    if (override && override->isRedundantOverrideToStyle(this, level)) keys->addObject(pf::box(key));
  }
  return keys->isEmpty() ? nullptr : pf::Ref<pf::Array>(keys);
}

bool LWListStyle::applyStyle(const LWStyle* other) {
  auto* style = dynamic_cast<const LWListStyle*>(other);
  // Returns false for null, for another kind of style and for a style equal in name, identifier
  // and levels, so true means that something differed.
  if (!style || isEqualToStyle(style, false, false)) return false;
  setName(style->name());
  setStyleID(style->styleID());
  setLevelAttributes(style->levels_.get());
  return true;
}

bool LWListStyle::isEqualToStyle(const LWStyle* other, bool ignoreName, bool ignoreID) const {
  if (other == this) return true;
  auto* style = dynamic_cast<const LWListStyle*>(other);
  if (!style) return false;
  if (!ignoreName && name() != style->name()) return false;
  if (!ignoreID && styleID() != style->styleID()) return false;
  return levels_->isEqual(style->levels_.get());
}

bool LWListStyle::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  if (other == this) return true;
  auto* style = dynamic_cast<const LWListStyle*>(other);
  if (!style) return false;
  if (!ignoreStyleIDs) return isEqualToStyle(style, false, false);
  // Ignoring identifiers still compares the names; only this style's own identifier and those met
  // inside the levels are left out.
  return name() == style->name() && LWIsDeeplyEqual(levels_.get(), style->levels_.get(), true);
}

void LWListStyle::addReferredStylesToStyleSet(LWStyleSet* styleSet) {
  for (const pf::Ref<pf::Object>& level : *levels_)
    static_cast<LWListLevelAttributes*>(level.get())->addRelatedStylesToStyleSet(styleSet);
}

void LWListStyle::reloadInternalsWithEnvironment(LWStyleEnvironment* environment) {
  const pf::Ref<pf::Dictionary> parts = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{"levels", levels_}});
  pf::Ref<pf::Dictionary> read = LWStyleReloadParts(
      parts.get(),
      {{"levels", LWXMLNSArrayBuilder::builderWithElementBuilder(LWListLevelAttributes::xmlBuilder())}},
      environment);
  // If the reload yields no array, the present levels stay; otherwise the result is repaired again
  // to keep the count at nine.
  if (auto* levels = read ? read->objectForKeyOfClass<pf::Array>("levels") : nullptr) levels_ = repairedLevels(levels);
}

pf::String LWListStyle::description() const {
  return pf::String::format("%@ ID:%@", pf::Object::description(), styleID());
}

void LWListStyle::encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const {
  // These keys must match the ones in pooledObjectXMLBuilder and initWithLWXMLCoder, or the value
  // is lost on reading.
  coder.encodeString(name(), "name");
  coder.encodeString(styleID(), "unique-id");
  coder.encodeArray(levels_.get(), "levels", "level-attributes");
}

pf::Ref<LWXMLObjectBuilding> LWListStyle::xmlBuilder() { return LWXMLPooledObjectReferenceBuilder::builder(); }

pf::Ref<LWXMLObjectBuilding> LWListStyle::pooledObjectXMLBuilder() {
  return LWXMLObjectBuilder::forClass<LWListStyle>({
      {"name", LWXMLNSStringBuilder::builder()},
      {"unique-id", LWXMLNSStringBuilder::builder()},
      {"levels", LWXMLNSArrayBuilder::builderWithElementBuilder(LWListLevelAttributes::xmlBuilder(), "level-attributes")},
  });
}

pf::Ref<pf::Object> LWListStyle::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  // A missing or mistyped "levels" value turns into null in the cast, and the constructor then
  // fills in nine default levels.
  return LWStyleUnifyDecoded(pf::make<LWListStyle>(pf::stringValue(coder.decodeObjectForKey("name")),
                                                   pf::stringValue(coder.decodeObjectForKey("unique-id")),
                                                   dynamic_cast<pf::Array*>(coder.decodeObjectForKey("levels"))));
}
