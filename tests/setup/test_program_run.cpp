// The built setup program run headless from an input script, in a folder of its own.
#include "run_program.h"
#include "session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>

using namespace setup_test;

namespace {

// The session as an input script: keys 150 ms apart from one second on, plus each key's pause.
std::string HeadlessScript(const std::vector<SessionKey>& keys) {
    std::string script;
    int at = 1000;
    for (const SessionKey& k : keys) {
        at += k.pause_ms;
        std::string key = k.key;
        if (key.ends_with('+') || key.ends_with('-'))
            script += std::to_string(at) + " key " + key.substr(0, key.size() - 1) +
                      (key.back() == '+' ? " down\n" : " up\n");
        else
            script += std::to_string(at) + " press " + key + "\n";
        at += 150;
    }
    return script;
}

int PeakOfCapture(const fs::path& wav) {
    std::string bytes = read_file(wav);
    int peak = 0;
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2)
        peak = std::max(
            peak, std::abs(int{static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                                         static_cast<std::uint8_t>(bytes[at + 1]) << 8)}));
    return peak;
}

// Runs the setup program headless through the settings session in the folder; its exit code.
int RunSettingsSession(const TempFolder& folder, std::string* out) {
    std::ofstream(folder / "keys.txt") << HeadlessScript(SettingsSession());
    int code = RunProgram(build_dir() / "setup" / "setup", {}, folder.path(),
                          {{"QX_HOST", "headless"},
                           {"QX_INPUT", "keys.txt"},
                           {"QX_CARDS", "sb16"},
                           {"QX_AUDIO_CAPTURE", "heard.wav"}},
                          folder / "out.txt");
    *out = read_file(folder / "out.txt");
    return code;
}

TEST(SetupProgram, HeadlessSessionSavesTheSettingsItWasGiven) {
    if (!fs::exists(build_dir() / "setup" / "setup")) GTEST_SKIP() << "no setup program";
    TempFolder folder;
    std::string out;
    EXPECT_EQ(RunSettingsSession(folder, &out), 0) << out;
    EXPECT_NE(out.find("Type QX to play Kestrion"), std::string::npos) << out;
    std::string file = read_file(folder / "QX.CFG");
    EXPECT_EQ(ConfigValue(file, "FXDevice"), "0");
    EXPECT_EQ(ConfigValue(file, "NumChannels"), "2");
    EXPECT_EQ(ConfigValue(file, "Move_Forward"), "\"W\" \"Kpad8\"");
    EXPECT_EQ(ConfigValue(file, "PlayerName"), "\"TESTER\"");
    EXPECT_GT(PeakOfCapture(folder / "heard.wav"), 3000) << "the test sound was heard";
}

// A file from no known version brings up the conversion box before the main menu; the box takes a
// key of the quit's, and setup must still end.
TEST(SetupProgram, AQuitEndsSetupAfterTheBoxOfAnOldFile) {
    if (!fs::exists(build_dir() / "setup" / "setup")) GTEST_SKIP() << "no setup program";
    for (const char* file : {"", "; no section\r\nKey = 1\r\n"}) {
        TempFolder folder;
        std::ofstream(folder / "QX.CFG", std::ios::binary) << file;
        std::ofstream(folder / "quit.txt") << "1000 quit\n";
        pid_t child = StartProgram(build_dir() / "setup" / "setup", {}, folder.path(),
                                   {{"QX_HOST", "headless"}, {"QX_INPUT", "quit.txt"}}, folder / "out.txt");
        ASSERT_GT(child, 0);
        int status = test_support::wait_for_exit(child, std::chrono::seconds(30));
        if (status == -1) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "file \"" << file << "\": " << status;
        EXPECT_TRUE(fs::exists(folder / "QX.OLD")) << "the box was shown";
    }
}

// The game reads the file setup wrote and writes it back at its exit: the values it keeps (volumes,
// stereo, screen, mouse) come back as setup wrote them and every line setup wrote stands unchanged.
TEST(SetupProgram, TheGameReadsTheFileSetupWroteWithTheSameValues) {
    fs::path game = build_dir() / "game" / "qxmd", sample = build_dir() / "sample";
    if (!fs::exists(build_dir() / "setup" / "setup") || !fs::exists(game) || !fs::exists(sample / "qx.grp"))
        GTEST_SKIP() << "needs the setup and game programs and the sample data";
    TempFolder folder;
    for (const auto& entry : fs::directory_iterator(sample))
        fs::copy(entry.path(), folder / entry.path().filename().string(), fs::copy_options::recursive);
    // Values away from the defaults for the keys the game writes back.
    const std::map<std::string, std::string> kept = {
        {"FXVolume", "100"}, {"MusicVolume", "50"},  {"ReverseStereo", "1"}, {"MouseSensitivity", "40000"},
        {"ScreenMode", "2"}, {"ScreenWidth", "320"}, {"ScreenHeight", "200"}};
    std::ofstream(folder / "QX.CFG", std::ios::binary)
        << "[Setup]\r\nSetupVersion = \"1.2\"\r\n[Sound Setup]\r\nFXVolume = 100\r\nMusicVolume = 50\r\n"
           "ReverseStereo = 1\r\n[Controls]\r\nMouseSensitivity = 40000\r\n";
    std::string out;
    ASSERT_EQ(RunSettingsSession(folder, &out), 0) << out;
    std::string written = read_file(folder / "QX.CFG");
    for (const auto& [key, value] : kept)
        ASSERT_EQ(ConfigValue(written, key), value) << key;

    std::ofstream(folder / "quit.txt") << "300 quit\n";
    int code = RunProgram(game, {}, folder.path(),
                          {{"QX_HOST", "headless"},
                           {"QX_INPUT", "quit.txt"},
                           {"QX_CARDS", "sb16"},
                           {"QX_POLL_STEP_NS", "100000"}},
                          folder / "game.txt");
    ASSERT_EQ(code, 0) << read_file(folder / "game.txt");
    std::string back = read_file(folder / "QX.CFG");
    for (const auto& [key, value] : kept)
        EXPECT_EQ(ConfigValue(back, key), value) << key;
    EXPECT_EQ(back.substr(0, written.size()), written) << "the game adds its own sections after setup's";
}

} // namespace
