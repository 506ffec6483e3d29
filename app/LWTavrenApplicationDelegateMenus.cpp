// The Insert menu's characters that are awkward to type: typographic signs, quotation marks, dashes, accented
// letters, mathematical and currency signs, Hebrew dashes, special spaces, the Arabic joiners, the page and
// document variables and the breaks. Each item carries its character as its data and sends one of the three insert
// actions to whoever has the keyboard (the document, or a dialog's text field that takes ordinary characters).
#include <QAction>
#include <QMenu>

#include "app/LWTavrenAppController.h"
#include "app/LWTavrenApplicationDelegate.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"

namespace {

// A row holds one UTF-16 unit, so these tables can name only characters up to U+FFFF; a character
// beyond that needs two units and would not fit. The title is the key handed to localized(), and
// the table's order is the order of the menu.
struct CharacterRow {
  const char* title;
  char16_t unit;
};

const CharacterRow OtherRows[] = {
    {"Paragraph sign", 0x00B6}, {"Section sign", 0x00A7}, {"Copyright sign", 0x00A9},
    {"Registered Trademark sign", 0x00AE}, {"Trade Mark sign", 0x2122}, {"Bullet", 0x2022}, {"Ellipsis", 0x2026},
    {"Per mille sign", 0x2030}, {"Inverted exclamation mark", 0x00A1}, {"Inverted question mark", 0x00BF},
    {"Degree sign", 0x00B0}, {"Ohm sign", 0x2126}, {"Angstrom", 0x212B}};
// Two titles may share one character: 0x201C is listed both as the opening paired mark and as the
// left double mark. Both items then carry the same data and the same action, so whoever receives
// them cannot tell which was picked.
const CharacterRow QuotationRows[] = {
    {"Open Paired Quotation marks", 0x201C}, {"Close Paired Quotation marks", 0x201D},
    {"Left double quotation mark", 0x201C}, {"Right double quotation mark", 0x201D},
    {"Left single quotation mark", 0x2018}, {"Right single quotation mark", 0x2019},
    {"Double low quotation mark", 0x201E}, {"Double high quotation mark", 0x201F},
    {"Single low quotation mark", 0x201A}, {"Single high quotation mark", 0x201B},
    {"Chevrons (Left Guillemet)", 0x00AB}, {"Right Guillemet", 0x00BB}, {"Left single Guillemet", 0x2039},
    {"Right single Guillemet", 0x203A}};
// 0x00AC appears here as a dash and again in the mathematical rows as the not sign; the character
// inserted is the same.
const CharacterRow HyphenAndDashRows[] = {
    {"Soft Hyphen (Control+hyphen)", 0x00AD}, {"Hyphen", 0x2010}, {"Non breaking Hyphen", 0x2011},
    {"Figure dash", 0x2012}, {"en dash", 0x2013}, {"em dash", 0x2014}, {"Horizontal bar (Quotation dash)", 0x2015},
    {"Angled dash", 0x00AC}};
const CharacterRow AccentRows[] = {
    {"A with Grave", 0x00C0}, {"A with Acute", 0x00C1}, {"A with Circumflex", 0x00C2}, {"A with Tilde", 0x00C3},
    {"A with Diaeresis (umlaut)", 0x00C4}, {"A with Ring (Angstrom)", 0x00C5}, {"AE Ligature", 0x00C6},
    {"ae ligature", 0x00E6}, {"C with Cedilla", 0x00C7}, {"c with Cedilla", 0x00E7}, {"E with Grave", 0x00C8},
    {"E with Acute", 0x00C9}, {"E with Circumflex", 0x00CA}, {"E with Diaeresis (umlaut)", 0x00CB},
    {"I with Grave", 0x00CC}, {"I with Acute", 0x00CD}, {"I with Circumflex", 0x00CE},
    {"I with Diaeresis (umlaut)", 0x00CF}, {"Eth", 0x00D0}, {"N with Tilde", 0x00D1}, {"O with Grave", 0x00D2},
    {"O with Acute", 0x00D3}, {"O with Circumflex", 0x00D4}, {"O with Tilde", 0x00D5},
    {"O with Diaeresis (umlaut)", 0x00D6}, {"O with Stroke", 0x00D8}, {"U with Grave", 0x00D9},
    {"U with Acute", 0x00DA}, {"Y with Acute", 0x00DD}, {"Eszett", 0x00DF}};
const CharacterRow MathematicalRows[] = {
    {"Multiplication", 0x00D7}, {"Not equal to", 0x2260}, {"Alpha", 0x03B1}, {"Beta", 0x03B2}, {"Gamma", 0x03B3},
    {"Delta", 0x03B4}, {"Not sign", 0x00AC}, {"One Quarter", 0x00BC}, {"One Half", 0x00BD},
    {"Three Quarters", 0x00BE}, {"Plus-Minus sign", 0x00B1}, {"Minus-or-plus sign", 0x2213}, {"Squared", 0x00B2},
    {"Cubed", 0x00B3}};
const CharacterRow CurrencyRows[] = {{"Currency sign", 0x00A4}, {"Euro sign", 0x20AC}, {"Pound", 0x00A3},
                                     {"cent sign", 0x00A2},     {"Yen sign", 0x00A5},  {"New Israeli Sheqel", 0x20AA}};
// Three of these dashes are characters the hyphen and dash rows also hold (0x2014, 0x2013 and
// 0x2015), offered again under Hebrew names; 0x05BE is found only here.
const CharacterRow HebrewRows[] = {{"Hebrew long dash", 0x2014}, {"Hebrew high dash", 0x05BE},
                                   {"Hebrew regular dash", 0x2013}, {"Hebrew very long dash", 0x2015}};

// Rows whose title stands alone in the menu, since a space, a joiner or a private value has
// nothing useful to show in front of it.
struct NoExampleRow {
  const char* title;
  char16_t unit;
  // Chooses the action through insertAction(). In the tables below it is true just for the values
  // in Unicode's private use area (0xF500, 0xF800, 0xF6FF), which mean something only to this
  // program.
  bool custom;
};

const NoExampleRow SpaceRows[] = {
    {"No-Break space", 0x00A0, false},   {"Narrow No-Break space", 0x202F, false},
    {"Zero width No-Break space", 0xFEFF, false}, {"Em space", 0x2003, false}, {"En space", 0x2002, false},
    {"Thin space", 0x2009, false},       {"Hair space", 0x200A, false}, {"Zero width space", 0x200B, false},
    {"Direction Breaking Space (Control+Space)", 0xF500, true}};
const NoExampleRow ArabicRows[] = {{"Zero Width Joiner", 0x200D, false}, {"Zero width Non-Joiner", 0x200C, false}};
const NoExampleRow PageVariableRows[] = {{"Page Number", 0xF800, true}, {"Total Number of Pages", 0xF6FF, true}};

// The special-character submenus, in the order they are filled.
struct CharacterMenu {
  // The object name of the submenu, which insertSubmenu() searches for; a name that matches no
  // menu leaves these rows out without any message.
  const char* field;
  const CharacterRow* rows;
  size_t count;
};
// Takes the length from the array's own type, so a row added to a table is counted without a
// second edit: CurrencyRows gives N = 6. Passing a plain pointer would not compile.
template <size_t N>
constexpr CharacterMenu menuOf(const char* field, const CharacterRow (&rows)[N]) {
  return {field, rows, N};
}
const CharacterMenu CharacterMenus[] = {
    menuOf("other", OtherRows),       menuOf("quotation", QuotationRows),       menuOf("hyphenAndDash", HyphenAndDashRows),
    menuOf("accents", AccentRows),    menuOf("mathematical", MathematicalRows), menuOf("currency", CurrencyRows),
    menuOf("hebrew", HebrewRows)};

QString characterString(char16_t unit) { return QString(QChar(unit)); }

// The result is a string literal and so stays valid for the whole run. The names are matched as
// text, colon included, so a change here must be made at the receiving end too.
const char* insertAction(bool custom) {
  return custom ? "tavrenInsertCustomCharacter:" : "tavrenInsertSpacialCharacter:";
}

}  // namespace

// findChild searches nested menus as well, by object name. Null stands for no controller, no
// Insert menu or no such submenu, and the callers below take each of these as nothing to fill.
QMenu* LWTavrenApplicationDelegate::insertSubmenu(const char* field) {
  LWTavrenAppController* controller = LWTavrenAppController::sharedController();
  if (!controller || !controller->insertMenu()) return nullptr;
  return controller->insertMenu()->findChild<QMenu*>(QString::fromLatin1(field));
}

// Builds an item by one of two routes. With a target, or with no controller, the item is added
// straight to the menu under the action's name; otherwise the controller adds it. An item made
// with neither target nor controller is connected to nothing here.
QAction* LWTavrenApplicationDelegate::makeInsertItem(QMenu* menu, const QString& title, const char* action,
                                                     char16_t unit, LWInsertMenuTarget* target) {
  QAction* item = nullptr;
  LWTavrenAppController* controller = LWTavrenAppController::sharedController();
  if (target || !controller) {
    // An item with a target goes to it alone, and lives only as long as it does.
    item = menu->addAction(title);
    item->setObjectName(QString::fromLatin1(action));
    if (target) {
      const QString name = QString::fromLatin1(action);
      // The target is also the connection's context object, so Qt drops the connection when the
      // target is destroyed. The name and unit are captured as copies, which leaves the handler
      // independent of this call's arguments.
      QObject::connect(item, &QAction::triggered, target,
                       [target, name, unit] { target->performInsertAction(name, characterString(unit)); });
    }
  } else {
    item = controller->addItem(menu, title, QString::fromLatin1(action));
  }
  // Set after both routes, so an item carries its character whichever way it was made.
  item->setData(characterString(unit));
  return item;
}

// The character goes in front of the translated title, as in "§ Section sign". Only the title is
// looked up for translation, so the key stays free of the character.
QAction* LWTavrenApplicationDelegate::addSpacialCharacter(QMenu* menu, char16_t unit, const char* title, bool custom) {
  if (!menu) return nullptr;
  return makeInsertItem(menu, characterString(unit) + ' ' + localized(title), insertAction(custom), unit, nullptr);
}

// Takes a title that is ready to show, because the names of document variables come from the
// user's settings and must not be looked up as translation keys.
QAction* LWTavrenApplicationDelegate::addSpacialCharacterNoExample(QMenu* menu, char16_t unit, const QString& title,
                                                                   bool custom, LWInsertMenuTarget* target) {
  if (!menu) return nullptr;
  return makeInsertItem(menu, title, insertAction(custom), unit, target);
}

QAction* LWTavrenApplicationDelegate::addBreak(QMenu* menu, char16_t unit, const char* title, const QKeySequence& key,
                                               LWInsertMenuTarget* target) {
  if (!menu) return nullptr;
  QAction* item = makeInsertItem(menu, localized(title), "tavrenInsertBreak:", unit, target);
  if (!key.isEmpty()) {
    // The key is shown in the menu; the document's view types it (after the keys typed before it), so the item
    // takes it only while its menu is open.
    item->setShortcut(key);
    item->setShortcutContext(Qt::WidgetShortcut);
  }
  return item;
}

// Fills the menu without emptying it first, so a second call on the same menu would double its
// items. Return, Tab and the direction breaking space go through the custom character action,
// while the other five send the break action.
void LWTavrenApplicationDelegate::buildBreaksMenu(QMenu* menu, LWInsertMenuTarget* target) {
  if (!menu) return;
  addBreak(menu, 0x000C, "Page break", QKeySequence(Qt::SHIFT | Qt::Key_Enter), target);
  addBreak(menu, 0xF501, "Page style break", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Enter), target);
  menu->addSeparator();
  addBreak(menu, 0xF503, "Column break", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K), target);
  addBreak(menu, 0xF502, "Section break", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L), target);
  menu->addSeparator();
  // Qt tells the main Return key from the keypad's Enter: Shift with Return shows here, Shift with
  // Enter at the page break above. Exchanging the two key names would swap the shortcuts shown.
  addBreak(menu, 0x2028, "Line break", QKeySequence(Qt::SHIFT | Qt::Key_Return), target);
  addSpacialCharacterNoExample(menu, 0x000D, localized("Return"), true, target);
  menu->addSeparator();
  addSpacialCharacterNoExample(menu, 0x0009, localized("Tab"), true, target);
  addSpacialCharacterNoExample(menu, 0xF500, localized("Direction Breaking Space (Control+Space)"), true, target);
}

// Meant for menus that are still empty, since only the variables menu is cleared before it is
// filled. A submenu that is not found is passed over and the rest are still filled.
void LWTavrenApplicationDelegate::setupSpacialCharacterMenu() {
  for (const CharacterMenu& submenu : CharacterMenus) {
    QMenu* menu = insertSubmenu(submenu.field);
    if (!menu) continue;
    for (size_t i = 0; i < submenu.count; i++) addSpacialCharacter(menu, submenu.rows[i].unit, submenu.rows[i].title, false);
  }
  buildBreaksMenu(insertSubmenu("controlCharacters"), nullptr);
  auto fill = [this](const char* field, const NoExampleRow* rows, size_t count) {
    QMenu* menu = insertSubmenu(field);
    // The menu is tested in the loop's condition, so a missing submenu gives no passes at all.
    for (size_t i = 0; menu && i < count; i++)
      addSpacialCharacterNoExample(menu, rows[i].unit, localized(rows[i].title), rows[i].custom, nullptr);
  };
  fill("space", SpaceRows, std::size(SpaceRows));
  fill("arabic", ArabicRows, std::size(ArabicRows));
  fill("pageVariables", PageVariableRows, std::size(PageVariableRows));
  rebuildVariablesMenu();
}

// Can be run again whenever the stored names change, because it empties the menu first. The names
// are read afresh on each call.
void LWTavrenApplicationDelegate::rebuildVariablesMenu() {
  QMenu* menu = insertSubmenu("documentVariables");
  if (!menu) return;
  pf::Ref<pf::Array> names = pf::UserDefaults::standardUserDefaults()->stringArrayForKey("CustomVariableNames");
  menu->clear();
  for (uint32_t i = 0; i < DocumentVariableCount; i++) {
    // The names list always holds twenty; a shorter one stored by hand names the rest by number.
    const pf::String stored = names && i < names->count() ? pf::stringValue((*names)[i]) : pf::String();
    // An empty name counts as none. With nothing stored, i = 0 gives "Variable #1", and the number
    // is already part of the key that is looked up.
    const QString title = stored.isNull() || stored.length() == 0
                              ? localized(("Variable #" + std::to_string(i + 1)).c_str())
                              : toQString(stored);
    // The character follows from the position, not the name, so renaming a variable leaves its
    // character as it was. It counts down from 0xF7FF: the second variable is 0xF7FE and the
    // twentieth 0xF7EC. At i = 256 it would reach 0xF6FF, the total number of pages.
    addSpacialCharacterNoExample(menu, char16_t(0xF7FF - i), title, true, nullptr);
  }
}
