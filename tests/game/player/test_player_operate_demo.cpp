// Recorded drives through the lagoon (tests/game/scripted_runs.h): the game program records each
// headless from its scripted input stream and plays it back in sync; its packets, replayed here tic
// by tic, show what the run did with each vehicle.
#include "game/actors/user.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/player/player.h"
#include "game/weapons/panel_weapons.h"
#include "game/world/track.h"
#include "utility/mathutil.h"
#include "tests/game/scripted_runs.h"
#include "tests/game/single_player.h"
#include "tests/support/programs.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace fs = std::filesystem;

namespace {

using test_support::build_dir;
using test_support::read_file;

constexpr int BOAT = 0, TANK = 1, CRUSHER = 2, TURRET = 3, WRECK = 4;

// A recorded run happens in a separate process whose state can't be inspected. Record therefore
// brings back only its packets, and Replay feeds them to the same level loaded in this process.
class LagoonDemo : public testing::Test {
  protected:
    void SetUp() override {
        // The process number keeps test programs running side by side out of each other's folder.
        // Leftovers under the same name are cleared first.
        dir_ = fs::temp_directory_path() / ("qx_lagoon_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        ASSERT_TRUE(test_support::make_game_folder(dir_));
        // Playback takes its moves from the demo, so its input script holds nothing but a quit.
        std::ofstream(dir_ / "play.txt") << "60000 quit\n";
    }
    void TearDown() override {
        test_support::EndSampleLevel();
        RestoreSinglePlayer();
        DebugOperate = 0;
        fs::remove_all(dir_);
    }
    // Runs the program inside the test folder, where the demo is written and read. Each call
    // overwrites out.txt, so the output has to be fetched before the next run.
    int Run(const std::string& args, const char* script, std::string* out = nullptr) {
        std::string cmd =
            "cd " + dir_.string() +
            " && env -u QX_DRIVE_C QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 QX_INPUT=" + script +
            " timeout 120 " + (build_dir() / "game" / "qxmd").string() + " " + args + " > out.txt 2>&1";
        int status = std::system(cmd.c_str());
        if (out) *out = read_file(dir_ / "out.txt");
        // A run that timeout cuts off returns 124, and a shell ended by a signal gives -1. Both
        // fail a check for 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Records the run and plays it back in sync; its packets up to the end record.
    std::vector<INPUT_PACKET> Record(const std::string& name) {
        const scripted_runs::ScriptedRun& run = scripted_runs::Run(name);
        std::ofstream(dir_ / "record.txt") << scripted_runs::Script(run);
        std::string out;
        const std::string level = "-level" + run.level;
        // The order matters: this run leaves demo.dmo, the next plays it with -demosyncrecord, and
        // the third plays it again with -demosynctest. The search for "out of sync" reads the
        // output of the third, which replaces that of the first.
        EXPECT_EQ(Run(level + " -dr", "record.txt", &out), 0) << out;
        EXPECT_EQ(Run(level + " -dp -demosyncrecord", "play.txt"), 0);
        EXPECT_EQ(Run(level + " -dp -demosynctest", "play.txt", &out), 0) << out;
        EXPECT_EQ(out.find("out of sync"), std::string::npos) << out;
        std::string d = read_file(dir_ / "demo.dmo");
        std::vector<INPUT_PACKET> v;
        // Packet n starts at byte 75 + 10 * n, so the third is at 95. A tail shorter than ten
        // bytes is ignored, and a missing file gives no packets, which the size check below
        // reports.
        for (std::size_t off = 75; off + 10 <= d.size(); off += 10) {
            INPUT_PACKET p;
            // Copied bytewise because a packet's offset in the string need not suit the alignment
            // of INPUT_PACKET.
            std::memcpy(&p, d.data() + off, 10);
            // All bits set marks the end record, which is not itself a packet to replay.
            if (p.bits == 0xFFFFFFFFu) break;
            v.push_back(p);
        }
        // A run cut short could still replay without error, so at least half of the scripted
        // length must be there.
        EXPECT_GT(v.size(), static_cast<std::size_t>(run.end) / 2) << name;
        return v;
    }
    // The lagoon as the level start sets it up, for the replay.
    void LoadLevel() {
        DebugOperate = 1;
        ASSERT_TRUE(test_support::OpenSampleData());
        ASSERT_TRUE(test_support::LoadSampleLevel("$lagoon.map"));
    }
    // Each packet through the tic step, then the check of that tic.
    void Replay(const std::vector<INPUT_PACKET>& packets, const std::function<void()>& each_tic) {
        PLAYER* pp = &Player[0];
        for (const INPUT_PACKET& p : packets) {
            // The packet must be in the slot that movefifoplc names before domovethings runs. The
            // mask wraps the counter round the ring, which works only while MOVEFIFOSIZE is a
            // power of two.
            pp->InputRing[movefifoplc & (MOVEFIFOSIZE - 1)] = p;
            domovethings();
            each_tic();
        }
    }
    fs::path dir_;
};

TEST_F(LagoonDemo, TheCrusherDrivesOverWhatIsInItsPathUpToTheWall) {
    std::vector<INPUT_PACKET> packets = Record("lagoon_crusher");
    // An ASSERT inside LoadLevel returns from that method alone. This wrapper also ends the test,
    // so nothing is replayed on a level that failed to load.
    ASSERT_NO_FATAL_FAILURE(LoadLevel());
    PLAYER* pp = &Player[0];
    SECTOR_OBJECT& crusher = SectorObject[CRUSHER];
    int enemies = 0;
    std::vector<spritetype> breakables;
    for (std::int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i])
        enemies += sprite[i].y > 2048 && sprite[i].y < 3072;
    for (std::int16_t i = headspritestat[0]; i >= 0; i = nextspritestat[i])
        if ((sprite[i].extra & 0x2000) && sprite[i].y > 2048 && sprite[i].y < 3072)
            breakables.push_back(sprite[i]);
    // These counts pin down the map's contents. With no enemies in the lane, the later check for
    // fewer than two would pass without any crushing.
    ASSERT_EQ(enemies, 2);
    ASSERT_EQ(breakables.size(), 2u);
    bool drove_crusher = false;
    std::int32_t crusher_x = 0;
    Replay(packets, [&] {
        // Latched, because the script has the driver out again by the last tic.
        drove_crusher = drove_crusher || pp->sop == &crusher;
        crusher_x = std::max(crusher_x, crusher.pivot_x);
    });
    EXPECT_TRUE(drove_crusher);
    EXPECT_GT(crusher_x, 9216) << "over the ninjas";
    EXPECT_LE(crusher_x, 16384 - 512) << "the yard's east wall stopped it";
    int left = 0;
    for (std::int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i])
        left += sprite[i].y > 2048 && sprite[i].y < 3072 && User[i] && User[i]->ActorActionSet;
    EXPECT_LT(left, 2) << "crushed or pushed to the wall and crushed";
    // A breakable is looked for by place and picture, not by index. It counts as broken once it
    // has left list 0 or shows another picture.
    for (const spritetype& b : breakables)
        for (std::int16_t i = headspritestat[0]; i >= 0; i = nextspritestat[i])
            EXPECT_FALSE(sprite[i].x == b.x && sprite[i].y == b.y && sprite[i].picnum == b.picnum)
                << "picture " << b.picnum << " is still whole";
    EXPECT_EQ(pp->sop, nullptr) << "out again";
}

TEST_F(LagoonDemo, TheClipPointTankIsStoppedByTheNorthWallAndFiresItsGun) {
    std::vector<INPUT_PACKET> packets = Record("lagoon_tank");
    ASSERT_NO_FATAL_FAILURE(LoadLevel());
    PLAYER* pp = &Player[0];
    SECTOR_OBJECT& tank = SectorObject[TANK];
    bool drove = false, fired = false;
    std::int32_t min_y = tank.pivot_y;
    Replay(packets, [&] {
        drove = drove || pp->sop == &tank;
        // The pause counts only while he is in the tank, so a shot fired on foot does not pass for
        // the tank's gun.
        fired = fired || (pp->sop == &tank && FirePause(pp) > 0);
        // The smallest y of the whole drive is kept, so even a brief push through the wall would
        // show after the tank has come back.
        min_y = std::min(min_y, tank.pivot_y);
    });
    EXPECT_TRUE(drove);
    EXPECT_TRUE(fired) << "its machine gun";
    EXPECT_LT(tank.pivot_y, 1024) << "driven to the north wall";
    EXPECT_GE(min_y, 504) << "its front clip points stopped it at the wall";
    EXPECT_GE(tank.pivot_x, 504) << "and in the corner";
    EXPECT_EQ(pp->sop, nullptr) << "out again";
}

TEST_F(LagoonDemo, TheTurretFiresAndTurnsToBothEndsOfItsArc) {
    std::vector<INPUT_PACKET> packets = Record("lagoon_turret");
    ASSERT_NO_FATAL_FAILURE(LoadLevel());
    PLAYER* pp = &Player[0];
    SECTOR_OBJECT& turret = SectorObject[TURRET];
    int shots = 0;
    bool right_end = false, left_end = false;
    std::int32_t pause = 0;
    Replay(packets, [&] {
        if (pp->sop != &turret) return;
        // A shot is seen as a rise in the pause. Readings of 0, 12, 6, 0, 12 would count two, as
        // the falling values between add nothing.
        shots += FirePause(pp) > pause;
        pause = FirePause(pp);
        // Both ends must be hit exactly: 2000 + 256 wraps to 208, and 2000 - 256 is 1744.
        right_end = right_end || turret.ang_moving == 208;
        left_end = left_end || turret.ang_moving == 1744;
    });
    EXPECT_GE(shots, 3) << "its machine gun, at each stop";
    EXPECT_TRUE(right_end);
    EXPECT_TRUE(left_end);
    EXPECT_EQ(pp->sop, nullptr);
}

TEST_F(LagoonDemo, TheRemoteDriverDrivesTheTankFromTheBoothAndGetsOutFacingIt) {
    std::vector<INPUT_PACKET> packets = Record("lagoon_remote");
    ASSERT_NO_FATAL_FAILURE(LoadLevel());
    PLAYER* pp = &Player[0];
    SECTOR_OBJECT& tank = SectorObject[TANK];
    const std::int32_t start_x = tank.pivot_x, start_y = tank.pivot_y;
    bool remote = false, stayed = true;
    Replay(packets, [&] {
        // Tics on foot are skipped, as the driver walks to the booth first. Since stayed begins
        // true, it means something only together with remote.
        if (pp->sop_remote != &tank) return;
        remote = true;
        stayed = stayed && pp->posx == -512 && pp->posy == 2560;
    });
    EXPECT_TRUE(remote);
    EXPECT_TRUE(stayed) << "the driver stays at the control spot";
    // This is the straight line from start to finish, so a drive that came back to its start would
    // fail.
    EXPECT_GT(FindDistance2D(tank.pivot_x - start_x, tank.pivot_y - start_y), 1500);
    EXPECT_EQ(pp->sop_remote, nullptr);
    EXPECT_EQ(pp->pang, getangle(tank.pivot_x - pp->posx, tank.pivot_y - pp->posy)) << "facing the tank";
}

TEST_F(LagoonDemo, TheRepairKitPickedUpOnTheWayMendsTheBrokenTankThatIsThenDriven) {
    std::vector<INPUT_PACKET> packets = Record("lagoon_repair");
    ASSERT_NO_FATAL_FAILURE(LoadLevel());
    PLAYER* pp = &Player[0];
    SECTOR_OBJECT& wreck = SectorObject[WRECK];
    ASSERT_LE(wreck.health, 0);
    const std::int32_t start_x = wreck.pivot_x;
    bool had_kit = false, drove = false;
    std::int32_t max_x = start_x;
    Replay(packets, [&] {
        // This has to come before the early return: the kit is carried on foot and is gone once
        // the tank has been entered.
        had_kit = had_kit || pp->InvAmount[1] > 0;
        if (pp->sop != &wreck) return;
        drove = true;
        // The furthest point east is kept, so backing away from the wall does not hide how far the
        // tank got.
        max_x = std::max(max_x, wreck.pivot_x);
    });
    EXPECT_TRUE(had_kit) << "picked up";
    EXPECT_TRUE(drove);
    EXPECT_EQ(pp->InvAmount[1], 0) << "used on the tank";
    EXPECT_GT(wreck.health, 0);
    EXPECT_GT(max_x, start_x + 2048) << "driven east";
    EXPECT_LE(max_x, 16384 - 1024) << "up to the east wall";
}

TEST_F(LagoonDemo, TheBoatIsSteeredEastUntilTheLagoonsWallStopsIt) {
    std::vector<INPUT_PACKET> packets = Record("lagoon_boat");
    ASSERT_NO_FATAL_FAILURE(LoadLevel());
    PLAYER* pp = &Player[0];
    SECTOR_OBJECT& boat = SectorObject[BOAT];
    const std::int32_t start_x = boat.pivot_x;
    bool drove = false;
    Replay(packets, [&] { drove = drove || pp->sop == &boat; });
    EXPECT_TRUE(drove);
    // Together with the next check this puts the boat's final pivot over 4096 east of its start
    // and no further than 15360.
    EXPECT_GT(boat.pivot_x, start_x + 4096);
    EXPECT_LE(boat.pivot_x, 16384 - 1024) << "its clip distance from the east wall";
    EXPECT_EQ(pp->sop, nullptr);
}

} // namespace
