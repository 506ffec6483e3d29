#include "app/LWNotifyingMenu.h"

#include <algorithm>

#include "platform/foundation/Assert.h"

namespace {

struct Client {
  LWNotifyingMenuClient* client;
  pf::Ref<pf::Object> hold;
};

std::vector<Client>& clients() {
  static auto* list = new std::vector<Client>();  // lives for the whole run
  return *list;
}

}  // namespace

LWNotifyingMenu::LWNotifyingMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {
  connect(this, &QMenu::aboutToShow, this, &LWNotifyingMenu::update);
}

void LWNotifyingMenu::addClient(LWNotifyingMenuClient* client) {
  auto* object = dynamic_cast<pf::Object*>(client);
  PF_ASSERT(object != nullptr);
  clients().push_back(Client{client, pf::Ref<pf::Object>(object)});
}

void LWNotifyingMenu::removeClient(LWNotifyingMenuClient* client) {
  std::erase_if(clients(), [client](const Client& c) { return c.client == client; });
}

size_t LWNotifyingMenu::clientCount() { return clients().size(); }

void LWNotifyingMenu::sendNotification() {
  // A copy: a client may add or remove clients while it is told.
  std::vector<Client> copy = clients();
  for (const Client& c : copy) c.client->notifyingMenuClientUpdate();
}

void LWNotifyingMenu::update() {
  sendNotification();
  // Validation of the items (their enabled state) follows from the actions' own update on show.
}
