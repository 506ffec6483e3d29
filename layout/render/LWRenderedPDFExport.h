#pragma once
// Rendered pages drawn out of the view: to a PDF file (export and printing, which sends the same file to the
// printing system) and to a picture (thumbnails, previews).
#include <filesystem>
#include <vector>

#include "layout/render/LWRenderedPage.h"
#include "platform/foundation/Error.h"
#include "platform/graphics/PDFDocument.h"

// Writes the pages, each at its paper size, with their destinations and links. The document's print options are
// handed to the drawing. False with *error when the file could not be written (the old file is then kept).
bool LWWriteRenderedPagesToPDF(const std::vector<pf::Ref<LWRenderedPage>>& pages, const std::filesystem::path& path,
                               const pf::PDFDocument::Metadata& metadata, uint32_t printOptions,
                               pf::Ref<pf::Error>* error = nullptr);
// Draws one page in a y-up context whose user space is the page's own (the page's origin at the context's origin).
void LWDrawRenderedPageForOutput(LWRenderedPage& page, pf::GraphicsContext& context, const LWRenderDrawOptions& options);
// A picture of the page at scale (pixels per point), drawn as on screen with the view options given; null when the
// size is out of range.
pf::Ref<pf::GraphicsContext> LWRenderPageToImage(LWRenderedPage& page, float scale, uint32_t viewOptions = 0);
