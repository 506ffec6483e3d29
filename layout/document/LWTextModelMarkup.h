#pragma once
// How a laid-out document shows its tracked changes, as the document's highlighting mode says: revision bars beside
// the lines that carry changes (strong for inserted or deleted text, weak for attribute changes), or the annotations
// pane beside each page with one bubble per change (author, date, description) and a line from the bubble to the
// change. Either way changed text is drawn in its author's colour while the author's markup is visible.
//
// The markup answers the rendered pages as their revision-marks provider (the tracked-change stretches of the main
// text, of notes and of headers and footers) and as their drawing delegate (author colours), and collects and places
// the annotations of a page. Printed and exported pages with the pane are laid out as the page view prints them: page
// and pane scaled together to the paper's width, the pane on the left; bubbles that do not fit beside the page go on
// pages of their own after it.
//
// Changed text takes its author's colour only in the display modes that show markup: 1 "Show Changes" and 3 "Final
// with Markup"; "Original" (0) and "Final" (2) draw it plainly.
#include <cstdint>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "layout/render/LWAnnotationLocation.h"
#include "layout/render/LWAnnotationsPane.h"
#include "layout/render/LWRevisionMarksProvider.h"
#include "layout/strikes/LWStrike.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/PDFDocument.h"

class LWTextModelLayout;
class LWTextModelLayoutContext;
class LWRenderedPage;
class LWChangeAuthor;

// The headers and footers whose changes a page already listed: each text with the page range that shows it.
using LWShownHooters = std::set<std::pair<const pf::AttributedString*, uint32_t>>;

// Highlighting modes, as the document stores them.
enum : int32_t {
  kLWTrackChangesHilightNone = 0,
  kLWTrackChangesHilightAnnotationsPane = 1,
  kLWTrackChangesHilightRevisionMarks = 2,
};

// Width of the annotations pane beside a page, and the paper margin kept at each side when page and pane are printed
// together.
inline constexpr float kLWAnnotationsPaneWidth = 168;
inline constexpr float kLWAnnotationsPrintMargin = 14;

class LWTextModelMarkup final : public pf::Object, public LWRevisionMarksProvider, public LWDrawingDelegate {
 public:
  LWTextModelMarkup(LWTextModelLayoutContext* context, int32_t hilightingMode, int32_t displayMode = 1);
  ~LWTextModelMarkup() override;
  int32_t hilightingMode() const { return mode_; }
  int32_t displayMode() const { return displayMode_; }
  bool showsRevisionMarks() const { return mode_ == kLWTrackChangesHilightRevisionMarks; }
  bool showsAnnotationsPane() const { return mode_ == kLWTrackChangesHilightAnnotationsPane; }

  // The root text a document part shows (main text, a note's text, the header or footer of a page range and page
  // type); null for any other part.
  const pf::AttributedString* textOfPart(const LWDocumentPart& part) const;
  // The text of a plain range's part and the range clipped to it (null: no such text, or the range starts past it).
  const pf::AttributedString* plainTextAndRange(const LWDocumentTextRange& range, pf::Range& r);

  // LWRevisionMarksProvider: the stretches of a plain range of a part's text (a change inside a table cell or an
  // inline text marks the object's whole run); none for a range that is not plain.
  std::vector<pf::Ref<LWRevisionMarkRange>> revisionMarksRangesForDocumentTextRange(
      const LWDocumentTextRange& range) override;
  pf::Ref<LWNote> modelNoteForLayoutNote(const LWLayoutNote* note) override;

  // The annotations of a plain range of a part's text in text order, not yet placed; changes of authors whose markup
  // is hidden are left out.
  std::vector<pf::Ref<LWAnnotationLocation>> annotationLocationsForDocumentTextRange(const LWDocumentTextRange& range);
  // The annotations of a rendered page, each placed at its change: the point at the bottom of the line and at the
  // caret before the change, relative to the page's lower-left corner, with the height of the line's baseline as
  // its tick. A header's or footer's changes are listed only beside the first page that shows that header or footer
  // (shownHooters remembers which did; null: every page lists them).
  // With ranges, the page's text ranges (in their order) and, for each annotation, the index of its range.
  std::vector<pf::Ref<LWAnnotationLocation>> annotationLocationsForPage(
      LWRenderedPage& page, LWShownHooters* shownHooters = nullptr,
      std::vector<pf::Ref<LWDocumentTextRange>>* ranges = nullptr, std::vector<uint32_t>* rangeIndexes = nullptr);
  // Where an offset of a part's text stands on the page: the top-left corner of its line at the caret before it,
  // relative to the page's lower-left corner (y up); false when the page does not show that place.
  bool placeOffsetOnPage(LWRenderedPage& page, const LWDocumentPart& part, uint32_t offset, pf::Point& point);

  // LWDrawingDelegate: the canonical colour of the author with the number, when the display mode shows markup and
  // the author's markup is visible.
  bool getChangesAuthorColor(uint32_t authorID, pf::RGBAComponents& color) override;
  // Makes the authors of a list (the document's) known besides those found in the text.
  void addAuthor(pf::Ref<LWChangeAuthor> author);
  // Authors known so far, one per number.
  size_t knownAuthorCount() const { return authors_.size(); }

 private:
  void collectAuthors();
  void collectAuthorsIn(const pf::AttributedString& text, uint32_t depth);

  pf::Ref<LWTextModelLayoutContext> context_;
  int32_t mode_;
  int32_t displayMode_;
  bool authorsCollected_ = false;
  std::unordered_map<uint32_t, pf::Ref<LWChangeAuthor>> authors_;
  // Numbers looked for in vain since the last search of the text (an author added later is found by searching again
  // once).
  std::unordered_set<uint32_t> missing_;
};

// Makes the layout show its tracked changes as the highlighting mode says (with none, only the authors' colours) in
// the display mode the text was filtered for; a relaid-out layout keeps the markup of the layout it came from.
void LWSetTextModelMarkup(LWTextModelLayout& layout, int32_t hilightingMode, int32_t displayMode = 1);

// The placement of a page and the annotations pane beside it on paper of the page's size: the scale of both and the
// translation of the pane's lower-left corner (the page follows the pane at its right).
struct LWAnnotatedPagePlacement {
  float scale = 1;
  pf::Point origin{0, 0};
};
LWAnnotatedPagePlacement LWAnnotatedPagePlacementForPaper(pf::Size paper);

// Draws the first pages (pageLimit 0: all) with their annotations panes into the PDF document: each page scaled
// beside its pane, and after it a page for each further bubble page. Answers the number of PDF pages drawn.
uint32_t LWDrawAnnotatedTextModelPagesToPDF(LWTextModelLayout& layout, LWTextModelMarkup& markup,
                                            pf::PDFDocument& pdf, uint32_t pageLimit);
