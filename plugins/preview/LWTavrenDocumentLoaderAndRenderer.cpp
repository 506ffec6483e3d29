/*
 * Turns a document file into laid-out pages and draws them as PDF pages or a thumbnail. The
 * content type picks the package or the binary reader, and both hand a dictionary with main.xml's
 * keys to takeDocumentDictionary, which fills the model and settings fields. PDF drawing tries to
 * draw pages while they are laid out; the thumbnail, the first page's size and the PDF fallback
 * share the layout plannedPages() makes once and keeps. A load that fails without throwing leaves
 * no text model and a reason in failure_, so the drawing methods find no pages.
 */
#include "plugins/preview/LWTavrenDocumentLoaderAndRenderer.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

#include "layout/document/LWTextModelLayout.h"
#include "layout/layout/LWNewPageModel.h"
#include "layout/layout/LWPageMap.h"
#include "layout/render/LWRenderedPDFExport.h"
#include "layout/text/LWParagraphGlyphGeneration.h"
#include "foundation/packages/LWDocumentPackageReader.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLNSArrayBuilder.h"
#include "foundation/xml/LWXMLNSNumberBuilder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "foundation/xml/LWXMLPrintInfo.h"
#include "foundation/xml/LWXMLUnarchiver.h"
#include "model/document/LWTavrenDocumentSetup.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/styles/LWPageStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/textmodel/LWTextModel.h"
#include "storage/LWSelectionSentinels.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "plugins/common/TavrenPluginSupport.h"
#include "storage/LWOldDocumentDictionary.h"

namespace {

// A type not listed here, an unknown one included, makes loadDocumentFromFile take the binary
// reader.
bool isPackageType(const pf::String& uti) {
  for (const char* type : {TAVREN_PACKAGE_DOCUMENT_TYPE, TAVREN_PACKAGE_TEMPLATE_TYPE, TAVREN_ZPACKAGE_DOCUMENT_TYPE,
                           TAVREN_ZPACKAGE_TEMPLATE_TYPE})
    if (uti == type) return true;
  return false;
}

// The file's creation (birth) time where the file system keeps one, else the platform's reference date.
pf::Ref<pf::Date> creationDateOfFile(const std::filesystem::path& path) {
  struct statx info;
  // statx can succeed without supplying a birth time, so the returned mask is tested as well as
  // the result. The nanoseconds become a fraction: 500000000 adds 0.5 seconds.
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &info) == 0 && (info.stx_mask & STATX_BTIME))
    return pf::Date::withTimeIntervalSince1970(double(info.stx_btime.tv_sec) + info.stx_btime.tv_nsec / 1e9);
  return pf::Date::withTimeIntervalSinceReferenceDate(0);
}

}  // namespace

// Defaulted here and not in the header, where the types held by the pf::Ref members are only
// forward-declared.
LWTavrenDocumentLoaderAndRenderer::LWTavrenDocumentLoaderAndRenderer() = default;
LWTavrenDocumentLoaderAndRenderer::~LWTavrenDocumentLoaderAndRenderer() = default;

pf::Ref<LWTavrenDocumentLoaderAndRenderer> LWTavrenDocumentLoaderAndRenderer::initWithFilePath(
    const std::filesystem::path& path, const pf::String& contentTypeUTI) {
  auto loader = pf::make<LWTavrenDocumentLoaderAndRenderer>();
  // The returned loader does not tell whether the load worked; the caller finds out from a null
  // textModel(), a page count of 0 or failureReason().
  loader->loadDocumentFromFile(path, contentTypeUTI);
  return loader;
}

pf::Ref<LWXMLObjectBuilding> LWTavrenDocumentLoaderAndRenderer::documentDictionaryBuilder() {
  // The keys whose values the previewer reads or that are cheap to take; the others (view options, miscellaneous
  // settings) are skipped as keys without a builder are.
  LWXMLBuilderTable table;
  // takeDocumentDictionary looks up the first four keys by these same strings; a key changed in
  // one place only would leave its field empty after a package load.
  table.emplace("text-model", LWTextModel::xmlBuilder());
  table.emplace("document-setup", LWTavrenDocumentSetup::xmlBuilder());
  table.emplace("document-info", LWTavrenDocumentInfo::xmlBuilder());
  table.emplace("print-info", LWXMLPrintInfo::xmlBuilder());
  table.emplace("marker-names", LWXMLNSArrayBuilder::builderWithElementBuilder(LWXMLNSStringBuilder::builder()));
  table.emplace("ignored-words", LWXMLNSArrayBuilder::builderWithElementBuilder(LWXMLNSStringBuilder::builder()));
  table.emplace("bibliography-format-identifier", LWXMLNSStringBuilder::builder());
  table.emplace("bibliography-should-generate-bibliography", LWXMLNSNumberBuilder::builder());
  return LWXMLDictionaryBuilder::builderWithElementBuilders(std::move(table));
}

const pf::SequentialClassRegistry& LWTavrenDocumentLoaderAndRenderer::binaryDocumentClasses() {
  return LWTextModel::sequentialClasses();
}

void LWTavrenDocumentLoaderAndRenderer::loadDocumentFromFile(const std::filesystem::path& path,
                                                             const pf::String& contentTypeUTI) {
  // Both dates are set before reading, so they exist even when the read fails. The opening date is
  // taken once, so a second layout of the same loader shows the same time in its date fields.
  creationDate_ = creationDateOfFile(path);
  openingDate_ = pf::Date::now();
  if (isPackageType(contentTypeUTI))
    loadDocumentFromFilePackage(path);
  else
    loadDocumentFromBinaryFile(path);
  // Has to follow the readers: without a text model it makes no map, and the map needs the
  // document setup they supply.
  setupMaps();
}

// The common end of both readers. A null dictionary changes no field, so on a new loader
// textModel_ stays null and the calling reader records the failure.
void LWTavrenDocumentLoaderAndRenderer::takeDocumentDictionary(const pf::Dictionary* dictionary) {
  if (!dictionary) return;
  textModel_ = pf::Ref<LWTextModel>(pf::cast<LWTextModel>(dictionary->objectForKey("text-model")));
  // The saved selection's marks are no text of the document: shown, a caret mark before a table set it a line lower.
  if (textModel_ && textModel_->text()) removeAllSelectionSentinels(*textModel_->text(), true);
  printInfo_ = pf::Ref<LWXMLPrintInfo>(pf::cast<LWXMLPrintInfo>(dictionary->objectForKey("print-info")));
  documentSetup_ =
      pf::Ref<LWTavrenDocumentSetup>(pf::cast<LWTavrenDocumentSetup>(dictionary->objectForKey("document-setup")));
  documentInfo_ =
      pf::Ref<LWTavrenDocumentInfo>(pf::cast<LWTavrenDocumentInfo>(dictionary->objectForKey("document-info")));
}

// Unlike the binary route, this one puts no defaults in place of missing entries: printInfo(),
// documentSetup() and documentInfo() may answer null afterwards. paperSize() and newPageMap()
// allow for that.
void LWTavrenDocumentLoaderAndRenderer::loadDocumentFromFilePackage(const std::filesystem::path& path) {
  // Every entry of a zipped package is checked; nothing is written to disk.
  std::string failure;
  pf::Ref<pf::FileWrapper> package =
      LWReadDocumentPackage(path, LWPackageLimits(), LWPackageContents::Everything, &failure);
  if (!package) {
    failure_ = failure;
    return;
  }
  int32_t parseError = 0;
  pf::Ref<pf::Object> root = LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper<LWTavrenXMLUnarchiver>(
      package, documentDictionaryBuilder(), nullptr, nullptr, &parseError, &failure);
  takeDocumentDictionary(pf::cast<pf::Dictionary>(root.get()));
  // A root without a usable text model gets the fixed text; with no root at all, the unarchiver's
  // own message is kept.
  if (!textModel_) failure_ = root ? "main.xml holds no text model" : failure;
}

void LWTavrenDocumentLoaderAndRenderer::loadDocumentFromBinaryFile(const std::filesystem::path& path) {
  pf::Ref<pf::Error> error;
  // The limit is 256 shifted left by 20, or 268435456 bytes. A larger file and an unreadable one
  // end in the same message.
  pf::Ref<pf::Data> contents = pf::readFile(path, &error, kMaximumFileBytes);
  if (!contents) {
    failure_ = "the document cannot be read or is too large";
    return;
  }
  // The storage library's reader of old documents (documents before format 1.9 converted to page ranges by the
  // old layout); the default paper stands in for missing print information.
  pf::Ref<pf::MutableDictionary> dictionary;
  // Only pf::Exception is turned into a failure reason here; other exceptions pass on to the
  // caller. The choice of message depends on the words "text model" in the exception's reason, so
  // rewording that reason in the reader changes what the user sees.
  try {
    dictionary = LWDocumentDictionaryWithOldData(*contents, false);
  } catch (const pf::Exception& e) {
    const std::string reason = e.reason().utf8();
    failure_ = reason.find("text model") != std::string::npos
                   ? std::string("the document holds no readable text")
                   : "the document is not one this program reads: " + reason;
    return;
  }
  takeDocumentDictionary(dictionary.get());
  // Fills the gaps with defaults, so that after this route the three accessors have an object even
  // when the text model is missing.
  if (!printInfo_) printInfo_ = pf::make<LWXMLPrintInfo>();
  if (!documentSetup_) documentSetup_ = LWTavrenDocumentSetup::defaultDocumentSetup();
  if (!documentInfo_) documentInfo_ = pf::make<LWTavrenDocumentInfo>();
  if (!textModel_) failure_ = "the document holds no readable text";
}

pf::Size LWTavrenDocumentLoaderAndRenderer::paperSize() const {
  // Without print information, as after a failed load or a package that has none, the default size
  // keeps layout supplied with a paper size.
  if (printInfo_) return printInfo_->paperSize();
  return LWXMLPrintInfo::defaultPaperSize();
}

void LWTavrenDocumentLoaderAndRenderer::setupMaps() {
  if (!textModel_) return;
  pageMap_ = newPageMap();
}

// Called once for the kept layout, and handed as a callback to the page-by-page drawing, which can
// so ask for a fresh map instead of going on with one already used.
pf::Ref<LWPageMap> LWTavrenDocumentLoaderAndRenderer::newPageMap() const {
  // The page map a layout runs over; facing pages mirror by the document's binding.
  auto map = pf::make<LWPageMap>();
  // Without a setup or a binding direction the map gets false, the left-to-right binding.
  LWParagraphDirection* binding = documentSetup_ ? documentSetup_->bindingDirection() : nullptr;
  map->setRTLBinding(binding && binding->isRTL());
  return map;
}

// The reason may come from loading or from a later drawing call that found no pages.
pf::String LWTavrenDocumentLoaderAndRenderer::failureReason() const {
  if (!failure_.empty()) return pf::String::fromUTF8(failure_);
  return pf::String();
}

namespace {

// Dates of date fields: the file's creation and the time the preview opened it.
class PreviewResolver final : public LWGlyphGenerationResolver {
 public:
  PreviewResolver(pf::Ref<pf::Date> created, pf::Ref<pf::Date> opened)
      : created_(std::move(created)), opened_(std::move(opened)) {}
  pf::Ref<pf::Date> creationDate() override { return created_; }
  pf::Ref<pf::Date> openingDate() override { return opened_; }

 private:
  pf::Ref<pf::Date> created_, opened_;
};

}  // namespace

// The result is kept even when it is empty, so a document without a text model answers the same
// empty array on later calls, not null.
pf::Array* LWTavrenDocumentLoaderAndRenderer::plannedPages() {
  if (plannedPages_) return plannedPages_.get();
  auto pages = pf::make<pf::MutableArray>();
  if (textModel_) {
    // The layout receives a raw pointer, so the member must own the resolver; a local one would be
    // gone when this method returns.
    resolver_ = std::make_shared<PreviewResolver>(creationDate_, openingDate_);
    layout_ = plannedPageLimit_
                  ? LWLayOutTextModelFirstPages(textModel_, paperSize(), plannedPageLimit_, resolver_.get(), pageMap_)
                  : LWLayOutTextModel(textModel_, paperSize(), resolver_.get(), false, pageMap_);
    for (const pf::Ref<LWPlannedPage>& page : layout_->pages) pages->addObject(page);
    // Counts the pages laid out, which under a page limit need not be the document's full number.
    lastFlowPageCount_ = uint32_t(layout_->pages.size());
  }
  plannedPages_ = pages;
  return plannedPages_.get();
}

// The size for a document without pages lets a thumbnail context still be made;
// renderToThumbnailContext then fails, and its caller can report the real reason.
pf::Size LWTavrenDocumentLoaderAndRenderer::firstPageSize() {
  pf::Array* pages = plannedPages();
  if (!pages || pages->count() == 0) return pf::Size{100, 100};
  auto* page = dynamic_cast<LWPlannedPage*>(pages->objectAtIndex(0));
  return page ? page->pageModel()->pageBounds().size : paperSize();
}

uint32_t LWTavrenDocumentLoaderAndRenderer::renderToPDFContext(pf::PDFDocument& pdf, uint32_t pageLimit) {
  // Drawing during layout is tried only when no planned pages are kept and no page limit was set
  // for them; otherwise the kept layout is used.
  if (!plannedPages_ && textModel_ && !plannedPageLimit_) {
    // Each page is drawn as soon as it is laid out and its lines let go; where the drawn pages cannot stand (a
    // later pass placed them otherwise), they are dropped and the finished layout is drawn. Pages the document
    // held before are the caller's: they stay.
    const size_t before = pdf.pageCount();
    resolver_ = std::make_shared<PreviewResolver>(creationDate_, openingDate_);
    const LWPagesAsLaidOut drawn = LWDrawTextModelPagesToPDFAsLaidOut(
        textModel_, paperSize(), resolver_.get(), [this] { return newPageMap(); }, pdf, pageLimit);
    if (drawn.settled) {
      lastFlowPageCount_ = drawn.pageCount;
      // An earlier reason, such as one from loading, is more exact and is not overwritten.
      if (drawn.pagesDrawn == 0 && failure_.empty()) failure_ = "the document has no pages";
      return drawn.pagesDrawn;
    }
    // With 2 pages in the PDF beforehand and 5 drawn here, dropping from index 2 leaves the
    // caller's 2, and the fallback below draws after them.
    pdf.discardPagesFrom(before);
  }
  pf::Array* pages = plannedPages();
  // layout_ stays null when there was no text model, so this also covers a failed load.
  if (pages->count() == 0 || !layout_) {
    if (failure_.empty()) failure_ = "the document has no pages";
    return 0;
  }
  return LWDrawTextModelPagesToPDF(*layout_, pdf, pageLimit);
}

bool LWTavrenDocumentLoaderAndRenderer::renderToThumbnailContext(pf::GraphicsContext& context) {
  pf::Array* pages = plannedPages();
  if (pages->count() == 0 || !layout_) {
    if (failure_.empty()) failure_ = "the document has no pages";
    return false;
  }
  pf::Ref<LWRenderedPage> page = LWRenderTextModelPage(*layout_, 0);
  if (!page) return false;
  // The context is in points from the page's top-left corner; the render tree draws y up.
  const pf::Size size = page->pageBounds().size;
  // The caller has already scaled the context from points to pixels; saving and restoring keeps
  // the flip below from staying in its transform.
  context.saveGState();
  // Together the two calls map y to height minus y: on a page 792 points high, the bottom at 0
  // lands at 792 from the top and the top edge lands at 0.
  context.translate(0, size.height);
  context.scale(1, -1);
  LWRenderDrawOptions options;
  LWDrawRenderedPageForOutput(*page, context, options);
  context.restoreGState();
  return true;
}
