#pragma once
// The sample text field of the character and paragraph style editors: a short plain text the person may type,
// select, delete, copy and paste in (input methods too), set as a whole in one character style and variation, one
// paragraph style and one writing direction, which the editor chooses. The text is laid out by the program's own
// single-frame layout after every change and drawn as in a document, hung from the top of the text area (the view
// inset by 10 points left and right and 4 at the top and bottom) and cut at its bottom.
//
// For the paragraph palette and the margin ruler the view stands in for a document: it answers the paragraph
// attributes it shows and takes only their alignment and direction. It keeps no undo and changes no style but its
// own paragraph style's alignment (an editor that hands in its working copy has that copy's alignment changed).

#include <QPointer>

#include <vector>

#include "editing/model/LWStringModel.h"
#include "editors/text/LWMarkedText.h"
#include "editors/text/LWParagraphAttributesUI.h"
#include "editors/text/LWSelection.h"
#include "layout/render/LWSuperContainer.h"
#include "layout/strikes/LWStrike.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"
#include "ui/attributes/LWGraphicsWidget.h"
#include "ui/styles/LWViewTextBox.h"

class LWCharacterStyle;
class LWParagraphDirection;
class LWParagraphStyle;

class LWTavrenPreviewView final : public LWGraphicsWidget,
                                  public LWSelectionOwner,
                                  public LWMarkedTextOwner,
                                  public LWPlainStringModel,
                                  public LWParagraphAttributesUIClient,
                                  public LWRenderView {
  Q_OBJECT
 public:
  static constexpr float kHorizontalMargin = 10;
  static constexpr float kVerticalMargin = 4;
  // The end-of-text character the text always ends with.
  static constexpr char16_t kEndOfText = u'\u0003';

  explicit LWTavrenPreviewView(QWidget* parent = nullptr);
  ~LWTavrenPreviewView() override;

  // The built-in sample sentence a view shows until an editor gives it its own.
  static pf::String builtInSampleText();
  // The sample text an editor keeps under a user-defaults key; the built-in sentence until one is kept.
  static pf::String sampleTextDefault(const char* key);

  // ---- What the editors set ----
  // The whole text (the end-of-text character added); the selection is kept inside it.
  void setText(const pf::String& text);
  // The text without the end-of-text character.
  pf::String getText() const;
  void setCharacterStyle(LWCharacterStyle* style, int32_t variation);
  LWCharacterStyle* characterStyle() const { return characterStyle_.get(); }
  int32_t characterStyleVariation() const { return characterStyleVariation_; }
  void setParagraphStyle(LWParagraphStyle* style);
  LWParagraphStyle* paragraphStyle() const { return paragraphStyle_.get(); }
  // 0 left to right, 1 right to left; the direction already held changes nothing.
  void setDirection(int32_t direction);
  int32_t direction() const;
  // 0 start, 1 center, 2 end, 3 justify, set on the paragraph style the view holds; the alignment it already has
  // changes nothing.
  void setAlignment(int32_t alignment);
  int32_t alignment() const;
  // Tab moves the focus on to the next control (the default) or, when off, types a tab character.
  void setShouldTabToNextField(bool tabToNext) { shouldTabToNextField_ = tabToNext; }
  bool shouldTabToNextField() const { return shouldTabToNextField_; }
  // The selected text; null for a caret.
  pf::Ref<pf::AttributedString> getSelectionAsAttributedString() const;
  pf::String getSelectionAsString() const;
  const pf::AttributedString& attributedText() const { return *text_; }
  LWSelection& selection() { return *selectionController_; }
  LWMarkedText& markedText() { return *markedText_; }
  // How many times the text was laid out (a change that changes nothing lays out nothing).
  uint64_t layoutCount() const { return layoutCount_; }

  // ---- Layout ----
  // The text area in the view's y-up space.
  pf::Rect getTextBounds() const;
  pf::Point pixelToLocalPixel(pf::Point point) const;
  void flowText();
  void recalcText();
  LWStrike* strike() const { return strike_.get(); }

  // ---- Editing (no undo) ----
  void insertText(const pf::String& string, pf::Range range);
  void insertTextAtSelection(const pf::String& string);
  void insertNewline();
  void insertTab();
  void deleteBackward();
  void deleteForward();
  void selectAllText();
  void copySelection();
  void cutSelection();
  void clearSelection();
  void pasteText();
  // Whether the edit commands can act: Copy, Cut, Clear and Delete only with a range.
  bool canCopy() const { return selectionController_->isRange(); }

  // ---- Input methods ----
  // Composed text replaces the marked characters (or the selection); the selection within it is relative to it.
  void setMarkedText(const pf::String& string, pf::Range selected, pf::Range replacement);
  void unmarkText();
  bool hasMarkedText() const { return markedText_->hasRange(); }
  // A committed text; without a replacement range it replaces the marked text, else the selection.
  void insertCommittedText(const pf::String& string, pf::Range replacement);
  // The first rectangle of a range in the view's y-up space; empty when the range shows nothing.
  pf::Rect firstRectForCharacterRange(pf::Range range) const;

  // ---- Mouse, in the view's y-up space ----
  void mouseClickAt(pf::Point point, int32_t clickCount, uint32_t modifierFlags);
  void mouseDraggedTo(pf::Point point);
  void mouseReleased();

  // ---- LWPlainStringModel ----
  pf::String getString() const override;
  uint32_t length() const override { return text_->length(); }
  char16_t getCharacterAtIndex(uint32_t index) const override;
  pf::Range getWordRangeAtOffset(uint32_t) const override { return pf::Range{0, 0}; }
  pf::Range getParagraphRangeAtOffset(uint32_t) const override { return pf::Range{0, length() - 1}; }
  pf::Range extendRangeToParagraphBounderies(pf::Range range) const override;
  LWCharacterEdge quantizeCharacterEdge(LWCharacterEdge edge, bool dontTrailParagraphEnd) const override;
  pf::Range getQuantizedRangeForOffset(uint32_t offset, bool) const override { return pf::Range{offset, 0}; }
  pf::Range quantizeCharacterOffsetToRange(uint32_t offset) const override { return pf::Range{offset, 0}; }
  pf::String substringWithRange(pf::Range range) const override;

  // ---- LWSelectionOwner, LWMarkedTextOwner ----
  LWPlainStringModel* stringModelForSelection(LWSelection*) override { return this; }
  void selectionOwnerRefreshRendering() override { update(); }
  void markedTextOwnerRefreshRendering() override { update(); }

  // ---- LWParagraphAttributesUIClient ----
  void startContinuesChanges() override {}
  void finishContinuesChanges() override {}
  // The text area as a box of this view, for the margin ruler to line up with.
  const LWStrikeBox* getParagraphContainer() override { return textBox_.get(); }
  float getViewZoomPercent() override { return 100; }
  pf::Ref<LWEffectiveParagraphAttributes> getCurrentParagraphAttributes() override;
  // Direction and alignment are taken; every other key is ignored.
  void setCurrentParagraphAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) override;
  float getAverageTextHeight() override { return 12; }
  uint32_t getSelectedTab() override { return 0; }
  void setSelectedTab(uint32_t) override {}

  QSize sizeHint() const override { return QSize(360, 64); }
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 signals:
  // The text area moved or changed its size (a ruler lined up with it follows).
  void textBoxChanged();

 protected:
  void drawInContext(pf::GraphicsContext& context) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void synchTextWithCurrentAttributes();
  void drawFrame(pf::GraphicsContext& context, pf::Rect rect) const;
  void drawSelection(pf::GraphicsContext& context) const;
  LWCharacterEdge hitTest(pf::Point point) const;
  // A range limited to the text before the end-of-text character.
  pf::Range limitedRange(pf::Range range) const;
  void deleteRange(pf::Range range);
  void setIsFocused(bool focused);

  pf::Ref<LWCharacterStyle> characterStyle_;
  int32_t characterStyleVariation_ = 0;
  pf::Ref<LWParagraphStyle> paragraphStyle_;
  pf::Ref<LWParagraphDirection> paragraphDirection_;
  pf::Ref<pf::MutableAttributedString> text_;
  pf::Ref<LWSelection> selectionController_;
  pf::Ref<LWMarkedText> markedText_;
  pf::Ref<LWStrike> strike_;
  pf::Ref<LWViewTextBox> textBox_;
  bool hasFocus_ = false;
  bool shouldTabToNextField_ = true;
  float laidOutWidth_ = -1;
  uint64_t layoutCount_ = 0;
  // Multiple clicks: their count, as the selection wants it.
  int32_t clickCount_ = 1;
};
