#pragma once
// The frame source of the old layout while a document older than format 1.9 is converted: it hands out each old
// page's frame (columnRectMinusHeaderAndFooter) in turn, the last page again when the text goes on past the old
// pages, keeps the old page numbering going (effective page numbers, restarts), and records the text offset at
// which every frame filled began. Page-number fields are not resolved during conversion ("##").
#include <vector>

#include "layout/oldformat/LWFrameProvider.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

class LWPageModelConversionBoxProvider final : public pf::Object, public LWFrameProvider {
 public:
  // pageModels: LWPageModel objects; at least one (a provider without pages answers zero frames).
  explicit LWPageModelConversionBoxProvider(pf::Ref<pf::Array> pageModels);

  // The start offset of each frame filled, in order.
  const std::vector<uint32_t>& offsets() const { return offsets_; }

  void frameProviderStart() override;
  pf::Rect getNextFrame() override;
  void setFrameStrike(LWStrike* frameStrike, const LWOldNoteFrameList& footnoteStrikes,
                      const LWOldNoteFrameList& bottomnoteStrikes, const LWOldNoteFrameList& endnoteStrikes,
                      uint32_t nextPageLogicalOffset) override;
  bool canBreakOverPages() override { return true; }
  void loadPageModelForOffset(uint32_t) override {}
  void frameProviderEnd() override {}
  pf::String getPageNumberString() override { return pf::String("##"); }
  pf::String getTotalPageNumberString() override { return pf::String("##"); }

 private:
  pf::Ref<pf::Array> pageModels_;
  std::vector<uint32_t> offsets_;
  uint32_t pageModelIterator_ = 0;
  int32_t effectivePageNumber_ = 1;
  uint32_t lastPageStart_ = 0;
};
