#pragma once
// Glyphers that show a whole styled string as one glyph (0xFFFE):
// - LWStringGlyphGlypher: inline-string glyphs, substitute texts and document variables. It shapes its string once
//   (one run of its effective attributes, in the given paragraph direction) and keeps the shaped glyphs; its advance
//   is theirs and its metrics the run's (ascent = height above the baseline, descent below). Not scaleable: the
//   metrics and the advance are absolute.
// - LWNoteSymbolGlypher: a note's reference symbol, made from the note stream's symbol for the note's index; the
//   line setter lists it among the line's notes. A kept line whose note is numbered otherwise shows the new number
//   through the same glypher (`renumber`), where the new symbol is as wide as the old.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "layout/glyphs/GGGlyphBuffer.h"
#include "layout/glyphs/LWGlypher.h"
#include "layout/linesetting/LWLineStrike.h"
#include "layout/strikes/LWCGStrike.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWEffectiveCharacterAttributes;
class LWNote;

// How wide note symbols shape in one look (font, size, features, direction), and how many glyphs they show. Strings
// of the digits 0-9 are told from each digit's advance alone and beside each digit after it (kerning pairs),
// measured once by shaping every ordered pair, and added in order as shaping adds them; any other symbol (letters,
// roman numerals, symbol sequences, decorations) is shaped once and kept.
class LWSymbolWidths {
 public:
  struct Measure {
    float width = 0;
    // The glyphs the symbol shows; kUnmeasured where they are not all of one font (a line could not take them
    // in place of another symbol's).
    uint32_t glyphs = 0;
    bool operator==(const Measure&) const = default;
  };
  static constexpr uint32_t kUnmeasured = UINT32_MAX;

  // The widths of the look, made on first use and kept for the thread.
  static LWSymbolWidths* forLook(const LWEffectiveCharacterAttributes& attributes, int32_t direction);
  Measure measure(const pf::String& symbol);
  // The symbols other than digit strings measured and kept.
  size_t keptCount() const { return shaped_.size(); }

 private:
  pf::Ref<LWEffectiveCharacterAttributes> attributes_;
  int32_t direction_ = 0;
  bool digitsMeasured_ = false;
  float alone_[10] = {};
  float before_[10][10] = {};
  std::unordered_map<std::u16string, Measure> shaped_;
};

class LWStringGlyphGlypher : public pf::Object, public LWGlypher, public LWSelfDrawingGlypher {
 public:
  // direction: the paragraph direction as a bidi class, 0 left to right, 3 right to left.
  LWStringGlyphGlypher(const LWEffectiveCharacterAttributes& attributes, const pf::String& string, int32_t direction,
                       bool drawFrameOnScreen, bool drawFrameOnPrint);
  ~LWStringGlyphGlypher() override;

  uint16_t getGlyphID(uint32_t) override { return GGGIDSingleGlyph; }
  LWFontMetrics metrics() override { return metrics_; }
  float getGlyphWidth(uint16_t) override { return advance_; }
  void positionGlyphs(GGGlyph* glyphs, uint32_t count) override;
  bool isScaleable() override { return false; }

  const pf::String& string() const { return string_; }
  // The shaped glyphs of the string (owned by the glypher).
  const GGGlyphBuffer* glyphs() const { return glyphs_.get(); }
  // The glyphs a line shows of the string, left to right as the string's own embedding levels order them (the
  // digits of a number stay in their order in a right-to-left paragraph), with their advances: those drawn by the
  // font of the first glyph a font draws, neither markers nor layout glyphs; none when no font draws any.
  void shownGlyphs(std::vector<uint16_t>& glyphs, std::vector<float>& advances) const;
  // The string's characters in the same order, for a run's text: left to right, or, for a right-to-left run (whose
  // text is handed over turned round into display order), from the right.
  std::u16string shownText(bool forRightToLeftRun) const;
  // The one-line strike of the shaped string, made on first use.
  LWLineStrike* strike();
  // Draws the string's strike with its baseline at the point; a translucent blue frame behind it on screen or in
  // print when the glypher asks for one.
  void drawGlyphs(const LWGlyphStrike* glyphs, uint32_t count, pf::Point at, pf::GraphicsContext& context, bool rtl,
                  float scale, const LWDrawingOptions& options) override;
  bool drawFrameOnScreen() const { return drawFrameOnScreen_; }
  bool drawFrameOnPrint() const { return drawFrameOnPrint_; }

 protected:
  // The glypher shows the string from now on.
  void setString(const LWEffectiveCharacterAttributes& attributes, const pf::String& string, int32_t direction);

 private:
  void calculateGlyphs(const LWEffectiveCharacterAttributes& attributes, int32_t direction);

  pf::String string_;
  GGGlyphBufferHeld glyphs_;
  float advance_ = 0;
  LWFontMetrics metrics_{};
  pf::Ref<LWLineStrike> strike_;
  bool drawFrameOnScreen_, drawFrameOnPrint_;
};

class LWNoteSymbolGlypher final : public LWStringGlyphGlypher {
 public:
  // The symbol of note index (from the note's stream, formatted with the attributes around the reference).
  static pf::Ref<LWNoteSymbolGlypher> make(LWNote* note, uint32_t noteIndex, const pf::Dictionary* characterAttributes,
                                           int32_t direction, bool drawFrameOnScreen, bool drawFrameOnPrint);
  LWNoteSymbolGlypher(const LWEffectiveCharacterAttributes& attributes, const pf::String& string, int32_t direction,
                      bool drawFrameOnScreen, bool drawFrameOnPrint, LWNote* note, uint32_t noteIndex);

  LWNote* note() const { return note_.get(); }
  uint32_t noteIndex() const { return noteIndex_; }
  // Shows the symbol of another index, made as for the first (its width must be the same: the line keeps its
  // words' places).
  void renumber(uint32_t noteIndex);
  // The widths of symbols in the symbol's look.
  LWSymbolWidths* symbolWidths() const { return symbolWidths_; }
  pf::String description() const override;

 private:
  pf::Ref<LWNote> note_;
  uint32_t noteIndex_;
  pf::Ref<pf::Dictionary> characterAttributes_;
  int32_t direction_ = 0;
  LWSymbolWidths* symbolWidths_ = nullptr;
};
