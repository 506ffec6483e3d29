#pragma once
// The sample an autotitle format editor shows under the format: the format rendered for its flow with sample
// numbers (every level above at its first index, the flow itself at its first index) and the placeholder title
// "<title>", in the sample's direction. The preview view lays it out and draws it.

#include "model/autotitles/LWAutotitleSetup.h"
#include "model/styles/LWStyleSet.h"
#include "platform/foundation/AttributedString.h"

class LWAutotitleFormatPreviewSample {
 public:
  // Null for a null format. streams: the setup's grid of flows (null for empty places).
  static pf::Ref<pf::MutableAttributedString> render(const LWAutotitleFormat* format, LWAutotitleStreamSpec spec,
                                                     const LWAutotitleSetup::StreamGrid& streams,
                                                     const LWAutotitleSetup* setup, const LWStyleSet* styleSet,
                                                     bool isRTL, bool isPlainText);
};
