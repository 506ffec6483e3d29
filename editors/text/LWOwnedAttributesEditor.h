#pragma once
// What the attribute editors of a text (character, paragraph, list, section, page) share: the owner they ask for
// the string and the selection, the blocker form (no owner: it answers nothing and changes nothing), the trigger
// bracket held while a style changes, the palettes of the application asked of the global editing delegate, and
// the pasteboard form of character and paragraph attributes (Copy and Paste Special), which the table editor uses
// for its cells too.

#include <algorithm>
#include <functional>

#include "editing/LWEditGlobalDelegate.h"
#include "editing/model/LWStringModel.h"
#include "editors/text/LWAttributesEditor.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Range.h"

// The palette or manager of the application that serves a family, or null.
template <class T>
T* LWCurrentAttributesUI(LWEditGlobalDelegate::UI which) {
  LWEditGlobalDelegate* delegate = LWEditGlobalDelegateManager::delegateIfSet();
  return delegate ? dynamic_cast<T*>(delegate->attributesUI(which)) : nullptr;
}

class LWOwnedAttributesEditor : public LWAttributesEditor {
 public:
  enum class Family { character, paragraph };
  // The family's attributes of a dictionary (only those) put on the pasteboard in their archived form.
  static void writeAttributesToPasteboard(pf::Pasteboard& pasteboard, const pf::Dictionary& attributes, Family family);
  // Whether the pasteboard holds the family's attributes (no: another form may be tried). *attributes: what it holds
  // of the family, checked; null when the data cannot be read or a paragraph's lack their style or direction (logged,
  // with a beep: nothing is pasted, and no other form is tried in its place).
  static bool readAttributesFromPasteboard(pf::Pasteboard& pasteboard, Family family, LWStyleEnvironment* environment,
                                           pf::Ref<pf::Dictionary>* attributes);

  // A blocker when owner is null.
  explicit LWOwnedAttributesEditor(LWAttributesEditorOwner* owner) : owner_(owner), isBlocker_(!owner) {}
  LWAttributesEditorOwner* owner() const { return owner_; }

  // Whether the selection may change now: not for a blocker, nor (with a beep) while the owner forbids editing.
  bool mayChange() {
    if (isBlocker_ || !owner_) return false;
    if (!owner_->editingEnabledForAttributesEditor(this)) {
      pf::beep();
      return false;
    }
    return true;
  }

  // While alive, the owner's triggers are held: no palette refresh until the outermost bracket closes.
  class TriggersBlocked {
   public:
    explicit TriggersBlocked(LWOwnedAttributesEditor& editor) : editor_(editor) {
      if (editor_.owner_) editor_.owner_->blockTriggersForAttributesEditor(&editor_);
    }
    ~TriggersBlocked() {
      if (editor_.owner_) editor_.owner_->unblockTriggersForAttributesEditor(&editor_);
    }
    TriggersBlocked(const TriggersBlocked&) = delete;
    TriggersBlocked& operator=(const TriggersBlocked&) = delete;

   private:
    LWOwnedAttributesEditor& editor_;
  };

 protected:
  // The owner's selection: a range of a string or a caret; not found for a blocker.
  pf::Range selectionRange() const {
    return owner_ ? owner_->selectionRangeForAttributesEditor(const_cast<LWOwnedAttributesEditor*>(this))
                  : pf::NotFoundRange;
  }
  bool isRange() const {
    const pf::Range range = selectionRange();
    return range.location != pf::NotFound && range.length > 0;
  }
  LWStringModel* stringModel(bool willEdit) const {
    return owner_ ? owner_->stringModelForAttributesEditor(willEdit, const_cast<LWOwnedAttributesEditor*>(this))
                  : nullptr;
  }
  // The selection's location in the string (the end-of-text character at a caret at the end); not found without a
  // string or a selection.
  uint32_t selectionLocation() const {
    const pf::Range range = selectionRange();
    LWStringModel* model = stringModel(false);
    if (!model || range.location == pf::NotFound || model->length() == 0) return pf::NotFound;
    return std::min(range.location, model->length() - 1);
  }
  // The string's attributes at the selection's location (also at a caret); null without a string.
  pf::Ref<pf::Dictionary> attributesAtSelectionLocation() const {
    const uint32_t at = selectionLocation();
    return at == pf::NotFound ? nullptr : stringModel(false)->attributesAtIndex(at);
  }
  void clearTypingSequance() {
    if (owner_) owner_->clearTypingSequanceForAttributesEditor(this);
  }
  // The selection's overrides saved into its style by saveOverrides, unless the style belongs to a locked set (its
  // alert instead); then the styles-modified notification, the status and the end of the typing sequence.
  void saveStyleChanges(LWStyle* style, LWStyleSet* set, const std::function<void()>& saveOverrides);
  // A new style of the set: copyAtSelection makes it from the attributes at the selection (its base's copy named
  // with LWStyleCopyName, with the selection's overrides; null when no style is there, which logs missingMessage and
  // beeps); it is edited by the person, added to the set in one modification and applied by applyToSelection. Null
  // for a blocker, a locked set (its alert), no style at the selection, or an edit the person cancels.
  pf::Ref<LWStyle> createNewStyle(LWStyleSet* set, const char* missingMessage,
                                  const std::function<pf::Ref<LWStyle>(const pf::Dictionary&)>& copyAtSelection,
                                  const std::function<void(LWStyle*)>& applyToSelection);
  void adjustStatus() {
    if (owner_) owner_->adjustStatusForAttributeEditor(this);
  }
  void scrollToSelection() {
    if (owner_) owner_->scrollToSelectionForAttributesEditor(this);
  }
  void synchNullStyle() {
    if (owner_) owner_->synchNullStyleForAttributesEditor(this);
  }
  LWChangeAuthor* changeAuthor() { return owner_ ? owner_->changeAuthorForEditor(this) : nullptr; }
  LWStyleSet* ownerStyleSet() { return owner_ ? owner_->styleSetForAttributesEditor(this) : nullptr; }

  LWAttributesEditorOwner* owner_;
  bool isBlocker_;
};

// The name of a copy of a style ("%@ copy", localized).
pf::String LWStyleCopyName(const pf::String& name);
