#include "layout/document/LWFrameTextLayout.h"

#include "layout/document/LWTextModelLayout.h"
#include "layout/layout/LWSingleFrameLayoutEngine.h"
#include "layout/linesetting/LWLineStrike.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/citations/LWBibliographySetup.h"
#include "model/styles/LWStyleSet.h"
#include "model/textmodel/LWTextModel.h"

namespace {

// The text alone in a model of its own, carried through the document's paragraph road with no notes, and its lines
// stacked by the single-frame engine.
pf::Ref<LWSingleFrameLayoutEngine> runFrameLayout(const pf::AttributedString& text, float width,
                                                  LWGlyphGenerationResolver* variables, LWPageInfoProvider* pageInfo,
                                                  LWAutotitleSetup* setup, LWStyleSet* styleSet) {
  auto model = pf::make<LWTextModel>(&text, nullptr, pf::Ref<LWAutotitleSetup>(setup), pf::Ref<LWStyleSet>(styleSet),
                                     nullptr, LWTextModel::kCurrentVersion);
  auto context = pf::make<LWTextModelLayoutContext>(model, pf::Size{width, 0});
  context->setResolver(variables);
  auto provider = pf::make<LWTextModelLineProvider>(pf::Ref<pf::AttributedString>(model->text()), context.get(), width);
  auto engine = pf::make<LWSingleFrameLayoutEngine>(width, provider.get(), pageInfo);
  engine->runLayout(nullptr);
  // The engine numbered the list paragraphs; each symbol shows its number set as the document sets text.
  for (const pf::Ref<LWLayoutLine>& line : engine->lines()) context->setListSymbolText(line->listSymbol());
  return engine;
}

}  // namespace

LWFrameTextLines LWLayOutTextLinesInFrame(const pf::AttributedString& text, float width,
                                          LWGlyphGenerationResolver* variables, LWPageInfoProvider* pageInfo,
                                          LWAutotitleSetup* setup, LWStyleSet* styleSet) {
  LWFrameTextLines out;
  if (text.length() == 0 || !(width > 0)) return out;
  pf::Ref<LWSingleFrameLayoutEngine> engine = runFrameLayout(text, width, variables, pageInfo, setup, styleSet);
  for (const LWFrameLineGroup& group : engine->buildLineGroups())
    for (const pf::Ref<LWLayoutLine>& line : group.lines) {
      // The engine took the line's height; its runs are placed for it.
      if (auto* strike = dynamic_cast<LWLineStrike*>(line.get())) strike->layout();
      out.lines.push_back(line);
    }
  if (engine->wrappingInlines()) out.wrappedImages = engine->wrappingInlines()->inlines();
  out.frameHeight = engine->frameHeight();
  return out;
}

LWFrameTextLayout LWLayOutTextInFrame(const pf::AttributedString& text, float width,
                                      LWGlyphGenerationResolver* variables, LWPageInfoProvider* pageInfo,
                                      LWAutotitleSetup* setup, LWStyleSet* styleSet) {
  LWFrameTextLayout out;
  if (text.length() == 0 || !(width > 0)) return out;
  pf::Ref<LWSingleFrameLayoutEngine> engine = runFrameLayout(text, width, variables, pageInfo, setup, styleSet);
  out.frameHeight = engine->frameHeight();
  out.strike = engine->buildFrameStrike();
  return out;
}
