#pragma once
// Old binary documents: the platform's sequential archive of a dictionary whose values are sequential archives or
// plain values. Read, never written.
#include "platform/foundation/Collections.h"
#include "platform/foundation/Values.h"

// The current document dictionary ("text-model", "document-setup", "document-info", "print-info",
// "outline-settings", "view-options", "misc-settings", "ignored-words") of an old binary document. A text model
// from before format 1.9 is converted to page ranges first (the layout library must be started). Raises
// pf::Exception ("NSInconsistentArchiveException") when the data is not an old document, lacks its text model or
// print information (unless requirePrintInfo is false: a viewer takes the default paper), or a part cannot be
// decoded.
pf::Ref<pf::MutableDictionary> LWDocumentDictionaryWithOldData(const pf::Data& data, bool requirePrintInfo = true);
