#pragma once
// How the columns of a section are laid out and decorated: column count and balance, the gutter and its line, the
// background, the space above the columns and the line numbering. Sections refer to the style and may override
// each attribute under its section override key.

#include "model/styles/LWTableDrivenStyle.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

class LWBackgroundColor;
class LWBool;
class LWFloat;
class LWLineNumbering;
class LWStrokeType;
class LWXMLColor;

class LWSectionStyle final : public LWStyleOfKind<LWStyleKind::section, LWTableDrivenStyle> {
 public:
  // The attributes in row order.
  enum Index : size_t {
    kColumnCount, kBalanceColumns, kGutterWidth, kGutterLineType, kGutterLineColor, kGutterLineWidth,
    kGutterLineTopDistance, kGutterLineBottomDistance, kBackgroundColor, kSpaceAboveColumn, kLineNumbering,
  };

  LWSectionStyle(const pf::String& name, const pf::String& styleID, std::vector<pf::Ref<pf::Object>> values);
  // One balanced column, an 11-point gutter without a line, a clear background, no space above, no numbering.
  static pf::Ref<LWSectionStyle> styleWithSectionStyleName(const pf::String& name);
  static pf::Ref<LWSectionStyle> styleWithSectionStyle(const LWSectionStyle* style, bool uniqueID);
  static pf::String generateUniqueStyleID() { return LWStyleGenerateUniqueID(LWStyleKind::section); }
  static const std::vector<AttributeRow>& attributeRows();

  const std::vector<AttributeRow>& rows() const override { return attributeRows(); }

  pf::Number* columnCount() const { return static_cast<pf::Number*>(attributeAtIndex(kColumnCount)); }
  LWBool* balanceColumns() const;
  LWFloat* gutterWidth() const;
  LWStrokeType* gutterLineType() const;
  LWXMLColor* gutterLineColor() const;
  LWFloat* gutterLineWidth() const;
  LWFloat* gutterLineTopDistance() const;
  LWFloat* gutterLineBottomDistance() const;
  LWBackgroundColor* backgroundColor() const;
  LWFloat* spaceAboveColumn() const;
  LWLineNumbering* lineNumbering() const;

  pf::Ref<LWStyle> copyStyle(bool uniqueID) const override { return styleWithSectionStyle(this, uniqueID); }

  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<LWXMLObjectBuilding> pooledObjectXMLBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);
};
