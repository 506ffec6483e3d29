#pragma once
// The preview under each format editor of the autotitle setup sheet: the format rendered for its flow with sample
// numbers and the placeholder title, laid out in one frame by the layout engine and drawn on a light grey field
// (outlined when the preview is enabled). It answers the text's page numbers with "#", its document variables
// with their defaults and its dates with the current date. The sheet's view draws it through drawRect and redraws
// when needsDisplay is called.

#include <functional>

#include "layout/layout/LWLayoutProtocols.h"
#include "layout/strikes/LWStrike.h"
#include "layout/text/LWParagraphGlyphGeneration.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/styles/LWStyleSet.h"
#include "platform/foundation/AttributedString.h"
#include "platform/graphics/GraphicsContext.h"

class LWAutotitleFormatPreview final : public pf::Object,
                                       public LWPageInfoProvider,
                                       public LWGlyphGenerationResolver {
 public:
  explicit LWAutotitleFormatPreview(pf::Rect bounds);

  pf::Rect bounds() const { return bounds_; }
  void setBounds(pf::Rect bounds);
  // The bounds inset by 4 points left and right and 2 top and bottom.
  pf::Rect getTextBounds() const;
  // Called whenever the preview has to be drawn again.
  void setNeedsDisplayHandler(std::function<void()> handler) { needsDisplay_ = std::move(handler); }

  // Renders the sample of the format for the flow at spec and lays it out; a null format clears it.
  void setFormatSpec(const LWAutotitleFormat* format, LWAutotitleStreamSpec spec,
                     const LWAutotitleSetup::StreamGrid& streams, LWAutotitleSetup* setup, LWStyleSet* styleSet);
  void setIsRTL(bool isRTL);
  // Used by the next setFormatSpec.
  void setIsPlainText(bool isPlainText) { isPlainText_ = isPlainText; }
  void setEnabled(bool enabled);
  bool isRTL() const { return isRTL_; }
  bool enabled() const { return enabled_; }

  // Lays the text out at the text area's width, the strike's top at the text area's top.
  void layoutText();
  void drawRect(pf::GraphicsContext& context, const pf::Rect& dirty);

  const pf::MutableAttributedString* text() const { return text_.get(); }
  LWStrike* strike() const { return strike_.get(); }

  // LWPageInfoProvider.
  pf::String getPageNumberString() override { return pf::String("#"); }
  pf::String getTotalPageNumberString() override { return pf::String("#"); }
  // LWGlyphGenerationResolver: document variables at their defaults, dates now.
  pf::String variableString(uint32_t index) override;
  pf::Ref<pf::Date> creationDate() override;
  pf::Ref<pf::Date> openingDate() override;

 private:
  void setNeedsDisplay() {
    if (needsDisplay_) needsDisplay_();
  }
  // A plain-text sample is drawn as 13-point system text in the preview's direction, inside the bounds inset by 2.
  void layoutPlainText();

  pf::Rect bounds_;
  pf::Ref<pf::MutableAttributedString> text_;
  pf::Ref<LWStrike> strike_, plainStrike_;
  pf::Ref<LWAutotitleSetup> setup_;
  pf::Ref<LWStyleSet> styleSet_;
  bool isRTL_ = false, enabled_ = true, isPlainText_ = false;
  std::function<void()> needsDisplay_;
};
