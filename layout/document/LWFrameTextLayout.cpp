#include "layout/document/LWFrameTextLayout.h"

#include "layout/document/LWTextModelLayout.h"
#include "layout/layout/LWSingleFrameLayoutEngine.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/citations/LWBibliographySetup.h"
#include "model/styles/LWStyleSet.h"
#include "model/textmodel/LWTextModel.h"

LWFrameTextLayout LWLayOutTextInFrame(const pf::AttributedString& text, float width,
                                      LWGlyphGenerationResolver* variables, LWPageInfoProvider* pageInfo,
                                      LWAutotitleSetup* setup, LWStyleSet* styleSet) {
  LWFrameTextLayout out;
  if (text.length() == 0 || !(width > 0)) return out;
  // The text stands alone: a model of its own carries it through the document's paragraph road, with no notes.
  auto model = pf::make<LWTextModel>(&text, nullptr, pf::Ref<LWAutotitleSetup>(setup), pf::Ref<LWStyleSet>(styleSet),
                                     nullptr, LWTextModel::kCurrentVersion);
  auto context = pf::make<LWTextModelLayoutContext>(model, pf::Size{width, 0});
  context->setResolver(variables);
  auto provider = pf::make<LWTextModelLineProvider>(pf::Ref<pf::AttributedString>(model->text()), context.get(), width);
  auto engine = pf::make<LWSingleFrameLayoutEngine>(width, provider.get(), pageInfo);
  engine->runLayout(nullptr);
  // The engine numbered the list paragraphs; each symbol shows its number set as the document sets text.
  for (const pf::Ref<LWLayoutLine>& line : engine->lines()) context->setListSymbolText(line->listSymbol());
  out.frameHeight = engine->frameHeight();
  out.strike = engine->buildFrameStrike();
  return out;
}
