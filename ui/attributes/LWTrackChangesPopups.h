#pragma once
// The popups of change tracking's settings: the author colours (each with its swatch) and the display modes.

#include "ui/attributes/LWValuePopup.h"

class LWAuthorColor;
class LWTrackChangesDisplayMode;

// The six author colours, named, each with a 25 by 13 swatch of its colour framed in dark grey.
class LWAuthorColorPopup final : public LWValuePopup {
 public:
  explicit LWAuthorColorPopup(QWidget* parent = nullptr);
  LWAuthorColor* authorColor() const;
  // A colour that is not in the menu keeps the selection.
  void setAuthorColor(const LWAuthorColor* color);
};

// The display modes of tracked changes: which of inserted and deleted text is shown.
class LWTrackChangesDisplayModePopup final : public LWValuePopup {
 public:
  explicit LWTrackChangesDisplayModePopup(QWidget* parent = nullptr);
  LWTrackChangesDisplayMode* trackChangesDisplayMode() const;
  // A mode that is not in the menu leaves no item selected.
  void setTrackChangesDisplayMode(const LWTrackChangesDisplayMode* mode);
};
