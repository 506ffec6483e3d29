#pragma once
// The whole content of a document apart from its setup and info: the main text (ending with U+0003), the note
// streams, the autotitle setup, the style set and the bibliography setup, with the model version the document was
// stored with. The plain, archivable holder; the editable text model of the editing layer derives from it and
// answers styleSet, bibliographySetup and the overriding floating element from its own state.
//
// XML form: an element (its tag chosen by the archive that holds it) with the attribute "version" (always 6) and the
// children "document-text" (the main text with page ranges, sections, paragraphs and lists, without its final
// U+0003), "note-streams", "auto-title-setup", "style-set" and "bibliography-setup", in that order. Reading passes
// the text through the compatibility entry (kind 0, the stored version, 0 when absent) before the model is made.
//
// Sequential form (older binary documents): only read, through the registry sequentialClasses() answers, which
// adds the attributed strings of the platform and this class to the text object classes (styles, notes, note
// streams and their container, table cells, the old autotitle classes). By the stored class version v:
// the text and a second object; v < 2: an ignored integer and a paragraph direction, the whole text then gets the
// default paragraph style and that direction; v < 3: the second object is the array of old page models; v == 3:
// a third object is the note stream container; v == 4: as 3, then the autotitle setup; v >= 5: the second object
// is the note stream container, the third the autotitle setup, and for v >= 6 a fourth the style set.

#include <cstdint>

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/text/LWDeepEquality.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"

class LWAutotitleSetup;
class LWBibliographySetup;
class LWFloatingElement;
class LWNoteStreamContainer;
class LWStyleSet;
class LWXMLDecoder;
namespace pf {
class SequentialClassRegistry;
class SequentialUnarchiver;
}  // namespace pf

class LWTextModel : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  static constexpr int32_t kCurrentVersion = 6;
  static constexpr int32_t kClassVersion = 7;

  // Keeps a new mutable copy of text (an empty one when null); any of the four objects may be null. An encoded
  // version of 0 or less is stored as 6.
  LWTextModel(const pf::AttributedString* text, pf::Ref<LWNoteStreamContainer> noteStreamContainer,
              pf::Ref<LWAutotitleSetup> autotitleSetup, pf::Ref<LWStyleSet> styleSet,
              pf::Ref<LWBibliographySetup> bibliographySetup, int32_t encodedVersion);
  ~LWTextModel() override;

  pf::MutableAttributedString* text() const { return text_.get(); }
  LWNoteStreamContainer* noteStreamContainer() const { return noteStreamContainer_.get(); }
  LWAutotitleSetup* autotitleSetup() const { return autotitleSetup_.get(); }
  // The editable subclass answers these from its style environment; writing and comparing ask through them.
  virtual LWStyleSet* styleSet() const { return styleSet_.get(); }
  virtual LWBibliographySetup* bibliographySetup() const { return bibliographySetup_.get(); }
  int32_t encodedVersion() const { return encodedVersion_; }
  // The page models of binary documents of class version below 5, kept until the editable model converts them.
  pf::Array* oldPageModels() const { return oldPageModels_.get(); }
  bool needToConvertFrom19() const { return needToConvertFrom19_; }

  // The floating element that stands in for a stored one while it is edited, with its index in its page range and
  // the page range's start. This class has none: both outputs are 0 and the answer is null.
  virtual LWFloatingElement* getOverridingFloatingElement(uint32_t* overridenIndexInPageRange,
                                                          uint32_t* overridenPageRangeStart) const;

  // The texts (with pages and sections), then the note stream containers, autotitle setups, style sets and
  // bibliography setups, in that order.
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

  // Reads the sequential form written under class version version.
  static pf::Ref<pf::Object> initWithCoder(pf::SequentialUnarchiver& coder, int32_t version);
  // The text object classes, the platform's attributed strings and this class (read only).
  static const pf::SequentialClassRegistry& sequentialClasses();
  static void addSequentialClassesTo(pf::SequentialClassRegistry& registry);

 protected:
  // For the editable subclass, which takes over a plain model's unconverted page models.
  void setOldPageModels(pf::Ref<pf::Array> oldPageModels, bool needToConvertFrom19) {
    oldPageModels_ = std::move(oldPageModels);
    needToConvertFrom19_ = needToConvertFrom19;
  }
  // For the editable subclass's undoable replacements.
  void setNoteStreamContainerValue(pf::Ref<LWNoteStreamContainer> container);
  void setAutotitleSetupValue(pf::Ref<LWAutotitleSetup> setup);
  void setBibliographySetupValue(pf::Ref<LWBibliographySetup> setup);

 private:
  pf::Ref<pf::MutableAttributedString> text_;
  pf::Ref<LWNoteStreamContainer> noteStreamContainer_;
  pf::Ref<LWAutotitleSetup> autotitleSetup_;
  pf::Ref<LWStyleSet> styleSet_;
  pf::Ref<LWBibliographySetup> bibliographySetup_;
  int32_t encodedVersion_;
  pf::Ref<pf::Array> oldPageModels_;
  bool needToConvertFrom19_ = false;
};
