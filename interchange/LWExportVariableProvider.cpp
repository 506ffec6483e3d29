/*
 * Picks the moment a date field shows, then has the field itself format it.
 */
#include "interchange/LWExportVariableProvider.h"

#include "model/objects/LWInlineDate.h"

pf::String LWExportDateString(const LWInlineDate* date, LWExportVariableProvider* provider) {
  if (!date) return nullptr;
  pf::Ref<pf::Date> when;
  switch (date->dateType()) {
    case 0: break;
    case 1: if (provider) when = provider->creationDate(); break;
    case 2: if (provider) when = provider->openingDate(); break;
    // Returning here keeps other types from reaching the current-time fallback below.
    default: return nullptr;
  }
  if (!when) when = pf::Date::now();
  return date->getStringForDate(*when);
}
