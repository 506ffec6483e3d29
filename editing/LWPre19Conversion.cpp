/*
 * Turns old page models and their start offsets into page attributes in one forward pass over the
 * text. It also keeps the single factory pointer through which the old layout, the source of such
 * offsets, is made. The factory must be installed before a layout is asked for.
 */
#include "editing/LWPre19Conversion.h"

#include <algorithm>
#include <utility>

#include "model/document/LWTavrenDocumentSetup.h"
#include "model/oldformat/LWPageModel.h"
#include "model/text/LWDeepEquality.h"
#include "model/text/LWObjectCharacters.h"
#include "platform/foundation/Values.h"
#include "platform/foundation/Exception.h"

void convertFromPre19FormatWithPageModels(pf::MutableAttributedString& text, const pf::Array& pageModels,
                                          const std::vector<uint32_t>& offsets) {
  const uint32_t length = text.length();
  const size_t count = std::min<size_t>(pageModels.count(), offsets.size());
  uint32_t a = 0;
  // Attributes of the page range that began at a, written once a differing page shows where that
  // range ends.
  pf::Ref<pf::MutableDictionary> pending;
  for (size_t i = 0; i < count; ++i) {
    auto* model = pf::cast<LWPageModel>(pageModels.objectAtIndex(i));
    const uint32_t o = offsets[i];
    if (!model || o > length) continue;
    if (o != 0 && text.characterAtIndex(o - 1) != u'\f') continue;
    pf::Ref<pf::MutableDictionary> converted = model->convertedAttributesDict();
    // Pages at 0, 10 and 25 with attributes X, X and Y: at 25, X goes over {0, 25}, character 24
    // becomes the style break and Y waits for the rest.
    if (a < o && !LWObjectsOrNilsDeeplyEqual(converted.get(), pending.get(), false)) {
      if (pending) text.addAttributes(pf::Ref<pf::Dictionary>(pending), pf::Range{a, o - a});
      // One character replaces one, so the remaining offsets stay valid.
      text.replaceCharacters(pf::Range{o - 1, 1}, pf::String(std::u16string_view(&kLWPageStyleBreakCharacter, 1)));
      a = o;
    }
    pending = std::move(converted);
  }
  if (pending && a < length) text.addAttributes(pf::Ref<pf::Dictionary>(pending), pf::Range{a, length - a});
}

namespace {
LWPre19PageLayoutFactory& installedFactory() {
  static LWPre19PageLayoutFactory factory = nullptr;
  return factory;
}
}  // namespace

LWPre19PageLayoutFactory LWSetPre19PageLayoutFactory(LWPre19PageLayoutFactory factory) {
  // Handing back the earlier factory lets a caller restore it.
  return std::exchange(installedFactory(), factory);
}

std::unique_ptr<LWPre19PageLayout> LWMakePre19PageLayout(pf::Ref<LWTavrenDocumentInfo> info,
                                                         pf::Ref<pf::Date> creationDate,
                                                         pf::Ref<pf::Date> openingDate) {
  if (!installedFactory())
    throw pf::Exception("LWPre19ConversionException",
                        "converting a document older than format 1.9 needs the layout library's start-up");
  return installedFactory()(std::move(info), std::move(creationDate), std::move(openingDate));
}
