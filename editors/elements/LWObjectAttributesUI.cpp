/*
 * Finds the object palette through the editing delegate; the cast yields null if the delegate's
 * object is another type.
 */
#include "editors/elements/LWObjectAttributesUI.h"

#include "editing/LWEditGlobalDelegate.h"

LWObjectAttributesUI* LWCurrentObjectAttributesUI() {
  LWEditGlobalDelegate* delegate = LWEditGlobalDelegateManager::delegateIfSet();
  return delegate ? dynamic_cast<LWObjectAttributesUI*>(delegate->attributesUI(LWEditGlobalDelegate::UI::objectAttributes))
                  : nullptr;
}
