// For tests that run the built programs: where the build is, a file's bytes, a free UDP port, and a
// game folder prepared as the play command prepares one.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

// The build folder: the test program lives in <build>/tests.
std::filesystem::path build_dir();

std::string read_file(const std::filesystem::path& path);

// A loopback UDP port nobody holds now.
int free_udp_port();

// Copies the sample data into the folder and writes setup's configuration file there; false when
// either fails.
bool make_game_folder(const std::filesystem::path& folder);

} // namespace test_support
