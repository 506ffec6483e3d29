// Editing asks the layout library for effective attributes (paragraph, section and page settings at an offset), as
// every program that edits documents does: the tests start it first through the one start-up call.
#include <gtest/gtest.h>

#include "layout/LWTavrenLayoutStartup.h"

namespace {

class LayoutStarted final : public testing::Environment {
 public:
  void SetUp() override { LWTavrenLayoutStartup(); }
};

[[maybe_unused]] testing::Environment* const started = testing::AddGlobalTestEnvironment(new LayoutStarted);

}  // namespace
