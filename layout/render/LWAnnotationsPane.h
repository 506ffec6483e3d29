/*
 * Ties the bubble pages to a view and a delegate. A caller hands in the changes, draws the pane
 * and its connections in separate calls, and passes the spec from hitTestPoint back to setHilight,
 * rectForElement or getBubble. The delegate supplies the text range that decides which bubbles
 * look selected.
 */
#pragma once
// The strip beside a page that shows one bubble per tracked change of the page, spread over bubble pages of which
// one is shown at a time, with page buttons at its foot and connection lines to the changes.
#include <vector>

#include "layout/render/LWAnnotationBubblePage.h"
#include "layout/render/LWSuperContainer.h"

class LWRefreshRegion;

// Element types of the pane.
enum : int32_t {
  kLWAnnotationElementNone = 0,
  // The values 1 to 3 must match the plain numbers that LWAnnotationBubble uses, as the pane
  // passes its hit results through unconverted.
  kLWAnnotationElementBubble = 1,
  kLWAnnotationElementReject = 2,
  kLWAnnotationElementAccept = 3,
  kLWAnnotationElementPageUp = 4,
  kLWAnnotationElementPageDown = 5,
};

// page and bubble matter only for bubbles and their buttons; they are 0 for the page buttons.
struct LWAnnotationsPaneElementSpec {
  int32_t type = kLWAnnotationElementNone;
  uint32_t page = 0, bubble = 0;
};

class LWAnnotationsPaneDelegate {
 public:
  virtual ~LWAnnotationsPaneDelegate() = default;
  // May answer null, which leaves the selection unchanged.
  virtual pf::Ref<LWDocumentTextRange> currentDocumentTextRange() = 0;
};

class LWAnnotationsPane final : public pf::Object {
 public:
  LWAnnotationsPane(pf::Rect frame, LWRenderView* view, LWAnnotationsPaneDelegate* delegate)
      : frame_(frame), view_(view), delegate_(delegate) {}

  pf::Rect frame() const { return frame_; }
  const std::vector<pf::Ref<LWAnnotationBubblePage>>& bubblePages() const { return pages_; }
  int32_t currentBubblePage() const { return current_; }
  // Leaves current_ and the highlights alone; reset() clears those too.
  void removeAllPages() { pages_.clear(); }
  void reset();
  void addPage();
  void addBubble(pf::Ref<LWAnnotationBubble> bubble);
  void setAnnotationLocations(const std::vector<pf::Ref<LWAnnotationLocation>>& locations, pf::Point pageOrigin);
  void layoutBubblePagesWithPageOrigin(pf::Point pageOrigin);
  pf::Rect buttonRectForPageUp(bool up) const;
  bool pageUpEnabled() const { return current_ > 0; }
  // Adding 1 on the left avoids size() - 1, which would wrap to a huge number with no pages.
  bool pageDownEnabled() const { return size_t(current_) + 1 < pages_.size(); }
  void pageUp();
  void pageDown();

  void drawInContext(pf::GraphicsContext& context, bool onScreen) const;
  void drawConnectionsInContext(pf::GraphicsContext& context, pf::Point pageOrigin, float leftMargin) const;
  // point in view coordinates.
  LWAnnotationsPaneElementSpec hitTestPoint(pf::Point point) const;
  pf::Rect rectForElement(const LWAnnotationsPaneElementSpec& spec) const;
  void setHilight(bool hilight, const LWAnnotationsPaneElementSpec& spec);
  bool hilightForElement(const LWAnnotationsPaneElementSpec& spec) const;
  LWAnnotationBubble* getBubble(uint32_t page, uint32_t bubble) const;
  void refreshSelection(bool redraw = true);
  void collectRenderingChanges(const LWAnnotationsPane* old, LWRefreshRegion& region) const;

 private:
  void drawPageButton(pf::GraphicsContext& context, const pf::Rect& rect, bool up, bool enabled, bool hilighted) const;
  void redraw(const pf::Rect& paneRect) const;

  // Null when there are no pages, though current_ is 0 then.
  LWAnnotationBubblePage* currentPage() const {
    return current_ >= 0 && size_t(current_) < pages_.size() ? pages_[size_t(current_)].get() : nullptr;
  }

  pf::Rect frame_;
  // Neither pointer is owned; both may be null and must otherwise outlive the pane.
  LWRenderView* view_;
  LWAnnotationsPaneDelegate* delegate_;
  std::vector<pf::Ref<LWAnnotationBubblePage>> pages_;
  int32_t current_ = 0;
  bool pageUpHilighted_ = false, pageDownHilighted_ = false;
};
