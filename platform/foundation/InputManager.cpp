#include "platform/foundation/InputManager.h"

namespace pf {

namespace {
InputManager& nullManager() {
  static InputManager manager;
  return manager;
}
InputManager* installed = nullptr;
void (*cursorHandler)(bool) = nullptr;
}  // namespace

InputManager* InputManager::currentInputManager() { return installed ? installed : &nullManager(); }

InputManager* InputManager::setCurrentInputManager(InputManager* manager) {
  InputManager* previous = installed;
  installed = manager;
  return previous;
}

void setCursorHiddenUntilMouseMoves(bool hidden) {
  if (cursorHandler) cursorHandler(hidden);
}

void setCursorHiddenUntilMouseMovesHandler(void (*handler)(bool)) { cursorHandler = handler; }

}  // namespace pf
