/*
 * Fits a stored selection and window frame to the present text and screen, and writes the frame in
 * the form it is read in. The functions work on their arguments alone. The string counts y from
 * the bottom of the screen and Qt from the top, so the reader and the writer flip y in opposite
 * ways and must be changed together.
 */
#include "views/LWSavedViewSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

LWTextLocationRange LWClampedSelectionRange(const LWTextLocationRange& range, uint32_t textLength) {
  LWTextLocationRange result{};
  // The offset is cut first, so the subtraction below cannot wrap: in a text of 10, offset 8 with
  // length 5 becomes 8 with 2, and offset 20 becomes 10 with 0.
  result.location.rootOffset = std::min(range.location.rootOffset, textLength);
  const bool plain = !range.location.inTable && range.location.inlineLocationType == kLWInlineLocationNone;
  if (plain) result.length = std::min(range.length, textLength - result.location.rootOffset);
  return result;
}

bool LWWindowFrameFromString(const pf::String& string, const QRect& available, QSize minimumSize, QRect* frame) {
  std::istringstream in(string.utf8());
  std::vector<double> numbers;
  std::string token;
  // Up to nine numbers are read, so that a ninth fails the count test below instead of being
  // ignored.
  while (in >> token && numbers.size() < 9) {
    char* end = nullptr;
    const double value = std::strtod(token.c_str(), &end);
    if (!end || *end != '\0' || !std::isfinite(value) || std::fabs(value) > 1e6) return false;
    numbers.push_back(value);
  }
  if (numbers.size() != 4 && numbers.size() != 8) return false;
  const double w = numbers[2], h = numbers[3];
  if (!(w > 0 && h > 0)) return false;
  // Origins at the bottom left: the top is counted down from the top of the screen the frame was saved on.
  const double screenTop = numbers.size() == 8 ? numbers[5] + numbers[7] : available.y() + available.height();
  double left = numbers[0], top = screenTop - (numbers[1] + h);
  if (numbers.size() == 8) {
    // Moves the frame from the saved screen to the available area: "100 200 800 600 0 0 1440 900"
    // has its top at 900 - 800 = 100, which becomes 125 in an area starting at y 25.
    left = left - numbers[4] + available.x();
    top = top + available.y();
  }
  // The minimum is capped by the area because std::clamp needs a lower bound that is not above the
  // upper one. The size is settled before the position, whose range depends on it.
  const int width = std::clamp(int(std::lround(w)), std::min(minimumSize.width(), available.width()),
                               std::max(1, available.width()));
  const int height = std::clamp(int(std::lround(h)), std::min(minimumSize.height(), available.height()),
                                std::max(1, available.height()));
  const int x = std::clamp(int(std::lround(left)), available.left(), available.left() + available.width() - width);
  const int y = std::clamp(int(std::lround(top)), available.top(), available.top() + available.height() - height);
  *frame = QRect(x, y, width, height);
  return true;
}

pf::String LWWindowFrameString(const QRect& frame, const QRect& screen) {
  // The inverse of the reading: y 125 and height 600 in an area at y 25 with height 900 give 925 -
  // 725 = 200, which reads back as 125.
  const int bottom = screen.y() + screen.height() - (frame.y() + frame.height());
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%d %d %d %d %d %d %d %d ", frame.x(), bottom, frame.width(), frame.height(),
                screen.x(), 0, screen.width(), screen.height());
  return pf::String::fromUTF8(buffer);
}
