#pragma once
// The editor of one string model: the main text of a document, a header or footer, a note, the text of an
// autotitle, citation or hyperlink, or one table cell. It does not own the text: a string model provider hands it
// the model on every use, so the owner can swap the text underneath and tell the editor to adapt. It owns the
// selection, the input-method marked text, the typing attributes (the null style) and the attribute editors.
//
// Work that should happen once after a batch of changes (scrolling to the selection or to an edge, palette
// registration, status adjustment, spelling-mark update) is requested through triggers and runs, in that order,
// when the outermost disableEditorTriggers/enableEditorTriggers bracket closes. One run of typing, and one
// input-method composition, is one undo step (the undo manager's leaveOpen); a click, a selection change, a command
// or an atomic deletion ends a run.
//
// Nothing changes the text while the owner answers editingEnabledForTextEditor with false.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "editing/LWTypographerQuotesOptions.h"
#include "editing/model/LWStringModel.h"
#include "editors/text/LWArrowMovementsHelper.h"
#include "editors/text/LWAttributesEditor.h"
#include "editors/text/LWMarkedText.h"
#include "editors/text/LWSelection.h"
#include "editors/text/LWStrikeContainerProvider.h"
#include "editors/text/LWTextEditorOwner.h"
#include "foundation/geometry/LWCharacterEdge.h"
#include "foundation/runtime/LWBracket.h"
#include "layout/render/LWStrikeBox.h"
#include "model/parts/LWDocumentTextRange.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class LWImageData;
class LWInlineImage;
class LWAutotitle;
class LWNote;
class LWNoteStream;
class LWExternalCitation;
class LWBookmark;
class LWHyperlink;
class LWReference;
class LWSortingOptions;
class LWTextLanguage;
class LWUndoManager;

// The user defaults the text editor owns.
inline const char* const LWTypographerQuotesEnabledKey = "typographer quotes enabled";
inline const char* const LWDefaultTypographerQuotesOptionsKey = "default typorgrapher quotes options";
inline const char* const LWSpellAsYouTypeModeKey = "lwSpellAsYouTypeMode";

class LWTextEditor : public pf::Object,
                     public LWSelectionOwner,
                     public LWMarkedTextOwner,
                     public LWBackgroundDrawer,
                     public LWAttributesEditorOwner,
                     public LWModularElementLengthChangeNotificationClient,
                     public LWArrowMovementsHelperOwner {
 public:
  explicit LWTextEditor(LWTextEditorOwner* owner);
  ~LWTextEditor() override;
  LWTextEditorOwner* owner() const { return owner_; }

  // ---- Class-level user defaults ----
  static bool typographerQuotesEnabled();
  static void setTypographerQuotesEnabled(bool enabled);
  static pf::Ref<LWTypographerQuotesOptions> defaultTypographeQuotesOptions();
  static void setDefaultTypographeQuotesOptions(const LWTypographerQuotesOptions& options);
  static int32_t defaultSpellAsYouTypeMode();
  static void setDefaultSpellAsYouTypeMode(int32_t mode);
  // Marks the cached defaults stale.
  void userDefaultsChanged();
  // The cached values typing consults for every character: null when typed quotes stay straight.
  LWTypographerQuotesOptions* typographerQuotesOptions();
  int32_t spellAsYouTypeMode();

  // ---- Binding and permissions ----
  void setStringModelProvider(LWStringModelProvider* provider) { stringModelProvider_ = provider; }
  void setStringModelProvider(LWStringModelProvider* provider, bool styledText, bool allowNormalInlines,
                              bool allowCustomInlines, bool allowParagraphs, bool pageAndSectionAttributes,
                              bool allowEditingAutotitleTitles);
  // The model, asked of the provider afresh; null before set-up.
  LWStringModel* stringModel() const;
  // The same model when it is styled, else null.
  LWStringModel* attributedStringModel() const { return stringModelIsAttributed_ ? stringModel() : nullptr; }
  void adaptToNewString();
  void adpatToNewStringLength();
  LWSelection& selection() { return *selection_; }
  const LWSelection& selection() const { return *selection_; }
  void setSelection(const LWSelection& other);
  LWMarkedText& markedText() { return *markedText_; }
  bool stringModelIsAttributed() const { return stringModelIsAttributed_; }
  bool allowEditingAutotitleTitles() const { return allowEditingAutotitleTitles_; }
  bool allowNormalInlines() const { return allowNormalInlines_; }
  bool allowCustomInlines() const { return allowCustomInlines_; }
  bool allowParagraphs() const { return allowParagraphs_; }
  bool pageAndSectionAttributes() const { return pageAndSectionAttributes_; }
  bool allowSpellingMarks() const { return allowSpellingMarks_; }
  bool disableTablePalette() const { return disableTablePalette_; }
  void setDisableTablePalette(bool disable) { disableTablePalette_ = disable; }
  // Whether the owner lets the text change now.
  bool editingEnabled();

  // ---- Attribute editors ----
  void setAttributeEditor(pf::Ref<LWAttributesEditor> editor, const pf::String& key);
  LWAttributesEditor* attributesEditorForKey(const pf::String& key) const;
  void resignClients();

  // ---- Triggers ----
  void disableEditorTriggers();
  virtual void enableEditorTriggers();
  using TriggersDisabled = LWBracket<LWTextEditor, &LWTextEditor::disableEditorTriggers,
                                     &LWTextEditor::enableEditorTriggers>;
  int32_t triggerNestingLevel() const { return triggerNestingLevel_; }
  void triggerScrollToSelection(bool mustScroll, bool makeProminent);
  // Bit 0 mustScroll, bit 1 makeProminent.
  void scrollToShowSelection(uint32_t flags) { triggerScrollToSelection(flags & 1, flags & 2); }
  void scrollToShow(bool mustScroll, bool makeProminent);
  void triggerScrollToShowCharacterEdge(LWCharacterEdge edge);
  void triggerPaletteRegistration();
  virtual void triggerStatusAdjust();
  void triggerSpellingMarksUpdate();

  // ---- Focus and working state ----
  void startWorking();
  virtual void stopWorking();
  bool isWorking() const { return working_; }
  bool isFocused() const { return focused_; }
  // The style editing session open when this editor was made (0: none): its registrations are the session's.
  uint64_t madeInSession() const { return session_; }
  virtual void setIsFocused(bool focused);
  void renderingWillBegin();
  void renderingFinished();

  // ---- Selection change bracket ----
  void willChangeSelection();
  void didChangeSelection();

  // ---- Typing attributes ----
  pf::MutableDictionary& nullStyle() { return *nullStyle_; }
  void setNullStyleFromIndex(uint32_t offset);
  void setNullStyleLanguage(LWTextLanguage* language);
  void pickNullStyleFromCaret();

  // ---- Typing sequence (one run of typing is one undo step) ----
  void willContinueTyping(bool force);
  void willContinueTyping() { willContinueTyping(false); }
  void didType();
  void clearTypingSequance();
  bool inTypingSequence() const { return inTypingSequance_; }

  // ---- Queries ----
  bool hasSelection() const { return selection_->isRange(); }
  pf::Range selectedRange() const { return selection_->asNSRange(); }
  uint32_t textLength() const;
  pf::Ref<pf::Dictionary> selectionAttributes() const;
  pf::String getStringOfRange(pf::Range range) const;
  pf::Ref<pf::AttributedString> getSelectionAsAttributedString() const;
  pf::String getSelectionAsString() const;
  LWTextLanguage* selectionLanguage() const;

  // ---- Typing and deletion ----
  // The key-press entry: one burst of typed text in the input language (null: the typing attributes' own).
  void typeStringAtSelection(const pf::String& string, LWTextLanguage* language);
  void typeCharacterAtSelection(char16_t character, LWTextLanguage* language);
  char16_t convertTypedCharacter(char16_t character, pf::String* stringToInsert, bool* isSpellingTrigger,
                                 bool* paragraphTrigger);
  // An input method's commit into a given range.
  void typeString(const pf::String& string, pf::Range range, LWTextLanguage* language);
  // Tab types a tab character; a table cell's editor moves to the next cell unless force is set.
  virtual void insertTab(bool /*force*/ = false) { typeStringAtSelection(pf::String(u"\t"), nullptr); }
  virtual void insertBacktab() {}
  // Return (U+000D), a line break (U+2028), a page break (U+000C) or another break character.
  void insertBreak(const pf::String& breakCharacter);
  void insertParagraphBreak() { insertBreak(pf::String(u"\r")); }
  void insertLineBreak() { insertBreak(pf::String(u"\u2028")); }
  void insertPageBreak() { insertBreak(pf::String(u"\f")); }
  // Text that is not typing (a date, a pasted plain string): ends the typing sequence.
  void insertStringAtSelection(const pf::String& string);
  void insertCharactersAtSelection(const pf::String& string, bool select, bool clearTypingSequance,
                                   LWTextLanguage* language);
  void insertAttributedCharactersAtSelection(const pf::AttributedString& string, bool respectRangingAttributes,
                                             bool select, bool clearTypingSequance, bool blockTrackChanges);
  void replaceSelectionWithString(const pf::String& string);
  void replaceSelectionWithAttributedString(const pf::AttributedString& string, bool blockTrackChanges);
  // Answers the range the last single deletion left where the text was; (NotFound, 0) for a count other than 1.
  pf::Range deleteTextAtSelection(bool forward, bool smart, bool atomic, uint32_t count);
  void deleteBackward() { deleteTextAtSelection(false, true, false, 1); }
  void deleteForward() { deleteTextAtSelection(true, true, false, 1); }

  // ---- Selection by range ----
  void setSelectedRange(pf::Range range);
  void _setSelectedRange(pf::Range range);
  void setSelectionRange(pf::Range range);
  void rawSetSelection(LWAnchoredSelectionSpec spec);
  void selectAll();

  // ---- Input-method marked text ----
  bool hasMarkedText() const { return markedText_->hasRange(); }
  pf::Range markedRange() const { return markedText_->range(); }
  // selectedRange lies within string; replacementRange is in the text, (NotFound, 0) for the selection.
  void setMarkedText(const pf::String& string, pf::Range selectedRange, pf::Range replacementRange,
                     LWTextLanguage* language);
  void unmarkText();
  void restMarkedText();
  void abortMarkedText();
  void verifyMarkedText();
  // The first line rectangle of a character range in the coordinates of the view that shows it (the zero rectangle
  // when the range is not shown), for placing the input method's candidate window.
  pf::Rect firstRectForCharacterRange(pf::Range range);

  // ---- Mouse ----
  void userClicked(uint32_t offset, bool leadingEdge, int32_t clickCount, bool clickForMenu, uint32_t modifierFlags);
  void userDragged(uint32_t offset, bool leadingEdge);
  void userReleasedMouseButton();

  // ---- Drops (LWTextEditorDrop.cpp) ----
  bool characterEdgeInsideSelection(LWCharacterEdge edge) const;
  // The pasteboard pasted at the edge and selected; false, and the selection kept, when nothing could be pasted.
  bool userDroppedPasteboard(pf::Pasteboard* pasteboard, LWCharacterEdge edge, bool citationDrop,
                             uint32_t citationGroupIndex);
  // The selection dragged to another edge of this text, through the drag pasteboard: copied there, and with move
  // taken from where it was, as one undo step. False, with the text unchanged, when the drop is refused.
  bool userDraggedSelectionToCharacterEdge(pf::Pasteboard& pasteboard, LWCharacterEdge edge, bool move);

  // The picture a drag of the selection shows, from the container that holds an offset of the text: the
  // selection's rectangles there and their bounding box (the container's coordinates), the view that shows the
  // container and the box's origin in it (points, y up). Without a selection in that container, nothing.
  struct SelectionPicture {
    std::vector<pf::Rect> rects;
    pf::Rect box{};
    const LWStrikeBox* container = nullptr;
    LWRenderView* view = nullptr;
    pf::Point originInView{};
  };
  std::optional<SelectionPicture> getSelectionPictureForOffset(uint32_t offset) const;
  // Draws the selected text alone (no highlight or other background), clipped to its rectangles, at 70 % opacity,
  // into a context whose origin is the box's lower left corner (points, y up).
  void drawSelectionPicture(const SelectionPicture& picture, pf::GraphicsContext& context) const;

  // ---- Clipboard (LWTextEditorClipboard.cpp) ----
  void copyToPasteboard(pf::Pasteboard& pasteboard);
  void copyToPasteboard(pf::Pasteboard& pasteboard, bool plainTextOnly, bool appendSectionBreakAtEOT);
  void copyCitationToPasteboard(pf::Pasteboard& pasteboard);
  pf::String convertTavrenStringToPlainText(const pf::AttributedString& text, bool containesParagraphBreaks);
  bool selectionIsCitation() const;
  // The citation a pasteboard carries (the own form, or the outside manager's citation text with the records it
  // cites), with the plain texts before and after it in that text; null when there is none.
  pf::Ref<LWExternalCitation> extractCitationFromPasteboard(pf::Pasteboard& pasteboard, pf::String* prefixText,
                                                            pf::String* suffixText);
  // Inserts the citation's run in place of the selection (selected). With merging allowed and a caret inside, right
  // before or right after a citation group, the citation joins that group (first before or inside it, last after
  // it) and the joined group replaces the group's run.
  void insertExternalCitationAtSelection(const LWExternalCitation& citation, bool allowMergeWithGroup = false);
  bool canCut();
  void cutToPasteboard(pf::Pasteboard& pasteboard);
  // Deletes the selection; answers the range by which later offsets move (length 0 when tracked deletions stay).
  pf::Range clear();
  // The best form the pasteboard offers; select: the pasted text or image is selected afterwards.
  virtual bool pasteFromPasteboard(pf::Pasteboard* pasteboard, bool select);
  bool pasteTavrenStringFromPasteboard(pf::Pasteboard& pasteboard, bool select);
  bool pasteRTFFromPasteboard(pf::Pasteboard& pasteboard, bool select);
  bool pastePlainTextFromPasteboard(pf::Pasteboard& pasteboard, bool select);
  virtual void filterMutableAttributedStringForPaste(pf::MutableAttributedString& text);
  // Each table of the text gets a new identification.
  static void giveTablesNewIdentifications(pf::MutableAttributedString& text);
  static pf::String filterPastedStringForPlainTextEditor(const pf::String& string);
  // The menu actions, on the general pasteboard (the object copy stays reachable beside the menu's copy).
  using pf::Object::copy;
  void copy();
  void cut();
  void paste();
  void tavrenCopyPlainText();
  // Edit > Copy Special: the attribute editor of the kind puts its attributes at the selection on the pasteboard.
  void tavrenCopyCharacterAttributes() { copyAttributesOfKind(LWCharacterAttributesEditorKey); }
  void tavrenCopyParagraphAttributes() { copyAttributesOfKind(LWParagraphAttributesEditorKey); }
  void tavrenCopyListAttributes() { copyAttributesOfKind(LWListAttributesEditorKey); }
  void copyAttributesOfKind(const char* key);
  void tavrenPasteCharacterAttributes() { pasteAttributesOfKind(0); }
  void tavrenPasteParagraphAttributes() { pasteAttributesOfKind(1); }
  void tavrenPasteListAttributes() { pasteAttributesOfKind(2); }
  void tavrenPastePlainText() { pasteAttributesOfKind(3); }
  bool pasteAttributesOfKind(int32_t kind);

  // ---- Spelling marks (LWTextEditorSpelling.cpp) ----
  // The word of letters at the offset, or the one ending there; NotFoundRange when neither.
  pf::Range getWordRelevantToOffset(uint32_t offset) const;
  // Checks the word there and marks its misspelling (without undo and without reflow).
  void setSpellingMarksForOffset(uint32_t offset);
  // The marks of the lines of range's paragraphs taken off and (render) put on again from the text's misspellings,
  // in place on the laid-out lines; then the owner redraws.
  void rebuildSpellingMarksInRange(pf::Range range, bool render);
  void updateSpellingMarksForMoveFrom(uint32_t oldOffset, uint32_t newOffset);
  // Focus leaving the editor: the words at the selection's ends are checked (mode 2: the whole paragraph at its
  // start), so a word the caret was in is marked once the person works elsewhere.
  void updateSpellingMarksBeforeLeavingEditor();
  // Focus coming back: the words at the selection's ends are unmarked while the caret is at them.
  void updateSpellingMarksAroundSelection();
  bool selectionIsSingleMissplelledWord();
  // The spelling commands of the contextual menu, and the check of the words of the selection.
  void tavrenCorrectSpelling(const pf::String& guess);
  void tavrenIgnoreSpelling();
  void tavrenLearnSpelling();
  void checkSpellingInSelection();

  // ---- Sorting the selection (LWTextEditorSorting.cpp) ----
  bool canSort() const;
  // 1 paragraphs where paragraphs are allowed, else 0 words.
  int32_t preferredSortItemDelimiter() const;
  void sortSelectionWithOptions(const LWSortingOptions& options);
  // The selection cut into text sort items, in text order; empty for a caret.
  pf::Ref<pf::Array> fetchSelectedSortItemsWithOptions(const LWSortingOptions& options);
  void applySortItemsOnSelection(const pf::Array& sorted);

  // ---- Contextual actions and validation (LWContextualActions.cpp) ----
  // Selects what the click is on unless it falls inside the selection, then the actions that fit the selection.
  pf::Ref<pf::Array> buildContextualActionArrayAtCharacterEdge(LWCharacterEdge edge);
  // Whether one of the editor's own menu actions (by its selector name) may be performed now.
  bool validateAction(const pf::String& action);
  bool selectionIsAutotitle() const;
  bool selectionIsHyperlink() const;
  bool selectionIsNoteReference() const;
  // The selected reference, bookmark or cross-reference-target autotitle; null when the selection is none.
  pf::Object* selectionIsAnXRefItem() const;

  // ---- Inserting objects (LWTextEditorInsertion.cpp) ----
  bool canInsertCitations() const;
  bool insertInlineImageAtSelectionWithImage(const pf::Ref<LWInlineImage>& image, bool select);
  bool insertInlineImageAtSelectionWithImageData(const pf::Ref<LWImageData>& imageData, bool select);
  void inserDateAtSelection(pf::Ref<pf::Object> date);
  // Today's date (kLWDateTypeNone) as text in the format, or a date element of the document's creation or opening,
  // in place of the selection; false for an unknown type or when nothing went in.
  bool insertDateOfType(int32_t dateType, const pf::String& format);
  void insertBookmarkAtSelection(pf::Ref<pf::Object> bookmark);
  void insertCustomInlineAtSelection(pf::Ref<pf::Object> element, bool select);
  // An autotitle at the selection (replacing what is selected), after the prefix type's break unless the text
  // already has it there; a heading (paragraph attributes given) sets the paragraph it ends up in with them. False
  // where autotitles may not stand.
  bool insertAutotitleAtSelection(const pf::Ref<LWAutotitle>& autotitle, const pf::Dictionary* paragraphAttributes,
                                  int32_t prefixType);
  // The new note, kept by the text; null where notes may not stand.
  pf::Ref<LWNote> insertNoteFromStream(LWNoteStream* stream, pf::Ref<pf::Object> direction);
  // One table character per row, between paragraph breaks (one before only in the middle of a paragraph); answers
  // the offset of the first table character, NotFound where tables may not stand. rows: cell texts, or null.
  uint32_t insertTableAtSelection(int32_t rowCount, int32_t columnCount, bool isRTL,
                                  const std::vector<std::vector<pf::Ref<pf::AttributedString>>>* rows = nullptr);
  // The selected paragraphs as table rows, tab-separated pieces as cells.
  void makeTableFromSelection();
  // The selection made a section of its own: section breaks before and after it where there are none.
  void makeSectionFromSelection();

  // ---- Hyperlinks, cross-references and notes at the selection (LWTextEditorObjects.cpp) ----
  // Each inserts the object's run in the typing attributes in place of the selection; false where it may not stand
  // (no inline objects here, a run of no characters).
  bool insertHyperlinkAtSelection(const LWHyperlink& link);
  // The link the selection suggests: the selected text (without a closing paragraph break) as its display text,
  // the first address found in it as its address.
  pf::Ref<LWHyperlink> proposedHyperlinkForSelection() const;
  bool insertReferenceAtSelection(const LWReference& reference);
  // The object the selection is exactly (null otherwise).
  LWHyperlink* selectedHyperlink() const;
  LWReference* selectedReference() const;
  LWBookmark* selectedBookmark() const;
  LWNote* selectedNote() const;
  LWExternalCitation* selectedCitation() const;
  // The selected hyperlink's (citation's) run rebuilt for the edited one, selected, one undo step.
  bool replaceSelectedHyperlink(const LWHyperlink& link);
  bool replaceSelectedCitation(const LWExternalCitation& citation);
  // The selected hyperlink's display text stays as ordinary text, selected; an empty one is deleted.
  bool removeSelectedHyperlink();
  // The "Note Stream" submenu's items: one per stream of the owner's container, the note's own checked.
  void addNoteChangeItemsToArray(pf::MutableArray& items);
  void addNoteStreamSubmenu(pf::MutableArray& actions);
  // The "Auto-Title flow" submenu's items of a selected autotitle: one per structure flow of the owner's setup,
  // then (where titles may be edited) a separator and the tag flows; the autotitle's own flow checked.
  void addAutotitleChangeItemsToArray(pf::MutableArray& items);
  void addAutotitleFlowSubmenu(pf::MutableArray& actions);
  // The selected object's run replaced by another, selected, one undo step (false for an empty run).
  bool replaceSelectedRun(const pf::AttributedString* run);

  // ---- Length-change reference ----
  pf::Ref<LWDocumentTextRange> getLengthChangeReferencePointRange() override;
  void setLengthChangeReferencePointRange(const LWDocumentTextRange& range) override;
  void elementLengthChangedAtTextLocationRange(const LWDocumentTextRange& range, int32_t delta) override;

  // ---- LWSelectionOwner, LWMarkedTextOwner ----
  LWPlainStringModel* stringModelForSelection(LWSelection*) override { return stringModel(); }
  void selectionOwnerSelectionRangeChanged() override;
  void selectionOwnerRefreshRendering() override;
  void markedTextOwnerRefreshRendering() override;

  // ---- Drawing over a strike container (LWBackgroundDrawer) ----
  void drawBackgroundForObject(const LWStrikeBox& box, pf::GraphicsContext& context, bool onScreen) override;
  void drawForegroundForObject(const LWStrikeBox& box, pf::GraphicsContext& context, bool onScreen) override;
  void addCursorRects(LWCursorRectTarget& target, const LWStrikeBox& box, pf::Point viewTranslation) override;
  void refreshDrawingForObject(const LWStrikeBox& box, LWTextEditorView& view, pf::Point translation);

  // ---- LWAttributesEditorOwner ----
  void adjustStatusForAttributeEditor(LWAttributesEditor*) override { triggerStatusAdjust(); }
  void clearTypingSequanceForAttributesEditor(LWAttributesEditor*) override { clearTypingSequance(); }
  void scrollToSelectionForAttributesEditor(LWAttributesEditor*) override { triggerScrollToSelection(false, false); }
  LWStringModel* stringModelForAttributesEditor(bool willEdit, LWAttributesEditor*) override;
  pf::Range selectionRangeForAttributesEditor(LWAttributesEditor*) override { return selectedRange(); }
  const pf::Dictionary* nullStyleDictionaryForAttributesEditor(LWAttributesEditor*) override { return nullStyle_.get(); }
  pf::MutableDictionary* nullStyleMutableDictionaryForAttributesEditor(LWAttributesEditor*) override {
    return nullStyle_.get();
  }
  LWStyleSet* styleSetForAttributesEditor(LWAttributesEditor*) override;
  LWStyleEnvironment* styleEnvironmentForAttributesEditor(LWAttributesEditor*) override;
  LWAutotitleSetup* autotitleSetupForEditor(LWAttributesEditor*) override { return autotitleSetup(); }
  void blockTriggersForAttributesEditor(LWAttributesEditor*) override { disableEditorTriggers(); }
  void unblockTriggersForAttributesEditor(LWAttributesEditor*) override { enableEditorTriggers(); }
  void leaveUndoManagerOpenForAttributesEditor(LWAttributesEditor*) override;
  void synchNullStyleForAttributesEditor(LWAttributesEditor*) override { pickNullStyleFromCaret(); }
  LWStrikeContainerProvider* containerProviderForAttributesEditor(LWAttributesEditor*) override {
    return containerProvider();
  }
  float zoomPercentForAttributesEditor(LWAttributesEditor*) override;
  LWChangeAuthor* changeAuthorForEditor(LWAttributesEditor*) override { return changeAuthor(); }
  void showFirstPageOfType(int32_t pageType, LWAttributesEditor*) override;
  int32_t selectedPageTypeForAttributesEditor(LWAttributesEditor*) override;
  bool editingEnabledForAttributesEditor(LWAttributesEditor*) override { return editingEnabled(); }
  void showLockedStyleSetAlertForAttributesEditor(LWAttributesEditor*) override;
  bool editStyle(LWStyle* style, LWStyleSet* styleSet, LWAttributesEditor*) override;

  // Services the attribute editors ask for.
  LWUndoManager* undoManager() const;
  LWChangeAuthor* changeAuthor() const;
  LWStrikeContainerProvider* containerProvider() const;

  // Caret movement and visual movement through laid-out lines (LWTextEditorMovement.cpp). Direction codes: 1 right,
  // 2 left, 3 up, 4 down. A move that leaves the text, or enters a table, is first offered to the owner.
  void moveInDirection(int32_t direction, bool extend);
  void moveOneWordInDirection(int32_t direction, bool extend);
  void moveToPargraphEdge(bool toStart, bool extend);
  void moveToLineEdgeLeft(bool extend);
  void moveToLineEdgeRight(bool extend);
  void moveToDocumentBegining(bool extend);
  void moveToDocumentEnd(bool extend);
  void deleteWordBackward();
  void deleteWordForward();
  // The end of the selection a move starts from.
  LWCharacterEdge getEndCharacterEdgeForDirection(int32_t direction, bool useHint);
  LWCharacterEdge getEndCharacterEdgeForHorizontal(bool horizontal, bool rightOrDown, bool useHint);
  // A moved edge kept out of indivisible runs and before the end of the text.
  LWCharacterEdge quantizeCharacterEdge(LWCharacterEdge edge, LWCharacterEdge afterMovingFrom);
  void setSelectionCharacterEdge(LWCharacterEdge edge);
  void extendSelectionToCharacterEdge(LWCharacterEdge edge);
  // The movement commands as the key bindings name them: forward and backward are the visual right and left, the
  // beginning and end of a line its left and right ends.
  void moveRight() { moveInDirection(1, false); }
  void moveLeft() { moveInDirection(2, false); }
  void moveUp() { moveInDirection(3, false); }
  void moveDown() { moveInDirection(4, false); }
  void moveForwardAndModifySelection() { moveInDirection(1, true); }
  void moveBackwardAndModifySelection() { moveInDirection(2, true); }
  void moveRightAndModifySelection() { moveForwardAndModifySelection(); }
  void moveLeftAndModifySelection() { moveBackwardAndModifySelection(); }
  void moveUpAndModifySelection() { moveInDirection(3, true); }
  void moveDownAndModifySelection() { moveInDirection(4, true); }
  void moveWordForward() { moveOneWordInDirection(1, false); }
  void moveWordBackward() { moveOneWordInDirection(2, false); }
  void moveWordRight() { moveWordForward(); }
  void moveWordLeft() { moveWordBackward(); }
  void moveWordForwardAndModifySelection() { moveOneWordInDirection(1, true); }
  void moveWordBackwardAndModifySelection() { moveOneWordInDirection(2, true); }
  void moveWordRightAndModifySelection() { moveWordForwardAndModifySelection(); }
  void moveWordLeftAndModifySelection() { moveWordBackwardAndModifySelection(); }
  void moveToBeginningOfParagraph() { moveToPargraphEdge(true, false); }
  void moveToEndOfParagraph() { moveToPargraphEdge(false, false); }
  void moveParagraphBackwardAndModifySelection() { moveToPargraphEdge(true, true); }
  void moveParagraphForwardAndModifySelection() { moveToPargraphEdge(false, true); }
  // Line and text edges; a table cell's editor steps out of the cell instead.
  virtual void moveToBeginningOfLine() { moveToLineEdgeLeft(false); }
  virtual void moveToEndOfLine() { moveToLineEdgeRight(false); }
  virtual void moveToBeginningOfLineAndModifySelection() { moveToLineEdgeLeft(true); }
  virtual void moveToEndOfLineAndModifySelection() { moveToLineEdgeRight(true); }
  virtual void moveToBeginningOfDocument() { moveToDocumentBegining(false); }
  virtual void moveToEndOfDocument() { moveToDocumentEnd(false); }
  virtual void moveToBeginningOfDocumentAndModifySelection() { moveToDocumentBegining(true); }
  virtual void moveToEndOfDocumentAndModifySelection() { moveToDocumentEnd(true); }
  void moveForward() {}
  void moveBackward() {}
  // The helper that moves through the laid-out lines, made on first use; the editor is its owner.
  LWArrowMovementsHelper& arrowMovementsHelper();
  // LWArrowMovementsHelperOwner: the editor's string, and the line of the container the owner's provider gives.
  LWPlainStringModel* plainStringModel() override { return stringModel(); }
  LWContainerLine getLineAtOffset(uint32_t offset, uint32_t& containerOffset, uint32_t& offsetCorrection,
                                  int32_t& lengthCorrection) override;

 private:
  bool relevantContainer(const LWStrikeBox& box) const;
  // A text changed without the editor being told (an owner that missed a change): the marked text and the
  // selection are kept inside it before an edit.
  void keepSelectionInText();
  bool shouldHideDeletions() const;
  LWAutotitleSetup* autotitleSetup() const;
  pf::Range deleteOnce(bool forward, bool smart, bool atomic);
  // The inserted text selected, or a caret after it; then the typing sequence ended when asked, and a scroll.
  void selectInserted(pf::Range inserted, bool select, bool clearTypingSequance);
  void spellingTriggerAtOffset(uint32_t offset, bool isParagraphTrigger);
  void removeSpellingMarksForOffset(uint32_t offset);
  // Pasting's shared steps (LWTextEditorClipboard.cpp).
  void insertPastedText(pf::MutableAttributedString& text, bool select);
  void addSmartSpaces(const pf::Pasteboard& pasteboard, pf::MutableAttributedString& text,
                      bool afterOnlyWithoutFinalBreak);
  void alertUser(const pf::String& message);
  void adjustAutotitleLengthsForPaste(pf::MutableAttributedString& text);
  // The selection is exactly the run of objects under the key at its lower offset.
  bool selectionIsRunOfKey(const pf::String& key) const;
  bool insertObjectCharacterAtSelection(char16_t character, const pf::String& key, pf::Ref<pf::Object> object,
                                        bool select);
  // The misspelled range of a word in the text, NotFoundRange when it is correct or cannot be checked.
  pf::Range misspelledRangeOfWord(pf::Range word, bool allowAmpersand);

  // In the order they were installed.
  std::vector<std::pair<pf::String, pf::Ref<LWAttributesEditor>>> attributeEditors_;
  LWTextEditorOwner* owner_;
  LWStringModelProvider* stringModelProvider_ = nullptr;
  bool stringModelIsAttributed_ = false;
  bool allowNormalInlines_ = false;
  bool allowCustomInlines_ = false;
  bool allowParagraphs_ = false;
  bool pageAndSectionAttributes_ = false;
  bool disableTablePalette_ = true;
  bool allowSpellingMarks_ = false;
  bool allowEditingAutotitleTitles_ = false;
  pf::Ref<pf::MutableDictionary> nullStyle_;
  pf::Ref<LWSelection> selection_;
  pf::Ref<LWMarkedText> markedText_;
  bool working_ = false;
  bool focused_ = false;
  int32_t triggerNestingLevel_ = 0;
  bool spellingMarksUpdate_ = false;
  bool scrollToShowSelection_ = false;
  bool mustScroll_ = false;
  bool makeProminent_ = false;
  bool palettesRegistration_ = false;
  // The style editing session open when the editor was made (a field of a dialog over a style editor): its
  // attribute editors may take the palettes that session blocks (LWManagersAndPalettesBlock).
  uint64_t session_ = 0;
  bool statusAdjust_ = false;
  bool scrollToShowCharacterEdge_ = false;
  LWCharacterEdge lastCharacterEdgeToScrollTo_{0, true};
  bool inTypingSequance_ = false;
  bool willStartTyping_ = false;
  uint32_t caretOffset_ = 0;
  uint32_t selectionLowerOffsetBeforeMove_ = 0;
  pf::Ref<LWTypographerQuotesOptions> typographerQuotesOptions_;
  bool typographerQuotesValid_ = false;
  int32_t spellAsYouTypeMode_ = 0;
  bool spellAsYouTypeModeValid_ = false;
  pf::NotificationCenter::Token defaultsObserver_ = 0;
  // The moves' shared steps (LWTextEditorMovement.cpp).
  void moveToLineEdge(bool right, bool extend);
  void applyMovedEdge(LWCharacterEdge edge, bool extend);
  pf::Ref<LWArrowMovementsHelper> arrowMovementsHelper_;
};
