// The modes away from plain ground: the ladder, flying, wading, the dive pair with its air and
// surfacing, lava, the sky pit and the overlap search.
#include "tests/game/player/player_fixture.h"

#include "platform/pc/machine.h"

namespace {

using namespace player_test;
using namespace world_test;

// z grows downward, so this is far above the floors at 0.
constexpr std::int32_t CEILING = -400000;
constexpr std::int16_t STAT_DIVE_SURFACE = 49, STAT_UNDERWATER = 50, STAT_LADDER = 53;
constexpr std::uint32_t SK_JUMP_BIT = SK_JUMP, SK_CROUCH = SK_CRAWL;

// Pool has to run first, as Wade and Dive place the player in the sector it makes. Neither helper
// asserts anything, so a test checks for itself how far the player got.
class PlayerWater : public PlayerLevel {
  protected:
    std::int16_t pool = -1, under = -1, under_marker = -1;

    // A liquid pool of the given depth; with a pair, a dive area tied by number 1 to an under-water
    // room far to the east, each with its marker.
    void Pool(std::int16_t depth, bool pair, std::uint16_t extra = 0) {
        pool = add_box(0, 0, 4096, 4096, CEILING, 0);
        sector[pool].extra = static_cast<std::int16_t>(0x1 | extra | (pair ? 0x80 : 0));
        Record(pool)->depth = depth;
        if (!pair) return;
        // The same number in both records ties the two sectors together. Tests break the pair by
        // changing it or by removing a marker or a record.
        Record(pool)->number = 1;
        under = add_box(20000, 0, 24096, 4096, 0x4000, 0x20000);
        sector[under].extra = 0x100;
        Record(under)->number = 1;
        // Each marker stands in the middle of its box, 20000 apart in x. A player at 1024 is 1024
        // west of the surface marker and so comes out at 22048 - 1024 = 21024.
        Marker(pool, 2048, 2048, STAT_DIVE_SURFACE);
        under_marker = Marker(under, 22048, 2048, STAT_UNDERWATER);
    }
    // The player sinks to the liquid's bottom, then wades.
    void Wade() {
        Start(1024, 2048, pool);
        Settle();
    }
    void Settle() {
        // Stops at the first wading tic or at death, with 60 tics as the limit. Without the test
        // for death, a player killed by the liquid would be run on to the limit.
        for (int i = 0; i < 60 && pp->DoPlayerAction != DoPlayerWade && !(pp->Flags & PLF_DEAD); ++i)
            Tic();
    }
    void Dive() {
        Wade();
        // Ends on the very tic that puts the player under water. The air test relies on this when
        // it starts its count at 1.
        for (int i = 0; i < 5 && !(pp->Flags & PLF_UNDER_WATER); ++i)
            Tic(SK_CROUCH);
    }
};

TEST_F(PlayerWater, CrouchingInTheDiveAreaWarpsToTheMatchingPointUnderWater) {
    Pool(40, true);
    Dive();
    ASSERT_TRUE(pp->Flags & PLF_UNDER_WATER);
    EXPECT_EQ(pp->cursectnum, under);
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerDive);
    EXPECT_EQ(pp->posy, 2048);
    EXPECT_NEAR(pp->posx, 21024, 64); // the offset from the surface marker is kept
    EXPECT_EQ(pp->friction, 0xc000);
    EXPECT_EQ(Body()->Rot, &sg_PlayerNinjaSwim);
    EXPECT_TRUE(sprite[pp->PlayerSprite].cstat & 0x80);
}

TEST_F(PlayerWater, AirLastsFourHundredEightyTicsThenEachChokeCostsThreeToNine) {
    Pool(40, true);
    Dive();
    ASSERT_TRUE(pp->Flags & PLF_UNDER_WATER);
    int tics = 1; // the dive's own tic took the first breath
    // The count includes the tic that hurts, so 481 means 480 tics without loss. The limit of 600
    // keeps a missing choke from looping forever.
    while (Health() == 100 && tics < 600) {
        Tic();
        ++tics;
    }
    EXPECT_EQ(tics, 481);
    std::int16_t h = Health();
    EXPECT_GE(100 - h, 3);
    EXPECT_LE(100 - h, 9);
    // Sixteen tics pass unharmed and the seventeenth chokes again, so chokes are 17 tics apart.
    for (int i = 0; i < 16; ++i)
        Tic();
    EXPECT_EQ(Health(), h);
    Tic();
    EXPECT_LT(Health(), h);
    EXPECT_GE(h - Health(), 3);
    EXPECT_LE(h - Health(), 9);
    // At the least cost of 3, a hundred health lasts 34 chokes, or 578 tics at that spacing, so
    // the limit leaves ample room after the first 481.
    while (!(pp->Flags & PLF_DEAD) && tics < 2000) {
        Tic();
        ++tics;
    }
    EXPECT_EQ(pp->DeathType, PLAYER_DEATH_DROWN);
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerDeathDrown);
}

TEST_F(PlayerWater, RisingSurfacesThroughThePairUnlessTheCeilingIsSolid) {
    const struct {
        std::int16_t number;
        std::uint8_t flags;
        bool surfaces;
    } cases[] = {{1, 0, true}, {0, 0, false}, {1, 0x1, false}};
    for (const auto& c : cases) {
        SetUp();
        Pool(40, true);
        Dive();
        ASSERT_TRUE(pp->Flags & PLF_UNDER_WATER);
        // Changed only after the dive, which needs the matching number itself. What is refused is
        // then the way up alone.
        Record(under)->number = c.number;
        Record(under)->flags2 = c.flags; // the solid ceiling
        for (int i = 0; i < 60 && (pp->Flags & PLF_UNDER_WATER); ++i)
            Tic(SK_JUMP_BIT);
        EXPECT_EQ(!(pp->Flags & PLF_UNDER_WATER), c.surfaces) << c.number << " " << int(c.flags);
        if (c.surfaces) {
            EXPECT_EQ(pp->cursectnum, pool);
            // The under-water room begins at x 20000, so an x below 4096 shows that the position
            // was carried back along with the sector.
            EXPECT_LT(pp->posx, 4096);
        } else {
            EXPECT_EQ(pp->cursectnum, under);
            // A greater z is lower, so the player must still be at least ceiling_dist beneath the
            // ceiling after all the rising.
            EXPECT_GE(pp->posz, pp->hiz + pp->ceiling_dist);
        }
        TearDown();
    }
}

TEST_F(PlayerWater, APairWithoutItsUnderWaterMarkerRefusesTheDive) {
    Pool(40, true);
    // The records still match by number; only the place to come out at is missing. The dive must
    // then leave sector and position as they were.
    deletesprite(under_marker);
    Dive();
    EXPECT_FALSE(pp->Flags & PLF_UNDER_WATER);
    EXPECT_EQ(pp->cursectnum, pool);
    EXPECT_LT(pp->posx, 4096);
    EXPECT_TRUE(ConsoleSaid("Dive pair 1 lacks a marker"));
}

TEST_F(PlayerWater, AnUnderWaterSectorWithoutItsRecordCannotBeSurfacedFrom) {
    Pool(40, true);
    Dive();
    ASSERT_TRUE(pp->Flags & PLF_UNDER_WATER);
    FreeMem(SectUser[under]);
    // The pointer is cleared along with the memory, since the tics that follow may look the record
    // up and must find none.
    SectUser[under] = nullptr;
    for (int i = 0; i < 60; ++i)
        Tic(SK_JUMP_BIT);
    EXPECT_TRUE(pp->Flags & PLF_UNDER_WATER);
    EXPECT_EQ(pp->cursectnum, under);
}

TEST_F(PlayerWater, LavaCostsFortyEveryElevenTics) {
    pool = add_box(0, 0, 4096, 4096, CEILING, 0);
    sector[pool].extra = 0x100 | 0x400 | 0x1;
    Record(pool)->number = 1;
    Start(1024, 2048, pool);
    while (!(pp->Flags & PLF_UNDER_WATER))
        Tic();
    ASSERT_TRUE(pp->Flags & PLF_IN_LAVA);
    // The tic that enters the lava already costs 40, so 100 becomes 60. Ten tics are free, the
    // eleventh leaves 20, and eleven more take the player below zero.
    EXPECT_EQ(Health(), 60);
    for (int i = 0; i < 10; ++i)
        Tic();
    EXPECT_EQ(Health(), 60);
    Tic();
    EXPECT_EQ(Health(), 20);
    for (int i = 0; i < 11; ++i)
        Tic();
    EXPECT_TRUE(pp->Flags & PLF_DEAD); // a lava death is checked at once
}

TEST_F(PlayerWater, CrouchingInLiquidCrawlsUpToDepthThirty) {
    // The two depths lie on either side of the limit: 30 still allows crawling and 31 does not.
    for (std::int16_t depth : {30, 31}) {
        SetUp();
        Pool(depth, false);
        Wade();
        ASSERT_EQ(pp->DoPlayerAction, DoPlayerWade) << depth;
        Tic(SK_CROUCH);
        EXPECT_EQ((pp->Flags & PLF_CRAWLING) != 0, depth <= 30) << depth;
        TearDown();
    }
}

TEST_F(PlayerWater, LiquidDeeperThanTwentyPutsOutTheFire) {
    for (std::int16_t depth : {20, 21}) {
        SetUp();
        Pool(depth, false);
        // Wade is split into its two steps here, because the flame has to be attached after the
        // player is placed and before he sinks.
        Start(1024, 2048, pool);
        std::int16_t fire = add_sprite(pool, 1024, 2048, 0, 2307, 0, 0);
        Body()->flame = fire;
        Settle();
        // At 21 the flame index is replaced by -2 and the flame sprite is told to end itself; at
        // 20 the index is untouched.
        EXPECT_EQ(Body()->flame, depth > 20 ? -2 : fire) << depth;
        EXPECT_EQ(Watched("SetSuicide"), depth > 20) << depth;
        TearDown();
    }
}

TEST_F(PlayerWater, WadingOverTheSkyCrushesThePlayer) {
    Pool(10, false);
    // Bit 0 of floorstat makes the floor a parallaxed sky.
    sector[pool].floorstat |= 0x1;
    Wade();
    EXPECT_TRUE(pp->Flags & PLF_DEAD);
}

TEST_F(PlayerWater, AFlyerRisesAtMost2560ATicAndStops0x1400UnderTheCeiling) {
    // At 2560 a tic, the 0x30000 up to this ceiling take about 77 tics, so 200 leave time to
    // gather speed and then rest against it.
    std::int16_t room = add_box(0, 0, 4096, 4096, -0x30000, 0);
    Start(1024, 2048, room);
    Tic();
    Tic(SK_FLY);
    ASSERT_EQ(pp->DoPlayerAction, DoPlayerFly);
    EXPECT_EQ(Body()->Rot, &sg_PlayerNinjaFly);
    for (int i = 0; i < 200; ++i) {
        Tic(SK_JUMP_BIT);
        // Rising is negative, so the limit on speed is a lower bound.
        EXPECT_GE(pp->z_speed, -2560);
    }
    EXPECT_EQ(pp->posz, pp->hiz + 0x1400);
    Tic();
    Tic(SK_FLY);
    EXPECT_FALSE(pp->Flags & PLF_FLYING);
}

class PlayerLadder : public PlayerLevel {
  protected:
    // Room A with a ledge B to the east whose floor is 0x8000 up; the wall between is a ladder.
    void SetUp() override {
        PlayerLevel::SetUp();
        std::int16_t a = add_box(0, 0, 4096, 4096, CEILING, 0);
        add_box(4096, 0, 8192, 4096, CEILING, -0x8000);
        // Joins the wall the two boxes share. Until then nextsector is negative and the search
        // below would tag no wall.
        link_walls();
        for (std::int16_t w = sector[a].wallptr; w < sector[a].wallptr + sector[a].wallnum; ++w)
            if (wall[w].x == 4096 && wall[w].nextsector >= 0) wall[w].lotag = 305;
        std::int16_t m = Marker(a, 4000, 2048, STAT_LADDER);
        // The marker faces west, away from the wall, while the climber is turned the opposite way,
        // to angle 0.
        sprite[m].ang = 1024;
        Start(3600, 2048, a);
    }
};

TEST_F(PlayerLadder, StandingAtTheLadderClimbsAndNoInputHoldsTheFirstFrame) {
    Tic(); // the level start's run mode
    Tic();
    ASSERT_EQ(pp->DoPlayerAction, DoPlayerClimb);
    EXPECT_TRUE(pp->Flags & PLF_CLIMBING);
    EXPECT_EQ(pp->pang, 0);
    STATE* first = Body()->State;
    EXPECT_EQ(Body()->Rot, &sg_PlayerNinjaClimb);
    for (int i = 0; i < 30; ++i) {
        Tic();
        EXPECT_EQ(Body()->State, first) << i;
    }
}

TEST_F(PlayerLadder, ClimbingForwardReachesTheLedge) {
    Tic(); // the level start's run mode
    Tic();
    ASSERT_EQ(pp->DoPlayerAction, DoPlayerClimb);
    std::int32_t z = pp->posz;
    for (int i = 0; i < 200 && (pp->Flags & PLF_CLIMBING); ++i)
        Tic(0, 1120);
    // The ledge's floor is at -0x8000, so climbing makes z smaller.
    EXPECT_LT(pp->posz, z);
    EXPECT_FALSE(pp->Flags & PLF_CLIMBING);
    // The climb ends at the top of the ladder. More forward input carries him over the edge into
    // sector 1, the second box made.
    for (int i = 0; i < 100; ++i)
        Tic(0, 1120);
    EXPECT_EQ(pp->cursectnum, 1);
}

TEST_F(PlayerLadder, JumpLeavesTheLadder) {
    Tic(); // the level start's run mode
    Tic();
    ASSERT_EQ(pp->DoPlayerAction, DoPlayerClimb);
    Tic(SK_JUMP_BIT);
    EXPECT_FALSE(pp->Flags & PLF_CLIMBING);
    EXPECT_TRUE(pp->Flags & PLF_JUMPING);
}

TEST_F(PlayerLadder, NoMarkerNoClimb) {
    // The head is read afresh each time, because deleting a sprite takes it off the list and its
    // next link can no longer be followed.
    for (std::int16_t i = headspritestat[STAT_LADDER]; i >= 0; i = headspritestat[STAT_LADDER])
        deletesprite(i);
    Tic();
    Tic();
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerRun);
}

class OverlapSearch : public PlayerLevel {};

TEST_F(OverlapSearch, TheLowerFloorIsUnder) {
    std::int16_t a = add_box(0, 0, 4096, 4096, CEILING, 0);
    std::int16_t b = add_box(0, 0, 4096, 4096, CEILING, 0x10000);
    std::int16_t c = add_box(8192, 0, 12288, 4096, CEILING, 0);
    // The two sectors are both input and output. Swapped input comes back ordered by floor, where
    // b's 0x10000 is the lower one. In the last case neither given sector holds x 9000, so the
    // search finds c and clears the other to -1.
    const struct {
        std::int32_t x;
        std::int16_t over_in, under_in, found, over, under;
    } cases[] = {
        {1024, a, b, 2, a, b},
        {1024, b, a, 2, a, b},
        {9000, c, -1, 1, c, -1},
        {9000, a, b, 1, c, -1},
    };
    for (const auto& k : cases) {
        std::int16_t over = k.over_in, under = k.under_in;
        EXPECT_EQ(GetOverlapSector(k.x, 2048, &over, &under), k.found) << k.x;
        EXPECT_EQ(over, k.over) << k.x;
        EXPECT_EQ(under, k.under) << k.x;
    }
}

TEST_F(OverlapSearch, APointInNoSectorStopsTheGameWithANonZeroExit) {
    std::int16_t a = add_box(0, 0, 4096, 4096, CEILING, 0);
    std::int16_t over = a, under = -1;
    // Starting from 0 makes the test fail as well when the call returns without throwing.
    int code = 0;
    try {
        GetOverlapSector(50000, 50000, &over, &under);
    } catch (const pc::ProgramExit& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 1);
}

} // namespace
