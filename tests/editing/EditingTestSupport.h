/*
 * Builds attributed texts and the model objects placed in them, so a test can state its input in a
 * few lines. Texts go through runs, which turns each attribute list into a dictionary and appends
 * the pieces in order; the results then serve as table cells or note content. The readers chars
 * and at take a finished text apart again for comparison.
 */
#pragma once
// Small fixtures for the editing tests: texts built run by run, authors, tables and notes.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/notes/LWNote.h"
#include "model/tables/LWTable.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace edtest {

// The character database answers break and whitespace tests only once loaded.
inline const bool kCharacterDatabaseLoaded = (LWUDB_Initialize(), true);

using Attrs = std::vector<std::pair<pf::String, pf::Ref<pf::Object>>>;

inline pf::Ref<pf::Dictionary> dict(const Attrs& attrs) {
  auto d = pf::make<pf::MutableDictionary>();
  for (const auto& [k, v] : attrs) d->setObject(v, k);
  return d;
}

inline pf::Ref<pf::Object> num(double v) { return pf::Number::withDouble(v); }
inline pf::Ref<pf::Object> str(const char* s) { return pf::box(s); }

// Runs of text, each with its attributes.
inline pf::Ref<pf::MutableAttributedString> runs(std::initializer_list<std::pair<std::u16string, Attrs>> parts) {
  auto t = pf::make<pf::MutableAttributedString>();
  for (const auto& [s, a] : parts) t->appendAttributedString(pf::AttributedString(pf::String(s), dict(a)));
  return t;
}

inline pf::Ref<pf::MutableAttributedString> plain(const std::u16string& s) { return runs({{s, {}}}); }

inline std::u16string chars(const pf::AttributedString& t) { return std::u16string(t.string().view()); }

// Every author gets colour 0, so only name and id tell them apart.
inline pf::Ref<LWChangeAuthor> author(const char* name, uint32_t id) {
  return pf::make<LWChangeAuthor>(name, 0, id, true);
}

// The pointer is not owning: it stays valid only while the text, or another owner, holds the
// attribute.
template <class T>
T* at(const pf::AttributedString& t, const pf::String& key, uint32_t offset) {
  return pf::cast<T>(t.attributeAtIndex(key, offset).get());
}

// Lays the texts out in one row, a 50 wide column for each: three texts fill columns 0, 1 and 2.
// All tables get identification 7, so two placed side by side would count as one table run.
inline pf::Ref<LWTable> table(const std::vector<pf::Ref<pf::MutableAttributedString>>& cellTexts) {
  std::vector<pf::Ref<LWTableCell>> cells;
  int32_t column = 0;
  for (const auto& text : cellTexts)
    cells.push_back(pf::make<LWTableCell>(LWGridRectMake(column++, 0, 1, 1), *text, LWCellVerticalAlignment::top(),
                                          2.0f, LWBackgroundColor::clearColor(), nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr));
  std::vector<float> columns(cellTexts.size(), 50.0f);
  LWTableGrid grid(columns, {20.0f}, 0, false);
  return pf::make<LWTable>(std::move(cells), grid, 0.5f, 0.5f, 7);
}

// Makes a new stream on each call, so two notes never share a stream object.
inline pf::Ref<LWNote> note(const pf::AttributedString& text) {
  auto attributes = pf::make<pf::Dictionary>();
  auto stream = pf::make<LWNoteStream>("Footnotes", "NS-1", attributes.get(), "", 1);
  return pf::make<LWNote>(text, stream);
}

}  // namespace edtest
