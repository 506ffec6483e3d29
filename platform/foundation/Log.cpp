#include "platform/foundation/Log.h"

#include <cstdio>
#include <mutex>
#include "platform/foundation/String.h"

namespace pf {

namespace {
std::mutex gLogMutex;
LogCapture* gCapture = nullptr;
}  // namespace

void log(const String& line) {
  std::lock_guard<std::mutex> lock(gLogMutex);
  if (gCapture) {
    gCapture->lines_.push_back(line);
    return;
  }
  std::string text = line.utf8();
  std::fprintf(stderr, "tavren: %s\n", text.c_str());
}

LogCapture::LogCapture() {
  std::lock_guard<std::mutex> lock(gLogMutex);
  previous_ = gCapture;
  gCapture = this;
}

LogCapture::~LogCapture() {
  std::lock_guard<std::mutex> lock(gLogMutex);
  gCapture = previous_;
}

bool LogCapture::contains(const String& text) const {
  for (const String& l : lines_) {
    if (l.contains(text)) return true;
  }
  return false;
}

}  // namespace pf
