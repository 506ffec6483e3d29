/*
 * Writes the outline front to back into one XML buffer, with currentLevel_ counting the outline
 * elements still open. startWithDocumentTitle has to come first because it makes the buffer.
 * Headings and their notes follow in document order, and finish closes what is left open before
 * produceData takes the bytes.
 */
#include "interchange/opml/LWOPMLBuffer.h"

#include <string>

#include "foundation/encoding/LWTextEncodingConverters.h"

std::string LWOPMLBuffer::attributeText(const pf::String& text) {
  std::u16string clean;
  const char16_t* u = text.data();
  const uint32_t n = text.length();
  clean.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    const char16_t c = u[i];
    if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') continue;
    if (c == 0xFFFE || c == 0xFFFF) continue;
    if (c >= 0xD800 && c <= 0xDBFF) {
      // A high surrogate is kept only together with the low one after it; a lone one is dropped
      // and the next unit is judged by itself.
      if (i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
        clean.push_back(c);
        clean.push_back(u[++i]);
      }
      continue;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) continue;
    clean.push_back(c);
  }
  std::string utf8(LWConvertFromUnicodeToUTF8(clean.data(), static_cast<uint32_t>(clean.size()), nullptr, 0), '\0');
  LWConvertFromUnicodeToUTF8(clean.data(), static_cast<uint32_t>(clean.size()),
                             reinterpret_cast<uint8_t*>(utf8.data()), static_cast<uint32_t>(utf8.size()));
  return utf8;
}

void LWOPMLBuffer::startWithDocumentTitle(const pf::String& title) {
  buffer_ = pf::make<LWXMLBuffer>();
  currentLevel_ = 0;
  buffer_->addXMLDeclaration();
  buffer_->openElement("opml");
  buffer_->addStringAttribute("version", "1.0");
  buffer_->openElement("head");
  buffer_->openElement("title");
  const std::string t = attributeText(title);
  buffer_->pushString(pf::String::fromUTF8(t));
  buffer_->closeElement("title");
  buffer_->closeElement("head");
  buffer_->openElement("body");
}

void LWOPMLBuffer::addOutlineWithTitle(const pf::String& title, int32_t level) {
  if (level < 0) level = 0;
  // After a heading at level 2 the count is 3, so a heading at level 1 closes two elements before
  // it opens its own.
  while (level < currentLevel_) {
    buffer_->closeElement("outline");
    --currentLevel_;
  }
  while (currentLevel_ < level) {
    buffer_->openElement("outline");
    ++currentLevel_;
  }
  buffer_->openElement("outline");
  buffer_->addStringAttribute("text", attributeText(title));
  ++currentLevel_;
}

void LWOPMLBuffer::addOutlineNote(const pf::String& note) {
  // The note is an attribute, so it can be added only while the heading's start tag is still open;
  // after that it is dropped.
  if (buffer_->insideOpenTag()) buffer_->addStringAttribute("_note", attributeText(note));
}

void LWOPMLBuffer::finish() {
  while (currentLevel_ > 0) {
    buffer_->closeElement("outline");
    --currentLevel_;
  }
  buffer_->closeElement("body");
  buffer_->closeElement("opml");
}

pf::Ref<pf::Data> LWOPMLBuffer::produceData() { return buffer_->makeDataYesCopy(); }
