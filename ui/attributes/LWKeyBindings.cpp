/*
 * Turns a key and its modifiers into a command name by looking up a fixed table of rows. A lookup
 * first drops the modifier bits that bindings ignore, then packs key and modifiers into one number
 * and searches a hash index built from the table on first use. The same packing serves building
 * and searching, so the two cannot disagree. One public lookup returns the command of a matching
 * row, the other only that of a row marked as overriding; both give null otherwise. A separate
 * function translates Qt's modifier bits into the editors' own masks.
 */
#include "ui/attributes/LWKeyBindings.h"

#include <unordered_map>

namespace {

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
const Qt::KeyboardModifiers CtrlAlt = Qt::ControlModifier | Qt::AltModifier;

// A row matches only its exact set of modifiers, so a command that should work with and without
// Shift needs two rows, as Backspace and Backtab have. Return and Enter are different Qt keys and
// need a row each. The index keeps pointers to these elements, so the vector must not change after
// it is filled.
const std::vector<LWKeyBinding> Rows = {
    // Breaks: Return a paragraph, Shift-Return a line, Shift-Enter a page; the direction-breaking space and the soft
    // hyphen.
    {Qt::Key_Return, None, "insertNewline:"},
    {Qt::Key_Enter, None, "insertNewline:"},
    {Qt::Key_Return, Shift, "insertLineBreak:", true},
    {Qt::Key_Enter, Shift, "insertPageBreak:", true},
    // The Breaks menu's other keys: a page-style break, a column and a section break.
    {Qt::Key_Enter, CtrlShift, "insertPageStyleBreak:", true},
    {Qt::Key_K, CtrlAlt, "insertColumnBreak:", true},
    {Qt::Key_L, CtrlAlt, "insertSectionBreak:", true},
    {Qt::Key_Space, Ctrl, "insertDirectionBreakingSpace:", true},
    {Qt::Key_Minus, Ctrl, "insertSoftHyphen:", true},
    {Qt::Key_Tab, None, "insertTab:"},
    {Qt::Key_Backtab, Shift, "insertBacktab:"},
    {Qt::Key_Backtab, None, "insertBacktab:"},
    {Qt::Key_Escape, None, "cancel:"},
    // Deletion.
    {Qt::Key_Backspace, None, "deleteBackward:"},
    {Qt::Key_Backspace, Shift, "deleteBackward:"},
    {Qt::Key_Delete, None, "deleteForward:"},
    {Qt::Key_Backspace, Ctrl, "deleteWordBackward:"},
    {Qt::Key_Delete, Ctrl, "deleteWordForward:"},
    // Caret movement; with Shift the selection follows.
    {Qt::Key_Left, None, "moveLeft:"},
    {Qt::Key_Right, None, "moveRight:"},
    {Qt::Key_Up, None, "moveUp:"},
    {Qt::Key_Down, None, "moveDown:"},
    {Qt::Key_Left, Shift, "moveLeftAndModifySelection:"},
    {Qt::Key_Right, Shift, "moveRightAndModifySelection:"},
    {Qt::Key_Up, Shift, "moveUpAndModifySelection:"},
    {Qt::Key_Down, Shift, "moveDownAndModifySelection:"},
    {Qt::Key_Left, Ctrl, "moveWordLeft:"},
    {Qt::Key_Right, Ctrl, "moveWordRight:"},
    {Qt::Key_Left, CtrlShift, "moveWordLeftAndModifySelection:"},
    {Qt::Key_Right, CtrlShift, "moveWordRightAndModifySelection:"},
    {Qt::Key_Up, Ctrl, "moveToBeginningOfParagraph:"},
    {Qt::Key_Down, Ctrl, "moveToEndOfParagraph:"},
    {Qt::Key_Up, CtrlShift, "moveParagraphBackwardAndModifySelection:"},
    {Qt::Key_Down, CtrlShift, "moveParagraphForwardAndModifySelection:"},
    {Qt::Key_Home, None, "moveToBeginningOfLine:"},
    {Qt::Key_End, None, "moveToEndOfLine:"},
    {Qt::Key_Home, Shift, "moveToBeginningOfLineAndModifySelection:"},
    {Qt::Key_End, Shift, "moveToEndOfLineAndModifySelection:"},
    {Qt::Key_Home, Ctrl, "moveToBeginningOfDocument:"},
    {Qt::Key_End, Ctrl, "moveToEndOfDocument:"},
    {Qt::Key_Home, CtrlShift, "moveToBeginningOfDocumentAndModifySelection:"},
    {Qt::Key_End, CtrlShift, "moveToEndOfDocumentAndModifySelection:"},
    // Scrolling.
    {Qt::Key_PageUp, None, "scrollPageUp:"},
    {Qt::Key_PageDown, None, "scrollPageDown:"},
    // Undo, redo, select all.
    {Qt::Key_Z, Ctrl, "undo:"},
    {Qt::Key_Z, CtrlShift, "redo:"},
    {Qt::Key_Y, Ctrl, "redo:"},
    {Qt::Key_A, Ctrl, "selectAll:"},
};

// The key goes in the high 32 bits and the modifiers in the low 32, so no two pairs share a
// number. Shift-Return, key 0x01000004 with 0x02000000, becomes 0x0100000402000000.
uint64_t keyOf(int key, Qt::KeyboardModifiers modifiers) {
  return (uint64_t(uint32_t(key)) << 32) | uint32_t(LWKeyBindings::significantModifiers(modifiers).toInt());
}

const std::unordered_map<uint64_t, const LWKeyBinding*>& index() {
  static const auto map = [] {
    std::unordered_map<uint64_t, const LWKeyBinding*> m;
    // emplace keeps the entry already there, so if two rows name the same key and modifiers, the
    // earlier one wins.
    for (const LWKeyBinding& row : Rows) m.emplace(keyOf(row.key, row.modifiers), &row);
    return m;
  }();
  return map;
}

const LWKeyBinding* find(int key, Qt::KeyboardModifiers modifiers) {
  const auto& map = index();
  auto it = map.find(keyOf(key, modifiers));
  return it == map.end() ? nullptr : it->second;
}

}  // namespace

// Enter on the keypad arrives with Qt's keypad bit set; without this mask it would miss the row
// for plain Enter.
Qt::KeyboardModifiers LWKeyBindings::significantModifiers(Qt::KeyboardModifiers modifiers) {
  return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

const char* LWKeyBindings::commandForKey(int key, Qt::KeyboardModifiers modifiers) {
  const LWKeyBinding* row = find(key, modifiers);
  return row ? row->command : nullptr;
}

// Shift-Return gives "insertLineBreak:" here, while plain Return gives null although commandForKey
// finds "insertNewline:" for it.
const char* LWKeyBindings::overridingCommandForKey(int key, Qt::KeyboardModifiers modifiers) {
  const LWKeyBinding* row = find(key, modifiers);
  return row && row->overriding ? row->command : nullptr;
}

const std::vector<LWKeyBinding>& LWKeyBindings::rows() { return Rows; }

// The bits add up: Control with Shift gives 0x100000 | 0x20000 = 0x120000. Other Qt bits, such as
// the keypad's, leave no trace.
uint32_t LWModifierFlagsFromQt(Qt::KeyboardModifiers modifiers) {
  uint32_t flags = 0;
  if (modifiers & Qt::ShiftModifier) flags |= kLWShiftKeyMask;
  if (modifiers & Qt::ControlModifier) flags |= kLWCommandKeyMask;
  if (modifiers & Qt::AltModifier) flags |= kLWAlternateKeyMask;
  if (modifiers & Qt::MetaModifier) flags |= kLWControlKeyMask;
  return flags;
}
