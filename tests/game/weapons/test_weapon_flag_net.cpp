// Two game programs over UDP play the team level in team play, one side on each team: the first
// player walks east over his own flag (which stays) to the other side's, carries it back into his
// own base and captures it, again and again; the capture's broadcast puts a riot gun down in his
// base, which he takes on his way. The second stands in his base. No checksum byte differs (the
// scripts run long: while a side waits on a slow peer its machine's clock runs on).
#include "tests/support/programs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using test_support::build_dir;
using test_support::read_file;

// Out to the east wall and back to the west one, every 14 seconds; keys before the level runs are
// lost, so the first trips may go unseen.
std::string Walker(int quit_ms) {
    std::string s;
    for (int ms = 2000; ms + 14000 < quit_ms; ms += 14000)
        s += std::to_string(ms) + " key up down\n" + std::to_string(ms + 6000) + " key up up\n" +
             std::to_string(ms + 6500) + " key down down\n" + std::to_string(ms + 13000) + " key down up\n";
    return s + std::to_string(quit_ms) + " quit\n";
}

TEST(FlagNet, TheOtherSidesFlagIsCapturedInOnesBaseWithBothSidesInStep) {
    fs::path dir = fs::temp_directory_path() / ("qx_flag_net_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const char* names[2] = {"a", "b"};
    const std::string scripts[2] = {Walker(200000), "210000 quit\n"};
    for (int i = 0; i < 2; i++) {
        ASSERT_TRUE(test_support::make_game_folder(dir / names[i]));
        std::ofstream(dir / names[i] / "input.txt") << scripts[i];
    }
    std::string word = "127.0.0.1:" + std::to_string(test_support::free_udp_port()) +
                       ",127.0.0.1:" + std::to_string(test_support::free_udp_port());
    // Deathmatch on level 23 (the level number less one) in team play; each side's colour (the ninth number)
    // is its team.
    std::string cmd;
    for (int i = 0; i < 2; i++)
        cmd += "(cd " + (dir / names[i]).string() +
               " && QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 QX_INPUT=input.txt timeout 300 " +
               (build_dir() / "game" / "qxmd").string() + " -net " + std::to_string(i) + ":" + word +
               " -autonet 0,22,0,0,1,0,0,0," + std::to_string(i) +
               ",0 -allsync > out.txt 2>&1; echo $? > rc.txt) & ";
    cmd += "wait";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string out[2];
    for (int i = 0; i < 2; i++) {
        out[i] = read_file(dir / names[i] / "out.txt");
        EXPECT_EQ(read_file(dir / names[i] / "rc.txt"), "0\n") << names[i] << "\n" << out[i];
        EXPECT_EQ(out[i].find("OUT OF SYNC"), std::string::npos) << names[i] << "\n" << out[i];
    }
    EXPECT_NE(out[0].find("Riot Gun"), std::string::npos) << "a capture's reward taken\n" << out[0];
    if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

} // namespace
