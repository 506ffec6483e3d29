#pragma once
// The front client of a palette or a style manager, with the client it displaced. A modal window (a style editor)
// registers over a document's editor and, when its session ends, hands the palette back to the client it
// displaced; a client that resigns while behind the front one is forgotten, so nothing hands the palette back to
// a client that went.
//
// While style editing sessions run the palettes and managers are blocked: the front client goes and is held; only
// an open session's own objects may register over the block (LWManagersAndPalettesBlock::admits). Any other
// registration is refused and remembered instead, so that when the block is lifted the last client to ask that has
// not resigned (the one in front before, unless another asked since) is in front again, unless a session's object
// is still in front.
//
// Clients are held without counting: every client resigns before it goes away.

#include <vector>

#include "editing/LWManagersAndPalettesBlock.h"

template <class Client>
class LWFrontClientSlot {
 public:
  Client* front() const { return front_; }
  // The client that was in front before the front one registered (null once it resigned).
  Client* displaced() const { return displaced_; }
  bool blocked() const { return blocked_; }

  // True when the front changed; null leaves no front client (while blocked, only a session's own scope clears
  // a front it put there; the clients waiting for the block's end stay).
  bool registerClient(Client* client) {
    if (blocked_) {
      if (!client) {
        if (!front_ || !LWManagersAndPalettesBlock::admits(nullptr)) return false;
        return setFront(nullptr);
      }
      if (!LWManagersAndPalettesBlock::admits(LWWholeObject(client))) {
        forgetWaiting(client);
        waiting_.push_back(client);
        return false;
      }
    }
    return setFront(client);
  }
  // True when the front changed (only the front client's resignation is).
  bool resignClient(Client* client) {
    if (!client) return false;
    if (client == displaced_) displaced_ = nullptr;
    forgetWaiting(client);
    if (client != front_) return false;
    front_ = nullptr;
    return true;
  }
  // True when the front changed.
  bool block() {
    if (blocked_) return false;
    blocked_ = true;
    waiting_.clear();
    if (front_) waiting_.push_back(front_);
    return setFront(nullptr);
  }
  // True when the front changed: the last client to ask that has not resigned is in front again when nobody else
  // is.
  bool unblock() {
    if (!blocked_) return false;
    blocked_ = false;
    Client* last = waiting_.empty() ? nullptr : waiting_.back();
    waiting_.clear();
    if (front_ || !last) return false;
    return setFront(last);
  }

 private:
  void forgetWaiting(Client* client) { std::erase(waiting_, client); }
  bool setFront(Client* client) {
    if (client == front_) return false;
    displaced_ = front_;
    front_ = client;
    return true;
  }

  Client* front_ = nullptr;
  Client* displaced_ = nullptr;
  // While blocked: the clients refused (the one in front when the block began first), the last to ask at the end;
  // a handful at most, each once.
  std::vector<Client*> waiting_;
  bool blocked_ = false;
};

// A modal window's client resigns from a palette or manager (ui: registerFrontClient, resignFrontClient,
// frontClient, displacedClient) and hands it back to the client it displaced.
template <class UI, class Client>
void LWResignAndHandBack(UI& ui, Client* client) {
  // Resigning also when another came in front meanwhile makes the palette forget this client as the one to go back
  // to; only the front client hands the palette back.
  Client* previous = ui.frontClient() == client ? ui.displacedClient() : nullptr;
  ui.resignFrontClient(client);
  if (previous && previous != client) ui.registerFrontClient(previous);
}
