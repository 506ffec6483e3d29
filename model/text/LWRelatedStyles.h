#pragma once
// Collecting the styles a text or value uses into a style set. The style set and the styles are model classes of
// their own; the text operations only hand the set on to every object that can add its related styles.

#include "platform/foundation/Object.h"

// The base of the style set, as the objects that add their styles to it see it.
class LWStyleSetBase : public pf::Object {
 public:
  ~LWStyleSetBase() override = default;

 protected:
  LWStyleSetBase() = default;
};

// Implemented by styles, list-level overrides and every value that holds text or styles: adds itself (for a style)
// and every style it refers to to the set.
class LWRelatedStylesAdding {
 public:
  virtual ~LWRelatedStylesAdding() = default;
  virtual void addRelatedStylesToStyleSet(LWStyleSetBase* styleSet) = 0;
};
