#include "foundation/runtime/LWIdleBeatManager.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"

LWIdleBeatManager* LWIdleBeatManager::sharedManager() {
  static const pf::Ref<LWIdleBeatManager> shared = pf::make<LWIdleBeatManager>();
  return shared.get();
}

LWIdleBeatManager::LWIdleBeatManager()
    : clients(pf::make<LWMutableNonRetainingArray<LWIdleBeatManagerClient>>()), modes{pf::DefaultRunLoopMode} {}

LWIdleBeatManager::~LWIdleBeatManager() { stopIdleBeat(); }

void LWIdleBeatManager::registerForIdleBeat(LWIdleBeatManagerClient* client) { clients->addObject(client); }

void LWIdleBeatManager::unregisterForIdleBeat(LWIdleBeatManagerClient* client) { clients->removeObject(client); }

void LWIdleBeatManager::applicationDidFinishLaunching() {
  // Starting twice on the same loop would give two beats per pass.
  if (armedToken_ != 0 && armedLoop_ == pf::RunLoop::current()) return;
  idleBeat();
}

void LWIdleBeatManager::stopIdleBeat() {
  if (armedToken_ != 0 && armedLoop_) armedLoop_->cancelPerform(armedToken_);
  armedToken_ = 0;
  armedLoop_ = nullptr;
}

void LWIdleBeatManager::arm() {
  armedLoop_ = pf::RunLoop::current();
  armedToken_ = armedLoop_->perform(this, BeatOrder, modes, [this] {
    armedToken_ = 0;
    idleBeat();
  });
}

void LWIdleBeatManager::idleBeat() {
  stopIdleBeat();
  arm();
  // Clients may register or unregister others (or themselves) while the beat is delivered: walk a copy of the list
  // and skip whoever has left it meanwhile; clients added during the beat get their first one next time.
  const auto snapshot = clients->snapshot();
  for (LWIdleBeatManagerClient* client : snapshot) {
    if (clients->containsObject(client)) client->idleBeat();
  }
}
