#pragma once
// What a long pass over a text tells the progress panel: the phase text, the visited offset as a percentage every
// 201 runs, then the end.

#include <cstdint>

#include "platform/foundation/String.h"

class LWOperationProgressNotifier {
 public:
  virtual ~LWOperationProgressNotifier() = default;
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
