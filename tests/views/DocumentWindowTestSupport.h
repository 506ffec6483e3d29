#pragma once
// What the tests of a document's window share: the main text as a string, and the widget point inside a character.
#include <QPoint>

#include <cmath>
#include <string>

#include "document/LWTavrenDocument.h"
#include "editing/LWString.h"
#include "views/LWPageView.h"
#include "views/LWTextDocumentView.h"

namespace window_test {

inline std::u16string textOf(LWTavrenDocument& document) {
  return document.textModel()->textWrapper()->skankyGetMutableAttributedString()->string().u16();
}

// The widget point a quarter of the way from a character's leading edge towards the next one, on the first page
// that shows it; the null point when none does.
inline QPoint pointInsideCharacter(LWTextDocumentView& view, uint32_t offset) {
  for (LWPageView* page : view.pageViews()) {
    const std::vector<pf::Rect> leading = view.selectionRectsOnPage(*page, {offset, 0}, true);
    const std::vector<pf::Rect> next = view.selectionRectsOnPage(*page, {offset + 1, 0}, true);
    if (leading.empty() || next.empty()) continue;
    const double s = view.zoomScale();
    const float x = leading.front().minX() + 0.25f * (next.front().minX() - leading.front().minX());
    return QPoint(int(std::lround(x * s)), int(std::lround(leading.front().midY() * s)));
  }
  return {};
}

}  // namespace window_test
