// For tests that run the built programs: where the build is, a file's bytes, a free UDP port, and a
// game folder prepared as the play command prepares one.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// The build folder: the test program lives in <build>/tests.
std::filesystem::path build_dir();

std::string read_file(const std::filesystem::path& path);

// A loopback UDP port nobody holds now.
int free_udp_port();

// Copies the sample data into the folder and writes setup's configuration file there; false when
// either fails.
bool make_game_folder(const std::filesystem::path& folder);

// Starts the game headless in the folder (QX_INPUT=input.txt there, no sound cards, the test poll
// step) with the arguments and the extra "NAME=value" variables, its output in out.txt; its pid.
pid_t start_game(const std::filesystem::path& folder, const std::vector<std::string>& args,
                 const std::vector<std::string>& variables = {});

// Waits up to the limit for the process to end: its wait status, or -1 when it did not end.
int wait_for_exit(pid_t pid, std::chrono::seconds limit);

} // namespace test_support
