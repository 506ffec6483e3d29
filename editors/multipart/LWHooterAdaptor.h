#pragma once
// An editable copy of the header or footer text that applies to one page, for editing it like any text. The text,
// height and automatic-height flag of headers and footers live in the document string as page attributes over the
// range of a page style; the copy is written back there, as page attributes over the whole page-style range of the
// edited page, when asked (applyChanges), or after every change in immediate mode. While it exists the document
// draws that header or footer from the copy.

#include <cstdint>

#include "editing/LWString.h"
#include "model/parts/LWDocumentTextRange.h"
#include "platform/foundation/Object.h"

class LWHooterAdaptor;
class LWTrackChangesInfoProvider;
class LWUndoManager;

class LWHooterAdaptorOwner {
 public:
  virtual ~LWHooterAdaptorOwner() = default;
  // The copy or the height changed: the document lays out and redraws.
  virtual void hooterAdapterDidChange(LWHooterAdaptor* adaptor) = 0;
  // Whose change author marks what is written back.
  virtual LWTrackChangesInfoProvider* trackChangesInfoProvider() = 0;
};

class LWHooterAdaptor final : public pf::Object, private LWStringClient {
 public:
  // documentString: the text holding the page attributes; part: a header or footer part. A temporary adaptor has
  // no undo manager and no owner.
  LWHooterAdaptor(pf::Ref<LWString> documentString, pf::Ref<LWDocumentPart> part, LWUndoManager* undoManager,
                  LWHooterAdaptorOwner* owner);
  ~LWHooterAdaptor() override;

  void setUndoManager(LWUndoManager* undoManager);
  LWUndoManager* undoManager() const { return undoManager_; }
  LWString* textWrapper() const { return textWrapper_.get(); }
  LWString* documentString() const { return documentString_.get(); }
  LWDocumentPart* documentPart() const { return documentPart_.get(); }
  int32_t textChangeCount() const { return textChangeCount_; }
  int32_t heightChangeCount() const { return heightChangeCount_; }
  float hooterHeight() const { return hooterHeight_; }
  bool autoHeight() const { return autoHeight_; }
  bool isDirty() const { return textChangeCount_ > 0 || heightChangeCount_ > 0; }

  // The edited page's range moved: undoably names the new part.
  void changeDocumentPart(pf::Ref<LWDocumentPart> part);
  // Writes pending changes back in one modification of the document string; false when there were none (or the
  // text is already what the page attributes hold). Undoing the write-back makes the changes pending again.
  bool applyChanges();
  // Whether the last write-back that wrote anything wrote the text (not only the height).
  bool lastWriteBackWroteText() const { return lastWriteBackWroteText_; }
  // A height proposed by layout for an automatic header or footer: a fixed height only ever grows. Answers whether
  // it was taken; no undo step, the owner is not told.
  bool setAutoHooterHeight(float height);
  // Undoable; counts as a pending change.
  void setHooterHeight(float height, bool autoHeight);
  void setImmediateMode(bool immediate) { immediateMode_ = immediate; }
  bool immediateMode() const { return immediateMode_; }

 private:
  void lwStringClientStringChanged(LWString* string, const LWDemageRecord& demage) override;
  // Undoably sets the counts of changes not yet written back.
  void setPendingChanges(int32_t textChanges, int32_t heightChanges);

  LWHooterAdaptorOwner* owner_;
  pf::Ref<LWString> documentString_;
  pf::Ref<LWDocumentPart> documentPart_;
  pf::Ref<LWString> textWrapper_;
  float hooterHeight_ = 0;
  bool autoHeight_ = false;
  LWUndoManager* undoManager_;
  int32_t textChangeCount_ = 0;
  int32_t heightChangeCount_ = 0;
  bool immediateMode_ = false;
  bool lastWriteBackWroteText_ = false;
};
