// Runs the built game program headless on the sample data, each case in a game folder of its own.
#include "engine/build.h"
#include "platform/pc/machine.h"

#include "tests/support/programs.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using test_support::build_dir;
using test_support::read_file;

struct RunResult {
    // The shell's exit status, or -1 when it did not exit normally. A test that expects 0
    // therefore also fails when the program crashes.
    int code;
    std::string out;
};

// Each test gets a folder named after the process id and the test, so test processes running side
// by side do not share QX.CFG, out.txt or screenshots.
class Qxmd : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qx_run_" + std::to_string(::getpid()) + "_" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so a folder left by an earlier run that was cut off
        // is emptied first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::path sample = build_dir() / "sample";
        // A failed ASSERT here in SetUp() skips the test body, while TearDown() still removes the
        // folder.
        ASSERT_TRUE(fs::exists(sample / "qx.grp")) << "no sample data in " << sample;
        for (const auto& entry : fs::directory_iterator(sample))
            fs::copy(entry.path(), dir_ / entry.path().filename(), fs::copy_options::recursive);
        std::ofstream(dir_ / "quit.txt") << "300 quit\n";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Kept out of SetUp() so that a test chooses whether to write a configuration before its first
    // Start().
    void WriteConfig() {
        std::string cmd = (build_dir() / "tools" / "write_config").string() + " " + dir_.string();
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

    // env goes after the default settings on the command line. The shell lets the last assignment
    // of a name win, so "QX_INPUT=help.txt" replaces quit.txt.
    RunResult Start(const std::string& args, const std::string& env = "") {
        std::string cmd = "cd " + dir_.string() +
                          " && QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 " +
                          "QX_INPUT=quit.txt " + env + " " + (build_dir() / "game" / "qxmd").string() + " " +
                          args + " > out.txt 2>&1";
        int status = std::system(cmd.c_str());
        // The next Start() overwrites out.txt, so its text is taken now, with the error stream
        // mixed in.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(dir_ / "out.txt")};
    }

    fs::path dir_;
};

// Each search starts where the previous part was found, not after its end, so parts may overlap:
// "ab" holds {"ab", "b"} in order, and {"a", "a"} needs only one "a". An empty list gives true.
bool InOrder(const std::string& text, std::initializer_list<const char*> parts) {
    std::size_t at = 0;
    for (const char* part : parts) {
        at = text.find(part, at);
        if (at == std::string::npos) return false;
    }
    return true;
}

} // namespace

TEST_F(Qxmd, MenuLevelRunsUntilTheScriptEndsAndWritesTheConfigurationBack) {
    WriteConfig();
    std::string fresh = read_file(dir_ / "QX.CFG");
    RunResult first = Start("");
    EXPECT_EQ(first.code, 0) << first.out;
    EXPECT_TRUE(InOrder(first.out,
                        {"QXMD Version 1.0", "Type 'QXMD -?' for command line options.", "MIDI.GRP found"}))
        << first.out;
    std::string written = read_file(dir_ / "QX.CFG");
    EXPECT_NE(written, fresh);
    EXPECT_NE(written.find("[Options]"), std::string::npos);
    RunResult second = Start("");
    EXPECT_EQ(second.code, 0) << second.out;
    // The first run may change the fresh file, but a second run must write back the same bytes.
    EXPECT_EQ(read_file(dir_ / "QX.CFG"), written);
}

TEST_F(Qxmd, LevelFromTheCommandLine) {
    WriteConfig();
    // A user map is a file on disk: the option looks for it before the groups are open.
    fs::path old = fs::current_path();
    // The group and the saved map are named relative to the current folder. That folder belongs to
    // the whole test process, so it is put back before the program is started.
    fs::current_path(dir_);
    pc::reset_machine();
    ASSERT_GE(initgroupfile("qx.grp"), 0);
    std::int32_t x, y, z;
    std::int16_t ang, sect;
    ASSERT_EQ(loadboard("$dozer.map", &x, &y, &z, &ang, &sect), 0);
    // Saving the group's map under a new name gives the program a loose file to find.
    ASSERT_EQ(saveboard("usermap.map", &x, &y, &z, &ang, &sect), 0);
    uninitgroupfile();
    fs::current_path(old);
    for (const char* args : {"-map usermap", "-level2", "/LEVEL1"}) {
        RunResult run = Start(args);
        EXPECT_EQ(run.code, 0) << args << "\n" << run.out;
    }
}

TEST_F(Qxmd, RefusalsExitNonZero) {
    WriteConfig();
    RunResult map = Start("-map nosuch");
    EXPECT_EQ(map.code, 1);
    EXPECT_NE(map.out.find("ERROR: Could not find user map NOSUCH.MAP!\n"), std::string::npos) << map.out;
    RunResult memory = Start("", "QX_FREE_MEMORY=4937183");
    EXPECT_EQ(memory.code, 1);
    EXPECT_NE(
        memory.out.find("\n\nError: Not enough memory.\nKestrion requires 9 MB free memory to execute!\n"),
        std::string::npos)
        << memory.out;
    // Removed last, so the two refusals above happen with a configuration in place.
    fs::remove(dir_ / "QX.CFG");
    RunResult nocfg = Start("");
    EXPECT_EQ(nocfg.code, 1);
    EXPECT_NE(nocfg.out.find("\nCFG file not found.  Run SETUP.EXE.\n"), std::string::npos) << nocfg.out;
}

TEST_F(Qxmd, UsageExitsZero) {
    RunResult run = Start("help");
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.out.find("Usage: "), std::string::npos);
}

// F1 opens the first help page, PgDn turns to the second, PgUp back to the first, and Escape goes
// back to the level, which moves on under the player's forward key.
TEST_F(Qxmd, HelpPagesAreTurnedAndLeftWithTheirKeys) {
    WriteConfig();
    // Each page is captured 400 after its key and 100 before the next one. The last shot, at 4200,
    // falls while the forward key is still held, from 3600 to 4300.
    std::ofstream(dir_ / "help.txt") << "2000 press f1\n2400 screenshot page1.png\n"
                                     << "2500 press 0x151\n2900 screenshot page2.png\n"
                                     << "3000 press 0x149\n3400 screenshot page1again.png\n"
                                     << "3500 press esc\n3600 key up down\n4200 screenshot play.png\n"
                                     << "4300 key up up\n4400 quit\n";
    RunResult run = Start("-level3", "QX_INPUT=help.txt");
    ASSERT_EQ(run.code, 0) << run.out;
    std::string page1 = read_file(dir_ / "page1.png"), page2 = read_file(dir_ / "page2.png");
    std::string play = read_file(dir_ / "play.png");
    // Checked before comparing, since an empty page1 would equal an empty page1again and hide a
    // failed capture.
    ASSERT_FALSE(page1.empty());
    ASSERT_FALSE(page2.empty());
    ASSERT_FALSE(play.empty());
    EXPECT_NE(page1, page2);
    EXPECT_EQ(read_file(dir_ / "page1again.png"), page1);
    EXPECT_NE(play, page1);
    EXPECT_NE(play, page2);
}
