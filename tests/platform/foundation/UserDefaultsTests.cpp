/*
 * Exercises UserDefaults against property list files in the settings directory. A typical check
 * writes through one object, then makes another for the same domain and asks what it sees, which
 * shows what was stored or is still waiting to be written. Values are looked up in the object's
 * own domain, in added suites and among registered fallbacks, and the typed getters convert what
 * they find. The notification centre and the current run loop are shared by the process, so
 * observers are removed and a replaced loop is put in place only for the length of a test.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/String.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "support/TestEnvironment.h"

using namespace pf;
namespace fs = std::filesystem;

namespace {

// Each test works in its own domain, so that the tests do not see one another's files.
String freshDomain() {
  // The process id keeps test processes running side by side apart, and the counter keeps apart
  // the domains within one process.
  static int n = 0;
  return String::format("test.defaults.%d.%d", static_cast<int>(getpid()), ++n);
}

// Counts the change notifications sent by one defaults object.
struct ChangeCounter {
  // Passing d as the sender leaves out writes by other defaults objects. The callback keeps this
  // counter's address, so the counter must not be copied or moved while it is registered.
  explicit ChangeCounter(UserDefaults* d) {
    NotificationCenter::defaultCenter().addObserver(this, UserDefaultsDidChangeNotification, d,
                                                    [this](const Notification&) { ++count; });
  }
  // Removal uses the same address as registration; without it the centre would call into a counter
  // that no longer exists.
  ~ChangeCounter() { NotificationCenter::defaultCenter().removeObserver(this); }
  int count = 0;
};

}  // namespace

TEST(UserDefaults, RegisteredSetPersistedAndReadBack) {
  String domain = freshDomain();
  auto defaults = pf::make<UserDefaults>(domain);
  defaults->registerDefaults(Dictionary{{"lwdefaultUnits", box(int32_t(1))},
                                        {"LWSaveDocumentsAsPackages", box(false)},
                                        {"characterStyleVariationNames", pf::make<Array>(std::initializer_list<Ref<Object>>{box("base"), box("b")})}});
  // Nothing has been set yet, so both answers come from the registered values.
  EXPECT_EQ(defaults->integerForKey("lwdefaultUnits"), 1);
  EXPECT_EQ(defaults->stringArrayForKey("characterStyleVariationNames")->count(), 2u);

  defaults->setInteger(3, "lwdefaultUnits");  // shadows the registered value
  defaults->setBool(true, "LWSaveDocumentsAsPackages");
  defaults->setDouble(0.25, "zoom");
  defaults->setFloat(1.5f, "scale");
  defaults->setString("Variable #16", "name");
  const uint8_t bytes[] = {1, 2, 3};
  defaults->setObject(Data::withBytes(bytes, 3), "LWSortingOptionsLastSortingOptions");
  defaults->setObject(pf::make<Dictionary>(std::initializer_list<Dictionary::Entry>{{"k", box("v")}}), "dict");
  defaults->setInteger(-1, "LWQuickViewPreviewLimit");
  // The key is set first so that the removal has something to take away; the second object must
  // then find nothing.
  defaults->setString("gone", "removed");
  defaults->removeObjectForKey("removed");
  // Synchronizing before the file checks makes sure that the changes have been written out.
  EXPECT_TRUE(defaults->synchronize());
  EXPECT_TRUE(fs::exists(defaults->filePath()));
  EXPECT_EQ(defaults->filePath(), settingsDirectory() / (domain.utf8() + ".plist"));

  // A fresh object reads what the first one wrote; registered values are not stored.
  auto again = pf::make<UserDefaults>(domain);
  EXPECT_EQ(again->integerForKey("lwdefaultUnits"), 3);
  EXPECT_TRUE(again->boolForKey("LWSaveDocumentsAsPackages"));
  EXPECT_DOUBLE_EQ(again->doubleForKey("zoom"), 0.25);
  EXPECT_FLOAT_EQ(again->floatForKey("scale"), 1.5f);
  EXPECT_EQ(again->stringForKey("name"), String("Variable #16"));
  EXPECT_EQ(again->dataForKey("LWSortingOptionsLastSortingOptions")->length(), 3u);
  EXPECT_EQ(again->dictionaryForKey("dict")->stringForKey("k"), String("v"));
  EXPECT_FALSE(again->objectForKey("removed"));
  EXPECT_FALSE(again->objectForKey("characterStyleVariationNames"));

  // The previewer opens the domain by name, read-only, and as a suite of a fresh object.
  auto reader = UserDefaults::openReadOnly(domain);
  EXPECT_EQ(reader->integerForKey("LWQuickViewPreviewLimit"), -1);
  {
    // The capture lives only in this block, so the single line it counts belongs to the refused
    // write.
    LogCapture capture;
    reader->setInteger(5, "LWQuickViewPreviewLimit");
    EXPECT_EQ(capture.lines().size(), 1u);
  }
  // Another fresh object still reads -1, so the refused value reached neither the file nor other
  // readers.
  EXPECT_EQ(pf::make<UserDefaults>(domain)->integerForKey("LWQuickViewPreviewLimit"), -1);
  auto other = pf::make<UserDefaults>(freshDomain(), true);
  // The new domain lacks the key and answers 0; once the suite is added, the same lookup goes on
  // to that domain and finds -1.
  EXPECT_EQ(other->integerForKey("LWQuickViewPreviewLimit"), 0);
  other->addSuiteNamed(domain);
  EXPECT_EQ(other->integerForKey("LWQuickViewPreviewLimit"), -1);
}

TEST(UserDefaults, TypedGettersConvertAndRefuseOtherKinds) {
  auto d = pf::make<UserDefaults>(freshDomain());
  d->setString("42", "text number");
  d->setString("YES", "text yes");
  d->setInteger(7, "number");
  d->setDouble(2.75, "real");
  EXPECT_EQ(d->integerForKey("text number"), 42);
  EXPECT_TRUE(d->boolForKey("text yes"));
  EXPECT_EQ(d->stringForKey("number"), String("7"));
  // The fraction is cut off, not rounded: 2.75 gives 2.
  EXPECT_EQ(d->integerForKey("real"), 2);
  // Numbers and text convert into each other, but never into an array or data; such a request
  // answers null.
  EXPECT_FALSE(d->arrayForKey("number"));
  EXPECT_FALSE(d->dataForKey("text number"));
  // A missing key answers 0, false or a null string, so a stored 0 looks the same as no value;
  // objectForKey() tells them apart.
  EXPECT_EQ(d->integerForKey("absent"), 0);
  EXPECT_FALSE(d->boolForKey("absent"));
  EXPECT_TRUE(d->stringForKey("absent").isNull());
  d->setObject(pf::make<Array>(std::initializer_list<Ref<Object>>{box("a"), box(int32_t(1))}), "mixed");
  EXPECT_TRUE(d->arrayForKey("mixed"));
  // One element that is not a string makes the whole request fail, although arrayForKey() still
  // returns the array.
  EXPECT_FALSE(d->stringArrayForKey("mixed"));

  // A value stored is a copy: changing the caller's dictionary afterwards changes nothing.
  auto mutableValue = pf::make<MutableDictionary>();
  mutableValue->setObject(box("before"), "k");
  d->setObject(mutableValue, "copied");
  mutableValue->setObject(box("after"), "k");
  EXPECT_EQ(d->dictionaryForKey("copied")->stringForKey("k"), String("before"));

  // Only property list kinds can be stored. Null and a plain Object throw, and the key stays
  // absent afterwards.
  EXPECT_THROW(d->setObject(Ref<Object>(Null::shared()), "null"), Exception);
  EXPECT_THROW(d->setObject(pf::make<Object>(), "object"), Exception);
  EXPECT_FALSE(d->objectForKey("null"));

  // The global domain answers the preferred languages unless it stores its own.
  EXPECT_TRUE(d->stringArrayForKey("AppleLanguages"));
  // The combined dictionary includes the global domain as well as the values set on this object.
  EXPECT_TRUE(d->dictionaryRepresentation()->containsKey("AppleLanguages"));
  EXPECT_EQ(d->dictionaryRepresentation()->stringForKey("text number"), String("42"));
}

TEST(UserDefaults, NotificationOnEveryWrite) {
  auto d = pf::make<UserDefaults>(freshDomain());
  // Declared after d, the counter is destroyed first and so unregisters while the sender still
  // exists.
  ChangeCounter changes(d.get());
  d->setInteger(1, "a");
  d->setInteger(1, "a");  // the same value again is still a write
  d->setBool(true, "b");
  d->removeObjectForKey("b");
  // Three sets and one removal of an existing key make four.
  EXPECT_EQ(changes.count, 4);
  d->removeObjectForKey("never there");
  d->registerDefaults(Dictionary{{"c", box(int32_t(1))}});
  // Removing a key that was never there and registering fallbacks announce nothing, so the count
  // stays at 4.
  EXPECT_EQ(changes.count, 4);
  // Observers see the new value, already on disk.
  NotificationCenter::defaultCenter().addObserver(&changes + 1, UserDefaultsDidChangeNotification, d.get(),
                                                  [&](const Notification&) {
                                                    // Made inside the callback, this fresh object can
                                                    // read 9 only if the value is available to others
                                                    // before the notification goes out.
                                                    EXPECT_EQ(pf::make<UserDefaults>(d->domain())->integerForKey("a"), 9);
                                                  });
  d->setInteger(9, "a");
  // The address just past the counter is merely a second token, never read through. It lets this
  // callback be removed without touching the counter's own registration.
  NotificationCenter::defaultCenter().removeObserver(&changes + 1);
}

TEST(UserDefaults, CorruptOrForeignFilesReadAsEmpty) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"garbage", "this is not a property list"},
      {"truncated XML", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><integer>1"},
      {"array at the root", "<plist version=\"1.0\"><array><string>x</string></array></plist>"},
      {"binary header only", "bplist00"},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    String domain = freshDomain();
    // The file is planted by hand before any defaults object has had a reason to create the
    // directory.
    fs::create_directories(settingsDirectory());
    // The name must follow the same pattern as filePath(); otherwise the case would test a missing
    // file instead of a bad one.
    fs::path file = settingsDirectory() / (domain.utf8() + ".plist");
    tavren_test::writeFile(file, c.bytes);
    // Opened before the object is made, so that the complaint about the file is caught; each bad
    // file, even an empty one, costs exactly one line.
    LogCapture capture;
    auto d = pf::make<UserDefaults>(domain);
    EXPECT_EQ(d->persistentDomain()->count(), 0u) << c.what;
    EXPECT_EQ(capture.lines().size(), 1u) << c.what;
    // The next change replaces the file with a good one.
    d->setInteger(5, "k");
    EXPECT_EQ(pf::make<UserDefaults>(domain)->integerForKey("k"), 5) << c.what;
  }
}

TEST(UserDefaults, SynchronizeSeesOtherWritersAndUnusableDomainsStayInMemory) {
  String domain = freshDomain();
  auto first = pf::make<UserDefaults>(domain);
  auto second = pf::make<UserDefaults>(domain);
  first->setString("one", "k");
  // Both objects were made before the write, and the second keeps answering from what it loaded
  // until it synchronizes.
  EXPECT_TRUE(second->stringForKey("k").isNull());
  EXPECT_TRUE(second->synchronize());
  EXPECT_EQ(second->stringForKey("k"), String("one"));

  // Names that are empty or contain path parts get no file, yet set and get still work in memory.
  for (const char* bad : {"", "..", "a/b", "../escape"}) {
    LogCapture capture;
    auto d = pf::make<UserDefaults>(bad);
    EXPECT_TRUE(d->filePath().empty()) << bad;
    d->setInteger(1, "k");
    EXPECT_EQ(d->integerForKey("k"), 1) << bad;
  }
  // Joined to the settings directory, "../escape" would have landed here, one level up.
  EXPECT_FALSE(fs::exists(settingsDirectory().parent_path() / "escape.plist"));

  // The shared object is the application's domain.
  UserDefaults::resetStandardUserDefaults();
  EXPECT_EQ(UserDefaults::standardUserDefaults()->domain(), String("com.brisko.tavren"));
  EXPECT_EQ(UserDefaults::standardUserDefaults(), UserDefaults::standardUserDefaults());
  // Dropping the shared object again keeps it from carrying over into later tests.
  UserDefaults::resetStandardUserDefaults();
}

TEST(UserDefaults, ChangesAreWrittenTogetherAndBeforeAnyoneReads) {
  // With this loop installed, the delayed write waits until the test runs the loop. It is declared
  // before the scope that points to it, so it outlives that scope.
  ManualRunLoop loop;
  ScopedCurrentRunLoop current(&loop);
  String domain = freshDomain();
  auto defaults = pf::make<UserDefaults>(domain);
  ChangeCounter changes(defaults.get());
  // The thousand writes fall on ten keys; the last one for "key 9" is i = 999.
  for (int i = 0; i < 1000; ++i) defaults->setInteger(i, String::format("key %d", i % 10));
  // Seen and announced at once, written later and once.
  EXPECT_EQ(defaults->integerForKey("key 9"), 999);
  EXPECT_EQ(changes.count, 1000);
  EXPECT_TRUE(defaults->hasUnwrittenChanges());
  EXPECT_FALSE(fs::exists(defaults->filePath()));
  loop.runFor(UserDefaults::WriteDelay / 2);
  EXPECT_FALSE(fs::exists(defaults->filePath()));
  // Half a delay was too short; this full one brings the total to one and a half, past the moment
  // of writing.
  loop.runFor(UserDefaults::WriteDelay);
  ASSERT_TRUE(fs::exists(defaults->filePath()));
  EXPECT_FALSE(defaults->hasUnwrittenChanges());
  auto written = cast<Dictionary>(PropertyList::readFromFile(defaults->filePath()));
  ASSERT_TRUE(written);
  EXPECT_EQ(written->count(), 10u);
  // Nothing changed, nothing written.
  const auto stamp = fs::last_write_time(defaults->filePath());
  // Ten more delays pass with nothing pending, and an unchanged time stamp shows that no idle
  // rewrite took place.
  loop.runFor(10 * UserDefaults::WriteDelay);
  EXPECT_EQ(fs::last_write_time(defaults->filePath()), stamp);

  // Another object of this process reading the file sees what is not written yet; so does synchronize().
  defaults->setString("pending", "late");
  EXPECT_EQ(pf::make<UserDefaults>(domain)->stringForKey("late"), String("pending"));
  defaults->setString("again", "late");
  auto reader = UserDefaults::openReadOnly(domain);
  // Changed after the reader was opened and not yet written, so only synchronize() can bring the
  // reader from "again" to "third".
  defaults->setString("third", "late");
  EXPECT_TRUE(reader->synchronize());
  EXPECT_EQ(reader->stringForKey("late"), String("third"));

  // An object going away writes what it holds.
  defaults->setString("last", "late");
  // This gives up the test's only reference. The loop is not run afterwards, so the delayed write
  // cannot be what saves "last".
  defaults = nullptr;
  EXPECT_EQ(pf::make<UserDefaults>(domain)->stringForKey("late"), String("last"));
}

TEST(UserDefaults, UnwrittenChangesAreWrittenAtExit) {
  String domain = freshDomain();
  // The domain name was made before the fork because it contains the process id; parent and child
  // must use the same file.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Kept alive past exit; nothing runs the loop.
    static Ref<UserDefaults> held = pf::make<UserDefaults>(domain);
    held->setString("at exit", "k");
    // Status 0 says the change was still unwritten when exit began; 3 would mean it was saved
    // earlier and the test proves nothing. std::exit runs exit handlers and static destructors,
    // which _exit would skip.
    std::exit(held->hasUnwrittenChanges() ? 0 : 3);
  }
  int status = 0;
  // The parent must wait for the child to end before reading, since the write happens during its
  // exit.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(pf::make<UserDefaults>(domain)->stringForKey("k"), String("at exit"));
}
