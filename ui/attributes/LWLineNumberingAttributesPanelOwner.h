#pragma once
// What the line-numbering panel needs of its owner: the owner's section's line numbering and start value.

#include <cstdint>

#include "model/values/LWLineNumbering.h"
#include "platform/foundation/Object.h"

class LWLineNumberingAttributesPanelOwner {
 public:
  virtual ~LWLineNumberingAttributesPanelOwner() = default;
  virtual void setCurrentLineNumbering(pf::Ref<LWLineNumbering> numbering) = 0;
  // Its attributes are null when the lines are not numbered.
  virtual pf::Ref<LWLineNumbering> getCurrentLineNumbering() = 0;
  virtual void setCurrentLineNumberingStartAt(int32_t startAt) = 0;
  virtual bool canModifyStartAt() = 0;
  virtual int32_t lineNumberingStartAt() = 0;
};

