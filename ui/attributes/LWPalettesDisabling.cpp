/*
 * Keeps one program-wide list of palette switches and a count of nested disablings, which
 * LWPalettesDisabled raises and lowers.
 */
#include "ui/attributes/LWPalettesDisabling.h"

#include <map>

namespace {

struct Registry {
  std::map<int, LWPalettesEnabling::Switch> palettes;
  int nextToken = 1;
  int depth = 0;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

int LWPalettesEnabling::addPalette(Switch palette) {
  Registry& r = registry();
  const int token = r.nextToken++;
  // A palette added during a disabling starts off; the last destructor switches it on with the
  // others.
  if (r.depth > 0) palette(false);
  r.palettes.emplace(token, std::move(palette));
  return token;
}

void LWPalettesEnabling::removePalette(int token) { registry().palettes.erase(token); }

void LWPalettesEnabling::setPalettesEnabled(bool enabled) {
  // A copy: a palette's switch may add or remove palettes.
  const auto palettes = registry().palettes;
  for (const auto& [token, palette] : palettes) palette(enabled);
}

int LWPalettesEnabling::disabledDepth() { return registry().depth; }

LWPalettesDisabled::LWPalettesDisabled() {
  // Two nested objects take the depth 0, 1, 2, 1, 0, and only the first and last steps call the
  // switches.
  if (registry().depth++ == 0) LWPalettesEnabling::setPalettesEnabled(false);
}

LWPalettesDisabled::~LWPalettesDisabled() {
  if (--registry().depth == 0) LWPalettesEnabling::setPalettesEnabled(true);
}
