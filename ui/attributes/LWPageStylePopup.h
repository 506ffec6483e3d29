#pragma once
// The popup that chooses a page style of a style set (the style popup's rules: separators where the set has "-"
// entries, an optional first item for no style, a style foreign to the set after a separator).

#include "ui/attributes/LWStylePopup.h"

class LWPageStyle;

class LWPageStylePopup final : public LWStylePopup {
  Q_OBJECT
 public:
  explicit LWPageStylePopup(QWidget* parent = nullptr);

  // Null for the no-style item.
  LWPageStyle* pageStyle() const;
  // Null selects the no-style item (or the first style without one). Without a style set the menu holds only the
  // no-style item and the style given, and the lack is logged.
  void setPageStyle(const LWPageStyle* style);
};
