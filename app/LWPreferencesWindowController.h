#pragma once
// The preferences window: six panes (General, Open & Save, Document setup, Typography, Hyphenation, Language)
// chosen from its own toolbar. The controller keeps almost no settings of its own: each control shows a value read
// from the part of the system that owns the setting and writes the person's change back through that owner's
// setter, so open documents follow at once where the owner says so. The controller maps controls to owners,
// validates typed values (a beep and the stored value shown again where a value is refused) and keeps dependent
// controls enabled or disabled. Made on the first Preferences command and kept for the life of the application; the
// window is built on first show and shows again the pane chosen last.

#include <QObject>
#include <QPointer>
#include <QStringList>

#include "platform/foundation/String.h"

class LWColorWell;
class LWAuthorColorPopup;
class LWEncodingPopup;
class LWInputMethodPopup;
class LWMeasureUnitPopup;
class LWOpenTypeLanguagePopup;
class LWPreferencesToolbar;
class LWSpellingDictionaryPopup;
class LWTextField;
class LWTextLanguage;
class LWTextFieldWithInsert;
class LWTypographerQuotesTypePopup;
class LWValuePopup;
class LWZoomPopup;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;

class LWPreferencesWindowController final : public QObject {
  Q_OBJECT
 public:
  // The settings kept under these keys have no owner of their own yet; the controller stores them where their
  // owners will read them.
  static constexpr const char* StatisticsIncludeBlanksKey = "LWStatisticsDoesIncludeBlanks";
  static constexpr const char* StatisticsIncludeBreaksKey = "LWStatisticsDoesIncludeBreaks";
  static constexpr const char* StatisticsIncludePunctuationKey = "LWStatisticsDoesIncludePunctuation";
  static constexpr const char* LastSelectedLanguageKey = "LWPreferencesLastSelectedLanguage";
  // Pane identifiers, in toolbar order.
  static const QStringList& paneIdentifiers();

  LWPreferencesWindowController();
  ~LWPreferencesWindowController() override;

  // Builds the window on first use, then shows it and brings it to the front.
  void showWindow();
  // The window (built on first use).
  QWidget* window();
  LWPreferencesToolbar* toolbar() const;
  // Shows the pane with the identifier.
  void selectPane(const QString& identifier);
  // The pane view of an identifier (null before the window is built).
  QWidget* paneView(const QString& identifier) const;
  // Commits a field being edited and has the text-language manager keep its languages (the window closes).
  void windowWillClose();

  // ---- Refreshing controls from their owners ----
  void adjustUndoCacheSettings();
  void adjustStatistics();
  void adjustQuickViewPreviewLimit();
  void setupUIColorPopup(LWValuePopup* popup, const QString& type);
  void adjustUIColorPopup(LWValuePopup* popup, LWColorWell* well, const QString& type);
  void adjustAutosaveWidgets();
  void adjustOpenAndSave();
  void adjustBibliographyApplicationPopup();
  void adjustTrackChanges();
  void adjustTypography();
  void setupDefaultReferencePopup();
  // Rebuilds the language list from the manager's, keeping the selection, then adjustForLanguage.
  void adjustLanguage();
  // Sets the language controls from the selected language.
  void adjustForLanguage();
  // The language of the selected row of the language list; null for none or a separator.
  LWTextLanguage* selectedLanguage() const;
  void selectLanguageRow(LWTextLanguage* language, bool edit);
  void addLanguage();
  void deleteLanguage();
  void reloadExceptions();
  void adjustHyphenation();
  void adjustHyphenInfo();
  void addException();
  void deleteException();

 private:
  void buildWindow();
  QWidget* buildGeneralPane();
  QWidget* buildOpenAndSavePane();
  QWidget* buildDocumentSetupPane();
  QWidget* buildTypographyPane();
  QWidget* buildHyphenationPane();
  QWidget* buildLanguagePane();
  void fillWindow();

  // Actions.
  void quickViewLimitChanged();
  void undoStepsChanged();
  void colorPopupChosen(LWValuePopup* popup, LWColorWell* well, const QString& type);
  void colorWellChosen(LWValuePopup* popup, LWColorWell* well, const QString& type);
  void autosaveModeChosen(int row);
  void autosaveIntervalChanged();
  void autobackupIntervalChanged();
  void browseTemplate(bool import);
  void authorNameChanged();
  void quoteFieldChanged(int field);
  void quotePresetChosen();
  void decimalTabChanged();
  void variableNameEdited(int row, int column);
  void markerNameEdited(int row, int column);
  void variationNameEdited(int row, int column);
  void reloadTables();

  QPointer<QWidget> window_;
  QPointer<LWPreferencesToolbar> toolbar_;
  QPointer<QWidget> panes_[6];

  // General.
  QPointer<LWMeasureUnitPopup> appear_units_;
  QPointer<QComboBox> appear_pageUpAndDown_;
  QPointer<LWValuePopup> appear_checkForUpdates_;
  QPointer<QCheckBox> appear_limitQuickViewCheckbox_;
  QPointer<LWTextField> appear_limitQuickViewField_;
  QPointer<LWValuePopup> appear_documentBackgroundPopup_, appear_fullscreenBackgroundPopup_, appear_hyperlinkColorPopup_;
  QPointer<LWColorWell> appear_documentBackgroundColorWell_, appear_fullscreenBackgroundColorWell_,
      appear_hyperlinkColorWell_;
  QPointer<QRadioButton> general_undoCacheRadioButton_[2];
  QPointer<LWTextField> general_undoCacheStepsLimit_;
  QPointer<LWValuePopup> general_bib_application_;
  QPointer<QCheckBox> statistics_includeBlanks_, statistics_includeBreaks_, statistics_includePunctuation_;
  // Open & Save.
  QPointer<QRadioButton> opensave_changedStylesHandling_[2];
  QPointer<LWEncodingPopup> opensave_plainTextEncoding_;
  QPointer<QComboBox> opensave_rtfFontMatchingHandling_;
  QPointer<QRadioButton> opensave_autosaveModeRadio_[3];
  QPointer<LWTextField> opensave_autosaveField_;
  QPointer<QLabel> opensave_autosaveRelaunchNote_;
  QPointer<QCheckBox> opensave_autobackupCheckbox_;
  QPointer<LWTextField> opensave_autobackupField_;
  QPointer<QPushButton> opensave_openBackupFolder_;
  QPointer<QRadioButton> opensave_newDocumentRadio_[2];
  QPointer<QPushButton> opensave_defaultTemplateBrowse_;
  QPointer<QLineEdit> opensave_defaultTemplateField_;
  QPointer<QCheckBox> opensave_saveDocumentsAsPackages_;
  QPointer<QPushButton> opensave_defaultImportTemplateBrowse_;
  QPointer<QLineEdit> opensave_defaultImportTemplateField_;
  // Document setup.
  QPointer<QTableWidget> docSetup_documentVariablesList_, docSetup_markerNamesList_, styles_characterStyleVariationList_;
  QPointer<LWTextField> docSetup_authorNameField_;
  QPointer<LWAuthorColorPopup> docSetup_authorColorPopup_;
  QPointer<LWZoomPopup> docSetup_defaultZoomPopup_;
  QPointer<LWValuePopup> styles_defaultReferenceFormat_;
  // Typography.
  QPointer<QCheckBox> typography_typographrsQuotes_Enable_;
  QPointer<LWTypographerQuotesTypePopup> typography_typographrsQuotes_Popup_;
  QPointer<LWTextFieldWithInsert> typography_quotes_[4];
  QPointer<LWTextFieldWithInsert> typography_defaultDecimalTabCharacter_;
  QPointer<QCheckBox> typography_showSubstituteFonts_;
  // Hyphenation.
  QPointer<QTableWidget> hyphenation_tableView_;
  QPointer<QPushButton> hyphenation_addButton_;
  QPointer<QPushButton> hyphenation_deleteButton_;
  QPointer<QPushButton> hyphenation_refreshDocumentsButton_;
  QPointer<QListWidget> hyphenation_dictionaryList_;
  QPointer<QPlainTextEdit> hyphenation_creditInfo_;
  // Language.
  QPointer<QTableWidget> lang_list_;
  QPointer<QPushButton> lang_add_language_;
  QPointer<QPushButton> lang_delete_language_;
  QPointer<LWOpenTypeLanguagePopup> lang_open_type_language_popup_;
  QPointer<LWSpellingDictionaryPopup> lang_spelling_dictionary_popup_;
  QPointer<LWInputMethodPopup> lang_input_method_popup_;
  QPointer<QCheckBox> lang_make_default_checkbox_;
  QPointer<QCheckBox> lang_synchronise_language_and_keyboard_checkbox_;

  QStringList documentVariablesListNamesCache_;
  bool filling_ = false;
};
