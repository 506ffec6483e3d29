/*
 * Decides from the Qt platform's name whether opacity will be visible: some platforms have a fixed
 * answer, while on xcb the X server is asked who owns the compositing manager's selection. Nothing
 * is cached, so each call on xcb waits for the server's replies.
 */
#include "platform/ui/WindowSystem.h"

#include <QGuiApplication>
#include <QString>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace pf {

namespace {

bool x11CompositingManagerRuns() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return false;
  // The manager of screen n owns the selection _NET_WM_CM_Sn.
  int screen = 0;
  // ":1.2" gives screen 2. A dot counts only after the colon, so "a.b:0" stays at screen 0.
  if (const char* display = std::getenv("DISPLAY")) {
    const std::string name(display);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && name.find(':') < dot) screen = std::atoi(name.c_str() + dot + 1);
  }
  const std::string atomName = "_NET_WM_CM_S" + std::to_string(screen);
  // The 1 looks the atom up without creating it; a name no client has interned comes back as
  // XCB_ATOM_NONE.
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 1, uint16_t(atomName.size()), atomName.c_str()), nullptr);
  if (!atom) return false;
  const xcb_atom_t selection = atom->atom;
  std::free(atom);
  if (selection == XCB_ATOM_NONE) return false;
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
  if (!owner) return false;
  const bool owned = owner->owner != XCB_WINDOW_NONE;
  std::free(owner);
  return owned;
}

}  // namespace

bool windowSystemShowsOpacity() {
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return false;
  if (platform == QLatin1String("xcb")) return x11CompositingManagerRuns();
  return true;
}

}  // namespace pf
