#pragma once
// A cross-reference in its line: text made from the reference's format and the placement records of its target
// and of itself (page numbers with their wording, note numbers, image titles), a link in PDF output to the
// destination its target adds, and its record in the cross-reference map.
#include "layout/render/LWSegmentStrikeContainer.h"
#include "layout/render/LWSystemFontString.h"
#include "layout/render/LWXRefMap.h"

class LWReferenceFormat;
class LWReferenceFormatElement;
class LWAutotitleSetup;
class LWTextVariableProvider;

class LWReferenceRendering final : public LWSegmentStrikeContainer, public LWXRefTargetRendering {
 public:
  // The text is set in font and style; it is made again whenever the target's record changes.
  LWReferenceRendering(pf::Ref<LWReferenceFormat> format, const pf::String& targetID, const pf::String& uniqueID,
                       const pf::FontFile& font, const LWTextStyle& style);

  // The wording of a page-number element for where the target lies against the reference.
  static pf::String pageNumberWording(const LWReferenceFormatElement& element, const LWXRefKimboaInfo* target,
                                      const LWXRefKimboaInfo* reference);
  // The rendered format for the two records (either may be null): free text, page wording, note symbol, the target
  // autotitle's cross-reference format, title, own number, a level's number, the pages where its section starts and
  // ends, image title. With surrounding attributes, computed texts (page numbers, note symbols, numbers) are inline
  // string characters (one model character each) and every piece takes its element's attributes or else the
  // surrounding ones; without, the result is plain text. A missing target gives "#" for numbers and pages and "?"
  // for titles. The text ends in the end mark U+F41B (in the attributes of its last character); a format that shows
  // nothing renders U+F41A alone (in the surrounding attributes).
  static pf::Ref<pf::AttributedString> renderedString(const LWReferenceFormat& format, const LWXRefKimboaInfo* target,
                                                      const LWXRefKimboaInfo* reference,
                                                      const LWAutotitleSetup* setup = nullptr,
                                                      LWTextVariableProvider* variables = nullptr,
                                                      const pf::Dictionary* surroundingAttributes = nullptr);
  // The characters the reference's run takes in the text model for the target's record: each element's prediction
  // (free text its length, a page wording its longest wording, computed texts 1, the autotitle format its prediction
  // for the target's title, titles their length; 1 for what a missing target shows) plus 1.
  static uint32_t predictedElementLength(const LWReferenceFormatElement& element, const LWXRefKimboaInfo* target,
                                         const LWAutotitleSetup* setup);
  static uint32_t modelStringLength(const LWReferenceFormat& format, const LWXRefKimboaInfo* target,
                                    const LWAutotitleSetup* setup);
  // The plain text of renderedString without its end mark: what the reference shows.
  static pf::String renderedText(const LWReferenceFormat& format, const LWXRefKimboaInfo* target,
                                 const LWXRefKimboaInfo* reference, const LWAutotitleSetup* setup = nullptr,
                                 LWTextVariableProvider* variables = nullptr);

  int32_t xRefItemType() const override { return kLWXRefItemReference; }
  pf::String xRefTargetID() const override { return targetID_; }
  const pf::String& uniqueID() const { return uniqueID_; }
  pf::String text() const { return text_; }

  void setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point baselinePoint) const override {
    if (!targetID_.isEmpty()) context.setDestinationForRect(targetID_, rectAt(baselinePoint));
  }
  // Records the reference; once recorded it sets its text from the target's record as the map knows it.
  void performPostRenderingPass(LWXRefMap* map, LWCitationMap*, uint32_t offset) override;
  void referenceRecorded(LWXRefMap& map) override;

 protected:
  void drawShading(pf::GraphicsContext& context, const pf::Rect& r, uint32_t viewOptions) const override {
    if (!(viewOptions & 0x1000000)) return;
    context.setFillColor(0.98f, 0.802f, 0, 0.4f);
    context.fillRect(r);
  }

 private:
  void setText(const pf::String& text);

  pf::Ref<LWReferenceFormat> format_;
  pf::String targetID_, uniqueID_, text_;
  const pf::FontFile* font_;
  LWTextStyle style_;
};
