// The document's table commands: the Table menu and the context menu act on the editor the table palette serves
// (the table editor of a range of cells, or the cell editor of one cell), each command one deferred-work bracket and
// one undo step; the text commands the table editor takes while a range is selected (the clipboard, the arrows);
// and the column widths and row heights a drag in the window sets.
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "document/LWTavrenDocument.h"
#include "editors/text/LWContextualActions.h"
#include "features/sorting/LWSortingOptions.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Values.h"

namespace {

// Carries out table commands that arrive as action names, using two static lists that pair a name
// with an edit flag and the function to run. Menu commands go to whichever table client the
// current sub-editor provides, while text commands go to the table editor and need a range of
// cells being edited. Validating and performing share the same lookup, and the work itself runs
// with triggers disabled, followed by a notice that the selection changed. Column widths and row
// heights skip the lookup and go straight to the multipart editor inside the same kind of bracket.
pf::String str(const char* s) { return pf::String::fromUTF8(s); }

}  // namespace

// Null means that no table is being edited, which also covers a cell editor without a current
// cell. The callers take it as the command being unavailable.
LWTableUIClient* LWTavrenDocument::tableUIClient() {
  LWMultipartEditor* multipart = multipartEditor();
  if (!multipart) return nullptr;
  if (multipart->currentEditorKind() == LWMultipartEditor::SubEditor::kTable) return multipart->tableEditor();
  if (multipart->currentEditorKind() == LWMultipartEditor::SubEditor::kTableCell && multipart->currentTableCell())
    return multipart->tableCellEditor();
  return nullptr;
}

// ---- The Table menu ---------------------------------------------------------------------------------------------

struct LWTavrenDocument::TableCommand {
  // The key of the lookup, colon included. It must be unique among the rows, because the index
  // keeps the first row of a repeated name and ignores later ones.
  const char* action;
  const char* title;
  // Changes the document (refused while it may not be edited).
  bool edits;
  // Asked after the edit flag has been tested and with a client at hand, so a row's function needs
  // to test neither.
  bool (*valid)(LWTableUIClient&);
  void (*perform)(LWTavrenDocument&, LWTableUIClient&);
};

namespace {

// For commands without a condition of their own. The edit flag still applies, so adding a row is
// refused while the document may not be edited.
bool always(LWTableUIClient&) { return true; }
// A table without a direction counts as left to right, so the right-to-left command is then the
// valid one of the two.
bool isRTL(LWTableUIClient& c) { return c.getTableDirection() && c.getTableDirection()->isRTL(); }

}  // namespace

// The rows and the index are built on the first call and last as long as the program, so a
// returned pointer may be kept. The action must be a zero-terminated string and not null.
const LWTavrenDocument::TableCommand* LWTavrenDocument::findTableCommand(const char* action) {
  using D = LWTavrenDocument;
  using C = LWTableUIClient;
  static const TableCommand rows[] = {
      {"tavrenSelectTableRow:", "Select Row", false, always, [](D&, C& c) { c.selectRow(); }},
      {"tavrenSelectTableColumn:", "Select Column", false, always, [](D&, C& c) { c.selectColumn(); }},
      {"tavrenSelectTable:", "Select Table", false, always, [](D&, C& c) { c.selectAllCells(); }},
      {"tavrenMergeCells:", "Merge Cells", true, [](C& c) { return c.canMergeCells(); },
       [](D&, C& c) { c.mergeCells(true); }},
      {"tavrenSplitCellsHorizontally:", "Split Cells Horizontally", true,
       [](C& c) { return c.canSplitCellsHorizontally(); }, [](D&, C& c) { c.splitCellsHorizontally(); }},
      {"tavrenSplitCellsVertically:", "Split Cells Vertically", true, [](C& c) { return c.canSplitCellsVertically(); },
       [](D&, C& c) { c.splitCellsVertically(); }},
      {"tavrenAddTableRow:", "Add Row", true, always, [](D&, C& c) { c.addRow(); }},
      {"tavrenAddTableColumn:", "Add Column", true, always, [](D&, C& c) { c.addColumn(); }},
      {"tavrenDeleteTableCells:", "Delete Rows or Columns", true, [](C& c) { return c.canDeleteCells(); },
       [](D&, C& c) { c.deleteSelectedCells(); }},
      {"tavrenDeleteTable:", "Delete Table", true, always,
       [](D& d, C& c) {
         // The whole table selected, then deleted by the table editor (the owner takes the table away).
         c.selectAllCells();
         // Selecting all cells can change which editor is current, so the multipart editor is
         // asked again here and the client passed in is not used for the deletion. If no range is
         // being edited after the selection, nothing is deleted.
         if (LWMultipartEditor* multipart = d.multipartEditor(); multipart && multipart->isEditingTableRange())
           multipart->tableEditor()->deleteSelectedCells();
       }},
      {"tavrenEqualizeTableCells:", "Make Cells Equal", true, [](C& c) { return c.canEqualizeCells(); },
       [](D&, C& c) { c.equalizeCells(); }},
      {"tavrenTableLeftToRight:", "Left to Right", true, [](C& c) { return isRTL(c); },
       [](D&, C& c) { c.setTableDirection(LWParagraphDirection::leftToRight()); }},
      {"tavrenTableRightToLeft:", "Right to Left", true, [](C& c) { return !isRTL(c); },
       [](D&, C& c) { c.setTableDirection(LWParagraphDirection::rightToLeft()); }},
  };
  // The keys are views of the string literals in the rows, so no text is copied. They compare by
  // characters, which lets the caller's name come from any buffer.
  static const auto index = [] {
    std::unordered_map<std::string_view, const TableCommand*> map;
    for (const TableCommand& row : rows) map.emplace(row.action, &row);
    return map;
  }();
  auto it = index.find(std::string_view(action));
  return it == index.end() ? nullptr : it->second;
}

// Answers for the name alone, so it is true even when no table is being edited. Whether the
// command can run now is the question validateTableCommand answers.
bool LWTavrenDocument::respondsToTableCommand(const char* action) { return findTableCommand(action) != nullptr; }

bool LWTavrenDocument::validateTableCommand(const char* action) {
  const TableCommand* command = findTableCommand(action);
  LWTableUIClient* client = command ? tableUIClient() : nullptr;
  return client && (!command->edits || editingEnabled_) && command->valid(*client);
}

// The result says whether the name was recognised, not whether the command ran. An unknown name
// gives false, so the caller can try elsewhere; merging cells in a document that may not be edited
// beeps and gives true.
bool LWTavrenDocument::performTableCommand(const char* action) {
  const TableCommand* command = findTableCommand(action);
  if (!command) return false;
  LWTableUIClient* client = tableUIClient();
  if (!client || (command->edits && !editingEnabled_) || !command->valid(*client)) {
    pf::beep();
    return true;
  }
  if (LWTextEditor* editor = currentEventResponderEditor()) editor->clearTypingSequance();
  {
    const TriggersDisabled triggers(*this);
    command->perform(*this, *client);
  }
  tellSelectionChanged(true);
  return true;
}

// The bracket of performTableCommand for a change that has no row in the list. The function is
// called once, before this method returns, so it may refer to the caller's local variables.
void LWTavrenDocument::performTablePaletteChange(const std::function<void()>& change) {
  if (LWTextEditor* editor = currentEventResponderEditor()) editor->clearTypingSequance();
  {
    const TriggersDisabled triggers(*this);
    change();
  }
  tellSelectionChanged(true);
}

// Null when no table is being edited, so there is no submenu to show. The items are not filtered
// by whether they are valid now.
pf::Ref<pf::Dictionary> LWTavrenDocument::tableContextMenuItem() {
  if (!tableUIClient()) return nullptr;
  auto subitems = pf::make<pf::MutableArray>();
  for (const char* action : {"tavrenSelectTableRow:", "tavrenSelectTableColumn:", "tavrenSelectTable:", "",
                             "tavrenMergeCells:", "tavrenSplitCellsHorizontally:", "tavrenSplitCellsVertically:", "",
                             "tavrenAddTableRow:", "tavrenAddTableColumn:", "tavrenDeleteTableCells:",
                             "tavrenDeleteTable:", "tavrenEqualizeTableCells:"}) {
    if (!*action) {
      subitems->addObject(LWContextualActionSeparator());
      continue;
    }
    // The name must have a row in findTableCommand, since the result is used without a null test.
    // A new entry in the list above needs its row first.
    subitems->addObject(LWContextualActionItem(findTableCommand(action)->title, action));
  }
  auto item = pf::make<pf::MutableDictionary>();
  item->setObject(pf::make<pf::StringObject>(pf::localizedString("Table")), str(LWContextualActionTitleKey));
  item->setObject(subitems, str(LWContextualActionSubitemsKey));
  return item;
}

// ---- The table editor's text commands ---------------------------------------------------------------------------

namespace {

// Unlike a TableCommand it has no title and no test of its own: validation asks the table editor
// by action name.
struct RangeCommand {
  const char* action;
  bool edits;
  void (*perform)(LWTableEditorImp&);
};

// Copying, selecting and moving are not marked as edits, so they keep working in a document that
// may not be edited.
const RangeCommand* findRangeCommand(const char* action) {
  using E = LWTableEditorImp;
  static const RangeCommand rows[] = {
      {"copy:", false, [](E& e) { e.copy(); }},
      {"cut:", true, [](E& e) { e.cut(); }},
      {"paste:", true, [](E& e) { e.paste(); }},
      {"clear:", true, [](E& e) { e.clear(); }},
      {"tavrenCopyPlainText:", false, [](E& e) { e.tavrenCopyPlainText(); }},
      {"tavrenPastePlainText:", true, [](E& e) { e.tavrenPastePlainText(); }},
      {"tavrenCopyCharacterAttributes:", false, [](E& e) { e.tavrenCopyCharacterAttributes(); }},
      {"tavrenCopyParagraphAttributes:", false, [](E& e) { e.tavrenCopyParagraphAttributes(); }},
      {"tavrenPasteCharacterAttributes:", true, [](E& e) { e.tavrenPasteCharacterAttributes(); }},
      {"tavrenPasteParagraphAttributes:", true, [](E& e) { e.tavrenPasteParagraphAttributes(); }},
      {"selectAll:", false, [](E& e) { e.selectAllCells(); }},
      {"moveRight:", false, [](E& e) { e.moveRight(); }},
      {"moveLeft:", false, [](E& e) { e.moveLeft(); }},
      {"moveUp:", false, [](E& e) { e.moveUp(); }},
      {"moveDown:", false, [](E& e) { e.moveDown(); }},
      {"moveRightAndModifySelection:", false, [](E& e) { e.moveRightAndModifySelection(); }},
      {"moveLeftAndModifySelection:", false, [](E& e) { e.moveLeftAndModifySelection(); }},
      {"moveUpAndModifySelection:", false, [](E& e) { e.moveUpAndModifySelection(); }},
      {"moveDownAndModifySelection:", false, [](E& e) { e.moveDownAndModifySelection(); }},
  };
  for (const RangeCommand& row : rows)
    if (std::strcmp(row.action, action) == 0) return &row;
  return nullptr;
}

}  // namespace

bool LWTavrenDocument::validateTableRangeTextCommand(const char* action) const {
  const RangeCommand* command = findRangeCommand(action);
  if (!command || !multipartEditor_ || !multipartEditor_->isEditingTableRange()) return false;
  return (!command->edits || editingEnabled_) && multipartEditor_->tableEditor()->validateAction(str(action));
}

// False means the command is not for the table editor, either because the name is unknown or
// because no range of cells is being edited. A refused edit such as "cut:" beeps and returns true,
// so the caller does not offer it to another editor.
bool LWTavrenDocument::performTableRangeTextCommand(const char* action) {
  const RangeCommand* command = findRangeCommand(action);
  if (!command || !multipartEditor_ || !multipartEditor_->isEditingTableRange()) return false;
  if (command->edits && !editingEnabled_) {
    pf::beep();
    return true;
  }
  {
    const TriggersDisabled triggers(*this);
    command->perform(*multipartEditor_->tableEditor());
  }
  tellSelectionChanged(true);
  return true;
}

// ---- Column widths and row heights ----------------------------------------------------------------------------------

bool LWTavrenDocument::setTableColumns(const std::vector<float>& widths, float leadingSpace, pf::Range tableRange,
                                       const LWDocumentPart& part) {
  // Refused without a beep, unlike the commands above. Past this test the result is the multipart
  // editor's own answer.
  LWMultipartEditor* multipart = multipartEditor();
  if (!multipart || !editingEnabled_) return false;
  bool set = false;
  {
    const TriggersDisabled triggers(*this);
    set = multipart->setTableColumns(widths, leadingSpace, tableRange, part);
  }
  // Told whether or not the widths were taken, and after the bracket has closed.
  tellSelectionChanged(false);
  return set;
}

bool LWTavrenDocument::setTableRowHeight(float height, int32_t rowIndex, pf::Range tableRange,
                                         const LWDocumentPart& part) {
  LWMultipartEditor* multipart = multipartEditor();
  if (!multipart || !editingEnabled_) return false;
  bool set = false;
  {
    const TriggersDisabled triggers(*this);
    set = multipart->setTableRowHeight(height, rowIndex, tableRange, part);
  }
  tellSelectionChanged(false);
  return set;
}

// Both outputs are optional and are written only when the result is true. An empty selection
// counts as none, even while the table editor is current.
bool LWTavrenDocument::tableRangeSelection(pf::Ref<LWDocumentPart>* part, std::vector<pf::Ref<LWCellSpec>>* cells) {
  LWMultipartEditor* multipart = multipartEditor();
  if (!multipart || !multipart->isEditingTableRange()) return false;
  LWTableSelection& selection = multipart->tableEditor()->selection();
  if (selection.isEmpty()) return false;
  if (part) *part = pf::Ref<LWDocumentPart>(multipart->currentDocumentPart());
  if (cells) *cells = selection.cellSpecs();
  return true;
}
