#pragma once
// The document object: one per open document, made empty (a new untitled document) or read from a file. It owns
// for its whole life the editable text model, the undo manager, the page map and autotitle map, the maps the last
// layout run produced (cross-references, citations) and the laid-out pages; its window and views reach it through
// LWTavrenDocumentClient and the page operations below, never the other way round.
//
// Every change of the text ends in one layout run. Work that follows an edit is deferred with a nesting counter:
// disableTriggers()/enableTriggers() bracket a command, each trigger operation marks its work pending, and the
// outermost enableTriggers() runs the pending work once, in a fixed order: text flow, the editors' own work, the
// status rebuild and adjustment, the note manager, the numbering manager, the outline selection, the menu, track
// changes, the annotation pane, the page indicator. A layout run is at most two passes (the second only when
// cross-references landed elsewhere than the first assumed); after it the clients get the pages with the range of
// page indexes to draw again.
//
// Files go through the storage library: package folders and zipped packages are read and written (writes are atomic,
// so a failed save leaves the old file); a file that cannot be read makes no document and says why. Timed autosave
// saves in place without clearing the undo history; automatic backups are written as packages into the application
// support folder "Backup", one per document, keyed by the document's full path.
//
// Main thread only. Timers and the idle beat come from pf::RunLoop::current().

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/runtime/LWBracket.h"
#include "foundation/runtime/LWIdleBeatManager.h"
#include "layout/document/LWTextModelLayout.h"
#include "layout/layout/LWAutotitleMap.h"
#include "layout/layout/LWPageMap.h"
#include "layout/layout/LWPlannedPage.h"
#include "layout/render/LWRenderableLine.h"
#include "layout/render/LWRenderedPage.h"
#include "model/values/LWSpreadMode.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/ForkedJob.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "document/LWDocumentExportRun.h"
#include "editing/LWTextStatistics.h"
#include "editing/model/LWDocumentStringModel.h"
#include "interchange/rtf/LWRTFExporter.h"
#include "editors/multipart/LWMultipartEditor.h"
#include "editors/text/LWStrikeContainerProvider.h"
#include "editors/text/LWTextEditor.h"
#include "editors/text/LWTextEditorOwner.h"
#include "features/styles/LWStyleSetManager.h"
#include "storage/LWTavrenDocumentStorage.h"
#include "find/regex/LWRegexGroup.h"
#include "find/search/LWDocumentSearch.h"

class LWStreamChangeSession;
class LWTavrenDocument;
class LWBookmark;
class LWHyperlink;
class LWReference;
class LWAnnotationLocation;
class LWAttributeReplaceItemArray;
class LWAuthorColor;
class LWChangeAuthor;
class LWTrackChangesDisplayMode;
class LWDocumentBibliography;
class LWPageStyle;
class LWStyle;
class LWStyleSet;
class LWOperationProgressNotifier;
class LWRegexGroup;
class LWAutotitle;
class LWAutotitleFlow;
class LWObjectMap;
namespace pf {
class GraphicsContext;
}

// What changed in the pages after a layout run: the pages [firstDamagedPage, endDamagedPage) must be drawn again
// (pages outside it show what they showed before, at the same index); pageCount against oldPageCount says whether
// pages came or went.
struct LWTavrenDocumentPageChange {
  uint32_t oldPageCount = 0;
  uint32_t pageCount = 0;
  uint32_t firstDamagedPage = 0;
  uint32_t endDamagedPage = 0;
  bool operator==(const LWTavrenDocumentPageChange&) const = default;
};

// The Copy Special and Paste Special submenus, of the Edit menu and of the context menu: title, copy action and
// paste action of each item; an empty title is a separator.
struct LWClipboardSpecialItem {
  const char* title;
  const char* copyAction;
  const char* pasteAction;
};
inline constexpr LWClipboardSpecialItem LWClipboardSpecialItems[] = {
    {"Plain text", "tavrenCopyPlainText:", "tavrenPastePlainText:"},
    {"", "", ""},
    {"Character attributes", "tavrenCopyCharacterAttributes:", "tavrenPasteCharacterAttributes:"},
    {"Paragraph attributes", "tavrenCopyParagraphAttributes:", "tavrenPasteParagraphAttributes:"},
    {"List attributes", "tavrenCopyListAttributes:", "tavrenPasteListAttributes:"},
};

// The window side of a document (its window, document view, palettes and menu), told what the document's deferred
// work asks of it. Every operation is optional. Registered clients are not retained and must resign before they go.
class LWTavrenDocumentClient {
 public:
  virtual ~LWTavrenDocumentClient() = default;
  // After every layout run, with the laid-out pages already in place (pageCount(), drawPage()).
  virtual void documentPagesChanged(LWTavrenDocument&, const LWTavrenDocumentPageChange&) {}
  // The editors' own pending work (scrolling to the selection, their status, spelling marks), after the layout run.
  virtual void documentEditorsEnableTriggers(LWTavrenDocument&) {}
  // The palettes, wells and ruler follow the document's status (style names, statistics, editing enabled).
  virtual void documentStatusAdjust(LWTavrenDocument&) {}
  virtual void documentAdjustNoteManager(LWTavrenDocument&) {}
  // full: the numbering scheme changed, the outline is rebuilt.
  virtual void documentAdjustNumberingManager(LWTavrenDocument&, bool /*full*/) {}
  virtual void documentAdjustOutlineSelection(LWTavrenDocument&, bool /*scrollToShow*/) {}
  // Before every change: what restores the client's own selection (the outline's) when the change's undo group is
  // undone or redone, registered in the open group.
  virtual void documentSnapshotEditingState(LWTavrenDocument&, pf::UndoManager* /*undoManager*/) {}
  virtual void documentMenuUpdate(LWTavrenDocument&) {}
  virtual void documentRefreshAnnotationPaneSelection(LWTavrenDocument&) {}
  virtual void documentPageIndicatorChanged(LWTavrenDocument&, const pf::String& /*text*/) {}
  // The cursor rectangles of the document view are to be built again (at most once every 31 idle beats).
  virtual void documentInvalidateCursorRects(LWTavrenDocument&) {}
  // The spelling marks were removed: the pages are to be drawn again without them.
  virtual void documentClearSpellingMarks(LWTavrenDocument&) {}
  // The edited state changed (saved, reverted, changed).
  virtual void documentEditedChanged(LWTavrenDocument&) {}
  // The index of the page the view shows (for the page indicator); 0 without a view.
  virtual uint32_t documentVisiblePageIndex(const LWTavrenDocument&) const { return 0; }
  // The selection changed (a keystroke, a command or a click): it, the marked text and the spelling marks are to be
  // drawn again, and what the menus offer may differ; with scroll the selection is to come into view.
  virtual void documentSelectionChanged(LWTavrenDocument&, bool /*scrollToShow*/) {}
  // The selection, the marked text or the spelling marks are to be drawn again where they stand (the caret blinked,
  // a mark came or went): nothing a menu reads changed.
  virtual void documentRefreshTextMarkings(LWTavrenDocument&) {}
  // A message of the editors for the user.
  virtual void documentShowAlert(LWTavrenDocument&, const pf::String& /*message*/) {}
  // A new style made from the selection is to be named before it joins the set: 1 when the person confirmed (the
  // style now carries the name chosen), 0 when cancelled, -1 when this client shows no such panel.
  virtual int documentEditNewStyle(LWTavrenDocument&, LWStyle*, LWStyleSet*) { return -1; }
  // The text is to take another style set: how its styles are matched to the set's (0 by name and values, 1 by
  // name, 2 by values), -1 when the person cancelled, -2 when this client asks nothing.
  virtual int documentMatchStylesForStyleSet(LWTavrenDocument&, LWStyleSet*) { return -2; }
  // Track changes is to be switched off while tracked changes are left: the window asks whether to accept or reject
  // them all (its answer goes to exitTrackChangesAlertEnded).
  virtual void documentRunTrackChangesExitAlert(LWTavrenDocument&) {}
  // The tracking mode, display mode or highlighting mode changed: the strip and the toolbar follow.
  virtual void documentTrackChangesAdjust(LWTavrenDocument&) {}
  // The list of change authors changed (an author was added).
  virtual void documentChangeAuthorListChanged(LWTavrenDocument&) {}
  // The track-changes strip is to be shown or hidden.
  virtual void documentSetTrackChangesStripVisible(LWTavrenDocument&, bool /*visible*/) {}
  // The annotations pane or the revision marks were switched on or off: the page views take the new geometry.
  virtual void documentAnnotationPaneVisibilityChanged(LWTavrenDocument&) {}
  // The pages look otherwise without a new layout (the authors' colours, the markup shown): every page is drawn
  // again from a new rendering, the annotations panes made anew.
  virtual void documentRenderingChanged(LWTavrenDocument&) {}
  // The document setup changed: the screen background, the binding and the fitted zoom follow.
  virtual void documentSetupChanged(LWTavrenDocument&) {}
  // Work began that the document is blocked during (a bibliography scan), with its status; its end. Begins and ends
  // pair up and may nest.
  virtual void documentBeginBlocking(LWTavrenDocument&, const pf::String& /*status*/) {}
  virtual void documentEndBlocking(LWTavrenDocument&) {}
};

// The last search, kept so that a repeated search goes on after its match and a following replace can check that
// the selection is still that match; and the range a search inside the selection keeps to.
struct LWTavrenDocumentSearchMemory {
  bool lastSearchFailed = false;
  pf::Ref<LWRegexGroup> lastExpression;
  pf::Ref<pf::Dictionary> lastAttributes;
  uint16_t lastOptions = 0;
  uint16_t lastLocation = 0;
  pf::Ref<LWDocumentPart> lastDocumentPart;
  LWTextLocationRange lastLocationRange{};
  bool hasLastMatch = false;
  std::vector<pf::Range> lastMatch;

  // The end of the range is kept as a distance from the end of its innermost string, so replacements inside the
  // range leave it valid; the character after it checks that the text after the range did not change.
  bool inSelectionOn = false;
  LWTextLocation inSelectionStart{};
  uint32_t inSelectionDistanceFromEnd = 0;
  char16_t inSelectionNextCharacter = 0;
};

class LWTavrenDocument : public LWTavrenDocumentStorage,
                         public LWIdleBeatManagerClient,
                         public LWMultipartEditorOwner,
                         public LWTrackChangesInfoProvider {
 public:
  // Notifications every document observes (the application's timers post them).
  static constexpr const char* kAutosaveNotification = "LWAutosaveNotification";
  static constexpr const char* kAutoBackupNotification = "LWAutoBackupNotification";
  static constexpr const char* kRefreshAllDocumentsNotification = "LWTavrenDocumentRefreshAllDocuments";
  // The text of a problem log line of the deferred work.
  static constexpr const char* kIllegalDisablingLevelLog = "Illigal disabling level";

  // --- Making documents.
  // A new untitled document over an empty text with the default style set.
  LWTavrenDocument();
  ~LWTavrenDocument() override;
  // The document read from the file at path; null with *error set when it cannot be read (the error's failure
  // reason names the file and why). An empty type is found from the file (typeOfFile). A file of a kind the import
  // knows (the import's type identifiers, or the binary document type with an import's extension) becomes a new
  // untitled document of its contents, loaded as it is imported (never written as a package and read back).
  // Nothing is ever written over the file.
  static pf::Ref<LWTavrenDocument> documentWithContentsOfFile(const std::filesystem::path& path,
                                                             const pf::String& type, pf::Ref<pf::Error>* error,
                                                             LWTavrenDocumentAlertPresenter* borrowedPresenter = nullptr);
  // The type of a document file by its contents and extension together: a folder is a package, a zip whose
  // directory lists main.xml or main.xml.gz a zipped package, a file the import reads (Word and ODT zips, RTF,
  // plain text, OPML, HTML, LWImportTypeOfFile) the import's type identifier, any other zip a zipped package,
  // anything else an older binary document; the null string when there is no file.
  static pf::String typeOfFile(const std::filesystem::path& path);
  // The import types of the File menu's imports: the file is read as that kind whatever its extension.
  static constexpr const char* kPlainTextImportType = "public.plain-text";
  static constexpr const char* kRTFImportType = "public.rtf";
  static constexpr const char* kWordImportType = "com.microsoft.word.doc";
  static constexpr const char* kWordXMLImportType = "org.openxmlformats.wordprocessingml.document";
  static constexpr const char* kOPMLImportType = "com.brisko.opml";
  // The encoding the next plain-text or RTF import reads its file in (65535: none chosen; plain text is then read
  // as UTF-8, RTF in its own encodings). The import commands set it around one import.
  static void setTempPlainTextEncoding(int32_t encoding);
  // The paragraph direction the next plain-text import gives its text (0 left to right, 1 right to left; -1, the
  // default, the template's).
  static void setTempPlainTextDirection(int32_t direction);
  static void setTempRTFEncoding(int32_t encoding);
  // What the RTF read next was converted from, as the font-matching panel names it ("Word document"; empty: the
  // RTF is the file opened). TempImportSourceKind sets it for its own life.
  static void setTempImportSourceKind(const pf::String& kind);
  struct TempImportSourceKind {
    explicit TempImportSourceKind(const pf::String& kind) { setTempImportSourceKind(kind); }
    ~TempImportSourceKind() { setTempImportSourceKind(pf::String()); }
    TempImportSourceKind(const TempImportSourceKind&) = delete;
    TempImportSourceKind& operator=(const TempImportSourceKind&) = delete;
  };
  // While not 0, RTF files are refused (documentWithContentsOfFile answers null without an error): set while the
  // font-matching panel of an RTF file being read is up, so that no second RTF file is read inside it.
  static void setRTFOpeningBlock(int32_t block);
  static int32_t rtfOpeningBlock();

  // The style set of new documents: the application's default (through the editing layer's global delegate), else
  // a built-in set of one style of each kind.
  static pf::Ref<LWStyleSet> defaultStyleSet();

  // --- Errors of the document domain "LWTavrenDocumentErrorDomain" (codes 0 to 7).
  using LWTavrenDocumentStorage::errorWithErrorCode;
  using LWTavrenDocumentStorage::tavrenDocumentErrorCodeStringForCode;

  // --- User defaults and the class operations over them. registerDefaults() runs when the first document is made;
  // registered values never overwrite stored ones. The actual autosave mode and interval are read once per process.
  static void registerDefaults();
  static int32_t changedStylesMatchingMethod();
  static void setChengedStylesMatchingMethod(int32_t method);
  static pf::String defaultAuthorName();
  static void setDefaultAuthorName(const pf::String& name);
  static LWAuthorColor* defaultAuthorColor();
  static void setDefaultAuthorColor(LWAuthorColor* color);
  static bool clearUndoWhenSaving();
  static void setClearsWhenSaving(bool clears);
  static int32_t undoCacheStepsLimit();
  static void setUndoCacheStepsLimit(int32_t limit);
  static void setSaveDocumentsAsPackages(bool packages);
  // Clamps an autosave interval (minutes) to 1..60.
  static int32_t validateOldStyleAutosaveIntervalValue(int64_t interval);
  // Autosave modes: 0 none, 1 in place, 2 timed (every actualAutosaveInterval() minutes).
  static int32_t autosaveModePreference();
  static void setAutosaveModePreference(int32_t mode);
  static int32_t autosaveIntervalPreference();
  static void setAutosaveIntervalPreference(int32_t interval);
  static int32_t actualAutosaveMode();
  static int32_t actualAutosaveInterval();
  static bool autosavesInPlace();
  static bool lionStyleFullScreenEnabled();
  // A zoom percentage, or 1.0 (fit width) or 2.0 (fit page).
  static float defaultNominalZoomPercent();
  static void setDefaultNominalZoomPercent(float zoom);
  static LWSpreadMode* defaultSpreadMode();
  static void setDefaultSpreadMode(LWSpreadMode* mode);
  // Registers again and reads the actual autosave values again (for tests that change the stored keys after
  // resetting the standard user defaults).
  static void reregisterDefaultsForTesting();

  // --- Clients (the window side); not retained.
  void addClient(LWTavrenDocumentClient* borrowedClient);
  void removeClient(LWTavrenDocumentClient* borrowedClient);

  // --- Pages of the last layout run. Until the first run (see ensureLaidOut) there are none.
  // Lays the document out when it never was (or only its first pages were), or runs pending text flow when triggers
  // are enabled.
  void ensureLaidOut();
  // For a window that opens: lays out only the first pages when the document was never laid out, and the rest a
  // few pages in each later pass of the run loop (the clients hear of each step), so the window keeps answering; the
  // whole document at once when it fits in them. A change meanwhile is laid out over the pages there are, up to a
  // few pages past it, and the passes go on from there.
  void ensureFirstPagesLaidOut(uint32_t pages = kFirstPagesShown);
  static constexpr uint32_t kFirstPagesShown = 6;
  // The most pages of the first step after the first pages; later steps may take more or fewer as they take less
  // or more than their time (up to a frame), and each step ends when its time is up.
  static constexpr uint32_t kPagesPerPass = 8;
  // A relayout after a change lays out at least this many pages past the page holding the change (what a window
  // shows around it, and a margin) before it leaves pages that did not come out as before for idle time.
  static constexpr uint32_t kPagesLaidOutPastAChange = 8;
  // Whether the last layout run reached the end of the text.
  bool isLaidOutCompletely() const { return layout_ && layout_->complete; }
  // Whether the window keeps the views past the laid-out pages in their places while the layout goes on in idle
  // time: after a relayout that left its tail for later, and after the whole text was laid out afresh from its start
  // up to the pages shown (every tracked change accepted or rejected, another display mode of tracked changes).
  bool layoutLeavesPagesWaiting() const {
    return layout_ && !layout_->complete && (layout_->deferred || pagesWaitForFreshLayout_);
  }
  uint32_t pageCount() const { return layout_ ? uint32_t(layout_->pages.size()) : 0; }
  LWPlannedPage* plannedPage(uint32_t index) const;
  // The page's size in points (its page model's bounds); zero for an index out of range.
  pf::Size pageSize(uint32_t index) const;
  // Whether the page is a left-hand page of a spread (by its number and the binding).
  bool isLeftHandPage(uint32_t index) const;
  bool rtlBinding() const;
  // The render tree of a page, made anew on each call (the views keep what they need); null out of range.
  pf::Ref<LWRenderedPage> renderedPage(uint32_t index);
  // Draws the page through its render tree into the context, whose user space is the page's, in points from its
  // top-left corner (y down). False for an index out of range.
  bool drawPage(uint32_t index, pf::GraphicsContext& context, const LWRenderDrawOptions& options);
  bool drawRenderedPage(LWRenderedPage& page, pf::GraphicsContext& context, const LWRenderDrawOptions& options);
  LWTextModelLayout* lastLayout() const { return layout_.get(); }
  LWPageMap* pageMap() const { return pageMap_.get(); }
  LWAutotitleMap* autotitleMap() const;
  LWXRefMap* xrefMap() const { return layout_ ? layout_->xrefMap.get() : nullptr; }
  LWCitationMap* citationMap() const { return layout_ ? layout_->citationMap.get() : nullptr; }
  uint32_t lastFlowPageCount() const { return lastFlowPageCount_; }
  // Layout runs made so far, and the passes of the last one (1 or 2).
  uint32_t layoutRunCount() const { return layoutRuns_; }
  uint32_t lastLayoutPasses() const { return layout_ ? layout_->passes : 0; }
  pf::Size paperSize() const;

  // --- Deferred updates.
  void disableTriggers();
  void enableTriggers();
  // Holds the triggers disabled for its scope; the pending work runs when the outermost one closes.
  using TriggersDisabled = LWBracket<LWTavrenDocument, &LWTavrenDocument::disableTriggers,
                                     &LWTavrenDocument::enableTriggers>;
  int32_t triggerNestingLevel() const { return _triggerNestingLevel; }
  void triggerTextFlow();
  void triggerStatusRebuild();
  void triggerStatusAdjust();
  void triggerUpdatingPageIndicator();
  void triggerMenuUpdate();
  void triggerAdjustingNoteManager();
  void triggerAdjustingNumberingManager(bool full);
  void triggerAdjustingOutlineSelection(bool scrollToShow);
  void triggerTrackChangesAdjustment();
  void triggerAnnotationPaneSelectionAdjustment();
  // One or two layout passes over the damage the text model gathered since the last run.
  void flowTextAndUpdateXrefs();
  // Where each text flow reports its progress ("Document rendering", with the engine's phase and the offset it
  // reached): the application's progress panel; null: nowhere.
  void setProgressNotifier(LWOperationProgressNotifier* notifierBorrowed) { progressBorrowed_ = notifierBorrowed; }
  // The page indicator's text ("Page: <style> <number> (<index> of <count>)", "+" after an overridden page style).
  pf::String pageIndicatorText() const;
  void updatePageIndicator();

  // LWTextModelController.
  void textNeedsReflow() override;
  void noteStreamContainerChanged() override;
  void numberingSchemeChanged() override;
  void styleSetChanged() override;
  int32_t pageBinding() override;

  // LWIdleBeatManagerClient.
  void idleBeat() override;

  // --- What the window tells the document.
  // The document's window became the key window: the palettes' numbering and note managers follow this document,
  // and the menu is brought up to date.
  void windowDidBecomeKey();
  // The document as the Styles menu's front client: its style set is shown checked, and choosing another set
  // gives the whole text the new set (one undo step): an empty text at once, a text with words after its window
  // asked how the styles are matched (documentMatchStylesForStyleSet; by name and values without a window).
  LWStyleSetManagerClient& styleSetClient();
  void setStyleSetFromMenu(LWStyleSet* styleSet);
  // Gives the whole text the set without asking: 0 styles matched by name and values, 1 by name, 2 by values, 3 an
  // empty text in the new set.
  void setStyleSet(LWStyleSet* styleSet, int32_t matchingMethod);
  // The page style of the page range at the selection in the main text (null without a text).
  LWPageStyle* pageStyleAtSelection() const;
  // The style of the kind at the selection's start in the main text (the last character's at the end); null
  // without text.
  LWStyle* styleAtSelection(LWStyleKind kind) const;
  // A style editor's result: the document's style takes the edited contents, one undo step, the pages laid out
  // anew. False when editing is disabled or nothing differs.
  bool applyEditedStyle(LWStyle* style, const LWStyle* edited);
  // The document view scrolled: the page indicator follows (not while a layout run hands its pages over).
  void documentViewScrolled();
  bool isFlowingText() const { return _isFlowingText; }

  // --- Undo.
  pf::UndoManager* undoManager() const;
  bool canUndo() const;
  bool canRedo() const;
  void undo();
  void redo();
  // Undo history either unlimited and cleared at every save ("LWClearsUndoWhenSaving"), or limited to
  // "LWUndoStepsLimit" steps and kept across saves.
  void adjustUndoManagerToPreferences();

  // --- Edited state and saving.
  enum class ChangeKind { Done, Undone, Redone, Cleared };
  void updateChangeCount(ChangeKind kind);
  bool isDocumentEdited() const { return changeCount_ != savedChangeCount_; }
  bool changesSinceLastBackup() const { return changesSinceLastBackup_; }
  // Saves to the document's file in its type (the writable type for a document without one); false with *error for
  // an untitled document or a failed write (the old file stays).
  bool saveDocument(pf::Ref<pf::Error>* error);
  // Saves under a new path (the document then belongs to it); the zipped package unless packages are wanted.
  bool saveDocumentAs(const std::filesystem::path& path, pf::Ref<pf::Error>* error);
  // The document's name for its window title: its file name without extension, or "Untitled".
  pf::String displayName() const;

  // --- Autosave and backups (handlers of the timer notifications; callable directly).
  // Saves in place when the document has a file and is edited; the undo history is kept. Timed autosave (mode 2)
  // comes from the application's timer; autosave in place (mode 1) is the document's own: kAutosaveInPlaceDelay
  // seconds after its first unsaved change.
  void performAutosave();
  static constexpr double kAutosaveInPlaceDelay = 15.0;
  // Writes a package backup when the document changed since the last one; a failed write keeps the mark set.
  void performAutoBackup();
  // Autosaves and backups are written in the background, from a snapshot of the document (a child process,
  // pf::ForkedJob), so that typing never waits for them: the call returns at once and the document takes the
  // outcome on a later pass of the run loop (saved up to the snapshot: changes made meanwhile keep it edited). Where
  // no child can be made they are written at once. A save the person asks for waits for them first.
  bool isWritingInBackground() const { return !backgroundWrites_.empty(); }
  // Waits for the background writes to end (at most timeoutSeconds, then they are given up) and takes their
  // outcomes; false when one had to be given up.
  bool finishBackgroundWrites(double timeoutSeconds = kBackgroundWriteTimeout);
  static constexpr double kBackgroundWriteTimeout = 60.0;
  static constexpr double kBackgroundWritePollInterval = 0.02;
  // Gives up an autosave of the document's own file still being written (its file stays as it was before).
  void cancelBackgroundAutosave();
  // The backup file of this document: "<name>~<key>.tavren" in the folder, <key> made from the full path (so two
  // documents of one name never share a backup), "untitled~<key>.tavren" for an untitled one (a document recovered
  // from a backup: that backup, until it is saved under a name).
  std::filesystem::path backupPath() const;
  static std::filesystem::path backupFolder();

  // --- Recovery. A document's backup stays, beside a lock file ("<backup>.lock") the document holds locked while it
  // lives (and that names the document's file and name), until the document closes cleanly (discardBackup). A
  // backup whose lock nobody holds belongs to a document of a process that was killed or crashed.
  struct RecoverableBackup {
    std::filesystem::path backup;
    std::filesystem::path originalFile;  // empty: the document was untitled
    pf::String name;
    double modified = 0;  // seconds since 1970
  };
  // The backups of documents that were not closed cleanly, newest first; backups older than the file they copy
  // (the file holds all they hold) and lock files without a backup are removed instead.
  static std::vector<RecoverableBackup> recoverableBackups();
  static constexpr size_t kMaxRecoverableBackups = 100;
  // The backup opened as an untitled copy of the original's name, edited, keeping that backup up to date as its own
  // until it is saved; null and an error when it cannot be read.
  static pf::Ref<LWTavrenDocument> documentFromBackup(const RecoverableBackup& backup, pf::Ref<pf::Error>* error);
  // Removes a backup found at launch (nothing when a document recovered it meanwhile).
  static void discardRecoverableBackup(const RecoverableBackup& backup);
  // The document closes cleanly (saved, or its changes given up): its backup goes.
  void discardBackup();
  // The whole text is laid out again (styles, languages or page geometry changed).
  void refreshDocument();
  void stylesOrLanguageChangedRendering();

  // --- Editors. The document owns the multipart editor (made on first use, and again when the text model is
  // replaced), which owns the text editors of the main text, the headers and footers, the notes and the nested
  // texts and keeps one of them current; the document answers it as its owner. The views reach the editor that
  // takes typing through the operations below. Main thread only.
  LWMultipartEditor* multipartEditor();
  LWTextEditor* mainTextEditor();
  // The editor in charge and the one that takes key actions (null while an element editor is current).
  LWTextEditor* currentEditor() { return currentEventResponderEditor(); }
  LWTextEditor* currentEventResponderEditor();
  // Where the main text is drawn: the document view (not owned; null while no window shows the document).
  void setMainTextContainerProvider(LWStrikeContainerProvider* borrowedProvider);
  // The view that shows the rendered pages (headers, footers and note frames; not owned). A header, footer or note
  // being edited is left first (its pending edits written back), since its editor's containers came from the old
  // view.
  void setRenderedPageContainer(LWRenderedPageContainer* borrowedContainer);
  // The receiver of input-method events (the document view; not owned).
  void setInputManagerClient(pf::TextInputClient* borrowedClient) { inputClient_ = borrowedClient; }
  // Whether the editor that becomes current after a switch gets the focus (the document view is first responder).
  void setFocusesEditorAfterSwitch(bool focus) { focusAfterSwitch_ = focus; }
  // Editing enabled: a read-only document takes no keystroke, deletion or insertion. A change is told to the clients
  // as a status change (the palettes, ruler and outline buttons follow at once).
  bool editingEnabled() const { return editingEnabled_; }
  void setEditingEnabled(bool enabled);
  // The current part and selection (the multipart editor's once it exists).
  pf::Ref<LWDocumentPart> getCurrentEditorDocumentPart(LWTextLocationRange* range) const override;
  // Switches to the editor of the part and selects there (main text, header, footer, note, nested texts); false
  // where nothing can be selected. Bit 0 of scroll brings it into view.
  bool selectTextLocationRange(const LWTextLocationRange& range, const LWDocumentPart& part, int32_t scroll);
  // Writes a header or footer being edited back into the page attributes (before saving and document-wide work).
  void flushHooterEditing();
  // --- The header or footer being edited in its page (the page's editing overlay). Its height in points and whether
  // it follows its text (undoable; the page is laid out again). Nothing when no header or footer is edited.
  // Heights set one after another (a drag of the border) are one undo step, until endHooterHeightChanges.
  void setHooterOverrideHeight(float height, bool autoHeight);
  void endHooterHeightChanges();
  // Ends the editing with the edit kept: the caret goes to the main text at the start of the edited page.
  void acceptHooter();
  // Ends the editing by switching that header or footer off for its page type over its page-style range (one undo
  // step); the caret goes to the start of the main text.
  void rejectHooter();

  // Typing and deletion at the selection of the editor that takes typing, each one deferred-work bracket (one
  // layout run). Text is typed in the typing attributes' language.
  void typeStringAtSelection(const pf::String& text);
  void typeStringInRange(const pf::String& text, pf::Range range);
  void deleteTextForward(bool forward, bool smart, uint32_t count);
  // Line breaks go anywhere text is edited; paragraph, page and other breaks only in the main text.
  bool canInsertBreak(char16_t character) const;
  void insertBreak(char16_t character);
  void setMarkedText(const pf::String& text, pf::Range selectedRange, pf::Range replacementRange);
  void unmarkText();
  // Clicks, drags and the release of the mouse in the main text (a click there leaves any other part).
  void clickInMainText(LWCharacterEdge edge, int32_t clickCount, uint32_t modifierFlags);
  void dragInMainText(LWCharacterEdge edge);
  void mouseReleasedInMainText();
  // A click at a location of a part: the caret there, or, inside an autotitle, citation or hyperlink, editing
  // enters the element's text with all of it selected. True when the selection was refused.
  bool clickInTextLocation(LWTextLocation location, const LWDocumentPart& part, bool notTableCell);
  // A click on the shown text of a citation or hyperlink of the main text (the edge inside it): a first plain click
  // selects the element (*followAddress: the hyperlink's address, to be opened unless another click follows); a
  // second plain click on the selected element, or an Alt-click, enters its text; inside the text being edited the
  // click places the caret. False where the click is a plain click in the text (Shift, or a double click on an
  // element not being edited).
  bool clickOnElementText(LWTextLocationEdge edge, int32_t clickCount, bool shift, bool option,
                          pf::String* followAddress);
  // The selection in the text of the citation or hyperlink being edited, as the range of the main text that shows
  // it; false when none of the main text is being edited.
  bool elementTextSelectionInMainText(pf::Range& range, bool& leadingEdge);
  // The same for an element in a table cell of the main text: the cell and the range of its text.
  bool elementTextSelectionInTableCell(LWTableCellLocation& cell, pf::Range& range, bool& leadingEdge);
  // A citation dragged onto the citation shown at a location edge of the main text lands at the boundary between
  // its components nearest the edge: that boundary's edge in the main text and its index; false for a citation
  // shown in its final form. Dropped there, the pasteboard's citation joins the group (one undo step).
  bool citationDropSpot(const LWTextLocationEdge& edge, LWCharacterEdge* at, uint32_t* groupIndex);
  bool dropCitationIntoGroup(pf::Pasteboard& pasteboard, uint32_t citationOffset, uint32_t groupIndex);
  // The document view became or stopped being first responder (windowIsKey: its window is the key window).
  void textViewBecameFirstResponder(bool windowIsKey);
  void textViewResignedFirstResponder();
  // F1 to F8 (0 to 7) from the document view.
  void functionKey(int32_t key);

  // Commands by action name, as the key bindings and menus send them: the document's own (Return, Tab, Escape,
  // Select All, the insertions of breaks and characters), then those it forwards to the current editor (movement,
  // word deletion). False when neither answers it; respondsToTextCommand says so without performing.
  bool performTextCommand(const char* action, const pf::String& representedObject = pf::String());
  bool respondsToTextCommand(const char* action) const;
  // Whether the command can be performed now: the current editor validates it ("copy:" wants a range selected).
  bool validateTextCommand(const char* action) const;
  // A drop of a pasteboard at an edge of the current editor's text: pasted there and selected. The selection of
  // that text dragged to another of its edges, through the drag's pasteboard: copied there, and with move taken
  // from where it was in the same undo step. False (and the text as it was) when the drop is refused.
  bool dropPasteboardAtCharacterEdge(pf::Pasteboard& pasteboard, LWCharacterEdge edge);
  bool dragSelectionToCharacterEdge(pf::Pasteboard& pasteboard, LWCharacterEdge edge, bool move);

  // --- Insertion, spelling and sorting commands and the context menu (LWTavrenDocumentCommands.cpp).
  // Commands by action name with a represented object (a guess, a note stream, a target identifier): the Insert
  // menu's notes and date, the spelling commands, the cross-reference jumps and the quick sorts. validate says
  // whether an action may run now, also for the current editor's own actions (cut, copy, paste, attribute copies);
  // perform answers false for an action it does not know and beeps for one that may not run now.
  bool respondsToDocumentCommand(const char* action) const;
  bool validateDocumentCommand(const char* action);
  bool performDocumentCommand(const char* action, pf::Object* representedObject = nullptr);
  // A footnote or endnote at the selection, with editing moved into it; false where none may stand (or the
  // document has no stream of that placement).
  bool canInsertNote(bool endnote);
  bool insertNote(bool endnote);
  // A footnote or endnote stream with its own note style (added to the set unless that is locked), for a document
  // that has no stream of that kind.
  static pf::Ref<LWNoteStream> makeNoteStream(LWStyleSet& set, bool endnote);
  pf::Ref<LWNote> insertNoteFromStream(LWTextEditor& editor, LWNoteStream& stream);
  // A table of empty cells at the selection with the caret in its first cell; its first table character's offset,
  // pf::NotFound where no table may stand.
  bool canInsertTable();
  uint32_t insertTable(int32_t rows, int32_t columns, bool isRTL);
  // The image in the file at the selection, through the paste path of a copied image (select: the image ends
  // selected). A file that is no readable image inserts nothing and gives a message for the user.
  bool canInsertImage();
  bool insertImageAtPath(const std::filesystem::path& path, bool select, pf::String* message);
  // A date field of the document's creation or opening date in a date pattern, or today's date as text (type 0).
  bool canInsertDate();
  bool insertDate(int32_t dateType, const pf::String& format);
  // --- Spelling of the whole document (LWTavrenDocumentSpelling.cpp). The next misspelled word after the
  // selection, selected and remembered: the main text with each note searched where it is anchored (the search goes
  // on after the anchor when the note is done); from a header or footer, and after a search that failed at this
  // very selection, from the start of the main text. None: a beep, and false.
  bool selectNextMisspelledWord();
  // The word last found (empty when none), and its guesses.
  const pf::String& misspelledWord() const { return misspelledWord_; }
  pf::Ref<pf::Array> guessesForMisspelledWord();
  // Replaces the word found while it is still the selection (one undo step); otherwise a beep and false.
  bool correctSpelling(const pf::String& word);
  // The word is right in this document only (its spell tag), or learned for every document.
  void ignoreSpelling(const pf::String& word);
  void learnSpelling(const pf::String& word);
  // Marks the misspelled words of every text (spelling while typing is switched on first when it was off).
  void checkSpellingInDocument();
  // Many edits in a row: the deferred work of them all runs once, when the outermost exit comes.
  void enterBatchMode();
  void exitBatchMode();
  using BatchMode = LWBracket<LWTavrenDocument, &LWTavrenDocument::enterBatchMode, &LWTavrenDocument::exitBatchMode>;

  // --- Autotitles, the outline's edits and the table of contents (LWTavrenDocumentAutotitles.cpp).
  LWAutotitleSetup* autotitleSetup() const;
  // Headings (the first flow of a level) stand where paragraphs and inlines may; tags (the other flows) in the
  // main text only.
  bool canInsertStructureLevels();
  bool canInsertTagLevels();
  // The flow at a flat index of the setup (the menus' and palette's rows); null past the last.
  LWAutotitleFlow* autotitleFlowAtFlatIndex(int32_t flatIndex) const;
  // Asks for the title of a new autotitle whose flow asks for one: the edited autotitle, or null (cancelled).
  using AutotitleTitleEditor = std::function<pf::Ref<LWAutotitle>(const LWAutotitle&, const LWAutotitleFlow&)>;
  // Numbers the selection with the flow: a selected autotitle moves to the flow; where paragraphs stand a heading
  // takes the selected text as its title and its paragraph the flow's format; elsewhere a mention. False (nothing
  // changed) for a flow the setup does not hold or where no autotitle may stand.
  bool insertAutomaticNumberForFlow(LWAutotitleFlow* flow, const AutotitleTitleEditor& editTitle = nullptr);
  // Answered by the deleted-flows question: nothing changes, the autotitles of the deleted flows go, or the flows
  // stay in the new setup.
  enum class DeletedFlowsAnswer { kCancel = 0, kDeleteAutotitles = 1, kRestoreFlows = 2 };
  using DeletedFlowsQuestion = std::function<DeletedFlowsAnswer()>;
  // A working copy of the setup for the setup sheet (archived and read back), with the map from the setup's flows
  // to the copy's, which applyAutotitleSetup matches edited and moved flows by.
  pf::Ref<LWAutotitleSetup> editableCopyOfAutotitleSetup(pf::Ref<LWObjectMap>* flowMap) const;
  // Applies another setup as one undo step, the text's autotitles following their flows (map: the current setup's
  // flows to the new setup's, null when the new one is not an edited copy). The question is asked once, only when
  // autotitles of deleted flows stand in the text; without a question they go. False when nothing changed.
  bool applyAutotitleSetup(pf::Ref<LWAutotitleSetup> setup, const LWObjectMap* map,
                           const DeletedFlowsQuestion& askAboutDeletedFlows = nullptr);
  // The stored setup of that name (the shared setup list), applied; false when there is none.
  bool applySetupWithName(const pf::String& name, const DeletedFlowsQuestion& askAboutDeletedFlows = nullptr);
  // Whether the setup differs from the stored setup of its name; false when none is stored under it.
  bool setupIsModified() const;
  // The outline's edits, by autotitle-map locations (a range is a run of map elements with the text under them).
  // Each is one undo step, refused (false, a beep) for a range or place outside the map, a move into the moved range
  // itself, or a track-changes mode that may not change. A moved range takes its notes and tables along.
  bool moveMapRange(pf::Range mapRange, uint32_t mapLocation);
  bool deleteMapRange(pf::Range mapRange);
  // Headings of the range one level up or down; false when none moved.
  bool promoteOrDemoteMapRange(pf::Range mapRange, bool promote);
  // The caret after the autotitle at a map location.
  bool navigateToAutotitleWithMapIndex(uint32_t mapIndex);
  // The autotitle at a map location, from the last layout's map (null outside it), and the text attributes where
  // it stands (at the map's count: those at the end of the main text).
  LWAutotitle* autotitleAtMapLocation(uint32_t mapIndex);
  pf::Ref<pf::Dictionary> surroundingAttributesAtMapLocation(uint32_t mapLocation);
  // The outline's edits of one title, each one undo step and refused (false, a beep) outside the map: the autotitle
  // at a map location replaced by an edited one (same flow; its references follow a new target name), or moved
  // into the flow of the given level and index (its paragraph, for a heading, in the flow's format).
  bool replaceAutotitleAtMapLocation(uint32_t mapIndex, const pf::Ref<LWAutotitle>& autotitle);
  bool changeAutotitleSpecAtMapLocation(uint32_t mapIndex, LWAutotitleStreamSpec spec);
  // A new title of the flow in a paragraph of its own before the chapter of the title at a map location (before
  // the paragraph holding the table or note reference, for a title in one; at the end of the main text for the
  // map's count), the paragraph in the flow's format; a flow that asks for a title asks editTitle first (null:
  // nothing changes), and the chapter is found again by its title once it answers (refused when it went
  // meanwhile). One undo step; insertedMapLocation: the new title's row.
  bool insertAutotitleOfFlowBeforeMapLocation(LWAutotitleFlow* flow, uint32_t mapLocation,
                                              const AutotitleTitleEditor& editTitle = nullptr,
                                              uint32_t* insertedMapLocation = nullptr);
  // The caret at the bookmark at an index of the last layout's bookmarks map (a note's in its note, the note's
  // text being edited), or the bookmark selected there (for its editor); false outside the map or when the text
  // there is no longer a bookmark.
  bool navigateToBookmarkWithMapIndex(uint32_t bookmarkIndex);
  bool selectBookmarkWithMapIndex(uint32_t bookmarkIndex);
  // The outline's text of the autotitle at a map location ("???" outside the map).
  pf::String outlineCaptionForMapLocation(uint32_t mapLocation);
  // A table of contents at the caret of the main text: every listed autotitle with its page, generated once from the
  // layout and once more only when its own insertion moved titles to other pages. False (a beep, or the alert when
  // nothing is listed) when there is no caret in the main text.
  bool insertTableOfContents();
  // The page the main text's offset lies on (the last page starting at or before it).
  uint32_t pageIndexOfMainTextOffset(uint32_t offset) const;
  // The spell-as-you-type mode of every editor (the text editor's user default): 0 off, 1 per word, 2 per paragraph.
  static int32_t spellAsYouTypeMode();
  static void setSpellAsYouTypeMode(int32_t mode);
  // The context menu at a place of a part of the document (the main text, a table cell in it, a note, a header or
  // footer), as contextual-action rows: the editor's actions for what the click selected, then the clipboard items and
  // the insertion items; null when the editor offers none (no menu at all). Editing moves to the clicked part and text
  // first unless the click lies in the text being edited (a click on an autotitle, citation or hyperlink goes before
  // it); the editor there then selects what the click names, never an object around the text clicked.
  pf::Ref<pf::Array> contextMenuItemsAtLocation(const LWDocumentPart& part, LWTextLocationEdge edge);
  // The same at a character edge of the main text.
  pf::Ref<pf::Array> contextMenuItemsAtCharacterEdge(LWCharacterEdge edge);
  // --- Tables (LWTavrenDocumentTables.cpp).
  // The editor the table palette and the Table menu act through: the table editor while a range of cells is
  // selected, the cell editor while a cell is being edited; null otherwise.
  LWTableUIClient* tableUIClient();
  // The Table menu's and the context menu's table commands by action name ("tavrenMergeCells:" ...), each one
  // undo step, each valid exactly when it can act.
  static bool respondsToTableCommand(const char* action);
  bool validateTableCommand(const char* action);
  bool performTableCommand(const char* action);
  // --- Formatting (LWTavrenDocumentFormatting.cpp). The Format menu's paragraph direction and style-saving
  // commands by action name ("tavrenSetDirectionRTL:", "saveParagraphStyleChanges:" ...), through the current
  // part's attribute editors (every selected cell's while a range of cells is selected), each valid exactly when it
  // can act.
  static bool respondsToFormatCommand(const char* action);
  bool validateFormatCommand(const char* action);
  bool performFormatCommand(const char* action);
  // The style well's texts: the selection's character style ("Emphasis", "Emphasis+" when overridden, with its
  // variation in parentheses when one is used) and paragraph style; "(multiple styles)" for none or several.
  pf::String characterStyleStatusText();
  pf::String paragraphStyleStatusText();
  // The highlight markers of the current part's selection (the marker types it carries; at a caret, the one
  // typing takes), and a marker applied to the selection (null removes markers) as one command, one undo step.
  pf::Ref<pf::Array> selectedMarkings();
  bool canApplyMarker();
  bool applyMarker(pf::Object* markerType);
  // A change the table palette makes through its client, as one command: one layout run, one undo step.
  void performTablePaletteChange(const std::function<void()>& change);
  // The context menu's Table submenu while editing is in a table; null elsewhere.
  pf::Ref<pf::Dictionary> tableContextMenuItem();
  // A drag of a table's column lines or of a row's bottom line in the window, written once at the release: the
  // table's column widths and leading space, or one row's height (rows counted over the whole table). One undo
  // step; false when no table stands at the range of the part.
  bool setTableColumns(const std::vector<float>& widths, float leadingSpace, pf::Range tableRange,
                       const LWDocumentPart& part);
  bool setTableRowHeight(float height, int32_t rowIndex, pf::Range tableRange, const LWDocumentPart& part);
  // The range of cells the table editor has selected, as the window draws it: the part that holds the table and
  // the cells as absolute specs. False when no range is selected.
  bool tableRangeSelection(pf::Ref<LWDocumentPart>* part, std::vector<pf::Ref<LWCellSpec>>* cells);
  // --- Hyperlinks, bookmarks, cross-references and notes at the selection (LWTavrenDocumentReferences.cpp). Each
  // change is one deferred-work bracket and one undo step in the editor that takes key actions.
  bool canInsertHyperlink();
  bool canInsertCrossReferences();
  // The link a new hyperlink starts from: the selected text as display text, the address found in it (or none).
  pf::Ref<LWHyperlink> proposedHyperlinkForSelection();
  bool insertHyperlink(const LWHyperlink& link);
  bool insertBookmark(const pf::String& targetID);
  // A reference to no target yet, in the default stored format (the target's page number without one).
  pf::Ref<LWReference> newReference();
  // The reference's run at the selection, as long as its target's text makes it.
  bool insertReference(const LWReference& reference);
  // A target name given to the autotitle whose run holds offset of the main text, or to the image at a location of
  // a part (the main text, a note, a table cell of either, or a page's floating image), so that a reference can
  // point at it; false (nothing changed) where there is none, it has a name already or the name is taken.
  bool assignTargetIDToAutotitleAtOffset(uint32_t offset, const pf::String& targetID);
  bool assignTargetIDToInlineImage(LWTextLocation location, const LWDocumentPart& part, const pf::String& targetID);
  // The reference inserted at the selection (or replacing the selected one) after the target it points at took the
  // reference's name: the autotitle whose run holds the location of the main text, or the inline image at the
  // location of the part. One undo step; false, and nothing changed, where either cannot be done.
  enum class NamedTarget { kAutotitle, kImage };
  bool insertReferenceNamingTarget(const LWReference& reference, NamedTarget target, LWTextLocation location,
                                   const LWDocumentPart& part, bool replacingSelected = false);
  // The object the selection is exactly; null otherwise.
  LWHyperlink* selectedHyperlink();
  LWReference* selectedReference();
  LWBookmark* selectedBookmark();
  LWNote* selectedNote();
  bool replaceSelectedHyperlink(const LWHyperlink& link);
  bool removeSelectedHyperlink();
  // The selected autotitle (and its flow) and citation, and their replacement by edited ones: an autotitle renamed
  // as a target takes the references to its old name along.
  LWAutotitle* selectedAutotitle();
  LWAutotitleFlow* selectedAutotitleFlow();
  bool replaceSelectedAutotitle(const pf::Ref<LWAutotitle>& autotitle);
  // The selected autotitle moved into the flow at that level and index (the Auto-Title flow submenu), its title
  // and target name kept: its run in the flow's format, a heading's paragraph in the flow's paragraph attributes.
  // False (nothing changed) when it is there already or the setup has no such flow.
  bool changeSelectedAutotitleSpec(LWAutotitleStreamSpec spec);
  LWExternalCitation* selectedCitation();
  bool replaceSelectedCitation(const LWExternalCitation& citation);
  bool replaceSelectedReference(const LWReference& reference);
  // The selected bookmark renamed; the references to its old name follow it.
  bool replaceSelectedBookmark(const pf::String& targetID);
  // The next (or previous) reference of the main text of a kind (0 every one, 1 broken: its target is only named,
  // 2 suspect: it may show something else now), selected. A search that finds none beeps and remembers where it
  // stood; the next search from that selection starts over at the other end.
  bool findReference(int32_t kind, bool backwards);
  // Whether the last layout recorded a reference; whether the main text holds a note (the Notes and View menus'
  // stepping items are offered only then).
  bool hasReferences() const;
  bool hasNotes();
  // The next (or previous) note's anchor in the main text, selected; a beep where there is none.
  bool goToNote(bool backwards);
  // Editing moves into the selected note.
  bool editSelectedNote();
  // The selected note moves into the stream.
  bool changeSelectedNoteStream(LWNoteStream& stream);
  // Every note of one stream moves into another (one undo step); answers how many moved.
  uint32_t moveNotesBetweenStreams(LWNoteStream& from, LWNoteStream& to);
  // The note streams window's result in one undo step: the session's presets, streams and settings, then the notes
  // of the streams the session deleted moved into notesTarget (a stream of the session; null: they stay only when
  // there are none). False, with nothing changed, when editing is disabled.
  bool applyStreamChangeSession(LWStreamChangeSession& session, LWNoteStream* notesTarget);
  // The first stream placed as footnotes (false) or endnotes (true); null when there is none.
  LWNoteStream* firstNoteStream(bool endnotes);
  // Selects the hyperlink of the main text at offset and answers its address; the null string where there is none.
  pf::String selectHyperlinkAtOffset(uint32_t offset);
  // The inline image of the main text's character at offset (null where there is none), and its replacement by an
  // edited image (one undo step).
  LWInlineImage* inlineImageAtOffset(uint32_t offset);
  bool replaceInlineImageAtOffset(uint32_t offset, const pf::Ref<LWInlineImage>& image);
  // Image placement, each one undo step. An inline image of the main text becomes a floating element of the page
  // that shows it (pageIndex), its lower-left corner at origin in the page's points (y up from the page's bottom),
  // and is selected; image (null: the shown one) is the picture the element gets. A floating image goes back into
  // the text under its lower-left corner (the main text where no text part lies there) and is selected there as an
  // inline or wrappable element; a floating element that is no image is not converted. Null or not-found where
  // nothing changed.
  pf::Ref<LWDocumentPart> convertInlineImageToFloating(uint32_t offset, pf::Ref<LWInlineImage> image,
                                                       uint32_t pageIndex, pf::Point origin);
  uint32_t convertFloatingElementToInline(const LWDocumentPart& part, pf::Ref<LWInlineImage> image);
  // The floating element a part names, and its image replaced in place (one undo step).
  LWFloatingElement* floatingElementOfPart(const LWDocumentPart& part);
  bool replaceFloatingElementImage(const LWDocumentPart& part, const pf::Ref<LWInlineImage>& image);

  // LWMultipartEditorOwner
  LWUndoManager* undoManagerForMultipartEditor(LWMultipartEditor*) override { return lwUndoManager(); }
  LWEditableTextModel* textModelForMultipartEditor(LWMultipartEditor*) override { return textModel(); }
  LWStyleEnvironment* styleEnvironmentForMultipartEditor(LWMultipartEditor*) override;
  LWAutotitleSetup* autotitleSetupForMultipartEditor(LWMultipartEditor*) override;
  LWStrikeContainerProvider* mainTextContainerProviderForMultipartEditor(LWMultipartEditor*) override {
    return mainTextContainerProvider_;
  }
  LWRenderedPageContainer* renderedPageContainerForMultipartEditor(LWMultipartEditor*) override {
    return pageContainer_;
  }
  pf::TextInputClient* inputManagerClientForMultipartEditor(LWMultipartEditor*) override { return inputClient_; }
  LWTrackChangesInfoProvider* trackChangesInfoProviderForMultipartEditor(LWMultipartEditor*) override { return this; }
  bool editingEnabledForMultipartEditor(LWMultipartEditor*) override { return editingEnabled_; }
  int64_t spellDocumentTagForMultipartEditor(LWMultipartEditor*) override { return spellDocumentTag; }
  void adjustToStatusForMultipartEditor(LWMultipartEditor*) override { triggerStatusAdjust(); }
  void refreshTextMarkingsForMultipartEditor(LWMultipartEditor*) override;
  int32_t selectedPageTypeForMultipartEditor(LWMultipartEditor*) override;
  bool shouldFocusEditorAfterSwitchForMultipartEditor(LWMultipartEditor*) override { return focusAfterSwitch_; }
  LWXRefMap* xrefMapForMultipartEditor(LWMultipartEditor*) override { return xrefMap(); }
  void showLockedStyleSetAlertForMultipartEditor(LWMultipartEditor*) override;
  // A new style: the window asks for its name (false when cancelled or when no window asks).
  bool editStyle(LWStyle* style, LWStyleSet* styleSet, LWMultipartEditor*) override;
  void showAlertForMultipartEditor(const pf::String& message, LWMultipartEditor*) override;
  void editorChangedForMultipartEditor(LWMultipartEditor*) override { tellSelectionChanged(false); }
  LWRenderedPage* pageRenderingForFloatingElementID(const pf::String& identification, uint32_t pageRangeStart,
                                                    LWMultipartEditor*) override;
  bool verifyHooterExistsForDocumentPart(const LWDocumentPart& part, LWMultipartEditor*) override;
  void convertFloatingElementToInline(LWFloatingElement* element, LWMultipartEditor*) override;
  LWRenderedPage* pageRenderingForPageIndex(int32_t pageIndex, LWMultipartEditor*) override;

  // --- Floating elements. The index of the laid-out page that shows the element of a page range (its place in the
  // range's pages); -1 when there is no such element or its page is not laid out.
  int32_t pageIndexOfFloatingElement(uint32_t pageRangeStart, const pf::String& identification) const;
  // LWTextModelController: a drag under way moved the element's override; its pages are drawn again.
  void floatingElementOverrideChanged() override;

  // --- Track changes (LWTavrenDocumentTrackChanges.cpp). Tracking is off (0), on (1: every edit is recorded with
  // the current change author) or paused (2: the markup stays, edits are not recorded). The display mode shows the
  // text as it was ("Original", 0), with its changes ("Show Changes", 1), as it will be ("Final", 2) or as it will be
  // with the markup ("Final with Markup", 3); none while tracking is off. The highlighting mode shows the markup in
  // the annotations pane beside each page (1) or as revision bars (2); none (0) while tracking is off. Every change
  // of a mode is undoable. Main thread only.
  void setTrackChangesMode(int32_t mode);
  // On and paused swap; off stays off.
  void pauseTrackingChanges();
  // The Track Changes command: off to on (changes shown, revision bars unless the pane was chosen); on or paused to
  // off when no tracked change is left, else the clients run the exit alert (documentRunTrackChangesExitAlert),
  // whose answer comes back here: 1000 accepts every change, 1001 rejects every change (each one undo step together
  // with switching off), anything else keeps tracking and the text as they are.
  void trackChangesButton();
  void exitTrackChangesAlertEnded(int32_t returnCode);
  // The display mode (null while tracking is off) and its change: a mode that hides other text than the current
  // one rebuilds the text for it (one undo step), after moving the selection out of what it hides.
  LWTrackChangesDisplayMode* trackChangesDisplayModeObject() const;
  void setTrackChangesDisplayMode(LWTrackChangesDisplayMode* mode);
  void setTrackChangesHilightingMode(int32_t mode);
  bool annotationsPaneVisible() const { return trackChangesHilightingMode == 1; }
  bool revisionMarksVisible() const { return trackChangesHilightingMode == 2; }
  // Before an edit: while tracking shows the original text (where what is typed would not show), the display
  // switches to "Show Changes" and false is answered.
  bool ensureCorrectTrackChangesMode();
  void willPerformEditForMultipartEditor(LWMultipartEditor*) override { ensureCorrectTrackChangesMode(); }

  // --- Change authors (LWTavrenDocumentTrackChanges.cpp). The author of the user ("default author name", or a
  // fixed test name while the fake-user switch is on) is found in the document's list or added to it on first use,
  // with the default colour unless another author has it (then the first free colour, the first colour when every
  // colour is taken).
  // LWTrackChangesInfoProvider: the current author while tracking is on, else null.
  LWChangeAuthor* changeAuthor() const override;
  bool shouldHideDeletions() const override;
  LWChangeAuthor* changeAuthorForID(uint32_t authorID) const;
  bool changeAuthorColorIsUsed(int32_t color) const;
  void makeAllChangeAuthorsVisible();
  // The document's authors, after making sure the current one exists when asked (and tracking is on).
  std::vector<pf::Ref<LWChangeAuthor>> changeAuthorsList(bool ensureCurrent);
  // Only that author's markup visible (null: every author's), the pages drawn again.
  void setMarkupVisibleForAuthor(LWChangeAuthor* author);
  // The one author whose markup is visible; null when none or several are.
  LWChangeAuthor* visibleChangeAuthor() const;
  // The authors RTF and Word exports record: the document's while tracking is on or paused, else none.
  std::vector<pf::Ref<LWChangeAuthor>> trackChangesAuthorTable() const;
  // Debugging: changes are attributed to a fixed test author while the switch is on (the author is looked up again
  // each time it flips).
  void fakeUser();
  bool fakeUserOn() const { return fakeUserOn_; }
  static constexpr const char* kFakeUserName = "Test Reviewer";
  // LWDrawingDelegate of the pages: an author's canonical colour, only in the display modes that show markup and
  // only while the author's markup is visible.
  bool getChangesAuthorColor(uint32_t authorID, pf::RGBAComponents& color);

  // --- Annotations (tracked changes as the pane lists them). A page's annotations in the order of its text
  // ranges, placed at their changes (a header's or footer's beside the first page that shows it; changes of authors
  // whose markup is hidden left out).
  std::vector<pf::Ref<LWAnnotationLocation>> annotationLocationsOfPage(uint32_t pageIndex);
  // The same for a rendering of a page of the last layout (a window's), placed on it; with ranges, the page's text
  // ranges and each annotation's range index.
  std::vector<pf::Ref<LWAnnotationLocation>> annotationLocationsOnRenderedPage(
      LWRenderedPage& page, std::vector<pf::Ref<LWDocumentTextRange>>* ranges = nullptr,
      std::vector<uint32_t>* rangeIndexes = nullptr);
  // The index in its page's list of the first annotation that does not start before the range, and whether one
  // starts exactly there with the same range.
  uint32_t indexOfAnnotationLocationCorrespondingToRange(uint32_t pageIndex, const LWDocumentTextRange& range,
                                                        bool* exactMatch);
  // The change the selection is exactly on; null when there is none.
  pf::Ref<LWAnnotationLocation> currentAnnotationLocation();
  // Selects the changed text.
  void selectAnnotationLocation(const LWAnnotationLocation& location);
  // Accepts or rejects one change (one undo step); the selection first leaves text that goes away.
  void acceptAnnotationLocation(const LWAnnotationLocation& location);
  void rejectAnnotationLocation(const LWAnnotationLocation& location);
  // The change at the selection; false (nothing done) when there is none.
  bool acceptChange();
  bool rejectChange();
  // Selects the next or previous change of the author (any author for null), around the end of the document;
  // false when there is none.
  bool jumpToNextRevisionOfAuthor(LWChangeAuthor* author, bool forward);
  // Next and Previous Change: for the only author whose markup is visible, else for every author; silent when
  // there is none.
  void nextChange() { jumpToNextRevisionOfAuthor(visibleChangeAuthor(), true); }
  void previousChange() { jumpToNextRevisionOfAuthor(visibleChangeAuthor(), false); }
  // The page that shows the range of a document part (its header or footer's own page; the page of a note's
  // anchor; the page of a main-text offset); 0 without pages.
  uint32_t pageIndexForDocumentTextRange(const LWDocumentTextRange& range);


  // --- Find and replace (LWTavrenDocumentSearching.cpp). A search walks the parts of the document in their order
  // (main text, notes, headers, footers; backwards the reverse) from the current selection, selects the match in
  // the part where it lies and remembers what was searched: repeated unchanged it goes on after the match, and after
  // a failure the same search starts again at the top (backwards at the end). Matches in table cells are passed
  // over while places in tables cannot be selected. Every command draws on one work budget: while it runs the slice
  // hook is asked every so many matcher steps whether to go on (a window answers its events there and lets the
  // person stop), and a command that used up its whole work limit stops. A search that stopped never passes for
  // one that found nothing, and a replace all that stopped replaces nothing: the command says where it stopped.
  using SearchSliceHook = std::function<bool()>;
  void setSearchSliceHook(SearchSliceHook hook) { searchSliceHook_ = std::move(hook); }
  // The work between two questions to the hook, in matcher steps.
  void setSearchSliceSteps(uint64_t steps) { searchSliceSteps_ = steps; }
  // The work one command may do, in matcher steps.
  void setSearchWorkLimit(uint64_t steps) { searchWorkLimit_ = steps; }
  static constexpr uint64_t kSearchSliceSteps = uint64_t(1) << 18;
  static constexpr uint64_t kSearchWorkLimit = uint64_t(1) << 30;
  // Finds, selects and remembers the next (or previous) match; false when there is none. With the selection bit of
  // the location the search stays inside the range selected when it began.
  bool findNextOccurrenceOfRegex(const LWRegexGroup* regex, const pf::Dictionary* attributes, uint16_t options,
                                 uint16_t matchLocation, bool backwards);
  // Whether the last search or replace all stopped before its end: the slice hook said so (`lastSearchWasStopped`)
  // or its work limit ran out. `lastSearchCutPage` is the page (from 1) of the place it stopped at, 0 when that is
  // not known (the document not laid out there).
  bool lastSearchWasCut() const { return searchCut_; }
  bool lastSearchWasStopped() const { return searchStopped_; }
  uint32_t lastSearchCutPage() const { return searchCutPage_; }
  // The part and the place in it (`range.location`) where it stopped; the main text's start when not known.
  const LWDocumentSearchFound& lastSearchCutPlace() const { return searchCutPlace_; }
  // Replaces the last match when it is still the selection; false otherwise.
  bool replaceWithRegex(const LWRegexGroup* replaceRegex, const pf::Dictionary* replaceAttributes);
  // Replaces every match of the parts the location asks for (or, with its selection bit and not in a batch, inside
  // the selection), putting every changed text back as one undo step, and answers how many were replaced. The
  // first replaced range is selected before the change and the last after it, so undo returns to the first. Every
  // match is found before any is replaced: a search that stopped (lastSearchWasCut) replaces nothing and answers 0.
  uint32_t replaceAllRegex(const LWRegexGroup* regex, const pf::Dictionary* searchAttributes, uint16_t options,
                           uint16_t matchLocation, const LWRegexGroup* replaceRegex,
                           const pf::Dictionary* replaceAttributes, LWOperationProgressNotifier* progress,
                           bool partOfBatch);
  uint32_t replaceAllRegexInSelection(const LWRegexGroup* regex, const pf::Dictionary* searchAttributes,
                                      uint16_t options, uint16_t matchLocation, const LWRegexGroup* replaceRegex,
                                      const pf::Dictionary* replaceAttributes, LWOperationProgressNotifier* progress);
  // Selects the next (or previous) run of text highlighted with the marker type (any marker when null), wrapping
  // around once; false, with a beep, when there is none.
  bool findMarkedTextOfType(const pf::Object* markerType, bool backwards);
  // The selected text of the current editor (empty for an empty selection or an element).
  pf::String getSelectionAsString();
  // The string of the part the editor is in.
  pf::Ref<pf::AttributedString> attributedStringForCurrentDocumentPart();
  // Whether a last match is remembered (replace can run).
  bool hasLastMatch() const;

  // --- Export and printing (LWTavrenDocumentExport.cpp, LWDocumentExportRun.h). An export runs in slices (the
  // window drives it), the document taking no edit meanwhile for a PDF or a print run (a text export writes a
  // snapshot, and editing goes on); the synchronous forms run it to its end. Each writes
  // the file atomically: a failure leaves what stood at the path and answers false with the reason in *error.
  static constexpr const char* kExportErrorDomain = "LWTavrenDocumentExportErrorDomain";
  // Null while another export runs.
  pf::Ref<LWDocumentExportRun> beginExport(LWDocumentExportKind kind, const std::filesystem::path& path,
                                           const LWDocumentExportOptions& options);
  bool isExporting() const { return exportRun_ != nullptr; }
  LWDocumentExportRun* currentExportRun() const { return exportRun_; }
  bool exportPDFToURL(const std::filesystem::path& path, pf::Ref<pf::Error>* error = nullptr);
  bool exportPlainTextToURL(const std::filesystem::path& path, int32_t encoding, int32_t noMappingBehaviour,
                            bool exportNotes, bool includeURLWithHyperlinks, pf::Ref<pf::Error>* error = nullptr);
  bool exportRTFToURL(const std::filesystem::path& path, bool exportMarkings, pf::Ref<pf::Error>* error = nullptr);
  // RTF under the Word extension, which word processors open as a Word document.
  bool exportDOCToURL(const std::filesystem::path& path, bool exportMarkings, pf::Ref<pf::Error>* error = nullptr);
  bool exportOPMLToURL(const std::filesystem::path& path, bool exportContent, bool includeURLWithHyperlinks,
                       pf::Ref<pf::Error>* error = nullptr);
  // Every floating element of the document anchored at the main-text offset under its lower-left corner (at the
  // start of the table or object there), sorted by offset; an element whose page is not laid out is left out.
  std::vector<LWRTFExporter::FloaterEntry> buildFloaterMap();
  // Told by a run as it ends.
  void exportRunEnded(LWDocumentExportRun* run);
  class ExportVariables;

  // The pages a print job asks for, 1-based, clamped to the pages laid out (all pages: untouched).
  struct PrintRange {
    bool allPages = true;
    uint32_t firstPage = 1;
    uint32_t lastPage = 1;
  };
  PrintRange validatePrintingRange(PrintRange range);
  // The PDF of a print job: the range's pages, each with its own size and orientation, into a file to hand to the
  // printing system; null while another export runs.
  pf::Ref<LWDocumentExportRun> beginPrintRun(const std::filesystem::path& path, PrintRange range);

  // --- Page setup, document setup, information and statistics (LWTavrenDocumentSetup.cpp).
  // The page setup's paper and margins (undoable); the print info stays in portrait, each page printing in its
  // own orientation. The text is laid out again on the new paper.
  void setPrintInfoWithUndo(pf::Ref<LWXMLPrintInfo> printInfo);
  // The print info without margins and in portrait, installed without an undo step.
  void synchPrintInfoWithDocumentSetup();
  // The document setup (binding direction, screen background), information (variables, keywords, category,
  // comments) and marker names, each replaced with undo.
  void setDocumentSetupWithUndo(pf::Ref<LWTavrenDocumentSetup> setup);
  void setDocumentInfoWithUndo(pf::Ref<LWTavrenDocumentInfo> info);
  void setMarkerNamesWithUndo(pf::Ref<pf::Array> names);
  // The setup sheet saved: the three applied as one undo step; with editing disabled nothing changes (a beep) and
  // false is answered.
  bool applyDocumentSetupSheet(pf::Ref<LWTavrenDocumentSetup> setup, pf::Ref<LWTavrenDocumentInfo> info,
                               pf::Ref<pf::Array> markerNames);
  // The lines of every laid-out page.
  uint32_t countLines() const;
  // The statistics palette's record: the document-wide counts of the main text, those of the selection and the
  // line count.
  void collectDocumentStatistics(LWTextStatistics& record, uint32_t options);
  // How many characters of the text the last collection counted anew (after an edit, the stretches it touched).
  uint32_t statisticsRecountedLength() const;

  // --- Style replacement (LWTavrenDocumentSetup.cpp). Every combination of character style and variation, and
  // of paragraph style and direction, that the main text (with its cells, notes and hyperlink texts) uses, sorted;
  // the selection goes to the start of the document first, so that no editor holds a place in text that changes.
  void collectStyleCombinations(pf::Ref<LWAttributeReplaceItemArray>& characterItems,
                                pf::Ref<LWAttributeReplaceItemArray>& paragraphItems,
                                LWOperationProgressNotifier* progress);
  // Replaces the combinations that were given a replacement, in one undo step (recorded while tracking is on);
  // false, with the text untouched, when none was.
  bool replaceStyles(LWAttributeReplaceItemArray* characterItems, LWAttributeReplaceItemArray* paragraphItems,
                     LWOperationProgressNotifier* progress);

  // --- State the window restores and the views show.
  // (nominalZoomPercent, spreadMode and the saved view settings are the storage's members.)
  int32_t spellAsYouTypeState() const { return _spellAsYouTypeState; }
  bool citationsChanged() const { return citationsChanged_; }
  // The document's side of the reference-manager link (made on first use).
  LWDocumentBibliography& bibliography();
  // The bibliography's blocking work began (with the status "Scanning document") or ended: the clients are told.
  void tellBlocking(bool begin);
  pf::Date* openingDate() const { return openingDate_.get(); }
  // The creation date of the document's file (the current date for an untitled document), found once.
  pf::Ref<pf::Date> creationDate();

 private:
  // The run of the autotitle at a map location: the part of the document whose text holds it (the main text, also
  // for a cell's, whose location names the cell, or the note's) and its range there; false outside the map or
  // where the run is no longer where the map says.
  bool autotitleRunAtMapLocation(uint32_t mapIndex, LWTextLocationRange* run, pf::Ref<LWDocumentPart>* part);
  // Where the bookmark at an index of the bookmarks map is: its location in the main text (a cell's naming the
  // cell) or in its note's text, and that part.
  bool bookmarkPlaceAtMapIndex(uint32_t bookmarkIndex, LWTextLocation* location, pf::Ref<LWDocumentPart>* part);
  // The run selected, its text's editor the current one.
  bool selectAutotitleAtMapLocation(uint32_t mapIndex);
  // The selection in the text of the citation or hyperlink being edited over its run in the text that holds it: the
  // main text (cell null), or the cell's text (cell given).
  bool elementTextSelectionInHostText(pf::Range& range, bool& leadingEdge, LWTableCellLocation* cell);
  class StyleSetClient;
  std::unique_ptr<StyleSetClient> styleSetClient_;
  bool registeredWithStyleSetManager_ = false;
  // Where a reference search last failed (part null: none since the last search began).
  pf::Ref<LWDocumentPart> xrefLastSearchPart_;
  LWTextLocationRange xrefLastSearchRange_{};
  void observeNotifications();
  void doStatusAdjust();
  void flowText(uint32_t firstPagesOnly = 0, bool goOn = false);
  // The header or footer being edited goes to the layout, which draws its page from it; its page (and the page of
  // the one edited before) is drawn again.
  void passOverridingHooterToLayout(LWTavrenDocumentPageChange* change);
  // Gives layout the height of the header or footer being edited; a change widens the run's damage over the page
  // ranges concerned.
  // Answers whether the height laid out changed (its page range is then in the record).
  bool passHooterHeightToLayout(LWDemageRecord& record);
  void layOutAfresh(uint32_t firstPagesOnly);
  // The pages laid out while a header or footer height is dragged: up to a few past the edited and the visible page.
  uint32_t pagesShownWhileDragging() const;
  static constexpr uint32_t kPagesLaidOutPastTheVisibleOne = 4;
  // After a run in which the edited header's or footer's text changed: the height its text needs.
  void fitEditedHooterHeight();
  void scheduleLayoutContinuation();
  // After a layout run whose citations differ from the last compared: a live bibliography is brought up to date.
  void tellBibliographyOfChangedCitations();
  void tell(void (LWTavrenDocumentClient::*op)(LWTavrenDocument&));
  bool writeBackup(const std::filesystem::path& path);
  void scheduleAutosaveInPlace();
  // A write of a snapshot under way in a child process: an autosave of the document's file (saved up to
  // changeCount when it succeeds) or a backup.
  struct BackgroundWrite {
    pf::Ref<pf::ForkedJob> job;
    bool backup = false;
    int64_t changeCount = 0;
    pf::String type;
    std::filesystem::path path;
    bool cancelled = false;
  };
  std::vector<BackgroundWrite> backgroundWrites_;
  pf::Ref<pf::Timer> backgroundWritePoll_;
  bool startBackgroundWrite(BackgroundWrite write);
  // Holds the lock of the backup's lock file (taken when the first backup is written; a backup under a new name
  // drops the old one) and writes the document's file and name into it.
  void holdBackupLock(const std::filesystem::path& backup);
  void dropBackup();
  int backupLock_ = -1;
  std::filesystem::path backupLockPath_;
  std::filesystem::path adoptedBackup_;
  void takeEndedBackgroundWrites();
  void backgroundWriteEnded(const BackgroundWrite& write);
  // The document was saved as it stood at changeCount.
  void savedAtChangeCount(int64_t changeCount);
  static int32_t spellAsYouTypeDefault();

  class Resolver;
  std::unique_ptr<LWDocumentBibliography> bibliography_;
  // What the last search was and where it left the selection.
  std::unique_ptr<LWTavrenDocumentSearchMemory> search_;
  SearchSliceHook searchSliceHook_;
  bool searchCut_ = false;
  bool searchStopped_ = false;
  uint32_t searchCutPage_ = 0;
  LWDocumentSearchFound searchCutPlace_;
  uint64_t searchSliceSteps_ = kSearchSliceSteps;
  uint64_t searchWorkLimit_ = kSearchWorkLimit;
  LWTavrenDocumentSearchMemory& searchMemory();
  LWDocumentSearchState calcCurrentSearchState(bool restart, bool backwards);
  bool shouldRestartSearchFromTop(const LWRegexGroup* regex, const pf::Dictionary* attributes, uint16_t options,
                                  uint16_t matchLocation);
  void didSearch(const LWRegexGroup* regex, const pf::Dictionary* attributes, uint16_t options,
                 uint16_t matchLocation, bool success, const std::vector<pf::Range>* match);
  void didReplace();
  // The budget of one command: the work limit, the slice hook.
  LWRegexWorkBudget searchBudget() const;
  // Records that the command's budget ran out at a place of a part (its page, when laid out there).
  void noteSearchCut(const LWRegexWorkBudget& budget, const LWDocumentSearchFound* where);
  std::vector<pf::Range> searchInSelection(const LWRegexGroup* regex, const pf::Dictionary* attributes,
                                           uint16_t options, uint16_t matchLocation, bool backwards);
  // Commands (the document's own and those forwarded to the current editor), by action name.
  struct TextCommand;
  static const TextCommand* findTextCommand(const char* action);
  struct DocumentCommand;
  static const DocumentCommand* findDocumentCommand(const char* action);
  struct TableCommand;
  static const TableCommand* findTableCommand(const char* action);
  struct FormatCommand;
  static const FormatCommand* findFormatCommand(const char* action);
  // The text commands the table editor answers while a range of cells is selected (no text editor takes keys).
  bool performTableRangeTextCommand(const char* action);
  bool validateTableRangeTextCommand(const char* action) const;
  bool lastSpellingScanFailed_ = false;
  LWTextLocationRange lastFailedScanSelection_{};
  pf::Ref<LWDocumentPart> lastFailedScanPart_;
  LWTextLocationRange lastMisspelledWordRange_{};
  pf::Ref<LWDocumentPart> lastMisspelledWordPart_;
  pf::String misspelledWord_;
  bool setFoundMisspelledWord(const LWTextLocationRange& range, const LWDocumentPart& part);
  void tellSelectionChanged(bool scrollToShow);
  // One keystroke's edit by the current editor, with the triggers held for it; then the selection is shown.
  template <class Edit>
  void editAtSelection(Edit&& edit);
  void snapshotEditingState(pf::UndoManager* manager) override;
  bool lastLayoutRunFailed_ = false;
  // Made for this main string: a replaced text model gets a new multipart editor.
  pf::Ref<LWMultipartEditor> multipartEditor_;
  LWString* multipartEditorText_ = nullptr;
  LWStrikeContainerProvider* mainTextContainerProvider_ = nullptr;
  LWRenderedPageContainer* pageContainer_ = nullptr;
  bool focusAfterSwitch_ = false;
  pf::TextInputClient* inputClient_ = nullptr;
  bool editingEnabled_ = true;
  std::vector<LWTavrenDocumentClient*> clients_;
  // The name of the file an untitled document was imported from (shown until it is saved).
  pf::String importedFileName_;
  std::unique_ptr<Resolver> resolver_;
  LWOperationProgressNotifier* progressBorrowed_ = nullptr;
  pf::Ref<LWPageMap> pageMap_;
  void beginOwnUndoStep(LWTextEditor& editor);
  void endOwnUndoStep();
  pf::Ref<LWTextModelLayout> layout_;
  pf::Ref<pf::Date> openingDate_;
  pf::Ref<pf::Date> creationDateCache_;
  pf::Ref<pf::Timer> autosaveInPlaceTimer_;
  pf::RunLoop::PerformToken completion_ = 0;
  // Layouts a relayout spent, released on the next pass of the run loop rather than on the keystroke that spent
  // them (their replaced pages and lines are freed there).
  std::vector<pf::Ref<LWTextModelLayout>> spentLayouts_;
  pf::RunLoop::PerformToken releaseSpentLayouts_ = 0;
  uint32_t pagesPerPass_ = kPagesPerPass;
  // Set while something needs the whole layout (ensureLaidOut): relayouts then leave nothing for idle time.
  bool layOutWhole_ = false;
  // The next layout run lays the text out afresh up to a few pages past the one shown, the rest in idle time (the
  // whole text was replaced at once); while that layout goes on the window keeps the other pages waiting.
  bool freshLayoutAroundShownPage_ = false;
  bool pagesWaitForFreshLayout_ = false;
  // The citations of the last whole layout, which a later whole layout is compared with.
  pf::Ref<LWCitationMap> completeCitations_;
  pf::String untitledKey_;
  uint32_t lastFlowPageCount_ = 0;
  // The page whose header or footer the last layout run drew from the copy being edited (-1: none).
  int32_t overridingHooterPage_ = -1;
  uint32_t layoutRuns_ = 0;
  int64_t changeCount_ = 0;
  // The change count the file holds (isDocumentEdited: they differ).
  int64_t savedChangeCount_ = 0;

  int32_t _triggerNestingLevel = 0;
  int32_t _beatCount = 0;
  int32_t insideUndo = 0;
  int32_t insideRedo = 0;
  int32_t _spellAsYouTypeState = 0;
  bool _needToUpdateCursors = false;
  bool _textFlowTrigger = false;
  bool _pageIndicatorUpdate = false;
  bool _statusRebuild = false;
  bool _statusAdjust = false;
  bool _menuUpdate = false;
  bool _isFlowingText = false;
  bool _triggerAdjustingNoteManager = false;
  bool _triggerAdjustingNumberingManager = false;
  bool fullAdjustmentNumberingManager = false;
  bool triggerAdjustingOutlineSelection_ = false;
  bool scrollToShowWhenAdjustingOutlineSelection = false;
  bool _triggerTrackChangesAdjustment = false;
  bool _triggerAnnotationPaneSelectionAdjustment = false;
  bool clearWhenSaving = true;
  bool changesSinceLastBackup_ = false;
  bool citationsChanged_ = false;
  bool valid_setupModified = false;
  bool autosaving_ = false;
  // An autosave or a backup is writing: a header or footer being edited is written back without an undo step.
  bool automaticWrite_ = false;
  // The edited header's or footer's change count at the last run, and the guard of the run that fits its height.
  int32_t lastHooterChangeCount_ = 0;
  int32_t hooterNestingGuard_ = 0;
  // Between a header or footer height set by a drag and the drag's end.
  bool hooterHeightDragged_ = false;
  // The last page rendering answered to the floating element editor (it borrows it for the call).
  pf::Ref<LWRenderedPage> answeredPageRendering_;
  // The pages a floating element being dragged was last drawn on: its stored place and its override's.
  std::vector<int32_t> floatingOverridePages_;

  // The counts of the main text per option mask, kept until it changes.
  pf::Ref<LWTextStatisticsCache> statisticsCache_ = pf::make<LWTextStatisticsCache>();
  // --- Export.
  LWDocumentExportRun* exportRun_ = nullptr;
  // A PDF or print run draws the laid-out document and holds its edits; a text export works on a snapshot.
  bool exportHoldsEdits_ = false;
  bool editingEnabledBeforeExport_ = true;
  pf::Ref<LWDocumentExportRun> startExportRun(LWDocumentExportKind kind, const std::filesystem::path& path,
                                              const LWDocumentExportOptions& options);
  bool runExport(LWDocumentExportKind kind, const std::filesystem::path& path, const LWDocumentExportOptions& options,
                 pf::Ref<pf::Error>* error);

  // --- Track changes.
  // The author of the user, found or made on first use while tracking is on.
  mutable pf::Ref<LWChangeAuthor> currentChangeAuthor_;
  bool fakeUserOn_ = false;
  // The layout's markup is made again for the modes (after a fresh layout, and when a mode changes).
  void installTrackChangesMarkup();
  void _setTrackChangesDisplayMode(int32_t value);
  void ensureSelectionForNewTrackChangesMode(int32_t value);
  void ensureSelectionForRemovalOfRange(const LWDocumentTextRange& range);
  void acceptOrRejectAnnotationLocation(const LWAnnotationLocation& location, bool accept);
  // The whole main text (with its nested texts) replaced as one undo step by what the build answers; nothing when it
  // answers the text itself.
  // The build hears the length changes at the selection through the client it is given.
  void replaceMainTextKeepingSelection(
      const std::function<pf::Ref<pf::AttributedString>(const pf::AttributedString&,
                                                        LWElementLengthChangeNotificationClient*)>& build);
  // The modes a fresh layout shows the tracked changes in; null while no display mode is set.
  const LWTextModelMarkupModes* markupModes();
  LWTextModelMarkupModes markupModes_;
  // The markup's display mode changed over a text with tracked changes: the next run lays out afresh.
  bool markupLayoutNeeded_ = false;
  // The annotations of each page, kept until the next layout run or change of the markup: the page's text ranges
  // and, for each annotation, the index of its range.
  struct AnnotationsOfPage {
    LWPlannedPage* plan = nullptr;
    std::vector<pf::Ref<LWAnnotationLocation>> locations;
    std::vector<pf::Ref<LWDocumentTextRange>> ranges;
    std::vector<uint32_t> rangeIndexes;
  };
  std::vector<AnnotationsOfPage> pageAnnotations_;
};
