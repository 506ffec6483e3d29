/*
 * Builds the render tree from the leaves up: chunks become lines, lines become text boxes and note
 * frames, these fill columns, columns fill bands, and the page takes the bands last. Boxes are
 * made at origin 0,0 with only their sizes settled, and one positioning call on the finished page
 * places them, so no step before it may rely on a box's origin. The plan supplies geometry, lines
 * and text offsets; the source is asked for the rest while the tree grows.
 */
#include "layout/render/LWRenderedPageMaker.h"

#include "layout/inlines/LWInlineImageRendering.h"
#include "layout/layout/LWWrappableInlinesContainer.h"
#include "layout/linesetting/LWLineChunkImp.h"
#include "layout/render/LWWrappableInlineElementRendering.h"
#include "model/objects/LWInlineImage.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWLineNumberingAttributes.h"
#include "model/values/LWPageBackgroundImage.h"

namespace {

// Flattens a note's chunks into one list of lines. A chunk that has no lines of its own becomes a
// single blank line with that chunk's height and character count, so the lines after it keep both
// their vertical place and their text offsets.
std::vector<pf::Ref<LWLayoutLine>> linesOfChunks(const LWChunkList& chunks) {
  std::vector<pf::Ref<LWLayoutLine>> lines;
  bool first = true;
  for (const auto& chunk : chunks) {
    if (auto* renderable = dynamic_cast<LWRenderableChunk*>(chunk.get())) {
      for (auto& l : renderable->chunkLines()) lines.push_back(l);
    } else {
      lines.push_back(pf::make<LWBlankRenderLine>(chunk->calcChunkHeight(first, 0), chunk->logicalLength()));
    }
    // Cleared after a chunk of either kind: only the chunk at the head of the frame is measured as
    // first. noteFrameImages keeps the same rule, and the two must agree or images drift from
    // their lines.
    first = false;
  }
  return lines;
}

// The images a note's text wraps around, drawn by the frame that holds the chunk anchoring them: each chunk's lines
// stand one under the other from the frame's top, and its images keep their place against the chunk's top.
std::vector<pf::Ref<LWWrappableInlineElementRendering>> noteFrameImages(const LWChunkList& chunks, float boxHeight,
                                                                        float insetTop) {
  std::vector<pf::Ref<LWWrappableInlineElementRendering>> images;
  // Distance from the top of the frame's text down to the top of the current chunk.
  float top = 0;
  bool first = true;
  for (const auto& chunk : chunks) {
    auto* lines = dynamic_cast<LWLineChunkImp*>(chunk.get());
    if (!lines) {
      top += chunk->calcChunkHeight(first, 0);
      first = false;
      continue;
    }
    first = false;
    if (lines->hasInlines()) {
      // An image's frame and the chunk's position() are measured on the same scale, so their
      // difference is the image's distance below the chunk's top. With position 300, an image
      // starting at 320, top 40 and insetTop 10, the inset passed is -250 and the image starts 70
      // below the box's top: 10 + 40 + 20.
      std::vector<pf::Ref<LWWrappableInlineElementRendering>> placed =
          LWWrappableInlineRenderings(lines->inlineElements(), boxHeight, 0, insetTop + top - lines->position());
      images.insert(images.end(), placed.begin(), placed.end());
    }
    // Advanced only after the images are placed, because they need the top of their own chunk and
    // not of the next one.
    for (const auto& line : lines->chunkLines()) top += line->lineHeight();
  }
  return images;
}

// Builds one column: a main box if there is main text, and the note frames sorted by position into
// three lists that keep the plan's order. The column has the planned width and height.
pf::Ref<LWRenderedColumn> makeColumn(LWPlannedColumn& planned, const LWPlannedFlachta& band, bool bibliography,
                                     pf::Ref<LWBackgroundColor> background, LWRenderPageSource& source) {
  const LWColumnStatus& status = planned.columnStatus();
  float width = status.fWidth;
  pf::Ref<LWStrikeBox> main;
  if (!planned.mainFrameLines().empty()) {
    std::vector<pf::Ref<LWLayoutLine>> lines(planned.mainFrameLines().begin(), planned.mainFrameLines().end());
    // The box is exactly as high as its lines together, so the wrapped images can be placed with
    // no inset. The sum has to be taken before the lines are moved into the box.
    float h = 0;
    for (auto& l : lines) h += l->lineHeight();
    main = pf::make<LWStrikeBox>(pf::Rect{0, 0, width, h}, std::move(lines), planned.logicalOffset());
    if (planned.hasWrappableInlines())
      main->setWrappableInlines(LWWrappableInlineRenderings(planned.wrappableInlines()->inlines(), h, 0, 0));
  }
  LWRenderedColumn::NoteFrames notes[3];
  // Starts from the column's own status and is widened by each note frame below, so a link found
  // only in a footnote still sets kLWColumnHasLinks.
  bool links = status.fHasXRef || status.fHasHyperlinks;
  bool dividerPlaced[3] = {false, false, false};
  for (const auto& f : planned.plannedNoteFrames()) {
    int32_t position = f->notePosition();
    // The position indexes both three-element arrays, so a frame with another value is left out.
    if (position < 0 || position > 2) continue;
    uint32_t prefix = source.notePrefixCharacterCount(f->note());
    // The first frame of a kind in the column; endnotes only where they begin.
    pf::Ref<LWDivider> divider;
    if (!dividerPlaced[position] && (position != kLWNotePositionEndnote || f->isFirstEndnoteFrame()))
      divider = source.noteDivider(position, width);
    // Set even when no divider was asked for: if the column's first endnote frame is a
    // continuation, a later endnote frame gets no divider either.
    dividerPlaced[position] = true;
    auto frame = pf::make<LWNoteFrame>(pf::Rect{0, 0, width, f->totalHeight()}, linesOfChunks(f->chunks()),
                                       f->logicalOffset(), f->note(), f->isFirstFrameInNote(), prefix,
                                       std::move(divider));
    // The frame must exist first, since it is the one that knows how far its text hangs below its
    // top edge.
    frame->setWrappableInlines(noteFrameImages(f->chunks(), f->totalHeight(), frame->insetTop()));
    notes[position].push_back(std::move(frame));
    links = links || f->hasXREF() || f->hasHyperlinks();
  }
  int32_t flags = (bibliography ? kLWColumnBibliography : 0) | (band.section().columnOrder == 1 ? kLWColumnRTL : 0) |
                  (links ? kLWColumnHasLinks : 0);
  return pf::make<LWRenderedColumn>(pf::Rect{0, 0, width, status.fHeight}, flags, std::move(background),
                                    std::move(main), std::move(notes[kLWNotePositionFootnote]),
                                    std::move(notes[kLWNotePositionBottomNote]),
                                    std::move(notes[kLWNotePositionEndnote]), planned.logicalOffset());
}

}  // namespace

// Turns frames measured downwards into rectangles measured upwards. In a box 100 high with
// insetTop 10, an image from 20 to 50 below the text's top gets its bottom at 100 - 10 - 50 = 40
// and its top at 70.
std::vector<pf::Ref<LWWrappableInlineElementRendering>> LWWrappableInlineRenderings(const LWWrapableInlineList& placed,
                                                                                  float boxHeight, float insetLeft,
                                                                                  float insetTop) {
  std::vector<pf::Ref<LWWrappableInlineElementRendering>> renderings;
  for (const auto& element : placed) {
    auto* image = dynamic_cast<const LWPlannedWrappableInlineImage*>(element.get());
    LWInlineImage* model = image ? image->inlineImage() : nullptr;
    // Elements that are not planned images, or have no model, are passed over, so the result can
    // be shorter than the input and the indexes need not match.
    if (!model) continue;
    const pf::Rect flipped = image->flippedFrame();
    const pf::Rect frame{insetLeft + flipped.minX(), boxHeight - insetTop - flipped.maxY(), flipped.width(),
                         flipped.height()};
    renderings.push_back(pf::make<LWWrappableInlineElementRendering>(
        LWInlineImageRendering::renderingForInlineImage(*model, flipped.size), frame,
        image->lineOffset() + image->offsetInLine(), model->iiIdentification()));
  }
  return renderings;
}

// The planned page must have a page model, which is dereferenced at once. The view is not set
// here; the caller does that with setView.
pf::Ref<LWRenderedPage> LWMakeRenderedPage(LWPlannedPage& page, LWRenderPageSource& source,
                                           const std::unordered_set<const LWPlannedFlachta*>* numberingChanged) {
  LWNewPageModel& model = *page.pageModel();
  pf::Rect paper = model.pageBounds();
  pf::Rect content = model.calcContentBounds();
  bool hasHeader = false, hasFooter = false;
  float headerHeight = 0, footerHeight = 0;
  model.getHasHeader(&hasHeader, &headerHeight, &hasFooter, &footerHeight);
  pf::Ref<LWHooterColumn> header, footer;
  // The text hangs from the top of its box, the images it wraps around with it.
  const auto makeHooter = [&](bool isFooter, float height) {
    LWHooterContents contents = source.hooterContents(model, content.size.width, isFooter);
    auto box = pf::make<LWHooterColumn>(pf::Rect{0, 0, content.size.width, height}, std::move(contents.lines), 0);
    if (!contents.wrappedImages.empty())
      box->setWrappableInlines(LWWrappableInlineRenderings(contents.wrappedImages, height, 0, 0));
    return box;
  };
  if (hasHeader) header = makeHooter(false, headerHeight);
  if (hasFooter) footer = makeHooter(true, footerHeight);
  std::vector<pf::Ref<LWRenderedFlachta>> bands;
  for (const auto& planned : page.flachtas()) {
    std::vector<pf::Ref<LWRenderedColumn>> columns;
    bool bibliography = source.isBibliographySection(*planned);
    for (const auto& c : planned->columns())
      columns.push_back(makeColumn(*c, *planned, bibliography, source.columnBackground(*planned), source));
    pf::Size size = planned->boundingSize();
    // Bands are looked up by address, so the set must hold pointers to the bands of this same
    // plan. A null set means no band is marked as changed.
    bool changed = numberingChanged && numberingChanged->count(planned.get());
    bands.push_back(pf::make<LWRenderedFlachta>(std::move(columns), pf::Rect{0, 0, size.width, size.height},
                                                planned->section().columnOrder, planned->section().gutterWidth,
                                                source.gutterLine(*planned), source.lineNumberAttributes(*planned),
                                                changed));
  }
  // Only the paper's size is passed on, with the page's origin at 0,0, while the content rectangle
  // keeps its origin because it is relative to the page's corner.
  auto rendered = pf::make<LWRenderedPage>(
      pf::Rect{0, 0, paper.size.width, paper.size.height}, content, source.pageColor(model),
      source.backgroundImage(model), int32_t(model.pageIndex()), model.indexInPageRange(), model.pageRangeStart(),
      model.pageType(), std::move(header), std::move(footer), std::move(bands),
      source.floatingElements(model));
  // Has to come after the whole tree is built: until then bands, columns and their boxes all lie
  // at 0,0.
  rendered->positionSubContainers();
  return rendered;
}
