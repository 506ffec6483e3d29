#pragma once
// A document file opened through the document storage and laid out once, as the previewer does: the owner of a
// document window until the document object takes that place.

#include <filesystem>
#include <string>

#include "views/LWDocumentWindow.h"

class LWTavrenDocumentStorage;
class LWTextModelLayout;
class LWPageMap;

class LWStandInDocument final : public pf::Object, public LWDocumentWindowOwner {
 public:
  // Null with the reason when the file cannot be read.
  static pf::Ref<LWStandInDocument> open(const std::filesystem::path& path, std::string* failure);
  LWStandInDocument();
  ~LWStandInDocument() override;

  LWTavrenDocumentStorage* documentStorage() override { return storage_.get(); }
  pf::String displayName() override;
  std::vector<pf::Ref<LWPlannedPage>> plannedPages() override;
  uint32_t mainTextLength() override;
  bool documentBindingRTL() const override;
  pf::Ref<LWRenderedPage> makeRenderedPage(LWPlannedPage& plan) override;

 private:
  pf::Ref<LWTavrenDocumentStorage> storage_;
  pf::Ref<LWTextModelLayout> layout_;
  pf::Ref<LWPageMap> pageMap_;
  std::filesystem::path path_;
};
