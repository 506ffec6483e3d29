#include "layout/text/LWInlineAccessString.h"

#include <algorithm>
#include <cstring>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

LWInlineAccessString::LWInlineAccessString(const pf::String& mainString)
    : mainString_(mainString), mainStringLength_(mainString.length()) {}

void LWInlineAccessString::addInlineWithRange(pf::Range range, const pf::String& string) {
  if (ranges_.size() == ranges_.capacity()) ranges_.reserve(std::max<size_t>(ranges_.capacity() * 2, ranges_.capacity() + 4));
  ranges_.push_back(Replacement{range, string, string.length()});
  bufferOffset_ = 0;
  bufferSize_ = 0;
}

void LWInlineAccessString::clear() {
  ranges_.clear();
  bufferOffset_ = 0;
  bufferSize_ = 0;
}

void LWInlineAccessString::ensureBufferAt(uint32_t i) {
  if (i >= bufferOffset_ && i - bufferOffset_ < bufferSize_) return;
  uint32_t windowEnd = mainStringLength_;
  for (const Replacement& r : ranges_) {
    if (r.range.location > i) {
      windowEnd = r.range.location;
      break;
    }
    if (uint64_t(r.range.location) + r.range.length <= i) continue;
    // i lies inside this replacement.
    uint32_t from = i - r.range.location;
    uint32_t size = std::min<uint32_t>(r.range.length - from, kBufferUnits);
    for (uint32_t k = 0; k < size; k++) buffer_[k] = from + k < r.length ? r.string[from + k] : u'\0';
    bufferOffset_ = i;
    bufferSize_ = size;
    return;
  }
  uint32_t size = std::min<uint32_t>(windowEnd > i ? windowEnd - i : 0, kBufferUnits);
  size = std::min(size, mainStringLength_ > i ? mainStringLength_ - i : 0);
  if (size) std::memcpy(buffer_, mainString_.data() + i, size * sizeof(char16_t));
  bufferOffset_ = i;
  bufferSize_ = size;
}

char16_t LWInlineAccessString::characterAtIndex(uint32_t index) {
  if (index >= mainStringLength_)
    pf::Exception::raise(pf::RangeException, "index %u beyond length %u", index, mainStringLength_);
  if (ranges_.empty()) return mainString_[index];
  ensureBufferAt(index);
  return buffer_[index - bufferOffset_];
}

void LWInlineAccessString::getCharacters(char16_t* destination, pf::Range range) {
  if (uint64_t(range.location) + range.length > mainStringLength_)
    pf::Exception::raise(pf::RangeException, "range {%u, %u} beyond length %u", range.location, range.length,
                         mainStringLength_);
  if (ranges_.empty()) {
    if (range.length) std::memcpy(destination, mainString_.data() + range.location, range.length * sizeof(char16_t));
    return;
  }
  uint32_t i = range.location, end = range.max();
  while (i < end) {
    ensureBufferAt(i);
    uint32_t n = std::min(bufferOffset_ + bufferSize_ - i, end - i);
    if (n == 0) break;  // cannot happen for an index inside the text; guards against a stalled walk
    std::memcpy(destination, buffer_ + (i - bufferOffset_), n * sizeof(char16_t));
    destination += n;
    i += n;
  }
}

pf::String LWInlineAccessString::stringValue() {
  std::u16string text(mainStringLength_, u'\0');
  getCharacters(text.data(), pf::Range{0, mainStringLength_});
  return pf::String(std::move(text));
}

pf::String LWInlineAccessString::description() const {
  return pf::String::format("LWInlineAccessString length %u, %u inlines", mainStringLength_,
                            static_cast<uint32_t>(ranges_.size()));
}
