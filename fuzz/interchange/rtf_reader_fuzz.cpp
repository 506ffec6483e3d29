// The RTF tokenizer and document builder on outside bytes, headings made autotitles as in an import: whatever the
// input, the reading ends with an error or a text that ends with the end-of-text character; no crash, no hang.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <unistd.h>

#include "interchange/rtf/LWRTFIDocumentBuilder.h"
#include "interchange/rtf/LWRTFParser.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/styles/LWStyleSet.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"

// Start-up reads the font configuration, where fontconfig loses a block once per process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The remembered font mappings are kept in a private data folder.
  static bool started = [] {
    char folder[] = "/tmp/rtf-reader-fuzz-XXXXXX";
    if (::mkdtemp(folder)) ::setenv("XDG_DATA_HOME", folder, 1);
    LWTavrenLayoutStartup();
    return true;
  }();
  (void)started;
  pf::LogCapture quiet;
  auto set = LWStyleSet::styleSetWithName("Fuzz");
  auto builder = pf::make<LWRTFIDocumentBuilder>(set.get());
  // Headings become autotitles of a setup, as in an import.
  auto setup = LWAutotitleSetup::setupWithStyleSet(set.get());
  builder->setAutotitleSetup(setup.get());
  try {
    LWRTFParser(std::string_view(reinterpret_cast<const char*>(data), size), builder.get(), nullptr).parseRTF();
    builder->buildStyles(nullptr);
  } catch (const pf::Exception&) {
    return 0;
  }
  const pf::AttributedString& text = *builder->text();
  if (text.length() == 0 || text.string()[text.length() - 1] != u'\u0003') std::abort();
  return 0;
}
