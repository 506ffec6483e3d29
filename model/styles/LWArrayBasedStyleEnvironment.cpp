/*
 * Keeps a growing list of known styles and maps each style handed to it onto the first equal one,
 * while a stack of installations makes it the current context.
 */
#include "model/styles/LWArrayBasedStyleEnvironment.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

LWArrayBasedStyleEnvironment::LWArrayBasedStyleEnvironment(const pf::Array* styles)
    : styleArray_(styles ? styles->mutableCopy() : pf::make<pf::MutableArray>()) {}

LWArrayBasedStyleEnvironment::~LWArrayBasedStyleEnvironment() {
  // Installations end in reverse order, each restoring what it found.
  while (!installations_.empty()) installations_.pop_back();
}

void LWArrayBasedStyleEnvironment::unarchiveWrapperStart() {
  installations_.push_back(std::make_unique<LWStyleContextInstallation>(this));
}

void LWArrayBasedStyleEnvironment::unarchiveWrapperEnd() {
  if (!installations_.empty()) installations_.pop_back();
}

// Null means that nothing matched, either because style is null or because it has just joined the
// list. The cast below needs a list that holds styles only.
pf::Ref<LWStyle> LWArrayBasedStyleEnvironment::matchStyleAndRegisterInContext(LWStyle* style) {
  if (!style) return nullptr;
  for (const pf::Ref<pf::Object>& element : *styleArray_) {
    auto* known = static_cast<LWStyle*>(element.get());
    if (known->styleKind() == style->styleKind() && known->isEqualToStyle(style, false, false))
      return pf::Ref<LWStyle>(known);
  }
  styleArray_->addObject(pf::Ref<pf::Object>(style));
  return nullptr;
}
