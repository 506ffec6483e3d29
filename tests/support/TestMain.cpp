// The main function of every test program: points the settings, data and resource folders at a private temporary
// folder so that no test touches the user's own, then runs the tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TestEnvironment.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  tavren_test::installPrivateEnvironment();
  int rc = RUN_ALL_TESTS();
  tavren_test::removePrivateEnvironment();
  return rc;
}
