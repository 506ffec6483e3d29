#pragma once
// The heartbeat of the application: once per pass of the main run loop in its default mode, after the events of that
// pass, every registered client gets idleBeat. Documents and undo managers are clients; deferred work runs there.

#include "foundation/containers/LWMutableNonRetainingArray.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"

class LWIdleBeatManagerClient {
 public:
  virtual ~LWIdleBeatManagerClient() = default;
  virtual void idleBeat() = 0;
};

class LWIdleBeatManager : public pf::Object {
 public:
  // The order value of the beat among the run loop's once-per-pass calls.
  static constexpr uint32_t BeatOrder = 350000;

  // The one instance, made on first use.
  static LWIdleBeatManager* sharedManager();

  LWIdleBeatManager();
  ~LWIdleBeatManager() override;

  // Appends the client, not retained; it must unregister before it goes away. The same client may be added twice.
  void registerForIdleBeat(LWIdleBeatManagerClient* client);
  // Removes one registration of the client; raises when it is not registered.
  void unregisterForIdleBeat(LWIdleBeatManagerClient* client);
  uint32_t clientCount() const { return clients->count(); }

  // Starts the heartbeat on the current run loop; sent once launching has finished.
  void applicationDidFinishLaunching();
  // Stops the heartbeat (when the application quits, and between tests).
  void stopIdleBeat();
  // The heartbeat: re-arms itself for the next pass and sends idleBeat to every client in registration order.
  void idleBeat();

 private:
  void arm();

  pf::Ref<LWMutableNonRetainingArray<LWIdleBeatManagerClient>> clients;
  pf::RunLoop::Modes modes;
  pf::RunLoop* armedLoop_ = nullptr;
  pf::RunLoop::PerformToken armedToken_ = 0;
};
