#pragma once
// One session of the style sets window: working copies (LWEditableStyleSet) of every global set, in the manager's
// order followed by the sets added in the session, and of the own set of every open document whose set is not
// global. The window shows the global copies, then the document copies, as rows; the current row's set shows its
// styles of the six kinds. Every operation changes working copies only: confirming writes them back in one
// bracket of the manager (the global list replaced, document sets written back, documents whose set was made
// global given the new global set, the sets stored once); cancelling drops them and leaves every set and file as
// it was.
//
// Names of global sets name their files: a name given in the table is made a safe single file name, unique among
// the global rows and the files the manager skipped (the rules of LWMakeUniqueStyleSetName); new and
// duplicated sets are named "untitled style set", "untitled style set 2", "Report copy", "Report copy 2".
//
// Drag data of a style is the sequential archive of one number, its index in the current set's list of its kind;
// it is read with the bounded, whitelisted reader and the index checked against the list.
//
// Operations that cannot act answer false (or -1) and change nothing; the window beeps then. Main thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "features/styles/LWEditableStyleSet.h"
#include "features/styles/LWStyleSetManager.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"

// What the session needs of the open documents (held by the manager as plain objects).
class LWStyleSetSessionDocuments {
 public:
  virtual ~LWStyleSetSessionDocuments() = default;
  virtual LWStyleSet* styleSetOfDocument(pf::Object* document) = 0;
  // Gives the document a global set in place of its own (styles matched by name).
  virtual void giveDocumentStyleSet(pf::Object* document, LWStyleSet* styleSet) = 0;
};

class LWStyleSetEditingSession final : public pf::Object {
 public:
  // The drag type of a kind ("LWCharacterStyleDragData" …).
  static const char* dragType(LWStyleKind kind);
  static pf::Ref<pf::Data> dragDataForIndex(int32_t index);
  // The index carried by drag data, or -1 when the data cannot be read or the index is not below count.
  static int32_t draggedIndex(const pf::Data* data, uint32_t count);
  // The shortcut characters the shortcut column offers for a kind (character "1"…"9", "0"; paragraph without "8").
  static std::vector<pf::String> shortcutCharacters(LWStyleKind kind);

  // Both are borrowed and outlive the session.
  LWStyleSetEditingSession(LWStyleSetManager& managerBorrowed, LWStyleSetSessionDocuments& documentsBorrowed);
  ~LWStyleSetEditingSession() override;

  // Called after every change the window must show (document copies coming or going while a session is open).
  void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

  bool inSession() const { return inSession_; }
  // Opens a session (a second start while one is open does nothing); selects the row of the document's set.
  void start(pf::Object* document);
  // Ends the session: apply writes everything back, else nothing changes. Nothing without a session.
  void stop(bool apply);

  int32_t globalCount() const { return static_cast<int32_t>(global_.size()); }
  int32_t rowCount() const { return static_cast<int32_t>(global_.size() + document_.size()); }
  LWEditableStyleSet* setAtRow(int32_t row) const;
  int32_t rowOfSet(const LWEditableStyleSet* set) const;
  LWEditableStyleSet* currentSet() const { return current_; }
  int32_t currentRow() const { return rowOfSet(current_); }
  void selectRow(int32_t row);

  // The text under the tables: an invalid set and a locked one each say so.
  pf::String message() const;
  bool canDeleteCurrentSet() const;
  bool canMakeCurrentSetGlobal() const;
  // The add, duplicate and delete buttons of every kind (no current set counts as unlocked).
  bool styleButtonsEnabled() const { return !current_ || !current_->isLocked(); }
  // The name the next set made from base would get.
  pf::String generateUniqueSetName(const pf::String& base, const LWEditableStyleSet* except = nullptr) const;

  // Set operations; each selects the row it made or the row that took the deleted one's place.
  bool addStyleSet();
  bool duplicateStyleSet();
  bool deleteStyleSet();
  bool makeGlobal();
  // The sets table's cells. A global set's name is made a free, safe file name; answers the name given (the old
  // one when the new one was empty).
  pf::String renameSet(int32_t row, const pf::String& name);
  void setSetLocked(int32_t row, bool locked);

  // The current set's styles of a kind.
  int32_t styleCount(LWStyleKind kind) const;
  LWStyle* styleAt(LWStyleKind kind, int32_t index) const;
  // Each answers the index to select afterwards, or -1 when refused.
  int32_t addStyle(LWStyleKind kind);
  int32_t duplicateStyle(LWStyleKind kind, int32_t index);
  int32_t deleteStyle(LWStyleKind kind, int32_t index);
  int32_t moveStyle(LWStyleKind kind, int32_t from, int32_t to);
  // A renamed paragraph style's name follows into the next-style names that held the old one.
  bool renameStyle(LWStyleKind kind, int32_t index, const pf::String& name);
  // A shortcut taken from the other styles of the kind that had it; otherTookIt tells whether one lost it.
  bool setShortcut(LWStyleKind kind, int32_t index, const pf::String& shortcut, bool* otherLostIt = nullptr);
  // Dropping the current set's style of a kind on a row of the sets table copies it there with what it refers to.
  bool canDropOnRow(int32_t row) const;
  bool dropStyleOnRow(LWStyleKind kind, int32_t index, int32_t row);

  // The document copies follow the registered documents (run on the manager's notifications too).
  void rebuildDocumentSets();

 private:
  LWEditableStyleSet* editableStyleSetForOriginal(const LWStyleSet* original) const;
  bool styleOperationsAllowed() const { return current_ && !current_->isLocked(); }
  void tellChanged();

  LWStyleSetManager& manager_;
  LWStyleSetSessionDocuments& documents_;
  bool inSession_ = false;
  std::vector<pf::Ref<LWEditableStyleSet>> global_;
  std::vector<pf::Ref<LWEditableStyleSet>> document_;
  LWEditableStyleSet* current_ = nullptr;  // lives in one of the two lists
  std::function<void()> changed_;
  std::vector<pf::NotificationCenter::Token> tokens_;
};
