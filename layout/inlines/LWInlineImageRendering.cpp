/*
 * Draws a picture that sits in a text line as one glyph, and reports its size to layout. The
 * factories copy the model image's properties into a settings struct; metrics, positioning and
 * drawing then work from that copy and the picture, without going back to the model. Drawing runs
 * from back to front inside one transparency layer: fill, picture or placeholder, then the frame
 * line.
 */
#include "layout/inlines/LWInlineImageRendering.h"

#include <algorithm>
#include "layout/glyphs/GGGlyph.h"
#include "foundation/geometry/LWNSColorAdditions.h"
#include "model/objects/LWImageData.h"
#include "model/objects/LWInlineImage.h"
#include "model/values/LWFillType.h"
#include "model/values/LWFrameType.h"
#include "model/values/LWImageFittingType.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

namespace {

// Written as a negated "greater than" so that a NaN side counts as empty too, as do zero and
// negative ones.
bool isEmpty(pf::Size s) { return !(s.width > 0) || !(s.height > 0); }

}  // namespace

LWInlineImageRendering::LWInlineImageRendering(pf::Ref<pf::Image> image, const LWInlineImageSettings& settings)
    : image_(std::move(image)), settings_(settings) {}

pf::Ref<LWInlineImageRendering> LWInlineImageRendering::renderingForInlineImage(const LWInlineImage& image) {
  return renderingForInlineImage(image, image.boundsWithBleed());
}

pf::Ref<LWInlineImageRendering> LWInlineImageRendering::renderingForInlineImage(const LWInlineImage& image,
                                                                                pf::Size boundsWithBleed) {
  auto components = [](const LWXMLColor* color) {
    LWRGBColor c = lwRGBColor(color);
    // Colours are taken as opaque; the image's opacity is kept apart in alpha and applied to the
    // whole drawing.
    return pf::RGBAComponents{c.Red, c.Green, c.Blue, 1};
  };
  LWInlineImageSettings s;
  s.boundsWithBleed = boundsWithBleed;
  s.fittingType = image.fittingType() ? image.fittingType()->value() : 0;
  // At the model's own size its frame size is used as it stands. At another size the frame is what
  // the bleed leaves: bounds of 110 by 60 with a bleed of 10 give 100 by 50, and never less than
  // 0.
  if (boundsWithBleed == image.boundsWithBleed()) {
    s.frameSize = image.frameSize();
  } else {
    const float bleed = image.bleed();
    s.frameSize =
        pf::Size{std::max(0.0f, boundsWithBleed.width - bleed), std::max(0.0f, boundsWithBleed.height - bleed)};
  }
  s.scaling = image.scaling();
  s.offsetFromOrigin = image.offsetFromOrigin();
  s.frameType = image.frameType() ? image.frameType()->value() : 0;
  s.frameLineWidth = image.frameLineWidth();
  s.frameLineColor = components(image.frameLineColor());
  s.fillType = image.fillType() ? image.fillType()->value() : 0;
  s.fillColor = components(image.fillColor());
  s.adjustLineToFit = image.adjustLineToFit();
  s.verticalPosition = image.verticalPosition();
  s.alpha = image.alpha();
  s.xRefTargetID = image.xRefTargetID();
  s.imageTitle = image.imageTitle();
  // Without image data the picture is null, and drawInContext shows the placeholder.
  pf::Ref<pf::Image> picture(image.imageData() ? image.imageData()->image() : nullptr);
  return pf::make<LWInlineImageRendering>(std::move(picture), s);
}

void LWInlineImageRendering::positionGlyphs(GGGlyph* glyphs, uint32_t count) {
  // Writes fGlyphX only, with the width at that glyph's own scale: 40 wide at 0.5 gives 20.
  for (uint32_t i = 0; i < count; ++i) glyphs[i].fGlyphX.fFloat = settings_.boundsWithBleed.width * glyphs[i].fGlyphScale;
}

LWFontMetrics LWInlineImageRendering::metrics() const {
  const float h = settings_.boundsWithBleed.height, v = settings_.verticalPosition;
  // The first value is the height of the top edge above the baseline, the second the depth below
  // it. A height of 20 shifted by -5 gives 15 and 5; shifted by 5 it gives 25 and 0.
  return LWFontMetrics{h + v, v < 0 ? -v : 0, 0, 0, 1.0f, h + v};
}

void LWInlineImageRendering::drawGlyphAt(pf::GraphicsContext& context, pf::Point point, bool onScreen) const {
  drawInContext(context, {point.x, point.y + settings_.verticalPosition}, onScreen);
}

void LWInlineImageRendering::setupPDFAnchors(pf::GraphicsContext& context, pf::Point translation) const {
  // drawInContext adds no destination itself, so a link target exists only if this is called as
  // well.
  if (settings_.xRefTargetID.isEmpty()) return;
  context.addDestinationAtPoint(settings_.xRefTargetID,
                                {translation.x, translation.y + settings_.frameSize.height});
}

void LWInlineImageRendering::drawInContext(pf::GraphicsContext& context, pf::Point origin, bool) const {
  const LWInlineImageSettings& s = settings_;
  const bool framed = s.frameType == 1;
  // The stroke is centred on the bounds, so half its width falls inside. With a line of 2, a frame
  // of 100 by 50 and origin 0,0, the area starts at 1,1, just where the line ends.
  pf::Rect area = framed ? pf::Rect(origin.x + s.frameLineWidth / 2, origin.y + s.frameLineWidth / 2,
                                    s.frameSize.width, s.frameSize.height)
                         : pf::Rect(origin, s.boundsWithBleed);
  // Nothing to show, and no size to scale by.
  if (isEmpty(s.boundsWithBleed) || isEmpty(area.size)) return;
  context.saveGState();
  // Set before the layer begins, so the opacity applies once to the finished group; otherwise the
  // fill would show through the picture, and the picture through the frame line.
  context.setAlpha(s.alpha);
  context.beginTransparencyLayer();
  const pf::Size picture = image_ ? image_->size() : pf::Size{};
  // A picture without a size is treated like a missing one, which also keeps the divisions below
  // from dividing by zero.
  if (!image_ || isEmpty(picture)) {
    // The placeholder of a missing picture: a light grey box, outlined when there is no frame.
    context.saveGState();
    context.clipToRect(area);
    context.setFillColor(0.933f, 0.933f, 0.933f, 1);
    context.fillRect(area);
    if (!framed) {
      context.setStrokeColor(0.254f, 0.254f, 0.254f, 1);
      context.setLineWidth(1);
      // Moved in by half a unit so that the line of width 1 lies wholly inside the clip: in a box
      // 10 wide the path runs from 0.5 to 9.5.
      context.strokeRect(pf::Rect(area.origin.x + 0.5f, area.origin.y + 0.5f, area.size.width - 1,
                                  area.size.height - 1));
    }
    context.restoreGState();
  } else {
    if (s.fillType == 1) {
      context.setFillColor(s.fillColor.red, s.fillColor.green, s.fillColor.blue, s.fillColor.alpha);
      // Painted first, so the fill shows wherever the picture is transparent or does not reach.
      context.fillRect(area);
    }
    context.saveGState();
    context.translate(area.origin.x, area.origin.y);
    if (s.fittingType == 0) {
      // The two sides scale independently, so proportions may change: 200 by 100 in an area of 100
      // by 100 scales by 0.5 and 1.
      context.scale(area.size.width / picture.width, area.size.height / picture.height);
      pf::Rect whole(0, 0, picture.width, picture.height);
      context.clipToRect(whole);
      context.drawImage(*image_, whole, whole, 1);
    } else if (s.scaling.width > 0 && s.scaling.height > 0) {
      // Maps the frame back into the picture's own units: a scaling of 0.5, an offset of -20 and a
      // frame 100 wide select 200 units starting at 40. A scaling that is not positive draws no
      // picture, but the fill and the frame line still appear.
      pf::Rect source(-s.offsetFromOrigin.x / s.scaling.width, -s.offsetFromOrigin.y / s.scaling.height,
                      s.frameSize.width / s.scaling.width, s.frameSize.height / s.scaling.height);
      pf::Rect target(0, 0, area.size.width, area.size.height);
      context.clipToRect(target);
      context.drawImage(*image_, target, source, 1);
    }
    // Drops the translation and the clip; the frame line below uses the outer coordinates, and its
    // outer half lies outside the area.
    context.restoreGState();
  }
  // Stroked last so that it lies over the edges of the picture, and around the placeholder too.
  if (framed && s.frameLineWidth > 0) {
    context.setStrokeColor(s.frameLineColor.red, s.frameLineColor.green, s.frameLineColor.blue,
                           s.frameLineColor.alpha);
    context.setLineWidth(s.frameLineWidth);
    context.strokeRect(pf::Rect(origin, s.boundsWithBleed));
  }
  // The layer is closed before the state saved ahead of it is restored, in the reverse of the
  // opening order.
  context.endTransparencyLayer();
  context.restoreGState();
}
