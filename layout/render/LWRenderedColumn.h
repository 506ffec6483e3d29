#pragma once
// One drawn column of a band: the main-text lines at its top, endnote and bottom-note frames under them, footnote
// frames at its foot, its background, and the line numbers beside it.
#include <optional>
#include <vector>

#include "layout/render/LWNoteFrame.h"
#include "layout/render/LWRenderedLevel.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWLineNumberingAttributes.h"
#include "platform/foundation/Object.h"

class LWBackgroundColor;
class LWLineNumberingAttributes;
class LWLineNumberRendering;
class LWRefreshRegion;

enum : int32_t {
  kLWColumnBibliography = 0x1,
  kLWColumnRTL = 0x2,
  kLWColumnHasLinks = 0x4,  // cross-references or hyperlinks: the column writes PDF anchors and links
};

class LWRenderedColumn final : public LWRenderedLevel {
 public:
  using NoteFrames = std::vector<pf::Ref<LWNoteFrame>>;
  LWRenderedColumn(pf::Rect bounds, int32_t flags, pf::Ref<LWBackgroundColor> backgroundColor,
                   pf::Ref<LWStrikeBox> mainFrame, NoteFrames footnotes, NoteFrames bottomnotes,
                   NoteFrames endnotes, uint32_t nominalLogicalOffset);
  ~LWRenderedColumn() override;

  int32_t flags() const { return flags_; }
  LWStrikeBox* mainFrame() const { return mainFrame_.get(); }
  void setMainFrame(pf::Ref<LWStrikeBox> frame);
  const NoteFrames& footnoteFrames() const { return footnotes_; }
  const NoteFrames& bottomnoteFrames() const { return bottomnotes_; }
  const NoteFrames& endnoteFrames() const { return endnotes_; }
  void setFootnotes(NoteFrames frames);
  void setBottomnotes(NoteFrames frames);
  void setEndnotes(NoteFrames frames);
  // The first frame showing this very note (footnotes, bottom notes, endnotes), or null.
  LWNoteFrame* getFrameForNote(const LWLayoutNote* note) const;

  // LWSuperContainer.
  void positionSubContainers() override;
  void drawContainerInRect(const pf::Rect& rect, pf::GraphicsContext& context,
                           const LWRenderDrawOptions& options) override;
  std::optional<LWRenderDocumentPart> pixelToDocumentPart(pf::Point point, bool ignoreNonTextElements,
                                                    LWStrikeBox** container) override;
  LWTextLocationEdge hitTestDocumentPart(const LWRenderDocumentPart& part, pf::Point point, bool adjustForClick,
                                         LWStrikeBox** mostDeepContainer, bool deep = false,
                                         LWTableHitTestResult* tableResult = nullptr) override;
  uint32_t logicalOffset() const override;
  uint32_t logicalLength() const override;
  void setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point translation) override;

  // What must be redrawn when this column replaces the previous one at the same place (owner coordinates).
  void collectRenderingChanges(const LWRenderedColumn* previous, LWRefreshRegion& region) const;

  // Line numbers beside the column: made and placed on the first call, then kept whatever the arguments.
  const std::vector<pf::Ref<LWLineNumberRendering>>& lineNumberRenderings(const LWLineNumberingAttributes& attributes,
                                                                          bool isLastColumn, bool isEvenColumn);
  void drawLineNumbersInRect(const pf::Rect& rect, pf::GraphicsContext& context,
                             const LWLineNumberingAttributes& attributes, bool isLastColumn, bool isEvenColumn);

 private:
  template <class F>
  void forEachFrame(F f) const;

  int32_t flags_;
  pf::Ref<LWBackgroundColor> backgroundColor_;
  pf::Ref<LWStrikeBox> mainFrame_;
  NoteFrames footnotes_, bottomnotes_, endnotes_;
  uint32_t nominalLogicalOffset_;
  std::optional<std::vector<pf::Ref<LWLineNumberRendering>>> lineNumberRenderings_;
};
