#define POINTERHOLDER_TRANSITION 4

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <poppler.h>

#include <sched.h>

#include <random>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "platform/foundation/Error.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/graphics/FontDatabase.h"
#include "platform/graphics/FontFile.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PDFDocument.h"
#include "platform/graphics/PDFFileWriter.h"
#include "platform/graphics/ImageFixtures.h"
#include "support/TestEnvironment.h"

namespace {

// Runs a shell command; answers its standard output and sets its exit status.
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

std::string quoted(const std::filesystem::path& path) {
  std::string quoted(1, '\'');
  quoted += path.string();
  quoted += '\'';
  return quoted;
}

void expectCleanCheck(const std::filesystem::path& path) {
  int status = 0;
  std::string out = run("qpdf --check " + quoted(path), &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("No syntax or stream encoding errors found"), std::string::npos) << out;
}

struct ReadLink {
  size_t page;
  std::vector<double> rect;
  std::string destination, url;
};

struct ReadBack {
  std::vector<std::vector<double>> mediaBoxes;
  std::map<std::string, std::pair<size_t, std::vector<double>>> destinations;  // name -> page, [x, y]
  std::vector<ReadLink> links;
};

std::vector<double> numbers(QPDFObjectHandle array) {
  std::vector<double> values;
  for (auto& item : array.getArrayAsVector()) values.push_back(item.getNumericValue());
  return values;
}

// What libqpdf reads back of the file: media boxes, the destination name tree and every link annotation.
ReadBack readBack(const std::filesystem::path& path) {
  ReadBack result;
  QPDF pdf;
  pdf.processFile(path.c_str());
  auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
  std::map<QPDFObjGen, size_t> pageIndex;
  for (size_t i = 0; i < pages.size(); ++i) {
    QPDFObjectHandle page = pages[i].getObjectHandle();
    pageIndex[page.getObjGen()] = i;
    result.mediaBoxes.push_back(numbers(page.getKey("/MediaBox")));
  }
  QPDFObjectHandle dests = pdf.getRoot().getKey("/Names").getKeyIfDict("/Dests");
  if (dests.isDictionary()) {
    auto names = dests.getKey("/Names").getArrayAsVector();
    for (size_t i = 0; i + 1 < names.size(); i += 2) {
      auto target = names[i + 1].getArrayAsVector();
      result.destinations[names[i].getStringValue()] = {pageIndex.at(target[0].getObjGen()),
                                                         {target[2].getNumericValue(), target[3].getNumericValue()}};
    }
  }
  for (size_t i = 0; i < pages.size(); ++i) {
    QPDFObjectHandle annotations = pages[i].getObjectHandle().getKey("/Annots");
    if (!annotations.isArray()) continue;
    for (auto& annotation : annotations.getArrayAsVector()) {
      ReadLink link{i, numbers(annotation.getKey("/Rect")), "", ""};
      if (annotation.hasKey("/Dest")) link.destination = annotation.getKey("/Dest").getStringValue();
      if (annotation.hasKey("/A")) link.url = annotation.getKey("/A").getKey("/URI").getStringValue();
      result.links.push_back(link);
    }
  }
  return result;
}

}  // namespace

TEST(PDFDocument, PagesDestinationsAndLinksPassTheCheckAndReadBack) {
  tavren_test::TempDir dir;
  auto path = dir / "out.pdf";
  auto document = pf::make<pf::PDFDocument>(path);
  document->setMetadata({"A title", "An author", "", "", ""});

  auto page = document->beginPage(pf::Rect(0, 0, 200, 300));
  ASSERT_TRUE(page);
  EXPECT_FALSE(document->beginPage(pf::Rect(0, 0, 100, 100)));  // one page at a time
  page->setFillColor(1, 0, 0, 1);
  page->fillRect(pf::Rect(0, 0, 50, 50));
  page->translate(10, 20);
  // In user space: the translation moves destinations and links with the drawing.
  page->addDestinationAtPoint("intro", pf::Point{0, 0});
  page->setDestinationForRect("chapter (2)\\x", pf::Rect(0, 0, 40, 10));
  EXPECT_TRUE(page->setURLForRect("https://example.org/a b", pf::Rect(0, 0, 1, 1)) == false);
  EXPECT_TRUE(page->setURLForRect("HTTPS://example.org/\xC3\xA9t\xC3\xA9?q=1#top", pf::Rect(0, 30, 40, 10)));
  page->setDestinationForRect("nowhere", pf::Rect(0, 60, 10, 10));  // no page adds it: left out
  document->endPage();

  // A second, landscape page whose media box does not start at the origin.
  pf::LogCapture capture;
  page = document->beginPage(pf::Rect(100, 100, 400, 250));
  ASSERT_TRUE(page);
  page->addDestinationAtPoint("chapter (2)\\x", pf::Point{150, 110});
  page->addDestinationAtPoint("\u05E4\u05E8\u05E7", pf::Point{100, 100});  // a Hebrew name
  page->addDestinationAtPoint("intro", pf::Point{0, 0});  // a second "intro" (a title over two lines): the first counts
  page->setDestinationForRect("\u05E4\u05E8\u05E7", pf::Rect(110, 120, 20, 20));
  EXPECT_TRUE(page->setURLForRect("mailto:someone@example.org?subject=Hi", pf::Rect(110, 200, 20, 20)));
  ASSERT_TRUE(document->close());
  EXPECT_TRUE(capture.contains("PDF link to a destination no page has, left out: nowhere"));

  expectCleanCheck(path);
  ReadBack back = readBack(path);
  ASSERT_EQ(back.mediaBoxes.size(), 2u);
  EXPECT_EQ(back.mediaBoxes[0], (std::vector<double>{0, 0, 200, 300}));
  EXPECT_EQ(back.mediaBoxes[1], (std::vector<double>{0, 0, 400, 250}));

  std::string hebrew = pf::PDFDocument::destinationNameBytes("\u05E4\u05E8\u05E7");
  EXPECT_EQ(hebrew, std::string("\xFE\xFF\x05\xE4\x05\xE8\x05\xE7", 8));
  ASSERT_EQ(back.destinations.size(), 3u);
  // PDF space: y upward from the bottom of the page.
  EXPECT_EQ(back.destinations["intro"], (std::pair<size_t, std::vector<double>>{0, {10, 280}}));
  EXPECT_EQ(back.destinations["chapter (2)\\x"], (std::pair<size_t, std::vector<double>>{1, {50, 240}}));
  EXPECT_EQ(back.destinations[hebrew], (std::pair<size_t, std::vector<double>>{1, {0, 250}}));

  ASSERT_EQ(back.links.size(), 4u);
  EXPECT_EQ(back.links[0].page, 0u);
  EXPECT_EQ(back.links[0].destination, "chapter (2)\\x");
  EXPECT_EQ(back.links[0].rect, (std::vector<double>{10, 270, 50, 280}));
  EXPECT_EQ(back.links[1].url, "https://example.org/%C3%A9t%C3%A9?q=1#top");
  EXPECT_EQ(back.links[2].page, 1u);
  EXPECT_EQ(back.links[2].destination, hebrew);
  EXPECT_EQ(back.links[2].rect, (std::vector<double>{10, 210, 30, 230}));
  EXPECT_EQ(back.links[3].url, "mailto:someone@example.org?subject=Hi");

  // poppler lists the same destinations.
  int status = 0;
  std::string dests = run("pdfinfo -dests " + quoted(path), &status);
  EXPECT_EQ(status, 0) << dests;
  EXPECT_NE(dests.find("\"intro\""), std::string::npos) << dests;
  EXPECT_NE(dests.find("\"chapter (2)\\x\""), std::string::npos) << dests;
  std::string info = run("pdfinfo " + quoted(path), &status);
  EXPECT_NE(info.find("A title"), std::string::npos) << info;

  // A reader follows the links: poppler resolves each named link to its page and point.
  GError* gerror = nullptr;
  std::string uri = "file://" + path.string();
  PopplerDocument* reader = poppler_document_new_from_file(uri.c_str(), nullptr, &gerror);
  ASSERT_TRUE(reader);
  std::vector<std::string> resolved;
  for (int index = 0; index < 2; ++index) {
    PopplerPage* readerPage = poppler_document_get_page(reader, index);
    GList* mapping = poppler_page_get_link_mapping(readerPage);
    for (GList* item = mapping; item; item = item->next) {
      auto* link = static_cast<PopplerLinkMapping*>(item->data);
      if (link->action->type == POPPLER_ACTION_URI) {
        resolved.push_back(std::string("uri ") + link->action->uri.uri);
      } else if (link->action->type == POPPLER_ACTION_GOTO_DEST &&
                 link->action->goto_dest.dest->type == POPPLER_DEST_NAMED) {
        PopplerDest* dest = poppler_document_find_dest(reader, link->action->goto_dest.dest->named_dest);
        resolved.push_back(dest ? "page " + std::to_string(dest->page_num) + " at " +
                                      std::to_string(static_cast<int>(dest->left)) + "," +
                                      std::to_string(static_cast<int>(dest->top))
                                : "unresolved");
        if (dest) poppler_dest_free(dest);
      }
    }
    poppler_page_free_link_mapping(mapping);
    g_object_unref(readerPage);
  }
  g_object_unref(reader);
  std::sort(resolved.begin(), resolved.end());
  EXPECT_EQ(resolved, (std::vector<std::string>{"page 2 at 0,250", "page 2 at 50,240",
                                                "uri https://example.org/%C3%A9t%C3%A9?q=1#top",
                                                "uri mailto:someone@example.org?subject=Hi"}));

  // The drawing landed where it was drawn: red in the top-left corner of the first page.
  auto image = pf::Image::withContentsOfFile(pf::String::fromUTF8(path.string()));
  ASSERT_TRUE(image);
  auto raster = pf::GraphicsContext::imageContext(200, 300);
  raster->drawImage(*image, pf::Rect(0, 0, 200, 300), pf::Rect(), 1);
  uint8_t pixel[4];
  ASSERT_TRUE(raster->pixelAt(10, 10, pixel));
  EXPECT_EQ((std::vector<int>{pixel[0], pixel[1], pixel[2]}), (std::vector<int>{255, 0, 0}));
  ASSERT_TRUE(raster->pixelAt(100, 100, pixel));
  EXPECT_EQ(pixel[3], 0);
}

// A long document: every page stands in its place with its size, its text in its font, its destination and its
// link; each face is embedded once and each picture stored once, however many pages draw them.
TEST(PDFDocument, LongDocumentKeepsPagesInOrderAndEachFaceAndPictureOnce) {
  pf::Ref<pf::FontFile> sans = pf::FontDatabase::shared().fontWithPostscriptName("DejaVuSans");
  ASSERT_TRUE(sans);
  std::vector<float> advances = sans->advanceWidths();
  {
    tavren_test::TempDir dir;
    auto path = dir / "long.pdf";
    constexpr int kPages = 70;
    auto sizeOf = [](int p) { return p % 9 == 4 ? pf::Size{300, 200} : pf::Size{200, 300}; };
    // One picture drawn on every page at sizes of its own, through two images of the same bytes.
    const std::string png = imagefixtures::makePNG(imagefixtures::quad(false));
    pf::Ref<pf::Image> pictures[2] = {pf::Image::withData(imagefixtures::toData(png), "png"),
                                      pf::Image::withData(imagefixtures::toData(png), "png")};
    ASSERT_TRUE(pictures[0] && pictures[1]);
    auto destination = [](int p) { return pf::String::fromUTF8(std::string(1, 'd').append(std::to_string(p))); };
    auto write = [&](const std::filesystem::path& to) {
      auto document = pf::make<pf::PDFDocument>(to);
      document->setMetadata({"Many pages", "", "", "", ""});
      pf::Ref<pf::GraphicsContext> kept;
      for (int p = 0; p < kPages; ++p) {
        auto page = document->beginPage(pf::Rect(pf::Point{0, 0}, sizeOf(p)));
        if (!page) return false;
        pf::String text = pf::String::fromUTF8("Page " + std::to_string(p));
        std::vector<uint16_t> glyphs;
        std::vector<pf::Point> positions;
        float x = 20;
        for (uint32_t i = 0; i < text.length(); ++i) {
          glyphs.push_back(static_cast<uint16_t>(sans->charIndex(text[i])));
          positions.push_back(pf::Point{x, 40});
          x += advances[glyphs.back()] * 12;
        }
        page->drawGlyphRun(*sans, 12, glyphs.data(), positions.data(), glyphs.size(), text);
        page->drawImage(*pictures[p % 2], pf::Rect(20, 100, 30 + float(p), 20 + float(p % 7)), pf::Rect(), 1);
        page->addDestinationAtPoint(destination(p), pf::Point{10, 10});
        page->setDestinationForRect(destination((p * 7 + 3) % kPages), pf::Rect(10, 50, 40, 10));
        document->endPage();
        // Drawing through a context kept past its page reaches no page.
        if (p == 0) kept = page;
        kept->fillRect(pf::Rect(0, 0, 200, 200));
      }
      return document->close();
    };
    ASSERT_TRUE(write(path));
    // The streams are compressed on the cores there are; on one core the file is the same, byte for byte.
    {
      cpu_set_t all, one;
      ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
      CPU_ZERO(&one);
      for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
          CPU_SET(cpu, &one);
          break;
        }
      ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
      const bool written = write(dir / "one-core.pdf");
      sched_setaffinity(0, sizeof all, &all);
      ASSERT_TRUE(written);
      auto bytes = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      };
      EXPECT_EQ(bytes(path), bytes(dir / "one-core.pdf"));
    }

    expectCleanCheck(path);
    ReadBack back = readBack(path);
    ASSERT_EQ(back.mediaBoxes.size(), size_t(kPages));
    ASSERT_EQ(back.destinations.size(), size_t(kPages));
    ASSERT_EQ(back.links.size(), size_t(kPages));
    for (int p = 0; p < kPages; ++p) {
      pf::Size size = sizeOf(p);
      EXPECT_EQ(back.mediaBoxes[p], (std::vector<double>{0, 0, size.width, size.height})) << p;
      EXPECT_EQ(back.destinations["d" + std::to_string(p)],
                (std::pair<size_t, std::vector<double>>{size_t(p), {10, size.height - 10}}));
      EXPECT_EQ(back.links[p].page, size_t(p));
      EXPECT_EQ(back.links[p].destination, "d" + std::to_string((p * 7 + 3) % kPages));
    }
    int status = 0;
    std::string text = run("pdftotext -enc UTF-8 " + quoted(path) + " -", &status);
    ASSERT_EQ(status, 0) << text;
    std::vector<std::string> pageTexts;
    std::istringstream pagesIn(text);
    for (std::string pageText; std::getline(pagesIn, pageText, '\f');) pageTexts.push_back(pageText);
    ASSERT_GE(pageTexts.size(), size_t(kPages));
    for (int p = 0; p < kPages; ++p)
      EXPECT_EQ(pageTexts[p].substr(0, pageTexts[p].find('\n')), "Page " + std::to_string(p));
    std::string info = run("pdfinfo " + quoted(path), &status);
    EXPECT_NE(info.find("Many pages"), std::string::npos) << info;
    std::string fonts = run("pdffonts " + quoted(path), &status);
    EXPECT_EQ(fonts.find(" no "), std::string::npos) << fonts;  // every font embedded as a subset with its map
    // One subset of the face, with every glyph the document shows.
    size_t subsets = 0;
    for (size_t at = fonts.find("+DejaVuSans"); at != std::string::npos; at = fonts.find("+DejaVuSans", at + 1)) subsets++;
    EXPECT_EQ(subsets, 1u) << fonts;
    // The picture is stored once, at its own pixels, however many pages draw it and at what size.
    std::istringstream images(run("pdfimages -list " + quoted(path), &status));
    std::set<std::string> objects;
    int uses = 0;
    for (std::string line; std::getline(images, line);) {
      std::istringstream fields(line);
      std::string page, number, type, width, height, colour, components, bits, encoding, interpolate, object;
      if (!(fields >> page >> number >> type >> width >> height >> colour >> components >> bits >> encoding >>
            interpolate >> object) || type != "image")
        continue;
      uses++;
      objects.insert(object);
      EXPECT_EQ(width + "x" + height, "2x2");
    }
    EXPECT_EQ(uses, kPages);
    EXPECT_EQ(objects.size(), 1u);
    // The kept page shows only its text: nothing drawn after its end covered it.
    auto image = pf::Image::withContentsOfFile(pf::String::fromUTF8(path.string()));
    ASSERT_TRUE(image);
    auto raster = pf::GraphicsContext::imageContext(200, 300);
    raster->drawImage(*image, pf::Rect(0, 0, 200, 300), pf::Rect(), 1);
    uint8_t pixel[4];
    ASSERT_TRUE(raster->pixelAt(150, 150, pixel));
    EXPECT_EQ(pixel[3], 0);
  }
}

// The outline nests each entry under the last one of a lower level before it, whatever the jump in levels; each
// entry shows its page and point. The document is closed in two steps, the file written by another thread.
TEST(PDFDocument, OutlineNestsByLevelAndTheFileIsWrittenOnAnotherThread) {
  tavren_test::TempDir dir;
  auto path = dir / "outline.pdf";
  auto document = pf::make<pf::PDFDocument>(path);
  EXPECT_FALSE(document->writeFinished());  // nothing finished yet
  struct Entry {
    int32_t level;
    const char* title;
    size_t page;
  };
  const Entry entries[] = {{0, "One", 0},         {2, "One, deep", 0}, {1, "One, a", 1},
                           {0, "שניים (two)", 1}, {-3, "Three", 2}, {1, "Three, a", 2}};
  for (size_t page = 0; page < 3; ++page) {
    ASSERT_TRUE(document->beginPage(pf::Rect(0, 0, 200, 300)));
    for (const Entry& entry : entries)
      if (entry.page == page) document->addOutlineItem(entry.level, pf::String::fromUTF8(entry.title), {20, 100});
    document->endPage();
  }
  document->addOutlineItem(0, "no page open", {0, 0});  // left out
  EXPECT_EQ(document->outlineItemCount(), 6u);
  ASSERT_TRUE(document->finishDrawing());
  EXPECT_FALSE(document->finishDrawing());
  bool written = false;
  std::thread writer([&] { written = document->writeFinished(); });
  writer.join();
  ASSERT_TRUE(written);
  expectCleanCheck(path);

  QPDF pdf;
  pdf.processFile(path.c_str());
  EXPECT_EQ(pdf.getRoot().getKey("/PageMode").getName(), "/UseOutlines");
  auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
  QPDFOutlineDocumentHelper outlines(pdf);
  std::vector<std::string> read;
  std::function<void(std::vector<QPDFOutlineObjectHelper>, std::string)> walk = [&](auto items, std::string indent) {
    for (auto& item : items) {
      QPDFObjectHandle dest = item.getDest();
      size_t page = 0;
      while (page < pages.size() && pages[page].getObjectHandle().getObjGen() != dest.getArrayItem(0).getObjGen()) ++page;
      read.push_back(indent + item.getTitle() + " p" + std::to_string(page) + " " +
                     std::to_string(int(dest.getArrayItem(2).getNumericValue())) + "," +
                     std::to_string(int(dest.getArrayItem(3).getNumericValue())) + " n" +
                     std::to_string(item.getCount()));
      walk(item.getKids(), indent + "  ");
    }
  };
  walk(outlines.getTopLevelOutlines(), "");
  EXPECT_EQ(read, (std::vector<std::string>{"One p0 20,200 n2", "  One, deep p0 20,200 n0", "  One, a p1 20,200 n0",
                                            "שניים (two) p1 20,200 n0",
                                            "Three p2 20,200 n1", "  Three, a p2 20,200 n0"}));
  EXPECT_EQ(pdf.getRoot().getKey("/Outlines").getKey("/Count").getIntValue(), 6);
}

TEST(PDFDocument, FailedWritesKeepTheOldFileAndBadPagesAreRefused) {
  tavren_test::TempDir dir;
  auto path = dir / "keep.pdf";
  tavren_test::writeFile(path, "old contents");

  // No pages: nothing is written.
  auto empty = pf::make<pf::PDFDocument>(path);
  pf::Ref<pf::Error> error;
  EXPECT_FALSE(empty->close(&error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), pf::PDFErrorNoPages);
  EXPECT_EQ(tavren_test::readFile(path), "old contents");

  // Media boxes that cannot be pages.
  auto document = pf::make<pf::PDFDocument>(path);
  for (pf::Rect box : {pf::Rect(0, 0, 0, 100), pf::Rect(0, 0, -5, 100), pf::Rect(0, 0, 20000, 100),
                       pf::Rect(0, 0, std::nanf(""), 100)})
    EXPECT_FALSE(document->beginPage(box));

  // A path that cannot be written (its folder is a file): the close fails after drawing, the old file stays.
  auto locked = pf::make<pf::PDFDocument>(path / "inside.pdf");
  ASSERT_TRUE(locked->beginPage(pf::Rect(0, 0, 100, 100)));
  error = nullptr;
  EXPECT_FALSE(locked->close(&error));
  EXPECT_TRUE(error);
  EXPECT_EQ(tavren_test::readFile(path), "old contents");
  EXPECT_FALSE(locked->close());  // closes once

  // A document dropped unclosed writes nothing, even while its page context outlives it.
  pf::Ref<pf::GraphicsContext> stale;
  {
    auto dropped = pf::make<pf::PDFDocument>(path);
    stale = dropped->beginPage(pf::Rect(0, 0, 100, 100));
    ASSERT_TRUE(stale);
  }
  stale->fillRect(pf::Rect(0, 0, 10, 10));
  stale = nullptr;
  EXPECT_EQ(tavren_test::readFile(path), "old contents");
}

TEST(PDFDocument, OnlyWellFormedWebAndMailAddressesBecomeLinks) {
  struct Case {
    const char* url;
    const char* link;  // null when refused
  };
  const Case cases[] = {
      {"http://example.org", "http://example.org"},
      {"  https://Example.org:8080/p/a;b?x=1&y=%20#frag  ", "https://Example.org:8080/p/a;b?x=1&y=%20#frag"},
      {"HTTP://user:pw@host/", "http://user:pw@host/"},
      {"http://[::1]:80/", "http://[::1]:80/"},
      {"https://example.org/\xE2\x82\xAC", "https://example.org/%E2%82%AC"},
      {"mailto:a@b.org", "mailto:a@b.org"},
      {"MailTo:a.b@c.org?subject=x&body=y", "mailto:a.b@c.org?subject=x&body=y"},
      {"javascript:alert(1)", nullptr},
      {"file:///etc/passwd", nullptr},
      {"ftp://example.org/", nullptr},
      {"data:text/html,hi", nullptr},
      {"http:example.org", nullptr},
      {"http://", nullptr},
      {"http:///path", nullptr},
      {"http://exa mple.org/", nullptr},
      {"http://example.org/a b", nullptr},
      {"http://example.org/<script>", nullptr},
      {"http://example.org/\"q\"", nullptr},
      {"http://example.org/%zz", nullptr},
      {"http://example.org/%4", nullptr},
      {"http://example.org:99999/", nullptr},
      {"http://example.org:8a/", nullptr},
      {"http://ex\x01" "ample.org/", nullptr},
      {"https://example.org/\nx", nullptr},
      {"mailto:", nullptr},
      {"mailto:nobody", nullptr},
      {"mailto:@example.org", nullptr},
      {"mailto:a@", nullptr},
      {"mailto:?to=a@b.org", nullptr},
      {"example.org", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    std::string ascii;
    bool ok = pf::PDFDocument::linkableURL(pf::String(c.url), &ascii);
    EXPECT_EQ(ok, c.link != nullptr) << c.url;
    if (ok && c.link) {
      EXPECT_EQ(ascii, c.link) << c.url;
    }
  }
  EXPECT_FALSE(pf::PDFDocument::linkableURL(pf::String()));
  pf::LogCapture capture;
  auto context = pf::GraphicsContext::recordingContext();
  EXPECT_FALSE(context->setURLForRect("javascript:alert(1)", pf::Rect(0, 0, 5, 5)));
  EXPECT_TRUE(capture.contains("PDF link refused, not a web or mail address: javascript:alert(1)"));
}

// A file larger than a piece comes in pieces whose concatenation is the file: every offset of the cross-reference
// table names its object there, a large stream stands whole, the same bytes come with worker threads and without,
// and the file passes the check.
TEST(PDFFileWriter, PiecesJoinIntoTheFileTheirTableNames) {
  auto write = [](size_t threads) {
    pf::PDFFileWriter writer(threads);
    const uint32_t pages = writer.reserve(), catalog = writer.reserve();
    std::string kids;
    std::mt19937 random(7);
    for (int k = 0; k < 400; ++k) {
      const uint32_t page = writer.reserve(), content = writer.reserve();
      std::string data;
      for (int i = 0; i < 600; ++i) data += std::to_string(random() % 1000) + " 0 m ";
      writer.addStream(content, "", std::move(data), k % 3 == 0 ? 1 : 0);
      writer.addObject(page, "<</Type/Page/Parent " + std::to_string(pages) + " 0 R/MediaBox[0 0 100 100]/Contents " +
                                 std::to_string(content) + " 0 R>>");
      kids += std::to_string(page) + " 0 R ";
    }
    // Stored as it is, larger than a quarter of a piece.
    const uint32_t large = writer.reserve();
    std::string noise(700000, '\0');
    for (char& c : noise) c = char(random());
    writer.addStream(large, "", noise, 0);
    writer.addObject(pages, "<</Type/Pages/Kids[" + kids + "]/Count 400>>");
    writer.addObject(catalog, "<</Type/Catalog/Pages " + std::to_string(pages) + " 0 R>>");
    return std::make_pair(writer.finish(catalog, 0), noise);
  };
  const auto [pieces, noise] = write(3);
  ASSERT_GE(pieces.size(), 4u);
  std::string file;
  for (const std::string& piece : pieces) file += piece;
  EXPECT_TRUE(std::find(pieces.begin(), pieces.end(), noise) != pieces.end());
  std::string alone;
  for (const std::string& piece : write(0).first) alone += piece;
  EXPECT_EQ(file, alone);
  const size_t table = file.rfind("xref\n0 ");
  ASSERT_NE(table, std::string::npos);
  std::istringstream entries(file.substr(table + 7));
  size_t count = 0;
  entries >> count;
  ASSERT_EQ(count, 802u + 2u);
  std::string offset, generation, kind;
  entries >> offset >> generation >> kind;  // the free head
  for (size_t number = 1; number < count; ++number) {
    entries >> offset >> generation >> kind;
    const std::string head = std::to_string(number) + " 0 obj\n";
    EXPECT_EQ(file.compare(std::stoull(offset), head.size(), head), 0) << "object " << number;
  }
  tavren_test::TempDir dir;
  const auto path = dir / "pieces.pdf";
  const std::vector<std::string_view> views(pieces.begin(), pieces.end());
  ASSERT_TRUE(pf::writeFileAtomically(path, std::span<const std::string_view>(views)));
  expectCleanCheck(path);
}

TEST(PDFDocument, DiscardedPagesLeaveNothingInTheFile) {
  tavren_test::TempDir dir;
  auto path = dir / "out.pdf";
  auto document = pf::make<pf::PDFDocument>(path);
  auto page = document->beginPage(pf::Rect(0, 0, 200, 300));
  ASSERT_TRUE(page);
  page->fillRect(pf::Rect(0, 0, 50, 50));
  page->addDestinationAtPoint("gone", pf::Point{0, 0});
  EXPECT_TRUE(page->setURLForRect("https://example.org/gone", pf::Rect(0, 30, 40, 10)));
  document->addOutlineItem(0, "Gone", pf::Point{0, 0});
  document->endPage();
  // Discarded with a page open: its context draws nothing afterwards.
  auto open = document->beginPage(pf::Rect(0, 0, 100, 100));
  ASSERT_TRUE(open);
  document->discardPages();
  open->fillRect(pf::Rect(0, 0, 10, 10));
  EXPECT_EQ(document->pageCount(), 0u);
  EXPECT_EQ(document->outlineItemCount(), 0u);

  page = document->beginPage(pf::Rect(0, 0, 400, 250));
  ASSERT_TRUE(page);
  page->addDestinationAtPoint("kept", pf::Point{0, 0});
  page->setDestinationForRect("gone", pf::Rect(0, 0, 10, 10));  // its destination went with the discarded page
  document->endPage();
  ASSERT_TRUE(document->close());
  expectCleanCheck(path);
  ReadBack back = readBack(path);
  ASSERT_EQ(back.mediaBoxes.size(), 1u);
  EXPECT_EQ(back.mediaBoxes[0], (std::vector<double>{0, 0, 400, 250}));
  EXPECT_EQ(back.destinations.size(), 1u);
  EXPECT_TRUE(back.destinations.count("kept"));
  EXPECT_TRUE(back.links.empty());
}

TEST(PDFDocument, DiscardingFromAPageKeepsThePagesBeforeIt) {
  tavren_test::TempDir dir;
  auto path = dir / "out.pdf";
  auto document = pf::make<pf::PDFDocument>(path);
  auto kept = document->beginPage(pf::Rect(0, 0, 200, 300));
  ASSERT_TRUE(kept);
  kept->addDestinationAtPoint("kept", pf::Point{0, 0});
  kept->setDestinationForRect("later", pf::Rect(0, 0, 10, 10));
  document->addOutlineItem(0, "Kept", pf::Point{0, 0});
  document->endPage();
  auto gone = document->beginPage(pf::Rect(0, 0, 300, 300));
  ASSERT_TRUE(gone);
  gone->addDestinationAtPoint("gone", pf::Point{0, 0});
  EXPECT_TRUE(gone->setURLForRect("https://example.org/gone", pf::Rect(0, 30, 40, 10)));
  document->addOutlineItem(0, "Gone", pf::Point{0, 0});
  document->endPage();
  // The open page goes too: its context draws nothing afterwards.
  auto open = document->beginPage(pf::Rect(0, 0, 100, 100));
  ASSERT_TRUE(open);
  document->discardPagesFrom(1);
  open->fillRect(pf::Rect(0, 0, 10, 10));
  EXPECT_EQ(document->pageCount(), 1u);
  EXPECT_EQ(document->outlineItemCount(), 1u);

  auto page = document->beginPage(pf::Rect(0, 0, 400, 250));
  ASSERT_TRUE(page);
  page->addDestinationAtPoint("later", pf::Point{0, 0});
  page->setDestinationForRect("gone", pf::Rect(0, 0, 10, 10));  // its destination went with the dropped page
  document->endPage();
  ASSERT_TRUE(document->close());
  expectCleanCheck(path);
  ReadBack back = readBack(path);
  ASSERT_EQ(back.mediaBoxes.size(), 2u);
  EXPECT_EQ(back.mediaBoxes[0], (std::vector<double>{0, 0, 200, 300}));
  EXPECT_EQ(back.mediaBoxes[1], (std::vector<double>{0, 0, 400, 250}));
  ASSERT_EQ(back.destinations.size(), 2u);
  EXPECT_EQ(back.destinations.at("kept").first, 0u);
  EXPECT_EQ(back.destinations.at("later").first, 1u);
  ASSERT_EQ(back.links.size(), 1u);
  EXPECT_EQ(back.links[0].page, 0u);
  EXPECT_EQ(back.links[0].destination, "later");
}

// Pages drawn ahead on worker threads are written as the caller's thread alone writes them: a face first shown on
// a later page, a glyph shown for other text on the page after the one that showed it first, layers, opacities,
// pictures, destinations and links told to the document directly among those drawn, pages dropped while they were
// being drawn ahead, the threads changed while a page is open, and a context kept past its page.
TEST(PDFDocument, PagesDrawnAheadAreWrittenAsOneThreadWritesThem) {
  pf::Ref<pf::FontFile> sans = pf::FontDatabase::shared().fontWithPostscriptName("DejaVuSans");
  pf::Ref<pf::FontFile> serif = pf::FontDatabase::shared().fontWithPostscriptName("DejaVuSerif");
  ASSERT_TRUE(sans && serif);
  const std::string png = imagefixtures::makePNG(imagefixtures::quad(false));
  pf::Ref<pf::Image> picture = pf::Image::withData(imagefixtures::toData(png), "png");
  ASSERT_TRUE(picture);
  tavren_test::TempDir dir;
  constexpr int kPages = 60;
  auto name = [](const char* prefix, int p) { return pf::String::fromUTF8(prefix + std::to_string(p)); };
  auto show = [](pf::GraphicsContext& page, const pf::FontFile& font, const std::string& utf8, float y) {
    const pf::String text = pf::String::fromUTF8(utf8);
    const std::vector<float> advances = font.advanceWidths();
    std::vector<uint16_t> glyphs;
    std::vector<pf::Point> positions;
    float x = 20;
    for (uint32_t i = 0; i < text.length(); ++i) {
      glyphs.push_back(static_cast<uint16_t>(font.charIndex(text[i])));
      positions.push_back(pf::Point{x, y});
      x += advances[glyphs.back()] * 12;
    }
    page.drawGlyphRun(font, 12, glyphs.data(), positions.data(), glyphs.size(), text);
  };
  auto write = [&](const std::filesystem::path& to, size_t threads, size_t* ahead) {
    auto document = pf::make<pf::PDFDocument>(to);
    document->setDrawingThreads(threads);
    pf::Ref<pf::GraphicsContext> kept;
    const uint16_t a = static_cast<uint16_t>(sans->charIndex('A'));
    for (int p = 0; p < kPages; ++p) {
      auto page = document->beginPage(pf::Rect(0, 0, 200, 300));
      if (!page) return false;
      // The threads changed while a page is open: the pages from the next one on are drawn by the new number.
      if (p == 50) document->setDrawingThreads(1);
      if (p == 53) document->setDrawingThreads(threads);
      show(*page, *sans, "Page " + std::to_string(p), 40);
      if (p >= 20) show(*page, *serif, "Serif " + std::to_string(p), 60);
      // The glyph of A reads back as A, where it was first shown for it, and then as B.
      const pf::Point at{20, 80};
      page->drawGlyphRun(*sans, 12, &a, &at, 1, pf::String::fromUTF8(p % 3 ? "B" : "A"));
      // A letter's glyph first shown on the page before, which is still being drawn ahead, then for other text.
      const std::string letters = "CDEFGHIJKLMNOQRTUVWXYZ";
      auto letter = [&](int q) { return static_cast<uint16_t>(sans->charIndex(letters[size_t(q - 12)])); };
      if (p >= 12 && p < 12 + int(letters.size())) {
        const uint16_t first = letter(p);
        const pf::Point here{40, 80}, there{60, 80};
        page->drawGlyphRun(*sans, 12, &first, &here, 1, pf::String::fromUTF8(std::string(1, letters[size_t(p - 12)])));
        if (p > 12) {
          const uint16_t before = letter(p - 1);
          page->drawGlyphRun(*sans, 12, &before, &there, 1, pf::String::fromUTF8("?"));
        }
      }
      if (p % 10 == 5) {
        page->setAlpha(0.5);
        page->beginTransparencyLayer();
        page->fillRect(pf::Rect(10, 100, 50, 50));
        page->endTransparencyLayer();
        page->setAlpha(1);
      }
      if (p % 7 == 3) {
        page->saveGState();
        page->setFillColor(0, 0, 1, 0.25f + 0.05f * float(p % 3));
        page->fillRect(pf::Rect(60, 100, 50, 50));
        page->restoreGState();
      }
      if (p % 13 == 6) page->drawImage(*picture, pf::Rect(20, 160, 30, 30), pf::Rect(), 1);
      page->addDestinationAtPoint(name("d", p), pf::Point{10, 10});
      document->addDestination(name("direct", p), pf::Point{10, 20});
      document->addLink(pf::Rect(10, 200, 40, 10), name("d", (p * 7 + 3) % kPages), pf::String());
      page->setDestinationForRect(name("direct", (p * 5 + 1) % kPages), pf::Rect(10, 220, 40, 10));
      document->endPage();
      if (p == 0) kept = page;
      kept->fillRect(pf::Rect(0, 0, 200, 200));
      // Pages dropped while the pages after them are still being drawn ahead.
      if (p == 40) document->discardPagesFrom(35);
    }
    *ahead = document->pagesDrawnAhead();
    return document->close();
  };
  size_t aheadOfOne = 0, aheadOfSeveral = 0;
  ASSERT_TRUE(write(dir / "one.pdf", 1, &aheadOfOne));
  ASSERT_TRUE(write(dir / "several.pdf", 4, &aheadOfSeveral));
  EXPECT_EQ(aheadOfOne, 0u);
  // Many pages were written as drawn ahead; those that would have made a face, picture or state, or shown a glyph
  // for other text than a page before them, were drawn again in their turn.
  EXPECT_GT(aheadOfSeveral, size_t(kPages / 4)) << aheadOfSeveral;
  auto bytes = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  EXPECT_TRUE(bytes(dir / "one.pdf") == bytes(dir / "several.pdf"));
  expectCleanCheck(dir / "several.pdf");
  ReadBack back = readBack(dir / "several.pdf");
  EXPECT_EQ(back.mediaBoxes.size(), size_t(kPages - 6));
}
