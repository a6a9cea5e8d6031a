// The test programs' main: headless host, virtual time, a fresh machine per program, each case's
// changes to the process put back after it.
#include "tests/support/process_state.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::setenv("QX_HOST", "headless", 0);
    ::setenv("QX_TIME", "virtual", 0);
    ::testing::InitGoogleTest(&argc, argv);
    test_support::install_process_state();
    return RUN_ALL_TESTS();
}
