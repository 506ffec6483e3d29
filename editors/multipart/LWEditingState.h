#pragma once
// A saved editing position: which sub-editor of the multipart editor was current, its selection, the document part
// and text-location range, and the header or footer copy being edited. Every undo group records one; undo and redo
// bring the user back to it. Immutable.

#include <cstdint>

#include "model/parts/LWDocumentTextRange.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

class LWHooterAdaptor;

class LWEditingState final : public pf::Object {
 public:
  // The kinds of editor, as recorded.
  enum Type : int32_t {
    kMainText = 2, kHeader = 3, kFooter = 4, kNote = 5, kTableCell = 6, kTable = 7, kAutotitle = 8,
    kCitation = 9, kFloatingElement = 10, kWrappableInline = 11, kInline = 12, kHyperlink = 13,
  };

  LWEditingState(int32_t type, pf::Ref<pf::Dictionary> selectionState, pf::Ref<LWDocumentTextRange> documentTextRange,
                 pf::Ref<LWHooterAdaptor> hooterAdaptor);
  ~LWEditingState() override;

  int32_t type() const { return type_; }
  pf::Dictionary* selectionState() const { return selectionState_.get(); }
  LWDocumentTextRange* documentTextRange() const { return documentTextRange_.get(); }
  LWHooterAdaptor* hooterAdaptor() const { return hooterAdaptor_.get(); }

 private:
  int32_t type_;
  pf::Ref<pf::Dictionary> selectionState_;
  pf::Ref<LWDocumentTextRange> documentTextRange_;
  pf::Ref<LWHooterAdaptor> hooterAdaptor_;
};
