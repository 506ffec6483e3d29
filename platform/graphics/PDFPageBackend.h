#pragma once
// The backend of a PDF page's graphics context: each operation becomes PDF content operators of the page (base
// space is page space, points from the media box's top-left corner with y downward; the content is written in PDF
// space, y upward from the bottom), with the resources it names recorded for the page's resource dictionary. The
// colours, line style, opacity and text state the content has set are remembered per saved level, so that each is
// written only when it changes. Transparency layers are forms of their own, drawn into the page at their alpha; a
// layer shown at full opacity whose content blends only normally is the same drawn in place, and is.
//
// Glyph runs are text objects: the face's composite (or Type 1) font at the run's size, a text matrix that keeps
// the glyphs upright, each glyph placed where the run puts it (advance adjustments in TJ arrays, a new line where a
// glyph leaves the baseline). A cluster whose one glyph reads back as its text shows the glyph; any other cluster,
// and every right-to-left run given as one cluster, is a marked span whose /ActualText is its text, in the order
// its glyphs stand: a backward run's characters reversed one by one, which text extraction turns back into logical
// order (see clustersInGlyphOrder).

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Range.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/GraphicsBackend.h"
#include "platform/graphics/GraphicsState.h"

namespace pf {

class PDFDocument;
class PDFEmbeddedFont;

// A page drawn ahead, on a worker thread, while the pages before it are still to be written: it reads the faces and
// resources the document has (under the document's lock) and changes none of them. What it would have changed is
// kept: the glyphs it shows, the texts it asked glyphs to read back as with the answers it took,
// its destinations and links. Anything it would have had to add to the document (a face, picture, pattern,
// shading, graphics state or group not made yet) gives it up: the page is then drawn again, in its turn.
struct PDFPageDraft {
  bool givenUp = false;
  struct Glyph {
    PDFEmbeddedFont* font;
    uint16_t glyph;
  };
  std::vector<Glyph> shown;  // every glyph shown, in order
  struct Text {
    PDFEmbeddedFont* font;
    uint16_t glyph;
    std::string utf8;
    bool readsAs;
  };
  std::vector<Text> textsAsked;
  // The page's own first texts, by font.
  std::unordered_map<const PDFEmbeddedFont*, std::unordered_map<uint16_t, std::string>> texts;
  struct Destination {
    String name;
    Point point;
  };
  std::vector<Destination> destinations;
  struct Link {
    Rect rect;
    String destination, url;
  };
  std::vector<Link> links;
};

class PDFPageBackend final : public GraphicsBackend {
 public:
  PDFPageBackend(PDFDocument* document, size_t page, const Rect& mediaBox, uint32_t resources);
  ~PDFPageBackend() override;

  // The page's content and the resources it names; the backend draws nothing afterwards.
  struct Finished {
    std::string content;
    std::map<std::string, std::map<std::string, uint32_t>> resources;  // kind ("Font", "XObject", …) → name → object
    bool patternSpace = false;  // the content names the colour space of uncoloured patterns
  };
  Finished finish();
  // The document goes away: nothing is drawn any more.
  void detach() { document_ = nullptr; }
  // Draws the page as a draft (before finish): the document is only read.
  void setDraft(PDFPageDraft* draft) { draft_ = draft; }
  // A destination and a link the document was told of directly, in page space.
  void addPageDestination(const String& name, Point point);
  void addPageLink(const Rect& rect, const String& destination, const String& url);

  void saveGState() override;
  void restoreGState() override;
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

  // The run's text as pieces in the order its glyphs stand, each with the number of glyphs it covers: a forward
  // run's clusters as they are; a backward run's from its last, each cluster's characters from its last. Readers
  // turn right-to-left text round in stretches that begin at a right-to-left letter and end before a left-to-right
  // letter, a digit or a number's punctuation, and give what stands outside the stretches as it stands: the mark of
  // a word's last letter, which in visual order comes before the letter, would stay behind where the run begins or
  // after a full stop or comma. A mark outside a stretch gets a right-to-left mark (U+200F) before it, which begins
  // one; it reads back after the word. Clusters of no glyphs join the piece after them (the one before at the end).
  struct TextPiece {
    std::string utf8;
    uint32_t glyphs = 0;
  };
  static std::vector<TextPiece> clustersInGlyphOrder(const GlyphRun& run);

 private:
  // What the content has set, per saved level; unknown values are written before their first use.
  struct Level {
    bool fillKnown = false, strokeKnown = false;
    RGBAComponents fill, stroke;  // alpha unused
    std::string fillPattern, strokePattern;
    bool lineKnown = false;
    float lineWidth = 1;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    float miter = 10;
    std::vector<float> dash;
    float dashPhase = 0;
    // A content stream (a page's, a transparency group's) begins at full opacity, blend mode normal.
    bool alphaKnown = true;
    float fillAlpha = 1, strokeAlpha = 1;
    BlendMode blend = BlendMode::Normal;
    std::string font;
    float fontSize = 0;
    int textMode = -1;
  };
  struct Content {
    std::string ops;
    std::vector<Level> levels{Level()};
    bool blends = false;  // a blend mode other than normal is used: the layer must be a group of its own
  };

  bool drawing() const { return document_ != nullptr && !(draft_ && draft_->givenUp); }
  // A draft that would have to add to the document stops.
  void giveUp() { draft_->givenUp = true; }
  // The document's face for the run's font; null when a draft finds none it may use.
  PDFEmbeddedFont* fontFor(const FontFile& file);
  // Notes the glyph as shown and answers its code; whether it reads back as the text.
  struct Code {
    uint32_t part;
    uint16_t code;
  };
  Code show(PDFEmbeddedFont& font, uint16_t glyph);
  bool readsAs(PDFEmbeddedFont& font, uint16_t glyph, const std::string& utf8);
  std::string& ops() { return contents_.back().ops; }
  Level& level() { return contents_.back().levels.back(); }
  void use(const char* kind, const std::pair<std::string, uint32_t>& resource);

  Point toPDF(Point base) const { return Point{base.x - origin_.x, height_ - (base.y - origin_.y)}; }
  // User space to PDF space.
  AffineTransform userToPDF(const GraphicsState& state) const { return state.transform.then(base_); }
  void appendPath(const Path& path, const AffineTransform* baseToOut = nullptr);
  void appendMatrix(const AffineTransform& t);
  void appendPoint(Point p);

  // Sets the paint of fills (or strokes): a colour, or a pattern in user space; answers the opacity it is painted
  // at, 0 when nothing would be painted.
  float setPaint(bool stroke, const RGBAComponents& color, const Pattern& pattern, const GraphicsState& state);
  void setAlpha(float fillAlpha, float strokeAlpha, BlendMode blend);
  void setLineStyle(const GraphicsState& state, float scale);
  void drawPlaceholder(const Rect& destination, float alpha, const AffineTransform& toPDF);
  void drawOutlinedRun(PDFEmbeddedFont& font, const GlyphRun& run, const GraphicsState& state,
                       const AffineTransform& textToPDF);

  PDFDocument* document_;
  PDFPageDraft* draft_ = nullptr;
  size_t page_;
  Point origin_;
  float width_, height_;
  AffineTransform base_;  // base space to PDF space
  uint32_t resourcesObject_;
  std::vector<Content> contents_{Content()};
  Finished finished_;
};

}  // namespace pf
