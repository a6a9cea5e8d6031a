// The test programs' main: headless host, virtual time, a fresh machine per program.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::setenv("QX_HOST", "headless", 0);
    ::setenv("QX_TIME", "virtual", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
