#pragma once
// The window of one document: the scroll view with the document view and its pages, and the bottom bar with the
// page indicator and the zoom button. The document owns the window; the window shows the planned pages of the
// document's last layout run and applies the view settings read from its file, each checked first (a stored
// selection or frame never reaches the editors or the screen out of range).

#include <QLabel>
#include <QMainWindow>

#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "views/LWDocumentViewOwner.h"
#include "views/LWZoomManager.h"

class LWTavrenDocumentStorage;
class LWTextDocumentView;
class LWDocumentScrollView;
class LWDocumentZoomButton;
class LWSpreadMode;
class LWDocumentPart;
struct LWTextLocationRange;

// What the window needs of its document beyond what the views ask.
class LWDocumentWindowOwner : public LWDocumentViewOwner {
 public:
  // The document's files' side: saved view settings, selection, setup.
  virtual LWTavrenDocumentStorage* documentStorage() = 0;
  virtual pf::String displayName() = 0;
  // The planned pages of the last layout run, in page order.
  virtual std::vector<pf::Ref<LWPlannedPage>> plannedPages() = 0;
  // Whether the last layout run left the pages past its own for idle time after an edit: the views of those pages
  // keep their places meanwhile, so the page count and the scroll bar stay.
  virtual bool layoutGoesOn() { return false; }
  // Runs the document's pending text flow (the first layout of a document not laid out yet); the pages reach the
  // window through handOverPages.
  virtual void triggerTextFlow() = 0;
  // The length of the main text, against which a stored selection is checked.
  virtual uint32_t mainTextLength() = 0;
  // The page indicator's text for the page the view shows.
  virtual pf::String pageIndicatorText() = 0;
  // The window became the key window; the document view scrolled (the page indicator follows).
  virtual void windowDidBecomeKey() {}
  virtual void documentViewScrolled() {}
  // Moves the document's selection (its editor's); false when the owner keeps no editor for the part (the window
  // then only remembers it as the document's current selection).
  virtual bool selectTextLocationRange(const LWTextLocationRange&, const LWDocumentPart&, int32_t /*scroll*/) {
    return false;
  }
  // The window goes: from now on nothing may reach its views, which it destroys next.
  virtual void windowWillGoAway() {}
};

class LWDocumentWindow final : public QMainWindow, public LWZoomManagerClient, public LWDocumentZoomButton::Delegate {
  Q_OBJECT

 public:
  // The minimum width of the document column and the height that goes with it.
  static constexpr int kMinimumDocumentWidth = 480;

  explicit LWDocumentWindow(LWDocumentWindowOwner* owner, QWidget* parent = nullptr);
  ~LWDocumentWindow() override;

  // Finishes the window once: the views, the owner, the saved settings (with the saved frame).
  void windowControllerDidLoadNib();
  // Applies the saved settings; with keepWindowFrame the window keeps its frame (a revert).
  void setupUIAndViewSettingsFromSaved(bool keepWindowFrame);
  // Hands the planned pages of the last layout run to the document view, in the fixed order.
  void handOverPages();
  // Places the selection (the document's current selection until the editors take it): the document view becomes
  // first responder when asked; scroll bit 0 brings the selection's page into view (bit 1, prominently, is the same
  // here: its page at the top). False for a part the window cannot show.
  bool selectTextLocationRange(const LWTextLocationRange& range, pf::Ref<LWDocumentPart> part, int32_t scroll,
                               bool makeFirstResponder);

  // The track-changes strip, above the pages (shown while track changes is on or paused).
  void setTrackChangesStrip(QWidget* strip);
  QWidget* trackChangesStrip() const { return trackChangesStrip_; }

  LWTextDocumentView* documentView() const { return documentView_; }
  LWDocumentScrollView* scrollView() const { return scrollView_; }
  LWDocumentZoomButton* zoomButton() const { return zoomButton_; }
  QLabel* pageStatus() const { return pageStatus_; }

  // Zoom and spreads of the document: the nominal zoom (a percentage, 1 fit width, 2 fit page) and the spread mode.
  float nominalZoomPercent() const { return nominalZoomPercent_; }
  void setNominalZoomPercent(float value);
  LWSpreadMode* spreadMode() const { return spreadMode_; }
  void setSpreadMode(LWSpreadMode* mode);
  // The percentage on screen (fit codes resolved against the visible area).
  float actualZoomPercent() const;
  void adjustToZoom();
  void zoomIn();
  void zoomOut();
  void updatePageIndicator();

  // LWZoomManagerClient (the shared Zoom menu and the zoom button's menu).
  float getNominalZoomValueForZoomManager(LWZoomManager*) override { return nominalZoomPercent_; }
  float getActualZoomValueForZoomManager(LWZoomManager*) override { return actualZoomPercent(); }
  LWSpreadMode* getSpreadModeForZoomManager(LWZoomManager*) override { return spreadMode_; }
  void setNominalZoomValueForZoomManager(float value, LWZoomManager*) override { setNominalZoomPercent(value); }
  void setSpreadModeForZoomManager(LWSpreadMode* mode, LWZoomManager*) override { setSpreadMode(mode); }
  // LWDocumentZoomButton::Delegate
  void bottomBarButtonAction(LWDocumentZoomButton* button) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  LWDocumentWindowOwner* owner_;  // the document owns the window
  LWDocumentScrollView* scrollView_;
  LWTextDocumentView* documentView_;
  LWDocumentZoomButton* zoomButton_;
  QLabel* pageStatus_;
  QWidget* trackChangesStrip_ = nullptr;
  float nominalZoomPercent_ = 100;
  LWSpreadMode* spreadMode_;
  bool loaded_ = false;

  // The frame the document saves with its view settings.
  void rememberWindowFrame();
};
