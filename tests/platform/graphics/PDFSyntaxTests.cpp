#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/graphics/PDFSyntax.h"

namespace {

std::string number(double value, int places) {
  std::string out;
  pf::pdf::appendNumber(out, value, places);
  return out;
}

}  // namespace

TEST(PDFSyntax, NumbersAreTheShortestDecimalOfTheirPlaces) {
  struct Case {
    double value;
    int places;
    const char* expected;
  } cases[] = {
      {0, 3, "0"},
      {1.5, 3, "1.5"},
      {-0.25, 3, "-0.25"},
      {0.0004, 3, "0"},
      {-0.0004, 3, "0"},  // no "-0"
      {2.9996, 3, "3"},
      {123456.789, 2, "123456.79"},
      {0.123456, 5, "0.12346"},
      {1.25, 0, "1"},
      {-1.5, 0, "-2"},
      {2.5, 0, "3"},  // halves away from zero
      {-2.5, 0, "-3"},
      {0.49999999999999994, 0, "0"},  // just under a half
      {-0.49999999999999994, 0, "0"},
      {4503599627370495.5, 0, "4503599627370496"},  // the last half a double holds
      {0.05, 3, "0.05"},
      {-1000, 3, "-1000"},
      {std::numeric_limits<double>::quiet_NaN(), 3, "0"},
      {std::numeric_limits<double>::infinity(), 3, "0"},
      {1e300, 3, "9000000000000"},  // clamped
      {-1e300, 0, "-9000000000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(number(c.value, c.places), c.expected) << c.value << " at " << c.places;

  // A space separates a number from what it follows, but for a delimiter.
  std::string out = "[";
  pf::pdf::appendNumber(out, 1, 3);
  pf::pdf::appendInteger(out, -7);
  pf::pdf::appendReference(out, 12);
  out += "]/W";
  pf::pdf::appendInteger(out, 0);
  EXPECT_EQ(out, "[1 -7 12 0 R]/W 0");
}

TEST(PDFSyntax, NamesAndStringsEscapeWhatTheirSyntaxReserves) {
  std::string out;
  pf::pdf::appendName(out, "A B#(x)");
  EXPECT_EQ(out, "/A#20B#23#28x#29");
  out.clear();
  pf::pdf::appendLiteralString(out, "(a)\\\n");
  EXPECT_EQ(out, "(\\(a\\)\\\\\\n)");
  out.clear();
  pf::pdf::appendTextString(out, "Title");
  EXPECT_EQ(out, "(Title)");
  out.clear();
  // Beyond ASCII: UTF-16BE with its byte-order mark; a character beyond the BMP as a surrogate pair; a broken
  // sequence as U+FFFD.
  pf::pdf::appendTextString(out, "\xC3\xA9\xF0\x9F\x98\x80\xFF");
  EXPECT_EQ(out, "<feff00e9d83dde00fffd>");
}
