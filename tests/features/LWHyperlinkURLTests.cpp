// The hyperlink panel's address fields: a link's URL taken apart and put together again.
#include <gtest/gtest.h>

#include "features/references/LWHyperlinkURL.h"

TEST(LWHyperlinkURL, SplitsAddressesIntoThePanelsFields) {
  struct Row {
    const char* url;
    const char* scheme;
    const char* address;
    const char* subject;
    const char* anchor;
  } rows[] = {
      {"www.example.org", "http", "www.example.org", "", ""},
      {"https://example.org/a%20b#part", "https", "example.org/a b", "", "part"},
      {"http://example.org/#", "http", "example.org/", "", ""},
      {"mailto:ada@example.org?subject=Hello%20there&cc=bob", "mailto", "ada@example.org", "Hello there", ""},
      {"mailto:ada@example.org?cc=bob&subject=Hi", "mailto", "ada@example.org", "", ""},
      {"file://host/tmp/a%C3%A9.txt", "file", "/tmp/a\xC3\xA9.txt", "", ""},
      // A host with a port is no scheme.
      {"example.com:8080/x", "http", "example.com:8080/x", "", ""},
      {"%zz", "http", "%zz", "", ""},
      // The escapes of "#", "?" and "%" stay: the field then means what the address meant.
      {"http://a.com/a%23b%3Fc%25AB", "http", "a.com/a%23b%3Fc%25AB", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.url);
    const LWHyperlinkURLComponents parts = LWSplitHyperlinkURL(row.url);
    EXPECT_EQ(parts.scheme, row.scheme);
    EXPECT_EQ(parts.address, row.address);
    EXPECT_EQ(parts.subject, row.subject);
    EXPECT_EQ(parts.anchor, row.anchor);
  }
}

TEST(LWHyperlinkURL, PutsTheFieldsTogetherEscaped) {
  EXPECT_EQ(LWWebHyperlinkURL("example.com:8080/x", ""), "http://example.com:8080/x");
  EXPECT_EQ(LWWebHyperlinkURL("https:///example.org/a b", "top"), "https://example.org/a%20b#top");
  EXPECT_EQ(LWWebHyperlinkURL("www.example.org", ""), "http://www.example.org");
  EXPECT_EQ(LWMailHyperlinkURL("ada@example.org", "Q&A #1"), "mailto:ada@example.org?subject=Q%26A%20%231");
  EXPECT_EQ(LWMailHyperlinkURL("ada@example.org", ""), "mailto:ada@example.org");
  EXPECT_EQ(LWFileHyperlinkURL("/tmp/a\xC3\xA9 b.txt"), "file:///tmp/a%C3%A9%20b.txt");
  EXPECT_EQ(LWFileHyperlinkURL("/tmp/x#1?.txt"), "file:///tmp/x%231%3F.txt");
  // Only the display text edited: the address is put together as it was.
  const LWHyperlinkURLComponents escaped = LWSplitHyperlinkURL("http://a.com/a%23b%25AB");
  EXPECT_EQ(LWWebHyperlinkURL(escaped.scheme + "://" + escaped.address, escaped.anchor), "http://a.com/a%23b%25AB");
  // Taken apart and put together again, a web address with an anchor comes back as it was.
  const LWHyperlinkURLComponents parts = LWSplitHyperlinkURL("https://example.org/p#a");
  EXPECT_EQ(LWWebHyperlinkURL(parts.scheme + "://" + parts.address, parts.anchor), "https://example.org/p#a");
}
