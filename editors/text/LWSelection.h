#pragma once
// The selection of one text editor in one string model: an anchor and a moving end, the side a caret stands on, a
// smart flag for selections made by whole words, and a hint for the visual side of the moving end. It keeps itself
// inside the text (never over the end-of-text character), follows the mouse, blinks the caret on the run loop, draws
// its highlight into the rendered containers that show part of it and gives their cursor rectangles. It knows its
// text only through its owner.
//
// Its saved form (the document's "new-selection", XML and sequential) is storage's LWSavedSelection.

#include <cstdint>
#include <vector>

#include "editing/model/LWStringModel.h"
#include "foundation/geometry/LWCharacterEdge.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/RunLoop.h"

class LWSelection;
class LWStrikeBox;
class LWTextEditorView;
class LWCursorRectTarget;
class LWXMLEncoder;
class LWXMLDecoder;
class LWXMLObjectBuilding;
namespace pf {
class GraphicsContext;
class SequentialArchiver;
class SequentialUnarchiver;
}  // namespace pf

class LWSelectionOwner {
 public:
  virtual ~LWSelectionOwner() = default;
  virtual LWPlainStringModel* stringModelForSelection(LWSelection* selection) = 0;
  // After every change of anchor, end, edge or smart flag made through the central setter.
  virtual void selectionOwnerSelectionRangeChanged() {}
  // The selection must be redrawn (only while rendering is not suspended).
  virtual void selectionOwnerRefreshRendering() {}
};

class LWSelection final : public pf::Object {
 public:
  // The Shift key's modifier flag.
  static constexpr uint32_t kShiftKeyMask = 0x20000;
  // "No position" of clicks and drags.
  static constexpr uint32_t kNoPosition = 0xFFFFFFFF;
  // The caret's blink half-period in seconds.
  static constexpr double kBlinkInterval = 0.5;

  LWSelection();
  explicit LWSelection(LWSelectionOwner* owner);
  ~LWSelection() override;
  void setOwner(LWSelectionOwner* owner) { owner_ = owner; }
  LWSelectionOwner* owner() const { return owner_; }

  // ---- Coding: a selection read from a file has no owner. ----
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<LWSelection> initWithLWXMLCoder(LWXMLDecoder& coder);
  void encodeWithCoder(pf::SequentialArchiver& coder) const;
  static pf::Ref<LWSelection> initWithCoder(pf::SequentialUnarchiver& coder);
  // A selection made from a saved one.
  static pf::Ref<LWSelection> selectionWithSpec(LWAnchoredSelectionSpec spec);

  // ---- Queries ----
  uint32_t anchore() const { return anchore_; }
  uint32_t end() const { return end_; }
  bool leadingEdge() const { return leadingEdge_; }
  bool isSmart() const { return smartFlag_; }
  uint32_t lowerOffset() const { return anchore_ < end_ ? anchore_ : end_; }
  uint32_t higherOffset() const { return anchore_ < end_ ? end_ : anchore_; }
  uint32_t length() const { return higherOffset() - lowerOffset(); }
  bool isCaret() const { return anchore_ == end_; }
  bool isCaretAt(uint32_t offset) const { return isCaret() && anchore_ == offset; }
  bool isRange() const { return anchore_ != end_; }
  pf::Range asNSRange() const { return pf::Range{lowerOffset(), length()}; }
  LWAnchoredSelectionSpec anchoredSelectionSpec() const { return {anchore_, end_, leadingEdge_}; }
  // "SDAnchore", "SDEnd", "SDLeadingEdge", "SDSmart".
  pf::Ref<pf::Dictionary> snapshotDictionary() const;
  bool endLeadingEdgeHintON() const { return endLeadingEdgeHintON_; }
  LWCharacterEdge caretCharacterEdge() const { return {anchore_, leadingEdge_}; }
  LWCharacterEdge selectionEndCharacterEdge() const;
  bool containesCharacterEdge(LWCharacterEdge edge) const;
  bool isRelevantToContainerRange(pf::Range containerRange) const;
  // The selection grown by one adjacent space where a word selection deleted alone would leave two.
  pf::Range rangeForSmartDelete();
  void smartPasteShouldAddSpaceBefore(bool* before, bool* after, const pf::String& string);
  int32_t clickState() const { return clickState_; }
  bool caretDrawn() const { return caretDrawn_; }
  bool hasBlinker() const { return caretTimer_ != nullptr; }
  bool isFocused() const { return isFocused_; }
  bool isWorking() const { return isWorking_; }
  bool isTracking() const { return isTracking_; }

  // ---- Setting ----
  // The central setter: redraws the old and the new highlight and tells the owner.
  void _setAnchore(uint32_t anchor, uint32_t end, bool leadingEdge, bool smart);
  void setAnchoredSelectionSpec(LWAnchoredSelectionSpec spec);
  void setSnapshotDictionary(const pf::Dictionary& dictionary);
  void setCaret(uint32_t offset, bool leadingEdge);
  void adaptToSinglePosition(uint32_t offset, bool leadingEdge) { setCaret(offset, leadingEdge); }
  void adaptToSingleExtension(uint32_t offset);
  void adaptToSingleExtension(uint32_t offset, bool leadingEdge);
  void setEndCharacterOffset(uint32_t offset);
  void adaptToRangePosition(pf::Range range, bool smart);
  void adaptToRangeExtension(pf::Range range, bool smart);
  void shortenBy(uint32_t count);
  void selectAll();
  void adaptToTextInsertionWithLength(uint32_t length);
  void adaptToBackDelete();
  void adaptToForwardDelete();
  // Keeps anchor and end inside a text whose length changed.
  void adpatToNewStringLength();
  // Copies anchor, end and edge (neither tells the owner nor restarts the blinker).
  void setFromSelection(const LWSelection& other);
  void reset();

  // ---- State ----
  void setIsFocused(bool focused);
  void setIsWorking(bool working);
  void disableRendering();
  void enableRendering();
  void willRenderText();
  void didRenderText();
  void invalidate();

  // ---- Caret blinking, on the current run loop ----
  void setupBlinker();
  void killBlinker();
  void blinkCaret();

  // ---- Mouse ----
  void mouseClick(uint32_t offset, bool leadingEdge, int32_t clickCount, uint32_t modifierFlags);
  void mouseDragged(uint32_t offset, bool leadingEdge);
  void mouseReleased();
  void startTracking();
  void stopTracking();

  // ---- Drawing, in a container's coordinates ----
  // The highlight's rectangles (none for a caret or a container the selection does not reach) and their union.
  std::vector<pf::Rect> getRegionForContainer(const LWStrikeBox& container, pf::Rect* regionBBox) const;
  void drawBackgroundForContainer(const LWStrikeBox& container, pf::GraphicsContext& context) const;
  void drawForegroundForContainer(const LWStrikeBox&, pf::GraphicsContext&) const {}
  void refreshDrawingForContainer(const LWStrikeBox& container, LWTextEditorView& view, pf::Point translation) const;
  void addCursorRects(LWCursorRectTarget& target, const LWStrikeBox& container, pf::Point translation) const;

 private:
  LWPlainStringModel* model() const;
  uint32_t stringLength() const;
  // A position from a hit test kept before the end-of-text character.
  uint32_t clampToText(uint32_t offset) const;
  void collapseWithoutNotifying();

  LWSelectionOwner* owner_ = nullptr;
  uint32_t anchore_ = 0;
  uint32_t end_ = 0;
  bool leadingEdge_ = true;
  bool smartFlag_ = false;
  pf::Range anchoreRange_{};
  bool endLeadingEdgeHint_ = false;
  bool endLeadingEdgeHintON_ = false;
  int32_t clickState_ = 0;
  bool caretDrawn_ = false;
  pf::Ref<pf::Timer> caretTimer_;
  bool isFocused_ = false;
  bool isWorking_ = false;
  bool isTracking_ = false;
  int32_t disableingNestingLevel_ = 0;
};
