/*
 * Tracks the open style editing sessions and decides which objects may become a front client
 * meanwhile. Each bracket stays on a shared stack while it lives; the first one in has the
 * delegate block the palettes, the last one out has it unblock them. The admits check consults
 * that stack and the count of Admitting scopes.
 */
#include "editing/LWManagersAndPalettesBlock.h"

#include <algorithm>

#include "editing/LWEditGlobalDelegate.h"

namespace {
// The open brackets, outermost first. Main thread only, as every palette.
std::vector<const LWManagersAndPalettesBlock*>& openBlocks() {
  static std::vector<const LWManagersAndPalettesBlock*> blocks;
  return blocks;
}
// Incremented before use, so the first session gets 1 and 0 stays free for no session.
uint64_t gLastSerial = 0;
int32_t gAdmitting = 0;
}  // namespace

LWManagersAndPalettesBlock::LWManagersAndPalettesBlock(const void* sessionBorrowed) : serial_(++gLastSerial) {
  admitted_.push_back(sessionBorrowed);
  // Pushed before the delegate is told, so admits already applies the block during that call.
  openBlocks().push_back(this);
  if (openBlocks().size() == 1)
    if (LWEditGlobalDelegate* delegate = LWEditGlobalDelegateManager::delegateIfSet())
      delegate->blockAllManagersAndPalettes();
}

LWManagersAndPalettesBlock::~LWManagersAndPalettesBlock() {
  // Erased by value, so brackets may close in any order, and before the delegate call, so admits
  // already answers true while the last block is lifted.
  std::erase(openBlocks(), this);
  if (openBlocks().empty())
    if (LWEditGlobalDelegate* delegate = LWEditGlobalDelegateManager::delegateIfSet())
      delegate->unblockAllManagersAndPalettes();
}

void LWManagersAndPalettesBlock::admit(const void* objectBorrowed) {
  if (objectBorrowed && std::find(admitted_.begin(), admitted_.end(), objectBorrowed) == admitted_.end())
    admitted_.push_back(objectBorrowed);
}

int32_t LWManagersAndPalettesBlock::depth() { return int32_t(openBlocks().size()); }

bool LWManagersAndPalettesBlock::admits(const void* object) {
  const auto& blocks = openBlocks();
  if (blocks.empty() || gAdmitting > 0) return true;
  return object && std::any_of(blocks.begin(), blocks.end(), [object](const LWManagersAndPalettesBlock* block) {
           return std::find(block->admitted_.begin(), block->admitted_.end(), object) != block->admitted_.end();
         });
}

uint64_t LWManagersAndPalettesBlock::currentSession() {
  return openBlocks().empty() ? 0 : openBlocks().back()->serial_;
}

bool LWManagersAndPalettesBlock::isOpen(uint64_t session) {
  const auto& blocks = openBlocks();
  return session != 0 && std::any_of(blocks.begin(), blocks.end(), [session](const LWManagersAndPalettesBlock* block) {
           return block->serial_ == session;
         });
}

LWManagersAndPalettesBlock::Admitting::Admitting(bool admit) : admit_(admit) {
  if (admit_) ++gAdmitting;
}

LWManagersAndPalettesBlock::Admitting::~Admitting() {
  if (admit_) --gAdmitting;
}
