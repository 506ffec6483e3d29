#pragma once
// The popup that chooses a paragraph style of a style set (the style popup's rules: separators where the set has
// "-" entries, an optional first item for no style, a style foreign to the set after a separator).

#include "ui/attributes/LWStylePopup.h"

class LWParagraphStyle;

class LWParagraphStylePopup final : public LWStylePopup {
  Q_OBJECT
 public:
  explicit LWParagraphStylePopup(QWidget* parent = nullptr);

  // Null for the no-style item.
  LWParagraphStyle* paragraphStyle() const;
  // Null selects the no-style item (or the first style without one).
  void setParagraphStyle(const LWParagraphStyle* style);
};
