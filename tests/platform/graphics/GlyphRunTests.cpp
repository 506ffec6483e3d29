#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <iterator>
#include <sstream>

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/graphics/FontDatabase.h"
#include "platform/graphics/FontFile.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PDFDocument.h"
#include "support/TestEnvironment.h"

namespace {

pf::Ref<pf::FontFile> font(const char* postscriptName) {
  pf::Ref<pf::FontFile> file = pf::FontDatabase::shared().fontWithPostscriptName(postscriptName);
  EXPECT_TRUE(file) << postscriptName << " is not installed";
  return file;
}

// One glyph per UTF-16 unit of text through the font's character map, advancing by the glyphs' widths from origin;
// reversed (visual order of a right-to-left run) when backward.
struct Laid {
  std::vector<uint16_t> glyphs;
  std::vector<pf::Point> positions;
  std::vector<pf::TextCluster> clusters;
};

Laid lay(const pf::FontFile& font, const pf::String& text, float size, pf::Point origin, bool backward = false) {
  Laid laid;
  std::vector<float> advances = font.advanceWidths();
  for (uint32_t i = 0; i < text.length(); ++i) {
    uint32_t index = backward ? text.length() - 1 - i : i;
    laid.glyphs.push_back(static_cast<uint16_t>(font.charIndex(text[index])));
    EXPECT_NE(laid.glyphs.back(), 0) << "no glyph for U+" << std::hex << static_cast<int>(text[index]);
    laid.positions.push_back(origin);
    origin.x += advances[laid.glyphs.back()] * size;
    laid.clusters.push_back(pf::TextCluster{1, 1});
  }
  return laid;
}

std::string run(const std::string& command, int* status) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) {
    *status = -1;
    return output;
  }
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  int raw = pclose(pipe);
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return output;
}

int darkPixels(const pf::GraphicsContext& context, int width, int height, uint8_t* maxAlpha = nullptr) {
  int count = 0;
  uint8_t top = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t rgba[4];
      context.pixelAt(x, y, rgba);
      if (rgba[3] > 0) ++count;
      top = std::max(top, rgba[3]);
    }
  if (maxAlpha) *maxAlpha = top;
  return count;
}

}  // namespace

TEST(GlyphRun, RecordedWithFontSizeGlyphsPositionsColourModeAndText) {
  pf::Ref<pf::FontFile> sans = font("DejaVuSans");
  ASSERT_TRUE(sans);
  auto context = pf::GraphicsContext::recordingContext();
  context->translate(10, 20);
  context->setFillColor(0, 0, 1, 1);
  context->setStrokeColor(1, 0, 0, 1);
  context->setAlpha(0.5f);
  context->setTextDrawingMode(pf::TextDrawingMode::FillStroke);
  Laid laid = lay(*sans, "Ab", 12, pf::Point{0, 30});
  context->drawGlyphRun(*sans, 12, laid.glyphs.data(), laid.positions.data(), 2, "Ab", laid.clusters);
  // showGlyphs forwards to the same operation, without text.
  context->setTextDrawingMode(pf::TextDrawingMode::Fill);
  context->showGlyphs(*sans, 9, laid.glyphs.data(), laid.positions.data(), 1);

  const auto& records = context->recorder()->records();
  ASSERT_EQ(records.size(), 2u);
  const pf::DrawingRecord& r = records[0];
  EXPECT_EQ(r.kind, pf::DrawingKind::GlyphRun);
  EXPECT_EQ(r.name, "DejaVuSans");
  EXPECT_EQ(r.fontSize, 12);
  EXPECT_EQ(r.glyphs, laid.glyphs);
  ASSERT_EQ(r.positions.size(), 2u);
  EXPECT_EQ(r.positions[0], (pf::Point{10, 50}));  // base space
  EXPECT_FLOAT_EQ(r.positions[1].x, laid.positions[1].x + 10);
  EXPECT_EQ(r.color, (pf::RGBAComponents{0, 0, 1, 1}));
  EXPECT_EQ(r.strokeColor, (pf::RGBAComponents{1, 0, 0, 1}));
  EXPECT_EQ(r.alpha, 0.5f);
  EXPECT_EQ(r.textMode, pf::TextDrawingMode::FillStroke);
  EXPECT_EQ(r.text, "Ab");
  EXPECT_EQ(r.clusters, laid.clusters);
  EXPECT_FALSE(r.backward);

  EXPECT_EQ(records[1].fontSize, 9);
  EXPECT_EQ(records[1].glyphs.size(), 1u);
  EXPECT_TRUE(records[1].text.isEmpty());
  EXPECT_TRUE(records[1].clusters.empty());
  EXPECT_EQ(records[1].textMode, pf::TextDrawingMode::Fill);
}

TEST(GlyphRun, ClustersThatDoNotFitBecomeOneClusterAndEmptyRunsDrawNothing) {
  pf::Ref<pf::FontFile> sans = font("DejaVuSans");
  ASSERT_TRUE(sans);
  auto context = pf::GraphicsContext::recordingContext();
  const uint16_t glyphs[3] = {36, 37, 38};
  const pf::Point at[3] = {{0, 10}, {8, 10}, {16, 10}};
  const pf::String pair = pf::String::fromUTF8("a\xF0\x9D\x90\x80" "b");  // a, a surrogate pair, b: 4 units
  struct Case {
    const char* what;
    std::vector<pf::TextCluster> clusters;
    bool kept;
  } cases[] = {
      {"one unit, then the pair, then one", {{1, 1}, {2, 1}, {1, 1}}, true},
      {"many characters to one glyph and none", {{3, 1}, {1, 2}}, true},
      {"text short", {{1, 1}, {2, 1}}, false},
      {"glyphs short", {{1, 1}, {3, 1}}, false},
      {"too many glyphs", {{1, 1}, {3, 3}}, false},
      {"empty cluster", {{1, 1}, {0, 0}, {3, 2}}, false},
      {"splits the pair", {{2, 1}, {2, 2}}, false},
      {"none given", {}, false},
  };
  for (const Case& c : cases) {
    context->recorder()->clear();
    context->drawGlyphRun(*sans, 10, glyphs, at, 3, pair, c.clusters, true);
    ASSERT_EQ(context->recorder()->records().size(), 1u) << c.what;
    const pf::DrawingRecord& r = context->recorder()->records()[0];
    std::vector<pf::TextCluster> whole{{4, 3}};
    EXPECT_EQ(r.clusters, c.kept ? c.clusters : whole) << c.what;
    EXPECT_TRUE(r.backward) << c.what;
  }

  context->recorder()->clear();
  const pf::Point bad[1] = {{NAN, 0}};
  context->drawGlyphRun(*sans, 10, glyphs, at, 0, "a");
  context->drawGlyphRun(*sans, 0, glyphs, at, 3);
  context->drawGlyphRun(*sans, -4, glyphs, at, 3);
  context->drawGlyphRun(*sans, INFINITY, glyphs, at, 3);
  context->drawGlyphRun(*sans, 10, glyphs, bad, 1);
  context->setAlpha(0);
  context->drawGlyphRun(*sans, 10, glyphs, at, 3);
  EXPECT_TRUE(context->recorder()->records().empty());
}

TEST(GlyphRun, CairoPaintsInTheTextModeWithTheAlphaAndKeepsGlyphsUpright) {
  pf::Ref<pf::FontFile> sans = font("DejaVuSans");
  ASSERT_TRUE(sans);
  uint16_t block = static_cast<uint16_t>(sans->charIndex(0x2588));  // full block: fills its cell
  ASSERT_NE(block, 0);
  const pf::Point at{10, 40};

  struct Painted {
    int count, red;
    std::vector<int> centre;
  };
  auto draw = [&](pf::TextDrawingMode mode, float alpha, bool flipped, uint8_t* maxAlpha) {
    auto context = pf::GraphicsContext::imageContext(60, 60);
    context->setFillColor(0, 0, 0, 1);
    context->setStrokeColor(1, 0, 0, 1);
    context->setLineWidth(2);
    context->setAlpha(alpha);
    context->setTextDrawingMode(mode);
    pf::Point p = at;
    if (flipped) {  // user space grows upward: the baseline is at the same place on the image
      context->translate(0, 60);
      context->scale(1, -1);
      p.y = 60 - at.y;
    }
    context->showGlyphs(*sans, 30, &block, &p, 1);
    int count = darkPixels(*context, 60, 60, maxAlpha);
    int red = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) {
        uint8_t rgba[4];
        context->pixelAt(x, y, rgba);
        if (rgba[0] > 200 && rgba[3] > 200) ++red;
      }
    uint8_t centre[4];
    context->pixelAt(20, 30, centre);
    return Painted{count, red, std::vector<int>(centre, centre + 4)};
  };

  uint8_t top = 0;
  Painted filled = draw(pf::TextDrawingMode::Fill, 1, false, &top);
  EXPECT_GT(filled.count, 200);
  EXPECT_EQ(filled.centre, (std::vector<int>{0, 0, 0, 255}));
  EXPECT_EQ(filled.red, 0);
  EXPECT_EQ(top, 255);

  Painted half = draw(pf::TextDrawingMode::Fill, 0.5f, false, &top);
  EXPECT_EQ(half.count, filled.count);
  EXPECT_NEAR(half.centre[3], 128, 2);
  EXPECT_NEAR(top, 128, 2);

  // Upright when flipped: the block above the baseline covers the same pixels.
  Painted flipped = draw(pf::TextDrawingMode::Fill, 1, true, &top);
  EXPECT_EQ(flipped.count, filled.count);
  EXPECT_EQ(flipped.centre, filled.centre);

  // Stroked: a red outline, an empty middle; both: a black middle inside the red outline.
  Painted stroked = draw(pf::TextDrawingMode::Stroke, 1, false, &top);
  EXPECT_GT(stroked.red, 50);
  EXPECT_EQ(stroked.centre[3], 0);
  Painted both = draw(pf::TextDrawingMode::FillStroke, 1, false, &top);
  EXPECT_GT(both.count, filled.count);
  EXPECT_EQ(both.centre, (std::vector<int>{0, 0, 0, 255}));
  EXPECT_EQ(both.red, stroked.red);
}

TEST(GlyphRun, PDFPagesKeepTheTextAndEmbedSubsetFonts) {
  pf::Ref<pf::FontFile> sans = font("DejaVuSans");
  pf::Ref<pf::FontFile> hebrew = font("FrankRuehlCLM-Medium");
  ASSERT_TRUE(sans && hebrew);
  tavren_test::TempDir dir;
  auto path = dir / "text.pdf";
  auto document = pf::make<pf::PDFDocument>(path);
  auto page = document->beginPage(pf::Rect(0, 0, 400, 300));
  ASSERT_TRUE(page);

  pf::String latin = "Hello, world";
  Laid a = lay(*sans, latin, 18, pf::Point{20, 40});
  page->drawGlyphRun(*sans, 18, a.glyphs.data(), a.positions.data(), a.glyphs.size(), latin, a.clusters);
  // Right to left: the glyphs in visual order, the clusters running backward through them.
  pf::String shalom = pf::String::fromUTF8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D");
  Laid h = lay(*hebrew, shalom, 18, pf::Point{20, 100}, true);
  page->drawGlyphRun(*hebrew, 18, h.glyphs.data(), h.positions.data(), h.glyphs.size(), shalom, h.clusters, true);
  // A run given its text without clusters keeps it as one cluster.
  pf::String word = "Tavren";
  Laid w = lay(*sans, word, 18, pf::Point{20, 160});
  page->drawGlyphRun(*sans, 18, w.glyphs.data(), w.positions.data(), w.glyphs.size(), word);
  // A glyph the character map does not reach gives back only the text it was drawn for.
  std::vector<bool> mapped(sans->numberOfGlyphs());
  for (auto [character, glyph] : sans->unicodeCharacterMap())
    if (glyph < mapped.size()) mapped[glyph] = true;
  FT_Face face = sans->ftFace();
  uint16_t unencoded = 1;
  // One with ink: Cairo leaves out runs that would mark nothing.
  while (unencoded < mapped.size() &&
         (mapped[unencoded] || FT_Load_Glyph(face, unencoded, FT_LOAD_NO_SCALE) != 0 ||
          face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_points == 0))
    ++unencoded;
  ASSERT_LT(unencoded, mapped.size());
  const pf::Point at{20, 220};
  page->drawGlyphRun(*sans, 18, &unencoded, &at, 1, "Zqx");
  document->endPage();
  ASSERT_TRUE(document->close());

  int status = 0;
  std::string text = run("pdftotext -enc UTF-8 '" + path.string() + "' -", &status);
  ASSERT_EQ(status, 0) << text;
  EXPECT_NE(text.find("Hello, world"), std::string::npos) << text;
  EXPECT_NE(text.find(shalom.utf8()), std::string::npos) << text;
  EXPECT_NE(text.find("Tavren"), std::string::npos) << text;
  EXPECT_NE(text.find("Zqx"), std::string::npos) << text;

  std::string fonts = run("pdffonts '" + path.string() + "'", &status);
  ASSERT_EQ(status, 0) << fonts;
  // name type... emb sub uni: each font embedded as a subset (a six-letter tag before its name).
  for (const std::string name : {"DejaVuSans", "FrankRuehlCLM-Medium"}) {
    bool found = false;
    std::istringstream lines(fonts);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream fields(line);
      std::vector<std::string> words{std::istream_iterator<std::string>(fields), {}};
      if (words.empty() || words[0].size() != name.size() + 7 || words[0].substr(7) != name) continue;
      bool tagged = words[0][6] == '+' && std::all_of(words[0].begin(), words[0].begin() + 6, [](char c) {
                      return c >= 'A' && c <= 'Z';
                    });
      // ... emb sub uni object ID: the last five fields.
      ASSERT_GE(words.size(), 6u) << line;
      size_t n = words.size();
      EXPECT_TRUE(tagged) << line;
      EXPECT_EQ(words[n - 5], "yes") << line;  // embedded
      EXPECT_EQ(words[n - 4], "yes") << line;  // subset
      EXPECT_EQ(words[n - 3], "yes") << line;  // with a Unicode map
      found = true;
    }
    EXPECT_TRUE(found) << name << "\n" << fonts;
  }
}

namespace {

// The page rendered at 72 dots per inch in grey, and whether any pixel inside rect (page space, y down) has ink.
struct Rendered {
  int width = 0, height = 0;
  std::string pixels;
  bool inkIn(const pf::Rect& rect) const {
    for (int y = std::max(0, int(rect.minY())); y < std::min(height, int(rect.maxY())); ++y)
      for (int x = std::max(0, int(rect.minX())); x < std::min(width, int(rect.maxX())); ++x)
        if (static_cast<unsigned char>(pixels[size_t(y) * size_t(width) + size_t(x)]) < 128) return true;
    return false;
  }
};

Rendered render(const std::filesystem::path& pdf) {
  Rendered rendered;
  int status = 0;
  std::string prefix = (pdf.parent_path() / "page").string();
  std::string output = run("pdftoppm -r 72 -gray -singlefile '" + pdf.string() + "' '" + prefix + "'", &status);
  EXPECT_EQ(status, 0) << output;
  FILE* file = std::fopen((prefix + ".pgm").c_str(), "rb");
  if (!file) return rendered;
  int maximum = 0;
  if (std::fscanf(file, "P5 %d %d %d", &rendered.width, &rendered.height, &maximum) == 3 && std::fgetc(file) != EOF) {
    rendered.pixels.resize(size_t(rendered.width) * size_t(rendered.height));
    rendered.pixels.resize(std::fread(rendered.pixels.data(), 1, rendered.pixels.size(), file));
  }
  std::fclose(file);
  return rendered;
}

}  // namespace

// A PDF page shows runs of one font and colour as one run: words drawn one by one on lines saved and restored, the
// blank spaces of another font between right-to-left words, and runs under a clip that a restore lifts all keep
// their text in order, their places and their clips; drawing straight through the Cairo context comes after them.
TEST(GlyphRun, PDFRunsShownTogetherKeepTextPlacesClipsAndOrder) {
  pf::Ref<pf::FontFile> sans = font("DejaVuSans");
  pf::Ref<pf::FontFile> hebrew = font("FrankRuehlCLM-Medium");
  ASSERT_TRUE(sans && hebrew);
  tavren_test::TempDir dir;
  auto path = dir / "gathered.pdf";
  auto document = pf::make<pf::PDFDocument>(path);
  auto page = document->beginPage(pf::Rect(0, 0, 400, 400));
  ASSERT_TRUE(page);
  auto draw = [&](const pf::FontFile& file, const pf::String& text, pf::Point at, bool backward = false) {
    Laid laid = lay(file, text, 16, at, backward);
    page->drawGlyphRun(file, 16, laid.glyphs.data(), laid.positions.data(), laid.glyphs.size(), text, laid.clusters,
                       backward);
  };
  // Lines of words, each line in its own level moved to its place.
  for (int line = 0; line < 3; ++line) {
    page->saveGState();
    page->translate(20, 40 + 30 * line);
    draw(*sans, pf::String::fromUTF8("Line" + std::to_string(line) + " "), {0, 0});
    draw(*sans, "alpha", {60, 0});
    page->restoreGState();
  }
  // Hebrew words with a Latin space between them, right to left.
  pf::String shalom = pf::String::fromUTF8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D");
  pf::String olam = pf::String::fromUTF8("\xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D");
  // Visually olam, the space, shalom, from x = 60 on; drawn in reading order.
  auto width = [](const pf::FontFile& file, const pf::String& text) {
    std::vector<float> advances = file.advanceWidths();
    float sum = 0;
    for (uint32_t i = 0; i < text.length(); ++i) sum += advances[file.charIndex(text[i])] * 16;
    return sum;
  };
  float spaceAt = 60 + width(*hebrew, olam), shalomAt = spaceAt + width(*sans, " ");
  draw(*hebrew, shalom, {shalomAt, 150}, true);
  draw(*sans, " ", {spaceAt, 150});
  draw(*hebrew, olam, {60, 150}, true);
  // Under a clip that shuts out the run, then after the restore that lifts it.
  page->saveGState();
  page->clipToRect(pf::Rect(0, 300, 400, 10));
  draw(*sans, "Hidden", {20, 200});
  page->restoreGState();
  draw(*sans, "Shown", {20, 250});
  // A run, then white painted over it.
  draw(*sans, "Covered", {200, 250});
  page->saveGState();
  page->setFillColor(1, 1, 1, 1);
  page->fillRect(pf::Rect(190, 230, 200, 30));
  page->restoreGState();
  document->endPage();
  ASSERT_TRUE(document->close());

  int status = 0;
  std::string raw = run("pdftotext -raw -enc UTF-8 '" + path.string() + "' -", &status);
  ASSERT_EQ(status, 0) << raw;
  for (const char* expected : {"Line0 alpha", "Line1 alpha", "Line2 alpha", "Shown"})
    EXPECT_NE(raw.find(expected), std::string::npos) << expected << "\n" << raw;
  // Right-to-left words come out in reading order with the space between them.
  std::string text = run("pdftotext -enc UTF-8 '" + path.string() + "' -", &status);
  ASSERT_EQ(status, 0) << text;
  EXPECT_NE(text.find(shalom.utf8() + " " + olam.utf8()), std::string::npos) << text;
  std::string checked = run("qpdf --check '" + path.string() + "'", &status);
  EXPECT_NE(checked.find("No syntax or stream encoding errors found"), std::string::npos) << checked;

  Rendered rendered = render(path);
  ASSERT_EQ(rendered.width, 400);
  for (int line = 0; line < 3; ++line) {
    EXPECT_TRUE(rendered.inkIn(pf::Rect(20, 28 + 30 * line, 50, 14))) << line;  // LineN
    EXPECT_TRUE(rendered.inkIn(pf::Rect(80, 28 + 30 * line, 50, 14))) << line;  // alpha
  }
  EXPECT_TRUE(rendered.inkIn(pf::Rect(60, 138, 110, 14)));
  EXPECT_FALSE(rendered.inkIn(pf::Rect(0, 180, 190, 30)));  // clipped away
  EXPECT_TRUE(rendered.inkIn(pf::Rect(20, 238, 60, 14)));
  EXPECT_FALSE(rendered.inkIn(pf::Rect(190, 230, 200, 30)));  // painted over
}
