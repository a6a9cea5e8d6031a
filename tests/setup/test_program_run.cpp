// The built setup program run headless from an input script, in a folder of its own.
#include "run_program.h"
#include "session.h"

#include <gtest/gtest.h>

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
            script += std::to_string(at) + " key " + key.substr(0, key.size() - 1) + (key.back() == '+' ? " down\n" : " up\n");
        else
            script += std::to_string(at) + " press " + key + "\n";
        at += 150;
    }
    return script;
}

int PeakOfCapture(const fs::path& wav) {
    std::string bytes = ReadFile(wav);
    int peak = 0;
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2)
        peak = std::max(peak, std::abs(int{static_cast<std::int16_t>(
                                  static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8)}));
    return peak;
}

TEST(SetupProgram, HeadlessSessionSavesTheSettingsItWasGiven) {
    fs::path program = BuildDir() / "setup" / "setup";
    if (!fs::exists(program))
        GTEST_SKIP() << "no " << program;
    TempFolder folder;
    std::ofstream(folder / "keys.txt") << HeadlessScript(SettingsSession());
    int code = RunProgram(program, {}, folder.path(),
                          {{"QX_HOST", "headless"}, {"QX_INPUT", "keys.txt"}, {"QX_CARDS", "sb16"},
                           {"QX_AUDIO_CAPTURE", "heard.wav"}},
                          folder / "out.txt");
    std::string out = ReadFile(folder / "out.txt");
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("Type QX to play Kestrion"), std::string::npos) << out;
    std::string file = ReadFile(folder / "QX.CFG");
    EXPECT_EQ(ConfigValue(file, "FXDevice"), "0");
    EXPECT_EQ(ConfigValue(file, "NumChannels"), "2");
    EXPECT_EQ(ConfigValue(file, "Move_Forward"), "\"W\" \"Kpad8\"");
    EXPECT_EQ(ConfigValue(file, "PlayerName"), "\"TESTER\"");
    EXPECT_GT(PeakOfCapture(folder / "heard.wav"), 3000) << "the test sound was heard";
}

} // namespace
