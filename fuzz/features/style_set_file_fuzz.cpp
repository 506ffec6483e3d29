// A style set file from outside (a "sset" property list someone copied into the style-sets folder or the factory
// set), read as the style-set manager reads it: the dictionary, the archived set in it (the XML package or the older
// sequential form) under fresh mapping contexts. Whatever the input, reading never crashes or hangs; a set read
// answers every style it lists by identifier and name.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "features/styles/LWStyleSetManager.h"
#include "fuzz/model/FuzzCharacterFont.h"
#include "model/styles/LWStyle.h"
#include "model/styles/LWStyleSet.h"
#include "platform/foundation/Log.h"

namespace {

const std::filesystem::path& inputPath() {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("style_set_file_fuzz-" + std::to_string(getpid()) + ".sset");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzInstallFontsAndTextCodings();
  pf::LogCapture quiet;
  {
    std::ofstream out(inputPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) return 0;
  }
  const pf::Ref<LWStyleSet> set = LWStyleSetManager::readFactoryStyleSet(inputPath());
  std::error_code ignored;
  std::filesystem::remove(inputPath(), ignored);
  if (!set) return 0;
  (void)set->isValidStyleSet();
  for (int k = 0; k < LWStyleKindCount; ++k) {
    const auto kind = static_cast<LWStyleKind>(k);
    const pf::MutableArray* styles = set->styles(kind);
    if (!styles) continue;
    for (const pf::Ref<pf::Object>& object : *styles) {
      auto* style = dynamic_cast<LWStyle*>(object.get());
      if (!style) __builtin_trap();
      if (!set->containsStyle(style)) __builtin_trap();
      (void)set->matchStyleWithID(kind, style->styleID());
      (void)set->matchStyleWithName(kind, style->name());
    }
    (void)set->defaultStyle(kind, true);
  }
  return 0;
}
