// The frame's camera between the last two tics, the per-sprite view adjustment (the rotation each
// actor shows, what is hidden, the viewed player's own body and the appended shadows), and whole
// frames of the sample levels at three screen sizes and a view crowded with sprites, fixed by
// checksum: any change to the renderer that moves one pixel shows here.
#include "engine/build.h"
#include "engine/render.h"
#include "game/actors/state.h"
#include "game/frame/game.h"
#include "game/frame/qxconfig.h"
#include "game/front/border.h"
#include "game/front/colormap.h"
#include "game/front/draw.h"
#include "game/player/player.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// A tic lasts three clock units and 65536 stands for a whole one, so one unit gives 65536 / 3 =
// 21845, rounded down. A clock behind the tic gives 0, and one far ahead stays at 65536, so the
// camera never runs past the latest position.
TEST(Frame, TheFractionComesFromTheClockAndReachesAWholeTic) {
    const struct {
        std::int32_t units, fraction;
    } cases[] = {{-2, 0}, {0, 0}, {1, 21845}, {2, 43690}, {3, 65536}, {40, 65536}};
    for (const auto& c : cases)
        EXPECT_EQ(SmoothRatio(1000 + c.units, 1000), c.fraction) << c.units << " clock units";
}

TEST(Frame, TheCameraStandsBetweenTheLastTwoTics) {
    PLAYER p{};
    p.oposx = 1000, p.posx = 3000;
    p.oposy = -500, p.posy = -1500;
    p.oposz = 8192, p.posz = 8192 + 4096;
    p.ohoriz = 100, p.horiz = 140;
    // At 16384, a quarter of the way, x is 1000 + 2000 / 4 = 1500. Angles wrap at 2048: from 2040
    // to 8 is 16 steps forward, so a quarter gives 2044 and a half gives 0. From 8 to 2040 is 16
    // steps back, so a quarter gives 4.
    const struct {
        std::int16_t oang, ang;
        std::int32_t fraction;
        std::int32_t x, y, z, horiz;
        std::int16_t view_ang;
    } cases[] = {
        {100, 300, 0, 1000, -500, 8192, 100, 100},
        {100, 300, 32768, 2000, -1000, 10240, 120, 200},
        {100, 300, 65536, 3000, -1500, 12288, 140, 300},
        {2040, 8, 16384, 1500, -750, 9216, 110, 2044}, // across 0, the short way
        {2040, 8, 32768, 2000, -1000, 10240, 120, 0},
        {8, 2040, 16384, 1500, -750, 9216, 110, 4},
        {2040, 8, 65536, 3000, -1500, 12288, 140, 8},
    };
    for (const auto& c : cases) {
        p.oang = c.oang, p.pang = c.ang;
        VIEW_POS v = InterpolatedView(&p, c.fraction);
        EXPECT_EQ(v.x, c.x) << c.fraction;
        EXPECT_EQ(v.y, c.y) << c.fraction;
        EXPECT_EQ(v.z, c.z) << c.fraction;
        EXPECT_EQ(v.horiz, c.horiz) << c.fraction;
        EXPECT_EQ(v.ang, c.view_ang) << c.oang << " to " << c.ang << " at " << c.fraction;
    }
}

// A sprite at the origin facing angle 0 (+x) with a record; the viewer stands around it.
class ViewAdjust : public testing::Test {
  protected:
    void SetUp() override {
        initspritelists();
        numsectors = 0;
        sprite[1] = spritetype{};
        sprite[1].statnum = 2;
        u = USER{};
        u.SpriteNum = 1;
        // The global table points into the fixture object itself, so TearDown has to clear the
        // entry before the object is gone.
        User[1] = &u;
        // The view list holds one copy of the sprite. Its owner is the index of the original,
        // through which the drawing code finds the record.
        spritesortcnt = 1;
        tsprite[0] = sprite[1];
        tsprite[0].owner = 1;
        for (PLAYER& pp : Player)
            pp = PLAYER{};
        // No sprite is the player's body until a test says so; the zero left by the wipe would
        // name sprite 0.
        Player[0].PlayerSprite = -1;
        screenpeek = 0;
        // With shadows off, no shadow copies are appended to the view list, so tests can count on
        // its length.
        gs.Shadows = 0;
    }
    void TearDown() override { User[1] = nullptr; }
    // The frame index and mirroring seen from a viewer at the angle `from` around the sprite.
    std::pair<int, bool> Seen(std::int16_t from) {
        // A quarter turn is 512, so the first lookup is the cosine and the second the sine. The
        // viewer stands on a circle around the origin; from 0 puts it on the +x side, which the
        // sprite faces.
        std::int32_t vx = sintable[(from + 512) & 2047], vy = sintable[from & 2047];
        // GetRotation reports mirroring through bit 4 of cstat, so the bits of the previous call
        // are cleared first.
        tsprite[0].cstat = 0;
        int frame = GetRotation(0, vx, vy);
        return {frame, (tsprite[0].cstat & 4) != 0};
    }
    USER u{};
};

TEST_F(ViewAdjust, TheRotationFrameFollowsTheViewersOctant) {
    // Each octant is 256 wide and centred on its direction, so 1947, which is 101 short of a full
    // turn, still counts as the front. With five rotations, frames 0 to 4 cover the front to the
    // back on one side, and octants 5, 6 and 7 reuse frames 3, 2 and 1 mirrored.
    const struct {
        std::int16_t from;
        int rot8;
        int rot5;
        bool flip5;
    } cases[] = {
        {0, 0, 0, false},   // in front
        {256, 1, 1, false}, // an eighth of a turn round toward +y
        {512, 2, 2, false},        {768, 3, 3, false}, {1024, 4, 4, false}, // behind
        {1280, 5, 3, true},        {1536, 6, 2, true}, {1792, 7, 1, true},
        {2047 - 100, 0, 0, false}, // just off the front line
    };
    for (const auto& c : cases) {
        u.RotNum = 8;
        EXPECT_EQ(Seen(c.from).first, c.rot8) << "8 rotations from " << c.from;
        u.RotNum = 5;
        auto [frame, flip] = Seen(c.from);
        EXPECT_EQ(frame, c.rot5) << "5 rotations from " << c.from;
        EXPECT_EQ(flip, c.flip5) << "5 rotations from " << c.from;
    }
    u.RotNum = 5;
    // With this flag the mirrored side changes over while the frame number stays the same: 256 is
    // now flipped and 1792 is not.
    u.Flags = 0x01000000;
    EXPECT_EQ(Seen(256), std::make_pair(1, true)) << "the reversing flag mirrors the other side";
    EXPECT_EQ(Seen(1792), std::make_pair(1, false));
    u.Flags = 0;
    u.ID = 5023;
    EXPECT_EQ(Seen(1792), std::make_pair(1, false)) << "kinds that are never mirrored";
    // With no rotations there is a single frame, so even a viewer behind the sprite gets frame 0.
    u.RotNum = 0;
    EXPECT_EQ(Seen(1024).first, 0);
}

TEST_F(ViewAdjust, HiddenListsAndTheViewedPlayersOwnBody) {
    tsprite[0].statnum = 47;
    analyzesprites(0, 0, 0, false);
    EXPECT_LT(tsprite[0].owner, 0) << "status 47 and above never show";

    PLAYER& pp = Player[0];
    pp.PlayerSprite = 1;
    pp.eye_x = 100, pp.eye_y = 200, pp.eye_z = -4096, pp.eye_ang = 512;
    u.PlayerP = &pp;
    // The viewed player's own body would block the view and is hidden, except in a mirror, from
    // outside or from a camera. Of these, just the outside view makes it translucent.
    const struct {
        std::uint32_t flags;
        bool mirror, shown, translucent;
    } cases[] = {
        {0, false, false, false},
        {0, true, true, false},
        {PLF_VIEW_OUTSIDE, false, true, true},
        {PLF_VIEW_FROM_CAMERA, false, true, false},
    };
    for (const auto& c : cases) {
        spritesortcnt = 1;
        // The entry is built anew for each case, because the call marks a hidden sprite by a
        // negative owner and moves a shown one.
        tsprite[0] = sprite[1];
        tsprite[0].owner = 1;
        tsprite[0].z = 8192;
        pp.Flags = c.flags;
        analyzesprites(0, 0, 0, c.mirror);
        EXPECT_EQ(tsprite[0].owner >= 0, c.shown) << "flags " << c.flags << " mirror " << c.mirror;
        if (!c.shown) continue;
        EXPECT_EQ((tsprite[0].cstat & 2) != 0, c.translucent);
        // The shown body is placed at the eye position rather than at the sprite's own: x becomes
        // 100. For z the eye value is an offset added to the sprite's height, 8192 - 4096.
        EXPECT_EQ(tsprite[0].x, 100);
        EXPECT_EQ(tsprite[0].z, 8192 - 4096);
        EXPECT_EQ(tsprite[0].ang, 512);
    }
}

TEST_F(ViewAdjust, MotionBlurAppendsTaperedCopiesBehind) {
    tsprite[0].xvel = 100;
    tsprite[0].ang = 0;
    tsprite[0].xrepeat = tsprite[0].yrepeat = 40;
    u.blur_num = 3;
    u.blur_dist = 256;
    u.Flags2 = 0x2000;
    DoMotionBlur(&tsprite[0]);
    ASSERT_EQ(spritesortcnt, 4);
    // Facing angle 0, the copies lie at 256, 512 and 768 behind, toward -x. The size drops by 40 /
    // 3 = 13 from one copy to the next: 40, 27, 14.
    const std::int32_t x[] = {-256, -512, -768};
    const std::uint8_t rep[] = {40, 27, 14};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tsprite[1 + i].x, x[i]);
        EXPECT_EQ(tsprite[1 + i].xrepeat, rep[i]);
        EXPECT_EQ(tsprite[1 + i].cstat & 0x202, 0x202);
    }
    // The count already equals the array's length, so one more copy would be written past its end.
    spritesortcnt = MAXSPRITESONSCREEN;
    DoMotionBlur(&tsprite[0]);
    EXPECT_EQ(spritesortcnt, MAXSPRITESONSCREEN) << "a full array takes no more copies";
}

// One square room whose ceiling is the see-through picture, with a marker that shows another.
TEST(Frame, RoomsOverRoomsPicturesAreSwappedOnlyWhileTheRoomsAreDrawn) {
    initspritelists();
    // The table is static because palookup keeps a pointer to it after the test has returned.
    static std::uint8_t shades[32 * 256];
    palookup[0] = shades;
    numpalookups = 32;
    engine::reset_screen(320, 200);
    numsectors = 1;
    numwalls = 4;
    sector[0] = sectortype{};
    sector[0].wallnum = 4;
    sector[0].ceilingz = -8192;
    sector[0].floorz = 8192;
    sector[0].ceilingpicnum = 2356;
    sector[0].ceilingstat = 1;
    const std::int32_t xs[4] = {-1024, 1024, 1024, -1024}, ys[4] = {-1024, -1024, 1024, 1024};
    for (int i = 0; i < 4; ++i) {
        wall[i] = walltype{};
        wall[i].x = xs[i], wall[i].y = ys[i];
        // The walls form a closed loop, 0 to 1 to 2 to 3 and back to 0. With no neighbour on any
        // wall, the room is sealed and nothing else can be drawn through it.
        wall[i].point2 = static_cast<std::int16_t>((i + 1) % 4);
        wall[i].nextwall = wall[i].nextsector = -1;
    }
    std::int16_t m = insertsprite(0, 52);
    sprite[m].clipdist = 0;
    // The lotag holds the picture that takes the ceiling's place during drawing.
    sprite[m].lotag = 77;
    sprite[m].yvel = 0x40;
    std::memset(gotpic, 0, sizeof gotpic);
    FAF_DrawRooms(0, 0, 0, 0, 100, 0);
    EXPECT_EQ(sector[0].ceilingpicnum, 2356);
    EXPECT_EQ(sector[0].ceilingstat, 1) << "the map is left as the tic step left it";
    // The array keeps one bit per picture: 2356 is bit 4 of byte 294, and 77 is bit 5 of byte 9.
    // Both were cleared before drawing, so a set bit comes from this call.
    EXPECT_TRUE(gotpic[2356 >> 3] & (1 << (2356 & 7))) << "the see-through picture counts as drawn";
    EXPECT_TRUE(gotpic[77 >> 3] & (1 << (77 & 7))) << "the marker's picture was drawn in its place";
    deletesprite(m);
    numsectors = numwalls = 0;
}

} // namespace

namespace {

// The visible pixels of the screen, row by row (the rows may lie further apart than their width).
std::uint64_t frame_checksum() {
    std::int32_t w = 0, h = 0;
    engine::screen_size(&w, &h);
    // This is the 64-bit FNV-1a hash: each pixel is mixed in by exclusive or and then multiplied.
    // The result depends on order as well as value, so two swapped pixels normally change it too.
    std::uint64_t sum = 14695981039346656037ull;
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            sum = (sum ^ frameplace[static_cast<std::ptrdiff_t>(y) * bytesperline + x]) * 1099511628211ull;
    return sum;
}

// The case's copy of the sample data with its pictures and palette, and the level started on it.
bool StartLevel(int level) {
    // The steps build on each other: the sample data must be open before the engine, pictures and
    // palette load from it. A missing piece returns false, and callers assert on that instead of
    // comparing sums of a blank screen.
    if (!test_support::OpenSampleData()) return false;
    initengine();
    if (loadpics("tiles000.art") < 0) return false;
    InitPalette();
    // Both clocks start at zero before the level loads, so time-driven state begins the same in
    // each run and the checksums can be repeated.
    totalclock = 0;
    ototalclock = 0;
    if (!test_support::LoadSampleLevel(LevelInfo[level].LevelName)) return false;
    screenpeek = 0;
    InitPanelSpriteList(&Player[0]);
    return true;
}

class Frames : public testing::Test {
  protected:
    void TearDown() override { test_support::EndSampleLevel(); }
};

std::uint64_t DrawAt(std::int32_t width, std::int32_t height) {
    // The screen size is set before the aspect ratio is worked out, and the border is then marked
    // for redrawing; pixels left from the previous size would otherwise enter the checksum.
    engine::reset_screen(width, height);
    SetupAspectRatio();
    gs.BorderNum = 2;
    SetRedrawScreen(&Player[0]);
    drawscreen(&Player[0]);
    return frame_checksum();
}

TEST_F(Frames, EachSampleLevelAtEachSize) {
    const std::int32_t sizes[3][2] = {{320, 200}, {640, 480}, {1024, 768}};
    const struct {
        int level;
        std::uint64_t sums[3];
    } cases[] = {
        {1, {0x2a8b3da28ce3d854, 0x13063f55b44a3c65, 0x401340caa008f4d8}},
        {2, {0xe73acd76a9824528, 0x610df0e025db5a6f, 0xd556e7bf160c167a}},
        {3, {0xb1a0ebb01e26d3d4, 0x4181615bb5e8762c, 0xe7a85dd40cfffbbe}},
        {4, {0x1f5e9bfe18cbb914, 0xeeb21b7f4c82fcd0, 0xaab545184d3f65aa}},
    };
    // A level is started once and drawn at the three sizes without a tic between them, so the sums
    // differ by size alone. It is ended before the next one starts, and TearDown ends it again
    // after the last.
    for (const auto& c : cases) {
        ASSERT_TRUE(StartLevel(c.level));
        for (int i = 0; i < 3; ++i) {
            std::uint64_t sum = DrawAt(sizes[i][0], sizes[i][1]);
            // A mismatch prints the new sum in hexadecimal, in the form the table above uses.
            EXPECT_EQ(sum, c.sums[i]) << "level " << c.level << " at " << sizes[i][0] << "x" << sizes[i][1]
                                      << ": 0x" << std::hex << sum;
        }
        test_support::EndSampleLevel();
    }
}

// Rows of face, wall-aligned, floor-aligned and translucent sprites ahead of the player, near and far.
TEST_F(Frames, AViewCrowdedWithSprites) {
    ASSERT_TRUE(StartLevel(3));
    const PLAYER& pp = Player[0];
    std::int16_t pic = -1;
    // The picture comes from the first sprite in use whose tile is wider than 8 pixels, so the
    // test needs no fixed tile number and the sprites have enough width to be seen.
    for (std::int16_t i = 0; i < MAXSPRITES && pic < 0; ++i)
        if (sprite[i].statnum < MAXSTATUS && tilesizx[sprite[i].picnum] > 8) pic = sprite[i].picnum;
    ASSERT_GE(pic, 0);
    std::int32_t cx = sintable[(pp.pang + 512) & 2047], sy = sintable[pp.pang & 2047];
    const std::int16_t kinds[] = {0, 0x10, 0x20, 0x2, 0x202, 0x4};
    // Eight rows of thirteen make 104 sprites. Rows run from 150 to 430 units ahead, and the
    // spacing within a row grows from 24 to 66, so the rows fan out with distance.
    for (int row = 0; row < 8; ++row)
        for (int col = -6; col <= 6; ++col) {
            std::int16_t s = insertsprite(pp.cursectnum, 0);
            ASSERT_GE(s, 0);
            spritetype& sp = sprite[s];
            // The wipe also zeroes the status and the sector. Status 0 matches the list
            // insertsprite used, but the sector has to be set again on the next line.
            sp = spritetype{}; // a free slot keeps what its last sprite left
            sp.sectnum = pp.cursectnum;
            std::int32_t ahead = 150 + row * 40, side = col * (24 + row * 6);
            // The offset is turned to the player's facing, and the shift by 14 removes the sine
            // table's scale of 16384. Facing angle 0, the sprite lands at posx + ahead and posy +
            // side.
            sp.x = pp.posx + ((ahead * cx - side * sy) >> 14);
            sp.y = pp.posy + ((ahead * sy + side * cx) >> 14);
            sp.z = pp.posz + 1024 * (row % 3);
            sp.picnum = pic;
            // Adding 12 keeps the index from going negative: row 0 with column -6 gives 6 % 6 = 0.
            // Neighbours in a row and in a column thus get different kinds.
            sp.cstat = kinds[(row + col + 12) % 6];
            sp.xrepeat = sp.yrepeat = static_cast<std::uint8_t>(32 + (col + 6) * 4);
            sp.ang = static_cast<std::int16_t>((col * 150 + row * 90) & 2047);
            sp.shade = static_cast<std::int8_t>(row * 3);
            sp.owner = -1;
        }
    const struct {
        std::int32_t width, height;
        std::uint64_t sum;
    } cases[] = {{320, 200, 0x25accd3eb80b1dd7}, {1024, 768, 0xf07a8fceddb79db6}};
    for (const auto& c : cases) {
        std::uint64_t sum = DrawAt(c.width, c.height);
        EXPECT_EQ(sum, c.sum) << c.width << "x" << c.height << ": 0x" << std::hex << sum;
    }
}

} // namespace
