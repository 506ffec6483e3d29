/*
 * Builds, checks, renders and archives hyperlinks and bookmarks. A hyperlink copies its display
 * text and tests its URL once at construction; the rendered string is made from that copy on first
 * use, and modelString takes its length from it. Archiving writes a flag, the text and the URL,
 * and reading passes the text through withoutNestedHyperlinks before a new object is made.
 * Identifications stay out of the archive, so objects read back draw fresh numbers. Both classes
 * draw them from process-wide counters under one lock, with 0 as the request for a new number.
 */
#include "model/objects/LWHyperlink.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "model/objects/LWRenderedInline.h"
#include "model/storage/LWXMLHelper.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "model/text/LWModelTextCoding.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace {

// These tests cover ASCII only, so an accented letter cannot be part of a scheme.
bool isAlpha(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char16_t c) { return c >= '0' && c <= '9'; }
bool isHex(char16_t c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Guards both counters below; hold it for each read or change of either.
std::mutex gCounterLock;
int32_t gNextHyperlink = 1;
uint32_t gNextBookmark = 1;

}  // namespace

// Walks the text once with a single index: first the scheme up to the colon, then each character
// of the rest, and last the host after "//". Nothing is decoded or normalised, and characters
// above U+009F pass unless the loop names them.
bool LWIsWellFormedURL(const pf::String& text) {
  const auto s = text.view();
  size_t i = 0;
  if (s.empty() || !isAlpha(s[0])) return false;
  while (i < s.size() && (isAlpha(s[i]) || isDigit(s[i]) || s[i] == '+' || s[i] == '-' || s[i] == '.')) ++i;
  if (i >= s.size() || s[i] != ':') return false;
  const size_t rest = ++i;
  if (rest == s.size()) return false;
  for (; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c <= 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0xFEFF) return false;
    switch (c) {
      case '<': case '>': case '"': case '\\': case '^': case '`': case '{': case '|': case '}':
        return false;
      case '%':
        // Both digits must lie inside the text: in "a:%4" the sign is at index 2 and 2 + 2 reaches
        // the length 4, so it fails, while "a:%41" passes. The two digits are then visited again
        // as ordinary characters.
        if (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2])) return false;
        break;
      default:
        break;
    }
  }
  if (s.size() - rest >= 2 && s[rest] == '/' && s[rest + 1] == '/') {
    // An authority must name a host (file URLs may leave it empty: "file:///path").
    const size_t host = rest + 2;
    const bool empty = host == s.size() || s[host] == '/' || s[host] == '?' || s[host] == '#';
    if (empty && s.substr(0, rest - 1) != u"file") return false;
  }
  return true;
}

LWHyperlink::LWHyperlink(const pf::AttributedString* displayText, const pf::String& urlString, bool displayAsLink,
                         int32_t identification)
    : displayText_(displayText ? pf::cast<pf::AttributedString>(displayText->copy())
                               : pf::make<pf::AttributedString>()),
      urlString_(urlString),
      displayAsLink_(displayAsLink),
      wellFormed_(LWIsWellFormedURL(urlString)),
      identification_(identification) {
  // A caller that passes a number other than 0 keeps it and leaves the counter alone.
  if (identification_ == 0) {
    std::lock_guard<std::mutex> lock(gCounterLock);
    identification_ = gNextHyperlink++;
    if (gNextHyperlink == 0) gNextHyperlink = 1;
  }
}

pf::AttributedString* LWHyperlink::renderedString() const {
  // No method replaces displayText_ after construction, so the kept string needs no refresh.
  if (!renderedString_) renderedString_ = LWRenderedInlineString(*displayText_);
  return renderedString_.get();
}

pf::Ref<pf::AttributedString> LWHyperlink::modelString(const pf::Dictionary* surrounding) const {
  // The run's attribute refers to this very object, and the reference type is not const, hence the
  // cast.
  return LWInlineRunString(kLWHyperlinkCharacter, renderedString()->length(), surrounding, kHyperlinkKey,
                           pf::Ref<pf::Object>(const_cast<LWHyperlink*>(this)));
}

pf::Ref<LWHyperlink> LWHyperlink::hyperlinkBySettingDisplayText(const pf::AttributedString* displayText) const {
  // Handing on the existing number, which is not 0, keeps the constructor from drawing a new one.
  return pf::make<LWHyperlink>(displayText, urlString_, displayAsLink_, identification_);
}

void LWHyperlink::addRelatedStylesToStyleSet(LWStyleSetBase* styleSet) {
  ::addRelatedStylesToStyleSet(*displayText_, styleSet, false);
}

bool LWHyperlink::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  auto* link = dynamic_cast<const LWHyperlink*>(other);
  // There is no shortcut for the same object, so a hyperlink with a null URL is not even equal to
  // itself. Identifications are not compared.
  return link && link->displayAsLink_ == displayAsLink_ && !urlString_.isNull() && urlString_ == link->urlString_ &&
         LWIsDeeplyEqual(displayText_.get(), link->displayText_.get(), ignoreStyleIDs);
}

pf::String LWHyperlink::description() const {
  return pf::String::format("<LWHyperlink \"%@\" -> \"%@\"%@>", displayText_->string(), urlString_,
                            pf::String(wellFormed_ ? "" : " (not a well-formed URL)"));
}

void LWHyperlink::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.addAttributeBoolValue("display-as-link", displayAsLink_);
  LWEncodeModelDisplayText(coder, *displayText_, "display-text");
  // The null URL is replaced before encoding, so the difference between a null and an empty URL is
  // not kept in the archive.
  coder.encodeString(urlString_.isNull() ? pf::String("") : urlString_, "url-string");
}

pf::Ref<LWXMLObjectBuilding> LWHyperlink::xmlBuilder(pf::Ref<LWXMLObjectBuilding> textBuilder) {
  LWXMLBuilderTable builders;
  // These names must match the ones used in encodeWithLWXMLCoder and initWithLWXMLCoder.
  builders.emplace("display-text", textBuilder ? textBuilder : LWModelDisplayTextBuilder());
  builders.emplace("url-string", LWXMLNSStringBuilder::builder());
  return LWXMLObjectBuilder::forClass<LWHyperlink>(std::move(builders));
}

namespace {

// A display text shows characters only: a hyperlink inside one (only an outside file holds such) would draw nothing
// at all, so it is read as its own display text, which was read the same way.
pf::Ref<pf::AttributedString> withoutNestedHyperlinks(const pf::Ref<pf::AttributedString>& text) {
  pf::Ref<pf::MutableAttributedString> flat;
  // Works from the end to the start, so a replacement of another length does not shift the runs
  // still to be visited. Ranges are found in the unchanged text but applied to flat, which still
  // agrees with it before the current run.
  for (uint32_t i = text->length(); i > 0;) {
    pf::Range run;
    auto* inner = dynamic_cast<LWHyperlink*>(text->borrowedAttributeAtIndex(kHyperlinkKey, i - 1, &run));
    if (inner) {
      if (!flat) flat = text->mutableCopy();
      flat->replaceCharacters(run, *inner->displayText());
    }
    // Goes on before the run just seen: a run at 4 of length 3, met at i = 7, leaves i = 4. The
    // minimum makes i shrink by at least one each time, so the loop ends.
    i = std::min(run.location, i - 1);
  }
  return flat ? pf::Ref<pf::AttributedString>(flat) : text;
}

}  // namespace

pf::Ref<pf::Object> LWHyperlink::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes) {
  const bool displayAsLink = attributes && lwxml_boolValue(attributes->stringForKey("display-as-link"));
  pf::Ref<pf::AttributedString> text;
  // The builder chosen in xmlBuilder decides what arrives here: an attributed string is kept with
  // its styles, anything else is turned into plain text, and a missing child gives an empty text.
  pf::Object* read = coder.decodeObjectForKey("display-text");
  if (auto* styled = dynamic_cast<pf::AttributedString*>(read)) text = pf::Ref<pf::AttributedString>(styled);
  else text = pf::make<pf::AttributedString>(read ? pf::stringValue(read) : pf::String(""));
  text = withoutNestedHyperlinks(text);
  pf::Object* url = coder.decodeObjectForKey("url-string");
  return pf::make<LWHyperlink>(text.get(), url ? pf::stringValue(url) : pf::String(""), displayAsLink, 0);
}

LWBookmark::LWBookmark(const pf::String& targetID, uint32_t runtimeIdentification)
    : targetID_(targetID.isNull() ? pf::String("") : targetID), identification_(runtimeIdentification) {
  if (identification_ == 0) {
    std::lock_guard<std::mutex> lock(gCounterLock);
    identification_ = gNextBookmark;
    // Steps from the largest value to 1, because 0 would be taken as a request for a new number.
    gNextBookmark = gNextBookmark == UINT32_MAX ? 1 : gNextBookmark + 1;
  }
}

void LWBookmark::setNextIdentificationForTesting(uint32_t next) {
  std::lock_guard<std::mutex> lock(gCounterLock);
  gNextBookmark = next ? next : 1;
}

bool LWBookmark::isDeeplyEqual(const pf::Object* other, bool) const {
  auto* mark = dynamic_cast<const LWBookmark*>(other);
  // Only the targets count, so two bookmarks with different run-time identifications can be equal.
  return mark && mark->targetID_ == targetID_;
}

pf::String LWBookmark::description() const { return pf::String::format("<LWBookmark \"%@\">", targetID_); }

void LWBookmark::encodeWithLWXMLCoder(LWXMLEncoder& coder) const { coder.addAttributeStringValue("target-id", targetID_); }

pf::Ref<LWXMLObjectBuilding> LWBookmark::xmlBuilder() { return LWXMLObjectBuilder::forClass<LWBookmark>(); }

pf::Ref<pf::Object> LWBookmark::initWithLWXMLCoder(LWXMLDecoder&, const pf::Dictionary* attributes) {
  return pf::make<LWBookmark>(attributes ? attributes->stringForKey("target-id") : pf::String(""), 0);
}
