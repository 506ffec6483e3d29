#pragma once
// The table palette and its front client. The client is the editor that has the focus in a table: the table editor
// for a range of cells, the table cell editor for the one cell it edits. The palette keeps one front client: a
// client registers itself when it gains the focus, resigns when it stops, and asks the palette to read it again when
// its selection or its table changed; the palette reads and changes the cells only through the client.

#include <cstdint>

#include "editing/LWCellSpec.h"
#include "editors/tables/LWBorderSet.h"
#include "foundation/geometry/LWCharacterEdge.h"
#include "platform/foundation/Object.h"

class LWBackgroundColor;
class LWCellBorder;
class LWParagraphDirection;
class LWXMLColor;

class LWTableUIClient {
 public:
  virtual ~LWTableUIClient() = default;
  // ---- The range of cells (absolute specs), from the mouse and from the other editors ----
  virtual void userClickedCell(const LWCellSpec& cell) = 0;
  virtual void userDraggedToCell(const LWCellSpec& cell) = 0;
  virtual void selectAllCellsStaringFrom(const LWCellSpec& cell) = 0;
  // ---- What the palette shows ----
  // Whether the range has inner vertical and inner horizontal lines.
  virtual void hasEdgesVertical(bool* vertical, bool* horizontal) = 0;
  // The first border line on the chosen sides; null without one.
  virtual LWCellBorder* getCellBorders(LWBorderSet borders) = 0;
  virtual float getCellPadding() = 0;
  virtual int32_t getCellVerticalAlignment() = 0;
  virtual pf::Ref<LWBackgroundColor> getCellBackgroundColor() = 0;
  virtual bool canMergeCells() = 0;
  virtual bool canSplitCellsHorizontally() = 0;
  virtual bool canSplitCellsVertically() = 0;
  virtual LWParagraphDirection* getTableDirection() = 0;
  virtual bool canDeleteCells() = 0;
  virtual bool canEqualizeCells() = 0;
  // ---- What the palette changes ----
  virtual void setCellBorderType(int32_t type, LWBorderSet borders) = 0;
  virtual void setCellBorderWidth(float width, LWBorderSet borders) = 0;
  virtual void setCellBorderColor(const pf::Ref<LWXMLColor>& color, LWBorderSet borders) = 0;
  virtual void setCellPadding(float padding) = 0;
  virtual void setCellVerticalAlignment(int32_t alignment) = 0;
  virtual void setBackgroundColor(const pf::Ref<LWBackgroundColor>& color) = 0;
  virtual void mergeCells(bool mergeContents) = 0;
  virtual void splitCellsHorizontally() = 0;
  virtual void splitCellsVertically() = 0;
  virtual void setTableDirection(LWParagraphDirection* direction) = 0;
  virtual void deleteSelectedCells() = 0;
  virtual void equalizeCells() = 0;
  virtual void addRow() = 0;
  virtual void addColumn() = 0;
  virtual void deleteSelectedCellsContent() = 0;
  virtual void selectRow() = 0;
  virtual void selectColumn() = 0;
  virtual void selectAllCells() = 0;
  virtual void setSingleCellSelectionSnapshot(LWAnchoredSelectionSpec selection) = 0;
  // Whether the client's document may be changed now (the palette disables its controls otherwise).
  virtual bool tableEditingEnabled() { return true; }
};

// The palette side: what the clients tell the table palette. The application's palette registers itself with the
// global editing delegate (LWEditGlobalDelegate::attributesUI(UI::table)); without one the clients tell nobody.
class LWTableUI {
 public:
  virtual ~LWTableUI() = default;
  // The client becomes the front one and is read.
  virtual void registerFrontClient(LWTableUIClient* client) = 0;
  // Dropped when it is the front one.
  virtual void resignFrontClient(LWTableUIClient* client) = 0;
  // Read again when it is the front one.
  virtual void adjustForClient(LWTableUIClient* client) = 0;
  // The registered palette, or null.
  static LWTableUI* shared();
  static void setShared(LWTableUI* palette);
};
