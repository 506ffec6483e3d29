#pragma once
// The application's palettes as the palette system knows them: each shared palette's surface behind the palette
// protocol, and the default layout.

#include <memory>
#include <vector>

#include "ui/palettes/framework/LWTPalette.h"

class LWTApplicationPalettes final : public LWTPaletteManagerDelegate {
 public:
  LWTApplicationPalettes();
  ~LWTApplicationPalettes() override;
  std::vector<std::vector<std::string>> defaultPaletteGroups() const override;
  LWTPalette* paletteWithID(const std::string& identification) const override;
  std::vector<std::string> otherPaletteIdentifiers() const override;

 private:
  std::vector<std::unique_ptr<LWTPalette>> palettes_;
};
