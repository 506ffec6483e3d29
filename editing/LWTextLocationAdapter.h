#pragma once
// Editing text that a location points into but that is not a plain stretch of the document string: a table
// cell's contents, a citation's rendered text or a hyperlink's display text. The adapter hands out an editable
// string over a copy of that text and writes every change back: a changed cell goes into a copy of the table set
// over the table character of the part string (undoable there), a changed inline text rebuilds its object over the
// object's run. The objects the text held before are never changed, so undo can put them back.

#include "editing/LWString.h"
#include "foundation/text/LWTextLocation.h"

class LWTable;

class LWTextLocationAdapter final : public pf::Object, private LWStringClient {
 public:
  LWTextLocationAdapter(pf::Ref<LWString> partString, LWTextLocation textLocation);
  ~LWTextLocationAdapter() override;
  // The string to edit: the inline text's, else the cell's, else the part string.
  LWString* textWrapper() const { return textWrapper_.get(); }

 private:
  void lwStringClientStringChanged(LWString* string, const LWDemageRecord& demage) override;
  void writeBackCell();
  void writeBackInline();

  pf::Ref<LWString> cellWrapper_;
  pf::Ref<LWString> inlineWrapper_;
  pf::Ref<LWString> textWrapper_;
  pf::Ref<LWString> partString_;
  LWTextLocation textLocation_;
};

// Three words a caller keeps over a pass of lookups: the string whose table was last copied, the table's offset and
// the copy now stored there.
struct LWTextLocationAccessCache {
  const void* string = nullptr;
  uint32_t tableOffset = 0;
  LWTable* table = nullptr;
};
LWTextLocationAccessCache* LWTextLocationAccessCacheClear(LWTextLocationAccessCache* cache);

// The mutable text enclosing a location: the text itself outside tables, else the contents of the cell inside a
// copy of the table set over the table character (raw, no undo). One copy per table and cache.
pf::MutableAttributedString* mutableAttributedStringEnclosingTextLocation(pf::MutableAttributedString& text,
                                                                         LWTextLocation location,
                                                                         LWTextLocationAccessCache* cache);
// The same through the editable string: the table copy is set undoably; a new string over the cell's contents.
pf::Ref<LWString> LWStringEditableLWStringEnclosingTextLocation(LWString& string, LWTextLocation location,
                                                                LWTextLocationAccessCache* cache);

// Moves a selection out of the hidden runs of tracked changes (insertions when insertions is set, else deletions):
// the range itself, or a caret at its start widened over the hidden runs it touches. With checkStart, a range that
// is exactly one hidden run becomes a caret at its start.
LWTextLocationRange LWTextLocationRangeExtendToChangeRun(LWTextLocationRange range, const pf::AttributedString& root,
                                                         bool insertions, bool checkStart);
