#pragma once
// Where the style names of a saved find action are read: the application's style set of the name the action
// stored (the default set when there is none of that name), and how a style chosen there becomes the searched
// document's style of the same name.

#include "platform/foundation/Collections.h"
#include "platform/foundation/String.h"

class LWStyleSet;

// The global style set of that name, the default set when none has it; the document's own styles when the
// application has no style sets (a program without the style-set manager).
LWStyleSet* LWFindActionStyleSet(const pf::String& styleSetName, LWStyleSet* documentStyles);

// The attributes with their character style replaced by the document's style of the same name (unchanged when the
// document has none of that name or there is no style).
pf::Ref<pf::Dictionary> LWFindAttributesInDocumentStyles(const pf::Dictionary* attributes, LWStyleSet* documentStyles);
