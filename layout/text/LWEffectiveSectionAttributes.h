#pragma once
// A section's column and numbering settings flattened for the column provider and planned bands: each value is the
// run's override entry when present, else its section style's. The column provider fits the columns to its frame
// and hands over the note dividers.

#include <cstdint>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

class LWBackgroundColor;
class LWLineNumberingAttributes;
class LWXMLColor;

class LWEffectiveSectionAttributes final : public pf::Object {
 public:
  explicit LWEffectiveSectionAttributes(const pf::Dictionary* attributes);

  int32_t columnCount() const { return columnCount_; }
  bool balanceColumns() const { return balanceColumns_; }
  float gutterWidth() const { return gutterWidth_; }
  int32_t gutterLineType() const { return gutterLineType_; }
  LWXMLColor* gutterLineColor() const { return gutterLineColor_.get(); }
  float gutterLineWidth() const { return gutterLineWidth_; }
  float gutterLineTopDistance() const { return gutterLineTopDistance_; }
  float gutterLineBottomDistance() const { return gutterLineBottomDistance_; }
  LWBackgroundColor* backgroundColor() const { return backgroundColor_.get(); }
  float spaceAboveColumn() const { return spaceAboveColumn_; }
  LWLineNumberingAttributes* lineNumberAttributes() const { return lineNumberAttributes_.get(); }
  int32_t lineNumberingStartAt() const { return lineNumberingStartAt_; }
  int32_t columnOrder() const { return columnOrder_; }
  bool isBibliographySection() const { return isBibliographySection_; }
  int32_t sectionStartOn() const { return sectionStartOn_; }
  int32_t calculatedColumnWidth() const { return calculatedColumnWidth_; }

  // Fits the columns to the frame (see LWFitColumnsToFrameWidth); column count and gutter keep the fitted values.
  int32_t adjustAndLimitForFrameWidth(float frameWidth);

  pf::Object* footnoteDivider() const { return footnoteDivider_.get(); }
  pf::Object* bottomnoteDivider() const { return bottomnoteDivider_.get(); }
  pf::Object* endnoteDivider() const { return endnoteDivider_.get(); }
  void setFootnoteDivider(pf::Object* divider) { footnoteDivider_ = pf::Ref<pf::Object>(divider); }
  void setBottomnoteDivider(pf::Object* divider) { bottomnoteDivider_ = pf::Ref<pf::Object>(divider); }
  void setEndnoteDivider(pf::Object* divider) { endnoteDivider_ = pf::Ref<pf::Object>(divider); }

 private:
  int32_t columnCount_ = 1;
  bool balanceColumns_ = false;
  float gutterWidth_ = 0;
  int32_t gutterLineType_ = 0;
  pf::Ref<LWXMLColor> gutterLineColor_;
  float gutterLineWidth_ = 0, gutterLineTopDistance_ = 0, gutterLineBottomDistance_ = 0;
  pf::Ref<LWBackgroundColor> backgroundColor_;
  float spaceAboveColumn_ = 0;
  pf::Ref<LWLineNumberingAttributes> lineNumberAttributes_;
  int32_t lineNumberingStartAt_ = 1;
  int32_t columnOrder_ = 0;
  bool isBibliographySection_ = false;
  int32_t sectionStartOn_ = 0;
  int32_t calculatedColumnWidth_ = 0;
  pf::Ref<pf::Object> footnoteDivider_, bottomnoteDivider_, endnoteDivider_;
};
