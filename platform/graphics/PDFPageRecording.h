#pragma once
// A PDF page's drawing kept as its context hands it to the backend (geometry in base space, with the state each
// operation was drawn in), so that a PDF page backend can turn it into content later, on any one thread: what the
// page shows is copied (glyphs, positions, text, paths), and the fonts and pictures are held, so that nothing the
// caller goes on to change or free reaches it. Playing it into a backend makes the same calls, in the same order, as
// drawing into that backend directly would have made.

#include <memory>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/graphics/GraphicsBackend.h"
#include "platform/graphics/Path.h"

namespace pf {

class FontFile;
class Image;
class PDFPageBackend;

class PDFPageRecording final : public GraphicsBackend {
 public:
  // What was recorded; taken out once (take), after which the backend records nothing.
  struct Records;

  PDFPageRecording();
  ~PDFPageRecording() override;

  std::shared_ptr<const Records> take();
  static void play(const Records& records, PDFPageBackend& backend);

  // Destinations and links the document is told of directly while the page is open, in page space.
  void addPageDestination(const String& name, Point point);
  void addPageLink(const Rect& rect, const String& destination, const String& url);

  void saveGState() override;
  void restoreGState() override;
  // The PDF backend keeps no transform of its own: each operation's state carries it.
  void transformChanged(const GraphicsState&) override {}
  void fillPath(const Path& path, FillRule rule, const GraphicsState& state) override;
  void strokePath(const Path& path, const GraphicsState& state) override;
  void clipToPath(const Path& path, FillRule rule, const GraphicsState& state) override;
  void drawImage(const Image& image, const Rect& destination, const Rect& source, float alpha,
                 const GraphicsState& state) override;
  void drawLinearGradient(const LinearGradient& gradient, const GraphicsState& state) override;
  void beginTransparencyLayer(const GraphicsState& state) override;
  void endTransparencyLayer(float alpha) override;
  void addDestination(const String& name, Point point) override;
  void linkToDestination(const Rect& rect, const String& name) override;
  void linkToURL(const Rect& rect, const String& url) override;
  void drawGlyphRun(const GlyphRun& run, const GraphicsState& state) override;

 private:
  std::shared_ptr<Records> records_;
};

}  // namespace pf
