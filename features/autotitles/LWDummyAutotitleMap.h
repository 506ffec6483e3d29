#pragma once
// An autotitle map for texts that have no place in the document (the header and footer fields, the page widget of
// the page-style editor): every autotitle renders its flow's mention format with placeholder numbers (each level at
// 1) and the localized "<title>", and one whose flow is not in the setup renders "<#???#>".

#include "layout/layout/LWAutotitleMap.h"

class LWDummyAutotitleMap final : public pf::Object, public LWAutotitleResolver {
 public:
  void setScheme(LWAutotitleSetup* scheme);
  LWAutotitleSetup* scheme() const { return scheme_.get(); }

  pf::Ref<pf::AttributedString> getStringForAutotitle(LWAutotitle* autotitle, const pf::Dictionary* surroundingAttributes,
                                                      uint32_t textOffset, LWTextVariableProvider* variables,
                                                      pf::Range* titleRange,
                                                      pf::Ref<LWAutotitleRenderingInfo>* renderingInfo,
                                                      char16_t terminator) override;
  // Nothing is numbered, so no line ever needs setting again for its numbers.
  bool shouldRecalculateLine(pf::Range) override { return false; }

 private:
  pf::Ref<LWAutotitleSetup> scheme_;
  LWAutotitleSetup::StreamGrid streams_{};
  LWAutotitleGrid increments_{};
  LWAutotitleGrid referencePositions_{};
};
