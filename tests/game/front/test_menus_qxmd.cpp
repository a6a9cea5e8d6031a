// The built game program driven through its menus by scripted keys: every page reached with a
// screenshot a person can look at, a console command typed into the message line, the quit dialog;
// and two programs that start a network game from the menu and keep in step while one has the menus
// open.
#include "tests/support/programs.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using test_support::build_dir;
using test_support::read_file;

// An input script built key by key: each key is held 150 ms, long enough for a frame to see it.
class Script {
  public:
    explicit Script(int start_ms) : at_(start_ms) {}
    Script& Key(const std::string& key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            text_ << at_ << " key " << key << " down\n" << at_ + 150 << " key " << key << " up\n";
            at_ += 300;
        }
        return *this;
    }
    Script& Type(const std::string& letters) {
        for (char c : letters)
            Key(std::string(1, c));
        return *this;
    }
    Script& Shot(const std::string& name) {
        text_ << at_ << " screenshot " << name << ".png\n";
        shots_.push_back(name);
        at_ += 200;
        return *this;
    }
    Script& Pause(int ms) {
        at_ += ms;
        return *this;
    }
    Script& At(int ms) {
        at_ = ms;
        return *this;
    }
    std::string Text() const { return text_.str(); }
    const std::vector<std::string>& Shots() const { return shots_; }

  private:
    int at_;
    std::ostringstream text_;
    std::vector<std::string> shots_;
};

struct RunResult {
    int code;
    std::string out;
};

RunResult RunQxmd(const fs::path& dir, const std::string& script, const fs::path& shots,
                  const std::string& args) {
    std::ofstream(dir / "input.txt") << script;
    std::string cmd = "cd " + dir.string() + " && QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 " +
                      "QX_INPUT=input.txt QX_SCREENSHOT_DIR=" + shots.string() + " timeout 120 " +
                      (build_dir() / "game" / "qxmd").string() + " " + args + " > out.txt 2>&1";
    int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(dir / "out.txt")};
}

// Kept after the run in the build folder, for a person to look at.
fs::path ShotFolder(const std::string& name) {
    fs::path shots = build_dir() / "screenshots" / name;
    fs::remove_all(shots);
    fs::create_directories(shots);
    return shots;
}

TEST(MenusInTheGame, EveryPageIsReachedAndTheQuitDialogEndsTheProgram) {
    fs::path dir = fs::temp_directory_path() / ("qx_menus_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ASSERT_TRUE(test_support::make_game_folder(dir));
    fs::path shots = ShotFolder("menus");
    Script s(3000);
    s.Key("esc").Shot("01-main");
    s.Key("enter").Shot("02-episode").Key("enter").Shot("03-skill").Key("esc", 2);
    s.Key("down", 2).Key("enter").Shot("04-load").Key("esc");
    s.Key("down").Key("enter").Shot("05-save").Key("enter").Type("ab").Shot("06-save-typing").Key("esc", 2);
    s.Key("down").Key("enter").Shot("07-options");
    s.Key("enter").Shot("08-screen").Key("right").Shot("09-screen-size").Key("esc");
    s.Key("down").Key("enter").Shot("10-mouse").Key("esc");
    s.Key("down").Key("enter").Shot("11-sound").Key("esc");
    s.Key("down").Key("enter").Shot("12-kidmode").Key("down").Key("enter").Type("ab").Shot("13-password");
    s.Key("esc", 3);
    s.Key("down").Key("enter").Shot("14-pictures").Key("right").Shot("15-pictures-next").Key("esc");
    s.Key("t").Type("sound").Key("enter");
    s.Key("esc").Key("up").Key("enter").Shot("16-quit").Key("n").Shot("17-fought-on");
    // No quit event: only the dialog ends the run, through the closing advertisement's key wait.
    s.Key("esc").Key("up").Key("enter").Key("y").Pause(3000).Shot("18-advertisement").Key("space", 3);
    RunResult run = RunQxmd(dir, s.Text(), shots, "-level1 -monst"); // no enemy ends the run early
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("No help was located on that subject.\n"), std::string::npos) << run.out;
    std::set<std::string> pictures;
    for (const std::string& name : s.Shots()) {
        std::string png = read_file(shots / (name + ".png"));
        EXPECT_FALSE(png.empty()) << name;
        EXPECT_TRUE(pictures.insert(png).second) << name << " looks like an earlier screen";
    }
    fs::remove_all(dir);
}

struct Outputs {
    std::string a, b;
};

Outputs RunTwoPrograms(const std::string& script_a, const std::string& script_b) {
    fs::path dir = fs::temp_directory_path() / ("qx_menus_net_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::path shots = ShotFolder("menus-net");
    const char* names[2] = {"a", "b"};
    const std::string* scripts[2] = {&script_a, &script_b};
    for (int i = 0; i < 2; i++) {
        fs::path d = dir / names[i];
        EXPECT_TRUE(test_support::make_game_folder(d));
        std::ofstream(d / "input.txt") << *scripts[i];
        fs::create_directories(shots / names[i]);
    }
    std::string word = "127.0.0.1:" + std::to_string(test_support::free_udp_port()) +
                       ",127.0.0.1:" + std::to_string(test_support::free_udp_port());
    std::string cmd;
    for (int i = 0; i < 2; i++)
        cmd += "(cd " + (dir / names[i]).string() +
               " && QX_HOST=headless QX_TIME=real QX_CARDS=none QX_INPUT=input.txt "
               "QX_SCREENSHOT_DIR=" +
               (shots / names[i]).string() + " timeout 120 " + (build_dir() / "game" / "qxmd").string() +
               " -net " + std::to_string(i) + ":" + word + " > out.txt 2>&1; echo $? > rc.txt) & ";
    cmd += "wait";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    Outputs out{read_file(dir / "a" / "out.txt"), read_file(dir / "b" / "out.txt")};
    EXPECT_EQ(read_file(dir / "a" / "rc.txt"), "0\n") << out.a;
    EXPECT_EQ(read_file(dir / "b" / "rc.txt"), "0\n") << out.b;
    fs::remove_all(dir);
    return out;
}

// Both programs run in real time: a clock of its own would race ahead while its program waits for
// the other, and the other's quit could then come before this one's menus were closed. The start is
// tried again every two seconds until the other program is up; once the game runs, the later tries
// are keys of the level. The late quit event only ends a run whose dialog keys went astray.
TEST(MenusInTheGame, ANetworkGameStartsFromTheMenuAndStaysInStepWithTheMenusOpen) {
#ifdef QX_SANITIZED
    GTEST_SKIP() << "the script's moments are real time, which the sanitized programs are too slow to keep";
#endif
    Script a(3000);
    a.Key("enter").Shot("network-page").Key("down").Key("right").Shot("level-two");
    for (int ms = 5000; ms <= 15000; ms += 2000)
        a.At(ms).Key("enter").Key("s").Key("enter");
    // More than 500 tics with the menus open over the running game, then out through the dialog.
    a.At(18000).Key("esc").Shot("menus-over-the-game").At(32000).Key("esc");
    a.At(33000).Key("esc").Key("up").Key("enter").Shot("quit-dialog").Key("y");
    Script b(25000);
    b.Shot("the-other-plays");
    Outputs out = RunTwoPrograms(a.Text() + "45000 quit\n", b.Text() + "50000 quit\n");
    EXPECT_NE(out.b.find("has quit the game."), std::string::npos) << out.a << out.b;
    EXPECT_EQ(out.a.find("OUT OF SYNC"), std::string::npos) << out.a;
    EXPECT_EQ(out.b.find("OUT OF SYNC"), std::string::npos) << out.b;
}

} // namespace
