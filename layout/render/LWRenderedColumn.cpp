/*
 * Holds the frames of one column, stacks them, and passes drawing, hit tests, PDF links and change
 * detection on to them. Local coordinates start at the column's lower left corner with y growing
 * upward, so incoming points and rects are converted from the owner's coordinates before a frame
 * sees them. Frames point back to the column, a link the setters make and the destructor cuts.
 * positionSubContainers has to run once the frames and their heights are known, before anything
 * reads the frame boxes. Line numbers are built from the main frame on first request and then
 * kept.
 */
#include "layout/render/LWRenderedColumn.h"

#include <algorithm>

#include "layout/render/LWLineNumbering.h"
#include "layout/strikes/LWStrokeDrawing.h"
#include "foundation/xml/LWXMLColor.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWFloat.h"
#include "model/values/LWLineNumberingAlignment.h"
#include "model/values/LWLineNumberingAttributes.h"
#include "model/values/LWLineNumberingPosition.h"
#include "model/values/LWStrokeType.h"
#include "layout/strikes/LWDrawingUtilities.h"
#include "platform/foundation/Log.h"

LWRenderedColumn::LWRenderedColumn(pf::Rect bounds, int32_t flags, pf::Ref<LWBackgroundColor> backgroundColor,
                                   pf::Ref<LWStrikeBox> mainFrame, NoteFrames footnotes, NoteFrames bottomnotes,
                                   NoteFrames endnotes, uint32_t nominalLogicalOffset)
    : LWRenderedLevel(bounds, "LWRenderedColumn"), flags_(flags), backgroundColor_(std::move(backgroundColor)),
      nominalLogicalOffset_(nominalLogicalOffset) {
  // The frames go through the setters, not the initializer list, because the setters also make
  // this column their super container.
  setMainFrame(std::move(mainFrame));
  setFootnotes(std::move(footnotes));
  setBottomnotes(std::move(bottomnotes));
  setEndnotes(std::move(endnotes));
}

LWRenderedColumn::~LWRenderedColumn() {
  // Frames are reference-counted and can outlive the column, so their back pointers are cleared
  // here; otherwise they would point to a destroyed object.
  forEachFrame([](LWStrikeBox* f) { f->setSuperContainer(nullptr); });
}

template <class F>
void LWRenderedColumn::forEachFrame(F f) const {
  if (mainFrame_) f(mainFrame_.get());
  for (auto* list : {&footnotes_, &bottomnotes_, &endnotes_})
    for (const auto& frame : *list) f(frame.get());
}

void LWRenderedColumn::setMainFrame(pf::Ref<LWStrikeBox> frame) {
  mainFrame_ = std::move(frame);
  if (mainFrame_) mainFrame_->setSuperContainer(this);
}
void LWRenderedColumn::setFootnotes(NoteFrames frames) {
  footnotes_ = std::move(frames);
  for (auto& f : footnotes_) f->setSuperContainer(this);
}
void LWRenderedColumn::setBottomnotes(NoteFrames frames) {
  bottomnotes_ = std::move(frames);
  for (auto& f : bottomnotes_) f->setSuperContainer(this);
}
void LWRenderedColumn::setEndnotes(NoteFrames frames) {
  endnotes_ = std::move(frames);
  for (auto& f : endnotes_) f->setSuperContainer(this);
}

LWNoteFrame* LWRenderedColumn::getFrameForNote(const LWLayoutNote* note) const {
  for (auto* list : {&footnotes_, &bottomnotes_, &endnotes_})
    for (const auto& frame : *list)
      if (frame->note() == note) return frame.get();
  return nullptr;
}

// Stacks from both ends. With a height of 700, main text of 500, footnotes of 20 and 30, one
// endnote of 40 and one bottom note of 10, the main frame gets y 200, the footnotes 30 and 0, the
// endnote 160 and the bottom note 150.
void LWRenderedColumn::positionSubContainers() {
  float H = bounds_.size.height;
  float mainHeight = mainFrame_ ? mainFrame_->box().size.height : 0;
  if (mainFrame_) mainFrame_->setBoxOrigin({0, H - mainHeight});
  float y = 0;
  // Runs backwards because y grows upward: the last footnote rests on the column's foot and the
  // first ends up highest.
  for (size_t i = footnotes_.size(); i-- > 0;) {
    footnotes_[i]->setBoxOrigin({0, y});
    y += footnotes_[i]->box().size.height;
  }
  y = H - mainHeight;
  for (auto& f : endnotes_) {
    y -= f->box().size.height;
    f->setBoxOrigin({0, y});
  }
  // y carries on from the endnotes, so bottom notes follow below them; swapping the two loops
  // would swap them on the page.
  for (auto& f : bottomnotes_) {
    y -= f->box().size.height;
    f->setBoxOrigin({0, y});
  }
}

void LWRenderedColumn::drawContainerInRect(const pf::Rect& rect, pf::GraphicsContext& context,
                                           const LWRenderDrawOptions& options) {
  const pf::Rect r = enterForDrawing(rect, context);
  float W = bounds_.size.width, H = bounds_.size.height;
  if (backgroundColor_ && backgroundColor_->setInContext(&context)) context.fillRect({0, 0, W, H});
  if (options.onScreen && (flags_ & kLWColumnBibliography)) {
    static const float greys[7] = {0.91f, 0.86f, 0.82f, 0.77f, 0.72f, 0.69f, 0.66f};
    for (int i = 0; i < 7; ++i) {
      context.setFillColor(greys[i], greys[i], greys[i], 1);
      // The seven strips, one unit wide, lie outside the column and darken away from it: at x -1
      // down to -7, or from W to W + 6 in a right-to-left column.
      float x = (flags_ & kLWColumnRTL) ? W + float(i) : -1.0f - float(i);
      context.fillRect({x, -1, 1, H + 2});
    }
  }
  forEachFrame([&](LWStrikeBox* f) {
    // Saving the state around a frame keeps its colour, clip and transform changes from reaching
    // the next one.
    context.saveGState();
    f->drawInRect(r, context, options);
    context.restoreGState();
  });
}

std::optional<LWRenderDocumentPart> LWRenderedColumn::pixelToDocumentPart(pf::Point point, bool,
                                                                    LWStrikeBox** container) {
  if (container) *container = nullptr;
  const pf::Point local = toLocal(point);
  const float y = local.y;
  for (auto* list : {&footnotes_, &bottomnotes_, &endnotes_})
    for (const auto& frame : *list) {
      pf::Rect b = frame->box();
      // Only the height decides, so a point beside a note still belongs to it. Both comparisons
      // are strict: a point exactly on the border of two notes matches neither and falls through
      // to the main text.
      if (b.origin.y < y && y < b.origin.y + b.size.height) {
        if (container) *container = frame.get();
        if (frame->isFirstFrame() && frame->clickIsInsideSymbol(local))
          return LWRenderDocumentPart::withNoteSymbol(frame->note());
        return LWRenderDocumentPart::withNote(frame->note());
      }
    }
  if (!mainFrame_) return std::nullopt;
  if (container) *container = mainFrame_.get();
  return LWRenderDocumentPart::mainColumnPart();
}

LWTextLocationEdge LWRenderedColumn::hitTestDocumentPart(const LWRenderDocumentPart& part, pf::Point point,
                                                         bool adjustForClick, LWStrikeBox** mostDeepContainer,
                                                         bool deep, LWTableHitTestResult* tableResult) {
  if (mostDeepContainer) *mostDeepContainer = nullptr;
  const pf::Point p = toLocal(point);
  LWStrikeBox* frame = nullptr;
  // Kinds other than main text and notes find no frame here and answer offset 0. So does a note
  // that has no frame in this column.
  LWTextLocationEdge fallback = LWTextLocationEdgeMake(LWTextLocationMakePlain(0), true);
  if (part.kind == LWRenderDocumentPart::MainColumn) {
    frame = mainFrame_.get();
    fallback = LWTextLocationEdgeMake(LWTextLocationMakePlain(nominalLogicalOffset_), true);
  } else if (part.kind == LWRenderDocumentPart::Note || part.kind == LWRenderDocumentPart::NoteSymbol) {
    frame = getFrameForNote(part.note);
  }
  if (!frame) return fallback;
  if (mostDeepContainer) *mostDeepContainer = frame;
  // These limits are the column's, not the frame's: above the column the answer is the start of
  // the part's text, below it the trailing edge of its end. Points in between go to the frame,
  // even when they lie outside its box.
  if (p.y >= bounds_.size.height) return LWTextLocationEdgeMake(LWTextLocationMakePlain(frame->logicalOffset()), true);
  if (p.y < 0) return LWTextLocationEdgeMake(LWTextLocationMakePlain(frame->logicalEnd()), false);
  if (deep) return frame->deepHitTestContainer(p, tableResult, mostDeepContainer);
  LWLineHit hit = frame->hitTestContainer(p, adjustForClick);
  return LWTextLocationEdgeMake(LWTextLocationMakePlain(hit.offset), hit.leading);
}

uint32_t LWRenderedColumn::logicalOffset() const {
  // A column without main text still needs a place in the document, which the nominal offset
  // supplies. Note frames count neither here nor in the length.
  return mainFrame_ ? mainFrame_->logicalOffset() : nominalLogicalOffset_;
}

uint32_t LWRenderedColumn::logicalLength() const { return mainFrame_ ? mainFrame_->logicalLength() : 0; }

void LWRenderedColumn::setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point translation) {
  if (!(flags_ & kLWColumnHasLinks)) return;
  const pf::Point t = translatedBy(translation);
  forEachFrame([&](LWStrikeBox* f) { f->setupPDFAnchorsAndLinks(context, t); });
}

const std::vector<pf::Ref<LWLineNumberRendering>>& LWRenderedColumn::lineNumberRenderings(
    const LWLineNumberingAttributes& a, bool isLastColumn, bool isEvenColumn) {
  if (lineNumberRenderings_) return *lineNumberRenderings_;
  std::vector<pf::Ref<LWLineNumberRendering>> made;
  if (mainFrame_) mainFrame_->renderLineNumbers(&a, made);
  // The empty result is stored too, so a column without numbers does not ask its main frame again.
  if (made.empty()) return *(lineNumberRenderings_ = std::move(made));
  float M = 0;
  // M is the width of the widest number; narrower ones are aligned within a strip of that width.
  for (auto& r : made) M = std::max(M, r->size().width);
  int32_t position = a.numberingPosition() ? a.numberingPosition()->value() : 0;
  std::vector<pf::Ref<LWLineNumberRendering>> renderings;
  for (auto& r : made) {
    renderings.push_back(r);
    // Position 2 shows the number on both sides. The copy shares the strike but has its own
    // rendering, as the two need different horizontal positions.
    if (position == 2) renderings.push_back(pf::make<LWLineNumberRendering>(pf::Ref<LWLineStrike>(r->strike()),
                                                                             r->position()));
  }
  bool before;
  switch (position) {
    case 0: before = true; break;
    case 1: before = false; break;
    case 2: before = true; break;
    case 3: before = isEvenColumn; break;
    case 4: before = !isLastColumn; break;
    default: before = false; break;
  }
  pf::Rect b = mainFrame_ ? mainFrame_->box() : pf::Rect{};
  float d = a.numberingDistanceFromLine() ? a.numberingDistanceFromLine()->floatValue() : 0;
  float L = b.origin.x - d, R = b.origin.x + b.size.width + d;
  int32_t alignment = a.numberingAlignment() ? a.numberingAlignment()->value() : 0;
  bool rtl = flags_ & kLWColumnRTL;
  for (auto& r : renderings) {
    float w = r->size().width;
    // before means the side where lines start, so it is the left in left-to-right columns and the
    // right in right-to-left ones.
    bool right = before == rtl;
    // With M 20, a number 12 wide, L 90 and R 300, the left and right x are 78 and 308 for
    // alignment 0, 74 and 304 for alignment 1, and 78 and 300 for alignment 2, which keeps numbers
    // against the text on both sides.
    switch (alignment) {
      case 0: r->setHorizontalPosition(right ? R + M - w : L - w); break;
      case 1: r->setHorizontalPosition(right ? R + (M - w) / 2 : L - (w + M) / 2); break;
      case 2: r->setHorizontalPosition(right ? R : L - w); break;
      default: break;
    }
    // A number and its copy are neighbours in the list, so flipping the side after each entry puts
    // the first before the text and the second after it.
    if (position == 2) before = !before;
  }
  return *(lineNumberRenderings_ = std::move(renderings));
}

void LWRenderedColumn::drawLineNumbersInRect(const pf::Rect&, pf::GraphicsContext& context,
                                             const LWLineNumberingAttributes& a, bool isLastColumn,
                                             bool isEvenColumn) {
  // The translation is not undone here; the caller has to save and restore the graphics state
  // around this call.
  context.translate(bounds_.origin.x, bounds_.origin.y);
  for (auto& r : lineNumberRenderings(a, isLastColumn, isEvenColumn)) r->drawInContext(context);
  if (!a.seperatorLineType()) return;
  int32_t position = a.numberingPosition() ? a.numberingPosition()->value() : 0;
  bool drawBefore = false, drawAfter = false;
  // The separator goes on the side that lineNumberRenderings chose for the same position value, so
  // the two switches must change together.
  switch (position) {
    case 0: drawBefore = true; break;
    case 1: drawAfter = true; break;
    case 2: drawBefore = drawAfter = true; break;
    case 3: (isEvenColumn ? drawBefore : drawAfter) = true; break;
    case 4: (isLastColumn ? drawAfter : drawBefore) = true; break;
    default: break;
  }
  pf::Rect b = mainFrame_ ? mainFrame_->box() : pf::Rect{};
  float s = a.seperatorDistanceFromLine() ? a.seperatorDistanceFromLine()->floatValue() : 0;
  bool rtl = flags_ & kLWColumnRTL;
  float left = b.origin.x - s, right = b.origin.x + b.size.width + s;
  float red = 0, green = 0, blue = 0;
  if (auto* c = a.seperatorColor())
    if (auto rgb = c->colorUsingColorSpace(LWXMLColor::ColorSpace::CalibratedRGB)) {
      red = rgb->component(0);
      green = rgb->component(1);
      blue = rgb->component(2);
    }
  float weight = a.seperatorWeight() ? a.seperatorWeight()->floatValue() : 1;
  int32_t type = a.seperatorLineType()->value();
  auto stroke = [&](float x) {
    LWDrawStroke(context, type, weight, red, green, blue, x, b.origin.y, x, b.origin.y + b.size.height, false, 0,
                 false);
  };
  // Before and after are reading directions, so right-to-left columns swap the two x values. The
  // line is as tall as the main frame, not the column.
  if (drawBefore) stroke(rtl ? right : left);
  if (drawAfter) stroke(rtl ? left : right);
}

void LWRenderedColumn::collectRenderingChanges(const LWRenderedColumn* old, LWRefreshRegion& region) const {
  auto sameRect = [](const pf::Rect& a, const pf::Rect& b) {
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
           a.size.height == b.size.height;
  };
  if (!old || !sameRect(bounds_, old->bounds_) || flags_ != old->flags_) {
    region.invalidatePage();
    return;
  }
  bool sameBackground = backgroundColor_.get() == old->backgroundColor_.get() ||
                        (backgroundColor_ && old->backgroundColor_ &&
                         backgroundColor_->isEqualToBackgroundColor(*old->backgroundColor_));
  // Frames are compared pairwise by index, which needs equal counts in both columns, and a main
  // frame in both or in neither.
  if (sameBackground && footnotes_.size() == old->footnotes_.size() &&
      bottomnotes_.size() == old->bottomnotes_.size() && endnotes_.size() == old->endnotes_.size() &&
      bool(mainFrame_) == bool(old->mainFrame_)) {
    // Frames report their changes in column coordinates; the pushed origin maps them to the
    // owner's and has to be popped before returning.
    region.pushTranslation(bounds_.origin);
    if (mainFrame_) mainFrame_->collectRenderingChanges(old->mainFrame_.get(), region);
    for (auto [now, before] : {std::pair{&footnotes_, &old->footnotes_}, std::pair{&bottomnotes_, &old->bottomnotes_},
                               std::pair{&endnotes_, &old->endnotes_}})
      for (size_t i = 0; i < now->size(); ++i) (*now)[i]->collectRenderingChanges((*before)[i].get(), region);
    region.popTranslation();
    return;
  }
  // This rect is already in the owner's coordinates, so no translation is pushed. The 10 extra
  // units on the left take in the grey strips of a left-to-right bibliography column.
  region.invalidateRect({bounds_.origin.x - 10, bounds_.origin.y, bounds_.size.width + 10, bounds_.size.height});
}
