#pragma once
// A list of styles of one kind with the matching operations of plain style lists; the mapping context that reads
// style-set files and the readers of older preference files build on it.

#include "model/styles/LWStyle.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

class LWStyleList final : public pf::Object {
 public:
  LWStyleList() : styles_(pf::make<pf::MutableArray>()) {}

  pf::MutableArray* styleArray() const { return styles_.get(); }
  bool containsStyle(const LWStyle* style) const;
  // style itself when held; else the first element equal with name and identifier compared.
  LWStyle* matchStyle(const LWStyle* style) const;
  LWStyle* matchStyleWithAttributesOfStyle(const LWStyle* style) const;
  LWStyle* matchStyleIgnoringID(const LWStyle* style) const;
  // Appends without looking for duplicates.
  void addStyle(LWStyle* style);
  // Keeps only the styles something besides the list holds.
  void unloadUnusedStyles();

 private:
  pf::Ref<pf::MutableArray> styles_;
};
