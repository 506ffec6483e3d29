/*
 * Finds a setting by trying a chain of dictionaries in order, and writes back only the first of
 * them. Constructing an object reads its file through readDomain() and enters the object in a
 * process-wide list; readDomain() walks that list first, so that values still waiting in memory
 * reach the file before it is read. setObject() changes the dictionary, marks the object dirty and
 * starts a timer, and save() clears both marks again. A stamp kept beside each file's values tells
 * synchronize() whether to read that file again. The list and the flags have no lock.
 */
#include "platform/foundation/UserDefaults.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace fs = std::filesystem;

namespace pf {

namespace {

// Identifies one version of a file: an atomic write makes a new inode, an edit in place a new time or size.
int64_t fileStamp(const fs::path& path) {
  struct stat st;
  // 0 stands for "no file", so a file that appears later gets another stamp and synchronize()
  // picks it up.
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return 0;
  int64_t ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  // The shift leaves the low 20 bits to sizes below 1 MiB, so a small change of size and a change
  // of inode touch different bits.
  return ns ^ (static_cast<int64_t>(st.st_ino) << 20) ^ static_cast<int64_t>(st.st_size);
}

// A settings file is small; anything larger is not one.
constexpr uint64_t MaximumDefaultsFileSize = uint64_t(16) << 20;

Ref<UserDefaults>& sharedDefaults() {
  static Ref<UserDefaults> shared;
  return shared;
}

// Every defaults object of the process, so that unwritten changes are written before a file is read and at exit.
// Never destroyed: objects may go away during exit.
std::vector<UserDefaults*>& liveDefaults() {
  static auto* all = new std::vector<UserDefaults*>;
  return *all;
}

// "he_IL.UTF-8@euro" → "he-IL"; "C" and "POSIX" → "en".
String languageIdentifier(const std::string& locale) {
  std::string id = locale.substr(0, locale.find_first_of(".@"));
  // A locale such as ".UTF-8" has nothing before the dot; the empty answer makes the caller skip
  // it.
  if (id.empty()) return String();
  if (id == "C" || id == "POSIX") return "en";
  for (char& c : id) {
    if (c == '_') c = '-';
  }
  return String::fromUTF8(id);
}

}  // namespace

// Takes the entries of LANGUAGE first and the locale itself last, dropping empty and repeated
// ones: LANGUAGE="he:en" with LANG="en_US.UTF-8" gives he, en, en-US.
Ref<Array> preferredLanguagesFromEnvironment() {
  auto list = pf::make<MutableArray>();
  auto add = [&](const std::string& locale) {
    String id = languageIdentifier(locale);
    if (!id.isEmpty() && !list->containsObject(box(id).get())) list->addObject(box(id));
  };
  // LANGUAGE is a priority list, honoured only when a locale is set at all.
  const char* lang = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // A variable set to the empty string counts as unset, and the search goes on to the next name.
    if (const char* v = getenv(name); v && *v) {
      lang = v;
      break;
    }
  }
  if (const char* language = getenv("LANGUAGE"); language && *language && lang && std::string(lang) != "C") {
    std::string all = language;
    size_t start = 0;
    // The test includes the end of the string: "he:" yields "he" and then an empty piece, which
    // add() drops before the missing colon ends the loop.
    while (start <= all.size()) {
      size_t colon = all.find(':', start);
      add(all.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
  }
  if (lang) add(lang);
  if (list->isEmpty()) list->addObject(box("en"));
  return list;
}

// The pointer is borrowed from the static reference; a caller that keeps it across
// resetStandardUserDefaults() needs a Ref of its own.
UserDefaults* UserDefaults::standardUserDefaults() {
  Ref<UserDefaults>& shared = sharedDefaults();
  if (!shared) shared = pf::make<UserDefaults>(ApplicationDefaultsDomain);
  return shared.get();
}

// When this was the last reference, the destructor runs here and writes the pending changes, so
// the next object reads them back from the file.
void UserDefaults::resetStandardUserDefaults() { sharedDefaults() = nullptr; }

// An empty path marks a domain without a file, and callers test for it. The bare name is checked
// as well as the file name, because ".." with the suffix becomes "...plist", an ordinary name.
fs::path UserDefaults::pathForDomain(const String& domain) {
  String fileName = domain + ".plist";
  if (domain.isEmpty() || !isSafeFileName(domain) || !isSafeFileName(fileName)) return {};
  return settingsDirectory() / pathFromString(fileName);
}

void UserDefaults::writePendingChangesTo(const fs::path& path) {
  if (path.empty()) return;
  for (UserDefaults* d : liveDefaults()) {
    if (d->dirty_ && d->path_ == path) d->save();
  }
}

void UserDefaults::writeAllPendingChanges() {
  for (UserDefaults* d : liveDefaults()) {
    if (d->dirty_) d->save();
  }
}

// The stamp is taken before the file is read. If another process writes in between, the old stamp
// merely causes one more read later; taken afterwards, it would hide that change. The answer is
// never null, so lookups need no check.
Ref<MutableDictionary> UserDefaults::readDomain(const fs::path& path, int64_t* stamp) {
  // What this process changed and has not written yet is written first, so that every reader sees it.
  writePendingChangesTo(path);
  *stamp = fileStamp(path);
  std::error_code ec;
  if (path.empty() || !fs::exists(path, ec)) return pf::make<MutableDictionary>();
  PropertyList::Limits limits;
  limits.maxBytes = MaximumDefaultsFileSize;
  Ref<Error> error;
  Ref<Object> root = PropertyList::readFromFile(path, nullptr, &error, limits);
  // The cast of a null root is null too, so a failed read and a root of another type share this
  // branch; the presence of an error tells them apart in the log.
  auto* dict = dynamic_cast<Dictionary*>(root.get());
  if (!dict) {
    log("UserDefaults: %s cannot be read and counts as empty (%@)", path.c_str(),
        error ? error->localizedDescription() : String("not a dictionary"));
    return pf::make<MutableDictionary>();
  }
  return dict->mutableCopy();
}

// Enters the list last: readDomain() walks the list, and an object found there must already have
// its values.
UserDefaults::UserDefaults(const String& domain, bool readOnly)
    : domain_(domain), readOnly_(readOnly), path_(pathForDomain(domain)), registration_(pf::make<MutableDictionary>()) {
  if (path_.empty()) log("UserDefaults: the domain \"%@\" is not a usable file name and is kept in memory only", domain);
  values_ = readDomain(path_, &stamp_);
  self_ = std::make_shared<UserDefaults*>(this);
  // A static initializer runs once, so the exit handler is registered once however many objects
  // are made.
  static const bool atExitRegistered = [] {
    std::atexit(writeAllPendingChanges);
    return true;
  }();
  (void)atExitRegistered;
  liveDefaults().push_back(this);
}

// Clears the back pointer first, so a delayed call finds nothing to save, and leaves the list only
// after the last write.
UserDefaults::~UserDefaults() {
  *self_ = nullptr;
  if (writeTimer_) writeTimer_->invalidate();
  if (dirty_) save();
  std::erase(liveDefaults(), this);
}

Ref<UserDefaults> UserDefaults::openReadOnly(const String& domain) { return pf::make<UserDefaults>(domain, true); }

void UserDefaults::addSuiteNamed(const String& domain) {
  // A lookup already searches these two domains at fixed places, so adding them as suites is
  // ignored.
  if (domain == domain_ || domain == GlobalDefaultsDomain) return;
  for (const auto& s : suites_) {
    if (s.name == domain) return;
  }
  Domain d;
  d.name = domain;
  d.path = pathForDomain(domain);
  d.values = readDomain(d.path, &d.stamp);
  // Suites are searched in the order they were added, so the earlier one wins for a key both hold.
  suites_.push_back(std::move(d));
}

void UserDefaults::removeSuiteNamed(const String& domain) {
  std::erase_if(suites_, [&](const Domain& d) { return d.name == domain; });
}

// Reads the global file only when a lookup gets past the own domain and the suites, or when all
// keys are listed. Afterwards global_.values is set even if the file is absent.
void UserDefaults::ensureGlobalDomain() const {
  if (globalRead_) return;
  globalRead_ = true;
  global_.name = GlobalDefaultsDomain;
  global_.path = pathForDomain(GlobalDefaultsDomain);
  global_.values = readDomain(global_.path, &global_.stamp);
}

// The first domain that holds the key decides, whatever the type of its value: an array in the own
// domain hides a number in a suite, and integerForKey() then answers 0.
Ref<Object> UserDefaults::objectForKey(const String& key) const {
  if (Object* o = values_->objectForKey(key)) return Ref<Object>(o);
  for (const auto& s : suites_) {
    if (Object* o = s.values->objectForKey(key)) return Ref<Object>(o);
  }
  ensureGlobalDomain();
  if (Object* o = global_.values->objectForKey(key)) return Ref<Object>(o);
  if (Object* o = registration_->objectForKey(key)) return Ref<Object>(o);
  if (key == String("AppleLanguages")) return preferredLanguagesFromEnvironment();
  return nullptr;
}

String UserDefaults::stringForKey(const String& key) const {
  Ref<Object> o = objectForKey(key);
  if (auto* s = dynamic_cast<StringObject*>(o.get())) return s->value();
  if (auto* n = dynamic_cast<Number*>(o.get())) return n->description();
  return String();
}

Ref<Array> UserDefaults::arrayForKey(const String& key) const { return cast<Array>(objectForKey(key)); }

// One item of another type rejects the whole array: ["a", 3] gives null, while an empty array
// passes.
Ref<Array> UserDefaults::stringArrayForKey(const String& key) const {
  Ref<Array> a = arrayForKey(key);
  if (!a) return nullptr;
  for (const auto& item : *a) {
    if (!dynamic_cast<StringObject*>(item.get())) return nullptr;
  }
  return a;
}

Ref<Dictionary> UserDefaults::dictionaryForKey(const String& key) const { return cast<Dictionary>(objectForKey(key)); }

Ref<Data> UserDefaults::dataForKey(const String& key) const { return cast<Data>(objectForKey(key)); }

int64_t UserDefaults::integerForKey(const String& key) const {
  Ref<Object> o = objectForKey(key);
  if (auto* n = dynamic_cast<Number*>(o.get())) return n->isFloatingPoint() ? static_cast<int64_t>(n->doubleValue())
                                                                            : n->longLongValue();
  if (auto* s = dynamic_cast<StringObject*>(o.get())) return s->value().longLongValue();
  return 0;
}

double UserDefaults::doubleForKey(const String& key) const {
  Ref<Object> o = objectForKey(key);
  if (auto* n = dynamic_cast<Number*>(o.get())) return n->doubleValue();
  if (auto* s = dynamic_cast<StringObject*>(o.get())) return s->value().doubleValue();
  return 0;
}

bool UserDefaults::boolForKey(const String& key) const {
  Ref<Object> o = objectForKey(key);
  if (auto* n = dynamic_cast<Number*>(o.get())) return n->boolValue();
  if (auto* s = dynamic_cast<StringObject*>(o.get())) return s->value().boolValue();
  return false;
}

// The key and value are checked before the read-only test, so an invalid value raises on a
// read-only object too.
void UserDefaults::setObject(Ref<Object> value, const String& key) {
  if (key.isNull()) Exception::raise(InvalidArgumentException, "UserDefaults: a key is needed");
  if (value && !PropertyList::isValid(value.get())) {
    Exception::raise(InvalidArgumentException, "Attempt to insert non-property list object %@ for key %@",
                     value->description(), key);
  }
  if (readOnly_) {
    log("UserDefaults: the domain %@ is read-only; %@ is not changed", domain_, key);
    return;
  }
  if (value) {
    values_->setObject(value->copy(), key);
  } else {
    // Removing a key that the own domain lacks changes nothing, so it causes neither a write nor a
    // notification.
    if (!values_->containsKey(key)) return;
    values_->removeObjectForKey(key);
  }
  if (!path_.empty()) {
    dirty_ = true;
    // One write for all the changes of the next moment.
    if (!writeTimer_ || !writeTimer_->isValid()) {
      std::weak_ptr<UserDefaults*> self = self_;
      // Later changes do not extend the delay: with changes at 0.0 and 0.9 seconds, both are
      // written at about 1.0.
      writeTimer_ = RunLoop::current()->performAfterDelay(
          self_.get(), WriteDelay,
          [self] {
            if (auto alive = self.lock(); alive && *alive && (*alive)->dirty_) (*alive)->save();
          },
          {RunLoopCommonModes});
    }
  }
  // Posted after the dictionary has changed, so an observer that looks the key up gets the new
  // value.
  NotificationCenter::defaultCenter().postNotification(UserDefaultsDidChangeNotification, this);
}

void UserDefaults::setString(const String& value, const String& key) {
  setObject(value.isNull() ? Ref<Object>() : Ref<Object>(box(value)), key);
}

bool UserDefaults::save() {
  dirty_ = false;
  // This write covers everything the timer was waiting for; dropping it also lets the next change
  // start a new one.
  if (writeTimer_) {
    writeTimer_->invalidate();
    writeTimer_ = nullptr;
  }
  if (path_.empty()) return lastWriteOK_ = true;
  Ref<Error> error;
  std::error_code ec;
  // The error code is not examined: a folder that cannot be made shows up as a failed write just
  // below.
  fs::create_directories(path_.parent_path(), ec);
  lastWriteOK_ = PropertyList::writeToFile(values_.get(), path_, PropertyList::Format::XML, &error);
  if (!lastWriteOK_) {
    log("UserDefaults: could not write %s (%@)", path_.c_str(), error ? error->localizedDescription() : String());
  }
  // Takes over the stamp of the file just written, so that synchronize() does not read this
  // object's own write back.
  stamp_ = fileStamp(path_);
  return lastWriteOK_;
}

void UserDefaults::registerDefaults(const Dictionary& defaults) {
  for (const auto& [key, value] : defaults) registration_->setObject(value, key);
}

Ref<Dictionary> UserDefaults::dictionaryRepresentation() const {
  ensureGlobalDomain();
  auto all = pf::make<MutableDictionary>();
  // From the last searched to the first, so that earlier domains win.
  all->addEntriesFromDictionary(*registration_);
  // The environment fills in only where registration and the global domain are both silent; suites
  // and the own domain may still replace it below.
  if (!registration_->containsKey("AppleLanguages") && !global_.values->containsKey("AppleLanguages")) {
    all->setObject(preferredLanguagesFromEnvironment(), "AppleLanguages");
  }
  all->addEntriesFromDictionary(*global_.values);
  // Goes backwards because each call overwrites: with suites A and B added in that order, B is
  // applied first and A replaces it.
  for (auto it = suites_.rbegin(); it != suites_.rend(); ++it) all->addEntriesFromDictionary(*it->values);
  all->addEntriesFromDictionary(*values_);
  return all;
}

bool UserDefaults::synchronize() {
  // Unwritten changes, this object's and those of other objects of this process, are written first.
  if (dirty_) save();
  writePendingChangesTo(path_);
  // A changed file brings a new dictionary, so one obtained earlier from persistentDomain() no
  // longer follows this object.
  if (!path_.empty() && fileStamp(path_) != stamp_) values_ = readDomain(path_, &stamp_);
  for (auto& s : suites_) {
    writePendingChangesTo(s.path);
    // A suite without a file has stamp 0 on both sides and is not read again.
    if (fileStamp(s.path) != s.stamp) s.values = readDomain(s.path, &s.stamp);
  }
  if (globalRead_) writePendingChangesTo(global_.path);
  if (globalRead_ && fileStamp(global_.path) != global_.stamp) {
    global_.values = readDomain(global_.path, &global_.stamp);
  }
  // Tells of this object's own writes only, and is true when there has been none.
  return lastWriteOK_;
}

}  // namespace pf
