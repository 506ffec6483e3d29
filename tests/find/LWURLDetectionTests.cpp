// The link target offered by a selected text.

#include <gtest/gtest.h>

#include "find/search/LWURLDetection.h"

namespace {

TEST(LWURLDetection, FirstRunOfURLCharacters) {
  struct Row {
    const char* text;
    const char* url;  // "" for none
  } rows[] = {
      {"  example.com/path?q=1 and more", "http://example.com/path?q=1"},
      {"https://example.org/a#b", "https://example.org/a#b"},
      {"mailto:ada@example.org", "mailto:ada@example.org"},
      {"ada@example.org, later", "mailto:ada@example.org"},
      // An empty user part falls through to the host check, which finds no host.
      {"@example.com", ""},
      {"word", ""},
      {"example.invalidtld", ""},
      {"www.example.invalidtld", "http://www.example.invalidtld"},
      {"EXAMPLE.COM", ""},
      {"example.com/%zz", ""},
      {"", ""},
      {"   ", ""},
      {"ex ample.com", ""},
  };
  for (const Row& row : rows) {
    std::vector<pf::String> urls = LWDetectURLs(row.text);
    EXPECT_EQ(urls.empty() ? std::string() : urls.front().utf8(), row.url) << row.text;
  }
}

}  // namespace
