// The sample level of the world's mechanisms, set up as the level start does and stepped tic by tic.
#include "engine/build.h"
#include "game/actors/sprite.h"
#include "game/world/light.h"
#include "game/world/rooms.h"
#include "game/world/sector.h"
#include "game/world/tags.h"
#include "game/world/warp.h"
#include "platform/pc/machine.h"
#include "tools/lib/levels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::int16_t SectorAt(std::int32_t x, std::int32_t y, std::int32_t z) {
    std::int16_t s = -1;
    updatesectorz(x, y, z, &s);
    return s;
}

void LoadWorldLevel() {
    pc::reset_machine();
    sample::compile_level(sample::level_description("$dozer.map"));
    randomseed = 1;
    SpriteSetup();
    SpriteSetupPost();
    InitLighting();
    SectorSetup();
}

// Everything the world moves, one tic's worth.
std::vector<std::int32_t> Snapshot() {
    std::vector<std::int32_t> v;
    for (int s = 0; s < numsectors; ++s)
        v.insert(v.end(), {sector[s].floorz, sector[s].ceilingz, sector[s].floorshade, sector[s].ceilingshade,
                           sector[s].floorxpanning, sector[s].floorypanning});
    for (int w = 0; w < numwalls; ++w)
        v.insert(v.end(), {wall[w].x, wall[w].y, wall[w].shade});
    return v;
}

void Tic() {
    DoAnim(3);
    DoSector();
}

TEST(WorldLevel, EveryMechanismWorksTicByTic) {
    LoadWorldLevel();
    std::int16_t upper = SectorAt(1024, 1024, -100), lower = SectorAt(1024, 1024, 8000);
    std::int16_t wave1 = SectorAt(2300, 256, -100), shore = SectorAt(5000, 512, -100);
    std::int16_t lamp0 = SectorAt(256, 3328, -100), lamp2 = SectorAt(1280, 3328, -100);
    std::int16_t lamp4 = SectorAt(2304, 3328, -100), pool = SectorAt(1024, 7000, 0);
    ASSERT_NE(upper, lower);
    // Set-up: sine floors of range 2048 and a sine wall of 8 points.
    EXPECT_EQ(+SineWaveFloor[0][0].sector, wave1);
    EXPECT_EQ(+SineWaveFloor[0][2].sintable_ndx, (2048 / 3) * 2);
    EXPECT_EQ(SineWall[0][7].sintable_ndx, 1792);
    EXPECT_EQ(SineWall[0][8].wall, -1);
    EXPECT_EQ(sector[lamp0].floorshade, 8 - 8); // a constant light on at brightness 8
    EXPECT_EQ(SectUser[pool]->depth, 3);
    for (int tic = 1; tic <= 8; ++tic) {
        Tic();
        int phase = 24 * tic;
        EXPECT_EQ(sector[wave1].floorz, -512 + ((sintable[phase] * 2048) >> 14)) << tic;
        std::int16_t w0 = sector[shore].wallptr;
        EXPECT_EQ(wall[w0 + 1].y, -62 + ((sintable[(256 + phase) & 2047] * 250) >> 14)) << tic;
        EXPECT_EQ(sector[upper].floorypanning, tic); // xvel 64 along 512: one a tic
        // The pulse brightens by 2 a step from 0 to -8, then turns.
        int pulse[] = {-2, -4, -6, -8, -6, -4, -2, 0};
        EXPECT_EQ(sector[lamp2].floorshade, 8 + pulse[tic - 1]) << tic;
        // The fade, starting off, darkens by 2 a step to 8 and stops there.
        EXPECT_EQ(sector[lamp4].floorshade, 8 + std::min(2 * tic, 8)) << tic;
    }
    // Queries on the level: through the see-through floor and both warps.
    std::int32_t hiz, ch, loz, fh;
    FAFgetzrange(1024, 1024, -4000, upper, &hiz, &ch, &loz, &fh, 128, CLIPMASK_MISSILE);
    EXPECT_EQ(loz, 16384);
    FAFgetzrange(1024, 7000, 2000, pool, &hiz, &ch, &loz, &fh, 128, CLIPMASK_MISSILE);
    EXPECT_EQ(loz, 4096 + 3 * 256);
    std::int32_t x = 5600, y = 4400, z = -100;
    std::int16_t s = SectorAt(x, y, z);
    ASSERT_NE(Warp(&x, &y, &z, &s), nullptr);
    EXPECT_EQ(x, 11100);
    EXPECT_EQ(s, SectorAt(11100, 4400, -100));
    x = 14500, y = 4500, z = -12000, s = SectorAt(x, y, -100);
    ASSERT_NE(WarpPlane(&x, &y, &z, &s), nullptr);
    EXPECT_EQ(x, 16500);
    EXPECT_EQ(z, -2000 - 2000 - 512);
    EXPECT_TRUE(FAFcansee(500, 1024, -8000, upper, 1500, 1024, 8000, lower));
}

TEST(WorldLevel, TwoRunsGiveTheSameValuesEveryTic) {
    auto run = [] {
        LoadWorldLevel();
        std::vector<std::vector<std::int32_t>> tics;
        for (int tic = 0; tic < 120; ++tic) {
            Tic();
            tics.push_back(Snapshot());
        }
        return tics;
    };
    std::vector<std::vector<std::int32_t>> first = run(), second = run();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t t = 0; t < first.size(); ++t)
        ASSERT_EQ(first[t], second[t]) << "tic " << t;
    EXPECT_NE(first.front(), first.back());
}

} // namespace
