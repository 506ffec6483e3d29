#pragma once
// The system alert sound. The engine has no sound of its own: the application installs the player; until one is
// installed a beep does nothing.

#include <functional>

namespace pf {

void beep();
// Installs the player (null removes it). Answers the one it replaces.
std::function<void()> setBeepHandler(std::function<void()> handler);

}  // namespace pf
