/*
 * Sets up the shared tables, classes and hooks that layout uses, running the whole list under one
 * function-local once flag.
 */
#include "Libraries/LWTavrenLayoutAndRendering/Source/LWTavrenLayoutStartup.h"

#include <mutex>

#include "Libraries/LWTavrenLayoutAndRendering/Source/document/LWTextModelLayout.h"
#include "Libraries/LWTavrenLayoutAndRendering/Source/fonts/LWCharacterFontConcrete.h"
#include "Libraries/LWTavrenLayoutAndRendering/Source/hyphenation/LWParagraphStyleHyphenation.h"
#include "Libraries/LWTavrenLayoutAndRendering/Source/linebreak/LWLineBreakMachine.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/storage/LWTavrenXMLTextCodings.h"

void LWTavrenLayoutStartup() {
  static std::once_flag once;
  std::call_once(once, [] {
    // If one of these steps throws, the flag stays unset, so the next call starts again from this
    // first step.
    LWUDB_Initialize();
    InitLineBreakTable();
    LWCharacterFontConcrete::registerConcreteSubclass();
    LWInstallParagraphStyleHyphenation();
    LWTavrenXMLInstallTextCodings();
    LWInstallTextModelNoteHooks();
  });
}
