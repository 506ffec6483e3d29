// Pages drawn from small document files (tests/fixtures/pages): each document goes through tavren-previewer to a
// PDF, which outside tools read back: pdftotext -bbox for where words stand, pdfimages for pictures, pdftoppm for
// pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestEnvironment.h"

using tavren_test::TempDir;

namespace {

std::filesystem::path fixture(const char* name) { return tavren_test::fixturesDir() / "pages" / name; }

// The previewer's PDF of the document.
std::filesystem::path previewPDF(const TempDir& dir, const char* name) {
  const std::filesystem::path pdf = dir / (std::string(name) + ".pdf");
  int status = -1;
  const std::string output =
      tavren_test::commandOutput(std::string(TAVREN_PREVIEWER_PATH) + " --pdf " + tavren_test::shellQuoted(fixture(name)) +
                                     " " + tavren_test::shellQuoted(pdf),
                                 &status);
  EXPECT_EQ(status, 0) << output;
  return pdf;
}

// A word of the PDF's text layer with its box (points from the page's top left).
struct Word {
  int page;
  double xMin, yMin, xMax, yMax;
  std::string text;
};

// The number in the attribute name="…" of a pdftotext -bbox line.
double attribute(const std::string& line, const std::string& name) {
  const size_t at = line.find(" " + name + "=\"");
  return at == std::string::npos ? 0 : std::stod(line.substr(at + name.size() + 3));
}

std::vector<Word> words(const std::filesystem::path& pdf) {
  const std::string html = tavren_test::commandOutput("pdftotext -bbox " + tavren_test::shellQuoted(pdf) + " -");
  std::vector<Word> result;
  int page = 0;
  std::istringstream lines(html);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find("<page ") != std::string::npos) page++;
    const size_t open = line.find("<word "), close = line.find("</word>");
    const size_t text = line.find('>', open);
    if (open == std::string::npos || close == std::string::npos || text > close) continue;
    result.push_back({page, attribute(line, "xMin"), attribute(line, "yMin"), attribute(line, "xMax"),
                      attribute(line, "yMax"), line.substr(text + 1, close - text - 1)});
  }
  return result;
}

const Word* find(const std::vector<Word>& all, const std::string& text, int occurrence = 0) {
  for (const Word& w : all)
    if (w.text == text && occurrence-- == 0) return &w;
  return nullptr;
}

// The tops of the text lines of a page from top to bottom (words whose tops differ by less than a point share one).
// Only words of ASCII letters count, so that every line is measured in the same font.
std::vector<double> lineTops(const std::vector<Word>& all, int page = 1) {
  std::vector<double> tops;
  for (const Word& w : all)
    if (w.page == page && std::all_of(w.text.begin(), w.text.end(), [](char c) { return (c & 0x80) == 0; }))
      tops.push_back(w.yMin);
  std::sort(tops.begin(), tops.end());
  std::vector<double> lines;
  for (double t : tops)
    if (lines.empty() || t - lines.back() > 1) lines.push_back(t);
  return lines;
}

// A page drawn as grey pixels (pdftoppm's PGM) at a resolution.
struct Raster {
  int width = 0, height = 0;
  double scale = 1;  // pixels per point
  std::vector<uint8_t> pixels;
  uint8_t at(double xPoints, double yPoints) const {
    const int x = int(xPoints * scale), y = int(yPoints * scale);
    if (x < 0 || y < 0 || x >= width || y >= height) return 255;
    return pixels[size_t(y) * size_t(width) + size_t(x)];
  }
};

Raster raster(const TempDir& dir, const std::filesystem::path& pdf, int dpi, const char* format = "-gray") {
  const std::filesystem::path base = dir / "page";
  tavren_test::commandOutput("pdftoppm -r " + std::to_string(dpi) + " -f 1 -l 1 -singlefile " + format + " " +
                             tavren_test::shellQuoted(pdf) + " " + tavren_test::shellQuoted(base));
  Raster r;
  r.scale = dpi / 72.0;
  std::ifstream in(base.string() + ".pgm", std::ios::binary);
  std::string magic;
  int maximum = 0;
  in >> magic >> r.width >> r.height >> maximum;
  in.get();
  if (magic != "P5" || r.width <= 0 || r.height <= 0) return {};
  r.pixels.resize(size_t(r.width) * size_t(r.height));
  in.read(reinterpret_cast<char*>(r.pixels.data()), std::streamsize(r.pixels.size()));
  return r;
}

// A picture in colour (the P6 form pdftoppm writes, or any picture through ImageMagick's convert): red, green and
// blue of each pixel.
struct ColourRaster {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
  bool red(int x, int y) const { return at(x, y)[0] > 180 && at(x, y)[1] < 90 && at(x, y)[2] < 90; }
  bool blue(int x, int y) const { return at(x, y)[2] > 180 && at(x, y)[0] < 90 && at(x, y)[1] < 90; }
};

ColourRaster readPPM(const std::filesystem::path& file) {
  ColourRaster r;
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int maximum = 0;
  in >> magic >> r.width >> r.height >> maximum;
  in.get();
  if (magic != "P6" || r.width <= 0 || r.height <= 0 || maximum != 255) return {};
  r.pixels.resize(size_t(r.width) * size_t(r.height) * 3);
  in.read(reinterpret_cast<char*>(r.pixels.data()), std::streamsize(r.pixels.size()));
  return in ? r : ColourRaster{};
}

// The pictures a raster shows of a picture red above blue: each place where red meets blue below it is one (a run of
// such pixels along a row); an upside-down one meets red below blue, counted apart.
struct RedOverBlue {
  int upright = 0, upsideDown = 0;
};
RedOverBlue redOverBlue(const ColourRaster& r) {
  RedOverBlue found;
  // Between red and blue a scaled picture blends them over some pixels.
  constexpr int kBlend = 12;
  auto meets = [&](int x, int y, bool (ColourRaster::*from)(int, int) const, bool (ColourRaster::*to)(int, int) const) {
    if (!(r.*from)(x, y) || (r.*from)(x, y + 1)) return false;
    for (int d = 1; d <= kBlend && y + d < r.height; ++d) {
      if ((r.*to)(x, y + d)) return true;
      if ((r.*from)(x, y + d)) return false;
    }
    return false;
  };
  // Places that touch (the meeting line may step a row across a picture's width) are one picture.
  auto pictures = [&](bool (ColourRaster::*from)(int, int) const, bool (ColourRaster::*to)(int, int) const) {
    std::vector<uint8_t> mark(size_t(r.width) * size_t(r.height));
    for (int y = 0; y + 1 < r.height; ++y)
      for (int x = 0; x < r.width; ++x) mark[size_t(y) * size_t(r.width) + size_t(x)] = meets(x, y, from, to);
    int count = 0;
    for (size_t start = 0; start < mark.size(); ++start) {
      if (mark[start] != 1) continue;
      count++;
      std::vector<size_t> open{start};
      mark[start] = 2;
      while (!open.empty()) {
        const int x = int(open.back() % size_t(r.width)), y = int(open.back() / size_t(r.width));
        open.pop_back();
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            if (x + dx < 0 || y + dy < 0 || x + dx >= r.width || y + dy >= r.height) continue;
            const size_t at = size_t(y + dy) * size_t(r.width) + size_t(x + dx);
            if (mark[at] == 1) {
              mark[at] = 2;
              open.push_back(at);
            }
          }
      }
    }
    return count;
  };
  found.upright = pictures(&ColourRaster::red, &ColourRaster::blue);
  found.upsideDown = pictures(&ColourRaster::blue, &ColourRaster::red);
  return found;
}

}  // namespace

TEST(PageDrawing, ALineTakesTheHeightOfItsOwnFonts) {
  // Two English paragraphs of the same text, the second ending in one Hebrew word: every line but the Hebrew
  // word's own stands as far from the next as in the first paragraph.
  TempDir dir;
  const std::vector<Word> all = words(previewPDF(dir, "line-pitch"));
  const std::vector<double> tops = lineTops(all);
  ASSERT_GE(tops.size(), 6u);
  const size_t perParagraph = tops.size() / 2;
  const double pitch = tops[1] - tops[0];
  EXPECT_GT(pitch, 12);
  for (size_t i = 1; i + 1 < tops.size(); i++) {
    if (i + 1 == tops.size() - 1) continue;  // into the Hebrew word's own line
    EXPECT_NEAR(tops[i + 1] - tops[i], pitch, 0.1) << "line " << i << " of " << perParagraph << " a paragraph";
  }
}

TEST(PageDrawing, SuperscriptsAreRaisedAndSmaller) {
  TempDir dir;
  const std::vector<Word> all = words(previewPDF(dir, "superscript"));
  const Word* mark = find(all, "mark");
  const Word* raised = find(all, "17");
  ASSERT_TRUE(mark && raised);
  // 0.58 of the size, its baseline 0.42 of the size above the line's.
  EXPECT_LT(raised->yMax - raised->yMin, 0.7 * (mark->yMax - mark->yMin));
  EXPECT_LT(raised->yMax, mark->yMax - 4);
  EXPECT_GT(raised->yMin, mark->yMin - 3);
}

TEST(PageDrawing, InlineImagesDrawTheirPictureOrThePlaceholder) {
  // A red picture 40 by 30 points and a missing picture in one line.
  TempDir dir;
  const std::filesystem::path pdf = previewPDF(dir, "inline-image");
  std::istringstream images(tavren_test::commandOutput("pdfimages -list " + tavren_test::shellQuoted(pdf)));
  std::string line;
  std::vector<std::string> pictures;  // width x height of each image
  while (std::getline(images, line)) {
    std::istringstream fields(line);
    int page = 0, number = 0, width = 0, height = 0;
    std::string type;
    if (fields >> page >> number >> type >> width >> height)
      pictures.push_back(std::to_string(width) + "x" + std::to_string(height));
  }
  // The picture's own pixels, and the placeholder's.
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0], "8x6");
  const std::vector<Word> all = words(pdf);
  const Word* picture = find(all, "picture");
  const Word* and_ = find(all, "and");
  const Word* one = find(all, "one");
  const Word* in = find(all, "in");
  ASSERT_TRUE(picture && and_ && one && in);
  const Raster page = raster(dir, pdf, 144);
  ASSERT_GT(page.width, 0);
  // The picture stands between "picture" and "and", standing on the line's baseline: red (grey ~ 80) inside.
  const double baseline = and_->yMax - 3;
  const double redX = (picture->xMax + and_->xMin) / 2;
  EXPECT_LT(page.at(redX, baseline - 15), 120);
  EXPECT_GT(page.at(redX, baseline - 15), 40);
  // The placeholder between "one" and "in": drawn, not left white.
  const double placeholderX = (one->xMax + in->xMin) / 2;
  int inked = 0;
  for (double y = baseline - 29; y < baseline; y += 1) inked += page.at(placeholderX, y) < 250;
  EXPECT_GT(inked, 0);
}

TEST(PageDrawing, PicturesStandUprightAndAreStoredOnce) {
  // A picture red in its top half and blue in its bottom half, shown inline twice (once through a second file of
  // the same bytes), as a wrappable inline image and as a floating element: each stands upright on the page and on
  // the thumbnail, and the PDF holds its pixels once, at their own size, top row first.
  TempDir dir;
  const std::filesystem::path pdf = previewPDF(dir, "upright-images");
  std::istringstream images(tavren_test::commandOutput("pdfimages -list " + tavren_test::shellQuoted(pdf)));
  std::string line;
  std::set<int> objects;
  int uses = 0;
  while (std::getline(images, line)) {
    std::istringstream fields(line);
    int page = 0, number = 0, width = 0, height = 0, components = 0, bits = 0, object = 0;
    std::string type, colour, encoding, interpolate;
    if (!(fields >> page >> number >> type >> width >> height >> colour >> components >> bits >> encoding >>
          interpolate >> object))
      continue;
    uses++;
    objects.insert(object);
    EXPECT_EQ(std::to_string(width) + "x" + std::to_string(height), "8x6");
  }
  EXPECT_EQ(uses, 4);
  EXPECT_EQ(objects.size(), 1u);
  // The stored pixels run from the picture's top row.
  tavren_test::commandOutput("pdfimages -f 1 -l 1 " + tavren_test::shellQuoted(pdf) + " " +
                             tavren_test::shellQuoted(dir / "stored"));
  const ColourRaster stored = readPPM(dir / "stored-000.ppm");
  ASSERT_EQ(stored.width, 8);
  EXPECT_TRUE(stored.red(0, 0));
  EXPECT_TRUE(stored.blue(0, 5));
  // On the page: four pictures, none upside down.
  tavren_test::commandOutput("pdftoppm -r 72 -f 1 -l 1 -singlefile " + tavren_test::shellQuoted(pdf) + " " +
                             tavren_test::shellQuoted(dir / "page"));
  const RedOverBlue page = redOverBlue(readPPM(dir / "page.ppm"));
  EXPECT_EQ(page.upright, 4);
  EXPECT_EQ(page.upsideDown, 0);
  // The thumbnail draws through an image context: the same.
  int status = -1;
  const std::string log = tavren_test::commandOutput(
      std::string(TAVREN_PREVIEWER_PATH) + " --thumbnail 600 " + tavren_test::shellQuoted(fixture("upright-images")) +
          " " + tavren_test::shellQuoted(dir / "thumbnail.png"),
      &status);
  ASSERT_EQ(status, 0) << log;
  tavren_test::commandOutput("convert " + tavren_test::shellQuoted(dir / "thumbnail.png") + " -background white " +
                             "-flatten " + tavren_test::shellQuoted("ppm:" + (dir / "thumbnail.ppm").string()));
  const RedOverBlue thumbnail = redOverBlue(readPPM(dir / "thumbnail.ppm"));
  EXPECT_EQ(thumbnail.upright, 4);
  EXPECT_EQ(thumbnail.upsideDown, 0);
}

TEST(PageDrawing, LinesDrawnWithTextStandWhereTheirKindSays) {
  // "alpha  beta" in 24-point type, once for each line kind and stroke: between the two words only the line shows,
  // so the rows inked there say where it stands in the words' box (its top 0, its bottom 1): a strike-through near
  // the middle, two for a double one, an underline at the foot, an overline at the top; a dashed stroke leaves
  // gaps along its row, a solid one none.
  struct Row {
    const char* kind;
    int lines;
    double from, to;  // where the lines stand in the box
    bool dashed;
  };
  const Row rows[] = {
      {"strike-through", 1, 0.45, 0.75, false}, {"strike-through, solid", 1, 0.45, 0.75, false},
      {"strike-through, dash-3", 1, 0.45, 0.75, true}, {"strike-through, dash-8", 1, 0.45, 0.75, true},
      {"double strike-through", 2, 0.45, 0.75, false}, {"underline", 1, 0.8, 1.0, false},
      {"overline", 1, -0.1, 0.15, false}, {"no line", 0, 0, 1, false},
  };
  TempDir dir;
  const std::filesystem::path pdf = previewPDF(dir, "text-lines");
  const std::vector<Word> all = words(pdf);
  const Raster page = raster(dir, pdf, 288);
  ASSERT_GT(page.width, 0);
  for (size_t k = 0; k < std::size(rows); ++k) {
    SCOPED_TRACE(rows[k].kind);
    const Word* alpha = find(all, "alpha", int(k));
    const Word* beta = find(all, "beta", int(k));
    ASSERT_TRUE(alpha && beta);
    const double left = alpha->xMax + 1, right = beta->xMin - 1, top = alpha->yMin - 3, bottom = alpha->yMax + 3;
    ASSERT_GT(right - left, 6);
    std::vector<int> inkedRows;  // pixel rows with ink between the words
    for (int y = int(top * page.scale); y <= int(bottom * page.scale); ++y) {
      bool inked = false;
      for (int x = int(left * page.scale); x <= int(right * page.scale) && !inked; ++x)
        inked = page.at(x / page.scale, y / page.scale) < 128;
      if (inked) inkedRows.push_back(y);
    }
    int lines = 0;
    for (size_t i = 0; i < inkedRows.size(); ++i) lines += i == 0 || inkedRows[i] > inkedRows[i - 1] + 1;
    EXPECT_EQ(lines, rows[k].lines);
    if (inkedRows.empty()) continue;
    const double height = alpha->yMax - alpha->yMin;
    const double first = (inkedRows.front() / page.scale - alpha->yMin) / height;
    const double last = (inkedRows.back() / page.scale - alpha->yMin) / height;
    EXPECT_GE(first, rows[k].from);
    EXPECT_LE(last, rows[k].to);
    // Along the middle row of the first line: gaps where the stroke is dashed.
    size_t end = 1;
    while (end < inkedRows.size() && inkedRows[end] == inkedRows[end - 1] + 1) end++;
    const int middle = (inkedRows.front() + inkedRows[end - 1]) / 2;
    int gaps = 0;
    bool inked = true;
    for (int x = int(left * page.scale); x <= int(right * page.scale); ++x) {
      const bool here = page.at(x / page.scale, middle / page.scale) < 128;
      gaps += inked && !here;
      inked = here;
    }
    if (rows[k].dashed) {
      EXPECT_GT(gaps, 0);
    } else {
      EXPECT_EQ(gaps, 0);
    }
  }
}

TEST(PageDrawing, NoteNumbersReadInOrderAndStandRaisedBeforeTheirText) {
  // Notes numbered from 33, two in a Hebrew paragraph and one in an English one, their symbols superscripts in the
  // text and before the notes' texts: each number reads in its order in the text and in the note area, and before
  // a note's text it stands raised and smaller.
  TempDir dir;
  const std::vector<Word> all = words(previewPDF(dir, "rtl-note-numbers"));
  for (const char* number : {"33", "34", "35"}) {
    SCOPED_TRACE(number);
    const Word* inText = find(all, number);
    const Word* beforeNote = find(all, number, 1);
    ASSERT_TRUE(inText && beforeNote);
    EXPECT_LT(inText->yMax, 200);
    EXPECT_GT(beforeNote->yMin, 600);
    // The note's text: the words of the line whose foot lies next below the number's.
    const Word* noteText = nullptr;
    for (const Word& w : all)
      if (w.yMin > 600 && w.yMax > beforeNote->yMax && !std::isdigit(static_cast<unsigned char>(w.text[0])) &&
          (!noteText || w.yMax < noteText->yMax))
        noteText = &w;
    ASSERT_TRUE(noteText);
    EXPECT_LT(beforeNote->yMax, noteText->yMax - 3);
    EXPECT_LT(beforeNote->yMax - beforeNote->yMin, 0.75 * (noteText->yMax - noteText->yMin));
  }
  for (const char* reversed : {"33 ", "43", "53"}) EXPECT_FALSE(find(all, reversed)) << reversed;
}

TEST(PageDrawing, PointedRightToLeftWordsReadBackWithTheirMarksInBothTextModes) {
  // Hebrew and Arabic words whose last letter carries a mark, before a comma, a full stop, a space or a Latin run:
  // pdftotext gives each word back whole, in content order (-raw) and in reading order.
  TempDir dir;
  const std::filesystem::path pdf = previewPDF(dir, "pointed-words");
  for (const char* mode : {"-raw", ""}) {
    SCOPED_TRACE(*mode ? mode : "plain");
    const std::string output =
        tavren_test::commandOutput(std::string("pdftotext ") + mode + " " + tavren_test::shellQuoted(pdf) + " -");
    // Direction marks and embeddings around right-to-left runs (U+200E, U+200F, U+202A to U+202C) separate words.
    std::string text;
    for (size_t i = 0; i < output.size(); ++i) {
      const std::string_view three = std::string_view(output).substr(i, 3);
      if (three == "\u200E" || three == "\u200F" || three == "\u202A" || three == "\u202B" || three == "\u202C") {
        text += ' ';
        i += 2;
      } else {
        text += output[i];
      }
    }
    std::set<std::string> tokens;
    std::istringstream in(text);
    for (std::string token; in >> token;) {
      while (!token.empty() && (token.back() == '.' || token.back() == ',')) token.pop_back();
      tokens.insert(token);
    }
    for (const char* word : {"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD", "\u05DC\u05B0\u05DA\u05B8",
                             "\u05D5\u05B0\u05DC\u05B8\u05DA\u05B0", "\u05D0\u05B8\u05D7\u05B4\u05D9",
                             "\u05D4\u05B5\u05DD", "\u05E9\u05B8\u05C1\u05E8\u05D5\u05BC",
                             "\u05E9\u05B4\u05C1\u05D9\u05E8\u05B8\u05D4", "\u05D5\u05B0\u05D2\u05B7\u05DD",
                             "\u05D6\u05B6\u05D4", "\u0643\u064E\u062A\u064E\u0628\u064E",
                             "\u0627\u0644\u0648\u064E\u0644\u064E\u062F\u064F",
                             "\u062F\u064E\u0631\u0652\u0633\u064E\u0647\u064F",
                             "\u0630\u064E\u0647\u064E\u0628\u064E", "\u0625\u0650\u0644\u064E\u0649",
                             "\u0627\u0644\u0628\u064E\u064A\u0652\u062A\u0650", "\u0645\u064E\u0639\u064E",
                             "\u0623\u064E\u062E\u0650\u064A\u0647\u0650", "Latin", "words", "and", "back"})
      EXPECT_TRUE(tokens.count(word)) << word << "\n" << text;
  }
}

TEST(PageDrawing, FacesAndFamiliesThisMachineLacksDrawInTheFacesMatchingGives) {
  // Paragraphs in DejaVu Sans "Regular" (the family's regular face is "Book"), Times New Roman regular and bold,
  // Arial, Calibri, Cambria italic, Helvetica and Times, none installed: each is drawn with the face fontconfig's
  // matching gives, the metric-compatible family where one is installed, serif and sans apart.
  TempDir dir;
  const std::filesystem::path pdf = previewPDF(dir, "font-faces");
  std::istringstream fonts(tavren_test::commandOutput("pdffonts " + tavren_test::shellQuoted(pdf)));
  std::set<std::string> embedded;
  std::string line;
  while (std::getline(fonts, line)) {
    const std::string name = line.substr(0, line.find(' '));
    if (name.size() > 7 && name[6] == '+') embedded.insert(name.substr(7));
  }
  EXPECT_EQ(embedded, (std::set<std::string>{"DejaVuSans", "LiberationSerif", "LiberationSerif-Bold", "LiberationSans",
                                             "Carlito", "Caladea-Italic"}));
}

TEST(PageDrawing, ATableWrittenWithChildElementsRunsRightToLeft) {
  TempDir dir;
  const std::vector<Word> all = words(previewPDF(dir, "rtl-table"));
  const Word* alpha = find(all, "alpha");
  const Word* beta = find(all, "beta");
  const Word* gamma = find(all, "gamma");
  const Word* delta = find(all, "delta");
  ASSERT_TRUE(alpha && beta && gamma && delta);
  // The first column stands at the right, the second left of it; the rows go down.
  EXPECT_GT(alpha->xMin, beta->xMax + 50);
  EXPECT_GT(gamma->xMin, delta->xMax + 50);
  EXPECT_GT(gamma->yMin, alpha->yMax);
}

TEST(PageDrawing, AnArabicWordInAJustifiedLineStaysJoined) {
  // A justified English line holding one Arabic word whose letters all join: the join stroke along the baseline runs
  // unbroken from the word's first letter to its last, however the line is stretched (the PNG of the line was
  // looked at: the joins are drawn longer, with tatweels).
  TempDir dir;
  const std::filesystem::path pdf = previewPDF(dir, "justified-arabic");
  const std::vector<Word> all = words(pdf);
  const Word* on = find(all, "on", 1);  // "agreed on", before the Arabic word
  const Word* the = find(all, "the");
  const Word* chapter = find(all, "chapter");
  ASSERT_TRUE(on && the && chapter);
  ASSERT_LT(on->yMax, chapter->yMin) << "the Arabic word stands in the first, justified line";
  const Raster page = raster(dir, pdf, 288);
  ASSERT_GT(page.width, 0);
  const double baseline = on->yMax - 2.6;
  // Columns with ink in the baseline band between "on" and "the".
  std::vector<bool> inked;
  const double step = 0.25;
  for (double x = on->xMax + 1; x < the->xMin - 1; x += step) {
    bool ink = false;
    for (double y = baseline - 2; y <= baseline + 0.5 && !ink; y += step) ink = page.at(x, y) < 128;
    inked.push_back(ink);
  }
  const auto first = std::find(inked.begin(), inked.end(), true);
  const auto last = std::find(inked.rbegin(), inked.rend(), true).base();
  ASSERT_LT(first, last);
  EXPECT_GT(double(last - first) * step, 15) << "the word's width";
  size_t gap = 0, widest = 0;
  for (auto i = first; i != last; ++i) {
    gap = *i ? 0 : gap + 1;
    widest = std::max(widest, gap);
  }
  std::string drawn;
  for (auto i = first; i != last; ++i) drawn += *i ? '#' : '.';
  EXPECT_LE(double(widest) * step, 0.5) << "a break in the join stroke: " << drawn;

  // The joins take the line's room and the spaces keep their width; in the second paragraph the word's run turns
  // kashida off, and the spaces take it.
  const Word* the1 = find(all, "The");
  const Word* committee1 = find(all, "committee");
  const Word* the2 = find(all, "The", 1);
  const Word* committee2 = find(all, "committee", 1);
  ASSERT_TRUE(the1 && committee1 && the2 && committee2);
  EXPECT_LT(committee1->xMin - the1->xMax, 3.5);
  EXPECT_GT(committee2->xMin - the2->xMax, committee1->xMin - the1->xMax + 1);
}

TEST(PageDrawing, AHyphenatedLineEndShowsItsHyphenFlushWithTheEdge) {
  // A narrow justified paragraph broken inside words, by the style's hyphenation or at soft hyphens: each such line
  // ends in a hyphen, drawn as text in the room the line setter gave it, so every justified line ends at the same
  // right edge.
  for (const char* name : {"hyphenated", "soft-hyphen"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::vector<Word> all = words(previewPDF(dir, name));
    const Word* first = find(all, "Internationalization");
    ASSERT_TRUE(first);
    std::vector<const Word*> lineEnds;  // the last word of each line but the paragraph's last
    for (size_t i = 0; i + 1 < all.size(); i++)
      if (all[i + 1].yMin > all[i].yMax - 1) lineEnds.push_back(&all[i]);
    ASSERT_GE(lineEnds.size(), 2u);
    int hyphenated = 0;
    for (const Word* w : lineEnds) {
      if (w->text.size() > 1 && w->text.back() == '-') hyphenated++;
      EXPECT_NEAR(w->xMax, lineEnds[0]->xMax, 0.5) << w->text;
    }
    EXPECT_GE(hyphenated, 2);
    // The word after a hyphenated end goes on as the next line's first word, with no hyphen of its own.
    for (size_t i = 0; i + 1 < all.size(); i++)
      if (all[i].text.back() == '-' && all[i + 1].yMin > all[i].yMax - 1) {
        EXPECT_NEAR(all[i + 1].xMin, first->xMin, 0.5) << all[i + 1].text;
        EXPECT_NE(all[i + 1].text.front(), '-');
      }
  }
}

TEST(PageDrawing, AHebrewLineBrokenAtASoftHyphenEndsInAMaqaf) {
  // A narrow justified right-to-left paragraph of Hebrew words with soft hyphens: a line broken inside a word shows
  // the maqaf (U+05BE), measured in the line like a hyphen, so each line's end stands at the same left edge.
  TempDir dir;
  const std::vector<Word> all = words(previewPDF(dir, "maqaf"));
  ASSERT_FALSE(all.empty());
  const std::string maqaf = "\xD6\xBE";
  // Each line's left end, by its top; the paragraph's last line is not justified.
  std::map<int, double> lineLeft;
  for (const Word& w : all) {
    auto [it, added] = lineLeft.emplace(int(std::lround(w.yMin)), w.xMin);
    if (!added) it->second = std::min(it->second, w.xMin);
  }
  ASSERT_GE(lineLeft.size(), 5u);
  lineLeft.erase(std::prev(lineLeft.end()));
  int broken = 0;
  for (const Word& w : all) {
    EXPECT_EQ(w.text.find('-'), std::string::npos) << w.text;
    broken += w.text.find(maqaf) != std::string::npos;
  }
  EXPECT_GE(broken, 3);
  for (const auto& [top, left] : lineLeft) EXPECT_NEAR(left, lineLeft.begin()->second, 0.5) << "line at " << top;
}

TEST(PageDrawing, TextBesideAWrappedImageIsDrawnOnBothSides) {
  // A justified, hyphenated paragraph round a floating image 80 by 60 points at (250, 92) from the page's top left
  // with 6 points of room about it: the lines cut by the image show their words left and right of it, none on it,
  // and the page's text is the paragraph's, with the hyphens of broken words where segments and lines end.
  TempDir dir;
  const std::filesystem::path pdf = previewPDF(dir, "wrapped-image");
  const std::vector<Word> all = words(pdf);
  ASSERT_FALSE(all.empty());
  std::string shown;
  for (const Word& w : all) shown += (shown.empty() ? "" : " ") + w.text;
  for (size_t at; (at = shown.find("- ")) != std::string::npos;) shown.erase(at, 2);
  EXPECT_EQ(shown,
            "alpha bravo charlie delta echo foxtrot golf hotel india juliett kilo lima mike november oscar papa quebec "
            "romeo sierra tango uniform victor whiskey xray yankee zulu internationalization standardization "
            "documentation extraordinarily comprehensive considerations responsibilities unquestionably "
            "characteristically telecommunications apple banana cherry damson elderberry fig grape hazelnut");
  int left = 0, right = 0;
  for (const Word& w : all) {
    const bool besideImage = w.yMax > 92 && w.yMin < 152;
    if (!besideImage) continue;
    EXPECT_TRUE(w.xMax <= 244.5 || w.xMin >= 335.5) << w.text << " at " << w.xMin << "-" << w.xMax;
    left += w.xMax <= 244.5;
    right += w.xMin >= 335.5;
  }
  EXPECT_GE(left, 4);
  EXPECT_GE(right, 4);
}

TEST(PageDrawing, AWrappableInlineImageStandsBesideTheTextThatFollowsItsCharacter) {
  // An 80 by 60 picture anchored after the first word, wrapped with the text on its left and 6 points of room: it
  // stands at the column's right edge from the first line down (the column runs from 72 to 523), the lines beside it
  // stop short of it, and no word of the text is lost or drawn on it.
  TempDir dir;
  const std::filesystem::path pdf = previewPDF(dir, "wrappable-image");
  const std::vector<Word> all = words(pdf);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front().text, "Anchor");
  EXPECT_EQ(all.back().text, "twenty");
  EXPECT_EQ(all.size(), size_t(1 + 2 * 26 + 2 * 20));
  const Raster page = raster(dir, pdf, 72);
  ASSERT_GT(page.width, 0);
  // The picture: dark grey inside its frame, the page white just left of its room.
  EXPECT_LT(page.at(483, 108), 200);
  EXPECT_LT(page.at(445, 80), 200);
  EXPECT_LT(page.at(521, 136), 200);
  EXPECT_EQ(page.at(439, 108), 255);
  int beside = 0, below = 0;
  for (const Word& w : all) {
    if (w.yMin < 138 && w.yMax > 78) {
      EXPECT_LE(w.xMax, 437.5) << w.text << " at " << w.xMin << "-" << w.xMax;
      ++beside;
    } else if (w.yMin > 150 && w.xMax > 443) {
      ++below;  // below the picture the lines run to the column's edge again
    }
  }
  EXPECT_GE(beside, 8);
  EXPECT_GT(below, 0);
}

TEST(PageDrawing, AWrappableImageInATableCellIsDrawnBesideTheCellsText) {
  // A 40 by 30 picture wrapped with the text on its left, 4 points of room, in the first of two 200-point cells
  // (from 72): it stands at the cell's right edge below the cell's top, and the cell's lines beside it stop short.
  TempDir dir;
  const std::filesystem::path pdf = previewPDF(dir, "wrappable-image-in-cell");
  const std::vector<Word> all = words(pdf);
  const Word* twelve = find(all, "twelve");
  const Word* beta = find(all, "beta");
  ASSERT_TRUE(twelve && beta);
  const Raster page = raster(dir, pdf, 72);
  ASSERT_GT(page.width, 0);
  EXPECT_LT(page.at(252, 104), 200);
  EXPECT_EQ(page.at(226, 104), 255);
  for (const Word& w : all) {
    if (w.xMin < 272 && w.yMin < 119 && w.yMax > 89) {
      EXPECT_LE(w.xMax, 229.5) << w.text << " at " << w.xMin << "-" << w.xMax;
    }
  }
  EXPECT_GT(beta->xMin, 272);
}

TEST(PageDrawing, AWrappableImageInAFootnoteIsDrawnWhereItsTextLeavesItRoom) {
  // An 80 by 60 picture, red over blue, wrapped with the text on its left and 6 points of room, anchored after the
  // first word of a footnote (the column from 72 to 523): the PDF holds it once, it stands upright at the column's
  // right edge from the note's first line down, on the page and on the thumbnail, and the note's lines beside it
  // stop short of its room while those below run on to the edge.
  TempDir dir;
  const std::filesystem::path pdf = previewPDF(dir, "wrappable-image-in-note");
  const std::string listed = tavren_test::commandOutput("pdfimages -list " + tavren_test::shellQuoted(pdf));
  std::istringstream images(listed);
  std::string line;
  int uses = 0;
  while (std::getline(images, line)) {
    std::istringstream fields(line);
    int page = 0, number = 0;
    std::string type;
    if (fields >> page >> number >> type && type == "image") uses++;
  }
  EXPECT_EQ(uses, 1) << listed;
  const std::vector<Word> all = words(pdf);
  const Word* pic = find(all, "Pic");
  const Word* last = find(all, "last");
  ASSERT_TRUE(pic && last);
  EXPECT_GT(pic->yMin, 500);  // at the foot of the page
  tavren_test::commandOutput("pdftoppm -r 72 -f 1 -l 1 -singlefile " + tavren_test::shellQuoted(pdf) + " " +
                             tavren_test::shellQuoted(dir / "page"));
  const ColourRaster page = readPPM(dir / "page.ppm");
  ASSERT_GT(page.width, 0);
  const int top = int(pic->yMin);
  EXPECT_TRUE(page.red(483, top + 12)) << "at " << top;
  EXPECT_TRUE(page.red(447, top + 14));
  EXPECT_TRUE(page.blue(483, top + 50));
  EXPECT_TRUE(page.blue(519, top + 55));
  EXPECT_FALSE(page.red(437, top + 12) || page.blue(437, top + 50));
  EXPECT_EQ(redOverBlue(page).upright, 1);
  EXPECT_EQ(redOverBlue(page).upsideDown, 0);
  int beside = 0, below = 0;
  for (const Word& w : all) {
    if (w.yMin < top + 60 && w.yMax > top && w.yMin >= pic->yMin - 1) {
      EXPECT_LE(w.xMax, 437.5) << w.text << " at " << w.xMin << "-" << w.xMax;
      ++beside;
    } else if (w.yMin > top + 66 && w.xMax > 443) {
      ++below;
    }
  }
  EXPECT_GE(beside, 8);
  EXPECT_GT(below, 0);
  int status = -1;
  const std::string log = tavren_test::commandOutput(
      std::string(TAVREN_PREVIEWER_PATH) + " --thumbnail 600 " +
          tavren_test::shellQuoted(fixture("wrappable-image-in-note")) + " " +
          tavren_test::shellQuoted(dir / "thumbnail.png"),
      &status);
  ASSERT_EQ(status, 0) << log;
  tavren_test::commandOutput("convert " + tavren_test::shellQuoted(dir / "thumbnail.png") + " -background white " +
                             "-flatten " + tavren_test::shellQuoted("ppm:" + (dir / "thumbnail.ppm").string()));
  const RedOverBlue thumbnail = redOverBlue(readPPM(dir / "thumbnail.ppm"));
  EXPECT_EQ(thumbnail.upright, 1);
  EXPECT_EQ(thumbnail.upsideDown, 0);
}

TEST(PageDrawing, ATableBesideAWrappedImageIsSetBelowIt) {
  // A table whose rows would run into a wrapped image (80 x 60 at 250, 92 from the page's top-left corner, 6 points
  // of room about it) moves below the image whole: no cell's text stands on the image or its room, and the text
  // after the table follows it.
  TempDir dir;
  const std::filesystem::path pdf = previewPDF(dir, "table-beside-image");
  const std::vector<Word> all = words(pdf);
  const std::vector<std::string> cells = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"};
  size_t found = 0;
  double lastCell = 0;
  for (const Word& w : all) {
    if (std::find(cells.begin(), cells.end(), w.text) == cells.end()) continue;
    found++;
    lastCell = std::max(lastCell, w.yMax);
    const bool onImage = w.xMax > 244 && w.xMin < 336 && w.yMax > 86.5 && w.yMin < 157.5;
    EXPECT_FALSE(onImage) << w.text << " at " << w.xMin << "-" << w.xMax << ", " << w.yMin << "-" << w.yMax;
  }
  EXPECT_EQ(found, cells.size());
  const auto after = std::find_if(all.begin(), all.end(), [](const Word& w) { return w.text == "After"; });
  ASSERT_NE(after, all.end());
  EXPECT_GT(after->yMin, lastCell);
}

TEST(PageDrawing, ATableInAHeaderIsDrawnInTheHeader) {
  // A header of a line and a table of two 60-point columns ("h1", "h2") without images, 60 points high above the
  // body's "Body.": the table's cells stand under the header's line, side by side, and above the body.
  TempDir dir;
  const std::vector<Word> all = words(previewPDF(dir, "table-in-header"));
  const Word* head = find(all, "Head");
  const Word* h1 = find(all, "h1");
  const Word* h2 = find(all, "h2");
  const Word* body = find(all, "Body.");
  ASSERT_TRUE(head && body);
  ASSERT_TRUE(h1 && h2) << "the header's table is missing";
  EXPECT_GE(h1->yMin, head->yMax - 0.5);
  EXPECT_NEAR(h1->yMin, h2->yMin, 0.5);
  EXPECT_NEAR(h2->xMin - h1->xMin, 60, 1);
  EXPECT_LT(h1->yMax, body->yMin);
}

TEST(PageDrawing, ATableInAFootnoteIsDrawnUnderTheNotesTextInsideTheNoteArea) {
  // A footnote of "Note before", a table of two 120-point columns (a table of two 40-point columns nested in its
  // second cell) and "Note after", on an A4 page of 72-point margins: the cells stand under the note's first line,
  // in their columns, above its last line and inside the margins. The thumbnail draws the cells' text too.
  TempDir dir;
  const std::vector<Word> all = words(previewPDF(dir, "table-in-note"));
  const Word* before = find(all, "before");
  const Word* after = find(all, "after");
  const Word* main = find(all, "Main");
  ASSERT_TRUE(before && after && main);
  const Word* cells[] = {find(all, "outer-a"), find(all, "in-a"), find(all, "in-b"), find(all, "outer-c"),
                         find(all, "outer-d")};
  for (const Word* cell : cells) {
    ASSERT_TRUE(cell) << "a cell of the note's table is missing";
    EXPECT_GE(cell->yMin, before->yMax - 0.5) << cell->text;
    EXPECT_LE(cell->yMax, after->yMin + 0.5) << cell->text;
    EXPECT_GE(cell->xMin, 72 - 0.5) << cell->text;
    EXPECT_LE(cell->xMax, 595 - 72 + 0.5) << cell->text;
  }
  EXPECT_GT(before->yMin, main->yMax);
  EXPECT_LE(after->yMax, 842 - 72 + 0.5);
  EXPECT_NEAR(cells[3]->xMin, cells[0]->xMin, 0.5);
  EXPECT_NEAR(cells[4]->xMin - cells[0]->xMin, 120, 1);
  EXPECT_NEAR(cells[2]->xMin - cells[1]->xMin, 40, 1);
  EXPECT_NEAR(cells[1]->yMin, cells[0]->yMin, 0.5);
  EXPECT_GT(cells[3]->yMin, cells[0]->yMax);

  int status = -1;
  const std::string log = tavren_test::commandOutput(
      std::string(TAVREN_PREVIEWER_PATH) + " --thumbnail 600 " + tavren_test::shellQuoted(fixture("table-in-note")) +
          " " + tavren_test::shellQuoted(dir / "thumbnail.png"),
      &status);
  ASSERT_EQ(status, 0) << log;
  tavren_test::commandOutput("convert " + tavren_test::shellQuoted(dir / "thumbnail.png") + " -background white " +
                             "-flatten " + tavren_test::shellQuoted("ppm:" + (dir / "thumbnail.ppm").string()));
  const ColourRaster thumbnail = readPPM(dir / "thumbnail.ppm");
  ASSERT_GT(thumbnail.height, 0);
  const double scale = thumbnail.height / 842.0;
  for (const Word* cell : cells) {
    int dark = 0;
    for (int y = int(cell->yMin * scale); y <= int(cell->yMax * scale) && y < thumbnail.height; ++y)
      for (int x = int(cell->xMin * scale); x <= int(cell->xMax * scale) && x < thumbnail.width; ++x)
        dark += thumbnail.at(x, y)[0] < 128;
    EXPECT_GT(dark, 3) << cell->text << " is not drawn in the thumbnail";
  }
}

TEST(PageDrawing, ATableInANoteTallerThanItsRoomGoesOnBetweenRowsOnTheNextPage) {
  // A footnote holding a table of 30 rows of 20 points (cells "r<row>a" and "r<row>b"), where notes may take half of
  // the page: the note breaks between rows, every row is drawn once, in order, inside the margins, on more than one
  // page, and the note's last line follows the last row.
  TempDir dir;
  const std::vector<Word> all = words(previewPDF(dir, "long-table-in-note"));
  const Word* previous = nullptr;
  std::set<int> pages;
  for (int row = 0; row < 30; ++row) {
    std::string a(1, 'r');
    a += std::to_string(row);
    std::string b = a;
    a += 'a';
    b += 'b';
    const Word* left = find(all, a);
    const Word* right = find(all, b);
    ASSERT_TRUE(left && right) << "row " << row << " is missing";
    EXPECT_FALSE(find(all, a, 1)) << "row " << row << " is drawn twice";
    EXPECT_EQ(left->page, right->page);
    EXPECT_NEAR(left->yMin, right->yMin, 0.5);
    EXPECT_GE(left->yMin, 72 - 0.5) << a;
    EXPECT_LE(left->yMax, 842 - 72 + 0.5) << a;
    if (previous) {
      EXPECT_TRUE(left->page > previous->page || (left->page == previous->page && left->yMin > previous->yMax - 0.5))
          << a << " does not follow the row before it";
    }
    pages.insert(left->page);
    previous = left;
  }
  EXPECT_GE(pages.size(), 2u);
  const Word* after = find(all, "after");
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->page > previous->page || (after->page == previous->page && after->yMin > previous->yMax - 0.5));
}

TEST(PageDrawing, AWordWiderThanItsRoomIsCutAtACharacter) {
  // A word of 3000 letters without a break opportunity, put into a fixture's text: beside a wrapped image (where
  // no segment takes it, so it moves below the image), in a plain paragraph, in narrow columns and in a table cell,
  // left to right and right to left. The previewer finishes, and every line of the word stays inside the margins and
  // its column or cell, off the image: the word is cut at a character wherever it is wider than its room.
  const std::string cyrillic = "\xD0\xB6", hebrew = "\xD7\x90";
  auto word = [](const std::string& letter) {
    std::string w;
    for (int i = 0; i < 3000; i++) w += letter;
    return w;
  };
  struct Case {
    const char* name;
    const char* fixture;
    std::vector<std::pair<std::string, std::string>> edits;  // replaced in the fixture's main.xml
    std::string letter;                                       // the word's letter
    float widest;                                             // the room of a line: column or cell
    bool wholeWordShown;                                      // a table row of fixed height shows only its top
  };
  const std::vector<Case> cases = {
      {"beside an image", "wrapped-image", {{"internationalization", word(cyrillic)}}, cyrillic, 451, true},
      // The fixture's paragraph is hyphenated: a run of letters longer than any word is cut, not hyphenated.
      {"Latin letters beside an image", "wrapped-image", {{"internationalization", word("x")}}, "x", 451, true},
      {"beside an image, right to left",
       "wrapped-image",
       {{"internationalization", word(hebrew)}, {"<p style='ps-0'>", "<p style='ps-0' dir='rtl'>"}},
       hebrew, 451, true},
      {"a plain paragraph", "rtl-table", {{"Before the table.", word(cyrillic)}}, cyrillic, 451, true},
      {"narrow columns",
       "rtl-table",
       {{"Before the table.", word(cyrillic)}, {"<column-count value='1'/>", "<column-count value='5'/>"}},
       cyrillic, 80, true},
      {"a table cell", "rtl-table", {{">alpha<", ">" + word(cyrillic) + "<"}}, cyrillic, 151, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::filesystem::path document = dir / "long-word";
    std::filesystem::copy(fixture(c.fixture), document, std::filesystem::copy_options::recursive);
    std::string xml = tavren_test::readFile(document / "main.xml");
    for (const auto& [from, to] : c.edits) {
      const size_t at = xml.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      xml.replace(at, from.size(), to);
    }
    tavren_test::writeFile(document / "main.xml", xml);
    const std::filesystem::path pdf = dir / "long-word.pdf";
    int status = -1;
    const std::string output = tavren_test::commandOutput(
        "timeout 120 " + std::string(TAVREN_PREVIEWER_PATH) + " --pdf " + tavren_test::shellQuoted(document) + " " +
            tavren_test::shellQuoted(pdf),
        &status);
    ASSERT_EQ(status, 0) << output;
    size_t letters = 0;
    for (const Word& w : words(pdf)) {
      // The word's pieces: words of the page made of its letter alone (a right-to-left line's text keeps the space
      // that stands next to the piece).
      const size_t first = w.text.find_first_not_of(' '), last = w.text.find_last_not_of(' ');
      if (first == std::string::npos) continue;
      const std::string text = w.text.substr(first, last + 1 - first);
      size_t count = 0, at = 0;
      for (; text.compare(at, c.letter.size(), c.letter) == 0; at += c.letter.size()) count++;
      if (count == 0 || at != text.size()) continue;
      letters += count;
      EXPECT_GE(w.xMin, 71.5) << w.xMin;
      EXPECT_LE(w.xMax, 523.5) << w.xMax;
      EXPECT_LE(w.xMax - w.xMin, c.widest) << w.xMin << "-" << w.xMax;
      // The wrapped image of the fixture, with its room about it, from the page's top left.
      const bool onImage = w.page == 1 && w.yMax > 92 && w.yMin < 152 && w.xMax > 244.5 && w.xMin < 335.5;
      EXPECT_FALSE(std::string(c.fixture) == "wrapped-image" && onImage) << w.xMin << "," << w.yMin;
    }
    if (c.wholeWordShown)
      EXPECT_EQ(letters, 3000u);
    else
      EXPECT_GT(letters, 20u);
  }
}

// Stored values that would hide the text are taken within bounds where layout reads them: a font size of 1e30 is the
// largest size text is set in (its first letters still on the page), margins past any float (infinite) are the
// default margins (the text keeps its distance from the page's edge), and margins wider than the page leave the
// text room.
TEST(PageDrawing, ValuesThatWouldHideTheTextAreTakenWithinBounds) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> edits;
    double leftMost;  // the left edge of text may not come nearer the page's edge than this
  };
  const std::string margins = "<top-margin value='72'/><bottom-margin value='72'/><outer-margin value='72'/>"
                              "<inner-margin value='72'/>";
  const std::vector<Case> cases = {
      {"font size", {{"<main-font-size value='12'/>", "<main-font-size value='1.0e30'/>"}}, 60},
      {"infinite margins",
       {{margins, "<top-margin value='1.0e39'/><bottom-margin value='1.0e39'/><outer-margin value='-1.0e39'/>"
                  "<inner-margin value='1.0e39'/>"}},
       60},
      {"margins wider than the page",
       {{margins, "<top-margin value='1.0e9'/><bottom-margin value='1.0e9'/><outer-margin value='1.0e9'/>"
                  "<inner-margin value='-5'/>"}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::filesystem::path document = dir / "bounds";
    std::filesystem::copy(fixture("rtl-table"), document, std::filesystem::copy_options::recursive);
    std::string xml = tavren_test::readFile(document / "main.xml");
    for (const auto& [from, to] : c.edits) {
      const size_t at = xml.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      xml.replace(at, from.size(), to);
    }
    tavren_test::writeFile(document / "main.xml", xml);
    const std::filesystem::path pdf = dir / "bounds.pdf";
    int status = -1;
    const std::string output = tavren_test::commandOutput(
        "timeout 120 " + std::string(TAVREN_PREVIEWER_PATH) + " --pdf " + tavren_test::shellQuoted(document) + " " +
            tavren_test::shellQuoted(pdf),
        &status);
    ASSERT_EQ(status, 0) << output;
    const std::vector<Word> shown = words(pdf);
    ASSERT_FALSE(shown.empty());
    // The first page's words stand on the page (612 by 792 points), clear of its edge by the margin asked for.
    int onFirstPage = 0;
    for (const Word& w : shown) {
      if (w.page != 1) continue;
      ++onFirstPage;
      EXPECT_GE(w.xMin, c.leftMost) << w.text;
      EXPECT_GE(w.yMin, c.leftMost) << w.text;
      EXPECT_LE(w.xMin, 612) << w.text;
      EXPECT_LE(w.yMin, 792) << w.text;
    }
    EXPECT_GT(onFirstPage, 0);
  }
}

// Files holding values at the ends of their ranges (only another program writes them): each is drawn whole, each
// word as often as it stands in the file.
TEST(PageDrawing, ValuesAtTheEndsOfTheirRangesAreDrawnWhole) {
  struct Row {
    const char* fixture;
    std::vector<std::pair<std::string, size_t>> counts;
  } rows[] = {
      // A note stream asked to start at the largest number starts at a billion, so that the next notes' numbers
      // stay numbers (each on a reference and on its note).
      {"note-start-at-largest", {{"one", 1}, {"two", 1}, {"1000000000", 2}, {"1000000001", 2}}},
  };
  for (const Row& row : rows) {
    TempDir dir;
    const std::vector<Word> all = words(previewPDF(dir, row.fixture));
    for (const auto& [word, count] : row.counts) {
      size_t seen = 0;
      for (const Word& w : all) seen += w.text == word;
      EXPECT_EQ(seen, count) << row.fixture << " " << word;
    }
  }
}

TEST(PageDrawing, AHyperlinkWithAPlainDisplayTextIsDrawnInTheTextAroundIt) {
  // A file's hyperlink whose display text carries no style: it is drawn where it stands, in the line's font, between
  // the words around it. A hyperlink inside a display text (only an outside file holds one) shows its own text there.
  struct Row {
    const char* fixture;
    std::vector<std::string> shown;
  } rows[] = {
      {"plain-hyperlink", {"See", "the", "site", "now."}},
      {"nested-hyperlink", {"See", "the", "inner", "site", "now."}},
  };
  for (const Row& row : rows) {
    TempDir dir;
    const std::vector<Word> all = words(previewPDF(dir, row.fixture));
    std::vector<std::string> shown;
    for (const Word& w : all) shown.push_back(w.text);
    ASSERT_EQ(shown, row.shown) << row.fixture;
    for (size_t i = 1; i < all.size(); ++i) {
      EXPECT_NEAR(all[i].yMin, all[0].yMin, 0.5) << row.fixture << " " << all[i].text;
      EXPECT_NEAR(all[i].yMax - all[i].yMin, all[0].yMax - all[0].yMin, 0.5) << row.fixture << " " << all[i].text;
      EXPECT_GT(all[i].xMin, all[i - 1].xMax) << row.fixture << " " << all[i].text;
    }
  }
}
