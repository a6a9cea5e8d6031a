// Mirrors and camera screens, lock-out pictures, key locks, drawn sprite sizes and voxels, and echo
// spots.
#include "game/frame/config.h"
#include "game/frame/qxconfig.h"
#include "game/frame/scrip2.h"
#include "game/front/sounds.h"
#include "tests/game/world/movers.h"
#include "game/world/jsector.h"
#include "platform/pc/machine.h"

#include "audio/fx_man.h"
#include "audio/rovuzuza.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace world_test;

namespace {

// One room and an empty replacement table for each test. The table and the settings are global, so
// they are reset before and after, and nothing leaks into other tests.
class MapServices : public Movers {
  protected:
    std::int16_t room = -1;
    void SetUp() override {
        Movers::SetUp();
        room = add_box(0, 0, 4096, 4096, -16384, 0);
        // -1 in both fields means that a picture has neither a replacement nor a voxel. Tests then
        // fill in the few entries they need.
        for (VOXEL_ENTRY& v : aVoxelArray)
            v = {-1, -1};
        gs.Kiwi = 0;
        gs.Voxels = 0;
    }
    void TearDown() override {
        // Runs after every test of this fixture, including those that never called
        // JS_InitLockouts().
        JS_UnInitLockouts();
        for (VOXEL_ENTRY& v : aVoxelArray)
            v = {-1, -1};
        gs.Kiwi = 0;
        gs.Voxels = 0;
    }
};

TEST_F(MapServices, TheLockSwapsEveryKindOfPictureAndBack) {
    // Each of the four places in the map gets its own pair of numbers, so a picture written to the
    // wrong place would show.
    for (auto [pic, replacement] : {std::pair{100, 200}, {101, 201}, {102, 202}, {103, 203}})
        aVoxelArray[pic].Parental = static_cast<std::int16_t>(replacement);
    std::int16_t w = sector[room].wallptr;
    wall[w].picnum = 100;
    wall[w].overpicnum = 101;
    wall[w + 1].picnum = 5; // no replacement
    sector[room].ceilingpicnum = 102;
    sector[room].floorpicnum = 103;
    // Comes after the pictures are placed, since switching the lock off must bring back these same
    // numbers.
    JS_InitLockouts();
    // The setting is changed first and JS_ToggleLockouts() then brings the map in line with it: 1
    // gives the replacements, 0 the map's own pictures.
    gs.Kiwi = 1;
    JS_ToggleLockouts();
    EXPECT_EQ(wall[w].picnum, 200);
    EXPECT_EQ(wall[w].overpicnum, 201);
    EXPECT_EQ(wall[w + 1].picnum, 5);
    EXPECT_EQ(sector[room].ceilingpicnum, 202);
    EXPECT_EQ(sector[room].floorpicnum, 203);
    gs.Kiwi = 0;
    JS_ToggleLockouts();
    EXPECT_EQ(wall[w].picnum, 100);
    EXPECT_EQ(wall[w].overpicnum, 101);
    EXPECT_EQ(sector[room].ceilingpicnum, 102);
    EXPECT_EQ(sector[room].floorpicnum, 103);
    // A frame shows the replacements and leaves the map with the pictures the tic step gave it.
    gs.Kiwi = 1;
    wall[w].picnum = 102; // changed in play since the level began
    JS_DrawLockouts(true);
    EXPECT_EQ(wall[w].picnum, 202);
    EXPECT_EQ(sector[room].floorpicnum, 203);
    JS_DrawLockouts(false);
    // The wall held 100 when JS_InitLockouts() ran. Getting 102 back shows that the frame restores
    // what it found and not the pictures of the level start.
    EXPECT_EQ(wall[w].picnum, 102);
    EXPECT_EQ(sector[room].floorpicnum, 103);
    gs.Kiwi = 0;
    // With the setting off, the pair of calls must leave the map as it is, so callers can make
    // them for each frame without looking at the setting.
    JS_DrawLockouts(true);
    EXPECT_EQ(wall[w].picnum, 102) << "lock off: the frame shows the map's own";
    JS_DrawLockouts(false);
}

TEST_F(MapServices, AReplacementAbove6144RefusesTheLevel) {
    struct Case {
        int place; // 0 wall, 1 over-wall, 2 ceiling, 3 floor
        const char* text;
    };
    // The texts are compared whole. Wall 1 is the second corner of the box, which is why its place
    // reads x 4096, y 0.
    const Case cases[] = {
        {0, "wall 1, x 4096, y 0, pic 300\n"},
        {1, "wall 1, x 4096, y 0, OVERpic 300\n"},
        {2, "sector 0, ceiling 300\n"},
        {3, "sector 0, floor 300\n"},
    };
    // The two values sit on either side of the limit. Picture 301 fills the other places, so a
    // check that refused 6144 too would report 301 and fail the comparison.
    aVoxelArray[300].Parental = 6145;
    aVoxelArray[301].Parental = 6144; // the highest allowed
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        std::int16_t w = static_cast<std::int16_t>(sector[room].wallptr + 1);
        // Sets the whole room again in each round, which clears the 300 left by the round before.
        for (int k = 0; k < 4; ++k)
            wall[k].picnum = 301, wall[k].overpicnum = 0;
        sector[room].ceilingpicnum = sector[room].floorpicnum = 301;
        // A reference to the chosen place, so the assignment below writes into the map itself.
        std::int16_t& pic = c.place == 0   ? wall[w].picnum
                            : c.place == 1 ? wall[w].overpicnum
                            : c.place == 2 ? sector[room].ceilingpicnum
                                           : sector[room].floorpicnum;
        pic = 300;
        testing::internal::CaptureStdout();
        int code = 0;
        // In the test process a program exit arrives as an exception. If JS_InitLockouts()
        // returned normally, code would stay 0 and the check would fail.
        try {
            JS_InitLockouts();
        } catch (const pc::ProgramExit& e) {
            code = e.code;
        }
        EXPECT_EQ(code, 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("ERROR: JS_InitLockouts(), out of range tile number\n") + c.text);
    }
}

TEST_F(MapServices, AKeyOpensItsColoursLocks) {
    // Places a lock sprite with the given picture and palette. The palette is the colour that a
    // key is matched against.
    auto lock = [this](std::int16_t pic, std::uint8_t pal) {
        std::int16_t i = add_sprite(room, 100, 100, 0, pic, 0, 0);
        sprite[i].pal = pal;
        return i;
    };
    std::int16_t key_a = lock(1846, 23), key_b = lock(1846, 23);
    std::int16_t card_a = lock(1850, 23), card_b = lock(1850, 23), card_red = lock(1850, 25);
    std::int16_t code_operated = lock(1852, 23), code_other = lock(1852, 23);
    // Key 2 stands for palette 23. Three behaviours follow: 1846 opens for the operated sprite
    // alone, 1850 opens for each lock of the colour, and 1852 becomes 1853 if operated and 1854 if
    // not.
    UnlockKeyLock(2, code_operated);
    EXPECT_EQ(sprite[key_a].picnum, 1846) << "only the operated one of 1846";
    EXPECT_EQ(sprite[card_a].picnum, 1851);
    EXPECT_EQ(sprite[card_b].picnum, 1851);
    EXPECT_EQ(sprite[card_red].picnum, 1850);
    EXPECT_EQ(sprite[code_operated].picnum, 1853);
    EXPECT_EQ(sprite[code_other].picnum, 1854);
    // The same key with another operated sprite: key_a now opens, while key_b, of the same picture
    // and colour, stays shut.
    UnlockKeyLock(2, key_a);
    EXPECT_EQ(sprite[key_a].picnum, 1847);
    EXPECT_EQ(sprite[key_b].picnum, 1846);
    // Key numbers to colours: 1 and 8 share one, 4 and 5 another; others open palette 0 only.
    const std::pair<std::int16_t, std::uint8_t> colours[] = {{1, 25}, {2, 23}, {3, 22}, {4, 20}, {5, 20},
                                                             {6, 17}, {7, 24}, {8, 25}, {9, 0},  {0, 0}};
    for (auto [key, pal] : colours) {
        std::int16_t i = lock(1850, pal);
        // No sprite is operated here, which is enough for 1850 because it opens by colour.
        UnlockKeyLock(key, -1);
        EXPECT_EQ(sprite[i].picnum, 1851) << key;
        // Removed so that each round looks at a lock of its own.
        KillSprite(i);
    }
}

TEST_F(MapServices, DrawnSpritesTakeFixedSizesAndVoxels) {
    aVoxelArray[1500].Voxel = 3;
    aVoxelArray[764].Voxel = 4;
    spritetype lock{}, listed{}, always{};
    // The starting sizes differ from the expected 47 and 40, one below and one above, so a size
    // left alone or merely limited on one side would show.
    lock.picnum = 1846, lock.xrepeat = 10, lock.yrepeat = 90;
    listed.picnum = 1500;
    always.picnum = 764;
    for (bool voxels : {false, true}) {
        SCOPED_TRACE(voxels);
        gs.Voxels = voxels;
        // Fresh copies for each pass, because JAnalyzeSprites() changes the sprite it is given:
        // 764 turns into 4 and would not be recognised the second time.
        spritetype l = lock, v = listed, a = always;
        JAnalyzeSprites(&l);
        JAnalyzeSprites(&v);
        JAnalyzeSprites(&a);
        EXPECT_EQ(l.xrepeat, 47);
        EXPECT_EQ(l.yrepeat, 40);
        EXPECT_EQ(v.picnum, voxels ? 3 : 1500);
        // Both bits of 0x30 together mark a sprite to be drawn as a voxel, and picnum then holds
        // the voxel's number instead of a picture.
        EXPECT_EQ(v.cstat & 0x30, voxels ? 0x30 : 0);
        EXPECT_EQ(a.picnum, 4) << "764 is a voxel either way";
        EXPECT_EQ(a.cstat & 0x30, 0x30);
    }
}

TEST_F(MapServices, EchoSpotsSetTheReverbWithinTheirReach) {
    // Has to be set before FX_GetBlasterSettings(), which takes the card's description from it.
    setenv("BLASTER", "A220 I5 D1 H5 T6", 1);
    unsetenv("QX_CARDS");
    FXDevice = SoundBlaster;
    ASSERT_EQ(FX_GetBlasterSettings(&BlasterConfig), FX_Ok);
    // The mixer's settings are globals that must be in place before InitFX() starts the sound.
    NumVoices = 4, NumChannels = 2, NumBits = 16, MixRate = 22050, FXVolume = 255;
    gs.FxOn = 1;
    InitFX();
    ASSERT_EQ(FxInitialized, 1);
    std::int16_t spot = add_marker(room, 1000, 1000, 0, 1005, 50);
    // The angle field holds the spot's reach, here 500 units.
    sprite[spot].ang = 500;
    LevelSetup();
    ASSERT_EQ(sprite[spot].statnum, 69);
    screenpeek = 0;
    struct Case {
        std::int16_t lotag;
        std::int32_t x;
        int level; // the mixer's level: reverb / 4
    };
    // Levels 25 and 50 stand for reverbs of about 100 and 200, so lotags 50 and 255 are both drawn
    // in toward a middle range. In the last case the distance is 501, one past the reach, and the
    // reverb goes to 0.
    for (const Case& c : {Case{50, 1200, 25}, Case{255, 1300, 50}, Case{150, 1501, 0}}) {
        sprite[spot].lotag = c.lotag;
        Player[0].posx = c.x, Player[0].posy = 1000; // Manhattan distance x - 1000
        // A level that matches none of the cases, so a call that did nothing would be noticed,
        // also where 0 is expected.
        MV_SetReverb(77);
        JS_ProcessEchoSpot();
        EXPECT_EQ(MV_ReverbLevel, c.level) << c.lotag;
    }
    UnInitSound();
    pc::reset_machine();
}

// ---- Mirrors and camera screens

// A hall with mirror rooms west of it: each room opens through `walls` walls of the hall.
class Mirrors : public Movers {
  protected:
    std::int16_t hall = -1;
    void SetUp() override {
        Movers::SetUp();
        // Sizes other than 0, so that the tests can see JS_InitMirrors() set them to 0.
        for (int n = 0; n < MAXMIRRORS; ++n)
            tilesizx[MIRRORLABEL + n] = tilesizy[MIRRORLABEL + n] = 16;
        tilesizx[PIC_MIRROR] = tilesizy[PIC_MIRROR] = 16;
    }
    // Rooms of `walls` walls each, stacked north to south along x = 0; the hall's west side.
    void Build(int rooms, int walls) {
        // Each mirror wall is 1024 long, so two rooms of two walls make the hall 4096 from north
        // to south.
        std::int32_t h = 1024 * rooms * walls;
        hall = add_room({{0, 0}, {4096, 0}, {4096, h}, {0, h}}, -16384, 0);
        std::int16_t w = sector[hall].wallptr + 3; // (0, h) -> (0, 0), split below
        wall[w].point2 = w;                        // replaced by the split points
        // Drops the hall's fourth wall so that the loop writes the split pieces in its place. This
        // works because the hall is the last room made so far and its walls end the array.
        numwalls = static_cast<std::int16_t>(sector[hall].wallptr + 3);
        // Goes from south to north as the dropped wall did. With h at 2048 the pieces start at y
        // 2048 and 1024.
        for (std::int32_t y = h; y > 0; y -= 1024) {
            walltype& wl = wall[numwalls];
            wl = walltype{};
            wl.x = 0, wl.y = y;
            wl.nextwall = wl.nextsector = -1;
            wl.point2 = static_cast<std::int16_t>(numwalls + 1);
            ++numwalls;
        }
        // The last piece leads back to the hall's first wall at (0, 0), which closes the loop.
        wall[numwalls - 1].point2 = sector[hall].wallptr;
        sector[hall].wallnum = static_cast<std::int16_t>(numwalls - sector[hall].wallptr);
        for (int r = 0; r < rooms; ++r) {
            std::int32_t top = 1024 * walls * r;
            std::vector<std::pair<std::int32_t, std::int32_t>> c{{-512, top}};
            // The room's points on x = 0 run from north to south, against the hall's, so each
            // shared wall has the same two ends in opposite order, as the two sides of a Build
            // wall must.
            for (int k = 0; k <= walls; ++k)
                c.push_back({0, top + 1024 * k});
            c.push_back({-512, top + 1024 * walls});
            AddRoom(c);
        }
        // Runs after the rooms are all in place, since a wall can be linked only when its other
        // side exists.
        link_walls();
        for (std::int16_t i = sector[hall].wallptr; i < sector[hall].wallptr + sector[hall].wallnum; ++i)
            if (wall[i].nextsector >= 0) {
                wall[i].overpicnum = PIC_MIRROR;
                wall[i].cstat = 0x30;
            }
    }
    static void AddRoom(const std::vector<std::pair<std::int32_t, std::int32_t>>& c) {
        std::int16_t s = numsectors++;
        sector[s] = sectortype{};
        sector[s].ceilingz = -16384;
        sector[s].wallptr = numwalls;
        sector[s].wallnum = static_cast<std::int16_t>(c.size());
        for (std::size_t k = 0; k < c.size(); ++k) {
            walltype& w = wall[numwalls + k];
            w = walltype{};
            w.x = c[k].first, w.y = c[k].second;
            // The remainder joins the last wall to the first: six corners starting at wall 10 give
            // 15 the next point 10.
            w.point2 = static_cast<std::int16_t>(numwalls + (k + 1) % c.size());
            w.nextwall = w.nextsector = -1;
        }
        numwalls = static_cast<std::int16_t>(numwalls + c.size());
    }
    std::int16_t MirrorWall(int k) const { // the hall's k-th wall into a mirror room
        // k goes down only on walls that lead into a room, because the test on nextsector comes
        // first. The hall's west side runs northward, so 0 is the southernmost mirror wall.
        for (std::int16_t i = sector[hall].wallptr; i < sector[hall].wallptr + sector[hall].wallnum; ++i)
            if (wall[i].nextsector >= 0 && k-- == 0) return i;
        return -1;
    }
    // Makes the first mirror wall a camera screen of match 5 and returns it.
    std::int16_t CameraWall() {
        std::int16_t w = MirrorWall(0);
        // The tag 306 makes the wall a camera screen, and hitag 5 is the match that its view
        // sprite must carry.
        wall[w].lotag = 306;
        wall[w].hitag = 5;
        return w;
    }
    // Gives the exit code if JS_InitMirrors() refuses the level and -1 if it returns, a value that
    // differs from the code 1 expected for map errors.
    static int InitExitCode() {
        try {
            JS_InitMirrors();
        } catch (const pc::ProgramExit& e) {
            return e.code;
        }
        return -1;
    }
};

TEST_F(Mirrors, TwoWallsIntoOneRoomShareARecordAndItsPicture) {
    Build(1, 2);
    JS_InitMirrors();
    // Records are counted by mirror room and not by wall, so the two walls share record 0 and with
    // it one picture number.
    ASSERT_EQ(mirrorcnt, 1);
    std::int16_t a = MirrorWall(0), b = MirrorWall(1), room = wall[a].nextsector;
    EXPECT_EQ(wall[b].nextsector, room);
    EXPECT_EQ(mirror[0].mirrorsector, room);
    EXPECT_EQ(mirror[0].iscamera, 0);
    for (std::int16_t w : {a, b})
        EXPECT_EQ(wall[w].overpicnum, MIRRORLABEL);
    EXPECT_EQ(sector[room].ceilingpicnum, MIRRORLABEL);
    EXPECT_EQ(sector[room].floorpicnum, MIRRORLABEL);
    for (std::int16_t w = sector[room].wallptr; w < sector[room].wallptr + sector[room].wallnum; ++w)
        EXPECT_EQ(wall[w].picnum, PIC_MIRROR);
    EXPECT_EQ(tilesizx[PIC_MIRROR], 0);
    EXPECT_EQ(tilesizx[MIRRORLABEL], 0);
}

TEST_F(Mirrors, ACameraFindsAViewSpriteOnlyInTheDressedList) {
    Build(1, 1);
    CameraWall();
    std::int16_t c = add_sprite(hall, 1000, 1000, -8192, 100, 1000, 5);
    // The view sprite must be in this list before JS_InitMirrors() runs, since the search is made
    // there.
    change_sprite_stat(c, 67);
    sprite[c].ang = 300;
    JS_InitMirrors();
    EXPECT_EQ(mirror[0].iscamera, 1);
    EXPECT_EQ(mirror[0].camera, c);
    // The starting angle is kept in xvel, from where a panning camera can measure its swing.
    EXPECT_EQ(sprite[c].xvel, 300);
    // -1 means no display sprite: this camera shows on the wall itself and not on a monitor.
    EXPECT_EQ(mirror[0].campic, -1);
}

// Map errors refuse the level, a failure and not a normal end.
TEST_F(Mirrors, MapErrorsRefuseTheLevel) {
    const struct {
        const char* what;
        int rooms;
        bool camera, monitor_camera;
    } cases[] = {
        {"a camera screen without its view sprite", 1, false, false},
        {"a monitor camera without its display sprite", 1, true, true},
        {"nine mirrors", 9, false, false},
    };
    for (const auto& k : cases) {
        // Each case sets up again, so the walls and sprites of the one before do not count.
        Movers::SetUp();
        Build(k.rooms, 1);
        if (k.camera || k.monitor_camera) CameraWall();
        if (k.camera) {
            std::int16_t c = add_marker(hall, 1000, 1000, -8192, 1000, 5);
            change_sprite_stat(c, STAT_ST1);
            // The bit 0x40 makes it a monitor camera, which needs a display sprite as well. None
            // is placed, so the level is refused.
            if (k.monitor_camera) sprite[c].extra = 0x40;
        } else if (k.rooms == 1) {
            CameraWall();
        }
        EXPECT_EQ(InitExitCode(), 1) << k.what;
    }
    Movers::SetUp();
    // The other side of the limit: eight rooms are accepted where nine were refused.
    Build(8, 1);
    EXPECT_EQ(InitExitCode(), -1) << "eight mirrors fit";
    EXPECT_EQ(mirrorcnt, 8);
}

// A monitor: its camera pans in the frame's own copy, drawn into picture 3830 for a sprite far off.
class Monitors : public Mirrors {
  protected:
    std::int16_t cam = -1, screen = -1;
    PLAYER* pp = &Player[0];
    void SetUp() override {
        Mirrors::SetUp();
        Build(1, 1);
        CameraWall();
        cam = add_marker(hall, 2048, 2048, -8192, 1000, 5);
        change_sprite_stat(cam, STAT_ST1);
        sprite[cam].ang = 100;
        // 0xC0 is the monitor bit 0x40 together with 0x80. The swing is 12 to either side of angle
        // 100, taken from yvel.
        sprite[cam].extra = 0xC0;
        sprite[cam].yvel = 12;
        screen = add_sprite(hall, 3000, 3000, 0, CAMSPRITE, 5, 0);
        // Comes after both sprites, because the camera and its display sprite are looked up here
        // through match 5.
        JS_InitMirrors();
        MoveSkip2 = MoveSkip4 = 0;
        numplayers = 1;
        totalclock = ototalclock = 0;
        camloopcnt = 0;
        camplayerview = 1;
    }
    // One frame that saw the monitor, from an eye at (x, y).
    void Frame(std::int32_t x, std::int32_t y) {
        // Marks the picture as seen, one bit for each picture: 3830 is bit 6 of byte 478. Without
        // it the monitor would count as out of view.
        gotpic[CAMSPRITE >> 3] |= static_cast<std::uint8_t>(1 << (CAMSPRITE & 7));
        JS_DrawMirrors(pp, x, y, -8192, 0, 100);
    }
};

TEST_F(Monitors, APanningCameraTurnsFourAndReversesAtItsLimit) {
    std::vector<int> angles;
    for (int i = 0; i < 9; ++i) {
        Frame(40000, 40000); // too far to be drawn; the pan goes on
        angles.push_back(CameraViewAngle(0));
    }
    // Steps of 4 from 100 down to 88, which is 100 - 12, then up to 112, which is 100 + 12. Nine
    // frames cover the turn at the lower limit and reach the upper one.
    EXPECT_EQ(angles, (std::vector<int>{96, 92, 88, 92, 96, 100, 104, 108, 112}));
    MoveSkip2 = 1;
    Frame(40000, 40000);
    EXPECT_EQ(CameraViewAngle(0), 112) << "the pan waits for the tic phase";
    // The pan is kept apart from the sprite, so drawing frames cannot change the state that the
    // tics work with.
    EXPECT_EQ(sprite[cam].xvel, 100) << "the sprite keeps what the level set";
    EXPECT_EQ(sprite[cam].extra, 0xC0);
}

TEST_F(Monitors, WithThreePlayersThePlayerCameraAlternatesOneAndTwo) {
    numplayers = 3;
    std::vector<int> seen;
    for (int i = 0; i < 12; ++i) {
        // The same clock gap is set before each call, so the calls count equally toward the next
        // switch.
        totalclock = 100, ototalclock = 0;
        JS_DrawMirrors(pp, 0, 0, 0, 0, 100);
        seen.push_back(camplayerview);
    }
    totalclock = ototalclock = 0;
    numplayers = 1;
    // The view changes on the fourth, eighth and twelfth call. After 2 it returns to 1, so player
    // 0 is never shown.
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 1, 2, 2, 2, 2, 1, 1, 1, 1, 2}));
}

// A monitor 8000 or more away keeps its last picture; nearer, and on the 16th frame, it draws again
// (drawing into the tile ends by turning it, so even an empty view changes its bytes).
TEST_F(Monitors, AFarMonitorKeepsItsImage) {
    const struct {
        std::int32_t distance;
        bool drawn;
    } cases[] = {{8000, false}, {12000, false}, {7999, true}};
    for (const auto& k : cases) {
        std::uint8_t* pixels = waloff[CAMSPRITE];
        ASSERT_NE(pixels, nullptr);
        // The tile is stored by columns, so byte 1 lies in column 0 and starts as 0. After a turn
        // it holds the old byte 128, which is 1, and that is how the check below tells a drawn
        // tile from a kept one.
        for (int i = 0; i < 128 * 128; ++i)
            pixels[i] = static_cast<std::uint8_t>(i / 128); // column x holds x: turned, row y holds y
        // Makes the coming frame the sixteenth, so the distance alone decides whether the monitor
        // is drawn.
        MirrorMoveSkip16 = 15;
        // The eye lies straight west of the screen, so the distance is exact along one axis: 3000
        // - 8000 puts it at x -5000.
        Frame(3000 - k.distance, 3000);
        EXPECT_EQ(tilesizx[CAMSPRITE], 128);
        EXPECT_EQ(pixels[1] != 0, k.drawn) << k.distance;
    }
}

} // namespace
