// Water crossing through a dive link built in code, splashes, bubbles and smoke; the sectors of
// overlapping rooms.
#include "game/weapons/weapons_fixture.h"

#include "game/frame/predict.h"
#include "platform/pc/machine.h"

namespace weapons_test {
namespace {

// Tests how missiles, bubbles and plain points pass between a surface pool and the room beneath
// it, and what splashes and smoke they leave. The two rooms are paired by an equal sector number
// and by one marker in each, and the offset between the markers is what a crossing adds to a
// position. Rocket() plants the result of a move by hand, so the crossing routines can be called
// without running a real step. The last tests use overlapping boxes to check which sectors are
// reported for a point.
class Water : public Weapons {
  protected:
    // A surface pool (floor 0, water) over a dive link to an under-water room 20000 east.
    void SetUp() override {
        Weapons::SetUp();
        pool = add_box(10000, -2048, 14096, 2048, -32768, 0);
        deep = add_box(30000, -2048, 34096, 2048, -8192, 16384);
        sector[pool].extra |= 0x80 | 0x800;
        sector[deep].extra |= 0x100;
        // The shared number 3 ties the two sectors together as one link.
        GetSectUser(pool)->number = 3;
        GetSectUser(deep)->number = 3;
        // Both markers stand at the west edge of their room, 10000 and 30000, so diving adds 20000
        // to x and surfacing takes it off again.
        over = Marker(pool, 10000, 0, 49, 0);
        under = Marker(deep, 30000, 0, 50, 1);
    }
    // The marker is created in list 0 and then moved to the list the link is looked up in: 49 for
    // the upper end, 50 for the lower.
    std::int16_t Marker(std::int16_t sect, std::int32_t x, std::int32_t y, std::int16_t stat,
                        std::int16_t lotag) {
        std::int16_t m = add_sprite(sect, x, y, sector[sect].floorz, 2307, 0, lotag);
        changespritestat(m, stat);
        return m;
    }
    // A rocket at (x, y, z) in the sector, whose last step hit the sector's floor or ceiling.
    std::int16_t Rocket(std::int16_t sect, std::int32_t x, std::int32_t z, bool floor) {
        std::int16_t m = SpawnSprite(STAT_MISSILE, 2018, s_Rocket.s[0], sect, x, 0, z, 0, 1350);
        USER* u = User[m];
        u->hiz = sector[sect].ceilingz, u->loz = sector[sect].floorz;
        // 0x4000 with a sector index says that a floor or ceiling was hit, but not which of the
        // two.
        u->ret = 0x4000 | sect;
        // The sign settles which surface it was: z grows downward, so a positive change means the
        // floor.
        u->zchange = floor ? 1000 : -1000;
        return m;
    }
    std::int16_t pool = -1, deep = -1, over = -1, under = -1;
};

TEST_F(Water, AMissileDivesInNearTheSurfaceAndSurfacesFromBelow) {
    struct Case {
        std::int32_t z;
        // The pool's floor is at 0 and height is negative, so a missile dives from up to 5120
        // units above it, that distance included; one unit more and it stays.
        bool crosses;
    } cases[] = {{-5120, true}, {-100, true}, {-5121, false}};
    for (const Case& c : cases) {
        std::int16_t m = Rocket(pool, 12000, c.z, true);
        EXPECT_EQ(MissileHitDiveArea(m), c.crosses) << c.z;
        if (c.crosses) {
            EXPECT_EQ(sprite[m].sectnum, deep);
            EXPECT_EQ(sprite[m].x, 32000) << "moved by the markers' offset";
            // The missile arrives just under the ceiling of the lower room, clear of it by its own
            // ceiling distance plus 256.
            EXPECT_EQ(sprite[m].z, sector[deep].ceilingz + User[m]->ceiling_dist + 256);
            EXPECT_TRUE(User[m]->Flags & UF_UNDERWATER);
            EXPECT_EQ(User[m]->ret, 0);
        } else
            EXPECT_EQ(sprite[m].sectnum, pool);
        KillSprite(m);
    }
    // Only two of the three cases cross, and killing the rocket does not remove the splash it
    // left.
    EXPECT_EQ(Effects(772), 2) << "a splash at each dive";

    std::int16_t up = Rocket(deep, 31000, sector[deep].ceilingz + 100, false);
    // The rocket was created below and never dived, so it has to be given the flag that surfacing
    // is expected to clear.
    User[up]->Flags |= UF_UNDERWATER;
    EXPECT_TRUE(MissileHitDiveArea(up));
    EXPECT_EQ(sprite[up].sectnum, pool);
    EXPECT_EQ(sprite[up].z, sector[pool].floorz - 512);
    EXPECT_FALSE(User[up]->Flags & UF_UNDERWATER);
    EXPECT_EQ(Effects(772), 3) << "a splash on the surface";
}

TEST_F(Water, ALinkThatLacksAMarkerOrAnExitMovesNothing) {
    std::int32_t x = 12000, y = 0, z = -100;
    std::int16_t s = pool;
    // Leaving list 50 takes away the lower end of the link; both the point form and the sprite
    // form must then return false with the position untouched.
    changespritestat(under, 0);
    EXPECT_FALSE(WarpToUnderwater(&s, &x, &y, &z));
    EXPECT_EQ(s, pool);
    EXPECT_EQ(x, 12000);
    std::int16_t m = Rocket(pool, 12000, -100, true);
    EXPECT_FALSE(SpriteWarpToUnderwater(m));
    EXPECT_EQ(sprite[m].x, 12000);
    EXPECT_EQ(sprite[m].sectnum, pool);

    changespritestat(under, 50);
    // A lotag of 0 on the lower marker bars the way up for sprites only. The point form ignores it
    // and still gives 31000 - 20000 = 11000.
    sprite[under].lotag = 0;
    std::int16_t up = Rocket(deep, 31000, sector[deep].ceilingz + 100, false);
    EXPECT_FALSE(SpriteWarpToSurface(up)) << "a link that cannot be left upward";
    EXPECT_EQ(sprite[up].sectnum, deep);
    s = deep, x = 31000;
    EXPECT_TRUE(WarpToSurface(&s, &x, &y, &z)) << "a point still surfaces";
    EXPECT_EQ(s, pool);
    EXPECT_EQ(x, 11000);
}

TEST_F(Water, SplashesNeedLiquidAndNoPrediction) {
    std::int16_t plain = add_box(-20000, -20000, -18000, -18000, -32768, 0);
    std::int16_t dry = add_box(-16000, -20000, -14000, -18000, -32768, 0);
    // This call is the only difference between the dry room and the plain one: a sector with a
    // record but no liquid bit gives no splash, while a sector without a record does.
    GetSectUser(dry);
    std::int16_t lava = add_box(-12000, -20000, -10000, -18000, -32768, 0);
    GetSectUser(lava);
    sector[lava].extra |= 0x400;
    std::int16_t skyfloor = add_box(-8000, -20000, -6000, -18000, -32768, 0);
    GetSectUser(skyfloor);
    sector[skyfloor].extra |= 0x800;
    // The parallax bit on the floor wins over the 0x800 set above, so no splash is made.
    sector[skyfloor].floorstat |= 1;
    struct Case {
        std::int16_t sect;
        std::uint8_t prediction;
        int splashes;
        std::uint8_t pal;
    } cases[] = {{plain, 0, 1, 0}, {dry, 0, 0, 0}, {lava, 0, 1, 14}, {skyfloor, 0, 0, 0}, {plain, 1, 0, 0}};
    for (const Case& c : cases) {
        Prediction = c.prediction;
        int before = Effects(772);
        SpawnSplashXY(wall[sector[c.sect].wallptr].x + 500, wall[sector[c.sect].wallptr].y + 500, 0, c.sect);
        // Prediction is put back before the checks, so a failed expectation cannot leave it on for
        // the next case.
        Prediction = 0;
        EXPECT_EQ(Effects(772) - before, c.splashes) << c.sect;
        // Where no splash was made in an empty room the loop has nothing to check. The plain room
        // comes up twice and still holds its first splash, whose palette is 0 as well.
        for (std::int16_t i = headspritesect[c.sect]; i >= 0; i = nextspritesect[i])
            EXPECT_EQ(sprite[i].pal, c.pal);
    }
    Prediction = 1;
    EXPECT_EQ(SpawnBubble(over), -1);
    Prediction = 0;
}

TEST_F(Water, ABubbleVanishesAtADryCeilingAndSurfacesThroughALink) {
    std::int16_t b = SpawnBubble(Weapon(2018, 0, 0));
    sprite[b].z = sector[room].ceilingz + 600;
    int runs = 0;
    // Killing the bubble clears its record, which ends the loop; the limit of 10 keeps a bubble
    // that never dies from hanging the test.
    while (User[b] && runs < 10) {
        DoBubble(b);
        ++runs;
    }
    EXPECT_FALSE(User[b]) << "gone at the ceiling";
    EXPECT_EQ(runs, 2);

    std::int16_t w = Rocket(deep, 31000, sector[deep].ceilingz + 200, false);
    std::int16_t d = SpawnBubble(w);
    // The bubble needs to know which sector's ceiling is above it, and no move has been run to
    // fill that in.
    User[d]->hi_sectp = &sector[deep];
    // A fixed seed makes the random part of the bubble's remaining time repeatable for the bound
    // of 57 below.
    randomseed = 1;
    EXPECT_EQ(DoBubble(d), 0);
    EXPECT_EQ(sprite[d].sectnum, pool) << "it pops up on the surface";
    EXPECT_FALSE(User[d]->Flags & UF_UNDERWATER);
    EXPECT_LE(User[d]->WaitTics, 63 - 6);
}

TEST_F(Water, VehicleSmokeComesEveryOtherTic) {
    std::int16_t spot = Weapon(2018, 0, 0);
    for (int tic = 0; tic < 6; ++tic) {
        MoveSkip2 = static_cast<std::int16_t>(tic & 1);
        int before = Effects(1748);
        SpawnVehicleSmoke(spot);
        EXPECT_EQ(Effects(1748) - before, MoveSkip2 ? 0 : 1) << tic;
    }
    // MoveSkip2 is still 1 from the last tic, the value that held the vehicle smoke back, so the
    // puff shows that this routine does not look at it.
    int before = Effects(1748);
    SpawnSmokePuff(spot);
    EXPECT_EQ(Effects(1748) - before, 1) << "a fire's puff in water comes every time";
}

TEST_F(Water, OverlappingRoomsAnswerHigherFloorFirst) {
    // The two boxes cover the same ground. A floor at -4096 is higher than one at 8192 because z
    // grows downward.
    std::int16_t upper = add_box(40000, 0, 42000, 2000, -32768, -4096);
    std::int16_t lower = add_box(40000, 0, 42000, 2000, -32768, 8192);
    struct Case {
        std::int16_t over, under;
        std::int32_t x;
        int found;
        // The first two cases swap the input order without changing the answer. In the last one
        // only the pool contains x = 12000, so one sector is found and the second result is -1.
        std::int16_t want_over, want_under;
    } cases[] = {
        {lower, upper, 41000, 2, upper, lower},
        {upper, lower, 41000, 2, upper, lower},
        {room, pool, 41000, 2, upper, lower}, // neither given holds it: every sector is searched
        {pool, deep, 12000, 1, pool, -1},
    };
    for (const Case& c : cases) {
        // The routine writes its answers through these pointers, so each case works on copies.
        std::int16_t o = c.over, u = c.under;
        EXPECT_EQ(GetOverlapSector(c.x, 1000, &o, &u), c.found);
        EXPECT_EQ(o, c.want_over);
        EXPECT_EQ(u, c.want_under);
    }
}

TEST_F(Water, APointInNoRoomStopsTheGameWithAnError) {
    std::int16_t o = pool, u = deep;
    testing::internal::CaptureStdout();
    // Starting at 0 makes the final check fail if no exit is thrown.
    int code = 0;
    try {
        GetOverlapSector(900000, 900000, &o, &u);
    } catch (const pc::ProgramExit& e) {
        code = e.code;
    }
    EXPECT_NE(testing::internal::GetCapturedStdout().find("GetOverlapSector x = 900000, y = 900000"),
              std::string::npos);
    EXPECT_EQ(code, 1);
}

} // namespace
} // namespace weapons_test
