/*
 * Builds and maintains the group node of an expression tree. The constructor brings the elements
 * into a normal form (no nulls, no adjacent literals) and then derives the alternatives from it,
 * and every factory and copy goes through that constructor. Matching programs are compiled on
 * first use and cached per group, so a changed group has to be a new object. The remaining methods
 * walk the elements to number, compare, hash or print them.
 */
#include "find/regex/LWRegexGroup.h"

#include <algorithm>

#include "find/regex/LWNormalizingStringIterator.h"
#include "find/regex/LWRegexElements.h"
#include "find/regex/LWRegexLiteral.h"
#include "find/regex/LWRegexMatcher.h"
#include "platform/foundation/Values.h"

LWRegexGroup::LWRegexGroup(std::vector<pf::Ref<LWRegex>> elements, const pf::String& name, bool displayAsName,
                           bool capturing, bool negated, uint32_t minRepeats, uint32_t maxRepeats, bool greedy)
    : LWRegexRepeater(minRepeats, maxRepeats, greedy), elements_(std::move(elements)), capturing_(capturing),
      negated_(negated), displayAsName_(displayAsName), name_(name.isNull() ? pf::String("") : name) {
  // A group without a name cannot be shown by it. Clearing the flag also keeps unnamed groups from
  // differing in this setting alone.
  if (name_.isEmpty()) displayAsName_ = false;
  // Null entries never enter a tree.
  std::erase_if(elements_, [](const pf::Ref<LWRegex>& e) { return !e; });
  // Nulls must be gone by now, since both steps dereference the elements. Literals are merged
  // first so that the alternatives are built from the merged list.
  unifyLiterals();
  scanOptions();
}

pf::Ref<LWRegexGroup> LWRegexGroup::groupWithElements(std::vector<pf::Ref<LWRegex>> elements) {
  // Unnamed, capturing, not negated, exactly once, not greedy.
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
  // The three locals have no initial values, so this call must set them all, even for attributes
  // the dictionary lacks.
  LWRegexReadRepeatAttributes(attributes, &minRepeats, &maxRepeats, &greedy);
  return pf::make<LWRegexGroup>(std::move(elements), LWRegexStringAttribute(attributes, "name"),
                                LWRegexBoolAttribute(attributes, "display-name"),
                                LWRegexBoolAttribute(attributes, "capturing"),
                                LWRegexBoolAttribute(attributes, "negated"), minRepeats, maxRepeats, greedy);
}

pf::Ref<LWRegexGroup> LWRegexGroup::regexGroupWithNewElements(std::vector<pf::Ref<LWRegex>> elements) const {
  // Only the settings carry over; the constructor works out literals and alternatives afresh, and
  // the compile cache starts empty.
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
      // Replacing the last entry lets a run collapse step by step: "a", "b", "c" becomes "ab",
      // then "abc". Any other element in between, an or included, ends the run.
      merged.back() = static_cast<LWRegexLiteral*>(merged.back().get())
                          ->literalByAppendingLiteral(static_cast<const LWRegexLiteral*>(e.get()));
      continue;
    }
    merged.push_back(std::move(e));
  }
  elements_ = std::move(merged);
}

void LWRegexGroup::scanOptions() {
  // Also ends the recursion: the groups built below run this method too, but their elements
  // contain no or.
  if (std::none_of(elements_.begin(), elements_.end(),
                   [](const pf::Ref<LWRegex>& e) { return dynamic_cast<const LWRegexOr*>(e.get()) != nullptr; }))
    return;
  std::vector<pf::Ref<LWRegexGroup>> alternatives;
  std::vector<pf::Ref<LWRegex>> run;
  for (const pf::Ref<LWRegex>& e : elements_) {
    if (dynamic_cast<const LWRegexOr*>(e.get())) {
      // Empty runs are dropped, so a||b gives two alternatives. The wrapper groups are capturing,
      // yet get no number, because computeGroupIndexs walks elements_ and not options_.
      if (!run.empty()) alternatives.push_back(groupWithElements(std::move(run)));
      // Puts the vector back into a known empty state after the move.
      run.clear();
      continue;
    }
    run.push_back(e);
  }
  if (!run.empty()) alternatives.push_back(groupWithElements(std::move(run)));
  // With a single non-empty run, as in a|, options_ stays unset.
  if (alternatives.size() >= 2) options_ = std::move(alternatives);
}

void LWRegexGroup::computeGroupIndexs(LWBackreferenceContext* context, int32_t* capturingGroupIndex,
                                      bool externalGroup) const {
  // Numbers a group before its contents, so outer groups precede inner ones: counting from 0,
  // ((x)(y)) gives 1 to the outer pair, 2 to x and 3 to y. The external group takes no number even
  // if capturing.
  if (capturing_ && !externalGroup) {
    ++*capturingGroupIndex;
    context->setGroup(this, *capturingGroupIndex);
  }
  for (const pf::Ref<LWRegex>& e : elements_) e->computeGroupIndexs(context, capturingGroupIndex, false);
}

const LWRegexProgram& LWRegexGroup::compiled(uint16_t options) const {
  // The two masked bits serve directly as the slot index, so options that differ only in other
  // bits share a program.
  const int which = options & (LWRegexIgnoreCase | LWRegexIgnoreDiacritics);
  // The acquire load pairs with the release store below: a thread that sees the pointer also sees
  // the finished program, without taking the lock.
  if (const LWRegexProgram* program = compiled_[which].load(std::memory_order_acquire)) return *program;
  std::lock_guard<std::mutex> lock(compiledMutex_);
  // Checked again under the lock, as another thread may have compiled this slot while we waited. A
  // filled slot is not replaced here, so returned references stay valid.
  if (!compiledOwners_[which]) {
    compiledOwners_[which] = LWRegexCompile(*this, options, true);
    compiled_[which].store(compiledOwners_[which].get(), std::memory_order_release);
  }
  return *compiledOwners_[which];
}

bool LWRegexGroup::isEmpty() const {
  // Does not look inside nested groups: a group holding only an empty group is not empty.
  for (const pf::Ref<LWRegex>& e : elements_)
    if (!dynamic_cast<const LWRegexOr*>(e.get())) return false;
  return true;
}

bool LWRegexGroup::isAnything(bool externalGroup) const {
  return externalGroup && elements_.size() == 1 && dynamic_cast<const LWRegexAnything*>(elements_.front().get());
}

bool LWRegexGroup::isEqual(const pf::Object* other) const {
  // Has to come first, because the cast below is valid only if other is a group.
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
  // Multiplying before each xor makes the order of the elements count.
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
  // The elements are shared with the receiver, while every setting comes from the dictionary.
  return groupWithElements(elements_, attributes);
}

pf::String LWRegexGroup::plainTextRepresentation(bool externalGroup) const {
  // Neither the name nor the negation shows in this text. A capturing group of an autotitle, an or
  // and a citation prints (\a|\c) plus the repeat suffix; as the external group it loses the
  // parentheses but keeps the suffix.
  pf::String s = externalGroup ? pf::String("") : pf::String(capturing_ ? "(" : "(?:");
  for (const pf::Ref<LWRegex>& e : elements_) s = s + e->plainTextRepresentation(false);
  if (!externalGroup) s = s + ")";
  return s + repeatSuffix();
}
