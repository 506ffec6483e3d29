#pragma once
// A ruler that shows where a table line being dragged in another view stands (the paragraph ruler over that view):
// a table line drag starts it with the line's place, moves it along and finishes it at the release.

class QWidget;

class LWTrackingRuler {
 public:
  virtual ~LWTrackingRuler() = default;
  // The ruler's widget (the drag lets the ruler go when it goes first).
  virtual QWidget* trackingRulerWidget() = 0;
  // A line dragged in view stands at x (the view's pixels, from its left edge).
  virtual void trackingRulerStartTracking(QWidget* view, float x) = 0;
  virtual void trackingRulerUpdatePosition(float x) = 0;
  virtual void trackingRulerFinishTracking() = 0;
};
