// File names for tests: ctest runs the cases of one program side by side in one folder.
#pragma once

#include <string>

namespace test_support {

// A path in the test folder that no other case or process uses: <stem>_<case>_<pid><extension>.
std::string unique_temp_path(const std::string& stem, const std::string& extension);

} // namespace test_support
