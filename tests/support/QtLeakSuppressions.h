#pragma once
// Include once in each Qt Test program of the test build: the leak checker passes over what Qt, its platform
// plug-ins and fontconfig keep until exit (their own allocations, never the system's).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libQt6Core.so\n"
         "leak:libQt6Gui.so\n"
         "leak:libQt6Widgets.so\n"
         "leak:libqoffscreen.so\n"
         "leak:libxkbcommon.so\n"
         "leak:libglib-2.0.so\n";
}
