// Two game programs on this machine start a network game from the command line over UDP, play on
// the sample data, a chat message typed on one reaches the other, and the one that stays hears of
// the other's quit through the input packets.
#include "tests/support/programs.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using test_support::build_dir;
using test_support::free_udp_port;
using test_support::read_file;

struct Outputs {
    std::string a, b;
};

// Runs programs a (index 0) and b (index 1) in one network game, each with its input script, and
// returns what each printed; both must end with 0.
Outputs RunTwoPrograms(const std::string& script_a, const std::string& script_b) {
    fs::path dir = fs::temp_directory_path() / ("qx_net_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const char* names[2] = {"a", "b"};
    const std::string* scripts[2] = {&script_a, &script_b};
    for (int i = 0; i < 2; i++) {
        fs::path d = dir / names[i];
        EXPECT_TRUE(test_support::make_game_folder(d));
        std::ofstream(d / "input.txt") << *scripts[i];
    }
    std::string word =
        "127.0.0.1:" + std::to_string(free_udp_port()) + ",127.0.0.1:" + std::to_string(free_udp_port());
    std::string cmd;
    for (int i = 0; i < 2; i++)
        cmd += "(cd " + (dir / names[i]).string() +
               " && QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 QX_INPUT=input.txt timeout 90 " +
               (build_dir() / "game" / "qxmd").string() + " -net " + std::to_string(i) + ":" + word +
               " -autonet 0,1,0,0,0,0,0,0,0,0 > out.txt 2>&1; echo $? > rc.txt) & ";
    cmd += "wait";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    Outputs out{read_file(dir / "a" / "out.txt"), read_file(dir / "b" / "out.txt")};
    EXPECT_EQ(read_file(dir / "a" / "rc.txt"), "0\n") << out.a;
    EXPECT_EQ(read_file(dir / "b" / "rc.txt"), "0\n") << out.b;
    fs::remove_all(dir);
    return out;
}

// Each program's machine time runs on while it waits for the other over the real network, so the
// one that stays quits long after: its clock may be well ahead of the quitter's.
TEST(NetGame, TwoProgramsPlayAndTheOneLeftHearsTheQuit) {
    Outputs out = RunTwoPrograms("4000 quit\n", "60000 quit\n");
    EXPECT_NE(out.b.find("has quit the game."), std::string::npos) << out.b;
    EXPECT_EQ(out.a.find("has quit the game."), std::string::npos);
}

// Keys tapped before the level runs are lost, and the level starts after the ready handshake, whose
// length in virtual time follows the real time the other program takes to come up. So the message
// is typed again every two seconds, and at least one try falls in the level. Shift is held for the
// capital: the key without a character must not type its code into the line.
TEST(NetGame, AChatMessageReachesTheOthersMessageLine) {
    std::string chat;
    for (int ms = 2000; ms <= 40000; ms += 2000)
        chat += std::to_string(ms) + " press t\n" + std::to_string(ms + 200) + " key lshift down\n" +
                std::to_string(ms + 250) + " press h\n" + std::to_string(ms + 350) + " key lshift up\n" +
                std::to_string(ms + 400) + " press i\n" + std::to_string(ms + 500) + " press enter\n";
    Outputs out = RunTwoPrograms(chat + "42000 quit\n", "46000 quit\n");
    EXPECT_NE(out.a.find("\nHi\n"), std::string::npos) << out.a;
    EXPECT_NE(out.b.find("\nZIRU: Hi\n"), std::string::npos) << out.b;
}

} // namespace
