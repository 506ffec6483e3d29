#pragma once
// The system's log: one line per call, to standard error, or to a capture sink that tests install.

#include <functional>
#include <vector>

#include "platform/foundation/String.h"

namespace pf {

void log(const String& line);

template <class... Args>
void log(const String& fmt, const Args&... args) {
  String line = String::format(fmt, args...);
  log(line.isNull() ? fmt : line);
}

// While alive, collects every logged line instead of writing it out. Captures nest; the innermost one collects.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<String>& lines() const { return lines_; }
  bool contains(const String& text) const;
  void clear() { lines_.clear(); }

 private:
  friend void log(const String& line);
  std::vector<String> lines_;
  LogCapture* previous_;
};

}  // namespace pf
