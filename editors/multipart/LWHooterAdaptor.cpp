/*
 * Keeps a separate string with the text of a header or footer, counts the changes made to it and
 * to its height, and writes them to the document string as page attributes. The two counts decide
 * whether applyChanges has work and which attributes it writes. Undo steps restore the counts
 * along with the values, so the pending state follows undo and redo. The owner, when there is one,
 * hears of text changes and explicit height changes.
 */
#include "editors/multipart/LWHooterAdaptor.h"

#include "editing/LWBoundaries.h"
#include "editing/LWEffectiveAttributesAccess.h"
#include "editing/LWMutableAttributedStringAdditions.h"
#include "editing/LWSpellingMarks.h"
#include "editing/LWStringEditing.h"
#include "editors/text/LWTextEditorOwner.h"
#include "foundation/runtime/LWUndoManager.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"

LWHooterAdaptor::LWHooterAdaptor(pf::Ref<LWString> documentString, pf::Ref<LWDocumentPart> part,
                                 LWUndoManager* undoManager, LWHooterAdaptorOwner* owner)
    : owner_(owner), documentString_(std::move(documentString)), documentPart_(std::move(part)),
      undoManager_(undoManager) {
  // Also fills in the starting height and automatic flag. A null result means no text was found,
  // and the copy starts empty.
  pf::Ref<pf::AttributedString> resolved = resolveHooterStringForHooterDocumentPart(
      *documentString_->skankyGetMutableAttributedString(), *documentPart_, &hooterHeight_, &autoHeight_);
  pf::Ref<pf::MutableAttributedString> text =
      resolved ? resolved->mutableCopy() : pf::make<pf::MutableAttributedString>(pf::String(u""));
  // The copy must end with the closing mark, so one is added only where the resolved text lacks
  // it.
  if (text->length() == 0 || text->characterAtIndex(text->length() - 1) != LWString::kEOT) appendEOT(*text);
  textWrapper_ = pf::make<LWString>(std::move(text), undoManager_, false, false);
  textWrapper_->registerClient(this);
}

LWHooterAdaptor::~LWHooterAdaptor() {
  // The copy may outlive the adaptor (an editor's string model holds it): it must not call back into it.
  textWrapper_->unregisterClient(this);
}

void LWHooterAdaptor::setUndoManager(LWUndoManager* undoManager) {
  undoManager_ = undoManager;
  textWrapper_->setUndoManager(undoManager);
}

void LWHooterAdaptor::changeDocumentPart(pf::Ref<LWDocumentPart> part) {
  if (undoManager_) {
    // The strong reference keeps the adaptor alive as long as the undo step exists. Undoing calls
    // this same method, which registers the step for redo.
    pf::Ref<LWHooterAdaptor> self(this);
    pf::Ref<LWDocumentPart> old = documentPart_;
    undoManager_->willChange()->registerUndo(this, [self, old] { self->changeDocumentPart(old); });
  }
  documentPart_ = std::move(part);
}

bool LWHooterAdaptor::applyChanges() {
  if (textChangeCount_ == 0 && heightChangeCount_ <= 0) {
    textChangeCount_ = heightChangeCount_ = 0;
    return false;
  }
  pf::MutableAttributedString& document = *documentString_->skankyGetMutableAttributedString();
  // An empty range at the page's start is enough: it is widened to the boundaries of the page
  // style that contains it.
  const pf::Range range = LWBoundaries::extendRangeToPageStyleRangeBounderies(
      document.string().view(), pf::Range{documentPart_->pageRangeStart(), 0});
  LWTrackChangesInfoProvider* tracking = owner_ ? owner_->trackChangesInfoProvider() : nullptr;
  LWChangeAuthor* author = tracking ? tracking->changeAuthor() : nullptr;
  const int32_t pageType = documentPart_->pageType();
  const bool header = documentPart_->type() == LWDocumentPart::kDPHeader;

  pf::Ref<pf::MutableAttributedString> text;
  if (textChangeCount_ > 0) {
    // Cleaning works on a second copy, so the text being edited keeps its spelling marks and
    // attributes.
    text = textWrapper_->skankyGetMutableAttributedString()->mutableCopy();
    const pf::Range whole{0, text->length()};
    LWSpellingMarks::removeSpellingMarksInRange(*text, whole);
    removePageAttributesInRange(*text, whole);
    // Changes that were all undone leave the text as the page attributes hold it: nothing to write, so no undo step
    // (which would also end what could be redone).
    pf::Ref<pf::AttributedString> written =
        resolveHooterStringForHooterDocumentPart(document, *documentPart_, nullptr, nullptr);
    if (written && written->isEqualToAttributedString(*text)) text = nullptr;
  }
  // Reached with no text to write when the edits cancelled out or only the height changed; a
  // pending height still has to be written.
  if (!text && heightChangeCount_ <= 0) {
    textChangeCount_ = heightChangeCount_ = 0;
    return false;
  }
  lastWriteBackWroteText_ = text != nullptr;
  // Stays open until the method returns, so text, height and flag form one modification of the
  // document string.
  const LWString::Modification modification(*documentString_);
  if (text)
    LWStringApplyPageAttribute(*documentString_, hooterTextOverrideKeyForPageType(pageType, header),
                               pf::Ref<pf::Object>(text), range, author);
  // Height and automatic flag are written as a pair, even if only one of them changed.
  if (heightChangeCount_ > 0) {
    LWStringApplyPageAttribute(*documentString_, hooterHeightOverrideKeyForPageType(pageType, header),
                               LWFloat::floatWithNumber(hooterHeight_), range, author);
    LWStringApplyPageAttribute(*documentString_, hooterAutoHeightOverrideKeyForPageType(pageType, header),
                               pf::Ref<pf::Object>(autoHeight_ ? LWBool::yes() : LWBool::no()), range, author);
  }
  // Undoing the write-back makes the copy's changes pending again, so that leaving or saving writes them once more.
  setPendingChanges(0, 0);
  return true;
}

// Clearing counts of 3 and 0 registers a step that sets 3 and 0 again; running that step registers
// the return to 0 and 0 for redo.
void LWHooterAdaptor::setPendingChanges(int32_t textChanges, int32_t heightChanges) {
  if (undoManager_) {
    pf::Ref<LWHooterAdaptor> self(this);
    const int32_t text = textChangeCount_;
    const int32_t height = heightChangeCount_;
    undoManager_->willChange()->registerUndo(this, [self, text, height] { self->setPendingChanges(text, height); });
  }
  textChangeCount_ = textChanges;
  heightChangeCount_ = heightChanges;
}

bool LWHooterAdaptor::setAutoHooterHeight(float height) {
  if (height == hooterHeight_) return false;
  // A fixed height of 40 refuses 30 but takes 50 and turns automatic; an automatic 40 takes
  // either. An equal height was already turned down, which keeps repeated layout from piling up
  // changes.
  if (height > hooterHeight_ || autoHeight_) {
    hooterHeight_ = height;
    autoHeight_ = true;
    ++heightChangeCount_;
    return true;
  }
  return false;
}

void LWHooterAdaptor::setHooterHeight(float height, bool autoHeight) {
  if (undoManager_) {
    pf::Ref<LWHooterAdaptor> self(this);
    const float oldHeight = hooterHeight_;
    const bool oldAuto = autoHeight_;
    undoManager_->willChange()->registerUndo(this,
                                             [self, oldHeight, oldAuto] { self->setHooterHeight(oldHeight, oldAuto); });
  }
  hooterHeight_ = height;
  autoHeight_ = autoHeight;
  // Undo passes through here as well, so the count rises then too and the restored height is
  // itself pending.
  ++heightChangeCount_;
  if (owner_) owner_->hooterAdapterDidChange(this);
}

void LWHooterAdaptor::lwStringClientStringChanged(LWString* string, const LWDemageRecord&) {
  if (string != textWrapper_.get()) return;
  ++textChangeCount_;
  // In immediate mode the document string is up to date before the owner is told of the change.
  if (immediateMode_) applyChanges();
  if (owner_) owner_->hooterAdapterDidChange(this);
}
