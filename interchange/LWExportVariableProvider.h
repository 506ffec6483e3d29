#pragma once
// What the exporters ask of the document around a text: its variables (through the text variable provider) and the
// dates that date fields of type 1 (creation) and 2 (opening) show. A missing date shows the current time.

#include "layout/layout/LWAutotitleRenderingInfo.h"
#include "platform/foundation/Values.h"

class LWExportVariableProvider : public LWTextVariableProvider {
 public:
  virtual pf::Ref<pf::Date> creationDate() { return nullptr; }
  virtual pf::Ref<pf::Date> openingDate() { return nullptr; }
};

class LWInlineDate;
// The text of a date field: type 2 the opening date, 1 the creation date, 0 now (now too without a provider or a
// date); other types give a null string.
pf::String LWExportDateString(const LWInlineDate* date, LWExportVariableProvider* provider);
