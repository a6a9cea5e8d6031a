// Lock-out pictures, key locks, drawn sprite sizes and voxels, and echo spots.
#include "game/frame/config.h"
#include "game/frame/qxconfig.h"
#include "game/frame/scrip2.h"
#include "game/front/sounds.h"
#include "tests/game/world/movers.h"
#include "game/world/jsector.h"

#include "audio/fx_man.h"
#include "audio/rovuzuza.h"

#include <cstdlib>
#include <string>

using namespace world_test;

namespace {

class MapServices : public Movers {
  protected:
    std::int16_t room = -1;
    void SetUp() override {
        Movers::SetUp();
        room = add_box(0, 0, 4096, 4096, -16384, 0);
        for (VOXEL_ENTRY& v : aVoxelArray)
            v = {-1, -1};
        gs.Kiwi = 0;
        gs.Voxels = 0;
    }
    void TearDown() override {
        JS_UnInitLockouts();
        for (VOXEL_ENTRY& v : aVoxelArray)
            v = {-1, -1};
        gs.Kiwi = 0;
        gs.Voxels = 0;
    }
};

TEST_F(MapServices, TheLockSwapsEveryKindOfPictureAndBack) {
    for (auto [pic, replacement] : {std::pair{100, 200}, {101, 201}, {102, 202}, {103, 203}})
        aVoxelArray[pic].Parental = static_cast<std::int16_t>(replacement);
    std::int16_t w = sector[room].wallptr;
    wall[w].picnum = 100;
    wall[w].overpicnum = 101;
    wall[w + 1].picnum = 5; // no replacement
    sector[room].ceilingpicnum = 102;
    sector[room].floorpicnum = 103;
    JS_InitLockouts();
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
    EXPECT_EQ(wall[w].picnum, 102);
    EXPECT_EQ(sector[room].floorpicnum, 103);
    gs.Kiwi = 0;
    JS_DrawLockouts(true);
    EXPECT_EQ(wall[w].picnum, 102) << "lock off: the frame shows the map's own";
    JS_DrawLockouts(false);
}

TEST_F(MapServices, AReplacementAbove6144RefusesTheLevel) {
    struct Case {
        int place; // 0 wall, 1 over-wall, 2 ceiling, 3 floor
        const char* text;
    };
    const Case cases[] = {
        {0, "wall 1, x 4096, y 0, pic 300\n"},
        {1, "wall 1, x 4096, y 0, OVERpic 300\n"},
        {2, "sector 0, ceiling 300\n"},
        {3, "sector 0, floor 300\n"},
    };
    aVoxelArray[300].Parental = 6145;
    aVoxelArray[301].Parental = 6144; // the highest allowed
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        std::int16_t w = static_cast<std::int16_t>(sector[room].wallptr + 1);
        for (int k = 0; k < 4; ++k)
            wall[k].picnum = 301, wall[k].overpicnum = 0;
        sector[room].ceilingpicnum = sector[room].floorpicnum = 301;
        std::int16_t& pic = c.place == 0   ? wall[w].picnum
                            : c.place == 1 ? wall[w].overpicnum
                            : c.place == 2 ? sector[room].ceilingpicnum
                                           : sector[room].floorpicnum;
        pic = 300;
        testing::internal::CaptureStdout();
        int code = 0;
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
    auto lock = [this](std::int16_t pic, std::uint8_t pal) {
        std::int16_t i = add_sprite(room, 100, 100, 0, pic, 0, 0);
        sprite[i].pal = pal;
        return i;
    };
    std::int16_t key_a = lock(1846, 23), key_b = lock(1846, 23);
    std::int16_t card_a = lock(1850, 23), card_b = lock(1850, 23), card_red = lock(1850, 25);
    std::int16_t code_operated = lock(1852, 23), code_other = lock(1852, 23);
    UnlockKeyLock(2, code_operated);
    EXPECT_EQ(sprite[key_a].picnum, 1846) << "only the operated one of 1846";
    EXPECT_EQ(sprite[card_a].picnum, 1851);
    EXPECT_EQ(sprite[card_b].picnum, 1851);
    EXPECT_EQ(sprite[card_red].picnum, 1850);
    EXPECT_EQ(sprite[code_operated].picnum, 1853);
    EXPECT_EQ(sprite[code_other].picnum, 1854);
    UnlockKeyLock(2, key_a);
    EXPECT_EQ(sprite[key_a].picnum, 1847);
    EXPECT_EQ(sprite[key_b].picnum, 1846);
    // Key numbers to colours: 1 and 8 share one, 4 and 5 another; others open palette 0 only.
    const std::pair<std::int16_t, std::uint8_t> colours[] = {{1, 25}, {2, 23}, {3, 22}, {4, 20}, {5, 20},
                                                             {6, 17}, {7, 24}, {8, 25}, {9, 0},  {0, 0}};
    for (auto [key, pal] : colours) {
        std::int16_t i = lock(1850, pal);
        UnlockKeyLock(key, -1);
        EXPECT_EQ(sprite[i].picnum, 1851) << key;
        KillSprite(i);
    }
}

TEST_F(MapServices, DrawnSpritesTakeFixedSizesAndVoxels) {
    aVoxelArray[1500].Voxel = 3;
    aVoxelArray[764].Voxel = 4;
    spritetype lock{}, listed{}, always{};
    lock.picnum = 1846, lock.xrepeat = 10, lock.yrepeat = 90;
    listed.picnum = 1500;
    always.picnum = 764;
    for (bool voxels : {false, true}) {
        SCOPED_TRACE(voxels);
        gs.Voxels = voxels;
        spritetype l = lock, v = listed, a = always;
        JAnalyzeSprites(&l);
        JAnalyzeSprites(&v);
        JAnalyzeSprites(&a);
        EXPECT_EQ(l.xrepeat, 47);
        EXPECT_EQ(l.yrepeat, 40);
        EXPECT_EQ(v.picnum, voxels ? 3 : 1500);
        EXPECT_EQ(v.cstat & 0x30, voxels ? 0x30 : 0);
        EXPECT_EQ(a.picnum, 4) << "764 is a voxel either way";
        EXPECT_EQ(a.cstat & 0x30, 0x30);
    }
}

TEST_F(MapServices, EchoSpotsSetTheReverbWithinTheirReach) {
    setenv("BLASTER", "A220 I5 D1 H5 T6", 1);
    unsetenv("QX_CARDS");
    FXDevice = SoundBlaster;
    ASSERT_EQ(FX_GetBlasterSettings(&BlasterConfig), FX_Ok);
    NumVoices = 4, NumChannels = 2, NumBits = 16, MixRate = 22050, FXVolume = 255;
    gs.FxOn = 1;
    InitFX();
    ASSERT_EQ(FxInitialized, 1);
    std::int16_t spot = add_marker(room, 1000, 1000, 0, 1005, 50);
    sprite[spot].ang = 500;
    LevelSetup();
    ASSERT_EQ(sprite[spot].statnum, 69);
    screenpeek = 0;
    struct Case {
        std::int16_t lotag;
        std::int32_t x;
        int level; // the mixer's level: reverb / 4
    };
    for (const Case& c : {Case{50, 1200, 25}, Case{255, 1300, 50}, Case{150, 1501, 0}}) {
        sprite[spot].lotag = c.lotag;
        Player[0].posx = c.x, Player[0].posy = 1000; // Manhattan distance x - 1000
        MV_SetReverb(77);
        JS_ProcessEchoSpot();
        EXPECT_EQ(MV_ReverbLevel, c.level) << c.lotag;
    }
    UnInitSound();
    pc::reset_machine();
}

} // namespace
