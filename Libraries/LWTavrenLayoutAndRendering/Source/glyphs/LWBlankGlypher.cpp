/*
 * Builds the shared blank glypher on the first request through a function-local static.
 */
#include "Libraries/LWTavrenLayoutAndRendering/Source/glyphs/LWBlankGlypher.h"

LWBlankGlypher* LWBlankGlypher::sharedBlankGlypher() {
  static LWBlankGlypher* shared = [] {
    auto* g = new LWBlankGlypher();
    return g;
  }();
  return shared;
}
