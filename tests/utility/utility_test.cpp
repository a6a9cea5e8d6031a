/*
 * Gives each fixture test a reset machine and a scratch folder, named by QX_DRIVE_C until
 * TearDown. Error formats its message into last_error. It then leaves through pc::exit_program,
 * and fatal_text catches that exit and returns the text.
 */
#include "tests/utility/utility_test.h"

#include "utility/util_lib.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace utility_test {

std::string last_error;

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

void UtilityTest::SetUp() {
    pc::reset_machine();
    char pattern[] = "/tmp/qx-utility-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
    drive = ::mkdtemp(pattern);
    ::setenv("QX_DRIVE_C", drive.c_str(), 1);
}

void UtilityTest::TearDown() {
    ::unsetenv("QX_DRIVE_C");
    // The error_code overload keeps a failed removal from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(drive, ignored);
}

} // namespace utility_test

// The game supplies the fatal error routine; the tests record its text and exit as it does.
void Error(const char* error, ...) {
    char text[1024];
    va_list args;
    va_start(args, error);
    std::vsnprintf(text, sizeof text, error, args);
    va_end(args);
    utility_test::last_error = text;
    pc::exit_program(1);
}
