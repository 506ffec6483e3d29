#pragma once
// One palette of the palette system: a named set of surfaces (views) that a heap shows one at a time, with its tab
// titles and icons. Palettes are shared objects of their own classes that live for the whole run; heaps, groups and
// the manager borrow them.

#include <QIcon>
#include <QString>
#include <string>

class QWidget;

class LWTPalette {
 public:
  virtual ~LWTPalette() = default;
  // Stable and unique; stored in saved layouts.
  virtual std::string paletteIdentification() const = 0;
  virtual QString paletteTitle() const = 0;
  virtual QString paletteShortTitle() const { return paletteTitle(); }
  virtual QIcon paletteIcon() const { return {}; }
  // At least one surface; a one-surface palette's only title is its palette title.
  virtual int surfaceCount() const { return 1; }
  virtual QString surfaceTitle(int index) const { return index == 0 ? paletteTitle() : QString(); }
  // The surface's view, made on first request; null where a palette shows nothing (tests).
  virtual QWidget* surfaceView(int index) = 0;
  virtual int selectedSurfaceIndex() const { return 0; }
  virtual void setSelectedSurfaceIndex(int) {}
  virtual void setPaletteEnabled(bool enabled) = 0;
  virtual bool paletteLocked() const { return false; }
  // Around the moment the palette becomes, or stops being, the one its heap shows.
  virtual void willBecomeSelectedPalette() {}
  virtual void didBecomeSelectedPalette() {}
  virtual void willResignSelectedPalette() {}
  virtual void didResignSelectedPalette() {}
};

// What the application knows of its palettes: every palette, the default layout.
class LWTPaletteManagerDelegate {
 public:
  virtual ~LWTPaletteManagerDelegate() = default;
  // The heaps of the default layout, each its palettes' identifiers in tab order; also every palette known.
  virtual std::vector<std::vector<std::string>> defaultPaletteGroups() const = 0;
  virtual LWTPalette* paletteWithID(const std::string& identification) const = 0;
  // Palettes no default heap places: they wait in a hidden group of their own until revealed.
  virtual std::vector<std::string> otherPaletteIdentifiers() const { return {}; }
};
