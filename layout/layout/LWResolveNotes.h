#pragma once
// Numbers the note references of a paragraph's glyphs: each U+F600 glyph whose text holds a note under
// "inlineNotekey" gets the glypher of its numbered symbol (from the note numbering of its stream); a reference
// without its note shows "<missing note>". The symbol glyphers and the string glyph are made by the caller.
#include <vector>
#include "layout/glyphs/GGGlyphBuffer.h"
#include "layout/glyphs/LWGlypher.h"
#include "layout/layout/LWNoteState.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"

class LWNoteSymbolMaker {
 public:
  virtual ~LWNoteSymbolMaker() = default;
  // The stream a note found in the text is numbered in (null: not a note layout knows).
  virtual LWLayoutNoteStream* streamForNote(pf::Object* note) = 0;
  // The glypher that shows the note's number; glypher receives its glypher face.
  virtual pf::Ref<pf::Object> makeNoteSymbolGlypher(pf::Object* note, uint32_t index,
                                                    const pf::Dictionary* attributes, int32_t direction,
                                                    bool markOnScreen, bool markOnPrint, LWGlypher** glypher) = 0;
  // The glyph that shows "<missing note>" in place of the reference (the buffer can retain its glypher).
  virtual GGGlyph missingNoteGlyph(GGGlyphBuffer* buffer, const GGGlyph& reference) = 0;
};

inline constexpr uint32_t kLWNoteReferenceCharacter = 0xF600;

// noteSymbols (when given) receives the symbol glyphers in order; noteNumbering may be null (numbers 0).
void GG_ResolveAllNotes(GGGlyphBuffer* glyphs, bool hasNoteStreams, const pf::AttributedString* text,
                        std::vector<pf::Ref<pf::Object>>* noteSymbols, LWNoteState* noteNumbering,
                        LWNoteSymbolMaker* maker, bool markOnScreen, bool markOnPrint);
