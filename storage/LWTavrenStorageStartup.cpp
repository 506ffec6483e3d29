/*
 * Fills in the text codings and a font class where the program has installed none.
 */
#include "storage/LWTavrenStorageStartup.h"

#include "model/storage/LWTavrenXMLTextCodings.h"
#include "model/text/LWModelTextCoding.h"
#include "model/values/LWNamedCharacterFont.h"

void LWTavrenStorageStartup() {
  if (!LWModelTextCodingInstalled()) LWTavrenXMLInstallTextCodings();
  LWNamedCharacterFont::registerUnlessAnotherIs();
}
