#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "editing/LWTextDemage.h"
#include "foundation/runtime/LWUndoManager.h"
#include "platform/foundation/AttributedString.h"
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
  int32_t modificationNestingLevel() const { return level_; }
  const LWTextDemage& demage() const { return *demage_; }

  void registerClient(LWStringClient* client);
  void unregisterClient(LWStringClient* client);
  void flushChangesWithoutUndo();

  // Primitives; each opens and closes one modification level and registers its inverse for undo.
  void insertAttributedCharacters(const pf::AttributedString& s, uint32_t location, bool doDemage,
                                  bool extendOverParagraph);
  void removeCharactersInRange(pf::Range range, bool doDemage, bool extendOverParagraph);
  void setStringWithUndo(const pf::AttributedString& s);
  void replaceEOTString(const pf::AttributedString& eot, bool doDemage);
  void demageRange(pf::Range range);
  void demageRenderingAtRange(pf::Range range);

  static bool isParagraphBreak(char16_t c) {
    return c == 0x0C || c == 0x0D || c == 0xF501 || c == 0xF502 || c == 0xF503 || c == kEOT;
  }
  // The paragraph containing `offset`, its terminating break included.
  pf::Range paragraphRangeAtOffset(uint32_t offset) const;
  pf::Range extendRangeToParagraphs(pf::Range range) const;

  // Hooks for the text operations built on the primitives: an undo action registered like a primitive's inverse,
  // damage that needs repainting only, and the mark that the text changed.
  void registerUndoAction(std::function<void(LWString*)> inverse);
  void cosmeticDemageRange(pf::Range range) { demage_->cosmeticChangeInRange(range); }
  void noteTextChanged() { changed(); }

  bool privateStylesChanged() const { return privateStylesChanged_; }
  void clearPrivateStylesChanged() { privateStylesChanged_ = false; }
  bool statisticsValid() const { return statisticsValid_; }

 private:
  void changed();
  template <class F>
  void registerInverse(F&& inverse);

  pf::Ref<pf::MutableAttributedString> text_;
  bool hasPageAndSection_;
  bool insideTable_;
  bool shouldRemoveEOTWhenDetaching_ = false;
  pf::Ref<LWTextDemage> demage_;
  LWUndoManager* undoManager_;
  int32_t level_ = 0;
  bool privateStylesChanged_ = false;
  bool statisticsValid_ = false;
  std::vector<LWStringClient*> clients_;
  uint64_t clientsGeneration_ = 0;
};
