#pragma once
// The shared panels that follow the document in front: the statistics of the document and of its selection (the
// counting options chosen in the panel), and the spelling panel (the misspelled word found, its guesses, and Find
// Next, Change, Ignore and Learn). Each is one window for the application, made on first use; it reaches the
// document through the front window's controller and shows nothing while no document window is in front.

#include <QPointer>
#include <QWidget>

#include <cstdint>

class LWTavrenDocumentWindowController;
class LWTavrenDocument;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class LWStatisticsPanel final : public QWidget {
  Q_OBJECT

 public:
  static LWStatisticsPanel* sharedPanel();
  // Destroys the shared panel (the application's end).
  static void releaseSharedPanel();
  // The document whose counts are shown (its window's controller; null: none).
  void setFrontController(LWTavrenDocumentWindowController* controller);
  // Counts again on the next pass of the event loop (a burst of changes counts once), when the panel is shown.
  void scheduleRefresh();
  void refresh();
  // The text of a count's field, by its name ("words", "selectionWords", "lines"...), for tests.
  QString valueOf(const char* name) const;
  uint32_t options() const;

 private:
  LWStatisticsPanel();
  QPointer<LWTavrenDocumentWindowController> front_;
  QCheckBox* blanks_;
  QCheckBox* breaks_;
  QCheckBox* punctuation_;
  QCheckBox* skipNotes_;
  bool pending_ = false;
};

class LWSpellingPanel final : public QWidget {
  Q_OBJECT

 public:
  static LWSpellingPanel* sharedPanel();
  static void releaseSharedPanel();
  void setFrontController(LWTavrenDocumentWindowController* controller);
  // Finds the next misspelled word of the front document and shows it with its guesses.
  void findNext();
  // The word of the field (or the guess chosen) replaces the word found.
  void change();
  void ignore();
  void learn();
  QLineEdit* wordField() const { return word_; }
  QListWidget* guessesList() const { return guesses_; }

 private:
  LWSpellingPanel();
  LWTavrenDocument* document() const;
  void showFound();
  QPointer<LWTavrenDocumentWindowController> front_;
  QLineEdit* word_;
  QListWidget* guesses_;
  QLabel* status_;
};
