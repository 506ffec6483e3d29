#pragma once
// How a table of contents renders one entry: the autotitle's table-of-contents format rendered with the numbers the
// entry carries in the text (positions and increments of every flow, as the table-of-contents map replays them), its
// title, the entry attributes (style variations only) and the page model of the page it lies on (one that gives page
// numbers, or none), closed by a paragraph break. The document binds it as the map's entry renderer.

#include "layout/layout/LWAutotitleRenderingInfo.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"

pf::Ref<pf::AttributedString> LWRenderTableOfContentsEntry(const LWAutotitleFormat& format, LWAutotitleStreamSpec spec,
                                                          const LWAutotitleGrid& positions,
                                                          const LWAutotitleGrid& increments,
                                                          const pf::AttributedString* title,
                                                          const LWAutotitleSetup& setup,
                                                          const pf::Dictionary& entryAttributes, pf::Object* pageModel,
                                                          LWTextVariableProvider* variables = nullptr);
