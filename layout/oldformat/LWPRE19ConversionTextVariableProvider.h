#pragma once
// The document variables and dates that the old layout shows while a document older than format 1.9 is converted:
// the variables of the document information read from the file, and the dates given (the day of the conversion).
#include "layout/layout/LWAutotitleRenderingInfo.h"
#include "layout/text/LWParagraphGlyphGeneration.h"
#include "model/document/LWTavrenDocumentSetup.h"
#include "platform/foundation/Values.h"

class LWPRE19ConversionTextVariableProvider final : public pf::Object,
                                                    public LWTextVariableProvider,
                                                    public LWGlyphGenerationResolver {
 public:
  // info may be null (every variable is then empty).
  LWPRE19ConversionTextVariableProvider(pf::Ref<LWTavrenDocumentInfo> info, pf::Ref<pf::Date> creationDate,
                                        pf::Ref<pf::Date> openingDate);

  pf::Ref<pf::Date> creationDate() override { return creationDate_; }
  pf::Ref<pf::Date> openingDate() override { return openingDate_; }
  pf::String getVariableStringWithIndex(int32_t index) override;
  uint32_t changeCount() const override { return 1; }
  pf::String variableString(uint32_t index) override;

 private:
  pf::Ref<pf::Date> creationDate_;
  pf::Ref<pf::Date> openingDate_;
  pf::Ref<LWTavrenDocumentInfo> documentInfo_;
};
