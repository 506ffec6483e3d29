/*
 * Carries out the storing, overriding, comparing and pooled XML of attribute values for a style
 * kind described by rows. The values run parallel to rows(): index i is the same attribute in
 * both, so the row order fixes the index callers use. The constructor and setAttributeAtIndex
 * check a value's class; overrides and applyStyle go through the latter and so share its tests and
 * its rendering mark. A derived class that calls replaceValueAtIndex gets neither the tests nor
 * the mark.
 */
#include "model/styles/LWTableDrivenStyle.h"

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

bool same(LWTableDrivenStyle::Same how, const pf::Object* a, const pf::Object* b, bool ignoreStyleIDs) {
  switch (how) {
    case LWTableDrivenStyle::Same::object:
      return a == b;
    case LWTableDrivenStyle::Same::equal:
      return pf::objectsEqual(a, b);
    case LWTableDrivenStyle::Same::deep:
      return LWObjectsOrNilsDeeplyEqual(a, b, ignoreStyleIDs);
  }
  return false;
}

pf::String orEmpty(const pf::String& s) { return s.isNull() ? pf::String(u"") : s; }

}  // namespace

// The rows come in as an argument because a virtual call to rows() would not reach the derived
// class while this base constructor runs.
LWTableDrivenStyle::LWTableDrivenStyle(const pf::String& name, const pf::String& styleID,
                                       const std::vector<AttributeRow>& rows, std::vector<pf::Ref<pf::Object>> values)
    : LWStyle(orEmpty(name), orEmpty(styleID)), values_(std::move(values)) {
  // Extra values are cut off and missing ones become null: with three rows and one value, the loop
  // below makes defaults at indexes 1 and 2.
  values_.resize(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!values_[i] || !rows[i].accepts(values_[i].get())) values_[i] = rows[i].makeDefault();
  }
}

std::vector<pf::Ref<pf::Object>> LWTableDrivenStyle::defaultValues(const std::vector<AttributeRow>& rows) {
  std::vector<pf::Ref<pf::Object>> values;
  for (const AttributeRow& row : rows) values.push_back(row.makeDefault());
  return values;
}

void LWTableDrivenStyle::setAttributeAtIndex(size_t index, pf::Object* value) {
  const AttributeRow& row = rows()[index];
  // Null does not clear an attribute. Skipping a value that is the same avoids a rendering change,
  // but under Same::equal it also means that the old object stays in place of the equal new one.
  if (!value || !row.accepts(value) || same(row.setterSame, value, values_[index].get(), false)) return;
  values_[index] = pf::Ref<pf::Object>(value);
  markRenderingChanged();
}

pf::Object* LWTableDrivenStyle::attributeForOverrideKey(const pf::String& key) const {
  const auto& rs = rows();
  for (size_t i = 0; i < rs.size(); ++i) {
    if (*rs[i].overrideKey == key) return values_[i].get();
  }
  return nullptr;
}

void LWTableDrivenStyle::applyOverride(pf::Object* value, const pf::String& key) {
  const auto& rs = rows();
  for (size_t i = 0; i < rs.size(); ++i) {
    if (*rs[i].overrideKey == key) {
      setAttributeAtIndex(i, value);
      return;
    }
  }
}

void LWTableDrivenStyle::applyOverridesFromDictionary(const pf::Dictionary* attributes, bool force) {
  if (attributes) {
    const auto& rs = rows();
    for (size_t i = 0; i < rs.size(); ++i) {
      if (pf::Object* value = attributes->objectForKey(*rs[i].overrideKey)) setAttributeAtIndex(i, value);
    }
  }
  // With force the mark is set even for a null dictionary or when no value changed.
  if (force) markRenderingChanged();
}

pf::Ref<pf::Array> LWTableDrivenStyle::collectRedundentOverrideKeys(const pf::Dictionary* attributes) const {
  auto keys = pf::make<pf::MutableArray>();
  if (!attributes) return keys;
  const auto& rs = rows();
  for (size_t i = 0; i < rs.size(); ++i) {
    pf::Object* value = attributes->objectForKey(*rs[i].overrideKey);
    // Uses the row's comparison test and not its setter test, so where the two differ a key can be
    // listed as redundant although setting its value would store it.
    if (value && same(rs[i].compareSame, value, values_[i].get(), false)) keys->addObject(pf::box(*rs[i].overrideKey));
  }
  return keys;
}

bool LWTableDrivenStyle::sameValues(const LWTableDrivenStyle& other, bool useSetterTest, bool ignoreStyleIDs) const {
  const auto& rs = rows();
  for (size_t i = 0; i < rs.size(); ++i) {
    if (!same(useSetterTest ? rs[i].setterSame : rs[i].compareSame, values_[i].get(), other.values_[i].get(),
              ignoreStyleIDs))
      return false;
  }
  return true;
}

bool LWTableDrivenStyle::applyStyle(const LWStyle* style) {
  auto* other = dynamic_cast<const LWTableDrivenStyle*>(style);
  // Styles that agree in name, identifier and values answer false, as there is nothing to apply.
  // The kind test is what allows both value vectors to be walked with one index below.
  if (!other || other->styleKind() != styleKind() || isEqualToStyle(other, false, false)) return false;
  setName(other->name());
  setStyleID(other->styleID());
  for (size_t i = 0; i < values_.size(); ++i) setAttributeAtIndex(i, other->values_[i].get());
  return true;
}

bool LWTableDrivenStyle::isEqualToStyle(const LWStyle* style, bool ignoreName, bool ignoreID) const {
  if (style == this) return true;
  auto* other = dynamic_cast<const LWTableDrivenStyle*>(style);
  if (!other || other->styleKind() != styleKind()) return false;
  if (!ignoreName && name() != other->name()) return false;
  if (!ignoreID && styleID() != other->styleID()) return false;
  // Ignoring the identifier here also ignores the identifiers of styles inside the values, but
  // just for rows compared by Same::deep.
  return sameValues(*other, false, ignoreID);
}

bool LWTableDrivenStyle::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  return isEqualToStyle(dynamic_cast<const LWStyle*>(other), false, ignoreStyleIDs);
}

pf::String LWTableDrivenStyle::description() const {
  return pf::String::format("%@ name: %@, id: %@", pf::Object::description(), name(), styleID());
}

void LWTableDrivenStyle::encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.encodeString(name(), "name");
  coder.encodeString(styleID(), "unique-id");
  const auto& rs = rows();
  for (size_t i = 0; i < rs.size(); ++i) {
    if (rs[i].encode) {
      // A row with a writer of its own gets the element opened and closed for it; without one the
      // value is coded as an object under the same tag. Either way decodedValues finds it by that
      // tag.
      coder.startChild(rs[i].xmlTag);
      rs[i].encode(coder, values_[i].get());
      coder.endChild();
    } else {
      coder.encodeObject(values_[i].get(), rs[i].xmlTag);
    }
  }
}

LWXMLBuilderTable LWTableDrivenStyle::pooledBuilders(const std::vector<AttributeRow>& rows) {
  LWXMLBuilderTable builders;
  builders.emplace("name", LWXMLNSStringBuilder::builder());
  builders.emplace("unique-id", LWXMLNSStringBuilder::builder());
  for (const AttributeRow& row : rows) builders.emplace(row.xmlTag, row.builder());
  return builders;
}

std::vector<pf::Ref<pf::Object>> LWTableDrivenStyle::decodedValues(LWXMLDecoder& coder,
                                                                   const std::vector<AttributeRow>& rows) {
  std::vector<pf::Ref<pf::Object>> values;
  // Elements that are absent go in as null, so that later values stay at the index of their row.
  for (const AttributeRow& row : rows) values.emplace_back(coder.decodeObjectForKey(row.xmlTag));
  return values;  // the constructor replaces what is missing or of the wrong class by the defaults
}

pf::String LWTableDrivenStyle::decodedString(LWXMLDecoder& coder, const char* tag) {
  return pf::stringValue(coder.decodeObjectForKey(tag));
}
