/*
 * Builds the main menus from tables and routes commands by action name. An item made by addItem
 * calls sendAction, which offers the action to a focused text field, then to the front document,
 * then to the handlers set in the constructor; answersAction asks in the same order to enable or
 * disable items. The constructor sets up defaults and handlers, and awakeFromNib, run by the first
 * makeMenuBar, builds the menus, so the menu members are for use after it. Item states are renewed
 * after a command, before a menu opens and before a shortcut with Ctrl, Alt or Meta is matched.
 */
#include "app/LWTavrenAppController.h"

#include "ui/attributes/LWCharacterPalette.h"
#include "ui/attributes/LWParagraphPalette.h"
#include "ui/palettes/LWTPaletteSystem.h"
#include "ui/attributes/LWTextControls.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "app/LWAboutPanel.h"
#include "app/LWPreferencesWindowController.h"
#include "ui/attributes/LWTypographerQuotesTypePopup.h"
#include "app/LWAppResources.h"
#include "views/LWCrossReferencePalette.h"
#include "views/LWHyperlinkOpener.h"
#include "app/LWAppDocument.h"
#include "app/LWNotifyingMenu.h"
#include "views/LWTablePalette.h"
#include "app/LWProgressPanel.h"
#include "ui/find/LWFindSetWindow.h"
#include "views/LWDocumentCommandTables.h"
#include "ui/find/LWNewFindPanel.h"
#include "views/LWDocumentPanels.h"
#include "platform/ui/LWQtStrings.h"
#include "app/LWTavrenDocumentController.h"
#include "app/templates/LWOpenTemplateWindow.h"
#include "app/templates/LWTemplateManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "document/LWTavrenDocument.h"
#include "editors/text/LWTextEditor.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"

#include <string>

namespace {

// Set by the constructor and cleared by the destructor; the object is owned elsewhere, so this
// pointer does not keep it alive.
LWTavrenAppController* sharedInstance = nullptr;
// The property under which addItem stores an item's action name. validateMenu leaves items without
// it alone, such as separators, recent documents and the window list.
const char* const ActionProperty = kLWActionProperty;

// The rest of the main menu: menu, title, action and key of each item, in order; an empty title is a separator,
// an action ending in ">" names a submenu made in code.
struct MenuRow {
  // Must equal a name in MenuTitles: buildMainMenu looks the menu up by it and uses the result
  // without a null check.
  const char* menu;
  // The text handed to localized(); an ampersand marks the mnemonic letter.
  const char* title;
  // Ties the item to the document command or handler of the same name, and becomes the item's
  // object name, by which itemForAction finds it. The spelling must agree in those places.
  const char* action;
  // Used when key is null; UnknownKey gives an empty sequence, and addItem then sets no shortcut.
  QKeySequence::StandardKey standardKey = QKeySequence::UnknownKey;
  const char* key = nullptr;  // a key of our own, where the platform has no standard one

  // Made only once the application exists (the platform's key bindings come from it).
  QKeySequence shortcut() const { return key ? QKeySequence(key) : QKeySequence(standardKey); }
};

// The order of the rows within one menu is the order of its items, but the rows of a menu need not
// stand together: the Format row for the table palette comes after the Bibliography rows and so
// ends the Format menu. As an example, the action "openRecent>" makes a submenu with the object
// name "openRecent", while "newDocument:" makes an item that sends that action.
const MenuRow MainMenuRows[] = {
    {"File", "&New", "newDocument:", QKeySequence::New},
    {"File", "New from Template…", "tavrenNewFromTemplate:", QKeySequence::UnknownKey, "Ctrl+Shift+N"},
    {"File", "&Open…", "openDocument:", QKeySequence::Open},
    {"File", "Open &Recent", "openRecent>"},
    {"File", "Open Template", "openTemplate>"},
    {"File", "", ""},
    {"File", "Close", "performClose:", QKeySequence::Close},
    {"File", "Save", "saveDocument:", QKeySequence::Save},
    {"File", "Save As…", "saveDocumentAs:", QKeySequence::SaveAs},
    {"File", "Save as Template…", "saveDocumentAsTemplate:"},
    {"File", "Revert to Saved", "revertDocumentToSaved:"},
    {"File", "", ""},
    {"File", "Import Plain &Text…", "importPlainText:"},
    {"File", "Import RT&F…", "importRTF:"},
    {"File", "Import &Word Format…", "importDOC:"},
    {"File", "Import OP&ML…", "importOPML:"},
    {"File", "", ""},
    {"File", "Export P&DF…", "tavrenExportPDF:"},
    {"File", "Export RTF…", "tavrenExportRTF:"},
    {"File", "Export Word Format…", "tavrenExportWordFormat:"},
    {"File", "Export Plain Text…", "tavrenExportPlainText:"},
    {"File", "Export OPML…", "tavrenExportOpml:"},
    {"File", "", ""},
    {"File", "Page Set&up…", "runPageLayout:"},
    {"File", "&Print…", "printDocument:", QKeySequence::Print},
    {"File", "", ""},
    {"File", "Quit Tavren", "terminate:", QKeySequence::Quit},
    {"Edit", "Undo", "undo:", QKeySequence::Undo},
    {"Edit", "Redo", "redo:", QKeySequence::Redo},
    {"Edit", "", ""},
    {"Edit", "Cut", "cut:", QKeySequence::Cut},
    {"Edit", "Copy", "copy:", QKeySequence::Copy},
    {"Edit", "Copy Special", "copySpecial>"},
    {"Edit", "Paste", "paste:", QKeySequence::Paste},
    {"Edit", "Paste Special", "pasteSpecial>"},
    {"Edit", "Clear", "clear:"},
    {"Edit", "Select All", "selectAll:", QKeySequence::SelectAll},
    {"Edit", "", ""},
    {"Edit", "Find…", "showFindPanel:", QKeySequence::Find},
    {"Edit", "Find Next", "findNext:", QKeySequence::FindNext},
    {"Edit", "Find Previous", "findPrevious:", QKeySequence::FindPrevious},
    {"Edit", "Use Selection for Find", "useSelectionForFind:", QKeySequence::UnknownKey, "Ctrl+E"},
    {"Edit", "Find &Sets…", "showFindSetWindow:"},
    {"Edit", "", ""},
    {"Edit", "Do Not Check Spelling", "dontCheckSpelling:"},
    {"Edit", "Check Spelling per Word", "checkSpellingPerWord:"},
    {"Edit", "Check Spelling per Paragraph", "checkSpellingPerParagraph:"},
    {"Edit", "Spelling…", "showGuessPanel:", QKeySequence::UnknownKey, "Ctrl+:"},
    {"Edit", "Find Next Misspelling", "checkSpelling:", QKeySequence::UnknownKey, "Ctrl+;"},
    {"Edit", "Check Spelling in Selection", "tavrenCheckSpellingInSelection:"},
    {"Edit", "Check Spelling in Document", "tavrenCheckSpellingInDocument:"},
    {"Edit", "Learn Spelling", "tavrenLearnSpelling:"},
    {"Edit", "Ignore Spelling", "tavrenIgnoreSpelling:"},
    {"Edit", "", ""},
    {"Edit", "Sort &Ascending", "tavrenSort_sortAscending:"},
    {"Edit", "Sort Descending", "tavrenSort_sortDescending:"},
    {"Edit", "Repeat Last Sort", "tavrenSort_repeatLastSort:"},
    {"Edit", "Advanced Sort…", "tavrenSort_advancedSort:"},
    {"Edit", "", ""},
    {"Edit", "Preferences…", "showPreferencesPanel:", QKeySequence::Preferences},
    {"Insert", "Footnote", "insertFootnote:"},
    {"Insert", "Endnote", "insertEndnote:"},
    {"Insert", "Table…", "insertTable:"},
    {"Insert", "Image…", "insertImage:"},
    {"Insert", "Page Break", "insertPageBreak:"},
    {"Insert", "Table of &Contents", "tavrenInsertTOC:"},
    {"Insert", "", ""},
    // The special characters, spaces, joiners, variables and breaks: filled by the application's delegate.
    {"Insert", "Breaks", "controlCharacters>"},
    {"Insert", "Spaces", "space>"},
    {"Insert", "Symbols", "other>"},
    {"Insert", "Quotation Marks", "quotation>"},
    {"Insert", "Hyphens and Dashes", "hyphenAndDash>"},
    {"Insert", "Accented Letters", "accents>"},
    {"Insert", "Mathematical Signs", "mathematical>"},
    {"Insert", "Currency Signs", "currency>"},
    {"Insert", "Hebrew Dashes", "hebrew>"},
    {"Insert", "Arabic Joiners", "arabic>"},
    {"Insert", "Page Variables", "pageVariables>"},
    {"Insert", "Document Variables", "documentVariables>"},
    {"Insert", "", ""},
    {"Insert", "Date…", "insertDate:"},
    {"Insert", "", ""},
    {"Insert", "Hyperlink…", "tavrenInsertHyperlink:", QKeySequence::UnknownKey, "Ctrl+K"},
    {"Insert", "Bookmark…", "insertBookmark:"},
    {"Insert", "Cross-Reference…", "tavrenInsertReference:"},
    {"Notes", "Next Note", "tavrenNextNote:"},
    {"Notes", "Previous Note", "tavrenPreviousNote:"},
    {"Notes", "", ""},
    {"Notes", "Convert Footnotes to Endnotes", "tavrenConvertFootnotesToEndnotes:"},
    {"Notes", "", ""},
    {"Notes", "Note Style…", "tavrenEditNoteStyle:"},
    {"Format", "Character…", "showCharacterPalette:"},
    {"Format", "Paragraph…", "showParagraphPalette:"},
    {"Format", "List…", "showListPalette:"},
    {"Format", "Page…", "showPagePalette:"},
    {"Format", "Page Style…", "tavrenEditPageStyle:"},
    {"Format", "Paragraph Style…", "tavrenEditParagraphStyle:"},
    {"Format", "Character Style…", "tavrenEditCharacterStyle:"},
    {"Format", "Section Style…", "tavrenEditSectionStyle:"},
    {"Format", "List Style…", "tavrenEditListStyle:"},
    {"Format", "Section…", "showSectionPalette:"},
    // One item per flow of the front document's setup, and Edit title flows…: rebuilt as the menu opens.
    {"Format", "A&uto-Title", "autotitles>"},
    {"Format", "Auto-Title Pa&lette…", "showAutotitlePalette:"},
    {"Format", "Text to Table", "tavrenTextToTable:"},
    {"Format", "Section from Selection", "tavrenMakeSectionFromSelection:"},
    {"Format", "", ""},
    {"Format", "Paragraphs Left to Right", "tavrenSetDirectionLTR:"},
    {"Format", "Paragraphs Right to Left", "tavrenSetDirectionRTL:"},
    {"Format", "Increase List Level", "tavrenListIncrementLevel:"},
    {"Format", "Decrease List Level", "tavrenListDecrementLevel:"},
    {"Format", "Remove from List", "tavrenListResetLevel:"},
    {"Format", "Markers", "markers>"},
    {"Format", "Save Changes to Character Style", "saveCharacterStyleChanges:"},
    {"Format", "Save Changes to Paragraph Style", "saveParagraphStyleChanges:"},
    {"Format", "Create New Character Style…", "createNewCharacterStyle:"},
    {"Format", "Create New Paragraph Style…", "createNewParagraphStyle:"},
    {"Format", "", ""},
    {"Format", "Styles…", "showStyleSetsEditorWindow:"},
    {"Format", "", ""},
    {"Format", "Replace Styles…", "tavrenShowStyleReplaceSheet:"},
    {"Format", "Document Setup…", "tavrenShowDocumentSetup:"},
    // The style menus, filled by the style managers; the style-set items follow them.
    {"Styles", "Character Style", "characterStyle>"},
    {"Styles", "Paragraph Style", "paragraphStyle>"},
    {"Styles", "Page Style", "pageStyle>"},
    {"Styles", "Section Style", "sectionStyle>"},
    {"TrackChanges", "Activate Track Changes", "activateTrackChanges:", QKeySequence::UnknownKey, "Ctrl+Shift+E"},
    {"TrackChanges", "Pause Tracking Changes", "pauseTrackingChanges:"},
    {"TrackChanges", "", ""},
    {"TrackChanges", "Next Change", "nextChange:", QKeySequence::UnknownKey, "Ctrl+Alt+Down"},
    {"TrackChanges", "Previous Change", "previousChange:", QKeySequence::UnknownKey, "Ctrl+Alt+Up"},
    {"TrackChanges", "", ""},
    {"TrackChanges", "Accept Change", "acceptChange:"},
    {"TrackChanges", "Reject Change", "rejectChange:"},
    {"Bibliography", "Switch to Reference Database", "bibliography_switch:", QKeySequence::UnknownKey, "Ctrl+Y"},
    {"Bibliography", "Find in Reference Database", "bibliography_switchAndFindRef:", QKeySequence::UnknownKey,
     "Ctrl+Alt+F"},
    {"Bibliography", "", ""},
    {"Bibliography", "Enter Citation Manually...", "bibliography_insertManually:", QKeySequence::UnknownKey,
     "Ctrl+Shift+M"},
    {"Bibliography", "Convert Text to Citations...", "bibliography_convertTextToCitations:"},
    {"Bibliography", "", ""},
    {"Bibliography", "Verify Citations", "bibliography_verifyCitations:"},
    {"Bibliography", "Scan Document", "bibliography_scanDocument:"},
    {"Bibliography", "Unscan Document", "bibliography_unscanDocument:"},
    {"Bibliography", "", ""},
    {"Bibliography", "Synchronize Database", "bibliography_syncDatabase:"},
    {"Bibliography", "", ""},
    {"Bibliography", "Bib & Cit. style Mapping...", "bibliography_editStyleMappingsButton:"},
    {"Bibliography", "", ""},
    {"Bibliography", "Bibliography Palette", "showBibliographyPalette:"},
    {"Format", "Table…", "showTablePalette:"},
    {"Table", "Select &Row", "tavrenSelectTableRow:"},
    {"Table", "Select &Column", "tavrenSelectTableColumn:"},
    {"Table", "Select &Table", "tavrenSelectTable:"},
    {"Table", "", ""},
    {"Table", "&Merge Cells", "tavrenMergeCells:"},
    {"Table", "Split Cells &Horizontally", "tavrenSplitCellsHorizontally:"},
    {"Table", "Split Cells &Vertically", "tavrenSplitCellsVertically:"},
    {"Table", "", ""},
    {"Table", "Add Ro&w", "tavrenAddTableRow:"},
    {"Table", "Add Colum&n", "tavrenAddTableColumn:"},
    {"Table", "&Delete Rows or Columns", "tavrenDeleteTableCells:"},
    {"Table", "Delete Ta&ble", "tavrenDeleteTable:"},
    {"Table", "Make Cells &Equal", "tavrenEqualizeTableCells:"},
    {"Table", "", ""},
    {"Table", "&Left to Right", "tavrenTableLeftToRight:"},
    {"Table", "R&ight to Left", "tavrenTableRightToLeft:"},
    {"Table", "", ""},
    {"Table", "Table &Palette", "showTablePalette:"},
    {"View", "Zoom", "zoom>"},
    {"View", "", ""},
    {"View", "Next Page", "nextPage:"},
    {"View", "Previous Page", "previousPage:"},
    {"View", "First Page", "firstPage:"},
    {"View", "Last Page", "lastPage:"},
    {"View", "Next Heading", "tavrenNextHeading:"},
    {"View", "Previous Heading", "tavrenPreviousHeading:"},
    {"View", "Next Marked Text", "tavrenNextMarker:"},
    {"View", "Previous Marked Text", "tavrenPreviousMarker:"},
    {"View", "", ""},
    {"View", "Show", "show>"},
    {"View", "", ""},
    {"View", "Page View", "tavrenSwitchToTavrenView:"},
    {"View", "Compact View", "tavrenSwitchToCompactView:"},
    {"View", "", ""},
    {"View", "Toolbar", "tavrenShowToolbar:", QKeySequence::UnknownKey, "Ctrl+Alt+T"},
    {"View", "Ruler", "showParagraphRuler:", QKeySequence::UnknownKey, "Ctrl+R"},
    {"View", "Bottom Bar", "showBottomBar:"},
    {"View", "Outline", "tavrenToggleOutline:", QKeySequence::UnknownKey, "Ctrl+Alt+O"},
    {"View", "Customize Toolbar…", "runToolbarCustomizationPalette:"},
    {"View", "", ""},
    {"View", "Go to Page…", "gotoPage:", QKeySequence::UnknownKey, "Ctrl+Alt+G"},
    {"View", "Next Reference", "findNextReference:"},
    {"View", "Previous Reference", "findPreviousReference:"},
    {"View", "Full Screen", "tavrenSwitchToFullScreen:", QKeySequence::FullScreen},
    {"Window", "Minimize", "performMiniaturize:", QKeySequence::UnknownKey, "Ctrl+M"},
    {"Window", "Palettes", "palettes>"},
    {"Window", "Statistics", "showStatisticsPanel:"},
    {"Help", "Tavren Guide", "linkToTavrenGuide:", QKeySequence::HelpContents},
    {"Help", "Tips and Tricks", "linkToTipsAndTricks:"},
    {"Help", "Feedback and Support", "linkToFeedbackAndSupport:"},
    {"Help", "License Agreement", "linkToLicenseAgreement:"},
    {"Help", "", ""},
    {"Help", "About Tavren", "showAboutPanel:"},
    {"Help", "Check for Updates…", "checkForUpdates:"},
};

// The menus in menu-bar order: name, and title with its mnemonic.
struct MenuTitle {
  // Serves as lookup key for MenuRow::menu and as the menu's object name; it is not shown and must
  // stay untranslated.
  const char* name;
  const char* title;
};
const MenuTitle MenuTitles[] = {{"File", "&File"},     {"Edit", "&Edit"},     {"Insert", "&Insert"}, {"Notes", "&Notes"},
                                {"Format", "F&ormat"}, {"Styles", "&Styles"}, {"Table", "Ta&ble"},   {"TrackChanges", "&Track Changes"},
                                {"View", "&View"},     {"Bibliography", "Biblio&graphy"}, {"Window", "&Window"}, {"Help", "&Help"}};

}  // namespace

// Chooses the starting quotes when no preset identifier is stored yet. Each path below ends by
// writing OptionsIDKey, so later launches return at the first test and keep what the person has
// chosen since.
void LWTavrenAppController::setUpTypographerQuotes() {
  pf::UserDefaults& d = *pf::UserDefaults::standardUserDefaults();
  if (d.objectForKey(LWTypographerQuotesTypePopup::OptionsIDKey)) return;
  // The keys read here, with the spelling Primery, are the names the values are stored under; a
  // corrected spelling would find nothing. The secondary pair is passed before the primary one.
  if (pf::Ref<pf::Object> older = d.objectForKey("TypographerQuotes_SetID")) {
    // Settings of an older version carry over: the four quotes, whether they are on, and the preset's name.
    const LWTypographerQuotesOptions options(
        pf::stringValue(d.objectForKey("TypographerQuotes_Secondary_Open").get()),
        pf::stringValue(d.objectForKey("TypographerQuotes_Secondary_Close").get()),
        pf::stringValue(d.objectForKey("TypographerQuotes_Primery_Open").get()),
        pf::stringValue(d.objectForKey("TypographerQuotes_Primery_Close").get()));
    LWTextEditor::setDefaultTypographeQuotesOptions(options);
    LWTextEditor::setTypographerQuotesEnabled(d.boolForKey("LWTypographersQuotes_Enabled"));
    d.setObject(older, LWTypographerQuotesTypePopup::OptionsIDKey);
    return;
  }
  // The preset's identifier is itself a localized text, so each interface language can start with
  // its own quotes. If no preset has that identifier, the editor keeps the default options it has.
  const pf::String identifier = pf::localizedString("englishUS_id");
  if (pf::Ref<LWTypographerQuotesOptions> preset = LWTypographerQuotesTypePopup::optionsForOptionsID(identifier))
    LWTextEditor::setDefaultTypographeQuotesOptions(*preset);
  // The preset is chosen but substitution starts switched off, so typed quotes stay as typed until
  // the person turns it on.
  LWTextEditor::setTypographerQuotesEnabled(false);
  d.setString(identifier, LWTypographerQuotesTypePopup::OptionsIDKey);
}

// Runs at the head of the constructor, before any handler is set. The names are registered as
// defaults and not stored as the person's own values.
void LWTavrenAppController::registerDefaults() {
  setUpTypographerQuotes();
  auto names = pf::make<pf::MutableArray>();
  for (const char* key : {"Title", "Subject", "Author"}) names->addObject(pf::make<pf::StringObject>(pf::localizedString(key)));
  // The three named variables take places 1 to 3, so numbering goes on at 4: "Variable #4" to
  // "Variable #20" are 17 more, 20 names in all.
  for (int i = 4; i <= 20; i++)
    names->addObject(pf::make<pf::StringObject>(pf::localizedString(pf::String::fromUTF8("Variable #" + std::to_string(i)))));
  pf::UserDefaults::standardUserDefaults()->registerDefaults(pf::Dictionary{{"CustomVariableNames", names}});
}

// Gives the stored limit, or 10 where there is no usable one. No value gives 10, 25 gives 25 and
// -1 is passed on as it is; 0 gives 10 silently, while -5 or a text gives 10 with a log line.
int64_t LWTavrenAppController::quickViewPreviewLimit() {
  pf::Ref<pf::Object> stored = pf::UserDefaults::standardUserDefaults()->objectForKey("LWQuickViewPreviewLimit");
  if (!stored) return 10;
  auto* number = dynamic_cast<const pf::Number*>(stored.get());
  // A value that is no number also yields 0 here, so the tests below look at number as well, to
  // tell it from a stored 0.
  const int64_t limit = number ? number->longLongValue() : 0;
  if (limit == 0 && number) return 10;
  // A value of another type or below -1 (written by hand or by another version) is not used.
  if (!number || limit < -1) {
    pf::log("LWQuickViewPreviewLimit %@ is no page limit; 10 is used", stored->description());
    return 10;
  }
  return limit;
}

// Stores the limit unchecked, as the reader does the checking: after a call with 0,
// quickViewPreviewLimit answers 10.
void LWTavrenAppController::setQuickViewPreviewLimit(int64_t limit) {
  pf::UserDefaults::standardUserDefaults()->setInteger(limit, "LWQuickViewPreviewLimit");
}

// Fills the handler and validator tables but makes no menu, so the handlers must not count on
// menus when they are set. Handlers that need a document ask for the current one when they run.
LWTavrenAppController::LWTavrenAppController() {
  registerDefaults();
  // A second controller is logged and still takes over as the shared one.
  if (sharedInstance) pf::log("Don't make two copies of myself!");
  sharedInstance = this;
  // A localization turns right-to-left layout on by translating the key RTL_OFF as RTL_ON; with
  // another text the flag is false.
  interfaceIsRTL_ = pf::localizedString("RTL_OFF") == pf::String("RTL_ON");
  setHandler("showAboutPanel:", [this](QAction*) { showAboutPanel(); });
  setHandler("showPreferencesPanel:", [this](QAction*) { showPreferencesPanel(); });
  // The Help menu's pages: the help the application ships, opened in the desktop's browser.
  static const std::pair<const char*, const char*> HelpPages[] = {
      {"linkToTavrenGuide:", "tavren_guide.html"},
      {"linkToTipsAndTricks:", "tutorials.html"},
      {"linkToFeedbackAndSupport:", "supportform.html"},
      {"linkToLicenseAgreement:", "html/LicenseAgreement.html"}};
  // Each page gets a handler and a validator with its own copy of the path: the action
  // linkToTavrenGuide: opens tavren_guide.html in the help folder of the resources.
  for (const auto& [action, page] : HelpPages) {
    const QString path = QString::fromStdString((LWAppResources::resourcesFolder() / "help" / page).string());
    setHandler(action, [path](QAction*) {
      if (!LWOpenShippedFile(path)) QApplication::beep();
    });
    // The file is looked for at each validation, so an item whose page is not installed is
    // disabled.
    setValidator(action, [path] { return QFileInfo(path).isFile(); });
  }
  setHandler("openDocument:", [this](QAction*) { chooseAndOpenDocument(); });
  setHandler("tavrenOpenTemplate:", [](QAction*) { LWOpenTemplateWindow::sharedWindow()->show(); });
  setHandler("tavrenNewFromTemplate:", [](QAction*) { LWOpenTemplateWindow::sharedWindow()->show(); });
  // The Open Template submenu follows the user's templates folder.
  pf::NotificationCenter::defaultCenter().addObserver(this, LWTemplateManager::DidChangeTemplateFolderNotification,
                                                      nullptr, [this](const pf::Notification&) {
                                                        // Before awakeFromNib there is no submenu to
                                                        // rebuild, and the first build reads the folder as
                                                        // it is then.
                                                        if (openTemplateSubmenu_) buildOpenTemplateSubmenu();
                                                      });
  setHandler("newDocument:", [](QAction*) {
    pf::Ref<pf::Error> error;
    auto* controller = LWTavrenDocumentController::sharedDocumentController();
    if (!controller->openUntitledDocumentAndDisplay(true, &error)) controller->presentError(error.get());
  });
  setHandler("performClose:", [](QAction*) {
    auto* controller = LWTavrenDocumentController::sharedDocumentController();
    if (LWAppDocument* document = controller->currentDocument()) {
      // removeDocument below may drop the list's reference; this one keeps the document alive
      // until close() has returned.
      pf::Ref<LWAppDocument> hold(document);
      // Unsaved changes are saved or given up as the person answers; a cancel keeps the document open.
      if (!document->shouldCloseDocument()) return;
      controller->removeDocument(document);
      document->close();
    }
  });
  setHandler("performMiniaturize:", [](QAction*) {
    if (QWidget* w = QApplication::activeWindow()) w->showMinimized();
  });
  setHandler("terminate:", [](QAction*) {
    // Every document's unsaved changes are asked about first; a cancel for one stops the quit.
    if (!LWTavrenDocumentController::sharedDocumentController()->closeAllDocumentsForQuitting()) return;
    // Reached once the documents have agreed to close, so closing the remaining windows and
    // quitting come last.
    QApplication::closeAllWindows();
    QApplication::quit();
  });
  // The palettes: each shown in its heap of a palette group, the groups toggled and laid out anew.
  const std::pair<const char*, const char*> palettes[] = {
      {"showCharacterPalette:", "character"}, {"showParagraphPalette:", "paragraph"}, {"showListPalette:", "list"},
      {"showSectionPalette:", "section"},     {"showPagePalette:", "page"},           {"showTablePalette:", "table"},
      {"showMarkingsPalette:", "marker"},     {"showObjectPalette:", "object"},       {"showAutotitlePalette:", "autotitle"},
      {"showBibliographyPalette:", "bibliography"}, {"showCrossReferencePalette:", "reference"}};
  // The cross-reference palette is made for the front document when it is first shown.
  setHandler("showCrossReferencePalette:", [this](QAction*) {
    // The order matters: the palette must exist before noteFrontDocument can hand it the front
    // document, and it is revealed after that.
    LWCrossReferencePalette::sharedPalette();
    noteFrontDocument();
    LWTPaletteSystem::shared().reveal("reference");
  });
  for (const auto& [action, id] : palettes) {
    const std::string identification = id;
    // The cross-reference palette keeps the handler set above, since a second setHandler for the
    // same action would replace it. Its validator is still set below with the others.
    if (identification != "reference")
      setHandler(action, [identification](QAction*) { LWTPaletteSystem::shared().reveal(identification); });
    // Revealing is refused while the palettes are hidden.
    setValidator(action, [identification] {
      LWTPaletteSystem& system = LWTPaletteSystem::shared();
      // An identifier the palette system does not know gives null, which disables the item.
      return system.palette(identification) && !system.manager().palettesHidden();
    });
  }
  setHandler("togglePalettes:", [](QAction*) { LWTPaletteSystem::shared().manager().togglePalettes(); });
  // The item is enabled while the palettes are not hidden and there is at least one group to
  // toggle.
  setValidator("togglePalettes:", [] {
    LWTPaletteManager& manager = LWTPaletteSystem::shared().manager();
    return !manager.palettesHidden() && !manager.paletteHeapGroups().empty();
  });
  setHandler("resetPalettePositions:", [](QAction*) { LWTPaletteSystem::shared().manager().resetPalettePositions(); });
  // These three calls add further handlers to the same tables, so an action name used twice would
  // keep the handler set last.
  installFindCommands();
  installImportCommands();
  installSpellingModeHandlers();
}

// --- The spell-as-you-type items ---------------------------------------------------------------------------------

namespace {

// The Edit menu's spelling modes, by the mode each sets.
const char* const SpellingModeActions[] = {"dontCheckSpelling:", "checkSpellingPerWord:", "checkSpellingPerParagraph:"};

}  // namespace

// The index in SpellingModeActions is the mode itself, so the order of that array must follow the
// editor's mode numbers 0, 1 and 2.
void LWTavrenAppController::installSpellingModeHandlers() {
  for (int32_t mode = 0; mode < 3; mode++)
    setHandler(SpellingModeActions[mode], [this, mode](QAction*) {
      // Open documents follow the user-defaults change themselves.
      if (LWTextEditor::defaultSpellAsYouTypeMode() != mode) LWTextEditor::setDefaultSpellAsYouTypeMode(mode);
      // Also needed when the mode did not change: Qt unchecks a checked item that is clicked
      // again, and this sets the check mark back.
      adjustSpellingMenu();
    });
}

// Makes the three items act as one choice: with mode 1 the per-word item is checked and the other
// two are cleared. Items not found are passed over.
void LWTavrenAppController::adjustSpellingMenu() {
  const int32_t mode = LWTextEditor::defaultSpellAsYouTypeMode();
  // A mode outside 0 to 2 matches none of the items, so their check marks are left as they are.
  if (mode < 0 || mode > 2) return;
  for (int32_t i = 0; i < 3; i++)
    if (QAction* item = itemForAction(SpellingModeActions[i])) {
      item->setCheckable(true);
      item->setChecked(i == mode);
    }
}

// Takes down what the controller made or had shared. The observer added in the constructor
// captures this, so it must be removed here.
LWTavrenAppController::~LWTavrenAppController() {
  // A controller made later may have taken over as the shared one; then the pointer is not this
  // object's to clear.
  if (sharedInstance == this) sharedInstance = nullptr;
  pf::NotificationCenter::defaultCenter().removeObserver(this);
  delete findSetWindow_.data();
  delete findPanel_.data();
  LWStatisticsPanel::releaseSharedPanel();
  LWSpellingPanel::releaseSharedPanel();
  LWCrossReferencePalette::releaseSharedPalette();
  // The menus have no parent and the menu bars do not own them, so they are deleted here, and
  // their items and submenus with them.
  for (QMenu* menu : mainMenus_) delete menu;
}

// Logs and returns null when no controller exists, so a caller that may run during start or
// shutdown must test the result.
LWTavrenAppController* LWTavrenAppController::sharedController() {
  if (!sharedInstance)
    pf::log("LWTavrenAppController should be created by loading the main nib. Something went wrong!");
  return sharedInstance;
}

// Setting an action again replaces its earlier handler. The handler runs when neither a focused
// field nor the front document takes the action.
void LWTavrenAppController::setHandler(const QString& action, std::function<void(QAction*)> perform) {
  handlers_.insert(action, std::move(perform));
}

// A validator counts for an action that has a handler and that the front document does not answer.
// An action with a handler and no validator is enabled, apart from the two window commands that
// need a document.
void LWTavrenAppController::setValidator(const QString& action, std::function<bool()> validate) {
  validators_.insert(action, std::move(validate));
}

QAction* LWTavrenAppController::addItem(QMenu* menu, const QString& title, const QString& action,
                                        const QKeySequence& key) {
  QAction* item = menu->addAction(title);
  // The object name serves itemForAction's search, and the property set next serves validateMenu;
  // an item needs both.
  item->setObjectName(action);
  item->setProperty(ActionProperty, action);
  if (!key.isEmpty()) item->setShortcut(key);
  // The item goes along as the sender, so that sendAction can read its data, for instance the
  // character an insert item stands for.
  connect(item, &QAction::triggered, this, [this, item, action] { sendAction(action, item); });
  return item;
}

// Says whether a focused field can take an insert action now. Special characters need an enabled,
// writable field; custom characters also need a LWTextFieldWithCustomInsert; other actions, breaks
// among them, get false.
bool LWTavrenAppController::fieldAnswers(const LWTextFieldWithInsert& field, const QString& action) {
  if (action == "tavrenInsertSpacialCharacter:") return field.isEnabled() && !field.isReadOnly();
  if (action == "tavrenInsertCustomCharacter:")
    return qobject_cast<const LWTextFieldWithCustomInsert*>(&field) && field.isEnabled() && !field.isReadOnly();
  return false;
}

// Decides whether an action can run now. The first to answer wins: a focused insert field for the
// three insert actions, then the front document, then the handler's own conditions. An action that
// nobody knows is disabled.
bool LWTavrenAppController::answersAction(const QString& action, QAction* item) const {
  // With a text field of a dialog or panel focused, the insert items are the field's: it holds ordinary characters
  // (and, for some, the document's own), never breaks.
  if (action == "tavrenInsertSpacialCharacter:" || action == "tavrenInsertCustomCharacter:" ||
      action == "tavrenInsertBreak:")
    if (auto* field = qobject_cast<LWTextFieldWithInsert*>(QApplication::focusWidget()))
      return fieldAnswers(*field, action);
  auto* documents = LWTavrenDocumentController::sharedDocumentController();
  // An empty optional means that the command is not the document's, and the search goes on. An
  // answer of false is final: a handler of the same name is not asked.
  if (LWAppDocument* front = documents->currentDocument())
    if (std::optional<bool> answered = front->validateAction(action, item)) return *answered;
  if (!handlers_.contains(action)) return false;
  // Commands on the front document need one.
  if (action == "performClose:" || action == "performMiniaturize:") return documents->currentDocument() != nullptr;
  // validators_ is reached for actions that have a handler, so a validator set without one has no
  // effect.
  if (auto it = validators_.find(action); it != validators_.end()) return it.value()();
  return true;
}

// Performs an action, from a menu item or from code. It follows the order of answersAction and
// checks again that the action can run, as the item's state may be out of date or there may be no
// item. Then it renews the menus, except after a field has taken the action.
void LWTavrenAppController::sendAction(const QString& action, QAction* sender) {
  // Without a sender the represented text is empty.
  const QString represented = sender ? sender->data().toString() : QString();
  // A text field of a dialog or panel with the keyboard takes the characters it can hold.
  if (auto* field = qobject_cast<LWTextFieldWithInsert*>(QApplication::focusWidget());
      field && fieldAnswers(*field, action)) {
    // fieldAnswers has let through just the two character actions, so what is not the special one
    // is the custom one.
    if (action == "tavrenInsertSpacialCharacter:") field->tavrenInsertSpacialCharacter(represented);
    else if (auto* custom = qobject_cast<LWTextFieldWithCustomInsert*>(field)) custom->tavrenInsertCustomCharacter(represented);
    return;
  }
  auto* documents = LWTavrenDocumentController::sharedDocumentController();
  LWAppDocument* front = documents->currentDocument();
  if (const std::optional<bool> answered = front ? front->validateAction(action, nullptr) : std::nullopt) {
    // A command that cannot run now (its item is disabled) is not performed, however it is sent.
    if (!*answered) {
      QApplication::beep();
      // The item was enabled though its action cannot run, so the menus are brought up to date as
      // well.
      validateMenus();
      return;
    }
    // The command may close the document; this reference keeps it alive until performAction has
    // returned.
    pf::Ref<LWAppDocument> hold(front);
    front->performAction(action, represented);
  } else if (auto it = handlers_.find(action); it != handlers_.end()) {
    // A command that cannot run now (its item is disabled) is not performed, however it is sent.
    if (!answersAction(action)) {
      QApplication::beep();
      validateMenus();
      return;
    }
    // A copy is called, so the function stays whole even if the handler changes the handlers_
    // table while it runs.
    auto handler = it.value();
    handler(sender);
  } else {
    QApplication::beep();
  }
  // The command may have changed the selection, the front document or its state, and with them
  // what can be done next.
  validateMenus();
}

// Enables or disables the items of a menu and, by calling itself, of its submenus. Submenus are
// visited before they are opened, because the shortcuts of their items must work without that.
void LWTavrenAppController::validateMenu(QMenu* menu) {
  // A menu opened before the update a change asked for shows the update's states in its other menus too.
  validateMenusIfNeeded();
  for (QAction* item : menu->actions()) {
    if (item->menu()) {
      validateMenu(item->menu());
      continue;
    }
    const QVariant action = item->property(ActionProperty);
    // The item goes along so that the front document's validateAction receives it; sendAction's
    // own check passes null there.
    if (action.isValid()) item->setEnabled(answersAction(action.toString(), item));
  }
}

// The update a selection change asks for runs after the window's paint, so that a keystroke's pixels reach the
// screen before the menus are updated.
void LWTavrenAppController::setNeedsMenuValidation() { menuValidation_.post(); }

// Runs a posted update at once instead of waiting for its turn; with none posted it does nothing,
// so callers can use it freely before reading an item.
void LWTavrenAppController::validateMenusIfNeeded() { menuValidation_.runIfPending(); }

// Brings the menus and the panels in step with the front document in one pass. The notes menu is
// rebuilt before the loop, so that its new items are validated too.
void LWTavrenAppController::validateMenus() {
  // A posted update still in the queue finds nothing to do.
  menuValidation_.clear();
  // The stream items carry key equivalents: they follow the front document before any key is matched.
  rebuildNoteMenu();
  // validateMenu begins by running a pending update; as that was cleared above, the loop does not
  // set off another round.
  for (QMenu* menu : mainMenus_) validateMenu(menu);
  // The panels that follow the front document follow it now, and the statistics count again.
  noteFrontDocument();
}

// Searches the menus with their submenus and returns the first item of that name, or null before
// the menus are built or for an unknown action. Menu-bar order decides between twins:
// "showTablePalette:" stands in Format and in Table, and the Format item is returned.
QAction* LWTavrenAppController::itemForAction(const QString& action) const {
  // The item as the last change leaves it.
  const_cast<LWTavrenAppController*>(this)->validateMenusIfNeeded();
  for (QMenu* menu : mainMenus_) {
    if (QAction* item = menu->findChild<QAction*>(action)) return item;
  }
  return nullptr;
}

// The menu is from now on validated with the others, put on menu bars made later, and deleted by
// the destructor, so the caller must not delete it.
void LWTavrenAppController::appendMainMenu(QMenu* menu) { mainMenus_.append(menu); }

// Uses ShortcutOverride, which Qt sends before it matches a key press to the shortcuts, to have
// the items right in time: a disabled item's shortcut would not fire.
bool LWTavrenAppController::eventFilter(QObject* watched, QEvent* event) {
  // The key event goes up from the focus object through its parents, each passing this filter: the menus are
  // validated once, where it starts, and not for the press of a modifier key alone, which no item answers.
  if (event->type() == QEvent::ShortcutOverride && watched == QGuiApplication::focusObject()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys without a modifier may be key equivalents too: they meet the items as the last change left them.
    validateMenusIfNeeded();
    // Holding down Ctrl sends a key event of its own before the letter comes; without this test
    // Ctrl+S would validate the menus twice.
    const bool modifierAlone = key->key() == Qt::Key_Control || key->key() == Qt::Key_Alt ||
                               key->key() == Qt::Key_Meta || key->key() == Qt::Key_Shift ||
                               key->key() == Qt::Key_AltGr;
    // Ctrl+S gets the full update, while a plain letter, Shift with a letter or F3 just meets the
    // pending update run above, which keeps typing quick.
    if (!modifierAlone && (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
      // The menus that are filled just before they are shown are filled before their key equivalents are matched.
      LWNotifyingMenu::sendNotification();
      validateMenus();
    }
  }
  // The event is not consumed here, so the shortcut or the focused widget still receives the key.
  return QObject::eventFilter(watched, event);
}

// Builds the menus once, however many windows ask for a menu bar. buildMainMenu must come first,
// since the later steps fill submenus and look up items it makes, and validateMenus comes last to
// set the state of what was built.
void LWTavrenAppController::awakeFromNib() {
  if (built_) return;
  built_ = true;
  qApp->installEventFilter(this);
  buildMainMenu();
  showMenu_->clear();
  buildShowMenuInMenu(showMenu_);
  buildOpenTemplateSubmenu();
  adjustSpellingMenu();
  validateMenus();
}

// Makes the empty menus from MenuTitles, then fills them from MainMenuRows. Submenus that are
// filled elsewhere are kept in members by their action name, and the menus whose content changes
// are connected to their rebuild methods at the end.
void LWTavrenAppController::buildMainMenu() {
  QHash<QString, QMenu*> byTitle;
  for (const MenuTitle& title : MenuTitles) {
    // Made without a parent because several windows' menu bars show the same menu; the destructor
    // deletes it.
    auto* menu = new LWNotifyingMenu(localized(title.title));
    menu->setObjectName(title.name);
    byTitle.insert(title.name, menu);
    mainMenus_.append(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { validateMenu(menu); });
  }
  fileMenu_ = byTitle["File"], editMenu_ = byTitle["Edit"], insertMenu_ = byTitle["Insert"];
  formatMenu_ = byTitle["Format"], viewMenu_ = byTitle["View"], windowMenu_ = byTitle["Window"];
  helpMenu_ = byTitle["Help"], stylesMenu_ = byTitle["Styles"];
  noteMenu_ = byTitle["Notes"];
  for (const MenuRow& row : MainMenuRows) {
    // The rows may switch between menus, so the menu is looked up anew for each row.
    QMenu* menu = byTitle[row.menu];
    const QString action = row.action;
    if (action.isEmpty()) {
      menu->addSeparator();
    } else if (action.endsWith('>')) {
      QMenu* sub = menu->addMenu(localized(row.title));
      // The trailing ">" is cut off: "zoom>" gives the object name "zoom".
      sub->setObjectName(action.chopped(1));
      if (action == "openRecent>") openRecentMenu_ = sub;
      // From here on the templates-folder observer also rebuilds this submenu.
      if (action == "openTemplate>") openTemplateSubmenu_ = sub;
      if (action == "zoom>") zoomMenu_ = sub;
      if (action == "show>") showMenu_ = sub;
      if (action == "palettes>") palettesMenu_ = sub;
      if (action == "characterStyle>") characterStyleMenu_ = sub;
      if (action == "paragraphStyle>") paragraphStyleMenu_ = sub;
      if (action == "pageStyle>") pageStyleMenu_ = sub;
      if (action == "sectionStyle>") sectionStyleMenu_ = sub;
      if (action == "markers>") markerMenu_ = sub;
      if (action == "autotitles>") numberMenu_ = sub;
      // These two are filled at once from a fixed table; the flag tells whether the copy or the
      // paste actions are wanted.
      if (action == "copySpecial>" || action == "pasteSpecial>")
        buildClipboardSpecialSubmenu(sub, action == "pasteSpecial>");
    } else {
      addItem(menu, localized(row.title), action, row.shortcut());
    }
  }
  connect(openRecentMenu_, &QMenu::aboutToShow, this, &LWTavrenAppController::rebuildOpenRecentMenu);
  // The numbering items follow the front document's setup whenever the Format menu or the submenu opens.
  connect(formatMenu_, &QMenu::aboutToShow, this, &LWTavrenAppController::rebuildNumberMenu);
  connect(numberMenu_, &QMenu::aboutToShow, this, &LWTavrenAppController::rebuildNumberMenu);
  connect(windowMenu_, &QMenu::aboutToShow, this, &LWTavrenAppController::rebuildWindowMenu);
  connect(noteMenu_, &QMenu::aboutToShow, this, &LWTavrenAppController::rebuildNoteMenu);
  // Filled once now as well, since aboutToShow comes no sooner than the first opening.
  rebuildOpenRecentMenu();
}

// One table serves both submenus, so their titles and order agree; an empty title is a separator.
void LWTavrenAppController::buildClipboardSpecialSubmenu(QMenu* menu, bool paste) {
  for (const LWClipboardSpecialItem& row : LWClipboardSpecialItems) {
    if (!*row.title) menu->addSeparator();
    else addItem(menu, localized(row.title), paste ? row.pasteAction : row.copyAction);
  }
}

// The items are made checkable here and get their actions from LWShowMenuItems. The method
// appends, so the caller clears the menu first.
void LWTavrenAppController::buildShowMenuInMenu(QMenu* menu) {
  for (const LWShowMenuItem& row : LWShowMenuItems) {
    if (!*row.title) menu->addSeparator();
    else addItem(menu, localized(row.title), row.action)->setCheckable(true);
  }
}

// Can run again at each change of the templates folder. The folder submenus are children of this
// menu that clear() would not delete, so they are deleted before it is called.
void LWTavrenAppController::buildOpenTemplateSubmenu() {
  // The chooser, then one submenu per template folder, each item opening its template.
  for (QMenu* folder : openTemplateSubmenu_->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) delete folder;
  openTemplateSubmenu_->clear();
  addItem(openTemplateSubmenu_, localized("Browse"), "tavrenOpenTemplate:");
  openTemplateSubmenu_->addSeparator();
  for (const auto& folder : LWTemplateManager::sharedManager()->templateSubfolders()) {
    // The folder with the identifier "all" gets no submenu, nor does a folder without templates,
    // which would open empty.
    if (folder->subfolderID() == pf::String("all") || folder->templateItems().empty()) continue;
    QMenu* sub = openTemplateSubmenu_->addMenu(toQString(folder->localizedName()));
    for (const auto& item : folder->templateItems()) {
      QAction* entry = sub->addAction(toQString(item->itemName()));
      entry->setData(toQString(item->itemID()));
      const pf::String identifier = item->itemID();
      // The identifier is copied into the connection, so the entry does not depend on the template
      // object. These entries bypass sendAction, and validation leaves them enabled.
      connect(entry, &QAction::triggered, this, [identifier] { LWTemplateManager::openTemplateWithID(identifier); });
    }
  }
}

// Builds the whole list anew from the document controller, then adds the clearing item. An entry
// shows the file name and keeps the full path in its tool tip and data, by which two files both
// named Report.tavren can be told apart.
void LWTavrenAppController::rebuildOpenRecentMenu() {
  openRecentMenu_->clear();
  auto* documents = LWTavrenDocumentController::sharedDocumentController();
  for (const auto& path : documents->recentDocumentPaths()) {
    QAction* item = openRecentMenu_->addAction(QString::fromStdString(path.filename().string()));
    item->setToolTip(QString::fromStdString(path.string()));
    item->setData(QString::fromStdString(path.string()));
    // The path is captured by value, because the list it comes from may change before the item is
    // chosen.
    connect(item, &QAction::triggered, this, [path] {
      LWTavrenDocumentController::sharedDocumentController()->openDocumentPresentingErrors(path);
    });
  }
  openRecentMenu_->addSeparator();
  QAction* clear = openRecentMenu_->addAction(localized("Clear Menu"));
  clear->setObjectName("clearRecentDocuments:");
  // Nothing to clear: the item cannot act.
  clear->setEnabled(!documents->recentDocumentPaths().empty());
  // Connected directly, without the action property, so validateMenu does not touch the enabled
  // state set above.
  connect(clear, &QAction::triggered, this,
          [] { LWTavrenDocumentController::sharedDocumentController()->clearRecentDocuments(); });
}

// Replaces the window list at the end of the menu each time it opens. Items made here carry the
// property lwWindowItem, and those without it, such as Minimize and Statistics, stay.
void LWTavrenAppController::rebuildWindowMenu() {
  for (QAction* item : windowMenu_->actions()) {
    if (item->property("lwWindowItem").toBool()) {
      // actions() returned a copy of the list, so taking an item out of the menu does not disturb
      // the loop.
      windowMenu_->removeAction(item);
      // The item leaves the menu at once but is destroyed later from the event loop, so a signal
      // still being delivered from it does not lose its sender.
      item->deleteLater();
    }
  }
  auto* documents = LWTavrenDocumentController::sharedDocumentController();
  LWAppDocument* front = documents->currentDocument();
  QAction* separator = windowMenu_->addSeparator();
  // The separator is marked too; otherwise one more would remain after each opening.
  separator->setProperty("lwWindowItem", true);
  for (const auto& d : documents->documents()) {
    QAction* item = windowMenu_->addAction(toQString(d->displayName()));
    item->setProperty("lwWindowItem", true);
    item->setCheckable(true);
    item->setChecked(d.get() == front);
    // The connection holds its own reference, so the document object lives at least until a later
    // rebuild has deleted this item.
    pf::Ref<LWAppDocument> document = d;
    connect(item, &QAction::triggered, this, [document] { document->showWindows(); });
  }
}

// Gives a window its own bar, while the menus on it are shared by the bars. QMenuBar does not take
// ownership of menus added this way, so they outlast a window that is destroyed with its bar.
QMenuBar* LWTavrenAppController::makeMenuBar(QWidget* window) {
  awakeFromNib();
  auto* bar = new QMenuBar(window);
  for (QMenu* menu : mainMenus_) bar->addMenu(menu);
  return bar;
}

// Asks for a file and opens it, or hands it to the import dialogs. A choice comes in one of two
// ways, by accepting a file or by entering a package folder, and both end in chosen; it stays
// empty when the person cancels.
void LWTavrenAppController::chooseAndOpenDocument() {
  QFileDialog dialog(QApplication::activeWindow(), localized("Open"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(localized("Tavren documents (*.tavren *.tavtem *.ttem);;Documents to import (*.rtf *.txt *.text *.opml *.doc *.docx *.odt *.fodt *.html *.htm);;All files (*)"));
  std::filesystem::path chosen;
  // A package document is a folder: entering one chooses it.
  connect(&dialog, &QFileDialog::directoryEntered, &dialog, [&](const QString& dir) {
    if (dir.endsWith(".tavren") || dir.endsWith(".tavtem")) {
      chosen = dir.toStdString();
      // Ends the dialog as rejected, so the test after exec() does not overwrite the chosen folder
      // with the dialog's own selection.
      dialog.reject();
    }
  });
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    chosen = dialog.selectedFiles().first().toStdString();
  // importWithOptions returning true means that it has dealt with the file, which must then not be
  // opened a second time.
  if (chosen.empty() || importWithOptions(QString::fromStdString(chosen.string()))) return;
  LWTavrenDocumentController::sharedDocumentController()->openDocumentPresentingErrors(chosen);
}

void LWTavrenAppController::presentError(const pf::Error* error, const QString& operation) {
  LWTavrenDocumentController::sharedDocumentController()->presentError(error, operation);
}

// Made at the first use and kept, so the window's state lasts between openings.
void LWTavrenAppController::showPreferencesPanel() {
  if (!preferences_) preferences_ = std::make_unique<LWPreferencesWindowController>();
  preferences_->showWindow();
}

void LWTavrenAppController::showAboutPanel() {
  if (!aboutPanel_) aboutPanel_ = pf::make<LWAboutPanel>();
  aboutPanel_->showAboutPanel();
}

// A panel apart from LWProgressPanel::sharedPanel, with its own nesting count, title and start
// time, so the two do not mix their operations. The controller keeps the reference and the caller
// gets a plain pointer, which it must not hold beyond the controller's life.
LWProgressPanel* LWTavrenAppController::rtfOpeningProgressNotifier() {
  if (!rtfProgressPanel_) rtfProgressPanel_ = pf::make<LWProgressPanel>();
  return rtfProgressPanel_.get();
}
