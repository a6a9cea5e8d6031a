// The old mill on the sample data: what its set-up makes of the breakables, quakes, locks and echo
// spots; and that the parental lock, quakes and flashes stay out of the tic step, played in this
// process and by two programs in one network game with the lock on at one only.
#include "game/frame/qxconfig.h"
#include "game/frame/scrip2.h"
#include "game/frame/sync.h"
#include "game/front/vis.h"
#include "game/weapons/weapon.h"
#include "game/world/break.h"
#include "game/world/jsector.h"
#include "game/world/quake.h"
#include "game/world/tags.h"
#include "tests/game/single_player.h"

#include "tests/support/programs.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using test_support::read_file;

int Count(std::int16_t stat) {
    int n = 0;
    for (std::int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i])
        ++n;
    return n;
}

// The first sprite in use with the picture (and the palette, when one is given).
std::int16_t FindSprite(std::int16_t picnum, int pal = -1) {
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        if (sprite[i].statnum < MAXSTATUS && sprite[i].picnum == picnum && (pal < 0 || sprite[i].pal == pal))
            return i;
    return -1;
}

std::int16_t WallWith(std::int16_t picnum, std::int16_t overpicnum) {
    for (std::int16_t w = 0; w < numwalls; ++w)
        if (wall[w].picnum == picnum || (overpicnum && wall[w].overpicnum == overpicnum)) return w;
    return -1;
}

class Mill : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(test_support::OpenSampleData());
        LoadKVXFromScript("qxvoxfil.txt");
        LoadPLockFromScript("qxplock.txt");
        SortBreakInfo();
        Load();
    }
    void TearDown() override {
        JS_UnInitLockouts();
        gs.Kiwi = 0;
        uninitgroupfile();
        ::unsetenv("QX_DRIVE_C");
    }
    void Load() {
        test_support::NewSinglePlayerGame();
        ASSERT_TRUE(test_support::LoadSampleLevel("$mill.map"));
        JS_InitLockouts();
    }
};

TEST_F(Mill, TheLevelSetsUpItsBreakablesQuakesLocksAndEchoes) {
    std::int16_t glass = WallWith(-1, 742);
    ASSERT_GE(glass, 0);
    EXPECT_EQ(wall[glass].lotag, 307);
    EXPECT_EQ(wall[wall[glass].nextwall].lotag, 307) << "glass on both sides";
    std::int16_t plank = WallWith(743, 0);
    ASSERT_GE(plank, 0);
    EXPECT_EQ(wall[plank].lotag, 307);
    for (std::int16_t pic : {593, 5063, 2700, 3470}) {
        std::int16_t s = FindSprite(pic);
        ASSERT_GE(s, 0) << pic;
        EXPECT_TRUE(sprite[s].extra & 0x2000) << pic;
    }
    EXPECT_EQ(Count(45), 1) << "the user breakable's descriptor";
    EXPECT_EQ(Count(STAT_QUAKE_SPOT), 2);
    EXPECT_EQ(Count(69), 2) << "echo spots";
    int cellar_palette_5 = 0;
    for (std::int16_t s = 0; s < numsectors; ++s)
        cellar_palette_5 += sector[s].floorpal == 5;
    EXPECT_EQ(cellar_palette_5, 1);
    EXPECT_GE(aVoxelArray[3490].Voxel, 0) << "the barrel's model loaded";
    EXPECT_GE(aVoxelArray[764].Voxel, 0);

    // Breaking: the glass, the plank wall, the user breakable's first step.
    HitBreakWall(&wall[glass], 0, 0, 0, 0, 0);
    EXPECT_EQ(wall[glass].overpicnum, 3589);
    EXPECT_EQ(wall[wall[glass].nextwall].overpicnum, 3589);
    HitBreakWall(&wall[plank], 0, 0, 0, 0, 0);
    EXPECT_EQ(wall[plank].picnum, 3590);
    std::int16_t user = FindSprite(3470);
    EXPECT_FALSE(HitBreakSprite(user, 0));
    EXPECT_EQ(sprite[user].picnum, 3471);

    // The yard's switch broadcasts the one-time quake's match; the key of palette 23 opens its locks.
    DoMatchEverything(nullptr, 70, -1);
    EXPECT_EQ(Count(STAT_QUAKE_ON), 1);
    EXPECT_EQ(Count(STAT_QUAKE_SPOT), 1) << "the one-time spot is gone";
    std::int16_t card = FindSprite(1850, 23), other_colour = FindSprite(1850, 25);
    ASSERT_GE(card, 0);
    ASSERT_GE(other_colour, 0);
    UnlockKeyLock(2, card);
    EXPECT_EQ(sprite[card].picnum, 1851);
    EXPECT_EQ(sprite[other_colour].picnum, 1850);
    EXPECT_GE(FindSprite(1854, 23), 0) << "the code locks, none of them operated";
}

// One run of 2,000 tics walking through the level: the per-tic checksums and every map picture as the
// tic step leaves them. With `showing`, the lock is on, a quake and a flash show, and each tic a frame's
// worth of view changes runs.
struct Trace {
    std::vector<std::uint32_t> sums;
    bool shook = false, flashed = false, swapped = false;
};

std::uint32_t PictureSum() {
    std::uint32_t h = 2166136261u;
    auto add = [&h](std::int16_t v) { h = (h ^ static_cast<std::uint16_t>(v)) * 16777619u; };
    for (int w = 0; w < numwalls; ++w)
        add(wall[w].picnum), add(wall[w].overpicnum);
    for (int s = 0; s < numsectors; ++s)
        add(sector[s].ceilingpicnum), add(sector[s].floorpicnum);
    return h;
}

Trace Walk(bool showing) {
    Trace t;
    PLAYER* pp = &Player[0];
    gs.Kiwi = showing;
    for (int tic = 0; tic < 2000; ++tic) {
        if (showing && tic % 400 == 10) {
            SpawnQuake(pp->cursectnum, pp->posx, pp->posy, pp->posz, 240, 8, 20000);
            SpawnVis(-1, pp->cursectnum, pp->posx, pp->posy, pp->posz, 16);
        }
        // East along the yard, through the opening, round the hall and back.
        std::int16_t vel = (tic / 250) % 2 ? 0 : 40;
        std::int8_t turn = (tic / 250) % 2 ? 8 : 0;
        test_support::PlayTic(pp, 0, vel, 0, turn);
        if (showing) {
            JS_DrawLockouts(true);
            t.swapped = t.swapped || WallWith(3481, 0) >= 0;
            std::int32_t z, x, y, vis = NormalVisibility;
            std::int16_t ang;
            QuakeViewChange(pp, &z, &x, &y, &ang);
            VisViewChange(pp, &vis);
            t.shook = t.shook || z || x || y || ang;
            t.flashed = t.flashed || vis < NormalVisibility;
            JS_DrawLockouts(false);
        }
        std::uint32_t sum = PictureSum();
        for (int f = 0; SyncFunc[f]; ++f)
            sum = sum * 31 + SyncFunc[f]();
        t.sums.push_back(sum);
    }
    return t;
}

TEST_F(Mill, TheLockQuakesAndFlashesLeaveTheTicAlone) {
    Trace shown = Walk(true);
    EXPECT_TRUE(shown.swapped) << "the frames showed the lock-out pictures";
    EXPECT_TRUE(shown.shook);
    EXPECT_TRUE(shown.flashed);
    JS_UnInitLockouts();
    Load();
    Trace plain = Walk(false);
    ASSERT_EQ(shown.sums.size(), plain.sums.size());
    for (std::size_t i = 0; i < plain.sums.size(); ++i)
        ASSERT_EQ(shown.sums[i], plain.sums[i]) << "tic " << i;
}

// Two programs in one network game on the old mill, the parental lock on at one only: every checksum
// byte agrees while they play, and both record the same game.
TEST(MillNet, TheLockOnAtOneProgramOnlyKeepsBothInStep) {
    fs::path dir = fs::temp_directory_path() / ("qx_millnet_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const char* names[2] = {"a", "b"};
    for (const char* n : names)
        ASSERT_TRUE(test_support::make_game_folder(dir / n));
    std::ofstream(dir / "a" / "QX.CFG", std::ios::app) << "\n[Options]\nKiwi = 1\n";
    std::ofstream(dir / "a" / "in.txt") << "3000 key up down\n20000 key left down\n25000 key left up\n"
                                           "40000 key up up\n200000 quit\n";
    std::ofstream(dir / "b" / "in.txt") << "4000 key down down\n30000 key down up\n260000 quit\n";
    std::string word = "127.0.0.1:" + std::to_string(test_support::free_udp_port()) +
                       ",127.0.0.1:" + std::to_string(test_support::free_udp_port());
    std::string cmd;
    for (int i = 0; i < 2; i++)
        cmd +=
            "(cd " + (dir / names[i]).string() +
            " && QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 QX_INPUT=in.txt timeout 200 " +
            (test_support::build_dir() / "game" / "qxmd").string() + " -net " + std::to_string(i) + ":" +
            word +
            " -autonet 0,1,0,0,0,0,0,1,0,0 -short -allsync -dr -level6 > out.txt 2>&1; echo $? > rc.txt) & ";
    cmd += "wait";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (const char* n : names) {
        std::string out = read_file(dir / n / "out.txt");
        EXPECT_EQ(read_file(dir / n / "rc.txt"), "0\n") << out;
        EXPECT_EQ(out.find("OUT OF SYNC"), std::string::npos) << out;
    }
    // Both record the game until they quit, the first some tics before the other: their recordings
    // agree up to the first one's end (its end records, 0xFF bytes).
    std::string a = read_file(dir / "a" / "demo.dmo"), b = read_file(dir / "b" / "demo.dmo");
    if (a.size() > b.size()) std::swap(a, b);
    std::size_t common = a.find_last_not_of('\xFF') + 1;
    ASSERT_GT(common, 2u * 2000 * 10) << "more than 2,000 tics of both players";
    EXPECT_TRUE(a.compare(0, common, b, 0, common) == 0) << "the same game on both sides";
    EXPECT_NE(read_file(dir / "a" / "QX.CFG").find("Kiwi = 1"), std::string::npos) << "the lock stayed on";
    if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

// From the yard's start the barrel (a listed picture) and the lamp post (764) stand in view: with
// voxels on, the barrel is drawn from its model and the frame differs. The frames are left in the
// build folder for a person to look at (mill_voxels_on.png, mill_voxels_off.png).
TEST(MillView, VoxelsOnDrawTheListedPictureAsAModel) {
    fs::path dir = fs::temp_directory_path() / ("qx_millview_" + std::to_string(::getpid()));
    std::string frames[2];
    for (int on = 0; on < 2; ++on) {
        fs::remove_all(dir);
        ASSERT_TRUE(test_support::make_game_folder(dir));
        std::ofstream(dir / "QX.CFG", std::ios::app) << "\n[Options]\nVoxels = " << on << "\n";
        std::ofstream(dir / "in.txt") << "3000 screenshot view.png\n3500 quit\n";
        std::string cmd = "cd " + dir.string() +
                          " && QX_HOST=headless QX_CARDS=none QX_INPUT=in.txt timeout 60 " +
                          (test_support::build_dir() / "game" / "qxmd").string() + " -level6 > out.txt 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << read_file(dir / "out.txt");
        frames[on] = read_file(dir / "view.png");
        ASSERT_FALSE(frames[on].empty());
        fs::copy_file(dir / "view.png",
                      test_support::build_dir() / (on ? "mill_voxels_on.png" : "mill_voxels_off.png"),
                      fs::copy_options::overwrite_existing);
    }
    EXPECT_TRUE(frames[0] != frames[1]) << "the barrel drawn as a voxel model";
    fs::remove_all(dir);
}

// A recorded run: the player turns to the yard's switch, walks up to it and uses it; the run plays
// back in sync, and its packets replayed here fire the one-time quake, which shakes the view and
// counts down to nothing.
TEST(MillDemo, TheSwitchFiresTheQuakeInARunThatPlaysBackInSync) {
    fs::path dir = fs::temp_directory_path() / ("qx_milldemo_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ASSERT_TRUE(test_support::make_game_folder(dir));
    // The run is timed for the start-up without a song: at this slow bus the song's start on the FM
    // chip would take seconds.
    std::string config = read_file(dir / "QX.CFG");
    config.replace(config.find("MusicDevice = 0"), 15, "MusicDevice = 13");
    std::ofstream(dir / "QX.CFG") << config;
    std::ofstream(dir / "record.txt") << "1500 press backspace\n2500 key up down\n"
                                         "3200 key up up\n3400 press space\n3800 press space\n9000 quit\n";
    std::ofstream(dir / "play.txt") << "60000 quit\n";
    auto run = [&dir](const std::string& args, const char* script) {
        std::string cmd = "cd " + dir.string() +
                          " && QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 QX_INPUT=" + script +
                          " timeout 120 " + (test_support::build_dir() / "game" / "qxmd").string() + " " +
                          args + " > out.txt 2>&1";
        return std::system(cmd.c_str());
    };
    ASSERT_EQ(run("-level6 -dr", "record.txt"), 0) << read_file(dir / "out.txt");
    ASSERT_EQ(run("-level6 -dp -demosyncrecord", "play.txt"), 0);
    EXPECT_EQ(run("-level6 -dp -demosynctest", "play.txt"), 0);
    EXPECT_EQ(read_file(dir / "out.txt").find("out of sync"), std::string::npos)
        << read_file(dir / "out.txt");

    std::string demo = read_file(dir / "demo.dmo");
    ASSERT_TRUE(test_support::OpenSampleData());
    ASSERT_EQ(loadpics("tiles000.art"), 0) << "the use reaches sprites by their pictures' sizes";
    ASSERT_TRUE(test_support::LoadSampleLevel("$mill.map"));
    PLAYER* pp = &Player[0];
    bool quaked = false, shook = false;
    for (std::size_t off = 75; off + 10 <= demo.size(); off += 10) {
        INPUT_PACKET p;
        std::memcpy(&p, demo.data() + off, 10);
        if (p.bits == 0xFFFFFFFFu) break;
        pp->InputRing[movefifoplc & (MOVEFIFOSIZE - 1)] = p;
        domovethings();
        std::int32_t z, x, y;
        std::int16_t ang;
        QuakeViewChange(pp, &z, &x, &y, &ang);
        quaked = quaked || Count(STAT_QUAKE_ON) > 0;
        shook = shook || z || ang;
    }
    uninitgroupfile();
    ::unsetenv("QX_DRIVE_C");
    EXPECT_TRUE(quaked) << "the switch fired the quake";
    EXPECT_TRUE(shook);
    EXPECT_EQ(Count(STAT_QUAKE_SPOT), 1) << "the one-time spot went";
    EXPECT_EQ(Count(STAT_QUAKE_ON), 0) << "three seconds later it had run out";
    fs::remove_all(dir);
}

} // namespace
