/*
 * Builds the find panel and turns its fields and boxes into searches, replacements and saved find
 * actions. A search takes the front document, the pattern, the formatting mapped to that
 * document's styles and the option and location bits, hands them to the document, and shows the
 * outcome as a caption. Finds and Replace All run inside withSliceHook, which lets events through
 * while searching_ blocks a second find or replace. Saving and loading go through the
 * LWNameQuestions hooks and LWFindActionManager, with getFindAction and setFindAction as the two
 * directions between the widgets and a stored action.
 */
#include "ui/find/LWNewFindPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/LWTavrenDocument.h"
#include "editing/styles/LWOperationProgressNotifier.h"
#include "find/actions/LWFindActionManager.h"
#include "find/regex/LWRegexEditing.h"
#include "find/regex/LWRegexElements.h"
#include "find/regex/LWRegexLiteral.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/Alert.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/find/LWFindSetWindow.h"
#include "ui/find/LWFindStyleSets.h"
#include "ui/find/LWRegexEditor.h"

namespace {

using ElementRow = LWNewFindPanel::ElementRow;

// The find field's element menu: title and a prototype of each element.
const ElementRow SearchElementRows[] = {
    {"Or", [] { return pf::Ref<LWRegex>(LWRegexOr::regexor()); }},
    {"Any character", [] { return pf::Ref<LWRegex>(LWRegexAnyCharacter::anyCharacter()); }},
    {"Digit", [] { return pf::Ref<LWRegex>(LWRegexDigit::digit()); }},
    {"Whitespace", [] { return pf::Ref<LWRegex>(LWRegexWhitespace::whitespace()); }},
    {"Letter", [] { return pf::Ref<LWRegex>(LWRegexLetter::letter()); }},
    {"Alphanumeric", [] { return pf::Ref<LWRegex>(LWRegexAlphanumeric::alphanumeric()); }},
    {"Character Range", [] { return pf::Ref<LWRegex>(LWRegexCharacterRange::characterRangeWithStart(97, 122)); }},
    {"Character Set", [] { return pf::Ref<LWRegex>(LWRegexCharacterSet::characterSetWithString("abc")); }},
    {"Word boundary", [] { return pf::Ref<LWRegex>(LWRegexWordBoundary::wordBoundary()); }},
    {"Negated Word boundary", [] { return pf::Ref<LWRegex>(LWRegexNegatedWordBoundary::negatedWordBoundary()); }},
    {"Paragraph boundary", [] { return pf::Ref<LWRegex>(LWRegexParagraphBoundary::paragraphBoundary()); }},
    {"Negated Paragraph boundary",
     [] { return pf::Ref<LWRegex>(LWRegexNegatedParagraphBoundary::negatedParagraphBoundary()); }},
    {"Text Start", [] { return pf::Ref<LWRegex>(LWRegexTextStart::textStart()); }},
    {"Text End", [] { return pf::Ref<LWRegex>(LWRegexTextEnd::textEnd()); }},
    {"Autotitle", [] { return pf::Ref<LWRegex>(LWRegexAutotitle::autotitle()); }},
    {"Citation", [] { return pf::Ref<LWRegex>(LWRegexCitation::citation()); }},
    {"Bookmark", [] { return pf::Ref<LWRegex>(LWRegexBookmark::bookmark()); }},
    {"Reference", [] { return pf::Ref<LWRegex>(LWRegexReference::reference()); }},
    {"Hyperlink", [] { return pf::Ref<LWRegex>(LWRegexHyperlink::hyperlink()); }},
    {"Backreference", [] { return pf::Ref<LWRegex>(LWRegexBackreference::backreferenceWithIndex(1)); }},
    {"Anything", [] { return pf::Ref<LWRegex>(LWRegexAnything::anything()); }},
};
// Like the search rows, these hold a function rather than an element: the element is requested
// when a menu entry is chosen, and setting up the table does not call into the regex classes.
const ElementRow ReplaceElementRows[] = {
    {"Backreference", [] { return pf::Ref<LWRegex>(LWRegexBackreference::backreferenceWithIndex(1)); }},
    {"Found expression", [] { return pf::Ref<LWRegex>(LWRegexFoundExpression::foundExpression()); }},
};

// The option and location boxes: label, object name and bit.
struct BoxRow {
  // Untranslated; the constructor passes it through localized() when it makes the box.
  const char* label;
  const char* name;
  // One flag of a 16-bit mask. Options and locations are separate masks, so a bit has a meaning
  // only together with its own table.
  uint16_t bit;
};
// Paired by position with the box arrays in the constructor, matchOptions and setMatchOptions. A
// row moved or added here needs the same change in those three, or a box would carry another row's
// bit.
const BoxRow OptionRows[] = {
    {"Whole words", "option_wholeWords", LWRegexWholeWords},
    {"Ignore case", "option_ignoreCase", LWRegexIgnoreCase},
    {"Ignore diacritics", "option_ignoreDiacritics", LWRegexIgnoreDiacritics},
    {"Search from beginning", "option_searchFromBegining", LWRegexFromTop},
};
// Paired by position with the arrays in the constructor, matchLocation and setMatchLocation.
// Selection has no row, because it also decides which of the other boxes can be changed and is
// handled on its own.
const BoxRow LocationRows[] = {
    {"Main text", "searchInside_mainText", LWMatchLocationDocumentText},
    {"Notes", "searchInside_notes", LWMatchLocationNotes},
    {"Autotitles", "searchInside_autotitles", LWMatchLocationAutotitles},
    {"Headers and footers", "searchInside_headersAndFooters", LWMatchLocationHeadersAndFooters},
    {"Citations", "searchInside_citations", LWMatchLocationCitations},
    {"Hyperlinks", "searchInside_hyperlinks", LWMatchLocationHyperlinks},
};

// Wraps the text as one literal element in a group, the form a field takes, so a selected "a.b"
// goes in as text and not as pattern elements.
pf::Ref<LWRegexGroup> literalGroup(const pf::String& text) {
  return LWRegexGroup::groupWithElements({LWRegexLiteral::literalWithString(text)}, "", false, true, false, 1, 1,
                                         true);
}

}  // namespace

// The order matters towards the end: the element menus and the field connections use both fields,
// and setOptionsToDefault writes to the boxes, so these steps come after all widgets are made.
// Qt::Tool makes the panel a window of its own even when it has a parent.
LWNewFindPanel::LWNewFindPanel(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName("NewFindPanel");
  setWindowTitle(localized("Find"));
  auto* layout = new QVBoxLayout(this);

  auto makeButton = [this](const char* title, const char* name, auto slot, QChar key = QChar()) {
    QPushButton* button = LWMakeFindButton(this, title, name, key);
    connect(button, &QPushButton::clicked, this, slot);
    return button;
  };
  // Takes the addresses of the two members to fill, so the find row and the replace row are built
  // by the same steps.
  auto makeField = [this, layout](const char* label, const char* name, LWRegexEditor** field, QToolButton** insert) {
    auto* row = new QHBoxLayout;
    auto* title = new QLabel(localized(label), this);
    title->setMinimumWidth(60);
    row->addWidget(title);
    *field = new LWRegexEditor(this);
    (*field)->setObjectName(name);
    // Named by its label, without the colon.
    (*field)->setAccessibleName(localized(label).remove(QLatin1Char(':')).trimmed());
    title->setBuddy(*field);
    row->addWidget(*field, 1);
    *insert = new QToolButton(this);
    (*insert)->setText(localized("Insert element"));
    (*insert)->setPopupMode(QToolButton::InstantPopup);
    row->addWidget(*insert);
    layout->addLayout(row);
  };
  makeField("Find:", "search_field", &search_field, &search_insertElement);
  search_insertElement->setObjectName("search_insertElement");
  search_insertElement->setAccessibleDescription(localized("Inserts an element into the find pattern"));
  makeField("Replace:", "replace_field", &replace_field, &replace_insertElement);
  replace_insertElement->setObjectName("replace_insertElement");
  replace_insertElement->setAccessibleDescription(localized("Inserts an element into the replacement"));
  // Focus given to the panel itself goes on to the find field.
  setFocusProxy(search_field);

  auto* fieldButtons = new QHBoxLayout;
  // The button names the direction it would switch to, so after a click that turns the fields
  // right to left it reads "Left to right". The find field's state decides for both fields, which
  // keeps them alike. The lambda reads the member direction at the click, when it has long been
  // assigned.
  direction = makeButton("Right to left", "direction", [this] {
    const bool rtl = !search_field->isRightToLeft();
    search_field->setRightToLeft(rtl);
    replace_field->setRightToLeft(rtl);
    direction->setText(localized(rtl ? "Left to right" : "Right to left"));
  });
  search_group = makeButton("Group", "search_group", [this] { search_field->groupSelection(); });
  search_ungroup = makeButton("Ungroup", "search_ungroup", [this] { search_field->ungroupSelection(); });
  search_clearFormatting =
      makeButton("Clear Find Formatting", "search_clearFormatting", [this] { search_field->clearFormatting(); });
  replace_clearFormatting =
      makeButton("Clear Replace Formatting", "replace_clearFormatting", [this] { replace_field->clearFormatting(); });
  for (QPushButton* b : {direction, search_group, search_ungroup, search_clearFormatting, replace_clearFormatting})
    fieldButtons->addWidget(b);
  fieldButtons->addStretch(1);
  layout->addLayout(fieldButtons);

  auto* boxes = new QHBoxLayout;
  auto* options = new QGroupBox(localized("Options"), this);
  auto* optionsLayout = new QVBoxLayout(options);
  // Addresses of the members, since the boxes do not exist yet; the loop below fills them in the
  // order of OptionRows.
  QCheckBox** optionBoxes[] = {&option_wholeWords, &option_ignoreCase, &option_ignoreDiacritics,
                               &option_searchFromBegining};
  for (size_t i = 0; i < std::size(OptionRows); ++i) {
    *optionBoxes[i] = new QCheckBox(localized(OptionRows[i].label), options);
    (*optionBoxes[i])->setObjectName(OptionRows[i].name);
    optionsLayout->addWidget(*optionBoxes[i]);
  }
  auto* inside = new QGroupBox(localized("Search in"), this);
  auto* insideLayout = new QGridLayout(inside);
  searchInside_selection = new QCheckBox(localized("Selection"), inside);
  searchInside_selection->setObjectName("searchInside_selection");
  // toggled is also emitted when code changes the box, which is why setMatchLocation blocks it
  // while restoring a state.
  connect(searchInside_selection, &QCheckBox::toggled, this, [this] { adjustLocationCheckboxesToMakeSense(); });
  insideLayout->addWidget(searchInside_selection, 0, 0);
  QCheckBox** locationBoxes[] = {&searchInside_mainText, &searchInside_notes, &searchInside_autotitles,
                                 &searchInside_headersAndFooters, &searchInside_citations, &searchInside_hyperlinks};
  for (size_t i = 0; i < std::size(LocationRows); ++i) {
    *locationBoxes[i] = new QCheckBox(localized(LocationRows[i].label), inside);
    (*locationBoxes[i])->setObjectName(LocationRows[i].name);
    // Cell 0,0 holds Selection, so the places start one cell later and run down in columns of
    // four: Notes (i = 1) goes to row 2, column 0, and Headers and footers (i = 3) to row 0,
    // column 1.
    insideLayout->addWidget(*locationBoxes[i], int(i + 1) % 4, int(i + 1) / 4);
  }
  boxes->addWidget(options);
  boxes->addWidget(inside, 1);
  layout->addLayout(boxes);

  auto* commands = new QHBoxLayout;
  // The letters are looked for in the translated titles, in the case given here; a translation
  // without the letter leaves its button with no access key.
  saveFindActionButton_ = makeButton("Save…", "saveFindActionButton", [this] { saveFindActionButton(); }, 'S');
  loadFindActionButton_ = makeButton("Load…", "loadFindActionButton", [this] { loadFindActionButton(); }, 'L');
  replaceAll_ = makeButton("Replace All", "replaceAll", [this] { replaceAll(); }, 'A');
  replaceButton_ = makeButton("Replace", "replaceButton", [this] { replaceButton(); }, 'R');
  replaceAndFind_ = makeButton("Replace & Find", "replaceAndFind", [this] { replaceAndFind(); }, 'F');
  findPreviousButton_ = makeButton("Previous", "findPreviousButton", [this] { findPreviousButton(); }, 'P');
  findNextButton_ = makeButton("Next", "findNextButton", [this] { findNextButton(); }, 'N');
  // Qt gives a default button its Return behaviour only in dialogs. The panel is a plain QWidget,
  // so keyPressEvent handles Return itself.
  findNextButton_->setDefault(true);
  for (QPushButton* b : {saveFindActionButton_, loadFindActionButton_}) commands->addWidget(b);
  commands->addStretch(1);
  for (QPushButton* b : {replaceAll_, replaceButton_, replaceAndFind_, findPreviousButton_, findNextButton_})
    commands->addWidget(b);
  layout->addLayout(commands);

  searchResultCaption = new QLabel(this);
  searchResultCaption->setObjectName("searchResultCaption");
  searchResultCaption->setAccessibleDescription(localized("Search result"));
  layout->addWidget(searchResultCaption);

  buildSearchElementMenu();
  buildReplaceElementMenu();
  connect(search_field, &LWRegexEditor::selectionChanged, this, [this] { adjustGroupButtons(); });
  // A clear-formatting button is enabled while its field has formatting.
  connect(search_field, &LWRegexEditor::attributesChanged, search_clearFormatting, &QWidget::setEnabled);
  connect(replace_field, &LWRegexEditor::attributesChanged, replace_clearFormatting, &QWidget::setEnabled);
  // No signal has come from the fields yet, so the buttons start in the state of two fields
  // without formatting; the connections above take over from here.
  search_clearFormatting->setEnabled(false);
  replace_clearFormatting->setEnabled(false);
  // What is pasted or dropped into a field becomes a search or a replace expression (capturing groups of a copied
  // search become backreferences, numbered as they were where they came from).
  search_field->filterPastedRegex = [](pf::Ref<LWRegexGroup> pasted, int32_t) {
    return LWRegexGroupByConvertingToSearchExpression(*pasted);
  };
  replace_field->filterPastedRegex = [](pf::Ref<LWRegexGroup> pasted, int32_t groupOffset) {
    return LWRegexGroupByConvertingToReplaceExpression(*pasted, groupOffset);
  };
  setOptionsToDefault();
  adjustGroupButtons();

  // Assigns only the LWNameQuestions part of the panel, filling its three hooks. They are ordinary
  // members, so they can be set to something else once the panel exists.
  static_cast<LWNameQuestions&>(*this) = LWNameQuestions::dialogsOver(this);
}

LWNewFindPanel::~LWNewFindPanel() = default;

QString LWNewFindPanel::caption() const { return searchResultCaption->text(); }

// An empty text clears the caption without a translation lookup; any other text is a key for
// localized(). Text that is already translated or composed goes to the QString overload.
void LWNewFindPanel::setCaption(const char* text, bool beep) { setCaption(*text ? localized(text) : QString(), beep); }

void LWNewFindPanel::setCaption(const QString& localizedText, bool beep) {
  searchResultCaption->setText(localizedText);
  if (beep) QApplication::beep();
}

// --- Element menus ----------------------------------------------------------------------------------------------

template <size_t N>
QMenu* LWNewFindPanel::makeElementMenu(const char* name, LWRegexEditor* field, const ElementRow (&rows)[N]) {
  auto* menu = new QMenu(this);
  menu->setObjectName(name);
  menu->addSection(localized("Insert element"));
  for (const ElementRow& row : rows) {
    QAction* item = menu->addAction(localized(row.title));
    // The untranslated title names the action, so it can be found by the same name in every
    // interface language.
    item->setObjectName(row.title);
    // The row's function is copied into the handler. The field takes the focus before the
    // insertion, so typing goes on there after the new element.
    connect(item, &QAction::triggered, this, [field, make = row.make] {
      field->setFocus();
      field->insertElementAtSelection(make());
    });
  }
  return menu;
}

// Adds to the element rows what depends on the moment. The Custom submenu and the state of Add
// Selection are brought up to date by aboutToShow, so nothing has to tell the panel that an
// expression was saved.
void LWNewFindPanel::buildSearchElementMenu() {
  searchMenu_ = makeElementMenu("search_insertElementMenu", search_field, SearchElementRows);
  searchMenu_->addSeparator();
  customMenu_ = searchMenu_->addMenu(localized("Custom"));
  customMenu_->setObjectName("Custom");
  // The saved expressions, folders as submenus, listed again each time the menu opens.
  connect(customMenu_, &QMenu::aboutToShow, this, [this] {
    customMenu_->clear();
    // A std::function because the lambda calls itself for each folder. It is gone once the menu is
    // filled, so the handlers connected inside it capture only this and copies of the name and
    // path, never the loop's references.
    std::function<void(QMenu*, const std::vector<LWFindActionManager::Item>&)> fill =
        [&](QMenu* menu, const std::vector<LWFindActionManager::Item>& items) {
          for (const LWFindActionManager::Item& item : items) {
            if (item.isFolder) {
              fill(menu->addMenu(toQString(item.name)), item.contents);
              continue;
            }
            QAction* action = menu->addAction(toQString(item.name));
            connect(action, &QAction::triggered, this, [this, name = item.name, path = item.fullPath] {
              search_field->setFocus();
              // The expression is loaded at the click, not when the menu is listed. If it cannot
              // be loaded, there is a beep and the pattern stays as it is.
              if (pf::Ref<LWRegexGroup> expression =
                      LWFindActionManager::findExpressions().loadFindExpressionWithName(name, path))
                search_field->insertElementAtSelection(expression);
              else
                QApplication::beep();
            });
          }
        };
    fill(customMenu_, LWFindActionManager::findExpressions().items());
  });
  addSelectionItem_ = searchMenu_->addAction(localized("Add Selection to Menu"));
  addSelectionItem_->setObjectName("addSelectionToCustomMenu");
  connect(addSelectionItem_, &QAction::triggered, this, [this] { addSelectionToCustomMenu(); });
  connect(searchMenu_, &QMenu::aboutToShow, this,
          [this] { addSelectionItem_->setEnabled(search_field->hasSelection()); });
  search_insertElement->setMenu(searchMenu_);
}

void LWNewFindPanel::buildReplaceElementMenu() {
  replaceMenu_ = makeElementMenu("replace_insertElementMenu", replace_field, ReplaceElementRows);
  replace_insertElement->setMenu(replaceMenu_);
}

// Group and Ungroup both act on the find field's selection, so they share one condition. The
// constructor calls this once for the initial state, and selectionChanged afterwards.
void LWNewFindPanel::adjustGroupButtons() {
  search_group->setEnabled(search_field->hasSelection());
  search_ungroup->setEnabled(search_field->hasSelection());
}

// --- Options and places --------------------------------------------------------------------------------------------

uint16_t LWNewFindPanel::matchOptions() const {
  // Joins the bits of the checked boxes: with Whole words and Ignore case checked the result is
  // LWRegexWholeWords | LWRegexIgnoreCase, with none checked it is 0.
  uint16_t options = 0;
  const QCheckBox* boxes[] = {option_wholeWords, option_ignoreCase, option_ignoreDiacritics,
                              option_searchFromBegining};
  for (size_t i = 0; i < std::size(OptionRows); ++i)
    if (boxes[i]->isChecked()) options |= OptionRows[i].bit;
  return options;
}

// Sets every option box, so a missing bit clears its box. Bits without a row are dropped:
// matchOptions will not return them afterwards.
void LWNewFindPanel::setMatchOptions(uint16_t options) {
  QCheckBox* boxes[] = {option_wholeWords, option_ignoreCase, option_ignoreDiacritics, option_searchFromBegining};
  for (size_t i = 0; i < std::size(OptionRows); ++i) boxes[i]->setChecked(options & OptionRows[i].bit);
}

// Reads the boxes as they stand, disabled ones included. With Selection checked, main text is
// forced on, so the result holds at least LWMatchLocationSelection | LWMatchLocationDocumentText.
// 0 means that no place is chosen, which documentToSearch refuses.
uint16_t LWNewFindPanel::matchLocation() const {
  uint16_t location = searchInside_selection->isChecked() ? LWMatchLocationSelection : 0;
  const QCheckBox* boxes[] = {searchInside_mainText, searchInside_notes, searchInside_autotitles,
                              searchInside_headersAndFooters, searchInside_citations, searchInside_hyperlinks};
  for (size_t i = 0; i < std::size(LocationRows); ++i)
    if (boxes[i]->isChecked()) location |= LocationRows[i].bit;
  return location;
}

void LWNewFindPanel::setMatchLocation(uint16_t location) {
  // Without the block, checking Selection would run adjustLocationCheckboxesToMakeSense before the
  // other boxes have their new states, and the cache would keep the old ones. The call at the end
  // does that work once all bits are in place.
  const QSignalBlocker block(searchInside_selection);
  // Restored states of the boxes the selection box disabled come from the bits set here.
  searchInside_mainText->setEnabled(true);
  searchInside_notes->setEnabled(true);
  searchInside_headersAndFooters->setEnabled(true);
  searchInside_selection->setChecked(location & LWMatchLocationSelection);
  QCheckBox* boxes[] = {searchInside_mainText, searchInside_notes, searchInside_autotitles,
                        searchInside_headersAndFooters, searchInside_citations, searchInside_hyperlinks};
  for (size_t i = 0; i < std::size(LocationRows); ++i) boxes[i]->setChecked(location & LocationRows[i].bit);
  // For Selection | Notes this caches Notes as on and main text as off, then forces main text on
  // and Notes off. Unchecking Selection later brings back Notes on and main text off.
  adjustLocationCheckboxesToMakeSense();
}

// Whether main text is enabled serves as the record of which state the boxes are in. Each branch
// needs the boxes to be in the other state, so a repeated call changes nothing and cannot
// overwrite the cache with forced values. Autotitles, citations and hyperlinks stay free in both
// states.
void LWNewFindPanel::adjustLocationCheckboxesToMakeSense() {
  QCheckBox* forced[] = {searchInside_mainText, searchInside_notes, searchInside_headersAndFooters};
  if (searchInside_selection->isChecked() && searchInside_mainText->isEnabled()) {
    // Must be read before the boxes are forced below, or there would be nothing to restore. The
    // mask holds all places, but only the bits of the three forced boxes are read back.
    cache_locationBeforeDisablingCheckboxes = matchLocation();
    for (QCheckBox* box : forced) box->setEnabled(false);
    searchInside_mainText->setChecked(true);
    searchInside_notes->setChecked(false);
    searchInside_headersAndFooters->setChecked(false);
  } else if (!searchInside_selection->isChecked() && !searchInside_mainText->isEnabled()) {
    for (QCheckBox* box : forced) box->setEnabled(true);
    searchInside_mainText->setChecked(cache_locationBeforeDisablingCheckboxes & LWMatchLocationDocumentText);
    searchInside_notes->setChecked(cache_locationBeforeDisablingCheckboxes & LWMatchLocationNotes);
    searchInside_headersAndFooters->setChecked(cache_locationBeforeDisablingCheckboxes &
                                               LWMatchLocationHeadersAndFooters);
  }
}

// The location mask has no selection bit, so a checked Selection box is cleared and the boxes it
// had disabled are enabled again.
void LWNewFindPanel::setOptionsToDefault() {
  setMatchOptions(LWRegexIgnoreCase);
  setMatchLocation(LWMatchLocationDocumentText | LWMatchLocationNotes | LWMatchLocationAutotitles |
                   LWMatchLocationHeadersAndFooters | LWMatchLocationCitations | LWMatchLocationHyperlinks);
}

// --- Formatting ---------------------------------------------------------------------------------------------------

pf::Ref<pf::Dictionary> LWNewFindPanel::resolveAttributesWithFrontDocEnvironment(const LWRegexEditor& field,
                                                                                 LWTavrenDocument* document) {
  // A field without formatting gives null, not an empty dictionary, and the find and replace
  // commands pass that null on to the document.
  if (!field.hasFormatting()) return nullptr;
  // The style chosen in the field's style set becomes the front document's style of the same name.
  LWStyleSet* documentStyles = document && document->textModel() ? document->textModel()->styleSet() : nullptr;
  return LWFindAttributesInDocumentStyles(field.characterAttributes(), documentStyles);
}

pf::Ref<pf::Dictionary> LWNewFindPanel::resolvedFindAttributes(LWTavrenDocument* document) const {
  return resolveAttributesWithFrontDocEnvironment(*search_field, document);
}

pf::Ref<pf::Dictionary> LWNewFindPanel::resolvedReplaceAttributes(LWTavrenDocument* document) const {
  return resolveAttributesWithFrontDocEnvironment(*replace_field, document);
}

// --- Commands ---------------------------------------------------------------------------------------------------------

void LWNewFindPanel::showPanel() {
  // Only a hidden panel is sized and centred; a visible one stays where the user put it. The size
  // is adjusted first because the position depends on it: a 400 by 200 panel on a 1000 by 800 area
  // at the origin is moved to 300, 300.
  if (!isVisible()) {
    adjustSize();
    if (QScreen* screen = QApplication::primaryScreen())
      move(screen->availableGeometry().center() - rect().center());
  }
  show();
  raise();
  activateWindow();
  search_field->setFocus(Qt::OtherFocusReason);
  // With the whole pattern selected, typing replaces the previous search.
  search_field->selectAll();
  setCaption("", false);
  // The fields offer the character styles of the document in front.
  if (LWTavrenDocument* document = getFrontDocument())
    if (LWStyleSet* styles = document->textModel() ? document->textModel()->styleSet() : nullptr)
      for (LWRegexEditor* field : {search_field, replace_field}) field->setTheStyleSet(pf::Ref<LWStyleSet>(styles));
}

// Also false during a search, because the events handled between its slices could otherwise lead
// to a second one.
bool LWNewFindPanel::canFind() const { return !searching_ && !search_field->regex()->isEmpty(); }

// Runs the command with the document's slice hook set and returns its result. The flags and the
// event filter are in place before the hook can first be called, and the hook is taken off before
// the filter and searching_ are. Calls must not be nested, since the inner one would remove the
// hook and clear searching_ for the outer; the commands make sure of that by going through
// documentToSearch first.
template <class F>
auto LWNewFindPanel::withSliceHook(LWTavrenDocument& document, F&& command) {
  // Between slices of a long search the windows redraw and answer; what a person types or clicks meanwhile is
  // held back (the search walks the text as it was), but Escape stops the search.
  struct HoldInput final : QObject {
    LWNewFindPanel* panel;
    explicit HoldInput(LWNewFindPanel* p) : panel(p) {}
    bool eventFilter(QObject*, QEvent* event) override {
      switch (event->type()) {
        case QEvent::KeyPress:
          if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) panel->cancelRequested_ = true;
          // The filter sits on the application, so returning true keeps the key from every window.
          // Escape therefore only raises the flag and does not also close the panel through
          // keyPressEvent.
          return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::InputMethod:
        // A close request is held back too, so that a window does not close in the middle of the
        // search.
        case QEvent::Close: return true;
        // Everything else, such as paint and timer events, goes through, which keeps the windows
        // drawn.
        default: return false;
      }
    }
  } hold(this);
  searching_ = true;
  cancelRequested_ = false;
  // An event handled between slices could release the document. This reference keeps it alive
  // until the hook has been taken off.
  pf::Ref<LWTavrenDocument> keep(&document);
  qApp->installEventFilter(&hold);
  document.setSearchSliceHook([this] {
    // Handles waiting events for about 10 milliseconds at most, so that the search soon gets its
    // turn again. The filter may set cancelRequested_ during this call, so the flag is read after
    // it.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return !cancelRequested_;
  });
  auto result = command();
  document.setSearchSliceHook(nullptr);
  qApp->removeEventFilter(&hold);
  searching_ = false;
  return result;
}

// Everything is read from the widgets before the search starts. The references hold the pattern
// and the attributes for the whole run, whatever happens to the fields while events are handled
// between slices.
bool LWNewFindPanel::runFind(LWTavrenDocument& document, bool backwards) {
  pf::Ref<LWRegexGroup> regex = search_field->regexRef();
  pf::Ref<pf::Dictionary> attributes = resolvedFindAttributes(&document);
  const uint16_t options = matchOptions(), location = matchLocation();
  return withSliceHook(document, [&] {
    return document.findNextOccurrenceOfRegex(regex.get(), attributes.get(), options, location, backwards);
  });
}

// The common gate of the find commands, Replace & Find and Replace All. During a search it returns
// null and leaves the caption alone. Otherwise a missing document, an empty pattern and an empty
// location mask all show whyNot with a beep, and the caller just returns.
LWTavrenDocument* LWNewFindPanel::documentToSearch(const char* whyNot) {
  if (searching_) return nullptr;
  LWTavrenDocument* document = getFrontDocument();
  if (document && !search_field->regex()->isEmpty() && matchLocation() != 0) return document;
  setCaption(whyNot, true);
  return nullptr;
}

// Success clears the caption, so an earlier "Nothing found" does not stay. A search that was cut
// short is told apart from a completed one, because the part it did not reach may still hold a
// match.
void LWNewFindPanel::captionAfterFind(LWTavrenDocument& document, bool found) {
  if (found)
    setCaption("", false);
  else if (document.lastSearchWasCut())
    setCaption(searchStoppedCaption(document, "Search stopped"), true);
  else
    setCaption("Nothing found", true);
}

// A search cut by its limit on page 12 gives "Search stopped at page 12: work limit reached". The
// page number 0 stands for no known page and gives only the short text. The sentence is translated
// as a whole, so a translation can place %@ and %d where it needs them.
QString LWNewFindPanel::searchStoppedCaption(LWTavrenDocument& document, const char* stopped) {
  // Stopped by the person, the caption says only that; stopped by its work limit, it says where.
  if (document.lastSearchWasStopped() || document.lastSearchCutPage() == 0) return localized(stopped);
  return localized("%@ at page %d: work limit reached")
      .replace("%@", localized(stopped))
      .replace("%d", QString::number(document.lastSearchCutPage()));
}

void LWNewFindPanel::find(bool backwards) {
  if (LWTavrenDocument* document = documentToSearch("Find field empty or no search location specified"))
    captionAfterFind(*document, runFind(*document, backwards));
}

// Needs neither a find pattern nor a location, so it does not use documentToSearch and has to test
// searching_ itself. An empty replace field is not refused here.
void LWNewFindPanel::replaceButton() {
  if (searching_) return;
  LWTavrenDocument* document = getFrontDocument();
  if (!document) return setCaption("No document", true);
  pf::Ref<pf::Dictionary> attributes = resolvedReplaceAttributes(document);
  if (document->replaceWithRegex(replace_field->regex(), attributes.get()))
    setCaption("", false);
  else
    setCaption("Nothing replaced", true);
}

// The replacement comes first and its result is not examined: the forward search follows whether
// or not something was replaced, and the caption tells only how the search went.
void LWNewFindPanel::replaceAndFind() {
  LWTavrenDocument* document = documentToSearch("Find field empty");
  if (!document) return;
  pf::Ref<pf::Dictionary> attributes = resolvedReplaceAttributes(document);
  document->replaceWithRegex(replace_field->regex(), attributes.get());
  captionAfterFind(*document, runFind(*document, false));
}

void LWNewFindPanel::replaceAll() {
  LWTavrenDocument* document = documentToSearch("Find or Replace field empty");
  if (!document) return;
  pf::Ref<pf::Dictionary> find = resolvedFindAttributes(document);
  pf::Ref<pf::Dictionary> replace = resolvedReplaceAttributes(document);
  // The application's progress panel follows the phases of a long replacement.
  LWOperationProgressNotifier* progress = progressNotifier ? progressNotifier() : nullptr;
  // The provider may be unset or may return null, and then both the start and the finish call are
  // left out. Once started, the operation is finished on every outcome, including a run stopped by
  // Escape, before the caption is chosen.
  if (progress) progress->operationDidStart(fromQString(localized("Replace all")));
  pf::Ref<LWRegexGroup> findRegex = search_field->regexRef(), replaceRegex = replace_field->regexRef();
  const uint16_t options = matchOptions(), location = matchLocation();
  // The windows answer while it runs, and Escape stops it (then nothing is replaced).
  const uint32_t count = withSliceHook(*document, [&] {
    return document->replaceAllRegex(findRegex.get(), find.get(), options, location, replaceRegex.get(),
                                     replace.get(), progress, false);
  });
  if (progress) progress->operationDidFinish();
  // A count of 3 shows "3 Replaced" without a beep. A count of 0 has two causes, a search that was
  // cut short or no match at all, and lastSearchWasCut tells them apart.
  if (count > 0)
    searchResultCaption->setText(localized("%d Replaced").replace("%d", QString::number(count)));
  else if (document->lastSearchWasCut())
    setCaption(searchStoppedCaption(*document, "Nothing replaced: search stopped"), true);
  else
    setCaption("Nothing replaced", true);
}

// Makes the selected text the new pattern but does not start a search. Without a document or
// selected text, the panel keeps its pattern and options. The undo history is cleared last, so
// undo in the field cannot bring back the former pattern or its formatting.
void LWNewFindPanel::useSelectionForFind() {
  LWTavrenDocument* document = getFrontDocument();
  if (!document) return;
  const pf::String selection = document->getSelectionAsString();
  if (selection.isEmpty()) return;
  search_field->setRegex(literalGroup(selection));
  search_field->clearFormatting();
  search_field->clearUndoStack();
  setOptionsToDefault();
}

// Gets the keys that the focused child did not use. Return and Enter find the next match with any
// modifiers; Escape closes the panel only without modifiers, so Shift+Escape goes on to QWidget.
void LWNewFindPanel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return findNextButton();
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

// --- Find actions and custom expressions ------------------------------------------------------------------------------

bool LWNewFindPanel::approveName(const pf::String& name, bool expression) {
  // Only the chosen manager is asked, so an expression may have the same name as a find action
  // without a question. The result says whether the save may go ahead: at once for a new name,
  // after a Replace for an existing one.
  LWFindActionManager& manager =
      expression ? LWFindActionManager::findExpressions() : LWFindActionManager::findActions();
  // (A name that cannot be a file name is approved here and refused by the save, with its alert.)
  if (!manager.existsWithName(name)) return true;
  const QString quoted = toQString(name);
  if (expression)
    return confirmReplace(
        localized("The Find Expression \"%@\" already exists. Do you want to replace it?").replace("%@", quoted),
        localized("A Find Expression with that name already exists. Replacing it will overwrite its current contents."));
  return confirmReplace(
      localized("The Find Action \"%@\" already exists. Do you want to replace it?").replace("%@", quoted),
      localized("A Find Action with that name already exists. Replacing it will overwrite its current contents. "
                "Changes to this Find Action might affect FindSets that are using this Action."));
}

// Saves the selected part of the find pattern under a name, which the Custom submenu lists the
// next time it opens. An empty name or a declined replacement ends the command without saving.
void LWNewFindPanel::addSelectionToCustomMenu() {
  pf::Ref<LWRegexGroup> extracted = search_field->extractSelectedRegex();
  if (!extracted) return QApplication::beep();
  // When the extracted group holds nothing but another group, the inner one is saved, with its own
  // name and display setting: a selected group named "date" is offered as "date" and not as the
  // untitled name.
  if (extracted->elements().size() == 1)
    if (auto inner = pf::cast<LWRegexGroup>(extracted->elements()[0])) extracted = inner;
  const pf::String initial =
      extracted->name().isEmpty() ? fromQString(localized("untitled find expression")) : extracted->name();
  const pf::String name = askForName(localized("Save Custom Find Expression"), initial);
  if (name.isEmpty() || !approveName(name, true)) return;
  pf::Ref<LWRegexGroup> named = extracted->regexGroupBySettingName(name, extracted->displayAsName());
  if (!LWFindActionManager::findExpressions().saveFindExpression(named.get()))
    pf::runAlert({fromQString(localized("Can't save expression")), fromQString(localized("Could not save the expression.")),
                  fromQString(localized("OK"))});
}

namespace {

// The name of a field's character style, "" for any.
pf::String styleNameOf(const LWRegexEditor& field) {
  // The cast gives null both for a missing style and for an object of another class, so either
  // counts as any style.
  auto* style = dynamic_cast<LWCharacterStyle*>(field.characterAttributes()->objectForKey(kCharacterStyleKey));
  return style ? style->styleName() : pf::String(u"");
}

pf::String styleSetNameOf(const LWRegexEditor& field) {
  return field.styleSet() ? field.styleSet()->name() : pf::String(u"");
}

// A field takes a find action's pattern and formatting (its style name read in the style set), with no undo history.
void setFieldFromAction(LWRegexEditor& field, pf::Ref<LWRegexGroup> regex, const pf::Dictionary* overrides,
                        const pf::String& styleName, LWStyleSet* styles) {
  // The style set has to be in place before the name is resolved, because the lookup reads
  // field.styleSet(); with null styles the field keeps the set it had. The action's attributes are
  // laid over those of the cleared field, so a key the action lacks keeps its cleared value. The
  // undo stack goes last, to cover the changes made here.
  field.clearAllAttributes(false);
  field.setRegex(std::move(regex));
  if (styles) field.setTheStyleSet(pf::Ref<LWStyleSet>(styles));
  pf::Ref<pf::MutableDictionary> attributes = field.characterAttributes()->mutableCopy();
  attributes->addEntriesFromDictionary(
      *LWFindAction::resolvedAttributesWithUnresolvedAttributes(overrides, styleName, field.styleSet()));
  field.setCharacterAttributes(*attributes);
  field.clearUndoStack();
}

}  // namespace

// Styles are stored by name together with the name of their style set, not as objects, so the
// action does not depend on the document in front. setFindAction looks the names up again when the
// action is loaded.
pf::Ref<LWFindAction> LWNewFindPanel::getFindAction() const {
  return pf::make<LWFindAction>(search_field->regexRef(), search_field->activeCharacterOverrides(),
                                styleNameOf(*search_field), styleSetNameOf(*search_field), replace_field->regexRef(),
                                replace_field->activeCharacterOverrides(), styleNameOf(*replace_field),
                                styleSetNameOf(*replace_field), matchLocation(), matchOptions());
}

void LWNewFindPanel::setFindAction(const LWFindAction& action) {
  // Style names are read in the application's style set the action names (the default set when there is none of
  // that name); a search maps the style into the front document's style of the same name.
  LWTavrenDocument* document = getFrontDocument();
  // Only a fallback for an application without a style-set manager. If there is no front document
  // either, this is null and the fields keep the style sets they have.
  LWStyleSet* styles = document && document->textModel() ? document->textModel()->styleSet() : nullptr;
  setFieldFromAction(*search_field, pf::Ref<LWRegexGroup>(action.findExpression()), action.findCharacterOverrides(),
                     action.findCharacterStyleName(), LWFindActionStyleSet(action.findStyleSetName(), styles));
  setFieldFromAction(*replace_field, pf::Ref<LWRegexGroup>(action.replaceExpression()), action.replaceOverrides(),
                     action.replaceCharacterStyleName(), LWFindActionStyleSet(action.replaceStyleSetName(), styles));
  setMatchLocation(action.matchLocation());
  setMatchOptions(action.matchOptions());
  search_field->setFocus();
  search_field->selectAll();
  setCaption("", false);
}

// Offers the name last saved or loaded, so saving a changed action again leads to the question
// about replacing it. The name is remembered before the save is tried, so it is offered again
// after a failed one.
void LWNewFindPanel::saveFindActionButton() {
  const pf::String initial =
      findActionName_.isEmpty() ? fromQString(localized("untitled Find Action")) : findActionName_;
  const pf::String name = askForName(localized("Save Find Action"), initial);
  if (name.isEmpty() || !approveName(name, false)) return;
  findActionName_ = name;
  if (!LWFindActionManager::findActions().saveFindAction(getFindAction().get(), name))
    pf::runAlert({fromQString(localized("Can't save Find Action")),
                  fromQString(localized("Could not save the Find Action.")), fromQString(localized("OK"))});
}

void LWNewFindPanel::loadFindActionButton() {
  const pf::String name = chooseName(localized("Load Find Action"), LWFindActionManager::findActions().nameList());
  if (name.isEmpty()) return;
  // The name and the fields change only once the action has been loaded; a failed load beeps and
  // leaves both as they were.
  if (pf::Ref<LWFindAction> action = LWFindActionManager::findActions().loadFindActionWithName(name)) {
    findActionName_ = name;
    setFindAction(*action);
  } else {
    QApplication::beep();
  }
}

// Loads the action before anything is shown, so a deleted one gives the warning and false, with
// the panel, its fields and the remembered name unchanged.
bool LWNewFindPanel::showPanelAndLoadActionNamed(const pf::String& name) {
  pf::Ref<LWFindAction> action = LWFindActionManager::findActions().loadFindActionWithName(name);
  if (!action) {
    QMessageBox::warning(this, localized("Can't load Find Action"),
                         localized("The Find Action \"%@\" cannot be loaded because it was deleted.")
                             .replace("%@", toQString(name)));
    return false;
  }
  findActionName_ = name;
  // Must come before setFindAction: showPanel gives both fields the front document's style set,
  // which would otherwise replace the set the action's style names were read in.
  showPanel();
  setFindAction(*action);
  return true;
}
