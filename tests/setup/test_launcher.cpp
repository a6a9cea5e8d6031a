// The launcher program: setup first, then the program named in "launch.tmp", without a shell.
#include "run_program.h"

#include <gtest/gtest.h>

using namespace setup_test;

namespace {

fs::path Launcher() {
    return build_dir() / "setup" / "launch";
}

struct LaunchRun {
    int code;
    std::string out;
};

// Runs the launcher headless in the folder with the input script given to setup (and what it starts).
LaunchRun RunLauncher(const TempFolder& folder, const std::string& script) {
    std::ofstream(folder / "keys.txt") << script;
    int code = RunProgram(Launcher(), {}, folder.path(),
                          {{"QX_HOST", "headless"}, {"QX_INPUT", "keys.txt"}, {"QX_POLL_STEP_NS", "100000"}},
                          folder / "out.txt");
    return {code, read_file(folder / "out.txt")};
}

constexpr const char* SaveAndLaunch =
    "1000 press up\n1150 press enter\n4000 quit\n"; // the main menu's last entry

TEST(Launcher, RefusesProgramsItDoesNotStartAndRunsNothingWithoutANewLaunchFile) {
    if (!fs::exists(Launcher()) || !fs::exists(build_dir() / "setup" / "setup"))
        GTEST_SKIP() << "no launcher or setup program";
    struct Case {
        const char* config; // the configuration file setup starts on, or none
        const char* script;
        int code;
        const char* message;
    };
    const Case cases[] = {
        // An external controller program stands first in the launch file.
        {"[Setup]\r\nSetupVersion = \"1.2\"\r\n[Controls]\r\nControllerType = 3\r\n", SaveAndLaunch, 1,
         "launch: EXTERNAL.EXE is not a program this launcher starts"},
        // Network Game, Launch Kestrion: the network start, which refuses a game without addresses.
        {nullptr,
         "1000 press down\n1150 press down\n1300 press down\n1450 press enter\n1600 press down\n"
         "1750 press down\n1900 press down\n2050 press down\n2200 press down\n2350 press down\n"
         "2500 press enter\n",
         1, "netstart: player 1 has no address"},
        // Out without launching: Esc, No. The old launch file is gone and nothing runs.
        {nullptr, "1000 press esc\n1150 press down\n1300 press enter\n", 0, nullptr},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        if (c.config) std::ofstream(folder / "QX.CFG", std::ios::binary) << c.config;
        std::ofstream(folder / "LAUNCH.TMP") << "QX.EXE\r\n";
        LaunchRun run = RunLauncher(folder, c.script);
        EXPECT_EQ(run.code, c.code) << run.out;
        if (c.message) {
            EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
        }
        EXPECT_FALSE(fs::exists(folder / "LAUNCH.TMP"));
        EXPECT_FALSE(fs::exists(folder / "launch.tmp"));
        EXPECT_EQ(run.out.find("CFG file not found"), std::string::npos) << "the game was not run";
    }
}

// A stand-in setup beside a copy of the launcher leaves the launch file it is given.
TEST(Launcher, ALaunchFileWithoutAProgramIsRefusedWithAMessage) {
    if (!fs::exists(Launcher())) GTEST_SKIP() << "no launcher";
    struct Case {
        std::string file;
        const char* message;
    };
    const Case cases[] = {
        {"", "launch: launch.tmp names no program; nothing launched"},
        {" \r\n\t", "launch: launch.tmp names no program; nothing launched"},
        {std::string(5000, 'x'), "launch: launch.tmp is missing or too long; nothing launched"}};
    for (const Case& c : cases) {
        TempFolder folder;
        fs::create_directory(folder / "bin");
        fs::copy_file(Launcher(), folder / "bin" / "launch");
        std::ofstream(folder / "kept.tmp", std::ios::binary) << c.file;
        std::ofstream(folder / "bin" / "setup") << "#!/bin/sh\ncp kept.tmp launch.tmp\n";
        fs::permissions(folder / "bin" / "setup", fs::perms::owner_all);
        int code = RunProgram(folder / "bin" / "launch", {}, folder.path(), {}, folder / "out.txt");
        std::string out = read_file(folder / "out.txt");
        EXPECT_EQ(code, 1) << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_FALSE(fs::exists(folder / "launch.tmp"));
    }
}

TEST(Launcher, SaveAndLaunchRunsTheGameOnTheSavedFile) {
    fs::path sample = build_dir() / "sample";
    if (!fs::exists(Launcher()) || !fs::exists(build_dir() / "game" / "qxmd") ||
        !fs::exists(sample / "qx.grp"))
        GTEST_SKIP() << "needs the launcher, the game program and the sample data";
    TempFolder folder;
    for (const auto& entry : fs::directory_iterator(sample))
        fs::copy(entry.path(), folder / entry.path().filename().string(), fs::copy_options::recursive);
    LaunchRun run = RunLauncher(folder, SaveAndLaunch);
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_FALSE(fs::exists(folder / "launch.tmp"));
    std::string file = read_file(folder / "QX.CFG");
    EXPECT_NE(file.find("[Setup]"), std::string::npos) << "written by setup";
    EXPECT_NE(file.find("[Options]"), std::string::npos) << "and written back by the game at its end";
}

} // namespace
