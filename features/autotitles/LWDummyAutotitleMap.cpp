/*
 * Renders autotitle mentions from the setup alone, without a document to count in. setScheme
 * prepares the table of flows and their steps; getStringForAutotitle looks up the flow there and
 * runs the shared format renderer with fixed positions. Until a setup is given, every lookup
 * misses and yields the fallback text.
 */
#include "features/autotitles/LWDummyAutotitleMap.h"

#include "layout/layout/LWAutotitleFormatRenderingGeneration.h"
#include "model/text/LWAttributesAdditions.h"
#include "platform/foundation/Localization.h"

// The grid is cleared before filling, so flows of the former setup cannot linger and a null setup
// leaves it empty. Both tables are taken once here, so a later change to the setup's flows or
// steps needs another call.
void LWDummyAutotitleMap::setScheme(LWAutotitleSetup* scheme) {
  scheme_ = pf::Ref<LWAutotitleSetup>(scheme);
  LWClearStreamGrid(streams_);
  if (scheme_) scheme_->fillStreamGrid(streams_);
  for (size_t l = 0; l < kLWAutotitleLevelCount; ++l)
    for (size_t i = 0; i < kLWAutotitleMaxFlowsPerLevel; ++i)
      increments_[l][i] = streams_[l][i] ? streams_[l][i]->indexIncrementation : 0;
}

pf::Ref<pf::AttributedString> LWDummyAutotitleMap::getStringForAutotitle(
    LWAutotitle* autotitle, const pf::Dictionary* surrounding, uint32_t, LWTextVariableProvider*, pf::Range* titleRange,
    pf::Ref<LWAutotitleRenderingInfo>* renderingInfo, char16_t terminator) {
  if (renderingInfo) *renderingInfo = nullptr;
  LWAutotitleFlow* flow = nullptr;
  if (autotitle) {
    LWAutotitleStreamSpec spec = autotitle->streamSpec();
    // The range test has to precede the lookup, since the spec comes from the autotitle and may
    // point outside the grid.
    if (spec.level >= 0 && spec.level < kLWAutotitleLevelCount && spec.index >= 0 &&
        spec.index < kLWAutotitleMaxFlowsPerLevel)
      flow = streams_[static_cast<size_t>(spec.level)][static_cast<size_t>(spec.index)];
  }
  if (!flow) {
    if (titleRange) *titleRange = pf::Range{0xFFFFFFFFu, 0};
    pf::Ref<pf::Dictionary> attributes = surrounding ? dictionaryByExtractingCharacterAttributes(*surrounding) : nullptr;
    return pf::make<pf::AttributedString>(pf::String("<#???#>"), attributes);
  }
  // Written anew on each call, because the rendering info is given this grid's address. The info
  // can leave through renderingInfo, and member grids outlive this call where locals would not.
  for (auto& level : referencePositions_) level[0] = 1;
  auto title = pf::make<pf::AttributedString>(pf::localizedString(pf::String("<title>")));
  auto info = pf::make<LWAutotitleRenderingInfo>(autotitle->streamSpec(), &referencePositions_, &increments_, title.get());
  if (renderingInfo) *renderingInfo = info;
  LWAutotitleRenderFlags flags;
  flags.variationsOnly = true;
  flags.allowInlineStrings = true;
  flags.allowLineBreaks = true;
  return LWAutotitleFormatAttributedString(*flow->format(LWAutotitleFlow::kMention), info.get(), scheme_.get(),
                                           surrounding, flags, nullptr, nullptr, terminator, titleRange);
}
