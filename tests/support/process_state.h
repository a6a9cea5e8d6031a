// The fixture every case runs in (the tests' main installs it): what a case changes of the process,
// the working folder and the environment (QX_DRIVE_C, QX_CARDS, ...), is put back after the case, so
// cases pass in any order in one process. A case that reads the sample data takes a copy of its own;
// the build's sample folder is never written.
#pragma once

#include <filesystem>
#include <functional>

namespace test_support {

// Puts the fixture around every case; the tests' main calls it once.
void install_process_state();

// The case's own copy of the build's sample folder, made at the first call of the case and removed
// after it.
const std::filesystem::path& sample_copy();

// Runs after every case, once the working folder and environment are back: a program's tests put
// back the globals of their own libraries here. Call at static initialisation.
bool after_each_case(std::function<void()> restore);

} // namespace test_support
