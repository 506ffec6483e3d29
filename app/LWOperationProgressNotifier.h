#pragma once
// What a long operation tells whoever shows its progress: an operation with a title, made of phases with titles,
// each phase with a progress value from 0 to 100. Operations may nest.

#include "platform/foundation/String.h"

class LWOperationProgressNotifier {
 public:
  virtual ~LWOperationProgressNotifier() = default;
  virtual void operationDidStart(const pf::String& title) = 0;
  // The innermost running operation ends.
  virtual void operationDidFinish() = 0;
  virtual void phaseDidStart(const pf::String& title) = 0;
  virtual void phaseDidFinish() = 0;
  virtual void updatePhaseProgress(float progress) = 0;
};
