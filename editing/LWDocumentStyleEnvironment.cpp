/*
 * Reconciles each arriving style with those already known. A style is held first against the
 * target set's related styles and, if that gives no answer, against the styles of its kind taken
 * in so far; one that still matches nothing joins that list, so later arrivals can be matched to
 * it. The matching method stored at installation governs both steps.
 */
#include "editing/LWDocumentStyleEnvironment.h"

LWDocumentStyleEnvironment::LWDocumentStyleEnvironment(pf::Ref<LWStyleSet> styleSet) : styleSet_(std::move(styleSet)) {
  for (auto& list : takenIn_) list = pf::make<pf::MutableArray>();
}

LWDocumentStyleEnvironment::~LWDocumentStyleEnvironment() = default;

void LWDocumentStyleEnvironment::setStyleSet(pf::Ref<LWStyleSet> styleSet) {
  // The cached related styles were derived from the old set, so they go with it and are rebuilt on
  // the next request.
  styleSet_ = std::move(styleSet);
  relatedStyles_ = nullptr;
}

LWStyleSet* LWDocumentStyleEnvironment::styleSetRelatedStyles() {
  if (!relatedStyles_ && styleSet_) relatedStyles_ = styleSet_->allRelatedStyles();
  return relatedStyles_.get();
}

void LWDocumentStyleEnvironment::installAsContext(int32_t method) {
  matchingMethod_ = method;
  // An existing installation is kept, so calls do not nest: after two installs, one uninstall ends
  // it.
  if (!installation_) installation_ = std::make_unique<LWStyleContextInstallation>(this);
}

void LWDocumentStyleEnvironment::uninstallAsContext() { installation_.reset(); }

pf::Ref<LWStyle> LWDocumentStyleEnvironment::matchStyle(LWStyle* p, const pf::Array* candidates, int32_t m,
                                                        pf::MutableArray* newStyles) {
  auto freshCopy = [&]() {
    pf::Ref<LWStyle> copy = p->copyStyle(true);
    if (newStyles) newStyles->addObject(copy);
    return copy;
  };
  if (candidates) {
    for (const pf::Ref<pf::Object>& o : candidates->items()) {
      auto* s = dynamic_cast<LWStyle*>(o.get());
      // The style itself may be among the candidates and would trivially equal itself.
      if (!s || s == p) continue;
      if (s->styleName() == p->styleName()) {
        // Candidate order decides. With method 4 the first style of the same name wins whatever
        // its content; with method 0 a differing style of that name is passed over unless its
        // identifier agrees.
        if (m == 4 || m == 5) return pf::Ref<LWStyle>(s);
        if (s->isEqualToStyle(p, true, true)) return pf::Ref<LWStyle>(s);
        if (s->styleID() == p->styleID()) {
          if (m == 0) return pf::Ref<LWStyle>(s);
          if (m == 1) return freshCopy();
        }
      } else if ((m == 6 || m == 7) && s->isEqualToStyle(p, true, true)) {
        return pf::Ref<LWStyle>(s);
      }
    }
  }
  if (m == 3 || m == 5 || m == 7) return freshCopy();
  return nullptr;
}

pf::Ref<LWStyle> LWDocumentStyleEnvironment::matchStyleAndRegisterInContext(LWStyle* style) {
  if (!style) return nullptr;
  const LWStyleKind kind = style->styleKind();
  pf::MutableArray* takenIn = takenIn_[static_cast<int>(kind)].get();
  LWStyleSet* related = styleSetRelatedStyles();
  if (pf::Ref<LWStyle> s = matchStyle(style, related ? related->styles(kind) : nullptr, matchingMethod_, takenIn))
    return s;
  // The taken-in list is both the candidates and the receiver: scan a snapshot of it.
  pf::Ref<pf::Array> snapshot = pf::make<pf::Array>(takenIn->items());
  if (pf::Ref<LWStyle> s = matchStyle(style, snapshot.get(), matchingMethod_, takenIn)) return s;
  takenIn->addObject(pf::Ref<pf::Object>(style));
  return nullptr;
}

void LWDocumentStyleEnvironment::subtractWithSet(const LWStyleSet& set) {
  for (int k = 0; k < LWStyleKindCount; ++k) {
    pf::MutableArray* list = takenIn_[k].get();
    const pf::MutableArray* held = set.styles(static_cast<LWStyleKind>(k));
    // Walks from the end so that a removal does not shift the entries still to be visited. Styles
    // are compared by identity, so an equal copy stays in the list.
    for (uint32_t i = list->count(); i-- > 0;)
      if (held && held->indexOfObjectIdenticalTo(list->objectAtIndex(i)) != pf::NotFound) list->removeObjectAtIndex(i);
  }
}
