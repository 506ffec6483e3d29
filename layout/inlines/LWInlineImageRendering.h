#pragma once
// An inline image that sits in a line like a character: a glypher whose single glyph is the picture, with its frame
// line, fill, fitting, opacity and shift from the baseline. A picture or frame of zero width or height draws nothing.

#include <cstdint>

#include "layout/fonts/LWFontMetrics.h"
#include "layout/glyphs/LWGlypher.h"
#include "layout/strikes/LWCGStrike.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/GraphicsState.h"
#include "platform/graphics/Image.h"

class LWInlineImage;

inline constexpr uint16_t LWInlineImageGlyph = 0xFFFE;

struct LWInlineImageSettings {
  pf::Size boundsWithBleed;        // outer size including the frame line
  int32_t fittingType = 0;         // 0: the whole picture scaled into the frame; else scaling and offset, cropped
  pf::Size frameSize;              // the visible picture area
  pf::Size scaling{1, 1};
  pf::Point offsetFromOrigin;
  int32_t frameType = 0;           // 1: a frame line
  float frameLineWidth = 0;
  pf::RGBAComponents frameLineColor;
  int32_t fillType = 0;            // 1: the area behind the picture is filled
  pf::RGBAComponents fillColor;
  bool adjustLineToFit = false;
  float verticalPosition = 0;      // shift of the bottom edge from the baseline
  float alpha = 1;
  pf::String xRefTargetID, imageTitle;
};

class LWInlineImageRendering final : public pf::Object, public LWGlypher, public LWSelfDrawingGlypher {
 public:
  // image may be null: the missing-image placeholder box is drawn.
  LWInlineImageRendering(pf::Ref<pf::Image> image, const LWInlineImageSettings& settings);

  uint16_t getGlyphID(uint32_t) override { return LWInlineImageGlyph; }
  // The model image's rendering (its image data's picture, bounds with bleed, fitting, frame, fill, position,
  // opacity, target and title).
  static pf::Ref<LWInlineImageRendering> renderingForInlineImage(const LWInlineImage& image);
  // The same at the size layout gave an image the text wraps around (its bounds with bleed, the frame inside the
  // bleed).
  static pf::Ref<LWInlineImageRendering> renderingForInlineImage(const LWInlineImage& image, pf::Size boundsWithBleed);

  // As a glypher: one glyph as wide as the bounds with bleed, of the inline-image kind, not scaleable.
  float getGlyphWidth(uint16_t) override { return settings_.boundsWithBleed.width; }
  void positionGlyphs(GGGlyph* glyphs, uint32_t count) override;
  uint32_t glypherFlags(uint32_t* out) override {
    if (out) *out = 0;
    return LWGlypherFlagInlineImage;
  }
  // In a glyph run: the image at the run's baseline point.
  void drawGlyphs(const LWGlyphStrike*, uint32_t, pf::Point at, pf::GraphicsContext& context, bool, float,
                  const LWDrawingOptions& options) override {
    drawGlyphAt(context, at, options.onScreen);
  }
  // As a glypher, the image answers its own metrics.
  LWFontMetrics metrics() override { return static_cast<const LWInlineImageRendering*>(this)->metrics(); }
  LWFontMetrics metrics() const;
  float getGlyphWidth() const { return settings_.boundsWithBleed.width; }
  uint32_t glypherFlags() const { return 1; }
  bool adjustLineToFit() const { return settings_.adjustLineToFit; }
  float verticalPosition() const { return settings_.verticalPosition; }
  const LWInlineImageSettings& settings() const { return settings_; }

  // Draws with the image's lower-left corner at origin.
  void drawInContext(pf::GraphicsContext& context, pf::Point origin, bool onScreen) const;
  // The glyph at a baseline point: the image shifted by its vertical position.
  void drawGlyphAt(pf::GraphicsContext& context, pf::Point point, bool onScreen) const;
  // A PDF destination named by the target identifier at the top of the frame; nothing without one.
  void setupPDFAnchors(pf::GraphicsContext& context, pf::Point translation) const;

 private:
  pf::Ref<pf::Image> image_;
  LWInlineImageSettings settings_;
};
