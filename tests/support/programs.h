// For tests that run the built programs: where the build is, a file's bytes, a free UDP port, a
// game folder prepared as the play command prepares one, and two programs in one network game.
#pragma once

#include <sys/types.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// The build folder: the test program lives in <build>/tests.
std::filesystem::path build_dir();

std::string read_file(const std::filesystem::path& path);

// The lines a run printed that tell what its player took, in order: keys, weapons and ammunition.
std::vector<std::string> taken_lines(const std::string& out);

// A loopback UDP port nobody holds now, and none this process was given before.
int free_udp_port();

// Copies the sample data into the folder and writes setup's configuration file there; false when
// either fails.
bool make_game_folder(const std::filesystem::path& folder);

// Runs the game headless in the folder, in virtual time, with the extra variables ("NAME=value ...")
// and the input script there, for at most 120 s: its exit code (-1 when it did not exit), its printout
// in out.txt.
int run_game(const std::filesystem::path& folder, const std::string& variables, const std::string& args,
             const std::string& script);

// Starts the game headless in the folder (QX_INPUT=input.txt there, no sound cards, the test poll
// step) with the arguments and the extra "NAME=value" variables, its output in out.txt; its pid.
pid_t start_game(const std::filesystem::path& folder, const std::vector<std::string>& args,
                 const std::vector<std::string>& variables = {});

// Waits up to the limit for the process to end: its wait status, or -1 when it did not end.
int wait_for_exit(pid_t pid, std::chrono::seconds limit);

// What one program of a network game left in its folder: its printout, its exit code's line
// ("0\n" for a clean end) and its recording.
struct GameRun {
    std::string out, rc, demo;
};

// Two game programs in one network game over loopback UDP, headless in virtual time at the test poll
// step: program i plays scripts[i] in a fresh game folder dir/"a" or dir/"b", its arguments after
// "-net i:<both ports>" being args[i], for at most timeout_s seconds. False when a folder cannot be
// made or the shell fails.
bool run_two_games(const std::filesystem::path& dir, const std::array<std::string, 2>& scripts,
                   const std::array<std::string, 2>& args, int timeout_s, std::array<GameRun, 2>* runs);

// The tics a recording of `players` holds before its end record (all ones): 35 bytes of header, 18 a
// player's start, 22 of skill and rules, then 10 a player's tic.
std::size_t demo_tics(const std::string& demo, int players);

// The recordings' header and the tics both hold are the same.
bool same_common_tics(const std::array<GameRun, 2>& runs);

} // namespace test_support
