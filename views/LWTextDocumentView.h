#pragma once
// The document view: the laid-out pages of a document, one page view per page (the i-th showing page index i),
// placed in rows of one, two or four pages or in book spreads of facing pages. It lives in the document window's
// scroll view, inside a centering clip view. Geometry is in points (y down); the widget is that times the zoom
// scale in pixels.
//
// After each layout run the owner hands the pages over in this order: markAllPages, addPagePlan for every planned
// page in page order, removeMarkedPages, fitAllPages(true).

#include <QBrush>
#include <QColor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/text/LWTextLocation.h"
#include "layout/render/LWRenderDocumentPart.h"
#include "layout/render/LWTableHitTestResult.h"
#include "editors/tables/LWTableTrackers.h"
#include "ui/attributes/LWTableLineDrag.h"
#include "platform/foundation/InputManager.h"

#include "foundation/geometry/LWRGBColor.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "views/LWHeightsArray.h"
#include "views/LWPageView.h"

class LWNote;
class LWPlannedPage;
class LWStrikeBox;
class LWRenderedPage;
class LWMainTextContainers;
class LWLayoutNote;
class LWOverlayView;
class LWCenteringClipView;
class LWDocumentViewOwner;
class LWAccessibleTextReading;
class QDrag;
class QMimeData;

class LWTextDocumentView final : public QWidget, public pf::TextInputClient {
  Q_OBJECT

 public:
  // The user default that swaps the Page Up/Down keys (a spread) with the page-up and page-down commands (a screen).
  static constexpr const char* kReversePageUpAndDownKey = "ReveresePageUpAndDownMethod";
  static bool reveresePageUpAndDownMethod();
  // The colour around the pages in the page view (not compact): the interface's document background, or the average
  // of its pattern (pageViewBackground tiles the pattern itself).
  static QColor pageViewBackgroundColor();
  static QBrush pageViewBackground();
  static void setReveresePageUpAndDownMethod(bool reverse);

  explicit LWTextDocumentView(QWidget* parent = nullptr);
  ~LWTextDocumentView() override;

  void setOwner(LWDocumentViewOwner* owner) { owner_ = owner; }
  LWDocumentViewOwner* owner() const { return owner_; }
  // The clip view that shows this view (null outside a scroll view). Set by the clip view.
  void setClipView(LWCenteringClipView* clip) { clipView_ = clip; }
  LWCenteringClipView* clipView() const { return clipView_; }

  // --- Display settings.
  uint32_t documentViewOptions() const { return documentViewOptions_; }
  void setDocumentViewOptions(uint32_t options);
  LWRGBColor screenBackgroundColor() const { return screenBackgroundColor_; }
  void setScreenBackgroundColor(LWRGBColor color);
  bool compactViewMode() const { return compactViewMode_; }
  bool showSeperators() const { return showSeperators_; }
  int32_t spreadMode() const { return spreadMode_; }
  bool annotationsPaneVisible() const { return annotationsPaneVisible_; }
  bool revisionMarksVisible() const { return revisionMarksVisible_; }
  void setCompactViewMode(bool compact, bool showPageSeperators, int32_t spreadMode, bool annotationsPaneVisible,
                          bool revisionMarksVisible);
  void adjustAnnotationPaneVisibility();

  // --- Pages and rows.
  uint32_t numberOfPagesPerSlice() const;
  pf::Size getSpreadSize() const;
  pf::Size getFittingPageViewSize() const { return getSpreadSize(); }
  void markAllPages();
  void addPagePlan(pf::Ref<LWPlannedPage> plan);
  // Removes the page views no plan was added to since markAllPages; from keepFrom on they wait for their pages
  // instead (the layout goes on in idle time).
  void removeMarkedPages(size_t keepFrom = SIZE_MAX);
  // Places the page views in rows; with onlyWhenMoved the view is redrawn only when a page moved or its size changed.
  void fitAllPages(bool onlyWhenMoved);
  int32_t getVisibleSpreadIndex() const;
  int32_t getVisiblePageIndex() const;
  const std::vector<LWPageView*>& pageViews() const { return pageViews_; }
  const LWHeightsArray& spreadHeights() const { return spreadHeights_; }
  LWOverlayView* overlayView() const;
  // The page views that meet the visible rectangle, in page order.
  std::vector<LWPageView*> visibleSubviews() const;
  void refresh();
  // The page view nearest the point (points, this view's space) among those whose rows hold its y; null for none.
  LWPageView* hitTestPoint(pf::Point point) const;
  LWPageView* getPageViewWithIndex(int32_t pageIndex) const;
  LWPageView* pageViewWithOffset(uint32_t offset);

  // --- Size and zoom.
  pf::Size frameSize() const { return frameSize_; }
  void setFrameSize(pf::Size size);
  // Pixels per point (the actual zoom percentage / 100).
  double zoomScale() const { return scale_; }
  void setZoomScale(double scale);
  // The part of this view the clip view shows, in points; empty outside a clip view.
  pf::Rect visibleRect() const;
  void scrollRectToVisible(const pf::Rect& rect);
  void scrollToPoint(pf::Point point);

  // --- Scrolling and page navigation.
  void scrollPageUp();
  void scrollPageDown();
  void pageUp();
  void pageDown();
  void screenUp();
  void screenDown();
  void actualPageUp();
  void actualPageDown();
  void scrollToSpread(int32_t spread);
  // Puts the page's top at the top of the visible area, centred across; with putCursor the owner puts the caret at
  // the start of the page's main text.
  void scrollToPage(int32_t pageIndex, bool putCursor);
  void scrollToBeginningOfDocument();
  void scrollToEndOfDocument();
  // Whether the visible area can move up (towards the first page) or down: page commands that cannot are disabled.
  bool canScrollUp() const;
  bool canScrollDown() const;

  // Draws ahead, one page per pass of the event loop, the pictures of the pages next to those in sight (the row
  // below, then the row above), so that scrolling to them paints at once. Scheduled after every paint.
  void prepareNeighbouringPages();
  // The page views whose pictures prepareNeighbouringPages would draw, nearest first.
  std::vector<LWPageView*> neighbouringPagesToPrepare() const;

  // Shows the page views within a screen of the visible area and hides the others, so that moving and painting the
  // view costs what is in sight, not the whole document. Runs after every scroll, fit and zoom.
  void updateShownPages();

  // How many times the view asked to be redrawn as a whole.
  uint64_t redrawCount() const { return redrawCount_; }

  // --- Hit testing, containers and page lookup. Points are this view's (points, y down).
  // The document part under the point with the caret position in it (into cells, notes, headers, footers and the
  // texts of inline elements), the deepest box and the table hit test; none off every page's parts.
  std::optional<LWRenderDocumentPart> deepHitTest(pf::Point point, LWTextLocationEdge* edge,
                                                  LWStrikeBox** mostDeepContainer,
                                                  LWTableHitTestResult* tableResult, bool ignoreNonTextElements);
  // The character edge of the part nearest the point: above the pages the first page's main text, below them the
  // last page's; beside the pages offset 0.
  LWCharacterEdge hitTestDocument(pf::Point point, const LWRenderDocumentPart& part);
  // The main-text frame that holds the offset, with its page and column index; null (logged) when none does.
  LWStrikeBox* findPage(int32_t* pageIndex, int32_t* columnIndex, uint32_t offset);
  // The page whose plan holds the offset (no page is rendered); none without pages.
  std::optional<size_t> pageIndexOfOffset(uint32_t offset) const;
  LWStrikeBox* strikeContainerProviderGetContainerForOffset(uint32_t offset) {
    int32_t page, column;
    return findPage(&page, &column, offset);
  }
  // The main frame, at or before the frame of the offset, whose wrappable images hold the one anchored at offset.
  LWStrikeBox* strikeContainerProviderGetContainerForWrappableInline(uint32_t offset);
  // The main-text box that shows the wrappable image anchored at offset, and its page's index.
  LWStrikeBox* wrappableInlineContainer(uint32_t offset, int32_t* pageIndex);
  // The note frame that shows the note's text at offset, and the one holding its wrappable image at offset.
  LWStrikeBox* strikeContainerForNote(const LWLayoutNote* note, uint32_t offsetInsideNote);
  LWStrikeBox* strikeContainerForNoteWrappableInline(const LWLayoutNote* note, uint32_t offset);
  LWRenderedPage* getRenderedPageWithIndex(int32_t pageIndex);
  // The main text's containers for its editor (strike boxes over the frames), kept until the next hand-over.
  LWMainTextContainers* mainTextContainers() const { return mainTextContainers_.get(); }

  // --- The selection drawn over the pages (the main text's, from the owner); with scroll the caret or the moving
  // end comes into view. Runs after every change of the selection and every hand-over of pages.
  void updateSelectionDrawing(bool scrollToShow);
  // Scrolls the clip view this view lies in so that the point (in this view's coordinates) comes into sight, as far
  // as the document goes: whether it scrolled.
  bool autoscroll(QPointF position);
  // The caret's rectangle in this view's points (y down), or none when the caret is not on a laid-out page.
  std::optional<pf::Rect> caretRect() const { return caretRect_; }
  // The selected inline image of the main text in this view's points (y down) and its page view; none when no image
  // is being edited or it is not laid out.
  std::optional<pf::Rect> selectedImageRect(LWPageView** page = nullptr);
  // The inline image of the main text at offset, of the size (with its bleed), in this view's points and its page
  // view; and the same in its page's points (y up from the page's bottom, as floating elements are placed) with the
  // page's index. None when it is not laid out.
  std::optional<pf::Rect> inlineImageRect(uint32_t offset, pf::Size size, LWPageView** page = nullptr);
  std::optional<pf::Rect> inlineImageFrameOnPage(uint32_t offset, pf::Size size, uint32_t* pageIndex);
  // The selected floating element in this view's points and its page view; none when no element is selected.
  std::optional<pf::Rect> selectedFloatingElementRect(LWPageView** page = nullptr);
  // The selected floating element's frame in its page view's own space (y up) and that page view; none when no
  // floating element is being edited or its page is not laid out.
  std::optional<pf::Rect> selectedFloatingElementFrame(LWPageView** page = nullptr);
  // Draws the knobs around the selected image (and takes them off the page that showed them before).
  void updateKnobs();
  // The rectangles of a main-text range (a caret for length 0 at the edge) on one page, in this view's points.
  std::vector<pf::Rect> selectionRectsOnPage(LWPageView& page, pf::Range range, bool leadingEdge);
  // The selection rectangles of a range of a frame's text (a caret: true once it is placed).
  bool appendSelectionRectsInFrame(LWPageView& page, LWStrikeBox& frame, pf::Range range, bool leadingEdge,
                                   std::vector<pf::Rect>& rects);
  // The selection rectangles of a range of a cell's text, where the frame's band of the cell's piece draws it.
  void appendSelectionRectsInCell(LWPageView& page, LWStrikeBox& frame, LWTableCellLocation cell, pf::Range range,
                                  bool leadingEdge, std::vector<pf::Rect>& rects);
  // The frames that show a header or footer of a page, or a note (in page order).
  std::vector<std::pair<LWPageView*, LWStrikeBox*>> framesOfPart(LWRenderDocumentPart::Kind kind,
                                                                     int32_t pageIndex, const LWNote* note);
  // The frames of the part that holds a table (the main text's: the columns of the page of the table's character).
  std::vector<std::pair<LWPageView*, LWStrikeBox*>> framesHoldingTable(LWRenderDocumentPart::Kind kind,
                                                                           int32_t pageIndex, const LWNote* note,
                                                                           uint32_t tableOffset);

  // --- Tables (views/LWTextDocumentViewTables.cpp).
  // The frames of a part that show the band of a table character (a table broken over columns or pages: several).
  std::vector<std::pair<LWPageView*, LWStrikeBox*>> tableFrames(LWRenderDocumentPart::Kind kind, int32_t pageIndex,
                                                                const LWNote* note, uint32_t offset);
  // The range of cells the owner's table editor has selected, veiled on the pages that show it.
  void updateTableRangeDrawing();
  // A press on a column line, a row's bottom line or the leading edge of a table starts a drag of that line (false
  // where the press is elsewhere); its moves change the guides drawn over the page, its release writes the widths
  // or the height once. A release without a move is a click in the cell.
  bool pressOnTableLine(const LWRenderDocumentPart& part, const LWTextLocationEdge& edge,
                        const LWTableHitTestResult& hit, pf::Point point, int32_t clickCount,
                        Qt::KeyboardModifiers modifiers);
  bool dragTableLine(pf::Point point);
  bool releaseTableLine();
  // The guides of the grid being dragged (none while no line is), in this view's points.
  std::optional<LWTableGuides> tableLineGuides() const;

  // --- Keyboard and text input.
  // The keys of one burst wait in a batch that is flushed when no further key comes within the wait, when it is as
  // old as its maximum age, or before a command key; one flush types its text once and deletes its Delete presses
  // as one deletion. A key that comes after a pause of the wait or longer waits only for the keys already
  // delivered behind it (the next pass of the event loop).
  static constexpr int kBatchWaitMs = 10, kBatchMaximumAgeMs = 1000;
  static constexpr int kRepeatedDeleteWaitMs = 100, kRepeatedDeleteMaximumAgeMs = 300;
  static constexpr char16_t kReplacementDoubleQuote = 0xF41F, kReplacementSingleQuote = 0xF41E;
  void flushEventQueue();
  size_t queuedKeyCount() const { return keyEventQueue_.size(); }
  // A command by its name, as the key bindings and menus send it: the view's own (deletion, breaks, undo, scrolling)
  // or the owner's; false when nobody answers it.
  bool doCommandBySelector(const char* command);
  // Text from the keyboard or an input method; a replacement range with location not found types at the selection.
  void insertText(const QString& text, pf::Range replacementRange);
  // Accessibility clients see the view as a text area over the editor's text (installed with the first view).
  static void installAccessibility();
  // What assistive technology reads (LWTextDocumentViewAccessibility.cpp): the editor's text as a person hears it,
  // built again when stale.
  const LWAccessibleTextReading& accessibleText();
  // The reading of the owner's text that takes typing, built anew (empty without an owner).
  void buildAccessibleText();
  // The laid-out line of the main text that holds an offset of the editor's text (the editor of the main text
  // taking typing); none otherwise or off the laid-out pages.
  std::optional<pf::Range> laidOutLineAt(uint32_t offset);
  // The rectangle of the character at an offset of the editor's text (main text, note, header, footer or cell), in
  // this view's points; none off the laid-out pages.
  std::optional<pf::Rect> characterRectOfEditedText(uint32_t offset);
  // The offset of the editor's text under a point of this view (points); none where the point shows another part.
  std::optional<uint32_t> editedTextOffsetAtPoint(pf::Point point);

  // --- Drags and drops. Text, images, files and citations are taken; the selection of the main text is dragged
  // from a press inside it (moved, or copied with the platform's copy modifier).
  static const std::vector<pf::String>& draggingTypes();
  // The indicator's x, y and height to whole points (a fraction above one half rounds up); its width kept.
  static pf::Rect adjustIndicatorRect(pf::Rect rect);
  // Where a drop at the point lands: the main text or a note at a plain character edge, with the page that shows
  // it and the indicator there. None onto headers, footers, cells, inline elements or beside the text.
  // A drag that carries citations may also land inside a citation of the main text, at the boundary between its
  // components nearest the point (*citation: the citation's offset and that boundary's index); none onto a
  // citation shown in its final form.
  struct CitationDropSpot {
    uint32_t citationOffset = 0;
    uint32_t groupIndex = 0;
  };
  std::optional<LWRenderDocumentPart> dropSpotAtPoint(pf::Point point, LWCharacterEdge* edge, LWPageView** page,
                                                      std::optional<pf::Rect>* indicator,
                                                      std::optional<CitationDropSpot>* citation = nullptr);
  // A citation dragged from the outside reference manager is dropped this long after the button goes up, from a
  // copy of its forms on the private pasteboard (the manager's own data is gone by then).
  static constexpr int kCitationDropDelayMs = 100;
  bool citationDropPending() const { return pendingCitationDrops_ > 0; }
  // The drop of a drag at the point (this view's points): the selection dragged from this view (move or copy), or
  // data from outside. False when it is refused.
  bool performDrop(pf::Point point, const QMimeData* data, bool fromThisView, bool move);
  // A press inside the selected inline image (not on a knob, no Alt) drags the image once the pointer moves more
  // than this many points or stays still this long; released before, it was a click and the image stays selected.
  static constexpr float kImageDragDistance = 2;
  static constexpr int kImageDragHoldMs = 500;
  bool imageDragPending() const { return pendingImageDrag_.has_value(); }
  // Runs a drag this view starts and answers what the drop did: QDrag::exec, which blocks until the drop, unless
  // replaced (a test drops through performDrop instead).
  using DragRunner = std::function<Qt::DropAction(QDrag&, Qt::DropActions, Qt::DropAction)>;
  void setDragRunner(DragRunner runner) { dragRunner_ = std::move(runner); }
  // The page that shows the drop indicator now (none while no drag is over the view).
  LWPageView* dropSpotPage() const { return dropSpotPage_; }
  // --- Clicks on hyperlinks and the context menu.
  // A single click on a hyperlink selects it and opens its address after this delay, unless another click comes.
  static constexpr int kFollowHyperlinkDelayMs = 250;
  bool hyperlinkFollowPending() const { return followHyperlinkTimer_.isActive(); }
  void cancelFollowingHyperlink() { followHyperlinkTimer_.stop(); }
  // The context menu for a point of this view (points): the owner's menu at the main text's edge there.
  QMenu* menuForPoint(pf::Point point);

 signals:
  // The visible part of the document changed (scrolling, a resize of the window, a zoom).
  void documentViewScrolled();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Tab and Shift-Tab are keys of the text (a tab, the next or previous table cell), never a focus change.
  bool focusNextPrevChild(bool /*next*/) override { return false; }
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  friend class LWCenteringClipView;
  void adjustScrollBackgroundColorForIsCompact(bool compact);
  // Tells assistive technology what changed since it was last told (the text, the caret, the selection); run at the
  // end of every drawing of the selection. Nothing is read while no client listens.
  void notifyAccessibility();
  std::unique_ptr<LWAccessibleTextReading> accessibleText_;
  struct AccessibleState {
    int caret = -1, selectionStart = -1, selectionEnd = -1;
    int32_t partKind = -1, partPage = 0;
    const void* partNote = nullptr;
    LWTableCellLocation cell{};
  };
  AccessibleState accessibleState_;
  float firstRowTop() const { return compactViewMode_ ? 0 : 20; }
  // The row whose extent holds y (this view's space), or the count.
  uint32_t rowAtY(float y) const;

  LWDocumentViewOwner* owner_ = nullptr;  // not owned
  LWCenteringClipView* clipView_ = nullptr;
  uint32_t documentViewOptions_ = 0;
  LWRGBColor screenBackgroundColor_{1, 1, 1};
  bool compactViewMode_ = false;
  int32_t spreadMode_ = 0;
  bool showSeperators_ = false;
  std::vector<LWPageView*> markedPages_;
  LWHeightsArray spreadHeights_;
  // Where each row starts in this view and its first page view, kept with the rows.
  std::vector<float> rowTops_;
  std::vector<uint32_t> rowFirstPage_;
  bool annotationsPaneVisible_ = false;
  bool revisionMarksVisible_ = false;
  std::vector<LWPageView*> pageViews_;  // children of this view
  // Lives in the clip view while the compact view shows it, which may delete it first.
  QPointer<LWOverlayView> overlayView_;
  int32_t lastPageForOffset_ = 0;
  pf::Size frameSize_{0, 0};
  double scale_ = 1;
  uint64_t redrawCount_ = 0;
  bool preparing_ = false;
  // The page views shown now (updateShownPages).
  std::vector<LWPageView*> shownPages_;

  // Keyboard input: the batch (oldest first) and the text its interpretation collects.
  struct QueuedKey {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
  };
  void addEventToQueue(const QKeyEvent& event);
  void interpretKey(const QueuedKey& key);
  bool handleSmartQuoteKeyDown(const QKeyEvent& event);
  // The view's own key equivalents, matched by keycap: Control-B, -I and -U toggle bold, italic and underline of
  // the selection through the character palette. Answers whether the key was one of them.
  bool performKeyEquivalent(const QKeyEvent& event);
  void flushInsertedTextBuffer();
  bool performOwnCommand(const char* command);
  void insertBreakCommand(char16_t character);
  pf::Point pointOf(const QPointF& widgetPoint) const;
  std::unique_ptr<LWMainTextContainers> mainTextContainers_;
  std::vector<QueuedKey> keyEventQueue_;
  QElapsedTimer clock_;
  qint64 firstEventTime_ = 0;
  // When the last key came (a key after a pause as long as the wait is typed without waiting).
  qint64 lastKeyTime_ = -kBatchWaitMs;
  QTimer batchTimer_;
  QString insertedTextBuffer_;
  bool bufferInsertedText_ = false;
  bool countingDeletes_ = false;
  uint32_t bufferedDeleteCount_ = 0;
  bool replaceWithReplacementQuote_ = false;
  // The selection as drawn: the pages that show part of it, and the caret.
  std::vector<LWPageView*> selectionPages_;
  bool selectionIsRange_ = false;  // the main text's selection is a range (drawn on the shown pages only)
  std::optional<pf::Rect> caretRect_;
  QPointer<LWPageView> caretPage_;
  QTimer blinkTimer_;
  bool blinkPhase_ = true;
  bool tracking_ = false;
  // A press entered or clicked in a table cell: moves with the button down select in that cell.
  bool cellTracking_ = false;
  // A drag of a table's line, with the guides it draws (the press kept, for a release without a move).
  struct TableLineDrag {
    LWRenderDocumentPart part;
    pf::Range tableRange{0, 0};
    // The rows of the table's pieces shown before the frame of the drag (a row line is counted over the table).
    int32_t rowsBefore = 0;
    LWTextLocationEdge edge{};
    int32_t clickCount = 1;
    Qt::KeyboardModifiers modifiers;
    LWTableLineDrag lines;
  };
  std::optional<TableLineDrag> tableLineDrag_;
  std::vector<LWPageView*> cellVeilPages_;
  // While the button is down, the pointer outside the visible area scrolls the document towards it (0.1 s after
  // the press, then every 0.01 s); a selection being made follows to what is then under the pointer.
  QTimer autoscrollTimer_;
  QPointF lastTrackGlobalPosition_;
  Qt::KeyboardModifiers lastTrackModifiers_;
  void startAutoscroll(const QMouseEvent& press);
  void autoscrollStep();

  // Selecting an inline image and dragging its knobs.
  bool pressOnInlineElement(const LWRenderDocumentPart& part, const LWTextLocationEdge& edge, int clickCount);
  bool pressOnKnob(pf::Point point, Qt::KeyboardModifiers modifiers);
  bool dragKnob(pf::Point point);
  bool releaseKnob();
  // Moves the pointer to a point of this view (points, y down).
  void pinPointerTo(pf::Point point);
  struct KnobDrag {
    uint32_t corner;
    pf::Point grab;  // from the pointer to the dragged corner, in flipped (y up) points
    bool keepProportions;
    pf::Rect frame;  // at the press, flipped: the size follows the pointer's way from there
  };
  std::optional<KnobDrag> knobDrag_;
  // Alt pressed on a cropped image: the picture follows the pointer inside the frame (flipped points).
  struct CropDrag {
    pf::Point press;
    pf::Point offset;  // the picture's offset from the frame's origin at the press
  };
  std::optional<CropDrag> cropDrag_;
  // Pressing on a floating element selects it; moving the pointer then drags it to a place on any page, or, from
  // one of its knobs, resizes it. Points in the page view's own space (y up).
  bool pressOnFloatingElement(pf::Point point, int clickCount, Qt::KeyboardModifiers modifiers);
  bool dragFloatingElement(pf::Point point);
  bool releaseFloatingElement();
  struct FloatingDrag {
    pf::Point press;      // in this view's points
    pf::Point grab;       // from the pointer to the frame's origin, or to the dragged corner
    pf::Rect frame;       // at the press, in its page view's own space
    int32_t pageIndex;    // of the page that showed it at the press
    uint32_t corner;      // the knob dragged; LWKnobNone for a move
    bool keepProportions;
    bool started;         // the pointer went far enough for a drag
  };
  std::optional<FloatingDrag> floatingDrag_;
  QPointer<LWPageView> knobPage_;
  // The page whose header or footer is being edited (it shows the editing overlay).
  QPointer<LWPageView> hooterOverlayPage_;
  // A press inside the selection: a drag of the selection once the pointer moves far enough, else a click there.
  bool pendingSelectionDrag_ = false;
  LWCharacterEdge pendingSelectionDragEdge_{};
  QPointF pressPosition_;
  LWCharacterEdge pressEdge_{0, true};
  uint32_t pressModifiers_ = 0;
  void startSelectionDrag();
  // The press point (this view's points) of a press that may start a drag of the selected image.
  std::optional<pf::Point> pendingImageDrag_;
  QTimer imageDragTimer_;
  bool pressOnSelectedImage(pf::Point point, int clickCount, Qt::KeyboardModifiers modifiers);
  void startImageDrag();
  Qt::DropAction runDrag(QDrag& drag, Qt::DropActions actions, Qt::DropAction defaultAction);
  DragRunner dragRunner_;
  void setDropSpot(LWPageView* page, std::optional<pf::Rect> indicator);
  QPointer<LWPageView> dropSpotPage_;
  bool dragContainsGoodStuff_ = false;
  bool dragContainsCitation_ = false;
  int pendingCitationDrops_ = 0;
  // Clicks: their count (double and triple clicks), and a hyperlink's address waiting to be opened.
  int clickCountOf(const QMouseEvent& event);
  bool handleHyperlinkClick(const LWTextLocationEdge& edge, int clicks, Qt::KeyboardModifiers modifiers);
  bool handleInlineImageClick(const LWTextLocationEdge& edge, int clicks);
  QPointF lastClickPosition_;
  int clickCount_ = 0;
  quint64 lastPressTimestamp_ = 0;
  QTimer followHyperlinkTimer_;
  QString pendingHyperlink_;
};
