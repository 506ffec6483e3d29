#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/foundation/ForkedJob.h"
#include "support/TestEnvironment.h"

using pf::ForkedJob;

// The child works on the memory as it stood when the job started; the parent goes on meanwhile and hears the
// outcome (with the child's message on failure) when it asks; a job that hangs is given up.
TEST(ForkedJob, WorksOnASnapshotAndReportsItsOutcome) {
  tavren_test::TempDir dir;
  const std::filesystem::path out = dir / "written.txt";
  std::string text = "as it stood";
  pf::Ref<ForkedJob> job = ForkedJob::start([&](std::string*) {
    usleep(50000);
    std::ofstream(out) << text;
    return true;
  });
  ASSERT_TRUE(job);
  text = "changed after the start";
  EXPECT_FALSE(job->finished());
  EXPECT_TRUE(job->wait(30));
  EXPECT_TRUE(job->succeeded());
  EXPECT_EQ(tavren_test::readFile(out), "as it stood");

  pf::Ref<ForkedJob> failing = ForkedJob::start([](std::string* message) {
    *message = "the disk is full";
    return false;
  });
  ASSERT_TRUE(failing);
  while (!failing->poll()) usleep(1000);
  EXPECT_FALSE(failing->succeeded());
  EXPECT_EQ(failing->message(), "the disk is full");

  pf::Ref<ForkedJob> hanging = ForkedJob::start([](std::string*) {
    for (;;) pause();
    return true;
  });
  ASSERT_TRUE(hanging);
  EXPECT_FALSE(hanging->wait(0.05));
  hanging->cancel();
  EXPECT_TRUE(hanging->finished());
  EXPECT_FALSE(hanging->succeeded());
}
