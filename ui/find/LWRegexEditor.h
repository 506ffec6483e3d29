#pragma once
// The one-line structured pattern field of the find panel. It holds a pattern tree and never parses text: typed
// characters become literal text of the tree, other elements are inserted from the element menus, and the field
// shows the tree's representation, literal characters as text and every other element as a small badge (its
// picture: the element's sign, its repetition and its group number). The selection is a range of representation
// offsets, snapped to whole elements where it edits them. Besides the tree the field carries the formatting the
// found text must have or the replacement gets; parts of a pattern travel through the pasteboard and by drags, and a
// double click opens an element's inspector.

#include <QWidget>
#include <functional>
#include <vector>

#include "editors/text/LWCharacterAttributesUI.h"
#include "features/styles/LWStyleSetManager.h"
#include "ui/attributes/LWMarkingsPalette.h"
#include "find/regex/LWRegexGroup.h"
#include "model/styles/LWStyleSet.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/Values.h"

class LWRegexInlineGlyph;
class QMenu;
class QPainter;
class LWRegexPosition;
namespace pf {
class Pasteboard;
}

class LWRegexEditor final : public QWidget,
                            public LWCharacterAttributesUIClient,
                            public LWMarkingsPaletteClient,
                            public LWCharacterStyleUIClient,
                            public LWStyleSetManagerClient {
  Q_OBJECT

 public:
  explicit LWRegexEditor(QWidget* parent = nullptr);
  // Resigns from the palettes and style managers it registered with.
  ~LWRegexEditor() override;

  // The pattern (a root group; empty when nothing was typed).
  LWRegexGroup* regex() const { return regex_.get(); }
  pf::Ref<LWRegexGroup> regexRef() const { return regex_; }
  void setRegex(pf::Ref<LWRegexGroup> regex);
  // The field's text as other applications read it.
  pf::String plainTextRepresentation() const;

  pf::Range selectedRange() const;
  void setSelectedRange(pf::Range range);
  // The moving end of the selection (the caret), an offset of the representation.
  uint32_t caretOffset() const { return caret_; }
  // The field as assistive technology reads it (LWRegexEditorAccessibility.cpp): the representation with each
  // element badge read as its label, and each offset of the representation as an offset of that text (one more
  // than the representation's length: the end).
  struct AccessibleReading {
    QString text;
    std::vector<int> offsets;
  };
  AccessibleReading accessibleReading() const;
  void selectAll();
  bool hasSelection() const { return anchor_ != caret_; }
  // Inserts text as a literal, or an element, in place of the selection.
  void insertText(const pf::String& text);
  void insertElementAtSelection(pf::Ref<LWRegex> element);
  // Inserts elements in place of the selection, then selects them or puts the caret after them.
  void insertElementsAtSelection(const std::vector<pf::Ref<LWRegex>>& elements, bool select);
  void deleteBackward();
  void deleteForward();
  void groupSelection();
  void ungroupSelection();
  // The selected part of the pattern as a group of its own, and how many capturing groups are numbered before it;
  // null when nothing is selected.
  pf::Ref<LWRegexGroup> extractSelectedRegex(int32_t* groupOffset = nullptr) const;

  // --- The pasteboard and drags. A copied part travels as the pattern's XML form with the number of capturing
  // groups before it (so the field it goes to can renumber backreferences) and as plain text for other programs;
  // plain text pasted becomes literal text. What a field takes is first handed to its filter (the find panel's
  // conversion to a search or replace expression); a filter answering null refuses it.
  static const std::vector<pf::String>& draggingTypes();
  // False (with a beep) when nothing is selected.
  bool copySelectionToPasteboard(pf::Pasteboard& pasteboard) const;
  void pasteFromPasteboard(const pf::Pasteboard& pasteboard, bool select);
  void copy();
  void cut();
  void paste();
  void clear();
  std::function<pf::Ref<LWRegexGroup>(pf::Ref<LWRegexGroup> pasted, int32_t groupOffset)> filterPastedRegex;
  // A drag over the caret offset: move when it comes from this field and may move, else copy; nothing onto the
  // dragged selection itself (its ends included).
  Qt::DropAction dropActionAt(uint32_t offset, bool fromHere, Qt::DropActions possible) const;
  // A drop at the caret offset; a move from this field deletes the dragged selection first (its own undo step) and
  // corrects the offset by its length. The dropped part is selected.
  void dropAt(const pf::Pasteboard& pasteboard, uint32_t offset, bool moveFromHere);
  // Opens the inspector of the element at the selection's start and puts the edited element in its place (one
  // step); the range is selected again, grown or shrunk with the element. Kinds without settings only reselect.
  void editElementAtSelection();
  // The undo history of the field (each edit one step).
  void undo();
  void clearUndoStack() { history_.clear(); }
  // Paragraph direction of the field: right-to-left lays the pattern out from the right.
  bool isRightToLeft() const { return rightToLeft_; }
  void setRightToLeft(bool rtl);

  // --- Formatting the found text must have (find field) or the replacement gets (replace field): every character
  // attribute key, the shared null object meaning no requirement (the two fonts: a font without family and face).
  // Choosing a character style or a variation clears every other override in the same step. Each change is a step
  // of the field's undo history and is shown as the field's tool tip.
  pf::Dictionary* characterAttributes() const { return characterAttributes_.get(); }
  bool hasFormatting() const;
  // The set entries but the character style (the variation included); null fonts left out.
  pf::Ref<pf::Dictionary> activeCharacterOverrides() const;
  void setCharacterAttribute(pf::Ref<pf::Object> value, const pf::String& key);
  void setCharacterAttributes(const pf::Dictionary& attributes);
  void clearAllAttributes(bool undoable);
  void clearFormatting();
  QString attributesSummery() const;

  // --- While the field has the keyboard it is the front client of the markings palette, the character palette, the
  // character style manager (the Styles menu's character styles and the style palette) and the style-set manager
  // (the Styles menu's sets), in that order; it resigns from all four when it is hidden or goes. They show and set
  // the field's formatting in place of the document's.
  // The character palette, in its nil-attributes mode: any value (the null object) is a value of the formatting too.
  bool supportsNilCharacterAttributes() override { return true; }
  pf::Ref<LWAppliedCharacterAttributes> getCurrentCharacterAttributes() override;
  void setCurrentCharacterAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) override;
  void setMainFontFamily(const pf::String& family) override;
  void setSecondaryFontFamily(const pf::String& family) override;
  // Faces and features are not matched: nothing.
  void convertCurrentFontFaceToBold(bool) override {}
  void convertCurrentFontFaceToItalic(bool) override {}
  void setOpentypeFeatureBits(uint32_t, uint32_t) override {}
  // --- The markings palette: the marker the pattern asks for, "any or no marker" (the null object) among the
  // choices.
  pf::Ref<pf::Array> selectedMarkings() override;
  void applyMarker(LWMarkerType* markerType) override;
  void findMarkedTextOfType(LWMarkerType*, bool) override {}
  bool canScanForMarkedText() override { return false; }
  // Every palette and manager may edit the field while it is enabled.
  bool editingEnabled() override { return isEnabled(); }
  pf::Ref<pf::Array> markerNames() override { return nullptr; }
  bool supportsAnyTextMarker() override { return true; }
  // --- The character style manager: the field's style and variation ("<any character style>" for the null
  // object); a style its set does not hold is its private style. Styles are chosen, never edited or made here.
  pf::Ref<pf::Array> getPrivateCharacterStyles() override;
  pf::Ref<pf::Array> getSelectedCharacterStyles(pf::Ref<pf::Array>* overridden,
                                                pf::Ref<pf::Array>* variations) override;
  pf::String getSaveCharacterStyleChangesStyleName() override { return pf::String(); }
  void saveCharacterStyleChanges() override {}
  pf::Ref<LWCharacterStyle> createNewCharacterStyle() override { return nullptr; }
  LWStyleSet* styleSet() override { return styleSet_.get(); }
  bool canEditCharacterStyles() override { return false; }
  bool canHaveNullCharacterStyle() override { return true; }
  bool nullStyleMeansNoVariation() override { return false; }
  pf::String nullCharacterStyleName() override;
  void setCurrentCharacterStyle(const pf::Ref<pf::Object>& style, bool smart) override;
  void setCurrentCharacterStyleVariation(const pf::Ref<pf::Object>& variation) override;
  bool isBlocker() override { return false; }
  bool canEditTextLanguage() override { return true; }
  void setCurrentTextLanguage(LWTextLanguage* language) override;
  LWTextLanguage* currentTextLanugage() override;
  // --- The style-set manager: a set chosen from the Styles menu becomes the field's set.
  void setStyleSet(LWStyleSet* styleSet) override { setTheStyleSet(pf::Ref<LWStyleSet>(styleSet)); }
  LWStyleSet* getSelectedStyleSet() override { return styleSet_.get(); }
  // The style set whose character styles the field offers (the front document's unless one was chosen).
  LWStyleSet* styleSet() const { return styleSet_.get(); }
  void setTheStyleSet(pf::Ref<LWStyleSet> styleSet);
  // Copied document formatting (the character-attributes archive): its style first, then its overrides, leaving out
  // those a pattern cannot match.
  void pasteCharacterAttributes(const pf::Data* data);
  // The field's menu of formatting commands: the character styles of its style set, the markers, Clear Formatting,
  // and the pasteboard commands.
  QMenu* makeContextMenu();

  // The representation the field shows, and what each element badge says.
  const pf::AttributedString& representation() const { return *representation_; }
  static QString badgeLabel(const LWRegexInlineGlyph& glyph);

  QSize sizeHint() const override;
  // How often the element boxes were measured (they are measured again only when the text, the direction, the
  // font or the size changed).
  uint32_t boxLayoutCount() const { return boxLayouts_; }

 signals:
  void selectionChanged();
  void regexChanged();
  void attributesChanged(bool hasFormatting);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  struct Box {
    QRectF rect;
    bool badge = false;
    bool rightToLeft = false;  // the character's resolved direction
  };
  void edit(pf::Ref<LWRegexGroup> regex, uint32_t caret);
  // One step of the undo history: the tree and the formatting before a change.
  struct Snapshot {
    pf::Ref<LWRegexGroup> regex;
    pf::Ref<pf::Dictionary> attributes;
  };
  void remember();
  void replaceAttributes(const pf::Dictionary& attributes);
  void registerWithManagers();
  void resignAllManagers();
  void adjustAllManagers();
  // The character style manager the field registered with (the application's), to resign from the same one.
  LWCharacterStyleUI* registeredStyleUIBorrowed_ = nullptr;
  void rebuild();
  void layoutBoxes() const;
  // An element drawn as its picture (from the application's images) with its marks.
  void drawGlyphPicture(QPainter& painter, const QRectF& box, const LWRegexInlineGlyph& glyph) const;
  // The one mapping between offsets and the field's x: the caret's x before an offset, and the offset at a point.
  qreal caretX(uint32_t offset) const;
  uint32_t offsetAt(QPointF point) const;
  void moveCaret(uint32_t to, bool extend);
  // Installs the field's accessible interface once; tells assistive technology of caret and text changes.
  static void installAccessibility();
  void notifyAccessibility();
  QString accessibleTextBefore_;
  pf::Range quantizedSelection() const;
  void deleteRange(pf::Range range);
  void initiateDrag();
  QPixmap selectionImage() const;
  uint32_t snappedOffset(uint32_t offset) const;
  void setDropSpotIndicator(uint32_t offset);
  void clearDropSpotIndicator();
  void editSelection(pf::Ref<LWRegexGroup> (*operation)(const LWRegexGroup&, const LWRegexPosition&, pf::Range));

  pf::Ref<LWRegexGroup> regex_;
  pf::Ref<pf::MutableAttributedString> representation_;
  std::vector<Snapshot> history_;
  pf::Ref<pf::MutableDictionary> characterAttributes_;
  pf::Ref<LWStyleSet> styleSet_;
  uint32_t anchor_ = 0;
  uint32_t caret_ = 0;
  bool rightToLeft_ = false;
  // A press inside the selection that may become a drag of it.
  bool pressInSelection_ = false;
  QPointF pressPoint_;
  bool dragContainsGoodStuff_ = false;
  bool dropSpotIndicatorOn_ = false;
  uint32_t dropSpotOffset_ = 0;
  mutable std::vector<Box> boxes_;
  mutable bool boxesValid_ = false;
  mutable uint32_t boxLayouts_ = 0;
};
