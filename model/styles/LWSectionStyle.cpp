/*
 * Defines a section style as a table of eleven attribute rows and a list of values held in the
 * same order. The table supplies the defaults of a new style, the XML builders and the rows to
 * decode, while the typed getters fetch a value by its Index position. The Index enumeration, the
 * table and the getters therefore have to change together. A style decoded from XML passes through
 * LWStyleUnifyDecoded before it is returned.
 */
#include "model/styles/LWSectionStyle.h"

#include "foundation/xml/LWXMLColor.h"
#include "foundation/xml/LWXMLNSNumberBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "foundation/xml/LWXMLPooledObjectReferenceBuilder.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWLineNumbering.h"
#include "model/values/LWStrokeType.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

using Row = LWTableDrivenStyle::AttributeRow;
using Same = LWTableDrivenStyle::Same;

pf::Ref<LWXMLObjectBuilding> numberBuilder() { return LWXMLNSNumberBuilder::builder(); }
pf::Ref<pf::Object> floatOf(float value) { return pf::Ref<pf::Object>(LWFloat::floatWithNumber(value)); }

}  // namespace

// A row gives the override key, the element name, the XML builder, the class test, the maker of
// the default and two comparison rules. Its position is its Index value, so a row inserted in the
// middle without the same change to the enumeration would make the getters cast the wrong objects.
// The table is built on the first call and not deleted here, so references to it stay valid until
// the program ends.
const std::vector<Row>& LWSectionStyle::attributeRows() {
  static const std::vector<Row>* const rows = new std::vector<Row>{
      {&kColumnCountOverride, "column-count", numberBuilder, LWIsKindOf<pf::Number>,
       [] { return pf::Ref<pf::Object>(pf::box(1)); }, Same::equal, Same::equal},
      {&kBalanceColumnOverride, "balance-columns", &LWBool::xmlBuilder, LWIsKindOf<LWBool>,
       [] { return pf::Ref<pf::Object>(LWBool::yes()); }, Same::object, Same::object},
      {&kColumnGutterWidthOverride, "gutter-width", &LWFloat::xmlBuilder, LWIsKindOf<LWFloat>,
       [] { return floatOf(11); }, Same::object, Same::equal},
      {&kColumnGutterLineTypeOverride, "gutter-line-type", &LWStrokeType::xmlBuilder, LWIsKindOf<LWStrokeType>,
       [] { return pf::Ref<pf::Object>(LWStrokeType::strokeTypeWithValue(0)); }, Same::object, Same::object},
      {&kColumnGutterLineColorOverride, "gutter-line-color", &LWXMLColor::xmlBuilder, LWIsKindOf<LWXMLColor>,
       [] { return pf::Ref<pf::Object>(LWXMLColor::blackColor()); }, Same::equal, Same::equal},
      {&kColumnGutterLineWidthOverride, "gutter-line-width", &LWFloat::xmlBuilder, LWIsKindOf<LWFloat>,
       [] { return floatOf(1); }, Same::object, Same::equal},
      {&kColumnGutterLineTopDistanceOverride, "gutter-line-top", &LWFloat::xmlBuilder, LWIsKindOf<LWFloat>,
       [] { return floatOf(0); }, Same::object, Same::equal},
      {&kColumnGutterLineBottomDistanceOverride, "gutter-line-bottom", &LWFloat::xmlBuilder, LWIsKindOf<LWFloat>,
       [] { return floatOf(0); }, Same::object, Same::equal},
      {&kColumnBackColorOverride, "background-color", &LWBackgroundColor::xmlBuilder, LWIsKindOf<LWBackgroundColor>,
       [] { return pf::Ref<pf::Object>(LWBackgroundColor::clearColor()); }, Same::equal, Same::equal},
      {&kSpaceAboveColumnsKey, "space-above-column", &LWFloat::xmlBuilder, LWIsKindOf<LWFloat>,
       [] { return floatOf(0); }, Same::equal, Same::equal},
      {&kLineNumberingKey, "line-numbering", &LWLineNumbering::xmlBuilder, LWIsKindOf<LWLineNumbering>,
       [] { return pf::Ref<pf::Object>(LWLineNumbering::noLineNumbering()); }, Same::deep, Same::deep},
  };
  return *rows;
}

// The static attributeRows() can be called before the base exists; the virtual rows() would not
// reach this class while the base constructor runs. The values have to follow the row order.
LWSectionStyle::LWSectionStyle(const pf::String& name, const pf::String& styleID,
                               std::vector<pf::Ref<pf::Object>> values)
    : LWStyleOfKind(name, styleID, attributeRows(), std::move(values)) {}

pf::Ref<LWSectionStyle> LWSectionStyle::styleWithSectionStyleName(const pf::String& name) {
  return pf::make<LWSectionStyle>(name, generateUniqueStyleID(), defaultValues(attributeRows()));
}

// The source style must not be null. Without uniqueID the result carries the identifier of the
// source, so two style objects then share one identifier.
pf::Ref<LWSectionStyle> LWSectionStyle::styleWithSectionStyle(const LWSectionStyle* style, bool uniqueID) {
  return pf::make<LWSectionStyle>(style->name(), uniqueID ? generateUniqueStyleID() : style->styleID(),
                                  style->values());
}

// This cast and those below are unchecked: they rely on the value at each position being of the
// class that its row tests for.
LWBool* LWSectionStyle::balanceColumns() const { return static_cast<LWBool*>(attributeAtIndex(kBalanceColumns)); }
LWFloat* LWSectionStyle::gutterWidth() const { return static_cast<LWFloat*>(attributeAtIndex(kGutterWidth)); }
LWStrokeType* LWSectionStyle::gutterLineType() const {
  return static_cast<LWStrokeType*>(attributeAtIndex(kGutterLineType));
}
LWXMLColor* LWSectionStyle::gutterLineColor() const {
  return static_cast<LWXMLColor*>(attributeAtIndex(kGutterLineColor));
}
LWFloat* LWSectionStyle::gutterLineWidth() const { return static_cast<LWFloat*>(attributeAtIndex(kGutterLineWidth)); }
LWFloat* LWSectionStyle::gutterLineTopDistance() const {
  return static_cast<LWFloat*>(attributeAtIndex(kGutterLineTopDistance));
}
LWFloat* LWSectionStyle::gutterLineBottomDistance() const {
  return static_cast<LWFloat*>(attributeAtIndex(kGutterLineBottomDistance));
}
LWBackgroundColor* LWSectionStyle::backgroundColor() const {
  return static_cast<LWBackgroundColor*>(attributeAtIndex(kBackgroundColor));
}
LWFloat* LWSectionStyle::spaceAboveColumn() const {
  return static_cast<LWFloat*>(attributeAtIndex(kSpaceAboveColumn));
}
LWLineNumbering* LWSectionStyle::lineNumbering() const {
  return static_cast<LWLineNumbering*>(attributeAtIndex(kLineNumbering));
}

// Serves the places that refer to a pooled style; pooledObjectXMLBuilder below serves the pooled
// style itself, with the builders taken from the rows.
pf::Ref<LWXMLObjectBuilding> LWSectionStyle::xmlBuilder() { return LWXMLPooledObjectReferenceBuilder::builder(); }

pf::Ref<LWXMLObjectBuilding> LWSectionStyle::pooledObjectXMLBuilder() {
  return LWXMLObjectBuilder::forClass<LWSectionStyle>(pooledBuilders(attributeRows()));
}

// C++ does not fix the order in which these arguments are evaluated. That does not matter here,
// because the strings are asked for by name and not by their place in a stream.
pf::Ref<pf::Object> LWSectionStyle::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  return LWStyleUnifyDecoded(pf::make<LWSectionStyle>(decodedString(coder, "name"), decodedString(coder, "unique-id"),
                                                      decodedValues(coder, attributeRows())));
}
