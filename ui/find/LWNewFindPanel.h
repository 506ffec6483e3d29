#pragma once
// The application's one find and replace panel: a find field and a replace field (structured pattern fields with
// their element menus), the match options and the places to search, the buttons that run find next and previous,
// replace, replace and find, and replace all on the front document, a caption that says what the last command did,
// and the commands that save and load find actions and add custom find expressions. The application controller
// owns the one instance and tells it which document is in front.
//
// A long search runs in slices; between slices the windows redraw, what is typed or clicked meanwhile is held back,
// and Escape stops the search. Otherwise Escape closes the panel.

#include <QPointer>
#include <QWidget>
#include <functional>

#include "find/actions/LWFindAction.h"
#include "ui/find/LWNameQuestions.h"

class LWOperationProgressNotifier;
class LWRegexEditor;
class LWTavrenDocument;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

class LWNewFindPanel final : public QWidget, public LWNameQuestions {
  Q_OBJECT

 public:
  explicit LWNewFindPanel(QWidget* parent = nullptr);
  ~LWNewFindPanel() override;

  // The front document (null when none); the panel asks it at every command.
  void setFrontDocumentProvider(std::function<LWTavrenDocument*()> provider) { frontDocument_ = std::move(provider); }
  LWTavrenDocument* getFrontDocument() const { return frontDocument_ ? frontDocument_() : nullptr; }
  // The shared progress panel replace all reports to; none when null.
  std::function<LWOperationProgressNotifier*()> progressNotifier;

  LWRegexEditor* searchField() const { return search_field; }
  LWRegexEditor* replaceField() const { return replace_field; }
  QString caption() const;

  uint16_t matchOptions() const;
  void setMatchOptions(uint16_t options);
  uint16_t matchLocation() const;
  void setMatchLocation(uint16_t location);
  void adjustLocationCheckboxesToMakeSense();
  void setOptionsToDefault();

  // --- Commands (the panel's buttons and the Edit menu).
  void showPanel();
  void findNextButton() { find(false); }
  void findPreviousButton() { find(true); }
  void replaceButton();
  void replaceAndFind();
  void replaceAll();
  void useSelectionForFind();
  void addSelectionToCustomMenu();
  void saveFindActionButton();
  void loadFindActionButton();
  bool showPanelAndLoadActionNamed(const pf::String& name);
  // Whether the find field holds something to search for (the Edit menu's find items).
  bool canFind() const;
  bool isSearching() const { return searching_; }

  // One item of an element menu: its title and a prototype of its element.
  struct ElementRow {
    const char* title;
    pf::Ref<LWRegex> (*make)();
  };

  pf::Ref<LWFindAction> getFindAction() const;
  void setFindAction(const LWFindAction& action);
  const pf::String& findActionName() const { return findActionName_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void find(bool backwards);
  // The front document when the find field holds a pattern and a place is chosen; else the caption says why.
  LWTavrenDocument* documentToSearch(const char* whyNot);
  void captionAfterFind(LWTavrenDocument& document, bool found);
  // The caption of a command that stopped before its end: where, when its work limit stopped it.
  static QString searchStoppedCaption(LWTavrenDocument& document, const char* stopped);
  bool runFind(LWTavrenDocument& document, bool backwards);
  void setCaption(const char* text, bool beep);
  void setCaption(const QString& localizedText, bool beep);
  template <size_t N>
  QMenu* makeElementMenu(const char* name, LWRegexEditor* field, const ElementRow (&rows)[N]);
  void buildSearchElementMenu();
  void buildReplaceElementMenu();
  void adjustGroupButtons();
  // A field's formatting for a search or a replacement on the document: its character style taken as the document's
  // style of that name; null (anything, nothing applied) when the field has no formatting.
  static pf::Ref<pf::Dictionary> resolveAttributesWithFrontDocEnvironment(const LWRegexEditor& field,
                                                                         LWTavrenDocument* document);
  pf::Ref<pf::Dictionary> resolvedFindAttributes(LWTavrenDocument* document) const;
  pf::Ref<pf::Dictionary> resolvedReplaceAttributes(LWTavrenDocument* document) const;
  bool approveName(const pf::String& name, bool expression);
  // Runs a command on the document with the slice hook that keeps the window answering.
  template <class F>
  auto withSliceHook(LWTavrenDocument& document, F&& command);

  std::function<LWTavrenDocument*()> frontDocument_;
  QPushButton* direction = nullptr;
  LWRegexEditor* search_field = nullptr;
  LWRegexEditor* replace_field = nullptr;
  QToolButton* search_insertElement = nullptr;
  QToolButton* replace_insertElement = nullptr;
  QPushButton* search_group = nullptr;
  QPushButton* search_ungroup = nullptr;
  QPushButton* search_clearFormatting = nullptr;
  QPushButton* replace_clearFormatting = nullptr;
  QCheckBox* option_wholeWords = nullptr;
  QCheckBox* option_ignoreCase = nullptr;
  QCheckBox* option_ignoreDiacritics = nullptr;
  QCheckBox* option_searchFromBegining = nullptr;
  QPushButton* findNextButton_ = nullptr;
  QPushButton* findPreviousButton_ = nullptr;
  QPushButton* replaceButton_ = nullptr;
  QPushButton* replaceAndFind_ = nullptr;
  QPushButton* replaceAll_ = nullptr;
  QCheckBox* searchInside_selection = nullptr;
  QCheckBox* searchInside_mainText = nullptr;
  QCheckBox* searchInside_notes = nullptr;
  QCheckBox* searchInside_autotitles = nullptr;
  QCheckBox* searchInside_headersAndFooters = nullptr;
  QCheckBox* searchInside_citations = nullptr;
  QCheckBox* searchInside_hyperlinks = nullptr;
  QPushButton* saveFindActionButton_ = nullptr;
  QPushButton* loadFindActionButton_ = nullptr;
  QLabel* searchResultCaption = nullptr;
  QMenu* searchMenu_ = nullptr;
  QMenu* customMenu_ = nullptr;
  QMenu* replaceMenu_ = nullptr;
  QAction* addSelectionItem_ = nullptr;

  pf::String findActionName_;
  uint16_t cache_locationBeforeDisablingCheckboxes = 0;
  bool searching_ = false;
  bool cancelRequested_ = false;
};
