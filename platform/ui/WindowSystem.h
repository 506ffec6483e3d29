#pragma once
// What the window system shows of a window's look: whether a window's opacity is drawn (a compositing manager runs;
// without one a window is either shown whole or not at all, so fades are pointless and end at once).

namespace pf {

// Asked of the window system each time: a compositing manager may start or stop while the program runs. On the
// X11 platform, whether the screen's compositing-manager selection has an owner; no on the offscreen platform;
// yes elsewhere.
bool windowSystemShowsOpacity();

}  // namespace pf
