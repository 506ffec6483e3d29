/*
 * Adapts the application's shared palettes to the LWTPalette protocol and hands them to the
 * palette system by identifier. The adapters create no widgets themselves: titles and identifiers
 * are answered here, while surfaces, enabling and adjusting are passed on to the shared palette
 * objects. Palettes with an attributes side and a styles side share TwoSurfacePalette, which keeps
 * the chosen surface and derives from it, and from whether the tab is selected, when the styles
 * side is active. LWTApplicationPalettes builds one adapter of each kind, owns them for its whole
 * life, and names the default and the waiting layout.
 */
#include "ui/palettes/LWTApplicationPalettes.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWCharacterPalette.h"
#include "ui/attributes/LWListPalette.h"
#include "ui/attributes/LWMarkingsPalette.h"
#include "ui/attributes/LWObjectPalette.h"
#include "ui/attributes/LWPagePalette.h"
#include "ui/palettes/LWAutotitlePalette.h"
#include "ui/attributes/LWParagraphPalette.h"
#include "ui/attributes/LWSectionPalette.h"
#include "ui/palettes/LWBibliographyPalette.h"
#include "ui/palettes/LWStylePalettes.h"
#include "views/LWCrossReferencePalette.h"
#include "views/LWDocumentPanels.h"
#include "views/LWTablePalette.h"

namespace {

// The character, paragraph, list, section and page palettes have two surfaces: "Attributes" and "Styles". The surface last chosen is
// kept in a user default; the style surface is activated exactly while the palette is its heap's selected tab.
class TwoSurfacePalette : public LWTPalette {
 public:
  // Any stored number other than 1 selects surface 0, so a stray value such as 7 opens on
  // Attributes. Nothing is activated here: shown_ is still false, and the styles side waits for
  // willBecomeSelectedPalette().
  TwoSurfacePalette(const char* defaultsKey, LWStylePalette& styles) : defaultsKey_(defaultsKey), styles_(styles) {
    const int64_t stored = pf::UserDefaults::standardUserDefaults()->integerForKey(pf::String(defaultsKey_));
    selected_ = stored == 1 ? 1 : 0;
  }
  int surfaceCount() const override { return 2; }
  // An index outside 0 and 1 gives a null string rather than a title.
  QString surfaceTitle(int index) const override {
    return index == 0 ? localized("Attributes") : index == 1 ? localized("Styles") : QString();
  }
  int selectedSurfaceIndex() const override { return selected_; }
  // Indexes other than 0 and 1 are dropped before they can reach the user default. selected_ has
  // to be set before activateStyles() runs, because the activation is computed from it.
  void setSelectedSurfaceIndex(int index) override {
    if (index != 0 && index != 1) return;
    selected_ = index;
    pf::UserDefaults::standardUserDefaults()->setInteger(index, pf::String(defaultsKey_));
    activateStyles();
  }
  // Every index but 1 falls back to the attributes surface.
  QWidget* surfaceView(int index) override { return index == 1 ? styles_.palette_surface() : attributesSurface(); }
  // Both sides get the state, not just the one on show, because setSelectedSurfaceIndex() does not
  // pass it on when the user switches later.
  void setPaletteEnabled(bool enabled) override {
    setAttributesEnabled(enabled);
    styles_.setPaletteEnabled(enabled);
  }
  // The attributes are adjusted even when Styles is the chosen surface, since switching back to
  // Attributes does not adjust them again. shown_ must be true before activateStyles(), or the
  // styles side would stay inactive.
  void willBecomeSelectedPalette() override {
    shown_ = true;
    adjustAttributes();
    activateStyles();
  }
  // With shown_ false, activateStyles() passes false whichever surface is chosen. selected_ is
  // left alone, so the same surface is there when the tab is selected again.
  void didResignSelectedPalette() override {
    shown_ = false;
    activateStyles();
  }

 protected:
  // The three hooks a subclass fills in for its attributes side. They are pure virtual and so must
  // not be called from this class's constructor, which does not need them.
  virtual QWidget* attributesSurface() = 0;
  virtual void setAttributesEnabled(bool enabled) = 0;
  virtual void adjustAttributes() = 0;

 private:
  // The styles surface asks its client only while it shows.
  void activateStyles() { styles_.setActivated(shown_ && selected_ == 1); }

  // The pointer is kept, not the text, and it is read again at each surface change. The key must
  // therefore outlive the palette, which the string literals passed by the subclasses do.
  const char* defaultsKey_;
  // Not owned: the subclasses pass a shared style palette, which has to stay alive as long as this
  // object.
  LWStylePalette& styles_;
  int selected_ = 0;
  bool shown_ = false;
};

class CharacterPalette final : public TwoSurfacePalette {
 public:
  CharacterPalette() : TwoSurfacePalette("LWCharacterTPaletteSelectedSurface", LWCharacterStylePalette::sharedPalette()) {}
  std::string paletteIdentification() const override { return "character"; }
  QString paletteTitle() const override { return localized("Character"); }

 protected:
  QWidget* attributesSurface() override { return LWCharacterPalette::sharedPalette().palette_surface(); }
  void setAttributesEnabled(bool enabled) override { LWCharacterPalette::sharedPalette().setPaletteEnabled(enabled); }
  // Shown again: the front client's attributes are read anew.
  void adjustAttributes() override { LWCharacterPalette::sharedPalette().adjust(); }
};

class ParagraphPalette final : public TwoSurfacePalette {
 public:
  ParagraphPalette() : TwoSurfacePalette("LWParagraphTPaletteSelectedSurface", LWParagraphStylePalette::sharedPalette()) {}
  std::string paletteIdentification() const override { return "paragraph"; }
  QString paletteTitle() const override { return localized("Paragraph"); }

 protected:
  QWidget* attributesSurface() override { return LWParagraphPalette::sharedPalette().palette_surface(); }
  void setAttributesEnabled(bool enabled) override { LWParagraphPalette::sharedPalette().setPaletteEnabled(enabled); }
  // The paragraph palette is told which client to read, so its own front client is looked up first
  // and handed back to it. The section and page palettes work the same way, while character and
  // list use a plain adjust().
  void adjustAttributes() override {
    LWParagraphPalette& palette = LWParagraphPalette::sharedPalette();
    palette.adjustForClient(palette.frontClient());
  }
};

class ListPalette final : public TwoSurfacePalette {
 public:
  ListPalette() : TwoSurfacePalette("LWListTPaletteSelectedSurface", LWListStylePalette::sharedPalette()) {}
  std::string paletteIdentification() const override { return "list"; }
  QString paletteTitle() const override { return localized("List"); }

 protected:
  QWidget* attributesSurface() override { return LWListPalette::sharedPalette().palette_surface(); }
  void setAttributesEnabled(bool enabled) override { LWListPalette::sharedPalette().setPaletteEnabled(enabled); }
  void adjustAttributes() override { LWListPalette::sharedPalette().adjust(); }
};

class AutotitlePalette final : public LWTPalette {
 public:
  std::string paletteIdentification() const override { return "autotitle"; }
  QString paletteTitle() const override { return localized("Auto-Title"); }
  // The palette has one surface, so the index is ignored.
  QWidget* surfaceView(int) override { return LWAutotitlePalette::sharedPalette().palette_surface(); }
  void setPaletteEnabled(bool enabled) override { LWAutotitlePalette::sharedPalette().setPaletteEnabled(enabled); }
  void willBecomeSelectedPalette() override { LWAutotitlePalette::sharedPalette().adjust(); }
};

class SectionPalette final : public TwoSurfacePalette {
 public:
  SectionPalette() : TwoSurfacePalette("LWSectionTPaletteSelectedSurface", LWSectionStylePalette::sharedPalette()) {}
  std::string paletteIdentification() const override { return "section"; }
  QString paletteTitle() const override { return localized("Section"); }

 protected:
  QWidget* attributesSurface() override { return LWSectionPalette::sharedPalette().palette_surface(); }
  void setAttributesEnabled(bool enabled) override { LWSectionPalette::sharedPalette().setPaletteEnabled(enabled); }
  void adjustAttributes() override {
    LWSectionPalette& palette = LWSectionPalette::sharedPalette();
    palette.adjustForClient(palette.frontClient());
  }
};

class PagePalette final : public TwoSurfacePalette {
 public:
  PagePalette() : TwoSurfacePalette("LWPageTPaletteSelectedSurface", LWPageStylePalette::sharedPalette()) {}
  std::string paletteIdentification() const override { return "page"; }
  QString paletteTitle() const override { return localized("Page"); }

 protected:
  QWidget* attributesSurface() override { return LWPagePalette::sharedPalette().palette_surface(); }
  void setAttributesEnabled(bool enabled) override { LWPagePalette::sharedPalette().setPaletteEnabled(enabled); }
  void adjustAttributes() override {
    LWPagePalette& palette = LWPagePalette::sharedPalette();
    palette.adjustForClient(palette.frontClient());
  }
};

class TablePalette final : public LWTPalette {
 public:
  std::string paletteIdentification() const override { return "table"; }
  QString paletteTitle() const override { return localized("Table"); }
  // The surface is the shared palette itself, a widget, rather than a palette_surface() belonging
  // to it.
  QWidget* surfaceView(int) override { return LWTablePalette::sharedPalette(); }
  // Goes through existingPalette() and its null check, so a change of the enabled state passes
  // without effect while there is no table palette.
  void setPaletteEnabled(bool enabled) override {
    if (LWTablePalette* palette = LWTablePalette::existingPalette()) palette->setPaletteEnabled(enabled);
  }
};

// Counts of the front document; it counts only while its tab is selected in a shown group.
class StatisticsPalette final : public LWTPalette {
 public:
  std::string paletteIdentification() const override { return "statistics"; }
  QString paletteTitle() const override { return localized("Statistics"); }
  QWidget* surfaceView(int) override { return LWStatisticsPanel::sharedPanel(); }
  // As with the table palette, the enabled state is applied just to a panel that is already there.
  void setPaletteEnabled(bool enabled) override {
    if (LWStatisticsPanel* panel = LWStatisticsPanel::existingPanel()) panel->setEnabled(enabled);
  }
};

// Bookmarks and references of the front document: insertion and finding by kind.
class CrossReferencePalette final : public LWTPalette {
 public:
  std::string paletteIdentification() const override { return "reference"; }
  QString paletteTitle() const override { return localized("Reference"); }
  QWidget* surfaceView(int) override { return LWCrossReferencePalette::sharedPalette(); }
  void setPaletteEnabled(bool enabled) override {
    if (LWCrossReferencePalette* palette = LWCrossReferencePalette::existingPalette()) palette->setPaletteEnabled(enabled);
  }
  // Uses sharedPalette() without a null check, unlike setPaletteEnabled() above, which tolerates
  // there being no palette yet.
  void willBecomeSelectedPalette() override { LWCrossReferencePalette::sharedPalette()->adjust(); }
};

// The highlight markers: apply, remove, find the previous or next marked text.
class MarkingsPalette final : public LWTPalette {
 public:
  std::string paletteIdentification() const override { return "marker"; }
  QString paletteTitle() const override { return localized("Markers"); }
  QWidget* surfaceView(int) override { return LWMarkingsPalette::sharedPalette().palette_surface(); }
  void setPaletteEnabled(bool enabled) override { LWMarkingsPalette::sharedPalette().setPaletteEnabled(enabled); }
  void willBecomeSelectedPalette() override { LWMarkingsPalette::sharedPalette().adjust(); }
};

// The placement, wrap, frame, fill and opacity of the image being edited.
class ObjectPalette final : public LWTPalette {
 public:
  std::string paletteIdentification() const override { return "object"; }
  QString paletteTitle() const override { return localized("Object"); }
  QWidget* surfaceView(int) override { return LWObjectPalette::sharedPalette().palette_surface(); }
  void setPaletteEnabled(bool enabled) override { LWObjectPalette::sharedPalette().setPaletteEnabled(enabled); }
  void willBecomeSelectedPalette() override { LWObjectPalette::sharedPalette().adjust(); }
};

// The front document's citations and the reference manager's commands.
class BibliographyPalette final : public LWTPalette {
 public:
  std::string paletteIdentification() const override { return "bibliography"; }
  QString paletteTitle() const override { return localized("Bibliography"); }
  QWidget* surfaceView(int) override { return LWBibliographyPalette::sharedPalette(); }
  void setPaletteEnabled(bool enabled) override {
    if (LWBibliographyPalette* palette = LWBibliographyPalette::existingPalette()) palette->setPaletteEnabled(enabled);
  }
  // Adjusts just an existing palette. When there is none, becoming selected does nothing here, and
  // the surface comes from surfaceView().
  void willBecomeSelectedPalette() override {
    if (LWBibliographyPalette* palette = LWBibliographyPalette::existingPalette()) palette->adjust();
  }
};

}  // namespace

LWTApplicationPalettes::LWTApplicationPalettes() {
  // Building the five two-surface palettes reaches their shared style palettes and reads the user
  // defaults at once, so both must be usable when this constructor runs. A new palette needs an
  // entry here and its identifier in one of the two lists below.
  palettes_.push_back(std::make_unique<CharacterPalette>());
  palettes_.push_back(std::make_unique<ParagraphPalette>());
  palettes_.push_back(std::make_unique<ListPalette>());
  palettes_.push_back(std::make_unique<SectionPalette>());
  palettes_.push_back(std::make_unique<PagePalette>());
  palettes_.push_back(std::make_unique<AutotitlePalette>());
  palettes_.push_back(std::make_unique<TablePalette>());
  palettes_.push_back(std::make_unique<StatisticsPalette>());
  palettes_.push_back(std::make_unique<MarkingsPalette>());
  palettes_.push_back(std::make_unique<ObjectPalette>());
  palettes_.push_back(std::make_unique<BibliographyPalette>());
  palettes_.push_back(std::make_unique<CrossReferencePalette>());
}

LWTApplicationPalettes::~LWTApplicationPalettes() = default;

// The names must equal the paletteIdentification() strings exactly, since paletteWithID() compares
// whole strings. This list and otherPaletteIdentifiers() together name each of the twelve palettes
// once, four here and eight there.
std::vector<std::vector<std::string>> LWTApplicationPalettes::defaultPaletteGroups() const {
  return {{"character", "paragraph"}, {"table", "statistics"}};
}

// The list, section, page, markings, object, autotitle, bibliography and cross-reference palettes stand in no default heap (a third heap
// would not fit a 1024-pixel screen): they wait in a hidden group of their own, which shows when one is revealed.
std::vector<std::string> LWTApplicationPalettes::otherPaletteIdentifiers() const {
  // The identifiers do not always follow the class names: MarkingsPalette answers to "marker" and
  // CrossReferencePalette to "reference".
  return {"list", "section", "page", "marker", "object", "autotitle", "bibliography", "reference"};
}

// A linear search over the twelve entries that returns null for an unknown name;
// LWTPaletteSystem::reveal() relies on that null to ignore such names. The pointer stays owned by
// palettes_, which is filled once in the constructor and never changed, so it is valid as long as
// this object.
LWTPalette* LWTApplicationPalettes::paletteWithID(const std::string& identification) const {
  for (const auto& palette : palettes_)
    if (palette->paletteIdentification() == identification) return palette.get();
  return nullptr;
}
