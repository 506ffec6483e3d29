#pragma once
// The paragraph ruler as the windows that show one see it. The ruler itself (a scale with the margins, indents and
// tab stops of the paragraph being edited) lives with the document window; a window of a lower layer (a style
// editor) asks the window it was opened over for one (LWFieldSheets::makeRulerForOwner) and answers the ruler as its
// owner.

#include <QWidget>

class LWListAttributesUIClient;
class LWParagraphAttributesUIClient;
class LWTabWell;

class LWParagraphUIOwner {
 public:
  virtual ~LWParagraphUIOwner() = default;
  // The editor of the current paragraph; null makes the ruler inactive.
  virtual LWParagraphAttributesUIClient* getParagraphAttributesEditor() = 0;
  // Present when list levels can be changed.
  virtual LWListAttributesUIClient* getListAttributesEditor() = 0;
  // The view the guide line is drawn over and the rectangle of it (in its coordinates) the guide covers; null for
  // none.
  virtual QWidget* getRulerOverlayTarget(QRect* rect) = 0;
};

class LWParagraphRuler {
 public:
  virtual ~LWParagraphRuler() = default;
  // The ruler's widget (owned by the parent it was made with).
  virtual QWidget* rulerWidget() = 0;
  // Shows the owner's paragraph again (after every change of it, of the text box or of the zoom).
  virtual void adjust() = 0;
  // The tab well whose kinds the ruler takes; it follows the ruler's direction and whether it can act.
  virtual void setTabWell(LWTabWell* well) = 0;
  // A disabled ruler (and its well) shows the paragraph and changes nothing.
  virtual void setRulerEnabled(bool enabled) = 0;
};
