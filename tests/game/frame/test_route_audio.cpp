// The canal's recorded route (tests/game/scripted_runs.h) heard: the game program records it on the
// second skill and plays it back headless on the virtual cards the game folder's configuration names,
// with the output captured; the level song and the route's effects leave no quarter second silent.
#include "tests/game/scripted_runs.h"
#include "tests/support/capture.h"
#include "tests/support/programs.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using test_support::build_dir;
using test_support::read_file;

TEST(CanalRouteAudio, ThePlaybackIsHeardThroughout) {
    const fs::path dir = fs::temp_directory_path() / ("qx_route_audio_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ASSERT_TRUE(test_support::make_game_folder(dir));
    std::ofstream(dir / "record.txt") << scripted_runs::CanalRoute;
    std::ofstream(dir / "play.txt") << "60000 quit\n";
    auto run = [&](const std::string& env, const std::string& args, const char* script) {
        std::string cmd = "cd " + dir.string() + " && env -u QX_DRIVE_C -u QX_CARDS QX_HOST=headless " + env +
                          " QX_INPUT=" + script + " timeout 120 " + (build_dir() / "game" / "qxmd").string() +
                          " " + args + " > out.txt 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(run("QX_CARDS=none", "-level5 -s2 -dr", "record.txt"), 0) << read_file(dir / "out.txt");
    // The run without cards wrote the music off into the configuration (it found no music device).
    std::string config = read_file(dir / "QX.CFG");
    const std::size_t music = config.find("\nMusicOn = 0");
    ASSERT_NE(music, std::string::npos);
    config.replace(music, 12, "\nMusicOn = 1");
    std::ofstream(dir / "QX.CFG") << config;
    ASSERT_EQ(run("QX_AUDIO_CAPTURE=capture.wav", "-level5 -dp", "play.txt"), 0)
        << read_file(dir / "out.txt");
    const std::string out = read_file(dir / "out.txt");
    EXPECT_NE(out.find("Got the RED key!"), std::string::npos) << out;
    const std::vector<std::int16_t> heard = test_support::read_capture_left((dir / "capture.wav").string());
    // From two seconds in (the level has started) to the route's last door, some 14 seconds on.
    constexpr std::size_t quarter = 11'025;
    ASSERT_GT(heard.size(), 16 * 44'100u);
    for (std::size_t at = 2 * 44'100; at + quarter <= 15 * 44'100u; at += quarter) {
        int peak = 0;
        for (std::size_t i = at; i < at + quarter; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(heard[i])));
        EXPECT_GT(peak, 300) << "silent at " << at * 1000 / 44'100 << " ms";
    }
    fs::remove_all(dir);
}

} // namespace
