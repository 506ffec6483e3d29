#pragma once
// What a long operation tells whoever shows its progress (the application's progress panel): an operation with a
// title, made of phases with titles, each phase with a progress value from 0 to 100; operations may nest. A long
// pass over a text reports its phase, the visited offset as a percentage every 201 runs, then the end.

#include <cstdint>

#include "platform/foundation/String.h"

class LWOperationProgressNotifier {
 public:
  virtual ~LWOperationProgressNotifier() = default;
  // The operation around the phases; a pass over a text reports phases only, so these do nothing unless the
  // notifier shows operations.
  virtual void operationDidStart(const pf::String& /*title*/) {}
  // The innermost running operation ends.
  virtual void operationDidFinish() {}
  virtual void phaseDidStart(const pf::String& phase) = 0;
  virtual void updatePhaseProgress(float percent) = 0;
  virtual void phaseDidFinish() = 0;
};

// Counts visited runs and reports the offset every 201 runs.
class LWRunProgress {
 public:
  LWRunProgress(LWOperationProgressNotifier* notifier, const char* phase, uint32_t length);
  ~LWRunProgress();
  void visited(uint32_t offset);

 private:
  LWOperationProgressNotifier* notifier_;
  uint32_t length_;
  int32_t counter_ = 0;
};
