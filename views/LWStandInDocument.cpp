/*
 * Reads a file into a document storage and supplies its pages to a window. open() must come first,
 * because it fills the storage and the page map that the other methods use. The first
 * plannedPages() call lays out the text and keeps the result, and makeRenderedPage() can draw
 * pages only from that kept layout.
 */
#include "views/LWStandInDocument.h"

#include "layout/LWTavrenLayoutStartup.h"
#include "layout/document/LWTextModelLayout.h"
#include "layout/layout/LWNewPageModel.h"
#include "layout/layout/LWPageMap.h"
#include "layout/layout/LWPlannedPage.h"
#include "layout/render/LWRenderedPage.h"
#include "model/document/LWTavrenDocumentSetup.h"
#include "storage/LWTavrenDocumentStorage.h"

LWStandInDocument::LWStandInDocument() = default;
LWStandInDocument::~LWStandInDocument() = default;

pf::Ref<LWStandInDocument> LWStandInDocument::open(const std::filesystem::path& path, std::string* failure) {
  LWTavrenLayoutStartup();
  auto document = pf::make<LWStandInDocument>();
  document->storage_ = pf::make<LWTavrenDocumentStorage>(nullptr);
  // The error_code overload reports failure as false instead of throwing, so a path that does not
  // exist takes the zip type and goes on to the read below.
  std::error_code code;
  const char* type = std::filesystem::is_directory(path, code) ? LWTavrenDocumentStorage::kPackageDocumentType
                                                               : LWTavrenDocumentStorage::kZipPackageDocumentType;
  pf::Ref<pf::Error> error;
  if (!document->storage_->readFromPath(path, pf::String::fromUTF8(type), &error)) {
    if (failure) *failure = error ? error->localizedDescription().utf8() : "the document cannot be read";
    return nullptr;
  }
  document->path_ = path;
  document->pageMap_ = pf::make<LWPageMap>();
  LWTavrenDocumentSetup* setup = document->storage_->documentSetup();
  // The page map needs its binding direction before plannedPages() hands it to the layout. Without
  // a setup or a direction the binding counts as left to right.
  document->pageMap_->setRTLBinding(setup && setup->bindingDirection() && setup->bindingDirection()->isRTL());
  return document;
}

pf::String LWStandInDocument::displayName() { return pf::String::fromUTF8(path_.stem().string()); }

std::vector<pf::Ref<LWPlannedPage>> LWStandInDocument::plannedPages() {
  if (!layout_) {
    const pf::Size paper =
        storage_->printInfo() ? storage_->printInfo()->paperSize() : LWXMLPrintInfo::defaultPaperSize();
    layout_ = LWLayOutTextModel(pf::Ref<LWTextModel>(storage_->textModel()), paper, nullptr, false, pageMap_);
  }
  return layout_ ? layout_->pages : std::vector<pf::Ref<LWPlannedPage>>();
}

uint32_t LWStandInDocument::mainTextLength() {
  return storage_->textModel() && storage_->textModel()->text() ? storage_->textModel()->text()->length() : 0;
}

bool LWStandInDocument::documentBindingRTL() const { return pageMap_ && pageMap_->rtlBinding(); }

// Returns null until plannedPages() has made the layout. The pointer comparison refuses a plan
// from elsewhere: one with index 2 is not drawn just because this layout also has a page 2.
pf::Ref<LWRenderedPage> LWStandInDocument::makeRenderedPage(LWPlannedPage& plan) {
  if (!layout_ || !plan.pageModel()) return nullptr;
  const size_t index = plan.pageModel()->pageIndex();
  if (index >= layout_->pages.size() || layout_->pages[index].get() != &plan) return nullptr;
  return LWRenderTextModelPage(*layout_, index);
}
