#pragma once
// Helpers of the glyph tests: a glypher with a chosen set of characters and buffers made from text.

#include <set>
#include <string>
#include <vector>

#include "layout/glyphs/GGGlyphBuffer.h"
#include "layout/glyphs/LWGlypher.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/Object.h"

namespace glyph_test {

// Shows every character it was given (glyph ID = the low 16 bits of the code point), or everything when the set is
// empty.
class FakeGlypher final : public pf::Object, public LWGlypher {
 public:
  FakeGlypher() = default;
  explicit FakeGlypher(std::set<uint32_t> shown) : shown_(std::move(shown)) {}
  uint16_t getGlyphID(uint32_t c) override {
    if (!shown_.empty() && !shown_.count(c)) return LWGlypherNoGlyph;
    return static_cast<uint16_t>(c & 0x7FFF);
  }

 private:
  std::set<uint32_t> shown_;
};

inline GGGlyph recordFor(uint32_t c, uint32_t offset, LWGlypher* glypher, uint32_t run = 0) {
  GGGlyph g{};
  g.fGlyphUnicode = c;
  g.fGlyphOffset = offset;
  g.fGlyphScript = GGScriptDefault;
  g.fGlyphGlypher = glypher;
  g.fGlyphScale = 12.0f;
  g.fGlyphRunIndex = run;
  g.fGlyphDirection = static_cast<int16_t>(LWUDBGetCharacaterDirection(c));
  g.fGlyphJoiningClass = static_cast<int16_t>(LWUDBGetArabicJoiningClass(c));
  g.fGlyphCharacterCount = 1;
  g.fGlyphContextualFormType = GGFormIsolated;
  g.fGlyphGID = glypher ? glypher->getGlyphID(c) : 0;
  return g;
}

// A buffer with one default run (ligatures on) holding one glyph per code point.
inline GGGlyphBuffer* bufferFor(const std::u32string& text, LWGlypher* glypher, bool ligatures = true) {
  LWUDB_Initialize();
  GGGlyphBuffer* b = GG_Alloc();
  GRARunAttributes run;
  GRA_FillDefaultAttributes(&run, LWFontMetrics{});
  run.ligatures = ligatures ? 1 : 0;
  GG_StartNewRun(b, run);
  for (uint32_t i = 0; i < text.size(); i++) GG_AppendGlyph(b, recordFor(text[i], i, glypher));
  return b;
}

inline std::u32string unicodes(const GGGlyphBuffer* b) {
  std::u32string s;
  for (uint32_t i = 0; i < b->count; i++) s.push_back(b->glyphs[i].fGlyphUnicode);
  return s;
}

// Owns a buffer for the length of a test.
struct BufferHolder {
  GGGlyphBuffer* b;
  explicit BufferHolder(GGGlyphBuffer* buffer) : b(buffer) {}
  ~BufferHolder() { GG_Dispose(b); }
  GGGlyphBuffer* operator->() const { return b; }
  operator GGGlyphBuffer*() const { return b; }
};

}  // namespace glyph_test
