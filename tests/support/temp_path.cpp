#include "tests/support/temp_path.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace test_support {

std::string unique_temp_path(const std::string& stem, const std::string& extension) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "none";
    return ::testing::TempDir() + stem + "_" + name + "_" + std::to_string(::getpid()) + extension;
}

} // namespace test_support
