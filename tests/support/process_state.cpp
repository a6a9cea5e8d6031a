/*
 * Keeps one test's changes from reaching the next. A gtest listener notes the working folder and
 * environment as a test starts and puts them back when it ends, then deletes the sample copy and
 * runs the registered restore functions.
 */
#include "tests/support/process_state.h"

#include "tests/support/programs.h"
#include "tests/support/temp_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace test_support {

namespace {

// Built on first use, so a static initialiser in another file can already register.
std::vector<std::function<void()>>& restores() {
    static std::vector<std::function<void()>> list;
    return list;
}

fs::path& copy_path() {
    static fs::path path;
    return path;
}

class ProcessState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        folder_ = fs::current_path();
        environment_.clear();
        for (char** entry = environ; *entry; ++entry)
            environment_.emplace_back(*entry);
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        std::error_code error;
        // Leaves the sample copy before it is deleted below, in case the test was working inside
        // it.
        fs::current_path(folder_, error);
        ::clearenv();
        for (const std::string& entry : environment_) {
            // Splits at the first '=', so a value may contain more of them.
            std::size_t equals = entry.find('=');
            ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
        if (!copy_path().empty()) fs::remove_all(copy_path(), error);
        copy_path().clear();
        for (const std::function<void()>& restore : restores())
            restore();
    }

    fs::path folder_;
    std::vector<std::string> environment_;
};

} // namespace

void install_process_state() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessState); // gtest deletes it
}

// Copies on the first call in a test; later calls share that copy until the test ends.
const fs::path& sample_copy() {
    if (copy_path().empty()) {
        fs::path copy = unique_temp_path("sample", "");
        fs::remove_all(copy);
        fs::copy(build_dir() / "sample", copy, fs::copy_options::recursive);
        copy_path() = copy;
    }
    return copy_path();
}

// Stays registered for the whole run; the result lets a variable's initialiser make the call.
bool after_each_case(std::function<void()> restore) {
    restores().push_back(std::move(restore));
    return true;
}

} // namespace test_support
