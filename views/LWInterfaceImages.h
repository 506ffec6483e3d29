#pragma once
// The named pictures of the window's bars and toolbar ("doc_bottom_zoom_n", "doc_toolbar_insert_table" …), drawn in
// code at the size asked for, so that they are sharp at every screen scale. An unknown name gives a null pixmap.

#include <QIcon>
#include <QPixmap>

// The picture of a name at a size in device-independent pixels (the device pixel ratio of the application's screen).
QPixmap LWInterfaceImage(const char* name, QSize size);
// The same as an icon (normal, and disabled drawn paler).
QIcon LWInterfaceIcon(const char* name);
