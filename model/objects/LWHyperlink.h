#pragma once
// Hyperlinks and bookmarks, two small immutable inline objects of the text.
//
// A hyperlink is styled display text that links to a URL. In the text it is a run of U+F702, one per character of
// its rendered string (the display text and a terminator), all carrying the hyperlink under "hyperlinkKey". The URL
// is kept exactly as given; hasWellFormedURL tells whether it is a well-formed absolute URL, so that rendering can
// refuse to make anything else a live link. Each hyperlink carries a run-time identification (never stored) that an
// editor of its text uses to recognise it after each change: changing the text keeps it, new hyperlinks get the
// next number of a process-wide counter that starts at 1 and never hands out 0.
//
// A bookmark is a named invisible mark that cross-references point to: one U+F6FB carrying it under
// "inlineBookmarkKey". Bookmarks carry a run-time identification counted the same way (unsigned).

#include <cstdint>
#include <functional>

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/text/LWDeepEquality.h"
#include "model/text/LWRelatedStyles.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"

class LWXMLDecoder;

// Whether text is a well-formed absolute URL: a scheme (a letter, then letters, digits, "+", "-" or "."), ":", and
// a rest without spaces, control characters or the characters URLs never hold raw ("<", ">", "\"", "\\", "^", "`",
// "{", "|", "}"), every "%" followed by two hexadecimal digits, and a host after "//" when there is one.
bool LWIsWellFormedURL(const pf::String& text);

class LWHyperlink final : public pf::Object, public LWXMLCoding, public LWDeepComparing, public LWRelatedStylesAdding {
 public:
  LWHyperlink(const pf::AttributedString* displayText, const pf::String& urlString, bool displayAsLink,
              int32_t identification);

  pf::AttributedString* displayText() const { return displayText_.get(); }
  const pf::String& urlString() const { return urlString_; }
  bool displayAsLink() const { return displayAsLink_; }
  int32_t identification() const { return identification_; }
  bool hasWellFormedURL() const { return wellFormed_; }

  // The display text and its terminator, made once and kept.
  pf::AttributedString* renderedString() const;
  // The hyperlink's run in the text, with the surrounding attributes (and their track-changes records).
  pf::Ref<pf::AttributedString> modelString(const pf::Dictionary* surrounding) const;
  // The same URL, link flag and identification with a new display text.
  pf::Ref<LWHyperlink> hyperlinkBySettingDisplayText(const pf::AttributedString* displayText) const;
  // The styles of the display text (without pages and sections).
  void addRelatedStylesToStyleSet(LWStyleSetBase* styleSet) override;

  // Equal link flags, equal URLs (a hyperlink without a URL equals none) and deeply equal display texts.
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  pf::String description() const override;

  // The attribute "display-as-link", the child "display-text" (the plain display text; the document text coder
  // writes the styled form when it writes the hyperlink's run) and the child "url-string".
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  // The same with the display text written by writeText into its opened element (the document text encoder).
  using TextWriter = std::function<void(LWXMLEncoder& coder, const pf::AttributedString& text)>;
  void encodeWithTextWriter(LWXMLEncoder& coder, const TextWriter& writeText) const;
  // Reads "display-text" with textBuilder when given (the document text decoder), else as a plain string.
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder(pf::Ref<LWXMLObjectBuilding> textBuilder = nullptr);
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  pf::Ref<pf::AttributedString> displayText_;
  pf::String urlString_;
  bool displayAsLink_;
  bool wellFormed_;
  int32_t identification_;
  mutable pf::Ref<pf::AttributedString> renderedString_;
};

class LWBookmark final : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  LWBookmark(const pf::String& targetID, uint32_t runtimeIdentification);
  static pf::Ref<LWBookmark> bookmarkWithTargetID(const pf::String& targetID) {
    return pf::make<LWBookmark>(targetID, 0);
  }

  const pf::String& xRefTargetID() const { return targetID_; }
  uint32_t runtimeIdentification() const { return identification_; }
  // A new bookmark with the target and a new identification.
  pf::Ref<LWBookmark> bookmarkWithNewXrefTargetID(const pf::String& targetID) const {
    return bookmarkWithTargetID(targetID);
  }

  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  pf::String description() const override;

  // The attribute "target-id" of the element the caller opened ("bookmark").
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

  // Test hook: sets the next identification the counter hands out.
  static void setNextIdentificationForTesting(uint32_t next);

 private:
  pf::String targetID_;
  uint32_t identification_;
};
