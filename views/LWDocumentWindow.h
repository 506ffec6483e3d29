#pragma once
// The window of one document: its toolbar, and under it the split of the outline pane beside the document area (the
// scroll view with the document view and its pages, the bottom bar with the page indicator, the go-to-page button
// and the zoom button). The document owns the window; the window shows the planned pages of the document's last
// layout run and applies the view settings read from its file, each checked first (a stored selection, frame, zoom
// or pane width never reaches the editors or the screen out of range).
//
// What the window shows is decided by two sets of bits. The document view options (kept by the document view and
// every page view, saved with the document) show invisible characters, frames and page guides. The window view
// options, one set for the normal window and one for full screen, show the toolbar (bit 0), the ruler (bit 1) and
// the bottom bars (bit 2): 7 in the normal window and 0 in full screen for a new document. Full screen is the
// window system's (the window's own full-screen state), or, with the user default "disable-lion-full-screen", the
// window's own: the window's content moves into a borderless window in front of a coloured background
// (LWFullScreenController).

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "views/LWDocumentBottomBarButton.h"
#include "views/LWDocumentViewOwner.h"
#include "views/LWFullScreenController.h"
#include "views/LWNormalToolbar.h"
#include "views/LWTavrenDocumentSplit.h"
#include "views/LWZoomManager.h"

class LWModalNumberGetterPanel;
class QMenuBar;

class LWTavrenDocumentStorage;
class LWTextDocumentView;
class LWDocumentScrollView;
class LWDocumentZoomButton;
class LWSpreadMode;
class LWDocumentPart;
struct LWTextLocationRange;

// What the window needs of its document beyond what the views ask.
class LWDocumentWindowOwner : public LWDocumentViewOwner, public LWNormalToolbarDelegate {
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
  // The view's settings changed (options, compact mode, zoom, outline pane, window options): the menus and toolbar
  // items that show them are validated again.
  virtual void windowViewStateChanged() {}
  // The current editor of the document loses or gets the focus (the window's content moves to another window).
  virtual void setEditorFocused(bool) {}
  // The document's window for sheets and dialogs may be the full-screen window: it is asked whether it may close.
  virtual void fullScreenWindowShouldClose() {}
  // The window goes: from now on nothing may reach its views, which it destroys next.
  virtual void windowWillGoAway() {}
};

class LWDocumentWindow final : public QMainWindow,
                               public LWZoomManagerClient,
                               public LWDocumentBottomBarButtonDelegate,
                               public LWTavrenDocumentSplitDelegate,
                               public LWFullScreenControllerClient {
  Q_OBJECT

 public:
  // The minimum widths of the outline pane and of the document column.
  static constexpr int kMinimumOutlineWidth = 100;
  static constexpr int kMinimumDocumentWidth = 480;
  // The toolbar's identifier: its configuration is kept under it for every document window.
  static constexpr const char* kToolbarIdentifier = "tavren_document_toolbar";
  // Window view option bits.
  enum : uint32_t { kShowToolbar = 1, kShowRuler = 2, kShowBottomBar = 4 };
  // The invisible characters among the document view options.
  static constexpr uint32_t kInvisibleCharacters = 0x1ff;

  explicit LWDocumentWindow(LWDocumentWindowOwner* owner, QWidget* parent = nullptr);
  ~LWDocumentWindow() override;

  // Finishes the window once: the toolbar, the bars, the views, the owner, the saved settings (with the saved frame).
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
  void setTrackChangesStripVisible(bool visible);
  QWidget* trackChangesStrip() const { return trackChangesStrip_; }

  LWTextDocumentView* documentView() const { return documentView_; }
  LWDocumentScrollView* scrollView() const { return scrollView_; }
  LWTavrenDocumentSplit* splitView() const { return split_; }
  LWNormalToolbar* documentToolbar() const { return toolbar_; }
  LWDocumentZoomButton* zoomButton() const { return zoomButton_; }
  LWDocumentBottomBarButton* pageStatus() const { return pageStatusButton_; }
  LWDocumentBottomBarButton* outlineButton() const { return outlineButton_; }
  LWDocumentBottomBarButton* pageGotoButton() const { return pageGotoButton_; }
  LWDocumentBottomBarButton* outlineResizeButton() const { return outlineResizeButton_; }
  // The outline pane's bottom bar: the level buttons (one level left, one level right) and the display mode of its
  // tags; the outline view answers them.
  LWDocumentBottomBarButton* outlineLevelLeftButton() const { return outlineLevelLeft_; }
  LWDocumentBottomBarButton* outlineLevelRightButton() const { return outlineLevelRight_; }
  LWDocumentBottomBarButton* outlineDisplayModeButton() const { return outlineDisplayMode_; }
  // The window sheets and dialogs attach to: the full-screen window while the window's own full screen shows.
  QWidget* windowForSheet();

  // --- Document view options (the Show menu): each toggle flips its one bit; "all invisible characters" shows all
  // nine, or hides them when all are shown. The document saves them.
  uint32_t documentViewOptions() const;
  void setDocumentViewOptions(uint32_t options);
  void toggleDocumentViewOption(uint32_t mask);
  void showAllHidden();
  // The compact view (pages one under another, no gap, separators) and the page view; the mode is saved.
  void switchToTavrenView();
  void switchToCompactView();
  bool compactViewMode() const;
  // Shows or hides the outline pane; its visibility and width go with the document.
  void toggleOutline();

  // --- Window view options.
  bool inFullscreenMode() const;
  uint32_t currentWindowViewOptions() const;
  uint32_t normalWindowViewOptions() const;
  uint32_t fullscreenWindowViewOptions() const;
  // A set equal to the stored one changes nothing; another is stored and shown.
  void setNormalWindowViewOptions(uint32_t options);
  void setFullscreenWindowViewOptions(uint32_t options);
  // In the set now in force: the bits cleared when all are set, else added.
  void toggleWindowViewOption(uint32_t mask);
  void adjustToWindowViewOptions();
  void adjustToWindowViewOptionsForFullScreen(bool fullScreen);
  // Whether the toolbar command can act: not in the window's own full screen, which leaves the toolbar alone.
  bool canToggleToolbar() const;
  // The ruler is shown by bit 1 when the window has one (the margin ruler); without one the command cannot act.
  bool hasRuler() const { return split_->rulerWidget() != nullptr; }

  // --- Full screen.
  void switchToFullScreen();
  // The window's own full screen (made on first use).
  LWFullScreenController* fullScreenController();
  // The person's last choice in the window's own full screen (saved with the document): the window goes back to
  // full screen when it becomes active again.
  bool wantsFullScreen() const;
  // What surrounds the full-screen window: the person's full-screen background (a colour or a pattern).
  static QBrush fullScreenBackgroundColor();
  // What the application around the window does for it: its commands that the document does not answer (the
  // find panel of the toolbar's Find item), validated and performed, and the menu bar of another window of the
  // document (the full-screen window). Unset, such items are disabled and the full-screen window has no menus.
  struct ShellActions {
    std::function<bool(const QString& action)> validate;
    std::function<void(const QString& action)> perform;
    std::function<QMenuBar*(QWidget* window)> makeMenuBar;
  };
  void setShellActions(ShellActions actions) { shellActions_ = std::move(actions); }
  const ShellActions& shellActions() const { return shellActions_; }

  // --- Going to a page: the page number asked for (the visible page's first); the caret goes to its start. Tests
  // and scripted runs answer the prompt themselves.
  void gotoPage();
  using PagePrompt = std::function<float(float initial)>;
  void setPagePrompt(PagePrompt prompt) { pagePrompt_ = std::move(prompt); }

  // --- Zoom and spreads of the document: the nominal zoom (a percentage, 1 fit width, 2 fit page) and the spread
  // mode.
  float nominalZoomPercent() const { return nominalZoomPercent_; }
  void setNominalZoomPercent(float value);
  LWSpreadMode* spreadMode() const { return spreadMode_; }
  void setSpreadMode(LWSpreadMode* mode);
  // The percentage on screen (fit codes resolved against the visible area; 100 for a view without area).
  float actualZoomPercent() const;
  void adjustToZoom();
  // The scale at which the widest spread fits the visible area (fit width: its width; fit page: both ways, with
  // *vertical set when the height limits it); 1 for a view or spread without area.
  double calculateFittingScaleFactor(bool* vertical) const;
  void adjustZoomToFitWidth();
  void zoomIn();
  void zoomOut();
  void updatePageIndicator();

  // LWZoomManagerClient (the shared Zoom menu and the zoom button's menu).
  float getNominalZoomValueForZoomManager(LWZoomManager*) override { return nominalZoomPercent_; }
  float getActualZoomValueForZoomManager(LWZoomManager*) override { return actualZoomPercent(); }
  LWSpreadMode* getSpreadModeForZoomManager(LWZoomManager*) override { return spreadMode_; }
  void setNominalZoomValueForZoomManager(float value, LWZoomManager*) override { setNominalZoomPercent(value); }
  void setSpreadModeForZoomManager(LWSpreadMode* mode, LWZoomManager*) override { setSpreadMode(mode); }
  // LWDocumentBottomBarButtonDelegate: the outline button, the zoom button, the go-to-page button; a press on the
  // outline pane's resize handle drags the divider.
  void bottomBarButtonAction(LWDocumentBottomBarButton* button) override;
  bool wantsToOverrideMouseDown(QMouseEvent* event, LWDocumentBottomBarButton* button) override;
  // LWTavrenDocumentSplitDelegate: a fitted zoom follows the area.
  void splitDidResizeViews(LWTavrenDocumentSplit*) override;
  void splitDidChangeAuxVisibility(LWTavrenDocumentSplit*) override;
  // LWFullScreenControllerClient: the split goes into the full-screen window and back, with the full-screen window
  // view options while there.
  QWidget* detachDocumentContentViewForFullScreen() override;
  void reattachDocumentContentViewForFullScreen(QWidget* content) override;
  QWidget* normalWindow() override { return this; }
  QBrush backgroundColorForFullScreen() override { return fullScreenBackgroundColor(); }
  QMenuBar* makeFullScreenMenuBar(QWidget* window) override;
  void fullScreenWindowShouldClose() override { owner_->fullScreenWindowShouldClose(); }
  void didEnterFullScreenMode() override;
  void didExitFullScreenMode() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void buildToolbar();
  // The pane's state goes with the document.
  void rememberOutlinePane();
  void adjustToSpreadMode();
  void setZoomScaleKeepingVisibleRect(double scale);
  // Full screen of the window system entered or left.
  void windowFullScreenChanged(bool fullScreen);
  // The window became active: the own full screen comes back when the person left it there.
  void autoSwitchToFullScreen();

  LWDocumentWindowOwner* owner_;  // the document owns the window
  LWDocumentScrollView* scrollView_;
  LWTextDocumentView* documentView_;
  LWTavrenDocumentSplit* split_;
  LWNormalToolbar* toolbar_ = nullptr;
  LWDocumentZoomButton* zoomButton_;
  LWDocumentBottomBarButton* outlineButton_;
  LWDocumentBottomBarButton* pageStatusButton_;
  LWDocumentBottomBarButton* pageBackground_;
  LWDocumentBottomBarButton* pageGotoButton_;
  LWDocumentBottomBarButton* outlinePromoteDemoteBackground_;
  LWDocumentBottomBarButton* outlineMiddleBackground_;
  LWDocumentBottomBarButton* outlineResizeButton_;
  LWDocumentBottomBarButton* outlineLevelLeft_;
  LWDocumentBottomBarButton* outlineLevelRight_;
  LWDocumentBottomBarButton* outlineDisplayMode_;
  QPointer<QWidget> trackChangesStrip_;
  float nominalZoomPercent_ = 100;
  LWSpreadMode* spreadMode_;
  bool loaded_ = false;
  bool systemFullScreen_ = false;
  QPointer<LWFullScreenController> fullScreenController_;
  ShellActions shellActions_;
  PagePrompt pagePrompt_;
  pf::Ref<LWModalNumberGetterPanel> gotoPagePanel_;

  // The frame the document saves with its view settings.
  void rememberWindowFrame();
};
