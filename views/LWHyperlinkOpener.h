#pragma once
// Opening a hyperlink's address from the pages: only web and mail addresses (http, https, mailto) are opened, by
// the desktop's opener program (also for the help pages the application ships) given the address as its one argument (no shell ever reads it). Tests install an
// opener of their own to see what would be run.

#include <QString>
#include <QStringList>
#include <functional>

// Runs a program with an argument vector; true when it started.
using LWHyperlinkOpener = std::function<bool(const QString& program, const QStringList& arguments)>;

// Installs the opener (an empty one restores the desktop's: xdg-open, detached).
void LWSetHyperlinkOpener(LWHyperlinkOpener opener);
// Whether an address may be opened: a valid URL whose scheme is http, https or mailto.
bool LWHyperlinkAddressIsOpenable(const QString& address);
// Opens the address through the opener; false (nothing run) for an address that may not be opened.
bool LWOpenHyperlinkAddress(const QString& address);
// Opens a file the application ships (its help pages) through the same opener, as a file URL; false (nothing run)
// when the path is not an existing regular file.
bool LWOpenShippedFile(const QString& path);
