/*
 * Turns measured words into a line that can be sized, placed, drawn and hit-tested. The words go
 * into a packed block whose looks are shared through a process-wide table, and calculateMeasures()
 * takes the line's ascent, descent and width from them. calcAndSetLineHeight() then applies the
 * paragraph's spacing, and layout() gives the words their x and baseline in visual order. Changes
 * to height or words clear laidOut_, so the next layout() places them again. The const queries and
 * draw() read those positions without calling layout(), so it must have run before them.
 * Seldom-used data sits in a separately allocated Rare.
 */
#include "layout/linesetting/LWLineStrike.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <type_traits>
#include <unordered_set>

#include "layout/bidi/LWReorderElements.h"
#include "layout/fonts/LWFont.h"
#include "layout/glyphs/LWGlypher.h"
#include "layout/glyphs/LWStringGlyphGlypher.h"
#include "layout/linesetting/LWListSymbol.h"
#include "layout/strikes/LWCGStrikeParameters.h"
#include "layout/strikes/LWDrawingUtilities.h"
#include "model/notes/LWNote.h"
#include "model/values/LWMarkerType.h"
#include "layout/strikes/LWStrokeDrawing.h"
#include "platform/graphics/FontFile.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

namespace {

// Share of a fixed line's height below the baseline.
constexpr float kFixedDescentDivisor = 3.4421f;

// Adds whole steps to a share until it covers the extent: share 10, extent 25, step 12 gives 10 +
// 2 * 12 = 34. A step of zero or less returns the share as it is, which also avoids dividing by
// zero.
float growToFit(float share, float extent, float step) {
  if (share > extent || step <= 0) return share;
  return share + std::ceil((extent - share) / step) * step;
}

}  // namespace

float LWLineWord::width() const {
  float sum = 0;
  for (float a : advances) sum += a;
  return sum;
}

// Takes the word's metrics from the setup its glyphs were made with. The drawn descent must be
// read before the last line moves the glyphs away. Without a glypher in the setup, glypherFlags
// keeps the value it had.
void LWLineWord::takeStrike(pf::Ref<LWCGStrike> glyphs, const LWCGStrikeSetup& setup) {
  ascent = setup.fontMetrics.ascent;
  descent = setup.fontMetrics.descent;
  leading = setup.fontMetrics.leading;
  baselineShift = setup.baselineShift;
  drawnDescent = glyphs->drawnDescent();
  fontSize = setup.fontSize;
  if (setup.glypher) glypherFlags = setup.glypher->glypherFlags(nullptr) & (1 | 2 | 8);
  strike = std::move(glyphs);
}

// Distance from the word's left edge to the leading edge of character i. With advances 5, 7, 6 and
// i = 1 it is 5 left to right and 18 - 5 = 13 right to left. An i past the end counts the whole
// word.
float LWLineWord::edgeOf(uint32_t i) const {
  float before = 0;
  for (uint32_t k = 0; k < i && k < advances.size(); k++) before += advances[k];
  return rtl() ? width() - before : before;
}

namespace {

// Rounds up to a multiple of a nonzero `to`: 13 to 8 is 20 / 8 * 8 = 16.
constexpr size_t roundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

// A look's fields as bits, in one order: what the kept looks are hashed and compared by.
template <typename F>
void eachLookField(const LWWordLook& l, F&& f) {
  // Floats go in as bit patterns so that hashing and comparing agree: 0.0 and -0.0 are different
  // looks, and a NaN equals the same NaN.
  auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
  f(uint64_t(reinterpret_cast<uintptr_t>(l.font)));
  for (float v : {l.ascent, l.descent, l.leading, l.baselineShift, l.drawnDescent, l.underlinePosition,
                  l.underlineThickness, l.xHeight, l.fontSize, l.color.red, l.color.green, l.color.blue, l.color.alpha})
    f(bits(v));
  // The presence flag goes before the components, so a missing colour differs from a present one
  // whose components are zero. It also makes the number of values vary from look to look, which is
  // why LookBitsEqual compares the counts too.
  for (const std::optional<pf::RGBAComponents>* c : {&l.background, &l.lineColor}) {
    f(c->has_value());
    if (*c)
      for (float v : {(*c)->red, (*c)->green, (*c)->blue, (*c)->alpha}) f(bits(v));
  }
  f(l.glypherFlags);
  f(uint32_t(l.underlineStroke));
  f(uint32_t(l.lineKinds));
  f(uint32_t(l.changeType));
  f(l.changeAuthorID);
  f(uint32_t(l.markerType));
  f(l.adjustLineToFit);
}

// Mixes the values in the order eachLookField gives them, so looks that LookBitsEqual finds equal
// get the same hash.
struct LookHash {
  size_t operator()(const LWWordLook& l) const {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    eachLookField(l, [&](uint64_t v) {
      h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
      h *= 0xFF51AFD7ED558CCDull;
    });
    return size_t(h ^ (h >> 33));
  }
};

// A look yields at most 31 values: the font, 13 floats, two colours of up to five values, and
// seven flags and ids. A field added to eachLookField must still fit the 40 slots, and a field
// left out of it would let two different looks share one entry.
struct LookBitsEqual {
  bool operator()(const LWWordLook& a, const LWWordLook& b) const {
    uint64_t fa[40], fb[40];
    size_t na = 0, nb = 0;
    eachLookField(a, [&](uint64_t v) { fa[na++] = v; });
    eachLookField(b, [&](uint64_t v) { fb[nb++] = v; });
    return na == nb && std::equal(fa, fa + na, fb);
  }
};

// The mutex guards the set. Pointers into the set are handed out, so an entry must not be erased
// while a line may still show it.
struct KeptLooks {
  std::mutex mutex;
  std::unordered_set<LWWordLook, LookHash, LookBitsEqual> looks;  // nodes never move
};

KeptLooks& keptLooks() {
  static KeptLooks* kept = new KeptLooks;  // never destroyed: lines may outlive static destruction
  return *kept;
}

}  // namespace

// Returns the shared copy of a look, so lines with the same look point at one object. The pointer
// stays valid because the table is not destroyed and rehashing an unordered_set does not move its
// elements.
const LWWordLook* LWInternWordLook(const LWWordLook& look) {
  // Most lines show the looks the lines before them showed: the last ones met are asked first, without the lock.
  struct Recent {
    const LWWordLook* looks[8] = {};
    uint32_t next = 0;
  };
  thread_local Recent recent;
  for (const LWWordLook* known : recent.looks)
    if (known && LookBitsEqual()(*known, look)) return known;
  KeptLooks& kept = keptLooks();
  const LWWordLook* found;
  {
    // The lock covers just the lookup or insertion. Reading a kept look later needs no lock, since
    // set elements are const.
    std::lock_guard<std::mutex> lock(kept.mutex);
    found = &*kept.looks.insert(look).first;
  }
  // The eight recent looks form a ring: the ninth one met replaces the first.
  recent.looks[recent.next++ % 8] = found;
  return found;
}

size_t LWInternedWordLookCount() {
  KeptLooks& kept = keptLooks();
  std::lock_guard<std::mutex> lock(kept.mutex);
  return kept.looks.size();
}

// Size of the one block behind a line's words. It must add up the same arrays that arrays() walks
// through. Extras are not counted, because they have their own allocation. For 2 advances, 3
// glyphs and 3 text units the tail takes 5 * 4 + 3 * 2 + 3 * 2 = 32 bytes.
size_t LWLineWords::blockSize(const Header& c) {
  return roundUp(sizeof(Header), alignof(const LWWordLook*)) + c.looks * sizeof(const LWWordLook*) +
         c.records * sizeof(Record) + (c.advances + c.glyphs) * sizeof(float) + c.glyphs * sizeof(uint16_t) +
         c.text * sizeof(char16_t);
}

// Finds the arrays again from the header's counts instead of storing pointers. They stand in
// falling order of alignment (pointers, records, floats, 16-bit units), so no padding is needed
// between them; a new array must keep that order.
LWLineWords::Arrays LWLineWords::arrays() const {
  const Header& c = *header();
  std::byte* at = block_ + roundUp(sizeof(Header), alignof(const LWWordLook*));
  Arrays a;
  a.looks = reinterpret_cast<const LWWordLook* const*>(at);
  at += c.looks * sizeof(const LWWordLook*);
  a.records = reinterpret_cast<Record*>(at);
  at += c.records * sizeof(Record);
  a.advances = reinterpret_cast<float*>(at);
  at += c.advances * sizeof(float);
  a.glyphAdvances = reinterpret_cast<float*>(at);
  at += c.glyphs * sizeof(float);
  a.glyphs = reinterpret_cast<uint16_t*>(at);
  at += c.glyphs * sizeof(uint16_t);
  a.text = reinterpret_cast<char16_t*>(at);
  return a;
}

// The extras hang from the header, so they are deleted before the header is destroyed. The memory
// came from an aligned operator new and must go back with the same alignment. Clearing block_
// makes a second call do nothing.
void LWLineWords::release() {
  if (!block_) return;
  delete[] header()->extras;
  header()->~Header();
  ::operator delete(block_, std::align_val_t(alignof(Header)));
  block_ = nullptr;
}

// Packs the words in two passes: the first builds the records and counts the room needed, the
// second fills the block. The words' strikes, glypher owners and hidden changes are moved out, so
// the caller's words no longer hold them. An empty span allocates nothing.
LWLineWords::LWLineWords(std::span<LWLineWord> words) {
  static_assert(std::is_trivially_destructible_v<LWWordLook> && std::is_trivially_copyable_v<LWWordLook>);
  static_assert(std::is_trivially_destructible_v<Record> && alignof(Record) <= alignof(const LWWordLook*));
  if (words.empty()) return;
  // The records and looks first, with the counts of everything else; then one block, filled straight from the words.
  // Both lists are the thread's, kept from line to line (nothing made here makes a line).
  thread_local std::vector<Record> records;
  thread_local std::vector<LWWordLook> looks;
  records.clear();
  looks.clear();
  Header counts;
  records.reserve(words.size());
  for (LWLineWord& w : words) {
    Record r;
    r.location = w.location;
    r.length = w.length();
    r.level = w.level;
    r.x = w.x;
    r.y = w.y;
    r.width = w.width();
    LWWordLook look;
    look.ascent = w.ascent;
    look.descent = w.descent;
    look.leading = w.leading;
    look.baselineShift = w.baselineShift;
    look.drawnDescent = w.drawnDescent;
    look.glypherFlags = w.glypherFlags;
    look.adjustLineToFit = w.adjustLineToFit;
    look.color = w.color;
    look.background = w.background;
    look.underlineStroke = w.underlineStroke;
    look.lineKinds = w.lineKinds;
    look.underlinePosition = w.underlinePosition;
    look.underlineThickness = w.underlineThickness;
    look.xHeight = w.xHeight;
    look.lineColor = w.lineColor;
    look.font = w.font;
    look.fontSize = w.fontSize;
    look.changeType = w.changeType;
    look.changeAuthorID = w.changeAuthorID;
    look.markerType = w.markerType;
    // Words of one line tend to repeat a few looks, so a linear search is enough; the record keeps
    // just the index in this line's list.
    auto known = std::find(looks.begin(), looks.end(), look);
    if (known != looks.end()) {
      r.look = uint16_t(known - looks.begin());
    } else if (looks.size() < 0xFFFF) {
      r.look = uint16_t(looks.size());
      looks.push_back(look);
    } else {
      // More looks than a record can name (never met in a real line): the rest keep the last one.
      r.look = uint16_t(looks.size() - 1);
    }
    r.glyphsAt = counts.glyphs;
    counts.glyphs += uint32_t(w.glyphs.size());
    // One glyph a character with the character's own advance: the advances are the glyphs'.
    bool fromGlyphs = r.length > 0 && w.glyphs.size() == r.length && w.glyphAdvances.size() == r.length &&
                      w.glyphStart == 0;
    // Glyphs stand in visual order, so in a right-to-left word of 3 characters, character 0 is
    // compared with glyph 2. One difference ends the loop, and the word then stores its own
    // advances.
    for (uint32_t i = 0; fromGlyphs && i < r.length; i++) {
      const float g = w.glyphAdvances[w.rtl() ? r.length - 1 - i : i];
      // The comparison is by bits, so advances read back from the glyphs are exactly the ones
      // given.
      fromGlyphs = std::memcmp(&g, &w.advances[i], sizeof g) == 0;
    }
    if (fromGlyphs) {
      r.advancesAt = kFromGlyphs;
    } else {
      r.advancesAt = counts.advances;
      counts.advances += uint32_t(w.advances.size());
    }
    r.textAt = counts.text;
    counts.text += w.text.length();
    // A word gets an Extra only if it has one of these rarer values; plain text words do without
    // the additional allocation.
    if (w.glyphStart != 0 || w.strike || w.glypherOwner || !w.hiddenChanges.empty()) {
      r.extra = counts.extraCount;
      ++counts.extraCount;
    }
    records.push_back(r);
  }
  counts.records = uint32_t(records.size());
  counts.looks = uint32_t(looks.size());
  const uint32_t extraCount = counts.extraCount;
  // The header is built with an extra count of zero and gets the real count once the array exists,
  // so the count does not promise extras that are not there.
  counts.extraCount = 0;
  block_ = static_cast<std::byte*>(::operator new(blockSize(counts), std::align_val_t(alignof(Header))));
  Header* h = new (block_) Header(counts);
  if (extraCount) {
    h->extras = new Extra[extraCount];
    h->extraCount = extraCount;
  }
  const Arrays a = arrays();
  auto** kept = const_cast<const LWWordLook**>(a.looks);
  // The block keeps pointers to the shared looks, in the order of the thread's list, so the
  // indices put in the records stay right.
  for (size_t k = 0; k < looks.size(); k++) kept[k] = LWInternWordLook(looks[k]);
  std::copy(records.begin(), records.end(), a.records);
  for (size_t k = 0; k < words.size(); k++) {
    LWLineWord& w = words[k];
    const Record& r = records[k];
    // An advance for every glyph (a missing one advances nothing).
    std::copy(w.glyphs.begin(), w.glyphs.end(), a.glyphs + r.glyphsAt);
    // With 4 glyphs and 3 advances, three advances are copied and the fourth is filled with 0, so
    // the glyph and advance arrays can be read with one index.
    const size_t given = std::min(w.glyphs.size(), w.glyphAdvances.size());
    std::copy(w.glyphAdvances.begin(), w.glyphAdvances.begin() + std::ptrdiff_t(given), a.glyphAdvances + r.glyphsAt);
    std::fill(a.glyphAdvances + r.glyphsAt + given, a.glyphAdvances + r.glyphsAt + w.glyphs.size(), 0.0f);
    if (r.advancesAt != kFromGlyphs) std::copy(w.advances.begin(), w.advances.end(), a.advances + r.advancesAt);
    std::copy(w.text.view().begin(), w.text.view().end(), a.text + r.textAt);
    // Moving happens in this last pass, after the first pass has read the same fields to decide
    // whether the word needs an Extra.
    if (r.extra != kNoExtra)
      h->extras[r.extra] = Extra{w.glyphStart, std::move(w.strike), std::move(w.glypherOwner),
                                 std::move(w.hiddenChanges)};
  }
}

// Same rule as LWLineWord::edgeOf, read from the packed record: the sum of the advances before i,
// taken from the right edge in a right-to-left word.
float LWLineWords::Word::edgeOf(uint32_t i) const {
  float before = 0;
  for (uint32_t k = 0; k < i && k < r_->length; k++) before += advance(k);
  return rtl() ? width() - before : before;
}

pf::String LWLineWords::Word::text() const {
  if (!textLength_) return pf::String();
  return pf::String(std::u16string_view(a_.text + r_->textAt, textLength_));
}

// Returns a reference, so words without an Extra need an empty list that outlives the call.
const std::vector<std::pair<uint32_t, uint32_t>>& LWLineWords::Word::hiddenChanges() const {
  static const std::vector<std::pair<uint32_t, uint32_t>> none;
  return extra_ ? extra_->hiddenChanges : none;
}

// Unpacks a word into the editable form, the reverse of the constructor, so that words can be
// changed and handed back through setWords().
LWLineWord LWLineWords::Word::expanded() const {
  LWLineWord w;
  w.location = location();
  // Goes through advance(i) and not the advances array, because a record marked kFromGlyphs has no
  // entries of its own there.
  for (uint32_t i = 0; i < length(); i++) w.advances.push_back(advance(i));
  w.level = level();
  const LWWordLook& l = look();
  w.ascent = l.ascent;
  w.descent = l.descent;
  w.leading = l.leading;
  w.baselineShift = l.baselineShift;
  w.drawnDescent = l.drawnDescent;
  w.glypherFlags = l.glypherFlags;
  w.adjustLineToFit = l.adjustLineToFit;
  w.color = l.color;
  w.background = l.background;
  w.underlineStroke = l.underlineStroke;
  w.lineKinds = l.lineKinds;
  w.underlinePosition = l.underlinePosition;
  w.underlineThickness = l.underlineThickness;
  w.xHeight = l.xHeight;
  w.lineColor = l.lineColor;
  w.font = l.font;
  w.fontSize = l.fontSize;
  w.changeType = l.changeType;
  w.changeAuthorID = l.changeAuthorID;
  w.markerType = l.markerType;
  w.hiddenChanges = hiddenChanges();
  w.glyphs.assign(glyphs(), glyphs() + glyphCount());
  w.glyphAdvances.assign(glyphAdvances(), glyphAdvances() + glyphCount());
  w.glyphStart = glyphStart();
  w.text = text();
  if (extra_) {
    w.strike = extra_->strike;
    w.glypherOwner = extra_->glypherOwner;
  }
  w.x = x();
  w.y = y();
  return w;
}

// Overwrites glyphs and text inside the existing block, which cannot grow. `advances` needs an
// entry for each glyph. The record's width is not recomputed, so the new advances should add up to
// the old ones, as renumberShownSymbols() arranges.
void LWLineWords::rewrite(size_t word, uint32_t glyphAt, const std::vector<uint16_t>& glyphs,
                          const std::vector<float>& advances, uint32_t textAt, const pf::String& text) {
  const Word w = (*this)[word];
  const Arrays a = arrays();
  const Record& r = a.records[word];
  assert(glyphAt + glyphs.size() <= w.glyphCount() && textAt + text.length() <= w.textLength());
  // The assert vanishes in builds with NDEBUG; this check then leaves the block unchanged instead
  // of writing over the next word's data.
  if (glyphAt + glyphs.size() > w.glyphCount() || textAt + text.length() > w.textLength()) return;
  for (size_t k = 0; k < glyphs.size(); k++) {
    a.glyphs[r.glyphsAt + glyphAt + k] = glyphs[k];
    a.glyphAdvances[r.glyphsAt + glyphAt + k] = advances[k];
  }
  for (uint32_t k = 0; k < text.length(); k++) a.text[r.textAt + textAt + k] = text.characterAtIndex(k);
}

std::vector<LWLineWord> LWLineWords::expanded() const {
  std::vector<LWLineWord> out;
  out.reserve(size());
  for (size_t i = 0; i < size(); i++) out.push_back((*this)[i].expanded());
  return out;
}

LWLineStrike::LWLineStrike(std::vector<LWLineWord> words, const LWLineParameters& parameters)
    : words_(std::move(words)), parameters_(parameters) {
  // Rare is allocated only if there is something to put in it, so an ordinary line does without
  // it.
  if (!parameters.segments.empty() || !parameters.tabLeaders.empty()) {
    rare().segments = parameters.segments;
    rare().tabLeaders = parameters.tabLeaders;
  }
  // The length is the farthest end of a word, not the sum of lengths, so gaps between words count:
  // words at 0 (length 4) and 6 (length 3) give 9.
  for (size_t i = 0; i < words_.size(); i++) length_ = std::max(length_, words_[i].location() + words_[i].length());
  calculateMeasures();
}

LWLineStrike::~LWLineStrike() = default;

// Creates the rare part on first use. Code that just reads should test rare_ first, as the getters
// do, or reading would allocate.
LWLineStrike::Rare& LWLineStrike::rare() {
  if (!rare_) rare_ = std::make_unique<Rare>();
  return *rare_;
}

const LWLineNotes& LWLineStrike::getLineNotes() const {
  static const LWLineNotes none;
  return rare_ ? rare_->notes : none;
}

// Applies the shifts to the notes the line refers to, tells each shifted note its new number, then
// updates the symbols shown in the words. A line without note entries returns before its symbols
// are looked at.
void LWLineStrike::renumberNotes(const LWNoteNumberShifts& shifts) {
  if (!rare_ || rare_->notes.empty()) return;
  for (LWLineNoteEntry& entry : rare_->notes) {
    const int32_t shift = entry.note ? LWNoteNumberShiftOf(shifts, entry.note->stream()) : 0;
    if (shift == 0) continue;
    // The sum is made in 64 bits because the shift may be negative: index 5 with shift -2 gives 3,
    // without unsigned wraparound on the way.
    entry.noteIndex = uint32_t(int64_t(entry.noteIndex) + shift);
    entry.note->noteRenumbered(entry.noteIndex);
  }
  renumberShownSymbols(shifts);
}

void LWLineStrike::renumberShownSymbols(const LWNoteNumberShifts& shifts) {
  // Each symbol glypher takes its new number once.
  std::vector<const LWNoteSymbolGlypher*> done;
  // Symbols whose glyphs the words show: the glyphs and text of the new number take their places, the last glyph
  // keeping the room the old ones had beyond their advances.
  static const std::vector<NoteSymbolPlace> none;
  for (const NoteSymbolPlace& place : rare_ ? rare_->symbolPlaces : none) {
    auto* symbol = static_cast<LWNoteSymbolGlypher*>(place.symbol.get());
    // Noted before the checks below, so the second loop passes over this symbol even when its
    // place is skipped here.
    done.push_back(symbol);
    if (!symbol->note() || place.word >= words_.size()) continue;
    const int32_t shift = LWNoteNumberShiftOfModel(shifts, symbol->note()->stream());
    if (shift == 0) continue;
    const LWLineWords::Word word = words_[place.word];
    // The place was recorded against the words as they stood then; a place that no longer fits its
    // word is skipped.
    if (place.glyphAt + place.glyphCount > word.glyphCount()) continue;
    float before = 0;
    for (uint32_t k = 0; k < place.glyphCount; k++) before += word.glyphAdvances()[place.glyphAt + k];
    // The symbol must take its number before shownGlyphs() and shownText() are asked, since they
    // give what the new number looks like.
    symbol->renumber(uint32_t(int64_t(symbol->noteIndex()) + shift));
    // Left to right as the symbol orders them; the word keeps its glyphs in visual order.
    std::vector<uint16_t> glyphs;
    std::vector<float> advances;
    symbol->shownGlyphs(glyphs, advances);
    // `before - shown` is the room to hand back: if the old glyphs took 14 and the new ones
    // advance 6 + 6, one glyph gets 2 more. The word's width and the positions of its neighbours
    // then stay as they were, and no new layout is needed.
    float shown = 0;
    for (float a : advances) shown += a;
    assert(glyphs.size() == place.glyphCount);
    if (glyphs.size() != place.glyphCount || glyphs.empty()) continue;
    // The room beyond the symbol's advances stays on the glyph that had it: the logically last, which stands at
    // the left of a right-to-left word.
    (word.rtl() ? advances.front() : advances.back()) += before - shown;
    words_.rewrite(place.word, place.glyphAt, glyphs, advances, place.textAt,
                   pf::String(std::u16string_view(symbol->shownText(word.rtl()))));
  }
  // The words that show the references: each symbol glypher shows its note's new number.
  for (size_t i = 0; i < words_.size(); i++) {
    LWCGStrike* glyphs = words_[i].strike();
    // Words with no strike, or with another kind of glypher, give null here and are passed over.
    auto* symbol = glyphs ? dynamic_cast<LWNoteSymbolGlypher*>(glyphs->glypher()) : nullptr;
    if (!symbol || !symbol->note() || std::find(done.begin(), done.end(), symbol) != done.end()) continue;
    done.push_back(symbol);
    if (const int32_t shift = LWNoteNumberShiftOfModel(shifts, symbol->note()->stream()))
      symbol->renumber(uint32_t(int64_t(symbol->noteIndex()) + shift));
  }
}

void LWLineStrike::setNoteSymbolPlaces(std::vector<NoteSymbolPlace> places) {
  // An empty list on a line without a rare part has nothing to clear, so nothing is allocated for
  // it. The other setters of rare data follow the same rule.
  if (places.empty() && !rare_) return;
  rare().symbolPlaces = std::move(places);
}

void LWLineStrike::setLineNotes(LWLineNotes notes) {
  if (notes.empty() && !rare_) return;
  rare().notes = std::move(notes);
}

LWWrapableInlineList LWLineStrike::layoutLineWrappableInlines() const {
  return rare_ ? rare_->wrappableInlines : LWWrapableInlineList{};
}

void LWLineStrike::setWrappableInlines(LWWrapableInlineList inlines) {
  // The flag is kept in step with the list, so whether the line has such inlines can be told from
  // lineFlags alone.
  if (inlines.empty()) parameters_.lineFlags &= ~uint32_t(kLWLineWrappableInlines);
  else parameters_.lineFlags |= kLWLineWrappableInlines;
  if (inlines.empty() && !rare_) return;
  rare().wrappableInlines = std::move(inlines);
}

const std::vector<LWTabLeader>& LWLineStrike::tabLeaders() const {
  static const std::vector<LWTabLeader> none;
  return rare_ ? rare_->tabLeaders : none;
}

// Replaces the words. firstOfOld gives, for each old word, the index of the first new word made
// from it, plus a last entry for the end. If the middle of 3 words is split in two it is {0, 1, 3,
// 4}, and a segment of old words 1 and 2 becomes first 1, count 4 - 1 = 3.
void LWLineStrike::setWords(std::span<LWLineWord> words, const std::vector<uint32_t>& firstOfOld) {
  // Must run before words_ is replaced: the size check and the clamping below refer to the old
  // words.
  if (isCut() && firstOfOld.size() == words_.size() + 1) {
    for (LWLineSegment& segment : rare_->segments) {
      const size_t first = std::min<size_t>(segment.firstWord, words_.size());
      const size_t end = std::min<size_t>(first + segment.wordCount, words_.size());
      segment.firstWord = firstOfOld[first];
      segment.wordCount = firstOfOld[end] - firstOfOld[first];
    }
  }
  words_ = LWLineWords(words);
  length_ = 0;
  for (size_t i = 0; i < words_.size(); i++) length_ = std::max(length_, words_[i].location() + words_[i].length());
  // This also resets height_ and baseline_ to plain ascent plus descent and spacing, so a height
  // set by calcAndSetLineHeight() has to be worked out again afterwards.
  calculateMeasures();
  laidOut_ = false;
}

// Makes a line without words that fills a zone text has to skip.
pf::Ref<LWLineStrike> LWLineStrike::buildSkipLine(uint32_t offset, float skipZoneHeight, float columnWidth,
                                                  bool wouldHaveBeenTable) {
  LWLineParameters p;
  // Width is the words' sum plus the slop, so with no words the line is exactly as wide as the
  // column.
  p.slop = columnWidth;
  p.location = offset;
  p.lineFlags = wouldHaveBeenTable ? uint32_t(LWLineFlagTableDidNotFit) : 0u;
  // Without words there is no ascent or descent to scale, so proportional spacing could not give
  // the zone's height. Fixed spacing takes it straight from lineSpacingNumber.
  p.lineSpacingMethod = LWLineSpacingFixed;
  p.lineSpacingNumber = skipZoneHeight;
  auto line = pf::make<LWLineStrike>(std::vector<LWLineWord>{}, p);
  line->calcAndSetLineHeight(false, 0, 0, false);
  return line;
}

// Gathers the largest measures of the words and derives width, height and baseline from them. The
// maxima start again from zero, so it can be called whenever the words change.
void LWLineStrike::calculateMeasures() {
  lineAscent_ = lineAscentWithoutLeading_ = lineDescent_ = 0;
  maxAboveBaseline_ = maxBelowBaseline_ = maxImageAscent_ = maxImageDescent_ = 0;
  fitsImages_ = false;
  float sum = 0;
  bool lastLine = parameters_.lineFlags & LWLineFlagLastOfParagraph;
  for (size_t i = 0; i < words_.size(); i++) {
    const LWLineWords::Word word = words_[i];
    const LWWordLook& w = word.look();
    float advance = word.width();
    // The paragraph end mark on the last line measures nothing.
    if (advance <= 0 && lastLine && words_.size() >= 2 && i + 1 == words_.size()) continue;
    // Words with this flag and adjustLineToFit can enlarge a fixed line height; see
    // heightAndBaseline(). Their extents are kept apart, because ordinary text does not enlarge
    // it.
    if ((w.glypherFlags & 1) && w.adjustLineToFit) {
      fitsImages_ = true;
      maxImageAscent_ = std::max(maxImageAscent_, w.ascent);
      maxImageDescent_ = std::max(maxImageDescent_, w.descent);
    }
    lineAscentWithoutLeading_ = std::max(lineAscentWithoutLeading_, w.ascent);
    lineAscent_ = std::max(lineAscent_, w.ascent + w.leading);
    lineDescent_ = std::max(lineDescent_, w.descent);
    // A positive shift raises the word. With ascent 10, leading 2, drawn descent 4 and shift 3 it
    // reaches 15 above the baseline and 1 below. The shift goes into these two extents and not
    // into the line's ascent and descent.
    maxAboveBaseline_ = std::max(maxAboveBaseline_, w.ascent + w.leading + w.baselineShift);
    maxBelowBaseline_ = std::max(maxBelowBaseline_, w.drawnDescent - w.baselineShift);
    sum += advance;
  }
  width_ = sum + parameters_.slop;
  // A first height that ignores line spacing; calcAndSetLineHeight() replaces it.
  height_ = lineAscent_ + lineDescent_ + parameters_.spaceBefore + parameters_.spaceAfter;
  // The baseline is measured up from the bottom of the line, so it consists of what lies below the
  // text.
  baseline_ = lineDescent_ + parameters_.spaceAfter;
  syncStrike();
}

// Passes the range and size on to the strike's base. It must follow a change of location, length_,
// width_ or height_, or the base would answer with old values.
void LWLineStrike::syncStrike() {
  setLogicalRange({parameters_.location, length_});
  setSize({width_, height_});
}

// Word locations are relative to the line, so moving it in the text changes a single number. The
// returned length lets a caller step to the next line's offset.
uint32_t LWLineStrike::setLogicalOffset(uint32_t offset) {
  parameters_.location = offset;
  syncStrike();
  return length_;
}

// The space before overlaps the space after the previous paragraph: 12 after a previous 8 leaves
// 4, after 20 it leaves 0. At the top nothing is taken off. onlyWithPrevious matters for a
// negative previous: 12 after -3 stays 12 with it and becomes 15 without.
float LWLineStrike::effectiveSpaceBeforeFor(bool top, float previous, bool onlyWithPrevious) const {
  float s = parameters_.spaceBefore;
  if (s > 0 && !top && (!onlyWithPrevious || previous > 0)) return previous > s ? 0 : s - previous;
  return s;
}

// Works out height and baseline without storing them, so calcLineHeight() can try a position and
// calcAndSetLineHeight() can commit it. `b` is the space before after overlapping; the old style
// ignores it and uses the full spaceBefore.
void LWLineStrike::heightAndBaseline(bool top, float b, bool oldStyle, float& height, float& baseline) const {
  const float n = parameters_.lineSpacingNumber, sa = parameters_.spaceAfter;
  const float a = lineAscent_, aw = lineAscentWithoutLeading_, d = lineDescent_;
  const float s = parameters_.spaceBefore;
  const bool keep = parameters_.spaceBeforeAtTop;
  // Splits a fixed height into the parts below and above the baseline: 24 gives about 6.97 and
  // 17.03.
  const float dn = n / kFixedDescentDivisor, an = n - dn;
  if (parameters_.lineSpacingMethod == LWLineSpacingProportional) {
    baseline = n * d + sa;
    if (oldStyle) {
      height = s + (top ? a : n * a) + n * d + sa;
    } else if (!top) {
      // With a = 12, d = 4, n = 1.5, b = 6 and no space after, the height is 6 + 18 + 6 = 30 and
      // the baseline 6.
      height = b + n * a + n * d + sa;
    } else {
      // At the top the ascent is neither scaled nor given its leading, so wide spacing does not
      // push the first line down. The space before counts only if it is kept at the top.
      height = aw + n * d + sa + (keep ? b : 0);
    }
    return;
  }
  if (oldStyle) {
    baseline = dn + sa;
    height = s + (top ? a + dn : n) + sa;
    return;
  }
  float extra = (top && !keep) ? 0 : b;
  if (!fitsImages_) {
    height = n + sa + extra;
    baseline = dn + sa;
    return;
  }
  // Grows both parts by whole line heights, so the line stays a multiple of the fixed spacing.
  // With n = 24 and an image ascent of 50, the ascent goes from 17.03 to 65.03; with the descent
  // of 6.97 that makes 72, three lines.
  float ascent = growToFit(an, maxImageAscent_, n), descent = growToFit(dn, maxImageDescent_, n);
  height = ascent + descent + sa + extra;
  baseline = descent + sa;
}

// Tells the height the line would have at this position and changes nothing. The divider height is
// not included, unlike in calcAndSetLineHeight().
float LWLineStrike::calcLineHeight(bool top, float previousSpaceAfter, bool oldStyle) const {
  float height = 0, baseline = 0;
  heightAndBaseline(top, effectiveSpaceBeforeFor(top, previousSpaceAfter, true), oldStyle, height, baseline);
  return height;
}

float LWLineStrike::calcAndSetLineHeight(bool top, float dividerHeight, float previousSpaceAfter, bool oldStyle) {
  float b = effectiveSpaceBeforeFor(top, previousSpaceAfter, false);
  float height = 0, baseline = 0;
  heightAndBaseline(top, b, oldStyle, height, baseline);
  // The divider's room goes on top: the baseline counts from the bottom and does not move.
  // Selections and backgrounds subtract it again.
  height += dividerHeight;
  // When nothing changed, the early return keeps the existing layout valid. The old style does not
  // store the effective space before, so that value is not compared for it.
  if (height == height_ && baseline == baseline_ && (oldStyle || b == effectiveSpaceBefore_) &&
      dividerHeight == dividerHeight_)
    return height_;
  height_ = height;
  baseline_ = baseline;
  if (!oldStyle) effectiveSpaceBefore_ = b;
  dividerHeight_ = dividerHeight;
  laidOut_ = false;
  syncStrike();
  return height_;
}

// Forces a height from outside and derives the baseline from the spacing alone. Room for images is
// not considered here.
void LWLineStrike::setLineHeight(float height) {
  const float n = parameters_.lineSpacingNumber;
  float baseline = (parameters_.lineSpacingMethod == LWLineSpacingProportional ? n * lineDescent_
                                                                             : n / kFixedDescentDivisor) +
                   parameters_.spaceAfter;
  if (height == height_ && baseline == baseline_) return;
  height_ = height;
  baseline_ = baseline;
  laidOut_ = false;
  syncStrike();
}

// Splits the slop, the room the words do not fill, into the parts left and right of the text. With
// slop 100, start margin 10 and end margin 20, centred text gets (100 - 30) / 2 + 10 = 45 on the
// left and 55 on the right; right to left the margins trade sides and it is 55 and 45.
void LWLineStrike::getLeftSlop(float& left, float& right) const {
  const float s = parameters_.slop, m = parameters_.startMargin, e = parameters_.endMargin;
  const bool rtl = parameters_.rtl;
  switch (parameters_.alignment) {
    case LWLineAlignCenter: left = (s - m - e) / 2 + (rtl ? e : m); break;
    case LWLineAlignEnd: left = rtl ? e : s - e; break;
    case LWLineAlignStart:
    // Justified text starts where start-aligned text does; its stretching is already in the words'
    // advances.
    case LWLineAlignJustified: left = rtl ? s - m : m; break;
    default: left = 0; break;
  }
  right = s - left;
}

namespace {

// The levels of a line's words and their visual order, on the stack for lines of up to 32 words.
struct VisualOrder {
  static constexpr uint32_t kInline = 32;
  // The pointers refer to arrays inside the object itself unless the count is over 32, so a copy
  // would still point into the object it was copied from.
  explicit VisualOrder(uint32_t count) {
    if (count > kInline) {
      heapLevels.resize(count);
      heapOrder.resize(count);
      levels = heapLevels.data();
      order = heapOrder.data();
    }
  }
  int16_t inlineLevels[kInline];
  uint32_t inlineOrder[kInline];
  std::vector<int16_t> heapLevels;
  std::vector<uint32_t> heapOrder;
  int16_t* levels = inlineLevels;
  uint32_t* order = inlineOrder;
};

}  // namespace

// Places the words from left to right and does nothing if they are already placed. Whatever
// changes the words, height or baseline must clear laidOut_ to get a new placement.
void LWLineStrike::layout() {
  if (laidOut_) return;
  laidOut_ = true;
  float left = 0, right = 0;
  getLeftSlop(left, right);
  if (isCut()) {
    layoutSegments();
  } else {
    const uint32_t count = static_cast<uint32_t>(words_.size());
    VisualOrder order(count);
    for (uint32_t i = 0; i < count; i++) order.levels[i] = words_[i].level();
    // After this, order[k] is the logical index of the k-th word from the left. By the bidi
    // reversal rule, levels 0, 1, 1, 0 give 0, 2, 1, 3.
    if (count) ReorderElements(order.levels, order.order, count);
    float x = left;
    for (uint32_t k = 0; k < count; k++) {
      const uint32_t index = order.order[k];
      words_.place(index, x, baseline_);
      x += words_[index].width();
    }
  }
  // Comes after the words have their places, since the marks are laid out against this line.
  if (LWSpellingMarkArray* marks = spellingMarks()) marks->layout(*this);
}

void LWLineStrike::layoutSegments() {
  // Each segment's words in visual order inside the segment, placed by the alignment within it.
  for (const LWLineSegment& segment : rare_->segments) {
    // The clamps keep a segment that names words beyond the list from reading past it; it then has
    // fewer words or none.
    const uint32_t first = std::min<uint32_t>(segment.firstWord, uint32_t(words_.size()));
    const uint32_t count = std::min<uint32_t>(segment.wordCount, uint32_t(words_.size()) - first);
    VisualOrder visual(count);
    float text = 0;
    for (uint32_t k = first; k < first + count; k++) {
      visual.levels[k - first] = words_[k].level();
      text += words_[k].width();
    }
    if (count) ReorderElements(visual.levels, visual.order, count);
    const std::span<const uint32_t> order(visual.order, count);
    // Text wider than its segment leaves no free room, so with each alignment it starts at the
    // segment's left edge and runs over on the right.
    const float free = std::max(0.0f, segment.width - text);
    const bool rtl = parameters_.rtl;
    float x = segment.left;
    // For a segment at 20, 100 wide with text of 60, centred words start at 40. End alignment
    // starts them at 60 left to right and at 20 right to left.
    switch (parameters_.alignment) {
      case LWLineAlignCenter: x += free / 2; break;
      case LWLineAlignEnd: x += rtl ? 0 : free; break;
      default: x += rtl ? free : 0; break;
    }
    for (uint32_t index : order) {
      // The order is counted from the segment's first word, so `first` is added to get the line's
      // word index.
      words_.place(first + index, x, baseline_);
      x += words_[first + index].width();
    }
  }
}

void LWLineStrike::setListSymbol(pf::Ref<LWListSymbol> symbol) {
  const bool shown = symbol != nullptr;
  if (shown || rare_) rare().listSymbol = std::move(symbol);
  if (shown)
    parameters_.lineFlags |= LWLineFlagListSymbol;
  else
    parameters_.lineFlags &= ~uint32_t(LWLineFlagListSymbol);
}

void LWLineStrike::setSpellingMarks(pf::Ref<LWSpellingMarkArray> marks) {
  if (marks || rare_) rare().spellingMarks = std::move(marks);
  // Words may already be placed, but new marks are laid out inside layout(), so it has to run
  // again.
  laidOut_ = false;
}

// Gives the rectangles of a text range in the line's own coordinates: one per run of touching
// pieces, then the slop at the start or end if the selection continues past it. A length of 0
// gives a caret of zero width, if a word holds the location.
std::vector<pf::Rect> LWLineStrike::selectionRects(uint32_t location, uint32_t length) const {
  std::vector<pf::Rect> rects;
  const uint32_t lineStart = parameters_.location, lineEnd = lineStart + length_;
  const uint32_t end = location + length;
  const float top = height_ - dividerHeight_;
  // A selection that goes beyond the line on both sides covers its full width, so the words need
  // not be looked at.
  if (length > 0 && location < lineStart && end > lineEnd) return {pf::Rect(0, 0, width_, top)};
  float leftSlop = 0, rightSlop = 0;
  getLeftSlop(leftSlop, rightSlop);
  const uint8_t align = parameters_.alignment;
  bool startSide = false, endSide = false;
  if (length > 0 && align <= LWLineAlignJustified) {
    // The start side's empty room is selected when the selection comes in from an earlier line.
    // Start-aligned lines leave it out, as end-aligned lines do for the end side.
    startSide = location < lineStart && align != LWLineAlignStart;
    if (end > lineEnd) {
      endSide = align != LWLineAlignEnd;
    } else if ((parameters_.lineFlags & LWLineFlagLastOfParagraph) && align != LWLineAlignEnd && lineEnd > 0) {
      // On a paragraph's last line, a selection that ends exactly at the line's end and takes in
      // its last character also selects the room after it.
      endSide = location <= lineEnd - 1 && end >= lineEnd;
    }
  }
  // Pieces of words in visual order.
  std::vector<pf::Rect> pieces;
  for (size_t i = 0; i < words_.size(); i++) {
    const LWLineWords::Word w = words_[i];
    uint32_t wordStart = lineStart + w.location(), wordEnd = wordStart + w.length();
    uint32_t from = std::max(location, wordStart), to = std::min(end, wordEnd);
    if (length == 0) {
      // The end of a word counts as inside it here, so a caret after the last character still
      // finds a word. Between two words the earlier in logical order wins.
      if (location < wordStart || location > wordEnd) continue;
      float x = w.x() + w.edgeOf(location - wordStart);
      pieces.push_back(pf::Rect(x, 0, 0, top));
      break;
    }
    if (from >= to) continue;
    // In a right-to-left word the edge for `from` lies right of the one for `to`, hence the
    // minimum and the absolute width.
    float a = w.x() + w.edgeOf(from - wordStart), b = w.x() + w.edgeOf(to - wordStart);
    pieces.push_back(pf::Rect(std::min(a, b), 0, std::fabs(b - a), top));
  }
  std::sort(pieces.begin(), pieces.end(), [](const pf::Rect& p, const pf::Rect& q) { return p.origin.x < q.origin.x; });
  for (const pf::Rect& p : pieces) {
    // Neighbouring words become one rectangle. The tolerance of 0.01 absorbs rounding in the
    // summed advances, which would otherwise leave seams.
    if (!rects.empty() && std::fabs(rects.back().origin.x + rects.back().size.width - p.origin.x) < 0.01f)
      rects.back().size.width += p.size.width;
    else
      rects.push_back(p);
  }
  const bool rtl = parameters_.rtl;
  pf::Rect leftRect(0, 0, leftSlop, top), rightRect(width_ - rightSlop, 0, rightSlop, top);
  if (startSide) rects.push_back(rtl ? rightRect : leftRect);
  if (endSide) rects.push_back(rtl ? leftRect : rightRect);
  return rects;
}

// Finds the two places a caret can have at an offset: primary at the character that starts there,
// secondary after the one that ends there. They part where direction changes. With a left-to-right
// word of 0-3 at x 0 to 30 and a right-to-left word of 3-6 at 30 to 60, offset 3 gives primary 60
// and secondary 30.
LWLineStrike::Caret LWLineStrike::caretForOffset(uint32_t offset) const {
  const uint32_t lineStart = parameters_.location;
  Caret caret;
  std::optional<LWLineWords::Word> at, before;
  for (size_t i = 0; i < words_.size(); i++) {
    const LWLineWords::Word w = words_[i];
    uint32_t s = lineStart + w.location(), e = s + w.length();
    if (offset >= s && offset < e) at = w;
    if (offset > s && offset <= e) before = w;
  }
  auto edge = [&](const LWLineWords::Word& w, uint32_t i) { return w.x() + w.edgeOf(i); };
  if (at) caret.primary = edge(*at, offset - lineStart - at->location());
  if (before) caret.secondary = edge(*before, offset - lineStart - before->location());
  // At either end of the text just one neighbour exists, and both carets use it.
  if (!at && before) caret.primary = caret.secondary;
  if (at && !before) caret.secondary = caret.primary;
  // An offset that touches no word, as on an empty line, gets the place where text would start
  // from the left.
  if (!at && !before) {
    float left = 0, right = 0;
    getLeftSlop(left, right);
    caret.primary = caret.secondary = left;
  }
  return caret;
}

// Gives the leading and then the trailing x of each character, with the line's origin added. A
// running sum per word replaces a call to edgeOf() per character, which would sum the advances
// again each time.
std::vector<LWLineStrike::CharacterEdgeX> LWLineStrike::characterEdgePositions() const {
  // Characters no word holds stand at the left slop, as their carets do.
  float left = 0, right = 0;
  getLeftSlop(left, right);
  std::vector<CharacterEdgeX> out(length_, CharacterEdgeX{origin().x + left, origin().x + left});
  for (size_t k = 0; k < words_.size(); k++) {
    const LWLineWords::Word w = words_[k];
    const float width = w.width();
    float before = 0;
    for (uint32_t i = 0; i < w.length(); i++) {
      const uint32_t at = w.location() + i;
      const float after = before + w.advance(i);
      if (at < length_)
        out[at] = w.rtl() ? CharacterEdgeX{origin().x + w.x() + width - before, origin().x + w.x() + width - after}
                          : CharacterEdgeX{origin().x + w.x() + before, origin().x + w.x() + after};
      before = after;
    }
  }
  return out;
}

// Finds the caret position nearest to x within a word. With advances 10, 0, 8 the first two
// characters are one cluster: 4 gives offset 0, leading; 7 is past its middle and gives offset 2,
// trailing. An x before the word lands on its first cluster, one after it on its end.
LWLineHit LWLineStrike::hitWord(const LWLineWords::Word& w, float x) const {
  const uint32_t start = parameters_.location + w.location();
  float local = x - w.x();
  // Measured from the right in a right-to-left word, so the loop can go through the characters in
  // logical order.
  if (w.rtl()) local = w.width() - local;
  float acc = 0;
  uint32_t n = w.length();
  for (uint32_t i = 0; i < n; i++) {
    // A cluster is its first character and the zero-width ones after it.
    uint32_t j = i + 1;
    float adv = w.advance(i);
    while (j < n && w.advance(j) == 0) j++;
    if (local < acc + adv || j == n) {
      if (local < acc + adv / 2) return {start + i, true};
      return {start + j, false};
    }
    acc += adv;
    i = j - 1;
  }
  // Reached only by a word without characters, since the last cluster returns from the loop.
  return {start, true};
}

// Tells which character's box contains a point given in the line's coordinates, or nothing if the
// point is outside the words.
std::optional<LWLineHit> LWLineStrike::characterAtPoint(pf::Point p) const {
  if (p.y < 0 || p.y > height_) return std::nullopt;
  for (size_t k = 0; k < words_.size(); k++) {
    const LWLineWords::Word w = words_[k];
    // A word owns its left edge but not its right one, so a point on the border of two words
    // belongs to the right-hand one.
    if (w.length() == 0 || p.x < w.x() || p.x >= w.x() + w.width()) continue;
    LWLineHit hit = hitWord(w, p.x);
    // The character itself, not the caret after it.
    if (!hit.leading) {
      float local = w.rtl() ? w.x() + w.width() - p.x : p.x - w.x();
      float acc = 0;
      for (uint32_t i = 0; i < w.length(); i++) {
        // hitWord() names the offset after a cluster when x is past its middle. With advances 10,
        // 0, 8 and x at 7 it says 2, while the character under the point is 0, which this walk
        // finds.
        if (local < acc + w.advance(i)) return LWLineHit{parameters_.location + w.location() + i, true};
        acc += w.advance(i);
      }
      return std::nullopt;
    }
    return hit;
  }
  return std::nullopt;
}

// Turns a point in the line's coordinates into an offset and a side. Words that draw themselves
// are asked first, then the text, then the empty room beside it, where adjustForClick decides the
// answer.
LWLineHit LWLineStrike::hitTest(pf::Point p, bool adjustForClick) const {
  const uint32_t lineStart = parameters_.location, lineEnd = lineStart + length_;
  const bool rtl = parameters_.rtl;
  float ls = 0, rs = 0;
  getLeftSlop(ls, rs);
  // The x where the text ends: the line's width less the slop on the right.
  const float te = width_ - rs;
  LWLineHit hit;
  bool found = false;
  // Glyphers that answer clicks on what they show (a bookmark's marker) are asked first.
  for (size_t i = 0; i < words_.size(); i++) {
    const LWLineWords::Word w = words_[i];
    if (!(w.look().glypherFlags & 8) || !w.strike()) continue;
    auto* self = dynamic_cast<LWSelfDrawingGlypher*>(w.strike()->glypher());
    if (self && self->hitTestPoint(p, {w.x(), w.y() + w.look().baselineShift}, w.strike()->fontSize(), w.rtl()))
      return {lineStart + w.location(), true};
  }
  if (p.x >= ls && p.x < te && !words_.empty()) {
    std::optional<LWLineWords::Word> leftmost, rightmost;
    for (size_t i = 0; i < words_.size(); i++) {
      const LWLineWords::Word w = words_[i];
      if (p.x >= w.x() && p.x < w.x() + w.width()) {
        hit = hitWord(w, p.x);
        found = true;
        break;
      }
      if (!leftmost || w.x() < leftmost->x()) leftmost = w;
      if (!rightmost || w.x() + w.width() > rightmost->x() + rightmost->width()) rightmost = w;
    }
    if (!found) {
      // A point that no word covers goes to the leftmost word if it lies before it and to the
      // rightmost otherwise; hitWord() then settles on an end or a nearby character.
      const std::optional<LWLineWords::Word>& w = leftmost->x() >= p.x ? leftmost : rightmost;
      hit = hitWord(*w, p.x);
      found = true;
    }
  } else if (!adjustForClick) {
    bool endSide = rtl ? p.x < ls : p.x > te;
    // Without click adjustment the sides point away from the line: the leading edge of what
    // follows its end, or the trailing edge of what precedes its start.
    hit = endSide ? LWLineHit{lineEnd, true} : LWLineHit{lineStart, false};
    found = true;
  } else {
    float middle = (ls + te) / 2;
    // A click beside the text goes to the end of the line on its own side of the text's middle,
    // with the edge facing into the line.
    bool endSide = rtl ? p.x < middle : p.x > middle;
    hit = endSide ? LWLineHit{lineEnd, false} : LWLineHit{lineStart, true};
    found = true;
  }
  hit.offset = std::clamp(hit.offset, lineStart, lineEnd);
  // A click never lands after the paragraph's end character.
  if (adjustForClick && (parameters_.lineFlags & LWLineFlagLastOfParagraph) && hit.offset == lineEnd &&
      lineEnd != 0 && length_ > 0)
    hit = {lineEnd - 1, true};
  return hit;
}

void LWLineStrike::draw(pf::GraphicsContext& context, pf::Point origin, bool onScreen) const {
  LWDrawingOptions options;
  options.onScreen = onScreen;
  draw(context, origin, options);
}

// Draws at a given origin, without consulting the line's own one. Backgrounds of the whole line
// come first, or a word's background could cover glyphs of its neighbour that reach over it.
void LWLineStrike::draw(pf::GraphicsContext& context, pf::Point origin, const LWDrawingOptions& options) const {
  context.saveGState();
  context.translate(origin.x, origin.y);
  drawBackgrounds(context, options);
  drawForeground(context, options);
  context.restoreGState();
}

// layout() places words and not the strikes they hold, so a strike is moved to its word just
// before it is used, and only if it is elsewhere.
void LWLineStrike::placeStrike(const LWLineWords::Word& w) const {
  LWCGStrike* strike = w.strike();
  if (strike && (strike->origin().x != w.x() || strike->origin().y != w.y())) strike->translateTo(w.x(), w.y());
}

// Lays the line out and returns its strikes from left to right. The pointers belong to the words,
// so they must not be kept once setWords() has replaced them. Words with the same x keep their
// logical order.
std::vector<LWCGStrike*> LWLineStrike::glyphRunsInVisualOrder() {
  layout();
  std::vector<LWLineWords::Word> placed;
  for (size_t i = 0; i < words_.size(); i++)
    if (words_[i].strike()) {
      placeStrike(words_[i]);
      placed.push_back(words_[i]);
    }
  std::stable_sort(placed.begin(), placed.end(),
                   [](const LWLineWords::Word& a, const LWLineWords::Word& b) { return a.x() < b.x(); });
  std::vector<LWCGStrike*> runs;
  for (const LWLineWords::Word& w : placed) runs.push_back(w.strike());
  return runs;
}

void LWLineStrike::drawBackgrounds(pf::GraphicsContext& context, const LWDrawingOptions& options) const {
  for (size_t i = 0; i < words_.size(); i++) {
    const LWLineWords::Word word = words_[i];
    if (LWCGStrike* strike = word.strike()) {
      placeStrike(word);
      strike->drawStrikeBackground(context, pf::Rect(0, 0, width_, height_), options);
      continue;
    }
    const LWWordLook& look = word.look();
    // A marker takes the place of the word's background. When printing without option bit 0x1 it
    // is not drawn, and the ordinary background below is used.
    if (look.markerType != 0 && (options.onScreen || (options.printOptions & 0x1))) {
      const LWRGBColor marker = LWMarkerType::rgbColorWithMarkerTypeValue(look.markerType);
      context.setFillColor(marker.Red, marker.Green, marker.Blue, 1);
      context.fillRect(pf::Rect(word.x(), 0, word.width(), height_ - dividerHeight_));
      continue;
    }
    const std::optional<pf::RGBAComponents>& background = look.background;
    if (!background) continue;
    context.setFillColor(background->red, background->green, background->blue, background->alpha);
    context.fillRect(pf::Rect(word.x(), 0, word.width(), height_ - dividerHeight_));
  }
}

void LWLineStrike::drawForeground(pf::GraphicsContext& context, const LWDrawingOptions& options) const {
  const bool onScreen = options.onScreen;
  if (LWSpellingMarkArray* marks = onScreen ? spellingMarks() : nullptr)
    marks->drawMarks(context, {0, baseline_ - lineDescent_ / 2}, lineAscent_ * 2 / 3 + lineDescent_ / 2);
  if (LWListSymbol* symbol = listSymbol()) symbol->drawInContext(context, onScreen, {width_, height_}, baseline_);
  // Declared outside the loop so their storage is reused from word to word.
  std::vector<pf::Point> positions;
  std::vector<pf::TextCluster> clusters;
  for (size_t k = 0; k < words_.size(); k++) {
    const LWLineWords::Word word = words_[k];
    if (LWCGStrike* strike = word.strike()) {
      placeStrike(word);
      strike->drawStrike(context, pf::Rect(0, 0, width_, height_), options);
      continue;
    }
    const LWWordLook& w = word.look();
    float y = word.y() + w.baselineShift;
    pf::RGBAComponents color = w.color;
    // Asks for the author's colour only if the word carries a change and there is a delegate. When
    // one is given, it colours the glyphs and, without a line colour, the underline too.
    const bool authored = w.changeType != 0 && options.delegate &&
                          options.delegate->getChangesAuthorColor(w.changeAuthorID, color);
    if (w.font && word.glyphCount()) {
      const uint32_t count = word.glyphCount();
      const float* advances = word.glyphAdvances();
      positions.clear();
      positions.reserve(count);
      float x = word.x() + word.glyphStart();
      for (size_t i = 0; i < count; i++) {
        positions.push_back({x, y});
        x += advances[i];
      }
      context.setFillColor(color.red, color.green, color.blue, color.alpha);
      // A glyph for every character: one cluster each, so PDF text maps glyph by glyph. A right-to-left run is one
      // cluster, which the PDF keeps as the run's text over all its glyphs: readers take its joined letters (which
      // justification may spread and joins pull over one another) apart in many ways.
      clusters.clear();
      if (!word.rtl() && word.textLength() == count) clusters.assign(count, pf::TextCluster{1, 1});
      context.drawGlyphRun(*w.font, w.fontSize, word.glyphs(), positions.data(), count, word.text(), clusters,
                           word.rtl());
    }
    if (w.underlineStroke != LWStrokeTypeNone) {
      const pf::RGBAComponents ink = w.lineColor ? *w.lineColor : color;
      const float t = w.underlineThickness;
      auto stroke = [&](float ly) {
        LWDrawStroke(context, w.underlineStroke, t, ink.red, ink.green, ink.blue, word.x(), ly,
                     word.x() + word.width(), ly, onScreen, 0, false);
      };
      // No line kinds at all means a plain underline, so a word may set just the stroke.
      const int32_t kinds = w.lineKinds ? w.lineKinds : LWCGLineUnder;
      const bool doubled = kinds & LWCGLineDoubled;
      if (kinds & LWCGLineUnder) {
        stroke(y + w.underlinePosition);
        // The second line lies two thicknesses lower, leaving a gap of one: position -2 with
        // thickness 1 gives lines at -2 and -4.
        if (doubled) stroke(y + w.underlinePosition - 2 * t);
      }
      if (kinds & LWCGLineThrough) {
        // Half the x-height runs through the middle of the small letters; a doubled line goes one
        // thickness above and below that.
        const float sy = y + w.xHeight / 2;
        if (doubled) {
          stroke(sy + t);
          stroke(sy - t);
        } else {
          stroke(sy);
        }
      }
      if (kinds & LWCGLineOver) stroke(y + w.ascent - t / 2);
    }
    for (const auto& [index, author] : word.hiddenChanges()) {
      pf::RGBAComponents mark;
      if (!options.delegate || !options.delegate->getChangesAuthorColor(author, mark)) continue;
      // The mark is a small triangle with its tip up at the hidden change. An ascent of 12 gives h
      // = 3: the tip 3 above the baseline, the foot 6 wide and 3 below.
      const float h = w.ascent * 0.25f, mx = word.x() + word.edgeOf(index);
      context.setFillColor(mark.red, mark.green, mark.blue, 1);
      context.beginPath();
      context.moveTo({mx, y + h});
      context.lineTo({mx - h, y - h});
      context.lineTo({mx + h, y - h});
      context.closePath();
      context.fillPath();
    }
    // Changes of type 2 are struck through in the author's colour, a quarter of the font size
    // above the baseline: 3 for size 12. Without an author's colour the line is left out.
    if (authored && w.changeType == 2) {
      const float sy = y + w.fontSize * 0.25f;
      LWDrawStroke(context, LWStrokeTypeSolid, w.underlineThickness, color.red, color.green, color.blue, word.x(), sy,
                   word.x() + word.width(), sy, onScreen, 0, false);
    }
  }
}

void LWLineStrike::drawStrikeBackground(pf::GraphicsContext& context, const pf::Rect&,
                                        const LWDrawingOptions& options) {
  // Unlike draw(), this makes sure the words are placed and then draws at the line's own origin.
  // drawStrike() does the same.
  layout();
  context.saveGState();
  context.translate(origin().x, origin().y);
  drawBackgrounds(context, options);
  context.restoreGState();
}

void LWLineStrike::drawStrike(pf::GraphicsContext& context, const pf::Rect&, const LWDrawingOptions& options) {
  layout();
  context.saveGState();
  context.translate(origin().x, origin().y);
  drawForeground(context, options);
  context.restoreGState();
}

// Selection rectangles moved by the line's origin. An empty range gives one caret, the primary or
// the secondary by leadingEdge, taken from caretForOffset() so that it exists even if no word
// holds the offset.
std::vector<pf::Rect> LWLineStrike::getSelectionRegion(pf::Range range, bool leadingEdge, bool unifyHeight) const {
  if (!rangeRelevantToStrike(range, leadingEdge)) return {};
  std::vector<pf::Rect> rects;
  if (range.length == 0) {
    Caret caret = caretForOffset(range.location);
    float x = leadingEdge ? caret.primary : caret.secondary;
    rects.push_back(pf::Rect(x, 0, 0, height_ - dividerHeight_));
  } else {
    rects = selectionRects(range.location, range.length);
  }
  for (pf::Rect& r : rects) {
    r.origin.x += origin().x;
    r.origin.y += origin().y;
    // A rectangle without width would not be visible, so it becomes 1 wide unless the caller
    // unifies heights.
    if (!unifyHeight && r.size.width == 0) r.size.width = 1;
  }
  return rects;
}

// The point lies on the baseline, not at the top or bottom of the line.
pf::Point LWLineStrike::getCharacterEdgePosition(LWCharacterEdge edge) const {
  Caret caret = caretForOffset(edge.fOffset);
  return {origin().x + (edge.fLeadingEdge ? caret.primary : caret.secondary), origin().y + baseline_};
}

// hitTest() works in the line's own coordinates, so the point is converted first; the returned
// offset counts in the text, not from the line's start.
LWCharacterEdge LWLineStrike::hitTestStrike(pf::Point point, bool adjustForClick) const {
  LWLineHit hit = hitTest(pointToLocalPoint(point), adjustForClick);
  return {hit.offset, hit.leading};
}

// Takes a point already in the line's coordinates and returns an offset counted from the line's
// start. The minimum keeps the unsigned subtraction from wrapping below zero.
LWLineHit LWLineStrike::hitTestLine(pf::Point point, bool adjustForClick) const {
  LWLineHit hit = hitTest(point, adjustForClick);
  hit.offset -= std::min(hit.offset, location());
  return hit;
}
