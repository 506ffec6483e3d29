/*
 * Keeps each registration as a shared entry in two places: one list of everything, and either a
 * list under its name or the list of those that take any name. A post gathers its matches into a
 * list of its own before calling them, so callbacks may add, remove or post again without
 * disturbing the loop. Removals all go through removeIf, which marks an entry and then drops it
 * from the lists; a running post checks that mark.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace pf {

String Notification::description() const {
  return String::format("<Notification %@ object %@>", name_, object_ ? object_->description() : String("(null)"));
}

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter* center = new NotificationCenter();  // never destroyed: observers may leave at exit
  return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(const void* observer, const String& name,
                                                          const Object* object, Callback callback) {
  // Tokens grow and entries are only appended, so each list stays sorted by token; the merge in
  // postNotification relies on this.
  auto entry = std::make_shared<Entry>(Entry{nextToken_++, observer, name, object, std::move(callback)});
  entries_.push_back(entry);
  if (name.isNull()) {
    anyName_.push_back(entry);
  } else {
    byName_[name].push_back(std::move(entry));
  }
  // The named branch has moved from entry by now, so the token is read through the list.
  return entries_.back()->token;
}

void NotificationCenter::removeIf(const std::function<bool(const Entry&)>& pred) {
  bool any = false;
  for (auto& e : entries_) {
    if (pred(*e)) {
      // A post under way holds its own list of entries; the mark keeps it from calling this one.
      e->removed = true;
      any = true;
    }
  }
  if (!any) return;
  auto gone = [](const std::shared_ptr<Entry>& e) { return e->removed; };
  std::erase_if(entries_, gone);
  // A running post still shares ownership of its entries, so a callback that removes itself is not
  // destroyed while it executes.
  std::erase_if(anyName_, gone);
  for (auto it = byName_.begin(); it != byName_.end();) {
    std::erase_if(it->second, gone);
    it = it->second.empty() ? byName_.erase(it) : std::next(it);
  }
}

void NotificationCenter::removeObserver(const void* observer) {
  // Registrations used only by token may all have a null observer; without this return, null would
  // match every one of them.
  if (!observer) return;
  removeIf([observer](const Entry& e) { return e.observer == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const String& name, const Object* object) {
  if (!observer) return;
  removeIf([&](const Entry& e) {
    return e.observer == observer && (name.isNull() || e.name == name) && (!object || e.object == object);
  });
}

void NotificationCenter::removeObserverToken(Token token) {
  removeIf([token](const Entry& e) { return e.token == token; });
}

void NotificationCenter::collect(const EntryList& list, const Object* sender, EntryList& out) {
  for (const auto& e : list) {
    // A post without a sender reaches only the entries registered for any sender.
    if (!e->object || e->object == sender) out.push_back(e);
  }
}

void NotificationCenter::postNotification(const Notification& notification) {
  EntryList targets;
  if (auto it = byName_.find(notification.name()); it != byName_.end()) {
    collect(it->second, notification.object(), targets);
  }
  size_t named = targets.size();
  collect(anyName_, notification.object(), targets);
  // Both lists are in registration order; merge them by token.
  if (named != 0 && named != targets.size()) {
    // Named tokens 1, 4 followed by any-name tokens 2, 3 become 1, 2, 3, 4.
    std::inplace_merge(targets.begin(), targets.begin() + static_cast<ptrdiff_t>(named), targets.end(),
                       [](const auto& a, const auto& b) { return a->token < b->token; });
  }
  for (const auto& e : targets) {
    if (!e->removed) e->callback(notification);
  }
}

void NotificationCenter::postNotification(const String& name, Object* object, Ref<Dictionary> userInfo) {
  // Made on the heap so that an observer may keep the notification after the post.
  Ref<Notification> notification = make<Notification>(name, object, std::move(userInfo));
  postNotification(*notification);
}

}  // namespace pf
