#pragma once
// The character printed on a key: key equivalents are matched by the keycap, not by the text the current keyboard
// layout types, so that Control-B is bold whatever layout (Hebrew, Arabic) is active. The key's hardware code is
// looked up in a Latin (US) keymap through xkbcommon, with Shift when asked; without a hardware code (synthetic
// events) or a keymap, the event's own key or text answers.

#include <QKeyEvent>

namespace pf {

// The UTF-32 character of the event's key with Control held (and Shift when shift is set); 0 when there is none.
char32_t keycapValue(const QKeyEvent& event, bool shift);

}  // namespace pf
