#pragma once
// An autotitle: one numbered heading or caption in the text, a run of U+F6FD characters that all carry it under
// "inlineAutonumberingItemKey". It names its flow in the autotitle setup by a spec, carries the title the user
// typed and may be a cross-reference target. The run stands in for the rendered autotitle, so its length (the
// model string length) is what the layout computed for the rendering; new autotitles start with 200. Immutable:
// every change makes a new autotitle, which keeps the run-time identification (never stored, never 0).

#include <cstdint>

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/text/LWDeepEquality.h"
#include "model/text/LWRelatedStyles.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWXMLDecoder;

class LWAutotitle final : public pf::Object, public LWXMLCoding, public LWDeepComparing, public LWRelatedStylesAdding {
 public:
  static constexpr uint32_t kDefaultModelStringLength = 200;
  static uint32_t defaultModelStringLength() { return kDefaultModelStringLength; }

  // Copies the title; identification 0 takes the next number of a process-wide counter.
  LWAutotitle(LWAutotitleStreamSpec streamSpec, const pf::AttributedString& attributedTitle,
              const pf::String& xRefTargetID, uint32_t identification, uint32_t modelStringLength);

  // The title of a new autotitle: the string ("untitled" when null) with the format's title-element attributes
  // (else the character style of its paragraph style), else the surrounding character attributes; the surrounding
  // language wins.
  static pf::Ref<pf::AttributedString> compileAttributedTitle(const pf::String& initialString,
                                                              const LWAutotitleFormat* format,
                                                              const pf::Dictionary* surroundingAttributes);
  // The break character of an insertion prefix type; 0 for none and unknown types.
  static char16_t prefixCharacterForPrefixType(int32_t type);

  pf::Ref<LWAutotitle> autotitleByReplacingSpec(LWAutotitleStreamSpec spec, const pf::Dictionary* surroundingAttributes,
                                                const LWAutotitleFormat* format, uint32_t modelStringLength) const;
  pf::Ref<LWAutotitle> autotitleByReplacingAttributedTitle(const pf::AttributedString& title,
                                                           uint32_t modelStringLength) const;
  pf::Ref<LWAutotitle> autotitleByReplacingXRefTargetID(const pf::String& targetID) const;
  pf::Ref<LWAutotitle> autotitleBySettingStringModelLength(uint32_t length) const;
  pf::Ref<LWAutotitle> autotitleByConvertingToStyledAutotitle(const pf::Dictionary* surroundingAttributes,
                                                              const LWAutotitleFormat* format) const;
  // The receiver unless its title is not empty and has no character style at its start.
  pf::Ref<LWAutotitle> autotitleByConvertingToStylesAutotitleIfNeeded(const pf::Dictionary* surroundingAttributes) const;

  LWAutotitleStreamSpec streamSpec() const { return spec_; }
  const pf::AttributedString* attributedTitle() const { return title_.get(); }
  const pf::String& xRefTargetID() const { return targetID_; }
  uint32_t identification() const { return identification_; }
  uint32_t modelStringLength() const { return modelStringLength_; }

  // The prefix break (left out when the preceding character already is it), the run, and a return when asked.
  pf::Ref<pf::AttributedString> modelString(const pf::Dictionary* surroundingAttributes, int32_t prefixType,
                                            char16_t precedingCharacter, bool postfixWithCR) const;
  pf::Ref<pf::AttributedString> modelString(const pf::Dictionary* surroundingAttributes) const {
    return modelString(surroundingAttributes, 0, 0, false);
  }

  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  void addRelatedStylesToStyleSet(LWStyleSetBase* styleSet) override;
  pf::String description() const override;

  // Attributes "level", "index", "model-string-length", "target-id" (when set); the title as content.
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  // Levels and indexes outside the setup's grid, and lengths of 0 or past what a run may hold, are brought inside.
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  LWAutotitleStreamSpec spec_;
  pf::Ref<pf::AttributedString> title_;
  pf::String targetID_;
  uint32_t identification_;
  uint32_t modelStringLength_;
};
