#pragma once
// How an editor finds where its text is drawn: the rendered strike container (a strike box of the render tree)
// that shows an offset of the editor's string, the view that shows a container, and whether a container being
// drawn is one of the editor's. The document view answers for the main text; nested texts have providers of their
// own. Providers keep no caches: every question is answered from the current rendering.
//
// Which string an editor edits is asked of an LWStringModelProvider (editing/model/LWStringModel.h) on every use.

#include <cstdint>

#include "editing/model/LWStringModel.h"
#include "layout/render/LWStrikeBox.h"
#include "platform/foundation/Range.h"

// The view side of a container, in the coordinates of the view that shows it (y grows upwards, as in the render
// tree): what the editor needs to scroll its selection into view and to have its marks redrawn.
class LWTextEditorView {
 public:
  virtual ~LWTextEditorView() = default;
  // The part of the view that its scroll area shows now; the zero rectangle when it is not in a scroll area.
  virtual pf::Rect visibleRect() const { return pf::Rect{}; }
  // Brings a point (the top-left corner of the wanted visible rectangle) to the scroll area's origin.
  virtual void scrollPoint(pf::Point /*point*/) {}
  virtual void scrollRectToVisible(const pf::Rect& /*rect*/) {}
  virtual void setNeedsDisplayInRect(const pf::Rect& /*rect*/) {}
};

class LWStrikeContainerProvider {
 public:
  virtual ~LWStrikeContainerProvider() = default;
  // The container that shows the character at offset of the editor's string; null when it is not shown now.
  virtual const LWStrikeBox* strikeContainerProviderGetContainerForOffset(uint32_t offset) = 0;
  // The container whose wrappable inlines hold the element anchored at offset; null when none.
  virtual const LWStrikeBox* strikeContainerProviderGetContainerForWrappableInline(uint32_t /*offset*/) {
    return nullptr;
  }
  // Whether a container being drawn shows (part of) this editor's text.
  virtual bool isRelevantContainer(const LWStrikeBox& container) = 0;
  // The view that shows a container, with translation set to the offset from container to view coordinates; null
  // when no view shows it.
  virtual LWTextEditorView* viewForContainer(const LWStrikeBox& /*container*/, pf::Point& /*translation*/) {
    return nullptr;
  }
};
