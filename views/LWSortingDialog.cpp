/*
 * Lets the user edit a set of sorting options in a window-modal dialog and hands the result to a
 * callback. The current options object is the one source of truth: a control's handler derives a
 * changed options object from it and passes that to setOptions, which refills the widgets from it
 * through adjust(). run() must come first, since without options the handlers do nothing. The
 * finished signal ends the round, calling the callback after Sort and dropping the options either
 * way.
 */
#include "views/LWSortingDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/sorting/LWSortingIgnoreEnclosure.h"
#include "platform/foundation/Beep.h"
#include "platform/ui/LWQtStrings.h"

namespace {

// The secondary item prefixes the popup offers; the last (empty) is "Custom".
const char* const kPrefixValues[] = {"\t", " ", "#", ""};
// Runs parallel to kPrefixValues, index by index. Custom must stay last, because the constructor
// puts a separator before index 3 and adjust() takes the popup's last entry for it.
const char* const kPrefixTitles[] = {"Tab", "Space", "#", "Custom"};

// Gives a widget its visible text as accessible name and returns the same pointer, so it can wrap
// a construction. It suits widget types that have text().
template <class W>
W* named(W* widget) {
  widget->setAccessibleName(widget->text());
  return widget;
}

// The languages a sort may follow: the person's own, then the ones this system writes in.
QStringList sortLanguages(const QString& current) {
  // The order is that of first appearance, and the underscore form makes en-US and en_US one
  // entry: he as the current language and en-US as the one interface language give he, en_US, en,
  // ar, syr.
  QStringList languages;
  auto add = [&](const QString& identifier) {
    QString id = identifier;
    id.replace('-', '_');
    if (!id.isEmpty() && !languages.contains(id)) languages << id;
  };
  add(current);
  for (const QString& ui : QLocale().uiLanguages()) add(ui);
  for (const char* own : {"en", "he", "ar", "syr"}) add(own);
  return languages;
}

}  // namespace

// Builds the widgets and connects them, but shows no options yet; run() fills in the languages and
// the state.
LWSortingDialog::LWSortingDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("SortingDialog");
  setWindowTitle(localized("Sort"));
  auto* layout = new QVBoxLayout(this);

  auto* order = new QHBoxLayout;
  ascending_ = new QToolButton(this);
  ascending_->setText(localized("Ascending"));
  ascending_->setAccessibleName(ascending_->text());
  // The two order buttons are not in an exclusive group. A click on the checked one would uncheck
  // it, but the click also leads to adjust(), which sets both from the options again.
  ascending_->setCheckable(true);
  descending_ = new QToolButton(this);
  descending_->setText(localized("Descending"));
  descending_->setAccessibleName(descending_->text());
  descending_->setCheckable(true);
  order->addWidget(new QLabel(localized("Order:"), this));
  order->addWidget(ascending_);
  order->addWidget(descending_);
  order->addStretch(1);
  layout->addLayout(order);

  auto* form = new QFormLayout;
  delimiterPopup_ = new QComboBox(this);
  delimiterPopup_->setAccessibleName(localized("Sort items"));
  delimiterField_ = new QLineEdit(this);
  delimiterField_->setAccessibleName(localized("Custom delimiter"));
  auto* delimiterRow = new QHBoxLayout;
  delimiterRow->addWidget(delimiterPopup_, 1);
  delimiterRow->addWidget(delimiterField_);
  form->addRow(localized("Sort items:"), delimiterRow);
  alphabetical_ = named(new QRadioButton(localized("Alphabetical"), this));
  numerical_ = named(new QRadioButton(localized("Numerical"), this));
  auto* methods = new QButtonGroup(this);
  // The ids are the sorting method values: idClicked passes them straight to the options, and
  // adjust() reads 0 as alphabetical.
  methods->addButton(alphabetical_, 0);
  methods->addButton(numerical_, 1);
  languagePopup_ = new QComboBox(this);
  languagePopup_->setAccessibleName(localized("Language"));
  auto* methodRow = new QHBoxLayout;
  methodRow->addWidget(alphabetical_);
  methodRow->addWidget(languagePopup_, 1);
  methodRow->addWidget(numerical_);
  form->addRow(localized("Method:"), methodRow);
  layout->addLayout(form);

  secondary_ = named(new QCheckBox(localized("Sort secondary items under their paragraph, marked by"), this));
  prefixPopup_ = new QComboBox(this);
  for (size_t i = 0; i < std::size(kPrefixTitles); ++i) {
    // The separator takes an index of its own, so Tab, Space and # sit at 0, 1 and 2, and Custom
    // at 4 rather than 3.
    if (i == 3) prefixPopup_->insertSeparator(prefixPopup_->count());
    prefixPopup_->addItem(localized(kPrefixTitles[i]), QString::fromUtf8(kPrefixValues[i]));
  }
  prefixPopup_->setAccessibleName(localized("Secondary item prefix"));
  prefixField_ = new QLineEdit(this);
  prefixField_->setAccessibleName(localized("Custom prefix"));
  auto* secondaryRow = new QHBoxLayout;
  secondaryRow->addWidget(secondary_);
  secondaryRow->addWidget(prefixPopup_);
  secondaryRow->addWidget(prefixField_);
  layout->addLayout(secondaryRow);

  auto* ignoringBox = new QGroupBox(this);
  auto* ignoringLayout = new QVBoxLayout(ignoringBox);
  ignoring_ = named(new QCheckBox(localized("Ignore leading words"), ignoringBox));
  ignoringList_ = new QListWidget(ignoringBox);
  ignoringList_->setAccessibleName(localized("Ignore leading words"));
  addButton_ = named(new QPushButton(localized("Add"), ignoringBox));
  deleteButton_ = named(new QPushButton(localized("Delete"), ignoringBox));
  // Push buttons in a QDialog are auto-default, so one with the focus would take the Return key
  // over from Sort.
  addButton_->setAutoDefault(false);
  deleteButton_->setAutoDefault(false);
  auto* listButtons = new QHBoxLayout;
  listButtons->addWidget(addButton_);
  listButtons->addWidget(deleteButton_);
  listButtons->addStretch(1);
  ignoringLayout->addWidget(ignoring_);
  ignoringLayout->addWidget(ignoringList_);
  ignoringLayout->addLayout(listButtons);
  alsoIgnore_ = named(new QCheckBox(localized("Also ignore text enclosed in"), ignoringBox));
  alsoIgnorePopup_ = new QComboBox(ignoringBox);
  // Added in the order of their values, so that an entry's index equals its enclosure's value.
  // adjust() and the activated handler both use the one as the other.
  for (int value = 0; value < 4; ++value) {
    LWSortingIgnoreEnclosure* enclosure = LWSortingIgnoreEnclosure::sortingIgnoreEnclosureWithValue(value);
    alsoIgnorePopup_->addItem(toQString(enclosure->opening()) + " " + toQString(enclosure->closing()), value);
  }
  alsoIgnorePopup_->setAccessibleName(localized("Enclosure"));
  removeEnclosing_ = named(new QCheckBox(localized("Remove the enclosure"), ignoringBox));
  auto* enclosureRow = new QHBoxLayout;
  enclosureRow->addWidget(alsoIgnore_);
  enclosureRow->addWidget(alsoIgnorePopup_);
  enclosureRow->addWidget(removeEnclosing_);
  ignoringLayout->addLayout(enclosureRow);
  layout->addWidget(ignoringBox);

  auto* buttons = new QDialogButtonBox(this);
  sortButton_ = named(buttons->addButton(localized("Sort"), QDialogButtonBox::AcceptRole));
  cancelButton_ = buttons->addButton(QDialogButtonBox::Cancel);
  cancelButton_->setAccessibleName(cancelButton_->text());
  sortButton_->setDefault(true);
  layout->addWidget(buttons);

  // The common path of the simple controls: make receives the current options and returns the
  // changed ones. The handlers capture this lambda by copy, since it is local to the constructor
  // and they run later.
  auto change = [this](auto make) {
    if (adjusting_ || !options_) return;
    setOptions(make(*options_));
  };
  // The button, popup and field signals used here (clicked, activated, idClicked, editingFinished)
  // come from the user and not from setChecked, setCurrentIndex or setText, so refilling those
  // widgets in adjust() does not call back into the handlers.
  connect(ascending_, &QToolButton::clicked, this,
          [change] { change([](const LWSortingOptions& o) { return o.sortingOptionsBySettingSortAscending(true); }); });
  connect(descending_, &QToolButton::clicked, this,
          [change] { change([](const LWSortingOptions& o) { return o.sortingOptionsBySettingSortAscending(false); }); });
  connect(delimiterPopup_, &QComboBox::activated, this, &LWSortingDialog::chooseDelimiter);
  connect(delimiterField_, &QLineEdit::editingFinished, this, &LWSortingDialog::commitDelimiterField);
  connect(methods, &QButtonGroup::idClicked, this, [change](int id) {
    change([id](const LWSortingOptions& o) { return o.sortingOptionsBySettingSortingMethod(id); });
  });
  connect(languagePopup_, &QComboBox::activated, this, [this, change](int index) {
    const pf::String id = fromQString(languagePopup_->itemData(index).toString());
    change([id](const LWSortingOptions& o) { return o.sortingOptionsBySettingLanguageIdentifier(id); });
  });
  connect(secondary_, &QCheckBox::clicked, this, [change](bool on) {
    change([on](const LWSortingOptions& o) { return o.sortingOptionsBySettingSecondarySortActive(on); });
  });
  connect(prefixPopup_, &QComboBox::activated, this, &LWSortingDialog::choosePrefix);
  connect(prefixField_, &QLineEdit::editingFinished, this, &LWSortingDialog::commitPrefixField);
  connect(ignoring_, &QCheckBox::clicked, this, [change](bool on) {
    change([on](const LWSortingOptions& o) { return o.sortingOptionsBySettingIgnoreActive(on); });
  });
  connect(addButton_, &QPushButton::clicked, this, &LWSortingDialog::addIgnoredWord);
  connect(deleteButton_, &QPushButton::clicked, this, &LWSortingDialog::deleteIgnoredWord);
  // Unlike the signals above, itemChanged is also sent for changes made in code, so without the
  // adjusting_ test the refilling of the list in adjust() would be taken for edits.
  connect(ignoringList_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (!adjusting_) ignoredWordEdited(ignoringList_->row(item), item->text());
  });
  // Toggles by the options and not by the box's state: no enclosure becomes the one of value 0,
  // and any enclosure becomes none.
  connect(alsoIgnore_, &QCheckBox::clicked, this, [change] {
    change([](const LWSortingOptions& o) {
      return o.sortingOptionsBySettingIgnoreEnclosure(
          o.ignoreEnclosure() ? nullptr : LWSortingIgnoreEnclosure::sortingIgnoreEnclosureWithValue(0));
    });
  });
  connect(alsoIgnorePopup_, &QComboBox::activated, this, [change](int index) {
    change([index](const LWSortingOptions& o) {
      return o.sortingOptionsBySettingIgnoreEnclosure(LWSortingIgnoreEnclosure::sortingIgnoreEnclosureWithValue(index));
    });
  });
  connect(removeEnclosing_, &QCheckBox::clicked, this, [change](bool on) {
    change([on](const LWSortingOptions& o) { return o.sortingOptionsBySettingRemoveIgnoreEnclosure(on); });
  });
  connect(sortButton_, &QPushButton::clicked, this, [this] {
    // A word still being typed counts.
    if (QListWidgetItem* item = ignoringList_->currentItem()) ignoringList_->closePersistentEditor(item);
    // A click on Sort need not have taken the focus from a field, so its text is committed here.
    // At most one of the two fields is enabled, as one needs a custom delimiter and the other
    // paragraphs; the call for a disabled field returns at once.
    commitDelimiterField();
    commitPrefixField();
    accept();
  });
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
  // Runs after Sort and after Cancel alike. The callback and the options are moved out and cleared
  // before the call, so the callback may start a new run() without its state being wiped
  // afterwards. After Cancel the callback is dropped without being called.
  connect(this, &QDialog::finished, this, [this](int result) {
    std::function<void(pf::Ref<LWSortingOptions>)> done = std::move(done_);
    done_ = nullptr;
    pf::Ref<LWSortingOptions> chosen = result == QDialog::Accepted ? options_ : nullptr;
    options_ = nullptr;
    if (done && chosen) done(chosen);
  });
}

// Starts a round with the given options; done receives the chosen ones later, and only after Sort.
// forTable decides which delimiters are offered until the next run.
void LWSortingDialog::run(const LWSortingOptions& options, bool forTable,
                          std::function<void(pf::Ref<LWSortingOptions>)> done) {
  forTable_ = forTable;
  // Sets the order the options already have, which turns the const reference into a counted object
  // the dialog can hold.
  pf::Ref<LWSortingOptions> start = options.sortingOptionsBySettingSortAscending(options.sortAscending());
  const int32_t type = start->sortItemDelimterType();
  // Brings the delimiter into the set the popup will offer: commas become rows for a table, while
  // columns stay; rows or columns become paragraphs for text. Otherwise adjust() would find no
  // entry to select.
  if (forTable && type != LWSortItemDelimiterTableColumns)
    start = start->sortingOptionsBySettingSortDelimiterType(LWSortItemDelimiterTableRows);
  else if (!forTable && (type == LWSortItemDelimiterTableRows || type == LWSortItemDelimiterTableColumns))
    start = start->sortingOptionsBySettingSortDelimiterType(LWSortItemDelimiterParagraphs);
  done_ = std::move(done);
  // Filled before setOptions, because adjust() picks the language among the entries that are there
  // and does not add any.
  languagePopup_->clear();
  for (const QString& id : sortLanguages(toQString(start->languageIdentifier()))) {
    const QString name = QLocale(id).nativeLanguageName();
    // An identifier that QLocale does not know falls back to the C locale, and the entry then
    // shows the identifier itself.
    languagePopup_->addItem(name.isEmpty() || QLocale(id).language() == QLocale::C ? id : name, id);
  }
  setOptions(start);
  setWindowModality(Qt::WindowModal);
  // open() returns at once, so the outcome arrives through the finished signal and not here.
  open();
}

// Each change of the options during a round goes through here, so the widgets cannot drift from
// them. The list items are made anew each time, and item pointers from before the call are no
// longer valid.
void LWSortingDialog::setOptions(pf::Ref<LWSortingOptions> options) {
  options_ = std::move(options);
  adjust();
}

// Offers rows and columns for a table, the text delimiters and Custom otherwise. Each entry
// carries its type as data, which chooseDelimiter and adjust() use in place of the index. Clearing
// loses the selection, so adjust() selects again right after.
void LWSortingDialog::rebuildDelimiterPopup() {
  delimiterPopup_->clear();
  if (forTable_) {
    for (int32_t type : {LWSortItemDelimiterTableRows, LWSortItemDelimiterTableColumns})
      delimiterPopup_->addItem(toQString(LWSortItemDelimiterTypeTitle(type)), type);
    return;
  }
  for (int32_t type : {LWSortItemDelimiterWords, LWSortItemDelimiterParagraphs, LWSortItemDelimiterSections,
                       LWSortItemDelimiterTabs, LWSortItemDelimiterCommas})
    delimiterPopup_->addItem(toQString(LWSortItemDelimiterTypeTitle(type)), type);
  delimiterPopup_->insertSeparator(delimiterPopup_->count());
  delimiterPopup_->addItem(toQString(LWSortItemDelimiterTypeTitle(LWSortItemDelimiterCustom)),
                           int(LWSortItemDelimiterCustom));
}

// Sets the widgets from the options without changing the options. It is also called alone to put
// the stored text back after a field's input was refused.
void LWSortingDialog::adjust() {
  if (!options_) return;
  const LWSortingOptions& o = *options_;
  // Stays set until the last line; a return added in between would leave the handlers that test it
  // dead.
  adjusting_ = true;
  ascending_->setChecked(o.sortAscending());
  descending_->setChecked(!o.sortAscending());

  rebuildDelimiterPopup();
  delimiterPopup_->setCurrentIndex(delimiterPopup_->findData(int(o.sortItemDelimterType())));
  const bool custom = o.sortItemDelimterType() == LWSortItemDelimiterCustom;
  delimiterField_->setEnabled(custom);
  delimiterField_->setVisible(custom);
  delimiterField_->setText(custom ? toQString(o.customSortItemDelimiter()) : QString());

  (o.sortingMethod() != 0 ? numerical_ : alphabetical_)->setChecked(true);
  const int language = languagePopup_->findData(toQString(o.languageIdentifier()));
  if (language >= 0) languagePopup_->setCurrentIndex(language);
  // The language matters to the alphabetical method alone, so the popup is disabled for the
  // numerical one but keeps its choice.
  languagePopup_->setEnabled(o.sortingMethod() == 0);

  // Secondary items exist only between paragraphs; the stored choice stays meanwhile.
  const bool paragraphs = o.sortItemDelimterType() == LWSortItemDelimiterParagraphs;
  secondary_->setEnabled(paragraphs);
  const bool secondaryOn = paragraphs && o.secondarySortActive();
  secondary_->setChecked(secondaryOn);
  prefixPopup_->setEnabled(secondaryOn);
  int prefixIndex = 0;
  bool customPrefix = false;
  if (secondaryOn) {
    // A prefix found among the entries selects its entry, and one that is not found counts as
    // custom: # gives index 2 with the field hidden, while ~ gives -1, so Custom is selected and
    // the field shows ~. A # typed as a custom prefix thus returns to the ready-made entry.
    prefixIndex = prefixPopup_->findData(toQString(o.secondarySortPrefix()));
    customPrefix = prefixIndex < 0 || o.secondarySortPrefix().isEmpty();
    if (customPrefix) prefixIndex = prefixPopup_->count() - 1;
  }
  prefixPopup_->setCurrentIndex(prefixIndex);
  prefixField_->setEnabled(customPrefix);
  prefixField_->setVisible(customPrefix);
  prefixField_->setText(customPrefix ? toQString(o.secondarySortPrefix()) : QString());

  ignoring_->setChecked(o.ignoreActive());
  ignoringList_->setEnabled(o.ignoreActive());
  addButton_->setEnabled(o.ignoreActive());
  deleteButton_->setEnabled(o.ignoreActive());
  // Clearing the list loses the current row, so it is noted here and restored below if the new
  // list still has it. After the last of three words is deleted, row 2 is gone and no row is
  // chosen.
  const int current = ignoringList_->currentRow();
  ignoringList_->clear();
  if (const pf::Array* words = o.ignoreList()) {
    for (uint32_t i = 0; i < words->count(); ++i) {
      auto* item = new QListWidgetItem(toQString(pf::stringValue(words->objectAtIndex(i))), ignoringList_);
      // List items are not editable by default, and without this flag a word could not be typed in
      // place.
      item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
  }
  if (current >= 0 && current < ignoringList_->count()) ignoringList_->setCurrentRow(current);
  LWSortingIgnoreEnclosure* enclosure = o.ignoreEnclosure();
  alsoIgnore_->setChecked(enclosure != nullptr);
  alsoIgnorePopup_->setEnabled(enclosure != nullptr);
  // With no enclosure the popup rests disabled on its first entry, which then says nothing about
  // the options.
  alsoIgnorePopup_->setCurrentIndex(enclosure ? enclosure->value() : 0);
  removeEnclosing_->setEnabled(enclosure != nullptr);
  removeEnclosing_->setChecked(enclosure != nullptr && o.removeIgnoreEnclosure());
  adjusting_ = false;
}

// Takes the delimiter of the chosen entry. The type and a first custom delimiter are gathered in
// next, so the widgets are refilled once.
void LWSortingDialog::chooseDelimiter(int index) {
  if (!options_ || index < 0) return;
  const int32_t type = delimiterPopup_->itemData(index).toInt();
  pf::Ref<LWSortingOptions> next = options_;
  if (type != next->sortItemDelimterType()) next = next->sortingOptionsBySettingSortDelimiterType(type);
  // A custom delimiter must have some text, so a space stands in until one is typed; one set
  // earlier is kept.
  if (type == LWSortItemDelimiterCustom && next->customSortItemDelimiter().isEmpty())
    next = next->sortingOptionsBySettingCustomSortItemDelimiter(pf::String(" "));
  setOptions(next);
  if (type == LWSortItemDelimiterCustom) {
    // Comes after setOptions, which enables and shows the field; a disabled widget does not take
    // the focus. Selecting the text lets typing replace it.
    delimiterField_->setFocus();
    delimiterField_->selectAll();
  }
}

// Called when editing ends and again by Sort. The enabled test skips a field that is not in use,
// whose blank text would otherwise be refused with a beep.
void LWSortingDialog::commitDelimiterField() {
  if (!options_ || !delimiterField_->isEnabled()) return;
  const pf::String text = fromQString(delimiterField_->text());
  if (text.isEmpty()) {
    pf::beep();
    // Puts the stored delimiter back in the field, so the options do not receive a blank one.
    adjust();
    return;
  }
  // Unchanged text is left alone, which spares a refill when Sort commits what the end of editing
  // has already committed.
  if (text != options_->customSortItemDelimiter())
    setOptions(options_->sortingOptionsBySettingCustomSortItemDelimiter(text));
}

// Takes the prefix of the chosen entry, or starts a custom one.
void LWSortingDialog::choosePrefix(int index) {
  if (!options_ || index < 0) return;
  pf::String prefix = fromQString(prefixPopup_->itemData(index).toString());
  const bool custom = prefix.isEmpty();
  // The starting prefix must differ from the ready-made ones, or adjust() would select that entry
  // and keep the field hidden.
  if (custom) prefix = pf::String("~");
  setOptions(options_->sortingOptionsBySettingSecondarySortPrefix(prefix));
  if (custom) {
    prefixField_->setFocus();
    prefixField_->selectAll();
  }
}

// Works as commitDelimiterField does, for the prefix: blank text is refused and the stored prefix
// shown again.
void LWSortingDialog::commitPrefixField() {
  if (!options_ || !prefixField_->isEnabled()) return;
  const pf::String text = fromQString(prefixField_->text());
  if (text.isEmpty()) {
    pf::beep();
    adjust();
    return;
  }
  if (text != options_->secondarySortPrefix()) setOptions(options_->sortingOptionsBySettingSecondarySortPrefix(text));
}

void LWSortingDialog::addIgnoredWord() {
  if (!options_ || !options_->ignoreActive()) return;
  // The words are changed in a copy, so an options object that shares the list is not altered.
  // Options without a list start a new one.
  pf::Ref<pf::MutableArray> words =
      options_->ignoreList() ? options_->ignoreList()->mutableCopy() : pf::make<pf::MutableArray>();
  words->addObject(pf::box(pf::String("")));
  setOptions(options_->sortingOptionsBySettingIgnoreList(words.get()));
  // Looked up after setOptions, whose refill made new items; the added word is the last of them.
  // The editor opened on it reports back through itemChanged and ignoredWordEdited.
  const int last = ignoringList_->count() - 1;
  ignoringList_->setCurrentRow(last);
  ignoringList_->editItem(ignoringList_->item(last));
}

void LWSortingDialog::deleteIgnoredWord() {
  const int row = ignoringList_->currentRow();
  // List rows and word indices agree, because adjust() adds one item per word in order. The test
  // covers having no current row (-1) as well as a row beyond the list.
  if (!options_ || !options_->ignoreList() || row < 0 || uint32_t(row) >= options_->ignoreList()->count()) return;
  pf::Ref<pf::MutableArray> words = options_->ignoreList()->mutableCopy();
  words->removeObjectAtIndex(uint32_t(row));
  setOptions(options_->sortingOptionsBySettingIgnoreList(words.get()));
}

// Stores a word typed in the list. The row comes from the list widget and is checked against the
// options before use.
void LWSortingDialog::ignoredWordEdited(int row, const QString& text) {
  if (!options_ || !options_->ignoreActive() || !options_->ignoreList() || row < 0 ||
      uint32_t(row) >= options_->ignoreList()->count())
    return;
  const pf::String word = fromQString(text);
  // An edit that leaves the word as it was ends here, without a new options object or a refilled
  // list.
  if (pf::stringValue(options_->ignoreList()->objectAtIndex(uint32_t(row))) == word) return;
  pf::Ref<pf::MutableArray> words = options_->ignoreList()->mutableCopy();
  words->replaceObjectAtIndex(uint32_t(row), pf::box(word));
  setOptions(options_->sortingOptionsBySettingIgnoreList(words.get()));
}
