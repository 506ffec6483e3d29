#pragma once
// Makes the render tree of a planned page: the page with its header and footer boxes, a rendered band for each
// planned band, a rendered column for each planned column with its main-text box and its note frames. What the
// plan does not hold (header and footer text, page colour and picture, floating elements, gutter lines, line
// numbering, column backgrounds, note dividers, note prefixes) comes from an LWRenderPageSource. The first note
// frame of each kind in a column carries its divider at its top: the planned column counted its height there.
#include <unordered_set>
#include <vector>

#include "layout/layout/LWPlannedPage.h"
#include "layout/render/LWRenderedPage.h"
#include "layout/render/LWWrappableInlineElementRendering.h"
#include "layout/strikes/LWContainerStrike.h"

// A header's or footer's lines and the images its text wraps around (placed in the text, y down from its top).
struct LWHooterContents {
  std::vector<pf::Ref<LWLayoutLine>> lines;
  LWWrapableInlineList wrappedImages;
};

class LWRenderPageSource {
 public:
  virtual ~LWRenderPageSource() = default;
  // Lines of the page's header or footer, set for the content width; none: no box.
  virtual std::vector<pf::Ref<LWLayoutLine>> headerLines(LWNewPageModel&, float) { return {}; }
  virtual std::vector<pf::Ref<LWLayoutLine>> footerLines(LWNewPageModel&, float) { return {}; }
  // The header or footer with its wrapped images; the lines above and no images unless a source sets them.
  virtual LWHooterContents hooterContents(LWNewPageModel& page, float width, bool footer) {
    return {footer ? footerLines(page, width) : headerLines(page, width), {}};
  }
  virtual LWRGBColor pageColor(const LWNewPageModel&) { return {1, 1, 1}; }
  virtual pf::Ref<LWPageBackgroundImage> backgroundImage(const LWNewPageModel&) { return {}; }
  virtual std::vector<pf::Ref<LWFloatingElementRendering>> floatingElements(const LWNewPageModel&) { return {}; }
  virtual LWRenderedFlachta::GutterLine gutterLine(const LWPlannedFlachta&) { return {}; }
  virtual pf::Ref<LWLineNumberingAttributes> lineNumberAttributes(const LWPlannedFlachta&) { return {}; }
  virtual pf::Ref<LWBackgroundColor> columnBackground(const LWPlannedFlachta&) { return {}; }
  virtual bool isBibliographySection(const LWPlannedFlachta&) { return false; }
  // The divider above the first notes of a position (0 footnotes, 1 bottom notes, 2 endnotes) in a column of the
  // width; null: none.
  virtual pf::Ref<LWDivider> noteDivider(int32_t, float) { return {}; }
  // Characters of a note's symbol prefix in its laid-out text.
  virtual uint32_t notePrefixCharacterCount(const LWLayoutNote*) { return 1; }
};

// The renderings of wrappable images placed in a box's text (y down from the top of its text), in the coordinates of
// the box (y up): its text hangs insetTop below its top edge and starts insetLeft from its left edge.
std::vector<pf::Ref<LWWrappableInlineElementRendering>> LWWrappableInlineRenderings(const LWWrapableInlineList& placed,
                                                                                  float boxHeight, float insetLeft,
                                                                                  float insetTop);

// The rendered page of a planned page, positioned. numberingChanged: the bands whose line numbers the last
// post-layout pass changed.
pf::Ref<LWRenderedPage> LWMakeRenderedPage(LWPlannedPage& page, LWRenderPageSource& source,
                                           const std::unordered_set<const LWPlannedFlachta*>* numberingChanged = nullptr);
