#pragma once
// The key bindings of the document view: which command a key with its modifiers stands for, written once as rows
// (key, modifiers, command name) and looked up through an index made from them on first use. Keys that no row names
// type their text. The rows that take the place of a key's text in every case (Shift-Return, Shift-Enter,
// Control-Space, Control-minus) are marked as overriding.

#include <QKeyEvent>
#include <QString>

#include <cstdint>
#include <vector>

struct LWKeyBinding {
  int key;                           // Qt::Key
  Qt::KeyboardModifiers modifiers;   // exactly these of Shift, Control, Alt and Meta
  const char* command;               // "insertNewline:", "moveLeft:" …
  bool overriding = false;           // the command replaces the key's text (the view's own break commands)
};

class LWKeyBindings {
 public:
  // The modifiers a binding compares (the keypad and group-switch bits are ignored).
  static Qt::KeyboardModifiers significantModifiers(Qt::KeyboardModifiers modifiers);
  // The command of a key, or null when the key types its text.
  static const char* commandForKey(int key, Qt::KeyboardModifiers modifiers);
  // The command that replaces the key's text (see above), or null.
  static const char* overridingCommandForKey(int key, Qt::KeyboardModifiers modifiers);
  static const std::vector<LWKeyBinding>& rows();
};

// The modifier bits of a key or mouse event as the editors read them.
enum : uint32_t {
  kLWShiftKeyMask = 0x20000,
  kLWControlKeyMask = 0x40000,
  kLWAlternateKeyMask = 0x80000,
  kLWCommandKeyMask = 0x100000,
};
// Qt's modifiers in those bits: Control, the shortcut key here, is the Command bit; Meta the Control bit.
uint32_t LWModifierFlagsFromQt(Qt::KeyboardModifiers modifiers);
