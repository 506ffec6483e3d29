#pragma once
// The selection a document file may keep under "new-selection" of its document dictionary (old binary documents
// and the packages converted from them carry it): anchor, end and leading edge, in the document XML form
// (<anchor value=…/>, <ending value=…/>, <leading-edge value="yes|no"/>) and in the sequential form of the archived
// selection class "LWSelection" (the string "0", anchor "I", end "I", leading edge "c"). A text editor's selection
// is written and read through it. The offsets come from a file: whoever applies them keeps them inside the text
// (specClampedToLength).

#include <cstdint>

#include "foundation/geometry/LWCharacterEdge.h"
#include "foundation/xml/LWXMLCoding.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

class LWXMLDecoder;
class LWXMLObjectBuilding;
namespace pf {
class SequentialArchiver;
class SequentialClassRegistry;
class SequentialUnarchiver;
}  // namespace pf

class LWSavedSelection final : public pf::Object, public LWXMLCoding {
 public:
  explicit LWSavedSelection(LWAnchoredSelectionSpec spec) : spec_(spec) {}

  LWAnchoredSelectionSpec spec() const { return spec_; }
  // Anchor and end kept before the end-of-text character of a text of length characters (it included); a spec that
  // had to move becomes a caret edge on the leading side.
  LWAnchoredSelectionSpec specClampedToLength(uint32_t length) const;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<LWSavedSelection> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

  void encodeWithCoder(pf::SequentialArchiver& coder) const;
  static LWAnchoredSelectionSpec decodeSpecWithCoder(pf::SequentialUnarchiver& coder);
  // Adds the archived class "LWSelection" (read and written as an LWSavedSelection).
  static void addSequentialClass(pf::SequentialClassRegistry& registry);

 private:
  LWAnchoredSelectionSpec spec_;
};
