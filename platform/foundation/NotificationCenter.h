#pragma once
// Notifications by name and sender, delivered synchronously to the observers registered for them.
//
// Observers and senders are matched by identity and are not retained: an observer must remove itself before it goes
// away. Posting calls the matching observers in registration order. The list is taken when the post starts, so an
// observer added while a post runs is not called for that post, and one removed while it runs (by itself or by
// another observer) is not called any more, not even for the post under way. Posts may nest.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace pf {

// One posted notification: its name, the object that sent it (not retained: the sender lives while it posts) and an
// optional dictionary of further information.
class Notification final : public Object {
 public:
  Notification(String name, Object* object, Ref<Dictionary> userInfo = nullptr)
      : name_(std::move(name)), object_(object), userInfo_(std::move(userInfo)) {}

  const String& name() const { return name_; }
  Object* object() const { return object_; }
  Dictionary* userInfo() const { return userInfo_.get(); }
  String description() const override;

 private:
  String name_;
  Object* object_;
  Ref<Dictionary> userInfo_;
};

class NotificationCenter {
 public:
  using Callback = std::function<void(const Notification&)>;
  // Names one registration; 0 is never answered.
  using Token = uint64_t;

  NotificationCenter();
  ~NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  // The process-wide centre.
  static NotificationCenter& defaultCenter();

  // Registers callback for the notifications named name (the null string: any name) sent by object (null: any
  // sender). observer identifies the registration for removeObserver and may be null when only the token is used.
  // The same observer may register several times; each registration is called on its own.
  Token addObserver(const void* observer, const String& name, const Object* object, Callback callback);

  // Removes every registration of observer.
  void removeObserver(const void* observer);
  // Removes the registrations of observer that match name and object, where a null name or object matches any
  // registration of that observer.
  void removeObserver(const void* observer, const String& name, const Object* object);
  // Removes one registration.
  void removeObserverToken(Token token);

  void postNotification(const Notification& notification);
  void postNotification(const String& name, Object* object = nullptr, Ref<Dictionary> userInfo = nullptr);

  // The number of registrations, for tests and diagnostics.
  size_t observerCount() const { return entries_.size(); }

 private:
  struct Entry {
    Token token;
    const void* observer;
    String name;
    const Object* object;
    Callback callback;
    bool removed = false;
  };
  using EntryList = std::vector<std::shared_ptr<Entry>>;

  void removeIf(const std::function<bool(const Entry&)>& pred);
  static void collect(const EntryList& list, const Object* sender, EntryList& out);

  Token nextToken_ = 1;
  // Every registration in registration order (tokens grow with it).
  EntryList entries_;
  // The same registrations, split by name for posting: named ones under their name, the rest in anyName_.
  std::unordered_map<String, EntryList> byName_;
  EntryList anyName_;
};

}  // namespace pf
