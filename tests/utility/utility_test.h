// Shared pieces of the utility library's tests: the game's fatal error hook as the tests link it,
// and a fixture with a fresh machine and a scratch C: drive.
#pragma once

#include "platform/pc/machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace utility_test {

// The text of the last fatal error (the format applied).
extern std::string last_error;

// Runs `body` and returns the fatal error text it ends with, or "" when it returns normally.
template <class F> std::string fatal_text(F&& body) {
    last_error.clear();
    try {
        body();
    } catch (const pc::ProgramExit& exit) {
        EXPECT_EQ(exit.code, 1);
        return last_error;
    }
    return "";
}

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

class UtilityTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path drive; // the folder that C: stands for
};

} // namespace utility_test
