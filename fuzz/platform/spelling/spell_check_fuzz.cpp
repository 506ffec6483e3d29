// Document text of any shape through the spelling service: the first byte picks the language and wrapping, the next
// two the start offset, the rest is UTF-16 text (lone surrogates, marks, controls and very long words included).

#include <cstddef>
#include <cstdint>
#include <string>

#include <unistd.h>

#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/spelling/SpellChecker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Learned words of this process's own (a name no other process uses, which this fuzzer never writes): a fixed name
  // in the temporary folder was shared by every fuzzing process (fork mode's workers, other runs), so what one left
  // changed what the next found.
  static pf::SpellChecker* checker = new pf::SpellChecker(
      pf::temporaryDirectory() / ("spell-check-fuzz-" + std::to_string(getpid()) + "-learned.txt"));
  static const char* const languages[] = {"en", "he", "ar", "xx"};
  if (size < 3) return 0;
  const char* language = languages[data[0] & 3];
  bool wrap = data[0] & 4;
  uint32_t start = static_cast<uint32_t>(data[1] | (data[2] << 8));
  std::u16string text;
  for (size_t i = 3; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  pf::String s(std::move(text));
  int32_t words = 0;
  pf::Range r = checker->checkSpellingOfString(s, start, pf::String(language), wrap, 0, &words);
  if (!r.isNotFound() && (r.length == 0 || r.max() > s.length())) __builtin_trap();
  if (!r.isNotFound() && (data[0] & 8)) checker->guessesForWord(s.substring(r), pf::String(language));
  return 0;
}
