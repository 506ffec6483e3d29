#pragma once
// The two small records every document carries beside its text.
//
// LWTavrenDocumentSetup: the binding direction and whether the document view paints a background colour of the
// user's choice behind the pages, and which. Documents of older versions kept their page margins here too; they are
// still read and turned into a page-margins value when such a document is converted to page styles.
//
// LWTavrenDocumentInfo: twenty document variables (the first three the title, the subject and the author),
// keywords, category and comments, and for templates a description and a preview image, which are stored as the
// side files "template-description.txt" and "template-image.<type>" in the package folder "Template info". A change
// counter grows with every change of a variable or property, so that renderings that show variables know when to
// show them again.

#include <cstdint>

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLColor.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/text/LWDeepEquality.h"
#include "model/values/LWPageMarginsAndOrientation.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/graphics/Image.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Values.h"

class LWXMLDecoder;

class LWTavrenDocumentSetup final : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  LWTavrenDocumentSetup(LWParagraphDirection* bindingDirection, bool backgroundColorOn,
                        pf::Ref<LWXMLColor> backgroundColor);
  // Left-to-right binding, no background colour, white.
  static pf::Ref<LWTavrenDocumentSetup> defaultDocumentSetup();
  // The other's binding direction, flag and colour (the old margin keys are not carried over).
  static pf::Ref<LWTavrenDocumentSetup> initWithDocumentSetup(const LWTavrenDocumentSetup& other);
  // The defaults replaced by a stored dictionary (when there is one), then verified.
  static pf::Ref<LWTavrenDocumentSetup> setupWithStoredDictionary(const pf::Dictionary* stored);

  LWParagraphDirection* bindingDirection() const;
  bool backgroundColorOn() const;
  LWXMLColor* backgroundColor() const;
  pf::Dictionary* dictionary() const { return dictionary_.get(); }
  void setBindingDirection(LWParagraphDirection* direction);
  void setBackgroundColorOn(bool on);
  void setBackgroundColor(pf::Ref<LWXMLColor> color);

  // Repairs a dictionary read from a document: the background flag becomes an LWBool (no when missing), a missing
  // or foreign colour white, a missing or foreign binding direction left-to-right.
  void verifyDictionary();
  // The page margins of older documents: facing pages, portrait, top, bottom, outer (right), inner (left);
  // absent keys read as 0.
  pf::Ref<LWPageMarginsAndOrientation> producePost29MarginsAndOrientation() const;

  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  pf::String description() const override;

  // One child "dictionary", its keys named through the document-setup rows of the document vocabulary.
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  pf::Ref<pf::MutableDictionary> dictionary_;
};

class LWTavrenDocumentInfo final : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  static constexpr uint32_t kVariableCount = 20;

  // The entries of dictionary, fixed by fixDictionary.
  explicit LWTavrenDocumentInfo(const pf::Dictionary* dictionary = nullptr);

  // "<title>", "<subject>", "<author>", "<variable#4>" ... "<variable#20>", in the user's language.
  static pf::Ref<pf::Array> defaultDocumentVariableValues();

  // Gives missing properties their defaults, completes the variables to twenty (missing or foreign entries take
  // their default) and moves the old "diTitle", "diSubject" and "diAuthor" into variables 1 to 3.
  void fixDictionary();
  // A new info with a dictionary of its own holding the same entries; no template image.
  pf::Ref<LWTavrenDocumentInfo> infoCopy() const;

  // Variables by index 0 to 19; other indexes log and answer "" (or change nothing).
  pf::String variableWithIndex(uint32_t index) const;
  void setVariable(const pf::String& value, uint32_t index);
  pf::Ref<pf::Array> variablesArray() const;
  void setVariablesArray(const pf::Array& variables);

  pf::String keywords() const { return dictionary_->stringForKey("diKeywords"); }
  pf::String category() const { return dictionary_->stringForKey("diCategory"); }
  pf::String comments() const { return dictionary_->stringForKey("diComments"); }
  pf::String templateDescription() const { return dictionary_->stringForKey("templateDescription"); }
  pf::Image* templateImage() const { return templateImage_.get(); }
  void setKeywords(const pf::String& s) { setProperty(s, "diKeywords", true); }
  void setCategory(const pf::String& s) { setProperty(s, "diCategory", true); }
  void setComments(const pf::String& s) { setProperty(s, "diComments", true); }
  void setTemplateDescription(const pf::String& s) { setProperty(s, "templateDescription", false); }
  void setTemplateImage(pf::Ref<pf::Image> image) { templateImage_ = std::move(image); }
  void clearTemplateInfo();

  int32_t changeCount() const { return changeCount_; }
  pf::Dictionary* dictionary() const { return dictionary_.get(); }
  // The template image's bytes in the best stored form and its extension: a PDF or EPS as it is, a PNG as it is,
  // any other bitmap as TIFF, anything else as its own bytes; null (and a null type) without an image.
  pf::Ref<pf::Data> getBestImageData(pf::String* type) const;

  // The same template image object or two of equal size, and equal dictionaries.
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  pf::String description() const override;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  void setProperty(const pf::String& value, const pf::String& key, bool counts);
  pf::MutableArray* variables() const;

  pf::Ref<pf::MutableDictionary> dictionary_;
  int32_t changeCount_;
  pf::Ref<pf::Image> templateImage_;
};
