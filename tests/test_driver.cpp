// The driver's command line and exit statuses.
#include <gtest/gtest.h>

#include "tests/support/run.h"

TEST(Driver, RunsOnEmptyCommandLine) {
  RunResult r = run_onecc("");
  EXPECT_NE(r.status, -1);
}
