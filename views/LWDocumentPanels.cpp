/*
 * Provides two shared tool windows that work on whichever document window is in front: one shows
 * text statistics, the other steps through misspelled words. Each is created on first request and
 * told of the front controller, through which it reaches the document. The statistics panel builds
 * and refills its rows from one table, Counts, and merges bursts of refresh requests. In the
 * spelling panel, changing, ignoring or learning a word leads on to findNext, which moves the
 * document's selection and shows the result.
 */
#include "views/LWDocumentPanels.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "document/LWTavrenDocument.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"
#include "views/LWTavrenDocumentWindowController.h"

namespace {

// The counts the statistics panel shows: name, title and member of the record.
struct Count {
  const char* name;
  const char* title;
  // A pointer to a member lets one loop read any of the counters, as record.*count.member.
  uint32_t LWTextStatistics::*member;
};
// The order here is the order of the rows. Each name becomes its label's object name, by which
// refresh() and valueOf() find it, so names must be unique within the panel.
const Count Counts[] = {
    {"characters", "Characters", &LWTextStatistics::documentCharacterCount},
    {"words", "Words", &LWTextStatistics::documentWordCount},
    {"lines", "Lines", &LWTextStatistics::documentLineCount},
    {"paragraphs", "Paragraphs", &LWTextStatistics::documentParagraphCount},
    {"selectionCharacters", "Selected characters", &LWTextStatistics::selectionCharacterCount},
    {"selectionWords", "Selected words", &LWTextStatistics::selectionWordCount},
    {"selectionParagraphs", "Selected paragraphs", &LWTextStatistics::selectionParagraphCount},
    {"notes", "Notes", &LWTextStatistics::noteCount},
    {"notesCharacters", "Characters in notes", &LWTextStatistics::notesCharacterCount},
    {"notesWords", "Words in notes", &LWTextStatistics::notesWordCount},
    {"tables", "Tables", &LWTextStatistics::tableCount},
    {"images", "Images", &LWTextStatistics::imageCount},
    {"citations", "Citations", &LWTextStatistics::citationCount},
    {"hyperlinks", "Hyperlinks", &LWTextStatistics::hyperlinkCount},
    {"autotitles", "Auto-titles", &LWTextStatistics::autotitlesCount},
};

}  // namespace

namespace {
// The guarded pointer turns null when the panel is deleted, so a request after
// releaseSharedPanel() builds a new panel and does not return a dangling one.
QPointer<LWStatisticsPanel>& statisticsPanel() {
  static QPointer<LWStatisticsPanel> panel;
  return panel;
}
QPointer<LWSpellingPanel>& spellingPanel() {
  static QPointer<LWSpellingPanel> panel;
  return panel;
}
}  // namespace

LWStatisticsPanel* LWStatisticsPanel::sharedPanel() {
  if (!statisticsPanel()) statisticsPanel() = new LWStatisticsPanel();
  return statisticsPanel();
}

void LWStatisticsPanel::releaseSharedPanel() { delete statisticsPanel().data(); }

LWStatisticsPanel::LWStatisticsPanel() : QWidget(nullptr, Qt::Tool) {
  setObjectName("LWStatisticsPanel");
  setWindowTitle(localized("Statistics"));
  // An open panel must not keep the application running once its last ordinary window has closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  auto* column = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  for (const Count& count : Counts) {
    auto* value = new QLabel(this);
    value->setObjectName(count.name);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(localized(count.title), value);
  }
  column->addLayout(form);
  blanks_ = new QCheckBox(localized("Count spaces"), this);
  breaks_ = new QCheckBox(localized("Count paragraph breaks"), this);
  punctuation_ = new QCheckBox(localized("Count punctuation"), this);
  // Set before the signals are connected, so it does not set off a refresh during construction.
  punctuation_->setChecked(true);
  skipNotes_ = new QCheckBox(localized("Leave notes out"), this);
  for (QCheckBox* option : {blanks_, breaks_, punctuation_, skipNotes_}) {
    column->addWidget(option);
    connect(option, &QCheckBox::toggled, this, [this] { refresh(); });
  }
}

// Builds the flag mask from the check boxes. As first built only punctuation is ticked, so the
// result is LWStatisticsCountPunctuation alone.
uint32_t LWStatisticsPanel::options() const {
  uint32_t options = 0;
  if (blanks_->isChecked()) options |= LWStatisticsCountBlanks;
  if (breaks_->isChecked()) options |= LWStatisticsCountBreaks;
  if (punctuation_->isChecked()) options |= LWStatisticsCountPunctuation;
  if (skipNotes_->isChecked()) options |= LWStatisticsSkipNotes;
  return options;
}

void LWStatisticsPanel::setFrontController(LWTavrenDocumentWindowController* controller) {
  if (front_ == controller) return;
  front_ = controller;
  scheduleRefresh();
}

void LWStatisticsPanel::scheduleRefresh() {
  // Counting goes through the document, so a hidden panel skips it, and while one refresh is
  // queued further requests join it: ten calls in one pass of the event loop cause one count.
  if (pending_ || !isVisible()) return;
  pending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the refresh, so a request made during it queues another one and is not lost.
    pending_ = false;
    refresh();
  });
}

void LWStatisticsPanel::refresh() {
  LWTextStatistics record;
  const bool shown = front_ && front_->document();
  // Without a front document the record is not read at all; the fields go blank and do not show
  // zeros.
  if (shown) front_->document()->collectDocumentStatistics(record, options());
  for (const Count& count : Counts)
    if (auto* field = findChild<QLabel*>(count.name))
      field->setText(shown ? QLocale().toString(record.*count.member) : QString());
}

// Returns the text as displayed, with the locale's digit grouping, so it is not meant for parsing
// as a plain number. An unknown name gives an empty string.
QString LWStatisticsPanel::valueOf(const char* name) const {
  auto* field = findChild<QLabel*>(name);
  return field ? field->text() : QString();
}

// --- Spelling -------------------------------------------------------------------------------------------------------

LWSpellingPanel* LWSpellingPanel::sharedPanel() {
  // Works like the statistics panel: created on first use and again after a release.
  if (!spellingPanel()) spellingPanel() = new LWSpellingPanel();
  return spellingPanel();
}

void LWSpellingPanel::releaseSharedPanel() { delete spellingPanel().data(); }

LWSpellingPanel::LWSpellingPanel() : QWidget(nullptr, Qt::Tool) {
  setObjectName("LWSpellingPanel");
  setWindowTitle(localized("Spelling"));
  setAttribute(Qt::WA_QuitOnClose, false);
  auto* column = new QVBoxLayout(this);
  word_ = new QLineEdit(this);
  word_->setObjectName("LWSpellingWord");
  guesses_ = new QListWidget(this);
  guesses_->setObjectName("LWSpellingGuesses");
  status_ = new QLabel(this);
  column->addWidget(word_);
  // The stretch factor gives the list of guesses the extra height when the panel grows.
  column->addWidget(guesses_, 1);
  column->addWidget(status_);
  auto* row = new QHBoxLayout();
  // The titles are localized but the object names are not, so the lookups below work in every
  // language. A name changed here must be changed there too.
  for (auto [title, name] : {std::pair{"Find Next", "LWSpellingFindNext"}, std::pair{"Change", "LWSpellingChange"},
                             std::pair{"Ignore", "LWSpellingIgnore"}, std::pair{"Learn", "LWSpellingLearn"}}) {
    auto* button = new QPushButton(localized(title), this);
    button->setObjectName(name);
    row->addWidget(button);
  }
  column->addLayout(row);
  connect(findChild<QPushButton*>("LWSpellingFindNext"), &QPushButton::clicked, this, [this] { findNext(); });
  connect(findChild<QPushButton*>("LWSpellingChange"), &QPushButton::clicked, this, [this] { change(); });
  connect(findChild<QPushButton*>("LWSpellingIgnore"), &QPushButton::clicked, this, [this] { ignore(); });
  connect(findChild<QPushButton*>("LWSpellingLearn"), &QPushButton::clicked, this, [this] { learn(); });
  // change() reads only the word field, so a chosen guess reaches the document by way of that
  // field, where it can still be edited.
  connect(guesses_, &QListWidget::currentTextChanged, word_, &QLineEdit::setText);
  connect(guesses_, &QListWidget::itemDoubleClicked, this, [this] { change(); });
}

void LWSpellingPanel::setFrontController(LWTavrenDocumentWindowController* controller) { front_ = controller; }

// Looked up anew on each use, so no document pointer is kept between actions; callers must handle
// null.
LWTavrenDocument* LWSpellingPanel::document() const { return front_ ? front_->document() : nullptr; }

// Fills the panel from the document's current misspelled word. An empty word means nothing was
// found: the list stays empty and the status line says so.
void LWSpellingPanel::showFound() {
  LWTavrenDocument* d = document();
  const pf::String word = d ? d->misspelledWord() : pf::String();
  word_->setText(toQString(word));
  guesses_->clear();
  if (d && !word.isEmpty()) {
    pf::Ref<pf::Array> guesses = d->guessesForMisspelledWord();
    // Entries that are not strings are skipped by the cast.
    for (uint32_t i = 0; i < guesses->count(); i++)
      if (auto* guess = dynamic_cast<pf::StringObject*>(guesses->objectAtIndex(i)))
        guesses_->addItem(toQString(guess->value()));
  }
  status_->setText(word.isEmpty() ? localized("No further misspelled word.") : QString());
}

void LWSpellingPanel::findNext() {
  // The document has to move on first, since showFound() only reads what it has found.
  if (LWTavrenDocument* d = document()) d->selectNextMisspelledWord();
  showFound();
}

void LWSpellingPanel::change() {
  LWTavrenDocument* d = document();
  if (!d || word_->text().isEmpty()) return;
  // The search goes on only when the document accepted the correction; otherwise the panel keeps
  // the word, ready for another try.
  if (d->correctSpelling(fromQString(word_->text()))) findNext();
}

void LWSpellingPanel::ignore() {
  LWTavrenDocument* d = document();
  if (!d || d->misspelledWord().isEmpty()) return;
  // The document's own word is ignored, not the text in the field, which the user may have edited.
  d->ignoreSpelling(d->misspelledWord());
  findNext();
}

void LWSpellingPanel::learn() {
  LWTavrenDocument* d = document();
  if (!d || d->misspelledWord().isEmpty()) return;
  // As with ignoring, the word learned is the one found in the document. The search then moves on,
  // so the panel does not go on showing a word already dealt with.
  d->learnSpelling(d->misspelledWord());
  findNext();
}
