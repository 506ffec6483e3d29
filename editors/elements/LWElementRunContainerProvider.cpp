/*
 * Maps offsets in an element's own text to the boxes that show them. The three queries share walk,
 * which steps through the run strike by strike in the master's offsets and hands each piece over
 * in offsets counted from the run's start.
 */
#include "editors/elements/LWElementRunContainerProvider.h"

#include "layout/render/LWStrikeBox.h"

template <class Visit>
void LWElementRunContainerProvider::walk(Visit&& visit) {
  if (!master_) return;
  const pf::Range run = runRange();
  if (run.location == pf::NotFound) return;
  const uint32_t end = run.location + run.length;
  uint32_t titleOffset = 0;
  for (uint32_t cursor = run.location; cursor < end;) {
    const LWStrikeBox* container = master_->strikeContainerProviderGetContainerForOffset(cursor);
    if (!container) return;
    LWStrike* strike = container->strikeAtOffset(cursor);
    const uint32_t length = strike ? strike->strikeLogicalLength() : 0;
    // Nothing laid out here gives no length to step by: the walk ends rather than stand still.
    if (length == 0) return;
    // With a run at 100 laid out as strikes of 7 and 5, the visits get {0, 7} and {7, 5}; offset 8
    // is then found in the second.
    if (visit(container, pf::Range{titleOffset, length})) return;
    titleOffset += length;
    cursor += length;
  }
}

std::vector<const LWStrikeBox*> LWElementRunContainerProvider::allContainers() {
  std::vector<const LWStrikeBox*> containers;
  walk([&](const LWStrikeBox* container, pf::Range) {
    // Only neighbouring repeats are merged: pieces in A, A, B give A, B, while A, B, A stays as it
    // is.
    if (containers.empty() || containers.back() != container) containers.push_back(container);
    return false;
  });
  return containers;
}

const LWStrikeBox* LWElementRunContainerProvider::strikeContainerProviderGetContainerForOffset(uint32_t offset) {
  const LWStrikeBox* found = nullptr;
  walk([&](const LWStrikeBox* container, pf::Range piece) {
    if (offset >= piece.location && offset < piece.location + piece.length) found = container;
    return found != nullptr;
  });
  return found;
}

bool LWElementRunContainerProvider::isRelevantContainer(const LWStrikeBox& container) {
  bool relevant = false;
  walk([&](const LWStrikeBox* shown, pf::Range) {
    relevant = shown == &container;
    return relevant;
  });
  return relevant;
}
