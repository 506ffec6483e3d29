#pragma once
// The application-wide style sets: the named sets kept as files in the "Style Sets" folder of the user's
// application-support folder, shared by every document, and the factory set new documents start from.
//
// Files: one property-list dictionary per set, "<name>.sset"; the set is stored under "StyleSet:4" (a sequential
// archive of the XML package of the set); older keys ("StyleSet:3" to "StyleSet:1") are read when no newer one is
// there and kept when the file is rewritten. A file's name wins over the name stored in it.
//
// A set name becomes a file name only when it is a safe single name (isAcceptableSetName): never empty, no "/",
// no control character, not "." or ".." and no leading full stop; a set with another name is kept in memory but
// never written. Two global sets never share a name, so never a file. A file that was skipped on reading (no
// known key, undecodable data, a name the system would not write) is remembered and never deleted or overwritten.
//
// Changes to the style lists of any style set are bracketed: at the end of the outermost bracket the global sets
// are stored once, then each kind that changed is posted once under the manager's name, in the order character,
// paragraph, list, section, page, note. Modification is the RAII form of the bracket.
//
// The manager also keeps the front client (the window whose style set the Styles menu shows) and flags that tell
// the menu to rebuild or re-mark its style-set items. Main thread only.

#include <cstdint>
#include <filesystem>
#include <unordered_set>
#include <vector>

#include "editing/LWFrontClientSlot.h"
#include "model/styles/LWStyleSet.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

inline const char* const LWStyleSetManagerStyleSetListChanged = "LWStyleSetManagerStyleSetListChanged";
inline const char* const LWStyleSetManagerDocumentRegistered = "LWStyleSetManagerDocumentRegistered";
inline const char* const LWStyleSetManagerDocumentUnregistered = "LWStyleSetManagerDocumentUnregistered";

// What the Styles menu asks of the window in front.
class LWStyleSetManagerClient {
 public:
  virtual ~LWStyleSetManagerClient() = default;
  virtual void setStyleSet(LWStyleSet* styleSet) = 0;
  virtual LWStyleSet* getSelectedStyleSet() = 0;
  virtual bool editingEnabled() = 0;
};

class LWStyleSetManager : public pf::Object {
 public:
  static constexpr const char* Folder = "Style Sets";
  static constexpr const char* Extension = "sset";
  static constexpr const char* ResourceKey = "StyleSet";
  static constexpr int64_t CurrentVersion = 4;
  // The bundle resource of the factory set, in resources/.
  static constexpr const char* FactoryResource = "factoryStyleSet.sset";
  static constexpr const char* FactoryDataKey = "thedata";

  // The one manager, made and filled from the folder on first use.
  static LWStyleSetManager* sharedManager();
  // The manager when it was made, else null (callers that must not make it).
  static LWStyleSetManager* sharedManagerIfMade();

  // An empty manager that observes the containment and style-modified notifications; sharedManager loads it.
  explicit LWStyleSetManager(const pf::Array* styleSets = nullptr);
  ~LWStyleSetManager() override;

  // The global sets, in order. Only loadStyleSets and setStyleSetArray change the list.
  const pf::Array* styleSets() const { return styleSets_.get(); }
  // Replaces the list (the style-set editor's confirmed session); the menu is rebuilt; posts the list change.
  void setStyleSetArray(const pf::Array* styleSets);
  bool containsStyleSet(const LWStyleSet* styleSet) const;
  LWStyleSet* styleSetNamed(const pf::String& name) const;
  LWStyleSet* styleSetWithID(const pf::String& styleSetID) const;
  // The set of that name; when none, the factory set with mustReturn, else null.
  LWStyleSet* styleSetWithName(const pf::String& name, bool mustReturn);
  // The first set with a style of every kind, or null.
  LWStyleSet* firstValidSet() const;

  // The factory set (read on first call, then kept): fresh identifiers in every run.
  LWStyleSet* getDefaultStyleSet();
  // Reads the factory resource (a property list with the set under "thedata"); null when it cannot be read.
  static pf::Ref<LWStyleSet> readFactoryStyleSet(const std::filesystem::path& path);

  // Set names and file names.
  static bool isAcceptableSetName(const pf::String& name);
  // Whether a global set other than except, or a file skipped on reading, holds the name.
  bool isSetNameTaken(const pf::String& name, const LWStyleSet* except = nullptr) const;
  // The base when free, else "<base> 2", "<base> 3" … the first free one. An unacceptable base is made acceptable
  // first (unsafe characters become "-", leading full stops are dropped, an empty name becomes "untitled style set").
  pf::String generateUniqueSetName(const pf::String& base, const LWStyleSet* except = nullptr) const;
  // Adds a set to the global list under a free acceptable name (the set is renamed when its name is taken or
  // unsafe); stores the sets. Answers the name given.
  pf::String addGlobalStyleSet(LWStyleSet* styleSet);
  // Renames a global set to a free acceptable form of the name; stores the sets, so the file of the old name goes.
  pf::String renameGlobalStyleSet(LWStyleSet* styleSet, const pf::String& name);

  // Documents open in the application (not owned; a document unregisters before it goes).
  void registerDocument(pf::Object* document);
  void unregisterDocument(pf::Object* document);
  const std::vector<pf::Object*>& openDocuments() const { return openDocuments_; }

  // The bracket: see the comment at the top.
  void startModification();
  void endModification();
  class Modification {
   public:
    explicit Modification(LWStyleSetManager& manager) : manager_(manager) { manager_.startModification(); }
    ~Modification() { manager_.endModification(); }
    Modification(const Modification&) = delete;
    Modification& operator=(const Modification&) = delete;

   private:
    LWStyleSetManager& manager_;
  };

  // Reads every set file of the folder (the list is emptied first); writes every global set and deletes the files
  // of sets that no longer exist (never a file skipped on reading).
  void loadStyleSets();
  void storeStyleSets();
  // The names of the files skipped by the last load.
  const std::unordered_set<pf::String>& skippedFileNames() const { return skipped_; }
  // How many times the sets were stored (for tests and benchmarks).
  uint64_t storeCount() const { return storeCount_; }

  // The front client (not owned: a client resigns before it goes).
  void registerFrontClient(LWStyleSetManagerClient* client);
  void resignFrontClient(LWStyleSetManagerClient* client);
  void adjustForClient(LWStyleSetManagerClient* client);
  LWStyleSetManagerClient* frontClient() const { return clients_.front(); }
  // Blocked during style editing sessions (LWFrontClientSlot).
  void blockFrontClient();
  void unblockFrontClient();
  bool needToRebuildMenu() const { return needToRebuildMenu_; }
  bool needToAdjustMenu() const { return needToAdjustMenu_; }
  void setNeedToAdjustMenu() { needToAdjustMenu_ = true; }
  void clearMenuFlags() { needToRebuildMenu_ = needToAdjustMenu_ = false; }

  // The manager's containment notification of a kind ("LWStyleSetManagerChanged<Kind>StyleContainment").
  static pf::String containmentNotificationName(LWStyleKind kind);

 private:
  void styleSetChanged(const pf::Notification& notification);
  pf::Ref<LWStyleSet> readSetFile(const pf::String& name);

  pf::Ref<pf::MutableArray> styleSets_;
  LWFrontClientSlot<LWStyleSetManagerClient> clients_;
  bool needToRebuildMenu_ = true;
  bool needToAdjustMenu_ = true;
  int32_t modificationNesting_ = 0;
  bool changed_[LWStyleKindCount] = {};
  std::vector<pf::Object*> openDocuments_;
  pf::Ref<LWStyleSet> defaultFallbackSet_;
  std::unordered_set<pf::String> skipped_;
  std::unordered_set<pf::String> onDisk_;  // the files this manager read or wrote
  uint64_t storeCount_ = 0;
  std::vector<pf::NotificationCenter::Token> tokens_;
};
