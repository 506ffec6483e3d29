#pragma once
// A self-contained rich-text field: its own editable string, its own undo manager and its own text-area editor
// (the text editor of the string, the cell editor of its tables, the element editors of its images), the text laid
// out by the single-frame engine into one strike box the field draws. It edits header and footer texts in the header
// and footer editor and the short rich texts of panels. Six flags say how much of the text model the field takes;
// the host answers LWHooterViewOwner. Geometry is y up (the box hangs from the top, inside the margins).
//
// Edits run inside the field's trigger bracket: the text is flowed again once, when the outermost bracket closes,
// before the editors' own deferred work (carets, scrolling) reads the new lines; then the host hears of the new
// status and, when the text changed, of the change.

#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "editing/LWString.h"
#include "editors/multipart/LWTextAreaEditor.h"
#include "editors/text/LWStrikeContainerProvider.h"
#include "editors/text/LWTextEditorOwner.h"
#include "foundation/runtime/LWBracket.h"
#include "foundation/runtime/LWUndoManager.h"
#include "layout/layout/LWLayoutProtocols.h"
#include "layout/text/LWParagraphGlyphGeneration.h"
#include "layout/render/LWViewContainedStrikeBox.h"
#include "ui/attributes/LWAccessibleTextReading.h"
#include "ui/attributes/LWAutotitlePaletteClients.h"
#include "ui/attributes/LWGraphicsWidget.h"
#include "ui/attributes/LWMarkingsPalette.h"
#include "ui/attributes/LWTableLineDrag.h"

class LWAttributesEditor;
class LWAutotitleSetup;
class LWCharacterStyle;
class LWParagraphDirection;
class LWParagraphStyle;
class LWHooterView;
class LWHyperlink;
class QDrag;
class QMenu;
class LWStyleEnvironment;
class LWStyleSet;
class LWMarkersEditor;
class LWTrackingRuler;

class LWHooterViewOwner {
 public:
  virtual ~LWHooterViewOwner() = default;
  // The selection or its attributes changed: the host refreshes its controls.
  virtual void hooterViewAdjustUI(LWHooterView*) {}
  // The text changed (or the field lost the focus after a change).
  virtual void hooterViewAction(LWHooterView*) {}
  virtual LWStyleEnvironment* styleEnvironment() { return nullptr; }
  virtual LWStyleSet* styleSet() { return nullptr; }
  // The numbering the text's mentions belong to; null: the field's own.
  virtual LWAutotitleSetup* autotitleSetup() { return nullptr; }
  virtual void hooterGotFocus(LWHooterView*) {}
  virtual LWTrackChangesInfoProvider* trackChangesInfoProvider() { return nullptr; }
  // The ruler that marks a table line while it is dragged in the field (the paragraph ruler over it); null for none.
  virtual LWTrackingRuler* trackingRuler(LWHooterView*) { return nullptr; }
};

class LWHooterView final : public LWGraphicsWidget,
                           public LWTextAreaEditorOwner,
                           public LWTextEditorOwner,
                           public LWUndoManagerOwner,
                           public LWStrikeContainerProvider,
                           public LWTextEditorView,
                           public LWPageInfoProvider,
                           public LWGlyphGenerationResolver,
                           public LWMarkingsPaletteClient,
                           public LWAutotitlePaletteClient,
                           private LWStringClient {
  Q_OBJECT

 public:
  struct Flags {
    bool allowEditingCharacterAttributes = true;
    bool allowEditingParagraphAttributes = true;
    bool allowNormalInlines = true;
    bool allowCustomInlines = false;
    bool allowMultipleParagraphs = true;
    bool tabMovesToNextField = false;
    // The markings palette works on the field while it has the keyboard.
    bool enableMarkings = true;
  };

  // ownerBorrowed: the host, which outlives the field (may be null).
  explicit LWHooterView(LWHooterViewOwner* ownerBorrowed, QWidget* parent = nullptr);
  ~LWHooterView() override;

  // ---- Flags ----
  // A flag that turns character or paragraph editing off forces the styles below on the whole text (not as a
  // change of the person's). While the field has the keyboard it is the front client of the markings palette (with
  // markings enabled) and of the autotitle palette (with normal inlines allowed); it resigns when the keyboard goes
  // to another control, when it is disabled and when a flag turns that off.
  void setFlags(const Flags& flags);
  const Flags& flags() const { return flags_; }
  // The styles the whole text carries while character or paragraph editing is off; pasted, dropped and typed text
  // takes them too.
  void setParagraphStyle(LWParagraphStyle* style);
  void setParagraphDirection(LWParagraphDirection* direction);
  LWParagraphStyle* paragraphStyle() const { return paragraphStyle_.get(); }
  LWParagraphDirection* paragraphDirection() const { return paragraphDirection_.get(); }
  LWCharacterStyle* characterStyle() const { return characterStyle_.get(); }

  // ---- Text ----
  // The text replaced (given the end-of-text character when it lacks one); its undo starts afresh.
  void setText(const pf::AttributedString& text);
  void clearText();
  // The text as it stands (ending with the end-of-text character).
  pf::Ref<pf::AttributedString> getText() const;
  bool textChanged() const { return textChanged_; }
  void unchangeText() { textChanged_ = false; }
  LWString* string() const { return text_.get(); }
  LWTextAreaEditor* editor() const { return editor_.get(); }
  LWUndoManager* getUndoManager() const { return undoManager_.get(); }
  // The paragraph and list attribute editors of the current editor (a ruler's); null when there is none.
  LWAttributesEditor* paragraphEditor() const;
  LWAttributesEditor* listEditor() const;

  // ---- Enabling and geometry ----
  // Disabled, the field takes no mouse, focus or edits (the state after creation). The widget's own enabled state
  // is QWidget's and left alone: a field may stand disabled for editing yet be read and focused by Tab.
  void setFieldEnabled(bool enabled);
  bool isFieldEnabled() const { return enabled_; }
  // The host fixes the frame; else the field's height follows its text.
  void setUsesFixedFrame(bool fixed) { usesFixedFrame_ = fixed; }
  void setClearsBackground(bool clears) { clearsBackground_ = clears; }
  void setHorizontalMargin(float horizontal, float vertical);
  // The height of the laid-out text; 0 before the first flow.
  float textHeight() const { return strikeBox_ ? strikeBox_->box().size.height : 0; }
  const LWViewContainedStrikeBox* strikeBox() const { return strikeBox_.get(); }

  // ---- Deferred updates ----
  void disableTriggers();
  void enableTriggers();
  using TriggersDisabled = LWBracket<LWHooterView, &LWHooterView::disableTriggers, &LWHooterView::enableTriggers>;
  void triggerTextFlow();
  void triggerStatusAdjust();
  void triggerSendAction() { sendActionPending_ = true; }

  // ---- Commands (the key bindings' names and the Edit menu's) ----
  // Performs a command on the current editor; false when the field does not know it.
  bool performCommand(const char* command);
  // Selects a range of the main text (its caret when empty), leaving any table cell.
  void selectMainTextRange(pf::Range range);
  // Types the text at the selection as a key press does (one run of typing is one undo step).
  void typeString(const pf::String& text);
  // Inserts a special character (page number U+F800, page total U+F6FF) or any other string.
  void insertSpecialCharacter(const pf::String& character);
  // Inserts a mention of a numbering flow at the selection (the flow's index in the setup's flows).
  bool insertMentionOfFlow(int32_t flowIndex);
  bool canUndo() const;
  bool canRedo() const;

  // ---- Insert commands ----
  // Each asks through its window's sheets (LWFieldSheets) and inserts at the selection once confirmed; they can
  // act while the field is enabled, its flags allow elements and the window offers the sheets.
  bool canInsertElement() const;
  // The menu of the insert commands, each enabled when it can act (owned by the caller).
  QMenu* insertMenu(QWidget* parent);
  void insertDate();
  void insertTable();
  void insertHyperlink();
  void insertImage();
  // What a confirmed sheet does (also while the selection moved meanwhile: each checks again).
  // dateType 1 or 2: a date element; 0: today's date as text in the format.
  bool insertDateOfType(int32_t dateType, const pf::String& format);
  // The caret goes into the new table's first cell.
  bool insertTableWithRowCount(int32_t rows, int32_t columns, bool isRTL);
  bool insertHyperlinkElement(const LWHyperlink& link);
  // A file that is no readable image inserts nothing (false).
  bool insertImageAtPath(const QString& path);

  QSize sizeHint() const override;

  // The pasteboard types a drop may bring (images, the system's rich text, RTF, plain text).
  static const std::vector<pf::String>& draggingTypes();
  // The drop caret: origin and height rounded to whole points, the width kept.
  static pf::Rect adjustIndicatorRect(pf::Rect rect);
  // Where a drop would land now (y up); empty without one.
  pf::Rect dropSpotRect() const { return dropSpotRect_; }
  // A press in the selection of the main text that moves starts a drag of the selected text: moved when it is
  // dropped in this field, copied anywhere else. The runner runs the drag (QDrag::exec unless one is given, as
  // tests give one that drops the drag where they choose).
  using DragRunner = std::function<Qt::DropAction(QDrag&, Qt::DropActions, Qt::DropAction)>;
  void setDragRunner(DragRunner runner) { dragRunner_ = std::move(runner); }
  bool isDraggingSelection() const { return draggingSelection_; }
  // A press on a column line, a row's bottom line or the leading edge of a table drags that line until the release,
  // its guides drawn over the field and the owner's tracking ruler marking it; the release writes the new widths or
  // height into the table (one undo step). A release without a move is a click in the cell.
  bool isDraggingTableLine() const { return tableLineDrag_.has_value(); }
  // The text as assistive technology reads it (without its end character), built again after a change.
  const LWAccessibleTextReading& accessibleReading() const;

 signals:
  // The selection or its attributes changed (after the owner heard of it): rulers follow.
  void statusAdjusted();

 protected:
  void drawInContext(pf::GraphicsContext& context) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // The insert commands and the markers (the window's menu bar is out of reach while a dialog holding a field is
  // up).
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  // Drops of text, rich text and images from elsewhere: a caret shows where they land; they are copied in there.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 public:
  // ---- LWTextAreaEditorOwner ----
  LWTextEditorOwner* textEditorOwnerForTextAreaEditor(LWTextAreaEditor*) override { return this; }
  LWUndoManager* undoManagerForTextAreaEditor(LWTextAreaEditor*) override { return undoManager_.get(); }
  LWStrikeContainerProvider* mainFlowContainerProviderForTextAreaEditor(LWTextAreaEditor*) override { return this; }
  LWStyleEnvironment* styleEnvironmentForTextAreaEditor(LWTextAreaEditor*) override;
  LWTrackChangesInfoProvider* trackChangesInfoProviderForTextAreaEditor(LWTextAreaEditor*) override;
  void refreshTextMarkingsForTextAreaEditor(LWTextAreaEditor*) override { update(); }
  void adjustStatusForTextAreaEditor(LWTextAreaEditor*) override { triggerStatusAdjust(); }
  LWAutotitleSetup* autotitleSetupForTextAreaEditor(LWTextAreaEditor*) override { return autotitleSetup(); }
  void editorChangedForTextAreaEditor(LWTextAreaEditor*) override { triggerStatusAdjust(); }

  // ---- LWTextEditorOwner ----
  LWStyleEnvironment* styleEnvironmentForTextEditor(LWTextEditor*) override;
  LWStrikeContainerProvider* strikeContainerProviderForTextEditor(LWTextEditor* editor) override {
    return editor_ ? editor_->getContainerProviderForEditor(editor) : nullptr;
  }
  LWAutotitleSetup* autotitleSetupForTextEditor(LWTextEditor*) override { return autotitleSetup(); }
  LWTrackChangesInfoProvider* trackChangesInfoProviderForTextEditor(LWTextEditor*) override;
  LWUndoManager* undoManagerForTextEditor(LWTextEditor*) override { return undoManager_.get(); }
  void adjustStatusForTextEditor(LWTextEditor*) override { triggerStatusAdjust(); }
  void refreshTextMarkingsForTextEditor(LWTextEditor*) override { update(); }
  bool linesAreCurrentForTextEditor(LWTextEditor*) override { return !textFlowPending_; }
  void filterMutableAttributedStringForInsertion(pf::MutableAttributedString& text, LWTextEditor*) override {
    forceStyles(text);
  }
  bool editingEnabledForTextEditor(LWTextEditor*) override { return enabled_; }
  bool stepOutOfTextEditor(LWTextEditor* editor, int32_t direction, bool extend, bool selectAll) override {
    return editor_ && editor_->stepOutOfTextEditor(editor, direction, extend, selectAll);
  }

  // ---- LWUndoManagerOwner ----
  void snapshotEditingState(pf::UndoManager* manager) override {
    if (editor_) editor_->takeSnapshot(manager);
  }

  // ---- LWStrikeContainerProvider ----
  const LWStrikeBox* strikeContainerProviderGetContainerForOffset(uint32_t offset) override;
  const LWStrikeBox* strikeContainerProviderGetContainerForWrappableInline(uint32_t offset) override;
  bool isRelevantContainer(const LWStrikeBox& container) override { return &container == strikeBox_.get(); }
  LWTextEditorView* viewForContainer(const LWStrikeBox& container, pf::Point& translation) override;

  // ---- LWTextEditorView (y up) ----
  void setNeedsDisplayInRect(const pf::Rect& rect) override;

  // ---- LWPageInfoProvider: a field has no pages; page numbers show as a placeholder ----
  pf::String getPageNumberString() override;
  pf::String getTotalPageNumberString() override { return getPageNumberString(); }

  // ---- LWGlyphGenerationResolver: a field has no document; its dates are today's, its variables placeholders ----
  pf::String variableString(uint32_t index) override;
  pf::Ref<pf::Date> creationDate() override;
  pf::Ref<pf::Date> openingDate() override { return creationDate(); }

  // ---- LWMarkingsPaletteClient: the markers of the current text editor's selection ----
  pf::Ref<pf::Array> selectedMarkings() override;
  void applyMarker(LWMarkerType* markerType) override;
  // A field has no marked text to find.
  void findMarkedTextOfType(LWMarkerType*, bool) override;
  bool canScanForMarkedText() override { return false; }
  bool editingEnabled() override { return enabled_ && flags_.allowEditingCharacterAttributes; }
  pf::Ref<pf::Array> markerNames() override;

  // ---- LWAutotitlePaletteClient: mentions of the numbering's flows, nothing else ----
  LWAutotitleSetup* paletteAutotitleSetup() override { return autotitleSetup(); }
  bool canInsertStructureLevels() override { return enabled_ && editor_->canInsertAutotitle(); }
  bool canInsertTagLevels() override { return false; }
  bool canEditAutotitleFlows() override { return false; }
  bool canApplySetups() override { return false; }
  bool setupIsModified() override { return false; }
  void insertAutomaticNumber(int32_t flatIndex) override;
  void editAutotitleFlows() override;
  void applySetupWithName(const pf::String&) override;

 private:
  void lwStringClientStringChanged(LWString* string, const LWDemageRecord& demage) override;
  // Assistive technology reads the field as an editable text (LWHooterViewAccessibility.cpp).
  static void installAccessibility();
  void tellAccessibilityOfText();
  void tellAccessibilityOfCaret();
  void adjustToFlags();
  // The palettes that work on the field while it has the keyboard.
  void registerWithPalettes();
  void resignFromPalettes();
  void adjustPalettes();
  // The markers of the current text editor (its character attribute editor); null without one.
  LWMarkersEditor* markersEditor() const;
  // Puts the forced styles on the text where the flags say (character styles, paragraph styles and direction).
  void forceStyles(pf::MutableAttributedString& text) const;
  // The forced styles put on the text as it stands, one undoable change; the undo before it and the changed flag
  // stay.
  void adjustTextToFlags();
  void flowText();
  void positionStrikeBox();
  void adjustFrame();
  LWAutotitleSetup* autotitleSetup();
  LWTextEditor* responder() const { return editor_ ? editor_->currentEventResponderEditor() : nullptr; }
  // lines: a press on a table's line starts a drag of it.
  void click(QMouseEvent* event, int clickCount, bool lines = true);
  bool pressOnTableLine(const LWTextLocationEdge& hit, const LWTableHitTestResult& table, QMouseEvent* event,
                        int clickCount);
  void releaseTableLine(Qt::KeyboardModifiers modifiers);
  // The main text's edge under a point (y up), when a drop may land there (not in a cell or on an element).
  std::optional<LWTextLocationEdge> dropEdgeAt(pf::Point point) const;
  void setDropSpot(std::optional<LWTextLocationEdge> edge);
  // The press is in the main text's selection (a drag may start there).
  bool pressIsInSelection(pf::Point point) const;
  void startSelectionDrag();

  LWHooterViewOwner* ownerBorrowed_;
  pf::Ref<LWUndoManager> undoManager_;
  pf::Ref<LWString> text_;
  pf::Ref<LWTextAreaEditor> editor_;
  pf::Ref<LWViewContainedStrikeBox> strikeBox_;
  pf::Ref<LWAutotitleSetup> ownSetup_;
  Flags flags_;
  pf::Ref<LWParagraphStyle> paragraphStyle_;
  pf::Ref<LWParagraphDirection> paragraphDirection_;
  pf::Ref<LWCharacterStyle> characterStyle_;
  bool enabled_ = false;
  bool textChanged_ = false;
  mutable LWAccessibleTextReading accessibleReading_;
  // The field is the front client of the palettes.
  bool inPalettes_ = false;
  // The style editing session open when the field was made (0: none): the field belongs to it.
  uint64_t session_ = 0;
  int32_t triggerNestingLevel_ = 0;
  bool textFlowPending_ = false;
  bool statusAdjustPending_ = false;
  bool sendActionPending_ = false;
  bool usesFixedFrame_ = false;
  bool clearsBackground_ = true;
  bool mouseDown_ = false;
  // A press in the selection, not yet a drag or a click (where it was, y down).
  std::optional<QPointF> pendingDragPress_;
  // The field's own drag runs: a drop on the field now is of its selection.
  bool draggingSelection_ = false;
  DragRunner dragRunner_;
  // A drag of a table's line (the press kept, for a release without a move).
  struct TableLineDrag {
    pf::Range tableRange;
    QPointF press;
    int32_t clickCount = 1;
    LWTableLineDrag lines;
  };
  std::optional<TableLineDrag> tableLineDrag_;
  bool dragContainsGoodStuff_ = false;
  std::optional<LWTextLocationEdge> dropSpot_;
  pf::Rect dropSpotRect_{};
  float horizontalMargin_ = 3, verticalMargin_ = 2;
  int laidOutWidth_ = -1;
};
