/*
 * Owns the growing array of run records that glyphs refer to by index, and decides which runs may
 * form a ligature or a strike together. The records live in malloc memory and are copied bytewise,
 * while a separate vector holds references to their inline dictionaries, since a plain record
 * cannot own anything. New runs go through GRA_Append, so indexes already handed out stay valid
 * until GRA_RemoveAllRuns, although addresses of records do not.
 */
#include "layout/glyphs/GRARunAttributes.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "layout/glyphs/GGGlyph.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

namespace {

constexpr uint32_t kRunTableStep = 4;

// Capacity rises by a fixed step (4, 8, 12 ...). realloc may move the array, so no pointer or
// reference into records survives a call that had to grow; on failure the old array is still in
// place, because its pointer is overwritten only after the check.
void growIfFull(GRARunTable* table) {
  if (table->count < table->capacity) return;
  uint32_t capacity = table->capacity + kRunTableStep;
  void* grown = std::realloc(table->records, sizeof(GRARunAttributes) * capacity);
  if (!grown) throw std::bad_alloc();
  table->records = static_cast<GRARunAttributes*>(grown);
  table->capacity = capacity;
}

bool validPair(const GRARunTable* table, uint32_t a, uint32_t b) {
  return table && a < table->count && b < table->count;
}

// The comparison shared by ligature and strike forming: everything that shows in drawing.
bool drawSame(const GRARunAttributes& x, const GRARunAttributes& y) {
  // Inline dictionaries are compared by address, so runs of two segments stay apart even if their
  // contents are equal. The ligature and case settings are left out here; ligature forming tests
  // them itself.
  return x.supersubType == y.supersubType && x.markerType == y.markerType && x.direction == y.direction &&
         x.baselineShift == y.baselineShift && x.inlineDictionary == y.inlineDictionary &&
         x.fillType == y.fillType && x.strokeType == y.strokeType && x.strokeWeight == y.strokeWeight &&
         x.lineType == y.lineType && x.lineStrokeType == y.lineStrokeType &&
         x.lineStrokeWeight == y.lineStrokeWeight && x.backgroundType == y.backgroundType &&
         LWGRBColorEqual(x.fillColor, y.fillColor) && LWGRBColorEqual(x.strokeColor, y.strokeColor) &&
         LWGRBColorEqual(x.backgroundColor, y.backgroundColor) &&
         LWGRBColorEqual(x.lineStrokeColor, y.lineStrokeColor) &&
         x.characterInsertionDeletionType == y.characterInsertionDeletionType &&
         x.characterInsertionDeletionAuthorID == y.characterInsertionDeletionAuthorID &&
         EqualFontMetrics(x.fontMetrics, y.fontMetrics);
}

}  // namespace

GRARunTable* GRA_Alloc() {
  auto* table = new GRARunTable{};
  table->records = static_cast<GRARunAttributes*>(std::malloc(sizeof(GRARunAttributes) * kRunTableStep));
  if (!table->records) {
    delete table;
    throw std::bad_alloc();
  }
  table->capacity = kRunTableStep;
  return table;
}

void GRA_Dispose(GRARunTable* table) {
  if (!table) return;
  std::free(table->records);
  delete table->inlineDictionaries;
  delete table;
}

// Keeps the record array and its capacity for reuse but lets go of the dictionaries.
void GRA_RemoveAllRuns(GRARunTable* table) {
  if (!table) return;
  table->count = 0;
  if (table->inlineDictionaries) table->inlineDictionaries->clear();
}

void GRA_RetainInlineDict(GRARunTable* table, pf::Dictionary* dictionary) {
  if (!dictionary) return;
  if (!table->inlineDictionaries) table->inlineDictionaries = new std::vector<pf::Ref<pf::Object>>();
  table->inlineDictionaries->push_back(pf::Ref<pf::Object>(dictionary));
}

uint32_t GRA_Append(GRARunTable* table, const GRARunAttributes& record) {
  // record must not refer into this table's own array, as growing could free it before the copy.
  // count rises last, so a throw while retaining the dictionary leaves no half-added run.
  growIfFull(table);
  table->records[table->count] = record;
  GRA_RetainInlineDict(table, record.inlineDictionary);
  return table->count++;
}

void GRA_FillDefaultAttributes(GRARunAttributes* record, const LWFontMetrics& metrics) {
  std::memset(static_cast<void*>(record), 0, sizeof(*record));
  record->fillType = 1;
  record->strokeWeight = 1.0f;
  record->lineStrokeWeight = 1.0f;
  record->fontMetrics = metrics;
  record->openTypeLanguage = GGLanguageDefault;
}

uint32_t GRA_DuplicateAttributesAtIndexWithFontMetrics(GRARunTable* table, uint32_t index,
                                                       const LWFontMetrics& metrics) {
  if (index >= table->count) return index;
  // Taken by value because GRA_Append may move the array; an index out of range was answered
  // unchanged above, with nothing added.
  GRARunAttributes copy = table->records[index];
  copy.fontMetrics = metrics;
  return GRA_Append(table, copy);
}

uint32_t GRA_AddTableRenderingRunAtIndex(GRARunTable* table, uint32_t index, const LWFontMetrics* tableMetrics) {
  if (index >= table->count) return index;
  // This reference is good only until GRA_Append, so the revision is copied out of it first.
  const GRARunAttributes& source = table->records[index];
  GRARunAttributes record;
  GRA_FillDefaultAttributes(&record, tableMetrics ? *tableMetrics : LWFontMetrics{});
  record.characterInsertionDeletionType = source.characterInsertionDeletionType;
  record.characterInsertionDeletionAuthorID = source.characterInsertionDeletionAuthorID;
  return GRA_Append(table, record);
}

bool GRA_CanFormLigatureAcrossRuns(const GRARunTable* table, uint32_t a, uint32_t b) {
  if (!validPair(table, a, b)) return false;
  const GRARunAttributes& x = table->records[a];
  const GRARunAttributes& y = table->records[b];
  return x.ligatures && y.ligatures && x.caseType == y.caseType && drawSame(x, y);
}

bool GRA_CanFormStrikeAcrossRuns(const GRARunTable* table, uint32_t a, uint32_t b) {
  if (!validPair(table, a, b)) return false;
  return drawSame(table->records[a], table->records[b]);
}
