#include "features/styles/LWMappingStyleContext.h"

#include <algorithm>

LWMappingStyleContext::LWMappingStyleContext()
    : styles_(pf::make<pf::MutableArray>()), recent_(pf::make<pf::MutableArray>()) {}

namespace {
// A file may hold any number of styles of one name: only so many of them are compared with a new one (beyond them
// it is held as a style of its own), so reading stays linear in the file's size.
constexpr size_t kMaximumComparedPerName = 64;
}  // namespace

void LWMappingStyleContext::addStyle(LWStyle* style) {
  if (!style || !known_.insert(style).second) return;
  byName_[style->styleName()].push_back(style);
  styles_->addObject(pf::Ref<pf::Object>(style));
}

LWStyle* LWMappingStyleContext::match(const LWStyle* style, bool ignoreID) const {
  if (known_.count(style)) return const_cast<LWStyle*>(style);
  auto it = byName_.find(style->styleName());
  if (it == byName_.end()) return nullptr;
  const size_t compared = std::min(it->second.size(), kMaximumComparedPerName);
  for (size_t i = 0; i < compared; ++i) {
    LWStyle* known = it->second[i];
    if (known->styleKind() == style->styleKind() && known->isEqualToStyle(style, false, ignoreID)) return known;
  }
  return nullptr;
}

pf::Ref<LWStyle> LWMappingStyleContext::matchStyleAndRegisterInContext(LWStyle* style) {
  if (!style) return nullptr;
  if (LWStyle* known = match(style, duplicating_)) return pf::Ref<LWStyle>(known);
  if (!duplicating_) {
    addStyle(style);
    return nullptr;
  }
  pf::Ref<LWStyle> copy = style->copyStyle(true);
  addStyle(copy.get());
  recent_->addObject(copy);
  return copy;
}

LWMappingStyleContexts::LWMappingStyleContexts(bool duplicating) {
  for (auto& context : contexts_) {
    context = pf::make<LWMappingStyleContext>();
    context->setIsDuplicating(duplicating);
  }
}

void LWMappingStyleContexts::setIsDuplicating(bool duplicating) {
  for (auto& context : contexts_) context->setIsDuplicating(duplicating);
}

LWMappingStyleContexts::Installation::Installation(LWMappingStyleContexts& contexts) {
  for (int k = 0; k < LWStyleKindCount; ++k) {
    installed_.push_back(std::make_unique<LWStyleContextInstallation>(static_cast<LWStyleKind>(k),
                                                                      contexts.contexts_[k].get()));
  }
}

LWMappingStyleContexts::Installation::~Installation() {
  // The overrides are restored in the reverse order of their installation.
  while (!installed_.empty()) installed_.pop_back();
}
