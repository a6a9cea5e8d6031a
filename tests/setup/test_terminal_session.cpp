// The built setup program on the terminal host, driven through tmux as a person would, in real time
// with every wait bounded. Skipped without tmux or the program.
#include "run_program.h"
#include "session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

using namespace setup_test;

namespace {

using namespace std::chrono_literals;

// Long enough for a screen that a loaded machine is slow to draw; a passing run waits far less.
constexpr auto ScreenTimeout = 60s;

fs::path FindTmux() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
        if (fs::exists(fs::path(dir) / "tmux")) return fs::path(dir) / "tmux";
    return {};
}

// A tmux server of its own (its socket in the test's folder) holding one detached session.
class Tmux {
  public:
    Tmux(fs::path tmux, const TempFolder& folder) : tmux_(std::move(tmux)), folder_(folder) {}
    ~Tmux() { Run({"kill-server"}); }
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    int Run(const std::vector<std::string>& args) const {
        std::vector<std::string> all = {"-S", (folder_ / "tmux.sock").string()};
        all.insert(all.end(), args.begin(), args.end());
        return RunProgram(tmux_, all, folder_.path(), {}, folder_ / "tmux.out");
    }
    std::string Screen() const {
        Run({"capture-pane", "-p", "-t", "setup"});
        return read_file(folder_ / "tmux.out");
    }
    bool WaitFor(const std::string& text, std::chrono::milliseconds timeout = ScreenTimeout) const {
        for (auto end = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(50ms))
            if (Screen().find(text) != std::string::npos) return true;
        return false;
    }
    bool WaitForGone(const std::string& text) const {
        for (auto end = std::chrono::steady_clock::now() + ScreenTimeout;
             std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(50ms))
            if (Screen().find(text) == std::string::npos) return true;
        return false;
    }
    bool WaitForEnd() const {
        for (auto end = std::chrono::steady_clock::now() + ScreenTimeout;
             std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(100ms))
            if (Run({"has-session", "-t", "setup"}) != 0) return true;
        return false;
    }

  private:
    fs::path tmux_;
    const TempFolder& folder_;
};

// The loudest sample of a 16-bit WAV file's data (after its 44-byte header).
int Peak(const std::string& wav) {
    int peak = 0;
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2)
        peak =
            std::max(peak, std::abs(static_cast<std::int16_t>(static_cast<std::uint8_t>(wav[i]) |
                                                              static_cast<std::uint8_t>(wav[i + 1]) << 8)));
    return peak;
}

// A session key as tmux sends it: a key name, a letter, or the terminal host's held-key escape.
std::vector<std::string> SendKeys(const std::string& key) {
    static const std::map<std::string, std::string> names = {{"enter", "Enter"}, {"esc", "Escape"},
                                                             {"space", "Space"}, {"backspace", "BSpace"},
                                                             {"up", "Up"},       {"down", "Down"}};
    if (key.ends_with('+') || key.ends_with('-'))
        return {"send-keys", "-t", "setup", "-l", "\x1b[=" + key + "~"};
    auto name = names.find(key);
    return {"send-keys", "-t", "setup", name == names.end() ? key : name->second};
}

TEST(TerminalSession, DrivenThroughTmuxTheSettingsAreSaved) {
    fs::path tmux = FindTmux();
    fs::path program = build_dir() / "setup" / "setup";
    if (tmux.empty() || !fs::exists(program)) GTEST_SKIP() << "needs tmux and " << program;
    TempFolder folder;
    Tmux session(tmux, folder);
    ASSERT_EQ(session.Run({"new-session", "-d", "-s", "setup", "-x", "80", "-y", "25", "-c",
                           folder.path().string(), "env", "QX_HOST=terminal", "QX_CARDS=sb16",
                           "QX_AUDIO_CAPTURE=" + (folder / "fx.wav").string(), program.string()}),
              0);
    ASSERT_TRUE(session.WaitFor("Main Menu")) << session.Screen();
    for (const SessionKey& k : SettingsSession()) {
        if (k.waits_for && k.passing) {
            // The sound test's channel boxes last a second or so each; a loaded machine may show
            // them between two looks, and then the test ends by itself. Either way the next key
            // waits until the boxes are gone: one still up would take it.
            if (session.WaitFor(k.waits_for, 15s)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100 + k.pause_ms / 4));
                ASSERT_EQ(session.Run(SendKeys(k.key)), 0) << k.key;
            }
            ASSERT_TRUE(session.WaitForGone(k.waits_for)) << session.Screen();
            continue;
        } else if (k.waits_for) {
            ASSERT_TRUE(session.WaitFor(k.waits_for)) << "waiting for " << k.waits_for << ":\n"
                                                      << session.Screen();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100 + k.pause_ms / 4));
        ASSERT_EQ(session.Run(SendKeys(k.key)), 0) << k.key;
    }
    ASSERT_TRUE(session.WaitForEnd()) << session.Screen();
    std::string file = read_file(folder / "QX.CFG");
    EXPECT_EQ(ConfigValue(file, "FXDevice"), "0");
    EXPECT_EQ(ConfigValue(file, "Move_Forward"), "\"W\" \"Kpad8\"");
    EXPECT_EQ(ConfigValue(file, "PlayerName"), "\"TESTER\"");
    EXPECT_GT(Peak(read_file(folder / "fx.wav")), 1000) << "the FX test is heard";
}

// "Save and launch" from the launcher: setup shows in the terminal, and the game it starts gets a
// window or, with no display as here, runs headless, never in the terminal, and ends on its script.
TEST(TerminalSession, SaveAndLaunchRunsTheGameHeadlessWithoutADisplay) {
    fs::path tmux = FindTmux();
    fs::path launch = build_dir() / "setup" / "launch";
    if (tmux.empty() || !fs::exists(launch)) GTEST_SKIP() << "needs tmux and " << launch;
    TempFolder folder;
    for (const auto& entry : fs::directory_iterator(build_dir() / "sample"))
        fs::copy(entry.path(), folder / entry.path().filename().string());
    std::ofstream(folder / "quit.txt") << "2000 screenshot game.png\n3000 quit\n";
    Tmux session(tmux, folder);
    std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY QX_HOST=terminal QX_CARDS=none QX_INPUT=quit.txt " +
        launch.string() + "; echo $? > exit.txt";
    ASSERT_EQ(session.Run({"new-session", "-d", "-s", "setup", "-x", "80", "-y", "25", "-c",
                           folder.path().string(), command}),
              0);
    ASSERT_TRUE(session.WaitFor("Main Menu")) << session.Screen();
    ASSERT_EQ(session.Run(SendKeys("up")), 0); // round to the last entry
    ASSERT_TRUE(session.WaitFor("Save the current setup and play")) << session.Screen();
    ASSERT_EQ(session.Run(SendKeys("enter")), 0);
    ASSERT_TRUE(session.WaitForEnd()) << session.Screen();
    EXPECT_EQ(read_file(folder / "exit.txt"), "0\n");
    EXPECT_TRUE(fs::exists(folder / "game.png")) << "the game ran headless";
}

} // namespace
