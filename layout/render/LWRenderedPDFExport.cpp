/*
 * Draws rendered pages away from the view, one after another into a PDF or a single one into a
 * bitmap. Both ways turn the context's y axis up from the paper's lower-left corner, set the
 * page's origin to zero for the drawPage call and put it back afterwards.
 */
#include "layout/render/LWRenderedPDFExport.h"

#include <cmath>

void LWDrawRenderedPageForOutput(LWRenderedPage& page, pf::GraphicsContext& context,
                                 const LWRenderDrawOptions& options) {
  // drawPage translates by the page's origin while links are placed without it, so the page has to
  // sit at zero here; the saved origin then puts it back at its place in the view.
  pf::Point origin = page.pageBounds().origin;
  page.setPageBoundsOrigin({0, 0});
  pf::Rect paper{0, 0, page.pageBounds().size.width, page.pageBounds().size.height};
  page.drawPage(paper, context, options, {1, 1, 1}, false, false);
  page.setPageBoundsOrigin(origin);
}

bool LWWriteRenderedPagesToPDF(const std::vector<pf::Ref<LWRenderedPage>>& pages, const std::filesystem::path& path,
                               const pf::PDFDocument::Metadata& metadata, uint32_t printOptions,
                               pf::Ref<pf::Error>* error) {
  auto pdf = pf::make<pf::PDFDocument>(path);
  pdf->setMetadata(metadata);
  LWRenderDrawOptions options;
  options.printOptions = printOptions;
  for (const auto& page : pages) {
    pf::Size size = page->pageBounds().size;
    pf::Ref<pf::GraphicsContext> context = pdf->beginPage({0, 0, size.width, size.height});
    if (!context) continue;
    // The render tree draws with y up from the paper's lower-left corner.
    context->translate(0, size.height);
    context->scale(1, -1);
    LWDrawRenderedPageForOutput(*page, *context, options);
    pdf->endPage();
  }
  return pdf->close(error);
}

pf::Ref<pf::GraphicsContext> LWRenderPageToImage(LWRenderedPage& page, float scale, uint32_t viewOptions) {
  pf::Size size = page.pageBounds().size;
  if (!(scale > 0)) return {};
  // Sizes round up so that a fraction of a pixel still gets its row: 595 by 842 points at 0.1 give
  // 60 by 85.
  double w = std::ceil(double(size.width) * scale), h = std::ceil(double(size.height) * scale);
  if (!(w >= 1 && h >= 1 && w <= 32767 && h <= 32767)) return {};
  pf::Ref<pf::GraphicsContext> context = pf::GraphicsContext::imageContext(int32_t(w), int32_t(h));
  if (!context) return {};
  context->scale(scale, scale);
  context->translate(0, size.height);
  context->scale(1, -1);
  LWRenderDrawOptions options;
  options.onScreen = true;
  options.viewOptions = viewOptions;
  pf::Point origin = page.pageBounds().origin;
  page.setPageBoundsOrigin({0, 0});
  page.drawPage({0, 0, size.width, size.height}, *context, options, {1, 1, 1}, false, false);
  page.setPageBoundsOrigin(origin);
  return context;
}
