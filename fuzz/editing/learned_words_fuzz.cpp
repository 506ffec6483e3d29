// A learned-words file from outside (damaged, truncated, from another version): loading it either gives a list or
// sets the file aside, and never crashes or hangs. An input starting with 'W' is instead a list of words, one a line,
// that is learned, stored and read back: every word must be found again.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "editing/LWLearnedWordsList.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path folder = pf::makeTemporaryDirectory({}, "learned-words-fuzz-");
  const std::filesystem::path file = folder / "Learned Spellings.xml";
  // Each input starts from an empty folder (files set aside by earlier inputs included).
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) std::filesystem::remove(entry, ignored);
  if (size > 0 && data[0] == 'W') {
    auto list = LWLearnedWordsList::loadFromPath(file);
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    size_t at = 0;
    std::vector<pf::String> learned;
    while (at <= text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      pf::String word = pf::String::fromUTF8(text.substr(at, end - at));
      if (!word.isNull() && word.length() > 0) {
        list->appenadWord(word, "en");
        learned.push_back(word);
      }
      at = end + 1;
    }
    if (!list->storeWordList()) return 0;
    auto back = LWLearnedWordsList::loadFromPath(file);
    for (const pf::String& word : learned) {
      if (!back->wordExists(word, "en")) __builtin_trap();
    }
    return 0;
  }
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  auto list = LWLearnedWordsList::loadFromPath(file);
  list->wordExists("word", "en");
  list->appenadWord("word", "en");
  if (!list->wordExists("word", "en")) __builtin_trap();
  return 0;
}
