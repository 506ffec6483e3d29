#pragma once
// The input method's provisional text in a text editor: the range of the marked characters (which the editor has
// inserted into the string like any other text) and whether the composition replaced selected text. It draws a
// light orange background behind them.

#include <cstdint>

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

class LWStrikeBox;
class LWTextEditorView;
namespace pf {
class GraphicsContext;
}

class LWMarkedTextOwner {
 public:
  virtual ~LWMarkedTextOwner() = default;
  virtual void markedTextOwnerRefreshRendering() {}
};

class LWMarkedText final : public pf::Object {
 public:
  explicit LWMarkedText(LWMarkedTextOwner* owner) : owner_(owner) {}

  // The marked characters, or (NotFound, 0) when there are none.
  pf::Range range() const { return hasRange() ? range_ : pf::NotFoundRange; }
  bool hasRange() const { return range_.length != 0; }
  bool isReplace() const { return isReplace_; }
  bool isWorking() const { return isWorking_; }
  void setRange(pf::Range range, bool isReplace);
  void reset();
  void invalidate();
  void setIsWorking(bool working);
  void disableRendering() { ++disableingNestingLevel_; }
  void enableRendering();
  void willRenderText() { invalidate(); }
  void didRenderText() {}
  bool isRelevantToContainerRange(pf::Range containerRange) const;
  void drawBackgroundForContainer(const LWStrikeBox& container, pf::GraphicsContext& context) const;
  void refreshDrawingForContainer(const LWStrikeBox& container, LWTextEditorView& view, pf::Point translation) const;

 private:
  LWMarkedTextOwner* owner_;
  pf::Range range_{0, 0};
  bool isReplace_ = false;
  bool isWorking_ = false;
  int32_t disableingNestingLevel_ = 0;
};
