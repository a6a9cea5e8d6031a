/*
 * Gives each test case names and a working folder of its own. ScopedFolder enters a folder named
 * by unique_temp_path; the working directory belongs to the whole process, so nested objects must
 * end in reverse order.
 */
#include "tests/support/temp_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace test_support {

std::string unique_temp_path(const std::string& stem, const std::string& extension) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running case there is no test info, and the name becomes "none".
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "none";
    return ::testing::TempDir() + stem + "_" + name + "_" + std::to_string(::getpid()) + extension;
}

} // namespace test_support

namespace test_support {

ScopedFolder::ScopedFolder(const std::string& stem) : path_(unique_temp_path(stem, "")) {
    previous_ = std::filesystem::current_path().string();
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
}

ScopedFolder::~ScopedFolder() {
    std::error_code error;
    // The folder is left before it is removed. The error_code forms keep the destructor from
    // throwing.
    std::filesystem::current_path(previous_, error);
    std::filesystem::remove_all(path_, error);
}

} // namespace test_support
