/*
 * Supplies the rows of both enumerations and builds each author colour's drawing colours from the
 * component table kept with the change records. Colour identifiers come from that same module, so
 * an instance and an archived author use the same words.
 */
#include "model/trackchanges/LWTrackChangesEnumerations.h"

#include "model/trackchanges/LWTrackChangesRecords.h"
#include "platform/foundation/Localization.h"

std::vector<LWEnumInstances> LWTrackChangesDisplayMode::makeRows() {
  return {
      LWEnumInstancesMake(0, "original", "Original"),
      LWEnumInstancesMake(1, "show-changes", "Show Changes"),
      LWEnumInstancesMake(2, "final", "Final"),
      LWEnumInstancesMake(3, "final-with-markup", "Final with Markup"),
  };
}

namespace {

// Indexed by colour value, in the order of the XML values: value 1 is "yellow" in an archive and
// "Cantaloupe" in a menu.
constexpr const char* kColorNames[] = {"Sky", "Cantaloupe", "Honeydew", "Lavender", "Aluminum", "Tangerine"};

// Turns components out of 255 into fractions; a red of 72 at scale 0.75 becomes about 0.212.
pf::Ref<LWXMLColor> colorOf(const double (&components)[3], double scale = 1) {
  return LWXMLColor::colorWithCalibratedRed(static_cast<float>(components[0] / 255 * scale),
                                            static_cast<float>(components[1] / 255 * scale),
                                            static_cast<float>(components[2] / 255 * scale), 1);
}

}  // namespace

std::vector<LWEnumInstances> LWAuthorColor::makeRows() {
  std::vector<LWEnumInstances> rows;
  for (int32_t value = 0; value < 6; ++value) rows.push_back(LWEnumInstancesMake(value, LWAuthorColorXMLValue(value)));
  return rows;
}

LWAuthorColor::LWAuthorColor(int32_t value) : LWEnumClass(value) {
  const LWAuthorColorComponents& c = LWAuthorColorComponentsForValue(value);
  canonical_ = colorOf(c.canonical);
  buttonHighlight_ = colorOf(c.canonical, 0.75);
  gradientStart_ = colorOf(c.bubbleStart);
  gradientEnd_ = colorOf(c.bubbleEnd);
  frame_ = colorOf(c.frame);
}

pf::String LWAuthorColor::colorName() const {
  // Falls back to the first name, as the colour table does.
  const int32_t v = value();
  return pf::localizedString(pf::String(kColorNames[v >= 0 && v < 6 ? v : 0]), pf::String(), pf::String(u""));
}
