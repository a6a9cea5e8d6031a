// Four game programs over UDP through the fault-injecting link (a fifth of the datagrams lost, a
// tenth repeated, a tenth reordered): a whole level of 12,000 tics in step, every side recording
// the same demo; then one quits and the other three hear it.
#include "tests/support/programs.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

using test_support::read_file;

constexpr int players = 4;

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

// The programs' machine time runs on while they wait for each other, so no quit is scripted: the
// test ends each program as a window is closed, once the level is over.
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
        std::ofstream(d / "input.txt") << moves[i];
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
