// A recorded run through the mechanisms level: the game program records it headless from a scripted
// input stream and plays it back in sync; its packets, replayed here tic by tic, open the door, ride
// the lift, open the swinging and the sliding door, cross the trip trigger and find the secret.
#include "engine/build.h"
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/frame/player.h"
#include "game/player/player.h"
#include "game/world/light.h"
#include "game/world/rotator.h"
#include "game/world/sector.h"
#include "game/world/tags.h"
#include "platform/pc/machine.h"
#include "tests/game/single_player.h"

#include "tests/support/programs.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

using test_support::build_dir;
using test_support::read_file;

// The plan in tics after the level's start (which comes about 1,175 ms into the program's run): each
// use comes a second after the player has stopped against what it opens, so a slower start still
// finds him there. Forward is held throughout but while the swinging door turns past him.
constexpr int LEVEL_START_MS = 1175, USE_DOOR = 60, USE_LIFT = 160, USE_SWING = 240, USE_SLIDE = 350,
              USE_VAULT = 465, END = 505;

std::string Script() {
    auto ms = [](int tic) { return std::to_string(LEVEL_START_MS + tic * 25); };
    std::ostringstream s;
    s << "500 key up down\n"
      << ms(USE_DOOR) << " press space\n"
      << ms(USE_LIFT) << " press space\n"
      << ms(USE_SWING - 5) << " key up up\n"
      << ms(USE_SWING) << " press space\n"
      << ms(USE_SWING + 35) << " key up down\n"
      << ms(USE_SLIDE) << " press space\n"
      << ms(USE_VAULT) << " press space\n"
      << ms(END) << " quit\n";
    return s.str();
}

class HarborDemo : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qx_harbor_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        ASSERT_TRUE(test_support::make_game_folder(dir_));
        std::ofstream(dir_ / "record.txt") << Script();
        std::ofstream(dir_ / "play.txt") << "60000 quit\n";
    }
    void TearDown() override {
        uninitgroupfile();
        RestoreSinglePlayer();
        fs::remove_all(dir_);
    }
    int Run(const std::string& args, const char* script, std::string* out = nullptr) {
        std::string cmd = "cd " + dir_.string() +
                          " && QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 QX_INPUT=" + script +
                          " timeout 120 " + (build_dir() / "game" / "qxmd").string() + " " + args +
                          " > out.txt 2>&1";
        int status = std::system(cmd.c_str());
        if (out) *out = read_file(dir_ / "out.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The recorded packets up to the end record.
    std::vector<INPUT_PACKET> Packets() {
        std::string d = read_file(dir_ / "demo.dmo");
        std::vector<INPUT_PACKET> v;
        for (std::size_t off = 75; off + 10 <= d.size(); off += 10) {
            if (d.compare(off, 10, std::string(10, '\xFF')) == 0) break;
            INPUT_PACKET p;
            std::memcpy(&p, d.data() + off, 10);
            if (p.bits == 0xFFFFFFFFu) break;
            v.push_back(p);
        }
        return v;
    }
    // The level as the level start sets it up, for the replay.
    void LoadLevel() {
        ASSERT_TRUE(test_support::OpenSampleData());
        ASSERT_TRUE(test_support::LoadSampleLevel("$harbor.map"));
    }
    fs::path dir_;
};

TEST_F(HarborDemo, TheRunPlaysBackInSyncThroughEveryMechanism) {
    std::string out;
    ASSERT_EQ(Run("-level3 -dr", "record.txt", &out), 0);
    // Until the console lands its messages are the program's output.
    EXPECT_NE(out.find("You found a secret area!"), std::string::npos) << out;
    EXPECT_NE(out.find("You need a RED key for this door."), std::string::npos) << out;
    ASSERT_EQ(Run("-level3 -dp -demosyncrecord", "play.txt"), 0);
    EXPECT_EQ(Run("-level3 -dp -demosynctest", "play.txt", &out), 0) << out;
    EXPECT_EQ(out.find("out of sync"), std::string::npos) << out;

    std::vector<INPUT_PACKET> packets = Packets();
    ASSERT_GT(packets.size(), 450u);
    LoadLevel();
    auto at = [](std::int32_t x, std::int32_t y) {
        std::int16_t s = 0;
        updatesector(x, y, &s);
        return s;
    };
    const std::int16_t door = at(2100, 512), lift = at(4600, 512), swing = at(8208, 512),
                       slide = at(10300, 900);
    const std::int16_t trip = at(11100, 512), gate = at(12480, 512), cache = at(13000, 512),
                       vault = at(13632, 512);
    bool door_open = false, lift_up = false, swung = false, slid = false, tripped = false, gate_open = false;
    PLAYER* pp = &Player[0];
    for (const INPUT_PACKET& p : packets) {
        pp->InputRing[movefifoplc & (MOVEFIFOSIZE - 1)] = p;
        domovethings();
        door_open = door_open || sector[door].ceilingz == -32768;
        lift_up = lift_up || (pp->cursectnum == lift && pp->posz < -PLAYER_HEIGHT - 2048);
        swung = swung || wall[sector[swing].wallptr + 2].x == 8208 + 992;
        slid = slid || wall[sector[slide].wallptr].y == 776;
        tripped = tripped || pp->cursectnum == trip;
        gate_open = gate_open || sector[gate].ceilingz == -40960;
    }
    EXPECT_TRUE(door_open);
    EXPECT_TRUE(lift_up) << "it carried him up until he could step off";
    EXPECT_TRUE(swung);
    EXPECT_TRUE(slid);
    EXPECT_TRUE(tripped);
    EXPECT_TRUE(gate_open) << "the trip trigger's match";
    EXPECT_EQ(pp->cursectnum, cache) << "standing at the key-locked vault";
    EXPECT_EQ(Player[0].secrets_found, 1);
    EXPECT_EQ(sector[vault].ceilingz, -8192) << "which the use did not open";
}

} // namespace
