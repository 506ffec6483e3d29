/*
 * Runs the old layout over a model's old page models to find where the pages began. The box
 * provider feeds page frames to LW_Old_LayoutManager and collects the start offsets, while the
 * variable provider supplies the text of document variables. LWInstallPre19PageLayout registers
 * the factory that makes these layouts.
 */
#include "layout/oldformat/LWOldFormatConversion.h"

#include "editing/LWEditableTextModel.h"
#include "layout/document/LWTextModelLayout.h"
#include "layout/oldformat/LWPRE19ConversionTextVariableProvider.h"
#include "layout/oldformat/LWPageModelConversionBoxProvider.h"
#include "layout/oldformat/LW_Old_LayoutManager.h"
#include "model/oldformat/LWPageModel.h"

namespace {

class Pre19PageLayout final : public LWPre19PageLayout {
 public:
  explicit Pre19PageLayout(pf::Ref<LWPRE19ConversionTextVariableProvider> variables)
      : variables_(std::move(variables)) {}

  std::vector<uint32_t> pageStartOffsets(LWEditableTextModel& model, LWOperationProgressNotifier* notifier) override {
    pf::Ref<pf::Array> pages(model.oldPageModels());
    if (!pages || pages->count() == 0) return {};
    // This size stands unless the first entry is an LWPageModel, whose bounds then give the paper
    // size for the whole run.
    pf::Size paper{612, 792};
    if (auto* first = pf::cast<LWPageModel>(pages->objectAtIndex(0))) paper = first->pageBounds().size;
    // Held here beyond the layout, since the offsets are read from it once layout() has returned.
    auto provider = pf::make<LWPageModelConversionBoxProvider>(pages);
    auto context = pf::make<LWTextModelLayoutContext>(pf::Ref<LWTextModel>(&model), paper);
    context->setResolver(variables_.get());
    context->startAutotitleRun(nullptr, LWAutotitleMap::kNoDisplayMode);
    auto manager = pf::make<LW_Old_LayoutManager>(context, provider.get());
    manager->layout(notifier);
    return provider->offsets();
  }

 private:
  pf::Ref<LWPRE19ConversionTextVariableProvider> variables_;
};

std::unique_ptr<LWPre19PageLayout> makeLayout(pf::Ref<LWTavrenDocumentInfo> info, pf::Ref<pf::Date> creationDate,
                                              pf::Ref<pf::Date> openingDate) {
  return std::make_unique<Pre19PageLayout>(
      pf::make<LWPRE19ConversionTextVariableProvider>(std::move(info), std::move(creationDate), std::move(openingDate)));
}

}  // namespace

void LWInstallPre19PageLayout() { LWSetPre19PageLayoutFactory(&makeLayout); }
