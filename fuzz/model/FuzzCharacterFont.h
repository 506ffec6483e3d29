#pragma once
// What the model fuzz targets install once: the stand-in character font (values and styles naming any family read
// without installed fonts) and the text codings of document texts.

#include "model/storage/LWTavrenXMLTextCodings.h"
#include "model/values/LWCharacterFont.h"
#include "tests/support/StandInCharacterFont.h"

// Once per process: character fonts made as stand-ins and the text codings of document texts installed.
inline void fuzzInstallFontsAndTextCodings() {
  static const bool installed = [] {
    LWCharacterFont::setConcreteSubclass<StandInCharacterFont>();
    LWTavrenXMLInstallTextCodings();
    return true;
  }();
  (void)installed;
}
