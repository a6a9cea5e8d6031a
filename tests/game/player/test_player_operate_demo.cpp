// A recorded drive through the lagoon: the game program records it headless from a scripted input
// stream and plays it back in sync; its packets, replayed here tic by tic, get into the tank with the
// clipping rectangle, drive it east over a crate, a pot and two ninjas until the yard's east wall
// stops it, and get out.
#include "game/actors/user.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/player/player.h"
#include "game/world/track.h"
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

// The plan in tics after the level's start, which comes about 1,175 ms into the program's run.
constexpr int LEVEL_START_MS = 1175, GET_IN = 20, DRIVE = 30, DRIVE_END = 680, GET_OUT = 690, END = 720;

std::string Script() {
    auto ms = [](int tic) { return std::to_string(LEVEL_START_MS + tic * 25); };
    std::ostringstream s;
    s << ms(GET_IN) << " press space\n"
      << ms(DRIVE) << " key up down\n"
      << ms(DRIVE_END) << " key up up\n"
      << ms(GET_OUT) << " press space\n"
      << ms(END) << " quit\n";
    return s.str();
}

class LagoonDemo : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qx_lagoon_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        ASSERT_TRUE(test_support::make_game_folder(dir_));
        std::ofstream(dir_ / "record.txt") << Script();
        std::ofstream(dir_ / "play.txt") << "60000 quit\n";
    }
    void TearDown() override {
        test_support::EndSampleLevel();
        RestoreSinglePlayer();
        DebugOperate = 0;
        fs::remove_all(dir_);
    }
    int Run(const std::string& args, const char* script, std::string* out = nullptr) {
        std::string cmd =
            "cd " + dir_.string() +
            " && env -u QX_DRIVE_C QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 QX_INPUT=" + script +
            " timeout 120 " + (build_dir() / "game" / "qxmd").string() + " " + args + " > out.txt 2>&1";
        int status = std::system(cmd.c_str());
        if (out) *out = read_file(dir_ / "out.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::vector<INPUT_PACKET> Packets() {
        std::string d = read_file(dir_ / "demo.dmo");
        std::vector<INPUT_PACKET> v;
        for (std::size_t off = 75; off + 10 <= d.size(); off += 10) {
            INPUT_PACKET p;
            std::memcpy(&p, d.data() + off, 10);
            if (p.bits == 0xFFFFFFFFu) break;
            v.push_back(p);
        }
        return v;
    }
    fs::path dir_;
};

TEST_F(LagoonDemo, TheDrivePlaysBackInSyncAndCrushesWhatTheTankDrivesOverUpToTheWall) {
    std::string out;
    ASSERT_EQ(Run("-level16 -dr", "record.txt", &out), 0) << out;
    ASSERT_EQ(Run("-level16 -dp -demosyncrecord", "play.txt"), 0);
    EXPECT_EQ(Run("-level16 -dp -demosynctest", "play.txt", &out), 0) << out;
    EXPECT_EQ(out.find("out of sync"), std::string::npos) << out;

    std::vector<INPUT_PACKET> packets = Packets();
    ASSERT_GT(packets.size(), 650u);
    DebugOperate = 1;
    ASSERT_TRUE(test_support::OpenSampleData());
    ASSERT_TRUE(test_support::LoadSampleLevel("$lagoon.map"));
    PLAYER* pp = &Player[0];
    SECTOR_OBJECT& crusher = SectorObject[2];
    int enemies = 0;
    std::vector<spritetype> breakables;
    for (std::int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i])
        enemies += sprite[i].y > 2048 && sprite[i].y < 3072;
    for (std::int16_t i = headspritestat[0]; i >= 0; i = nextspritestat[i])
        if (sprite[i].extra & 0x2000) breakables.push_back(sprite[i]);
    ASSERT_EQ(enemies, 2);
    ASSERT_EQ(breakables.size(), 2u);
    bool drove_crusher = false;
    std::int32_t crusher_x = 0;
    for (const INPUT_PACKET& p : packets) {
        pp->InputRing[movefifoplc & (MOVEFIFOSIZE - 1)] = p;
        domovethings();
        drove_crusher = drove_crusher || pp->sop == &crusher;
        crusher_x = std::max(crusher_x, crusher.pivot_x);
    }
    EXPECT_TRUE(drove_crusher);
    EXPECT_GT(crusher_x, 9216) << "over the ninjas";
    EXPECT_LE(crusher_x, 16384 - 512) << "the yard's east wall stopped it";
    int left = 0;
    for (std::int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i])
        left += sprite[i].y > 2048 && sprite[i].y < 3072 && User[i] && User[i]->ActorActionSet;
    EXPECT_LT(left, 2) << "crushed or pushed to the wall and crushed";
    for (const spritetype& b : breakables)
        for (std::int16_t i = headspritestat[0]; i >= 0; i = nextspritestat[i])
            EXPECT_FALSE(sprite[i].x == b.x && sprite[i].y == b.y && sprite[i].picnum == b.picnum)
                << "picture " << b.picnum << " is still whole";
    EXPECT_EQ(pp->sop, nullptr) << "out again";
}

} // namespace
