#include "ui/palettes/LWTApplicationPalettes.h"

#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWCharacterPalette.h"
#include "ui/attributes/LWListPalette.h"
#include "ui/attributes/LWParagraphPalette.h"
#include "ui/attributes/LWSectionPalette.h"
#include "views/LWCrossReferencePalette.h"
#include "views/LWDocumentPanels.h"
#include "views/LWTablePalette.h"

namespace {

class CharacterPalette final : public LWTPalette {
 public:
  std::string paletteIdentification() const override { return "character"; }
  QString paletteTitle() const override { return localized("Character"); }
  QWidget* surfaceView(int) override { return LWCharacterPalette::sharedPalette().palette_surface(); }
  void setPaletteEnabled(bool enabled) override { LWCharacterPalette::sharedPalette().setPaletteEnabled(enabled); }
  // Shown again: the front client's attributes are read anew.
  void willBecomeSelectedPalette() override { LWCharacterPalette::sharedPalette().adjust(); }
};

class ParagraphPalette final : public LWTPalette {
 public:
  std::string paletteIdentification() const override { return "paragraph"; }
  QString paletteTitle() const override { return localized("Paragraph"); }
  QWidget* surfaceView(int) override { return LWParagraphPalette::sharedPalette().palette_surface(); }
  void setPaletteEnabled(bool enabled) override { LWParagraphPalette::sharedPalette().setPaletteEnabled(enabled); }
  void willBecomeSelectedPalette() override {
    LWParagraphPalette& palette = LWParagraphPalette::sharedPalette();
    palette.adjustForClient(palette.frontClient());
  }
};

class ListPalette final : public LWTPalette {
 public:
  std::string paletteIdentification() const override { return "list"; }
  QString paletteTitle() const override { return localized("List"); }
  QWidget* surfaceView(int) override { return LWListPalette::sharedPalette().palette_surface(); }
  void setPaletteEnabled(bool enabled) override { LWListPalette::sharedPalette().setPaletteEnabled(enabled); }
  void willBecomeSelectedPalette() override { LWListPalette::sharedPalette().adjust(); }
};

class SectionPalette final : public LWTPalette {
 public:
  std::string paletteIdentification() const override { return "section"; }
  QString paletteTitle() const override { return localized("Section"); }
  QWidget* surfaceView(int) override { return LWSectionPalette::sharedPalette().palette_surface(); }
  void setPaletteEnabled(bool enabled) override { LWSectionPalette::sharedPalette().setPaletteEnabled(enabled); }
  void willBecomeSelectedPalette() override {
    LWSectionPalette& palette = LWSectionPalette::sharedPalette();
    palette.adjustForClient(palette.frontClient());
  }
};

class TablePalette final : public LWTPalette {
 public:
  std::string paletteIdentification() const override { return "table"; }
  QString paletteTitle() const override { return localized("Table"); }
  QWidget* surfaceView(int) override { return LWTablePalette::sharedPalette(); }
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
  void willBecomeSelectedPalette() override { LWCrossReferencePalette::sharedPalette()->adjust(); }
};

}  // namespace

LWTApplicationPalettes::LWTApplicationPalettes() {
  palettes_.push_back(std::make_unique<CharacterPalette>());
  palettes_.push_back(std::make_unique<ParagraphPalette>());
  palettes_.push_back(std::make_unique<ListPalette>());
  palettes_.push_back(std::make_unique<SectionPalette>());
  palettes_.push_back(std::make_unique<TablePalette>());
  palettes_.push_back(std::make_unique<StatisticsPalette>());
  palettes_.push_back(std::make_unique<CrossReferencePalette>());
}

LWTApplicationPalettes::~LWTApplicationPalettes() = default;

std::vector<std::vector<std::string>> LWTApplicationPalettes::defaultPaletteGroups() const {
  return {{"character", "paragraph"}, {"table", "statistics"}};
}

// The list, section and cross-reference palettes stand in no default heap (a third heap would not fit a 1024-pixel screen): they
// wait in a hidden group of their own, which shows when one of them is revealed.
std::vector<std::string> LWTApplicationPalettes::otherPaletteIdentifiers() const {
  return {"list", "section", "reference"};
}

LWTPalette* LWTApplicationPalettes::paletteWithID(const std::string& identification) const {
  for (const auto& palette : palettes_)
    if (palette->paletteIdentification() == identification) return palette.get();
  return nullptr;
}
