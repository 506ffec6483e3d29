#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "editing/LWTextDemage.h"
#include "foundation/runtime/LWBracket.h"
#include "foundation/runtime/LWUndoManager.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

class LWString;

// Told after the outermost modification of a string ends, with the damage folded for this client.
class LWStringClient {
 public:
  virtual ~LWStringClient() = default;
  virtual void lwStringClientStringChanged(LWString* string, const LWDemageRecord& demage) = 0;
  virtual void lwStringClientflushChangesWithoutUndo(LWString*) {}
};

// The editable document string: every edit of a text passes through it. The text is shared (edited in place) and
// ends with the end-of-text character while attached.
class LWString : public pf::Object {
 public:
  static constexpr char16_t kEOT = 0x0003;

  LWString(pf::Ref<pf::MutableAttributedString> text, LWUndoManager* undoManager, bool hasPageAndSection,
           bool insideTable);
  // Adopts the text and appends the end-of-text character when it lacks one; detaching removes it again.
  static pf::Ref<LWString> wrapping(pf::Ref<pf::MutableAttributedString> text, bool insideTable);
  ~LWString() override;

  pf::MutableAttributedString* skankyGetMutableAttributedString() const { return text_.get(); }
  pf::Ref<pf::MutableAttributedString> detachMutableAttributedString();
  void attachMutableAttributedString(pf::Ref<pf::MutableAttributedString> text) { text_ = std::move(text); }

  LWUndoManager* undoManager() const { return undoManager_; }
  void setUndoManager(LWUndoManager* undoManager) { undoManager_ = undoManager; }
  bool hasPageAndSection() const { return hasPageAndSection_; }
  bool insideTable() const { return insideTable_; }
  uint32_t length() const { return text_ ? text_->length() : 0; }
  char16_t characterAtIndex(uint32_t i) const { return text_->characterAtIndex(i); }

  void startModification();
  void endModification();
  // Holds one modification level open for its scope; the outermost one's close tells the clients.
  using Modification = LWBracket<LWString, &LWString::startModification, &LWString::endModification>;
  int32_t modificationNestingLevel() const { return level_; }
  const LWTextDemage& demage() const { return *demage_; }

  void registerClient(LWStringClient* client);
  void unregisterClient(LWStringClient* client);
  void flushChangesWithoutUndo();

  // Primitives; each opens and closes one modification level and registers its inverse for undo.
  void insertAttributedCharacters(const pf::AttributedString& s, uint32_t location, bool doDemage,
                                  bool extendOverParagraph);
  void removeCharactersInRange(pf::Range range, bool doDemage, bool extendOverParagraph);
  // The two halves of an attribute change that leaves the characters alone, with the undo and damage of removing
  // the range's characters and inserting them again with other attributes (damage, no extension over the
  // paragraph). The first records the removal's damage and remembers the values `key` has over the range for undo;
  // the second sets the spans' values (null removes) and records the insertion's damage. Both cost the number of
  // attribute runs in the range, never its length; they are always used in pairs, the first right before the second.
  struct AttributeSpan {
    pf::Range range;
    pf::Ref<pf::Object> value;
  };
  void detachAttributeInRange(const pf::String& key, pf::Range range);
  void attachAttributeSpans(const pf::String& key, pf::Range range, const std::vector<AttributeSpan>& spans);
  void setStringWithUndo(const pf::AttributedString& s);
  // Makes the text equal `s` by replacing only the stretches where the two differ (in their characters or in the
  // attribute dictionaries they share, compared by identity): those alone are recorded for undo (one action) and
  // damaged, each in its paragraphs, so what lies around and between them keeps its layout. Answers whether
  // anything differed.
  bool setStringWithUndoOfWhatDiffers(const pf::AttributedString& s);
  // Replaces `range` with `s`: undoable, damaging the paragraphs the range touches (and the character after them
  // when the range ends with a break).
  void replaceCharactersWithUndo(pf::Range range, const pf::AttributedString& s);
  // Replaces each stretch's range (in the offsets before the call, in order, apart) with its text, as
  // replaceCharactersWithUndo does, with one undo action for all of them.
  struct Stretch {
    pf::Range range;
    pf::Ref<pf::AttributedString> text;
  };
  void replaceStretchesWithUndo(std::vector<Stretch> stretches);
  void replaceEOTString(const pf::AttributedString& eot, bool doDemage);
  void demageRange(pf::Range range);
  void demageRenderingAtRange(pf::Range range);

  static bool isParagraphBreak(char16_t c) {
    return c == 0x0C || c == 0x0D || c == 0xF501 || c == 0xF502 || c == 0xF503 || c == kEOT;
  }
  // The paragraph containing `offset`, its terminating break included.
  pf::Range paragraphRangeAtOffset(uint32_t offset) const;
  // Where the paragraph containing `offset` starts, and where it ends (after its break, or at the text's end).
  uint32_t paragraphStartAtOffset(uint32_t offset) const;
  uint32_t paragraphEndAtOffset(uint32_t offset) const;
  pf::Range extendRangeToParagraphs(pf::Range range) const;

  // Replaces the text's content directly: no undo, no damage, no client call.
  void setString(const pf::AttributedString& s);
  // Everything before the end-of-text character goes, directly.
  void clearString();
  // A note of this text changed: the clients hear of it as a change of its reference (of the table holding it,
  // for one in a cell); of nothing at 0 when the text does not hold the note.
  void noteChanged(pf::Object* note);
  // Marks the private styles of every kind (styles the text uses that its style set lacks) as possibly changed.
  void rebuildPrivateStyleList() { setPrivateStylesChanged(); }
  void setCookie(const pf::String& key, pf::Ref<pf::Object> cookie);
  pf::Object* cookieForKey(const pf::String& key) const;

  // Repairs after an edit (LWStringRepairs.cpp).
  // Makes the end-of-text character carry the attributes of the last paragraph and character; sectionTagFlag drops
  // its section tag (the last section was emptied). Nothing changes when it already does.
  void synchronizeEOT(bool sectionTagFlag, bool forceDemage);
  void applyCharacterAttributesOnEOT(const pf::Dictionary& characterAttributes);
  // After a join at offset: the text after it takes the ranging attributes of the unit it now belongs to.
  void patchRangingAttributesStartingFrom(uint32_t offset);
  // Merges a fresh tracked change over range with same-author neighbours; answers the range it now occupies.
  pf::Range patchCharacterInsertionDeletionAroundRange(pf::Range range, const pf::String& changeKey);
  // Sets (or, with null, removes) one attribute over a range of the top-level text, undoably and with damage.
  void applyAttributeShallow(const pf::String& key, const pf::Ref<pf::Object>& value, pf::Range range);
  // Hooks for the text operations built on the primitives: an undo action registered like a primitive's inverse,
  // damage that needs repainting only, and the mark that the text changed.
  void registerUndoAction(std::function<void(LWString*)> inverse);
  void cosmeticDemageRange(pf::Range range) { demage_->cosmeticChangeInRange(range); }
  void noteTextChanged() { changed(); }

  // Per style kind, whether the private styles may have changed since they were last collected: every change of the
  // text sets all five, a collector clears its own kind's before it collects.
  enum PrivateStyleKind : int { kPrivateCharacterStyles, kPrivateParagraphStyles, kPrivateListStyles,
                                kPrivateSectionStyles, kPrivatePageStyles, kPrivateStyleKindCount };
  bool privateCharacterStylesChanged() const { return privateStylesChanged_[kPrivateCharacterStyles]; }
  bool privateParagraphStylesChanged() const { return privateStylesChanged_[kPrivateParagraphStyles]; }
  bool privateListStylesChanged() const { return privateStylesChanged_[kPrivateListStyles]; }
  bool privateSectionStylesChanged() const { return privateStylesChanged_[kPrivateSectionStyles]; }
  bool privatePageStylesChanged() const { return privateStylesChanged_[kPrivatePageStyles]; }
  // Whether any kind may have changed.
  bool privateStylesChanged() const {
    for (bool changed : privateStylesChanged_)
      if (changed) return true;
    return false;
  }
  void clearPrivateStylesChanged(PrivateStyleKind kind) { privateStylesChanged_[kind] = false; }
  void clearPrivateStylesChanged() {
    for (bool& changed : privateStylesChanged_) changed = false;
  }
  bool statisticsValid() const { return statisticsValid_; }

 private:
  void changed();
  // Replaces the range with `s`, recording the damage of replaceCharactersWithUndo (no undo).
  void replaceRecordingDemage(pf::Range range, const pf::AttributedString& s);
  template <class F>
  void registerInverse(F&& inverse);

  pf::Ref<pf::MutableAttributedString> text_;
  bool hasPageAndSection_;
  bool insideTable_;
  bool shouldRemoveEOTWhenDetaching_ = false;
  pf::Ref<LWTextDemage> demage_;
  LWUndoManager* undoManager_;
  int32_t level_ = 0;
  void setPrivateStylesChanged() {
    for (bool& changed : privateStylesChanged_) changed = true;
  }
  // Nothing was collected yet.
  bool privateStylesChanged_[kPrivateStyleKindCount] = {true, true, true, true, true};
  bool statisticsValid_ = false;
  // Where the last changed note's reference was found: a run of edits in one note looks there first.
  uint32_t noteReferenceHint_ = 0;
  std::vector<LWStringClient*> clients_;
  uint64_t clientsGeneration_ = 0;
  pf::Ref<pf::MutableDictionary> cookies_;
};
