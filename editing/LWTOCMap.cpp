/*
 * Keeps a list of autotitles with their offsets and pages, and builds a table of contents from it.
 * A setup must be given first, as its flows decide what is listed and how numbers run. The layout
 * side then walks the titles with startAutotitleItaration and nextAutotitleOffset, storing a page
 * for each, and generateTOC reads those pages. Numbers are not stored but counted anew for each
 * list, in the order the titles were added.
 */
#include "editing/LWTOCMap.h"

#include "foundation/runtime/LWSaturatingArithmetic.h"

#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"

// Copies the start index, increment and reset flag of each flow into grids, so later changes to a
// flow's numbers show only after the setup is set again. The stream grid is cleared first, so a
// null setup leaves it empty; positions without a flow start at 1, step by 1 and reset.
void LWTOCMap::setAutotitleSetup(pf::Ref<LWAutotitleSetup> setup) {
  autotitleSetup_ = std::move(setup);
  LWClearStreamGrid(streams_);
  if (autotitleSetup_) autotitleSetup_->fillStreamGrid(streams_);
  for (int32_t level = 0; level < kLWAutotitleLevelCount; ++level) {
    for (int32_t index = 0; index < kLWAutotitleMaxFlowsPerLevel; ++index) {
      const LWAutotitleFlow* flow = streams_[level][index];
      staringIndexs_[level][index] = flow ? flow->firstIndex : 1;
      resetNumbering_[level][index] = flow ? flow->resetNumberingForParentLevel : true;
      increments_[level][index] = flow ? flow->indexIncrementation : 1;
    }
  }
}

// The page stays kNoPage until an iteration sets it. Elements are not sorted by offset, so titles
// must be added in text order for the numbers to come out right.
void LWTOCMap::addAutotitle(const LWAutotitle& autotitle, uint32_t offset) {
  elements_.push_back(
      {offset, autotitle.streamSpec(), pf::Ref<const pf::AttributedString>(autotitle.attributedTitle()), kNoPage});
}

void LWTOCMap::addAutotitles(const std::vector<std::pair<uint32_t, pf::Ref<LWAutotitle>>>& autotitles) {
  elements_.reserve(elements_.size() + autotitles.size());
  for (const auto& [offset, autotitle] : autotitles)
    if (autotitle) addAutotitle(*autotitle, offset);
}

void LWTOCMap::startAutotitleItaration() {
  iterator_ = 0;
  pageIndexChanged_ = false;
}

// The iterator moves on before the offset is answered, so the current title is the one at
// iterator_ - 1, which is where setIteratorPageIndex writes.
uint32_t LWTOCMap::nextAutotitleOffset() {
  if (iterator_ >= elements_.size()) return kNotFound;
  return elements_[iterator_++].offset;
}

void LWTOCMap::setIteratorPageIndex(uint32_t pageIndex) {
  // Before the first nextAutotitleOffset there is no current title, and iterator_ - 1 would wrap.
  if (iterator_ == 0 || iterator_ > elements_.size()) return;
  Element& element = elements_[iterator_ - 1];
  // The flag is raised by any differing page and stays up until the next iteration starts, so it
  // tells whether the whole pass moved something.
  if (element.pageIndex != pageIndex) pageIndexChanged_ = true;
  element.pageIndex = pageIndex;
}

// A title standing exactly at the insertion point moves too: inserting 5 at 20 takes 20 to 25 and
// leaves 19.
void LWTOCMap::adaptForInsertionAtOffset(uint32_t offset, uint32_t length) {
  for (Element& element : elements_)
    if (element.offset >= offset) element.offset += length;
}

// The main list comes first, then one list for each included flow that is listed separately, by
// level and index. The answer is null without a setup or renderer, and also when no entry was
// rendered.
pf::Ref<pf::MutableAttributedString> LWTOCMap::generateTOC(const pf::Dictionary& surroundingAttributes,
                                                         const LWTOCPageMap& pageMap, bool appendPageBreak,
                                                         const EntryRenderer& render) const {
  pf::Ref<pf::MutableAttributedString> text;
  if (!autotitleSetup_ || !render) return nullptr;
  generateTOCCrossection(text, surroundingAttributes, false, {0, 0}, pageMap, render);
  for (int32_t level = 0; level < kLWAutotitleLevelCount; ++level) {
    // The structure flow at index 0 never gets a list of its own.
    for (int32_t index = 1; index < kLWAutotitleMaxFlowsPerLevel; ++index) {
      const LWAutotitleFlow* flow = streams_[level][index];
      if (flow && flow->shouldIncludeInTOC && flow->listSeparatelyInTOC)
        generateTOCCrossection(text, surroundingAttributes, true, {level, index}, pageMap, render);
    }
  }
  // The last character is overwritten by the form feed, so the length stays the same.
  if (text && text->length() && appendPageBreak)
    text->replaceCharacters(pf::Range{text->length() - 1, 1}, pf::String(u"\u000C"));
  return text;
}

void LWTOCMap::generateTOCCrossection(pf::Ref<pf::MutableAttributedString>& text, const pf::Dictionary& surrounding,
                                      bool useSpec, LWAutotitleStreamSpec specToUse, const LWTOCPageMap& pageMap,
                                      const EntryRenderer& render) const {
  pf::Ref<pf::Dictionary> paragraph = dictionaryByExtractingParagraphAttributes(surrounding);
  pf::Ref<pf::Dictionary> characters = dictionaryByExtractingCharacterAttributes(surrounding);
  pf::Object* direction = surrounding.objectForKey(kParagraphDirectionKey);
  // Each list counts on its own copy from the starting indexes, so one list cannot shift the
  // numbers of another.
  Grid positions = staringIndexs_;
  for (const Element& element : elements_) {
    const int32_t L = element.spec.level, I = element.spec.index;
    // A spec read from a file may name no position at all: such an autotitle is neither listed nor counted.
    if (!LWIsLeagalAutotitleStreamSpec(L, I)) continue;
    // In the main list a flow at index 0 appears even when marked as listed separately, because
    // generateTOC makes no separate list for index 0.
    const LWAutotitleFlow* flow = streams_[L][I];
    const bool listed = useSpec ? (L == specToUse.level && I == specToUse.index)
                                : flow && flow->shouldIncludeInTOC && (I == 0 || !flow->listSeparatelyInTOC);
    if (listed && flow) {
      const LWAutotitleFormat* format = flow->format(LWAutotitleFlow::kTOC);
      const pf::Dictionary* formatParagraph = format ? format->paragraphAttributes() : nullptr;
      auto entry = pf::make<pf::MutableDictionary>();
      // The direction is set first, so a direction in the attributes added below replaces it.
      if (direction) entry->setObject(pf::Ref<pf::Object>(direction), kParagraphDirectionKey);
      if (!formatParagraph || !formatParagraph->count()) {
        for (const auto& [key, value] : *paragraph) entry->setObject(value, key);
        for (const auto& [key, value] : *characters) entry->setObject(value, key);
      } else {
        for (const auto& [key, value] : *formatParagraph) entry->setObject(value, key);
        // A format with its own paragraph attributes takes its character style from the paragraph
        // style; only without one do the surrounding character attributes apply.
        auto* style = formatParagraph->objectForKeyOfClass<LWParagraphStyle>(kParagraphStyleKey);
        if (style && style->characterStyle()) {
          entry->setObject(pf::Ref<pf::Object>(style->characterStyle()), kCharacterStyleKey);
        } else {
          for (const auto& [key, value] : *characters) entry->setObject(value, key);
        }
      }
      pf::Object* pageModel =
          element.pageIndex == kNoPage ? nullptr : pageMap.pageModelForPageIndex(element.pageIndex);
      if (format) {
        pf::Ref<pf::AttributedString> rendered = render(*format, element.spec, positions, increments_,
                                                        element.title.get(), *autotitleSetup_, *entry, pageModel);
        if (rendered) {
          if (!text) text = pf::make<pf::MutableAttributedString>();
          text->appendAttributedString(*rendered);
        }
      }
    }
    // Every autotitle counts, listed or not, so that every list shows the numbers the text shows.
    positions[L][I] = LWSaturatingAdd(positions[L][I], increments_[L][I]);
    // Only index 0 restarts deeper levels: after two titles at level 1 that started at 1, the
    // position is 3, and a level 0 title sets it back to 1 if that flow resets.
    if (I == 0)
      for (int32_t deeper = L + 1; deeper < kLWAutotitleLevelCount; ++deeper)
        for (int32_t index = 0; index < kLWAutotitleMaxFlowsPerLevel; ++index)
          if (resetNumbering_[deeper][index]) positions[deeper][index] = staringIndexs_[deeper][index];
  }
}
