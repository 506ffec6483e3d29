#pragma once
// What the page views and the document view ask of the document that owns them. The document answers; the views
// never hold it counted and never talk to the model themselves.

#include <cstdint>

#include "platform/foundation/Object.h"

class LWPlannedPage;
class LWRenderedPage;
class LWDrawingDelegate;
class LWRevisionMarksProvider;

class LWPageViewOwner {
 public:
  virtual ~LWPageViewOwner() = default;
  // Print option bits handed to the rendered page when it is drawn.
  virtual uint32_t printOptions() const { return 0; }
  // Colours of change authors and hyperlinks; null draws changes plainly. Not owned.
  virtual LWDrawingDelegate* strikeDrawingDelegate() const { return nullptr; }
  // Revision bars of the rendered pages while revision marks are shown; null: none. Not owned.
  virtual LWRevisionMarksProvider* revisionMarksInfoProvider() const { return nullptr; }
  // The rendered page (render tree) of a planned page of the owner's last layout run.
  virtual pf::Ref<LWRenderedPage> makeRenderedPage(LWPlannedPage& plan) = 0;
};

class LWDocumentViewOwner : public LWPageViewOwner {
 public:
  // Right-to-left binding: rows of pages are filled from the right.
  virtual bool documentBindingRTL() const = 0;
  // The caret goes to the start of the page's main text, as after a click there (going to a page).
  virtual void placeCaretAtStartOfPage(LWPlannedPage& plan) { (void)plan; }
  virtual bool annotationsPaneVisible() const { return false; }
  virtual bool revisionMarksVisible() const { return false; }
};
