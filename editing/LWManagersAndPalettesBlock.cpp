#include "editing/LWManagersAndPalettesBlock.h"

#include "editing/LWEditGlobalDelegate.h"

namespace {
// Main thread only, as every palette.
int32_t gDepth = 0;
}  // namespace

LWManagersAndPalettesBlock::LWManagersAndPalettesBlock() {
  if (gDepth++ == 0)
    if (LWEditGlobalDelegate* delegate = LWEditGlobalDelegateManager::delegateIfSet())
      delegate->blockAllManagersAndPalettes();
}

LWManagersAndPalettesBlock::~LWManagersAndPalettesBlock() {
  if (--gDepth == 0)
    if (LWEditGlobalDelegate* delegate = LWEditGlobalDelegateManager::delegateIfSet())
      delegate->unblockAllManagersAndPalettes();
}

int32_t LWManagersAndPalettesBlock::depth() { return gDepth; }
