#pragma once
// The placeholder picture shown for image data whose image cannot be made. Drawing code recognises it by its class.

#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/Image.h"
#include "platform/foundation/Values.h"

class LWMissingImage final : public pf::Image {
 public:
  // The shared placeholder: the application's image "missing_image" (images/missing_image.png among the resources),
  // or, when that cannot be read, a grey square drawn here.
  static LWMissingImage* missingImage();

 private:
  LWMissingImage(pf::Ref<pf::Data> data, pf::ImageKind kind) : pf::Image(std::move(data), kind) {}
  static pf::Ref<LWMissingImage> withData(pf::Ref<pf::Data> data);
};
