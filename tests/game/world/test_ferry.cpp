// The sector-object level played in the test process: its objects as the level start makes them,
// tics stepped twice from the same start ending in the same world, and a recorded ride on the turning
// platform that plays back in sync.
#include "game/world/morph.h"
#include "game/world/track.h"
#include "utility/mathutil.h"

#include "tests/support/programs.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace test_support;

// Folds the moving parts of the world into one number.
std::uint64_t WorldHash() {
    // Each value is xored in and the result multiplied, wrapping at 64 bits, so the order of the
    // mix() calls counts: two walls that swapped places give another number.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::int64_t v) { h = (h ^ static_cast<std::uint64_t>(v)) * 1099511628211ull; };
    for (int w = 0; w < numwalls; ++w)
        mix(wall[w].x), mix(wall[w].y);
    for (int s = 0; s < numsectors; ++s)
        mix(sector[s].floorz), mix(sector[s].ceilingz), mix(sector[s].floorheinum),
            mix(sector[s].ceilingheinum);
    // Slots not in use are folded in too, so values left over in them after a reload would also
    // make two runs differ.
    for (const SECTOR_OBJECT& so : SectorObject)
        mix(so.pivot_x), mix(so.pivot_y), mix(so.pivot_z), mix(so.ang_moving), mix(so.spin_ang),
            mix(so.scale_dist);
    const PLAYER& p = Player[0];
    mix(p.posx), mix(p.posy), mix(p.posz), mix(p.pang);
    return h;
}

// Loads the level afresh for each test. A test that needs the start state a second time has to
// repeat the calls of TearDown() and SetUp() itself.
class Ferry : public testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown() still runs.
        ASSERT_TRUE(OpenSampleData());
        ASSERT_TRUE(LoadSampleLevel("$ferry.map"));
    }
    void TearDown() override {
        TrackTerminate();
        uninitgroupfile();
    }
    // The hash after every tic of a walk forward.
    std::vector<std::uint64_t> Run(int tics) {
        std::vector<std::uint64_t> v;
        for (int t = 0; t < tics; ++t) {
            // The player walks for the first 200 tics and then stands while the world goes on. The
            // count starts at 0 in each call, so a second Run() after a reload gives the same
            // input.
            PlayTic(&Player[0], 0, t < 200 ? 20 : 0);
            v.push_back(WorldHash());
        }
        return v;
    }
};

TEST_F(Ferry, TheLevelStartMakesEveryObjectAndTrack) {
    // The tests name objects by slot, so the order in which the level start fills slots 0 to 5
    // matters to the whole fixture.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(SO_IN_USE(SectorObject[i])) << i;
    EXPECT_FALSE(SO_IN_USE(SectorObject[6]));
    const SECTOR_OBJECT &train = SectorObject[0], &turner = SectorObject[1], &boat = SectorObject[2],
                        &block = SectorObject[3], &twister = SectorObject[4], &heave = SectorObject[5];
    EXPECT_EQ(train.track, 0);
    EXPECT_EQ(train.point, 1) << "headed for the point after the nearest";
    EXPECT_EQ(Track[0].point_count, 10);
    EXPECT_EQ(Track[1].point_count, 6);
    EXPECT_EQ(Track[1].kinds, 0u) << "a patrol has no kind";
    EXPECT_EQ(turner.track, -1);
    EXPECT_EQ(turner.spin_speed, 4);
    EXPECT_TRUE(boat.flags & SOBJ_OPERATIONAL);
    EXPECT_EQ(boat.bob_amount, 512);
    EXPECT_EQ(block.match, 7);
    EXPECT_EQ(block.scale_type, 4);
    EXPECT_EQ(twister.tic_hook, DoTornadoObject);
    EXPECT_EQ(twister.pivot_x, 8192);
    EXPECT_EQ(twister.pivot_y, 22528);
    EXPECT_EQ(twister.num_sectors, 4);
    EXPECT_GE(twister.morph_wall_point, 0);
    EXPECT_EQ(heave.post_move_hook, MorphFloor);
    EXPECT_EQ(heave.pivot_x, 24576);
    EXPECT_EQ(heave.pivot_y, 8192);
    int quick = 0;
    // The mask is 4 + 1024, and a track with either bit adds one. A track with both would still
    // add one, so the count of 2 also shows that the two kinds sit on different tracks.
    for (const TRACK& t : Track)
        quick += (t.kinds & ((1u << 2) | (1u << 10))) ? 1 : 0;
    EXPECT_EQ(quick, 2) << "the quick jump and the quick exit";
}

TEST_F(Ferry, TwoRunsFromTheStartStayEqualEveryTic) {
    std::vector<std::uint64_t> first = Run(600);
    const SECTOR_OBJECT& train = SectorObject[0];
    // Without this check a world in which nothing moved would pass, since its hashes would be
    // equal as well.
    EXPECT_NE(train.pivot_x, 2048) << "the train rode off";
    const SECTOR_OBJECT& twister = SectorObject[4];
    const sectortype& plain = sector[twister.op_main_sector];
    EXPECT_LE(twister.morph_z, plain.floorz);
    EXPECT_GE(twister.morph_z, plain.ceilingz);
    // The level is unloaded and loaded again so that the second run begins at the start state and
    // not at tic 600 of the first.
    TrackTerminate();
    uninitgroupfile();
    ASSERT_TRUE(OpenSampleData());
    ASSERT_TRUE(LoadSampleLevel("$ferry.map"));
    std::vector<std::uint64_t> second = Run(600);
    // Stops at the first tic that differs. Differences carry on into later tics, so the first one
    // is the useful one.
    for (std::size_t t = 0; t < first.size(); ++t)
        ASSERT_EQ(first[t], second[t]) << "tic " << t;
}

TEST_F(Ferry, TheTrainRidesItsLoopAndBackAndItsMatchStopsTheBlock) {
    const SECTOR_OBJECT &train = SectorObject[0], &block = SectorObject[3];
    const SECTOR_OBJECT &twister = SectorObject[4], &heave = SectorObject[5];
    const sectortype& plain = sector[twister.op_main_sector];
    // One bit for each track point the train has headed for. The flags below latch in the same
    // way, because the states they watch may last for a few tics out of the 12000.
    std::uint32_t seen = 0;
    bool reversed = false, block_stopped = false, deck_raised = false;
    // Read before the first tic, as the height the deck must rise above.
    std::int32_t deck_floor = sector[train.mid_sector].floorz;
    for (int t = 0; t < 12000; ++t) {
        PlayTic(&Player[0], 0, 0);
        seen |= 1u << train.point;
        reversed = reversed || train.dir < 0;
        block_stopped = block_stopped || block.scale_type == 1;
        // Heights grow downward, so a smaller floorz is a raised deck.
        deck_raised = deck_raised || sector[train.mid_sector].floorz < deck_floor;
        ASSERT_LE(twister.morph_z, plain.floorz) << t;
        ASSERT_GE(twister.morph_z, plain.ceilingz) << t;
        // Taking the offset from the pivot and then the pivot from the result leaves the negated
        // offset: with pivot 8192 and offset 300, mx is 7892 and dx is -300. Its length is how far
        // the funnel has strayed.
        std::int32_t mx = twister.pivot_x - twister.morph_xoff, my = twister.pivot_y - twister.morph_yoff;
        std::int64_t dx = mx - twister.pivot_x, dy = my - twister.pivot_y;
        // The limit allows two steps of morph_speed beyond the nominal distance, since a move may
        // overshoot before it is turned back.
        ASSERT_LE(ksqrt(dx * dx + dy * dy),
                  twister.morph_dist_max + twister.scale_dist + twister.morph_speed * 2)
            << t;
        ASSERT_LE(klabs(heave.morph_z), 76800) << t;
    }
    // Track 0 has ten points, so bits 0 to 9 make 1023. A point missed or an index past 9 breaks
    // the equality.
    EXPECT_EQ(seen, (1u << 10) - 1) << "every point of the loop";
    EXPECT_TRUE(reversed);
    EXPECT_TRUE(deck_raised);
    EXPECT_TRUE(block_stopped) << "match 7 from the train's track";
}

// A recorded ride: from the start the player walks north onto the turning platform and stands on
// it. The run plays back in sync, and its packets replayed here put him on the platform, where he
// is carried round its pivot and his view turns with it.
TEST(FerryDemo, ARideOnTheTurningPlatformPlaysBackInSync) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("qx_ferrydemo_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ASSERT_TRUE(make_game_folder(dir));
    // The first "up" names the key and the last word is its state: pressed at 2000, released at
    // 3110.
    std::ofstream(dir / "record.txt") << "2000 key up down\n3110 key up up\n12000 quit\n";
    std::ofstream(dir / "play.txt") << "60000 quit\n";
    // Runs the game inside the folder and returns the shell's status, which is 0 for a clean exit
    // and not 0 when the timeout ends it. Each run overwrites out.txt.
    auto run = [&dir](const std::string& args, const char* script) {
        std::string cmd = "cd " + dir.string() +
                          " && QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 QX_INPUT=" + script +
                          " timeout 120 " + (build_dir() / "game" / "qxmd").string() + " " + args +
                          " > out.txt 2>&1";
        return std::system(cmd.c_str());
    };
    // The order matters: record the ride, play it while recording sync data, then play it against
    // that data. The text searched below is the last run's.
    ASSERT_EQ(run("-level17 -dr", "record.txt"), 0) << read_file(dir / "out.txt");
    ASSERT_EQ(run("-level17 -dp -demosyncrecord", "play.txt"), 0);
    EXPECT_EQ(run("-level17 -dp -demosynctest", "play.txt"), 0);
    EXPECT_EQ(read_file(dir / "out.txt").find("out of sync"), std::string::npos)
        << read_file(dir / "out.txt");

    std::string demo = read_file(dir / "demo.dmo");
    ASSERT_TRUE(OpenSampleData());
    ASSERT_TRUE(LoadSampleLevel("$ferry.map"));
    PLAYER* pp = &Player[0];
    const SECTOR_OBJECT& turner = SectorObject[1];
    constexpr int SETTLED = 40;
    int ridden = 0;
    std::int16_t boarded_ang = 0, boarded_spin = 0;
    bool turned = false;
    std::int32_t boarded_dist = 0;
    // Packets of 10 bytes follow 75 bytes that are skipped, and a cut-off tail is ignored: a file
    // of 100 bytes gives packets at 75 and 85.
    for (std::size_t off = 75; off + 10 <= demo.size(); off += 10) {
        INPUT_PACKET p;
        // Copied out and not read through a pointer, because an odd offset such as 75 is not
        // aligned for the packet's fields.
        std::memcpy(&p, demo.data() + off, 10);
        if (p.bits == 0xFFFFFFFFu) break;
        // The packet must be in the ring before domovethings() plays the tic. The mask wraps the
        // index, which needs MOVEFIFOSIZE to be a power of two.
        pp->InputRing[movefifoplc & (MOVEFIFOSIZE - 1)] = p;
        domovethings();
        // Tics with walking input are passed over, since his own steps would change his distance
        // from the pivot.
        if (pp->sop_riding != &turner || p.vel || p.svel) continue;
        std::int32_t dist = FindDistance2D(pp->posx - turner.pivot_x, pp->posy - turner.pivot_y);
        if (++ridden < SETTLED) continue; // he slides to a stop
        if (ridden == SETTLED) boarded_ang = pp->pang, boarded_spin = turner.spin_ang, boarded_dist = dist;
        ASSERT_NEAR(dist, boarded_dist, 16) << "carried round the pivot";
        // The mask takes differences round the circle of 2048: from 2040 to 10 is -2030, which
        // becomes 18.
        ASSERT_EQ((pp->pang - boarded_ang) & 2047, (turner.spin_ang - boarded_spin) & 2047)
            << "his view turns as the platform does";
        turned = turned || pp->pang != boarded_ang;
    }
    TrackTerminate();
    uninitgroupfile();
    ::unsetenv("QX_DRIVE_C");
    // Guards against a ride that never happened, in which case none of the checks in the loop
    // would have run.
    EXPECT_GT(ridden, SETTLED + 100) << "he stood on the platform";
    EXPECT_TRUE(turned);
    fs::remove_all(dir);
}

} // namespace
