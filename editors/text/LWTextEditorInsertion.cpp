// Objects inserted at the selection: each is an object character built in the typing attributes, filtered by the
// owner (which keeps identifiers unique in the document) and inserted like any text that is not typing.
#include "editors/text/LWTextEditor.h"
#include "model/objects/LWImageData.h"
#include "model/objects/LWInlineImage.h"
#include "model/text/LWLayoutStringAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "platform/foundation/Log.h"

bool LWTextEditor::canInsertCitations() const { return stringModelIsAttributed_ && allowNormalInlines_; }

bool LWTextEditor::insertInlineImageAtSelectionWithImage(const pf::Ref<LWInlineImage>& image, bool select) {
  if (!image || !image->imageData() || !allowNormalInlines_ || !attributedStringModel() || !editingEnabled())
    return false;
  pf::Ref<pf::MutableDictionary> attributes = nullStyle_->mutableCopy();
  attributes->setObject(image, kInlineElementObjectKey);
  pf::Ref<pf::MutableAttributedString> character =
      pf::make<pf::MutableAttributedString>(pf::String(std::u16string(1, kLWInlineImageCharacter)), attributes);
  if (owner_) owner_->filterMutableAttributedStringForInsertion(*character, this);
  if (character->length() == 0) return false;
  insertAttributedCharactersAtSelection(*character, false, select, true, false);
  if (spellAsYouTypeMode() != 0) removeSpellingMarksForOffset(selection_->lowerOffset());
  return true;
}

bool LWTextEditor::insertInlineImageAtSelectionWithImageData(const pf::Ref<LWImageData>& imageData, bool select) {
  if (!imageData || !imageData->originalData()) return false;
  pf::Image* image = imageData->image();
  if (!image) return false;
  return insertInlineImageAtSelectionWithImage(
      LWInlineImage::initScalingInlineImageWithImageData(imageData, image->size(), imageData->pictBaselineShift()),
      select);
}

void LWTextEditor::alertUser(const pf::String& message) {
  pf::log(pf::String(u"LWTextEditor: ") + message);
  if (owner_) owner_->showAlertForTextEditor(message, this);
}

void LWTextEditor::adjustAutotitleLengthsForPaste(pf::MutableAttributedString& text) {
  if (LWAutotitleSetup* setup = autotitleSetup()) adjustAutotitleModelLengths(text, setup);
}
