#include <algorithm>
#include <atomic>
#include <string_view>

#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/text/LWLayoutStringAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

// The autotitle run lengths of LWLayoutStringAdditions.h, in a unit of their own: the text compatibility step of
// every document reader uses them, and needs nothing else of the layout helpers.

namespace {

template <class T>
T* objectAt(const pf::AttributedString& text, const pf::String& key, uint32_t offset, pf::Ref<pf::Object>& holder) {
  holder = text.attributeAtIndex(key, offset);
  return dynamic_cast<T*>(holder.get());
}

uint32_t builtInAutotitleModelLength(const pf::AttributedString* title, const LWAutotitleFormat* format) {
  uint32_t predicted = 0;
  const uint32_t titleLength = title ? title->length() : 0;
  if (format) {
    for (const auto& element : format->formatElements()) {
      switch (element->type()) {
        case LWAutotitleFormatElement::kFreeText: predicted += element->text().length(); break;
        case LWAutotitleFormatElement::kTitle: predicted += titleLength; break;
        case LWAutotitleFormatElement::kTab:
        case LWAutotitleFormatElement::kCurrentLevel:
        case LWAutotitleFormatElement::kPreviousLevel:
        case LWAutotitleFormatElement::kPageNumber:
        case LWAutotitleFormatElement::kLineBreak:
        case LWAutotitleFormatElement::kDocumentVariable: predicted += 1; break;
        default: break;
      }
    }
  }
  return std::max<uint32_t>(predicted + 1, 4);
}

std::atomic<LWAutotitleModelLengthCalculator> gCalculator{nullptr};

}  // namespace

void LWSetAutotitleModelLengthCalculator(LWAutotitleModelLengthCalculator calculator) { gCalculator = calculator; }

uint32_t LWCalculateAutotitleModelLength(const pf::AttributedString* title, const LWAutotitleFormat* format) {
  LWAutotitleModelLengthCalculator calculator = gCalculator;
  return calculator ? calculator(title, format) : builtInAutotitleModelLength(title, format);
}

bool adjustAutotitleModelLengths(pf::MutableAttributedString& text, const LWAutotitleSetup* setup) {
  bool changed = false;
  // The characters are searched in the text as it was; only autotitle runs change, so an offset found there is at
  // delta in the text as it is now.
  const pf::String original = text.string();
  const std::u16string_view units = original.view();
  int64_t delta = 0;
  for (size_t from = 0;;) {
    const size_t found = units.find(kLWAutotitleCharacter, from);
    if (found == std::u16string_view::npos) break;
    const uint32_t o = static_cast<uint32_t>(static_cast<int64_t>(found) + delta);
    pf::Ref<pf::Object> holder;
    auto* present = objectAt<LWAutotitle>(text, kInlineAutotitleKey, o, holder);
    if (!present) {
      pf::log("adjustAutotitleModelLengths: Autotitle character without attribute");
      from = found + 1;
      continue;
    }
    pf::Ref<LWAutotitle> autotitle(present);
    const LWAutotitleFlow* flow = setup ? setup->autotitleFlowForSpec(autotitle->streamSpec()) : nullptr;
    if (flow) {
      const uint32_t needed = LWCalculateAutotitleModelLength(autotitle->attributedTitle(), flow->regularFormat());
      if (needed != autotitle->modelStringLength()) autotitle = autotitle->autotitleBySettingStringModelLength(needed);
    }
    const pf::Range run = getAutotitleRangeAtOffset(text, o);
    // What is left of the run from o on, as long in the text as it was.
    const uint32_t rest = run.location + run.length > o ? run.location + run.length - o : 1;
    pf::Ref<pf::AttributedString> model = autotitle->modelString(text.attributesAtIndex(o).get());
    if (model && run.location == o && run.length != model->length()) {
      text.replaceCharacters(run, *model);
      delta += static_cast<int64_t>(model->length()) - run.length;
      changed = true;
    }
    from = found + rest;
  }
  return changed;
}
