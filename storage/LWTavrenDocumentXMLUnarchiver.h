#pragma once
// The unarchiver of whole documents. When the archive element opens it takes the style set the archive names
// ("style-set-id"), makes a style environment over the global style set with that identifier and installs it as the
// style context, so that every style read is matched into it; the context is removed again when the archive ends or
// the reading fails. An archive without an identifier is written again with the identifier of its own style set and
// read a second time, so that its styles are matched too; when its own style set has no identifier either, the
// first reading is the result (a second would read the same archive again).

#include <atomic>
#include <cstdint>
#include <string>
#include <functional>

#include "editing/LWDocumentStyleEnvironment.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/String.h"

class LWTavrenDocumentXMLUnarchiver final : public LWTavrenXMLUnarchiver {
 public:
  // The global style set with an identifier, or null; the application installs the style-set manager's lookup.
  using StyleSetLookup = std::function<pf::Ref<LWStyleSet>(const pf::String& styleSetID)>;
  static void setGlobalStyleSetLookup(StyleSetLookup lookup);

  explicit LWTavrenDocumentXMLUnarchiver(pf::Ref<pf::FileWrapper> fileWrapper)
      : LWTavrenXMLUnarchiver(std::move(fileWrapper)) {}
  ~LWTavrenDocumentXMLUnarchiver() override;

  // The builders of the document dictionary's keys, made anew on every call.
  static LWXMLBuilderTable documentDictionaryBuildersDict();
  static pf::Ref<LWXMLObjectBuilding> documentDictionaryBuilder();

  // The dictionary (null when the parse failed; the parser's code in paresError and, in failure, why in words a
  // person understands: what the package lacks or the parser's error with its line), the environment the styles
  // were matched into, and the archive's writer version minus the reader's. Matching method 1 keeps the global
  // styles (the context's method 0); anything else keeps the document's changed styles (method 1).
  static pf::Ref<pf::Dictionary> unarchivedRootObjectWithFileWrapper(pf::Ref<pf::FileWrapper> wrapper,
                                                                    int32_t matchingMethod,
                                                                    int32_t* formatVersionDelta,
                                                                    pf::Ref<LWDocumentStyleEnvironment>* styleEnvironment,
                                                                    int32_t* paresError,
                                                                    std::string* failure = nullptr);

  // How many archive readings this process has made (each document read counts one, or two when written again).
  static uint64_t readingsMade() { return readingCounter().load(std::memory_order_relaxed); }

  void setMatchingMethod(int32_t method) { matchingMethod_ = method; }
  LWDocumentStyleEnvironment* styleEnvironment() const { return styleEnvironment_.get(); }

 protected:
  void archiveElementStart(pf::Dictionary* attributes) override;
  void archiveElementEnd() override;

 private:
  pf::Ref<pf::Dictionary> readOnce(int32_t* paresError);
  static std::atomic<uint64_t>& readingCounter();
  // The identifier of the style set of the dictionary's text model; null when there is none.
  static pf::String identifierOfOwnStyleSet(const pf::Dictionary& dictionary);

  pf::Ref<LWDocumentStyleEnvironment> styleEnvironment_;
  int32_t matchingMethod_ = 0;
};
