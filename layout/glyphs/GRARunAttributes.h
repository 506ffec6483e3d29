#pragma once
// GRARunAttributes: the drawing attributes shared by a run of glyphs, and GRARunTable, the table of them that a glyph
// buffer's glyphs point into by index.

#include <cstdint>
#include <type_traits>
#include <vector>

#include "layout/fonts/LWFontMetrics.h"
#include "foundation/geometry/LWRGBColor.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Collections.h"

struct GRARunAttributes {
  int32_t fillType;
  LWRGBColor fillColor;
  int32_t strokeType;
  LWRGBColor strokeColor;
  float strokeWeight;
  int32_t lineType;
  int32_t lineStrokeType;
  LWRGBColor lineStrokeColor;
  float lineStrokeWeight;
  int32_t backgroundType;
  LWRGBColor backgroundColor;
  uint32_t characterInsertionDeletionAuthorID;
  int32_t characterInsertionDeletionType;  // 0 none, else a tracked insertion or deletion
  float baselineShift;
  LWFontMetrics fontMetrics;
  int32_t direction;                       // explicit direction: 0 none, 1 left to right, 2 right to left
  int32_t supersubType;                    // 0 normal, 1 superscript, 2 subscript
  int32_t markerType;
  uint8_t spellingMark;
  uint8_t kashida;
  uint8_t ligatures;
  uint32_t opentypeFeatures;
  uint32_t openTypeLanguage;               // GGLanguageDefault for the default language system
  int32_t caseType;                        // 0 none, 1 upper case, 2 small capitals
  pf::Dictionary* inlineDictionary;        // the inline segment the run belongs to; retained by the run table
  uint32_t inlineStartOffset;              // model offset where that segment starts
  uint8_t isHyperlink;                     // the segment is a hyperlink shown as a link
};

static_assert(std::is_trivially_copyable_v<GRARunAttributes>);

struct GRARunTable {
  GRARunAttributes* records;
  uint32_t count;
  uint32_t capacity;
  // Keeps the inline dictionaries of appended records alive; made on first need.
  std::vector<pf::Ref<pf::Object>>* inlineDictionaries;
};

GRARunTable* GRA_Alloc();
// Null is allowed.
void GRA_Dispose(GRARunTable* table);
void GRA_RemoveAllRuns(GRARunTable* table);
// Appends a copy of the record and retains its inline dictionary; answers its index.
uint32_t GRA_Append(GRARunTable* table, const GRARunAttributes& record);
void GRA_RetainInlineDict(GRARunTable* table, pf::Dictionary* dictionary);
// Black fill, no stroke, no lines, no background, the given metrics, default language, everything else 0.
void GRA_FillDefaultAttributes(GRARunAttributes* record, const LWFontMetrics& metrics);
uint32_t GRA_DuplicateAttributesAtIndexWithFontMetrics(GRARunTable* table, uint32_t index,
                                                       const LWFontMetrics& metrics);
// A run for a table standing in the text: default attributes with the table's metrics (zeros without one), keeping
// the revision of the run at index.
uint32_t GRA_AddTableRenderingRunAtIndex(GRARunTable* table, uint32_t index, const LWFontMetrics* tableMetrics);
// Whether glyphs of two runs may form a ligature together, or be drawn in one strike.
bool GRA_CanFormLigatureAcrossRuns(const GRARunTable* table, uint32_t a, uint32_t b);
bool GRA_CanFormStrikeAcrossRuns(const GRARunTable* table, uint32_t a, uint32_t b);
