#pragma once
// The platform's input manager as the editors see it: the editor that holds a composition (marked text) tells it
// when the composition was abandoned or its selection moved, naming the text-input client (the view that receives
// the input-method events). The application installs its own; until then a manager that does nothing answers.

#include "platform/foundation/Range.h"

namespace pf {

// The object registered with the input manager as the receiver of input-method events (a view).
class TextInputClient {
 public:
  virtual ~TextInputClient() = default;
};

class InputManager {
 public:
  virtual ~InputManager() = default;
  // The installed manager, or one that does nothing.
  static InputManager* currentInputManager();
  // Installs a manager (not owned; null goes back to the one that does nothing). Answers the one it replaces.
  static InputManager* setCurrentInputManager(InputManager* manager);

  // The composition of client ended without the input method committing it.
  virtual void markedTextAbandoned(TextInputClient* /*client*/) {}
  // The selection moved inside the composition: range is relative to the marked text.
  virtual void markedTextSelectionChanged(Range /*range*/, TextInputClient* /*client*/) {}
};

// The mouse cursor hides until the mouse moves (while typing). Until the application installs a handler it does
// nothing.
void setCursorHiddenUntilMouseMoves(bool hidden);
void setCursorHiddenUntilMouseMovesHandler(void (*handler)(bool));

}  // namespace pf
