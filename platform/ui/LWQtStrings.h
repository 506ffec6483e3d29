#pragma once
// Strings between the system's UTF-16 strings and Qt's, and the interface texts looked up by their English keys.

#include <QString>

#include "platform/foundation/Localization.h"
#include "platform/foundation/String.h"

inline QString toQString(const pf::String& s) {
  if (s.isNull()) return QString();
  return QString::fromStdString(s.utf8());
}

inline pf::String fromQString(const QString& s) { return pf::String::fromUTF8(s.toStdString()); }

// The interface text of a key of the default strings table (the English text is the key).
inline QString localized(const char* key) { return toQString(pf::localizedString(key)); }
