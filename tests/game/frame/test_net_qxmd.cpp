// Game programs on this machine in network games over UDP on the sample data: two start a game from
// the command line, a chat message typed on one reaches the other, the one that stays hears of the
// other's quit through the input packets, and one whose peer falls silent ends with a message; four
// through the fault-injecting link stay in step for a whole level and hear a quit.
#include "tests/support/programs.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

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
Outputs RunTwoPrograms(const std::string& script_a, const std::string& script_b,
                       const std::string& options_a = "") {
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
               (build_dir() / "game" / "qxmd").string() + (i == 0 ? options_a : "") + " -net " +
               std::to_string(i) + ":" + word +
               " -autonet 0,1,0,0,0,0,0,0,0,0 > out.txt 2>&1; echo $? > rc.txt) & ";
    cmd += "wait";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    Outputs out{read_file(dir / "a" / "out.txt"), read_file(dir / "b" / "out.txt")};
    EXPECT_EQ(read_file(dir / "a" / "rc.txt"), "0\n") << out.a;
    EXPECT_EQ(read_file(dir / "b" / "rc.txt"), "0\n") << out.b;
    fs::remove_all(dir);
    return out;
}

// The one that stays quits long after the other: once the other has said goodbye nobody holds its
// clock, so the wait costs little.
TEST(NetGame, TwoProgramsPlayAndTheOneLeftHearsTheQuit) {
    Outputs out = RunTwoPrograms("4000 quit\n", "60000 quit\n");
    EXPECT_NE(out.b.find("has quit the game."), std::string::npos) << out.b;
    EXPECT_EQ(out.a.find("has quit the game."), std::string::npos);
}

// Both players throw stars and swing the fist and the sword again and again, one program without
// prediction: the panel code runs in the tic alike on both machines, and no checksum byte differs.
TEST(NetGame, PlayersFiringTheirWeaponsStayInSyncWithAndWithoutPrediction) {
    std::string script;
    for (int t = 1000; t < 14000; t += 2600) {
        auto at = [&](int ms, const char* what) { script += std::to_string(t + ms) + " " + what + "\n"; };
        at(0, "key 2 down");
        at(200, "key 2 up");
        at(400, "key lctrl down");
        at(1200, "key lctrl up");
        at(1400, "key 1 down");
        at(1600, "key 1 up");
        at(1800, "key lctrl down");
        at(2400, "key lctrl up");
    }
    Outputs out = RunTwoPrograms(script + "16000 quit\n", script + "60000 quit\n", " -nopredict");
    EXPECT_EQ(out.a.find("OUT OF SYNC"), std::string::npos) << out.a;
    EXPECT_EQ(out.b.find("OUT OF SYNC"), std::string::npos) << out.b;
    EXPECT_NE(out.b.find("has quit the game."), std::string::npos) << out.b;
}

// Keys tapped before the level runs are lost, so the message is typed again every two seconds, and
// at least one try falls in the level. Shift is held for the capital: the key without a character
// must not type its code into the line.
TEST(NetGame, AChatMessageReachesTheOthersMessageLine) {
    std::string chat;
    for (int ms = 2000; ms <= 40000; ms += 2000)
        chat += std::to_string(ms) + " press t\n" + std::to_string(ms + 200) + " key lshift down\n" +
                std::to_string(ms + 250) + " press h\n" + std::to_string(ms + 350) + " key lshift up\n" +
                std::to_string(ms + 400) + " press i\n" + std::to_string(ms + 500) + " press enter\n";
    // The reader stays long after the writer has gone, which costs little: nobody holds its clock.
    Outputs out = RunTwoPrograms(chat + "42000 quit\n", "120000 quit\n");
    EXPECT_NE(out.a.find("\nHi\n"), std::string::npos) << out.a;
    EXPECT_NE(out.b.find("\nZIRU: Hi\n"), std::string::npos) << out.b;
}

// The second program is stopped once both play (each has taken its screenshot, which needs the
// handshake done); the first must end by itself, 10 seconds later, with the message and code 1.
TEST(NetGame, APeerSilentForTenSecondsEndsTheGameWithItsMessage) {
    fs::path dir = fs::temp_directory_path() / ("qx_silent_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string word =
        "127.0.0.1:" + std::to_string(free_udp_port()) + ",127.0.0.1:" + std::to_string(free_udp_port());
    pid_t pids[2];
    for (int i = 0; i < 2; i++) {
        fs::path d = dir / std::to_string(i);
        ASSERT_TRUE(test_support::make_game_folder(d));
        std::ofstream(d / "input.txt") << "3000 screenshot playing.png\n";
        pids[i] = test_support::start_game(
            d, {"-net", std::to_string(i) + ":" + word, "-autonet", "0,1,0,0,0,0,0,0,0,0"});
    }
    for (int tries = 0;
         tries < 1200 && !(fs::exists(dir / "0" / "playing.png") && fs::exists(dir / "1" / "playing.png"));
         tries++)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(pids[1], SIGSTOP);
    int status = test_support::wait_for_exit(pids[0], std::chrono::seconds(60));
    if (status == -1) ::kill(pids[0], SIGKILL);
    ::kill(pids[1], SIGKILL);
    ::waitpid(pids[1], nullptr, 0);
    if (status == -1) ::waitpid(pids[0], nullptr, 0);
    std::string out = read_file(dir / "0" / "out.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << "\n" << out;
    EXPECT_NE(out.find("Player 2 has not been heard from for 10 seconds."), std::string::npos) << out;
    fs::remove_all(dir);
}

constexpr int players = 4; // of the game over the fault-injecting link

// Waits until every folder holds its recording (written whole when the level ends).
bool WaitForDemos(const fs::path& dir, std::chrono::seconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        bool all = true;
        for (int i = 0; i < players; i++)
            all = all && fs::exists(dir / std::to_string(i) / "demo.dmo");
        if (all) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Four programs through the fault-injecting link (a fifth of the datagrams lost, a tenth repeated, a
// tenth reordered) play a whole level of 12,000 tics in step, every side recording the same demo,
// pass the deathmatch table with Space; then one quits and the other three hear it. While every side
// waits for a lost datagram's resend their clocks run on together, so no quit is scripted: the test
// ends each program as a window is closed, once the level is over.
TEST(NetFaults, FourProgramsOverALossyLinkStayInStepAndHearAQuit) {
    fs::path dir = fs::temp_directory_path() / ("qx_faults_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string word;
    for (int i = 0; i < players; i++)
        word += (i ? ",127.0.0.1:" : "127.0.0.1:") + std::to_string(test_support::free_udp_port());
    const std::array<const char*, players> moves = {
        "3000 key up down\n20000 key left down\n25000 key left up\n40000 key up up\n",
        "4000 key down down\n30000 key down up\n", "5000 key right down\n9000 key right up\n", ""};
    std::array<pid_t, players> pids;
    for (int i = 0; i < players; i++) {
        fs::path d = dir / std::to_string(i);
        ASSERT_TRUE(test_support::make_game_folder(d));
        // The level's end shows the deathmatch table until Space: pressed every second from before
        // the time limit on.
        std::string keys = moves[i];
        for (int ms = 280000; ms <= 30000000; ms += 1000)
            keys += std::to_string(ms) + " press space\n";
        std::ofstream(d / "input.txt") << keys;
        if (i == players - 1) { // the quitter goes by another name
            std::string config = read_file(d / "QX.CFG");
            config.replace(config.find("PlayerName = \"ZIRU\""), 19, "PlayerName = \"DEE\"");
            std::ofstream(d / "QX.CFG", std::ios::binary) << config;
        }
        pids[i] = test_support::start_game(
            d,
            {"-net", std::to_string(i) + ":" + word, "-autonet", "0,1,0,0,0,0,0,3,0,0", "-short", "-allsync",
             "-dr"},
            {"QX_NET_FAULTS=drop=20,duplicate=10,reorder=10,seed=" + std::to_string(i + 1)});
    }
    bool recorded = WaitForDemos(dir, std::chrono::seconds(900));
    std::this_thread::sleep_for(std::chrono::seconds(5)); // into the next level on every side
    ::kill(pids[players - 1], SIGTERM);
    int quitter = test_support::wait_for_exit(pids[players - 1], std::chrono::seconds(60));
    std::array<int, players> status;
    status[players - 1] = quitter;
    for (int i = 0; i < players - 1; i++)
        ::kill(pids[i], SIGTERM);
    for (int i = 0; i < players; i++) {
        if (i < players - 1) status[i] = test_support::wait_for_exit(pids[i], std::chrono::seconds(60));
        if (status[i] == -1) {
            ::kill(pids[i], SIGKILL);
            ::waitpid(pids[i], nullptr, 0);
        }
    }
    ASSERT_TRUE(recorded) << "the level did not end on every side";
    std::string demo = read_file(dir / "0" / "demo.dmo");
    // 35 bytes of header, 18 a player's start, 22 of skill and rules, then 10 a player's tic.
    EXPECT_GE(demo.size(), 35u + 18 * players + 22 + 10u * players * 10000) << "at least 10,000 tics";
    for (int i = 0; i < players; i++) {
        std::string out = read_file(dir / std::to_string(i) / "out.txt");
        EXPECT_TRUE(WIFEXITED(status[i]) && WEXITSTATUS(status[i]) == 0) << i << ": " << status[i] << "\n"
                                                                         << out;
        EXPECT_EQ(out.find("OUT OF SYNC"), std::string::npos) << i << "\n" << out;
        EXPECT_EQ(read_file(dir / std::to_string(i) / "demo.dmo"), demo)
            << i << ": the same tics on every side";
        if (i < players - 1) {
            EXPECT_NE(out.find("DEE has quit the game."), std::string::npos) << i << "\n" << out;
        }
    }
    if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

} // namespace
