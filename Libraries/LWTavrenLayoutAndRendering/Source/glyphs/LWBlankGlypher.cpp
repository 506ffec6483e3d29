#include "Libraries/LWTavrenLayoutAndRendering/Source/glyphs/LWBlankGlypher.h"

LWBlankGlypher* LWBlankGlypher::sharedBlankGlypher() {
  static LWBlankGlypher* shared = [] {
    auto* g = new LWBlankGlypher();
    g->retain();
    return g;
  }();
  return shared;
}
