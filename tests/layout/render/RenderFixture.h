/*
 * Builds laid-out and rendered pages from a handful of paragraph descriptions, without a real
 * document model behind them. Document turns the descriptions into lines through TextProvider, at
 * a column width it works out beforehand, and keeps the page and section settings that the engine
 * reads. The calls go in order: layout() plans the pages, postLayout() fills the cross-reference
 * and citation maps from them, and render() needs the results of both. Source supplies what lies
 * outside the body text, and the same Source should go to postLayout() and render(), as both ask
 * it for line numbering and floating elements.
 */
#pragma once
// A small document laid out by the layout engine from real lines (text set in DejaVu Sans through the line
// setter, drawn as glyph runs), with footnotes of real lines, an autotitle with a cross-reference to it, a
// hyperlink, a citation and line numbers; and a render source for its pages. Used by the render tests and the
// render benchmark.
#include <algorithm>
#include <string>
#include <vector>

#include "layout/layout/LWColumnProvider.h"
#include "layout/layout/LWNewLayoutEngine.h"
#include "layout/layout/LWNoteState.h"
#include "layout/render/LWAutotitleStrikeContainer.h"
#include "layout/render/LWBookmarkRendering.h"
#include "layout/render/LWCitationStrikeContainer.h"
#include "layout/render/LWHyperlinkStrikeContainer.h"
#include "layout/render/LWPostLayoutPass.h"
#include "layout/render/LWReferenceRendering.h"
#include "layout/render/LWRenderedPageMaker.h"
#include "layout/render/LWSystemFontString.h"
#include "layout/render/LWTableRenderLine.h"
#include "foundation/xml/LWXMLColor.h"
#include "layout/render/LWTextRenderLine.h"
#include "model/references/LWReference.h"
#include "model/values/LWLineNumberingAttributes.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"

namespace rnd {

inline const pf::FontFile& textFont() {
  // The lookup by name can give null, and then the system font stands in. Line breaks and heights
  // follow the font found, so exact positions hold only for one font.
  const pf::FontFile* f = LWSharedFont(pf::String::fromUTF8("DejaVuSans"));
  if (!f) f = LWSystemFont(false);
  return *f;
}

inline LWTextStyle style(float size = 10) {
  LWTextStyle s;
  s.size = size;
  return s;
}

// One object serves the whole document: Document puts it in the settings' streams and passes the
// same pointer to the notes, so the stream a note names is one the engine was given.
class FootnoteStream final : public LWLayoutNoteStream {
 public:
  int32_t notePosition() const override { return kLWNotePositionFootnote; }
  int32_t noteSplittingPermission() const override { return 2; }
  bool maySeparate() const override { return false; }
};

// One chunk is one line, so chunk height, last line height and logical length all come from that
// line, and the arguments for the height are ignored.
class TextChunk final : public LWLineChunk, public LWRenderableChunk {
 public:
  explicit TextChunk(pf::Ref<LWTextRenderLine> line, bool last) : line_(std::move(line)), last_(last) {}
  float calcChunkHeight(bool, float) override { return line_->lineHeight(); }
  float calcAndSetChunkHeight(bool, float) override { return line_->lineHeight(); }
  uint32_t logicalLength() const override { return line_->logicalLength(); }
  uint32_t lineChunkFlags() const override { return 0; }
  bool lastChunkOfParagraph() const override { return last_; }
  float spaceAfter() const override { return 0; }
  float lastLineHeight() const override { return line_->lineHeight(); }
  std::vector<pf::Ref<LWLayoutLine>> chunkLines() const override { return {line_}; }

 private:
  pf::Ref<LWTextRenderLine> line_;
  bool last_;
};

// A note whose text is "n<tab>text": its lines are set once for the column width.
class TextNote final : public LWLayoutNote {
 public:
  // The prefix is an asterisk and a tab, two characters. Both places that report a note prefix
  // count in this fixture return 2 to match, so a change of the prefix must change them too.
  TextNote(LWLayoutNoteStream* stream, const std::string& text, float width) : stream_(stream) {
    auto lines = LWSetTextLines(pf::String::fromUTF8("*\t" + text), textFont(), width, style(8));
    // Only the chunk of the final line is marked as the end of the paragraph; a note set in one
    // line has a single chunk that is marked at once.
    for (size_t i = 0; i < lines.size(); ++i)
      chunks_.push_back(pf::make<TextChunk>(pf::make<LWTextRenderLine>(lines[i], 0), i + 1 == lines.size()));
  }
  LWLayoutNoteStream* stream() const override { return stream_.get(); }
  // Hands out the same prepared chunks on each call, whatever offset and width are asked for. The
  // note is one paragraph, so its first-paragraph height equals the total: three lines of 10 give
  // total 30, first 10 and firstPara 30. Null out-pointers are skipped, and a note without lines
  // reports 0.
  LWChunkList generateChunks(uint32_t, float, float* total, float* first, float* firstPara) override {
    float h = 0;
    for (auto& c : chunks_) h += c->calcChunkHeight(false, 0);
    if (total) *total = h;
    if (first) *first = chunks_.empty() ? 0 : chunks_[0]->calcChunkHeight(true, 0);
    if (firstPara) *firstPara = h;
    return chunks_;
  }
  LWChunkList grabLastNoteChunkCache() override { return chunks_; }

 private:
  pf::Ref<LWLayoutNoteStream> stream_;
  LWChunkList chunks_;
};

enum class SegKind { Autotitle, Reference, Hyperlink, Citation, Bookmark };
// Which strings count depends on the kind: a Reference and a Bookmark use only the id, a Citation
// only the text, an Autotitle and a Hyperlink both.
struct Seg {
  SegKind kind;
  std::string text;  // shown text (the reference's is made from its format)
  std::string id;    // target id, URL
};
struct Para {
  std::string text;
  std::vector<Seg> segs{};
  std::string footnote{};
  // When this is not zero, the text, segments and footnote of the paragraph are not looked at.
  uint32_t tableRows = 0;  // a table of three columns instead of text, one line band per row
};

class TextProvider final : public LWLineProvider {
 public:
  // Sets all lines up front. The engine later asks for them by offset and cannot have them set
  // anew, since setColumnWidth does nothing; the width given here must therefore be the one the
  // columns get.
  TextProvider(const std::vector<Para>& paras, float width, LWLayoutNoteStream* stream) {
    uint32_t offset = 0;
    for (const Para& p : paras) {
      if (p.tableRows) {
        addTable(p.tableRows, width, offset);
        continue;
      }
      auto strikes = LWSetTextLines(pf::String::fromUTF8(p.text), textFont(), width, style());
      for (size_t i = 0; i < strikes.size(); ++i) {
        // A paragraph of a single line gets both flags.
        uint32_t flags = (i == 0 ? uint32_t(kLWLineFirstOfParagraph) : 0u) |
                         (i + 1 == strikes.size() ? uint32_t(kLWLineLastOfParagraph) : 0u);
        std::vector<LWTextRenderLine::Segment> segments;
        LWLineNotes notes;
        // Segments and the footnote go on the first line only. Segments are placed after its words
        // with gaps of 4 and are not broken, so they add to the line's width beyond what the line
        // setter measured; paragraphs that carry them are best kept short.
        if (i == 0) {
          float x = 0;
          for (const LWLineWord& w : strikes[i]->words()) x += w.width();
          x += 4;
          // Character positions of segments continue where the line's own text ends, each one
          // moving on by the length of the segment before it.
          uint32_t at = strikes[i]->length();
          for (const Seg& s : p.segs) {
            // This call also adds to flags, so the line may be made only after the loop over the
            // segments.
            pf::Ref<LWSegmentStrikeContainer> c = makeSegment(s, flags);
            segments.push_back({c, x, at});
            x += c->size().width + 4;
            at += c->length();
          }
          if (!p.footnote.empty()) notes.push_back({pf::make<TextNote>(stream, p.footnote, width), 0});
        }
        auto line = pf::make<LWTextRenderLine>(strikes[i], flags, std::move(segments), std::move(notes));
        // The start is stored before the offset moves on, which keeps starts_ ascending and in
        // step with lines_. Lines of 30 and 25 characters give starts 0 and 30 and a text length
        // of 55.
        starts_.push_back(offset);
        offset += line->logicalLength();
        lines_.push_back(pf::Ref<LWLayoutLine>(line.get()));
      }
    }
    length_ = offset;
  }
  uint32_t textLength() override { return length_; }
  void lineProviderStart() override {}
  void lineProviderEnd() override {}
  void setColumnWidth(float) override {}
  pf::Ref<LWLayoutLine> lineForOffset(uint32_t offset, LWNoteState* noteState, LWLayoutLine*, LWPageInfoProvider*,
                                       bool, uint32_t* lineFlags) override {
    size_t i = size_t(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin()) - 1;
    auto& line = lines_[i];
    if (noteState) {
      // Steps the stream once per note on this line. The restoreState call after the loop is made
      // for lines without notes too.
      for (auto& n : line->getLineNotes()) noteState->stepNote(n.note->stream());
      noteState->restoreState();
    }
    *lineFlags = line->layoutLineFlags();
    return line;
  }
  void resetSequanceCaches() override {}
  const std::vector<pf::Ref<LWLayoutLine>>& lines() const { return lines_; }
  const std::vector<pf::Ref<LWTableRenderLine>>& tableLines() const { return tableLines_; }

 private:
  // Besides making the container, adds the line flag that belongs to its kind to the caller's
  // flags; flags already set stay.
  static pf::Ref<LWSegmentStrikeContainer> makeSegment(const Seg& s, uint32_t& flags) {
    auto strikeOf = [](const std::string& text) {
      // Keeps only the first line the setter returns, so the text must yield at least one.
      return LWSetTextLines(pf::String::fromUTF8(text), textFont(), 0, style()).front();
    };
    switch (s.kind) {
      case SegKind::Autotitle:
        flags |= kLWLineXRef;
        return pf::make<LWAutotitleStrikeContainer>(strikeOf(s.text), pf::String::fromUTF8(s.id), 1);
      case SegKind::Reference: {
        flags |= kLWLineXRef;
        std::vector<pf::Ref<LWReferenceFormatElement>> elements{
            LWReferenceFormatElement::freeTextElementWithText(pf::String::fromUTF8("see page ")),
            LWReferenceFormatElement::pageNumberElement()};
        auto format = pf::make<LWReferenceFormat>(std::move(elements), pf::String::fromUTF8("page"));
        // The second name is derived from the target: a reference to sec2 is itself called
        // ref-sec2.
        return pf::make<LWReferenceRendering>(format, pf::String::fromUTF8(s.id),
                                              pf::String::fromUTF8("ref-" + s.id), textFont(), style());
      }
      case SegKind::Hyperlink:
        flags |= kLWLineHyperlinks;
        return pf::make<LWHyperlinkStrikeContainer>(strikeOf(s.text), pf::String::fromUTF8(s.id), true);
      case SegKind::Citation: {
        flags |= kLWLineCitations;
        auto citation = pf::make<LWExternalCitation>();
        return pf::make<LWCitationStrikeContainer>(strikeOf(s.text), citation, true);
      }
      case SegKind::Bookmark: {
        flags |= kLWLineXRef;
        // A bookmark has no text to measure, so its metrics are given by hand.
        LWFontMetrics metrics;
        metrics.ascent = 9;
        metrics.xHeight = 5;
        return pf::make<LWBookmarkRendering>(pf::String::fromUTF8(s.id), metrics);
      }
    }
    return {};
  }
  // Rows of three cells "rRcC"; row 1's first cell holds a citation.
  void addTable(uint32_t rows, float width, uint32_t& offset) {
    // Rounded down to whole units, so the three columns may fall short of the full width: 220
    // gives columns of 73, together 219.
    float c = std::floor(width / 3);
    auto border = LWCellBorder::cellBorderWithBorderType(1, 0.5f, LWXMLColor::blackColor());
    LWRenderedTableCell::Borders borders{border, border, border, border, {}, {}};
    LWRenderedTableCell::Padding padding{2, 2, 2, 2};
    for (uint32_t r = 0; r < rows; ++r) {
      std::vector<std::vector<pf::Ref<LWLayoutLine>>> cellLines(3);
      float height = 0;
      bool citation = false;
      for (int k = 0; k < 3; ++k) {
        // The cell's text is set 4 narrower than the column, for the padding of 2 at either side;
        // the 4 added to the height below is the padding at top and bottom.
        auto strikes = LWSetTextLines(pf::String::fromUTF8("r" + std::to_string(r) + "c" + std::to_string(k)),
                                      textFont(), c - 4, style(9));
        float h = 0;
        for (auto& st : strikes) {
          uint32_t flags = 0;
          std::vector<LWTextRenderLine::Segment> segs;
          // A table of one row has no row 1 and so gets no citation.
          if (r == 1 && k == 0) {
            segs.push_back({makeSegment({SegKind::Citation, "(Cell 2021)", ""}, flags), 30, st->length()});
            citation = true;
          }
          auto line = pf::make<LWTextRenderLine>(st, flags, std::move(segs));
          h += line->lineHeight();
          cellLines[size_t(k)].push_back(line);
        }
        height = std::max(height, h + 4);
      }
      // Each row becomes a table of its own with a grid of one row, as high as its tallest cell.
      // As a line of its own, it can be placed apart from the rows before and after it.
      auto grid = pf::make<LWTableGrid>(std::vector<float>{c, c, c}, std::vector<float>{height}, 0, false);
      std::vector<pf::Ref<LWRenderedTableCell>> cells;
      for (int k = 0; k < 3; ++k)
        cells.push_back(pf::make<LWRenderedTableCell>(LWGridRectMake(k, 0, 1, 1), cellLines[size_t(k)],
                                                      pf::Ref<LWBackgroundColor>(), borders,
                                                      grid->rectFromGridRect(LWGridRectMake(k, 0, 1, 1)), padding, 0,
                                                      false, false, citation && k == 0));
      auto table = pf::make<LWRenderedTable>(std::move(cells), grid, grid->pixelSize(), pf::Point{0, 0}, r == 0,
                                             r + 1 == rows, false, false, citation, 1);
      auto line = pf::make<LWTableRenderLine>(table, r + 1 == rows ? uint32_t(kLWLineLastOfParagraph) : 0u, false);
      // The offset belongs to the constructor and is passed by reference, so paragraphs after the
      // table carry on from its last row.
      starts_.push_back(offset);
      offset += line->logicalLength();
      tableLines_.push_back(line);
      lines_.push_back(pf::Ref<LWLayoutLine>(line.get()));
    }
  }

  std::vector<pf::Ref<LWLayoutLine>> lines_;
  std::vector<pf::Ref<LWTableRenderLine>> tableLines_;
  std::vector<uint32_t> starts_;
  uint32_t length_ = 0;
};

// Answers alike for all offsets, so the document has one section and one page format. Document
// fills the fields in before layout reads them.
class Settings final : public LWLayoutSettingsSource {
 public:
  LWSectionSettings section;
  LWPageSettings page;
  std::vector<pf::Ref<LWLayoutNoteStream>> streams;
  LWSectionSettings sectionSettingsAtOffset(uint32_t) override { return section; }
  LWPageSettings pageSettingsAtOffset(uint32_t) override { return page; }
  std::vector<pf::Ref<LWLayoutNoteStream>> noteStreams() override { return streams; }
};

// Header "Running head", footer with the page number, two columns with a gutter line and line numbers.
class Source final : public LWRenderPageSource {
 public:
  pf::Ref<LWLineNumberingAttributes> numbering = LWLineNumberingAttributes::defaultLineNumberingAttributes();
  std::vector<pf::Ref<LWFloatingElementRendering>> floating;  // on the first page
  std::vector<pf::Ref<LWLayoutLine>> headerLines(LWNewPageModel&, float width) override {
    return {pf::make<LWTextRenderLine>(LWSetTextLines(pf::String::fromUTF8("Running head"), textFont(), width,
                                                      style(9)).front(), 0)};
  }
  std::vector<pf::Ref<LWLayoutLine>> footerLines(LWNewPageModel& model, float width) override {
    return {pf::make<LWTextRenderLine>(LWSetTextLines(pf::String::fromUTF8("Page ").byAppending(
                                                          model.getPageNumberString()), textFont(), width,
                                                      style(9)).front(), 0)};
  }
  std::vector<pf::Ref<LWFloatingElementRendering>> floatingElements(const LWNewPageModel& model) override {
    // postLayout() repeats this first-page rule in its own callback; the two must stay in
    // agreement.
    return model.pageIndex() == 0 ? floating : std::vector<pf::Ref<LWFloatingElementRendering>>{};
  }
  LWRenderedFlachta::GutterLine gutterLine(const LWPlannedFlachta&) override {
    LWRenderedFlachta::GutterLine g;
    g.type = 1;
    g.width = 0.5f;
    return g;
  }
  pf::Ref<LWLineNumberingAttributes> lineNumberAttributes(const LWPlannedFlachta&) override { return numbering; }
  uint32_t notePrefixCharacterCount(const LWLayoutNote*) override { return 2; }
};

// Numbered words make a place in the text recognisable: words(40, 2) gives "word40 word41". A
// count of 0 gives an empty string.
inline std::string words(uint32_t first, uint32_t count) {
  std::string s;
  for (uint32_t i = 0; i < count; ++i) s += (i ? " word" : "word") + std::to_string(first + i);
  return s;
}

struct Document {
  pf::Ref<Settings> settings = pf::make<Settings>();
  pf::Ref<FootnoteStream> footnotes = pf::make<FootnoteStream>();
  pf::Ref<TextProvider> provider;
  std::vector<pf::Ref<LWPlannedPage>> planned;
  pf::Ref<LWXRefMap> xrefMap;
  pf::Ref<LWCitationMap> citationMap;
  LWPostLayoutResult post;

  // paragraphs: of 40 words each; the fixture's special paragraphs come first.
  explicit Document(uint32_t paragraphs, bool extras = true) {
    settings->section.columnCount = 2;
    settings->section.gutterWidth = 11;
    settings->page.pageSize = {595, 842};
    settings->page.margins = {false, 72, 72, 72, 72};
    settings->page.hasHeader = settings->page.hasFooter = true;
    settings->page.headerHeight = settings->page.footerHeight = 20;
    settings->streams = {footnotes};
    // The text width is the page's 595 less the two side margins of 72, that is 451. The column
    // count and gutter must be set before this call, which reads them from the section.
    float width = LWPlannedFlachta::calculatedColumnWidth(settings->section, 595 - 144);
    std::vector<Para> paras;
    if (extras) {
      paras.push_back({"1 Introduction", {{SegKind::Autotitle, "Chapter One", "sec1"}}});
      // This reference points forward: its target sec2 comes only after the middle body paragraph,
      // so the page number is not yet known when the reference is first met.
      paras.push_back({"As shown", {{SegKind::Reference, "", "sec2"}, {SegKind::Hyperlink, "website", "https://example.org/"},
                                    {SegKind::Citation, "(Author 2020)", ""}}, "A footnote with noteword text."});
      paras.push_back({"Unsafe", {{SegKind::Hyperlink, "script", "javascript:alert(1)"}, {SegKind::Bookmark, "", "mark1"}}});
      paras.push_back({"", {}, "", 100});
    }
    for (uint32_t i = 0; i < paragraphs; ++i) {
      // Numbering runs on between paragraphs: paragraph 0 holds word0 to word39, paragraph 1
      // word40 to word79. With 10 paragraphs, the sec2 title follows paragraph 5; with none, it is
      // left out.
      paras.push_back({words(i * 40, 40)});
      if (extras && i == paragraphs / 2) paras.push_back({"2 Results", {{SegKind::Autotitle, "Chapter Two", "sec2"}}});
    }
    // A target id that must be escaped in the file: brackets, a backslash and a letter beyond ASCII.
    if (extras)
      paras.push_back({"3 End", {{SegKind::Autotitle, "Closing", "end (3) \\ \u00e9t\u00e9"},
                                 {SegKind::Reference, "", "figure1"}}});
    provider = pf::make<TextProvider>(paras, width, footnotes.get());
  }

  void layout() {
    // The page map and column provider live only for this call; the planned pages are held by
    // reference in planned and outlast them.
    auto map = pf::make<LWPageMap>();
    auto columns = pf::make<LWColumnProviderImp>(settings.get(), map.get());
    auto engine = pf::make<LWNewLayoutEngine>(provider.get(), columns.get(), settings->noteStreams());
    engine->runLayout(nullptr);
    planned = columns->plannedPages();
  }

  // The post-layout pass; run twice, as a document flows again after targets it references have moved.
  void postLayout(Source& source) {
    LWPostLayoutSettings s;
    s.lineNumbering = [&](const LWPlannedFlachta& f) { return source.lineNumberAttributes(f); };
    s.notePrefixCharacterCount = [](const LWLayoutNote*) { return 2u; };
    s.floatingElements = [&](const LWPlannedPage& page) {
      return page.pageModel()->pageIndex() == 0 ? source.floating : std::vector<pf::Ref<LWFloatingElementRendering>>{};
    };
    for (int pass = 0; pass < 2; ++pass) {
      // Keeps the older map alive through the pass, since xrefMap is replaced on the next line. On
      // the first call the first pass has no earlier map, and the second gets the first one's,
      // where targets further on are already entered.
      auto previous = xrefMap;
      xrefMap = pf::make<LWXRefMap>();
      if (previous) xrefMap->setPreviousMap(previous.get());
      // A new map per pass keeps the citations of the first pass from being entered twice; post
      // likewise holds the result of the last pass only.
      citationMap = pf::make<LWCitationMap>();
      post = LWPerformPostLayoutPass(planned, *xrefMap, *citationMap, s);
    }
  }

  std::vector<pf::Ref<LWRenderedPage>> render(Source& source) {
    std::vector<pf::Ref<LWRenderedPage>> pages;
    // Reads numberingChanged from the last post-layout pass, so postLayout() comes first.
    for (auto& p : planned) pages.push_back(LWMakeRenderedPage(*p, source, &post.numberingChanged));
    return pages;
  }
};

}  // namespace rnd
