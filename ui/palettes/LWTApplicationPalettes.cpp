#include "ui/palettes/LWTApplicationPalettes.h"

#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWCharacterPalette.h"
#include "ui/attributes/LWParagraphPalette.h"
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

}  // namespace

LWTApplicationPalettes::LWTApplicationPalettes() {
  palettes_.push_back(std::make_unique<CharacterPalette>());
  palettes_.push_back(std::make_unique<ParagraphPalette>());
  palettes_.push_back(std::make_unique<TablePalette>());
  palettes_.push_back(std::make_unique<StatisticsPalette>());
}

LWTApplicationPalettes::~LWTApplicationPalettes() = default;

std::vector<std::vector<std::string>> LWTApplicationPalettes::defaultPaletteGroups() const {
  return {{"character", "paragraph"}, {"table", "statistics"}};
}

LWTPalette* LWTApplicationPalettes::paletteWithID(const std::string& identification) const {
  for (const auto& palette : palettes_)
    if (palette->paletteIdentification() == identification) return palette.get();
  return nullptr;
}
