/*
 * Builds a modal dialog that edits a copy of one pattern element's settings and hands back a new
 * element made from it. editRegex picks the panel by the element's dynamic type, loads the
 * settings, runs the session and copies the element only when the session ends with 1. The
 * dictionary is the single state: a control's slot writes its value there, and adjustToDictionary
 * then sets the controls again from it where one value affects several of them. Subclasses stack
 * their rows in constructor order, and their adjustToDictionary overrides call the base first for
 * the same reason. Corrections that need the finished values wait for finalizeAttributes, which
 * runs between the last field's commit and the closing of the dialog.
 */
#include "ui/find/LWRegexElementEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <typeindex>

#include "find/regex/LWRegexElements.h"
#include "find/regex/LWRegexGroup.h"
#include "foundation/strings/LWBaseStringAdditions.h"
#include "platform/foundation/Log.h"
#include "platform/ui/LWQtStrings.h"

namespace {

// The panel of each element kind with its title; the group's title is not translated.
struct PanelRow {
  // Compared for equality with the element's dynamic type, so a class derived from a listed one
  // finds no panel unless it gets a row of its own.
  std::type_index type;
  std::unique_ptr<LWRegexElementEditor> (*make)();
  const char* title;
  bool localise;
};

// Gives every panel class a plain function of the same signature, which is what lets the table
// hold a constructor call as a pointer.
template <class Panel>
std::unique_ptr<LWRegexElementEditor> makePanel() {
  return std::make_unique<Panel>();
}

// Kinds that differ only in title share a panel class. A new kind without a row here is treated by
// editRegex as not editable.
const PanelRow PanelRows[] = {
    {typeid(LWRegexGroup), makePanel<LWRegexGroupEditor>, "Group", false},
    {typeid(LWRegexAnyCharacter), makePanel<LWRegexRepeaterEditor>, "Any Character", true},
    {typeid(LWRegexDigit), makePanel<LWRegexCharacterClassEditor>, "Digit", true},
    {typeid(LWRegexWhitespace), makePanel<LWRegexCharacterClassEditor>, "Whitespace", true},
    {typeid(LWRegexLetter), makePanel<LWRegexCharacterClassEditor>, "Letter", true},
    {typeid(LWRegexAlphanumeric), makePanel<LWRegexCharacterClassEditor>, "Alphanumeric", true},
    {typeid(LWRegexCharacterRange), makePanel<LWRegexCharacterRangeEditor>, "Character Range", true},
    {typeid(LWRegexCharacterSet), makePanel<LWRegexCharacterSetEditor>, "Character Set", true},
    {typeid(LWRegexBackreference), makePanel<LWRegexBackreferenceEditor>, "Backreference", true},
    {typeid(LWRegexSpecialCharacter), makePanel<LWRegexCharacterClassEditor>, "Special character", true},
    {typeid(LWRegexCitation), makePanel<LWRegexCharacterClassEditor>, "Citation", true},
    {typeid(LWRegexHyperlink), makePanel<LWRegexCharacterClassEditor>, "Hyperlink", true},
    {typeid(LWRegexAutotitle), makePanel<LWRegexCharacterClassEditor>, "Autotitle", true},
    {typeid(LWRegexBookmark), makePanel<LWRegexCharacterClassEditor>, "Bookmark", true},
    {typeid(LWRegexReference), makePanel<LWRegexCharacterClassEditor>, "Reference", true},
};

// The repeat types: title, minimum and maximum written.
struct RepeatRow {
  const char* title;
  uint32_t min, max;
};
// A row's position is its type number: it is the popup's item data, the result of
// repeaterTypeWithMin and the value of the constants below. Reordering rows means changing all of
// these together. The counts are what choosing the type writes, and they have to classify back to
// the same row: Range starts at 2 to 3 because 0 to 1 would read as Optional.
const RepeatRow RepeatRows[] = {
    {"Once", 1, 1},    {"Optional", 0, 1},          {"Zero or more", 0, 0}, {"Once or more", 1, 0},
    {"Exactly", 2, 2}, {"This much or more", 2, 0}, {"Range", 2, 3},
};
// Positions in RepeatRows of the types that leave a count open to editing.
constexpr int kExactly = 4, kThisMuchOrMore = 5, kRange = 6;

QString qstring(const pf::String& s) { return toQString(s); }

}  // namespace

// --- The base panel ----------------------------------------------------------------------------------------------

LWRegexElementEditor::LWRegexElementEditor(QWidget* parent)
    : QDialog(parent), attributesDictionary_(pf::make<pf::MutableDictionary>()) {
  auto* layout = new QVBoxLayout(this);
  controls_ = new QWidget(this);
  // Subclass constructors cast this layout to QFormLayout without a check, so its type must not
  // change alone.
  new QFormLayout(controls_);
  layout->addWidget(controls_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancelButton = new QPushButton(localized("Cancel"), this);
  cancelButton->setObjectName("cancel");
  auto* okButton = new QPushButton(localized("OK"), this);
  okButton->setObjectName("ok");
  okButton->setDefault(true);
  buttons->addWidget(cancelButton);
  buttons->addWidget(okButton);
  layout->addLayout(buttons);
  connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
}

LWRegexElementEditor::~LWRegexElementEditor() = default;

// Returns a reference to the one shared function, so a caller installs or clears the hook by
// assigning to the result.
std::function<void(LWRegexElementEditor&)>& LWRegexElementEditor::sessionHook() {
  static std::function<void(LWRegexElementEditor&)> hook;
  return hook;
}

// typeid on a reference to a polymorphic object gives the actual class, not LWRegex. The title is
// optional, and it is left untouched when no row matches.
std::unique_ptr<LWRegexElementEditor> LWRegexElementEditor::panelForElement(const LWRegex& element, QString* title) {
  for (const PanelRow& row : PanelRows)
    if (row.type == std::type_index(typeid(element))) {
      if (title) *title = row.localise ? localized(row.title) : QString::fromLatin1(row.title);
      return row.make();
    }
  return nullptr;
}

pf::Ref<LWRegex> LWRegexElementEditor::editRegex(const LWRegex& element, QWidget* parentWindow) {
  QString title;
  std::unique_ptr<LWRegexElementEditor> panel = panelForElement(element, &title);
  if (!panel) return nullptr;
  // Must come before the session: it fills the panel's own dictionary and, through the virtual
  // adjustToDictionary, the controls. It can't be done in the base constructor, where the
  // subclass's override would not be reached yet.
  panel->setAttributesDictionary(*element.attributesDictionary());
  if (panel->runSession(title, parentWindow) != 1) return nullptr;
  // The element passed in is const and stays as it was; the caller has to put the returned one in
  // its place.
  return element.copyWithAttributesDictionary(panel->attributesDictionary());
}

void LWRegexElementEditor::setAttributesDictionary(const pf::Dictionary& attributes) {
  attributesDictionary_->addEntriesFromDictionary(attributes);
  adjustToDictionary();
}

int LWRegexElementEditor::runSession(const QString& title, QWidget* parentWindow) {
  setWindowTitle(title);
  setModal(true);
  // The size must be settled before the next line, which centres the panel by its own rect.
  adjustSize();
  // Moves the top left corner back by half the panel. With the available area's centre at (960,
  // 540) and a panel of 300 by 200, whose rect centre is (149, 99), the corner goes to (811, 441).
  if (QScreen* screen = QApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
  if (sessionHook()) {
    show();
    sessionHook()(*this);
    // ok and cancel both end in done, which hides the dialog. A panel still visible was given no
    // answer by the hook, and counts as cancelled.
    if (isVisible()) cancel();
  } else {
    exec();
  }
  if (parentWindow) {
    parentWindow->raise();
    parentWindow->activateWindow();
  }
  hide();
  // The number passed to done: 1 from ok, 0 from cancel. Escape and the close button reject the
  // dialog, which is also 0.
  return result();
}

// The order matters: the focused field commits first, then finalizeAttributes sees the complete
// values, then the dialog closes. The commit is forced because OK can be triggered without the
// field losing focus, and then editingFinished would not have fired for the typed text.
void LWRegexElementEditor::ok() {
  // A field being typed in gives its value first.
  if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
    if (auto* field = qobject_cast<QLineEdit*>(focus)) emit field->editingFinished();
  finalizeAttributes();
  done(1);
}

void LWRegexElementEditor::cancel() { done(0); }

// A missing key and a value that is not a number both read as 0, so callers can't tell either from
// a stored 0.
int64_t LWRegexElementEditor::intValue(const char* key) const {
  auto* number = dynamic_cast<pf::Number*>(attributesDictionary_->objectForKey(key));
  return number ? number->longLongValue() : 0;
}

bool LWRegexElementEditor::boolValue(const char* key) const { return intValue(key) != 0; }

// Changes the dictionary alone. A slot whose value shows in other controls has to call
// adjustToDictionary afterwards.
void LWRegexElementEditor::setValue(const char* key, pf::Ref<pf::Object> value) {
  attributesDictionary_->setObject(std::move(value), key);
}

// --- Repetition -----------------------------------------------------------------------------------------------------

LWRegexRepeaterEditor::LWRegexRepeaterEditor(QWidget* parent) : LWRegexElementEditor(parent) {
  auto* form = static_cast<QFormLayout*>(controls()->layout());
  typePopup_ = new QComboBox(this);
  typePopup_->setObjectName("typePopup");
  // The row number goes in as item data, so the slots work with type numbers rather than popup
  // positions.
  for (int i = 0; i < int(std::size(RepeatRows)); ++i) typePopup_->addItem(localized(RepeatRows[i].title), i);
  minRepeats_ = new QLineEdit(this);
  minRepeats_->setObjectName("minRepeats");
  maxRepeats_ = new QLineEdit(this);
  maxRepeats_->setObjectName("maxRepeats");
  // The upper bound, 1073741824, fits the int32_t in which the counts are stored.
  for (QLineEdit* field : {minRepeats_, maxRepeats_}) field->setValidator(new QIntValidator(0, 1 << 30, field));
  greedy_ = new QCheckBox(localized("Greedy"), this);
  greedy_->setObjectName("greedy");
  form->addRow(localized("Repeat:"), typePopup_);
  auto* counts = new QHBoxLayout;
  counts->addWidget(minRepeats_);
  counts->addWidget(maxRepeats_);
  form->addRow(localized("Times:"), counts);
  form->addRow(greedy_);
  // These signals come from the person's actions and not from setCurrentIndex, setText or
  // setChecked. That is what lets adjustToDictionary set the controls without setting off the
  // slots again.
  connect(typePopup_, &QComboBox::activated, this, [this](int index) { typePopup(typePopup_->itemData(index).toInt()); });
  connect(minRepeats_, &QLineEdit::editingFinished, this, [this] { minRepeats(minRepeats_->text().toLongLong()); });
  connect(maxRepeats_, &QLineEdit::editingFinished, this, [this] { maxRepeats(maxRepeats_->text().toLongLong()); });
  connect(greedy_, &QCheckBox::clicked, this, [this](bool on) { greedy(on); });
}

// The tests run from special to general, and the order decides: (1, 1) is Once although it also
// fits Exactly, and (0, 1) is Optional although it also fits Range. Of the rest, (4, 4) is
// Exactly, (3, 0) is This much or more, and (0, 5) is Range.
int LWRegexRepeaterEditor::repeaterTypeWithMin(uint32_t min, uint32_t max) {
  if (min == 1 && max == 1) return 0;
  if (min == 0 && max == 1) return 1;
  if (min == 0 && max == 0) return 2;
  if (min == 1 && max == 0) return 3;
  if (min == max && min != 0) return kExactly;
  if (min > 1 && max == 0) return kThisMuchOrMore;
  if (min < max) return kRange;
  // Only a minimum above a nonzero maximum gets this far, such as (5, 3). It is logged and classed
  // as the first row.
  pf::log("LWRegexRepeaterController repeaterTypeWithMin, no matching case for min/max");
  return 0;
}

void LWRegexRepeaterEditor::adjustToDictionary() {
  LWRegexElementEditor::adjustToDictionary();
  // With no settings loaded the controls keep their present state, rather than showing zeros as if
  // they had been stored.
  if (!attributesDictionary() || attributesDictionary()->isEmpty()) return;
  const uint32_t min = uint32_t(intValue("min-repeats")), max = uint32_t(intValue("max-repeats"));
  // The type is not stored under a key of its own; it is worked out from the two counts each time,
  // so it can change as they are edited.
  const int type = repeaterTypeWithMin(min, max);
  typePopup_->setCurrentIndex(typePopup_->findData(type));
  minRepeats_->setText(QString::number(min));
  maxRepeats_->setText(QString::number(max));
  // A fixed type has both fields disabled. Exactly opens only the minimum, because minRepeats
  // carries the maximum along with it.
  minRepeats_->setEnabled(type == kRange || type == kExactly || type == kThisMuchOrMore);
  maxRepeats_->setEnabled(type == kRange);
  greedy_->setChecked(boolValue("greedy"));
}

// Replaces both counts with the row's defaults, so earlier counts are lost: going from (4, 9) to
// Exactly gives (2, 2). A number outside the table changes nothing.
void LWRegexRepeaterEditor::typePopup(int type) {
  if (type < 0 || type >= int(std::size(RepeatRows))) return;
  setValue("min-repeats", pf::Number::withInt(int32_t(RepeatRows[type].min)));
  setValue("max-repeats", pf::Number::withInt(int32_t(RepeatRows[type].max)));
  adjustToDictionary();
}

void LWRegexRepeaterEditor::minRepeats(int64_t value) {
  // Taken from the dictionary before the new value is stored, so the test below judges the type
  // being edited and not the one that would result.
  const int type = repeaterTypeWithMin(uint32_t(intValue("min-repeats")), uint32_t(intValue("max-repeats")));
  // Below 2 belongs to the fixed types, but for a range.
  if ((value == 0 || value == 1) && type != kRange) {
    QApplication::beep();
    // Storing nothing and refreshing puts the previous count back in the field.
    return adjustToDictionary();
  }
  if (value < 0) return adjustToDictionary();
  setValue("min-repeats", pf::Number::withInt(int32_t(value)));
  // Keeps the two counts equal: typing 4 over (2, 2) must give (4, 4), since (4, 2) matches no
  // type. The popup still shows the type from before the edit, because it is refreshed only by the
  // call below.
  if (typePopup_->currentData().toInt() == kExactly) setValue("max-repeats", pf::Number::withInt(int32_t(value)));
  adjustToDictionary();
}

void LWRegexRepeaterEditor::maxRepeats(int64_t value) {
  // The maximum has to stay above the minimum. With (2, 5) stored, typing 2 beeps and brings the 5
  // back; an equal value would have turned the range into Exactly. An emptied field committed by
  // ok reads as 0 and is refused the same way.
  if (intValue("min-repeats") >= value) {
    QApplication::beep();
    return adjustToDictionary();
  }
  setValue("max-repeats", pf::Number::withInt(int32_t(value)));
  adjustToDictionary();
}

// No other control depends on greediness, so no refresh follows.
void LWRegexRepeaterEditor::greedy(bool on) { setValue("greedy", pf::Number::withBool(on)); }

// --- Groups -----------------------------------------------------------------------------------------------------------

LWRegexGroupEditor::LWRegexGroupEditor(QWidget* parent) : LWRegexRepeaterEditor(parent) {
  auto* form = static_cast<QFormLayout*>(controls()->layout());
  capturing_ = new QCheckBox(localized("Capturing"), this);
  capturing_->setObjectName("capturing");
  negated_ = new QCheckBox(localized("Negated"), this);
  negated_->setObjectName("negated");
  nameField_ = new QLineEdit(this);
  nameField_->setObjectName("nameField");
  displayName_ = new QCheckBox(localized("Show name"), this);
  displayName_->setObjectName("displayName");
  form->addRow(capturing_);
  form->addRow(negated_);
  form->addRow(localized("Name:"), nameField_);
  form->addRow(displayName_);
  connect(capturing_, &QCheckBox::clicked, this, [this](bool on) { setValue("capturing", pf::Number::withBool(on)); });
  connect(negated_, &QCheckBox::clicked, this, [this](bool on) { setValue("negated", pf::Number::withBool(on)); });
  connect(displayName_, &QCheckBox::clicked, this,
          [this](bool on) { setValue("display-name", pf::Number::withBool(on)); });
  // The name is stored when editing ends. The typing signal next to it only keeps the display-name
  // box in step, and textEdited does not fire for the setText in adjustToDictionary.
  connect(nameField_, &QLineEdit::editingFinished, this, [this] { nameField(nameField_->text()); });
  connect(nameField_, &QLineEdit::textEdited, this, [this](const QString& text) { controlTextDidChange(text); });
}

void LWRegexGroupEditor::adjustToDictionary() {
  LWRegexRepeaterEditor::adjustToDictionary();
  capturing_->setChecked(boolValue("capturing"));
  negated_->setChecked(boolValue("negated"));
  const QString name = qstring(attributesDictionary()->stringForKey("name"));
  nameField_->setText(name);
  // A name can only be shown if there is one, so the box follows the stored name here and the
  // typed text in controlTextDidChange.
  displayName_->setEnabled(!name.isEmpty());
  displayName_->setChecked(boolValue("display-name"));
}

void LWRegexGroupEditor::nameField(const QString& text) {
  setValue("name", pf::make<pf::StringObject>(fromQString(text)));
  // Clears the flag together with the name, so that an empty name is never stored with
  // display-name on by this slot.
  if (text.isEmpty()) setValue("display-name", pf::Number::withBool(false));
  adjustToDictionary();
}

// The flag is dropped as soon as the field is empty, before the name itself is stored. Typing a
// new name enables the box again but does not tick it: clearing "abc" and typing "x" leaves
// display-name off until it is clicked.
void LWRegexGroupEditor::controlTextDidChange(const QString& text) {
  displayName_->setEnabled(!text.isEmpty());
  if (!text.isEmpty()) return;
  displayName_->setChecked(false);
  setValue("display-name", pf::Number::withBool(false));
}

// --- Character classes, sets and ranges -------------------------------------------------------------------------------

LWRegexCharacterClassEditor::LWRegexCharacterClassEditor(QWidget* parent) : LWRegexRepeaterEditor(parent) {
  negate_ = new QCheckBox(localized("Negated"), this);
  negate_->setObjectName("negate");
  static_cast<QFormLayout*>(controls()->layout())->addRow(negate_);
  connect(negate_, &QCheckBox::clicked, this, [this](bool on) { setValue("negated", pf::Number::withBool(on)); });
}

void LWRegexCharacterClassEditor::adjustToDictionary() {
  LWRegexRepeaterEditor::adjustToDictionary();
  negate_->setChecked(boolValue("negated"));
}

LWRegexCharacterSetEditor::LWRegexCharacterSetEditor(QWidget* parent) : LWRegexCharacterClassEditor(parent) {
  charactersField_ = new QLineEdit(this);
  charactersField_->setObjectName("charactersField");
  static_cast<QFormLayout*>(controls()->layout())->addRow(localized("Characters:"), charactersField_);
  // The text is stored as typed, an empty one included, and no other control shows it, so no
  // refresh is needed.
  connect(charactersField_, &QLineEdit::editingFinished, this,
          [this] { setValue("members", pf::make<pf::StringObject>(fromQString(charactersField_->text()))); });
}

void LWRegexCharacterSetEditor::adjustToDictionary() {
  LWRegexCharacterClassEditor::adjustToDictionary();
  charactersField_->setText(qstring(attributesDictionary()->stringForKey("members")));
}

LWRegexCharacterRangeEditor::LWRegexCharacterRangeEditor(QWidget* parent) : LWRegexCharacterClassEditor(parent) {
  auto* form = static_cast<QFormLayout*>(controls()->layout());
  // Pointers to the members let one loop create all four fields. This array and the names below
  // must keep the same order.
  QLineEdit** fields[] = {&rangeStartUnicode_, &rangeStartString_, &rangeEndUnicode_, &rangeEndString_};
  const char* names[] = {"rangeStartUnicode", "rangeStartString", "rangeEndUnicode", "rangeEndString"};
  for (int i = 0; i < 4; ++i) {
    *fields[i] = new QLineEdit(this);
    (*fields[i])->setObjectName(names[i]);
  }
  // Needs the four fields made above, since unicodeField and stringField hand out those members.
  // The From row comes first because false does.
  for (bool end : {false, true}) {
    auto* row = new QHBoxLayout;
    row->addWidget(unicodeField(end));
    row->addWidget(stringField(end));
    form->addRow(localized(end ? "To:" : "From:"), row);
    // The flag is captured by value because the slot runs long after the loop variable is gone.
    connect(unicodeField(end), &QLineEdit::editingFinished, this,
            [this, end] { rangeUnicode(end, unicodeField(end)->text()); });
    connect(stringField(end), &QLineEdit::editingFinished, this,
            [this, end] { rangeString(end, stringField(end)->text()); });
  }
}

QString LWRegexCharacterRangeEditor::stringForCodePoint(uint32_t codePoint) {
  return "U+" + qstring(unilongToHexString(codePoint));
}

// Takes the first run of hexadecimal digits and ignores what follows it. "U+05D0" skips "U+" and
// reads 05D0, which is 1488. Letters from A to F count as digits wherever they stand, so "code 41"
// reads as C, which is 12. Both output pointers may be null.
bool LWRegexCharacterRangeEditor::codePointForString(const QString& text, uint32_t* codePoint, QString* error) {
  static const QString digits = QStringLiteral("0123456789ABCDEF");
  const QString upper = text.toUpper();
  qsizetype from = 0;
  while (from < upper.size() && !digits.contains(upper[from])) ++from;
  qsizetype to = from;
  while (to < upper.size() && digits.contains(upper[to])) ++to;
  if (to == from) {
    if (error) *error = localized("Bad formatting of unicode number");
    // On failure the caller still gets a usable code point, U+FFFD, the Unicode replacement
    // character; only the return value tells it from a typed FFFD.
    if (codePoint) *codePoint = 0xFFFD;
    return false;
  }
  // Past the last code point the number is not one.
  bool ok = false;
  // A run of more than eight digits leaves ok false and is refused even when the extra ones are
  // leading zeros, so 000000041 fails where 00000041 gives 65.
  const qulonglong value = to - from <= 8 ? upper.mid(from, to - from).toULongLong(&ok, 16) : 0;
  if (!ok || value > 0x10FFFF) {
    if (error) *error = localized("Bad formatting of unicode number");
    if (codePoint) *codePoint = 0xFFFD;
    return false;
  }
  if (codePoint) *codePoint = uint32_t(value);
  return true;
}

// Both fields of a bound are drawn from the one stored number, which keeps the code and the
// character in agreement after either is edited.
void LWRegexCharacterRangeEditor::adjustToDictionary() {
  LWRegexCharacterClassEditor::adjustToDictionary();
  for (bool end : {false, true}) {
    const uint32_t value = uint32_t(intValue(end ? "range-end" : "range-start"));
    unicodeField(end)->setText(stringForCodePoint(value));
    stringField(end)->setText(qstring(stringWithSingleUnilong(value)));
  }
}

// On bad text the field is left as typed so that it can be corrected, and the stored bound stays.
// Good text is stored and then redrawn, so "5d0" turns into the standard form and the character
// field follows.
bool LWRegexCharacterRangeEditor::rangeUnicode(bool end, const QString& text) {
  uint32_t value = 0;
  if (!codePointForString(text, &value, nullptr)) {
    QApplication::beep();
    return false;
  }
  setValue(end ? "range-end" : "range-start", pf::Number::withLongLong(value));
  adjustToDictionary();
  return true;
}

// Only the first code point counts: "abc" stores 97 and the refresh cuts the field to "a". An
// emptied field stores nothing and gets its old character back.
void LWRegexCharacterRangeEditor::rangeString(bool end, const QString& text) {
  if (!text.isEmpty()) {
    // The first character, a surrogate pair giving one code point.
    const uint32_t value = text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate()
                               ? QChar::surrogateToUcs4(text[0], text[1])
                               : text[0].unicode();
    setValue(end ? "range-end" : "range-start", pf::Number::withLongLong(value));
  }
  adjustToDictionary();
}

// Puts reversed bounds in order: z to a, 122 and 97, becomes 97 and 122. It waits for OK because a
// start above the end is normal while only one of the two has been retyped.
void LWRegexCharacterRangeEditor::finalizeAttributes() {
  const int64_t start = intValue("range-start"), end = intValue("range-end");
  if (end >= start) return;
  setValue("range-start", pf::Number::withLongLong(end));
  setValue("range-end", pf::Number::withLongLong(start));
}

// --- Backreferences -------------------------------------------------------------------------------------------------

LWRegexBackreferenceEditor::LWRegexBackreferenceEditor(QWidget* parent) : LWRegexElementEditor(parent) {
  indexPopup_ = new QComboBox(this);
  indexPopup_->setObjectName("indexPopup");
  // The group number is also the item data, since positions count from 0 and groups from 1.
  for (int i = 1; i <= 9; ++i) indexPopup_->addItem(QString::number(i), i);
  static_cast<QFormLayout*>(controls()->layout())->addRow(localized("Group:"), indexPopup_);
  connect(indexPopup_, &QComboBox::activated, this, [this](int index) {
    setValue("backreference-index", pf::Number::withInt(indexPopup_->itemData(index).toInt()));
  });
}

void LWRegexBackreferenceEditor::adjustToDictionary() {
  LWRegexElementEditor::adjustToDictionary();
  // A number outside 1 to 9, or a missing one, which reads as 0, makes findData return -1, and the
  // popup then shows no choice. Nothing is stored until the person picks a group.
  indexPopup_->setCurrentIndex(indexPopup_->findData(int(intValue("backreference-index"))));
}
