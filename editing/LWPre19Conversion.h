#pragma once
// Conversion of documents older than format 1.9, whose page formatting lies in one old page model per laid-out
// page instead of page ranges on the text. The old layout (in the layout library) lays the main text out once over
// the page models and answers the offset where each page began; the page models then become page ranges.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

class LWEditableTextModel;
class LWOperationProgressNotifier;
class LWTavrenDocumentInfo;
namespace pf {
class Date;
}

// Turns old page models (pageModels, each an LWPageModel) with the offset at which each began into page ranges:
// runs of pages with deeply equal converted attributes become one page range, and the page break (U+000C) at each
// boundary between different page ranges becomes a page-style break (U+F501). A model whose offset is neither 0 nor
// just after a page break, or lies past the text, is skipped. Works on the text directly (no undo, no damage).
void convertFromPre19FormatWithPageModels(pf::MutableAttributedString& text, const pf::Array& pageModels,
                                          const std::vector<uint32_t>& offsets);

// The old layout of a document being converted, with its document variables and dates.
class LWPre19PageLayout {
 public:
  virtual ~LWPre19PageLayout() = default;
  // Lays the model's main text out once over its old page models; answers the start offset of each page filled.
  virtual std::vector<uint32_t> pageStartOffsets(LWEditableTextModel& model, LWOperationProgressNotifier* notifier) = 0;
};

// Makes the old layout for a document with this information, created and opened at these dates.
using LWPre19PageLayoutFactory = std::unique_ptr<LWPre19PageLayout> (*)(pf::Ref<LWTavrenDocumentInfo> info,
                                                                        pf::Ref<pf::Date> creationDate,
                                                                        pf::Ref<pf::Date> openingDate);
// Installed by the layout library's start-up; answers the factory installed before.
LWPre19PageLayoutFactory LWSetPre19PageLayoutFactory(LWPre19PageLayoutFactory factory);
// The installed factory's layout; raises "LWPre19ConversionException" when no layout library installed one.
std::unique_ptr<LWPre19PageLayout> LWMakePre19PageLayout(pf::Ref<LWTavrenDocumentInfo> info,
                                                         pf::Ref<pf::Date> creationDate,
                                                         pf::Ref<pf::Date> openingDate);
