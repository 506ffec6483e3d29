#pragma once
// The two enumerations of change tracking: the display modes (which of inserted and deleted text is hidden) and the
// six author colours, each instance carrying the colours the annotation pane and the track-changes strip draw with
// and the name the colour menus show.

#include <cstdint>
#include <vector>

#include "foundation/xml/LWXMLColor.h"
#include "model/values/LWEnum.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWTrackChangesDisplayMode final : public LWEnumClass<LWTrackChangesDisplayMode> {
 public:
  static constexpr const char* kClassName = "LWTrackChangesDisplayMode";
  static constexpr const char* kTag = "track-changes-display-mode";

  static LWTrackChangesDisplayMode* trackChangesDisplayModeWithValue(int32_t value) { return lookupInstance(value); }

  // "original" hides insertions; "final" and "final-with-markup" hide deletions.
  bool shouldHideInsertions() const { return value() == 0; }
  bool shouldHideDeletions() const { return value() == 2 || value() == 3; }

 private:
  friend class LWEnumClass<LWTrackChangesDisplayMode>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};

class LWAuthorColor final : public LWEnumClass<LWAuthorColor> {
 public:
  static constexpr const char* kClassName = "LWAuthorColor";
  static constexpr const char* kTag = nullptr;

  static LWAuthorColor* authorColorWithValue(int32_t value) { return lookupInstance(value); }

  // The canonical colour, which is also the line and the bubble button colour.
  LWXMLColor* cannonicColor() const { return canonical_.get(); }
  LWXMLColor* lineColor() const { return canonical_.get(); }
  LWXMLColor* bubbleButtonColor() const { return canonical_.get(); }
  // The button colour with each component times 0.75.
  LWXMLColor* bubbleButtonColorHilight() const { return buttonHighlight_.get(); }
  LWXMLColor* bubbleGradientStart() const { return gradientStart_.get(); }
  LWXMLColor* bubbleGradientEnd() const { return gradientEnd_.get(); }
  LWXMLColor* frameColor() const { return frame_.get(); }
  // The localized name of the colour ("Sky", "Cantaloupe" ...), shown by the colour menus.
  pf::String colorName() const;

 private:
  friend class LWEnumClass<LWAuthorColor>;
  explicit LWAuthorColor(int32_t value);
  static std::vector<LWEnumInstances> makeRows();

  pf::Ref<LWXMLColor> canonical_, buttonHighlight_, gradientStart_, gradientEnd_, frame_;
};
