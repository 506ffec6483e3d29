/*
 * Finds the tracked changes in a laid-out document's text, gives each a point on its rendered page
 * and prints pages with the annotations pane beside them. Each query first turns a document part
 * into its text and clips the range to it; the marks or annotations found there are then placed
 * through the page's text boxes, whose lines give the caret and baseline. Author colours come from
 * a cache filled by walking the text, its notes and its table cells, and searched anew when an
 * unknown number is asked for. The PDF path lists the annotations of each page in order, sharing
 * one record of headers and footers already listed.
 */
#include "layout/document/LWTextModelMarkup.h"

#include <algorithm>
#include <cmath>

#include "layout/document/LWTextModelLayout.h"
#include "layout/linesetting/LWLineStrike.h"
#include "layout/render/LWHooterColumn.h"
#include "layout/render/LWNoteFrame.h"
#include "layout/render/LWRenderedColumn.h"
#include "layout/render/LWRenderedFlachta.h"
#include "layout/render/LWRenderedPDFExport.h"
#include "layout/render/LWRenderedPage.h"
#include "layout/render/LWTextRenderLine.h"
#include "editing/trackchanges/LWAnnotations.h"
#include "model/notes/LWNote.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/textmodel/LWTextModel.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "model/values/LWBool.h"
#include "platform/foundation/Collections.h"

namespace {

// Nesting followed when looking for authors: notes and table cells inside the main text.
constexpr uint32_t kAuthorSearchDepth = 4;

// A missing value counts as false.
bool flag(LWBool* value) { return value && value->value() != 0; }

// The spread part a page type shows (0 the first page of a range, 2 an even page, else an odd one), falling back to
// the odd pages' part as the layout does.
LWSpreadPartAttributes* spreadPartOfType(const LWPageStyle* style, int32_t pageType) {
  if (!style) return nullptr;
  // Both the switch and the attributes must be there. An even page (type 2) whose style does not
  // set differentOddAndEven, or sets it without even attributes, falls through to the odd part,
  // which may itself be null.
  if (pageType == 0 && flag(style->differentFirstPage()) && style->firstAttributes()) return style->firstAttributes();
  if (pageType == 2 && flag(style->differentOddAndEven()) && style->evenAttributes()) return style->evenAttributes();
  return style->oddAttributes();
}

// A box of a rendered page with its document text range and its owner's origin in page coordinates.
using PageBox = LWRenderedPage::TextBox;

// The boxes of a page in the order of its text ranges.
std::vector<PageBox> pageBoxes(const LWRenderedPage& page, LWRevisionMarksProvider& provider) {
  std::vector<PageBox> out;
  page.forEachTextBox(&provider, [&](const PageBox& b) { out.push_back(b); });
  return out;
}

// Null for any other kind of line; placeInBox then leaves the caret and the baseline height at 0
// instead of failing.
LWLineStrike* strikeOf(LWLayoutLine* line) {
  if (auto* strike = dynamic_cast<LWLineStrike*>(line)) return strike;
  if (auto* segmented = dynamic_cast<LWTextRenderLine*>(line)) return segmented->strike();
  return nullptr;
}

// Where the change at a text offset lies in a box: the bottom of its line at the caret before it, in page
// coordinates, and the height of the line's baseline. A change past the box's last line sits on that line's end.
bool placeInBox(const PageBox& b, uint32_t offset, pf::Point& point, float& tick, bool lineTop = false) {
  const LWStrikeBox& box = *b.box;
  const auto& lines = box.lines();
  if (lines.empty()) return false;
  // The box's lines count in laid-out offsets, which run ahead of the text's own offsets by the
  // box's prefix, so the two must not be mixed below. With offset 40, prefix 3, a box starting at
  // 20 and lines of 10 and 15, the laid-out offset 43 lies past the first line (20 to 30) and in
  // the second (30 to 45), 13 into it.
  const uint32_t laidOut = offset + b.prefix;
  uint32_t start = box.boxLogicalOffset();
  size_t index = lines.size() - 1;
  uint32_t lineStart = start;
  for (size_t i = 0; i < lines.size(); ++i) {
    const uint32_t end = start + lines[i]->logicalLength();
    // An offset equal to a line's end belongs to the next line, so a change at a line break is
    // placed where its text begins. The last line takes whatever is left.
    if (laidOut < end || i + 1 == lines.size()) {
      index = i;
      lineStart = start;
      break;
    }
    start = end;
  }
  float x = 0;
  tick = 0;
  if (LWLineStrike* strike = strikeOf(lines[index].get())) {
    // The inner minimum keeps the unsigned subtraction from wrapping when the offset lies before
    // the line: 28 with a line start of 30 gives 0. The outer one holds an offset past the end at
    // the strike's end.
    const uint32_t inLine = std::min(laidOut - std::min(laidOut, lineStart), strike->logicalLength());
    x = strike->caretForOffset(strike->location() + inLine).primary;
    tick = strike->lineBaseline();
  }
  // The y axis points up here, so the line's top is its bottom plus its height.
  const float y = lineTop ? box.lineBottom(index) + lines[index]->lineHeight() : box.lineBottom(index);
  point = {b.ownerOrigin.x + box.box().origin.x + box.insetLeft() + x, b.ownerOrigin.y + box.box().origin.y + y};
  return true;
}

}  // namespace

LWTextModelMarkup::LWTextModelMarkup(LWTextModelLayoutContext* context, int32_t hilightingMode, int32_t displayMode)
    : context_(pf::Ref<LWTextModelLayoutContext>(context)), mode_(hilightingMode), displayMode_(displayMode) {}

LWTextModelMarkup::~LWTextModelMarkup() = default;

const pf::AttributedString* LWTextModelMarkup::textOfPart(const LWDocumentPart& part) const {
  LWTextModel* model = context_ ? context_->model() : nullptr;
  if (!model || !model->text()) return nullptr;
  switch (part.type()) {
    case LWDocumentPart::kDPMainColumn:
      return model->text();
    case LWDocumentPart::kDPNote:
      return part.note() ? part.note()->text() : nullptr;
    case LWDocumentPart::kDPHeader:
    case LWDocumentPart::kDPFooter: {
      const pf::AttributedString& text = *model->text();
      if (text.length() == 0) return nullptr;
      // A page range may start at the very end of the text, where no character carries attributes,
      // so the last character's page style is used: start 100 in a text of 100 reads index 99. The
      // empty text was turned away above, which keeps length - 1 from wrapping.
      pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(std::min(part.pageRangeStart(), text.length() - 1));
      auto* style = attributes ? attributes->objectForKeyOfClass<LWPageStyle>(kPageStyleKey) : nullptr;
      LWSpreadPartAttributes* spread = spreadPartOfType(style, part.pageType());
      if (!spread) return nullptr;
      return part.type() == LWDocumentPart::kDPHeader ? spread->headerText() : spread->footerText();
    }
    default:
      return nullptr;
  }
}

// Callers may use r only when the answer is not null, since it can be written before the range is
// refused.
const pf::AttributedString* LWTextModelMarkup::plainTextAndRange(const LWDocumentTextRange& range, pf::Range& r) {
  if (!range.documentPart() || !LWTextLocationIsPlainLocation(range.range().location)) return nullptr;
  const pf::AttributedString* text = textOfPart(*range.documentPart());
  if (!text) return nullptr;
  r = LWTextLocationRangeGetRange(range.range());
  // Must come before the clipping, whose unsigned subtraction relies on it. In a text of 50, a
  // range at 45 of length 10 is cut to 5, while one starting at 50 is refused even if it is empty.
  if (r.location >= text->length()) return nullptr;
  r.length = std::min(r.length, text->length() - r.location);
  return text;
}

std::vector<pf::Ref<LWRevisionMarkRange>> LWTextModelMarkup::revisionMarksRangesForDocumentTextRange(
    const LWDocumentTextRange& range) {
  std::vector<pf::Ref<LWRevisionMarkRange>> out;
  pf::Range r;
  const pf::AttributedString* text = plainTextAndRange(range, r);
  if (!text) return out;
  for (const LWRevisionMark& mark : collectRevisionMarkRangesInRange(*text, r))
    out.push_back(pf::make<LWRevisionMarkRange>(mark.range, mark.strong));
  return out;
}

pf::Ref<LWNote> LWTextModelMarkup::modelNoteForLayoutNote(const LWLayoutNote* note) {
  // Only the text model's own adapter knows its model note; any other layout note gives an empty
  // reference.
  if (auto* adapter = dynamic_cast<const LWTextModelNote*>(note)) return pf::Ref<LWNote>(adapter->modelNote());
  return {};
}

std::vector<pf::Ref<LWAnnotationLocation>> LWTextModelMarkup::annotationLocationsForDocumentTextRange(
    const LWDocumentTextRange& range) {
  std::vector<pf::Ref<LWAnnotationLocation>> out;
  pf::Range r;
  const pf::AttributedString* text = plainTextAndRange(range, r);
  if (!text) return out;
  // The part is handed along so that the annotations can name their place within it;
  // annotationLocationsForPage reads the offset back from their text range.
  pf::Ref<pf::MutableArray> found = collectAnnotationLocationsInRange(*text, r, range.documentPart());
  if (!found) return out;
  for (uint32_t i = 0; i < found->count(); ++i) {
    auto* a = dynamic_cast<LWChangeAnnotation*>(found->objectAtIndex(i));
    if (!a) continue;
    out.push_back(pf::make<LWAnnotationLocation>(a->type(), pf::Ref<LWDocumentTextRange>(a->documentTextRange()),
                                                 pf::Ref<LWChangeAuthor>(a->changeAuthor()), a->timeStamp(),
                                                 a->changeDescription(), a->isHidden()));
  }
  return out;
}

std::vector<pf::Ref<LWAnnotationLocation>> LWTextModelMarkup::annotationLocationsForPage(
    LWRenderedPage& page, LWShownHooters* shownHooters, std::vector<pf::Ref<LWDocumentTextRange>>* ranges,
    std::vector<uint32_t>* rangeIndexes) {
  std::vector<pf::Ref<LWAnnotationLocation>> out;
  for (const PageBox& b : pageBoxes(page, *this)) {
    // Recorded before any box can be skipped, so ranges holds every text range of the page, also
    // those without annotations, and the indexes stay in step with it.
    if (ranges) ranges->push_back(b.range);
    if (shownHooters && b.range->documentPart()->isHooterType()) {
      const pf::AttributedString* text = textOfPart(*b.range->documentPart());
      // The insertion fails when the pair is already there, which marks a header or footer that an
      // earlier page listed. The same text under another page range start is a new pair and is
      // listed again. The pairs hold bare pointers, so the set is meaningful only while those
      // texts live.
      if (!text || !shownHooters->insert({text, b.range->documentPart()->pageRangeStart()}).second) continue;
    }
    for (pf::Ref<LWAnnotationLocation>& location : annotationLocationsForDocumentTextRange(*b.range)) {
      pf::Point point;
      float tick = 0;
      // An annotation without a line to sit on is dropped, not returned unplaced.
      if (!placeInBox(b, location->documentTextRange()->range().location.rootOffset, point, tick)) continue;
      location->setLocationInPage(point, tick);
      out.push_back(std::move(location));
      // The current box's range was the last one pushed, so its index is the size less one.
      if (rangeIndexes && ranges) rangeIndexes->push_back(uint32_t(ranges->size() - 1));
    }
  }
  return out;
}

bool LWTextModelMarkup::placeOffsetOnPage(LWRenderedPage& page, const LWDocumentPart& part, uint32_t offset,
                                          pf::Point& point) {
  for (const PageBox& b : pageBoxes(page, *this)) {
    if (!b.range || !b.range->documentPart()->isEqualToDocumentPart(&part)) continue;
    const pf::Range r = LWTextLocationRangeGetRange(b.range->range());
    // The end counts as inside, so the caret after the last character has a place too. Where one
    // box covers 0 to 20 and the next 20 to 35, offset 20 is answered by the first.
    if (offset < r.location || offset > r.location + r.length) continue;
    float tick = 0;
    return placeInBox(b, offset, point, tick, true);
  }
  return false;
}

void LWTextModelMarkup::addAuthor(pf::Ref<LWChangeAuthor> author) {
  // The first author known under a number stays; emplace ignores later ones. Here std::move is
  // only a cast, so the number is still read from a valid reference.
  if (author) authors_.emplace(author->authorID(), std::move(author));
}

// Visits one attribute run at a time, since the attributes are the same throughout a run. Text at
// depth 0 still gives its own authors, but its notes and tables are not entered; this also bounds
// the recursion.
void LWTextModelMarkup::collectAuthorsIn(const pf::AttributedString& text, uint32_t depth) {
  for (uint32_t at = 0; at < text.length();) {
    pf::Range run{at, 1};
    pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(at, &run);
    if (attributes) {
      for (const pf::String* key : {&kCharacterInsertionKey, &kCharacterDeletionKey})
        if (auto* change = attributes->objectForKeyOfClass<LWCharacterInsertionDeletion>(*key))
          if (change->author()) authors_.emplace(change->author()->authorID(), pf::Ref<LWChangeAuthor>(change->author()));
      if (depth > 0) {
        if (auto* note = attributes->objectForKeyOfClass<LWNote>(kInlineNoteKey))
          if (note->text()) collectAuthorsIn(*note->text(), depth - 1);
        if (auto* table = attributes->objectForKeyOfClass<LWTable>(kInlineTableKey))
          for (const auto& cell : table->cells())
            if (cell->contents()) collectAuthorsIn(*cell->contents(), depth - 1);
      }
    }
    // The run may begin before the index, so the next step goes to its end: a run of 8 at 12 leads
    // to 20. The at + 1 guarantees progress even if the run reported is empty.
    at = std::max(at + 1, run.location + run.length);
  }
}

// Adds to the known authors without clearing them, so those given through addAuthor outlast every
// search. The list of missing numbers is emptied, because the text may have gained their authors
// since.
void LWTextModelMarkup::collectAuthors() {
  authorsCollected_ = true;
  missing_.clear();
  LWTextModel* model = context_ ? context_->model() : nullptr;
  if (model && model->text()) collectAuthorsIn(*model->text(), kAuthorSearchDepth);
}

bool LWTextModelMarkup::getChangesAuthorColor(uint32_t authorID, pf::RGBAComponents& color) {
  // Answered before any search, so the display modes without markup cost no walk through the text.
  if (displayMode_ != 1 && displayMode_ != 3) return false;
  if (!authorsCollected_) collectAuthors();
  auto found = authors_.find(authorID);
  // The insertion succeeds only for a number not yet recorded as missing, which allows one new
  // search for it; while it stays recorded, later calls go straight to the refusal below.
  if (found == authors_.end() && missing_.insert(authorID).second) {
    collectAuthors();
    found = authors_.find(authorID);
    // collectAuthors has just emptied the set, the number inserted above included. Without putting
    // it back, each drawing of that author's text would search the whole document again.
    if (found == authors_.end()) missing_.insert(authorID);
  }
  if (found == authors_.end() || !found->second->markupVisible()) return false;
  const LWAuthorColorComponents& c = LWAuthorColorComponentsForValue(found->second->color());
  // The stored components run to 255 and the drawing ones to 1, so 51 becomes 0.2; the colour is
  // fully opaque.
  color = {float(c.canonical[0] / 255), float(c.canonical[1] / 255), float(c.canonical[2] / 255), 1};
  return true;
}

void LWSetTextModelMarkup(LWTextModelLayout& layout, int32_t hilightingMode, int32_t displayMode) {
  layout.markup = pf::make<LWTextModelMarkup>(layout.context.get(), hilightingMode, displayMode);
  // Taken from the markup stored just above, so the two must be set together and in this order.
  // Without revision bars the layout gets no provider, though the markup still serves for author
  // colours.
  layout.revisionMarks = layout.markup->showsRevisionMarks() ? layout.markup.get() : nullptr;
}

// Fits pane and page side by side between the margins and centres them vertically. On paper of 612
// by 792, 584 is available for 168 + 612 = 780, so the scale is about 0.749; the height shrinks to
// about 593 and the origin becomes (14, 100).
LWAnnotatedPagePlacement LWAnnotatedPagePlacementForPaper(pf::Size paper) {
  LWAnnotatedPagePlacement placement;
  const float available = paper.width - 2 * kLWAnnotationsPrintMargin;
  // Paper no wider than both margins together (28), or without height, keeps the default
  // placement: scale 1 at the origin. Written as negations, the tests also catch values that are
  // not numbers.
  if (!(available > 0) || !(paper.height > 0)) return placement;
  placement.scale = available / (kLWAnnotationsPaneWidth + paper.width);
  placement.origin = {kLWAnnotationsPrintMargin, std::round((paper.height - paper.height * placement.scale) / 2)};
  return placement;
}

uint32_t LWDrawAnnotatedTextModelPagesToPDF(LWTextModelLayout& layout, LWTextModelMarkup& markup,
                                            pf::PDFDocument& pdf, uint32_t pageLimit) {
  const size_t count = pageLimit ? std::min<size_t>(pageLimit, layout.pages.size()) : layout.pages.size();
  uint32_t drawn = 0;
  LWRenderDrawOptions options;
  options.delegate = &markup;
  // Lives across all pages of the run, so that a repeated header's changes get bubbles only once.
  LWShownHooters shownHooters;
  for (size_t i = 0; i < count; i++) {
    pf::Ref<LWRenderedPage> page = LWRenderTextModelPage(layout, i);
    if (!page) continue;
    const pf::Size size = page->pageBounds().size;
    const LWAnnotatedPagePlacement placement = LWAnnotatedPagePlacementForPaper(size);
    // The pane lies left of the page, as tall as it; page coordinates start at the pane's right edge.
    const pf::Point pageOrigin{kLWAnnotationsPaneWidth, 0};
    auto pane = pf::make<LWAnnotationsPane>(pf::Rect{0, 0, kLWAnnotationsPaneWidth, size.height}, nullptr, nullptr);
    std::vector<pf::Ref<LWAnnotationLocation>> locations = markup.annotationLocationsForPage(*page, &shownHooters);
    if (!locations.empty()) pane->setAnnotationLocations(locations, pageOrigin);
    // At least one, so a page without changes is still drawn beside its empty pane.
    const size_t bubblePages = std::max<size_t>(1, pane->bubblePages().size());
    for (size_t b = 0; b < bubblePages; ++b) {
      pf::Ref<pf::GraphicsContext> context = pdf.beginPage({0, 0, size.width, size.height});
      // Gives up the remaining bubble pages of this page only; the outer loop still tries the next
      // page.
      if (!context) break;
      // The render tree draws with y up from the paper's lower-left corner.
      context->translate(0, size.height);
      // Each step applies inside the ones before it, so the order matters: flip, move to the
      // placement, then scale. With the 612 by 792 example, the page's lower-left corner at (168,
      // 0) lands about 140 from the left and 692 from the top.
      context->scale(1, -1);
      context->translate(placement.origin.x, placement.origin.y);
      context->scale(placement.scale, placement.scale);
      if (b == 0) {
        // The shift to the page's origin must be undone before the pane is drawn, since the pane
        // works from its own left edge.
        context->saveGState();
        context->translate(pageOrigin.x, pageOrigin.y);
        LWDrawRenderedPageForOutput(*page, *context, options);
        context->restoreGState();
      }
      pane->drawInContext(*context, false);
      // Only the first sheet shows the page itself, so only there do the lines have changes to
      // lead to.
      if (b == 0) pane->drawConnectionsInContext(*context, pageOrigin, page->contentBounds().origin.x);
      pdf.endPage();
      drawn++;
      // Moves the pane to its next group of bubbles for the next sheet; the number of sheets was
      // fixed before the loop.
      pane->pageDown();
    }
  }
  return drawn;
}
