/*
 * Checks string-table lookup through localizedString and table parsing through parseStringsFile.
 * The lookup test needs a FixtureResources alive first, since it points TAVREN_RESOURCES at the
 * fixture tables, and a LogCapture to count what lookups report. The parsing test hands bytes
 * straight to the parser, so it touches neither the environment nor the fixture files.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/String.h"
#include "support/TestEnvironment.h"

using namespace pf;

namespace {

// Points the resources folder at the test tables while alive.
class FixtureResources {
 public:
  FixtureResources() {
    // The old value is copied into a std::string before setenv, because the pointer from getenv
    // may not survive a change to the environment.
    const char* old = getenv("TAVREN_RESOURCES");
    if (old) old_ = old;
    setenv("TAVREN_RESOURCES", (tavren_test::fixturesDir() / "localization").c_str(), 1);
    // The cache is reset after the variable changes, here and in the destructor, so tables loaded
    // under one folder do not answer lookups under another.
    resetLocalizationCache();
  }
  ~FixtureResources() {
    // An empty old_ stands for a variable that was not set, so a variable that was set but empty
    // also ends up unset.
    if (old_.empty()) {
      unsetenv("TAVREN_RESOURCES");
    } else {
      setenv("TAVREN_RESOURCES", old_.c_str(), 1);
    }
    resetLocalizationCache();
  }

 private:
  std::string old_;
};

// Parses the bytes and looks up one key. An absent key gives a default String, and the parser's
// error goes to the caller only if a pointer is passed.
String entry(const std::string& bytes, const char* key, String* error = nullptr) {
  auto table = parseStringsFile(bytes.data(), bytes.size(), error);
  auto it = table.find(String(key));
  return it == table.end() ? String() : it->second;
}

}  // namespace

TEST(Localization, LooksUpKeysInTheFixtureTable) {
  FixtureResources resources;
  LogCapture capture;
  struct Case {
    const char* key;
    const char* expected;
  } cases[] = {
      {"Bold", "Bold (later wins)"},
      {"Can't save Find Action", "Can't save the find action"},
      {"Quote", "She said \"hi\"\tthen\nleft \\ back"},
      {"Variable #%d", "Variable number %d"},
      {"Hebrew", "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA"},
      {"Octal", "AB"},
      {"Same", "Same"},
      {"UnquotedKey", "unquoted.value"},
      {"\xD7\xA2\xD7\xA8\xD7\x9A", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
  };
  for (const auto& c : cases) EXPECT_EQ(localizedString(c.key, "Fixture"), String(c.expected)) << c.key;

  // Missing keys and tables answer the default text, or the key itself without one.
  EXPECT_EQ(localizedString("Not there", "Fixture"), String("Not there"));
  // An empty default counts as no default, so the key itself comes back.
  EXPECT_EQ(localizedString("Not there", "Fixture", ""), String("Not there"));
  EXPECT_EQ(localizedString("Not there", "Fixture", "Fallback"), String("Fallback"));
  EXPECT_EQ(localizedString("Bold", "NoSuchTable"), String("Bold"));
  EXPECT_EQ(localizedString("Bold"), String("Bold"));  // the default table
  // Missing keys and missing tables have logged nothing up to here, so the two lines counted below
  // come from the lookups that follow.
  EXPECT_TRUE(capture.lines().empty());

  // A table name never becomes a path outside the strings folder.
  EXPECT_EQ(localizedString("first", "../strings/Broken"), String("first"));

  // A broken table keeps the entries before the error and says where it is.
  EXPECT_EQ(localizedString("first", "Broken"), String("one"));
  EXPECT_EQ(localizedString("third", "Broken"), String("third"));
  ASSERT_EQ(capture.lines().size(), 2u);
  EXPECT_TRUE(capture.lines()[1].contains("line 3")) << capture.lines()[1].utf8();
}

TEST(Localization, ParsesEncodingsAndRejectsMalformedText) {
  // UTF-16 in both byte orders, and UTF-8 with a byte-order mark.
  std::u16string text = u"\"k\" = \"\u05D0v\";";
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  // Each code unit is split by hand: U+05D0 becomes D0 05 in the little-endian string and 05 D0 in
  // the big-endian one.
  for (char16_t c : text) {
    le += char(c & 0xFF);
    le += char(c >> 8);
    be += char(c >> 8);
    be += char(c & 0xFF);
  }
  EXPECT_EQ(entry(le, "k"), String(u"\u05D0v"));
  EXPECT_EQ(entry(be, "k"), String(u"\u05D0v"));
  EXPECT_EQ(entry("\xEF\xBB\xBF\"k\"=\"v\";", "k"), String("v"));

  // The odd UTF-16 case gives its length, 5, because its text holds a NUL: after the two mark
  // bytes come 22 00 and a lone 6B, half a code unit.
  struct Case {
    const char* what;
    std::string bytes;
  } bad[] = {
      {"unterminated string", "\"k\" = \"v;"},
      {"unterminated comment", "\"k\" = \"v\"; /* open"},
      {"missing value", "\"k\" = ;"},
      {"missing semicolon at the end", "\"k\" = \"v\""},
      {"stray character", "\"k\" = \"v\"; @"},
      {"invalid UTF-8", "\"k\" = \"\xFF\";"},
      {"odd UTF-16", std::string("\xFF\xFE\"\0k", 5)},
      {"escape at the end", "\"k\" = \"\\"},
  };
  for (const auto& c : bad) {
    // A fresh error for each case keeps one failure from hiding a later input that reports none.
    String error;
    parseStringsFile(c.bytes.data(), c.bytes.size(), &error);
    EXPECT_FALSE(error.isNull()) << c.what;
  }
  String error;
  // Empty input is a valid table without entries, not an error.
  EXPECT_TRUE(parseStringsFile("", 0, &error).empty());
  EXPECT_TRUE(error.isNull());
  EXPECT_EQ(entry("\"k\" = \"\\U\\u00e9\\q\";", "k"), String(u"U\u00e9q"));
}
