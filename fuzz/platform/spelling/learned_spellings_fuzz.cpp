// A learned-words file of the spelling service from outside (any bytes: bad UTF-8, huge lines, no newlines): reading
// it never crashes or hangs, and a word learned afterwards is found.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/spelling/SpellChecker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path folder = pf::makeTemporaryDirectory({}, "learned-spellings-fuzz-");
  const std::filesystem::path file = folder / "learned-words.txt";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  auto checker = pf::make<pf::SpellChecker>(file);
  checker->hasLearnedWord("tavren");
  checker->learnWord("tavrenfuzz");
  if (!checker->hasLearnedWord("tavrenfuzz")) __builtin_trap();
  return 0;
}
