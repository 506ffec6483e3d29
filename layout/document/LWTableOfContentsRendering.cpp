/*
 * Renders one table of contents entry by packing its numbers and title into a rendering info and
 * passing that to the general autotitle formatter, whose result is returned unchanged.
 */
#include "layout/document/LWTableOfContentsRendering.h"

#include "layout/layout/LWAutotitleFormatRenderingGeneration.h"
#include "layout/layout/LWLayoutProtocols.h"

pf::Ref<pf::AttributedString> LWRenderTableOfContentsEntry(const LWAutotitleFormat& format, LWAutotitleStreamSpec spec,
                                                          const LWAutotitleGrid& positions,
                                                          const LWAutotitleGrid& increments,
                                                          const pf::AttributedString* title,
                                                          const LWAutotitleSetup& setup,
                                                          const pf::Dictionary& entryAttributes, pf::Object* pageModel,
                                                          LWTextVariableProvider* variables) {
  // The local reference keeps the info alive through the call below, which gets only a bare
  // pointer.
  auto info = pf::make<LWAutotitleRenderingInfo>(spec, &positions, &increments, title);
  LWAutotitleRenderFlags flags;
  flags.variationsOnly = true;
  // The cast gives null both for a null page model and for one of another class, so neither needs
  // a check here.
  return LWAutotitleFormatAttributedString(format, info.get(), &setup, &entryAttributes, flags,
                                           dynamic_cast<LWPageInfoProvider*>(pageModel), variables, u'\r', nullptr);
}
