#pragma once
// The document side of the previewer: reads one document or template in any of its three forms (package folder,
// zipped package, older binary archive), lays the whole document out with the engine the application uses, and
// draws its pages into a PDF document or a thumbnail context. It has no editing code and no window.
//
// Zipped packages are read in memory through the foundation's checked unzip (entry names, sizes and counts checked,
// nothing written to disk); binary documents only through the bounded sequential unarchiver with the model's own
// class table. A document that cannot be read leaves no text model and so no pages; failureReason() says why.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

class LWTextModel;
class LWTavrenDocumentSetup;
class LWTavrenDocumentInfo;
class LWXMLPrintInfo;
class LWXMLObjectBuilding;
class LWPageMap;
class LWTextModelLayout;
class LWGlyphGenerationResolver;
namespace pf {
class GraphicsContext;
class PDFDocument;
class SequentialClassRegistry;
}  // namespace pf

class LWTavrenDocumentLoaderAndRenderer final : public pf::Object {
 public:
  // The largest binary document or zipped package read.
  static constexpr uint64_t kMaximumFileBytes = uint64_t(256) << 20;

  // Runs the process start-up once, then loads the file. Zipped packages that cannot be opened raise
  // pf::Exception; other unreadable files leave the loader without a text model.
  static pf::Ref<LWTavrenDocumentLoaderAndRenderer> initWithFilePath(const std::filesystem::path& path,
                                                                     const pf::String& contentTypeUTI);
  LWTavrenDocumentLoaderAndRenderer();
  ~LWTavrenDocumentLoaderAndRenderer() override;

  // The root builder of main.xml: a dictionary builder over the document dictionary's keys.
  static pf::Ref<LWXMLObjectBuilding> documentDictionaryBuilder();
  // The classes an older binary document may hold.
  static const pf::SequentialClassRegistry& binaryDocumentClasses();

  void loadDocumentFromFile(const std::filesystem::path& path, const pf::String& contentTypeUTI);
  void loadDocumentFromFilePackage(const std::filesystem::path& path);
  void loadDocumentFromBinaryFile(const std::filesystem::path& path);
  void setupMaps();

  LWTextModel* textModel() const { return textModel_.get(); }
  LWXMLPrintInfo* printInfo() const { return printInfo_.get(); }
  LWTavrenDocumentSetup* documentSetup() const { return documentSetup_.get(); }
  LWTavrenDocumentInfo* documentInfo() const { return documentInfo_.get(); }
  pf::Date* creationDate() const { return creationDate_.get(); }
  pf::Date* openingDate() const { return openingDate_.get(); }
  LWPageMap* pageMap() const { return pageMap_.get(); }
  // Why the document shows no pages (empty while it does).
  pf::String failureReason() const;

  // The paper size layout uses: the print info's, else A4 or Letter by locale; never zero.
  pf::Size paperSize() const;

  // The planned pages of the whole document, laid out on the first call and kept.
  pf::Array* plannedPages();
  // Before the first plannedPages(): only the first pages are laid out (0: the whole document). A thumbnail shows
  // the first page: the rest of a long document (or of a long paragraph) is never shaped nor set.
  void setPlannedPageLimit(uint32_t pages) { plannedPageLimit_ = pages; }
  uint32_t lastFlowPageCount() const { return lastFlowPageCount_; }
  // The size of the first page in points; 100 by 100 when there is none.
  pf::Size firstPageSize();

  // Draws the pages (at most pageLimit; 0 for every page) as PDF pages, each with a media box of its own size.
  // Answers the number of pages drawn. Before any plannedPages(), each page is drawn as it is laid out (the
  // document's lines are never all held at once); pages the document drew before are then dropped when the
  // document's cross-references or citations need the whole layout first.
  uint32_t renderToPDFContext(pf::PDFDocument& pdf, uint32_t pageLimit);
  // Draws the first page into the context (in points from its top-left corner); false when there is none.
  bool renderToThumbnailContext(pf::GraphicsContext& context);

 private:
  void takeDocumentDictionary(const pf::Dictionary* dictionary);
  pf::Ref<LWPageMap> newPageMap() const;

  pf::Ref<LWTextModel> textModel_;
  pf::Ref<pf::Date> creationDate_;
  pf::Ref<pf::Date> openingDate_;
  pf::Ref<LWXMLPrintInfo> printInfo_;
  pf::Ref<LWTavrenDocumentSetup> documentSetup_;
  pf::Ref<LWTavrenDocumentInfo> documentInfo_;
  pf::Ref<LWPageMap> pageMap_;
  pf::Ref<pf::Array> plannedPages_;
  uint32_t plannedPageLimit_ = 0;
  pf::Ref<LWTextModelLayout> layout_;
  // Answers the layout's date fields; kept as long as the layout, whose pages ask it again when drawn.
  std::shared_ptr<LWGlyphGenerationResolver> resolver_;
  uint32_t lastFlowPageCount_ = 0;
  std::string failure_;
};
