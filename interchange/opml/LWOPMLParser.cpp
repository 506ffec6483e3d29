/*
 * Turns the XML parser's element events into builder calls without keeping a tree. parseOPML first
 * checks the size and looks for a document type, then parses with itself as the delegate.
 * parseState_ tells where in the file the events are and level_ how deep the current outline lies,
 * so the start and end callbacks have to change the two in step.
 */
#include "interchange/opml/LWOPMLParser.h"

#include <algorithm>
#include <cstring>

#include "foundation/xml/LWXMLParser.h"
#include "foundation/xml/LWXMLParserError.h"
#include "model/text/LWObjectCharacters.h"

namespace {

// True when the bytes hold a document type declaration (which may define entities or point outside the file).
bool hasDoctype(const pf::Data& data) {
  static const char kMark[] = "<!DOCTYPE";
  const uint8_t* p = data.bytes();
  const size_t n = data.length();
  const size_t m = sizeof(kMark) - 1;
  // Jumps from one '<' to the next through the whole file and compares the exact bytes, so a mark
  // inside a comment counts too.
  for (const uint8_t* hit = p; n >= m && hit + m <= p + n;) {
    hit = static_cast<const uint8_t*>(std::memchr(hit, '<', static_cast<size_t>(p + n - hit)));
    if (!hit || hit + m > p + n) return false;
    if (std::memcmp(hit, kMark, m) == 0) return true;
    ++hit;
  }
  return false;
}

}  // namespace

LWOPMLParser::LWOPMLParser(pf::Ref<pf::Data> data, LWOPMLDocumentBuilder* documentBuilder)
    : opmlData_(std::move(data)), documentBuilder_(documentBuilder) {}

int32_t LWOPMLParser::parseOPML() {
  parseState_ = 0;
  level_ = 0;
  documentBuilder_->startBuilding();
  int32_t result = 0;
  if (!opmlData_ || opmlData_->length() > kMaximumSize) {
    result = LWXMLLimitExceeded;
  } else if (hasDoctype(*opmlData_)) {
    result = LWXMLBadDoctype;
  } else {
    auto parser = pf::make<LWXMLParser>(opmlData_);
    parser->setDelegate(this);
    // A parse that stops without an error code of its own is reported as aborted, not as success.
    if (!parser->parse()) result = parser->error() ? parser->error() : LWXMLAborted;
  }
  // Runs after a refusal or a failed parse too; headings read before the failure stay in the
  // builder's text.
  documentBuilder_->endBuilding();
  return result;
}

void LWOPMLParser::insertOutline(pf::Dictionary* attributes, uint32_t level) {
  // Levels count from 0 and stop at 9, so an outline at depth 12 becomes a heading of level 9.
  const LWAutotitleStreamSpec spec{static_cast<int32_t>(std::min<uint32_t>(level, 9)), 0};
  pf::String title = attributes ? attributes->stringForKey("text") : pf::String();
  documentBuilder_->insertAutotitle(spec, title);
  const pf::String note = attributes ? attributes->stringForKey("_note") : pf::String();
  if (!note.isEmpty()) {
    std::u16string text(note.view());
    // The builder starts a new paragraph after each paragraph break, so the note's line feeds
    // become return characters first.
    std::replace(text.begin(), text.end(), u'\n', char16_t(kLWReturnCharacter));
    documentBuilder_->insertText(pf::String(std::move(text)));
  }
}

bool LWOPMLParser::parserDidStartElement(LWXMLParser&, const pf::String& name, pf::Dictionary* attributes) {
  switch (parseState_) {
    case 0:
      if (name == "opml") parseState_ = 1;
      break;
    case 1:
      if (name == "body") {
        parseState_ = 2;
      } else if (name == "outline") {
        parseState_ = 3;
        level_ = 0;
        insertOutline(attributes, 0);
      }
      break;
    case 2:
      if (name == "outline") {
        parseState_ = 3;
        level_ = 0;
        insertOutline(attributes, 0);
      }
      break;
    case 3:
      // An outline, its child and its grandchild get levels 0, 1 and 2; each end tag takes one
      // level back.
      if (name == "outline") insertOutline(attributes, ++level_);
      break;
    default: break;
  }
  return true;
}

bool LWOPMLParser::parserDidEndElement(LWXMLParser&, const pf::String& name) {
  switch (parseState_) {
    // Reached when an element ends outside opml, as a root of another name does.
    case 0: return false;
    case 1:
      if (name == "opml") parseState_ = 0;
      break;
    case 2:
      if (name == "body") parseState_ = 1;
      break;
    case 3:
      if (name == "outline") {
        // The outermost outline has ended. The state becomes 2 even if it stood directly inside
        // opml, and further outlines are taken there as well.
        if (level_ == 0) parseState_ = 2;
        else --level_;
      }
      break;
    default: break;
  }
  return true;
}
