#pragma once
// Inline segments of a finished line (citations, hyperlinks, cross-references, autotitles) collapse into one glyph
// each whose glypher is a strike container holding the segment's glyphs; a segment split over two lines gives one
// container per line. The containers themselves are the strikes' business: a factory makes them.
#include <cstdint>
#include "layout/glyphs/GGGlyphBuffer.h"
#include "layout/glyphs/LWGlypher.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

enum class LWInlineContainerKind { kCitation, kHyperlink, kReference, kAutotitle };

struct LWInlineContainerRequest {
  LWInlineContainerKind kind;
  pf::Dictionary* inlineDictionary;  // the segment's ("citation", "hyperlink", "reference" or "autotitle" ...)
  GGGlyphBuffer* glyphs;             // the segment's glyphs in this line, offsets from the segment's start
  uint32_t offsetInModel;            // where this line's piece starts inside the segment
  int16_t paragraphLevel;
  bool isFirstChunk;                 // the piece starts the segment
};

class LWInlineContainerFactory {
 public:
  virtual ~LWInlineContainerFactory() = default;
  // The container for the piece; it takes the glyphs. Null leaves the glyphs in the line (and disposes of the
  // packed copy). glypher receives the container's glypher.
  virtual pf::Ref<pf::Object> makeInlineContainer(const LWInlineContainerRequest& request, LWGlypher** glypher) = 0;
};

// The object characters that stand for a container in the line.
inline constexpr uint32_t kLWCitationObjectCharacter = 0xF6FE;
inline constexpr uint32_t kLWHyperlinkObjectCharacter = 0xF702;
inline constexpr uint32_t kLWReferenceObjectCharacter = 0xF6FA;
inline constexpr uint32_t kLWAutotitleObjectCharacter = 0xF6FD;

void GG_BuildInlineContainers(GGGlyphBuffer* lineGlyphs, int16_t paragraphLevel, LWInlineContainerFactory* factory);
