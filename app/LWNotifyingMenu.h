#pragma once
// A menu that tells a class-wide list of clients whenever any menu of the class is about to be updated (before it
// is shown), so that clients rebuild their menus just before the user sees them. Clients are held with counted
// references; the same client added twice is told twice.

#include <QMenu>
#include <vector>

#include "platform/foundation/Object.h"

class LWNotifyingMenuClient {
 public:
  virtual ~LWNotifyingMenuClient() = default;
  virtual void notifyingMenuClientUpdate() = 0;
};

class LWNotifyingMenu : public QMenu {
  Q_OBJECT
 public:
  explicit LWNotifyingMenu(const QString& title, QWidget* parent = nullptr);

  // client must be a pf::Object; it is retained until removed.
  static void addClient(LWNotifyingMenuClient* client);
  // Removes every occurrence of the client.
  static void removeClient(LWNotifyingMenuClient* client);
  static void sendNotification();
  static size_t clientCount();

  // The menu's update: tells every client, then validates the items.
  void update();
};
