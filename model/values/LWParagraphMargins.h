#pragma once
// A paragraph's start margin, end margin and first-line indent, in points. Compared by content. The setters serve
// code that builds a value before handing it on (an importer adjusting a copy); a value stored in a style or an
// attribute dictionary is never changed.
//
// In an archive the three numbers are the float attributes "start", "end" and "indent" of the element the holder
// opened ("margins" in a paragraph's attributes).

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/text/LWDeepEquality.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"

class LWXMLDecoder;

class LWParagraphMargins final : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  LWParagraphMargins(float start, float end, float indent) : start_(start), end_(end), indent_(indent) {}
  explicit LWParagraphMargins(const LWParagraphMargins& margins) : LWParagraphMargins(margins.start_, margins.end_,
                                                                                     margins.indent_) {}
  static pf::Ref<LWParagraphMargins> marginsWithStart(float start, float end, float indent) {
    return pf::make<LWParagraphMargins>(start, end, indent);
  }

  float start() const { return start_; }
  float end() const { return end_; }
  float indent() const { return indent_; }
  void start(float* start, float* end, float* indent) const;
  void setStart(float start) { start_ = start; }
  void setEnd(float end) { end_ = end; }
  void setIndent(float indent) { indent_ = indent; }

  // The three numbers equal as floats.
  bool isEqualToMargins(const LWParagraphMargins* margins) const;
  // Only margins compare equal to margins.
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  // "Start: …, End: …, Indent: …" with the numbers in the user's measure unit.
  pf::String stringDescription() const;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  // Missing attributes read as 0.
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  float start_;
  float end_;
  float indent_;
};
