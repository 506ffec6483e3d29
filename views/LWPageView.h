#pragma once
// One laid-out page in the document view: owns the rendered page made from its planned page (on first need, kept
// until the plan or a mode changes), and paints it through the page-picture cache, which draws it with the render
// tree into a Cairo image at the view's scale. Geometry is kept in points; the widget's geometry is that times the
// document view's scale.

#include <QWidget>

#include <cstdint>

#include "foundation/geometry/LWRGBColor.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

class LWPlannedPage;
class LWRenderedPage;
class LWPageViewOwner;
namespace pf {
class PageImage;
}

class LWPageView final : public QWidget {
  Q_OBJECT

 public:
  // Geometry constants, in points.
  static constexpr float kPageMargin = 12;
  static constexpr float kPaneWidth = 168;
  static constexpr float kCompactPaneGap = 20;

  LWPageView(pf::Ref<LWPlannedPage> plan, LWPageViewOwner* owner, bool compactViewMode, bool showSeperator,
             int32_t spreadMode, bool annotationsPaneVisible, bool revisionMarksVisible, QWidget* parent);
  ~LWPageView() override;

  // Where the page's bounds origin lies in a page view (y up), and the page view's size, for the settings.
  static pf::Point calcPageOriginForPagePlan(const LWPlannedPage* plan, int32_t spreadMode, bool compactViewMode,
                                             bool annotationsPaneVisible);
  static pf::Size calcFrameSizeForPagePlan(const LWPlannedPage* plan, int32_t spreadMode, bool compactViewMode,
                                           bool annotationsPaneVisible);

  LWPlannedPage* pagePlan() const { return pagePlan_.get(); }
  // A new plan of the same page after a layout run: the picture is redrawn only when the rendering changed.
  void setPagePlan(pf::Ref<LWPlannedPage> plan);
  // The rendered page, made on first use.
  LWRenderedPage* pageRendering();
  bool hasRendering() const { return bool(pageRendering_); }
  uint32_t pageIndex() const;

  bool validPage() const { return validPage_; }
  void setValidPage(bool valid) { validPage_ = valid; }
  uint32_t documentViewOptions() const { return documentViewOptions_; }
  void setDocumentViewOptions(uint32_t options);
  void setScreenBackgroundColor(LWRGBColor color);
  void setShowSeperator(bool show) { showSeperator_ = show; }
  bool compactViewMode() const { return compactViewMode_; }
  void setCompactViewMode(bool compact);
  void setSpreadMode(int32_t mode);
  void setAnnotationsPaneVisible(bool paneVisible, bool revisionMarksVisible);
  // Keeps the frame origin, sizes the frame for the settings and drops the rendering.
  void adjustForViewAndSpreadMode();
  // Marks the page's pictures stale and repaints.
  void invalidatePage();
  // The page's content changed under the same plan: a new rendering and new pictures.
  void pageChanged();

  // The frame in the document view's points (y down).
  pf::Rect frame() const { return frame_; }
  void setFrameOrigin(pf::Point origin);
  // Places the widget for the document view's scale (pixels per point).
  void placeAtScale(double scale);
  double scale() const { return scale_; }
  uint64_t pictureKey() const { return pictureKey_; }
  // The page's picture at the view's scale, drawn now when the cache does not keep it (null without a rendering).
  pf::Ref<pf::PageImage> picture();
  // Whether the cache keeps the page's picture at the view's scale.
  bool hasPicture() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void dropRendering();

  LWPageViewOwner* owner_;  // not owned
  uint32_t documentViewOptions_ = 0;
  pf::Ref<LWPlannedPage> pagePlan_;
  pf::Ref<LWRenderedPage> pageRendering_;
  bool validPage_ = false;
  bool compactViewMode_;
  bool showSeperator_;
  bool annotationsPaneVisible_;
  bool revisionMarksVisible_;
  LWRGBColor screenBackgroundColor_{1, 1, 1};
  int32_t spreadMode_;
  pf::Rect frame_;
  double scale_ = 1;
  uint64_t pictureKey_;
};
