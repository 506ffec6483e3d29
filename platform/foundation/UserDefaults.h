#pragma once
// pf::UserDefaults: the user's settings, by key.
//
// A lookup searches, in order: the object's own domain, the suites added to it, the global domain "NSGlobalDomain",
// and the registration domain (values registered in memory by the code, never stored). The own domain is kept in
// one XML property-list file "<domain>.plist" in the settings folder ($XDG_CONFIG_HOME/tavren/). Every change is
// seen at once by this object and announced with "NSUserDefaultsDidChangeNotification" (the object is the defaults);
// changes are written to the file together, atomically, a moment later: by a delayed call on the current run loop,
// by synchronize(), when the object goes away, when another object of this process reads the same file, and at
// exit. A file that cannot be read counts as empty; it is replaced at the next write.
//
// standardUserDefaults() answers the application's domain "com.brisko.tavren"; another process (the previewer)
// reads that domain by name with openReadOnly().
//
// Main thread only.

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/foundation/Collections.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Values.h"

namespace pf {

inline const char* const UserDefaultsDidChangeNotification = "NSUserDefaultsDidChangeNotification";
inline const char* const ApplicationDefaultsDomain = "com.brisko.tavren";
inline const char* const GlobalDefaultsDomain = "NSGlobalDomain";

class UserDefaults final : public Object {
 public:
  // The application's defaults, made on first use.
  static UserDefaults* standardUserDefaults();
  // Drops the shared object, so that the next standardUserDefaults() starts afresh from the files.
  static void resetStandardUserDefaults();

  // The defaults of domain, read from its file. A read-only object never writes: its changes are refused and logged.
  // A domain whose name cannot be a file name ("", "..", "a/b") is kept in memory only.
  explicit UserDefaults(const String& domain = ApplicationDefaultsDomain, bool readOnly = false);
  ~UserDefaults() override;
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  // How long after a change its write waits for more changes to join it, in seconds.
  static constexpr double WriteDelay = 1.0;
  static Ref<UserDefaults> openReadOnly(const String& domain);

  const String& domain() const { return domain_; }
  bool isReadOnly() const { return readOnly_; }
  // The file of the own domain (empty when the domain is kept in memory only).
  const std::filesystem::path& filePath() const { return path_; }

  // Adds another domain, read from its file, searched after the own domain; it is never written.
  void addSuiteNamed(const String& domain);
  void removeSuiteNamed(const String& domain);

  Ref<Object> objectForKey(const String& key) const;
  // A string value, or the text of a number; the null string otherwise.
  String stringForKey(const String& key) const;
  Ref<Array> arrayForKey(const String& key) const;
  // The array when it holds strings only.
  Ref<Array> stringArrayForKey(const String& key) const;
  Ref<Dictionary> dictionaryForKey(const String& key) const;
  Ref<Data> dataForKey(const String& key) const;
  // Numbers, and strings read as numbers ("12", "YES"); 0 or false when absent or of another kind.
  int64_t integerForKey(const String& key) const;
  float floatForKey(const String& key) const { return static_cast<float>(doubleForKey(key)); }
  double doubleForKey(const String& key) const;
  bool boolForKey(const String& key) const;

  // Stores a copy of value in the own domain (null removes the key). Raises "NSInvalidArgumentException" for a
  // value a property list cannot hold.
  void setObject(Ref<Object> value, const String& key);
  void setString(const String& value, const String& key);
  void setInteger(int64_t value, const String& key) { setObject(Number::withLongLong(value), key); }
  void setFloat(float value, const String& key) { setObject(Number::withFloat(value), key); }
  void setDouble(double value, const String& key) { setObject(Number::withDouble(value), key); }
  void setBool(bool value, const String& key) { setObject(Number::withBool(value), key); }
  void removeObjectForKey(const String& key) { setObject(nullptr, key); }

  // Adds values to the registration domain (replacing those of the same keys).
  void registerDefaults(const Dictionary& defaults);
  // Every key visible through this object with the value a lookup answers.
  Ref<Dictionary> dictionaryRepresentation() const;
  // The own domain's stored values.
  Ref<Dictionary> persistentDomain() const { return values_; }

  // Writes the changes not written yet, then reads the own domain and the suites again when their files changed on
  // disk (written by another process or object); answers whether the last write succeeded.
  bool synchronize();
  // Whether changes wait to be written.
  bool hasUnwrittenChanges() const { return dirty_; }

 private:
  struct Domain {
    String name;
    std::filesystem::path path;
    Ref<MutableDictionary> values;
    int64_t stamp = 0;  // modification time of the file when read, to notice changes
  };
  static std::filesystem::path pathForDomain(const String& domain);
  static Ref<MutableDictionary> readDomain(const std::filesystem::path& path, int64_t* stamp);
  void ensureGlobalDomain() const;
  bool save();
  // Writes the unwritten changes of every object of this process that keeps path.
  static void writePendingChangesTo(const std::filesystem::path& path);
  static void writeAllPendingChanges();

  String domain_;
  bool readOnly_;
  std::filesystem::path path_;
  Ref<MutableDictionary> values_;
  int64_t stamp_ = 0;
  std::vector<Domain> suites_;
  mutable bool globalRead_ = false;
  mutable Domain global_;
  Ref<MutableDictionary> registration_;
  bool lastWriteOK_ = true;
  bool dirty_ = false;
  Ref<Timer> writeTimer_;
  // Points to this object while it lives, so that a delayed write that outlives it does nothing.
  std::shared_ptr<UserDefaults*> self_;
};

// The user's preferred languages from the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) as identifiers such as
// "he-IL" or "en", most preferred first; ["en"] when none is set. The global domain answers them for "AppleLanguages"
// unless it stores its own.
Ref<Array> preferredLanguagesFromEnvironment();

}  // namespace pf
