#include "find/regex/LWRegexGroup.h"

#include <algorithm>

#include "find/regex/LWNormalizingStringIterator.h"
#include "find/regex/LWRegexElements.h"
#include "find/regex/LWRegexLiteral.h"
#include "platform/foundation/Values.h"

LWRegexGroup::LWRegexGroup(std::vector<pf::Ref<LWRegex>> elements, const pf::String& name, bool displayAsName,
                           bool capturing, bool negated, uint32_t minRepeats, uint32_t maxRepeats, bool greedy)
    : LWRegexRepeater(minRepeats, maxRepeats, greedy), elements_(std::move(elements)), capturing_(capturing),
      negated_(negated), displayAsName_(displayAsName), name_(name.isNull() ? pf::String("") : name) {
  if (name_.isEmpty()) displayAsName_ = false;
  // Null entries never enter a tree.
  std::erase_if(elements_, [](const pf::Ref<LWRegex>& e) { return !e; });
  unifyLiterals();
  scanOptions();
}

pf::Ref<LWRegexGroup> LWRegexGroup::groupWithElements(std::vector<pf::Ref<LWRegex>> elements) {
  return pf::make<LWRegexGroup>(std::move(elements), "", false, true, false, 1, 1, false);
}

pf::Ref<LWRegexGroup> LWRegexGroup::groupWithElements(std::vector<pf::Ref<LWRegex>> elements, const pf::String& name,
                                                      bool displayAsName, bool capturing, bool negated,
                                                      uint32_t minRepeats, uint32_t maxRepeats, bool greedy) {
  return pf::make<LWRegexGroup>(std::move(elements), name, displayAsName, capturing, negated, minRepeats, maxRepeats,
                                greedy);
}

pf::Ref<LWRegexGroup> LWRegexGroup::groupWithElements(std::vector<pf::Ref<LWRegex>> elements,
                                                      const pf::Dictionary* attributes) {
  uint32_t minRepeats, maxRepeats;
  bool greedy;
  LWRegexReadRepeatAttributes(attributes, &minRepeats, &maxRepeats, &greedy);
  return pf::make<LWRegexGroup>(std::move(elements), LWRegexStringAttribute(attributes, "name"),
                                LWRegexBoolAttribute(attributes, "display-name"),
                                LWRegexBoolAttribute(attributes, "capturing"),
                                LWRegexBoolAttribute(attributes, "negated"), minRepeats, maxRepeats, greedy);
}

pf::Ref<LWRegexGroup> LWRegexGroup::regexGroupWithNewElements(std::vector<pf::Ref<LWRegex>> elements) const {
  return pf::make<LWRegexGroup>(std::move(elements), name_, displayAsName_, capturing_, negated_, minRepeats_,
                                maxRepeats_, greedy_);
}

pf::Ref<LWRegexGroup> LWRegexGroup::regexGroupBySettingName(const pf::String& name, bool displayAsName) const {
  return pf::make<LWRegexGroup>(elements_, name, displayAsName, capturing_, negated_, minRepeats_, maxRepeats_,
                                greedy_);
}

void LWRegexGroup::unifyLiterals() {
  std::vector<pf::Ref<LWRegex>> merged;
  merged.reserve(elements_.size());
  for (pf::Ref<LWRegex>& e : elements_) {
    if (!merged.empty() && e->isLiteral() && merged.back()->isLiteral()) {
      merged.back() = static_cast<LWRegexLiteral*>(merged.back().get())
                          ->literalByAppendingLiteral(static_cast<const LWRegexLiteral*>(e.get()));
      continue;
    }
    merged.push_back(std::move(e));
  }
  elements_ = std::move(merged);
}

void LWRegexGroup::scanOptions() {
  if (std::none_of(elements_.begin(), elements_.end(),
                   [](const pf::Ref<LWRegex>& e) { return dynamic_cast<const LWRegexOr*>(e.get()) != nullptr; }))
    return;
  std::vector<pf::Ref<LWRegexGroup>> alternatives;
  std::vector<pf::Ref<LWRegex>> run;
  for (const pf::Ref<LWRegex>& e : elements_) {
    if (dynamic_cast<const LWRegexOr*>(e.get())) {
      if (!run.empty()) alternatives.push_back(groupWithElements(std::move(run)));
      run.clear();
      continue;
    }
    run.push_back(e);
  }
  if (!run.empty()) alternatives.push_back(groupWithElements(std::move(run)));
  if (alternatives.size() >= 2) options_ = std::move(alternatives);
}

const LWRegexLiteral* LWRegexGroup::leadingLiteral() const {
  if (negated_ || !options_.empty() || minRepeats_ < 1 || elements_.empty()) return nullptr;
  return elements_.front()->isLiteral() ? static_cast<const LWRegexLiteral*>(elements_.front().get()) : nullptr;
}

void LWRegexGroup::computeGroupIndexs(LWBackreferenceContext* context, int32_t* capturingGroupIndex,
                                      bool externalGroup) const {
  if (capturing_ && !externalGroup) {
    ++*capturingGroupIndex;
    context->setGroup(this, *capturingGroupIndex);
  }
  for (const pf::Ref<LWRegex>& e : elements_) e->computeGroupIndexs(context, capturingGroupIndex, false);
}

pf::Ref<LWRegexMatch> LWRegexGroup::doSingleMatchInString(LWNormalizingStringIterator* iterator, uint32_t offset,
                                                          pf::Range limits, LWBackreferenceContext* context,
                                                          uint16_t options, LWRegexMatch* lastMatch) const {
  if (negated_ && lastMatch) return nullptr;
  pf::Ref<LWRegexMatch> match = options_.empty()
                                    ? groupMatchInString(iterator, offset, limits, context, options, lastMatch)
                                    : optionsMatchInString(iterator, offset, limits, context, options, lastMatch);
  if (negated_) {
    if (match || offset >= limits.location + limits.length) return nullptr;
    uint32_t length = 0;
    if (!iterator->quickIterationAtOffset(offset, &length)) return nullptr;
    match = LWRegexMatch::matchWithCharacterCount(length);
  }
  if (match && capturing_) context->setBackReference(pf::Range{offset, match->charactersConsumed()}, this);
  return match;
}

pf::Ref<LWRegexMatch> LWRegexGroup::groupMatchInString(LWNormalizingStringIterator* iterator, uint32_t offset,
                                                       pf::Range limits, LWBackreferenceContext* context,
                                                       uint16_t options, LWRegexMatch* lastMatch) const {
  const size_t count = elements_.size();
  std::vector<pf::Ref<LWRegexMatch>> list;
  uint32_t sum = 0;
  bool forward = true;
  if (lastMatch) {
    if (lastMatch->submatches().size() != count) LWRegexRaise("LWRegexGroup groupMatchInString numOfMatches!=elementCount");
    list = lastMatch->submatches();
    sum = lastMatch->charactersConsumed();
    forward = false;
  } else {
    list.reserve(count);
  }
  while (true) {
    context->spend();
    if (forward) {
      size_t i = list.size();
      if (i == count) return pf::make<LWRegexMatch>(sum, std::move(list), 0);
      pf::Ref<LWRegexMatch> m = elements_[i]->matchInString(iterator, offset + sum, limits, context, options, nullptr);
      if (m) {
        sum += m->charactersConsumed();
        list.push_back(std::move(m));
      } else {
        forward = false;
      }
      continue;
    }
    // Backward: ask the last matched element for its next alternative. A group with no elements has none.
    if (list.empty()) return nullptr;
    size_t i = list.size() - 1;
    pf::Ref<LWRegexMatch> previous = std::move(list.back());
    list.pop_back();
    sum -= previous->charactersConsumed();
    pf::Ref<LWRegexMatch> next = elements_[i]->matchInString(iterator, offset + sum, limits, context, options,
                                                             previous.get());
    if (next) {
      sum += next->charactersConsumed();
      list.push_back(std::move(next));
      forward = true;
    }
  }
}

pf::Ref<LWRegexMatch> LWRegexGroup::optionsMatchInString(LWNormalizingStringIterator* iterator, uint32_t offset,
                                                         pf::Range limits, LWBackreferenceContext* context,
                                                         uint16_t options, LWRegexMatch* lastMatch) const {
  size_t first = 0;
  LWRegexMatch* previous = nullptr;
  if (lastMatch) {
    first = lastMatch->option();
    if (first >= options_.size() || lastMatch->submatches().size() != 1) return nullptr;
    previous = lastMatch->submatches().front().get();
  }
  for (size_t k = first; k < options_.size(); ++k) {
    pf::Ref<LWRegexMatch> m = options_[k]->matchInString(iterator, offset, limits, context, options,
                                                         k == first ? previous : nullptr);
    if (m) {
      uint32_t consumed = m->charactersConsumed();
      return pf::make<LWRegexMatch>(consumed, std::vector<pf::Ref<LWRegexMatch>>{std::move(m)},
                                    static_cast<uint32_t>(k));
    }
  }
  return nullptr;
}

void LWRegexGroup::recordSingleCaptures(const LWRegexMatch* repetition, uint32_t offset,
                                        LWBackreferenceContext* context) const {
  if (capturing_) context->setBackReference(pf::Range{offset, repetition->charactersConsumed()}, this);
  if (negated_ || !repetition->hasSubmatches()) return;
  const auto& subs = repetition->submatches();
  if (!options_.empty()) {
    if (subs.size() == 1 && repetition->option() < options_.size())
      options_[repetition->option()]->recordCaptures(subs.front().get(), offset, context);
    return;
  }
  for (size_t i = 0; i < subs.size() && i < elements_.size(); ++i) {
    elements_[i]->recordCaptures(subs[i].get(), offset, context);
    offset += subs[i]->charactersConsumed();
  }
}

bool LWRegexGroup::isEmpty() const {
  for (const pf::Ref<LWRegex>& e : elements_)
    if (!dynamic_cast<const LWRegexOr*>(e.get())) return false;
  return true;
}

bool LWRegexGroup::isAnything(bool externalGroup) const {
  return externalGroup && elements_.size() == 1 && dynamic_cast<const LWRegexAnything*>(elements_.front().get());
}

bool LWRegexGroup::isEqual(const pf::Object* other) const {
  if (!LWRegexRepeater::isEqual(other)) return false;
  auto o = static_cast<const LWRegexGroup*>(other);
  if (o->capturing_ != capturing_ || o->negated_ != negated_ || o->displayAsName_ != displayAsName_ ||
      o->name_ != name_ || o->elements_.size() != elements_.size())
    return false;
  for (size_t i = 0; i < elements_.size(); ++i)
    if (!elements_[i]->isEqual(o->elements_[i].get())) return false;
  return true;
}

size_t LWRegexGroup::hash() const {
  size_t h = LWRegexRepeater::hash();
  h = h * 31 + (capturing_ ? 2 : 0) + (negated_ ? 4 : 0) + (displayAsName_ ? 8 : 0);
  h = h * 31 + name_.hash();
  for (const pf::Ref<LWRegex>& e : elements_) h = h * 1000003u ^ e->hash();
  return h;
}

pf::Ref<pf::Dictionary> LWRegexGroup::attributesDictionary() const {
  pf::Ref<pf::Dictionary> base = LWRegexRepeater::attributesDictionary();
  auto d = pf::cast<pf::MutableDictionary>(base);
  d->setObject(pf::Number::withBool(capturing_), "capturing");
  d->setObject(pf::Number::withBool(negated_), "negated");
  d->setObject(pf::Number::withBool(displayAsName_), "display-name");
  d->setObject(pf::make<pf::StringObject>(name_), "name");
  return d;
}

pf::Ref<LWRegex> LWRegexGroup::copyWithAttributesDictionary(const pf::Dictionary* attributes) const {
  return groupWithElements(elements_, attributes);
}

pf::String LWRegexGroup::plainTextRepresentation(bool externalGroup) const {
  pf::String s = externalGroup ? pf::String("") : pf::String(capturing_ ? "(" : "(?:");
  for (const pf::Ref<LWRegex>& e : elements_) s = s + e->plainTextRepresentation(false);
  if (!externalGroup) s = s + ")";
  return s + repeatSuffix();
}
